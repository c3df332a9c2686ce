#ifndef JANKEN_MATCH_TEXTS_H
#define JANKEN_MATCH_TEXTS_H

// The program's texts, as Shift_JIS (code page 932) bytes.

const int MENU_LINE_COUNT = 6;

extern const char *const MENU_LINES[MENU_LINE_COUNT];

// Holds one "%d", replaced by the round's enemy wins.
extern const char ENEMY_WINS_FORMAT[];

extern const char CLOSING_PROMPT[];

#endif
