// Fuzz target: the headless host's key scripts, read by ParseScript. A script is either
// read as a plain reading of the language reads it (the same keys, waits, shots and pointer
// steps in the same order) or refused with one line that names a line of the script.
#include "script.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

using Kind = ScriptItem::Kind;

// The named keys as the manual lists them: character and scan code.
const std::map<std::string, std::pair<int, int>>& Names() {
  // Built on the first call and kept for the rest of the run, so the inputs that follow share one
  // table.
  static const std::map<std::string, std::pair<int, int>> names = [] {
    std::map<std::string, std::pair<int, int>> n = {
        {"up", {0, 72}},        {"down", {0, 80}}, {"left", {0, 75}},   {"right", {0, 77}},
        {"home", {0, 71}},      {"end", {0, 79}},  {"pgup", {0, 73}},   {"pgdn", {0, 81}},
        {"ins", {0, 82}},       {"del", {0, 83}},  {"esc", {27, 1}},    {"enter", {13, 28}},
        {"backspace", {8, 14}}, {"tab", {9, 15}},  {"space", {32, 57}}, {"plus", {43, 13}},
        {"minus", {45, 12}}};
    const int f[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68};
    for (int k = 0; k < 10; ++k) {
      // F1 to F10 take scan codes 59 to 68 and the shifted ones lie 25 higher: "f1" is 59,
      // "shift+f1" 84, "shift+f10" 93.
      n["f" + std::to_string(k + 1)] = {0, f[k]};
      n["shift+f" + std::to_string(k + 1)] = {0, f[k] + 25};
    }
    return n;
  }();
  return names;
}

// The cast matters: isspace is undefined for a negative char, and fuzz input holds bytes above
// 127. Carriage returns count as space, so CR LF line ends split tokens too.
bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Digits only, at most ten of them, within [low, high].
bool Number(const std::string& s, long low, long high, long* value) {
  // The limit is on characters, not on the value: ten zeros and a 1 make eleven digits and are
  // refused, although the number is 1.
  if (s.empty() || s.size() > 10) return false;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  // The value is stored even when it is out of range, so callers must go by the result.
  return v >= low && v <= high;
}

// Tokens split at white space; "#" at a token's start comments out the rest of its line;
// a token starting with a quote runs to the next quote, over line ends too.
bool Tokens(const std::string& text, std::vector<std::string>* tokens) {
  size_t i = 0;
  while (i < text.size()) {
    if (Space(text[i])) {
      ++i;
    } else if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text[i] == '"') {
      // There is no escape for a quote inside the text, and a quote that is never closed refuses
      // the whole script.
      const size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return false;
      tokens->push_back(text.substr(i, close + 1 - i));
      // A new token may start right after the closing quote, with no space between: "ab"up gives
      // two tokens.
      i = close + 1;
    } else {
      const size_t start = i;
      while (i < text.size() && !Space(text[i])) ++i;
      // Inside a word, "#" and quotes are ordinary characters: up#1 is one token, which no key
      // name matches.
      tokens->push_back(text.substr(start, i - start));
    }
  }
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Walks the tokens once, each command taking its own arguments by moving t on. On false, items may
// hold the steps read so far.
bool Reference(const std::string& text, std::vector<ScriptItem>* items) {
  std::vector<std::string> tokens;
  if (!Tokens(text, &tokens)) return false;
  for (size_t t = 0; t < tokens.size(); ++t) {
    const std::string& token = tokens[t];
    ScriptItem item;
    if (token[0] == '"') {
      // Each byte between the quotes becomes a key step of its own, line ends included; an empty
      // pair of quotes gives no step.
      for (size_t k = 1; k + 1 < token.size(); ++k) {
        item.character = static_cast<uint8_t>(token[k]);
        items->push_back(item);
      }
      // Skips the shared push_back at the end, which would add the last character a second time.
      continue;
    }
    // Only the command word ignores case; arguments are taken from the tokens themselves, so paths
    // keep their capitals.
    const std::string word = Lower(token);
    long value = 0;
    if (word == "wait" || word == "shot") {
      if (++t == tokens.size()) return false;
      const std::string& argument = tokens[t];
      if (word == "wait") {
        item.kind = Kind::Wait;
        if (!Number(argument, 0, 1000000000, &item.steps)) return false;
      } else {
        item.kind = Kind::Shot;
        // Tokens lets a quoted token through only with both quotes, so its size is at least 2 and
        // the subtraction cannot wrap. A path of two words therefore needs quotes.
        item.path = argument[0] == '"' ? argument.substr(1, argument.size() - 2) : argument;
      }
    } else if (word == "press" || word == "press2" || word == "move") {
      item.kind = word == "move" ? Kind::Move : word == "press" ? Kind::Press : Kind::PressSecond;
      long x = 0, y = 0;
      // The count is tested first, so neither argument is read past the end: "press 10 20" has t =
      // 0 and three tokens, and 2 >= 3 is false.
      if (t + 2 >= tokens.size() || !Number(tokens[t + 1], 0, 639, &x) ||
          !Number(tokens[t + 2], 0, 479, &y)) {
        return false;
      }
      item.x = static_cast<int>(x), item.y = static_cast<int>(y);
      // Leaves t on the second coordinate; the loop's own step then moves to the next command.
      t += 2;
    } else if (word == "wheel") {
      if (++t == tokens.size()) return false;
      const std::string& n = tokens[t];
      // Number takes digits only, so the sign is removed here and put back below: "-5" is read as
      // 5 and becomes -5. A lone "-" leaves an empty string, which is refused, as is "+5".
      const bool negative = n[0] == '-';
      item.kind = Kind::Wheel;
      if (!Number(negative ? n.substr(1) : n, 0, 255, &item.steps)) return false;
      if (negative) item.steps = -item.steps;
    } else if (word == "load" || word == "save") {
      if (++t == tokens.size()) return false;
      const std::string& name = tokens[t];
      item.kind = word == "load" ? Kind::Load : Kind::Save;
      item.path = name[0] == '"' ? name.substr(1, name.size() - 2) : name;
    } else if (word == "release" || word == "idle" || word == "undo" || word == "redo") {
      item.kind = word == "release" ? Kind::Release
                  : word == "idle"  ? Kind::Idle
                  : word == "undo"  ? Kind::Undo
                                    : Kind::Redo;
    } else if (word.compare(0, 5, "byte:") == 0) {
      // Zero is refused here but accepted by "ext:" below.
      if (!Number(word.substr(5), 1, 255, &value)) return false;
      item.character = static_cast<uint8_t>(value);
    } else if (word.compare(0, 4, "ext:") == 0) {
      if (!Number(word.substr(4), 0, 255, &value)) return false;
      item.scanCode = static_cast<uint8_t>(value);
    } else {
      const auto named = Names().find(word);
      if (named == Names().end()) return false;
      item.character = static_cast<uint8_t>(named->second.first);
      item.scanCode = static_cast<uint8_t>(named->second.second);
    }
    items->push_back(item);
  }
  return true;
}

// Puts a step into words that serve both for the comparison and for the failure message. Only the
// fields its kind uses appear, so a difference in any other field goes unnoticed.
std::string Describe(const ScriptItem& item) {
  switch (item.kind) {
    case Kind::Key:
      return "key " + std::to_string(item.character) + "/" + std::to_string(item.scanCode);
    case Kind::Wait:
      return "wait " + std::to_string(item.steps);
    case Kind::Shot:
      return "shot " + item.path;
    case Kind::Press:
    case Kind::PressSecond:
    case Kind::Move:
      // The second button stays distinct in the text: "press second 10,20" against "press 10,20".
      return std::string(item.kind == Kind::Move ? "move " : "press ") +
             (item.kind == Kind::PressSecond ? "second " : "") + std::to_string(item.x) + "," +
             std::to_string(item.y);
    case Kind::Wheel:
      return "wheel " + std::to_string(item.steps);
    case Kind::Load:
    case Kind::Save:
      return (item.kind == Kind::Load ? "load " : "save ") + item.path;
    case Kind::Release:
      return "release";
    case Kind::Idle:
      return "idle";
    case Kind::Undo:
      return "undo";
    case Kind::Redo:
      return "redo";
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptItem> items, expected;
  std::string error;
  const bool read = ParseScript(text, &items, &error);
  const bool valid = Reference(text, &expected);
  // Both readers must agree on whether the script is valid before anything else is compared.
  if (read != valid) {
    Fail(read ? "a script the language refuses was read" : "a valid script was refused: " + error,
         "script");
  }
  if (!read) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    const std::string prefix = "script line ";
    size_t digits = 0;
    long line = 0;
    while (prefix.size() + digits < error.size() &&
           std::isdigit(static_cast<unsigned char>(error[prefix.size() + digits]))) {
      line = line * 10 + (error[prefix.size() + digits] - '0');
      ++digits;
    }
    // The number must be there and lie within the script, and the message must hold no line break
    // of either kind.
    if (error.compare(0, prefix.size(), prefix) != 0 || digits == 0 || line < 1 || line > lines ||
        error.find('\n') != std::string::npos || error.find('\r') != std::string::npos) {
      Fail("a refusal that names no line of the script in one line: " + error, "script");
    }
    return 0;
  }
  if (items.size() != expected.size())
    Fail(
        std::to_string(items.size()) + " steps read, " + std::to_string(expected.size()) + " named",
        "script");
  for (size_t i = 0; i < items.size(); ++i) {
    // Compared in order, so the first step reported is the earliest one that differs.
    if (Describe(items[i]) != Describe(expected[i]))
      Fail("step " + std::to_string(i) + " read as " + Describe(items[i]) + ", named " +
               Describe(expected[i]),
           "script");
  }
  return 0;
}
