// File names for exported textures that every file system takes.
#pragma once

#include <string>
#include <string_view>

namespace skinloft::cli {

// The texture's name with every byte outside A-Z a-z 0-9 . _ - and every
// leading dot replaced by "_"; "texture" for an empty name. The result has
// no path separator, so it names a file in the folder it is put in.
std::string SafeFileName(std::string_view name);

// "NNN_NAME.bmp" (or another extension, ".png"): the row index in three
// digits keeps rows with the same name apart.
std::string ExportFileName(int row, std::string_view textureName, std::string_view extension = ".bmp");

}  // namespace skinloft::cli
