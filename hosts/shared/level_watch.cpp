// The level watch: what was last saved or loaded, found from the files the prompt named,
// and the status line.
#include "level_watch.h"

#include <cstring>
#include <utility>

#include "atomic_file.h"
#include "brick_files.h"
#include "code_page_437.h"
#include "file_identity.h"

namespace {

constexpr int kVisibleColumns = 20;
constexpr int kColumns = 32;

// The file's bytes when it holds exactly a level, else "".
std::string ReadLevel(const std::string& name) {
  std::string bytes, error;
  if (!ReadWholeFile(name, &bytes, &error) || bytes.size() != 640) return "";
  return bytes;
}

bool Holds(const std::string& file, const std::array<uint8_t, 640>& grid) {
  return file.size() == grid.size() && std::memcmp(file.data(), grid.data(), grid.size()) == 0;
}

// The length of the UTF-8 character at s[i] (2..4), 0 when none starts there.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = byte(i);
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (lead == 0xE0 && byte(i + 1) < 0xA0) return 0;
  if (lead == 0xED && byte(i + 1) >= 0xA0) return 0;
  if (lead == 0xF0 && byte(i + 1) < 0x90) return 0;
  if (lead == 0xF4 && byte(i + 1) >= 0x90) return 0;
  return length;
}

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    if (static_cast<uint8_t>(s[i]) < 0x80) {
      ++i;
    } else if (const size_t length = Utf8Length(s, i); length != 0) {
      i += length;
    } else {
      return false;
    }
  }
  return true;
}

void AppendUtf8(uint16_t point, std::string* text) {
  if (point < 0x800) {
    *text += static_cast<char>(0xC0 | point >> 6);
  } else {
    *text += static_cast<char>(0xE0 | point >> 12);
    *text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
  }
  *text += static_cast<char>(0x80 | (point & 0x3F));
}

}  // namespace

std::string ShownText(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  const bool utf8 = IsUtf8(bytes);
  std::string shown;
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte >= 32 && byte < 127) {
      shown += bytes[i++];
      continue;
    }
    if (byte >= 0x80 && utf8) {
      const size_t length = Utf8Length(bytes, i);
      shown.append(bytes, i, length);
      i += length;
      continue;
    }
    if (byte >= 0x80) {
      AppendUtf8(Cp437ToUnicode(byte), &shown);
      ++i;
      continue;
    }
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
    ++i;
  }
  return shown;
}

LevelWatch::LevelWatch(std::string folder) {
  status_.folder = std::move(folder);
  Refresh();
}

bool LevelWatch::Observe(const EditorView& now) {
  if (now.brickCount != namesFor_) ReadBrickNames(now.brickCount);
  if (seen_ && view_.promptMode != 0 && now.promptMode == 0) PromptClosed(now);
  // The save prompt's file as it is while its name is typed, to tell a save from an Esc.
  if (now.promptMode == 1 &&
      (!seen_ || view_.promptMode != 1 || std::strcmp(now.promptText, view_.promptText) != 0)) {
    typedIdentity_ = IdentifyFile(now.promptText);
  }
  view_ = now;
  seen_ = true;
  return Refresh();
}

// The prompt was open at the last look and is closed now: Enter took the name typed (a
// save or a load, which worked or showed a message), or Esc left it.
void LevelWatch::PromptClosed(const EditorView& now) {
  const std::string name = view_.promptText;
  if (name.empty()) return;                     // Esc: Enter keeps an empty prompt open
  if (now.messageTimer > view_.messageTimer) {  // a message started: the save or load failed
    message_ = std::string(now.messageText) + ": " + name;
    dirty_ = true;
    return;
  }
  if (!Holds(ReadLevel(name), now.grid)) return;  // Esc (or the file changed since)
  if (view_.promptMode == 1 && IdentifyFile(name) == typedIdentity_) return;           // Esc
  if (view_.promptMode == 2 && now.redrawMode != 1 && now.grid == view_.grid) return;  // Esc
  saved_ = now.grid;
  savedName_ = name;
  message_.clear();
  dirty_ = true;
}

// The list as the editor read it at its start-up, which is when the brick count changes.
void LevelWatch::ReadBrickNames(uint16_t brickCount) {
  namesFor_ = brickCount;
  brickNames_.clear();
  dirty_ = true;
  if (brickCount == 0) return;
  std::string bytes, error;
  if (!ReadWholeFile("Bricks.lst", &bytes, &error)) return;
  for (const ListName& name : ScanBrickList(bytes).names) {
    if (brickNames_.size() == brickCount) break;
    brickNames_.push_back(name.name);
  }
}

void LevelWatch::Kept(const std::string& name) {
  saved_ = view_.grid;
  savedName_ = name;
  recovered_.push_back(name);
  dirty_ = true;
  Refresh();
}

bool LevelWatch::Refresh() {
  const bool unsaved = view_.grid != saved_;
  const bool promptOpen = view_.promptMode != 0;
  const char* typed = promptOpen ? view_.promptText : "";
  if (!dirty_ && unsaved == status_.unsaved && view_.cursorX == status_.cursorX &&
      view_.cursorY == status_.cursorY && view_.scrollX == status_.firstColumn &&
      view_.brush == status_.brush && view_.promptMode == status_.promptMode &&
      status_.typed == typed) {
    return false;
  }
  dirty_ = false;
  LevelStatus next = status_;
  next.levelName = savedName_;
  next.unsaved = unsaved;
  next.cursorX = view_.cursorX;
  next.cursorY = view_.cursorY;
  next.firstColumn = view_.scrollX;
  next.brush = view_.brush;
  next.brickName = view_.brush >= 1 && static_cast<size_t>(view_.brush) <= brickNames_.size()
                       ? brickNames_[static_cast<size_t>(view_.brush) - 1]
                       : "";
  next.promptMode = view_.promptMode;
  next.typed = typed;
  next.message = message_;
  if (next == status_ && !text_.empty()) return false;
  status_ = std::move(next);

  const LevelStatus& s = status_;
  std::string text = s.levelName.empty() ? "new level" : ShownText(s.levelName);
  if (s.unsaved) text += " (unsaved)";
  if (!s.folder.empty()) text += " in " + ShownText(s.folder);
  text += " · (" + std::to_string(s.cursorX) + "," + std::to_string(s.cursorY) + ")";
  text += " · columns " + std::to_string(s.firstColumn) + "–" +
          std::to_string(s.firstColumn + kVisibleColumns - 1) + " of " + std::to_string(kColumns);
  if (s.brush == 0) {
    text += " · eraser";
  } else {
    text += " · brush " + std::to_string(s.brush);
    if (!s.brickName.empty()) text += ": " + ShownText(s.brickName);
  }
  if (s.promptMode != 0) {
    text += s.promptMode == 1 ? " · Save:" : " · Load:";
    if (!s.typed.empty()) text += " " + ShownText(s.typed);
  }
  if (!s.message.empty()) text += " · " + ShownText(s.message);
  text_ = std::move(text);
  return true;
}
