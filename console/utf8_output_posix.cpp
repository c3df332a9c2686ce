#include "console/utf8_output.h"

// A terminal here takes UTF-8 as it is.

void startUtf8Output()
{
}

void finishUtf8Output()
{
}
