// The merge of a shared page's changes, and a fuzz build's copies and comparisons of the
// board's and the card's own memories (elsewhere they are memcpy and memcmp, internal.h).
#include <cstring>

#include "platform/pc/internal.h"

#if defined(BRICKYARD_PC_PLAIN_COPIES)
#include <dlfcn.h>
#endif

namespace pc {

// Kept from checking each step of its pointers in sanitizer builds, which would keep the
// loop a byte at a time; its bounds are the page's.
__attribute__((no_sanitize("undefined"))) void MergeChanges(uint8_t* to, const uint8_t* now,
                                                            const uint8_t* before, size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = now[i] != before[i] ? now[i] : to[i];
}

#if defined(BRICKYARD_PC_PLAIN_COPIES)
// A fuzz build's sanitizer runtime takes over memcpy and memcmp in the whole program and
// checks every byte they touch against its shadow memory; for the machine's copies of its
// own pages and banks, which nothing under test owns, that was over a third of an editor
// frame. Here they call the C library's own functions, found past the runtime's (which the
// program itself defines), or the runtime's where the library's are not found.
namespace {
using CopyFunction = void* (*)(void*, const void*, size_t);
using CompareFunction = int (*)(const void*, const void*, size_t);

template <typename Function>
Function Library(const char* name, Function fallback) {
  void* found = dlsym(RTLD_NEXT, name);
  return found != nullptr ? reinterpret_cast<Function>(found) : fallback;
}

}  // namespace

// Looked up at the first call, so that a copy made while other files' statics are set up
// finds its function all the same.
void CopyBytes(uint8_t* to, const uint8_t* from, size_t count) {
  static const CopyFunction copy = Library<CopyFunction>("memcpy", std::memcpy);
  copy(to, from, count);
}

bool SameBytes(const uint8_t* a, const uint8_t* b, size_t count) {
  static const CompareFunction compare = Library<CompareFunction>("memcmp", std::memcmp);
  return compare(a, b, count) == 0;
}
#endif

}  // namespace pc
