// The main dialog's commands on real files: Open, selecting a texture and
// its preview, Export, Import, x and Save changes, with the file dialogs
// answered by the test.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <memory>

#include "DialogTemplates.h"
#include "File.h"
#include "GuiSupport.h"
#include "PreviewArea.h"
#include "SampleZqm.h"
#include "TestSupport.h"
#include "Text.h"
#include "TextureToolDlg.h"

namespace skinloft {
namespace {

using test::ByteBuilder;
using test::Bytes;
using test::ExpectMessageBox;
using test::RunModal;
using test::TempDir;

struct Texture {
  std::string name;
  std::int32_t width;
  std::int32_t height;
  Bytes pixels;
};

// Palette entry c of texture t is (c, t * 40, 255 - c).
Bytes Zqm(const std::vector<Texture>& textures) {
  ByteBuilder file;
  file.Fill(16, 0).U8(static_cast<std::uint8_t>(textures.size())).Fill(7, 0);
  for (std::size_t t = 0; t < textures.size(); ++t) {
    const Texture& texture = textures[t];
    file.I32(texture.width).I32(texture.height).Text(texture.name, 31).U8(0);
    for (int c = 0; c < 256; ++c) file.U8(c).U8(static_cast<std::uint8_t>(t * 40)).U8(255 - c);
    file.Raw(texture.pixels).Fill(4, 0);
  }
  return file.bytes();
}

std::vector<Texture> Textures(int count) {
  std::vector<Texture> textures;
  for (int k = 0; k < count; ++k) textures.push_back({"tex" + std::to_string(k), 4, 2, "abcdefgh"});
  return textures;
}

wxColour Colour(int texture, int c) {
  return wxColour(static_cast<unsigned char>(c), static_cast<unsigned char>(texture * 40),
                  static_cast<unsigned char>(255 - c));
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
  // A file dialog that a person answers runs the event loop meanwhile; the
  // answered ones here do not, so the helpers let it run afterwards.
  void Open(const std::filesystem::path& path) {
    wxTEST_DIALOG(Command(IDC_OPEN), wxExpectModal<wxFileDialog>(FromPath(path)));
    test::Settle(50);
  }
  // As a user's click on a line does it: selection, then the notification.
  void Select(int row) {
    auto& list = Get<wxListBox>(IDC_TEXTURE_LIST);
    list.SetSelection(row);
    wxCommandEvent changed(wxEVT_LISTBOX, IDC_TEXTURE_LIST);
    changed.SetInt(row);
    changed.SetEventObject(&list);
    list.ProcessWindowEvent(changed);
  }
  void Export(const std::filesystem::path& target) {
    wxTEST_DIALOG(Command(IDC_EXPORT), wxExpectModal<wxFileDialog>(FromPath(target)));
    test::Settle(50);
  }
  void Import(const std::filesystem::path& bitmap) {
    wxTEST_DIALOG(Command(IDC_IMPORT), wxExpectModal<wxFileDialog>(FromPath(bitmap)));
    test::Settle(50);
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
    test::Settle(100);
    return test::ScreenPixel(
        area.ClientToScreen(wxPoint(CPreviewArea::kEdge + x, CPreviewArea::kEdge + y)));
  }

  TempDir m_dir;
  CTextureToolDlg m_dialog;
};

const char kSelectFirst[] = "No texture of the open ZQM file is selected. Select one in the list first.";

TEST_F(Commands, OpenShowsTheFileInTheTitleTheListAndThePathBox) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "abcdefg.zqm", Zqm(Textures(3)));
    test::WriteFileBytes(m_dir / "abcdefgh.zqm", Zqm(Textures(3)));
    test::WriteFileBytes(m_dir / "none.zqm", Zqm({}));

    Open(m_dir / "abcdefg.zqm");
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - abcdefg.zqm [3]");
    EXPECT_EQ(Value(IDC_MODEL_PATH), FromPath(m_dir / "abcdefg.zqm"));
    auto& list = Get<wxListBox>(IDC_TEXTURE_LIST);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetString(2), "tex2");
    EXPECT_EQ(list.GetSelection(), 0);
    // Highlighting line 0 is no selection by the user: details untouched.
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename:");
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), "Dimensions:");
    for (int id : {IDC_SAVE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT}) EXPECT_TRUE(m_dialog.FindWindow(id)->IsEnabled());

    Open(m_dir / "abcdefgh.zqm");
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - abcdefgh.... [3]");

    Open(m_dir / "none.zqm");
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - none.zqm [0]");
    EXPECT_EQ(list.GetCount(), 0u);
    for (int id : {IDC_SAVE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT}) EXPECT_TRUE(m_dialog.FindWindow(id)->IsEnabled());

    // Cancelling the file dialog changes nothing.
    wxTEST_DIALOG(Command(IDC_OPEN), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - none.zqm [0]");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// skinloft FILE: the file given at start goes through the same command.
TEST_F(Commands, AFileGivenAtStartOpensAsThoughChosen) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "given.zqm", Zqm(Textures(2)));
    const wxString relative = FromPath(std::filesystem::relative(m_dir / "given.zqm"));
    m_dialog.OpenOnStart(relative);
    test::Settle(100);
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - given.zqm [2]");
    EXPECT_EQ(Value(IDC_MODEL_PATH), FromPath(m_dir / "given.zqm"));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetCount(), 2u);

    const auto missing = m_dir / "missing.zqm";
    wxTEST_DIALOG(
        {
          m_dialog.OpenOnStart(FromPath(missing));
          test::Settle(100);
        },
        FileFailure(FromPath(missing) + " was not found."));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - given.zqm [2]");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, AFileThatCannotBeOpenedEmptiesTheListAndKeepsTheRest) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "good.zqm", Zqm(Textures(2)));
    Open(m_dir / "good.zqm");
    const auto missing = m_dir / "typed-name.zqm";
    wxTEST_DIALOG(Command(IDC_OPEN), wxExpectModal<wxFileDialog>(FromPath(missing)),
                  FileFailure(FromPath(missing) + " was not found."));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetCount(), 0u);
    EXPECT_EQ(m_dialog.Textures().count, 0);
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - good.zqm [2]");
    EXPECT_EQ(Value(IDC_MODEL_PATH), FromPath(m_dir / "good.zqm"));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, SelectingShowsTheDetailsAndTheTextureAtItsTrueSize) {
  RunModal(m_dialog, [this] {
    // The record of negative height skips backwards over the one before it,
    // so it comes last and after a large one.
    std::vector<Texture> textures = {{"six colours", 3, 2, Bytes("\0\1\2\3\4\5", 6)},
                                     {"caf\xE9", 0, 0, ""},
                                     {"large", 64, 64, Bytes(64 * 64, '\7')},
                                     {"upside", 64, -64, ""}};
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(textures));
    Open(m_dir / "t.zqm");

    Select(0);
    EXPECT_EQ(m_dialog.Current(), 0);
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename: six colours");
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), "Dimensions: 3 x 2 pixels");
    const wxColour blank = PreviewPixel(0, 0);
    EXPECT_EQ(PreviewPixel(1, 1), Colour(0, 0));
    EXPECT_EQ(PreviewPixel(3, 1), Colour(0, 2));
    EXPECT_EQ(PreviewPixel(1, 2), Colour(0, 3));
    EXPECT_EQ(PreviewPixel(3, 2), Colour(0, 5));
    EXPECT_EQ(PreviewPixel(4, 1), blank);
    EXPECT_EQ(PreviewPixel(1, 3), blank);

    // The picture survives being covered by a message box.
    wxTEST_DIALOG(wxMessageBox("cover", "cover", wxOK, &m_dialog), wxExpectModal<wxMessageDialog>(wxOK));
    m_dialog.FindWindow(IDC_PREVIEW)->Refresh();
    EXPECT_EQ(PreviewPixel(1, 1), Colour(0, 0));

    Select(3);
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), "Dimensions: 64 x -64 pixels");
    EXPECT_EQ(PreviewPixel(1, 1), blank);

    Select(1);  // not UTF-8: shown as Windows-1252
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), wxString::FromUTF8("Filename: caf\xC3\xA9"));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(1), wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), "Dimensions: 0 x 0 pixels");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, ADeletedZqmFileIsReportedWhenATextureIsSelected) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(2)));
    Open(m_dir / "t.zqm");
    Select(0);
    std::filesystem::remove(m_dir / "t.zqm");
    const wxColour blank = PreviewPixel(0, 0);
    wxTEST_DIALOG(Select(1), FileFailure(FromPath(m_dir / "t.zqm") + " was not found."));
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename: tex1");
    EXPECT_EQ(m_dialog.Current(), 1);
    EXPECT_EQ(PreviewPixel(1, 1), blank);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, ARowTheOpenFileDoesNotHoldIsRefusedByExportImportAndClear) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "four.zqm", Zqm(Textures(4)));
    test::WriteFileBytes(m_dir / "two.zqm", Zqm(Textures(2)));
    Open(m_dir / "four.zqm");
    Select(3);
    Open(m_dir / "two.zqm");
    EXPECT_EQ(m_dialog.Current(), 3);  // Open does not reset the current row
    for (int id : {IDC_EXPORT, IDC_IMPORT, IDC_CLEAR}) {
      wxTEST_DIALOG(Command(id), Refusal(kSelectFirst));
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.bmp"));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, ExportImportAndSaveOfAnUnchangedTextureLeaveTheFileIdentical) {
  RunModal(m_dialog, [this] {
    std::vector<Texture> textures = {{"a", 3, 3, "123456789"}, {"b", 4, 2, "abcdefgh"},
                                     {"c", 5, 1, "vwxyz"}};
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(textures));
    const Bytes before = test::ReadFileBytes(m_dir / "t.zqm");
    Open(m_dir / "t.zqm");
    for (int row = 0; row < 3; ++row) {
      Select(row);
      const auto bmp = m_dir / ("t" + std::to_string(row) + ".bmp");
      Export(bmp);
      ASSERT_TRUE(std::filesystem::exists(bmp));
      Import(bmp);
      EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(bmp));
      EXPECT_EQ(m_dialog.Textures().entries[row].replacementPath, bmp);
    }
    const wxString title = m_dialog.GetTitle();
    wxTEST_DIALOG(Command(IDC_SAVE),
                  ExpectMessageBox("The changes have been saved!", wxTheApp->GetAppName(),
                                   wxICON_INFORMATION, &m_dialog));
    EXPECT_EQ(m_dialog.GetTitle(), title);
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"), before);
    EXPECT_TRUE(m_dialog.Textures().entries[1].replace);  // saving keeps the staging
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, ARefusedBitmapKeepsTheEarlierStaging) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({{"a", 4, 2, "abcdefgh"}, {"b", 8, 1, "abcdefgh"}}));
    Open(m_dir / "t.zqm");
    Select(0);
    Export(m_dir / "a.bmp");
    Select(1);
    Export(m_dir / "b.bmp");
    Select(0);
    Import(m_dir / "a.bmp");
    wxTEST_DIALOG(Command(IDC_IMPORT), wxExpectModal<wxFileDialog>(FromPath(m_dir / "b.bmp")),
                  Refusal("The imported image must be a 256-color bitmap and must match the "
                          "dimensions of the original bitmap!"));
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(m_dir / "a.bmp"));
    EXPECT_EQ(m_dialog.Textures().entries[0].replacementPath, m_dir / "a.bmp");

    const auto missing = m_dir / "typed.bmp";
    wxTEST_DIALOG(Command(IDC_IMPORT), wxExpectModal<wxFileDialog>(FromPath(missing)),
                  FileFailure(FromPath(missing) + " was not found."));
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(m_dir / "a.bmp"));

    Command(IDC_CLEAR);
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), "");
    EXPECT_FALSE(m_dialog.Textures().entries[0].replace);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, ExportRefusesTheOpenZqmFileAsTarget) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(1)));
    const Bytes before = test::ReadFileBytes(m_dir / "t.zqm");
    Open(m_dir / "t.zqm");
    wxTEST_DIALOG(Command(IDC_EXPORT), wxExpectModal<wxFileDialog>(FromPath(m_dir / "." / "t.zqm")),
                  Refusal("The bitmap cannot be saved over the open ZQM file. Choose another file name."));
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"), before);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, AnExportRefusedByTheZqmFileLeavesAnExistingBitmapAsItWas) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(1)));
    test::WriteFileBytes(m_dir / "edited.bmp", "the user's edited bitmap");
    Open(m_dir / "t.zqm");
    {
      CFile holder(m_dir / "t.zqm", CFile::modeRead);  // another program has it open
      wxTEST_DIALOG(Command(IDC_EXPORT), wxExpectModal<wxFileDialog>(FromPath(m_dir / "edited.bmp")),
                    FileFailure("A sharing violation occurred while accessing " +
                                FromPath(m_dir / "t.zqm") + "."));
    }
    EXPECT_EQ(test::ReadFileBytes(m_dir / "edited.bmp"), "the user's edited bitmap");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, SaveShowsItsProgressInTheTitleAndPutsTheTitleBack) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(3)));
    Open(m_dir / "t.zqm");
    Export(m_dir / "t.bmp");  // row 0, the current row from the start
    Import(m_dir / "t.bmp");

    class ExpectSaved : public ExpectMessageBox {
     public:
      using ExpectMessageBox::ExpectMessageBox;

     protected:
      int OnInvoked(wxMessageDialog* box) const override {
        // While the completion message shows, the title shows the end of
        // the progress.
        EXPECT_EQ(wxTheApp->GetTopWindow()->GetLabel(), "Skinloft |||||||||| 100%");
        return ExpectMessageBox::OnInvoked(box);
      }
    };
    wxTEST_DIALOG(Command(IDC_SAVE), ExpectSaved("The changes have been saved!", wxTheApp->GetAppName(),
                                                 wxICON_INFORMATION, &m_dialog));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - t.zqm [3]");

    // A failure: the report, no completion message, the title as before.
    std::filesystem::remove(m_dir / "t.bmp");
    wxTEST_DIALOG(Command(IDC_SAVE), FileFailure(FromPath(m_dir / "t.bmp") + " was not found."));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - t.zqm [3]");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// What a modder does: open the demo file, look at every texture, export one,
// paint on it in an image editor, import it, save, and look again.
TEST_F(Commands, AnEditMadeInAnImageEditorAppearsAfterSaving) {
  RunModal(m_dialog, [this] {
    WriteSampleZqm(m_dir / "demo.zqm");
    Open(m_dir / "demo.zqm");
    const int count = m_dialog.Textures().count;
    ASSERT_GE(count, 3);
    for (int row = 0; row < count; ++row) Select(row);

    Select(1);  // an odd width: the bitmap's rows are padded
    const wxColour before = PreviewPixel(1, 1);
    Export(m_dir / "edit.bmp");
    // The "editor": Pillow paints a 5 x 4 block in a new colour, palette
    // entry 200, and saves the bitmap the way it saves any 8-bit BMP.
    const std::string script =
        "import sys\n"
        "from PIL import Image\n"
        "image = Image.open(sys.argv[1])\n"
        "palette = image.getpalette()\n"
        "palette[600:603] = [255, 0, 255]\n"
        "image.putpalette(palette)\n"
        "for y in range(4):\n"
        "    for x in range(5):\n"
        "        image.putpixel((x, y), 200)\n"
        "image.save(sys.argv[2])\n";
    test::WriteFileBytes(m_dir / "edit.py", script);
    const auto edited = test::RunProgram("/usr/bin/python3", {(m_dir / "edit.py").string(),
                                                              (m_dir / "edit.bmp").string(),
                                                              (m_dir / "edited.bmp").string()});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;

    Import(m_dir / "edited.bmp");
    Save();
    Select(0);
    Select(1);
    EXPECT_NE(before, wxColour(255, 0, 255));
    EXPECT_EQ(PreviewPixel(1, 1), wxColour(255, 0, 255));
    EXPECT_EQ(PreviewPixel(5, 4), wxColour(255, 0, 255));
    EXPECT_NE(PreviewPixel(6, 1), wxColour(255, 0, 255));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

}  // namespace
}  // namespace skinloft
