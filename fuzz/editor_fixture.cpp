// The editor fuzz targets' scratch folder and their watched editor run.
#include "editor_fixture.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <vector>

#include "bmp_maker.h"
#include "editor_watch.h"
#include "fuzz_support.h"
#include "key_stream.h"

namespace {

struct FixtureFile {
  const char* name;
  std::string bytes;
};

const std::vector<FixtureFile>& Files() {
  static const std::vector<FixtureFile> files = {
      {"a", MakeBrickBmp(16, 31, 3)},
      {"b", MakeBrickBmp(16, 32, 12)},
      {"t", MakeBrickBmp(32, 33, 4)},
      {"u", MakeBrickBmp(32, 34, 20)},
      {"Bricks.lst", MakeBrickList({"a", "b", "t", "u"})},
      {"l", FixtureLevel()},
      {"x", BrokenLevel()},
      {"w", std::string(100, '\2')}};
  return files;
}

}  // namespace

std::string FixtureLevel() {
  std::string level(640, '\0');
  for (int x = 0; x < 32; ++x) {
    level[static_cast<size_t>(x)] = static_cast<char>(1 + x % 2);           // row 0: short
    level[static_cast<size_t>(5 * 32 + x)] = static_cast<char>(3 + x % 2);  // row 5: tall
    level[static_cast<size_t>(18 * 32 + x)] = static_cast<char>(x % 3 == 0 ? 3 : 0);  // row 18
  }
  return level;
}

std::string BrokenLevel() {
  std::string level(640, '\0');
  for (int x = 0; x < 32; ++x) {
    level[static_cast<size_t>(19 * 32 + x)] = static_cast<char>(3 + x % 2);  // tall on row 19
    level[static_cast<size_t>(7 * 32 + x)] = 4;                              // tall ...
    level[static_cast<size_t>(8 * 32 + x)] = static_cast<char>(1 + x % 4);   // ... with codes under
    level[static_cast<size_t>(12 * 32 + x)] = static_cast<char>(5 + x * 8);  // beyond the library
  }
  return level;
}

void WriteEditorFixture() {
  for (const FixtureFile& file : Files()) {
    if (!WriteBytes(file.name, file.bytes))
      Fail(std::string("cannot write ") + file.name, "set-up");
  }
  mkdir("d", 0755);
}

void RestoreEditorFixture() {
  std::set<std::string> keep = {".", "..", "d"};
  for (const FixtureFile& file : Files()) keep.insert(file.name);
  std::vector<std::string> extra;
  if (DIR* folder = opendir(".")) {
    while (const dirent* entry = readdir(folder)) {
      if (keep.count(entry->d_name) == 0) extra.push_back(entry->d_name);
    }
    closedir(folder);
  }
  std::error_code ignored;
  for (const std::string& name : extra) std::filesystem::remove_all(name, ignored);
  WriteEditorFixture();
}

void RunKeyStream(const uint8_t* data, size_t size) {
  KeyStream stream(data, size);
  EditorWatch watch;
  uint64_t tests = 0;
  std::string broken;
  DriveEditor(".", false, [&] {
    Keystroke key;
    const bool more = stream.Next(&key);
    broken = watch.Check(!more || ++tests % 64 == 0);
    if (!broken.empty() || !more) return false;
    if (!key.none) {
      watch.Note(key.character, key.scanCode);
      PushKey(key.character, key.scanCode);
    }
    return true;
  });
  Require(broken, "editor");
}
