#include "GuiSupport.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>

namespace skinloft::test {

namespace {

// The modal dialog whose loop runs now: the last one opened. A dialog's
// loop can only end after every loop started above it has ended.
wxDialog* InnermostModalDialog() {
  for (auto* node = wxTopLevelWindows.GetLast(); node != nullptr; node = node->GetPrevious()) {
    auto* dialog = wxDynamicCast(node->GetData(), wxDialog);
    if (dialog != nullptr && dialog->IsModal()) return dialog;
  }
  return nullptr;
}

}  // namespace

int RunModal(wxDialog& dialog, const std::function<void()>& actions, int timeoutMs) {
  // Once the time is up, ends the innermost open dialog at each tick, working
  // outwards until the dialog's own loop has ended.
  constexpr int kTickMs = 250;
  wxTimer watchdog;
  bool reported = false;
  watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!dialog.IsModal()) return;
    if (!reported) ADD_FAILURE() << "the dialog was still open";
    reported = true;
    if (wxDialog* innermost = InnermostModalDialog()) innermost->EndModal(wxID_ABORT);
    watchdog.StartOnce(kTickMs);
  });
  watchdog.StartOnce(timeoutMs);
  dialog.CallAfter([actions] { actions(); });
  return dialog.ShowModal();
}

bool IsStillOpen(const wxDialog& dialog) { return dialog.IsModal() && dialog.IsShown(); }

void Settle(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

void PointAt(wxWindow& window) {
  // Without a window manager nothing activates a new window; a person's
  // pointer and keys go to the one in front.
  wxGetTopLevelParent(&window)->Raise();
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

namespace {

class UnexpectedBoxRefusal : public wxModalDialogHook {
 public:
  bool m_fileDialogsShow = false;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
      ADD_FAILURE() << "a message box nobody expected: " << box->GetMessage();
      return wxID_CANCEL;
    }
    if (dynamic_cast<wxFileDialog*>(dialog) != nullptr && !m_fileDialogsShow) {
      ADD_FAILURE() << "a file dialog nobody expected";
      return wxID_CANCEL;
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

UnexpectedBoxRefusal& Refusal() {
  static UnexpectedBoxRefusal refusal;
  return refusal;
}

}  // namespace

void RefuseUnexpectedBoxes() { Refusal().Register(); }

LetFileDialogsShow::LetFileDialogsShow() { Refusal().m_fileDialogsShow = true; }
LetFileDialogsShow::~LetFileDialogsShow() { Refusal().m_fileDialogsShow = false; }

wxString MessageText(const wxMessageDialog& box) {
  wxString text = box.GetMessage();
  text.Replace(wxString(wxUniChar(0x200B)), "");
  return text;
}

int ExpectMessageBox::OnInvoked(wxMessageDialog* box) const {
  EXPECT_EQ(MessageText(*box), m_message);
  EXPECT_EQ(box->GetCaption(), m_caption);
  const long style = box->GetMessageDialogStyle();
  EXPECT_TRUE(style & m_icon) << "style " << style;
  EXPECT_FALSE(style & (wxYES_NO | wxCANCEL)) << "style " << style;
  EXPECT_EQ(box->GetParent(), m_owner);
  return wxID_OK;
}

int ExpectQuestion::OnInvoked(wxMessageDialog* box) const {
  EXPECT_EQ(MessageText(*box), m_message);
  EXPECT_EQ(box->GetCaption(), wxTheApp->GetAppName());
  EXPECT_TRUE(box->GetMessageDialogStyle() & wxYES_NO);
  EXPECT_EQ(box->GetParent(), m_owner);
  return m_answer;
}

}  // namespace skinloft::test
