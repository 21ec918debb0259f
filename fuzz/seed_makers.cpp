// Seeds of the level and keystroke fuzz targets.
#include "seed_makers.h"

#include "key_stream.h"

namespace {

std::string Level(int pattern) {
  std::string level(640, '\0');
  for (int i = 0; i < 640; ++i) {
    const int x = i % 32, y = i / 32;
    switch (pattern) {
      case 0:  // short bricks in rows 0 and 2, tall ones on row 5 (the cells under them empty)
        if (y == 0 || y == 2) level[static_cast<size_t>(i)] = static_cast<char>(1 + x % 2);
        if (y == 5) level[static_cast<size_t>(i)] = static_cast<char>(3 + x % 2);
        break;
      case 1:  // tall bricks on row 19 and codes under tall bricks
        if (y == 19 || y == 3) level[static_cast<size_t>(i)] = static_cast<char>(3 + x % 2);
        if (y == 4) level[static_cast<size_t>(i)] = static_cast<char>(1 + x % 4);
        break;
      default:  // every code, 255 included
        level[static_cast<size_t>(i)] = static_cast<char>((i * 37) & 0xFF);
        break;
    }
  }
  return level;
}

}  // namespace

void EditorSeeds(SeedWriter seed) {
  seed("level_file", "tall-model", Level(0));
  seed("level_file", "broken-model", Level(1));
  seed("level_file", "every-code", Level(2));
  seed("level_file", "empty-file", "");
  seed("level_file", "639", Level(0).substr(0, 639));
  seed("level_file", "641", Level(0) + "\1");
  seed("level_file", "two-levels", Level(0) + Level(1));

  using namespace keys;
  const std::string place = std::string(1, kPlus) + kSpace + kRight + kPlus + kSpace + kRight +
                            kPlus + kSpace + kRight + kPlus + kSpace + kDown + kMinus + kSpace;
  seed("editor_keys", "place", place + Repeat(kDown, 19) + kSpace + kPlus + kSpace);
  seed("editor_keys", "scroll", Repeat(kRight, 33) + kF5 + Repeat(kLeft, 33) + kF5);
  // Tall bricks on rows 17, 18 and 19, then the eraser on a lower half and a short brick on a tall
  // one.
  seed("editor_keys", "tall-rules",
       Repeat(kPlus, 3) + Repeat(kDown, 17) + kSpace + kDown + kSpace + kDown + kSpace + kUp +
           Repeat(kMinus, 3) + kSpace + kUp + kPlus + kSpace + kDown + kDown + kSpace);
  seed("editor_keys", "save-load",
       place + kSave + Name("l1") + kEnter + kLoad + Name("x") + kEnter + kIdle + kF5 + kLoad +
           Name("w") + kEnter + kLoad + Name("d") + kEnter + kSave + Name("d") + kEnter + kSave +
           Name(".") + kEnter + kLoad + Name("missing") + kEnter + kLoad + Name("l1") + kEnter +
           kSave + Name("l") + kEnter + Repeat(kIdle, 30));
  seed("editor_keys", "prompt-editing",
       std::string(1, kSave) + kEnter + kBackspace + Character(200) + Character(255) +
           Character(1) + Character(9) + Character(' ') + Extended(72) + kSpace + kPlus +
           Name("abdltuwx.1_abdltuwx.1_abdltuwx.1_") + Repeat(kBackspace, 3) + Name("xyz") + kEsc +
           kLoad + Name("u") + kBackspace + kBackspace + Name("l") + kEnter);
  seed("editor_keys", "odd-keys",
       Extended(59) + Extended(71) + Extended(0) + Extended(255) + Character(0) + Character(27));
}
