// What every fuzz target shares: a scratch folder of its own, a freshly loaded program
// for each input, and a failure that libFuzzer records as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A new empty folder for this process under the build tree, removed at exit.
std::string MakeScratchFolder(const char* target);

// While one lives, the process works in the scratch folder (libFuzzer's own paths stay
// relative to the folder it was started in).
class InScratchFolder {
 public:
  InScratchFolder();
  ~InScratchFolder();
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;

 private:
  int home_;
};

// While one lives, the descriptor (1 or 2) writes into the file at path instead.
class Redirected {
 public:
  Redirected(int fd, const char* path);
  ~Redirected();
  Redirected(const Redirected&) = delete;
  Redirected& operator=(const Redirected&) = delete;

 private:
  int fd_, saved_;
};

// Every program-wide variable back to zero, the PC powered on, console output dropped.
void LoadFreshProgram();

// Ends the run with the message: libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const std::string& what, const char* where);
// Fails when a check's result is not empty.
void Require(const std::string& result, const char* where);
