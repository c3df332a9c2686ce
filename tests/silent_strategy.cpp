// A strategy program for the Windows tests that reads its input and never
// answers, so that the bench's time limit and kill are what end it.

#include <stdio.h>

int main()
{
    char line[256];
    while (fgets(line, sizeof line, stdin) != nullptr) {
    }
    // Its input closed: it stays on regardless, as a hung program would.
    for (;;)
        getchar();
}
