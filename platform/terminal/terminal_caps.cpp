// Terminal capabilities from terminfo, and the decisions made from them.
#include "platform/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <array>

#include "platform/pc/key_words.h"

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
    {"kcuu1", key::kUp},         {"kcud1", key::kDown},       {"kcub1", key::kLeft},
    {"kcuf1", key::kRight},      {"khome", key::kHome},       {"kend", key::kEnd},
    {"kpp", key::kPageUp},       {"knp", key::kPageDown},     {"kich1", key::kInsert},
    {"kdch1", key::kDelete},     {"kf1", key::Function(1)},   {"kf2", key::Function(2)},
    {"kf3", key::Function(3)},   {"kf4", key::Function(4)},   {"kf5", key::Function(5)},
    {"kf6", key::Function(6)},   {"kf7", key::Function(7)},   {"kf8", key::Function(8)},
    {"kf9", key::Function(9)},   {"kf10", key::Function(10)}, {"kf11", key::Function(11)},
    {"kf12", key::Function(12)}, {"kbs", key::kBackspace},    {"kcbt", key::kShiftTab},
    {"kent", key::kEnter},       {"kb2", key::kKeypadCentre},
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

TerminalCaps XtermCaps(ColourDepth colours) {
  TerminalCaps caps;
  caps.name = "xterm-256color";
  caps.colours = colours;
  caps.backColourErase = true;
  caps.lastCellSafe = true;
  caps.enterAltScreen = "\x1b[?1049h\x1b[22;0;0t";
  caps.exitAltScreen = "\x1b[?1049l\x1b[23;0;0t";
  caps.hideCursor = "\x1b[?25l";
  caps.showCursor = "\x1b[?12l\x1b[?25h";
  caps.blockCursor = "\x1b[1 q";
  caps.underlineCursor = "\x1b[3 q";
  caps.resetCursorStyle = "\x1b[2 q";
  return caps;
}

}  // namespace platform
