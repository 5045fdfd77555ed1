// SPDX-License-Identifier: MIT
// The colours termshow-render prints a screen in: those named by --colours, or those termshow
// itself would use on the terminal that TERM and COLORTERM describe, decided by the same code
// as termshow's (platform/terminal). PC colours are 0-15 of the VGA text palette.
#pragma once

#include <array>
#include <string_view>

#include "platform/terminal/terminal_colours.h"

namespace render {

// The colours of --colours, in the order of kColourChoiceWords; kAsTerminal when not given.
enum class ColourChoice : int { kDirect, k256, k16, k8, kMono, kAsTerminal };
inline constexpr std::array<std::string_view, 5> kColourChoiceWords = {"24bit", "256", "16", "8",
                                                                       "mono"};

// The colour codes of a choice. Chosen by name, 16 colours include the bright backgrounds
// (SGR 100-107). kAsTerminal: as termshow decides for the terminal type term (TERM) and
// colorterm (COLORTERM), either may be null: its depth, with bright backgrounds where its
// terminfo entry gives them; 24-bit colour, as without --colours before, when term is unset,
// empty or has no terminfo entry.
platform::ColourCodes PrintedColours(ColourChoice choice, const char* term, const char* colorterm);

}  // namespace render
