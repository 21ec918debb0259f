// Test support for the level editor: RunEditor driven in-process, one step a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What happens at the editor's keyboard tests. The editor tests the keyboard once a
// frame (through PollPrompt while a prompt is open), so each frame step is one frame:
// when a frame step runs, every earlier frame has been drawn and presented. Checks run
// at the next keyboard test, before the frame step that follows them.
class EditorScript {
 public:
  EditorScript& Key(uint8_t character);         // a character key in this frame
  EditorScript& Extended(uint8_t scanCode);     // 0 and the scan code in this frame
  EditorScript& Text(const std::string& text);  // one character a frame
  EditorScript& Idle(int frames = 1);           // frames with no key
  EditorScript& Check(std::function<void()> check);
  // After the last step every keyboard test gets Esc.
  void Run();

 private:
  struct Step {
    std::function<void()> action;
    bool frame;
  };
  std::vector<Step> steps_;
};

// Frames whose input step has begun in the current EditorScript run (the first is 1).
int EditorFrames();

// The scan codes of the editor's extended keys.
constexpr uint8_t kScanF1 = 59, kScanF5 = 63, kScanHome = 71, kScanUp = 72, kScanLeft = 75,
                  kScanRight = 77, kScanDown = 80, kScanShiftF1 = 84, kScanShiftF2 = 85;
