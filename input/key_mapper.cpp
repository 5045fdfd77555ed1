// SPDX-License-Identifier: MIT
// The key mapper, the choice list's binding table and its keys of a picture's view, and the
// default error procedure.
#include "input/key_mapper.h"

#include <algorithm>
#include <optional>

namespace input {

// clang-format off
const StoredKeyBindings ChoiceListBindings = {
    {11, 'c', 'h', 'o', 'i', 'c', 'e', ' ', 'k', 'e', 'y', 's'},
    {
        0x03, 0x00, 0x48, 0x0C,  // Up            CmdUp
        0x03, 0x00, 0x50, 0x0D,  // Down          CmdDown
        0x03, 0x00, 0x49, 0x12,  // PgUp          CmdPageUp
        0x03, 0x00, 0x51, 0x13,  // PgDn          CmdPageDown
        0x03, 0x00, 0x4B, 0x0A,  // Left          CmdLeft
        0x03, 0x00, 0x4D, 0x0B,  // Right         CmdRight
        0x03, 0x00, 0x3B, 0x1F,  // F1            CmdHelp
        0x03, 0x00, 0x47, 0x08,  // Home          CmdHome
        0x03, 0x00, 0x4F, 0x09,  // End           CmdEnd
        0x02, 0x05, 0x0C,        // Ctrl-E        CmdUp
        0x02, 0x17, 0x0C,        // Ctrl-W        CmdUp
        0x02, 0x18, 0x0D,        // Ctrl-X        CmdDown
        0x02, 0x1A, 0x0D,        // Ctrl-Z        CmdDown
        0x02, 0x12, 0x12,        // Ctrl-R        CmdPageUp
        0x02, 0x03, 0x13,        // Ctrl-C        CmdPageDown
        0x02, 0x13, 0x0A,        // Ctrl-S        CmdLeft
        0x02, 0x04, 0x0B,        // Ctrl-D        CmdRight
        0x02, 0x1B, 0x04,        // Esc           CmdQuit
        0x02, 0x0D, 0x03,        // Enter         CmdSelect
        0x03, 0x11, 0x12, 0x08,  // Ctrl-Q Ctrl-R CmdHome
        0x03, 0x11, 0x03, 0x09,  // Ctrl-Q Ctrl-C CmdEnd
        0x03, 0x00, 0x52, 0x1E,  // Ins           CmdInsKey
        0x03, 0x00, 0x53, 0x19,  // Del           CmdDelKey
        0x02, 0x20, 0x77,        // Space         CmdSpaceKey
        0x02, 0x2B, 0x77,        // +             CmdSpaceKey
        0x02, 0x2D, 0x19,        // -             CmdDelKey
        0x02, 0x0A, 0x54,        // Ctrl-J        CmdCtrlEnter
        0x03, 0x0B, 0x02, 0x51,  // Ctrl-K Ctrl-B CmdCtrlKB
        0x03, 0x0B, 0x0B, 0x52,  // Ctrl-K Ctrl-K CmdCtrlKK
        0x03, 0x00, 0x41, 0x51,  // F7            CmdCtrlKB
        0x03, 0x00, 0x42, 0x52,  // F8            CmdCtrlKK
        0x03, 0x0B, 0x08, 0x07,  // Ctrl-K Ctrl-H CmdCtrlKH
        0x03, 0x00, 0xEF, 0x06,  // left button   CmdMouseSelect
        0x03, 0x00, 0xEE, 0x04,  // right button  CmdQuit
        0x03, 0x00, 0xED, 0x1F,  // both buttons  CmdHelp
        0x00,                    // end of the table; the rest is spare room
    },
};
// clang-format on

MatchResult MatchKeySequence(std::span<const uint8_t> table, std::span<const uint8_t> sequence,
                             uint8_t& command, bool (*counts)(uint8_t command)) {
  size_t at = 0;
  while (at < table.size() && table[at] != 0) {
    const size_t length = table[at];
    // An entry that runs past the area is cut there, as if the area ended the table.
    if (at + 1 + length > table.size()) break;
    const size_t keyBytes = length - 1;
    const uint8_t* keys = table.data() + at + 1;
    const size_t common = std::min(keyBytes, sequence.size());
    if ((counts == nullptr || counts(keys[keyBytes])) &&
        std::equal(keys, keys + common, sequence.begin())) {
      if (keyBytes != sequence.size()) return PartialMatch;
      command = keys[keyBytes];
      return FullMatch;
    }
    at += length + 1;
  }
  return NoMatch;
}

namespace {

// Collects a key's bytes at the end of sequence[0, n) (n grows by them): an extended key gives
// 0 and its scan code, any other key its character, folded with ControlOf after the first key
// when fold. False, and nothing collected, when they do not fit.
bool CollectKey(std::span<uint8_t> sequence, size_t& n, KeyWord key, bool fold) {
  uint8_t b = static_cast<uint8_t>(key);
  if (n + (b == 0 ? 2 : 1) > sequence.size()) return false;
  if (b == 0) {
    sequence[n++] = 0;
    sequence[n++] = static_cast<uint8_t>(key >> 8);
  } else {
    if (n > 0 && fold) b = ControlOf(b);
    sequence[n++] = b;
  }
  return true;
}

// The list's commands that move a picture's view, and how.
std::optional<picture::ViewMove> ViewMoveOf(uint8_t command) {
  switch (command) {
    case CmdUp:
      return picture::ViewMove::kRowUp;
    case CmdDown:
      return picture::ViewMove::kRowDown;
    case CmdPageUp:
      return picture::ViewMove::kPageUp;
    case CmdPageDown:
      return picture::ViewMove::kPageDown;
    case CmdHome:
      return picture::ViewMove::kTop;
    case CmdEnd:
      return picture::ViewMove::kBottom;
    case CmdLeft:
      return picture::ViewMove::kLeft;
    case CmdRight:
      return picture::ViewMove::kRight;
    default:
      return std::nullopt;
  }
}

}  // namespace

picture::ViewKey ChoiceListViewKey(std::span<const uint16_t> keys) {
  using Kind = picture::ViewKey::Kind;
  if (keys.size() == 1) {
    switch (static_cast<uint8_t>(keys[0])) {
      case ' ':
        return {.kind = Kind::kStep, .step = picture::ViewStep::kNext};
      case '\b':
        return {.kind = Kind::kStep, .step = picture::ViewStep::kPrevious};
      // Beside the list's keys, a wide page's view moves sideways by its width with
      // Ctrl-Left and Ctrl-Right, or WordStar's word keys Ctrl-A and Ctrl-F, which every
      // terminal sends (the Linux console has no Ctrl-Left of its own).
      case 0x01:
        return {.kind = Kind::kMove, .move = picture::ViewMove::kWidthLeft};
      case 0x06:
        return {.kind = Kind::kMove, .move = picture::ViewMove::kWidthRight};
      case 0x00:
      case 0xE0:
        if (keys[0] >> 8 == 0x73)
          return {.kind = Kind::kMove, .move = picture::ViewMove::kWidthLeft};
        if (keys[0] >> 8 == 0x74)
          return {.kind = Kind::kMove, .move = picture::ViewMove::kWidthRight};
        break;
      default:
        break;
    }
  }
  std::array<uint8_t, kMaxKeySequence> sequence{};
  size_t n = 0;
  for (KeyWord key : keys) {
    if ((key & 0xFF) == 0xE0) key &= 0xFF00;  // a grey key, as its counterpart on the pad
    if (!CollectKey(sequence, n, key, true)) return {};
  }
  uint8_t command = 0;
  const auto moves = [](uint8_t c) { return ViewMoveOf(c).has_value(); };
  switch (MatchKeySequence(std::span(ChoiceListBindings.area.data(), kChoiceListBindingsSize),
                           std::span<const uint8_t>(sequence.data(), n), command, moves)) {
    case PartialMatch:
      return {.kind = Kind::kPartial};
    case FullMatch:
      return {.kind = Kind::kMove, .move = *ViewMoveOf(command)};
    case NoMatch:
      break;
  }
  return {};
}

void BeepOnError(screen::Screen& screen, uint8_t /*unitCode*/, uint16_t& errorCode,
                 std::string_view /*message*/) {
  if (errorCode != 0) screen.ErrorTone();
}

KeyWord KeyboardReadKey(screen::Screen& screen) {
  return screen.ReadKeyCode();
}

bool KeyboardKeyReady(screen::Screen& screen) {
  return screen.KeyReady();
}

bool KeyMapper::Init(const uint8_t* bindings, uint16_t bindingsSize) {
  if (!BaseObject::Init()) return false;
  table = bindings;
  tableSize = bindingsSize;
  options = FoldFollowingKeys;
  // The mouse-aware reader would serve MouseKeys; with the bit clear the keyboard reads.
  readKey = KeyboardReadKey;
  keyWaiting = KeyboardKeyReady;
  helpProcedure = nullptr;
  keyProcedure = nullptr;
  return true;
}

void KeyMapper::Destroy(bool release) {
  table = nullptr;
  tableSize = 0;
  options = 0;
  readKey = nullptr;
  keyWaiting = nullptr;
  helpProcedure = nullptr;
  keyProcedure = nullptr;
  BaseObject::Destroy(release);
}

KeyWord KeyMapper::FetchKey() {
  return readKey != nullptr ? readKey(TheScreen()) : KeyboardReadKey(TheScreen());
}

bool KeyMapper::KeyWaiting() {
  return keyWaiting != nullptr ? keyWaiting(TheScreen()) : KeyboardKeyReady(TheScreen());
}

void KeyMapper::ShowHelp(uint8_t unitCode, screen::BaseObject* window, uint16_t helpIndex) {
  if (helpProcedure != nullptr) helpProcedure(unitCode, window, helpIndex);
}

void KeyMapper::AfterKey(uint8_t matchResult, KeyWord key) {
  if (keyProcedure != nullptr) keyProcedure(*this, matchResult, key);
}

CommandCode KeyMapper::ReadCommand(KeyWord& key) {
  std::array<uint8_t, kMaxKeySequence> sequence{};
  size_t n = 0;
  const std::span<const uint8_t> bindings(table, table != nullptr ? tableSize : 0);
  for (;;) {
    const KeyWord k = FetchKey();
    key = k;
    MatchResult match = NoMatch;
    CommandCode result = CmdNone;
    // A sequence that cannot grow further: it and this key are consumed without a command.
    if (CollectKey(sequence, n, k, (options & FoldFollowingKeys) != 0)) {
      uint8_t command = 0;
      match = MatchKeySequence(bindings, std::span<const uint8_t>(sequence.data(), n), command);
      if (match == FullMatch) {
        result = command;
      } else if (match == NoMatch && n == 1 &&
                 ((sequence[0] >= 0x20 && sequence[0] <= 0x7E) || sequence[0] >= 0x80)) {
        result = CmdChar;
      }
    }
    AfterKey(match, k);
    if (match != PartialMatch) return result;
  }
}

bool InitChoiceListKeys(KeyMapper& keys) {
  keys.TheScreen().Machine().Picture().SetKeys(ChoiceListViewKey);
  return keys.Init(ChoiceListBindings.area.data(), kChoiceListBindingsSize);
}

}  // namespace input
