#ifndef JANKEN_TESTS_SCRIPTED_GENERATOR_H
#define JANKEN_TESTS_SCRIPTED_GENERATOR_H

// A generator for tests that gives back the values it is scripted with and
// counts how many were taken. Taking more than the script holds aborts
// the test binary.

#include <stdint.h>

#include <initializer_list>

void resetScriptedGenerator();

// Appends values to the script.
void scriptGenerator(std::initializer_list<int32_t> values);

// Appends the same values `times` times over.
void scriptGeneratorRepeated(std::initializer_list<int32_t> values, int times);

int generatorValuesTaken();
int generatorValuesLeft();

// The seed of the last seeding, and how many seedings there were.
uint32_t lastSeed();
int seedCount();

#endif
