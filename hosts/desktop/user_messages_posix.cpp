// Messages on Linux: the program is started from a terminal or its output is kept by
// whoever started it (a desktop session's log), so standard error and output are enough.
#include <cstdio>

#include "user_messages.h"

void TellUser(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void SayOnStandardError(const std::string& line) { TellUser(line); }

void ShowText(const std::string& text) { std::fputs(text.c_str(), stdout); }
