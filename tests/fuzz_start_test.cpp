// The editor fuzz targets' kept starting points: an input run from them ends exactly as the
// same keys end in a freshly loaded program, whatever inputs ran before it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bricks/bricks.h"
#include "display/display.h"
#include "editor/editor.h"
#include "editor_fixture.h"
#include "editor_watch.h"
#include "fuzz_support.h"
#include "key_stream.h"
#include "palette/palette.h"
#include "platform/pc/machine.h"

namespace {

// What a run has made of the program and the machine when its keys are used up.
std::string EndState() {
  std::string state(reinterpret_cast<const char*>(LevelGrid), sizeof LevelGrid);
  state.append(reinterpret_cast<const char*>(&EditorState), sizeof EditorState);
  state.append(reinterpret_cast<const char*>(&EditorClock), sizeof EditorClock);
  state.append(PromptText, sizeof PromptText);
  state.append(reinterpret_cast<const char*>(Palette), sizeof Palette);
  state +=
      std::to_string(PaletteFill) + "/" + std::to_string(PromptLength) + "/" + pc::CountersJson();
  for (uint16_t page = 0; page < kFramePages; ++page) {
    const uint8_t* bytes = pc::EmsLogicalPage(FrameHandle, page);
    state.append(reinterpret_cast<const char*>(bytes), kPageBytes);
  }
  std::vector<uint8_t> video(pc::kVideoMemoryBytes);
  pc::ReadVideoMemory(0, video.data(), video.size());
  state.append(video.begin(), video.end());
  return state;
}

std::string FreshRun(const std::string& keys) {
  KeyStream stream(reinterpret_cast<const uint8_t*>(keys.data()), keys.size());
  EditorWatch watch;
  uint64_t tests = 0;
  std::string end;
  // The watch as the targets run it, since its full checks bring expanded memory up to date.
  DriveEditor(".", false, [&] {
    Keystroke key;
    const bool more = stream.Next(&key);
    EXPECT_EQ(watch.Check(!more || ++tests % 64 == 0), "");
    if (!more) {
      end = EndState();
      return false;
    }
    if (!key.none) {
      watch.Note(key.character, key.scanCode);
      PushKey(key.character, key.scanCode);
    }
    return true;
  });
  return end;
}

std::string KeptRun(const std::string& keys) {
  RunKeyStream(reinterpret_cast<const uint8_t*>(keys.data()), keys.size());
  return EndState();
}

TEST(FuzzStartingPoint, AnInputEndsAsTheSameKeysEndInAFreshProgram) {
  using namespace keys;
  const std::string streams[] = {
      std::string(1, kIdle) + kDown + kSpace + kPlus + kPlus + kPlus + kSpace + kRight,
      std::string(1, kPlus) + kSpace + Repeat(kRight, 25) + kF5 + kSpace,
      std::string(1, kSave) + Name("n1") + kEnter + kLoad + Name("l") + kEnter + kIdle + kIdle,
      std::string(1, kIdle) + kLoad + Name("x") + kEnter + kDown + kSpace + kMinus + kSave +
          kEnter + kBackspace + kEsc + Repeat(kIdle, 30),
      std::string(1, kIdle),
      "",
  };
  const std::string folder = MakeScratchFolder("fuzz_start_test");
  InScratchFolder here;
  WriteEditorFixture();
  std::vector<std::string> fresh;
  for (const std::string& keys : streams) {
    RestoreEditorFixture();
    fresh.push_back(FreshRun(keys));
  }
  // Each stream twice, after different streams each time.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(streams); ++i) {
      const size_t k = round == 0 ? i : std::size(streams) - 1 - i;
      RestoreEditorFixture();
      const std::string kept = KeptRun(streams[k]);
      size_t same = 0;
      while (same < kept.size() && same < fresh[k].size() && kept[same] == fresh[k][same]) ++same;
      EXPECT_EQ(same, fresh[k].size())
          << "stream " << k << ": the first difference, of " << kept.size()
          << " bytes: " << kept.substr(same > 40 ? same - 40 : 0, 80) << " | "
          << fresh[k].substr(same > 40 ? same - 40 : 0, 80);
    }
  }
}

}  // namespace
