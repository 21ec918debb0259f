// Runs a program with posix_spawn, its standard streams to and from files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "machine.h"

// Starts a program, waits for it to end and returns its exit code with both output streams. The
// streams go to files in a scratch folder, so a child that writes a lot cannot stall on a full
// pipe, and they are read only after the wait. The status stays -1 when nothing was started.
extern char** environ;

HeadlessRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string& input) {
  HeadlessRun run;
  const std::string outPath = ScratchFolder("run") + "/";
  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `all`, which must not change until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = outPath + "stdout", err = outPath + "stderr";
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child starts in `folder`: the test's own working folder is changed around the spawn.
  char here[4096];
  const bool moved =
      folder.empty() || (getcwd(here, sizeof here) != nullptr && chdir(folder.c_str()) == 0);
  pid_t pid;
  if (moved && posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by signal 11 gives 128 + 11 = 139, as in a shell.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (moved && !folder.empty()) {
    EXPECT_EQ(chdir(here), 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.output = ReadFile(out);
  run.errors = ReadFile(err);
  return run;
}
