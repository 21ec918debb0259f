// How the programs' file names, which are bytes, meet Windows' names, which are UTF-16.
// A name's bytes are UTF-8 when they are valid UTF-8 (what the programs' manifest declares as
// their code page, and what a Linux user writes), else code page 437, the PC's own character
// set. Built everywhere, so that the rules are tested on Linux too; only the Windows file
// services use them.
#pragma once

#include <string>

// The UTF-16 name Windows is to open for bytes; false, with *wide empty, for a name Windows
// would silently change or cannot hold: a part ending in a dot or a space, a character of
// <>:"|?* or below 32 (a drive's "C:" at the start is a drive, and a long name's "\\?\" before
// a drive or "UNC\" its prefix), a reserved device name (CON,
// PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without an extension). Parts are
// separated by / or \; "." and ".." are the folders they always are.
bool WindowsNameFromBytes(const std::string& bytes, std::wstring* wide);

// The UTF-16 of bytes by the same rule, whatever name they make.
std::wstring WideFromBytes(const std::string& bytes);

// UTF-8 for a name Windows gave (the program's own path, a folder's entries): how the
// programs keep every name they did not read from a file. Unpaired surrogates become U+FFFD.
std::string BytesFromWindowsName(const std::wstring& wide);
