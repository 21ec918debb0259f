// printf to the console: formatted here, handed to the host's sink.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/pc/internal.h"
#include "platform/pc_services.h"

namespace pc {

static ConsoleSink Sink = nullptr;

void SetConsoleSink(ConsoleSink sink) { Sink = sink; }

}  // namespace pc

int ConsolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the formatting pass needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return length;
  }
  // The measured length leaves out the terminating null: "abc" gives 3 and takes 4 bytes.
  std::vector<char> text(static_cast<size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  if (pc::Sink != nullptr) {
    // The buffer dies when this function returns, so a sink must copy what it keeps.
    pc::Sink(text.data(), static_cast<size_t>(length));
  } else {
    std::fwrite(text.data(), 1, static_cast<size_t>(length), stdout);
    std::fflush(stdout);
  }
  return length;
}
