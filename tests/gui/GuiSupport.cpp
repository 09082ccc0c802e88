#include "GuiSupport.h"

#include <wx/app.h>
#include <wx/filedlg.h>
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

void AskWindowManagerToClose(const wxString& title) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(display, root, &rootReturn, &parent, &children, &count);
  Window target = 0;
  for (unsigned k = 0; k < count && target == 0; ++k) {
    char* name = nullptr;
    if (XFetchName(display, children[k], &name) && name != nullptr) {
      if (wxString::FromUTF8(name) == title) target = children[k];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  EXPECT_NE(target, 0u) << "no window titled " << title;
  if (target != 0) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = target;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &close);
    XSync(display, False);
  }
  XCloseDisplay(display);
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

int RefuseUnexpectedBoxes::Enter(wxDialog* dialog) {
  if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
    ADD_FAILURE() << "a message box nobody expected: " << box->GetMessage();
    return wxID_CANCEL;
  }
  if (dynamic_cast<wxFileDialog*>(dialog) != nullptr) {
    ADD_FAILURE() << "a file dialog nobody expected";
    return wxID_CANCEL;
  }
  return wxID_NONE;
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

int ExpectQuestion::OnInvoked(wxMessageDialog* box) const {
  EXPECT_EQ(box->GetMessage(), m_message);
  EXPECT_EQ(box->GetCaption(), wxTheApp->GetAppName());
  EXPECT_TRUE(box->GetMessageDialogStyle() & wxYES_NO);
  EXPECT_EQ(box->GetParent(), m_owner);
  return m_answer;
}

}  // namespace skinloft::test
