// The main dialog made larger: the template's size is its first and the
// least it takes. Grown, the texture list gains height, the preview width
// and height, and every other control keeps to the edges it lies by: the
// buttons right of the preview and the file box to the right edge, those
// below it to the bottom edge. The size is remembered between runs.
#include <wx/config.h>
#include <wx/display.h>
#include <wx/log.h>

#include <algorithm>

#include "DialogBuilder.h"
#include "DialogTemplates.h"
#include "Settings.h"
#include "TextureToolDlg.h"

namespace skinloft {
namespace {

// How a control follows the dialog's growth: moved right or down with it,
// or made wider or higher by it.
enum Anchoring : unsigned {
  kStays = 0,
  kMovesRight = 1,
  kMovesDown = 2,
  kWidens = 4,
  kHeightens = 8,
};

struct ControlAnchoring {
  int id;
  ControlKind kind;  // tells apart the controls without a number
  unsigned anchoring;
};

constexpr ControlAnchoring kMainAnchoring[] = {
    {IDC_STATIC, ControlKind::groupBox, kWidens},  // "Current .ZQM file:"
    {IDC_MODEL_PATH, ControlKind::readOnlyEdit, kWidens},
    {IDC_OPEN, ControlKind::pushButton, kMovesRight},
    {IDC_TEXTURE_LIST, ControlKind::listBox, kHeightens},
    {IDC_SELECTED_GROUP, ControlKind::groupBox, kWidens | kHeightens},
    {IDC_FILENAME_LABEL, ControlKind::ellipsisText, kWidens},
    {IDC_DIMENSIONS_LABEL, ControlKind::ellipsisText, kWidens},
    {IDC_EXPORT, ControlKind::pushButton, kMovesRight},
    {IDC_PREVIEW, ControlKind::previewArea, kWidens | kHeightens},
    {IDC_STATIC, ControlKind::staticText, kMovesDown},  // "Replace with:"
    {IDC_REPLACEMENT_PATH, ControlKind::readOnlyEdit, kMovesDown | kWidens},
    {IDC_CLEAR, ControlKind::flatPushButton, kMovesRight | kMovesDown},
    {IDC_IMPORT, ControlKind::pushButton, kMovesRight | kMovesDown},
    {IDC_ABOUT, ControlKind::pushButton, kMovesDown},
    {IDC_SAVE, ControlKind::pushButton, kMovesDown | kWidens},
};

unsigned AnchoringOf(const ControlTemplate& control) {
  for (const ControlAnchoring& anchoring : kMainAnchoring) {
    if (anchoring.id == control.id && anchoring.kind == control.kind) return anchoring.anchoring;
  }
  return kStays;
}

wxRect Grown(wxRect rect, unsigned anchoring, wxSize growth) {
  if (anchoring & kMovesRight) rect.x += growth.x;
  if (anchoring & kMovesDown) rect.y += growth.y;
  if (anchoring & kWidens) rect.width += growth.x;
  if (anchoring & kHeightens) rect.height += growth.y;
  return rect;
}

// Client sizes in pixels, under the program's name in the user's settings.
const wxString kWidthKey = "Window/Width";
const wxString kHeightKey = "Window/Height";

}  // namespace

void CTextureToolDlg::AnchorControls(const std::vector<BuiltControl>& built) {
  m_firstClientSize = GetClientSize();
  m_normalClientSize = m_firstClientSize;
  SetMinClientSize(m_firstClientSize);
  for (const BuiltControl& control : built) {
    const unsigned anchoring = AnchoringOf(*control.control);
    if (anchoring != kStays) m_anchored.push_back({control.window, control.window->GetRect(), anchoring});
  }
}

void CTextureToolDlg::LayOutControls() {
  const wxSize client = GetClientSize();
  const wxSize growth(std::max(client.x - m_firstClientSize.x, 0), std::max(client.y - m_firstClientSize.y, 0));
  for (const AnchoredControl& control : m_anchored) {
    control.window->SetSize(Grown(control.first, control.anchoring, growth));
  }
}

void CTextureToolDlg::OnSize(wxSizeEvent& event) {
  // Before the controls are made the dialog has none to place.
  if (m_anchored.empty()) return;
  LayOutControls();
  if (!IsMaximized() && !IsIconized()) m_normalClientSize = GetClientSize();
  event.Skip();
}

// Never smaller than the first size, nor larger than the display it opens
// on can show.
void CTextureToolDlg::RestoreRememberedSize() {
  long width = 0;
  long height = 0;
  const wxLogNull quiet;
  const wxConfigBase* settings = wxConfigBase::Get();
  if (!settings->Read(kWidthKey, &width) || !settings->Read(kHeightKey, &height)) return;
  const wxSize frame = GetSize() - GetClientSize();
  const wxRect display = wxDisplay(this).GetClientArea();
  const auto side = [](long remembered, int first, int room) {
    return static_cast<int>(std::clamp<long>(remembered, first, std::max(room, first)));
  };
  SetClientSize(side(width, m_firstClientSize.x, display.width - frame.x),
                side(height, m_firstClientSize.y, display.height - frame.y));
  Centre();
}

// A maximised dialog is remembered at the size it had before. A size that
// cannot be kept is not worth a word: the next run starts at the first size.
void CTextureToolDlg::RememberSize() const {
  WriteSettings([this](wxConfigBase& settings) {
    settings.Write(kWidthKey, static_cast<long>(m_normalClientSize.x));
    settings.Write(kHeightKey, static_cast<long>(m_normalClientSize.y));
  });
}

}  // namespace skinloft
