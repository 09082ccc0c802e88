// The program icon, IDR_MAINFRAME, built into the executable.
#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

namespace skinloft {

// Every size of the icon, for the window's big and small icons.
wxIconBundle LoadProgramIcons();

// The icon at one of its sizes (16, 32, 48, 64, 128 or 256 pixels).
wxBitmap LoadProgramIconBitmap(int size);

}  // namespace skinloft
