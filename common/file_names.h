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

// The one rule for a file's own name (one part of a path, no folder) that every system's disk
// holds as it is: what the tools write, and what the page's folder takes. Empty when the name
// may be taken, else why not, as a keyword and a one-line text:
//   empty          no name at all
//   dot            "." or "..", which are folders
//   separator      a / or a \ (a folder's separator on one system or another)
//   control        a byte below 32 or 127 (NUL and line ends included)
//   not-utf8       bytes that are not UTF-8, which a disk keeping UTF-8 names refuses
//   too-long       more than 255 bytes
//   reserved       one of Windows' reserved characters < > : " | ? *
//   ends-badly     a last character dot or space, which Windows drops
//   device         one of Windows' device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$,
//                  CONOUT$), with or without an extension
struct FileNameRefusal {
  std::string keyword, text;
  bool refused() const { return !keyword.empty(); }
};
FileNameRefusal CheckFileName(const std::string& name);
// The name as a disk that ignores case compares it (Windows, macOS): letters of Latin,
// Greek and Cyrillic folded to lower case by their simple mapping, everything else as it is.
// Two names differing only in case fold alike, and would be one file there.
std::string CaseFolded(const std::string& name);
bool SameIgnoringCase(const std::string& a, const std::string& b);
