// SPDX-License-Identifier: MIT
// The window options (a 32-bit set: the low bits chosen by the creator, bits 28-31 state kept
// by the window) and the attribute set a window is built from: 31 attribute pairs, colour
// member first, monochrome member second. An attribute byte holds blink in bit 7, the
// background in bits 4-6 and the foreground in bits 0-3.
#pragma once

#include <array>
#include <cstdint>

namespace window {

using WindowOptions = uint32_t;

constexpr WindowOptions WinBordered = 0x00000001;
constexpr WindowOptions WinClearOnShow = 0x00000002;
constexpr WindowOptions WinKeepContents = 0x00000004;
constexpr WindowOptions WinRedrawable = 0x00000008;
constexpr WindowOptions WinAltFrame = 0x00000020;
constexpr WindowOptions WinMouseConfined = 0x00000040;
constexpr WindowOptions WinMouseFree = 0x00000080;
constexpr WindowOptions WinResizable = 0x00000100;
constexpr WindowOptions WinExitOnOutsideClick = 0x00000200;
constexpr WindowOptions WinNoSaveBeneath = 0x00000800;
constexpr WindowOptions WinSaveBeneathWhenShown = 0x00001000;
// State bits, kept by the window; 0 when a window is built.
constexpr WindowOptions WinHasChildren = 0x10000000;
constexpr WindowOptions WinIsChild = 0x20000000;
constexpr WindowOptions WinZoomed = 0x40000000;
constexpr WindowOptions WinShown = 0x80000000;
constexpr WindowOptions kWindowStateBits = 0xF0000000;

// The default options of the system: WinClearOnShow, WinKeepContents, WinResizable and the
// bit 0x00000400, which has no effect anywhere.
constexpr WindowOptions DefaultWindowOptions = 0x00000506;

struct AttributePair {
  uint8_t colour = 0x07;
  uint8_t mono = 0x07;
};

// Pair roles: 0 the interior text, 2 the border, 3 the headers, 20, 21, 23 and 24 the choice
// list's items; the others are not used by the window layer.
struct AttributeSet {
  std::array<AttributePair, 31> pairs;
};
static_assert(sizeof(AttributeSet) == 62);

constexpr int kInteriorPair = 0;
constexpr int kBorderPair = 2;
constexpr int kHeaderPair = 3;

}  // namespace window
