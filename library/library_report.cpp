// The library check's report (library_check.cpp) as text for people, one line a problem,
// or one JSON object: what brickyard-level check and the page's check print.
#include "library_report.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bricks/bricks.h"
#include "library_check.h"

namespace {

using Problem = LibraryProblem;

// Text already as wide as the column comes back whole, never cut, so the next column then follows
// it without a blank.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// A JSON string: quotes, backslashes and control bytes escaped, other bytes above 127 as
// the code points of their Latin-1 reading, so the object is valid UTF-8 whatever a name holds.
std::string Json(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 32 || byte > 126) {
      // Six characters and the closing zero need 7 bytes, since a byte never takes more than two
      // of the four hex digits.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Each name is quoted before the join, so a comma or quote inside a name cannot split the array.
// Code 0 is written as null, in step with the problem lines, which leave the code out for it.
std::string JsonFinding(const Problem& f) {
  std::vector<std::string> names;
  for (const std::string& name : f.names) names.push_back(Json(name));
  return "{\"kind\": " + Json(f.kind) + ", \"line\": " + std::to_string(f.line) +
         ", \"code\": " + (f.code == 0 ? std::string("null") : std::to_string(f.code)) +
         ", \"names\": [" + Joined(names, ", ") + "], \"message\": " + Json(f.message) + "}";
}

std::string JsonList(const std::vector<Problem>& findings) {
  if (findings.empty()) return "[]";
  std::vector<std::string> items;
  for (const Problem& f : findings) items.push_back("  " + JsonFinding(f));
  return "[\n" + Joined(items, ",\n") + "\n ]";
}

// Sets *error in every form, but prints only for JSON, so a reader of that form still gets an
// object; in the other forms standard output stays empty and the caller has the message to show.
int Fail(ReportForm form, const std::string& message, std::string* error) {
  *error = message;
  if (form == ReportForm::kJson)
    std::printf("{\"status\": 2, \"error\": %s}\n", Json(message).c_str());
  return 2;
}

}  // namespace

int PrintLibraryReport(const LibraryReport& r, ReportForm form, std::string* error) {
  if (r.status == CheckStatus::kNotChecked) return Fail(form, r.error, error);
  // Brick codes as a comma-separated list; an empty list reads "none", so the "do not fit" line is
  // never left blank.
  auto codes = [](const std::vector<int>& numbers) {
    if (numbers.empty()) return std::string("none");
    std::vector<std::string> parts;
    for (int code : numbers) parts.push_back(std::to_string(code));
    return Joined(parts, ", ");
  };

  std::string text;
  if (form == ReportForm::kJson) {
    // The status in the object is the same number the function returns. Text taken from the report
    // goes through Json; the numbers go in bare.
    text = "{\"status\": " + std::to_string(static_cast<int>(r.status)) +
           ", \"list\": " + Json(r.listPath) +
           ",\n \"counts\": {\"names\": " + std::to_string(r.names) +
           ", \"loaded\": " + std::to_string(r.loaded) +
           ", \"asPictured\": " + std::to_string(r.asPictured) +
           ", \"missing\": " + std::to_string(r.missing) +
           ", \"unreadable\": " + std::to_string(r.unreadable) +
           ", \"noRoom\": " + std::to_string(r.unfit.size()) +
           ", \"hidden\": " + std::to_string(r.hidden) +
           "},\n \"palette\": {\"claimed\": " + std::to_string(r.paletteClaimed) +
           ", \"entries\": " + std::to_string(kClaimableEntries) +
           "}, \"store\": {\"used\": " + std::to_string(r.storeUsed) +
           ", \"bytes\": " + std::to_string(kPixelStoreBytes) +
           "},\n \"defects\": " + JsonList(r.defects) +
           ",\n \"warnings\": " + JsonList(r.warnings) + "}\n";
  } else if (form == ReportForm::kProblems) {
    // Warnings are not printed in this form, so no output means no defects. A defect with a
    // nonzero code must carry at least one name, because names[0] is read unchecked.
    for (const Problem& f : r.defects) {
      text += r.listPath + ":" + std::to_string(f.line) + ": ";
      if (f.code != 0) text += std::to_string(f.code) + " " + f.names[0] + ": ";
      text += f.message + "\n";
    }
  } else {
    std::string loadedText = std::to_string(r.loaded) + " loaded";
    // With 5 loaded and 3 as pictured this reads "5 loaded (2 shown otherwise)".
    if (r.asPictured < r.loaded)
      loadedText += " (" + std::to_string(r.loaded - r.asPictured) + " shown otherwise)";
    // The loaded count always stands, even at 0; the others join it only when there is something
    // to tell.
    std::vector<std::string> counts = {loadedText};
    if (r.missing > 0) counts.push_back(std::to_string(r.missing) + " missing");
    if (r.unreadable > 0) counts.push_back(std::to_string(r.unreadable) + " unreadable");
    if (!r.unfit.empty()) {
      counts.push_back(std::to_string(r.unfit.size()) +
                       (r.unfit.size() == 1 ? " does not fit" : " do not fit"));
    }
    text = "Bricks.lst in " + r.folder + ": " + std::to_string(r.names) +
           (r.names == 1 ? " name: " : " names: ") + Joined(counts, ", ");
    if (r.hidden > 0) text += "; " + std::to_string(r.hidden) + " more hidden in comments";
    text += "\n";
    for (const Problem& f : r.listFindings) {
      text += std::string("  list: ") + (f.defect ? "defect: " : "warning: ") + f.message + "\n";
    }
    // The widths must match the rows below: 6 for the code, 34 for the name, 12 for the kind. A
    // name of 32 bytes, the longest the list loader passes on, still leaves two blanks.
    text += "code  " + Padded("name", 34) + "kind        bytes\n";
    for (const LibraryBrick& row : r.bricks) {
      char number[16];
      std::snprintf(number, sizeof number, "%4d  ", row.code);
      // An empty size would leave the padding at the line's end, so trailing blanks are trimmed.
      std::string line = number + Padded(row.name, 34) + Padded(row.kind, 12) + row.size;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line + "\n";
      for (const Problem& f : row.findings) {
        std::string message = f.message;
        // The table shows no list lines, so this kind of finding names its own.
        if (f.kind == "long-name") message = "line " + std::to_string(f.line) + ": " + message;
        text += std::string("        ") + (f.defect ? "defect: " : "warning: ") + message + "\n";
      }
    }
    text += "palette: " + std::to_string(r.paletteClaimed) + " of " +
            std::to_string(kClaimableEntries) + " entries claimed\n";
    text += "pixel store: " + std::to_string(r.storeUsed) + " of " +
            std::to_string(kPixelStoreBytes) + " bytes used\n";
    text += "do not fit: " + codes(r.unfit) + "\n";
    // An empty list gets its own sentence, as "every name loads" would be true of it but
    // misleading.
    if (r.status == CheckStatus::kAsPictured) {
      text +=
          r.names == 0 ? "the list names no brick\n" : "every name loads as its file pictures it\n";
    } else {
      if (!r.wrong.empty())
        text += "shown other than their files picture them: " + codes(r.wrong) + "\n";
      if (r.hidden > 0) {
        text += "hidden in comments, never loaded: " + std::to_string(r.hidden) +
                (r.hidden == 1 ? " name\n" : " names\n");
      }
    }
  }
  // The text is written as it is, not as a format, so a percent sign in a name or path prints
  // unchanged.
  std::fputs(text.c_str(), stdout);
  return static_cast<int>(r.status);
}
