// The texture's pixels as mapping an image decoded whole into the texture's
// palette gives them: what the write-back, which maps each row as it is
// decoded, must write. Apart, as the texture's palette and the preview's
// are both named Palette.
#pragma once

#include <filesystem>

#include "Bytes.h"
#include "texture/Replacement.h"

namespace skinloft::test {

// palette: the texture's 768 bytes; indices: its pixels, which pixels of
// the texture's own colours keep.
Bytes MapWholeImage(const std::filesystem::path& image, const Bytes& palette, Bytes indices,
                    const Conversion& conversion);

}  // namespace skinloft::test
