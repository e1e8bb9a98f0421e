// Random.h -- the one random generator that the game and the engine share.
//
// Offers   trv::srand, trv::rand (0..trv::kRandMax inclusive).
// The sequence is the classic linear congruential one (state * 214013 + 2531011,
// result bits 16..30), so a seeded game plays the same on every machine. The C
// library's rand has another range and must not be used anywhere in the game.
#pragma once

namespace trv {

constexpr int kRandMax = 32767;

void srand( unsigned int seed );
int rand();

}  // namespace trv
