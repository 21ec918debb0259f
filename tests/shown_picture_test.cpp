// The window hosts' shown picture: after each change to the card (its memory through
// window A, the DAC, the mask, the mode), exactly the rows whose pixels changed are
// reported, and the rows it gives are the card's visible image pixel for pixel.
#include "shown_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "machine.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"

namespace {

constexpr int kWidth = pc::kScreenWidth;
constexpr int kRows = pc::kScreenHeight;

// A pixel stored as the program stores one: window A moved to its bank, then the byte.
void Poke(int x, int y, uint8_t value) {
  // Banks are 64 KiB, so the high half of the linear address picks the bank and the low half the
  // byte in the window. Pixel (639, 300) is 300 * 640 + 639 = 192639, which is bank 2, offset
  // 61567.
  const uint32_t linear = static_cast<uint32_t>(y * kWidth + x);
  // A failed ASSERT leaves only this function, before the store; the calling step still carries
  // on.
  ASSERT_EQ(Int10_4F05_SetWindowPosition(0, static_cast<uint16_t>(linear >> 16)), kVesaOk);
  FarPointer(kVideoWindowA)[linear & 0xFFFF] = value;
}

void SetDac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  // The index goes out once, then the components in the order red, green, blue, each 0 to 63.
  OutPortByte(0x3C8, index);
  OutPortByte(0x3C9, red);
  OutPortByte(0x3C9, green);
  OutPortByte(0x3C9, blue);
}

// The bottom row is exclusive, so row 7 alone reads "7..8"; no spans at all read "none".
std::string Text(const std::vector<RowSpan>& spans) {
  std::string text;
  for (const RowSpan& s : spans) {
    char span[32];
    std::snprintf(span, sizeof span, "%s%d..%d", text.empty() ? "" : " ", s.top, s.bottom);
    text += span;
  }
  return text.empty() ? "none" : text;
}

struct Step {
  const char* what;
  std::function<void()> change;
  const char* rows;  // the spans expected, as Text writes them
};

TEST(ShownPictureTest, ReportsExactlyTheChangedRowsAndShowsTheCardsImage) {
  LoadProgram();
  ASSERT_EQ(Int10_4F02_SetVesaMode(0x101), kVesaOk);
  // With the earlier picture forgotten, the first step must report all 480 rows.
  ForgetShownPicture();
  // Values 0..5 in colours of their own; 0 stays black, as every other value is.
  for (uint8_t v = 1; v <= 5; ++v) SetDac(v, static_cast<uint8_t>(10 * v), 7, 63);

  // The steps build on one another, so their order matters: pixels stored early are the rows that
  // later DAC, mask and mode steps expect. With mask 0xFE the values 1, 3 and 5 show as 0, 2 and
  // 4, which changes their rows, while rows 102 (value 4) and 300 (value 2) stay as they are.
  const Step steps[] = {
      {"the first picture", [] {}, "0..480"},
      {"nothing changed", [] {}, "none"},
      {"a pixel in the selected bank, not yet written back", [] { Poke(5, 7, 1); }, "7..8"},
      {"a pixel in another bank", [] { Poke(639, 300, 2); }, "300..301"},
      {"the part in bank 1 of a row that starts in bank 0", [] { Poke(300, 102, 4); }, "102..103"},
      {"the part in bank 1 of a row that ends in bank 2", [] { Poke(511, 204, 5); }, "204..205"},
      {"a run of rows, one more row, the last pixel",
       [] {
         for (int y = 10; y < 13; ++y) Poke(0, y, 3);
         Poke(320, 20, 3);
         Poke(639, 479, 3);
       },
       "10..13 20..21 479..480"},
      {"a value stored over itself", [] { Poke(5, 7, 1); }, "none"},
      {"a DAC entry that no pixel shows", [] { SetDac(200, 1, 2, 3); }, "none"},
      {"a DAC entry that one row shows", [] { SetDac(1, 63, 0, 0); }, "7..8"},
      {"a DAC entry written with the colour it has", [] { SetDac(1, 63, 0, 0); }, "none"},
      {"a DAC component with bits the DAC drops", [] { SetDac(1, 63 | 0xC0, 0, 0); }, "none"},
      {"the mask: odd values show as the even one below", [] { OutPortByte(0x3C6, 0xFE); },
       "7..8 10..13 20..21 204..205 479..480"},
      {"the mask again, unchanged", [] { OutPortByte(0x3C6, 0xFE); }, "none"},
      {"the mask back", [] { OutPortByte(0x3C6, 0xFF); }, "7..8 10..13 20..21 204..205 479..480"},
      {"text mode: the picture goes black", [] { Int10_00_SetVideoMode(3); },
       "7..8 10..13 20..21 102..103 204..205 300..301 479..480"},
      {"graphics again, video memory kept",
       [] { ASSERT_EQ(Int10_4F02_SetVesaMode(0x8101), kVesaOk); },
       "7..8 10..13 20..21 102..103 204..205 300..301 479..480"},
      {"graphics again, video memory cleared",
       [] { ASSERT_EQ(Int10_4F02_SetVesaMode(0x101), kVesaOk); },
       "7..8 10..13 20..21 102..103 204..205 300..301 479..480"},
      {"the window that showed it gone", [] { ForgetShownPicture(); }, "0..480"},
  };

  // The image before any step has to be captured here, as the first comparison needs it.
  std::vector<uint32_t> before(kWidth * kRows), now(kWidth * kRows), shown(kWidth * kRows);
  pc::VisibleImageArgb(before.data());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Taken once per step, since each take reports changes against the one before.
    const std::vector<RowSpan>& spans = TakeShownPicture();
    EXPECT_EQ(Text(spans), step.rows);

    // Independently of the table: no row whose pixels changed is left out.
    pc::VisibleImageArgb(now.data());
    // This checks one direction only: a row reported without a change passes here, and the
    // expected text catches it.
    std::vector<bool> reported(kRows, false);
    for (const RowSpan& s : spans) {
      for (int y = s.top; y < s.bottom; ++y) reported[y] = true;
    }
    for (int y = 0; y < kRows; ++y) {
      const auto row = static_cast<size_t>(y) * kWidth;
      const bool differs = !std::equal(&now[row], &now[row] + kWidth, &before[row]);
      if (differs) {
        EXPECT_TRUE(reported[y]) << "row " << y << " changed, not reported";
      }
    }
    // All rows are fetched, not just the reported ones, so a stale row from an earlier step would
    // show up too.
    ShownRows({0, kRows}, PixelOrder::Argb, shown.data(), kWidth);
    EXPECT_TRUE(shown == now) << "the shown rows are not the card's visible image";
    // This step's image becomes the next one's reference; the old buffer is overwritten there.
    before.swap(now);
  }
}

TEST(ShownPictureTest, RowsGoWhereThePitchSaysInEitherOrder) {
  LoadProgram();
  ASSERT_EQ(Int10_4F02_SetVesaMode(0x101), kVesaOk);
  // Six bits widen to eight by repeating the top two at the bottom: 32 gives 128 + 2 = 0x82. Three
  // different components expose any swapped channels.
  SetDac(9, 63, 32, 1);  // red 0xFF, green 0x82, blue 0x04
  Poke(2, 41, 9);
  ForgetShownPicture();
  TakeShownPicture();
  // The pitch counts pixels, not bytes, and leaves three spare ones after each row.
  constexpr size_t kPitch = kWidth + 3;
  const struct {
    PixelOrder order;
    uint32_t colour;
  } orders[] = {{PixelOrder::Argb, 0xFFFF8204u}, {PixelOrder::Rgba, 0xFF0482FFu}};
  for (const auto& o : orders) {
    SCOPED_TRACE(o.order == PixelOrder::Argb ? "ARGB" : "RGBA");
    // The filler value makes any write into the padding visible.
    std::vector<uint32_t> rows(2 * kPitch, 0x12345678u);
    ShownRows({40, 42}, o.order, rows.data(), kPitch);
    EXPECT_EQ(rows[2], 0xFF000000u);
    // Row 41 is the second row of the span, so it starts one pitch into the buffer, not at its
    // screen position.
    EXPECT_EQ(rows[kPitch + 2], o.colour);
    EXPECT_EQ(rows[kWidth], 0x12345678u) << "the pitch's padding is not the picture's";
    EXPECT_EQ(rows[kPitch + kWidth], 0x12345678u);
  }
}

}  // namespace
