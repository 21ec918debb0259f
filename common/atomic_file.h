// Files the hosts and the tools read and write: whole-file reads, and writes that go through
// a temporary file beside the target and a rename, so a target is never half-written.
// atomic_file_posix.cpp and atomic_file_windows.cpp hold each system's calls.
#pragma once

#include <cstddef>
#include <string>

// False with a one-line reason in *error (missing, not a regular file, unreadable).
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
// False with a one-line reason in *error; the target is then as it was.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error);
// Writes bytes, complete or not at all, as the first of stem + "1" + suffix, stem + "2" +
// suffix, ... (up to 9999) that does not exist, and never over a file, not even one that
// another process makes meanwhile. The name written in *written; false with a one-line
// reason in *error, and then nothing is left behind.
bool WriteNumberedFile(const std::string& stem, const std::string& suffix, const std::string& bytes,
                       std::string* written, std::string* error);

// After a rename onto path: its folder's new entry made durable on the disk (a power cut could
// otherwise leave the folder holding the old file under the name, or neither). False with a
// one-line reason when that could not be done; the rename itself stands. On Windows the
// write-through move has done it already.
bool FlushFolderOf(const std::string& path, std::string* reason);

// A file written and renamed into place whose folder could not then be flushed to the disk is
// written (WriteFileAtomically returns true), but a power cut could still undo it: the notice,
// one line without a newline, goes to the sink, which a program sets to say it in its own
// name. Standard error when no sink is set.
using WriteNoticeSink = void (*)(const std::string& text);
void SetWriteNoticeSink(WriteNoticeSink sink);
// Called by each system's file after a rename whose folder it could not flush.
void NoticeFolderNotFlushed(const std::string& path, const std::string& reason);
