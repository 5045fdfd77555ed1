// SPDX-License-Identifier: MIT
// How a program chooses iCE colours for a file (attribute bit 7 a bright background instead of
// blink): always, never, or as the file's SAUCE record says.
#pragma once

#include <optional>
#include <string_view>

#include "sauce/sauce_record.h"

namespace sauce {

enum class IceChoice { kOff, kOn, kAuto };

// The choice's words on a command line, in the order of IceChoice.
inline constexpr std::string_view kIceChoiceWords[] = {"off", "on", "auto"};

// Whether a file whose record is record is shown in iCE colours.
inline bool ShowsIce(IceChoice choice, const std::optional<SauceRecord>& record) {
  return choice == IceChoice::kOn ||
         (choice == IceChoice::kAuto && record.has_value() && record->IceColours());
}

}  // namespace sauce
