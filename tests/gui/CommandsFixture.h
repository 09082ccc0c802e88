// The fixture of the main dialog's command tests: a dialog on real files,
// with the file dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "BitmapBuilder.h"
#include "DialogTemplates.h"
#include "Files.h"
#include "GuiSupport.h"
#include "PreviewArea.h"
#include "Text.h"
#include "TextureToolDlg.h"
#include "WrittenBack.h"
#include "ZqmBuilder.h"

namespace skinloft::test {

// count textures of 4 x 2 named tex0, tex1, ...
inline std::vector<ZqmTexture> Textures(int count) {
  std::vector<ZqmTexture> textures;
  for (int k = 0; k < count; ++k) textures.push_back({4, 2, "abcdefgh", "tex" + std::to_string(k)});
  return textures;
}

// Palette entry c of texture k as the screen shows it.
inline wxColour Colour(int texture, int c) {
  const Rgb colour = PaletteColour(static_cast<std::size_t>(texture), c);
  return wxColour(colour.red, colour.green, colour.blue);
}

class Commands : public testing::Test {
 protected:
  void SetUp() override { wxTheApp->SetTopWindow(&m_dialog); }
  void TearDown() override { wxTheApp->SetTopWindow(nullptr); }

  template <typename Control>
  Control& Get(int id) {
    return *wxStaticCast(m_dialog.FindWindow(id), Control);
  }
  wxString Label(int id) { return m_dialog.FindWindow(id)->GetLabel(); }
  wxString Value(int id) { return Get<wxTextCtrl>(id).GetValue(); }

  void Command(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    m_dialog.ProcessWindowEvent(click);
  }
  // A command of one of the dialog's menus.
  void MenuCommand(int id) {
    wxCommandEvent choice(wxEVT_MENU, id);
    m_dialog.ProcessWindowEvent(choice);
  }
  void Open(const std::filesystem::path& path) { ChooseFile(IDC_OPEN, path); }
  // As a user's click on a line does it: selection, then the notification.
  void Select(int row) {
    auto& list = Get<wxListBox>(IDC_TEXTURE_LIST);
    list.SetSelection(row);
    wxCommandEvent changed(wxEVT_LISTBOX, IDC_TEXTURE_LIST);
    changed.SetInt(row);
    changed.SetEventObject(&list);
    list.ProcessWindowEvent(changed);
  }
  // The image staged for the row, empty when none is.
  std::filesystem::path StagedImage(int row) const {
    const Replacement* staged = m_dialog.Session().Staged(row);
    return staged == nullptr ? std::filesystem::path() : staged->image;
  }
  void Export(const std::filesystem::path& target) { ChooseFile(IDC_EXPORT, target); }
  void Import(const std::filesystem::path& bitmap) { ChooseFile(IDC_IMPORT, bitmap); }
  // The bitmap most tests stage: 4 x 2 pixels "ABCDEFGH" with the usual
  // colour table, as m_dir / "edit.bmp".
  std::filesystem::path WriteEditBitmap() {
    const auto path = m_dir / "edit.bmp";
    BitmapBuilder(4, 2).Rows("ABCDEFGH").WriteTo(path);
    return path;
  }
  // The set-up of the tests that save: three textures (Textures(3)) as
  // m_dir / "t.zqm", opened, with edit.bmp (WriteEditBitmap) staged for row
  // 0. Returns the file's path.
  std::filesystem::path OpenWithRowZeroStaged() {
    const auto zqm = m_dir / "t.zqm";
    WriteFileBytes(zqm, Zqm(Textures(3)));
    WriteEditBitmap();
    Open(zqm);
    Import(m_dir / "edit.bmp");
    return zqm;
  }
  void Save() {
    wxTEST_DIALOG(Command(IDC_SAVE), ExpectMessageBox("The changes have been saved!",
                                                      wxTheApp->GetAppName(), wxICON_INFORMATION,
                                                      &m_dialog));
  }
  ExpectMessageBox Refusal(const wxString& text) {
    return ExpectMessageBox(text, "Error", wxICON_WARNING, &m_dialog);
  }
  ExpectMessageBox FileFailure(const wxString& text) {
    return ExpectMessageBox(text, wxTheApp->GetAppName(), wxICON_ERROR, &m_dialog);
  }

  // Colour on screen at (x, y) of the preview area's inside (within its edge).
  wxColour PreviewPixel(int x, int y) {
    auto& area = *m_dialog.FindWindow(IDC_PREVIEW);
    Settle(100);
    return ScreenPixel(
        area.ClientToScreen(wxPoint(CPreviewArea::kEdge + x, CPreviewArea::kEdge + y)));
  }

  TempDir m_dir;
  CTextureToolDlg m_dialog;

 private:
  // A file dialog that a person answers runs the event loop meanwhile; the
  // answered ones here do not, so the helpers let it run afterwards.
  void ChooseFile(int command, const std::filesystem::path& path) {
    wxTEST_DIALOG(Command(command), wxExpectModal<wxFileDialog>(FromPath(path)));
    Settle(50);
  }
};

}  // namespace skinloft::test
