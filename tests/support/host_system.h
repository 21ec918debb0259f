// What a test needs of the system under it that not every system has. Each probe returns ""
// where the system has it, else the reason a test that needs it is skipped.
#pragma once

#include <cstdint>
#include <string>

#include "path_bytes.h"  // PathFromBytes: the path the programs open for a name's bytes

// A limit on the size of the files this process writes, as a full disk meets one process.
std::string WhyNoFileSizeLimit();
void LimitFileSize(uint64_t bytes);  // writes past it fail (and raise no signal)
void LiftFileSizeLimit();

// A folder's write permission, which binds this process.
std::string WhyFolderPermissionsDoNotBind();
void SetFolderWritable(const std::string& folder, bool writable);

// ImageMagick's convert run through a POSIX shell (std::system), to check the programs'
// readers and writers against a third one.
std::string WhyNoImageMagickShell();

// A shell at /bin/sh and /dev/full, the device every write to fails on.
std::string WhyNoFullDevice();

// The program's state folder (the desktop editor's drafts) named by an environment variable
// (POSIX: XDG_STATE_HOME), so a test can give it a scratch folder; Windows' comes from the shell.
std::string WhyNoStateFolderVariable();
void SetStateFolderVariable(const std::string& folder);
