// GameStats.h -- the game's numbers: score and counters of the game being played, power-up
// thresholds, the values last shown by the head-up display, and the high scores.
//
// One global record, GameStats, all zero at program start. The all-time bests (the first three
// fields) are kept in ".\data\hscore.dat": 12 bytes, three little-endian signed 32-bit integers.
#pragma once

#include <cstdint>

struct GameStatsRecord {
	int32_t bestScore = 0;            // all-time best of gameBestScore
	int32_t bestTotalScore = 0;       // all-time best of totalScore
	int32_t bestLevel = 0;            // all-time best final level
	int32_t yourBestScore = 0;        // bests since the program started
	int32_t yourBestTotalScore = 0;
	int32_t yourBestLevel = 0;
	int32_t score = 0;                // relaunches are paid from it; -1 once the game is over
	int32_t gameBestScore = 0;        // the highest score of this game
	int32_t spawnThreshold[ 2 ] = {};  // power-up categories 0 (shield, torpedo) and 1 (cell, phase)
	int32_t totalScore = 0;           // every point scored in this game
	int32_t level = 0;
	int32_t shotsFired = 0;
	int32_t hits = 0;
	int32_t respawnsUsed = 0;         // paid launches plus one
	int32_t torpedoesFired = 0;
	int32_t powerCellsUsed = 0;
	int32_t phaseShieldsUsed = 0;
	int32_t hudScore = 0;             // -1: not shown yet
	int32_t hudTotalScore = 0;
	int32_t hudRespawns = 0;
	int32_t hudLevel = 0;
	int32_t hudCounts[ 4 ] = {};       // shield charges, phase shields, power cells, torpedoes


	// The values of a new game (score and counters; the bests are left alone).
	void ResetForGame();
	// Replaces the three all-time bests from hscore.dat; a missing or short file changes nothing.
	void LoadHighScores();
	// Raises each of the three all-time bests to the one in hscore.dat when that is higher.
	void MergeHighScores();
	// Writes the three all-time bests to hscore.dat; failures are silent. The file is written
	// under a name of this process's own, flushed to the disk and renamed over the old one, so it
	// is never left short; a write-protected hscore.dat is left alone.
	void SaveHighScores() const;
	// At a game's end: MergeHighScores, raises each all-time and session best that this game beat
	// (signed, each on its own), then SaveHighScores.
	void RaiseBests();
};

extern GameStatsRecord GameStats;

// The file of the all-time bests, as a game path.
extern const char *const HighScoreFile;
