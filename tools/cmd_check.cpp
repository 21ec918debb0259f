// check: the brick library as the editor will see it, name by name, against its files; as
// text for people, one line a problem with --quiet, or one JSON object with --json.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "brick_files.h"
#include "bricks/bricks.h"
#include "editor_library.h"
#include "level_tool.h"
#include "palette/palette.h"

namespace {

constexpr int kClaimableEntries = 239;  // 16..254

// A defect (the editor shows other than the list and its files say) or a warning.
// kind is one of the words the manual lists for --json.
struct Problem {
  bool defect = false;
  std::string kind;
  int line = 0;
  int code = 0;  // 0: the list's own
  std::vector<std::string> names;
  std::string message;
};

struct Row {
  int code = 0;
  std::string name, kind, size;
  std::vector<Problem> findings;
};

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : between) + part;
  return joined;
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
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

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

int Fail(const ToolOptions& options, const std::string& message, std::string* error) {
  *error = message;
  if (options.json) std::printf("{\"status\": 2, \"error\": %s}\n", Json(message).c_str());
  return 2;
}

// What the comment that hides names or runs on says, from the scan's note on it.
Problem LongCommentFinding(const std::string& note, const LongComment& comment) {
  Problem f;
  f.line = comment.line;
  if (comment.swallowed.empty()) {
    f.kind = "comment";
    f.message = note;
    return f;
  }
  f.defect = true;
  f.kind = "swallowed";
  std::vector<std::string> where;
  for (const ListName& name : comment.swallowed) {
    f.names.push_back(PrintableName(name.name));
    where.push_back(PrintableName(name.name) + " (line " + std::to_string(name.line) + ")");
  }
  f.message = note + "; it hides " + Joined(where, ", ") +
              ": end the comment with CR LF, or write the list with brickyard-level list";
  return f;
}

}  // namespace

int RunCheck(const ToolOptions& options, std::string* error) {
  std::string looked;
  const std::string folder = LibraryFolder(options, {}, &looked);
  if (!EnterLibraryFolder(folder, error)) return Fail(options, *error, error);
  const std::string listPath = ListPathIn(folder);
  std::string list;
  if (!LibraryListPresent()) return Fail(options, "no Bricks.lst in " + looked, error);
  if (!ReadWholeFile("Bricks.lst", &list, error)) {
    return Fail(options, "cannot read " + listPath + ": " + *error, error);
  }
  const ListScan scan = ScanBrickList(list);
  StartEditorLibrary();

  std::vector<Problem> listFindings;
  int hidden = 0;
  for (size_t i = 0; i < scan.longComments.size(); ++i) {
    listFindings.push_back(LongCommentFinding(scan.notes[i], scan.longComments[i]));
    hidden += static_cast<int>(scan.longComments[i].swallowed.size());
  }

  uint32_t used = 0;
  for (uint16_t i = 0; i < BrickCount; ++i) used += (BrickTable[i] & 1) != 0 ? 1024 : 512;

  int loaded = 0, asPictured = 0, missing = 0, unreadable = 0;
  std::vector<int> wrong, unfit;
  std::vector<Row> rows;
  for (size_t i = 0; i < scan.names.size(); ++i) {
    const ListName& listed = scan.names[i];
    Row row;
    row.code = static_cast<int>(i) + 1;
    row.name = PrintableName(listed.name);
    auto add = [&](bool defect, const char* kind, const std::string& message) {
      row.findings.push_back({defect, kind, listed.line, row.code, {row.name}, message});
    };
    if (listed.cut) add(false, "long-name", "a name longer than 32 bytes, cut after its 32nd");
    if (listed.cutRest) {
      add(false, "long-name-rest", "the rest of a name longer than 32 bytes, taken as a name");
    }
    if (listed.name.find(';') != std::string::npos) {
      add(false, "semicolon",
          "\";\" inside the name: a comment after a name needs a separator first");
    }

    std::string bytes, reason;
    const bool found = ReadWholeFile(listed.name, &bytes, &reason);
    BrickFileFacts facts;
    if (found) {
      facts = InspectBrickFile(bytes);
      row.kind = facts.tall ? "tall" : "normal";
      row.size = std::to_string(facts.size) + " of " + std::to_string(facts.needed);
      for (const Finding& f : facts.findings)
        add(f.defect, f.defect ? "bitmap" : "top-down", f.text);
    } else {
      struct stat info;
      const bool absent =
          stat(listed.name.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
      row.kind = absent ? "missing" : "unreadable";
      // The reason names the file as the name column shows it, escapes and all.
      const size_t at = reason.find(listed.name);
      if (at != std::string::npos) reason.replace(at, listed.name.size(), row.name);
      if (i < BrickCount)
        reason += "; the editor shows a blank normal brick (32 x 16) in its place";
      add(true, row.kind.c_str(), reason);
    }

    if (i >= BrickCount) {
      // The loader stops at the first brick that does not fit, so no later brick takes
      // its code; this one and every one after it are left out.
      unfit.push_back(row.code);
      add(true, "no-room",
          i >= 256 ? std::string("does not fit: the brick table has 256 entries")
                   : "does not fit: the pixel store has " +
                         std::to_string(kPixelStoreBytes - used) + " bytes left");
    } else if (!found) {
      (row.kind == "missing" ? missing : unreadable) += 1;
    } else {
      ++loaded;
      if (((BrickTable[i] & 1) != 0) != facts.tall) {
        add(true, "bitmap", "loaded with the other height");
      } else if (facts.pictureKnown) {
        const int off = PixelsInOtherColours(bytes, facts, BrickTable[i]);
        if (off != 0) {
          add(true, "colours",
              std::to_string(off) + " pixels show another colour" +
                  (PaletteFill == 255 ? ": the palette is full" : ""));
        }
      }
    }
    bool defect = false;
    for (const Problem& f : row.findings) defect = defect || f.defect;
    if (defect) wrong.push_back(row.code);
    if (found && i < BrickCount && !defect) ++asPictured;
    rows.push_back(row);
  }
  const bool sound = asPictured == static_cast<int>(scan.names.size()) && hidden == 0;
  const int status = sound ? 0 : 1;

  std::vector<Problem> defects, warnings;
  for (const Problem& f : listFindings) (f.defect ? defects : warnings).push_back(f);
  for (const Row& row : rows) {
    for (const Problem& f : row.findings) (f.defect ? defects : warnings).push_back(f);
  }
  auto codes = [](const std::vector<int>& numbers) {
    if (numbers.empty()) return std::string("none");
    std::vector<std::string> parts;
    for (int code : numbers) parts.push_back(std::to_string(code));
    return Joined(parts, ", ");
  };

  std::string text;
  if (options.json) {
    const int notFitting = static_cast<int>(unfit.size());
    text = "{\"status\": " + std::to_string(status) + ", \"list\": " + Json(listPath) +
           ",\n \"counts\": {\"names\": " + std::to_string(scan.names.size()) +
           ", \"loaded\": " + std::to_string(loaded) +
           ", \"asPictured\": " + std::to_string(asPictured) +
           ", \"missing\": " + std::to_string(missing) +
           ", \"unreadable\": " + std::to_string(unreadable) +
           ", \"noRoom\": " + std::to_string(notFitting) +
           ", \"hidden\": " + std::to_string(hidden) +
           "},\n \"palette\": {\"claimed\": " + std::to_string(PaletteFill - 16) +
           ", \"entries\": " + std::to_string(kClaimableEntries) +
           "}, \"store\": {\"used\": " + std::to_string(used) +
           ", \"bytes\": 65536},\n \"defects\": " + JsonList(defects) +
           ",\n \"warnings\": " + JsonList(warnings) + "}\n";
  } else if (options.quiet) {
    for (const Problem& f : defects) {
      text += listPath + ":" + std::to_string(f.line) + ": ";
      if (f.code != 0) text += std::to_string(f.code) + " " + f.names[0] + ": ";
      text += f.message + "\n";
    }
  } else {
    std::string loadedText = std::to_string(loaded) + " loaded";
    if (asPictured < loaded)
      loadedText += " (" + std::to_string(loaded - asPictured) + " shown otherwise)";
    std::vector<std::string> counts = {loadedText};
    if (missing > 0) counts.push_back(std::to_string(missing) + " missing");
    if (unreadable > 0) counts.push_back(std::to_string(unreadable) + " unreadable");
    if (!unfit.empty()) {
      counts.push_back(std::to_string(unfit.size()) +
                       (unfit.size() == 1 ? " does not fit" : " do not fit"));
    }
    text = "Bricks.lst in " + folder + ": " + std::to_string(scan.names.size()) +
           (scan.names.size() == 1 ? " name: " : " names: ") + Joined(counts, ", ");
    if (hidden > 0) text += "; " + std::to_string(hidden) + " more hidden in comments";
    text += "\n";
    for (const Problem& f : listFindings) {
      text += std::string("  list: ") + (f.defect ? "defect: " : "warning: ") + f.message + "\n";
    }
    text += "code  " + Padded("name", 34) + "kind        bytes\n";
    for (const Row& row : rows) {
      char number[16];
      std::snprintf(number, sizeof number, "%4d  ", row.code);
      std::string line = number + Padded(row.name, 34) + Padded(row.kind, 12) + row.size;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line + "\n";
      for (const Problem& f : row.findings) {
        std::string message = f.message;
        if (f.kind == "long-name") message = "line " + std::to_string(f.line) + ": " + message;
        text += std::string("        ") + (f.defect ? "defect: " : "warning: ") + message + "\n";
      }
    }
    text += "palette: " + std::to_string(PaletteFill - 16) + " of " +
            std::to_string(kClaimableEntries) + " entries claimed\n";
    text += "pixel store: " + std::to_string(used) + " of 65536 bytes used\n";
    text += "do not fit: " + codes(unfit) + "\n";
    if (sound) {
      text += scan.names.empty() ? "the list names no brick\n"
                                 : "every name loads as its file pictures it\n";
    } else {
      if (!wrong.empty())
        text += "shown other than their files picture them: " + codes(wrong) + "\n";
      if (hidden > 0) {
        text += "hidden in comments, never loaded: " + std::to_string(hidden) +
                (hidden == 1 ? " name\n" : " names\n");
      }
    }
  }
  std::fputs(text.c_str(), stdout);
  return status;
}
