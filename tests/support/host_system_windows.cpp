// Windows has none of them.
#include "host_system.h"

std::string WhyNoFileSizeLimit() { return "Windows has no limit on the size of a process's files"; }
// Does nothing: AFileSizeLimitKeepsTheOldLevel skips on the non-empty reason above before it gets
// here, but still needs the symbol to link.
void LimitFileSize(uint64_t) {}
void LiftFileSizeLimit() {}

std::string WhyFolderPermissionsDoNotBind() {
  return "Windows' read-only attribute on a folder does not stop writes into it";
}
void SetFolderWritable(const std::string&, bool) {}

std::string WhyNoFullDevice() { return "Windows has no device that every write fails on"; }

std::string WhyNoImageMagickShell() {
  return "ImageMagick is the build machine's, run through a POSIX shell";
}

std::string WhyNoStateFolderVariable() {
  return "Windows names the local application data folder itself";
}
// The folder is ignored, so a test must ask WhyNoStateFolderVariable first or it would run without
// its scratch folder.
void SetStateFolderVariable(const std::string&) {}
