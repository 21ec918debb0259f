// The programs' standard input, output and error carry bytes as they are, on every system:
// Windows' C library would otherwise add a CR before each LF it writes (and drop it from
// what it reads), and the programs' text and levels on standard output would differ from
// Linux's. standard_streams_posix.cpp and standard_streams_windows.cpp.
#pragma once

// First thing in main, before anything is read or written.
void UseBinaryStandardStreams();
