// ForgeSounds.cpp -- the 17 sound effects of the sound bank, synthesised: 16-bit
// PCM mono WAV files at 22050 Hz, each faded in and out so it starts and ends on
// silence, and scaled to a peak of 70% so nothing clips when a few overlap.
// They go into game.dat only: the game always reads its sounds from there.
#include "ForgeKit.h"

namespace {

const int kRate = 22050;
const float kPeak = 0.7f;

struct Synth {
	std::vector<float> s;
	ForgeRandom rng;

	Synth( float seconds, uint64_t seed ) : s( static_cast<size_t>( seconds * kRate ), 0.0f ), rng( seed ) {}
	size_t Count() const { return s.size(); }
	static float Time( size_t i ) { return static_cast<float>( i ) / kRate; }
	float Noise() { return rng.Range( -1.0f, 1.0f ); }
};

// A tone whose frequency follows freq( t ); shape 0 sine, 1 soft square, 2 saw.
template <typename Freq, typename Amp>
void AddTone( Synth &w, float start, float length, int shape, Freq freq, Amp amp ) {
	double phase = 0.0;
	const size_t i0 = static_cast<size_t>( start * kRate );
	const size_t n = static_cast<size_t>( length * kRate );
	for ( size_t k = 0; k < n && i0 + k < w.Count(); ++k ) {
		const float t = static_cast<float>( k ) / kRate;
		phase += freq( t ) / kRate;
		const float p = static_cast<float>( phase - std::floor( phase ) );
		float v;
		if ( shape == 0 ) {
			v = std::sin( 2.0f * kPi * p );
		} else if ( shape == 1 ) {
			v = std::tanh( 3.0f * std::sin( 2.0f * kPi * p ) ) * 0.8f;
		} else {
			v = 2.0f * p - 1.0f;
		}
		w.s[i0 + k] += v * amp( t );
	}
}

// Noise through a low-pass filter whose cut-off (Hz) follows cutoff( t ).
template <typename Cutoff, typename Amp>
void AddNoise( Synth &w, float start, float length, Cutoff cutoff, Amp amp, bool highPass = false ) {
	float lp = 0.0f, lp2 = 0.0f;
	const size_t i0 = static_cast<size_t>( start * kRate );
	const size_t n = static_cast<size_t>( length * kRate );
	for ( size_t k = 0; k < n && i0 + k < w.Count(); ++k ) {
		const float t = static_cast<float>( k ) / kRate;
		const float a = 1.0f - std::exp( -2.0f * kPi * cutoff( t ) / kRate );
		const float x = w.Noise();
		lp += a * ( x - lp );
		lp2 += a * ( lp - lp2 );
		w.s[i0 + k] += ( highPass ? x - lp2 : lp2 ) * amp( t );
	}
}

float Decay( float t, float tau ) { return std::exp( -t / tau ); }
float Attack( float t, float len ) { return t < len ? t / len : 1.0f; }

// Rounds off the loudest peaks (explosions), so the body of the sound comes up.
void Saturate( Synth &w, float drive ) {
	float peak = 1e-6f;
	for ( float v : w.s ) {
		peak = std::max( peak, std::fabs( v ) );
	}
	for ( float &v : w.s ) {
		v = std::tanh( drive * v / peak );
	}
}

// Scales to the common peak (times level) and fades both ends, so no effect clicks or clips.
Bytes FinishWav( Synth &w, float fadeIn, float fadeOut, float level = 1.0f ) {
	float mean = 0.0f;
	for ( float v : w.s ) {
		mean += v;
	}
	mean /= w.Count();
	float peak = 1e-6f;
	for ( float &v : w.s ) {
		v -= mean;
		peak = std::max( peak, std::fabs( v ) );
	}
	const size_t in = static_cast<size_t>( fadeIn * kRate ), out = static_cast<size_t>( fadeOut * kRate );
	for ( size_t i = 0; i < w.Count(); ++i ) {
		float g = kPeak * level / peak;
		if ( i < in ) {
			g *= 0.5f - 0.5f * std::cos( kPi * i / in );
		}
		const size_t left = w.Count() - 1 - i;
		if ( left < out ) {
			g *= 0.5f - 0.5f * std::cos( kPi * left / out );
		}
		w.s[i] *= g;
	}
	Bytes b;
	auto put16 = [&]( unsigned v ) { b.push_back( v & 0xff ); b.push_back( ( v >> 8 ) & 0xff ); };
	auto put32 = [&]( uint32_t v ) { put16( v & 0xffff ); put16( v >> 16 ); };
	const uint32_t dataBytes = static_cast<uint32_t>( w.Count() * 2 );
	b.insert( b.end(), { 'R', 'I', 'F', 'F' } );
	put32( 36 + dataBytes );
	b.insert( b.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' } );
	put32( 16 );
	put16( 1 );  // PCM
	put16( 1 );  // mono
	put32( kRate );
	put32( kRate * 2 );
	put16( 2 );
	put16( 16 );
	b.insert( b.end(), { 'd', 'a', 't', 'a' } );
	put32( dataBytes );
	for ( float v : w.s ) {
		const int q = static_cast<int>( std::lround( std::max( -1.0f, std::min( 1.0f, v ) ) * 32767.0f ) );
		put16( static_cast<unsigned>( q ) & 0xffff );
	}
	return b;
}

// ---------------------------------------------------------------- the effects

// A ship warps in: a rising shimmer.
Bytes Respawn() {
	Synth w( 0.9f, 1 );
	for ( int k = 0; k < 3; ++k ) {
		const float detune = 1.0f + 0.006f * ( k - 1 );
		AddTone( w, 0.0f, 0.9f, 0, [=]( float t ) { return ( 180.0f + 1100.0f * t * t ) * detune; },
		         [=]( float t ) { return Attack( t, 0.15f ) * ( 0.7f + 0.3f * std::sin( t * 40.0f + k ) ) * ( 1.0f - t / 0.9f ); } );
	}
	AddNoise( w, 0.1f, 0.8f, []( float ) { return 5000.0f; }, []( float t ) { return 0.12f * Attack( t, 0.3f ) * Decay( t, 0.3f ); }, true );
	return FinishWav( w, 0.01f, 0.08f );
}

// A pick-up chime: an arpeggio of four bell tones; base sets the key.
Bytes Chime( const std::vector<float> &notes, float step, int shape, uint64_t seed ) {
	Synth w( step * notes.size() + 0.3f, seed );
	for ( size_t i = 0; i < notes.size(); ++i ) {
		const float f = notes[i];
		AddTone( w, step * i, 0.35f, shape, [=]( float ) { return f; }, []( float t ) { return Attack( t, 0.004f ) * Decay( t, 0.12f ); } );
		AddTone( w, step * i, 0.35f, 0, [=]( float ) { return f * 2.01f; }, []( float t ) { return 0.3f * Attack( t, 0.004f ) * Decay( t, 0.06f ); } );
	}
	return FinishWav( w, 0.003f, 0.05f );
}

// The primary guns: a falling zap.
Bytes FirePrimary() {
	Synth w( 0.2f, 3 );
	AddTone( w, 0.0f, 0.2f, 1, []( float t ) { return 250.0f + 1600.0f * std::exp( -t * 25.0f ); },
	         []( float t ) { return Attack( t, 0.002f ) * Decay( t, 0.06f ); } );
	AddNoise( w, 0.0f, 0.05f, []( float ) { return 6000.0f; }, []( float t ) { return 0.2f * Decay( t, 0.01f ); }, true );
	return FinishWav( w, 0.002f, 0.03f, 0.6f );
}

// The shield strikes rock: a thud and a metallic ring.
Bytes ShieldHit() {
	Synth w( 0.45f, 4 );
	AddTone( w, 0.0f, 0.45f, 0, []( float t ) { return 120.0f - 40.0f * t; }, []( float t ) { return Attack( t, 0.003f ) * Decay( t, 0.12f ); } );
	const float partials[3] = { 440.0f, 1187.0f, 1843.0f };
	for ( int k = 0; k < 3; ++k ) {
		const float f = partials[k];
		AddTone( w, 0.0f, 0.45f, 0, [=]( float ) { return f; }, [=]( float t ) { return 0.35f / ( k + 1 ) * Attack( t, 0.002f ) * Decay( t, 0.15f ); } );
	}
	AddNoise( w, 0.0f, 0.05f, []( float ) { return 3000.0f; }, []( float t ) { return 0.5f * Decay( t, 0.012f ); } );
	return FinishWav( w, 0.002f, 0.06f );
}

// A torpedo leaves its launcher: a thump and a rising whoosh.
Bytes FireSecondary() {
	Synth w( 0.5f, 5 );
	AddTone( w, 0.0f, 0.3f, 0, []( float t ) { return 70.0f - 30.0f * t; }, []( float t ) { return Attack( t, 0.004f ) * Decay( t, 0.07f ); } );
	AddNoise( w, 0.0f, 0.5f, []( float t ) { return 300.0f + 3000.0f * t; }, []( float t ) { return 0.8f * Attack( t, 0.05f ) * Decay( t, 0.15f ); } );
	AddTone( w, 0.02f, 0.45f, 2, []( float t ) { return 300.0f + 500.0f * t; }, []( float t ) { return 0.15f * Attack( t, 0.03f ) * Decay( t, 0.12f ); } );
	return FinishWav( w, 0.003f, 0.08f );
}

// Explosions: a noise blast with a falling cut-off and a low thud.
Bytes Explosion( float length, float cutoff, float thud, float crackle, uint64_t seed, bool second ) {
	Synth w( length, seed );
	const float tau = length * 0.42f;
	AddNoise( w, 0.0f, length, [=]( float t ) { return 80.0f + cutoff * std::exp( -t / ( tau * 0.7f ) ); },
	          [=]( float t ) { return Attack( t, 0.004f ) * Decay( t, tau ); } );
	AddTone( w, 0.0f, length, 0, [=]( float t ) { return thud * ( 1.0f - 0.4f * t / length ); },
	         [=]( float t ) { return 0.8f * Attack( t, 0.004f ) * Decay( t, tau * 0.6f ); } );
	if ( second ) {
		AddNoise( w, 0.16f, length - 0.16f, [=]( float t ) { return 60.0f + cutoff * 0.5f * std::exp( -t / tau ); },
		          [=]( float t ) { return 0.8f * Attack( t, 0.01f ) * Decay( t, tau ); } );
	}
	// crackling rock: short bursts scattered over the first half
	for ( int i = 0; i < static_cast<int>( crackle ); ++i ) {
		const float at = w.rng.Range( 0.02f, length * 0.5f ), gain = w.rng.Range( 0.2f, 0.6f );
		AddNoise( w, at, 0.02f, []( float ) { return 4000.0f; }, [=]( float t ) { return gain * Decay( t, 0.004f ); } );
	}
	Saturate( w, 2.5f );
	return FinishWav( w, 0.003f, length * 0.3f );
}

// A torpedo bursts: a sharp bang with a sizzling tail.
Bytes TorpedoBurst() {
	Synth w( 0.65f, 9 );
	AddNoise( w, 0.0f, 0.65f, []( float t ) { return 150.0f + 3000.0f * std::exp( -t * 8.0f ); },
	          []( float t ) { return Attack( t, 0.002f ) * Decay( t, 0.18f ); } );
	AddTone( w, 0.0f, 0.4f, 0, []( float t ) { return 150.0f - 80.0f * t; }, []( float t ) { return 0.7f * Decay( t, 0.1f ); } );
	AddNoise( w, 0.05f, 0.6f, []( float ) { return 7000.0f; }, []( float t ) { return 0.06f * Decay( t, 0.2f ); }, true );
	Saturate( w, 2.0f );
	return FinishWav( w, 0.002f, 0.12f );
}

// The engine: a low rumble that fades in and out, so restarts overlap smoothly.
Bytes Thrust() {
	Synth w( 0.32f, 11 );
	AddNoise( w, 0.0f, 0.32f, []( float ) { return 450.0f; }, []( float ) { return 1.0f; } );
	AddTone( w, 0.0f, 0.32f, 2, []( float ) { return 55.0f; }, []( float ) { return 0.25f; } );
	return FinishWav( w, 0.04f, 0.1f, 0.6f );
}

// A ship is picked: a short blip.
Bytes Click() {
	Synth w( 0.07f, 12 );
	AddTone( w, 0.0f, 0.07f, 0, []( float t ) { return 1400.0f - 3000.0f * t; }, []( float t ) { return Attack( t, 0.001f ) * Decay( t, 0.015f ); } );
	return FinishWav( w, 0.001f, 0.015f, 0.7f );
}

// The phase shield comes on: a wobbling sweep like a phaser.
Bytes UsePhase() {
	Synth w( 0.75f, 13 );
	for ( int k = 0; k < 3; ++k ) {
		const float ratio = 1.0f + 0.5f * k;
		AddTone( w, 0.0f, 0.75f, 0, [=]( float t ) { return ( 300.0f + 600.0f * t ) * ratio * ( 1.0f + 0.04f * std::sin( t * 45.0f ) ); },
		         [=]( float t ) { return Attack( t, 0.05f ) * ( 1.0f - t / 0.75f ) / ( k + 1 ); } );
	}
	return FinishWav( w, 0.01f, 0.1f );
}

// A power cell is spent: a charging whine ending in a zap.
Bytes UseOverdrive() {
	Synth w( 0.85f, 14 );
	AddTone( w, 0.0f, 0.65f, 2, []( float t ) { return 100.0f + 1400.0f * t * t * 2.0f; },
	         []( float t ) { return 0.5f * Attack( t, 0.1f ); } );
	AddTone( w, 0.62f, 0.23f, 1, []( float t ) { return 1800.0f - 5000.0f * t; }, []( float t ) { return Decay( t, 0.06f ); } );
	AddNoise( w, 0.62f, 0.2f, []( float ) { return 5000.0f; }, []( float t ) { return 0.4f * Decay( t, 0.04f ); } );
	return FinishWav( w, 0.01f, 0.06f );
}

// The end screen opens: a falling four-note motif over a low drone.
Bytes GameOver() {
	Synth w( 2.3f, 15 );
	const float notes[4] = { 392.0f, 329.6f, 261.6f, 196.0f };
	const float starts[4] = { 0.0f, 0.3f, 0.6f, 0.95f };
	const float lengths[4] = { 0.32f, 0.32f, 0.38f, 1.35f };
	for ( int i = 0; i < 4; ++i ) {
		const float f = notes[i], len = lengths[i];
		AddTone( w, starts[i], len, 1, [=]( float t ) { return f * ( 1.0f + 0.006f * std::sin( t * 30.0f ) ); },
		         [=]( float t ) { return 0.6f * Attack( t, 0.01f ) * ( t > len - 0.08f ? ( len - t ) / 0.08f : 1.0f ) * Decay( t, 0.9f ); } );
		AddTone( w, starts[i], len, 0, [=]( float ) { return f * 0.5f; },
		         [=]( float t ) { return 0.4f * Attack( t, 0.01f ) * ( t > len - 0.08f ? ( len - t ) / 0.08f : 1.0f ); } );
	}
	return FinishWav( w, 0.005f, 0.3f );
}

}  // namespace

void ForgeSounds( ArchiveSet &out ) {
	const struct {
		const char *name;
		Bytes data;
	} sounds[] = {
		{ "respawn.wav", Respawn() },
		{ "gshield.wav", Chime( { 523.3f, 659.3f, 784.0f, 1046.5f }, 0.08f, 0, 2 ) },
		{ "fprim.wav", FirePrimary() },
		{ "hshield.wav", ShieldHit() },
		{ "fsec.wav", FireSecondary() },
		{ "explode1.wav", Explosion( 0.9f, 2500.0f, 90.0f, 0, 6, false ) },
		{ "explode2.wav", Explosion( 0.7f, 3500.0f, 80.0f, 14, 7, false ) },
		{ "explode3.wav", Explosion( 1.8f, 1800.0f, 45.0f, 6, 8, true ) },
		{ "htorp.wav", TorpedoBurst() },
		{ "gtorp.wav", Chime( { 392.0f, 587.3f }, 0.11f, 1, 10 ) },
		{ "thrust.wav", Thrust() },
		{ "click.wav", Click() },
		{ "gphase.wav", Chime( { 587.3f, 740.0f, 880.0f, 1174.7f, 1480.0f }, 0.06f, 0, 16 ) },
		{ "uphase.wav", UsePhase() },
		{ "gover.wav", Chime( { 440.0f, 554.4f, 659.3f, 880.0f }, 0.07f, 1, 17 ) },
		{ "uover.wav", UseOverdrive() },
		{ "game.wav", GameOver() },
	};
	for ( const auto &s : sounds ) {
		out.Add( IN_GAME, s.name, s.data, true );
	}
}
