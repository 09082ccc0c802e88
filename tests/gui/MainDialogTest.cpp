// The main dialog and the About box as the user meets them: the start
// state, the keys that end the dialog, the About box, failure reports, F1.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cerrno>

#include "AboutDlg.h"
#include "DialogTemplates.h"
#include "GuiSupport.h"
#include "TextureToolApp.h"
#include "TextureToolDlg.h"
#include "file/File.h"

namespace skinloft {
namespace {

using test::ExpectMessageBox;
using test::RunModal;

wxWindow& Control(wxDialog& dialog, int id) {
  wxWindow* window = dialog.FindWindow(id);
  if (window == nullptr) throw std::runtime_error("no control " + std::to_string(id));
  return *window;
}

wxString Text(wxDialog& dialog, int id) { return Control(dialog, id).GetLabel(); }

// The application's name: the test executable's file name, as the program's
// is its own.
wxString AppName() { return wxTheApp->GetAppName(); }

class MainDialog : public testing::Test {
 protected:
  void SetUp() override { wxTheApp->SetTopWindow(&m_dialog); }
  void TearDown() override { wxTheApp->SetTopWindow(nullptr); }

  CTextureToolDlg m_dialog;
};

TEST_F(MainDialog, StartsEmptyWithOnlyOpenAndAboutEnabled) {
  RunModal(m_dialog, [this] {
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft");
    EXPECT_EQ(static_cast<wxTextCtrl&>(Control(m_dialog, IDC_MODEL_PATH)).GetValue(), "");
    EXPECT_EQ(static_cast<wxTextCtrl&>(Control(m_dialog, IDC_REPLACEMENT_PATH)).GetValue(), "");
    EXPECT_EQ(static_cast<wxListBox&>(Control(m_dialog, IDC_TEXTURE_LIST)).GetCount(), 0u);
    EXPECT_EQ(Text(m_dialog, IDC_FILENAME_LABEL), "Filename:");
    EXPECT_EQ(Text(m_dialog, IDC_DIMENSIONS_LABEL), "Dimensions:");
    for (int id : {IDC_SAVE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT}) {
      EXPECT_FALSE(Control(m_dialog, id).IsEnabled()) << id;
    }
    EXPECT_TRUE(Control(m_dialog, IDC_OPEN).IsEnabled());
    EXPECT_TRUE(Control(m_dialog, IDC_ABOUT).IsEnabled());
    EXPECT_EQ(wxWindow::FindFocus(), &Control(m_dialog, IDC_OPEN));
    EXPECT_TRUE(static_cast<wxTextCtrl&>(Control(m_dialog, IDC_MODEL_PATH)).IsEditable() == false);

    // Clicking a disabled button does nothing: no dialog appears.
    test::ClickOn(Control(m_dialog, IDC_EXPORT));
    EXPECT_TRUE(test::IsStillOpen(m_dialog));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// The template's layout as the screen shows it, whatever the font makes of
// a dialog unit: the controls inside the window and apart from each other,
// the group boxes around what they frame, the preview in proportion.
TEST_F(MainDialog, LaysTheControlsOutAsTheTemplateDoes) {
  const wxRect client(wxPoint(0, 0), m_dialog.GetClientSize());
  const int focusable[] = {IDC_OPEN, IDC_TEXTURE_LIST, IDC_EXPORT, IDC_IMPORT, IDC_ABOUT, IDC_SAVE,
                           IDC_REPLACEMENT_PATH, IDC_MODEL_PATH, IDC_CLEAR, IDC_PREVIEW};
  for (int id : focusable) {
    const wxRect rect = Control(m_dialog, id).GetRect();
    EXPECT_TRUE(client.Contains(rect)) << id;
    for (int other : focusable) {
      if (other == id) continue;
      EXPECT_FALSE(rect.Intersects(Control(m_dialog, other).GetRect())) << id << " " << other;
    }
  }
  const wxRect group = Control(m_dialog, IDC_SELECTED_GROUP).GetRect();
  for (int id : {IDC_FILENAME_LABEL, IDC_DIMENSIONS_LABEL, IDC_EXPORT, IDC_PREVIEW, IDC_REPLACEMENT_PATH,
                 IDC_CLEAR, IDC_IMPORT}) {
    EXPECT_TRUE(group.Contains(Control(m_dialog, id).GetRect())) << id;
  }
  EXPECT_LT(Control(m_dialog, IDC_TEXTURE_LIST).GetRect().GetRight(), group.GetLeft());
  // A dialog unit is wider than high by the font's own measure: proportions
  // hold along each axis.
  const wxRect preview = Control(m_dialog, IDC_PREVIEW).GetRect();
  EXPECT_NEAR(static_cast<double>(preview.width) / group.width, 183.0 / 196.0, 0.02);
  EXPECT_NEAR(static_cast<double>(preview.height) / group.height, 150.0 / 224.0, 0.02);
  // This is its first size, and the least: it can be made larger
  // (WindowSizeTest.cpp).
  EXPECT_TRUE(m_dialog.HasFlag(wxRESIZE_BORDER));
  EXPECT_TRUE(m_dialog.HasFlag(wxMAXIMIZE_BOX));
}

// Enter outside the push buttons ends the dialog as OK, Escape as Cancel.
TEST_F(MainDialog, KeysThatEndTheDialog) {
  const struct {
    const char* how;
    int focus;
    int key;
    int result;
  } cases[] = {
      {"Enter in the list", IDC_TEXTURE_LIST, WXK_RETURN, wxID_OK},
      {"Enter in a path box", IDC_MODEL_PATH, WXK_RETURN, wxID_OK},
      {"Enter on the preview", IDC_PREVIEW, WXK_RETURN, wxID_OK},
      {"Escape", IDC_TEXTURE_LIST, WXK_ESCAPE, wxID_CANCEL},
  };
  for (const auto& c : cases) {
    const int result = RunModal(m_dialog, [this, &c] {
      test::PointAt(m_dialog);
      Control(m_dialog, c.focus).SetFocus();
      test::PressKey(c.key);
    });
    EXPECT_EQ(result, c.result) << c.how;
  }
}

TEST_F(MainDialog, EnterOnAButtonClicksItInsteadOfEndingTheDialog) {
  RunModal(m_dialog, [this] {
    test::PointAt(m_dialog);
    Control(m_dialog, IDC_ABOUT).SetFocus();
    wxTEST_DIALOG(test::PressKey(WXK_RETURN),
                  test::ExpectDialog<CAboutDlg>(wxID_OK));
    EXPECT_TRUE(test::IsStillOpen(m_dialog));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(MainDialog, EnterOnOpenShowsTheFileDialog) {
  RunModal(m_dialog, [this] {
    test::PointAt(m_dialog);
    Control(m_dialog, IDC_OPEN).SetFocus();
    wxTEST_DIALOG(test::PressKey(WXK_RETURN), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    EXPECT_TRUE(test::IsStillOpen(m_dialog));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// The window's close button and Alt+F4 come to the dialog as a request to
// close it; the window manager that turns them into one is not there.
TEST_F(MainDialog, ClosingTheWindowEndsTheDialogAsCancel) {
  const int result = RunModal(m_dialog, [this] { m_dialog.Close(); });
  EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(MainDialog, TheAboutButtonAndTheMenuItemOpenTheSameBox) {
  RunModal(m_dialog, [this] {
    wxTEST_DIALOG(test::ClickOn(Control(m_dialog, IDC_ABOUT)),
                  test::ExpectDialog<CAboutDlg>(wxID_OK));
    wxTEST_DIALOG(test::ChooseTheAboutItem(m_dialog),
                  test::ExpectDialog<CAboutDlg>(wxID_OK));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(MainDialog, TheAboutBoxClosesWithEnterEscapeAndClose) {
  RunModal(m_dialog, [this] {
    std::vector<std::function<void(CAboutDlg&)>> closes = {
        [](CAboutDlg&) { test::PressKey(WXK_ESCAPE); },
        [](CAboutDlg& about) { test::ClickOn(*about.FindWindow(wxID_OK)); }};
#ifndef __WXMSW__
    // Under Wine, Enter on the box's focused Close button does nothing
    // (docs/windows.md); on Windows the system's dialog manager presses it.
    closes.push_back([](CAboutDlg&) { test::PressKey(WXK_RETURN); });
#endif
    for (const auto& close : closes) {
      CAboutDlg about;
      EXPECT_EQ(about.GetTitle(), "Skinloft");
      EXPECT_EQ(about.FindWindow(wxID_OK)->GetLabel(), "Close");
      RunModal(about, [&about, &close] {
        test::PointAt(about);
        close(about);
      });
    }
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(MainDialog, AFileFailureInAHandlerIsReportedAndTheDialogCarriesOn) {
  constexpr int kFailingCommand = wxID_HIGHEST + 1;
  m_dialog.Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
    throw CFileException(CFileException::fileNotFound, ENOENT, "/x/y.zqm");
  }, kFailingCommand);
  m_dialog.Bind(wxEVT_BUTTON, [](wxCommandEvent&) -> void { throw std::bad_alloc(); },
                kFailingCommand + 1);

  RunModal(m_dialog, [this] {
    EXPECT_EQ(AppName(), "gui_tests");
    wxCommandEvent failing(wxEVT_BUTTON, kFailingCommand);
    wxTEST_DIALOG(m_dialog.ProcessWindowEvent(failing),
                  ExpectMessageBox("/x/y.zqm was not found.", AppName(), wxICON_ERROR, &m_dialog));
    wxCommandEvent noMemory(wxEVT_BUTTON, kFailingCommand + 1);
    wxTEST_DIALOG(m_dialog.ProcessWindowEvent(noMemory),
                  ExpectMessageBox("Out of memory.", AppName(), wxICON_EXCLAMATION, &m_dialog));
    EXPECT_TRUE(test::IsStillOpen(m_dialog));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(MainDialog, F1SaysThatHelpCannotBeLaunched) {
  RunModal(m_dialog, [this] {
    test::PointAt(m_dialog);
    wxTEST_DIALOG(test::PressKey(WXK_F1),
                  ExpectMessageBox("Failed to launch help.", AppName(), wxICON_EXCLAMATION, &m_dialog));
    CAboutDlg about;
    RunModal(about, [&about] {
      test::PointAt(about);
      wxTEST_DIALOG(test::PressKey(WXK_F1),
                    ExpectMessageBox("Failed to launch help.", AppName(), wxICON_EXCLAMATION, &about));
      about.EndModal(wxID_OK);
    });
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// Held down, F1 sends a press and then repeats of it, also once its box is
// gone; and while the box is up, its own loop may hand on to the dialog
// repeats, a release and a new press. One box for it all.
TEST_F(MainDialog, OneF1PressShowsOneBoxHoweverTheKeyRepeats) {
  RunModal(m_dialog, [this] {
    test::PointAt(m_dialog);
    int boxes = 0;
    wxUIActionSimulator keys;
    wxTEST_DIALOG(
        {
          keys.KeyDown(WXK_F1);
          test::Settle();
        },
        test::WhileMessageBoxIsUp(boxes, [] { test::HandOnKeysWhileABoxIsUp(WXK_F1, 24); }));
    EXPECT_EQ(boxes, 1);
    test::SendKeyRepeats(WXK_F1, 5);
    test::Settle();  // a box here fails the test as unexpected
    keys.KeyUp(WXK_F1);
    test::Settle();
    // Let go, the key asks again.
    wxTEST_DIALOG(test::PressKey(WXK_F1),
                  ExpectMessageBox("Failed to launch help.", AppName(), wxICON_EXCLAMATION, &m_dialog));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

}  // namespace
}  // namespace skinloft
