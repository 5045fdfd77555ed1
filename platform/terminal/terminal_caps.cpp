// SPDX-License-Identifier: MIT
// Terminal capabilities from terminfo, and the decisions made from them.
#include "platform/terminal/terminal_caps.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "command_line/shown_name.h"
#include "platform/pc/key_words.h"

namespace platform {

bool IsXtermLike(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kPrefixes = {
      "xterm", "rxvt", "screen", "tmux",   "vte",     "gnome",  "konsole",
      "putty", "foot", "kitty",  "mintty", "wezterm", "iterm2", "alacritty"};
  for (std::string_view prefix : kPrefixes) {
    if (name.substr(0, prefix.size()) == prefix) return true;
  }
  return name == "st" || name.substr(0, 3) == "st-";
}

namespace {

// Capabilities of the entry setupterm loaded. The standard ones are read where the entry
// keeps them (the term.h names); looking them up by name walks the whole table of names for
// each. Extended ones (RGB, Tc, Ss, Se) can only be looked up by name.
std::string StringOf(const char* value) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string StringCap(const char* capName) {
  return StringOf(tigetstr(capName));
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

// A parameterised string capability with two parameters, expanded; empty when absent.
std::string ExpandedCap2(const char* value, int first, int second) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  const char* expanded = tiparm(value, first, second);
  return expanded ? expanded : "";
}

// A capability without its padding ($<5>, $<50/>): delays a real VT100 needed, which a
// terminal of today ignores and the presenter does not send.
std::string WithoutPadding(std::string value) {
  for (size_t at = value.find("$<"); at != std::string::npos; at = value.find("$<", at)) {
    const size_t end = value.find('>', at);
    if (end == std::string::npos) break;
    value.erase(at, end + 1 - at);
  }
  return value;
}

// Whether setab with the colours 8 to 15 gives SGR 100 to 107.
bool SetabGivesBrightBackgrounds(const char* setab) {
  if (setab == nullptr || setab == reinterpret_cast<const char*>(-1)) return false;
  for (int colour = 8; colour < 16; ++colour) {
    const char* expanded = tiparm(setab, colour);
    if (expanded == nullptr ||
        std::string_view(expanded) != "\x1b[" + std::to_string(100 + colour - 8) + "m")
      return false;
  }
  return true;
}

// EMFILE or ENFILE when the process cannot open another file, else 0.
int DescriptorShortage() {
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe >= 0) {
    ::close(probe);
    return 0;
  }
  return errno == EMFILE || errno == ENFILE ? errno : 0;
}

struct KeyCap {
  const char* value;
  uint16_t keyWord;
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
    // Where no descriptor can be opened, the description could not be read: that is the
    // cause, not the terminal type.
    const int cause = DescriptorShortage();
    *error = cause != 0
                 ? "cannot read the terminal's description: " + std::string(std::strerror(cause))
                 : "unknown terminal type '" + command_line::ShownName(term) + "'";
    if (previous) set_curterm(previous);
    return false;
  }
  *entry = {};
  entry->name = term;
  entry->colours = max_colors;
  entry->rgb = FlagCap("RGB") || FlagCap("Tc") || tigetnum("RGB") > 0 || !StringCap("RGB").empty();
  entry->backColourErase = back_color_erase;
  entry->autoMargins = auto_right_margin;
  entry->deferredWrap = eat_newline_glitch;
  // The presenter moves the cursor, erases and scrolls in the ANSI forms; each is checked
  // against what the entry says.
  entry->canAddressCursor = WithoutPadding(ExpandedCap2(cursor_address, 0, 1)) == "\x1b[1;2H";
  entry->ansiEraseLine = WithoutPadding(StringOf(clr_eol)) == "\x1b[K";
  entry->ansiEraseBelow = WithoutPadding(StringOf(clr_eos)) == "\x1b[J";
  entry->brightSetab = SetabGivesBrightBackgrounds(set_a_background);
  entry->decScrollRegion = ExpandedCap2(change_scroll_region, 0, 1) == "\x1b[1;2r";
  entry->ind = StringOf(scroll_forward);
  entry->ri = StringOf(scroll_reverse);
  entry->smcup = StringOf(enter_ca_mode);
  entry->rmcup = StringOf(exit_ca_mode);
  entry->civis = StringOf(cursor_invisible);
  entry->cnorm = StringOf(cursor_normal);
  entry->cvvis = StringOf(cursor_visible);
  // The PC cursor blinks: the blinking block (1) and the blinking underline (3).
  entry->styleBlock = ExpandedCap("Ss", 1);
  entry->styleUnderline = ExpandedCap("Ss", 3);
  entry->styleReset = StringCap("Se");
  const KeyCap keyCaps[] = {
      {key_up, key::kUp},           {key_down, key::kDown},           {key_left, key::kLeft},
      {key_right, key::kRight},     {key_home, key::kHome},           {key_end, key::kEnd},
      {key_ppage, key::kPageUp},    {key_npage, key::kPageDown},      {key_ic, key::kInsert},
      {key_dc, key::kDelete},       {key_f1, key::Function(1)},       {key_f2, key::Function(2)},
      {key_f3, key::Function(3)},   {key_f4, key::Function(4)},       {key_f5, key::Function(5)},
      {key_f6, key::Function(6)},   {key_f7, key::Function(7)},       {key_f8, key::Function(8)},
      {key_f9, key::Function(9)},   {key_f10, key::Function(10)},     {key_f11, key::Function(11)},
      {key_f12, key::Function(12)}, {key_backspace, key::kBackspace}, {key_btab, key::kShiftTab},
      {key_enter, key::kEnter},     {key_b2, key::kKeypadCentre},
  };
  for (const KeyCap& key : keyCaps) {
    std::string bytes = StringOf(key.value);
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
    *error = "the terminal '" + command_line::ShownName(entry.name) + "' cannot move its cursor";
    return false;
  }
  *caps = {};
  caps->name = entry.name;
  const bool xtermLike = IsXtermLike(entry.name);
  caps->colours = DecideColourDepth(entry, colorterm);
  caps->backColourErase = entry.backColourErase;
  caps->brightBackgrounds = entry.colours >= 16 && entry.brightSetab;
  caps->scrollForward = entry.ind;
  caps->scrollReverse = entry.ri;
  caps->scrollRegion = entry.decScrollRegion;
  caps->eraseLine = entry.ansiEraseLine;
  caps->eraseBelow = entry.ansiEraseBelow;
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
  caps.brightBackgrounds = true;
  caps.scrollForward.assign(1, '\n');  // as a string literal, GCC 12 warns falsely at -O3
  caps.scrollReverse = "\x1bM";
  caps.scrollRegion = true;
  caps.eraseLine = true;
  caps.eraseBelow = true;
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
