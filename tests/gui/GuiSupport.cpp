#include "GuiSupport.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>

namespace skinloft::test {

int RunModal(wxDialog& dialog, const std::function<void()>& actions, int timeoutMs) {
  wxTimer watchdog;
  watchdog.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
    if (dialog.IsModal()) {
      ADD_FAILURE() << "the dialog was still open";
      dialog.EndModal(wxID_ABORT);
    }
  });
  watchdog.StartOnce(timeoutMs);
  dialog.CallAfter([actions] { actions(); });
  return dialog.ShowModal();
}

void Settle(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

void PointAt(wxWindow& window) {
  wxUIActionSimulator simulator;
  const wxRect rect = window.GetScreenRect();
  simulator.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
  Settle();
}

void ClickOn(wxWindow& window) {
  PointAt(window);
  wxUIActionSimulator simulator;
  simulator.MouseClick();
  Settle();
}

void PressKey(int keyCode) {
  wxUIActionSimulator simulator;
  simulator.Char(keyCode);
  Settle();
}

wxColour ScreenPixel(const wxPoint& point) {
  // Straight from the server: the toolkit's own screen reading may return
  // an older picture of the screen.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return wxColour();
  XImage* image = XGetImage(display, DefaultRootWindow(display), point.x, point.y, 1, 1, AllPlanes,
                            ZPixmap);
  wxColour colour;
  if (image != nullptr) {
    const unsigned long pixel = XGetPixel(image, 0, 0);
    colour.Set((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return colour;
}

int ExpectMessageBox::OnInvoked(wxMessageDialog* box) const {
  EXPECT_EQ(box->GetMessage(), m_message);
  EXPECT_EQ(box->GetCaption(), m_caption);
  const long style = box->GetMessageDialogStyle();
  EXPECT_TRUE(style & m_icon) << "style " << style;
  EXPECT_FALSE(style & (wxYES_NO | wxCANCEL)) << "style " << style;
  EXPECT_EQ(box->GetParent(), m_owner);
  return wxID_OK;
}

}  // namespace skinloft::test
