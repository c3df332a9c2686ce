/*
 * Turns the tallies of one part of a run into a JSON text closed by its own SHA-256, and joins
 * such texts back into the tallies of the whole run. Writing builds the covered text in memory,
 * hashes it and appends the digest. Reading takes a file in growing prefixes (format mark, head,
 * rest), and looks at the tallies after the digest has matched. Merging holds the head of each
 * file against the first one's, puts the parts in order, refuses a repeated or missing one, and
 * rebuilds the plan from the first. The tallies are then added part by part in match order,
 * because the rule that stops a pairing after forfeits in a row depends on what came before.
 */
#include "stats/shard.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "command_line/form.h"
#include "command_line/named_file.h"
#include "command_line/run_key.h"
#include "hash/sha256.h"
#include "match/match_record.h"
#include "stats/data_rows.h"
#include "stats/json_value.h"
#include "stats/options.h"
#include "stats/ranking.h"
#include "stats/tally_check.h"
#include "stats/text_cells.h"

// The shape of a shard's JSON; a reader refuses any other.
static const int64_t SHARD_FORMAT = 3;

// A shard ends with the SHA-256 of all the bytes before this member, in
// hexadecimal, so that one changed anywhere (two pairings' tallies swapped,
// a count edited) shows.
static const std::string DIGEST_MEMBER = "\"digest\": \"";
// The closing quote, brace and newline are fixed text, so the reader finds the digest by counting
// back from the end of the file, before it parses the pairings.
static const std::string DIGEST_END = "\"\n}\n";
// SHA-256 gives 32 bytes, written as two hexadecimal digits each.
static const size_t DIGEST_DIGITS = 64;

// Appends the values as a JSON array of whole numbers; a count of 0 gives "[]".
static void writeList(std::string *out, const int64_t *values, size_t count)
{
    *out += '[';
    // Once a resample: a number goes through a small buffer, not a string of its own.
    char number[24];
    for (size_t i = 0; i < count; ++i) {
        // The longest piece is a comma, a sign and 19 digits: 21 characters and the terminating
        // null, which fit the 24 bytes.
        const int length = snprintf(number, sizeof number, "%s%lld", i ? "," : "", static_cast<long long>(values[i]));
        if (length > 0)
            out->append(number, static_cast<size_t>(length));
    }
    *out += ']';
}

// Writes one side's strategies in the plan's order, which the tallies' enemy and player indices
// point into. A strategy that is not a program gets no program_name, and ShardReader::side reads
// that as "".
static void writeSide(std::string *out, const char *name, const std::vector<Contender> &side)
{
    *out += formattedText("  \"%s\": [", name);
    for (size_t i = 0; i < side.size(); ++i) {
        const Contender &contender = side[i];
        *out += formattedText("%s\n    {\"name\": %s", i ? "," : "", jsonString(contender.name).c_str());
        if (contender.program)
            *out += formattedText(", \"program_name\": %s", jsonString(contender.program->name()).c_str());
        *out += '}';
    }
    *out += "\n  ],\n";
}

// Everything but the digest, up to the place where it goes.
static void writeCovered(std::string *out, const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    *out += formattedText(
        "{\n  \"janken_stats_shard\": %lld,\n  \"shard\": %d,\n  \"shards\": %d,\n  \"seed\": %lu,\n"
        "  \"key\": \"%s\",\n  \"matches\": %lld,\n  \"form\": %s,\n  \"rounds\": %d,\n  \"games\": %d,\n"
        "  \"draw_cap\": %d,\n  \"round_robin\": %s,\n  \"resamples\": %d,\n",
        static_cast<long long>(SHARD_FORMAT), plan.shard, plan.shards, static_cast<unsigned long>(plan.seed),
        planHasPrograms(plan) ? runKeyText(&plan.key).c_str() : "", static_cast<long long>(plan.matches),
        jsonString(matchFormName(&plan.form)).c_str(), plan.form.rounds, plan.form.gamesPerRound, plan.form.drawCap, plan.roundRobin ? "true" : "false", plan.resamples);
    writeSide(out, "enemies", plan.enemies);
    writeSide(out, "players", plan.players);
    *out += "  \"pairings\": [";
    // The reader wants pairing i to be enemy i / players against player i % players: with 3
    // players, entry 7 is enemy 2, player 1. Tallies handed over in another order make a file that
    // ShardReader::tally refuses.
    for (size_t i = 0; i < tallies.size(); ++i) {
        const PairingTally &t = tallies[i];
        const MatchSums &s = t.matchSums;
        // These six go out without names and are read back by position in ShardReader::tally. A
        // change of their order or number has to be made in both places, and needs a new
        // SHARD_FORMAT.
        const int64_t sums[] = {s.matches, s.wins, s.games, s.winsSquared, s.winsTimesGames, s.gamesSquared};
        *out += formattedText(
            "%s\n    {\"enemy\": %d, \"player\": %d, \"matches\": %lld, \"rounds\": %lld, \"games\": %lld, "
            "\"undecided_games\": %lld, \"attempts\": %lld, \"enemy_wins\": %lld, \"player_wins\": %lld,\n"
            "     \"enemy_hands\": ",
            i ? "," : "", t.enemy, t.player, static_cast<long long>(t.matches),
            static_cast<long long>(t.rounds), static_cast<long long>(t.games),
            static_cast<long long>(t.undecidedGames), static_cast<long long>(t.attempts),
            static_cast<long long>(t.enemyWins), static_cast<long long>(t.playerWins));
        writeList(out, t.enemyHands, HAND_COUNT);
        *out += ", \"round_wins_histogram\": ";
        writeList(out, t.roundsWithWins.data(), t.roundsWithWins.size());
        *out += ", \"match_sums\": ";
        writeList(out, sums, sizeof sums / sizeof sums[0]);
        // Read back with signedCounts, since a score may be below zero; the other lists here are
        // read as counts and refuse a negative number.
        const int64_t scores[] = {t.scoreSums.matches, t.scoreSums.scores, t.scoreSums.squares};
        *out += ", \"score_sums\": ";
        writeList(out, scores, sizeof scores / sizeof scores[0]);
        *out += formattedText(
            ",\n     \"forfeits\": %lld, \"last_forfeit\": %s, \"stopped\": %s, \"leading_forfeits\": %lld, "
            "\"leading_reasons\": [",
            static_cast<long long>(t.forfeits), jsonString(t.lastForfeit).c_str(), t.stopped ? "true" : "false",
            static_cast<long long>(t.leadingForfeits));
        // The reasons are kept one by one because a merge may find that the pairing stopped at the
        // first, second or third of these forfeits, and then shows that one's text.
        for (size_t r = 0; r < t.leadingReasons.size(); ++r)
            *out += formattedText("%s%s", r ? ", " : "", jsonString(t.leadingReasons[r]).c_str());
        *out += formattedText("], \"trailing_forfeits\": %lld,\n     \"resample_scores\": ",
                              static_cast<long long>(t.trailingForfeits));
        // The raw sum of each resample is written, not an interval worked out from them, so that a
        // merge can add the parts as integers.
        writeList(out, t.resamples.scores.data(), t.resamples.scores.size());
        *out += ", \"resample_totals\": ";
        writeList(out, t.resamples.totals.data(), t.resamples.totals.size());
        *out += '}';
    }
    *out += "\n  ],\n  ";
}

// Writes the covered text, then the digest member. The text is held whole in memory so that the
// bytes hashed are the very bytes written.
void writeShard(FILE *out, const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    std::string text;
    writeCovered(&text, plan, tallies);
    // Taken before DIGEST_MEMBER is appended: the digest covers the text up to and including the
    // two spaces of indentation before that member, and the reader hashes the same stretch.
    const std::string digest = sha256Hex(text.data(), text.size());
    text += DIGEST_MEMBER + digest + DIGEST_END;
    fwrite(text.data(), 1, text.size(), out);
}

namespace {

// One shard file as read: its run, its part, its tallies.
struct Shard {
    std::string path;
    // Counted from 1, and at most `shards`.
    int64_t shard;
    int64_t shards;
    // Held in 64 bits as the reader's count() gives it; readHead has kept it within 32 bits, so
    // the later casts lose nothing.
    int64_t seed;
    std::string key;  // "" for a run without programs
    int64_t matches;
    // Its rounds and games come from the two members below unless the form fixes its throws, in
    // which case they must agree with it.
    MatchForm form;
    bool roundRobin;
    int64_t rounds;
    int64_t games;
    int64_t resamples;
    std::vector<std::string> enemies;
    std::vector<std::string> players;
    // In step with `enemies`: entry i belongs to enemy i.
    std::vector<std::string> enemyProgramNames;  // "" where none
    std::vector<std::string> playerProgramNames;
    // One for each enemy and player, at enemy * players + player; filled last, once the file has
    // been shown to hold that many.
    std::vector<PairingTally> tallies;
};

// Reads the members of a shard with the first fault named.
struct ShardReader {
    // The first fault is kept and later ones are dropped, since a fault further on may merely
    // follow from the first.
    std::string fault;

    // Returns false so that a check can end with "return failed(...)", and so that a chain of &&
    // stops at the first fault.
    bool failed(const std::string &what)
    {
        if (fault.empty())
            fault = what;
        return false;
    }

    // Gives null, with the fault noted, when `object` is no object, has no such member, or has one
    // of another kind. Callers can therefore return at once without adding a message.
    const JsonValue *member(const JsonValue &object, const char *name, JsonValue::Kind kind)
    {
        const JsonValue *found = object.kind == JsonValue::Object ? object.member(name) : nullptr;
        if (found == nullptr || found->kind != kind) {
            failed(std::string("no ") + name + " of the right kind");
            return nullptr;
        }
        return found;
    }

    // Both bounds are allowed values. On a fault `value` is left as it was.
    bool count(const JsonValue &object, const char *name, int64_t minimum, int64_t maximum, int64_t *value)
    {
        const JsonValue *found = member(object, name, JsonValue::Integer);
        if (found == nullptr)
            return false;
        // The bounds given by the callers also make the later casts to 32 bits exact, so a wider
        // bound needs a look at where the value goes.
        if (found->integer < minimum || found->integer > maximum)
            return failed(std::string(name) + " out of range");
        *value = found->integer;
        return true;
    }

    // Fills `values`, which must have room for `length` numbers. On a fault it may be partly
    // filled.
    bool counts(const JsonValue &object, const char *name, size_t length, int64_t *values)
    {
        const JsonValue *found = member(object, name, JsonValue::Array);
        if (found == nullptr)
            return false;
        // Whole numbers stand in `integers` and other elements in `items`. Measuring whichever is
        // in use lets a list of the right length but the wrong kind be reported for its kind.
        if ((found->items.empty() ? found->integers.size() : found->items.size()) != length)
            return failed(std::string(name) + " of the wrong length");
        for (size_t i = 0; i < length; ++i) {
            // `items` is tested first: when it holds something, `integers` may be shorter than
            // `length` and must not be indexed.
            if (!found->items.empty() || found->integers[i] < 0)
                return failed(std::string(name) + " holding something other than a count");
            values[i] = found->integers[i];
        }
        return true;
    }

    // The same for counts that may be negative: scores.
    bool signedCounts(const JsonValue &object, const char *name, size_t length, int64_t *values)
    {
        const JsonValue *found = member(object, name, JsonValue::Array);
        if (found == nullptr)
            return false;
        if ((found->items.empty() ? found->integers.size() : found->items.size()) != length)
            return failed(std::string(name) + " of the wrong length");
        // Tested before the loop for the same reason as in counts: past this point `integers` has
        // exactly `length` entries.
        if (!found->items.empty())
            return failed(std::string(name) + " holding something other than a whole number");
        for (size_t i = 0; i < length; ++i)
            values[i] = found->integers[i];
        return true;
    }

    bool text(const JsonValue &object, const char *name, std::string *value)
    {
        const JsonValue *found = member(object, name, JsonValue::String);
        if (found == nullptr)
            return false;
        *value = found->text;
        return true;
    }

    // The form by its name and its draw cap; its rounds and games are
    // checked against it once read.
    bool form(const JsonValue &root, MatchForm *form)
    {
        std::string name;
        int64_t drawCap = 0;
        // The cap is read along with the name because the form is started with it before the name
        // is parsed into that form.
        if (!text(root, "form", &name) || !count(root, "draw_cap", 1, MAX_ATTEMPTS_PER_GAME, &drawCap))
            return false;
        *form = decisiveForm(ROUND_COUNT, GAMES_PER_ROUND, static_cast<int32_t>(drawCap));
        if (!parseMatchForm(name.c_str(), form))
            return failed("a form that is not one: " + name);
        // A form of fixed throws has one permitted value here, the full maximum, so two shards of
        // such a run cannot differ in a cap.
        if (hasFixedThrows(form) && drawCap != MAX_ATTEMPTS_PER_GAME)
            return failed("a draw cap for a form of fixed throws");
        return true;
    }

    // Appends to both lists once for each strategy, so that entry i of one belongs to entry i of
    // the other; rebuildSide indexes them together.
    bool side(const JsonValue &root, const char *name, std::vector<std::string> *names,
              std::vector<std::string> *programNames)
    {
        const JsonValue *list = member(root, name, JsonValue::Array);
        if (list == nullptr)
            return false;
        // An empty side would leave no pairing at all. A list of bare numbers ends here too, as
        // its `items` are empty.
        if (list->items.empty())
            return failed(std::string("no ") + name);
        for (const JsonValue &item : list->items) {
            std::string itemName;
            if (!text(item, "name", &itemName))
                return false;
            if (!isShownText(itemName))
                return failed(std::string("a name among its ") + name + " that holds what a terminal acts on");
            names->push_back(itemName);
            // A strategy without this member is not a program, or gave no name; it gets "" so that
            // the two lists keep the same length.
            const JsonValue *program = item.kind == JsonValue::Object ? item.member("program_name") : nullptr;
            const std::string programName =
                program != nullptr && program->kind == JsonValue::String ? program->text : "";
            // Held to its handshake's rules, or, for a program that never
            // started, its command.
            if (!programName.empty() && !isProgramName(programName) &&
                "command:" + programName != itemName)
                return failed(std::string("a program's name among its ") + name + " that no handshake gives");
            programNames->push_back(programName);
        }
        return true;
    }

    // Reads pairing `index` of the list. The shard's head must have been read before: the part's
    // size, the length of the histogram and the number of resamples come from it.
    bool tally(const JsonValue &item, const Shard &shard, size_t index, PairingTally *tally)
    {
        // The same cut as endMatchOf less firstMatchOf, rounding down at both ends: 10 matches in
        // 3 shards end at 3, 6 and 10, so the parts hold 3, 3 and 4. The two must stay alike, or a
        // good shard is refused.
        const int64_t shardMatches =
            shard.matches * shard.shard / shard.shards - shard.matches * (shard.shard - 1) / shard.shards;
        const int64_t players = static_cast<int64_t>(shard.players.size());
        int64_t enemy = 0, player = 0;
        // With the indices held to 32 bits, enemy * players below stays within 64.
        if (!count(item, "enemy", 0, INT32_MAX, &enemy) || !count(item, "player", 0, INT32_MAX, &player))
            return false;
        // The player is checked by itself because the sum alone would let enemy 0, player 4 pass
        // for entry 4 of a field of 3 players, which is enemy 1, player 1. As `index` is below
        // enemies times players, the two checks together also keep `enemy` within the list indexed
        // further down.
        if (player >= players || enemy * players + player != static_cast<int64_t>(index))
            return failed("its pairings out of order");
        // Comes before the counts are read, since the histogram's length in the tally is what the
        // file's list is measured against.
        startPairingTally(tally, static_cast<int>(enemy), static_cast<int>(player), static_cast<int32_t>(shard.games));
        int64_t sums[6];
        int64_t scores[3];
        const int64_t big = INT64_MAX;
        // The order matters: the number of forfeits is bounded by the matches just read, and the
        // leading and trailing ones by the forfeits. In a part of 100 matches with 97 played out,
        // at most 3 forfeits are let through.
        bool read =
            count(item, "matches", 0, shardMatches, &tally->matches) && count(item, "rounds", 0, big, &tally->rounds) &&
            count(item, "games", 0, big, &tally->games) &&
            count(item, "undecided_games", 0, big, &tally->undecidedGames) &&
            count(item, "attempts", 0, big, &tally->attempts) && count(item, "enemy_wins", 0, big, &tally->enemyWins) &&
            count(item, "player_wins", 0, big, &tally->playerWins) &&
            counts(item, "enemy_hands", HAND_COUNT, tally->enemyHands) &&
            counts(item, "round_wins_histogram", tally->roundsWithWins.size(), tally->roundsWithWins.data()) &&
            counts(item, "match_sums", 6, sums) && signedCounts(item, "score_sums", 3, scores) &&
            count(item, "forfeits", 0, shardMatches - tally->matches, &tally->forfeits) &&
            text(item, "last_forfeit", &tally->lastForfeit) &&
            count(item, "leading_forfeits", 0, tally->forfeits, &tally->leadingForfeits) &&
            count(item, "trailing_forfeits", 0, tally->forfeits, &tally->trailingForfeits);
        // Sets up the two resample lists before counts() writes into them through data().
        startResampleSums(&tally->resamples, bootstrapSeed(static_cast<uint32_t>(shard.seed)),
                          static_cast<int32_t>(shard.resamples));
        const size_t resamples = static_cast<size_t>(shard.resamples);
        read = read && counts(item, "resample_scores", resamples, tally->resamples.scores.data()) &&
               counts(item, "resample_totals", resamples, tally->resamples.totals.data());
        if (!read)
            return false;
        const JsonValue *stop = member(item, "stopped", JsonValue::Bool);
        const JsonValue *reasons = member(item, "leading_reasons", JsonValue::Array);
        if (stop == nullptr || reasons == nullptr)
            return false;
        tally->stopped = stop->boolean;
        // At most the three reasons that can matter to a stop. joinTally indexes this list on the
        // strength of the exact length checked here.
        const int64_t expectedReasons = std::min<int64_t>(tally->leadingForfeits, MAX_FORFEITS_IN_A_ROW);
        // Asked before the length: a list of numbers has empty `items`, and would pass for an
        // empty list when no reason is expected.
        if (!reasons->integers.empty())
            return failed("leading_reasons holding something other than text");
        if (static_cast<int64_t>(reasons->items.size()) != expectedReasons)
            return failed("leading_reasons of the wrong length");
        for (const JsonValue &reason : reasons->items) {
            if (reason.kind != JsonValue::String)
                return failed("leading_reasons holding something other than text");
            tally->leadingReasons.push_back(reason.text);
        }
        // Shown as they are, as the live run shows its own.
        if (!isShownText(tally->lastForfeit))
            return failed("a forfeit's text that holds what a terminal acts on");
        for (const std::string &reason : tally->leadingReasons) {
            if (!isShownText(reason))
                return failed("a forfeit's text that holds what a terminal acts on");
        }
        // By position, in the order in which writeCovered puts them.
        tally->matchSums = {sums[0], sums[1], sums[2], sums[3], sums[4], sums[5]};
        tally->scoreSums = {scores[0], scores[1], scores[2]};
        Contender enemyContender;
        std::string why;
        // A name that gives no contender here counts as not balanced and is no fault yet;
        // rebuildSide looks the names up again and reports one it cannot use.
        const bool balanced = contenderOfName(shard.enemies[static_cast<size_t>(enemy)], EnemySide,
                                              &enemyContender, &why) &&
                              enemyContender.kind == EnemyBalanced;
        // Comes last, as it needs the whole tally. The digest cannot take its place: that shows
        // the bytes to be those that were hashed, not that the counts agree with each other.
        if (!tallyFitsMatches(*tally, shardMatches, &shard.form, balanced, &why))
            return failed("pairing " + std::to_string(index + 1) + ": " + why);
        return true;
    }
};

// Every member name a shard has; any other is refused where it stands.
const std::vector<std::string> SHARD_MEMBERS = {
    "janken_stats_shard", "shard", "shards", "seed", "key", "matches", "rounds", "games", "resamples", "enemies",
    "players", "name", "program_name", "pairings", "enemy", "player", "undecided_games", "attempts",
    "enemy_wins", "player_wins", "enemy_hands", "round_wins_histogram", "match_sums", "forfeits",
    "last_forfeit", "stopped", "leading_forfeits", "leading_reasons", "trailing_forfeits", "resample_scores",
    "resample_totals", "form", "draw_cap", "round_robin", "score_sums", "digest",
};

// A shard's head, everything before its pairings, is at most this long:
// the names of its strategies, however long their commands.
const size_t MAX_SHARD_HEAD = 16 << 20;
// Its format mark comes first, well within this many bytes.
const size_t SHARD_MARK_WITHIN = 64 << 10;

// Reads on from `file` until `text` holds `limit` bytes or the file ends.
bool readUpTo(FILE *file, size_t limit, std::string *text, int *readError)
{
    char buffer[65536];
    // `limit` is the size of the whole text, not of this call's share. The next call with a larger
    // limit goes on where the file stands, so after 64 KiB a limit of 16 MiB reads the difference.
    while (text->size() < limit) {
        const size_t got = fread(buffer, 1, std::min(sizeof buffer, limit - text->size()), file);
        text->append(buffer, got);
        // Nothing read means either the end of the file or an error; ferror tells them apart
        // below.
        if (got == 0)
            break;
    }
    *readError = ferror(file) ? errno : 0;
    return *readError == 0;
}

// The longest a shard of the run that `head` describes can be: its head,
// and for each pairing its counts, its resamples and its forfeits' texts
// (which may name the longest of its strategies).
size_t largestShard(size_t headBytes, const Shard &head)
{
    size_t longestName = 0;
    for (const std::vector<std::string> *names :
         {&head.enemies, &head.players, &head.enemyProgramNames, &head.playerProgramNames}) {
        // Measured as JSON, where escapes make a name longer than it is: a quotation mark takes
        // two bytes.
        for (const std::string &name : *names)
            longestName = std::max(longestName, jsonString(name).size());
    }
    // A 64-bit number takes up to 20 characters with its sign.
    const double digits = 21;  // a count and its comma
    // The histogram has an entry for 0 to `games` wins, hence the 1; then come the hands and the
    // six match sums.
    const double counts = static_cast<double>(head.games) + 1 + HAND_COUNT + 6;
    // The leading reasons and the last forfeit: with three forfeits to a stop, four texts, each
    // with room for the longest name and 6 KiB beside it.
    const double texts = (MAX_FORFEITS_IN_A_ROW + 1) * (static_cast<double>(longestName) + 6 * 1024.0);
    // The resamples weigh most in a ranking: 1000 of them make two lists of up to 21000 bytes each
    // for a pairing.
    const double pairing = 2048 + counts * digits + 2 * static_cast<double>(head.resamples) * digits + texts;
    // Worked out in floating point, where a product of large claims grows instead of wrapping
    // round to a small bound.
    const double pairings = static_cast<double>(head.enemies.size()) * static_cast<double>(head.players.size());
    const double largest = static_cast<double>(headBytes) + pairings * pairing + 4096;
    // Held to half of SIZE_MAX, since a double too large for size_t has no defined conversion, and
    // the caller still adds 1 to the result.
    return largest < static_cast<double>(SIZE_MAX / 2) ? static_cast<size_t>(largest) : SIZE_MAX / 2;
}

// The run a shard belongs to, from its head.
bool readHead(const JsonValue &root, Shard *shard, ShardReader *reader)
{
    SipKey key;
    // The chain stops at the first fault, and its order counts: `shards` is read before the
    // `shard` it bounds, and the form before its rounds and games. The key is parsed here just to
    // check it; its text is what the shards are compared by.
    bool read = reader->count(root, "shards", 1, MAX_MATCHES, &shard->shards) &&
                reader->count(root, "shard", 1, shard->shards, &shard->shard) &&
                reader->count(root, "seed", 0, UINT32_MAX, &shard->seed) && reader->text(root, "key", &shard->key) &&
                (shard->key.empty() || parseRunKey(shard->key.c_str(), &key) ||
                 reader->failed("a key that is not one")) &&
                reader->count(root, "matches", 1, MAX_MATCHES, &shard->matches) &&
                reader->form(root, &shard->form) && reader->count(root, "rounds", 1, MAX_ROUNDS, &shard->rounds) &&
                reader->count(root, "games", 1, MAX_THROWS, &shard->games) &&
                reader->count(root, "resamples", 0, RANKING_RESAMPLES, &shard->resamples) &&
                reader->side(root, "enemies", &shard->enemies, &shard->enemyProgramNames) &&
                reader->side(root, "players", &shard->players, &shard->playerProgramNames);
    // Asked for only when the rest was read, so that `roundRobin` is non-null wherever it is used
    // below.
    const JsonValue *roundRobin = read ? reader->member(root, "round_robin", JsonValue::Bool) : nullptr;
    read = read && roundRobin != nullptr;
    shard->roundRobin = read && roundRobin->boolean;
    // form() started from the default rounds and games; the file's own replace them. A form of
    // fixed throws brings its own, and the file's must match: one round, with its throws as the
    // games.
    if (read && !hasFixedThrows(&shard->form)) {
        shard->form.rounds = static_cast<int32_t>(shard->rounds);
        shard->form.gamesPerRound = static_cast<int32_t>(shard->games);
        // The chain above admits up to MAX_THROWS games because a form of fixed throws counts its
        // throws there; other forms have this limit of their own.
        if (shard->games > MAX_GAMES)
            read = reader->failed("games out of range");
    } else if (read && (shard->rounds != 1 || shard->games != throwsOf(&shard->form))) {
        read = reader->failed("rounds and games that are not its form's throws");
    }
    return read;
}

// Reads the shard in `file` in steps, each bounded by what the one before
// has shown: its format mark, then its head, then no more than a shard of
// that run can hold. So neither a file that claims much (two billion
// shards, long unknown members) nor one with no end (/dev/zero) takes
// more memory than its run needs.
bool readShardFrom(FILE *file, const std::string &path, Shard *shard, std::string *error)
{
    // This and the next give false, so that a step can set the message and leave in one statement.
    const auto readFailed = [&](int why) {
        *error = path + ": cannot read: " + strerror(why);
        return false;
    };
    const auto damaged = [&](const std::string &what) {
        *error = path + ": not a shard of janken-stats, or damaged: " + what;
        return false;
    };
    // The one text for all the steps: each reads on at its end, and parses or hashes it from the
    // start again.
    std::string text;
    int readError = 0;
    if (!readUpTo(file, SHARD_MARK_WITHIN, &text, &readError))
        return readFailed(readError);
    ShardReader reader;
    JsonValue root;
    std::string parseError;
    // The parse admits the format mark alone and ends at "shard", so it does not matter that the
    // text is cut off somewhere later. This relies on writeCovered putting the mark first and
    // "shard" right after it.
    const std::vector<std::string> markOnly = {"janken_stats_shard"};
    int64_t format = 0;
    if (!parseJson(text, &root, &parseError, JsonShape{&markOnly, "shard"}) ||
        !reader.count(root, "janken_stats_shard", 0, INT64_MAX, &format)) {
        *error = path + ": not a shard of janken-stats (written by janken-stats --shard)";
        return false;
    }
    // Checked before the other members are looked at, so that a shard of another format is named
    // as one and not called damaged for a member unknown here.
    if (format != SHARD_FORMAT) {
        *error = path + ": a shard of another version of janken-stats (format " + std::to_string(format) + ")";
        return false;
    }
    if (!readUpTo(file, MAX_SHARD_HEAD, &text, &readError))
        return readFailed(readError);
    // The parse ends at "pairings", so everything readHead needs has to be written before that
    // member. A text shorter than the limit means that the file has ended, and the parser's own
    // complaint is the one to show.
    if (!parseJson(text, &root, &parseError, JsonShape{&SHARD_MEMBERS, "pairings"}))
        return damaged(text.size() < MAX_SHARD_HEAD ? parseError
                                                    : "no pairings within its first " +
                                                          std::to_string(MAX_SHARD_HEAD >> 20) + " MiB (" +
                                                          parseError + ")");
    shard->path = path;
    if (!readHead(root, shard, &reader)) {
        *error = path + ": a damaged shard: " + reader.fault;
        return false;
    }
    // The text read so far stands in for the head's length. It may already hold some pairings,
    // which makes the bound looser but not too small.
    const size_t largest = largestShard(text.size(), *shard);
    // One byte more than allowed is asked for: with it, a file of exactly the largest size can be
    // told from one that goes on.
    if (!readUpTo(file, largest + 1, &text, &readError))
        return readFailed(readError);
    if (text.size() > largest) {
        *error = path + ": not a shard of janken-stats: larger than any shard of its run (" +
                 std::to_string(largest) + " bytes at most)";
        return false;
    }
    // 11 bytes for the member, 64 digits and 4 for the end: 79 in all.
    const size_t tail = DIGEST_MEMBER.size() + DIGEST_DIGITS + DIGEST_END.size();
    // For a text shorter than the tail this gives 0 instead of wrapping round; the next test then
    // refuses it.
    const size_t covered = text.size() - std::min(tail, text.size());
    // The size comes first, since the two comparisons would start outside a text that is too
    // short.
    if (text.size() < tail || text.compare(covered, DIGEST_MEMBER.size(), DIGEST_MEMBER) != 0 ||
        text.compare(text.size() - DIGEST_END.size(), DIGEST_END.size(), DIGEST_END) != 0) {
        *error = path + ": a damaged shard: no digest at its end";
        return false;
    }
    // Compared before the pairings are parsed, so damage to the file is reported as such and not
    // as some odd count.
    if (text.compare(covered + DIGEST_MEMBER.size(), DIGEST_DIGITS, sha256Hex(text.data(), covered)) != 0) {
        *error = path + ": a damaged shard: its digest is not that of its content";
        return false;
    }
    // Now without a member to end at, so the whole text must parse. It fills `root` anew; what
    // readHead took from the old one was copied into the shard.
    if (!parseJson(text, &root, &parseError, JsonShape{&SHARD_MEMBERS, nullptr}))
        return damaged(parseError);
    const JsonValue *pairings = reader.member(root, "pairings", JsonValue::Array);
    bool read = pairings != nullptr;
    if (pairings != nullptr) {
        // Neither side is empty, so at least one pairing is expected, and a list of bare numbers
        // fails the comparison below.
        const size_t expected = shard->enemies.size() * shard->players.size();
        if (pairings->items.size() != expected)
            read = reader.failed("pairings that are not every enemy against every player");
        // Room is made once the file has been seen to hold that many pairings, not on the word of
        // its head.
        shard->tallies.resize(read ? expected : 0);
        for (size_t i = 0; read && i < pairings->items.size(); ++i)
            read = reader.tally(pairings->items[i], *shard, i, &shard->tallies[i]);
    }
    if (!read) {
        *error = path + ": a damaged shard: " + reader.fault;
        return false;
    }
    return true;
}

// Opens and closes the file around readShardFrom, which can then return from any step without
// closing it.
bool readShard(const std::string &path, Shard *shard, std::string *error)
{
    FILE *file = openNamedFile("janken-stats: --merge: " + path, path.c_str());
    if (file == nullptr) {
        *error = path + ": cannot read: " + strerror(errno);
        return false;
    }
    const bool read = readShardFrom(file, path, shard, error);
    fclose(file);
    return read;
}

// What must be the same in every shard of one run, and how it differs.
std::string runDifference(const Shard &shard, const Shard &first)
{
    // Names the first difference found, with both values and the file compared against.
    const auto differs = [&](const char *what, const std::string &mine, const std::string &theirs) {
        return std::string(what) + " " + mine + ", where " + first.path + " has " + theirs;
    };
    // The part's own number is left out, as it must differ. The programs' handshake names are not
    // compared either; the merged plan takes them from the first file.
    if (shard.seed != first.seed)
        return differs("seed", std::to_string(shard.seed), std::to_string(first.seed));
    if (shard.key != first.key)
        return differs("key", "'" + shard.key + "'", "'" + first.key + "'");
    if (shard.matches != first.matches)
        return differs("matches", std::to_string(shard.matches), std::to_string(first.matches));
    if (shard.rounds != first.rounds)
        return differs("rounds", std::to_string(shard.rounds), std::to_string(first.rounds));
    if (shard.games != first.games)
        return differs("games", std::to_string(shard.games), std::to_string(first.games));
    // Compares the form by name; the draw cap is compared by itself below.
    if (matchFormName(&shard.form) != matchFormName(&first.form))
        return differs("form", matchFormName(&shard.form), matchFormName(&first.form));
    if (shard.roundRobin != first.roundRobin)
        return shard.roundRobin ? "a round robin, where " + first.path + " is not"
                                : "not a round robin, where " + first.path + " is";
    if (shard.form.drawCap != first.form.drawCap)
        return differs("draw cap", std::to_string(shard.form.drawCap), std::to_string(first.form.drawCap));
    if (shard.resamples != first.resamples)
        return differs("resamples", std::to_string(shard.resamples), std::to_string(first.resamples));
    // The same part number covers other matches under another cut: of 100 matches, part 1 of 4
    // holds 25 and part 1 of 5 holds 20.
    if (shard.shards != first.shards)
        return differs("shards", std::to_string(shard.shards), std::to_string(first.shards));
    if (shard.enemies != first.enemies)
        return "other enemies than " + first.path;
    if (shard.players != first.players)
        return "other players than " + first.path;
    return "";
}

// Appends the contenders in the order of the names, so that the tallies' indices still point at
// the right ones. On failure `contenders` may hold those before the bad name.
bool rebuildSide(const std::vector<std::string> &names, const std::vector<std::string> &programNames, Side side,
                 std::vector<Contender> *contenders, std::string *error)
{
    for (size_t i = 0; i < names.size(); ++i) {
        Contender contender;
        if (!contenderOfName(names[i], side, &contender, error))
            return false;
        // Puts back the name the shard recorded for the program; where it recorded none, the
        // contender keeps the one it has.
        if (contender.program && !programNames[i].empty())
            contender.program->setName(programNames[i]);
        contenders->push_back(std::move(contender));
    }
    return true;
}

// Adds the next shard of a pairing as one run would have gone on: a
// pairing stops at the third forfeit in a row, wherever the shards cut.
void joinTally(PairingTally *whole, int *inARow, const PairingTally &part)
{
    // One run would not have played anything after the stop, so later parts add nothing.
    if (whole->stopped)
        return;
    // With two forfeits in a row carried over from the parts before, one more is enough to stop: a
    // part that begins with two forfeits then adds one, and the first of its reasons is shown.
    const int64_t toStop = MAX_FORFEITS_IN_A_ROW - *inARow;
    // The part's matches are dropped here, since they lie after the stop. Its reasons reach far
    // enough: there are as many as its leading forfeits, up to three, and `toStop` is at most
    // three.
    if (part.leadingForfeits >= toStop) {
        whole->forfeits += toStop;
        whole->lastForfeit = part.leadingReasons[static_cast<size_t>(toStop - 1)];
        whole->stopped = true;
        return;
    }
    // Adds the sums of the matches; the forfeits are carried on separately below. A part with a
    // match played out starts the count in a row again from its trailing forfeits, while one of
    // forfeits alone lengthens it: one before and one here make two.
    addPairingTally(whole, &part);
    whole->forfeits += part.forfeits;
    if (part.forfeits > 0)
        whole->lastForfeit = part.lastForfeit;
    // True when three in a row fell inside the part itself, after some match was played out.
    whole->stopped = part.stopped;
    // Fewer than three in a row, or the pairing would have stopped.
    *inARow = part.matches > 0 ? static_cast<int>(part.trailingForfeits) : *inARow + static_cast<int>(part.forfeits);
}

}  // namespace

// On success `plan` and `tallies` describe the whole run as if played in one go. On failure
// `error` says why, and the two may be untouched or partly filled.
bool mergeShards(const std::vector<std::string> &paths, RunPlan *plan, std::vector<PairingTally> *tallies,
                 std::string *error)
{
    if (paths.empty()) {
        *error = "no shard named";
        return false;
    }
    // Sized once and not grown again, because `byIndex` keeps pointers into it.
    std::vector<Shard> shards(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!readShard(paths[i], &shards[i], error))
            return false;
        // The first file is compared with itself too, which finds no difference.
        const std::string difference = runDifference(shards[i], shards[0]);
        if (!difference.empty()) {
            *error = paths[i] + ": a shard of another run: " + difference;
            return false;
        }
    }
    const Shard &first = shards[0];
    // In the order of their parts, found by sorting the files named: as
    // many as were named, whatever number of shards a file claims.
    std::vector<const Shard *> byIndex;
    for (const Shard &shard : shards)
        byIndex.push_back(&shard);
    std::stable_sort(byIndex.begin(), byIndex.end(),
                     [](const Shard *a, const Shard *b) { return a->shard < b->shard; });
    for (size_t k = 1; k < byIndex.size(); ++k) {
        // The stable sort keeps the one named later after the other.
        const Shard &again = *byIndex[k];
        // After the sort two files of the same part stand side by side, so comparing neighbours
        // finds a repeat.
        if (again.shard == byIndex[k - 1]->shard) {
            *error = again.path + ": shard " + std::to_string(again.shard) + "/" + std::to_string(again.shards) +
                     " again, as in " + byIndex[k - 1]->path;
            return false;
        }
    }
    // Every one missing, the first few by name, so that one more run of
    // them is enough; counted, never listed, however many a file claims.
    const int64_t missing = first.shards - static_cast<int64_t>(byIndex.size());
    // Not below zero: the parts are distinct by now, and each lies within 1 to `shards`.
    if (missing > 0) {
        static const size_t NAMED = 8;
        std::vector<std::string> named;
        int64_t expected = 1;
        // Walks the gaps between the parts at hand, with one more turn for the gap after the last.
        // With parts 2 and 4 of 5, the turns name 1/5, 3/5 and 5/5.
        for (size_t k = 0; k <= byIndex.size() && named.size() < NAMED; ++k) {
            const int64_t next = k < byIndex.size() ? byIndex[k]->shard : first.shards + 1;
            for (; expected < next && named.size() < NAMED; ++expected)
                named.push_back(std::to_string(expected) + "/" + std::to_string(first.shards));
            expected = next + 1;
        }
        std::string names;
        // "and" goes before the last name only when the list is complete. With 20 missing, eight
        // are named with commas, and " and 12 more" follows.
        for (size_t i = 0; i < named.size(); ++i)
            names += (i == 0 ? "" : i + 1 == named.size() && missing == static_cast<int64_t>(named.size()) ? " and " : ", ") +
                     named[i];
        if (missing > static_cast<int64_t>(named.size()))
            names += " and " + std::to_string(missing - static_cast<int64_t>(named.size())) + " more";
        *error = (missing == 1 ? "shard " : "shards ") + names + (missing == 1 ? " is" : " are") + " missing";
        return false;
    }
    // So byIndex holds parts 1 to N in order: N of them, distinct, each
    // within 1..N as its head was read.

    *plan = RunPlan{};
    // A round robin's strategies are its players' on both sides.
    plan->roundRobin = first.roundRobin;
    // The side decides how a name is looked up, so a round robin's enemies have to be looked up as
    // players.
    if (!rebuildSide(first.enemies, first.enemyProgramNames, first.roundRobin ? PlayerSide : EnemySide,
                     &plan->enemies, error) ||
        !rebuildSide(first.players, first.playerProgramNames, PlayerSide, &plan->players, error)) {
        *error = first.path + ": " + *error;
        return false;
    }
    // The plan's own shard and shards stay at 1 of 1, so firstMatchOf and endMatchOf span all the
    // matches of the merged run.
    plan->seed = static_cast<uint32_t>(first.seed);
    // readHead lets an empty key through, as a run without programs has none. Whether there are
    // programs is known once the sides are rebuilt.
    if (planHasPrograms(*plan) && !parseRunKey(first.key.c_str(), &plan->key)) {
        *error = first.path + ": a damaged shard: a run of programs without its key";
        return false;
    }
    plan->matches = first.matches;
    plan->form = first.form;
    plan->resamples = static_cast<int32_t>(first.resamples);
    tallies->assign(first.tallies.size(), PairingTally{});
    // Entry p is the same pairing in each shard: the sides are equal, and the reader has checked
    // the order of the pairings.
    for (size_t p = 0; p < tallies->size(); ++p) {
        PairingTally *whole = &(*tallies)[p];
        startPairingTally(whole, first.tallies[p].enemy, first.tallies[p].player, plan->form.gamesPerRound);
        startResampleSums(&whole->resamples, bootstrapSeed(plan->seed), plan->resamples);
        // Belongs to one pairing and runs on across its shards, so that forfeits on both sides of
        // a cut count as one row.
        int inARow = 0;
        // In the order of the parts, not of the files named: joinTally needs the matches to follow
        // on from one another.
        for (const Shard *shard : byIndex)
            joinTally(whole, &inARow, shard->tallies[p]);
    }
    return true;
}
