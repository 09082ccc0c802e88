// The question an import of an image of colours asks: keep the texture's
// palette or make a new one, dithered or not, and, for an image with
// opacity, which index its see-through pixels take.
#pragma once

#include <wx/dialog.h>

#include "format/ImageTypes.h"
#include "texture/Replacement.h"

class wxCheckBox;
class wxRadioButton;
class wxSpinCtrl;

namespace skinloft {

class CConversionDlg : public wxDialog {
 public:
  // Offers the ways for the image at fileName with the given facts,
  // starting from the answer given last; with moreImages, for that many
  // other images of colours too, which take the same answer.
  CConversionDlg(wxWindow* parent, const wxString& fileName, const ImageFacts& facts, const Conversion& last,
                 int moreImages = 0);
  // The answer, once the dialog ended with OK.
  Conversion Chosen() const;
  // Sets the controls to an answer.
  void SetAnswer(const Conversion& answer);

 private:
  void OnTransparentToggled(wxCommandEvent& event);

  wxRadioButton* m_keepPalette = nullptr;
  wxRadioButton* m_newPalette = nullptr;
  wxCheckBox* m_dither = nullptr;
  wxCheckBox* m_transparent = nullptr;  // only for an image with opacity
  wxSpinCtrl* m_transparentIndex = nullptr;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace skinloft
