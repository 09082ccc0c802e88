/*
 * Builds the import question from the image's facts and turns its controls back into a Conversion.
 * The constructor creates the controls, then passes the last answer to SetAnswer, so the controls
 * must exist by then. Chosen reads the same controls back after the dialog ends. The check box and
 * number field for transparency exist only when the facts report alpha, and m_transparent being
 * null stands for their absence throughout.
 */
#include "ConversionDlg.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "Text.h"
#include "format/ImageFile.h"
#include "resource.h"

namespace skinloft {
namespace {
constexpr int kTransparentCheckId = wxID_HIGHEST + 1;
// Shown in the number field until an answer with an index of 0 or more replaces it.
constexpr int kDefaultTransparentIndex = 255;
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CConversionDlg, wxDialog)
  EVT_CHECKBOX(kTransparentCheckId, CConversionDlg::OnTransparentToggled)
wxEND_EVENT_TABLE()
// clang-format on

CConversionDlg::CConversionDlg(wxWindow* parent, const wxString& fileName, const ImageFacts& facts,
                               const Conversion& last, int moreImages)
    : wxDialog(parent, wxID_ANY, LoadText(IDS_CONVERT_CAPTION)) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  const wxString kind = wxString::FromUTF8(DescribeImage(facts));
  // moreImages leaves out the image being asked about, so 2 more images make the question speak of
  // 3.
  auto* question = new wxStaticText(this, wxID_ANY,
                                    moreImages > 0 ? FormatText(IDS_CONVERT_QUESTION_MANY, fileName, kind, moreImages + 1)
                                                   : FormatText(IDS_CONVERT_QUESTION, fileName, kind));
  question->Wrap(FromDIP(420));
  column->Add(question, wxSizerFlags().Border(wxALL, FromDIP(12)));

  // wxRB_GROUP starts the group that the next radio button joins, so the two exclude each other;
  // keep them created in this order.
  m_keepPalette = new wxRadioButton(this, wxID_ANY, LoadText(IDS_CONVERT_KEEP), wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
  m_newPalette = new wxRadioButton(this, wxID_ANY, LoadText(IDS_CONVERT_NEW));
  m_dither = new wxCheckBox(this, wxID_ANY, LoadText(IDS_CONVERT_DITHER));
  const wxSizerFlags option = wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
  column->Add(m_keepPalette, option);
  column->Add(m_newPalette, option);
  column->AddSpacer(FromDIP(6));
  column->Add(m_dither, option);

  if (facts.hasAlpha) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_transparent = new wxCheckBox(this, kTransparentCheckId, LoadText(IDS_CONVERT_TRANSPARENT));
    m_transparentIndex = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                        wxSP_ARROW_KEYS, 0, 255, kDefaultTransparentIndex);
    row->Add(m_transparent, wxSizerFlags().CentreVertical());
    row->Add(m_transparentIndex, wxSizerFlags().CentreVertical().Border(wxLEFT, FromDIP(6)));
    column->Add(row, option);
  }

  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), wxSizerFlags().Expand().Border(wxALL, FromDIP(12)));
  SetSizerAndFit(column);
  SetAnswer(last);
  CentreOnParent();
  m_keepPalette->SetFocus();
}

void CConversionDlg::SetAnswer(const Conversion& answer) {
  (answer.palette == PaletteChoice::makeNew ? m_newPalette : m_keepPalette)->SetValue(true);
  m_dither->SetValue(answer.dither);
  if (!m_transparent) return;
  m_transparent->SetValue(answer.transparentIndex >= 0);
  // A negative index means no transparency: the box is cleared, and the field keeps its number,
  // greyed out, ready for when the box is ticked.
  if (answer.transparentIndex >= 0) m_transparentIndex->SetValue(answer.transparentIndex);
  m_transparentIndex->Enable(m_transparent->GetValue());
}

Conversion CConversionDlg::Chosen() const {
  Conversion chosen;
  chosen.palette = m_newPalette->GetValue() ? PaletteChoice::makeNew : PaletteChoice::keep;
  chosen.dither = m_dither->GetValue();
  // Otherwise transparentIndex keeps the value a new Conversion starts with.
  if (m_transparent && m_transparent->GetValue()) chosen.transparentIndex = m_transparentIndex->GetValue();
  return chosen;
}

// Runs only for the check box with this id, which is created together with the field, so neither
// pointer is null here.
void CConversionDlg::OnTransparentToggled(wxCommandEvent&) {
  m_transparentIndex->Enable(m_transparent->GetValue());
}

}  // namespace skinloft
