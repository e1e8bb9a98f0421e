// EngineMath_local.h -- for Platform/Engine only: the 4x4 row-vector matrix helpers of the engine.
#pragma once

#include "EngineScene.h"

#include <cmath>
#include <cstring>

namespace engine {

// Builds and combines the matrices that place points, each point being a row on the left: in a .
// b, a acts first, and row 3 holds the translation. The matrix functions write through their first
// argument, while the point functions return a new value. Angles come in degrees and are converted
// by this factor.
const float kDegToRad = 0.017453292519943295f;

inline void Identity( PR_Matrix m ) {
	std::memset( m, 0, sizeof( PR_Matrix ) );
	m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

inline void Copy( PR_Matrix out, const PR_Matrix in ) {
	std::memcpy( out, in, sizeof( PR_Matrix ) );
}

// out = a . b (out may be a or b)
inline void Multiply( PR_Matrix out, const PR_Matrix a, const PR_Matrix b ) {
	// Filled apart from out, since writing there directly would spoil elements of a or b still to
	// be read.
	PR_Matrix r;
	for ( int i = 0; i < 4; i++ ) {
		for ( int j = 0; j < 4; j++ ) {
			r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
		}
	}
	Copy( out, r );
}

// Rotations of the left-handed convention, row vectors.
inline void RotationX( PR_Matrix m, float degrees ) {
	const float c = std::cos( degrees * kDegToRad ), s = std::sin( degrees * kDegToRad );
	Identity( m );
	// At 90 degrees c = 0 and s = 1, so (0, 1, 0) becomes (0, 0, 1).
	m[1][1] = c;
	m[1][2] = s;
	m[2][1] = -s;
	m[2][2] = c;
}

inline void RotationY( PR_Matrix m, float degrees ) {
	const float c = std::cos( degrees * kDegToRad ), s = std::sin( degrees * kDegToRad );
	Identity( m );
	m[0][0] = c;
	// The minus sits above the diagonal here, unlike x and z: 90 degrees takes (0, 0, 1) to (1, 0,
	// 0).
	m[0][2] = -s;
	m[2][0] = s;
	m[2][2] = c;
}

inline void RotationZ( PR_Matrix m, float degrees ) {
	const float c = std::cos( degrees * kDegToRad ), s = std::sin( degrees * kDegToRad );
	Identity( m );
	m[0][0] = c;
	m[0][1] = s;
	m[1][0] = -s;
	m[1][1] = c;
}

// x first, then y, then z
inline void RotationXYZ( PR_Matrix m, float ax, float ay, float az ) {
	PR_Matrix rx, ry, rz;
	RotationX( rx, ax );
	RotationY( ry, ay );
	RotationZ( rz, az );
	Multiply( m, rx, ry );
	Multiply( m, m, rz );
}

inline PR_Point TransformPoint( const PR_Point &p, const PR_Matrix m ) {
	// Column 3 is not read and nothing is divided by w, so this suits affine matrices, not
	// projections.
	return PR_Point{ p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
	                 p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
	                 p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2] };
}

inline PR_Point Sub( const PR_Point &a, const PR_Point &b ) {
	return PR_Point{ a.x - b.x, a.y - b.y, a.z - b.z };
}

inline float Dot( const PR_Point &a, const PR_Point &b ) {
	return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline PR_Point Cross( const PR_Point &a, const PR_Point &b ) {
	return PR_Point{ a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

inline PR_Point Normalize( const PR_Point &a ) {
	const float len = std::sqrt( Dot( a, a ) );
	// A zero vector gives zero instead of a division by zero.
	if ( len <= 0.0f ) {
		return PR_Point{ 0.0f, 0.0f, 0.0f };
	}
	return PR_Point{ a.x / len, a.y / len, a.z / len };
}

// Inverse of a rigid transform (orthonormal rotation rows 0-2 and a translation row).
inline void InverseRigid( PR_Matrix out, const PR_Matrix m ) {
	PR_Matrix r;
	Identity( r );
	for ( int i = 0; i < 3; i++ ) {
		for ( int j = 0; j < 3; j++ ) {
			r[i][j] = m[j][i];
		}
	}
	for ( int j = 0; j < 3; j++ ) {
		// The new translation is -t times the transpose: with no rotation, (5, 0, 0) gives (-5, 0,
		// 0). A scaled matrix does not qualify, as a transpose does not undo scale.
		r[3][j] = -( m[3][0] * r[0][j] + m[3][1] * r[1][j] + m[3][2] * r[2][j] );
	}
	Copy( out, r );
}

}  // namespace engine
