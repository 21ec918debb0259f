// The invariant checks shared by the soak test and the fuzz targets.
#include "invariants.h"

#include <algorithm>
#include <cstring>

#include "bricks/bricks.h"
#include "display/display.h"
#include "palette/palette.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"

namespace {

// Inspects the program's global tables and the virtual PC's memory directly and returns the first
// broken rule it meets as text, an empty string meaning that the check passed. Join merges several
// such results into one line. MemoryGuard is the only check that keeps state between calls: Arm
// copies the first megabyte, and a later Check compares against that copy. CheckBeyondFrame needs
// the frame's expanded memory to be allocated, or it reports the last page as missing.
constexpr uint32_t kMemoryBytes = 1u << 20;
constexpr uint32_t kVideoWindowStart = 0xA0000, kVideoWindowEnd = 0xB0000;
constexpr uint32_t kDrawPagesStart = 0xE0000, kDrawPagesEnd = 0xE8000;
constexpr uint32_t kFrameBytes = 640u * 480u;

// Arguments travel as long, so each conversion in a format needs the l length, as in %ld or %02lX.
// Text beyond 255 characters is cut off.
std::string Say(const char* format, long a = 0, long b = 0, long c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Both windows are half open: 0xA0000 is exempt, 0xB0000 is guarded again.
bool Guarded(uint32_t address) {
  return !(address >= kVideoWindowStart && address < kVideoWindowEnd) &&
         !(address >= kDrawPagesStart && address < kDrawPagesEnd);
}

}  // namespace

std::string Join(const std::vector<std::string>& results) {
  std::string all;
  for (const std::string& r : results) {
    if (r.empty()) continue;
    if (!all.empty()) all += "; ";
    all += r;
  }
  return all;
}

std::string CheckBrickLibrary(bool fresh) {
  // Must come first, since the pixel loop below reads through this pointer.
  if (PixelStore == nullptr) return "PixelStore is not allocated";
  if (BrickCount > 256) return Say("BrickCount %ld is above 256", BrickCount);
  if (PixelFill % 512 != 0) return Say("PixelFill %ld is not a multiple of 512", PixelFill);
  struct Range {
    uint32_t start, end;
    int brick;
  };
  std::vector<Range> ranges;
  uint32_t end = 0;
  for (int k = 0; k < BrickCount; ++k) {
    // The low bit of an entry is its size flag and the rest its offset: 0x0401 is a 1024-byte
    // brick at 1024, 0x0400 a 512-byte one at the same place.
    const uint32_t offset = BrickTable[k] & 0xFFFEu;
    const uint32_t size = (BrickTable[k] & 1u) != 0 ? 1024 : 512;
    if (offset % 512 != 0)
      return Say("BrickTable[%ld] = %ld: offset not a multiple of 512", k, BrickTable[k]);
    // Keeps the pixel loop below inside the store: entry 0xFE01 gives 65024 + 1024 = 66048 and is
    // refused here.
    if (offset + size > 65536)
      return Say("BrickTable[%ld] = %ld runs past the pixel store", k, BrickTable[k]);
    for (uint32_t i = offset; i < offset + size; ++i) {
      if (PixelStore[i] >= PaletteFill) {
        return Say("brick %ld holds palette index %ld at or above PaletteFill", k, PixelStore[i]);
      }
    }
    ranges.push_back({offset, offset + size, k});
    end = std::max(end, offset + size);
  }
  std::sort(ranges.begin(), ranges.end(),
            [](const Range& a, const Range& b) { return a.start < b.start; });
  for (size_t i = 1; i < ranges.size(); ++i) {
    // Entries with the same start are accepted, so two of them may name the same pixels. A partial
    // overlap, such as 0 to 1024 followed by 512 to 1024, is reported.
    if (ranges[i].start < ranges[i - 1].end && ranges[i].start != ranges[i - 1].start) {
      return Say("bricks %ld and %ld overlap in the pixel store", ranges[i - 1].brick,
                 ranges[i].brick);
    }
  }
  // A brick that ends at the store's last byte leaves PixelFill where it began (it
  // cannot count to 65536) and sets PixelStoreFull instead.
  if (!(end <= PixelFill || (PixelStoreFull != 0 && end == 65536))) {
    return Say("a brick ends at %ld, behind PixelFill %ld", end, PixelFill);
  }
  if (fresh) {
    for (int k = BrickCount; k < 256; ++k) {
      if (BrickTable[k] != 0)
        return Say("BrickTable[%ld] = %ld, at or above BrickCount %ld", k, BrickTable[k],
                   BrickCount);
    }
    // Starts at the end of the highest brick and not at PixelFill, so bytes that PixelFill counts
    // but no brick covers must be zero too.
    for (uint32_t i = end; i < 65536; ++i) {
      if (PixelStore[i] != 0)
        return Say("pixel store byte %ld behind the last brick (%ld) written", i, end);
    }
  }
  return "";
}

std::string CheckPalette(bool fresh) {
  if (PaletteFill < 16) return Say("PaletteFill %ld is below 16", PaletteFill);
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) {
      // The sixteen entries are the eight default colours twice, the second time with 32 added to
      // each component: entry 9 is entry 1 plus 32.
      const int expected = DefaultColours[i % 8][c] + (i >= 8 ? 32 : 0);
      if (Palette[i][c] != expected)
        return Say("default entry %ld component %ld is %ld", i, c, Palette[i][c]);
    }
  }
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (Palette[i][c] > 63)
        return Say("entry %ld component %ld is %ld, above 63", i, c, Palette[i][c]);
      if (i >= 16 && i < PaletteFill && Palette[i][c] % 2 != 0) {
        return Say("claimed entry %ld component %ld is odd (%ld)", i, c, Palette[i][c]);
      }
    }
  }
  if (Palette[255][0] != 0 || Palette[255][1] != 0 || Palette[255][2] != 0) {
    return "entry 255 was claimed";
  }
  if (fresh) {
    for (int i = PaletteFill; i < 256; ++i) {
      if (Palette[i][0] != 0 || Palette[i][1] != 0 || Palette[i][2] != 0) {
        return Say("entry %ld at or above PaletteFill %ld was written", i, PaletteFill);
      }
    }
  }
  return "";
}

// Arming again replaces the earlier copy, so changes made up to then are no longer reported.
void MemoryGuard::Arm() {
  const uint8_t* memory = FarPointer(0);
  snapshot_.assign(memory, memory + kMemoryBytes);
}

std::string MemoryGuard::Check() const {
  // An unarmed guard reports a failure, so a forgotten Arm cannot pass as unchanged memory.
  if (snapshot_.empty()) return "memory guard not armed";
  const uint8_t* memory = FarPointer(0);
  // Whole regions first with memcmp; the byte loop runs only to name a difference.
  const uint32_t cuts[][2] = {
      {0, kVideoWindowStart}, {kVideoWindowEnd, kDrawPagesStart}, {kDrawPagesEnd, kMemoryBytes}};
  for (const auto& cut : cuts) {
    if (std::memcmp(memory + cut[0], snapshot_.data() + cut[0], cut[1] - cut[0]) == 0) continue;
    for (uint32_t a = cut[0]; a < cut[1]; ++a) {
      if (Guarded(a) && memory[a] != snapshot_[a]) {
        return Say("real-mode memory at %05lX changed (%02lX -> %02lX)", a, snapshot_[a],
                   memory[a]);
      }
    }
  }
  return "";
}

// The frame's 640 * 480 = 307200 bytes fill 18 pages of 16384 and 12288 bytes of a nineteenth,
// which is page 18 counted from 0.
std::string CheckBeyondFrame() {
  const uint8_t* last = pc::EmsLogicalPage(FrameHandle, kFramePages - 1);
  if (last == nullptr) return "frame page 18 is missing";
  for (uint32_t i = kLastPageBytes; i < kPageBytes; ++i) {
    if (last[i] != 0) return Say("frame page 18 byte %ld, behind the last pixel, written", i);
  }
  // Static because arrays of this size would weigh on the stack; ReadVideoMemory refills the
  // shared buffer on each call.
  static uint8_t behind[pc::kVideoMemoryBytes - kFrameBytes];
  static const uint8_t zeros[sizeof behind] = {};
  pc::ReadVideoMemory(kFrameBytes, behind, sizeof behind);
  if (std::memcmp(behind, zeros, sizeof behind) == 0) return "";
  for (uint32_t i = 0; i < sizeof behind; ++i) {
    if (behind[i] != 0)
      return Say("video memory at %ld, behind the frame, written", kFrameBytes + i);
  }
  return "";
}
