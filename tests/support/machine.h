// Test support: a freshly loaded program on a powered-on virtual PC, and runs of the
// headless host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Every program-wide variable back to its load-time zero, and the PC powered on.
void LoadProgram();

// LoadProgram, then the entry's start-up steps: graphics mode, palette, clear frame.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// MachineTest working in a new scratch folder of its own (folder_).
class FolderMachineTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string folder_;
};

// The byte the frame holds at (x, y), read from expanded memory through the board.
uint8_t FrameByte(int x, int y);
// The byte video memory holds at (x, y).
uint8_t ScreenByte(int x, int y);
// Pages whose counter is non-zero, as a list.
std::vector<int> DirtyPages();

// A new empty folder under the build tree; removed by nobody (the build tree is scratch).
std::string ScratchFolder(const std::string& name);
void CopyFolder(const std::string& from, const std::string& to);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// A real full file system for this process and the programs it starts: a 16 KiB tmpfs in a
// mount namespace of the process's own (so nothing outside sees it), holding `files` (name,
// bytes) and then filled to its last byte. Its path; "" with the reason in *why where this
// machine cannot make one (Windows never can). UnmountFullDisk when done.
std::string MountFullDisk(const std::vector<std::pair<std::string, std::string>>& files,
                          std::string* why);
void UnmountFullDisk(const std::string& disk);

struct HeadlessRun {
  int status = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};
// Runs a program with these arguments, in `folder` (the test's own when empty), its standard
// input read from `input` (/dev/null is Windows' NUL there).
HeadlessRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder = "", const std::string& input = "/dev/null");
// Runs brickyard-headless with these arguments.
HeadlessRun RunHeadless(const std::vector<std::string>& arguments);

// An RGB image read from a PNG file; empty on failure.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};
Picture ReadPng(const std::string& path);
