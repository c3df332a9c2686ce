#ifndef JANKEN_PLAYER_OUT_OF_LINE_H
#define JANKEN_PLAYER_OUT_OF_LINE_H

// For the functions of the strategies that plan their hands: large, they
// stay out of the field's flattened match (match/field_match.cpp), which
// would otherwise copy them into the loop of every pairing and crowd the
// cheap ones.
#if defined(__GNUC__)
#define OUT_OF_LINE __attribute__((noinline))
#else
#define OUT_OF_LINE
#endif

#endif
