// SceneBench -- one busy frame of play at 1280x1024: 250 lit models (about 500 triangles each,
// under the scene light and 9 point lights), 750 additive sprites and 40 translucent screen
// quads, cleared, queued, drawn and presented with vertical sync off.
//   BM_SceneFrame          the whole frame on the display's OpenGL (Mesa's llvmpipe under Xvfb):
//                          frames per second, and the engine's own CPU time per frame (queueing
//                          and the calls it makes; the driver's threads are not counted)
//   BM_SceneFrameHeadless  the same frame with nothing drawn: the engine's bookkeeping alone
// Run: xvfb-run -a -s "-screen 0 1920x1200x24" ./bench_SceneBench --benchmark_min_time=3
#include "Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

const int kWidth = 1280, kHeight = 1024;
const int kModels = 250, kSprites = 750, kQuads = 40;

double ThreadCpuSeconds() {
	timespec t;
	clock_gettime( CLOCK_THREAD_CPUTIME_ID, &t );
	return t.tv_sec + t.tv_nsec * 1e-9;
}

// A sphere of 16 x 16 quads (512 triangles) as OBJ text, with its material.
void WriteModel( const std::string &folder ) {
	// The loops run to 16 inclusive, giving 17 x 17 = 289 vertices. Column 16 repeats the
	// positions of column 0 with texture u = 1 instead of 0, so the last strip of quads does not
	// run the texture backwards across the seam.
	const int rings = 16, segments = 16;
	const float radius = 20.0f;
	std::string obj = "mtllib rock.mtl\n";
	char line[160];
	for ( int r = 0; r <= rings; r++ ) {
		const float phi = 3.14159265f * r / rings;
		for ( int s = 0; s <= segments; s++ ) {
			const float theta = 6.2831853f * s / segments;
			// The point lies on the unit sphere, so it is written unchanged as the normal and
			// multiplied by radius as the position.
			const float x = std::sin( phi ) * std::cos( theta ), y = std::cos( phi ), z = std::sin( phi ) * std::sin( theta );
			std::snprintf( line, sizeof( line ), "v %f %f %f\nvn %f %f %f\nvt %f %f\n", x * radius, y * radius, z * radius, x, y, z,
			               float( s ) / segments, float( r ) / rings );
			obj += line;
		}
	}
	obj += "usemtl Rock\n";
	for ( int r = 0; r < rings; r++ ) {
		for ( int s = 0; s < segments; s++ ) {
			// OBJ indices count from 1 and a row holds 17 vertices: the first quad is a = 1, b =
			// 2, c = 18, d = 19, and the last one ends at d = 289. Each vertex wrote one v, one vn
			// and one vt, so a single index serves for all three.
			const int a = r * ( segments + 1 ) + s + 1, b = a + 1, c = a + segments + 1, d = c + 1;
			std::snprintf( line, sizeof( line ), "f %d/%d/%d %d/%d/%d %d/%d/%d\nf %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c, c, b, b, b,
			               b, b, b, c, c, c, d, d, d );
			obj += line;
		}
	}
	FILE *f = std::fopen( ( folder + "/rock.pro" ).c_str(), "w" );
	std::fputs( obj.c_str(), f );
	std::fclose( f );
	f = std::fopen( ( folder + "/rock.mtl" ).c_str(), "w" );
	std::fputs( "newmtl Rock\nKd 0.8 0.7 0.6\nd 1\nmethod 8\n", f );
	std::fclose( f );
}

// The order is Start, then Frame any number of times, then Stop. RunScene also calls Stop after a
// Start that gave up early, so the members need their null and -1 defaults.
struct Scene {
	PR_Viewport vp = {};
	PR_Camera *camera = nullptr;
	PR_Object *rock = nullptr, *spark = nullptr, *panel = nullptr;
	PR_Entity *rocks[kModels] = {};
	PR_Entity *sparkEntity = nullptr, *panelEntity = nullptr;
	PR_LightList lights = {};
	int sparkMaterial = -1;
	std::string folder;

	bool Start( bool headless ) {
		char pattern[] = "/tmp/trivorn-scenebench-XXXXXX";
		// mkdtemp writes the unique suffix into the array it is given, so the pattern must be a
		// writable local and not a string literal.
		folder = mkdtemp( pattern );
		WriteModel( folder );
		PR_SetHeadless( headless );
		PR_RenderState.windowed = 1;
		PR_Initialize( 20000 );
		// The engine turns headless by itself when OpenGL cannot start, and PR_SetMode then still
		// returns 1. Without the second test a display run would report figures for frames that
		// were never drawn.
		if ( PR_SetMode( kWidth, kHeight, 60 ) != 1 || ( !headless && PR_IsHeadless() ) ) {
			return false;
		}
		PR_SetVSync( 0 );
		PR_InitTextures( 5000 );
		PR_InitMaterials( 5000 );
		// Viewport corners are inclusive, so 0 to 1279 gives the full width of 1280.
		PR_OpenViewport( &vp, 0, 0, kWidth - 1, kHeight - 1, 8 );
		PR_SetViewport( &vp );
		rock = PR_LoadPRO( ( folder + "/rock.pro" ).c_str(), 0 );
		if ( !rock ) {
			return false;
		}
		PR_Material m = {};
		m.texture = -1;
		PR_SetMaterialColor( &m, 255, 200, 100 );
		PR_SetMaterialAlpha( &m, 255 );
		PR_SetMaterialMethod( &m, T_LIGHTMAP_ADD );
		PR_SetMaterialName( &m, "Spark" );
		sparkMaterial = PR_AddMaterial( &m );
		spark = PR_CreateQuadObject( sparkMaterial );
		// The record still holds the spark's colour and its texture of -1; the panel changes only
		// method, alpha and name.
		PR_SetMaterialMethod( &m, T_XTRANSLUCENT_TEXTURED );
		PR_SetMaterialAlpha( &m, 225 );
		PR_SetMaterialName( &m, "Panel" );
		panel = PR_CreateQuadObject( PR_AddMaterial( &m ) );
		sparkEntity = PR_CreateEntity( spark, "Particle" );
		panelEntity = PR_CreateEntity( panel, "Overlay" );
		for ( int i = 0; i < kModels; i++ ) {
			rocks[i] = PR_CreateEntity( rock, "Model" );
			// 25 columns by 10 rows: x runs from -600 to 600 and z from -800 to 640.
			PR_PositionEntity( rocks[i], -600.0f + ( i % 25 ) * 50.0f, 0.0f, -800.0f + ( i / 25 ) * 160.0f );
		}
		camera = PR_AllocCamera();
		// The camera looks straight down from 1400, so the models at y = 0 lie beyond the near
		// distance of 1000.
		PR_PositionCamera( camera, 0.0f, 1400.0f, 0.0f );
		PR_SetCameraTarget( camera, 0.0f, 0.0f, 0.0f );
		camera->aspect = float( kWidth ) / kHeight;
		camera->nearDistance = 1000.0f;
		camera->farDistance = 16000.0f;
		PR_SetCamera( camera );
		PR_AllocLightList( &PR_ActiveLights, 10 );
		PR_AllocLightList( &lights, 10 );
		PR_SetLightPosition( &lights, 0, 2000.0f, 5000.0f, 4000.0f );
		PR_LightOn( &lights, 0 );
		for ( int i = 1; i < 10; i++ ) {
			PR_SetLightType( &lights, i, PR_LIGHT_POINT );
			PR_SetLightColor( &lights, i, 0.86f, 0.57f, 0.44f );
			PR_SetLightRange( &lights, i, 200.0f );
			PR_SetLightAttenuation( &lights, i, 0.1f, 0.00827f, 0.0f );
			// Lights 1 to 9 stand in a row from x = -400 to x = 400, just above the models.
			PR_SetLightPosition( &lights, i, -500.0f + i * 100.0f, 40.0f, 0.0f );
			PR_LightOn( &lights, i );
		}
		lights.used = 10;
		return true;
	}

	void Frame( int frame ) {
		PR_SetClearColor( PR_MakeColor( 0, 0, 0 ) );
		PR_ClearViewport( &vp, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
		PR_BeginFrame();
		// This has to follow PR_BeginFrame, which empties the active lights.
		PR_TransformLights( &lights );
		for ( int i = 0; i < kModels; i++ ) {
			PR_RotateEntity( rocks[i], 0.5f, 1.0f, 0.0f );
			PR_TransformEntity( rocks[i] );
			PR_RenderEntity( rocks[i] );
		}
		for ( int i = 0; i < kSprites; i++ ) {
			// Neighbouring sprites are 0.07 apart on the curve and each frame moves them by 0.01,
			// so the picture changes from frame to frame but is the same in every run.
			const float t = ( i * 7 + frame ) * 0.01f;
			PR_PositionEntity( sparkEntity, 600.0f * std::sin( t ), 30.0f, 800.0f * std::cos( t * 1.3f ) );
			PR_ScaleEntity( sparkEntity, 2.0f, 2.0f, 2.0f );
			// All sprites share this material, so its alpha is set again before each is queued:
			// 255 down to 56, then from 255 again at i = 200.
			PR_SetMaterialAlpha( PR_GetMaterial( sparkMaterial ), 255 - i % 200 );
			PR_TransformEntity( sparkEntity );
			PR_RenderEntity( sparkEntity );
		}
		// Draws the models and sprites now, so the panels queued below are drawn after them; the
		// frame stays open.
		PR_FlushPolygons();
		for ( int i = 0; i < kQuads; i++ ) {
			// Eight columns by five rows; the last panel covers x 1130 to 1270 and y 810 to 860,
			// still on the screen.
			const int x = ( i % 8 ) * 160, y = ( i / 8 ) * 200;
			PR_DrawScreenQuad( panelEntity, x + 10, y + 10, x + 150, y + 60, 1001.0f );
		}
		PR_RenderFrame();
		PR_Flip( 0 );
	}

	void Stop() {
		for ( PR_Entity *e : rocks ) {
			PR_DeleteEntity( e );
		}
		PR_DeleteEntity( sparkEntity );
		PR_DeleteEntity( panelEntity );
		PR_DeleteObject( rock );
		PR_DeleteObject( spark );
		PR_DeleteObject( panel );
		PR_FreeCamera( camera );
		PR_FreeLightList( &lights );
		PR_FreeLightList( &PR_ActiveLights );
		PR_ShutdownTextures();
		PR_ShutdownMaterials();
		// Shutdown writes the list of blocks still held to mem.log, so the scene's releases come
		// before it.
		PR_Shutdown();
		PR_SetHeadless( false );
		std::remove( ( folder + "/rock.pro" ).c_str() );
		std::remove( ( folder + "/rock.mtl" ).c_str() );
		// rmdir removes only an empty folder, so both files go first.
		rmdir( folder.c_str() );
	}
};

void RunScene( benchmark::State &state, bool headless ) {
	Scene scene;
	if ( !scene.Start( headless ) ) {
		state.SkipWithError( "no OpenGL 3.3 display (run under xvfb-run)" );
		scene.Stop();
		return;
	}
	int frame = 0;
	double cpu = 0.0;
	for ( auto _ : state ) {
		const double before = ThreadCpuSeconds();
		scene.Frame( frame++ );
		cpu += ThreadCpuSeconds() - before;
	}
	// kIsRate divides the frame count by the elapsed time, which is wall time here because both
	// benchmarks ask for UseRealTime.
	state.counters["fps"] = benchmark::Counter( static_cast<double>( frame ), benchmark::Counter::kIsRate );
	state.counters["engine_cpu_ms"] = frame ? cpu * 1000.0 / frame : 0.0;
	scene.Stop();
}

void BM_SceneFrame( benchmark::State &state ) {
	RunScene( state, false );
}

void BM_SceneFrameHeadless( benchmark::State &state ) {
	RunScene( state, true );
}

BENCHMARK( BM_SceneFrame )->Unit( benchmark::kMillisecond )->UseRealTime();
BENCHMARK( BM_SceneFrameHeadless )->Unit( benchmark::kMillisecond )->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
