// Clicks through the installer or uninstaller as a person would, for the
// Wine installer test (scripts/test-windows.sh): waits for its window,
// ticks the desktop shortcut's box where a page offers it, and presses the
// default button (Next, I Agree, Install, Uninstall, Finish) once the page
// has settled, until the window is gone. It prints each text the pages
// show, once, and the window's title on each page it answers when the
// title changes, between bars: "title|Skinloft Setup|".
// Exits 1 when no window appeared or one was still there after two
// minutes.
//
//   drive_installer.exe TITLE-START
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  ::GetWindowTextW(window, text, 512);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

void Print(const char* what, const std::wstring& text) {
  std::printf("%s|%ls|\n", what, text.c_str());
  std::fflush(stdout);
}

struct Search {
  std::wstring titleStart;
  HWND found = nullptr;
};

// The installer's own window: a dialog whose title starts as asked.
HWND FindInstallerWindow(const std::wstring& titleStart) {
  Search search{titleStart};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(data);
        if (!::IsWindowVisible(window) || ClassOf(window) != L"#32770") return TRUE;
        if (TextOf(window).rfind(search.titleStart, 0) != 0) return TRUE;
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct Page {
  std::set<std::wstring>* seen;
  HWND desktopBox = nullptr;
};

// Prints the texts not seen before and finds the desktop shortcut's box;
// returns how many texts were new.
std::size_t ReadPage(HWND installer, std::set<std::wstring>& seen, HWND& desktopBox) {
  const std::size_t before = seen.size();
  Page page{&seen};
  ::EnumChildWindows(
      installer,
      [](HWND child, LPARAM data) -> BOOL {
        auto& page = *reinterpret_cast<Page*>(data);
        if (!::IsWindowVisible(child)) return TRUE;
        const std::wstring text = TextOf(child);
        if (!text.empty() && page.seen->insert(text).second) Print("text", text);
        if (ClassOf(child) == L"Button" && text.find(L"Desktop Icon") != std::wstring::npos) page.desktopBox = child;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&page));
  desktopBox = page.desktopBox;
  return seen.size() - before;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::wstring titleStart = argv[1];
  std::set<std::wstring> seen;
  std::wstring lastTitle;
  bool appeared = false;
  int quietTicks = 0;
  const ULONGLONG deadline = ::GetTickCount64() + 120000;
  while (::GetTickCount64() < deadline) {
    ::Sleep(300);
    const HWND installer = FindInstallerWindow(titleStart);
    if (installer == nullptr) {
      // Gone for good once it stays away a while (pages change in place).
      if (appeared && ++quietTicks == 10) return 0;
      continue;
    }
    appeared = true;
    quietTicks = 0;
    HWND desktopBox = nullptr;
    // A page still changing (a new one, the progress) is read again first.
    if (ReadPage(installer, seen, desktopBox) > 0) continue;
    if (desktopBox != nullptr && ::SendMessageW(desktopBox, BM_GETCHECK, 0, 0) != BST_CHECKED) {
      ::SendMessageW(desktopBox, BM_CLICK, 0, 0);
      continue;  // read again before going on
    }
    const HWND next = ::GetDlgItem(installer, 1);
    if (next != nullptr && ::IsWindowEnabled(next) && ::IsWindowVisible(next)) {
      // The title as the page a person answers shows it.
      const std::wstring title = TextOf(installer);
      if (title != lastTitle) Print("title", title);
      lastTitle = title;
      ::PostMessageW(next, BM_CLICK, 0, 0);
      ::Sleep(700);
    }
  }
  return 1;
}
