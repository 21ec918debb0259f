// Messages that quote what the user gave.
#pragma once

#include <string>

// The text with its control characters (a line feed, say) shown as \xHH, so that a
// message quoting what the user gave stays one line.
std::string OneLine(const std::string& text);
