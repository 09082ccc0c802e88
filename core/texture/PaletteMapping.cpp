/*
 * Turns RGBA pixels into indices of a 256-colour palette. MapToPalette keeps the palette it is
 * given and passes the rows, top first, to one PaletteRowMapper, which remembers the nearest entry
 * of each colour met and carries dithering error from a row to the next. MakeNewPalette makes the
 * palette as well: exactly when FewColours finds that the colours fit, through libimagequant in
 * Quantize when they do not. Either way transparent pixels get the transparent index, and no
 * visible pixel does.
 */
#include "texture/PaletteMapping.h"

#include <libimagequant.h>

#include "file/BlockIo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace skinloft {
namespace {

// A colour in a space where straight-line distance comes close to the difference the eye sees,
// which it does not in plain RGB.
struct Oklab {
  float lightness, a, b;
};

// A colour as one number: red, green, blue in 24 bits.
std::uint32_t PackRgb(int red, int green, int blue) {
  return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}
// Alpha is left out, so pixels that differ only in it count as one colour.
std::uint32_t PackRgb(const unsigned char* rgba) { return PackRgb(rgba[0], rgba[1], rgba[2]); }

// Undoes the sRGB curve, giving 0 to 1. The table is filled once, on the first call, to spare a
// pow per channel; srgb indexes it unchecked and must be 0 to 255.
float LinearLight(int srgb) {
  static const std::array<float, 256> kTable = [] {
    std::array<float, 256> table{};
    for (int value = 0; value < 256; ++value) {
      const double v = value / 255.0;
      table[static_cast<std::size_t>(value)] =
          static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return table;
  }();
  return kTable[static_cast<std::size_t>(srgb)];
}

// Björn Ottosson's Oklab, from sRGB.
Oklab ToOklab(int red, int green, int blue) {
  const float r = LinearLight(red), g = LinearLight(green), b = LinearLight(blue);
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// The squared distance: it orders entries as the root would, and Search compares it with a squared
// lightness difference.
float Distance(const Oklab& x, const Oklab& y) {
  const float dl = x.lightness - y.lightness, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

}  // namespace

// The nearest palette entry of a colour. Entries are searched outward from
// the colour's lightness, and a search stops where lightness alone is
// farther than the best entry found; each colour's answer is kept, as
// images repeat colours (16 MiB for every colour there is, of which only
// the pages the image's colours touch are ever used).
class PaletteRowMapper::NearestEntry {
 public:
  // An excluded index of -1 matches no entry, so all 256 are searched.
  NearestEntry(const Palette& palette, int excluded)
      : m_answers(AllocateLargeBuffer(kColours)), m_known(kColours / 64) {
    for (int index = 0; index < 256; ++index) {
      if (index == excluded) continue;
      const auto at = static_cast<std::size_t>(3 * index);
      m_entries.push_back({ToOklab(palette[at], palette[at + 1], palette[at + 2]), index});
    }
    // Search relies on this order by lightness, both for its binary search and for stopping early.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& x, const Entry& y) {
      return x.colour.lightness < y.colour.lightness ||
             (x.colour.lightness == y.colour.lightness && x.index < y.index);
    });
  }

  int Find(int red, int green, int blue) {
    const std::size_t rgb = PackRgb(red, green, blue);
    // One bit per colour, 64 to a word: colour 258 (0, 1, 2) is bit 2 of word 4.
    std::uint64_t& known = m_known[rgb / 64];
    const std::uint64_t bit = std::uint64_t{1} << (rgb % 64);
    if ((known & bit) == 0) {
      m_answers[rgb] = static_cast<unsigned char>(Search(ToOklab(red, green, blue)));
      known |= bit;
    }
    return m_answers[rgb];
  }

 private:
  struct Entry {
    Oklab colour;
    int index;
  };
  static constexpr std::size_t kColours = std::size_t{1} << 24;

  int Search(const Oklab& colour) const {
    const auto start = std::lower_bound(m_entries.begin(), m_entries.end(), colour.lightness,
                                        [](const Entry& entry, float l) { return entry.colour.lightness < l; });
    float best = INFINITY;
    // Stands for no entry yet. At least 255 entries are searched and the first one considered is
    // taken, so the result fits the byte Find keeps it in.
    int bestIndex = 256;
    const auto consider = [&](const Entry& entry) {
      const float dl = entry.colour.lightness - colour.lightness;
      // Entries further on in this direction differ in lightness at least as much, so none can be
      // nearer: with best at 0.04, a difference of 0.3 gives 0.09 and ends the walk. An equal
      // value goes on, as that entry may tie and have the lower index.
      if (dl * dl > best) return false;
      const float d = Distance(entry.colour, colour);
      // A tie goes to the lower index, so the answer does not depend on the direction walked
      // first.
      if (d < best || (d == best && entry.index < bestIndex)) {
        best = d;
        bestIndex = entry.index;
      }
      return true;
    };
    for (auto up = start; up != m_entries.end() && consider(*up); ++up) {
    }
    // The entry at start belongs to the upward walk, so this one begins just below it, with the
    // best found so far as its limit.
    for (auto down = start; down != m_entries.begin() && consider(*(down - 1)); --down) {
    }
    return bestIndex;
  }

  std::vector<Entry> m_entries;
  LargeBuffer m_answers;
  // Tells which bytes of m_answers are filled in; the answer itself cannot, since every byte value
  // may be a real index. Takes 2 MiB.
  std::vector<std::uint64_t> m_known;
};

// Floyd-Steinberg error of the current and the next row, in 1/16 of a
// colour step, with a spare pixel at each end.
class PaletteRowMapper::DiffusionRows {
 public:
  explicit DiffusionRows(std::int32_t width)
      : m_current(3 * (static_cast<std::size_t>(width) + 2)), m_next(m_current.size()) {}
  // Pixel x lies at place x + 1, so that Spread can write left of the first pixel and right of the
  // last without a test.
  int* Current(std::int32_t x) { return &m_current[3 * (static_cast<std::size_t>(x) + 1)]; }
  void Spread(std::int32_t x, int channel, int error) {
    const std::size_t at = 3 * (static_cast<std::size_t>(x) + 1) + static_cast<std::size_t>(channel);
    // The division drops fractions: an error of 100 gives 43 to the right and 18, 31 and 6 below,
    // 98 in all.
    m_current[at + 3] += error * 7 / 16;
    m_next[at - 3] += error * 3 / 16;
    m_next[at] += error * 5 / 16;
    m_next[at + 3] += error / 16;
  }
  // What was gathered for the row below becomes current, and the used row is cleared to gather
  // anew. MapRow calls this once at the end of each row.
  void NextRow() {
    std::swap(m_current, m_next);
    std::fill(m_next.begin(), m_next.end(), 0);
  }

 private:
  std::vector<int> m_current;
  std::vector<int> m_next;
};

// The search entries are worked out here, once, so a later change to the caller's palette does not
// reach them.
PaletteRowMapper::PaletteRowMapper(const Palette& palette, const Conversion& conversion, std::int32_t width)
    : m_palette(palette),
      m_conversion(conversion),
      m_width(width),
      m_nearest(std::make_unique<NearestEntry>(palette, conversion.transparentIndex)),
      m_error(std::make_unique<DiffusionRows>(width)) {}

// Defined here because deleting the two nested objects needs their complete types.
PaletteRowMapper::~PaletteRowMapper() = default;

// Maps one row of m_width pixels. With dithering the rows must come from the top down, as each
// uses the error left by the one before. current holds the row's present indices, or is null when
// there are none to keep.
void PaletteRowMapper::MapRow(const unsigned char* rgba, const unsigned char* current, unsigned char* indices) {
  const Conversion& conversion = m_conversion;
  // The index the pixel has now, when its colour is exactly that entry's.
  const auto keptIndex = [&](std::int32_t x, int red, int green, int blue) {
    // Asked only for visible pixels: one that has the transparent index now must get another, or
    // it would stay hidden.
    if (current == nullptr || current[x] == conversion.transparentIndex) return -1;
    const unsigned char* entry = &m_palette[3 * std::size_t{current[x]}];
    return entry[0] == red && entry[1] == green && entry[2] == blue ? int{current[x]} : -1;
  };
  const auto find = [&](std::int32_t x, int red, int green, int blue) {
    // The present index goes before the search, so where the palette holds a colour twice the
    // pixel does not move to the other entry.
    const int kept = keptIndex(x, red, green, blue);
    return kept >= 0 ? kept : m_nearest->Find(red, green, blue);
  };
  DiffusionRows& error = *m_error;
  for (std::int32_t x = 0; x < m_width; ++x, rgba += 4) {
    // A transparent pixel drops the error carried to it and passes none on.
    if (IsTransparentPixel(rgba, conversion)) {
      indices[x] = static_cast<unsigned char>(conversion.transparentIndex);
      continue;
    }
    if (!conversion.dither) {
      indices[x] = static_cast<unsigned char>(find(x, rgba[0], rgba[1], rgba[2]));
      continue;
    }
    // A pixel left as it was keeps its index and drops the error carried
    // to it, so that the error of painted pixels stays among them: pixels
    // nobody painted never change.
    const int kept = keptIndex(x, rgba[0], rgba[1], rgba[2]);
    if (kept >= 0) {
      indices[x] = static_cast<unsigned char>(kept);
      continue;
    }
    int wanted[3];
    const int* carried = error.Current(x);
    // Keeps the sum within a channel's range, for the table lookups in the search and so that
    // error cannot pile up: 250 with 200 carried is 4200, cut to 4080.
    for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(rgba[c] * 16 + carried[c], 0, 255 * 16);
    // Adding 8 rounds to the nearest step: 1607 gives 100, 1608 gives 101.
    const int index = find(x, (wanted[0] + 8) / 16, (wanted[1] + 8) / 16, (wanted[2] + 8) / 16);
    indices[x] = static_cast<unsigned char>(index);
    // Measured from the unrounded value: 1607 wanted and an entry of 96 (1536) leave an error of
    // 71 to spread.
    for (int c = 0; c < 3; ++c) error.Spread(x, c, wanted[c] - m_palette[static_cast<std::size_t>(3 * index + c)] * 16);
  }
  error.NextRow();
}

void MapToPalette(const unsigned char* rgba, std::int32_t width, std::int32_t height, const Palette& palette,
                  const Conversion& conversion, const unsigned char* current, unsigned char* indices) {
  // One mapper serves the whole image, so that known answers and carried error last from row to
  // row.
  PaletteRowMapper mapper(palette, conversion, width);
  const auto rowPixels = static_cast<std::size_t>(width);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::size_t first = static_cast<std::size_t>(y) * rowPixels;
    mapper.MapRow(rgba + 4 * first, current == nullptr ? nullptr : current + first, indices + first);
  }
}

namespace {

// Palette slots in order, the transparent index left out.
int SlotOf(int colour, const Conversion& conversion) {
  // With transparent index 5, colours 0 to 4 keep their number, 5 goes to slot 6 and 254 to slot
  // 255.
  return conversion.transparentIndex >= 0 && colour >= conversion.transparentIndex ? colour + 1 : colour;
}

// One fewer with a transparent index, so that the last colour, moved up by SlotOf, still lands
// within the palette.
int Capacity(const Conversion& conversion) { return conversion.transparentIndex >= 0 ? 255 : 256; }

// The image's colours (transparent pixels left out) in the order they first
// occur, or nothing when there are more than the palette holds.
std::optional<std::vector<std::uint32_t>> FewColours(const unsigned char* rgba, std::size_t pixels, const Conversion& conversion) {
  std::unordered_set<std::uint32_t> seen;
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i < pixels; ++i, rgba += 4) {
    if (IsTransparentPixel(rgba, conversion)) continue;
    const std::uint32_t rgb = PackRgb(rgba);
    if (!seen.insert(rgb).second) continue;
    // Tested before adding, so an image with exactly as many colours as fit still passes.
    if (static_cast<int>(colours.size()) == Capacity(conversion)) return std::nullopt;
    colours.push_back(rgb);
  }
  return colours;
}

// colours must hold every visible colour of the image, as FewColours returns them; the lookup of a
// missing one would throw.
void TakeColoursExactly(const unsigned char* rgba, std::size_t pixels, const std::vector<std::uint32_t>& colours,
                        const Conversion& conversion, Palette& palette, unsigned char* indices) {
  std::unordered_map<std::uint32_t, unsigned char> slotOf;
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const auto slot = static_cast<std::size_t>(SlotOf(static_cast<int>(k), conversion));
    palette[3 * slot] = static_cast<unsigned char>(colours[k] >> 16);
    palette[3 * slot + 1] = static_cast<unsigned char>(colours[k] >> 8);
    palette[3 * slot + 2] = static_cast<unsigned char>(colours[k]);
    slotOf[colours[k]] = static_cast<unsigned char>(slot);
  }
  for (std::size_t i = 0; i < pixels; ++i, rgba += 4) {
    indices[i] = IsTransparentPixel(rgba, conversion)
                     ? static_cast<unsigned char>(conversion.transparentIndex)
                     : slotOf.at(PackRgb(rgba));
  }
}

template <typename T, void (*Destroy)(T*)>
struct Destroyer {
  void operator()(T* object) const { Destroy(object); }
};
using QuantizerOptions = std::unique_ptr<liq_attr, Destroyer<liq_attr, liq_attr_destroy>>;
using QuantizerImage = std::unique_ptr<liq_image, Destroyer<liq_image, liq_image_destroy>>;
using QuantizerResult = std::unique_ptr<liq_result, Destroyer<liq_result, liq_result_destroy>>;

void Require(bool done) {
  // The quantizer fails only for want of memory once its input is valid.
  if (!done) throw std::bad_alloc();
}

struct OpaqueRows {
  const unsigned char* rgba;
  std::int32_t width;
};

// The image's rows as the quantizer reads them: opacity is not the
// quantizer's to weigh, so every pixel is given as opaque.
void GiveOpaqueRow(liq_color out[], int row, int width, void* user) {
  const auto& image = *static_cast<const OpaqueRows*>(user);
  const unsigned char* in = image.rgba + 4 * static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width);
  for (int x = 0; x < width; ++x, in += 4) out[x] = {in[0], in[1], in[2], 255};
}

void Quantize(const unsigned char* rgba, std::int32_t width, std::int32_t height, const Conversion& conversion,
              Palette& palette, unsigned char* indices) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const QuantizerOptions options(liq_attr_create());
  Require(options != nullptr);
  Require(liq_set_max_colors(options.get(), Capacity(conversion)) == LIQ_OK);
  // The quantizer reads rows through this pointer until the remapping is done, so it is declared
  // before the image and outlives it.
  OpaqueRows rows{rgba, width};
  const QuantizerImage image(liq_image_create_custom(options.get(), GiveOpaqueRow, &rows, width, height, 0));
  Require(image != nullptr);
  if (conversion.transparentIndex >= 0) {
    // Hidden pixels must not take palette entries from the visible ones.
    std::vector<unsigned char> importance(pixels);
    for (std::size_t i = 0; i < pixels; ++i) importance[i] = IsTransparentPixel(rgba + 4 * i, conversion) ? 0 : 255;
    // The map is copied by the library, as the vector ends with this block.
    Require(liq_image_set_importance_map(image.get(), importance.data(), pixels, LIQ_COPY_PIXELS) == LIQ_OK);
  }
  liq_result* made = nullptr;
  Require(liq_image_quantize(image.get(), options.get(), &made) == LIQ_OK);
  const QuantizerResult result(made);
  Require(liq_set_dithering_level(result.get(), conversion.dither ? 1.0f : 0.0f) == LIQ_OK);
  Require(liq_write_remapped_image(result.get(), image.get(), indices, pixels) == LIQ_OK);

  // Read after the remapping, which may still refine the palette's colours.
  const liq_palette* colours = liq_get_palette(result.get());
  for (unsigned k = 0; k < colours->count; ++k) {
    const auto slot = static_cast<std::size_t>(SlotOf(static_cast<int>(k), conversion));
    palette[3 * slot] = colours->entries[k].r;
    palette[3 * slot + 1] = colours->entries[k].g;
    palette[3 * slot + 2] = colours->entries[k].b;
  }
  // Until here indices holds the quantizer's own numbers, for hidden pixels too. Each is moved to
  // its slot just once, the same way as the palette entries above.
  for (std::size_t i = 0; i < pixels; ++i) {
    indices[i] = IsTransparentPixel(rgba + 4 * i, conversion)
                     ? static_cast<unsigned char>(conversion.transparentIndex)
                     : static_cast<unsigned char>(SlotOf(indices[i], conversion));
  }
}

}  // namespace

void MakeNewPalette(const unsigned char* rgba, std::int32_t width, std::int32_t height,
                    const Conversion& conversion, Palette& palette, unsigned char* indices) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Slots that no colour takes stay black.
  Palette made{};
  if (conversion.transparentIndex >= 0) {
    // The transparent entry keeps its old colour, as no colour of the image is put there.
    const auto kept = static_cast<std::size_t>(3 * conversion.transparentIndex);
    std::copy_n(&palette[kept], 3, &made[kept]);
  }
  const auto colours = FewColours(rgba, pixels, conversion);
  // Tests whether there is a list, not whether it has colours: a wholly transparent image gives an
  // empty one and never reaches the quantizer.
  if (colours) {
    TakeColoursExactly(rgba, pixels, *colours, conversion, made, indices);
  } else {
    Quantize(rgba, width, height, conversion, made, indices);
  }
  // Written last, so that the caller's palette is unchanged when a step above throws; indices may
  // be partly written by then.
  palette = made;
}

}  // namespace skinloft
