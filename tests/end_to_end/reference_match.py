"""A model of a whole run of janken, written apart from the program, that
gives the bytes a run must print for a clock second and a menu entry."""

MASK32 = 0xFFFFFFFF
ROCK, SCISSORS, PAPER = 0, 1, 2
ROUNDS = 10
GAMES = 30

MENU = (
    "敵を設定してください\n"
    "1:完全ランダム\n"
    "2:敵の手出しの頻度によって変化\n"
    "3:グーチョキパーをバランスよく出す(確率)\n"
    "4:グーチョキパーをランダムに1回づつ出す(絶対)\n"
    "5:相手があまり出さない手の２つを調べて、あいこになるか勝つ手を出す。\n"
).encode("shift_jis")
REPORT = "敵が勝利した回数\t：{}\n"
PROMPT = "終了するには何かキーを押してください\n".encode("shift_jis")


class Generator:
    def __init__(self, seed):
        self.state = seed & MASK32
        self.value()  # seeding draws one value and throws it away

    def value(self):
        self.state = (self.state * 22695477 + 1) & MASK32
        return (self.state >> 16) & 0x7FFF

    def hand(self):
        return self.value() % 3


def sign(a, b):
    return (a > b) - (a < b)


def order_of(r, s, p):
    return (sign(r, s), sign(s, p), sign(r, p))


# Both frequency-reading enemies as a table over the order of the player's
# counts (r, s, p): a representative triple, the counter-favourite answer,
# the least-two answer (None: a random hand).
FREQUENCY_TABLE = {
    order_of(*counts): (favourite, least_two)
    for counts, favourite, least_two in [
        ((0, 0, 0), SCISSORS, None),
        ((0, 0, 1), SCISSORS, ROCK),
        ((1, 0, 0), PAPER, SCISSORS),
        ((0, 1, 0), ROCK, PAPER),
        ((0, 1, 1), SCISSORS, PAPER),
        ((1, 0, 1), SCISSORS, ROCK),
        ((1, 1, 0), ROCK, SCISSORS),
        ((0, 1, 2), SCISSORS, ROCK),
        ((0, 2, 1), ROCK, PAPER),
        ((1, 0, 2), SCISSORS, ROCK),
        ((2, 0, 1), PAPER, SCISSORS),
        ((1, 2, 0), ROCK, PAPER),
        ((2, 1, 0), PAPER, SCISSORS),
    ]
}


class Run:
    def __init__(self, second):
        self.generator = Generator(second)
        self.deck = [ROCK, SCISSORS, PAPER]
        self.deck_left = 0

    def enemy_hand(self, enemy_type, player_counts, enemy_counts):
        g = self.generator
        if enemy_type == 1:
            return g.hand()
        if enemy_type in (2, 5):
            favourite, least_two = FREQUENCY_TABLE[order_of(*player_counts)]
            if enemy_type == 2:
                return favourite
            return g.hand() if least_two is None else least_two
        if enemy_type == 3:
            quota = GAMES // 3 + 1
            while True:
                candidate = g.hand()
                if enemy_counts[candidate] < quota:
                    return candidate
        if enemy_type == 4:
            if self.deck_left == 0:
                for i in range(3):
                    j = g.hand()
                    self.deck[i], self.deck[j] = self.deck[j], self.deck[i]
                self.deck_left = 3
            self.deck_left -= 1
            return self.deck[self.deck_left]
        return None

    def round_enemy_wins(self, enemy_type):
        player_counts = [0, 0, 0]
        enemy_counts = [0, 0, 0]
        enemy_wins = 0
        for _ in range(GAMES):
            while True:
                player = self.generator.hand()
                enemy = self.enemy_hand(enemy_type, player_counts, enemy_counts)
                player_counts[player] += 1
                if enemy is None:
                    break
                if enemy != player:
                    enemy_counts[enemy] += 1
                    enemy_wins += enemy == (player + 2) % 3
                    break
                if enemy_type != 3:
                    enemy_counts[enemy] += 1
        return enemy_wins


def enemy_wins_per_round(second, enemy_type):
    run = Run(second)
    return [run.round_enemy_wins(enemy_type) for _ in range(ROUNDS)]


def expected_output(second, enemy_type):
    """The bytes a run prints, for a run whose menu read stored enemy_type
    (0 when it stored nothing)."""
    lines = b"".join(
        REPORT.format(wins).encode("shift_jis")
        for wins in enemy_wins_per_round(second, enemy_type)
    )
    return MENU + lines + PROMPT
