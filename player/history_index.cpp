#include "player/history_index.h"

// Bits of each sequence's symbol in `recent`.
static const int32_t SYMBOL_BITS[INDEX_SEQUENCES] = {2, 2, 4};


// For each sequence and length: the mask of its context's bits in
// `recent`; for a short context, where its places start, else -1; for a
// long one, a salt of its own, so that contexts of different lengths or
// sequences with the same bits go to different slots.
struct ContextShape {
    uint64_t mask;
    int32_t direct;
    uint64_t salt;
};

struct ContextShapes {
    ContextShape shapes[INDEX_SEQUENCES][INDEX_LENGTHS];
};

static constexpr ContextShapes contextShapes()
{
    ContextShapes all{};
    int32_t places = 0;
    for (int32_t sequence = 0; sequence < INDEX_SEQUENCES; ++sequence) {
        for (int32_t i = 0; i < INDEX_LENGTHS; ++i) {
            const int32_t length = sequence == IndexBoth ? INDEX_BOTH_LENGTHS[i] : INDEX_SIDE_LENGTHS[i];
            const int32_t bits = length * (sequence == IndexBoth ? 4 : 2);
            ContextShape &shape = all.shapes[sequence][i];
            shape.mask = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
            shape.direct = bits <= INDEX_DIRECT_BITS ? places : -1;
            places += bits <= INDEX_DIRECT_BITS ? 1 << bits : 0;
            shape.salt = static_cast<uint64_t>(sequence * 64 + length) * 0xD1B54A32D192ED03ull;
        }
    }
    return all;
}

static constexpr int32_t directPlaces()
{
    int32_t places = 0;
    for (int32_t sequence = 0; sequence < INDEX_SEQUENCES; ++sequence) {
        for (int32_t i = 0; i < INDEX_LENGTHS; ++i) {
            const int32_t length = sequence == IndexBoth ? INDEX_BOTH_LENGTHS[i] : INDEX_SIDE_LENGTHS[i];
            const int32_t bits = length * (sequence == IndexBoth ? 4 : 2);
            places += bits <= INDEX_DIRECT_BITS ? 1 << bits : 0;
        }
    }
    return places;
}

static_assert(directPlaces() == INDEX_DIRECT_PLACES, "the short contexts' places are as many as said");

static constexpr ContextShapes SHAPES = contextShapes();

static const int32_t *lengthsOf(int32_t sequence)
{
    return sequence == IndexBoth ? INDEX_BOTH_LENGTHS : INDEX_SIDE_LENGTHS;
}

// A context's place: a short one's own, or a long one's slot above its
// tag, from the multiply's top bits.
static uint32_t placeOf(uint64_t recent, const ContextShape *shape)
{
    const uint64_t context = recent & shape->mask;
    if (shape->direct >= 0)
        return static_cast<uint32_t>(shape->direct) + static_cast<uint32_t>(context);
    const uint64_t hash = (context ^ shape->salt) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(hash >> (64 - INDEX_SLOT_BITS - INDEX_TAG_BITS));
}

void clearHistoryIndex(HistoryIndex *index)
{
    for (int32_t sequence = 0; sequence < INDEX_SEQUENCES; ++sequence) {
        index->recent[sequence] = 0;
        index->matchLength[sequence] = 0;
        index->following[sequence] = -1;
        // Before the first attempt, the contexts are all empty bits: their
        // places take what follows them, and they never come again.
        for (int32_t i = 0; i < INDEX_LENGTHS; ++i)
            index->pending[sequence][i] = placeOf(0, &SHAPES.shapes[sequence][i]);
    }
    for (uint8_t &place : index->direct)
        place = 0;
    for (uint16_t &slot : index->table)
        slot = 0;
}

void indexAttempt(HistoryIndex *index, Hand own, Hand other)
{
    const int32_t attempt = own * HAND_COUNT + other;
    const uint64_t symbols[INDEX_SEQUENCES] = {static_cast<uint64_t>(other + 1), static_cast<uint64_t>(own + 1),
                                               static_cast<uint64_t>(attempt + 1)};
    const uint16_t followed = static_cast<uint16_t>(attempt + 1);
    uint16_t *table = index->table;
    const uint32_t tagMask = (1u << INDEX_TAG_BITS) - 1;
    // Every length every attempt, also those longer than the match so far,
    // whose contexts hold empty bits and so never came before: no branch
    // on the match's length or on whether a context was found, which no
    // predictor could guess.
    for (int32_t sequence = 0; sequence < INDEX_SEQUENCES; ++sequence) {
        const int32_t *lengths = lengthsOf(sequence);
        const ContextShape *shapes = SHAPES.shapes[sequence];
        uint32_t *pending = index->pending[sequence];
        // The contexts that ended at the previous attempt are followed by
        // this one. Which lengths are short is the same every attempt: a
        // branch that a predictor learns.
        for (int32_t i = 0; i < INDEX_LENGTHS; ++i) {
            if (shapes[i].direct >= 0)
                index->direct[pending[i]] = static_cast<uint8_t>(followed);
            else
                table[pending[i] >> INDEX_TAG_BITS] = static_cast<uint16_t>((pending[i] & tagMask) << 4 | followed);
        }
        const uint64_t recent = index->recent[sequence] << SYMBOL_BITS[sequence] | symbols[sequence];
        index->recent[sequence] = recent;
        // Shortest first, each hit taking the place of a shorter one.
        int32_t matchLength = 0;
        int32_t following = -1;
        for (int32_t i = 0; i < INDEX_LENGTHS; ++i) {
            const uint32_t place = placeOf(recent, &shapes[i]);
            pending[i] = place;
            int32_t entry;
            int32_t hit;
            if (shapes[i].direct >= 0) {
                entry = index->direct[place];
                hit = -static_cast<int32_t>(entry != 0);
            } else {
                entry = table[place >> INDEX_TAG_BITS];
                hit = -static_cast<int32_t>((entry != 0) & ((entry >> 4) == static_cast<int32_t>(place & tagMask)));
            }
            // In masks, not branches: whether a context came before is a
            // coin flip to a branch predictor.
            matchLength = (lengths[i] & hit) | (matchLength & ~hit);
            following = (((entry & 15) - 1) & hit) | (following & ~hit);
        }
        index->matchLength[sequence] = matchLength;
        index->following[sequence] = following;
    }
}
