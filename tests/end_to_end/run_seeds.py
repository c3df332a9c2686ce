"""How a janken-stats run finds its matches' clock seconds from its seed,
and the seeds it gave programs before a run had a key, written apart from
the program."""

MASK32 = 0xFFFFFFFF
MASK64 = 0xFFFFFFFFFFFFFFFF


def mix(second):
    """The mix function of docs/statistics.md, written out again: match i of
    a run at seed S plays at mix(mix(S) + i)."""
    x = second & MASK32
    x ^= x >> 16
    x = (x * 0x7FEB352D) & MASK32
    x ^= x >> 15
    x = (x * 0x846CA68B) & MASK32
    x ^= x >> 16
    return x


def seed_before_keys(second, side):
    """A program's seed as the bench gave it before a run's key: SplitMix64's
    finaliser over the second and the side, its top 32 bits."""
    z = (((second << 1) | side) + 0x9E3779B97F4A7C15) & MASK64
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
    return (z ^ (z >> 31)) >> 32
