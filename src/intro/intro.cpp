// The curve intro: sixteen curves steered by two sine terms grow from the centre of the
// screen for 31 unpaced frames.
#include "intro/intro.h"

#include <cmath>

#include "app/app.h"
#include "display/display.h"
#include "draw/draw.h"

namespace {

constexpr int kCurves = 16;
constexpr int kSteps = 200;
constexpr float kLastTime = 30;

struct Curve {
  float fx;  // frequency of the horizontal step
  float fy;  // frequency of the vertical step
};

// -0.25 to 0.2499 in steps of 0.0001.
float Frequency(int16_t draw) {
  const auto centred = static_cast<int16_t>(draw % 5000 - 2500);
  return static_cast<float>(centred) / 10000.0f;
}

}  // namespace

// Each frame is cleared with tracking off, so a page is presented only when a point of
// this frame, black ones included, falls into it; untouched bands keep older curves on
// screen. That is deliberate. The products and sines are taken in double precision and
// every sum is stored back as a 32-bit float; the phase is formed apart from the 0.5 so
// that no compiler fuses the two into one rounding.
void RunIntro() {
  Curve curves[kCurves];
  for (Curve& curve : curves) {
    curve.fx = Frequency(Random());
    curve.fy = Frequency(Random());
  }

  float time = 0;
  DirtyTracking = 0;
  MarkAllDirty();
  while (time <= kLastTime) {
    DirtyTracking = 0;
    ClearFrame();
    DirtyTracking = 1;
    for (const Curve& curve : curves) {
      float x = 320, y = 240, t = time;
      for (int step = 0; step < kSteps; ++step) {
        PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                 static_cast<uint8_t>((step >> 4) & 15));
        const double phaseX = static_cast<double>(curve.fx) * t;
        const double phaseY = static_cast<double>(curve.fy) * t;
        x = static_cast<float>(x + std::sin(phaseX));
        y = static_cast<float>(y + std::sin(phaseY + 0.5));
        t = static_cast<float>(t + 0.1);
      }
    }
    PresentFrame();
    time += 1;
  }
  RunState = 2;
}
