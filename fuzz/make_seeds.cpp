// brickyard-fuzz-seeds FOLDER: writes the seed corpora of the fuzz targets, one folder
// per target, from our own brick, list, level and key generators.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap_set.h"
#include "bmp_maker.h"
#include "seed_makers.h"

namespace {

// Main sets this before the first seed is made, since Seed builds each path from it.
std::string Root;
// Counts the seeds that could not be written; main turns a count above zero into exit status 1.
int Failures = 0;

// A failed write is reported and counted but does not stop the run, so the remaining seeds are
// still written. The folder is asked for on each call, which does nothing when it is already
// there, so the makers can come in any order.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::string folder = Root + "/" + target;
  std::filesystem::create_directories(folder);
  if (!WriteBytes(folder + "/" + name, bytes)) {
    std::fprintf(stderr, "brickyard-fuzz-seeds: cannot write %s/%s\n", folder.c_str(),
                 name.c_str());
    ++Failures;
  }
}

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

void BrickListSeeds() {
  Seed("brick_list", "plain", MakeBrickList({"a", "t", "b", "u"}));
  Seed("brick_list", "comments", "; first set\r\na\r\nb   t\r\nu ; a tall one\r\n");
  Seed("brick_list", "lf-only", "; the comment eats the rest\na\nt\n");
  // A name stops at 32 bytes, so by ScanListNames this list gives four names: 32 and 8 bytes of
  // "a", 32 of "t", then "a".
  Seed("brick_list", "long-name", std::string(40, 'a') + "\r\n" + std::string(32, 't') + "\r\na");
  // A semicolon inside a name does not start a comment, and bytes above 127 belong to names: the
  // three read are "a;x", "t" and "u" with the last two bytes.
  Seed("brick_list", "name-semicolon", "a;x\tt\x01u\x7f\xff");
  Seed("brick_list", "troubled", MakeBrickList({"a", "x.bmp", "s", "e", "h", "d", "t"}));
  Seed("brick_list", "full-store", Repeat("a ", 130));
  Seed("brick_list", "full-table", Repeat("x ", 300));
  // 1400 times 3 bytes makes 4200, just past 4096.
  Seed("brick_list", "over-4096", Repeat("a\r\n", 1400));
  Seed("brick_list", "empty", "");
}

void BrickBitmapSeeds() {
  Seed("brick_bitmap", "short", MakeBrickBmp(16, 11, 4));
  Seed("brick_bitmap", "tall", MakeBrickBmp(32, 12, 9));
  Seed("brick_bitmap", "colours", MakeBrickBmp(32, 13, 64));
  // A short brick needs 54 + 3 * 512 = 1590 bytes, so this one ends within its pixels.
  Seed("brick_bitmap", "cut", MakeBrickBmp(16, 14, 4).substr(0, 700));
  Seed("brick_bitmap", "header-only", MakeBrickBmp(16, 15, 4).substr(0, 54));
  std::string other = MakeBrickBmp(32, 16, 6);
  other[22] = 0;  // a height of 256: read as tall
  Seed("brick_bitmap", "height-256", other);
  // The zeros are appended as a counted string because a literal would end at its first zero byte.
  std::string png = "\x89PNG\r\n\x1a\n" + std::string(100, '\0');
  Seed("brick_bitmap", "another-header", png);
}

void BrickBitmapsSeeds() {
  const std::string s = MakeBrickBmp(16, 21, 3), t = MakeBrickBmp(32, 22, 5);
  Seed("brick_bitmaps", "mixed",
       EncodeBitmapRecord(1, s) + EncodeBitmapRecord(2, t) +
           EncodeBitmapRecord(1 | kRecordMissing, "") + EncodeBitmapRecord(1, s.substr(0, 500)) +
           EncodeBitmapRecord(1, ""));
  Seed("brick_bitmaps", "full-store",
       EncodeBitmapRecord(63, s) + EncodeBitmapRecord(63, s) + EncodeBitmapRecord(5, t));
  Seed("brick_bitmaps", "full-table",
       EncodeBitmapRecord(63 | kRecordMissing, "") + EncodeBitmapRecord(63 | kRecordMissing, "") +
           EncodeBitmapRecord(63 | kRecordMissing, "") +
           EncodeBitmapRecord(63 | kRecordMissing, "") +
           EncodeBitmapRecord(63 | kRecordMissing, "") + EncodeBitmapRecord(4, s));
  std::string colours;
  for (int k = 0; k < 8; ++k) colours += EncodeBitmapRecord(1, MakeBrickBmp(32, 100 + k, 64));
  Seed("brick_bitmaps", "many-colours", colours);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brickyard-fuzz-seeds FOLDER\n");
    return 2;
  }
  Root = argv[1];
  BrickListSeeds();
  BrickBitmapSeeds();
  BrickBitmapsSeeds();
  // Seed goes along as the callback, so seeds written through it land under the same Root and add
  // to the same Failures.
  EditorSeeds(Seed);
  InputSeeds(Seed);
  return Failures == 0 ? 0 : 1;
}
