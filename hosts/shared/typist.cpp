// The typist's plans and its one key a frame.
#include "typist.h"

#include <cstdlib>

namespace {

// Turns requests such as going to a cell or saving a level into editor keystrokes and hands them
// out one at a time. Add queues each accepted wish and plays it on planned_, a forecast of the
// editor after everything queued, which later requests are checked against. At each keyboard test
// See refreshes seen_ from the real editor, and AtKeyTest plans the front wish again from there,
// so its keys fit the editor even where the forecast was off. Expand and ApplyKey serve both
// passes, so forecast and typing follow the same rules.
constexpr int kColumns = 32, kRows = 20, kVisibleColumns = 20, kLongestName = 30;

std::string Cell(int x, int y) {
  std::string text = std::to_string(x);
  text.insert(text.begin(), '(');
  text += ',';
  text += std::to_string(y);
  text += ')';
  return text;
}

std::string OnGrid(int x, int y) {
  if (x >= 0 && x < kColumns && y >= 0 && y < kRows) return "";
  return "no cell " + Cell(x, y) + " on the 32 × 20 grid";
}

}  // namespace

TypedState TypedStateOf(const EditorView& view) {
  TypedState state;
  state.cursorX = view.cursorX;
  state.cursorY = view.cursorY;
  state.scrollX = view.scrollX;
  state.brush = view.brush;
  state.brickCount = view.brickCount;
  state.promptMode = static_cast<int>(view.promptMode);  // 0 closed, 1 save, 2 load
  return state;
}

// While a prompt is open the keys are text, so cursor, brush and view stay put and only Enter
// changes the state. Esc is not modelled: after it the state still says the prompt is open.
void ApplyKey(TypedState* s, const PcKeystroke& key) {
  using namespace editor_keys;
  if (s->promptMode != 0) {
    if (key == kEnter) s->promptMode = 0;  // the typist types no empty name
    return;
  }
  if (key == kUp && s->cursorY != 0) --s->cursorY;
  if (key == kDown && s->cursorY != kRows - 1) ++s->cursorY;
  if (key == kLeft && s->cursorX != 0) --s->cursorX;
  if (key == kRight && s->cursorX != kColumns - 1) ++s->cursorX;
  if (key == kPlus && s->brush != s->brickCount) ++s->brush;
  if (key == kMinus && s->brush != 0) --s->brush;
  if (key == kShiftF1) s->promptMode = 1;
  if (key == kShiftF2) s->promptMode = 2;
  // The editor's scrolling, in the same frame.
  if (s->scrollX + kVisibleColumns - 1 < s->cursorX) {
    // One column a key, and only once the cursor has left the view: with scrollX 0, moving right
    // from column 19 to 20 gives 0 + 19 < 20, so scrollX becomes 1.
    ++s->scrollX;
  } else if (s->cursorX < s->scrollX) {
    --s->scrollX;
  }
}

// Needs a closed prompt and a cell on the grid. ApplyKey moves the cursor only under those
// conditions, and each loop ends only when the cursor arrives.
void PlanMoves(TypedState* state, int x, int y, std::vector<PcKeystroke>* keys) {
  using namespace editor_keys;
  auto type = [&](const PcKeystroke& key) {
    keys->push_back(key);
    ApplyKey(state, key);
  };
  while (state->cursorX < x) type(kRight);
  while (state->cursorX > x) type(kLeft);
  while (state->cursorY < y) type(kDown);
  while (state->cursorY > y) type(kUp);
}

// Needs a closed prompt and n from 0 to brickCount: ApplyKey stops the brush at those ends, so a
// loop towards an n beyond them would never finish.
void PlanBrush(TypedState* state, int n, std::vector<PcKeystroke>* keys) {
  using namespace editor_keys;
  while (state->brush < n) keys->push_back(kPlus), ApplyKey(state, kPlus);
  while (state->brush > n) keys->push_back(kMinus), ApplyKey(state, kMinus);
}

std::string WhyPromptCannotTake(const std::string& name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kLongestName) {
    return "the prompt takes at most 30 characters, and the name has " +
           std::to_string(name.size());
  }
  for (char c : name) {
    // Where char is signed, bytes from 128 up are negative and would fail the test below 33
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') return "the prompt takes no spaces";
    if (byte < 33) return "the prompt takes no control characters";
  }
  return "";
}

void Typist::Expand(const Wish& wish, TypedState* state, std::vector<PcKeystroke>* keys,
                    std::string* progress) {
  using namespace editor_keys;
  auto type = [&](const PcKeystroke& key) {
    keys->push_back(key);
    ApplyKey(state, key);
  };
  switch (wish.kind) {
    case Wish::Kind::GoTo:
      *progress = "going to " + Cell(wish.x, wish.y) + "…";
      PlanMoves(state, wish.x, wish.y, keys);
      break;
    case Wish::Kind::Place:
      *progress = "placing at " + Cell(wish.x, wish.y) + "…";
      PlanMoves(state, wish.x, wish.y, keys);
      type(kSpace);
      break;
    case Wish::Kind::Erase:
      *progress = "erasing " + Cell(wish.x, wish.y) + "…";
      PlanBrush(state, 0, keys);
      PlanMoves(state, wish.x, wish.y, keys);
      type(kSpace);
      break;
    case Wish::Kind::Brush:
      *progress = (wish.restores ? "back to brush " : "brush ") + std::to_string(wish.n) + "…";
      PlanBrush(state, wish.n, keys);
      break;
    case Wish::Kind::Keys:
      *progress = wish.name;
      for (const PcKeystroke& key : wish.keys) type(key);
      break;
    case Wish::Kind::Load:
    case Wish::Kind::Save:
      *progress = (wish.kind == Wish::Kind::Load ? "loading " : "saving ") + wish.name + "…";
      // The opening key puts the state in prompt mode, so the characters of the name leave cursor
      // and brush alone, and Enter closes it again. "demo.lvl" takes 1 + 8 + 1 = 10 keys.
      type(wish.kind == Wish::Kind::Load ? kShiftF2 : kShiftF1);
      for (char c : wish.name) type(PcKeystroke{static_cast<uint8_t>(c), 0});
      type(kEnter);
      break;
  }
}

std::string Typist::Add(Wish wish) {
  if (planned_.promptMode != 0) return "the prompt is open (Enter or Esc closes it)";
  // Kept so that EraseAt can take this wish back off the end of the queue and restore the
  // forecast.
  wish.before = planned_;
  std::vector<PcKeystroke> keys;
  std::string progress;
  // Only the count and the new planned_ are kept from this pass; the keys are dropped, as they are
  // planned again when the wish begins.
  Expand(wish, &planned_, &keys, &progress);
  wish.keyCount = static_cast<int>(keys.size());
  queuedKeys_ += wish.keyCount;
  notice_.clear();
  wishes_.push_back(std::move(wish));
  return "";
}

std::string Typist::GoTo(int x, int y) {
  const std::string why = OnGrid(x, y);
  if (!why.empty()) return why;
  Wish wish;
  wish.kind = Wish::Kind::GoTo;
  wish.x = x, wish.y = y;
  return Add(wish);
}

std::string Typist::PlaceAt(int x, int y) {
  const std::string why = OnGrid(x, y);
  if (!why.empty()) return why;
  Wish wish;
  wish.kind = Wish::Kind::Place;
  wish.x = x, wish.y = y;
  return Add(wish);
}

std::string Typist::EraseAt(int x, int y) {
  const std::string why = OnGrid(x, y);
  if (!why.empty()) return why;
  // Tested before the queue is touched: a refusal by Add further down would come after the way
  // back had been removed.
  if (planned_.promptMode != 0) return "the prompt is open (Enter or Esc closes it)";
  // The way back planned after the erasures before this one goes after this one instead.
  int back = planned_.brush;
  // With brush 3, a first erasure queues three minus presses and a way back of three plus presses.
  // A second one removes that way back, starts from brush 0 and queues the way back to 3 after
  // itself. A brush the designer asked for is not marked restores, so it stays.
  if (!wishes_.empty() && wishes_.back().restores) {
    back = wishes_.back().n;
    planned_ = wishes_.back().before;
    queuedKeys_ -= wishes_.back().keyCount;
    wishes_.pop_back();
  }
  Wish wish;
  wish.kind = Wish::Kind::Erase;
  wish.x = x, wish.y = y;
  Add(wish);
  if (back == 0) return "";
  Wish restore;
  restore.kind = Wish::Kind::Brush;
  restore.n = back;
  restore.restores = true;
  return Add(restore);
}

std::string Typist::Brush(int n) {
  if (n < 0 || n > planned_.brickCount) {
    return "no brush " + std::to_string(n) + " (0 is the eraser, and the library has " +
           std::to_string(planned_.brickCount) +
           (planned_.brickCount == 1 ? " brick)" : " bricks)");
  }
  Wish wish;
  wish.kind = Wish::Kind::Brush;
  wish.n = n;
  return Add(wish);
}

std::string Typist::Load(const std::string& name) {
  const std::string why = WhyPromptCannotTake(name);
  if (!why.empty()) return "cannot load " + name + ": " + why;
  Wish wish;
  wish.kind = Wish::Kind::Load;
  wish.name = name;
  return Add(wish);
}

std::string Typist::Save(const std::string& name) {
  const std::string why = WhyPromptCannotTake(name);
  if (!why.empty()) return "cannot save as " + name + ": " + why;
  Wish wish;
  wish.kind = Wish::Kind::Save;
  wish.name = name;
  return Add(wish);
}

std::string Typist::Type(const std::vector<PcKeystroke>& keys, const std::string& progress) {
  Wish wish;
  wish.kind = Wish::Kind::Keys;
  wish.keys = keys;
  wish.name = progress;
  return Add(wish);
}

// Keys already handed out stay in typed_ for TakeTyped, and the notice stays too.
void Typist::Cancel() {
  wishes_.clear();
  keys_.clear();
  queuedKeys_ = 0;
  progress_.clear();
  planned_ = seen_;
}

void Typist::See(const EditorView& view) {
  // The progress line therefore outlasts the last key by one keyboard test, and planned_ follows
  // the designer's own moves while idle.
  seen_ = TypedStateOf(view);
  // Every key typed so far was taken in an earlier frame.
  if (!Busy()) planned_ = seen_, progress_.clear();
}

bool Typist::AtKeyTest(const EditorView& view, size_t keysWaiting, PcKeystroke* key) {
  See(view);
  if (keysWaiting != 0 || !Busy()) return false;
  if (keys_.empty()) {
    // Planned anew from the editor as it stands: every key typed so far has been taken.
    Wish wish = std::move(wishes_.front());
    wishes_.pop_front();
    // From here the wish is counted by the real length of keys_, which may differ from the
    // forecast.
    queuedKeys_ -= wish.keyCount;
    if (seen_.promptMode != 0) {
      Cancel();
      // Set after Cancel, and it lasts until Add accepts another wish.
      notice_ = "stopped: the prompt is open";
      return false;
    }
    TypedState state = seen_;
    std::vector<PcKeystroke> keys;
    Expand(wish, &state, &keys, &progress_);
    keys_.assign(keys.begin(), keys.end());
    // A wish may need no keys, such as going to the cell the cursor is on. The next wish is then
    // tried in the same test, and the call returns false once none is left.
    if (keys_.empty()) return AtKeyTest(view, keysWaiting, key);
  }
  *key = keys_.front();
  keys_.pop_front();
  typed_.push_back(*key);
  return true;
}

int Typist::KeysLeft() const { return static_cast<int>(keys_.size()) + queuedKeys_; }

std::vector<PcKeystroke> Typist::TakeTyped() {
  std::vector<PcKeystroke> typed;
  typed.swap(typed_);
  return typed;
}
