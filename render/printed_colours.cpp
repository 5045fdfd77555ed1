// SPDX-License-Identifier: MIT
// The colours of a printed screen: a depth by name, or the terminal's as termshow decides it
// (LoadTerminfo, DeriveTerminalCaps, DecideColourDepth of platform/terminal).
#include "render/printed_colours.h"

#include <unistd.h>

#include <string>

#include "platform/terminal/terminal_caps.h"

namespace render {

platform::ColourCodes PrintedColours(ColourChoice choice, const char* term, const char* colorterm) {
  using platform::ColourDepth;
  switch (choice) {
    case ColourChoice::kDirect:
      return {ColourDepth::kDirect, true};
    case ColourChoice::k256:
      return {ColourDepth::k256, true};
    case ColourChoice::k16:
      return {ColourDepth::k16, true};
    case ColourChoice::k8:
      return {ColourDepth::k8, false};
    case ColourChoice::kMono:
      return {ColourDepth::kNone, false};
    case ColourChoice::kAsTerminal:
      break;
  }
  platform::TerminfoEntry entry;
  std::string error;
  if (term == nullptr || *term == '\0' ||
      !platform::LoadTerminfo(STDOUT_FILENO, term, &entry, &error))
    return {ColourDepth::kDirect, true};
  const std::string_view colours = colorterm == nullptr ? "" : colorterm;
  platform::TerminalCaps caps;
  // A terminal that cannot move its cursor (termshow refuses it) still has its colours.
  if (!platform::DeriveTerminalCaps(entry, colours, &caps, &error))
    return {platform::DecideColourDepth(entry, colours), false};
  return {caps.colours, caps.brightBackgrounds};
}

}  // namespace render
