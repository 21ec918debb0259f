// The input format of the many-bitmaps fuzz target, shared with the seed maker.
//
// A run of records, each: one byte of flags (bits 0..5: how many times the file is
// named in the list; bit 7: the file is not written, so the name is missing), a
// little-endian 16-bit length (at most kMaxBitmapFile), then that many bytes of file.
// Record k is the file "fk"; the list names the files in record order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr size_t kMaxBitmapFile = 4000;
constexpr size_t kMaxListedNames = 400;
constexpr uint8_t kRecordMissing = 0x80;

struct BitmapSet {
  std::map<std::string, std::string> files;  // the files written
  std::vector<std::string> names;            // the list, in order
};

BitmapSet DecodeBitmapSet(const uint8_t* data, size_t size);
// One record of the format.
std::string EncodeBitmapRecord(uint8_t flags, const std::string& file);
