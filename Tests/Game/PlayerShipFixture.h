// PlayerShipFixture.h -- the world a ship test flies in: the real engine headless, a temporary
// folder of small stand-in models (read from disk, no archive open), empty effect pools that
// record every emitter started, the sends and sounds of the world services, and clean globals.
#pragma once

#include "Asteroid.h"
#include "NetworkProcessor.h"
#include "AsteroidTable.h"
#include "Config.h"
#include "EffectCatalog.h"
#include "Engine.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "ObjectManager.h"
#include "PlayerShip.h"
#include "PowerUp.h"
#include "Random.h"
#include "TestSupport.h"
#include "WorldServices.h"
#include "WorldSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

struct StartedEffect {
	int type;
	float x, y, z;
	float vx, vy, vz;
};

class ShipWorld : public ::testing::Test {
protected:
	void SetUp() override {
		char cwd[ 4096 ];
		ASSERT_NE( getcwd( cwd, sizeof( cwd ) ), nullptr );
		oldFolder = cwd;
		folder = MakeTempFolder( "ship" );
		ASSERT_EQ( chdir( folder.c_str() ), 0 );
		WriteModels();

		PR_SetHeadless( true );
		PR_InitMaterials( 5000 );
		PR_InitTextures( 5000 );
		gameEngine.objectManager = new ObjectManager;
		ResetEffectPools();

		ResetWorldGlobals();
		FreeLaunch = 0;
		RespawnTimer = 0.0f;
		DevConfig.autoLaunch = 1;
		PR_RenderState.hardwareTnL = 0;
		StartWorldRecording();
		networkProcessor.playerId = 0;
	}

	void TearDown() override {
		ship.Release();
		PowerUp::RemoveAll();
		PowerUp::FreeDeferred();
		AsteroidTable.Release();
		PR_ShutdownEmitters();
		PR_ShutdownParticles();
		gameEngine.objectManager->Clear();
		delete gameEngine.objectManager;
		gameEngine.objectManager = nullptr;
		PR_ShutdownMaterials();
		PR_ShutdownTextures();
		StopWorldRecording();
		networkProcessor.playerId = 0;
		TwoPlayerGame = 0;
		PR_SetHeadless( false );
		ASSERT_EQ( chdir( oldFolder.c_str() ), 0 );
		RemoveFolder( folder );
	}

	// Empty pools of every effect type; what was started is gone.
	void ResetEffectPools() {
		PR_InitParticles( 750, EFFECT_TYPE_COUNT );
		PR_InitEmitters( 300, EFFECT_TYPE_COUNT );
		for ( int t = 0; t < EFFECT_TYPE_COUNT; t++ ) {
			PR_ResetParticleType( t );
			PR_ResetEmitterType( t );
			PR_SetEmitterLife( t, 100 );
		}
	}

	// The emitters started since the pools were cleared, oldest first.
	std::vector<StartedEffect> Effects() const {
		std::vector<StartedEffect> out;
		for ( PR_Emitter *e = PR_FirstEmitter(); e != nullptr; e = e->next ) {
			out.push_back( StartedEffect{ e->type, e->x, e->y, e->z, e->vx, e->vy, e->vz } );
		}
		return out;
	}

	int CountEffects( int type ) const {
		int n = 0;
		for ( const StartedEffect &e : Effects() ) {
			n += e.type == type ? 1 : 0;
		}
		return n;
	}

	int CountSounds( int slot ) const {
		int n = 0;
		for ( int s : PlayedSounds() ) {
			n += s == slot ? 1 : 0;
		}
		return n;
	}

	float ShipX() const { return ship.model.entity->position.x; }
	float ShipZ() const { return ship.model.entity->position.z; }

	// Loads and launches a ship of a type for free; the ship stands at the origin heading +x.
	void LaunchShip( int type ) {
		ship.Load( type );
		FreeLaunch = 1;
		ASSERT_TRUE( ship.Launch( 1 ) );
		FreeLaunch = 0;
		SentMessages().clear();
		PlayedSounds().clear();
		ResetEffectPools();
	}

	// A table of n records, all of one kind, built by hand: record i gets the size given, is
	// placed at (x, z) and is active or not.
	struct RockSpec {
		int size;
		float x, z;
		bool active;
	};
	void BuildRocks( const std::vector<RockSpec> &rocks ) {
		AsteroidTable.Release();
		AsteroidTable.count = static_cast<int32_t>( rocks.size() );
		AsteroidTable.begin = new Asteroid[ rocks.size() ];
		AsteroidTable.end = AsteroidTable.begin + rocks.size();
		for ( size_t i = 0; i < rocks.size(); i++ ) {
			Asteroid &a = AsteroidTable.begin[ i ];
			a.Init( 1, rocks[ i ].size, static_cast<int32_t>( i ) );
			a.model.SetPosition( rocks[ i ].x, 0.0f, rocks[ i ].z );
			a.velocity[ 0 ] = 0.0f;
			a.velocity[ 2 ] = 0.0f;
			a.active = rocks[ i ].active ? 1 : 0;
		}
	}

	// One block of seven at a place: the large one active, its children waiting.
	void BuildBlock( float x, float z ) {
		BuildRocks( { { 0, x, z, true }, { 1, x, z, false }, { 2, x, z, false }, { 2, x, z, false },
		              { 1, x, z, false }, { 2, x, z, false }, { 2, x, z, false } } );
	}

	PowerUp *AddPowerUp( int kind, float x, float z ) {
		PowerUp *p = new PowerUp;
		const int32_t k = kind;
		const uint8_t axis = 0;
		const float velocity[ 2 ] = { 0.0f, 0.0f };
		const float spin = 0.0f;
		const float position[ 2 ] = { x, z };
		p->InitFromNet( &k, &axis, velocity, &spin, position );
		return p;
	}

	PlayerShip ship;

	// A small triangle of one material for every model the ship, power-ups and asteroids load.
	static void WriteModel( const std::string &base, const std::string &material ) {
		WriteText( base + ".pro", "mtllib " + base + ".mtl\nv 0 0 -10\nv 10 0 10\nv -10 0 10\nusemtl " + material +
		                              "\nf 1 2 3\n" );
		WriteText( base + ".mtl", "newmtl " + material + "\nKd 1 1 1\nd 1\nmethod 38\n" );
	}

private:
	static void WriteText( const std::string &name, const std::string &text ) {
		FILE *f = std::fopen( name.c_str(), "wb" );
		ASSERT_NE( f, nullptr ) << name;
		std::fwrite( text.data(), 1, text.size(), f );
		std::fclose( f );
	}

	void WriteModels() {
		for ( int t = 0; t < 4; t++ ) {
			WriteModel( "ship" + std::to_string( t ), "Hull" + std::to_string( t ) );
		}
		WriteModel( "Shield", "Shield" );
		WriteModel( "ShieldO", "ShieldO" );
		const char *powerUps[] = { "shieldpn", "shieldpa", "torppn", "torppa", "overpn", "overpa", "phasepn", "phasepa" };
		for ( const char *p : powerUps ) {
			WriteModel( p, std::string( "M" ) + p );
		}
		for ( int k = 1; k <= 5; k++ ) {
			for ( const char *s : { "L", "M", "S" } ) {
				const std::string base = "AT" + std::to_string( k ) + s;
				WriteModel( base, "Rock" + base );
			}
		}
	}

	std::string oldFolder;
	std::string folder;
};
