// Runs a program with CreateProcessW, its standard streams to and from files. Arguments are
// quoted as the C runtime's command-line parser reads them back.
#include <windows.h>

#include "file_names.h"
#include "machine.h"

namespace {

// Starts a program from a single command line, waits for it and returns its exit code and both
// output streams. Each argument is widened and quoted onto the line, and three inheritable file
// handles become the child's standard streams. The output files are read only once the process has
// ended and the handles here are closed. The status stays -1 when the process could not be
// started.
std::wstring Wide(const std::string& bytes) {
  std::wstring wide;
  if (!WindowsNameFromBytes(bytes, &wide)) {
    // Not a file name (an argument with a '*', say): UTF-8 as it is.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    wide.resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        length);
  }
  return wide;
}

void AppendQuoted(const std::wstring& argument, std::wstring* line) {
  if (!line->empty()) line->push_back(L' ');
  // An empty argument needs quotes too, or it would vanish from the line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    *line += argument;
    return;
  }
  line->push_back(L'"');
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    // Backslashes are held back until the next character shows what they mean: one before a quote
    // becomes 1 * 2 + 1 = 3, one before a letter stays single.
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line->append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line->push_back(c);
  }
  line->append(backslashes * 2, L'\\');
  line->push_back(L'"');
}

HANDLE OpenInherited(const std::string& path, bool write) {
  // The TRUE makes the handle inheritable; without it the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const std::wstring wide = path == "/dev/null" ? L"NUL" : Wide(path);
  return CreateFileW(wide.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

HeadlessRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string& input) {
  HeadlessRun run;
  const std::string outPath = ScratchFolder("run") + "/";
  const std::string out = outPath + "stdout", err = outPath + "stderr";
  std::wstring line;
  AppendQuoted(Wide(program), &line);
  for (const std::string& argument : arguments) AppendQuoted(Wide(argument), &line);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = OpenInherited(input, false);
  startup.hStdOutput = OpenInherited(out, true);
  startup.hStdError = OpenInherited(err, true);
  const std::wstring where = Wide(folder);
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command line, hence the mutable buffer. With no application
  // name given, the program is the line's first argument.
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.empty() ? nullptr : where.c_str(), &startup, &process) != 0) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    // Codes with the top bit set turn negative: 0xC0000005 becomes -1073741819.
    run.status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // Runs whether or not the process started, skipping files that failed to open.
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  run.output = ReadFile(out);
  run.errors = ReadFile(err);
  return run;
}
