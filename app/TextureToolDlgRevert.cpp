// The main dialog's way back, offered by the texture list's menu: the
// current texture's original staged again, and every staging cleared at
// once, after a question.
#include "TextureToolDlg.h"

#include <wx/menu.h>

#include <vector>

#include "Text.h"
#include "resource.h"
#include "session/TextureSession.h"

namespace skinloft {

void CTextureToolDlg::AddRevertMenuItems(wxMenu& menu) {
  const int row = m_session.Current();
  menu.AppendSeparator();
  menu.Append(IDM_REVERT_TO_ORIGINAL, LoadText(IDS_REVERT_TO_ORIGINAL));
  menu.Append(IDM_CLEAR_ALL_STAGING, LoadText(IDS_CLEAR_ALL_STAGING));
  menu.Enable(IDM_REVERT_TO_ORIGINAL,
              m_session.HoldsRow(row) && !m_session.IsReadOnly() && m_session.HasOriginal(row));
  menu.Enable(IDM_CLEAR_ALL_STAGING, m_session.StagedCount() > 0);
}

// Staged as an imported image is: the list's mark, the replacement box and
// the staged view show it, and Save writes it.
void CTextureToolDlg::OnRevertToOriginal(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen() || RefuseIfReadOnly()) return;
  const int row = m_session.Current();
  const TextureEntry& entry = m_session.Row(row);
  const RevertOutcome outcome = m_session.RevertToOriginal(row);
  switch (outcome.kind) {
    case RevertOutcome::noOriginal:
      ShowMessage(FormatText(IDS_NO_ORIGINAL, DisplayText(entry.name)), wxICON_INFORMATION);
      return;
    case RevertOutcome::refused:
      ShowRefusal(DisplayText(ImageCheckText(outcome.check, entry)));
      return;
    case RevertOutcome::staged:
    case RevertOutcome::unchanged:
      break;
  }
  ShowStaging(row);
  RedrawStagedView();
  if (outcome.kind == RevertOutcome::unchanged) {
    ShowMessage(FormatText(IDS_ORIGINAL_ALREADY, DisplayText(entry.name)), wxICON_INFORMATION);
  }
}

void CTextureToolDlg::OnClearAllStaging(wxCommandEvent&) {
  const int staged = m_session.StagedCount();
  if (staged == 0) return;
  const wxString question = staged == 1 ? LoadText(IDS_CLEAR_ALL_ONE) : FormatText(IDS_CLEAR_ALL_MANY, staged);
  if (!AskYesNo(question)) return;
  std::vector<int> rows;
  for (int row = 0; row < m_session.Textures().count; ++row) {
    if (m_session.IsStaged(row)) rows.push_back(row);
  }
  m_session.ClearAllStaging();
  for (const int row : rows) ShowStaging(row);
  RedrawStagedView();
}

}  // namespace skinloft
