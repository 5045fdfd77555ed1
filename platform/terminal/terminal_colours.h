// SPDX-License-Identifier: MIT
// PC colours on a terminal: the colour depth decided from terminfo and COLORTERM, and the SGR
// parameters that set each PC colour (0-15, the VGA text palette) at a depth. The presenter
// and anything else that writes PC colours to a terminal take them from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/cp437.h"

namespace platform {

enum class ColourDepth : uint8_t {
  kNone,    // no colour: monochrome attributes only (bold, underline, reverse)
  k8,       // SGR 30-37 / 40-47; bright foreground through bold
  k16,      // SGR 30-37, 90-97 / 40-47, 100-107
  k256,     // SGR 38;5 / 48;5 with the xterm 256-colour palette
  kDirect,  // SGR 38;2 / 48;2 with exact RGB
};

struct TerminfoEntry;

// The depth a terminal is written at, from its terminfo entry and the COLORTERM variable (may
// be empty): none below 8 colours whatever COLORTERM claims (it is often inherited from an
// outer terminal); direct colour for COLORTERM truecolor or 24bit or an RGB entry; else 256,
// 16 (also for an xterm-like terminal whose entry says 8) or 8 as the entry says.
ColourDepth DecideColourDepth(const TerminfoEntry& entry, std::string_view colorterm);

// The xterm 256-colour palette index nearest to an RGB value, among 16-255 (the colour cube
// and the grey ramp; 0-15 are left out because terminal themes change them).
uint8_t NearestXterm256(Rgb rgb);

// The SGR parameters that set a PC colour (0-15) as foreground or background at a depth:
// "38;2;170;0;0", "48;5;19", "94", "41"; empty for ColourDepth::kNone. At 8 colours a bright
// colour is its dark form: the presenter adds bold to a bright foreground.
std::string SgrColour(ColourDepth depth, uint8_t pcColour, bool background);

// The SGR parameters that set a 24-bit colour (an editor's page's) as foreground or background
// at a depth: exact in direct colour, the nearest of the 256-colour palette's cube and greys at
// 256, the nearest PC colour at 16 and 8 (as SgrColour sets it: a bright background its dark
// form unless brightBackgrounds, a bright foreground at 8 its dark form with *bold set).
std::string SgrRgb(ColourDepth depth, Rgb rgb, bool background, bool brightBackgrounds, bool* bold);

// The SGR parameters of every PC colour at one depth, worked out once, and the colour each
// sets: a bright foreground at 8 colours is set as its dark form (with bold), a bright
// background as its dark form unless the terminal shows bright backgrounds (SGR 100-107 at 16
// colours, always at 256 and direct colour), as the PC itself shows them while blinking is on.
class ColourCodes {
 public:
  ColourCodes(ColourDepth depth, bool brightBackgrounds);

  ColourDepth Depth() const { return depth_; }
  const std::string& Foreground(uint8_t pcColour) const { return fg_[pcColour & 0x0F]; }
  const std::string& Background(uint8_t pcColour) const { return bg_[pcColour & 0x0F]; }
  // The colour a foreground or background is set as.
  uint8_t ForegroundSet(uint8_t pcColour) const {
    return depth_ == ColourDepth::k8 ? static_cast<uint8_t>(pcColour & 7) : pcColour;
  }
  uint8_t BackgroundSet(uint8_t pcColour) const { return bgSet_[pcColour & 0x0F]; }
  // Whether a foreground needs bold to look bright (8 colours).
  bool BoldFor(uint8_t pcColour) const { return depth_ == ColourDepth::k8 && pcColour >= 8; }

 private:
  ColourDepth depth_;
  std::array<std::string, 16> fg_;
  std::array<std::string, 16> bg_;
  std::array<uint8_t, 16> bgSet_{};
};

}  // namespace platform
