// The screen and the window manager on Windows.
#include <windows.h>

#include "GuiSupport.h"

namespace skinloft::test {

// The system turns the close button and Alt+F4 into this message.
void AskWindowManagerToClose(const wxString& title) {
  const HWND window = ::FindWindowW(nullptr, title.wc_str());
  ASSERT_NE(window, nullptr) << "no window titled " << title;
  ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

wxColour ScreenPixel(const wxPoint& point) {
  const HDC screen = ::GetDC(nullptr);
  const COLORREF pixel = ::GetPixel(screen, point.x, point.y);
  ::ReleaseDC(nullptr, screen);
  return wxColour(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
}

}  // namespace skinloft::test
