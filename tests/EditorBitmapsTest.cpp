// Bitmaps as image editors write them, made at test time by Pillow and
// ImageMagick: the ones Skinloft takes must give the texture exactly the
// colours the editor itself decodes from its file; the others are refused
// with a message that says what to do.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ZqmBuilder.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::TempDir;

struct Size {
  std::int32_t width;
  std::int32_t height;
};

test::ProcessResult RunTool(const std::string& program, const std::vector<std::string>& arguments) {
  return test::RunProgram(program, arguments);
}

// A ZQM file with one texture of the given size, pixels all index 0.
Bytes OneTextureZqm(Size size) {
  const std::size_t pixels = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  return test::ZqmBuilder().Texture(size.width, size.height, Bytes(pixels, '\0')).Build();
}

// The texture's pixels as red, green, blue, top row first, from its
// palette and indices in the ZQM file (data offset 64).
Bytes TextureRgb(const Bytes& zqm, Size size) {
  Bytes rgb;
  const std::size_t pixels = static_cast<std::size_t>(size.width) * size.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    const auto index = static_cast<unsigned char>(zqm[64 + 768 + i]);
    rgb.append(zqm, 64 + 3 * index, 3);
  }
  return rgb;
}

// What the editor that wrote the file decodes from it, as red, green, blue.
Bytes DecodedByItsEditor(const std::filesystem::path& bitmap) {
  if (bitmap.filename() == "pillow.bmp") {
    const auto decoded = RunTool("/usr/bin/python3",
                             {"-c",
                              "import sys\n"
                              "from PIL import Image\n"
                              "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGB').tobytes())\n",
                              bitmap.string()});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    return decoded.out;
  }
  const auto decoded = RunTool("/usr/bin/convert", {bitmap.string(), "-depth", "8", "rgb:-"});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  return decoded.out;
}

TEST(EditorBitmaps, AreTakenAsTheirEditorsSeeThemOrRefusedWithAHint) {
  const std::vector<std::string> taken = {"pillow.bmp", "magick-bmp3.bmp", "magick-bmp.bmp"};
  const std::vector<std::string> refused = {"magick-default.bmp", "magick-rle.bmp",
                                            "magick-24bit.bmp", "magick-4bit.bmp",
                                            "magick-1bit.bmp"};
  for (const Size size : {Size{37, 29}, Size{64, 48}}) {
    const std::string where = std::to_string(size.width) + " x " + std::to_string(size.height);
    TempDir dir;
    const auto made = RunTool("/usr/bin/python3", {SKINLOFT_SOURCE_DIR "/tests/editors/make_bitmaps.py",
                                               dir.path().string(), std::to_string(size.width),
                                               std::to_string(size.height)});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const auto zqm = dir / "t.zqm";

    for (const std::string& name : taken) {
      test::WriteFileBytes(zqm, OneTextureZqm(size));
      const auto replaced = RunTool(SKINLOFT_CLI, {"replace", zqm.string(), "0=" + (dir / name).string()});
      ASSERT_EQ(replaced.exitCode, 0) << name << ", " << where << ": " << replaced.err;
      const Bytes expected = DecodedByItsEditor(dir / name);
      ASSERT_EQ(expected.size(), static_cast<std::size_t>(3 * size.width * size.height)) << name;
      EXPECT_TRUE(TextureRgb(test::ReadFileBytes(zqm), size) == expected) << name << ", " << where;
    }
    for (const std::string& name : refused) {
      test::WriteFileBytes(zqm, OneTextureZqm(size));
      const auto result = RunTool(SKINLOFT_CLI, {"replace", zqm.string(), "0=" + (dir / name).string()});
      EXPECT_EQ(result.exitCode, 1) << name << ", " << where;
      EXPECT_NE(result.err.find("Save it as an uncompressed 8-bit (256-color) BMP"), std::string::npos)
          << name << ": " << result.err;
      EXPECT_TRUE(test::ReadFileBytes(zqm) == OneTextureZqm(size)) << name;
    }
  }
}

}  // namespace
}  // namespace skinloft
