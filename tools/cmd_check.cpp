// check: the brick library as the editor will see it, name by name, against its files.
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

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

int RunCheck(const ToolOptions& options, std::string* error) {
  if (!EnterLibraryFolder(options.folder, error)) return 2;
  std::string list;
  if (!LibraryListPresent() || !ReadWholeFile("Bricks.lst", &list, error)) {
    *error = "no readable Bricks.lst in " + options.folder;
    return 2;
  }
  const ListScan scan = ScanBrickList(list);
  StartEditorLibrary();

  std::string text = "Bricks.lst in " + options.folder + ": " + std::to_string(scan.names.size()) +
                     " names, " + std::to_string(BrickCount) + " bricks loaded\n";
  for (const std::string& note : scan.notes) text += "  list: " + note + "\n";
  text += "code  " + Padded("name", 34) + "kind   bytes\n";

  uint32_t used = 0;
  for (uint16_t i = 0; i < BrickCount; ++i) used += (BrickTable[i] & 1) != 0 ? 1024 : 512;

  std::vector<int> wrong, unfit;
  for (size_t i = 0; i < scan.names.size(); ++i) {
    const ListName& listed = scan.names[i];
    const int code = static_cast<int>(i) + 1;
    std::vector<Finding> findings;
    if (listed.cut) {
      findings.push_back({false, "line " + std::to_string(listed.line) +
                                     ": a name longer than 32 bytes, cut after its 32nd"});
    }
    if (listed.cutRest) {
      findings.push_back({false, "the rest of a name longer than 32 bytes, taken as a name"});
    }
    if (listed.name.find(';') != std::string::npos) {
      findings.push_back(
          {false, "\";\" inside the name: a comment after a name needs a separator first"});
    }

    std::string bytes, reason;
    const bool found = ReadWholeFile(listed.name, &bytes, &reason);
    BrickFileFacts facts;
    std::string kind = "missing";
    std::string size;
    if (found) {
      facts = InspectBrickFile(bytes);
      kind = facts.tall ? "tall" : "short";
      size = std::to_string(facts.size) + " of " + std::to_string(facts.needed);
      findings.insert(findings.end(), facts.findings.begin(), facts.findings.end());
    } else {
      // The reason names the file as the name column shows it, escapes and all.
      const size_t at = reason.find(listed.name);
      if (at != std::string::npos)
        reason.replace(at, listed.name.size(), PrintableName(listed.name));
      findings.push_back({true, reason});
    }

    if (i >= BrickCount) {
      // The loader stops at the first brick that does not fit, so no later brick takes
      // its code; this one and every one after it are left out.
      unfit.push_back(code);
      findings.push_back({true, i >= 256
                                    ? std::string("does not fit: the brick table has 256 entries")
                                    : "does not fit: the pixel store has " +
                                          std::to_string(kPixelStoreBytes - used) + " bytes left"});
    } else if (!found) {
      findings.back().text += "; the editor shows a blank 32 x 16 brick in its place";
    } else if (((BrickTable[i] & 1) != 0) != facts.tall) {
      findings.push_back({true, "loaded with the other height"});
    } else if (facts.pictureKnown) {
      const int off = PixelsInOtherColours(bytes, facts, BrickTable[i]);
      if (off != 0) {
        findings.push_back({true, std::to_string(off) + " pixels show another colour" +
                                      (PaletteFill == 255 ? ": the palette is full" : "")});
      }
    }

    bool defect = false;
    for (const Finding& f : findings) defect = defect || f.defect;
    if (defect) wrong.push_back(code);
    char number[16];
    std::snprintf(number, sizeof number, "%4d  ", code);
    text += number + Padded(PrintableName(listed.name), 34) + Padded(kind, 7) + size + "\n";
    for (const Finding& f : findings) {
      text += std::string("        ") + (f.defect ? "defect: " : "warning: ") + f.text + "\n";
    }
  }

  auto codes = [](const std::vector<int>& numbers) {
    if (numbers.empty()) return std::string("none");
    std::string joined;
    for (int code : numbers) joined += (joined.empty() ? "" : ", ") + std::to_string(code);
    return joined;
  };
  text += "palette: " + std::to_string(PaletteFill - 16) + " of " +
          std::to_string(kClaimableEntries) + " entries claimed\n";
  text += "pixel store: " + std::to_string(used) + " of 65536 bytes used\n";
  text += "do not fit: " + codes(unfit) + "\n";
  if (wrong.empty()) {
    text += "every brick shows as its file pictures it\n";
  } else {
    text += "shown other than their files picture them: " + codes(wrong) + "\n";
  }
  std::fputs(text.c_str(), stdout);
  return wrong.empty() ? 0 : 1;
}
