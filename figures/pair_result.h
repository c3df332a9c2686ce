#ifndef JANKEN_FIGURES_PAIR_RESULT_H
#define JANKEN_FIGURES_PAIR_RESULT_H

// One cell of a table of results between numbered strategies, as the
// ratings and the Nash average read it.
struct PairResult {
    int first;  // 0 to strategies - 1; in a round robin, the enemy
    int second;
    double points;  // of `first`: its wins and half of the drawn or undecided games
    double total;  // the games (or throws, or matches) the points are out of
};

#endif
