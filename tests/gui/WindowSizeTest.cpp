// The main dialog made larger: the texture list and the preview grow, the
// other controls keep to their edges with their texts, never smaller than
// the first size; and the size comes back at the next run.
#include <wx/config.h>
#include <wx/display.h>

#include "CommandsFixture.h"

namespace skinloft {
namespace {

using test::RunModal;
using test::Zqm;

// The remembered size goes before and after each test that keeps one: the
// other tests start at the first size.
class ForgetSize {
 public:
  ForgetSize() { Forget(); }
  ~ForgetSize() { Forget(); }
  ForgetSize(const ForgetSize&) = delete;
  ForgetSize& operator=(const ForgetSize&) = delete;

 private:
  static void Forget() {
    wxConfigBase::Get()->DeleteGroup("Window");
    wxConfigBase::Get()->Flush();
  }
};

void RememberSize(long width, long height) {
  wxConfigBase::Get()->Write("Window/Width", width);
  wxConfigBase::Get()->Write("Window/Height", height);
}

class WindowSize : public test::Commands {
 protected:
  wxRect Rect(int id) { return m_dialog.FindWindow(id)->GetRect(); }

  const ForgetSize m_forget;
};

TEST_F(WindowSize, TheListAndThePreviewGrowAndTheOtherControlsKeepToTheirEdges) {
  RunModal(m_dialog, [this] {
    // Wider and higher than the preview at any size here.
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({{2000, 1500, {}, "large"}}));
    Open(m_dir / "t.zqm");
    const wxSize first = m_dialog.GetClientSize();
    const wxSize growth(240, 160);
    const struct {
      int id;
      wxPoint moves;
      wxSize grows;
    } cases[] = {
        {IDC_TEXTURE_LIST, {0, 0}, {0, 160}},  {IDC_PREVIEW, {0, 0}, {240, 160}},
        {IDC_SELECTED_GROUP, {0, 0}, {240, 160}}, {IDC_MODEL_PATH, {0, 0}, {240, 0}},
        {IDC_OPEN, {240, 0}, {0, 0}},          {IDC_EXPORT, {240, 0}, {0, 0}},
        {IDC_FILENAME_LABEL, {0, 0}, {240, 0}}, {IDC_REPLACEMENT_PATH, {0, 160}, {240, 0}},
        {IDC_CLEAR, {240, 160}, {0, 0}},       {IDC_IMPORT, {240, 160}, {0, 0}},
        {IDC_ABOUT, {0, 160}, {0, 0}},         {IDC_SAVE, {0, 160}, {240, 0}},
    };
    std::vector<wxRect> before;
    for (const auto& c : cases) before.push_back(Rect(c.id));
    const wxString labels[] = {Label(IDC_FILENAME_LABEL), Label(IDC_DIMENSIONS_LABEL), Label(IDC_SELECTED_GROUP)};
    const int oldViewWidth = Rect(IDC_PREVIEW).width - 2 * CPreviewArea::kEdge - 1;

    m_dialog.SetClientSize(first + growth);
    test::Settle(300);
    ASSERT_EQ(m_dialog.GetClientSize(), first + growth);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      const auto& c = cases[k];
      const wxRect expected(before[k].GetPosition() + c.moves, before[k].GetSize() + c.grows);
      EXPECT_EQ(Rect(c.id), expected) << c.id;
    }
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), labels[0]);
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), labels[1]);
    EXPECT_EQ(Label(IDC_SELECTED_GROUP), labels[2]);
    // The larger preview shows more of the texture: past where it ended.
    const int x = oldViewWidth + 100;
    EXPECT_EQ(PreviewPixel(1 + x, 1), test::Colour(0, x % 256));

    // Never smaller than the first size.
    m_dialog.SetClientSize(first - wxSize(50, 40));
    test::Settle(300);
    EXPECT_EQ(m_dialog.GetClientSize(), first);
    EXPECT_EQ(Rect(IDC_PREVIEW), before[1]);

    m_dialog.SetClientSize(first + growth);
    test::Settle(300);
    m_dialog.EndModal(wxID_CANCEL);
  });

  // As the program does at the end of a run and the start of the next.
  m_dialog.RememberSize();
  CTextureToolDlg next;
  next.RestoreRememberedSize();
  EXPECT_EQ(next.GetClientSize(), m_dialog.GetClientSize());
}

TEST_F(WindowSize, ARememberedSizeIsNoSmallerThanTheFirstNorLargerThanTheDisplay) {
  const wxSize first = m_dialog.GetClientSize();
  const wxRect display = wxDisplay(&m_dialog).GetClientArea();
  const struct {
    const char* title;
    long width, height;
    wxSize expected;
  } cases[] = {
      {"larger", first.x + 30, first.y + 20, first + wxSize(30, 20)},
      {"smaller", first.x - 30, 5, first},
      {"larger than the display", 100000, 100000, display.GetSize() - (m_dialog.GetSize() - first)},
      {"nonsense", -7, 0, first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    RememberSize(c.width, c.height);
    CTextureToolDlg next;
    next.RestoreRememberedSize();
    EXPECT_EQ(next.GetClientSize(), c.expected);
  }
}

}  // namespace
}  // namespace skinloft
