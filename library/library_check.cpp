// The library check's findings, gathered on the system's own list reader and loader.
#include "library_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "app/app.h"
#include "atomic_file.h"
#include "brick_files.h"
#include "bricks/bricks.h"
#include "editor_library.h"
#include "palette/palette.h"

namespace {

// Compares what the editor loaded into BrickTable, PixelStore and Palette with the bytes of the
// list and its bitmaps. CheckLibrary enters the folder, scans the list, starts the editor's
// library, and then pairs scanned name i with table entry i, so both readings have to agree on
// folder and order. Findings gather on the list or on a brick's row and are sorted into defects
// and warnings at the end. Failures before the start go through Failed, which keeps what the
// report already holds and marks it as not checked.
LibraryReport Failed(LibraryReport report, const std::string& message) {
  report.status = CheckStatus::kNotChecked;
  report.error = message;
  return report;
}

// What the comment that hides names or runs on says, from the scan's note on it.
LibraryProblem LongCommentFinding(const std::string& note, const LongComment& comment) {
  LibraryProblem f;
  f.line = comment.line;
  // A comment that hides no names changes nothing the editor shows, so it stays a warning; one
  // that swallows names is a defect.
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

bool NameLeavesFolder(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return true;
  // Setting bit 0x20 folds ASCII capitals to small letters, so one range test covers both C: and
  // c:.
  const char first = static_cast<char>(name[0] | 0x20);
  if (name.size() >= 2 && name[1] == ':' && first >= 'a' && first <= 'z') return true;
  // Depth counts the parts entered below the folder: a/../b goes 1, 0, 1 and stays inside, while
  // a/../../b falls to -1.
  int depth = 0;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == "..") {
      // Going above the folder counts even when later parts lead back into it, as in ../lib/a.bmp.
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

std::string LeavesFolderText(const std::string& printableName) {
  return printableName +
         " lies outside the library's folder: the editor loads it all the same, so a list from "
         "someone else can show any file of yours this way";
}

void WarnOfNamesOutsideFolder(const std::string& listPath) {
  std::string list, error;
  // The list is read from the current folder, whatever listPath says; if that fails, no warning is
  // printed and the caller is not told.
  if (!ReadWholeFile("Bricks.lst", &list, &error)) return;
  for (const ListName& listed : ScanBrickList(list).names) {
    if (!NameLeavesFolder(listed.name)) continue;
    std::fprintf(stderr, "brickyard-level: warning: %s:%d: %s\n", listPath.c_str(), listed.line,
                 LeavesFolderText(PrintableName(listed.name)).c_str());
  }
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : between) + part;
  return joined;
}

LibraryReport CheckLibrary(const std::string& folder, const std::string& looked) {
  LibraryReport report;
  report.folder = folder;
  std::string error;
  if (!EnterLibraryFolder(folder, &error)) return Failed(report, error);
  report.listPath = ListPathIn(folder);
  std::string list;
  if (!LibraryListPresent()) return Failed(report, NoListText(looked));
  if (!ReadWholeFile("Bricks.lst", &list, &error)) {
    return Failed(report, "cannot read " + report.listPath + ": " + error);
  }
  const ListScan scan = ScanBrickList(list);
  StartEditorLibrary();

  for (size_t i = 0; i < scan.longComments.size(); ++i) {
    // Relies on the scan giving one note for each long comment, in the same order.
    report.listFindings.push_back(LongCommentFinding(scan.notes[i], scan.longComments[i]));
    report.hidden += static_cast<int>(scan.longComments[i].swallowed.size());
  }

  uint32_t used = 0;
  // Bit 0 of a table entry marks a tall brick, 32 x 32 pixels at one byte each; a normal one takes
  // 32 x 16. Two normal bricks and a tall one make 2048.
  for (uint16_t i = 0; i < BrickCount; ++i) used += (BrickTable[i] & 1) != 0 ? 1024 : 512;
  report.storeUsed = used;
  report.paletteClaimed = PaletteFill - 16;

  for (size_t i = 0; i < scan.names.size(); ++i) {
    const ListName& listed = scan.names[i];
    LibraryBrick row;
    // Code 0 is the empty cell in the grid, so the name at index i has code i + 1 but table entry
    // i.
    row.code = static_cast<int>(i) + 1;
    row.name = PrintableName(listed.name);
    auto add = [&](bool defect, const char* kind, const std::string& message) {
      row.findings.push_back({defect, kind, listed.line, row.code, {row.name}, message});
    };
    if (listed.cut) add(false, "long-name", "a name longer than 32 bytes, cut after its 32nd");
    if (listed.cutRest) {
      add(false, "long-name-rest", "the rest of a name longer than 32 bytes, taken as a name");
    }
    if (NameLeavesFolder(listed.name)) add(false, "outside-folder", LeavesFolderText(row.name));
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
      // A name whose path runs through a regular file (ENOTDIR) is missing too. Whatever else
      // stopped the read, such as a folder under that name, counts as unreadable.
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
      // its code; this one and every one after it are left out, whatever their size.
      report.unfit.push_back(row.code);
      const uint32_t left = kPixelStoreBytes - used;
      const uint32_t needed = found && facts.tall ? 1024 : 512;
      // The order of the tests picks the reason. With 65024 bytes used, 512 are left: a tall brick
      // at index BrickCount does not fit, and a normal one after it would, so it is reported as
      // not loaded because the editor had stopped.
      if (i >= 256) {
        add(true, "no-room", "does not fit: the brick table has 256 entries");
      } else if (i == BrickCount || needed > left) {
        add(true, "no-room",
            "does not fit: the pixel store has " + std::to_string(left) + " bytes left");
      } else {
        add(true, "no-room",
            "not loaded: the editor stops at code " + std::to_string(BrickCount + 1) +
                ", the first brick that does not fit");
      }
    } else if (!found) {
      (row.kind == "missing" ? report.missing : report.unreadable) += 1;
    } else {
      ++report.loaded;
      if (((BrickTable[i] & 1) != 0) != facts.tall) {
        add(true, "bitmap", "loaded with the other height");
      } else if (facts.pictureKnown) {
        // Reached only when the heights agree and the header's picture is known, which the pixel
        // comparison needs to pair file pixels with stored ones.
        const int off = PixelsInOtherColours(bytes, facts, BrickTable[i]);
        if (off != 0) {
          add(true, "colours",
              std::to_string(off) + " pixels show another colour" +
                  (PaletteFill == 255 ? ": the palette is full" : ""));
        }
      }
    }
    bool defect = false;
    for (const LibraryProblem& f : row.findings) defect = defect || f.defect;
    if (defect) report.wrong.push_back(row.code);
    // Warnings do not count against a brick: a name cut at 32 bytes still passes if its file loads
    // as pictured.
    if (found && i < BrickCount && !defect) ++report.asPictured;
    report.bricks.push_back(row);
  }
  // The check is over; a host that starts the program next allocates its own.
  FreePixelStore();
  // Done after the loop, because the colour comparison reads the store; the null leaves no pointer
  // to freed memory.
  PixelStore = nullptr;

  report.names = static_cast<int>(scan.names.size());
  // An empty list with nothing hidden passes, as 0 equals 0. A missing, unfit or defective brick
  // keeps asPictured below names.
  const bool sound = report.asPictured == report.names && report.hidden == 0;
  report.status = sound ? CheckStatus::kAsPictured : CheckStatus::kDefects;
  for (const LibraryProblem& f : report.listFindings)
    (f.defect ? report.defects : report.warnings).push_back(f);
  for (const LibraryBrick& row : report.bricks) {
    for (const LibraryProblem& f : row.findings)
      (f.defect ? report.defects : report.warnings).push_back(f);
  }
  return report;
}
