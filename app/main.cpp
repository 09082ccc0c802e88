// The entry point of the dialog program.
#include "TextureToolApp.h"

wxIMPLEMENT_APP(skinloft::CTextureToolApp);
