#ifndef JANKEN_STATS_PAIRING_TALLY_H
#define JANKEN_STATS_PAIRING_TALLY_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "figures/bootstrap.h"
#include "figures/interval.h"
#include "hand/hand.h"
#include "match/field_match.h"

// What the matches of one enemy against one player added up to.
struct PairingTally {
    int enemy;  // index into the run's enemies
    int player;  // index into the run's players
    int64_t matches;
    int64_t rounds;
    int64_t games;  // decisive games; in a fixed-throw form, decisive throws
    int64_t undecidedGames;  // none in a fixed-throw form
    int64_t attempts;  // drawn attempts included: the throws of a fixed-throw form
    int64_t enemyWins;
    int64_t playerWins;
    // As the referee counts them: decisive attempts only for the balanced
    // enemy, every attempt for the others.
    int64_t enemyHands[HAND_COUNT];
    // roundsWithWins[k]: rounds in which the enemy won k games.
    std::vector<int64_t> roundsWithWins;
    MatchSums matchSums;  // each match's enemy wins and decisive games
    // In a fixed-throw form, each match's score: its enemy wins less its
    // losses, or in the kaggle form 1, 0 or -1 for a win, a tie or a loss.
    ScoreSums scoreSums;
    // The field mean's resamples, when a ranking is wanted: each match's
    // points over its total as matchPoints gives them.
    ResampleSums resamples;
    // Matches a strategy program forfeited, counted in none of the above.
    int64_t forfeits;
    std::string lastForfeit;  // who, at which match and attempt, and why
    bool stopped;  // after MAX_FORFEITS_IN_A_ROW, the rest left unplayed
    // Where the forfeits lie at the two ends of the matches tallied, so
    // that consecutive parts of a run (its shards) join as the run would
    // have counted them.
    int64_t leadingForfeits;  // before the first match played out
    std::vector<std::string> leadingReasons;  // the first MAX_FORFEITS_IN_A_ROW of those
    int64_t trailingForfeits;  // in a row at the end
};

// A program that forfeits this many matches of a pairing in a row is not
// given the rest.
const int MAX_FORFEITS_IN_A_ROW = 3;

void startPairingTally(PairingTally *tally, int enemy, int player, int32_t gamesPerRound);

// A match's points and their total, twice a win's worth each, for the
// field mean and the figures of a population: a win 2, an undecided game
// or a drawn throw 1 (in the kaggle form, a match won 2, tied 1) out of 2
// a game, a throw or a match.
struct MatchPoints {
    int64_t points;
    int64_t total;
};

// The score of a fixed-throw match from its enemy's wins and losses: their
// difference, or in the kaggle form the match's result.
int64_t fixedThrowScore(const MatchForm *form, int64_t enemyWins, int64_t playerWins);

// The points of a whole pairing, all its matches together.
MatchPoints pairingPoints(const MatchForm *form, const PairingTally *tally);

// The points of one match from the result of each of its rounds.
MatchPoints matchPoints(const MatchForm *form, const RoundResult *rounds);

// Adds match `match` of the run, given the result of each of its rounds;
// its resample weights, when given, as poissonWeights draws them.
void addMatch(PairingTally *tally, const MatchForm *form, const RoundResult *rounds, int64_t match,
              const uint8_t *weights = nullptr);

// Adds the sums of `part`, matches of the same pairing tallied apart.
void addPairingTally(PairingTally *tally, const PairingTally *part);

#endif
