// The program entry: start-up, the run-state loop and shut-down, in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "display/display.h"
#include "machine.h"
#include "platform/pc/machine.h"

namespace {

// Drives start-up, the run loop and shut-down, and checks the state and the order of effects they
// leave. The two recorders append to Events, one shared list, so a mode change and a printed line
// can be compared in the order they happened. Each entry also carries the counters of that moment,
// which is how the shut-down test proves that one step came before another. The last test runs the
// headless program instead and reads the same kind of counters from its trace file. Each
// in-process test has to call LoadProgram first.
std::vector<std::string> Events;

// Records every mode change; answers every keyboard test with Esc, so the editor ends.
void RecordMode(pc::HostEvent event) {
  // A keystroke is pushed just when none is waiting, so repeated tests do not pile up Escs in the
  // queue.
  if (event == pc::HostEvent::KeyTest && pc::KeystrokesWaiting() == 0) pc::PushKeystroke(27, 1);
  if (event != pc::HostEvent::ModeChange) return;
  const pc::Counters& c = pc::GetCounters();
  Events.push_back("mode " + std::to_string(pc::VideoMode()) +
                   " frees=" + std::to_string(c.farFrees) + " ems45=" + std::to_string(c.ems45));
}

void RecordConsole(const char* text, size_t length) {
  Events.push_back("print " + std::string(text, length) + " mode " +
                   std::to_string(pc::VideoMode()) +
                   " ems45=" + std::to_string(pc::GetCounters().ems45));
}

TEST(EntryTest, StartUpLeavesTheMachineAsThePhasesExpectIt) {
  LoadProgram();
  StartUp();
  EXPECT_EQ(RunState, 1);
  EXPECT_EQ(DirtyTracking, 0);
  EXPECT_EQ(PageFrameAddress, 0xE0000000u);
  EXPECT_EQ(FrameWindow, 0xE0000000u);
  EXPECT_EQ(SavedTextMode, 3);
  EXPECT_EQ(pc::VesaMode(), 0x101);
  // Slot 0 is left out because clearing the frame has already mapped a page there.
  for (int k = 1; k < 4; ++k) EXPECT_EQ(EmsState.mappedHandle[k], 0xF000) << k;
  const pc::Counters& c = pc::GetCounters();
  EXPECT_EQ(c.ems43, 1u);
  // The frame is 640 x 480 = 307200 bytes; at 16384 bytes a page that is 18.75, so 19 pages.
  EXPECT_EQ(c.emsPagesAllocated, 19u);
  // 256 palette entries of three colour components each make 768 writes.
  EXPECT_EQ(c.port3C9, 768u);
  EXPECT_EQ(c.farAllocs, 1u);
  EXPECT_EQ(c.vesa4F05, 0u) << "nothing presented yet";
}

TEST(EntryTest, ShutDownFreesTheStoreSetsTextModeFreesThePagesThenSaysGoodbye) {
  LoadProgram();
  // The list outlives a single test, so it is emptied before the recorders are installed.
  Events.clear();
  pc::SetHostHook(RecordMode);
  pc::SetConsoleSink(RecordConsole);
  ProgramEntry();
  pc::SetConsoleSink(nullptr);
  // The counters give the order: frees=1 at mode 3 means the store went before text mode was set,
  // and ems45 going from 0 there to 1 at the print means the pages were freed between the two.
  const std::vector<std::string> expected = {
      "mode 1 frees=0 ems45=0",  // the graphics mode
      "mode 3 frees=1 ems45=0",
      "print Cya...\n mode 3 ems45=1",
  };
  EXPECT_EQ(Events, expected);
  EXPECT_EQ(pc::EmsOpenHandles(), 0u);
}

TEST(EntryTest, EscAtOnceRunsTheProgramToItsGoodbye) {
  const std::string trace = ScratchFolder("trace") + "/trace.json";
  const HeadlessRun run =
      RunHeadless({"--keys", "esc", "--trace", trace, "--write-outside-folder"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "Cya...\n");
  const std::string json = ReadFile(trace);
  // The comma after a 1 keeps 10 or 12 from matching. Items that end in a colon ask just that the
  // key is present, whatever its count.
  for (const char* item :
       {"\"41h\":1,", "\"43h\":1,", "\"45h\":1,", "\"pages_allocated\":19", "\"4F02h\":1,",
        "\"bios_video_00h\":1,", "\"3C6h\":", "\"key_tests\":", "\"key_reads\":", "\"refused\":"}) {
    EXPECT_NE(json.find(item), std::string::npos) << item << " in " << json;
  }
}

}  // namespace
