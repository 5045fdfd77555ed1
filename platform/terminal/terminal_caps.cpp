// Terminal capabilities from terminfo, and the decisions made from them.
#include "platform/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <array>

namespace platform {
namespace {

// Terminals of the xterm family: they take SGR 90-97 / 100-107 even where their entry says 8
// colours, and the DECSCUSR cursor style sequence even where their entry has no Ss.
bool IsXtermLike(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kPrefixes = {
      "xterm", "rxvt", "screen", "tmux",   "vte",     "gnome",  "konsole",
      "putty", "foot", "kitty",  "mintty", "wezterm", "iterm2", "alacritty"};
  for (std::string_view prefix : kPrefixes) {
    if (name.substr(0, prefix.size()) == prefix) return true;
  }
  return name == "st" || name.substr(0, 3) == "st-";
}

std::string StringCap(const char* capName) {
  char* value = tigetstr(capName);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

bool FlagCap(const char* capName) {
  return tigetflag(capName) > 0;
}

// A parameterised string capability with one parameter, expanded; empty when absent.
std::string ExpandedCap(const char* capName, int parameter) {
  char* value = tigetstr(capName);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  const char* expanded = tiparm(value, parameter);
  return expanded ? expanded : "";
}

struct KeyCap {
  const char* capName;
  uint16_t keyWord;
};

constexpr KeyCap kKeyCaps[] = {
    {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcub1", 0x4B00}, {"kcuf1", 0x4D00}, {"khome", 0x4700},
    {"kend", 0x4F00},  {"kpp", 0x4900},   {"knp", 0x5100},   {"kich1", 0x5200}, {"kdch1", 0x5300},
    {"kf1", 0x3B00},   {"kf2", 0x3C00},   {"kf3", 0x3D00},   {"kf4", 0x3E00},   {"kf5", 0x3F00},
    {"kf6", 0x4000},   {"kf7", 0x4100},   {"kf8", 0x4200},   {"kf9", 0x4300},   {"kf10", 0x4400},
    {"kf11", 0x8500},  {"kf12", 0x8600},  {"kbs", 0x0E08},   {"kcbt", 0x0F00},  {"kent", 0x1C0D},
    {"kb2", 0x4C00},
};

}  // namespace

bool LoadTerminfo(int fd, const char* term, TerminfoEntry* entry, std::string* error) {
  if (term == nullptr || *term == '\0') {
    *error = term == nullptr ? "the terminal type is not set (TERM is unset)"
                             : "the terminal type is not set (TERM is empty)";
    return false;
  }
  int status = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term, fd, &status) != OK) {
    *error = std::string("unknown terminal type '") + term + "'";
    if (previous) set_curterm(previous);
    return false;
  }
  *entry = {};
  entry->name = term;
  entry->colours = tigetnum("colors");
  entry->rgb = FlagCap("RGB") || FlagCap("Tc") || tigetnum("RGB") > 0 || !StringCap("RGB").empty();
  entry->backColourErase = FlagCap("bce");
  entry->autoMargins = FlagCap("am");
  entry->deferredWrap = FlagCap("xenl");
  entry->canAddressCursor = !StringCap("cup").empty();
  entry->smcup = StringCap("smcup");
  entry->rmcup = StringCap("rmcup");
  entry->civis = StringCap("civis");
  entry->cnorm = StringCap("cnorm");
  entry->cvvis = StringCap("cvvis");
  // The PC cursor blinks: the blinking block (1) and the blinking underline (3).
  entry->styleBlock = ExpandedCap("Ss", 1);
  entry->styleUnderline = ExpandedCap("Ss", 3);
  entry->styleReset = StringCap("Se");
  for (const KeyCap& key : kKeyCaps) {
    std::string bytes = StringCap(key.capName);
    if (!bytes.empty()) entry->keys.push_back({bytes, key.keyWord});
  }
  TERMINAL* loaded = cur_term;
  if (previous) set_curterm(previous);
  del_curterm(loaded);
  return true;
}

bool DeriveTerminalCaps(const TerminfoEntry& entry, std::string_view colorterm, TerminalCaps* caps,
                        std::string* error) {
  if (!entry.canAddressCursor) {
    *error = "the terminal '" + entry.name + "' cannot move its cursor";
    return false;
  }
  *caps = {};
  caps->name = entry.name;
  const bool xtermLike = IsXtermLike(entry.name);
  // A terminal whose entry has no colour is shown monochrome even when COLORTERM (which is
  // often inherited from an outer terminal) claims more.
  if (entry.colours < 8) {
    caps->colours = ColourDepth::kNone;
  } else if (colorterm == "truecolor" || colorterm == "24bit" || entry.rgb) {
    caps->colours = ColourDepth::kDirect;
  } else if (entry.colours >= 256) {
    caps->colours = ColourDepth::k256;
  } else if (entry.colours >= 16 || xtermLike) {
    caps->colours = ColourDepth::k16;
  } else {
    caps->colours = ColourDepth::k8;
  }
  caps->backColourErase = entry.backColourErase;
  caps->lastCellSafe = !entry.autoMargins || entry.deferredWrap;
  caps->enterAltScreen = entry.smcup;
  caps->exitAltScreen = entry.rmcup;
  caps->hideCursor = entry.civis;
  caps->showCursor = entry.cnorm;
  if (!entry.styleBlock.empty()) {
    caps->blockCursor = entry.styleBlock;
    caps->underlineCursor = entry.styleUnderline;
    caps->resetCursorStyle = entry.styleReset.empty() ? "\x1b[0 q" : entry.styleReset;
  } else if (xtermLike) {
    caps->blockCursor = "\x1b[1 q";
    caps->underlineCursor = "\x1b[3 q";
    caps->resetCursorStyle = "\x1b[0 q";
  } else if (!entry.cvvis.empty() && !entry.cnorm.empty() && entry.cvvis != entry.cnorm) {
    // The Linux console's way: its very visible cursor is a block, its normal one an
    // underline.
    caps->blockCursor = entry.cvvis;
    caps->underlineCursor = entry.cnorm;
    caps->resetCursorStyle = entry.cnorm;
  }
  caps->keys = entry.keys;
  return true;
}

}  // namespace platform
