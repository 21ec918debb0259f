// The level watch: what was last saved or loaded, found from the files the prompt named,
// and the status line.
#include "level_watch.h"

#include <cstring>
#include <utility>

#include "atomic_file.h"
#include "brick_files.h"
#include "file_identity.h"
#include "text.h"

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

}  // namespace

std::string ShownText(const std::string& bytes) {
  return EscapedText(bytes, TextKeeps::kUtf8ElseCodePage437);
}

LevelWatch::LevelWatch(std::string folder) {
  status_.folder = std::move(folder);
  Refresh();
}

bool LevelWatch::Observe(const EditorView& now) {
  if (now.brickCount != namesFor_) ReadBrickNames(now.brickCount);
  if (seen_ && view_.promptMode != PromptMode::kClosed && now.promptMode == PromptMode::kClosed)
    PromptClosed(now);
  // The save prompt's file as it is while its name is typed, to tell a save from an Esc.
  if (now.promptMode == PromptMode::kSave && (!seen_ || view_.promptMode != PromptMode::kSave ||
                                              std::strcmp(now.promptText, view_.promptText) != 0)) {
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
  // The identity first: a change after it is seen at the next look.
  const FileIdentity identity = IdentifyFile(name);
  if (!Holds(ReadLevel(name), now.grid)) return;  // Esc (or the file changed since)
  if (view_.promptMode == PromptMode::kSave && identity == typedIdentity_) return;  // Esc
  if (view_.promptMode == PromptMode::kLoad && now.redrawMode != 1 && now.grid == view_.grid)
    return;  // Esc
  // While the prompt was open the grid could not change: the last look holds the level the
  // load replaced.
  const bool wasUnsaved = !savedOnDisk_ || view_.grid != saved_;
  if (view_.promptMode == PromptMode::kLoad && wasUnsaved && now.grid != view_.grid) {
    replaced_ = view_.grid;
    replacedWaiting_ = true;
  }
  saved_ = now.grid;
  savedName_ = name;
  savedOnDisk_ = true;
  savedIdentity_ = identity;
  message_.clear();
  dirty_ = true;
}

bool LevelWatch::CheckSavedFile() {
  if (savedName_.empty()) return false;
  const FileIdentity identity = IdentifyFile(savedName_);
  if (identity == savedIdentity_) return false;
  savedIdentity_ = identity;
  const std::string bytes = identity.exists ? ReadLevel(savedName_) : "";
  if (savedOnDisk_ && Holds(bytes, saved_)) return false;  // written again, the same level
  if (bytes.empty()) {
    savedOnDisk_ = false;
    message_ =
        savedName_ + (identity.exists ? " is no longer a level" : " is gone from the folder");
  } else {
    std::memcpy(saved_.data(), bytes.data(), saved_.size());
    savedOnDisk_ = true;
    message_ = savedName_ + " changed on disk";
  }
  dirty_ = true;
  return Refresh();
}

bool LevelWatch::TakeReplacedGrid(std::array<uint8_t, 640>* grid) {
  if (!replacedWaiting_) return false;
  replacedWaiting_ = false;
  *grid = replaced_;
  return true;
}

void LevelWatch::KeptAside(const std::string& name, const std::string& note) {
  if (!name.empty()) recovered_.push_back(name);
  message_ = note;
  dirty_ = true;
  Refresh();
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
  savedOnDisk_ = true;
  savedIdentity_ = IdentifyFile(name);
  recovered_.push_back(name);
  dirty_ = true;
  Refresh();
}

bool LevelWatch::Refresh() {
  const bool unsaved = !savedOnDisk_ || view_.grid != saved_;
  const bool promptOpen = view_.promptMode != PromptMode::kClosed;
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
  if (s.promptMode != PromptMode::kClosed) {
    text += s.promptMode == PromptMode::kSave ? " · Save:" : " · Load:";
    if (!s.typed.empty()) text += " " + ShownText(s.typed);
  }
  if (!s.message.empty()) text += " · " + ShownText(s.message);
  text_ = std::move(text);
  return true;
}
