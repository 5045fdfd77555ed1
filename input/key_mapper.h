// SPDX-License-Identifier: MIT
// The key mapper: key words from the keyboard collected into short byte sequences and looked
// up in a key binding table, giving command codes; the choice list's binding table as stored;
// and the default error procedure of keyed windows, a short tone.
//
// Key bytes: a key word with a nonzero character contributes that character; an extended key
// (character 0) contributes 0 and then its scan code. A KeyBindingTable is a run of entries
// [L, key bytes (L - 1 of them, the last one the command)...]: L counts the key bytes plus the
// command byte; an entry with L = 0 ends the table. Sizes are bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "input/commands.h"
#include "picture/view_keys.h"
#include "screen/objects.h"
#include "screen/screen.h"

namespace input {

// A key word as the BIOS delivers it: scan code high, character low (0 for an extended key).
using KeyWord = uint16_t;

// The outcome of looking a collected sequence up.
enum MatchResult : uint8_t { NoMatch = 0, PartialMatch = 1, FullMatch = 2 };

// KeyMapperOptions.
using KeyMapperOptions = uint16_t;
// Every key after the first of a sequence is folded with ControlOf before it is collected.
constexpr KeyMapperOptions FoldFollowingKeys = 0x0001;
// Keys come from the mouse-aware reader when a mouse driver is present (not used here).
constexpr KeyMapperOptions MouseKeys = 0x0002;

// The most bytes a sequence under collection holds. A key that would make a still unfinished
// sequence longer ends it with CmdNone.
constexpr int kMaxKeySequence = 6;

// The choice list's bindings as they are stored: an identification record (length byte 11,
// then "choice keys"), then the table area of 160 bytes: 35 entries (126 bytes), the
// terminating 0 and spare zero bytes.
struct StoredKeyBindings {
  std::array<uint8_t, 12> identification;
  std::array<uint8_t, 160> area;
};
static_assert(sizeof(StoredKeyBindings) == 172);

extern const StoredKeyBindings ChoiceListBindings;
constexpr uint16_t kChoiceListBindingsSize = 160;

// Letters a-z become A-Z; then "A" to "_" (0x41-0x5F) become their control codes (0x01-0x1F).
// Every other byte stays: after Ctrl-Q the keys R, r and Ctrl-R all give 0x12, "[" gives 0x1B.
constexpr uint8_t ControlOf(uint8_t b) {
  if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - ('a' - 'A'));
  if (b >= 0x41 && b <= 0x5F) b = static_cast<uint8_t>(b - 0x40);
  return b;
}

// Looks sequence up in table: the first entry whose key bytes agree with the sequence over
// the shorter of the two decides, FullMatch (command set) when they are equally long,
// PartialMatch when the entry is longer. The end of the table area counts as its terminating
// 0: nothing past it is read, whatever the bytes.
// counts: when given, entries whose command it does not count are passed over.
MatchResult MatchKeySequence(std::span<const uint8_t> table, std::span<const uint8_t> sequence,
                             uint8_t& command, bool (*counts)(uint8_t command) = nullptr);

// The keys of a picture's view are the list's: a run of key words typed in the view (the
// grey keys read as those of the numeric pad) collected as the key mapper collects them and
// looked up in ChoiceListBindings among the list's moves up, down, by a page and to the ends
// (CmdUp, CmdDown, CmdPageUp, CmdPageDown, CmdHome, CmdEnd), which move the view the same way,
// and left and right (CmdLeft, CmdRight), which move a view of a wide page sideways.
// Space alone asks for the next file of the list in the picture's place and Backspace alone
// (Ctrl-H: the same byte on a terminal) for the previous one, as picture viewers have them;
// neither moves the list, so no move of the list is lost to them.
picture::ViewKey ChoiceListViewKey(std::span<const uint16_t> keys);

class KeyMapper;

// The procedures a key mapper calls.
using ReadKeyProcedure = KeyWord (*)(screen::Screen& screen);
using KeyWaitingProcedure = bool (*)(screen::Screen& screen);
// (unit code, the window that asked, help index); window is any object of the window family.
using HelpProcedure = void (*)(uint8_t unitCode, screen::BaseObject* window, uint16_t helpIndex);
// (the mapper, the match result of the key, the key word)
using KeyProcedure = void (*)(KeyMapper& mapper, uint8_t matchResult, KeyWord key);

// An error procedure of a keyed window: (screen, unit code, error code the procedure may
// change, message).
using ErrorProcedure = void (*)(screen::Screen& screen, uint8_t unitCode, uint16_t& errorCode,
                                std::string_view message);

// The default error procedure: for a nonzero code, the screen's error tone
// (screen::Screen::ErrorTone). Ignores the unit code and the message; leaves the code alone.
void BeepOnError(screen::Screen& screen, uint8_t unitCode, uint16_t& errorCode,
                 std::string_view message);

// The keyboard's blocking key read and its key-ready test, as key mapper procedures.
KeyWord KeyboardReadKey(screen::Screen& screen);
bool KeyboardKeyReady(screen::Screen& screen);

class KeyMapper : public screen::BaseObject {
 public:
  explicit KeyMapper(screen::Screen& screen) : BaseObject(screen) {}

  // Binds the table (not owned, never freed) of tableSize bytes, with options
  // FoldFollowingKeys, the keyboard's procedures and no help or key procedure. Never fails.
  bool Init(const uint8_t* bindings, uint16_t bindingsSize);

  // Slot 0.
  void Destroy(bool release) override;
  // Slot 1: calls the read-key procedure.
  virtual KeyWord FetchKey();
  // Slot 2: calls the key-waiting procedure.
  virtual bool KeyWaiting();
  // Slot 3: hands a help request to the help procedure, when one is installed.
  virtual void ShowHelp(uint8_t unitCode, screen::BaseObject* window, uint16_t helpIndex);
  // Slot 4: called after every key with its match result; calls the key procedure, when one
  // is installed.
  virtual void AfterKey(uint8_t matchResult, KeyWord key);

  // Blocks until a command is complete and returns it; key is the last key word read.
  CommandCode ReadCommand(KeyWord& key);
  bool MouseKeysEnabled() const { return (options & MouseKeys) != 0; }

  const uint8_t* table = nullptr;
  uint16_t tableSize = 0;
  KeyMapperOptions options = 0;
  ReadKeyProcedure readKey = nullptr;
  KeyWaitingProcedure keyWaiting = nullptr;
  HelpProcedure helpProcedure = nullptr;
  KeyProcedure keyProcedure = nullptr;
};

// Builds the system's key mapper, ChoiceListKeys, on ChoiceListBindings, and gives the
// machine's picture view the same keys (ChoiceListViewKey); the choice-list layer calls it
// once at its start-up.
bool InitChoiceListKeys(KeyMapper& keys);

}  // namespace input
