// What the window host says outside its window: one-line errors and notices, and the text of
// --help and --version. A terminal shows them; a user who has none still sees them.
#pragma once

#include <string>

// A one-line message (no line feed): standard error where it reaches someone, else a box.
void TellUser(const std::string& line);
// A one-line message that a message box of the program's own says too: standard error where it
// reaches someone, else nowhere.
void SayOnStandardError(const std::string& line);
// The text of --help or --version: standard output where it reaches someone, else a box.
void ShowText(const std::string& text);
