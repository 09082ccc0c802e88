// The screen and the window manager on Windows.
#include <windows.h>

#include <wx/defs.h>

#include "GuiSupport.h"
#include "resource.h"

namespace skinloft::test {

// The system turns the close button and Alt+F4 into this message.
void AskWindowManagerToClose(const wxString& title) {
  const HWND window = ::FindWindowW(nullptr, title.wc_str());
  ASSERT_NE(window, nullptr) << "no window titled " << title;
  ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The item is the window menu's last, after a separator; choosing it sends
// the window the command, as the system does.
void ChooseTheAboutItem(wxDialog& dialog) {
  const HWND window = static_cast<HWND>(dialog.GetHWND());
  const HMENU menu = ::GetSystemMenu(window, FALSE);
  ASSERT_NE(menu, nullptr);
  const int count = ::GetMenuItemCount(menu);
  ASSERT_GE(count, 2);
  EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
  EXPECT_EQ(::GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR,
            static_cast<UINT>(MF_SEPARATOR));
  wchar_t label[64] = {};
  ::GetMenuStringW(menu, IDM_ABOUTBOX, label, 64, MF_BYCOMMAND);
  EXPECT_EQ(wxString(label), "About Skinloft (&A)...");
  ::SendMessageW(window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
}

namespace {

WPARAM VirtualKey(int keyCode) {
  EXPECT_TRUE(keyCode >= WXK_F1 && keyCode <= WXK_F24);
  return static_cast<WPARAM>(VK_F1 + (keyCode - WXK_F1));
}

// Queued as the system queues them: bit 30 of the flags says the key was
// down before (a repeat, or a release), bit 31 that it is being released.
void PostRepeats(int keyCode, int count) {
  for (int k = 0; k < count; ++k) ::PostMessageW(::GetFocus(), WM_KEYDOWN, VirtualKey(keyCode), (1 << 30) | 1);
}

}  // namespace

void SendKeyRepeats(int keyCode, int count) {
  PostRepeats(keyCode, count);
  Settle();
}

void HandOnKeysWhileABoxIsUp(int keyCode, int count) {
  PostRepeats(keyCode, count);
  ::PostMessageW(::GetFocus(), WM_KEYUP, VirtualKey(keyCode), (3u << 30) | 1);
  ::PostMessageW(::GetFocus(), WM_KEYDOWN, VirtualKey(keyCode), 1);
  // The loop of MessageBox: whatever is queued, for whichever window.
  for (int round = 0; round < 20; ++round) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(10);
  }
}

wxColour ScreenPixel(const wxPoint& point) {
  const HDC screen = ::GetDC(nullptr);
  const COLORREF pixel = ::GetPixel(screen, point.x, point.y);
  ::ReleaseDC(nullptr, screen);
  return wxColour(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
}

}  // namespace skinloft::test
