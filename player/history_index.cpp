#include "player/history_index.h"

// Bits of each sequence's symbol in `recent`.
static constexpr int32_t SYMBOL_BITS[INDEX_SEQUENCES] = {2, 2, 4};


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

// A context's place: a short one's own, or a long one's slot above its
// tag, from the multiply's top bits.
static constexpr uint32_t placeOf(uint64_t recent, const ContextShape &shape)
{
    const uint64_t context = recent & shape.mask;
    return shape.direct >= 0
               ? static_cast<uint32_t>(shape.direct) + static_cast<uint32_t>(context)
               : static_cast<uint32_t>(((context ^ shape.salt) * 0x9E3779B97F4A7C15ull) >>
                                       (64 - INDEX_SLOT_BITS - INDEX_TAG_BITS));
}

static const uint32_t TAG_MASK = (1u << INDEX_TAG_BITS) - 1;

// Each sequence and length below is its own code, written out by the
// templates, with its shape known to the compiler: no loop, no branch on
// which lengths are short, and no shape read from memory.

// The context of length number I that ended at the previous attempt is
// followed by this one, `followed`.
template <int32_t SEQUENCE, int32_t I>
static void storeFollowing(HistoryIndex *index, uint32_t followed)
{
    constexpr ContextShape shape = SHAPES.shapes[SEQUENCE][I];
    const uint32_t place = index->pending[SEQUENCE][I];
    if constexpr (shape.direct >= 0)
        index->direct[place] = static_cast<uint8_t>(followed);
    else
        index->table[place >> INDEX_TAG_BITS] = static_cast<uint16_t>((place & TAG_MASK) << 4 | followed);
}

// Looks up the context of length number I that ends now, longer ones
// after shorter, each hit taking the place of a shorter one.
template <int32_t SEQUENCE, int32_t I>
static void findContext(HistoryIndex *index, uint64_t recent, int32_t *matchLength, int32_t *following)
{
    constexpr ContextShape shape = SHAPES.shapes[SEQUENCE][I];
    constexpr int32_t length = SEQUENCE == IndexBoth ? INDEX_BOTH_LENGTHS[I] : INDEX_SIDE_LENGTHS[I];
    const uint32_t place = placeOf(recent, shape);
    index->pending[SEQUENCE][I] = place;
    int32_t entry;
    int32_t hit;
    if constexpr (shape.direct >= 0) {
        entry = index->direct[place];
        hit = -static_cast<int32_t>(entry != 0);
    } else {
        entry = index->table[place >> INDEX_TAG_BITS];
        hit = -static_cast<int32_t>((entry != 0) & ((entry >> 4) == static_cast<int32_t>(place & TAG_MASK)));
    }
    // In masks, not branches: whether a context came before is a coin
    // flip to a branch predictor.
    *matchLength = (length & hit) | (*matchLength & ~hit);
    *following = (((entry & 15) - 1) & hit) | (*following & ~hit);
}

// A sequence's step: the contexts that ended at the previous attempt are
// followed by this one, then the longest context that ends now is found.
template <int32_t SEQUENCE>
static void indexSequence(HistoryIndex *index, uint64_t symbol, uint32_t followed)
{
    static_assert(INDEX_LENGTHS == 6, "six lengths written out");
    storeFollowing<SEQUENCE, 0>(index, followed);
    storeFollowing<SEQUENCE, 1>(index, followed);
    storeFollowing<SEQUENCE, 2>(index, followed);
    storeFollowing<SEQUENCE, 3>(index, followed);
    storeFollowing<SEQUENCE, 4>(index, followed);
    storeFollowing<SEQUENCE, 5>(index, followed);
    const uint64_t recent = index->recent[SEQUENCE] << SYMBOL_BITS[SEQUENCE] | symbol;
    index->recent[SEQUENCE] = recent;
    int32_t matchLength = 0;
    int32_t following = -1;
    findContext<SEQUENCE, 0>(index, recent, &matchLength, &following);
    findContext<SEQUENCE, 1>(index, recent, &matchLength, &following);
    findContext<SEQUENCE, 2>(index, recent, &matchLength, &following);
    findContext<SEQUENCE, 3>(index, recent, &matchLength, &following);
    findContext<SEQUENCE, 4>(index, recent, &matchLength, &following);
    findContext<SEQUENCE, 5>(index, recent, &matchLength, &following);
    index->matchLength[SEQUENCE] = matchLength;
    index->following[SEQUENCE] = following;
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
            index->pending[sequence][i] = placeOf(0, SHAPES.shapes[sequence][i]);
    }
    for (uint8_t &place : index->direct)
        place = 0;
    for (uint16_t &slot : index->table)
        slot = 0;
}

void indexAttempt(HistoryIndex *index, Hand own, Hand other)
{
    // Every length every attempt, also those longer than the match so far,
    // whose contexts hold empty bits and so never came before: no branch
    // on the match's length or on whether a context was found, which no
    // predictor could guess. The sequences go in turn, as they share the
    // table.
    const int32_t attempt = own * HAND_COUNT + other;
    const uint32_t followed = static_cast<uint32_t>(attempt + 1);
    indexSequence<IndexOther>(index, static_cast<uint64_t>(other + 1), followed);
    indexSequence<IndexOwn>(index, static_cast<uint64_t>(own + 1), followed);
    indexSequence<IndexBoth>(index, static_cast<uint64_t>(attempt + 1), followed);
}
