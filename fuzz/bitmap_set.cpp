// The record format of the many-bitmaps fuzz target.
#include "bitmap_set.h"

BitmapSet DecodeBitmapSet(const uint8_t* data, size_t size) {
  BitmapSet set;
  size_t at = 0;
  for (int k = 0; at + 3 <= size; ++k) {
    const uint8_t flags = data[at];
    // Bytes 10 27 give 0x2710 = 10000, cut to 4000 and then to what is left, so a last record cut
    // short still makes a file. Only the bytes kept are skipped: the next record starts right
    // after them.
    size_t length = data[at + 1] | (size_t{data[at + 2]} << 8);
    at += 3;
    if (length > kMaxBitmapFile) length = kMaxBitmapFile;
    if (length > size - at) length = size - at;
    std::string name = "f";  // appended: GCC 12 warns wrongly (-Wrestrict) on "f" + a temporary
    name += std::to_string(k);
    // A missing file still uses up its number and its bytes, and can be listed: flags 0x83 name it
    // three times without writing it.
    if ((flags & kRecordMissing) == 0) {
      set.files[name] = std::string(reinterpret_cast<const char*>(data + at), length);
    }
    at += length;
    for (int r = 0; r < (flags & 0x3F) && set.names.size() < kMaxListedNames; ++r) {
      set.names.push_back(name);
    }
  }
  return set;
}

// Keep file within kMaxBitmapFile: DecodeBitmapSet cuts a longer one and reads its rest as further
// records.
std::string EncodeBitmapRecord(uint8_t flags, const std::string& file) {
  std::string record(3, '\0');
  record[0] = static_cast<char>(flags);
  record[1] = static_cast<char>(file.size() & 0xFF);
  record[2] = static_cast<char>(file.size() >> 8);
  return record + file;
}
