// The screen and the window manager on X11.
// First: X11's headers define None and other short names as macros.
#include "GuiSupport.h"
#include "resource.h"

#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace skinloft::test {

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

// The menu runs a loop of its own: the keys that pick its item come from a
// timer that fires inside it.
void ChooseTheAboutItem(wxDialog& dialog) {
  wxTimer pick;
  pick.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
    wxUIActionSimulator simulator;
    simulator.Char(WXK_DOWN);
    simulator.Char(WXK_RETURN);
  });
  // The background just left of the About button.
  const wxRect beside = dialog.FindWindow(IDC_ABOUT)->GetScreenRect();
  wxUIActionSimulator mouse;
  mouse.MouseMove(beside.GetLeft() - 10, beside.GetTop() + beside.height / 2);
  Settle(100);
  pick.StartOnce(300);
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  Settle(1500);
}

namespace {

void DeliverKey(wxEventType type, int keyCode) {
  wxWindow* focus = wxWindow::FindFocus();
  ASSERT_NE(focus, nullptr);
  wxKeyEvent key(type);
  key.m_keyCode = keyCode;
  key.SetEventObject(focus);
  focus->GetEventHandler()->ProcessEvent(key);
}

}  // namespace

// The X server repeats a key a person holds itself; a test cannot, so the
// repeats are made as the toolkit hands them on: further presses, with no
// release between them and nothing that marks them as repeats.
void SendKeyRepeats(int keyCode, int count) {
  for (int k = 0; k < count; ++k) DeliverKey(wxEVT_CHAR_HOOK, keyCode);
}

void HandOnKeysWhileABoxIsUp(int keyCode, int count) {
  SendKeyRepeats(keyCode, count);
  DeliverKey(wxEVT_KEY_UP, keyCode);
  DeliverKey(wxEVT_CHAR_HOOK, keyCode);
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

}  // namespace skinloft::test
