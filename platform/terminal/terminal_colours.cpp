// SPDX-License-Identifier: MIT
// The colour depth of a terminal and the SGR parameters of the PC colours at each depth.
#include "platform/terminal/terminal_colours.h"

#include "platform/terminal/terminal_caps.h"

namespace platform {
namespace {

// Decides how many colours a terminal is written with and turns colours into SGR parameter text
// for that depth. SgrColour takes a PC colour number; SgrRgb takes any RGB value and, at 16 and 8
// colours, reduces it to a PC colour and hands it to SgrColour. Nearness is the squared RGB
// distance throughout, which orders colours as the true distance does without a root. ColourCodes
// stores the SgrColour results for one depth.
int SquaredDistance(Rgb a, Rgb b) {
  int dr = a.r - b.r;
  int dg = a.g - b.g;
  int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Takes 16 to 255 only; a lower index would read before the table. Index 110 gives i = 94, so the
// levels are 94 / 36 = 2, 15 % 6 = 3 and 94 % 6 = 4: 135, 175, 215. The greys run from 8 at 232 to
// 238 at 255.
Rgb Xterm256Colour(int index) {
  static constexpr std::array<uint8_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  int i = index - 16;
  return {kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]};
}

}  // namespace

ColourDepth DecideColourDepth(const TerminfoEntry& entry, std::string_view colorterm) {
  // Must come first so that COLORTERM cannot give colour to a monochrome terminal; an absent
  // count, -1, ends here too.
  if (entry.colours < 8) return ColourDepth::kNone;
  if (colorterm == "truecolor" || colorterm == "24bit" || entry.rgb) return ColourDepth::kDirect;
  if (entry.colours >= 256) return ColourDepth::k256;
  if (entry.colours >= 16 || IsXtermLike(entry.name)) return ColourDepth::k16;
  return ColourDepth::k8;
}

uint8_t NearestXterm256(Rgb rgb) {
  // Built on the first call and kept. Entries 0 to 15 stay black and are never compared, as the
  // search starts at 16.
  static const std::array<Rgb, 256> kColours = [] {
    std::array<Rgb, 256> colours{};
    for (int i = 16; i < 256; ++i)
      colours[size_t(i)] = Xterm256Colour(i);
    return colours;
  }();
  int best = 16;
  int bestDistance = SquaredDistance(rgb, kColours[16]);
  for (int i = 17; i < 256; ++i) {
    int d = SquaredDistance(rgb, kColours[size_t(i)]);
    // Strictly less, so the lower index wins a tie. For 0, 0, 170 the closest blue level is 175,
    // the fourth, which gives 16 + 3 = 19.
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

namespace {

// SGR 38;2 / 48;2 with the exact components.
std::string DirectSgr(Rgb rgb, bool background) {
  return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb.r) + ";" +
         std::to_string(rgb.g) + ";" + std::to_string(rgb.b);
}

}  // namespace

std::string SgrRgb(ColourDepth depth, Rgb rgb, bool background, bool brightBackgrounds,
                   bool* bold) {
  *bold = false;
  switch (depth) {
    case ColourDepth::kNone:
      return {};
    case ColourDepth::kDirect:
      return DirectSgr(rgb, background);
    case ColourDepth::k256:
      // The VGA colours as the screen's are set, so a page in them looks as a screen does.
      for (uint8_t c = 0; c < 16; ++c)
        if (kVgaPalette[c] == rgb) return SgrColour(depth, c, background);
      return std::string(background ? "48;5;" : "38;5;") + std::to_string(NearestXterm256(rgb));
    case ColourDepth::k16:
    case ColourDepth::k8:
      break;
  }
  uint8_t nearest = 0;
  for (uint8_t c = 1; c < 16; ++c)
    if (SquaredDistance(rgb, kVgaPalette[c]) < SquaredDistance(rgb, kVgaPalette[nearest]))
      nearest = c;
  // Has to happen before SgrColour, which at 16 colours would write a bright background as 100 to
  // 107. Colour 12 becomes 4 here.
  if (background && (depth == ColourDepth::k8 || !brightBackgrounds)) nearest &= 7;
  // SgrColour drops the bright bit at 8 colours, so this flag is all that tells the caller of it.
  if (!background && depth == ColourDepth::k8 && nearest >= 8) *bold = true;
  return SgrColour(depth, nearest, background);
}

std::string SgrColour(ColourDepth depth, uint8_t pcColour, bool background) {
  pcColour &= 0x0F;
  const Rgb rgb = kVgaPalette[pcColour];
  switch (depth) {
    case ColourDepth::kNone:
      return {};
    case ColourDepth::kDirect:
      return DirectSgr(rgb, background);
    case ColourDepth::k256: {
      // The palette search runs once for each of the 16 colours, on first use, and not on every
      // call.
      static const std::array<uint8_t, 16> kIndex = [] {
        std::array<uint8_t, 16> index{};
        for (size_t c = 0; c < index.size(); ++c)
          index[c] = NearestXterm256(kVgaPalette[c]);
        return index;
      }();
      return std::string(background ? "48;5;" : "38;5;") + std::to_string(kIndex[pcColour]);
    }
    case ColourDepth::k16: {
      int base = AnsiColourOfPc(pcColour);
      if (pcColour < 8) return std::to_string((background ? 40 : 30) + base);
      return std::to_string((background ? 100 : 90) + base);
    }
    case ColourDepth::k8:
      // A bright colour is its dark form (the presenter adds bold to a bright foreground),
      // as the PC itself shows a bright background while blinking is enabled.
      return std::to_string((background ? 40 : 30) + AnsiColourOfPc(pcColour & 7));
  }
  return {};
}

ColourCodes::ColourCodes(ColourDepth depth, bool brightBackgrounds) : depth_(depth) {
  // At 256 and direct colour a bright background is sent as an index or RGB value of its own, so
  // the flag matters only at 16 colours.
  const bool brightShown = depth == ColourDepth::k256 || depth == ColourDepth::kDirect ||
                           (depth == ColourDepth::k16 && brightBackgrounds);
  for (uint8_t c = 0; c < 16; ++c) {
    fg_[c] = SgrColour(depth, c, false);
    bg_[c] = SgrColour(depth, c, true);
    bgSet_[c] = brightShown ? c : static_cast<uint8_t>(c & 7);
  }
}

}  // namespace platform
