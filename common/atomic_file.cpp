// What the atomic writes of every system share: the notice of a folder not flushed.
#include "atomic_file.h"

#include <cstdio>

namespace {
WriteNoticeSink NoticeSink = nullptr;
}  // namespace

void SetWriteNoticeSink(WriteNoticeSink sink) { NoticeSink = sink; }

void NoticeFolderNotFlushed(const std::string& path, const std::string& reason) {
  const std::string text = path +
                           " was written, but its folder could not be flushed to the disk (" +
                           reason + "); a power cut now could lose it";
  if (NoticeSink != nullptr) {
    NoticeSink(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}
