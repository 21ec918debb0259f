// The virtual PC's services, as the system relies on them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"

namespace {

class VirtualPcTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadProgram(); }
  uint8_t* Frame(int physical) { return FarPointer(0xE0000000u) + 16384 * physical; }
};

TEST_F(VirtualPcTest, PageFrameShowsExactlyTheMappedPage) {
  uint16_t segment = 0, handle = 0;
  ASSERT_EQ(Int67_41_GetPageFrame(&segment), kEmsOk);
  EXPECT_EQ(segment, 0xE000);
  ASSERT_EQ(Int67_43_AllocatePages(3, &handle), kEmsOk);
  for (uint16_t page = 0; page < 3; ++page) {
    ASSERT_EQ(Int67_44_MapHandlePage(0, page, handle), kEmsOk);
    std::memset(Frame(0), 0x10 + page, 16384);
  }
  // Any physical page shows what was written through another.
  ASSERT_EQ(Int67_44_MapHandlePage(2, 1, handle), kEmsOk);
  EXPECT_EQ(Frame(2)[0], 0x11);
  EXPECT_EQ(Frame(2)[16383], 0x11);
  ASSERT_EQ(Int67_44_MapHandlePage(0, 0, handle), kEmsOk);
  EXPECT_EQ(Frame(0)[500], 0x10);
}

TEST_F(VirtualPcTest, RefusedMapsReturnTheDriverStatusAndLeaveThePageAsItWas) {
  uint16_t handle = 0;
  ASSERT_EQ(Int67_43_AllocatePages(2, &handle), kEmsOk);
  ASSERT_EQ(Int67_44_MapHandlePage(1, 1, handle), kEmsOk);
  Frame(1)[7] = 42;
  EXPECT_EQ(Int67_44_MapHandlePage(1, 2, handle), kEmsLogicalPageOutOfRange);
  EXPECT_EQ(Int67_44_MapHandlePage(1, 0, handle + 1), kEmsInvalidHandle);
  EXPECT_EQ(Int67_44_MapHandlePage(4, 0, handle), kEmsPhysicalPageOutOfRange);
  EXPECT_EQ(pc::GetCounters().emsRefused, 3u);
  EXPECT_EQ(Frame(1)[7], 42);
  EXPECT_EQ(pc::EmsLogicalPage(handle, 1)[7], 42);
}

TEST_F(VirtualPcTest, AllocationAndRelease) {
  uint16_t a = 0, b = 0;
  EXPECT_EQ(Int67_43_AllocatePages(0, &a), kEmsZeroPagesRequested);
  EXPECT_EQ(Int67_43_AllocatePages(60000, &a), kEmsNotEnoughPages);
  ASSERT_EQ(Int67_43_AllocatePages(19, &a), kEmsOk);
  ASSERT_EQ(Int67_43_AllocatePages(19, &b), kEmsOk);
  EXPECT_NE(a, b);
  EXPECT_EQ(pc::EmsOpenHandles(), 2u);
  EXPECT_EQ(Int67_45_DeallocatePages(a), kEmsOk);
  EXPECT_EQ(Int67_45_DeallocatePages(a), kEmsInvalidHandle);
  EXPECT_EQ(pc::EmsOpenHandles(), 1u);
  EXPECT_EQ(pc::EmsLogicalPage(a, 0), nullptr);
}

// Two physical pages may show the same logical page; stores through either survive.
TEST_F(VirtualPcTest, TwoPhysicalPagesShowingOneLogicalPageKeepBothWriters) {
  uint16_t handle = 0;
  ASSERT_EQ(Int67_43_AllocatePages(4, &handle), kEmsOk);
  ASSERT_EQ(Int67_44_MapHandlePage(0, 1, handle), kEmsOk);
  ASSERT_EQ(Int67_44_MapHandlePage(1, 2, handle), kEmsOk);
  Frame(1)[10] = 1;  // page 2 through physical page 1
  ASSERT_EQ(Int67_44_MapHandlePage(0, 2, handle), kEmsOk);
  EXPECT_EQ(Frame(0)[10], 1) << "the second view shows the first one's store";
  Frame(0)[20] = 2;  // page 2 through physical page 0
  ASSERT_EQ(Int67_44_MapHandlePage(0, 3, handle), kEmsOk);
  ASSERT_EQ(Int67_44_MapHandlePage(1, 3, handle), kEmsOk);  // the stale view goes back
  const uint8_t* page = pc::EmsLogicalPage(handle, 2);
  EXPECT_EQ(page[10], 1);
  EXPECT_EQ(page[20], 2);
}

// Random maps of three pages (two of one handle, and the first of another, so that pages of
// one number belong to two handles) into the four physical pages, so that views share pages
// all the time, with stores and reads through them, against a plain model of the board: each
// view writes back only the bytes that changed through it since it was mapped or last
// written back. What a view shows, what a page holds and how many pages were copied agree.
TEST_F(VirtualPcTest, SharedPagesAgreeWithAPlainModelOfTheBoard) {
  constexpr int kPage = 16384;
  struct View {
    int page = -1;
    bool shared = false;
    std::vector<uint8_t> shown = std::vector<uint8_t>(kPage), snapshot = shown;
  };
  std::vector<std::vector<uint8_t>> pages(3, std::vector<uint8_t>(kPage));
  View views[4];
  uint64_t copies = 0;
  auto writeBack = [&](View& v) {
    if (v.page < 0) return;
    for (int i = 0; i < kPage; ++i) {
      if (!v.shared || v.shown[i] != v.snapshot[i]) pages[v.page][i] = v.shown[i];
    }
    v.snapshot = v.shown;
    ++copies;
  };
  uint16_t first = 0, second = 0;
  ASSERT_EQ(Int67_43_AllocatePages(2, &first), kEmsOk);
  ASSERT_EQ(Int67_43_AllocatePages(1, &second), kEmsOk);
  auto handleOf = [&](int page) { return page < 2 ? first : second; };
  auto numberOf = [](int page) { return static_cast<uint16_t>(page < 2 ? page : 0); };
  const uint64_t before = pc::GetCounters().emsPageCopies;
  uint32_t state = 7;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
  for (int op = 0; op < 4000; ++op) {
    const int k = static_cast<int>(next() % 4), at = static_cast<int>(next() % kPage);
    switch (next() % 8) {
      case 0:
      case 1: {
        const int page = static_cast<int>(next() % 3);
        ASSERT_EQ(Int67_44_MapHandlePage(static_cast<uint8_t>(k), numberOf(page), handleOf(page)),
                  kEmsOk);
        if (views[k].page == page) break;
        writeBack(views[k]);
        bool shared = false;
        for (View& other : views) {
          if (&other == &views[k] || other.page != page) continue;
          writeBack(other);
          other.shared = shared = true;
        }
        views[k].page = page;
        views[k].shared = shared;
        views[k].shown = views[k].snapshot = pages[page];
        ++copies;
        break;
      }
      case 2: {  // the page as the board holds it, every view of it written back first
        const int page = static_cast<int>(next() % 3);
        for (View& v : views) {
          if (v.page == page) writeBack(v);
        }
        const uint8_t* held = pc::EmsLogicalPage(handleOf(page), numberOf(page));
        ASSERT_EQ(std::memcmp(held, pages[page].data(), kPage), 0) << "op " << op;
        break;
      }
      case 3:
        ASSERT_EQ(Frame(k)[at], views[k].shown[at]) << "op " << op;
        break;
      default: {
        const auto value = static_cast<uint8_t>(next());
        Frame(k)[at] = value;
        views[k].shown[at] = value;
        break;
      }
    }
  }
  EXPECT_EQ(pc::GetCounters().emsPageCopies - before, copies);
}

TEST_F(VirtualPcTest, WindowAShowsTheSelectedBankOnly) {
  ASSERT_EQ(Int10_4F02_SetVesaMode(0x101), kVesaOk);
  uint8_t* window = FarPointer(kVideoWindowA);
  window[5] = 1;  // bank 0 is selected by the mode set
  ASSERT_EQ(Int10_4F05_SetWindowPosition(0, 3), kVesaOk);
  EXPECT_EQ(window[5], 0);
  window[6] = 3;
  // Read in one go, video memory is what VideoByte gives byte by byte: the window's bank
  // as the window shows it.
  std::vector<uint8_t> all(pc::kVideoMemoryBytes);
  pc::ReadVideoMemory(0, all.data(), all.size());
  uint32_t same = 0;
  while (same < all.size() && all[same] == pc::VideoByte(same)) ++same;
  EXPECT_EQ(same, all.size());
  EXPECT_EQ(all[3 * 65536 + 6], 3);
  ASSERT_EQ(Int10_4F05_SetWindowPosition(0, 0), kVesaOk);
  EXPECT_EQ(window[5], 1);
  EXPECT_EQ(pc::VideoByte(5), 1);
  EXPECT_EQ(pc::VideoByte(3 * 65536 + 6), 3);
  EXPECT_EQ(Int10_4F05_SetWindowPosition(0, 8), 0x014F) << "beyond 512 KiB";
  EXPECT_EQ(Int10_4F05_SetWindowPosition(1, 0), 0x014F) << "window B";
  EXPECT_EQ(Int10_4F02_SetVesaMode(0x103), 0x014F);
}

TEST_F(VirtualPcTest, ModeSetClearsVideoMemory) {
  ASSERT_EQ(Int10_4F02_SetVesaMode(0x101), kVesaOk);
  FarPointer(kVideoWindowA)[9] = 9;
  ASSERT_EQ(Int10_4F02_SetVesaMode(0x101), kVesaOk);
  EXPECT_EQ(pc::VideoByte(9), 0);
  Int10_00_SetVideoMode(3);
  EXPECT_EQ(pc::VideoMode(), 3);
}

TEST_F(VirtualPcTest, DacTakesTripletsMaskAndSixBits) {
  ASSERT_EQ(Int10_4F02_SetVesaMode(0x101), kVesaOk);
  OutPortByte(0x3C8, 254);
  const uint8_t bytes[] = {1, 2, 3, 0xFF, 5, 6, 7, 8, 9};  // 254, 255, then wraps to 0
  for (uint8_t b : bytes) OutPortByte(0x3C9, b);
  uint8_t r, g, b;
  pc::DacEntry(254, &r, &g, &b);
  EXPECT_EQ(r * 10000 + g * 100 + b, 10203);
  pc::DacEntry(255, &r, &g, &b);
  EXPECT_EQ(r * 10000 + g * 100 + b, 630506);
  pc::DacEntry(0, &r, &g, &b);
  EXPECT_EQ(r * 10000 + g * 100 + b, 70809);

  FarPointer(kVideoWindowA)[0] = 254;
  OutPortByte(0x3C6, 0xFF);
  std::vector<uint8_t> rgb(640 * 480 * 3);
  pc::VisibleImageRgb(rgb.data());
  EXPECT_EQ(rgb[0], pc::Widen6To8(1));
  OutPortByte(0x3C6, 0x01);  // 254 & 1 = 0: entry 0 shows
  pc::VisibleImageRgb(rgb.data());
  EXPECT_EQ(rgb[0], pc::Widen6To8(7));
  EXPECT_EQ(pc::GetCounters().port3C9, 9u);

  // 3C7h (the read index) and other ports leave the write index where it was: at entry 1.
  OutPortByte(0x3C7, 200);
  OutPortByte(0x3DA, 200);
  for (uint8_t component : {11, 12, 13}) OutPortByte(0x3C9, component);
  pc::DacEntry(1, &r, &g, &b);
  EXPECT_EQ(r * 10000 + g * 100 + b, 111213);
  pc::DacEntry(200, &r, &g, &b);
  EXPECT_EQ(r * 10000 + g * 100 + b, 0);
  EXPECT_EQ(pc::GetCounters().portOther, 2u);
}

// In text mode the card shows black and has no window A: stores at A000h reach no video
// memory. A VESA mode set with bit 15 keeps video memory as it was.
TEST_F(VirtualPcTest, TextModeShowsBlackAndBit15OfAModeSetKeepsVideoMemory) {
  ASSERT_EQ(Int10_4F02_SetVesaMode(0x101), kVesaOk);
  OutPortByte(0x3C8, 7);
  for (int i = 0; i < 3; ++i) OutPortByte(0x3C9, 63);
  uint8_t* window = FarPointer(kVideoWindowA);
  window[100] = 7;
  Int10_00_SetVideoMode(3);
  EXPECT_EQ(pc::VideoByte(100), 7) << "the window went back to video memory";
  std::vector<uint8_t> rgb(640 * 480 * 3, 0xAA);
  pc::VisibleImageRgb(rgb.data());
  EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](uint8_t c) { return c == 0; }));
  EXPECT_EQ(Int10_4F05_SetWindowPosition(0, 1), 0x014F);
  EXPECT_EQ(pc::CurrentBank(), 0);

  window[100] = 9;
  Int10_00_SetVideoMode(3);
  EXPECT_EQ(pc::VideoByte(100), 7);
  uint8_t read = 0;
  pc::ReadVideoMemory(100, &read, 1);
  EXPECT_EQ(read, 7) << "a read in text mode comes from video memory, not the window";
  ASSERT_EQ(Int10_4F02_SetVesaMode(0x8101), kVesaOk);
  EXPECT_EQ(pc::VideoByte(100), 7);
  EXPECT_EQ(window[100], 7) << "bank 0 is in the window again";
  pc::VisibleImageRgb(rgb.data());
  EXPECT_EQ(rgb[3 * 100], 255);
}

TEST(WidenTest, SixBitComponentsSpanZeroTo255Evenly) {
  for (int c = 0; c < 64; ++c) {
    const int expected = c * 4 + c / 16;  // the top two bits repeated below the six
    EXPECT_EQ(pc::Widen6To8(static_cast<uint8_t>(c)), expected) << c;
  }
  EXPECT_EQ(pc::Widen6To8(63), 255);
}

TEST_F(VirtualPcTest, ExtendedKeysReadAsZeroThenScanCode) {
  ASSERT_TRUE(pc::PushKeystroke(0, 72));
  ASSERT_TRUE(pc::PushKeystroke('a', 30));
  EXPECT_NE(KeyboardTest(), 0);
  EXPECT_EQ(KeyboardRead(), 0);
  EXPECT_NE(KeyboardTest(), 0) << "the scan code still waits";
  EXPECT_EQ(KeyboardRead(), 72);
  EXPECT_EQ(KeyboardRead(), 'a');
  EXPECT_EQ(KeyboardTest(), 0);
  EXPECT_EQ(pc::GetCounters().keyReads, 3u);
  EXPECT_EQ(pc::GetCounters().keyTests, 3u);
}

// getch waits for the host to type at its hook; with no host, nothing ever would.
TEST_F(VirtualPcTest, KeyboardReadWaitsAtTheHostHookAndAnswersEscWithoutAHost) {
  EXPECT_EQ(KeyboardRead(), 27);
  static int keyTests;
  keyTests = 0;
  pc::SetHostHook([](pc::HostEvent event) {
    if (event == pc::HostEvent::KeyTest && ++keyTests == 3) pc::PushKeystroke('q', 16);
  });
  EXPECT_EQ(KeyboardRead(), 'q');
  EXPECT_EQ(keyTests, 3);
  EXPECT_EQ(pc::KeystrokesWaiting(), 0u);
  pc::SetHostHook(nullptr);
}

TEST_F(VirtualPcTest, KeyboardBufferHoldsFifteenKeystrokes) {
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(pc::PushKeystroke('x', 45)) << i;
  EXPECT_FALSE(pc::PushKeystroke('y', 21));
  EXPECT_EQ(pc::KeystrokesWaiting(), 15u);
}

TEST_F(VirtualPcTest, RomFontLivesAtF000FA6E) {
  EXPECT_EQ(FarPointer(kRomFont8x8), FarPointer(0xFFA6000Eu)) << "same linear address";
  EXPECT_EQ(FarPointer(kRomFont8x8) + 1024, FarPointer(0xF000FE6Eu));
}

TEST_F(VirtualPcTest, OnlyRegularFilesOpen) {
  const std::string folder = ScratchFolder("files");
  EXPECT_EQ(HandleOpenReadOnly(folder.c_str()), -1);
  EXPECT_EQ(StreamOpen(folder.c_str(), "rb"), nullptr);
  EXPECT_EQ(StreamOpen(folder.c_str(), "wb"), nullptr);
  EXPECT_EQ(HandleFileLength(-1), -1);
  WriteFile(folder + "/f", "abc");
  const int handle = HandleOpenReadOnly((folder + "/f").c_str());
  ASSERT_GE(handle, 0);
  EXPECT_EQ(HandleFileLength(handle), 3);
  EXPECT_EQ(HandleClose(handle), 0);
  FileStream* stream = StreamOpen((folder + "/f").c_str(), "wb");
  ASSERT_NE(stream, nullptr) << "an existing regular file opens for writing";
  EXPECT_EQ(StreamWrite("x", 1, 1, stream), 1u);
  EXPECT_EQ(StreamClose(stream), 0);
  // The program reads what it wrote; the disk's file is replaced, never written in, once the
  // name is settled (here: the machine powered on again).
  stream = StreamOpen((folder + "/f").c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  char got[4] = {};
  EXPECT_EQ(StreamRead(got, 1, 4, stream), 1u) << "and is truncated";
  EXPECT_EQ(std::string(got), "x");
  StreamClose(stream);
  EXPECT_EQ(ReadFile(folder + "/f"), "abc");
  pc::PowerOn();
  EXPECT_EQ(ReadFile(folder + "/f"), "x");
}

// A length past what the signed 32-bit result holds reads as the largest it holds, never
// wrapped round to a small or negative one. The files are sparse: nothing is written.
TEST_F(VirtualPcTest, FileLengthsPast2GiBReadAsTheLargestLength) {
  const std::string name = ScratchFolder("large") + "/f";
  const uint64_t sizes[] = {INT32_MAX, uint64_t{INT32_MAX} + 1, (uint64_t{1} << 32) + 640};
  for (const uint64_t size : sizes) {
    WriteFile(name, "");
    std::error_code ec;
    std::filesystem::resize_file(name, size, ec);
    if (ec) GTEST_SKIP() << "no sparse file of " << size;
    const int handle = HandleOpenReadOnly(name.c_str());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(HandleFileLength(handle), INT32_MAX) << size;
    HandleClose(handle);
  }
  std::remove(name.c_str());
}

TEST_F(VirtualPcTest, InjectedFaultsFailOnceThenClear) {
  const std::string name = ScratchFolder("faults") + "/f";
  pc::InjectFileFault(pc::FileFault::OpenWrite);
  EXPECT_EQ(StreamOpen(name.c_str(), "wb"), nullptr);
  FileStream* stream = StreamOpen(name.c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  pc::InjectFileFault(pc::FileFault::Write);
  EXPECT_EQ(StreamWrite("x", 1, 1, stream), 0u);
  EXPECT_EQ(StreamWrite("x", 1, 1, stream), 1u);
  EXPECT_EQ(StreamClose(stream), 0);
}

}  // namespace

namespace {

// Everything a program can see of the machine, as one string; the counters first, since
// looking at expanded memory brings its pages up to date, which the board counts.
std::string Observed(uint16_t handle) {
  std::string seen = pc::CountersJson();
  seen.append(reinterpret_cast<const char*>(FarPointer(0)), 1u << 20);
  for (uint16_t page = 0; page < 4; ++page) {
    const uint8_t* bytes = pc::EmsLogicalPage(handle, page);
    seen += bytes == nullptr ? std::string("none")
                             : std::string(reinterpret_cast<const char*>(bytes), 16384);
  }
  std::string video(pc::kVideoMemoryBytes, '\0');
  pc::ReadVideoMemory(0, reinterpret_cast<uint8_t*>(video.data()), video.size());
  seen += video;
  for (int i = 0; i < 256; ++i) {
    uint8_t rgb[3];
    pc::DacEntry(i, &rgb[0], &rgb[1], &rgb[2]);
    seen.append(reinterpret_cast<const char*>(rgb), 3);
  }
  seen += std::to_string(pc::DacMask()) + "/" + std::to_string(pc::VesaMode()) + "/" +
          std::to_string(pc::CurrentBank()) + "/" + std::to_string(pc::KeystrokesWaiting()) + "/" +
          std::to_string(pc::EmsOpenHandles());
  return seen;
}

}  // namespace

// A machine put back as it was kept: every part, though each was changed in between,
// including a handle freed and another allocated, and a DAC write left half done.
TEST_F(VirtualPcTest, RestoredMachineIsTheMachineKept) {
  uint16_t handle = 0, other = 0;
  ASSERT_EQ(Int10_4F02_SetVesaMode(0x101), kVesaOk);
  ASSERT_EQ(Int67_43_AllocatePages(4, &handle), kEmsOk);
  ASSERT_EQ(Int67_44_MapHandlePage(0, 2, handle), kEmsOk);
  ASSERT_EQ(Int67_44_MapHandlePage(1, 2, handle), kEmsOk);  // one page shown twice
  std::memset(Frame(0), 0x21, 100);
  ASSERT_EQ(Int10_4F05_SetWindowPosition(0, 2), kVesaOk);
  FarPointer(kVideoWindowA)[7] = 9;
  OutPortByte(0x3C8, 40);
  OutPortByte(0x3C9, 10);
  ASSERT_TRUE(pc::PushKeystroke(0, 72));
  const auto state = pc::SaveMachine();
  const std::string kept = Observed(handle);

  std::memset(Frame(1), 0x33, 16384);
  FarPointer(0x10000000u)[5] = 1;
  ASSERT_EQ(Int67_44_MapHandlePage(0, 3, handle), kEmsOk);
  ASSERT_EQ(Int67_45_DeallocatePages(handle), kEmsOk);
  ASSERT_EQ(Int67_43_AllocatePages(2, &other), kEmsOk);
  ASSERT_EQ(Int10_4F05_SetWindowPosition(0, 5), kVesaOk);
  OutPortByte(0x3C9, 20);
  OutPortByte(0x3C6, 0x0F);
  ASSERT_TRUE(pc::PushKeystroke(27, 1));
  ASSERT_EQ(KeyboardRead(), 0);
  ASSERT_TRUE(Observed(handle) != kept);

  pc::RestoreMachine(*state);
  const std::string restored = Observed(handle);
  size_t differs = 0;
  while (differs < kept.size() && differs < restored.size() && kept[differs] == restored[differs])
    ++differs;
  EXPECT_EQ(differs, kept.size()) << "the first difference, of " << restored.size() << " bytes";
  // Writes after the restore go where they went before it: the second DAC component.
  OutPortByte(0x3C9, 30);
  uint8_t r, g, b;
  pc::DacEntry(40, &r, &g, &b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 30);
  EXPECT_EQ(KeyboardRead(), 0);
  EXPECT_EQ(KeyboardRead(), 72);
}

// Handles freed and others of the same number and sizes allocated in their place: the
// restore brings back the kept handles themselves, not only their bytes.
TEST_F(VirtualPcTest, RestoredHandlesAreTheKeptOnesThoughOthersOfTheSameSizeReplacedThem) {
  uint16_t handle = 0, other = 0;
  ASSERT_EQ(Int67_43_AllocatePages(2, &handle), kEmsOk);
  ASSERT_EQ(Int67_44_MapHandlePage(0, 1, handle), kEmsOk);
  std::memset(Frame(0), 0x5A, 16384);
  const auto state = pc::SaveMachine();

  ASSERT_EQ(Int67_43_AllocatePages(2, &other), kEmsOk);
  ASSERT_NE(other, handle);
  ASSERT_EQ(Int67_45_DeallocatePages(handle), kEmsOk);
  pc::RestoreMachine(*state);

  EXPECT_EQ(pc::EmsOpenHandles(), 1);
  EXPECT_EQ(pc::EmsLogicalPage(other, 0), nullptr);
  const uint8_t* page = pc::EmsLogicalPage(handle, 1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page[0], 0x5A);
  EXPECT_EQ(page[16383], 0x5A);
}
