// Helpers for driving the real dialogs under an X server: running a dialog
// modally while a test acts on it, answering message boxes, simulated input.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <functional>
#include <ostream>
#include <typeinfo>

// Colours print as text in failures.
inline void PrintTo(const wxColour& colour, std::ostream* out) {
  *out << colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_str();
}

namespace skinloft::test {

// Shows dialog modally, runs actions from inside its modal loop and returns
// what ShowModal returned. A dialog still open after timeoutMs is ended with
// wxID_ABORT, with any dialog opened above it, and the test fails, so a key
// that does not work cannot hang the suite. The time is generous: a passing
// test never waits for it, and under Wine on a busy machine a dialog takes
// seconds to open.
int RunModal(wxDialog& dialog, const std::function<void()>& actions, int timeoutMs = 30000);

// Whether dialog is still shown modally. Ended, a dialog is hidden at once;
// on Windows it counts as modal until its loop has returned.
bool IsStillOpen(const wxDialog& dialog);

// Lets the windowing system deliver what was simulated, for up to ms.
void Settle(int ms = 150);

// Simulated keys and clicks go to the window under the pointer, since there
// is no window manager to give one the focus: this puts the pointer there.
void PointAt(wxWindow& window);
void ClickOn(wxWindow& window);
void PressKey(int keyCode);

// What the window manager does when the user clicks a window's close button
// or presses Alt+F4: asks the window, found by its title, to close. The
// request reaches the program as the windowing system's own event.
void AskWindowManagerToClose(const wxString& title);

// Chooses the About item where the platform puts it: the window menu on
// Windows, the menu a right click on the dialog's background opens on GTK.
void ChooseTheAboutItem(wxDialog& dialog);

// The colour the X server shows at a point of the screen.
wxColour ScreenPixel(const wxPoint& point);

// The test hook of wxTEST_DIALOG, except that a dialog nobody expected is
// reported and then answered with Cancel instead of shown: a failing test
// never waits for a person to close it.
class NeverShowingHook : public wxTestingModalHook {
 public:
  using wxTestingModalHook::wxTestingModalHook;

 protected:
  int Enter(wxDialog* dialog) override {
    const int result = wxTestingModalHook::Enter(dialog);
    return result == wxID_NONE ? wxID_CANCEL : result;
  }
};

// Outside wxTEST_DIALOG, a message box or file dialog that appears fails the
// test and is answered with Cancel instead of waiting for a person. The
// dialogs the tests run themselves (the main dialog, the About box) are
// let through. In force from the start of the tests.
void RefuseUnexpectedBoxes();

// While it lives, the system's own file dialogs are shown, for a test that
// answers one as a person would.
class LetFileDialogsShow {
 public:
  LetFileDialogsShow();
  ~LetFileDialogsShow();
  LetFileDialogsShow(const LetFileDialogsShow&) = delete;
  LetFileDialogsShow& operator=(const LetFileDialogsShow&) = delete;
};

// A dialog of the program's own of type T, answered with id.
template <typename T>
class ExpectDialog : public wxModalExpectation {
 public:
  explicit ExpectDialog(int id) : m_id(id) {}

 protected:
  int Invoke(wxDialog* dialog) const override {
    return dynamic_cast<T*>(dialog) ? m_id : wxID_NONE;
  }
  wxString GetDefaultDescription() const override { return typeid(T).name(); }

 private:
  int m_id;
};

// A message box's text without the places to break a line that long
// paths are given (BreakableText): the text as the user reads it.
wxString MessageText(const wxMessageDialog& box);

// A message box with exactly this text, caption, icon and owner, and only
// an OK button; answered with OK.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
 public:
  ExpectMessageBox(wxString message, wxString caption, long icon, const wxWindow* owner)
      : m_message(std::move(message)), m_caption(std::move(caption)), m_icon(icon), m_owner(owner) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override;

 private:
  wxString m_message;
  wxString m_caption;
  long m_icon;
  const wxWindow* m_owner;
};

// A Yes/No question with exactly this text, the application's name as
// caption and owner; answered with wxID_YES or wxID_NO.
class ExpectQuestion : public wxExpectModalBase<wxMessageDialog, ExpectQuestion> {
 public:
  ExpectQuestion(wxString message, const wxWindow* owner, int answer)
      : m_message(std::move(message)), m_owner(owner), m_answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override;

 private:
  wxString m_message;
  const wxWindow* m_owner;
  int m_answer;
};

// A message box of any text, whose text is kept in message for the test
// to look at; answered with OK.
class CaptureMessageBox : public wxExpectModalBase<wxMessageDialog, CaptureMessageBox> {
 public:
  explicit CaptureMessageBox(wxString& message) : m_message(message) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    m_message = MessageText(*box);
    return wxID_OK;
  }

 private:
  wxString& m_message;
};

// A message box of any text, answered with OK once whileUp has run, as
// the box's own loop would run what arrives while it is up. A box opened
// meanwhile comes here again; whileUp runs only for the first.
class WhileMessageBoxIsUp : public wxExpectModalBase<wxMessageDialog, WhileMessageBoxIsUp> {
 public:
  WhileMessageBoxIsUp(int& boxes, std::function<void()> whileUp) : m_boxes(boxes), m_whileUp(std::move(whileUp)) {}

 protected:
  int OnInvoked(wxMessageDialog*) const override {
    if (++m_boxes == 1) m_whileUp();
    return wxID_OK;
  }

 private:
  int& m_boxes;
  std::function<void()> m_whileUp;
};

// What holding a function key down sends after its first press: count
// presses that the system marks as repeats, to the window with the focus.
void SendKeyRepeats(int keyCode, int count);
// What a box's own loop hands on to the window with the focus while the
// box is up, as the system delivers it: count repeats of a held function
// key, then its release and a new press. (Windows' boxes run a loop of
// their own that dispatches what is queued for other windows; GTK's hold
// the keyboard, so there the keys are made as the toolkit delivers them.)
void HandOnKeysWhileABoxIsUp(int keyCode, int count);

// A folder dialog, answered with folder (or cancelled when it is empty).
class ExpectFolder : public wxExpectModalBase<wxDirDialog, ExpectFolder> {
 public:
  explicit ExpectFolder(wxString folder) : m_folder(std::move(folder)) {}

 protected:
  int OnInvoked(wxDirDialog* dialog) const override {
    if (m_folder.empty()) return wxID_CANCEL;
    dialog->SetPath(m_folder);
    return wxID_OK;
  }

 private:
  wxString m_folder;
};

}  // namespace skinloft::test

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS skinloft::test::NeverShowingHook
