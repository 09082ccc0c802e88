// The screen and the window manager on Windows.
#include <windows.h>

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

wxColour ScreenPixel(const wxPoint& point) {
  const HDC screen = ::GetDC(nullptr);
  const COLORREF pixel = ::GetPixel(screen, point.x, point.y);
  ::ReleaseDC(nullptr, screen);
  return wxColour(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
}

}  // namespace skinloft::test
