// EngineRender.cpp -- the engine's drawing on OpenGL 3.3 core, in place of the old engine's Direct3D pipeline.
//
// Offers   the back buffer (an off-screen colour + depth target of the game's size, copied to
//          the window at each flip, scaled with black bars to a screen of another shape, so
//          full screen and windowed draw alike and a frame can be read back after it was
//          presented), clears, and the drawing of queued items with
//          the five rendering methods:
//            8  opaque textured, lit
//            10 texture alpha tested and blended, lit, writes depth
//            38 texture x material alpha, lit, blended, no depth write
//            40 texture x material colour and alpha, lit, blended, no depth write
//            69 additive, weighted by texture x material alpha, unlit, no depth write
//          Lighting is per vertex: a small ambient term plus up to 10 active lights
//          (directional: from its position toward the origin; point: 1 / (c + l d + q d^2) up
//          to its range). Screen quads are unlit. Closed opaque models are drawn without
//          their back faces. Items next to one another in the drawing order that differ only
//          in their world matrix, colour, alpha and texture rectangle (the particles of a type,
//          the glyphs of a text, the debris) go out as one instanced draw; the lights are sent
//          when they change, and every other state only when it changes. Each item is drawn
//          with a shader variant made for its method, texture, alpha test and lighting, and a
//          compressed texture in use from a decoded copy of its texels (the same frame as the
//          general shader and the blocks, at less cost a pixel on llvmpipe). On a software
//          rasteriser the commands are flushed every few thousand triangles, so that its threads
//          shade the first part of a frame while this one goes on with the rest.
// Needs    OpenGL 3.3 core through libepoxy, a current context (EngineDevice.cpp).
#include "EngineGl_local.h"

#include "EngineCore.h"
#include "EngineMath_local.h"
#include "EngineObject_local.h"
#include "EngineTexture_local.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

const float kAmbient = 0.25f;
const float kAlphaTestLimit = 0.02f;

// The shaders' texts follow the version line and a prefix: the general program reads the
// item's method, texture and lighting from uniforms; a variant has them as constants, so the
// compiler leaves out what its items do not use (above all the discard that keeps llvmpipe from
// testing depth before shading, and from dropping what an opaque draw covers).
const char kVersion[] = "#version 330 core\n";
const char kGeneralPrefix[] = R"(
#define LIT ( uLit != 0 )
#define HAS_TEXTURE ( uHasTexture != 0 )
#define METHOD uMethod
#define ALPHA_TEST ( uAlphaTest != 0 )
)";

const char kVertexShader[] = R"(
layout( location = 0 ) in vec3 aPosition;
layout( location = 1 ) in vec3 aNormal;
layout( location = 2 ) in vec2 aUV;
layout( location = 3 ) in mat4 aWorld;  // per instance, like the two below
layout( location = 7 ) in vec4 aColour;
layout( location = 8 ) in vec4 aUVRect;
uniform mat4 uViewProjection;
uniform int uLit;
uniform float uAmbient;
uniform int uLightCount;
uniform int uLightType[10];
uniform vec3 uLightPosition[10];
uniform vec3 uLightColour[10];
uniform float uLightRange[10];
uniform vec3 uLightAttenuation[10];
out vec2 vUV;
out vec3 vLight;
flat out vec4 vColour;
void main() {
	vec4 world = aWorld * vec4( aPosition, 1.0 );
	gl_Position = uViewProjection * world;
	vUV = aUVRect.xy + aUV * ( aUVRect.zw - aUVRect.xy );
	vColour = aColour;
	vec3 light = vec3( 1.0 );
	if ( LIT ) {
		vec3 worldPos = world.xyz;
		vec3 n = mat3( aWorld ) * aNormal;
		float len = length( n );
		n = len > 0.0 ? n / len : vec3( 0.0 );
		light = vec3( uAmbient );
		for ( int i = 0; i < uLightCount; i++ ) {
			if ( uLightType[i] == 0 ) {
				float lenL = length( uLightPosition[i] );
				vec3 toLight = lenL > 0.0 ? uLightPosition[i] / lenL : vec3( 0.0, 1.0, 0.0 );
				light += uLightColour[i] * max( dot( n, toLight ), 0.0 );
			} else {
				vec3 toLight = uLightPosition[i] - worldPos;
				float d = length( toLight );
				if ( d < uLightRange[i] ) {
					vec3 a = uLightAttenuation[i];
					float fall = a.x + a.y * d + a.z * d * d;
					float lit = d > 0.0 ? max( dot( n, toLight / d ), 0.0 ) : 1.0;
					light += uLightColour[i] * lit / max( fall, 0.0001 );
				}
			}
		}
	}
	// the lights add up, but a vertex takes at most its full colour, as fixed-function
	// lighting clamps it: a strong light saturates the lit side instead of washing the
	// texture out to white
	vLight = min( light, vec3( 1.0 ) );
}
)";

const char kFragmentShader[] = R"(
in vec2 vUV;
in vec3 vLight;
flat in vec4 vColour;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform int uMethod;
uniform int uAlphaTest;
uniform int uLit;
uniform float uAlphaTestLimit;
out vec4 fragColour;
void main() {
	vec4 t = HAS_TEXTURE ? texture( uTexture, vUV ) : vec4( 1.0 );
	vec3 rgb = t.rgb * vColour.rgb;
	float a;
	if ( METHOD == 69 ) {
		a = t.a * vColour.a;
		if ( ALPHA_TEST && a < uAlphaTestLimit ) {
			discard;
		}
		fragColour = vec4( rgb * a, a );
		return;
	}
	// an unlit item's light is 1: leaving the product out changes nothing
	if ( LIT ) {
		rgb *= vLight;
	}
	if ( METHOD == 10 ) {
		a = t.a;
	} else if ( METHOD == 38 || METHOD == 40 ) {
		a = t.a * vColour.a;
	} else {
		a = 1.0;
	}
	if ( ( METHOD == 10 || ALPHA_TEST ) && a < uAlphaTestLimit ) {
		discard;
	}
	fragColour = vec4( rgb, a );
}
)";

struct Uniforms {
	GLint viewProjection, lit, ambient, lightCount, lightType, lightPosition, lightColour, lightRange, lightAttenuation,
	    texture, hasTexture, method, alphaTest, alphaTestLimit;
};

// A linked program with its uniforms; lightsVersion: the lights it last had (see SetLights).
struct Program {
	GLuint name = 0;
	Uniforms u = {};
	unsigned int lightsVersion = 0;
};

// The variants by what an item draws with: the method's kind (8 and any other, 10, 38 and 40,
// 69), a texture or none, the alpha test, the lighting; built when first needed. The general
// program is the last.
enum { KIND_OPAQUE, KIND_TEXTURE_ALPHA, KIND_MATERIAL_ALPHA, KIND_ADDITIVE };
const int kVariants = 4 * 2 * 2 * 2;
const int kGeneral = kVariants;
const int kKindMethod[4] = { T_TEXTURED, T_XTEXTURED, T_TRANSLUCENT_TEXTURED, T_LIGHTMAP_ADD };

// What one item draws with, beside its world matrix, colour and texture rectangle: items of
// equal state next to one another are drawn together.
struct DrawState {
	GLuint array;
	int first, count;
	GLuint texture;
	int method, alphaTest, lit, zBuffer, cull;  // cull: 0 none, else GL_FRONT or GL_BACK
	int program;                                // index in programs
	int viewport[4];
	PR_Matrix viewProjection;
};

bool SameState( const DrawState &a, const DrawState &b ) {
	return a.array == b.array && a.program == b.program && a.first == b.first && a.count == b.count && a.texture == b.texture && a.method == b.method &&
	       a.alphaTest == b.alphaTest && a.lit == b.lit && a.zBuffer == b.zBuffer && a.cull == b.cull &&
	       std::memcmp( a.viewport, b.viewport, sizeof( a.viewport ) ) == 0 &&
	       std::memcmp( a.viewProjection, b.viewProjection, sizeof( PR_Matrix ) ) == 0;
}

// The per-instance record: the world matrix's rows, the colour with alpha, the texture rectangle.
const int kInstanceFloats = 24;

// The OpenGL state as last set inside a draw, so that nothing is set twice (reset with each draw).
struct StateCache {
	bool valid = false;
	DrawState last = {};
	GLenum blendSource = 0, blendDestination = 0;
	int blend = -1, depthMask = -1;
};

bool ready = false;
Program programs[kVariants + 1];
bool variants = true;
// The frame is drawn into drawTarget: 0 (the window's own buffer) when the window's drawable has
// the back buffer's size and its format, otherwise frameBuffer (made only then), which each flip
// scales into the window.
GLuint frameBuffer = 0, colourBuffer = 0, depthBuffer = 0;
GLuint drawTarget = 0;
int backWidth = 0, backHeight = 0;
int drawableWidth = 0, drawableHeight = 0;  // the window's drawable as last told
bool windowFits = false;                     // the window's buffer has the back buffer's format
bool offscreenOnly = false;                  // EngineGlSetDirect( false )
GLuint textQuadArray = 0, textQuadBuffer = 0, textQuadIndices = 0;  // the unit quad of screen quads without an object
bool trilinearFiltering = false;
unsigned int contentVersion = 0;
std::unordered_set<PR_ObjectData *> uploadedObjects;
GLuint instanceBuffer = 0;
// a flush's items with their state and per-instance records, kept from flush to flush so that
// drawing allocates nothing once they have grown to a frame's size
std::vector<float> instances;
std::vector<DrawState> states;
std::vector<const PR_DrawItem *> drawn;
bool batching = true;
// llvmpipe bins a frame's triangles on the thread that draws and shades them on its own threads
// only once the commands are flushed. Flushed by the swap alone, a frame keeps those idle while
// this thread bins it, and this thread idle while they shade it: a flush each flushEvery
// triangles (0: none) overlaps the two. A graphics card needs no such help (on a tiling one a
// flush in mid-frame costs a pass over the frame), so only a software rasteriser gets it.
const int kFlushTriangles = 1500;
int flushEvery = 0;
int trianglesSinceFlush = 0;
// the lights as last packed, with a number that changes whenever they do: a program is sent
// them when it is used and has an older number
bool lightsSent = false;
std::vector<float> sentLights;
unsigned int lightsVersion = 1;
int lightCount = 0;
int lightTypes[PR_MAX_ACTIVE_LIGHTS] = {};
float lightPositions[PR_MAX_ACTIVE_LIGHTS * 3] = {}, lightColours[PR_MAX_ACTIVE_LIGHTS * 3] = {},
      lightAttenuations[PR_MAX_ACTIVE_LIGHTS * 3] = {}, lightRanges[PR_MAX_ACTIVE_LIGHTS] = {};

GLuint Compile( GLenum kind, const char *const source[3] ) {
	GLuint shader = glCreateShader( kind );
	glShaderSource( shader, 3, source, nullptr );
	glCompileShader( shader );
	GLint ok = 0;
	glGetShaderiv( shader, GL_COMPILE_STATUS, &ok );
	if ( !ok ) {
		char log[2048] = {};
		glGetShaderInfoLog( shader, sizeof( log ) - 1, nullptr, log );
		PR_Log( "Shader compile failed: %s", log );
		std::fprintf( stderr, "engine: shader compile failed: %s\n", log );
		glDeleteShader( shader );
		return 0;
	}
	return shader;
}

// The program of the two shaders' texts (three parts each); 0 when one does not compile or
// they do not link.
GLuint LinkProgram( const char *const vertex[3], const char *const fragment[3] ) {
	const GLuint vs = Compile( GL_VERTEX_SHADER, vertex );
	const GLuint fs = Compile( GL_FRAGMENT_SHADER, fragment );
	if ( !vs || !fs ) {
		glDeleteShader( vs );
		glDeleteShader( fs );
		return 0;
	}
	const GLuint program = glCreateProgram();
	glAttachShader( program, vs );
	glAttachShader( program, fs );
	glLinkProgram( program );
	glDeleteShader( vs );
	glDeleteShader( fs );
	GLint ok = 0;
	glGetProgramiv( program, GL_LINK_STATUS, &ok );
	if ( !ok ) {
		char log[2048] = {};
		glGetProgramInfoLog( program, sizeof( log ) - 1, nullptr, log );
		std::fprintf( stderr, "engine: shader link failed: %s\n", log );
		glDeleteProgram( program );
		return 0;
	}
	return program;
}

// The program of that prefix (see kGeneralPrefix), its constant uniforms set; false when it
// does not build.
bool BuildProgram( const char *prefix, Program &p ) {
	const char *vertex[3] = { kVersion, prefix, kVertexShader };
	const char *fragment[3] = { kVersion, prefix, kFragmentShader };
	const GLuint program = LinkProgram( vertex, fragment );
	if ( !program ) {
		return false;
	}
	p = Program{};
	p.name = program;
	Uniforms &u = p.u;
	u.viewProjection = glGetUniformLocation( program, "uViewProjection" );
	u.lit = glGetUniformLocation( program, "uLit" );
	u.ambient = glGetUniformLocation( program, "uAmbient" );
	u.lightCount = glGetUniformLocation( program, "uLightCount" );
	u.lightType = glGetUniformLocation( program, "uLightType" );
	u.lightPosition = glGetUniformLocation( program, "uLightPosition" );
	u.lightColour = glGetUniformLocation( program, "uLightColour" );
	u.lightRange = glGetUniformLocation( program, "uLightRange" );
	u.lightAttenuation = glGetUniformLocation( program, "uLightAttenuation" );
	u.texture = glGetUniformLocation( program, "uTexture" );
	u.hasTexture = glGetUniformLocation( program, "uHasTexture" );
	u.method = glGetUniformLocation( program, "uMethod" );
	u.alphaTest = glGetUniformLocation( program, "uAlphaTest" );
	u.alphaTestLimit = glGetUniformLocation( program, "uAlphaTestLimit" );
	glUseProgram( program );
	glUniform1i( u.texture, 0 );
	glUniform1f( u.ambient, kAmbient );
	glUniform1f( u.alphaTestLimit, kAlphaTestLimit );
	return true;
}

// The variant's program, built the first time; 0 when it does not build (the general one is
// used instead).
GLuint VariantProgram( int index ) {
	Program &p = programs[index];
	if ( !p.name ) {
		const int kind = index & 3;
		const bool texture = index & 4, alphaTest = index & 8, lit = index & 16;
		char prefix[256];
		std::snprintf( prefix, sizeof( prefix ), "\n#define LIT %s\n#define HAS_TEXTURE %s\n#define METHOD %d\n#define ALPHA_TEST %s\n",
		               lit ? "true" : "false", texture ? "true" : "false", kKindMethod[kind], alphaTest ? "true" : "false" );
		if ( !BuildProgram( prefix, p ) ) {
			p.name = 0;
		}
	}
	return p.name;
}

void DeletePrograms() {
	for ( Program &p : programs ) {
		if ( p.name ) {
			glDeleteProgram( p.name );
		}
		p = Program{};
	}
}

void SetAttributes() {
	glEnableVertexAttribArray( 0 );
	glEnableVertexAttribArray( 1 );
	glEnableVertexAttribArray( 2 );
	glVertexAttribPointer( 0, 3, GL_FLOAT, GL_FALSE, sizeof( EngineVertex ), reinterpret_cast<void *>( offsetof( EngineVertex, position ) ) );
	glVertexAttribPointer( 1, 3, GL_FLOAT, GL_FALSE, sizeof( EngineVertex ), reinterpret_cast<void *>( offsetof( EngineVertex, normal ) ) );
	glVertexAttribPointer( 2, 2, GL_FLOAT, GL_FALSE, sizeof( EngineVertex ), reinterpret_cast<void *>( offsetof( EngineVertex, uv ) ) );
	for ( GLuint a = 3; a <= 8; a++ ) {
		glEnableVertexAttribArray( a );
		glVertexAttribDivisor( a, 1 );
	}
}

// Points the bound array's per-instance attributes at record first of the instance buffer.
void SetInstanceAttributes( size_t first ) {
	glBindBuffer( GL_ARRAY_BUFFER, instanceBuffer );
	const GLsizei stride = kInstanceFloats * sizeof( float );
	for ( GLuint a = 0; a < 6; a++ ) {
		const size_t offset = ( first * kInstanceFloats + a * 4 ) * sizeof( float );
		glVertexAttribPointer( 3 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>( offset ) );
	}
}

void Upload( const std::vector<EngineVertex> &vertices, const std::vector<unsigned int> &indices, GLuint &array, GLuint &buffer,
             GLuint &indexBuffer ) {
	glGenVertexArrays( 1, &array );
	glGenBuffers( 1, &buffer );
	glGenBuffers( 1, &indexBuffer );
	glBindVertexArray( array );
	glBindBuffer( GL_ARRAY_BUFFER, buffer );
	glBufferData( GL_ARRAY_BUFFER, static_cast<GLsizeiptr>( vertices.size() * sizeof( EngineVertex ) ), vertices.data(), GL_STATIC_DRAW );
	glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, indexBuffer );
	glBufferData( GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>( indices.size() * sizeof( unsigned int ) ), indices.data(), GL_STATIC_DRAW );
	SetAttributes();
}

// The unit screen quad: x and z from -1 to 1, image top at +z, like a quad object of a 1x1 texture.
void BuildTextQuad() {
	const EngineVertex corner[4] = {
		{ { -1.0f, 0.0f, 1.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f } },
		{ { 1.0f, 0.0f, 1.0f }, { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f } },
		{ { 1.0f, 0.0f, -1.0f }, { 0.0f, 1.0f, 0.0f }, { 1.0f, 1.0f } },
		{ { -1.0f, 0.0f, -1.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 1.0f } },
	};
	const std::vector<EngineVertex> v( corner, corner + 4 );
	Upload( v, { 0, 1, 2, 0, 2, 3 }, textQuadArray, textQuadBuffer, textQuadIndices );
}

void FreeOffscreen() {
	if ( frameBuffer ) {
		glDeleteFramebuffers( 1, &frameBuffer );
		glDeleteRenderbuffers( 1, &colourBuffer );
		glDeleteRenderbuffers( 1, &depthBuffer );
		frameBuffer = colourBuffer = depthBuffer = 0;
	}
}

bool MakeOffscreen( int width, int height ) {
	FreeOffscreen();
	glGenFramebuffers( 1, &frameBuffer );
	glGenRenderbuffers( 1, &colourBuffer );
	glGenRenderbuffers( 1, &depthBuffer );
	glBindRenderbuffer( GL_RENDERBUFFER, colourBuffer );
	glRenderbufferStorage( GL_RENDERBUFFER, GL_RGBA8, width, height );
	glBindRenderbuffer( GL_RENDERBUFFER, depthBuffer );
	glRenderbufferStorage( GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height );
	glBindFramebuffer( GL_FRAMEBUFFER, frameBuffer );
	glFramebufferRenderbuffer( GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer );
	glFramebufferRenderbuffer( GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer );
	if ( glCheckFramebufferStatus( GL_FRAMEBUFFER ) != GL_FRAMEBUFFER_COMPLETE ) {
		std::fprintf( stderr, "engine: back buffer %dx%d incomplete\n", width, height );
		FreeOffscreen();
		return false;
	}
	return true;
}

// The window's own buffer draws as the off-screen one does: 8 bits a colour, a 24-bit depth
// buffer, one sample a pixel.
bool WindowBufferFits() {
	glBindFramebuffer( GL_FRAMEBUFFER, 0 );
	GLint r = 0, g = 0, b = 0, depth = 0, samples = 0;
	glGetFramebufferAttachmentParameteriv( GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &r );
	glGetFramebufferAttachmentParameteriv( GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &g );
	glGetFramebufferAttachmentParameteriv( GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &b );
	glGetFramebufferAttachmentParameteriv( GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth );
	glGetIntegerv( GL_SAMPLE_BUFFERS, &samples );
	while ( glGetError() != GL_NO_ERROR ) {
	}
	return r == 8 && g == 8 && b == 8 && depth == 24 && samples == 0;
}

// The window's depth buffer shares its words with a stencil nothing uses: cleared together, the
// driver need not keep the stencil's bits.
GLbitfield DepthBits() {
	return drawTarget == 0 ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_DEPTH_BUFFER_BIT;
}

// Picks where the coming frames are drawn; a new back buffer (fresh) or a change of place starts
// from a black, cleared buffer.
bool ChooseTarget( bool fresh ) {
	const bool direct = windowFits && !offscreenOnly && drawableWidth == backWidth && drawableHeight == backHeight;
	if ( !fresh && direct == ( drawTarget == 0 ) && ( direct || frameBuffer ) ) {
		return true;
	}
	bool ok = true;
	if ( direct ) {
		FreeOffscreen();
		drawTarget = 0;
	} else {
		ok = MakeOffscreen( backWidth, backHeight );
		drawTarget = frameBuffer;
	}
	contentVersion++;
	glBindFramebuffer( GL_FRAMEBUFFER, drawTarget );
	glViewport( 0, 0, backWidth, backHeight );
	glClearColor( 0.0f, 0.0f, 0.0f, 1.0f );
	glClearDepth( 1.0 );
	glDepthMask( GL_TRUE );
	glDisable( GL_SCISSOR_TEST );
	glClear( GL_COLOR_BUFFER_BIT | DepthBits() );
	glEnable( GL_SCISSOR_TEST );
	return ok;
}

// A back buffer of width x height, cleared to black.
bool MakeBackBuffer( int width, int height ) {
	FreeOffscreen();
	drawTarget = 0;
	backWidth = width;
	backHeight = height;
	return ChooseTarget( true );
}

void ApplyFilter( bool trilinear ) {
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST );
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR );
}

// The card keeps DXT surfaces as they are.
bool HaveS3tc() {
	static int have = -1;
	if ( have < 0 ) {
		have = epoxy_has_gl_extension( "GL_EXT_texture_compression_s3tc" ) ? 1 : 0;
	}
	return have == 1;
}

GLenum DxtFormat( int kind ) {
	return kind == 1 ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : ( kind == 3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT );
}

// Sends the texture to the card: a DXT surface as it is (its top level only), anything else as
// RGBA8 with its mip levels made here. The pixels are not kept after that.
bool UploadTexture( EngineTexture &t ) {
	int kind = 0;
	const unsigned char *blocks = nullptr;
	size_t blockBytes = 0;
	const bool compressed = t.dxtKind != 0 && HaveS3tc() && EngineDdsBlocks( t.file.data(), t.file.size(), kind, blocks, blockBytes );
	if ( !compressed && !EngineTexturePixels( t ) ) {
		return false;
	}
	glGenTextures( 1, &t.glName );
	glBindTexture( GL_TEXTURE_2D, t.glName );
	glPixelStorei( GL_UNPACK_ALIGNMENT, 1 );
	if ( compressed ) {
		glCompressedTexImage2D( GL_TEXTURE_2D, 0, DxtFormat( kind ), t.width, t.height, 0, static_cast<GLsizei>( blockBytes ), blocks );
		glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0 );
	} else {
		glTexImage2D( GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data() );
		glGenerateMipmap( GL_TEXTURE_2D );
	}
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT );
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT );
	ApplyFilter( trilinearFiltering );
	t.trilinear = trilinearFiltering;
	std::vector<unsigned char>().swap( t.rgba );
	return true;
}

// The texture's OpenGL name, uploaded on first use; 0 for none.
GLuint TextureName( int index ) {
	EngineTexture *t = EngineGetTexture( index );
	if ( !t ) {
		return 0;
	}
	if ( !t->glName ) {
		if ( !UploadTexture( *t ) ) {
			return 0;
		}
	} else {
		glBindTexture( GL_TEXTURE_2D, t->glName );
		if ( t->trilinear != trilinearFiltering ) {
			ApplyFilter( trilinearFiltering );
			t->trilinear = trilinearFiltering;
		}
	}
	return t->glName;
}

// A compressed texture that frames draw now is drawn from a copy of its texels as the driver
// decodes them: an RGBA8 texture beside it, filled by drawing each texel of the compressed one
// into it. The same texels, but llvmpipe then fetches them instead of decoding a block at every
// sample, which over a full-screen backdrop is most of a frame. One copy is made a frame and at
// most kMaxDecoded are kept (the others draw compressed meanwhile, alike); a copy not drawn
// for kKeepDecodedFrames is dropped, so only two faces in view of the backdrop in use take the
// larger size (4 MB each at 1024x1024; two pay most of what the copies can, more add memory
// faster than speed), and the compressed texture itself never changes. A dropped copy's texture
// is kept for the next copy of its size (the faces of every backdrop have one size), so that
// copies come and go without the driver allocating again.
struct Decoded {
	int index;
	GLuint source, copy;
	int width, height;
	unsigned int lastFrame;
};
std::vector<Decoded> decoded;
std::vector<Decoded> spare;  // textures of dropped copies (source 0), with decoded at most kMaxDecoded
unsigned int frameNumber = 0;
bool decodedThisFrame = false;
const unsigned int kKeepDecodedFrames = 60;
const size_t kMaxDecoded = 2;
GLuint decodeProgram = 0, decodeFrameBuffer = 0, decodeArray = 0;

const char kDecodeVertexShader[] = R"(#version 330 core
void main() {
	// one triangle over the whole target
	gl_Position = vec4( float( ( gl_VertexID & 1 ) * 4 - 1 ), float( ( gl_VertexID >> 1 ) * 4 - 1 ), 0.0, 1.0 );
}
)";

const char kDecodeFragmentShader[] = R"(#version 330 core
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
	fragColour = texelFetch( uTexture, ivec2( gl_FragCoord.xy ), 0 );
}
)";

// The program, frame buffer and empty vertex array the copies are drawn with; false when the
// program does not build (then nothing is copied).
bool DecodeReady() {
	if ( decodeProgram ) {
		return true;
	}
	const char *vertex[3] = { kDecodeVertexShader, "", "" };
	const char *fragment[3] = { kDecodeFragmentShader, "", "" };
	decodeProgram = LinkProgram( vertex, fragment );
	if ( !decodeProgram ) {
		return false;
	}
	glUseProgram( decodeProgram );
	glUniform1i( glGetUniformLocation( decodeProgram, "uTexture" ), 0 );
	glGenFramebuffers( 1, &decodeFrameBuffer );
	glGenVertexArrays( 1, &decodeArray );
	return true;
}

void DropDecoded( size_t i ) {
	spare.push_back( Decoded{ -1, 0, decoded[i].copy, decoded[i].width, decoded[i].height, 0 } );
	decoded[i] = decoded.back();
	decoded.pop_back();
}

void FreeDecoded() {
	while ( !decoded.empty() ) {
		DropDecoded( decoded.size() - 1 );
	}
	for ( Decoded &d : spare ) {
		glDeleteTextures( 1, &d.copy );
	}
	spare.clear();
	if ( decodeProgram ) {
		glDeleteProgram( decodeProgram );
		glDeleteFramebuffers( 1, &decodeFrameBuffer );
		glDeleteVertexArrays( 1, &decodeArray );
		decodeProgram = decodeFrameBuffer = decodeArray = 0;
	}
}

// The texture to draw the texture of that index (its name given) with in this frame: its
// decoded copy when there is one or one can be made now, else the name itself. Leaves the
// draw target bound, the scissor test on, blending and the depth test as they were not known
// (the draw sets them all again).
GLuint DrawnTexture( int index, GLuint name ) {
	const EngineTexture *t = EngineGetTexture( index );
	if ( !t || t->glName != name || t->dxtKind == 0 || !HaveS3tc() ) {
		return name;
	}
	for ( Decoded &d : decoded ) {
		if ( d.source == name ) {
			d.lastFrame = frameNumber;
			return d.copy;
		}
	}
	if ( decodedThisFrame || decoded.size() >= kMaxDecoded || !DecodeReady() ) {
		return name;
	}
	decodedThisFrame = true;
	GLuint copy = 0;
	for ( size_t i = 0; i < spare.size() && !copy; i++ ) {
		if ( spare[i].width == t->width && spare[i].height == t->height ) {
			copy = spare[i].copy;
			spare[i] = spare.back();
			spare.pop_back();
		}
	}
	if ( !copy ) {
		if ( decoded.size() + spare.size() >= kMaxDecoded && !spare.empty() ) {
			glDeleteTextures( 1, &spare.back().copy );
			spare.pop_back();
		}
		glGenTextures( 1, &copy );
		glBindTexture( GL_TEXTURE_2D, copy );
		glTexImage2D( GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr );
		glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0 );
		glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT );
		glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT );
		// one level: every minifying filter samples it as the compressed one's does
		glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR );
		glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR );
	}
	glBindFramebuffer( GL_FRAMEBUFFER, decodeFrameBuffer );
	glFramebufferTexture2D( GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy, 0 );
	const bool complete = glCheckFramebufferStatus( GL_FRAMEBUFFER ) == GL_FRAMEBUFFER_COMPLETE;
	if ( complete ) {
		glDisable( GL_SCISSOR_TEST );
		glDisable( GL_DEPTH_TEST );
		glDisable( GL_BLEND );
		glDisable( GL_CULL_FACE );
		glViewport( 0, 0, t->width, t->height );
		glUseProgram( decodeProgram );
		glBindTexture( GL_TEXTURE_2D, name );
		glBindVertexArray( decodeArray );
		glDrawArrays( GL_TRIANGLES, 0, 3 );
		glBindVertexArray( 0 );
		glEnable( GL_SCISSOR_TEST );
	}
	glFramebufferTexture2D( GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0 );
	glBindFramebuffer( GL_FRAMEBUFFER, drawTarget );
	if ( !complete ) {
		glDeleteTextures( 1, &copy );
		return name;
	}
	decoded.push_back( Decoded{ index, name, copy, t->width, t->height, frameNumber } );
	return copy;
}

// At each presented frame: the copies not drawn for a while, or whose texture is gone, dropped.
void ReturnDecoded() {
	frameNumber++;
	decodedThisFrame = false;
	for ( size_t i = 0; i < decoded.size(); ) {
		const Decoded &d = decoded[i];
		const EngineTexture *t = EngineGetTexture( d.index );
		if ( t && t->glName == d.source && frameNumber - d.lastFrame <= kKeepDecodedFrames ) {
			i++;
		} else {
			DropDecoded( i );
		}
	}
}

void Projection( const PR_Camera &c, PR_Matrix p ) {
	std::memset( p, 0, sizeof( PR_Matrix ) );
	const float n = c.nearDistance > 0.0f ? c.nearDistance : 1.0f;
	const float f = c.farDistance > n ? c.farDistance : n + 1.0f;
	const float fov = c.fieldOfView > 0.0f && c.fieldOfView < 180.0f ? c.fieldOfView : 50.0f;
	const float cot = 1.0f / std::tan( fov * 0.5f * engine::kDegToRad );
	const float aspect = c.aspect > 0.0f ? c.aspect : 1.0f;
	p[0][0] = cot / aspect;
	p[1][1] = cot;
	p[2][2] = ( f + n ) / ( f - n );
	p[2][3] = 1.0f;
	p[3][2] = -2.0f * f * n / ( f - n );
}

bool Translucent( int method ) {
	return method == T_XTEXTURED || method == T_TRANSLUCENT_TEXTURED || method == T_XTRANSLUCENT_TEXTURED || method == T_LIGHTMAP_ADD;
}

void SetLights( const PR_LightList &lights ) {
	int types[PR_MAX_ACTIVE_LIGHTS] = {};
	float pos[PR_MAX_ACTIVE_LIGHTS * 3] = {}, col[PR_MAX_ACTIVE_LIGHTS * 3] = {}, att[PR_MAX_ACTIVE_LIGHTS * 3] = {};
	float range[PR_MAX_ACTIVE_LIGHTS] = {};
	int count = 0;
	const int used = lights.lights ? ( lights.used < lights.capacity ? lights.used : lights.capacity ) : 0;
	for ( int i = 0; i < used && count < PR_MAX_ACTIVE_LIGHTS; i++ ) {
		const PR_Light &l = lights.lights[i];
		if ( !l.on ) {
			continue;
		}
		types[count] = l.type;
		pos[count * 3 + 0] = l.position.x;
		pos[count * 3 + 1] = l.position.y;
		pos[count * 3 + 2] = l.position.z;
		col[count * 3 + 0] = l.r * l.intensity;
		col[count * 3 + 1] = l.g * l.intensity;
		col[count * 3 + 2] = l.b * l.intensity;
		att[count * 3 + 0] = l.attenuation[0];
		att[count * 3 + 1] = l.attenuation[1];
		att[count * 3 + 2] = l.attenuation[2];
		range[count] = l.range;
		count++;
	}
	// the same lights as last sent (most flushes of a frame, most frames) are not sent again
	static std::vector<float> packed;  // kept between flushes: no allocation once both exist
	packed.assign( 1 + PR_MAX_ACTIVE_LIGHTS * 11, 0.0f );
	packed[0] = static_cast<float>( count );
	for ( int i = 0; i < PR_MAX_ACTIVE_LIGHTS; i++ ) {
		float *p = &packed[1 + i * 11];
		p[0] = static_cast<float>( types[i] );
		std::memcpy( p + 1, pos + i * 3, 3 * sizeof( float ) );
		std::memcpy( p + 4, col + i * 3, 3 * sizeof( float ) );
		std::memcpy( p + 7, att + i * 3, 3 * sizeof( float ) );
		p[10] = range[i];
	}
	if ( lightsSent && packed == sentLights ) {
		return;
	}
	sentLights.swap( packed );
	lightsSent = true;
	lightsVersion++;
	lightCount = count;
	std::memcpy( lightTypes, types, sizeof( types ) );
	std::memcpy( lightPositions, pos, sizeof( pos ) );
	std::memcpy( lightColours, col, sizeof( col ) );
	std::memcpy( lightRanges, range, sizeof( range ) );
	std::memcpy( lightAttenuations, att, sizeof( att ) );
}

// Makes the program current, with the lights as they are now.
void UseProgram( Program &p ) {
	glUseProgram( p.name );
	if ( p.lightsVersion == lightsVersion ) {
		return;
	}
	p.lightsVersion = lightsVersion;
	const Uniforms &u = p.u;
	glUniform1i( u.lightCount, lightCount );
	glUniform1iv( u.lightType, PR_MAX_ACTIVE_LIGHTS, lightTypes );
	glUniform3fv( u.lightPosition, PR_MAX_ACTIVE_LIGHTS, lightPositions );
	glUniform3fv( u.lightColour, PR_MAX_ACTIVE_LIGHTS, lightColours );
	glUniform1fv( u.lightRange, PR_MAX_ACTIVE_LIGHTS, lightRanges );
	glUniform3fv( u.lightAttenuation, PR_MAX_ACTIVE_LIGHTS, lightAttenuations );
}

void SetViewport( const PR_Viewport &vp ) {
	const int glY = backHeight - 1 - vp.y2;
	glViewport( vp.x1, glY, vp.width, vp.height );
	glScissor( vp.x1, glY, vp.width, vp.height );
}

}  // namespace

bool EngineGlReady() {
	return ready;
}

bool EngineGlStart( int width, int height, int windowWidth, int windowHeight ) {
	EngineGlStop();
	if ( epoxy_gl_version() < 33 ) {
		std::fprintf( stderr, "engine: OpenGL 3.3 is needed, found %d.%d\n", epoxy_gl_version() / 10, epoxy_gl_version() % 10 );
		return false;
	}
	if ( !BuildProgram( kGeneralPrefix, programs[kGeneral] ) ) {
		return false;
	}
	windowFits = WindowBufferFits();
	drawableWidth = windowWidth;
	drawableHeight = windowHeight;
	if ( !MakeBackBuffer( width, height ) ) {
		DeletePrograms();
		return false;
	}
	BuildTextQuad();
	glGenBuffers( 1, &instanceBuffer );
	lightsSent = false;
	glEnable( GL_SCISSOR_TEST );
	glDisable( GL_CULL_FACE );
	glDepthFunc( GL_LEQUAL );
	const char *renderer = reinterpret_cast<const char *>( glGetString( GL_RENDERER ) );
	flushEvery = renderer && ( std::strstr( renderer, "llvmpipe" ) || std::strstr( renderer, "softpipe" ) ) ? kFlushTriangles : 0;
	trianglesSinceFlush = 0;
	ready = true;
	return true;
}

void EngineGlStop() {
	if ( !ready ) {
		return;
	}
	for ( PR_ObjectData *d : uploadedObjects ) {
		glDeleteVertexArrays( 1, &d->vertexArray );
		glDeleteBuffers( 1, &d->vertexBuffer );
		glDeleteBuffers( 1, &d->indexBuffer );
		d->vertexArray = d->vertexBuffer = d->indexBuffer = 0;
	}
	uploadedObjects.clear();
	// the table's OpenGL textures go with the context
	EngineForgetTextureUploads();
	FreeDecoded();
	glDeleteVertexArrays( 1, &textQuadArray );
	glDeleteBuffers( 1, &textQuadBuffer );
	glDeleteBuffers( 1, &textQuadIndices );
	glDeleteBuffers( 1, &instanceBuffer );
	instanceBuffer = 0;
	lightsSent = false;
	FreeOffscreen();
	DeletePrograms();
	textQuadArray = textQuadBuffer = textQuadIndices = 0;
	drawTarget = 0;
	backWidth = backHeight = 0;
	ready = false;
}

bool EngineGlResize( int width, int height ) {
	if ( !ready || width <= 0 || height <= 0 ) {
		return false;
	}
	return MakeBackBuffer( width, height );
}

void EngineGlClear( const PR_Viewport &vp, int flags, unsigned int colour ) {
	if ( !ready || vp.width <= 0 || vp.height <= 0 ) {
		return;
	}
	glBindFramebuffer( GL_FRAMEBUFFER, drawTarget );
	SetViewport( vp );
	GLbitfield mask = 0;
	if ( flags & PR_CLEAR_COLOR ) {
		glClearColor( ( ( colour >> 16 ) & 255 ) / 255.0f, ( ( colour >> 8 ) & 255 ) / 255.0f, ( colour & 255 ) / 255.0f, 1.0f );
		mask |= GL_COLOR_BUFFER_BIT;
	}
	if ( flags & PR_CLEAR_DEPTH ) {
		glDepthMask( GL_TRUE );
		glClearDepth( 1.0 );
		mask |= DepthBits();
	}
	if ( mask ) {
		glClear( mask );
		contentVersion++;
	}
}

namespace {

// The state an item draws with; false when it draws nothing.
bool ItemState( const PR_DrawItem &item, DrawState &st ) {
	const PR_Material &m = item.materialCopy;
	st = DrawState{};
	st.array = textQuadArray;
	st.first = 0;
	st.count = 6;
	if ( item.object ) {
		PR_ObjectData *d = item.object->data;
		if ( !d || item.group < 0 || item.group >= static_cast<int>( d->groups.size() ) ) {
			return false;
		}
		if ( !d->vertexArray ) {
			Upload( d->vertices, d->indices, d->vertexArray, d->vertexBuffer, d->indexBuffer );
			uploadedObjects.insert( d );
		}
		st.array = d->vertexArray;
		st.first = d->groups[item.group].first;
		st.count = d->groups[item.group].count;
		if ( batching && d->closed && !item.screenQuad && m.method == T_TEXTURED && !item.alphaTest ) {
			// the projection is left-handed: a face turned away from the camera, wound as its
			// normals face, shows counter-clockwise on screen; the other way round when it is
			// wound against them or the world matrix mirrors it
			const PR_Matrix &w = item.world;
			const float det = w[0][0] * ( w[1][1] * w[2][2] - w[1][2] * w[2][1] ) - w[0][1] * ( w[1][0] * w[2][2] - w[1][2] * w[2][0] ) +
			                  w[0][2] * ( w[1][0] * w[2][1] - w[1][1] * w[2][0] );
			st.cull = ( det >= 0.0f ) == ( d->closed > 0 ) ? GL_FRONT : GL_BACK;
		}
	}
	if ( st.count <= 0 ) {
		return false;
	}
	st.texture = TextureName( m.texture );
	if ( st.texture && batching && variants ) {
		st.texture = DrawnTexture( m.texture, st.texture );
	}
	st.method = m.method;
	st.alphaTest = item.alphaTest;
	st.lit = item.screenQuad || m.method == T_LIGHTMAP_ADD ? 0 : 1;
	st.zBuffer = item.zBuffer;
	st.program = kGeneral;
	if ( variants ) {
		const int kind = st.method == T_XTEXTURED
		                     ? KIND_TEXTURE_ALPHA
		                     : ( st.method == T_TRANSLUCENT_TEXTURED || st.method == T_XTRANSLUCENT_TEXTURED
		                             ? KIND_MATERIAL_ALPHA
		                             : ( st.method == T_LIGHTMAP_ADD ? KIND_ADDITIVE : KIND_OPAQUE ) );
		const int index = kind | ( st.texture ? 4 : 0 ) | ( st.alphaTest ? 8 : 0 ) | ( st.lit ? 16 : 0 );
		if ( VariantProgram( index ) ) {
			st.program = index;
		}
	}
	const PR_Viewport &vp = item.viewport;
	st.viewport[0] = vp.x1;
	st.viewport[1] = backHeight - 1 - vp.y2;
	st.viewport[2] = vp.width;
	st.viewport[3] = vp.height;
	return true;
}

// A model's triangle group wholly outside the camera's view (every corner of its box beyond one
// of the six planes of the view): not drawn, and its texture not sent to the card for it.
bool OutOfView( const PR_DrawItem &item, const PR_Matrix vp ) {
	if ( !item.object || item.screenQuad || !item.object->data ) {
		return false;
	}
	const PR_ObjectData *d = item.object->data;
	if ( item.group < 0 || item.group >= static_cast<int>( d->groups.size() ) ) {
		return false;
	}
	const EngineGroup &g = d->groups[item.group];
	// the box's corners in clip space: (x y z 1) . world . vp
	PR_Matrix m;
	engine::Multiply( m, item.world, vp );
	float clip[8][4];
	for ( int c = 0; c < 8; c++ ) {
		const float p[3] = { c & 1 ? g.high[0] : g.low[0], c & 2 ? g.high[1] : g.low[1], c & 4 ? g.high[2] : g.low[2] };
		for ( int k = 0; k < 4; k++ ) {
			clip[c][k] = p[0] * m[0][k] + p[1] * m[1][k] + p[2] * m[2][k] + m[3][k];
		}
	}
	// the planes w + x, w - x, w + y, w - y, w + z, w - z >= 0
	for ( int axis = 0; axis < 3; axis++ ) {
		for ( int sign = -1; sign <= 1; sign += 2 ) {
			bool allOut = true;
			for ( int c = 0; c < 8 && allOut; c++ ) {
				allOut = clip[c][3] + sign * clip[c][axis] < 0.0f;
			}
			if ( allOut ) {
				return true;
			}
		}
	}
	return false;
}

void AppendInstance( const PR_DrawItem &item ) {
	const PR_Material &m = item.materialCopy;
	const float *w = &item.world[0][0];
	instances.insert( instances.end(), w, w + 16 );
	instances.insert( instances.end(), { m.r / 255.0f, m.g / 255.0f, m.b / 255.0f, item.alpha / 255.0f, item.uv[0], item.uv[1], item.uv[2], item.uv[3] } );
}

void SetBlending( StateCache &c, int on, GLenum source, GLenum destination, int depthMask ) {
	if ( c.blend != on ) {
		if ( on ) {
			glEnable( GL_BLEND );
		} else {
			glDisable( GL_BLEND );
		}
		c.blend = on;
	}
	if ( on && ( c.blendSource != source || c.blendDestination != destination ) ) {
		glBlendFunc( source, destination );
		c.blendSource = source;
		c.blendDestination = destination;
	}
	if ( c.depthMask != depthMask ) {
		glDepthMask( depthMask ? GL_TRUE : GL_FALSE );
		c.depthMask = depthMask;
	}
}

// Sets what differs between the state in place and st (everything when nothing is in place).
void ApplyState( StateCache &c, const DrawState &st ) {
	const DrawState &o = c.last;
	const bool all = !c.valid;
	// a program keeps its own uniforms: those of another are set again
	const bool fresh = all || o.program != st.program;
	if ( fresh ) {
		UseProgram( programs[st.program] );
	}
	const Uniforms &u = programs[st.program].u;
	if ( all || std::memcmp( o.viewport, st.viewport, sizeof( st.viewport ) ) != 0 ) {
		glViewport( st.viewport[0], st.viewport[1], st.viewport[2], st.viewport[3] );
		glScissor( st.viewport[0], st.viewport[1], st.viewport[2], st.viewport[3] );
	}
	if ( fresh || std::memcmp( o.viewProjection, st.viewProjection, sizeof( PR_Matrix ) ) != 0 ) {
		glUniformMatrix4fv( u.viewProjection, 1, GL_FALSE, &st.viewProjection[0][0] );
	}
	if ( fresh || o.lit != st.lit ) {
		glUniform1i( u.lit, st.lit );
	}
	if ( fresh || o.method != st.method ) {
		glUniform1i( u.method, st.method );
	}
	if ( fresh || o.alphaTest != st.alphaTest ) {
		glUniform1i( u.alphaTest, st.alphaTest );
	}
	if ( fresh || ( o.texture != 0 ) != ( st.texture != 0 ) ) {
		glUniform1i( u.hasTexture, st.texture ? 1 : 0 );
	}
	if ( all || o.texture != st.texture ) {
		glBindTexture( GL_TEXTURE_2D, st.texture );
	}
	if ( all || o.zBuffer != st.zBuffer ) {
		if ( st.zBuffer ) {
			glEnable( GL_DEPTH_TEST );
		} else {
			glDisable( GL_DEPTH_TEST );
		}
	}
	if ( all || o.cull != st.cull ) {
		if ( st.cull ) {
			glEnable( GL_CULL_FACE );
			glCullFace( static_cast<GLenum>( st.cull ) );
		} else {
			glDisable( GL_CULL_FACE );
		}
	}
	if ( st.method == T_LIGHTMAP_ADD ) {
		SetBlending( c, 1, GL_ONE, GL_ONE, 0 );
	} else if ( Translucent( st.method ) ) {
		SetBlending( c, 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, st.method == T_XTEXTURED );
	} else if ( st.alphaTest ) {
		SetBlending( c, 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0 );
	} else {
		SetBlending( c, 0, 0, 0, 1 );
	}
	if ( all || o.array != st.array ) {
		glBindVertexArray( st.array );
	}
	c.last = st;
	c.valid = true;
}

}  // namespace

void EngineGlDraw( const std::vector<const PR_DrawItem *> &items, const PR_LightList &lights ) {
	if ( !ready || items.empty() ) {
		return;
	}
	contentVersion++;
	glBindFramebuffer( GL_FRAMEBUFFER, drawTarget );
	glActiveTexture( GL_TEXTURE0 );
	SetLights( lights );
	// each item's state, in order; the camera's matrices are worked out once for a run of
	// items seen by the same camera
	states.clear();
	drawn.clear();
	instances.clear();
	const PR_DrawItem *lastCamera = nullptr;
	PR_Matrix viewProjection;
	engine::Identity( viewProjection );
	for ( const PR_DrawItem *item : items ) {
		if ( !lastCamera || std::memcmp( &lastCamera->camera, &item->camera, sizeof( PR_Camera ) ) != 0 ) {
			PR_Matrix view, proj;
			PR_GetViewMatrix( &item->camera, view );
			Projection( item->camera, proj );
			engine::Multiply( viewProjection, view, proj );
			lastCamera = item;
		}
		DrawState st;
		if ( ( batching && OutOfView( *item, viewProjection ) ) || !ItemState( *item, st ) ) {
			continue;
		}
		engine::Copy( st.viewProjection, viewProjection );
		states.push_back( st );
		drawn.push_back( item );
		AppendInstance( *item );
	}
	if ( drawn.empty() ) {
		return;
	}
	glBindBuffer( GL_ARRAY_BUFFER, instanceBuffer );
	glBufferData( GL_ARRAY_BUFFER, static_cast<GLsizeiptr>( instances.size() * sizeof( float ) ), instances.data(), GL_STREAM_DRAW );
	StateCache cache;
	for ( size_t i = 0; i < drawn.size(); ) {
		size_t end = i + 1;
		while ( batching && end < drawn.size() && SameState( states[i], states[end] ) ) {
			end++;
		}
		if ( !batching ) {
			cache.valid = false;  // the plain path sets everything for every item
			cache.blend = cache.depthMask = -1;
			cache.blendSource = cache.blendDestination = 0;
		}
		ApplyState( cache, states[i] );
		SetInstanceAttributes( i );
		glDrawElementsInstanced( GL_TRIANGLES, states[i].count, GL_UNSIGNED_INT,
		                         reinterpret_cast<void *>( static_cast<size_t>( states[i].first ) * sizeof( unsigned int ) ),
		                         static_cast<GLsizei>( end - i ) );
		trianglesSinceFlush += states[i].count / 3 * static_cast<int>( end - i );
		if ( flushEvery > 0 && trianglesSinceFlush >= flushEvery ) {
			glFlush();
			trianglesSinceFlush = 0;
		}
		i = end;
	}
	glDepthMask( GL_TRUE );
	glDisable( GL_BLEND );
	glDisable( GL_CULL_FACE );
	glBindVertexArray( 0 );
}

bool EngineGlSetVariants( bool on ) {
	const bool was = variants;
	variants = on;
	return was;
}

int EngineGlSetFlushEvery( int triangles ) {
	const int was = flushEvery;
	flushEvery = triangles > 0 ? triangles : 0;
	trianglesSinceFlush = 0;
	return was;
}

int EngineGlDecodedTextures() {
	return static_cast<int>( decoded.size() );
}

bool EngineGlSetBatching( bool on ) {
	const bool was = batching;
	batching = on;
	return was;
}

bool EngineGlSetDirect( bool on ) {
	offscreenOnly = !on;
	if ( ready ) {
		ChooseTarget( false );
	}
	return ready && drawTarget == 0;
}

void EngineGlPresent( int windowWidth, int windowHeight ) {
	if ( !ready ) {
		return;
	}
	if ( drawTarget != 0 ) {
		glDisable( GL_SCISSOR_TEST );
		glBindFramebuffer( GL_READ_FRAMEBUFFER, frameBuffer );
		glBindFramebuffer( GL_DRAW_FRAMEBUFFER, 0 );
		const bool same = windowWidth == backWidth && windowHeight == backHeight;
		// a screen of another shape shows the whole picture, centred, with black bars
		int w = windowWidth, h = windowHeight;
		if ( !same && backWidth > 0 && backHeight > 0 ) {
			if ( static_cast<long long>( windowWidth ) * backHeight > static_cast<long long>( windowHeight ) * backWidth ) {
				w = static_cast<int>( static_cast<long long>( windowHeight ) * backWidth / backHeight );
			} else {
				h = static_cast<int>( static_cast<long long>( windowWidth ) * backHeight / backWidth );
			}
			glClearColor( 0.0f, 0.0f, 0.0f, 1.0f );
			glClear( GL_COLOR_BUFFER_BIT );
		}
		const int x = ( windowWidth - w ) / 2, y = ( windowHeight - h ) / 2;
		glBlitFramebuffer( 0, 0, backWidth, backHeight, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR );
		glBindFramebuffer( GL_FRAMEBUFFER, frameBuffer );
		glEnable( GL_SCISSOR_TEST );
	}
	ReturnDecoded();
	trianglesSinceFlush = 0;  // the swap flushes
	// drawn straight into the window, the frame is already where the swap shows it
	if ( windowWidth != drawableWidth || windowHeight != drawableHeight ) {
		drawableWidth = windowWidth;
		drawableHeight = windowHeight;
		ChooseTarget( false );
	}
}

bool EngineGlReadBackBuffer( std::vector<unsigned char> &rgba, int &width, int &height ) {
	if ( !ready ) {
		return false;
	}
	width = backWidth;
	height = backHeight;
	// read into the caller's buffer (a capture reads every frame into the same one), rows then
	// turned top to bottom in place
	rgba.resize( static_cast<size_t>( width ) * height * 4 );
	glBindFramebuffer( GL_FRAMEBUFFER, drawTarget );
	glPixelStorei( GL_PACK_ALIGNMENT, 1 );
	glReadPixels( 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data() );
	const size_t row = static_cast<size_t>( width ) * 4;
	for ( int y = 0; y < height / 2; y++ ) {
		std::swap_ranges( rgba.begin() + static_cast<size_t>( y ) * row, rgba.begin() + static_cast<size_t>( y + 1 ) * row,
		                  rgba.begin() + static_cast<size_t>( height - 1 - y ) * row );
	}
	// the window shows the frame opaque, whatever the blending left in a buffer's alpha
	for ( size_t i = 3; i < rgba.size(); i += 4 ) {
		rgba[i] = 255;
	}
	return true;
}

unsigned int EngineGlContentVersion() {
	return contentVersion;
}

void EngineGlSetFiltering( bool trilinear ) {
	trilinearFiltering = trilinear;
}

void EngineGlDeleteTexture( unsigned int name ) {
	if ( ready && name ) {
		// its decoded copy goes with it (the name may be given to another texture next)
		for ( size_t i = 0; i < decoded.size(); i++ ) {
			if ( decoded[i].source == name ) {
				DropDecoded( i );
				break;
			}
		}
		glDeleteTextures( 1, &name );
	}
}

bool EngineGlReadTexture( unsigned int name, int width, int height, std::vector<unsigned char> &rgba ) {
	if ( !ready || !name || width <= 0 || height <= 0 ) {
		return false;
	}
	rgba.assign( static_cast<size_t>( width ) * height * 4, 0 );
	glBindTexture( GL_TEXTURE_2D, name );
	glPixelStorei( GL_PACK_ALIGNMENT, 1 );
	glGetTexImage( GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data() );
	glBindTexture( GL_TEXTURE_2D, 0 );
	return true;
}

void EngineGlDeleteObject( PR_ObjectData *data ) {
	if ( !data ) {
		return;
	}
	if ( ready && data->vertexArray ) {
		glDeleteVertexArrays( 1, &data->vertexArray );
		glDeleteBuffers( 1, &data->vertexBuffer );
		glDeleteBuffers( 1, &data->indexBuffer );
	}
	data->vertexArray = data->vertexBuffer = data->indexBuffer = 0;
	uploadedObjects.erase( data );
}
