// The key-script reader.
#include "script.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "one_line.h"

namespace {

// Turns a script's text into a list of items in one pass. ParseScript draws tokens through its
// local next, which shares the read position and the line count with fail, and sorts each one:
// quoted text first, then PointerWords, wait and shot, byte: and ext:, and last NamedKeys. Words
// are lowercased for these lookups, while file names keep their case. Items are appended as they
// are read, so a failure leaves the earlier ones in *items.
struct Named {
  uint8_t character;
  uint8_t scanCode;
};

// The PC's scan codes for the keys a script can name; characters carry their BIOS scan code.
const std::map<std::string, Named>& NamedKeys() {
  static const std::map<std::string, Named> keys = [] {
    std::map<std::string, Named> k = {
        {"up", {0, 72}},        {"down", {0, 80}}, {"left", {0, 75}},   {"right", {0, 77}},
        {"home", {0, 71}},      {"end", {0, 79}},  {"pgup", {0, 73}},   {"pgdn", {0, 81}},
        {"ins", {0, 82}},       {"del", {0, 83}},  {"esc", {27, 1}},    {"enter", {13, 28}},
        {"backspace", {8, 14}}, {"tab", {9, 15}},  {"space", {32, 57}}, {"plus", {43, 13}},
        {"minus", {45, 12}},
    };
    for (int n = 1; n <= 10; ++n) {
      const std::string number = std::to_string(n);
      // Character 0 marks an extended key. f1 gets scan code 59 and f10 68; shift+f1 gets 84 and
      // shift+f10 93.
      k[std::string("f").append(number)] = {0, static_cast<uint8_t>(58 + n)};
      k[std::string("shift+f").append(number)] = {0, static_cast<uint8_t>(83 + n)};
    }
    return k;
  }();
  return keys;
}

const std::map<std::string, ScriptItem::Kind>& PointerWords() {
  using Kind = ScriptItem::Kind;
  static const std::map<std::string, Kind> words = {
      {"press", Kind::Press},     {"press2", Kind::PressSecond}, {"move", Kind::Move},
      {"release", Kind::Release}, {"wheel", Kind::Wheel},        {"load", Kind::Load},
      {"save", Kind::Save},       {"idle", Kind::Idle},          {"undo", Kind::Undo},
      {"redo", Kind::Redo},
  };
  return words;
}

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 may be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ParseNumber(const std::string& s, long low, long high, long* value) {
  // Ten digits are enough for the largest limit passed here, 1000000000. Where long has 32 bits,
  // strtol turns 9999999999 into 2147483647, which the range test still refuses. Signs are refused
  // as non-digits.
  if (s.empty() || s.size() > 10) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  *value = std::strtol(s.c_str(), nullptr, 10);
  return *value >= low && *value <= high;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptItem>* items, std::string* error) {
  size_t i = 0;
  int line = 1;
  // Returns false so that a caller can report and leave in one statement; line is the one reading
  // has reached, not always the one where the item began.
  auto fail = [&](const std::string& message) {
    *error = "script line " + std::to_string(line) + ": " + OneLine(message);
    return false;
  };
  // The next token, or "" at the end; quoted text comes back with its quotes.
  auto next = [&](std::string* token) -> bool {
    for (;;) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        if (text[i] == '\n') ++line;
        ++i;
      }
      // A comment starts only where a token could: a#b is one token.
      if (i < text.size() && text[i] == '#') {
        while (i < text.size() && text[i] != '\n') ++i;
        continue;
      }
      break;
    }
    token->clear();
    // The end is a success with an empty token. Nothing else gives one, since even "" comes back
    // as its two quotes.
    if (i >= text.size()) return true;
    if (text[i] == '"') {
      // There is no escape: the next quote closes the text, which may run over several lines.
      const size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return fail("unterminated \"text\"");
      *token = text.substr(i, close - i + 1);
      // Line breaks inside the quotes count too, or later messages would name too early a line.
      for (size_t k = i; k < close; ++k) line += text[k] == '\n';
      i = close + 1;
      return true;
    }
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
      *token += text[i++];
    return true;
  };

  std::string token;
  for (;;) {
    if (!next(&token)) return false;
    if (token.empty()) return true;
    ScriptItem item;
    if (token.front() == '"') {
      // "ab" becomes two Key items with scan code 0, and "" becomes none.
      for (size_t k = 1; k + 1 < token.size(); ++k) {
        item.character = static_cast<uint8_t>(token[k]);
        items->push_back(item);
      }
      continue;
    }
    const std::string word = Lower(token);
    const auto pointer = PointerWords().find(word);
    if (pointer != PointerWords().end()) {
      item.kind = pointer->second;
      if (item.kind == ScriptItem::Kind::Press || item.kind == ScriptItem::Kind::PressSecond ||
          item.kind == ScriptItem::Kind::Move) {
        std::string x, y;
        long px = 0, py = 0;
        // A false here has already set *error. At the end of the text x or y stays empty, and
        // ParseNumber refuses it.
        if (!next(&x) || !next(&y)) return false;
        if (!ParseNumber(x, 0, 639, &px) || !ParseNumber(y, 0, 479, &py)) {
          return fail("'" + word + "' needs a pixel X Y of the 640 x 480 screen");
        }
        item.x = static_cast<int>(px), item.y = static_cast<int>(py);
      } else if (item.kind == ScriptItem::Kind::Wheel) {
        std::string n;
        if (!next(&n)) return false;
        // ParseNumber takes digits only, so the sign is cut off first and put back after: -3 is
        // read as 3, then negated.
        const bool negative = !n.empty() && n[0] == '-';
        if (!ParseNumber(negative ? n.substr(1) : n, 0, 255, &item.steps)) {
          return fail("'wheel' needs a number of notches, not '" + n + "'");
        }
        if (negative) item.steps = -item.steps;
      } else if (item.kind == ScriptItem::Kind::Load || item.kind == ScriptItem::Kind::Save) {
        if (!next(&item.path)) return false;
        // Tested before front(), which needs a character to look at.
        if (item.path.empty()) return fail("'" + word + "' needs a level's name");
        if (item.path.front() == '"') item.path = item.path.substr(1, item.path.size() - 2);
      }
      items->push_back(item);
      continue;
    }
    if (word == "wait" || word == "shot") {
      std::string argument;
      if (!next(&argument)) return false;
      if (argument.empty()) return fail("'" + word + "' needs an argument");
      if (word == "wait") {
        item.kind = ScriptItem::Kind::Wait;
        if (!ParseNumber(argument, 0, 1000000000, &item.steps)) {
          return fail("'wait' needs a step count, not '" + argument + "'");
        }
      } else {
        item.kind = ScriptItem::Kind::Shot;
        item.path = argument.front() == '"' ? argument.substr(1, argument.size() - 2) : argument;
      }
    } else if (word.rfind("byte:", 0) == 0 || word.rfind("ext:", 0) == 0) {
      // Only the two prefixes reach this branch, so the first letter tells them apart. byte:
      // starts at 1 because character 0 would mean an extended key.
      const bool extended = word[0] == 'e';
      long value = 0;
      if (!ParseNumber(word.substr(extended ? 4 : 5), extended ? 0 : 1, 255, &value)) {
        return fail("bad key '" + token + "'");
      }
      item.character = extended ? 0 : static_cast<uint8_t>(value);
      item.scanCode = extended ? static_cast<uint8_t>(value) : 0;
    } else {
      const auto found = NamedKeys().find(word);
      if (found == NamedKeys().end()) return fail("unknown key '" + token + "'");
      item.character = found->second.character;
      item.scanCode = found->second.scanCode;
    }
    items->push_back(item);
  }
}
