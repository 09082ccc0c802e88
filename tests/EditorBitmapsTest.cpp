// Images as image editors write them, made at test time by Pillow,
// ImageMagick and GIMP: each must give the texture exactly the colours the
// editor itself decodes from its file (where editors differ, as they do for
// 5- and 6-bit channels, the one that wrote it), and the exports must come
// back byte for byte.
#include <gtest/gtest.h>

#include "Files.h"
#include "Processes.h"
#include "ZqmBuilder.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::TempDir;

struct Size {
  std::int32_t width;
  std::int32_t height;
  std::size_t Pixels() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

constexpr std::size_t kPaletteAt = 64;  // the data offset of a ZQM file's first texture
constexpr std::size_t kPixelsAt = kPaletteAt + 768;
constexpr unsigned char kTransparentIndex = 255;

// A ZQM file with one texture of the given size, pixels all index 0.
Bytes OneTextureZqm(Size size) {
  return test::ZqmBuilder().Texture(size.width, size.height, Bytes(size.Pixels(), '\0')).Build();
}

// The colour of texture pixel i as red, green, blue.
Bytes TexturePixelRgb(const Bytes& zqm, std::size_t i) {
  const auto index = static_cast<unsigned char>(zqm[kPixelsAt + i]);
  return zqm.substr(kPaletteAt + 3 * index, 3);
}

// What the editor that wrote the file decodes from it: red, green, blue and
// alpha per pixel. GIMP saved its own decoding beside each of its files.
Bytes DecodedByItsEditor(std::filesystem::path image) {
  const std::string name = image.filename().string();
  if (name.starts_with("gimp")) image += ".decoded.png";
  const bool pillow = name.starts_with("pillow") || name.starts_with("gimp");
  const auto decoded =
      pillow ? test::RunProgram("/usr/bin/python3",
                                {"-c",
                                 "import sys\n"
                                 "from PIL import Image\n"
                                 "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGBA').tobytes())\n",
                                 image.string()})
             : test::RunProgram("/usr/bin/convert", {image.string(), "-depth", "8", "rgba:-"});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  return decoded.out;
}

struct Source {
  std::string file;
  std::vector<std::string> options;  // how replace brings its colours into 256
};

// Every form, of both an odd and an even width: palette images are taken as
// they are; images of colours, of 256 colours or fewer here, keep them
// exactly in a new palette; see-through pixels take the transparent index.
TEST(EditorImages, GiveTheTextureTheColoursTheirEditorsSee) {
  const std::vector<std::string> newPalette = {"--palette", "new"};
  const std::vector<Source> sources = {
      {"pillow.bmp", {}},
      {"pillow-8bit.png", {}},
      {"pillow-4bit.png", {}},
      {"pillow-1bit.png", {}},
      {"pillow-rgb.png", newPalette},
      {"pillow-rgba.png", {"--palette", "new", "--transparent-index", "255"}},
      {"magick-bmp3.bmp", {}},
      {"magick-bmp.bmp", {}},
      {"magick-default.bmp", {}},
      {"magick-rle.bmp", {}},
      {"magick-24bit.bmp", newPalette},
      {"magick-32bit.bmp", newPalette},
      {"magick-4bit.bmp", {}},
      {"magick-1bit.bmp", {}},
      {"magick-8bit.png", {}},
      {"magick-grey16.png", newPalette},
      {"gimp-rle8.bmp", {}},
      {"gimp-rle4.bmp", {}},
      {"gimp-rgb.png", newPalette},
      {"gimp-rgb565.bmp", newPalette},
  };
  for (const Size size : {Size{37, 29}, Size{64, 48}}) {
    const std::string where = std::to_string(size.width) + " x " + std::to_string(size.height);
    TempDir dir;
    const auto made = test::RunProgram("/usr/bin/python3", {SKINLOFT_SOURCE_DIR "/tests/editors/make_bitmaps.py",
                                                            dir.path().string(), std::to_string(size.width),
                                                            std::to_string(size.height)});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const auto zqm = dir / "t.zqm";

    for (const Source& source : sources) {
      const std::string what = source.file + ", " + where;
      test::WriteFileBytes(zqm, OneTextureZqm(size));
      std::vector<std::string> arguments = {"replace", zqm.string(), "0=" + (dir / source.file).string()};
      arguments.insert(arguments.end(), source.options.begin(), source.options.end());
      const auto replaced = test::RunProgram(SKINLOFT_CLI, arguments);
      ASSERT_EQ(replaced.exitCode, 0) << what << ": " << replaced.err;

      const Bytes decoded = DecodedByItsEditor(dir / source.file);
      ASSERT_EQ(decoded.size(), 4 * size.Pixels()) << what;
      const Bytes texture = test::ReadFileBytes(zqm);
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < size.Pixels(); ++i) {
        const bool seeThrough = source.file.ends_with("rgba.png") && static_cast<unsigned char>(decoded[4 * i + 3]) < 128;
        const bool right = seeThrough ? static_cast<unsigned char>(texture[kPixelsAt + i]) == kTransparentIndex
                                      : TexturePixelRgb(texture, i) == decoded.substr(4 * i, 3);
        wrong += right ? 0 : 1;
      }
      EXPECT_EQ(wrong, 0u) << what;
    }
  }
}

// A file of textures whose palettes repeat colours (the logo's does) comes
// back byte for byte: exported as PNG and imported; exported as BMP, made
// true-colour by ImageMagick and imported into the textures' own palettes,
// dithered or not.
TEST(EditorImages, ExportsComeBackByteForByte) {
  TempDir dir;
  const auto zqm = dir / "demo.zqm";
  ASSERT_EQ(test::RunProgram(SKINLOFT_CLI, {"sample", zqm.string()}).exitCode, 0);
  const Bytes before = test::ReadFileBytes(zqm);
  constexpr int kTextures = 4;

  const auto replaceAll = [&](const std::string& suffix, std::vector<std::string> options) {
    std::vector<std::string> arguments = {"replace", zqm.string()};
    for (int k = 0; k < kTextures; ++k) arguments.push_back(std::to_string(k) + "=" + (dir / (std::to_string(k) + suffix)).string());
    arguments.insert(arguments.end(), options.begin(), options.end());
    const auto replaced = test::RunProgram(SKINLOFT_CLI, arguments);
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
  };
  for (int k = 0; k < kTextures; ++k) {
    const std::string name = std::to_string(k);
    ASSERT_EQ(test::RunProgram(SKINLOFT_CLI, {"export", zqm.string(), name, (dir / (name + ".png")).string()}).exitCode, 0);
    ASSERT_EQ(test::RunProgram(SKINLOFT_CLI, {"export", zqm.string(), name, (dir / (name + ".bmp")).string()}).exitCode, 0);
    const auto converted = test::RunProgram(
        "/usr/bin/convert", {(dir / (name + ".bmp")).string(), "PNG24:" + (dir / (name + "-rgb.png")).string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
  }

  replaceAll(".png", {});
  EXPECT_TRUE(test::ReadFileBytes(zqm) == before) << "indexed PNG";
  replaceAll("-rgb.png", {"--palette", "keep"});
  EXPECT_TRUE(test::ReadFileBytes(zqm) == before) << "true-colour PNG, the palette kept";
  replaceAll("-rgb.png", {"--palette", "keep", "--dither"});
  EXPECT_TRUE(test::ReadFileBytes(zqm) == before) << "true-colour PNG, the palette kept, dithered";
}

// A square painted in an RGB editor on an exported texture, brought back
// into the texture's palette with dithering: only the pixels inside the
// square change. Before, the error spread from the square changed pixels
// below and beside it that nobody painted.
TEST(EditorImages, DitheringIntoTheTexturesPaletteChangesOnlyThePaintedPixels) {
  TempDir dir;
  const auto zqm = dir / "demo.zqm";
  ASSERT_EQ(test::RunProgram(SKINLOFT_CLI, {"sample", zqm.string()}).exitCode, 0);
  const Bytes before = test::ReadFileBytes(zqm);
  const auto plasma = dir / "plasma.bmp";
  const auto painted = dir / "painted.png";
  ASSERT_EQ(test::RunProgram(SKINLOFT_CLI, {"export", zqm.string(), "3", plasma.string()}).exitCode, 0);
  constexpr Size kPlasma{128, 128};
  constexpr int kLeft = 40, kTop = 30, kSide = 30;
  const auto paint = test::RunProgram("/usr/bin/python3",
                                      {"-c",
                                       "import sys\n"
                                       "from PIL import Image, ImageDraw\n"
                                       "image = Image.open(sys.argv[1]).convert('RGB')\n"
                                       "left, top, side = (int(v) for v in sys.argv[3:6])\n"
                                       "ImageDraw.Draw(image).rectangle([left, top, left + side - 1, top + side - 1], "
                                       "fill=(255, 0, 0))\n"
                                       "image.save(sys.argv[2])\n",
                                       plasma.string(), painted.string(), std::to_string(kLeft),
                                       std::to_string(kTop), std::to_string(kSide)});
  ASSERT_EQ(paint.exitCode, 0) << paint.err;

  const auto replaced = test::RunProgram(
      SKINLOFT_CLI, {"replace", zqm.string(), "3=" + painted.string(), "--palette", "keep", "--dither"});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  const Bytes after = test::ReadFileBytes(zqm);
  ASSERT_EQ(after.size(), before.size());
  constexpr std::size_t kPlasmaPixels = 8933 + 768;
  std::size_t changedOutside = 0;
  std::size_t changedInside = 0;
  for (std::size_t i = 0; i < kPlasma.Pixels(); ++i) {
    const auto x = static_cast<int>(i % 128);
    const auto y = static_cast<int>(i / 128);
    const bool inside = x >= kLeft && x < kLeft + kSide && y >= kTop && y < kTop + kSide;
    const bool changed = after[kPlasmaPixels + i] != before[kPlasmaPixels + i];
    (inside ? changedInside : changedOutside) += changed ? 1 : 0;
  }
  EXPECT_EQ(changedOutside, 0u);
  EXPECT_GT(changedInside, 0u);
  EXPECT_EQ(after.substr(0, kPlasmaPixels), before.substr(0, kPlasmaPixels));  // the other textures, the palette
}

}  // namespace
}  // namespace skinloft
