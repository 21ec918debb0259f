// Files the hosts and the tools read and write: whole-file reads, and writes that never open
// an existing name. Every write goes to a new temporary file beside its target, made
// exclusively under a name no other writer can predict or take, and then renamed over the
// target (a link there is replaced, never written through), so a target is never half-written.
// The loops live in atomic_file.cpp; each system's calls (atomic_file_system.h) in
// atomic_file_posix.cpp and atomic_file_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// False with a one-line reason in *error (missing, not a regular file, unreadable).
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
// False with a one-line reason in *error; the target is then as it was, and no temporary is
// left behind.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error);
// Writes bytes, complete or not at all, as the first of stem + "1" + suffix, stem + "2" +
// suffix, ... (up to 9999) that does not exist, and never over a file or a link, not even one
// that another process makes meanwhile. The name written in *written; false with a one-line
// reason in *error, and then nothing is left behind.
bool WriteNumberedFile(const std::string& stem, const std::string& suffix, const std::string& bytes,
                       std::string* written, std::string* error);

// A write's temporary file: "<target> ~tmp-<machine>-<process>-<random>", the machine a hash
// of its name, the process its id and random 48 bits, in the target's folder (a long target's
// name is shortened to fit). Made exclusively, so a name that something already holds is
// never opened: another is drawn. Owned by this process until EndTemporary.
struct TemporaryFile {
  std::string path;
  std::FILE* stream = nullptr;  // open for writing; the caller closes it
};
// False with a one-line reason in *error ("cannot write <target>: ...").
bool CreateTemporaryFor(const std::string& target, TemporaryFile* temporary, std::string* error);
// The temporary no longer this process's: removed when remove is true (a failed write), else
// already renamed into place by the caller.
void EndTemporary(const std::string& path, bool remove);
// Whether a file's last part is a temporary's name of the pattern above.
bool IsTemporaryName(const std::string& name);
// Removes every regular file of folder named by the pattern that a process of this machine,
// no longer running, left behind (it was killed during a write). A process is known by the
// id in the name: a running one, this one's own temporaries in flight, another machine's and
// links are left alone. The number removed. Every write calls it for its target's folder,
// and the virtual PC at power on for the working folder.
int RemoveLeftoverTemporaries(const std::string& folder);
// The folder part of a path, "." when it has none.
std::string FolderOfPath(const std::string& path);
// Whether path may be written by a rename over it: missing, a regular file, or a link (which
// the rename replaces). A folder, a device or a pipe may not.
bool MayReplace(const std::string& path);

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
