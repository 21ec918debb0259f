// The level's text form: writing the grid and reading it back with line and column errors.
#include "level_text.h"

#include <string>

namespace {

// Converts a level between its 640 bytes and an editable grid of text, such that what
// LevelGridText writes parses back to the same bytes. ParseLevelText takes the text line by line:
// it strips the line ending and comment, tries for a row label, then reads the cells. It stops at
// the first error, reporting its position through Fail. Cells gather in a local copy, so the
// caller's level changes only when the whole text is good.
const char kHexDigits[] = "0123456789ABCDEF";

// Gives -1 for anything but a hex digit, so callers must test for >= 0 before using the value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Printable(const std::string& token) {
  std::string shown;
  for (char c : token) {
    // Taken as unsigned so that bytes from 128 up do not turn negative where char is signed; byte
    // 0xE9 comes out as \xE9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHexDigits[byte >> 4];
      shown += kHexDigits[byte & 15];
    }
  }
  return shown;
}

// Returns false so that a caller can report an error and leave in one return statement.
bool Fail(TextError* error, int line, int column, const std::string& message) {
  error->line = line;
  error->column = column;
  error->message = message;
  return false;
}

// A row label at i: "y", blanks, the row's number, blanks, "|". On success i is past the
// bar and *row the number; false when the line has no label there (i unchanged).
bool ReadRowLabel(const std::string& line, size_t* i, int* row) {
  size_t at = *i;
  if (at >= line.size() || (line[at] != 'y' && line[at] != 'Y')) return false;
  ++at;
  while (at < line.size() && IsBlank(line[at])) ++at;
  const size_t digits = at;
  int number = 0;
  // Three digits at most keep the number small. In "y 1234 |" the scan stops at the 4, the bar
  // test fails, and the line is read as cells instead.
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - digits < 3) {
    number = number * 10 + (line[at++] - '0');
  }
  if (at == digits) return false;
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at >= line.size() || line[at] != '|') return false;
  *i = at + 1;
  *row = number;
  return true;
}

}  // namespace

std::string LevelGridText(const LevelBytes& level) {
  std::string text;
  // The exact length: 7 characters of label, then 64 digits, 31 spaces and a line feed, which make
  // 32 * 3. That is 103 a line and 2060 in all.
  text.reserve(kLevelRows * (7 + kLevelColumns * 3));
  for (int y = 0; y < kLevelRows; ++y) {
    text += y < 10 ? "y  " : "y ";
    text += std::to_string(y);
    text += " | ";
    for (int x = 0; x < kLevelColumns; ++x) {
      const uint8_t code = level.At(x, y);
      if (x != 0) text += ' ';
      if (code == 0) {
        text += "..";
      } else {
        text += kHexDigits[code >> 4];
        text += kHexDigits[code & 15];
      }
    }
    text += '\n';
  }
  return text;
}

bool ParseLevelText(const std::string& text, LevelBytes* level, TextError* error) {
  LevelBytes parsed{};
  int rows = 0;
  int lineNumber = 0;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    ++lineNumber;
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string line = text.substr(lineStart, lineEnd - lineStart);
    // Without a final line feed this lands one past the end, which also ends the loop. A final
    // line feed starts no extra line.
    lineStart = lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t comment = line.find('#');
    // Cutting from the end leaves the columns of the remaining cells as they are in the file. A
    // "#" directly after a cell ends that cell too.
    if (comment != std::string::npos) line.erase(comment);

    int cells = 0;
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t labelAt = i;
    int labelRow = 0;
    const bool labelled = ReadRowLabel(line, &i, &labelRow);
    if (labelled) {
      const int column = static_cast<int>(labelAt) + 1;
      if (rows == kLevelRows) return Fail(error, lineNumber, column, "more than 20 grid lines");
      // rows counts only finished grid lines, so blank and comment lines do not shift the expected
      // label. After rows 0..3, a label y 5 fails because rows is 4.
      if (labelRow != rows) {
        return Fail(error, lineNumber, column,
                    "row label y " + std::to_string(labelRow) + " on the line of row " +
                        std::to_string(rows) + ": rows go from y 0 to y 19 in order");
      }
    }
    for (;;) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i == line.size()) break;
      const size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      const std::string token = line.substr(start, i - start);
      const int column = static_cast<int>(start) + 1;
      // Catches an unlabelled 21st line at its first cell, before the store below would write past
      // cell 639. Trailing blank or comment lines have no cell and pass.
      if (cells == 0 && rows == kLevelRows) {
        return Fail(error, lineNumber, column, "more than 20 grid lines");
      }
      if (cells == kLevelColumns) {
        return Fail(error, lineNumber, column, "more than 32 cells on a grid line");
      }
      int code;
      if (token == "..") {
        code = 0;
      } else if (token.size() == 2 && HexValue(token[0]) >= 0 && HexValue(token[1]) >= 0) {
        code = HexValue(token[0]) * 16 + HexValue(token[1]);
      } else {
        return Fail(error, lineNumber, column,
                    "cell '" + Printable(token) + "' is neither two hex digits nor ..");
      }
      parsed.cell[rows * kLevelColumns + cells] = static_cast<uint8_t>(code);
      ++cells;
    }
    // A label with no cells after it is not skipped as blank: it goes on to fail as a line of 0
    // cells.
    if (cells == 0 && !labelled) continue;
    if (cells < kLevelColumns) {
      return Fail(error, lineNumber, static_cast<int>(line.size()) + 1,
                  "grid line has " + std::to_string(cells) + " cells, needs 32");
    }
    ++rows;
  }
  if (rows < kLevelRows) {
    // The end of the text: after its last line, or on it when that line has no line feed.
    int line = lineNumber + 1;
    // Text ending in a line feed, or empty text, is reported at column 1 of the line after the
    // last. If the last line is a full labelled row of 102 characters without a line feed, the
    // error is at column 103 of that row.
    int column = 1;
    if (!text.empty() && text.back() != '\n') {
      const size_t lastBreak = text.rfind('\n');
      const size_t lastLine = lastBreak == std::string::npos ? 0 : lastBreak + 1;
      line = lineNumber;
      column = static_cast<int>(text.size() - lastLine) + 1;
    }
    return Fail(error, line, column, "text has " + std::to_string(rows) + " grid lines, needs 20");
  }
  *level = parsed;
  return true;
}
