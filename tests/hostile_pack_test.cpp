// A shared level pack is a stranger's folder: links it holds, dangling or live, at every name
// the editor, the hosts and the tools write, are never written through. After each write the
// folder beside the pack is exactly as it was, each link at a name written is replaced by the
// new file, and each link at a name not written is left alone. And saves killed at random
// moments leave nothing that outlives the next start, or that stops a later save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "editor/editor.h"
#include "keep_level.h"
#include "machine.h"
#include "platform/pc/machine.h"
#include "png_file.h"

namespace {

namespace fs = std::filesystem;

// Every file below a folder (links as links), with its bytes or its link's target.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (entry.is_symlink()) {
      contents[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      contents[name] = ReadFile(entry.path().string());
    } else {
      contents[name] = "folder";
    }
  }
  return contents;
}

struct Writer {
  const char* what;
  // The names the write may make or replace, the first being the one it writes.
  std::vector<std::string> names;
  std::function<void(const std::string& pack)> write;
};

// The editor saves, through the headless host, the level it loaded or a new one.
void SaveInEditor(const std::string& pack, const std::string& name) {
  const HeadlessRun run = RunHeadless({"-C", pack, "--keys",
                                       "shift+f2 \"" + name +
                                           "\" enter right plus space "
                                           "shift+f1 \"" +
                                           name + "\" enter"});
  EXPECT_EQ(run.status, 0) << run.errors;
}

void RunLevelTool(const std::string& pack, const std::vector<std::string>& arguments) {
  const HeadlessRun run = RunProgram(BRICKYARD_LEVEL_TOOL, arguments, pack);
  EXPECT_LE(run.status, 1) << run.errors;
}

std::vector<Writer> Writers() {
  return {
      {"the editor's save of the level it loaded",
       {"demo.lvl", "demo.lvl ~save", "demo.lvl ~save1"},
       [](const std::string& pack) { SaveInEditor(pack, "demo.lvl"); }},
      {"the editor's save of a new level",
       {"new.lvl", "new.lvl ~save"},
       [](const std::string& pack) { SaveInEditor(pack, "new.lvl"); }},
      {"a kept level, recovered-N.lvl",
       {"recovered-1.lvl", "recovered-2.lvl"},
       [](const std::string& pack) {
         std::array<uint8_t, 640> grid{};
         grid[5] = 3;
         const fs::path here = fs::current_path();
         fs::current_path(pack);
         const KeptLevel kept = KeepLevel(grid, "");
         fs::current_path(here);
         EXPECT_EQ(kept.outcome, KeptLevel::Outcome::Written) << kept.text;
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(pack + "/" + kept.name)));
       }},
      {"a headless screenshot",
       {"shot.png"},
       [](const std::string& pack) {
         const HeadlessRun run = RunHeadless({"-C", pack, "--keys", "shot shot.png"});
         EXPECT_EQ(run.status, 0) << run.errors;
       }},
      {"a headless trace",
       {"trace.json"},
       [](const std::string& pack) {
         const HeadlessRun run =
             RunProgram(BRICKYARD_HEADLESS, {"--keys", "esc", "--trace", "trace.json"}, pack);
         EXPECT_EQ(run.status, 0) << run.errors;
       }},
      {"brickyard-level render",
       {"out.png"},
       [](const std::string& pack) {
         RunLevelTool(pack, {"render", "demo.lvl", "-o", "out.png"});
       }},
      {"brickyard-level sheet",
       {"sheet.png"},
       [](const std::string& pack) {
         RunLevelTool(pack, {"sheet", "-o", "sheet.png"});
       }},
      {"brickyard-level diff",
       {"diff.png"},
       [](const std::string& pack) {
         RunLevelTool(pack, {"diff", "demo.lvl", "blank.lvl", "-o", "diff.png"});
       }},
      {"brickyard-level pack",
       {"packed.lvl"},
       [](const std::string& pack) {
         RunLevelTool(pack, {"pack", "demo.txt", "-o", "packed.lvl"});
       }},
      {"brickyard-level list",
       {"Other.lst"},
       [](const std::string& pack) {
         RunLevelTool(pack, {"list", "blue.bmp", "-o", "Other.lst"});
       }},
      {"brickyard-level brick",
       {"made.bmp"},
       [](const std::string& pack) {
         RunLevelTool(pack, {"brick", "brick.png", "-o", "made.bmp"});
       }},
  };
}

class HostilePack : public ::testing::Test {
 protected:
  // A pack (the samples, a blank level and a brick picture) and, beside it, the folder a
  // hostile link points into, holding one file of its own.
  void Fresh() {
    root_ = ScratchFolder("hostile");
    pack_ = root_ + "/pack";
    outside_ = root_ + "/outside";
    fs::create_directories(pack_);
    fs::create_directories(outside_);
    CopyFolder(std::string(BRICKYARD_SOURCE_DIR) + "/samples", pack_);
    WriteFile(pack_ + "/blank.lvl", std::string(640, '\0'));
    WriteFile(outside_ + "/authorized_keys", "the designer's own file\n");
  }
  std::string root_, pack_, outside_;
};

// A 32 x 16 picture for brickyard-level brick.
void WriteBrickPng(const std::string& path) {
  std::vector<uint8_t> rgb(32 * 16 * 3, 0x80);
  ASSERT_TRUE(WritePngRgb(path, 32, 16, rgb.data()));
}

TEST_F(HostilePack, NoWriteFollowsALinkAtAnyNameItMayWrite) {
  const struct {
    const char* kind;
    bool dangling;
  } links[] = {{"a dangling link", true}, {"a live link", false}};
  int writes = 0;
  for (const Writer& writer : Writers()) {
    for (size_t at = 0; at < writer.names.size(); ++at) {
      for (const auto& link : links) {
        SCOPED_TRACE(std::string(writer.what) + ", " + link.kind + " at \"" + writer.names[at] +
                     "\"");
        Fresh();
        WriteBrickPng(pack_ + "/brick.png");
        const std::string aim =
            outside_ + (link.dangling ? "/planted-" + std::to_string(at) : "/authorized_keys");
        fs::remove(pack_ + "/" + writer.names[at]);
        fs::create_symlink(aim, pack_ + "/" + writer.names[at]);
        const std::map<std::string, std::string> outsideBefore = Contents(outside_);
        const std::map<std::string, std::string> packBefore = Contents(pack_);
        writer.write(pack_);
        ++writes;
        EXPECT_EQ(Contents(outside_), outsideBefore) << "a write reached outside the pack";
        const std::map<std::string, std::string> packAfter = Contents(pack_);
        for (const auto& [name, was] : packBefore) {
          if (was.rfind("link to ", 0) != 0) continue;
          const auto now = packAfter.find(name);
          ASSERT_NE(now, packAfter.end()) << name << " is gone";
          // The link is either the written name, replaced by a file, or left as it was.
          if (now->second != was) {
            EXPECT_EQ(name, writer.names[0]) << "a link not written was changed";
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(pack_ + "/" + name)));
          }
        }
        for (const auto& [name, bytes] : packAfter) {
          EXPECT_FALSE(IsTemporaryName(name)) << "a temporary was left: " << name;
        }
      }
    }
  }
  EXPECT_GT(writes, 20);
}

// The case as it was found: a pack whose level has a dangling link beside it at the name the
// save's temporary once had, pointing at a file of the designer's own.
TEST_F(HostilePack, TheSavesOwnTemporaryNameIsNeverWrittenThrough) {
  Fresh();
  fs::remove(outside_ + "/authorized_keys");
  fs::create_symlink(outside_ + "/authorized_keys", pack_ + "/demo.lvl ~save");
  const std::string demo = ReadFile(pack_ + "/demo.lvl");
  SaveInEditor(pack_, "demo.lvl");
  EXPECT_FALSE(fs::exists(fs::symlink_status(outside_ + "/authorized_keys")))
      << "the save wrote through the link";
  EXPECT_TRUE(fs::is_symlink(pack_ + "/demo.lvl ~save"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(pack_ + "/demo.lvl")));
  const std::string saved = ReadFile(pack_ + "/demo.lvl");
  ASSERT_EQ(saved.size(), 640u);
  EXPECT_NE(saved, demo) << "the placed brick was not saved";
}

// Saves killed at random moments, each in a child process that saves without end: after
// each kill, the next start in the folder (the virtual PC powered on) leaves no temporary,
// the level is whole (the old grid or the new, never torn), and a save of the name succeeds.
// Seeded, so that a failing kill can be run again.
TEST(KilledSaves, LeaveNothingThatOutlivesTheNextStartOrStopsASave) {
  const std::string folder = ScratchFolder("killed");
  const fs::path here = fs::current_path();
  fs::current_path(folder);
  std::string oldGrid(640, '\0'), newGrid(640, '\x02');
  WriteFile(folder + "/x.lvl", oldGrid);
  std::mt19937 random(20270103);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  constexpr int kKills = 500;
  int leftovers = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::memcpy(LevelGrid, newGrid.data(), 640);
      for (;;) {
        SaveLevel("x.lvl");
        std::string error;
        WriteFileAtomically("x.png", newGrid, &error);
      }
    }
    usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (IsTemporaryName(entry.path().filename().string())) ++leftovers;
    }
    pc::PowerOn();
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "x.lvl" || name == "x.png") << "left after the next start: " << name;
    }
    const std::string level = ReadFile(folder + "/x.lvl");
    EXPECT_TRUE(level == oldGrid || level == newGrid) << "a torn level";
    // The next save of the name succeeds.
    std::memcpy(LevelGrid, oldGrid.data(), 640);
    EditorClock = {};
    SaveLevel("x.lvl");
    EXPECT_EQ(EditorClock.messageCode, 0) << "a save after the kill failed";
    EXPECT_EQ(ReadFile(folder + "/x.lvl"), oldGrid);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d kills, %d left a temporary (all removed at the next start), %.1f s\n", kKills,
              leftovers, seconds);
  EXPECT_GT(leftovers, 0) << "no kill landed during a write: the campaign tests nothing";
  fs::current_path(here);
}

// A Bricks.lst that is a named pipe is named as such, by every command that reads it, and
// never waited on.
TEST(HostileList, ABricksLstThatIsAPipeIsNamedAsOne) {
  const std::string folder = ScratchFolder("pipe");
  ASSERT_EQ(mkfifo((folder + "/Bricks.lst").c_str(), 0600), 0);
  WriteFile(folder + "/level.lvl", std::string(640, '\x01'));
  const std::string named =
      "brickyard-level: Bricks.lst in " + folder + " is a named pipe (FIFO), not a list of bricks";
  const std::string beside = "brickyard-level: no Bricks.lst in " + folder + " (beside " + folder +
                             "/level.lvl, where Bricks.lst is a named pipe (FIFO)) and . (the "
                             "current folder)";
  const std::vector<std::vector<std::string>> commands = {
      {"check", "-C", folder},
      {"sheet", "-C", folder, "-o", folder + "/sheet.png"},
      {"render", folder + "/level.lvl", "-o", folder + "/level.png"},
      {"diff", folder + "/level.lvl", folder + "/level.lvl", "--names"},
  };
  for (const auto& arguments : commands) {
    const HeadlessRun run = RunProgram(BRICKYARD_LEVEL_TOOL, arguments, "/");
    EXPECT_EQ(run.status, 2) << arguments[0];
    EXPECT_EQ(run.errors.rfind(arguments[1] == "-C" ? named : beside, 0), 0u) << run.errors;
  }
  const HeadlessRun show = RunProgram(BRICKYARD_LEVEL_TOOL, {"show", folder + "/level.lvl"}, "/");
  EXPECT_NE(show.output.find("# no Bricks.lst in " + folder + " (beside " + folder +
                             "/level.lvl, where Bricks.lst is a named pipe (FIFO))"),
            std::string::npos)
      << show.output;
}

// The headless host's part, Linux's links and pipes in it.
// A script is a stranger's file: its shots stay inside the folder it works in, unless the
// command line says otherwise, and each one refused says so on its own line (status 1, the
// run goes on). A link at the shot's own name is replaced, not written through.
TEST(HeadlessTest, ShotsOutsideTheFolderAreRefused) {
  const std::string root = ScratchFolder("root");
  const std::string folder = root + "/pack", outside = root + "/outside";
  std::filesystem::create_directories(folder + "/sub");
  std::filesystem::create_directories(outside);
  std::filesystem::create_directory_symlink(outside, folder + "/away");
  std::filesystem::create_symlink(outside + "/victim.png", folder + "/linked.png");
  const struct {
    std::string path;
    bool inside;
  } cases[] = {
      {"in.png", true},
      {"sub/in.png", true},
      {"sub/../up-and-back.png", true},
      {"linked.png", true},
      {outside + "/abs.png", false},
      {"../up.png", false},
      {"sub/../../up.png", false},
      {"away/through-a-link.png", false},
      {"..", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HeadlessRun run = RunHeadless({"-C", folder, "--keys", "shot \"" + c.path + "\""});
    if (c.inside) {
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(run.errors, "");
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.errors, "brickyard-headless: screenshot " + c.path +
                                " is outside the folder the script works in "
                                "(--write-outside-folder allows it)\n");
    }
  }
  EXPECT_TRUE(
      std::filesystem::is_regular_file(std::filesystem::symlink_status(folder + "/linked.png")));
  EXPECT_TRUE(std::filesystem::is_empty(outside)) << "a shot was written outside the folder";
  EXPECT_FALSE(std::filesystem::exists(root + "/up.png"));
  // The option lets a script of one's own write anywhere.
  const HeadlessRun run = RunHeadless(
      {"-C", folder, "--write-outside-folder", "--keys", "shot ../up.png shot away/there.png"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(std::filesystem::is_regular_file(root + "/up.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(outside + "/there.png"));
}

// The trace outside the folder the command starts in, and scripts that are no regular file
// or too large, are refused before the run with one line each (status 2).
TEST(HeadlessTest, TracesOutsideAndScriptsThatAreNoFileOrTooLargeAreRefused) {
  const std::string start = ScratchFolder("start");
  const std::string elsewhere = ScratchFolder("elsewhere");
  WriteFile(start + "/big", "");
  std::filesystem::resize_file(start + "/big", (16u << 20) + 1);  // sparse: nothing written
  WriteFile(start + "/just-16-mib", "#" + std::string((16u << 20) - 1, ' '));  // one comment
  ASSERT_EQ(mkfifo((start + "/fifo").c_str(), 0600), 0);
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--keys", "esc", "--trace", elsewhere + "/t.json"},
       "trace " + elsewhere +
           "/t.json is outside the folder the command started in "
           "(--write-outside-folder allows it)"},
      {{"--keys", "esc", "--trace", "../t.json"},
       "trace " + start +
           "/../t.json is outside the folder the command started in "
           "(--write-outside-folder allows it)"},
      {{"--script", "/dev/zero"}, "script /dev/zero is not a regular file"},
      {{"--script", "fifo"}, "script fifo is not a regular file"},
      {{"--script", "."}, "script . is not a regular file"},
      {{"--script", "big"}, "script big is larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const HeadlessRun run = RunProgram(BRICKYARD_HEADLESS, c.arguments, start);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "brickyard-headless: " + c.error + " (try --help)\n");
    EXPECT_EQ(run.output, "");
  }
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  // 16 MiB itself is taken.
  const HeadlessRun run = RunProgram(BRICKYARD_HEADLESS, {"--script", "just-16-mib"}, start);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "Cya...\n");
}

}  // namespace
