// Rivals for the field's strong strategies: classic kinds of
// rock-paper-scissors bot, each written here from its published idea, as a
// strategy program of docs/protocol.md. They measure the field; they are
// not part of it. The bot is the first argument:
//
//     janken-stats --enemy meta --player 'command:build/tests/rivals/rivals debruijn'
//
// Every bot starts each match afresh from the match's seed, so its matches
// replay.

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

const char HANDS[] = "RSP";  // R beats S, S beats P, P beats R

int handIndex(char letter)
{
    const char *found = strchr(HANDS, letter);
    return found != nullptr && letter != '\0' ? static_cast<int>(found - HANDS) : -1;
}

// The hand that beats h, and the hand h beats.
int beaterOf(int h)
{
    return (h + 2) % 3;
}

int beatenBy(int h)
{
    return (h + 1) % 3;
}

// +1 when a beats b, -1 when b beats a, 0 for a draw.
int outcome(int a, int b)
{
    return a == b ? 0 : beatenBy(a) == b ? 1 : -1;
}

// splitmix64: the bot's own generator, from the match's seed.
struct Random {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int hand() { return static_cast<int>(next() % 3); }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
};

// What every bot sees of a match: both sides' hands, attempt by attempt.
struct Match {
    Random random;
    std::vector<int> own;
    std::vector<int> other;
    int attempts() const { return static_cast<int>(own.size()); }
};

// The hand that beats the most frequent of three weights; a tie is drawn.
int beatLikeliest(Match *match, const double weights[3])
{
    int best = -1;
    int ties = 0;
    for (int h = 0; h < 3; ++h) {
        if (best < 0 || weights[h] > weights[best] + 1e-12) {
            best = h;
            ties = 1;
        } else if (fabs(weights[h] - weights[best]) <= 1e-12 && match->random.next() % static_cast<uint64_t>(++ties) == 0) {
            best = h;
        }
    }
    return beaterOf(best);
}

class Bot {
public:
    virtual ~Bot() = default;
    virtual void start(Match *) {}
    virtual int choose(Match *match) = 0;
    // After the attempt has been added to the match.
    virtual void learn(Match *) {}
};

// A de Bruijn sequence of order `order` over the three hands: every run of
// `order` hands comes once in each period, so that the frequency of any
// shorter context says nothing. Built by the Lyndon-word construction of
// Fredricksen, Kessler and Maiorana. `shuffled`: each match renames the hands
// and starts at a point of its own.
class DeBruijn : public Bot {
public:
    DeBruijn(int order, bool shuffled) : shuffled_(shuffled)
    {
        std::vector<int> word(static_cast<size_t>(order) + 1, 0);
        lyndon(1, 1, order, &word);
    }
    void start(Match *match) override
    {
        offset_ = 0;
        for (int h = 0; h < 3; ++h)
            names_[h] = h;
        if (shuffled_) {
            offset_ = static_cast<size_t>(match->random.next() % sequence_.size());
            for (int h = 2; h > 0; --h) {
                const int other = static_cast<int>(match->random.next() % static_cast<uint64_t>(h + 1));
                const int kept = names_[h];
                names_[h] = names_[other];
                names_[other] = kept;
            }
        }
    }
    int choose(Match *match) override
    {
        return names_[sequence_[(offset_ + static_cast<size_t>(match->attempts())) % sequence_.size()]];
    }

private:
    void lyndon(int t, int p, int order, std::vector<int> *word)
    {
        if (t > order) {
            if (order % p == 0) {
                for (int i = 1; i <= p; ++i)
                    sequence_.push_back((*word)[static_cast<size_t>(i)]);
            }
            return;
        }
        (*word)[static_cast<size_t>(t)] = (*word)[static_cast<size_t>(t - p)];
        lyndon(t + 1, p, order, word);
        for (int symbol = (*word)[static_cast<size_t>(t - p)] + 1; symbol < 3; ++symbol) {
            (*word)[static_cast<size_t>(t)] = symbol;
            lyndon(t + 1, t, order, word);
        }
    }

    bool shuffled_;
    std::vector<int> sequence_;
    size_t offset_ = 0;
    int names_[3] = {0, 1, 2};
};

// A lagged learner with decaying memory, after the ACT-R model of Lebiere
// and West: each time the other side's last `lag` hands were followed by a
// hand, that sequence is stored again; a sequence's activation is the log of
// the sum of t^-0.5 over the attempts t ago it was stored, plus logistic
// noise of scale 0.25. The most active sequence that fits the last hands is
// recalled, and the hand that beats its end is played.
class Lagged : public Bot {
public:
    explicit Lagged(int lag) : lag_(lag) {}
    void start(Match *) override
    {
        int contexts = 1;
        for (int i = 0; i < lag_; ++i)
            contexts *= 3;
        times_.assign(static_cast<size_t>(contexts) * 3, std::vector<int>());
    }
    int choose(Match *match) override
    {
        const int now = match->attempts();
        if (now < lag_ + 1)
            return match->random.hand();
        const int context = contextAt(match, now);
        int best = -1;
        double bestActivation = 0.0;
        for (int next = 0; next < 3; ++next) {
            const std::vector<int> &times = times_[static_cast<size_t>(context * 3 + next)];
            if (times.empty())
                continue;
            double sum = 0.0;
            for (int t : times)
                sum += 1.0 / sqrt(static_cast<double>(now - t));
            const double u = match->random.unit() * 0.999998 + 0.000001;
            const double activation = log(sum) + 0.25 * log(u / (1.0 - u));
            if (best < 0 || activation > bestActivation) {
                best = next;
                bestActivation = activation;
            }
        }
        return best < 0 ? match->random.hand() : beaterOf(best);
    }
    void learn(Match *match) override
    {
        const int now = match->attempts();
        if (now < lag_ + 1)
            return;
        const int context = contextAt(match, now - 1);
        times_[static_cast<size_t>(context * 3 + match->other[static_cast<size_t>(now - 1)])].push_back(now - 1);
    }

private:
    // The other side's `lag` hands before attempt `at`.
    int contextAt(const Match *match, int at) const
    {
        int context = 0;
        for (int i = at - lag_; i < at; ++i)
            context = context * 3 + match->other[static_cast<size_t>(i)];
        return context;
    }

    int lag_;
    std::vector<std::vector<int>> times_;
};

// A Markov "rocker": counts, for the last one to `order` attempts of both
// sides, what the other side played next, and answers the longest context
// seen at least twice; with none, the other side's most frequent hand.
class Rocker : public Bot {
public:
    explicit Rocker(int order) : order_(order) {}
    void start(Match *) override
    {
        counts_.assign(static_cast<size_t>(order_) + 1, std::vector<double>());
        int contexts = 1;
        for (int k = 0; k <= order_; ++k) {
            counts_[static_cast<size_t>(k)].assign(static_cast<size_t>(contexts) * 3, 0.0);
            contexts *= 9;
        }
    }
    int choose(Match *match) override
    {
        const int now = match->attempts();
        for (int k = order_; k >= 0; --k) {
            if (now < k)
                continue;
            const double *c = &counts_[static_cast<size_t>(k)][static_cast<size_t>(context(match, now, k)) * 3];
            if (c[0] + c[1] + c[2] >= 2.0)
                return beatLikeliest(match, c);
        }
        return match->random.hand();
    }
    void learn(Match *match) override
    {
        const int now = match->attempts();
        const int next = match->other[static_cast<size_t>(now - 1)];
        for (int k = 0; k <= order_ && k <= now - 1; ++k)
            counts_[static_cast<size_t>(k)][static_cast<size_t>(context(match, now - 1, k)) * 3 + static_cast<size_t>(next)] += 1.0;
    }

private:
    static int context(const Match *match, int at, int k)
    {
        int code = 0;
        for (int i = at - k; i < at; ++i)
            code = code * 9 + match->own[static_cast<size_t>(i)] * 3 + match->other[static_cast<size_t>(i)];
        return code;
    }

    int order_;
    std::vector<std::vector<double>> counts_;
};

// Pattern matching on the history: the longest run of recent attempts (up
// to 32) that came before, found by a search of the whole match; the other
// side's hand that followed its latest occurrence is predicted and beaten.
// `joint`: the runs are of both sides' hands, else of the other side's.
class HistoryMatch : public Bot {
public:
    explicit HistoryMatch(bool joint) : joint_(joint) {}
    int choose(Match *match) override
    {
        const int now = match->attempts();
        int bestLength = 0;
        int bestNext = -1;
        for (int end = now - 1; end >= 1; --end) {
            int length = 0;
            while (length < 32 && length < end && same(match, end - 1 - length, now - 1 - length))
                ++length;
            if (length > bestLength) {
                bestLength = length;
                bestNext = match->other[static_cast<size_t>(end)];
            }
        }
        return bestNext < 0 ? match->random.hand() : beaterOf(bestNext);
    }

private:
    bool same(const Match *match, int a, int b) const
    {
        return match->other[static_cast<size_t>(a)] == match->other[static_cast<size_t>(b)] &&
               (!joint_ || match->own[static_cast<size_t>(a)] == match->own[static_cast<size_t>(b)]);
    }

    bool joint_;
};

// Frequency with decay: each of the other side's hands counts `decay` times
// less an attempt later; the hand that beats the heaviest is played.
class FrequencyDecay : public Bot {
public:
    explicit FrequencyDecay(double decay) : decay_(decay) {}
    void start(Match *) override { weights_[0] = weights_[1] = weights_[2] = 0.0; }
    int choose(Match *match) override { return beatLikeliest(match, weights_); }
    void learn(Match *match) override
    {
        for (double &w : weights_)
            w *= decay_;
        weights_[match->other.back()] += 1.0;
    }

private:
    double decay_;
    double weights_[3] = {0.0, 0.0, 0.0};
};

// A shifting reactive bot: its own previous hand plus the other side's,
// plus a shift that moves on by one every `period` attempts.
class AddShift : public Bot {
public:
    explicit AddShift(int period) : period_(period) {}
    int choose(Match *match) override
    {
        const int now = match->attempts();
        if (now == 0)
            return match->random.hand();
        const int shift = (now / period_) % 3;
        return (match->own.back() + match->other.back() + shift) % 3;
    }

private:
    int period_;
};

// A rotating bot whose step (0, 1 or 2 hands round) is drawn again after a
// stretch of 20 to 60 attempts.
class DriftingRotation : public Bot {
public:
    void start(Match *match) override
    {
        hand_ = match->random.hand();
        redraw(match);
    }
    int choose(Match *match) override
    {
        if (--left_ == 0)
            redraw(match);
        hand_ = (hand_ + step_) % 3;
        return hand_;
    }

private:
    void redraw(Match *match)
    {
        step_ = static_cast<int>(match->random.next() % 3);
        left_ = 20 + static_cast<int>(match->random.next() % 41);
    }

    int hand_ = 0;
    int step_ = 0;
    int left_ = 1;
};

// A switching meta bot: a few simple strategies (beat the other's last
// hand, beat its most frequent, beat its likeliest successor, play what
// beats what beats the other's last, repeat its own last), each scored by
// how it would have done over the last 10 attempts; the best is played, a
// tie drawn at random.
class Switching : public Bot {
public:
    static const int STRATEGIES = 5;
    static const int WINDOW = 10;
    void start(Match *) override { results_.clear(); }
    int choose(Match *match) override
    {
        int hands[STRATEGIES];
        proposals(match, hands);
        last_.assign(hands, hands + STRATEGIES);
        int scores[STRATEGIES] = {0, 0, 0, 0, 0};
        const size_t from = results_.size() > WINDOW ? results_.size() - WINDOW : 0;
        for (size_t i = from; i < results_.size(); ++i) {
            for (int s = 0; s < STRATEGIES; ++s)
                scores[s] += results_[i][static_cast<size_t>(s)];
        }
        int best = 0;
        int ties = 1;
        for (int s = 1; s < STRATEGIES; ++s) {
            if (scores[s] > scores[best]) {
                best = s;
                ties = 1;
            } else if (scores[s] == scores[best] && match->random.next() % static_cast<uint64_t>(++ties) == 0) {
                best = s;
            }
        }
        return hands[best];
    }
    void learn(Match *match) override
    {
        std::vector<int> row(STRATEGIES);
        for (int s = 0; s < STRATEGIES; ++s)
            row[static_cast<size_t>(s)] = last_.empty() ? 0 : outcome(last_[static_cast<size_t>(s)], match->other.back());
        results_.push_back(row);
    }

private:
    static void proposals(Match *match, int hands[STRATEGIES])
    {
        const int now = match->attempts();
        if (now == 0) {
            for (int s = 0; s < STRATEGIES; ++s)
                hands[s] = match->random.hand();
            return;
        }
        const int last = match->other.back();
        double counts[3] = {0.0, 0.0, 0.0};
        double after[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < now; ++i) {
            counts[match->other[static_cast<size_t>(i)]] += 1.0;
            if (i + 1 < now && match->other[static_cast<size_t>(i)] == last)
                after[match->other[static_cast<size_t>(i + 1)]] += 1.0;
        }
        hands[0] = beaterOf(last);
        hands[1] = beatLikeliest(match, counts);
        hands[2] = beatLikeliest(match, after);
        hands[3] = beaterOf(beaterOf(beaterOf(last)));
        hands[4] = match->own.back();
    }

    std::vector<int> last_;
    std::vector<std::vector<int>> results_;
};

// A second-guessing history bot: predicts its own next hand as the other
// side would, by the longest earlier run of its own recent hands, assumes
// the other side plays what beats that, and beats the other side's answer.
class SecondGuess : public Bot {
public:
    int choose(Match *match) override
    {
        const int now = match->attempts();
        int bestLength = 0;
        int bestNext = -1;
        for (int end = now - 1; end >= 1; --end) {
            int length = 0;
            while (length < 24 && length < end &&
                   match->own[static_cast<size_t>(end - 1 - length)] == match->own[static_cast<size_t>(now - 1 - length)])
                ++length;
            if (length > bestLength) {
                bestLength = length;
                bestNext = match->own[static_cast<size_t>(end)];
            }
        }
        return bestNext < 0 ? match->random.hand() : beaterOf(beaterOf(bestNext));
    }
};

// A scored meta bot of the kind that won the first competitions: three
// history predictors (the longest earlier run of the other side's hands, of
// its own and of both, searched over the whole match) and the other side's
// most frequent hand, each answered at three depths of second-guessing
// from both sides' points of view, each answer scored over the last 5, 50
// and all attempts; the best scorer of the best horizon is played, a
// random hand while none has won more than it lost.
class Sicilian : public Bot {
public:
    static const int PREDICTORS = 4;
    static const int CANDIDATES = PREDICTORS * 2 * 3;
    void start(Match *) override
    {
        outcomes_.clear();
        for (auto &row : totals_)
            for (int &t : row)
                t = 0;
        pickScores_[0] = pickScores_[1] = pickScores_[2] = 0.0;
        picks_[0] = picks_[1] = picks_[2] = -1;
    }
    int choose(Match *match) override
    {
        predictions(match);
        const int horizons[3] = {5, 50, 1 << 30};
        int bestHorizon = -1;
        for (int h = 0; h < 3; ++h) {
            int best = 0;
            int bestScore = -(1 << 30);
            for (int c = 0; c < CANDIDATES; ++c) {
                const int score = scoreOver(c, horizons[h]);
                if (score > bestScore) {
                    best = c;
                    bestScore = score;
                }
            }
            picks_[h] = bestScore > 0 ? hands_[best] : -1;
            if (picks_[h] >= 0 && (bestHorizon < 0 || pickScores_[h] > pickScores_[bestHorizon]))
                bestHorizon = h;
        }
        return bestHorizon < 0 || pickScores_[bestHorizon] < 0.0 ? match->random.hand() : picks_[bestHorizon];
    }
    void learn(Match *match) override
    {
        const int theirs = match->other.back();
        std::vector<int> row(CANDIDATES);
        for (int c = 0; c < CANDIDATES; ++c) {
            row[static_cast<size_t>(c)] = hands_[c] < 0 ? 0 : outcome(hands_[c], theirs);
            totals_[0][c] += row[static_cast<size_t>(c)];
        }
        outcomes_.push_back(row);
        for (int h = 0; h < 3; ++h) {
            if (picks_[h] >= 0)
                pickScores_[h] = 0.9 * pickScores_[h] + outcome(picks_[h], theirs);
        }
    }

private:
    int scoreOver(int candidate, int horizon) const
    {
        const int count = static_cast<int>(outcomes_.size());
        if (horizon >= count)
            return totals_[0][candidate];
        int score = 0;
        for (int i = count - horizon; i < count; ++i)
            score += outcomes_[static_cast<size_t>(i)][static_cast<size_t>(candidate)];
        return score;
    }
    static int longestRunNext(const Match *match, int kind, int *nextOwn)
    {
        const int now = match->attempts();
        int bestLength = 0;
        int bestAt = -1;
        for (int end = now - 1; end >= 1; --end) {
            int length = 0;
            while (length < 32 && length < end) {
                const size_t a = static_cast<size_t>(end - 1 - length);
                const size_t b = static_cast<size_t>(now - 1 - length);
                const bool same = (kind == 1 || match->other[a] == match->other[b]) &&
                                  (kind == 0 || match->own[a] == match->own[b]);
                if (!same)
                    break;
                ++length;
            }
            if (length > bestLength) {
                bestLength = length;
                bestAt = end;
            }
        }
        if (bestAt < 0)
            return -1;
        *nextOwn = match->own[static_cast<size_t>(bestAt)];
        return match->other[static_cast<size_t>(bestAt)];
    }
    void predictions(const Match *match)
    {
        int predicted[PREDICTORS][2];
        for (int kind = 0; kind < 3; ++kind) {
            int own = -1;
            const int other = longestRunNext(match, kind, &own);
            predicted[kind][0] = other;
            predicted[kind][1] = other < 0 ? -1 : own;
        }
        int counts[2][3] = {{0, 0, 0}, {0, 0, 0}};
        for (int i = 0; i < match->attempts(); ++i) {
            counts[0][match->other[static_cast<size_t>(i)]] += 1;
            counts[1][match->own[static_cast<size_t>(i)]] += 1;
        }
        for (int view = 0; view < 2; ++view) {
            int best = 0;
            for (int h = 1; h < 3; ++h)
                best = counts[view][h] > counts[view][best] ? h : best;
            predicted[3][view] = match->attempts() == 0 ? -1 : best;
        }
        for (int p = 0; p < PREDICTORS; ++p) {
            for (int view = 0; view < 2; ++view) {
                const int hand = predicted[p][view];
                // View 0 beats the other's predicted hand; view 1 beats the
                // other's answer to its own predicted hand.
                int answer = hand < 0 ? -1 : view == 0 ? beaterOf(hand) : beaterOf(beaterOf(hand));
                for (int depth = 0; depth < 3; ++depth) {
                    hands_[(p * 2 + view) * 3 + depth] = answer;
                    answer = answer < 0 ? -1 : beaterOf(beaterOf(answer));
                }
            }
        }
    }

    int hands_[CANDIDATES] = {};
    int totals_[1][CANDIDATES] = {};
    std::vector<std::vector<int>> outcomes_;
    double pickScores_[3] = {0.0, 0.0, 0.0};
    int picks_[3] = {-1, -1, -1};
};

struct Named {
    const char *name;
    Bot *(*make)();
};

const Named BOTS[] = {
    {"debruijn", [] { return static_cast<Bot *>(new DeBruijn(4, false)); }},
    {"debruijn-shuffled", [] { return static_cast<Bot *>(new DeBruijn(4, true)); }},
    {"debruijn5", [] { return static_cast<Bot *>(new DeBruijn(5, true)); }},
    {"lagged", [] { return static_cast<Bot *>(new Lagged(2)); }},
    {"lagged1", [] { return static_cast<Bot *>(new Lagged(1)); }},
    {"rocker", [] { return static_cast<Bot *>(new Rocker(3)); }},
    {"history", [] { return static_cast<Bot *>(new HistoryMatch(true)); }},
    {"history-other", [] { return static_cast<Bot *>(new HistoryMatch(false)); }},
    {"frequency-decay", [] { return static_cast<Bot *>(new FrequencyDecay(0.9)); }},
    {"add-shift", [] { return static_cast<Bot *>(new AddShift(40)); }},
    {"drift", [] { return static_cast<Bot *>(new DriftingRotation()); }},
    {"switching", [] { return static_cast<Bot *>(new Switching()); }},
    {"second-guess", [] { return static_cast<Bot *>(new SecondGuess()); }},
    {"sicilian", [] { return static_cast<Bot *>(new Sicilian()); }},
};

void usage()
{
    fputs("usage: rivals BOT, one of:", stderr);
    for (const Named &bot : BOTS)
        fprintf(stderr, " %s", bot.name);
    fputc('\n', stderr);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        usage();
        return 2;
    }
    const Named *chosen = nullptr;
    for (const Named &bot : BOTS) {
        if (strcmp(argv[1], bot.name) == 0)
            chosen = &bot;
    }
    if (chosen == nullptr) {
        usage();
        return 2;
    }
    Bot *bot = chosen->make();
    Match match;
    match.random.state = 0;
    char line[1100];
    while (fgets(line, sizeof line, stdin) != nullptr) {
        char own = 0, other = 0;
        unsigned long seed = 0;
        if (strncmp(line, "janken ", 7) == 0) {
            printf("janken 1 %s\n", chosen->name);
            fflush(stdout);
        } else if (sscanf(line, "match %lu", &seed) == 1) {
            match.random.state = static_cast<uint64_t>(seed) * 0x100000001B3ull + 0x5851F42D4C957F2Dull;
            match.own.clear();
            match.other.clear();
            bot->start(&match);
        } else if (strcmp(line, "go\n") == 0) {
            putchar(HANDS[bot->choose(&match)]);
            putchar('\n');
            fflush(stdout);
        } else if (sscanf(line, "result %c %c", &own, &other) == 2 && handIndex(own) >= 0 && handIndex(other) >= 0) {
            match.own.push_back(handIndex(own));
            match.other.push_back(handIndex(other));
            bot->learn(&match);
        } else if (strcmp(line, "quit\n") == 0) {
            break;
        }
    }
    delete bot;
    return 0;
}
