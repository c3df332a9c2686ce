#include "tests/scripted_generator.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "console/console.h"

static std::vector<int32_t> script;
static size_t taken;
static uint32_t seed;
static int seeds;

void resetScriptedGenerator()
{
    script.clear();
    taken = 0;
    seed = 0;
    seeds = 0;
}

void scriptGenerator(std::initializer_list<int32_t> values)
{
    script.insert(script.end(), values);
}

void scriptGeneratorRepeated(std::initializer_list<int32_t> values, int times)
{
    for (int i = 0; i < times; ++i)
        scriptGenerator(values);
}

int generatorValuesTaken()
{
    return static_cast<int>(taken);
}

int generatorValuesLeft()
{
    return static_cast<int>(script.size() - taken);
}

uint32_t lastSeed()
{
    return seed;
}

int seedCount()
{
    return seeds;
}

void seedGenerator(uint32_t value)
{
    seed = value;
    ++seeds;
}

// A match's secret seeds the script as a second does: counted, not kept.
void seedGeneratorFromSecret(const SipKey *, uint64_t)
{
    ++seeds;
}

int32_t nextRandomValue()
{
    // Carrying on with made-up values could loop for ever in a strategy
    // that refuses them, so running out ends the test binary.
    if (taken == script.size()) {
        fprintf(stderr, "the generator was asked for more than its %zu scripted values\n",
                script.size());
        abort();
    }
    return script[taken++];
}
