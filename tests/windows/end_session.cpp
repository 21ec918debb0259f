// end-session: tells the Brickyard windows that the Windows session ends, as Windows does at a
// logout or a shutdown (WM_QUERYENDSESSION, then WM_ENDSESSION with TRUE), for
// tests/desktop_window.sh. Only the windows of SDL's class whose title ends in "Brickyard";
// status 1 when there is none.
#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

BOOL CALLBACK Collect(HWND window, LPARAM found) {
  wchar_t name[64] = {}, title[512] = {};
  GetClassNameW(window, name, 64);
  GetWindowTextW(window, title, 512);
  const size_t length = std::wcslen(title);
  const wchar_t kEnd[] = L"Brickyard";
  const size_t end = sizeof kEnd / sizeof kEnd[0] - 1;
  if (std::wcscmp(name, L"SDL_app") == 0 && length >= end &&
      std::wcscmp(title + length - end, kEnd) == 0) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

}  // namespace

int main() {
  std::vector<HWND> windows;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                        &answer);
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                        &answer);
  }
  return windows.empty() ? 1 : 0;
}
