// File names for exported textures that every file system takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "format/TextureDirectory.h"
#include "texture/TextureExport.h"

namespace skinloft {

// The texture's name with every byte outside A-Z a-z 0-9 . _ - and every
// leading dot replaced by "_"; "texture" for an empty name. The result has
// no path separator, so it names a file in the folder it is put in.
std::string SafeFileName(std::string_view name);

// "NNN_NAME.bmp" (or another extension, ".png"): the row index in three
// digits keeps rows with the same name apart.
std::string ExportFileName(int row, std::string_view textureName, std::string_view extension = ".bmp");

// The name Export all gives a row's texture in the format.
std::string ExportFileName(int row, std::string_view textureName, ExportFormat format);

// The row whose texture fileName names as ExportFileName would, with
// ".bmp" or ".png", whatever the case of its letters (an editor may have
// saved it as 003_WALL.PNG); none for any other name.
std::optional<int> RowNamedBy(std::string_view fileName, const TextureTable& table);

}  // namespace skinloft
