/*
 * Supplies the program icon as a bundle of all sizes or as one bitmap, by a route chosen at
 * compile time. Windows builds load it from the executable's resources; other builds look up
 * embedded PNG data in a table and decode it anew on each call.
 */
#include "Icons.h"

#include <wx/icon.h>

#ifdef __WXMSW__

namespace skinloft {

// On Windows the icon is the executable's resource IDR_MAINFRAME (128), in
// every size it holds, as the system shows it in Explorer and the taskbar.
namespace {
// The leading # marks a resource identified by number instead of by name.
const wxString kIconResource = "#128";
}

wxIconBundle LoadProgramIcons() { return wxIconBundle(kIconResource, nullptr); }

wxBitmap LoadProgramIconBitmap(int size) {
  wxBitmap bitmap;
  bitmap.CopyFromIcon(wxIcon(kIconResource, wxBITMAP_TYPE_ICO_RESOURCE, size, size));
  return bitmap;
}

}  // namespace skinloft

#else

#include <wx/image.h>
#include <wx/mstream.h>

#include <cstddef>

namespace skinloft {

// Generated from res/icons/skinloft-<size>.png.
extern const unsigned char kskinloft16[], kskinloft32[], kskinloft48[], kskinloft64[],
    kskinloft128[], kskinloft256[];
extern const std::size_t kskinloft16Size, kskinloft32Size, kskinloft48Size, kskinloft64Size,
    kskinloft128Size, kskinloft256Size;

namespace {

struct IconImage {
  int size;
  const unsigned char* png;
  // A reference, so the length is read when an image is decoded, not when this table is
  // initialised.
  const std::size_t& bytes;
};

const IconImage kIconImages[] = {
    {16, kskinloft16, kskinloft16Size},    {32, kskinloft32, kskinloft32Size},
    {48, kskinloft48, kskinloft48Size},    {64, kskinloft64, kskinloft64Size},
    {128, kskinloft128, kskinloft128Size}, {256, kskinloft256, kskinloft256Size},
};

wxBitmap DecodePng(const IconImage& image) {
  // wxImage cannot decode PNG without this handler. It is added only if missing, and wxImage then
  // owns it.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream stream(image.png, image.bytes);
  return wxBitmap(wxImage(stream, wxBITMAP_TYPE_PNG));
}

}  // namespace

wxIconBundle LoadProgramIcons() {
  wxIconBundle icons;
  for (const IconImage& image : kIconImages) {
    wxIcon icon;
    icon.CopyFromBitmap(DecodePng(image));
    icons.AddIcon(icon);
  }
  return icons;
}

wxBitmap LoadProgramIconBitmap(int size) {
  for (const IconImage& image : kIconImages) {
    if (image.size == size) return DecodePng(image);
  }
  // A size outside the table, such as 24, gives an invalid bitmap; nothing is scaled.
  return wxBitmap();
}

}  // namespace skinloft

#endif
