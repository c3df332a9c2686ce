#ifndef JANKEN_CONSOLE_STANDARD_STREAMS_H
#define JANKEN_CONSOLE_STANDARD_STREAMS_H

// Puts the null device, opened the other way round, on any standard
// descriptor that was closed at start: a file opened later cannot take its
// number, and every read or write there still fails as on a closed one,
// so that lost output is reported, not written into another file. Call
// first thing in main.
void holdClosedStandardStreams();

#endif
