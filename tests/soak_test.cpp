// A long run of random keystrokes through the editor on the sample library, with saves
// and loads now and then. At every key the watch checks the editor's invariants, what a
// placement, a save or a load did, and from time to time that nothing was written
// outside the frame's pages. BRICKYARD_SOAK_KEYS sets the length (make fuzz: a million).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_watch.h"
#include "machine.h"

namespace {

struct Key {
  uint8_t character, scanCode;
};

constexpr Key kUp{0, 72}, kDown{0, 80}, kLeft{0, 75}, kRight{0, 77}, kF5{0, 63};
constexpr Key kSave{0, 84}, kLoad{0, 85}, kEnter{13, 28}, kEsc{27, 1}, kBackspace{8, 14};

// Names the soak saves and loads: a few levels of its own, the bad files beside them,
// and names the file system refuses.
const std::vector<std::string> kNames = {"one.lev", "two.lev", "three", "broken.lev", "short.lev",
                                         "dir.lev", "missing", ".",     "..",         "Bricks.lst"};

class Soak {
 public:
  explicit Soak(uint64_t keys) : left_(keys) {}

  bool Done() const { return left_ == 0 || ::testing::Test::HasFailure(); }

  // A new program run: a fresh watch, the last one's counts kept.
  void NewSession() {
    Count(watch_);
    watch_ = EditorWatch();
    ++sessions;
  }

  // One keyboard test: check, then push the next key (false when the run is over).
  bool Step() {
    const bool thorough = ++tests_ % 997 == 0;
    const std::string broken = watch_.Check(thorough);
    if (!broken.empty()) {
      ADD_FAILURE() << "after " << pushed_ << " keys: " << broken;
      left_ = 0;
    }
    if (left_ == 0) return false;
    if (random_() % 16 == 0) return true;  // a frame with no key
    const Key key = EditorClock.promptMode != 0 ? PromptKey() : EditorKey();
    watch_.Note(key.character, key.scanCode);
    PushKey(key.character, key.scanCode);
    --left_;
    ++pushed_;
    return true;
  }

  void Finish() { Count(watch_); }

  uint64_t sessions = 0, saves = 0, failedSaves = 0, loads = 0, failedLoads = 0, placements = 0;

 private:
  Key EditorKey() {
    const uint32_t roll = random_() % 1000;
    if (roll < 440) {
      const Key arrows[] = {kUp, kDown, kLeft, kRight};
      // Runs to the right or left let the view scroll to both ends.
      return arrows[(roll % 4 == 0) ? random_() % 4 : (roll / 4) % 4];
    }
    if (roll < 640) return {' ', 57};
    if (roll < 760) return {'+', 13};
    if (roll < 840) return {'-', 12};
    if (roll < 860) return kF5;
    if (roll < 880) {
      name_ = kNames[random_() % kNames.size()];
      typed_ = 0;
      return roll % 2 == 0 ? kSave : kLoad;
    }
    if (roll < 900) return {0, static_cast<uint8_t>(random_() % 256)};  // any extended key
    // Now and then Esc: the program ends and the soak starts it again.
    if (roll == 900 && random_() % 8 == 0) return kEsc;
    return {Stray(1 + random_() % 255), 0};
  }

  // Any byte but "/": a name with a path in it would save outside the scratch folder
  // ("/three" did, into the root folder).
  static uint8_t Stray(uint32_t byte) { return byte == '/' ? '\\' : static_cast<uint8_t>(byte); }

  // Types the chosen name with slips now and then, then Enter; sometimes gives up.
  Key PromptKey() {
    const uint32_t roll = random_() % 100;
    if (roll < 2) return kEsc;
    if (roll < 6) return {0, static_cast<uint8_t>(random_() % 256)};
    if (roll < 9) return {Stray(random_() % 256), 0};
    if (roll < 12 && typed_ > 0) {
      --typed_;
      return kBackspace;
    }
    if (typed_ < static_cast<int>(name_.size())) {
      return {static_cast<uint8_t>(name_[static_cast<size_t>(typed_++)]), 0};
    }
    return kEnter;
  }

  void Count(const EditorWatch& watch) {
    saves += watch.saves;
    failedSaves += watch.failedSaves;
    loads += watch.loads;
    failedLoads += watch.failedLoads;
    placements += watch.placements;
  }

  uint64_t left_;
  uint64_t tests_ = 0, pushed_ = 0;
  std::mt19937 random_{20261222};
  EditorWatch watch_;
  std::string name_;
  int typed_ = 0;
};

uint64_t SoakKeys() {
  const char* keys = std::getenv("BRICKYARD_SOAK_KEYS");
  return keys != nullptr ? std::strtoull(keys, nullptr, 10) : 100000;
}

TEST(Soak, RandomKeysKeepEveryInvariantAndEverySaveMatchesTheGrid) {
  const std::string folder = ScratchFolder("library");
  CopyFolder(std::string(BRICKYARD_SOURCE_DIR) + "/samples", folder);
  WriteFile(folder + "/short.lev", std::string(100, '\1'));
  std::string broken(640, '\0');
  for (int x = 0; x < 32; ++x) broken[19 * 32 + x] = static_cast<char>(1 + x % 22);  // row 19
  for (int i = 0; i < 20; ++i) broken[i * 31] = static_cast<char>(200 + i);  // no such bricks
  WriteFile(folder + "/broken.lev", broken);
  std::filesystem::create_directories(folder + "/dir.lev");

  // Esc outside the prompt ends the program, so the soak is a run of sessions.
  const uint64_t total = SoakKeys();
  Soak soak(total);
  while (!soak.Done()) {
    soak.NewSession();
    DriveEditor(folder, soak.sessions == 1, [&] { return soak.Step(); });
  }
  soak.Finish();
  std::printf(
      "soak: %llu keys in %llu sessions: %llu placements, %llu saves (%llu failed), "
      "%llu loads (%llu failed)\n",
      static_cast<unsigned long long>(total), static_cast<unsigned long long>(soak.sessions),
      static_cast<unsigned long long>(soak.placements), static_cast<unsigned long long>(soak.saves),
      static_cast<unsigned long long>(soak.failedSaves),
      static_cast<unsigned long long>(soak.loads),
      static_cast<unsigned long long>(soak.failedLoads));
  // The run reached what it is for.
  EXPECT_GT(soak.placements, total / 20);
  EXPECT_GT(soak.saves - soak.failedSaves, total / 2000);
  EXPECT_GT(soak.failedSaves, 0u);
  EXPECT_GT(soak.loads - soak.failedLoads, total / 2000);
  EXPECT_GT(soak.failedLoads, 0u);
}

}  // namespace
