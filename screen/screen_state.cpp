// SPDX-License-Identifier: MIT
// Video detection, the screen state, the colour question and the layer's start-up and exit.
// Detection asks the emulated BIOS the questions a PC program asks and decides from the
// answers, so that every adapter path runs given the answers of that adapter.
#include <cstring>

#include "screen/screen.h"

namespace screen {

using platform::Registers;

namespace {

// Brings the text screen layer up on the emulated machine and keeps what it learns in the shared
// state, with settings able to override parts of the detection. InitScreenLayer turns DOS break
// checking off, runs DetectVideo, then moves Input and Output from the DOS device to the screen
// device. DetectVideo reads the mode first, then the adapter, then the Hercules kind, since each
// step uses what the one before stored. The colour question is answered later from that state, and
// ScreenExitHandler puts the break setting back.
constexpr uint8_t kNone = 0xFF;

// Adapter kind for each active display code 00h to 0Ch of the display combination call;
// kNone sends detection on to the EGA test.
constexpr uint8_t kAdapterOfDisplayCode[13] = {
    kNone,      MonoAdapter, CgaAdapter, kNone,       EgaAdapter,  EgaAdapter,  PgcAdapter,
    VgaAdapter, VgaAdapter,  kNone,      McgaAdapter, McgaAdapter, McgaAdapter,
};
// Indexed by the same display codes, but possibly with the alternate display's code; 0 stands for
// codes with no enhanced adapter.
constexpr uint8_t kEnhancedOfDisplayCode[13] = {
    0,          0,          0, 0,           EgaAdapter,  EgaAdapter,  PgcAdapter,
    VgaAdapter, VgaAdapter, 0, McgaAdapter, McgaAdapter, McgaAdapter,
};

// Reduces a colour attribute to 0x00, 0x01, 0x07, 0x0F or 0x70 and carries the blink bit over. For
// 0x9E the background is 1 and the foreground 14, which gives 0x0F, and with blink 0x8F.
uint8_t MonoMapEntry(uint8_t attribute) {
  uint8_t blink = attribute & 0x80;
  uint8_t background = (attribute >> 4) & 0x07;
  uint8_t foreground = attribute & 0x0F;
  uint8_t entry;
  // The background is tested first, so backgrounds 2 to 7 turn to reverse video whatever the
  // foreground is: 0x4F becomes 0x70.
  if (background >= 2) {
    entry = 0x70;
  } else if (foreground == 0) {
    // Black on black stays invisible, while black on blue (0x10) must remain readable and becomes
    // reverse video.
    entry = background == 0 ? 0x00 : 0x70;
  } else if (foreground == 1) {
    entry = 0x01;
  } else if (foreground <= 13) {
    entry = 0x07;
  } else {
    entry = 0x0F;
  }
  return static_cast<uint8_t>(entry | blink);
}

std::array<uint8_t, 256> BuildMonoMap() {
  std::array<uint8_t, 256> map{};
  // The counter is an int because a uint8_t would wrap before reaching 256 and the loop would not
  // end.
  for (int a = 0; a < 256; ++a)
    map[a] = MonoMapEntry(static_cast<uint8_t>(a));
  return map;
}

}  // namespace

const std::array<uint8_t, 256> MonoAttributeMap = BuildMonoMap();

Screen::Screen(platform::Machine& machine) : machine_(machine) {
  // The run-time opens the standard files on its own DOS device when the program starts.
  platform::AssignStandardFile(Input, machine.Dos());
  platform::OpenText(Input, false);
  platform::AssignStandardFile(Output, machine.Dos());
  platform::OpenText(Output, true);
}

void Screen::InitScreenLayer() {
  // Another screen layer owning standard input means a conflict.
  if (Input.owner != platform::TextDeviceOwner::RuntimeDos) CheckDeviceOwner();
  state.HonourCtrlBreak = true;
  state.CtrlZEndsInput = false;

  // Saved before it is switched off, because the exit handler registered below restores this
  // value. The handler captures this, so the Screen must still exist when it runs.
  state.SavedDosBreak = machine_.DosBreakChecking() ? 1 : 0;
  machine_.SetDosBreakChecking(false);
  machine_.AddExitHandler([this] { ScreenExitHandler(); });

  uint8_t compaq[6];
  uint8_t zenith[6];
  // Neither buffer has a terminating zero, hence memcmp over exactly six bytes. The result must be
  // known before DetectVideo, which derives AvoidSnow from it.
  for (uint16_t i = 0; i < 6; ++i) {
    compaq[i] = machine_.PeekByte(0xF000, static_cast<uint16_t>(0xFFEA + i));
    zenith[i] = machine_.PeekByte(0xFB00, i);
  }
  state.NoSnowMachine =
      std::memcmp(compaq, "COMPAQ", 6) == 0 || std::memcmp(zenith, "Zenith", 6) == 0;

  // The cursor may be handled through the BIOS data area only when the BIOS agrees with it.
  Registers regs;
  // Function 03h returns the cursor of page 0 in DX, row in the high byte, the same form as the
  // word in the data area.
  regs.ax = 0x0300;
  regs.bx = 0;
  Bios(0x10, regs);
  state.DirectScreenAccess = regs.dx == machine_.BiosWord(platform::bda::kCursorPosition);

  state.PendingScanCode = 0;
  state.BreakPending = false;
  state.ScreenColumns = 80;
  state.WriteColumns = 80;
  DetectVideo();

  regs = {};
  // Function 08h returns the attribute under the cursor in AH. It needs ActivePage, so it comes
  // after DetectVideo; the mask drops the blink bit.
  regs.ax = 0x0800;
  regs.SetBh(state.ActivePage);
  Bios(0x10, regs);
  state.TextAttribute = state.StartupAttribute = regs.Ah() & 0x7F;

  // The handler only sets a flag. With HonourCtrlBreak off, a Ctrl-Break also clears a break that
  // was still pending.
  machine_.SetVector(0x1B, [this](Registers&) { state.BreakPending = state.HonourCtrlBreak; });
  TuneDelayLoop();
  if (state.HerculesKind == 3) SetInColorAttributes(true);

  BindScreenDevice(Input);
  platform::OpenText(Input, false);
  BindScreenDevice(Output);
  platform::OpenText(Output, true);
  // The run-time closes the standard files last; closing standard output flushes the text
  // device, which checks for Ctrl-Break.
  machine_.SetStandardFilesCloser([this] {
    platform::CloseText(Input);
    platform::CloseText(Output);
  });

  uint16_t shape = machine_.BiosWord(platform::bda::kCursorShape);
  // The mode is masked because the high byte of ActiveMode holds the font flag.
  if (shape == 0x0607 && (state.ActiveMode & 0xFF) == 7) {
    machine_.SetBiosWord(platform::bda::kCursorShape, 0x0B0C);
  } else if (shape == 0x0067) {
    machine_.SetBiosWord(platform::bda::kCursorShape, 0x0607);
  }
}

void Screen::DetectVideo() {
  ReadVideoMode();
  DetectAdapter();
  state.HerculesKind = DetectHercules();
  state.AvoidSnow = state.AdapterKind == CgaAdapter && !state.NoSnowMachine;
  state.WindowLeft = 0;
  state.WindowTop = 0;
  state.WindowRight = static_cast<uint8_t>(state.ScreenColumns - 1);
  state.WindowBottom = state.LastRow;
}

uint8_t Screen::ReadVideoMode() {
  Registers regs;
  regs.ax = 0x0F00;
  Bios(0x10, regs);
  uint8_t mode = regs.Al() & 0x7F;
  state.ActiveMode = static_cast<uint16_t>((state.ActiveMode & 0xFF00) | mode);
  state.ScreenColumns = state.WriteColumns = regs.Ah();
  state.ActivePage = regs.Bh();

  state.TextModeActive = true;
  if (mode == 7) {
    state.DisplaySegment = platform::kMonoTextSegment;
  } else {
    // The page offset is in bytes and a segment counts 16-byte units, so an offset of 0x1000 adds
    // 0x100.
    state.DisplaySegment = static_cast<uint16_t>(
        platform::kColourTextSegment + machine_.BiosWord(platform::bda::kPageOffset) / 16);
    if (mode > 3) state.TextModeActive = false;
  }
  state.HostBufferActive = false;
  if (settings.DetectHostBuffer) {
    regs = {};
    regs.ax = 0xFE00;
    regs.es = state.DisplaySegment;
    regs.di = 0;
    Bios(0x10, regs);
    // A host with its own screen buffer answers by changing ES; an unchanged ES means the segment
    // stays as computed.
    if (regs.es != state.DisplaySegment) {
      state.DisplaySegment = regs.es;
      state.HostBufferActive = true;
    }
  }
  state.WriteSegment = DisplayArray();
  return mode;
}

CellArray Screen::DisplayArray() {
  return CellArray{state.DisplaySegment, machine_.VideoSegment(state.DisplaySegment)};
}

void Screen::DetectAdapter() {
  state.ScreenRows = state.WriteRows = 25;
  state.LastRow = 24;
  state.ActiveMode &= 0x00FF;
  const uint8_t mode = state.ActiveMode & 0xFF;

  // The 25 rows set above stay. An EGA that is not driving the active display is replaced by the
  // adapter the mode implies.
  auto endWith25Rows = [&](uint8_t kind) {
    state.AdapterKind = kind;
    if (kind == EgaAdapter) state.AdapterKind = mode == 7 ? MonoAdapter : CgaAdapter;
  };

  bool rowsFromBios = false;
  if (settings.ForcedAdapter <= 4) {
    state.AdapterKind = state.EnhancedAdapter = settings.ForcedAdapter;
    // For forced kinds 0 and 1 the current mode, not the setting, picks between mono and CGA.
    if (settings.ForcedAdapter < 2) {
      state.EnhancedAdapter = 0;
      state.AdapterKind = mode == 7 ? MonoAdapter : CgaAdapter;
      return;
    }
    rowsFromBios = true;
  } else {
    Registers regs;
    regs.ax = 0x1A00;
    Bios(0x10, regs);
    uint8_t active = regs.Bl();
    uint8_t alternate = regs.Bh();
    if (regs.Al() == 0x1A && active <= 0x0C && kAdapterOfDisplayCode[active] != kNone) {
      state.AdapterKind = kAdapterOfDisplayCode[active];
      uint8_t best = active;
      // With active code 01h and alternate 08h the enhanced adapter is the VGA, though AdapterKind
      // stays mono.
      if (alternate != 0 && alternate <= 0x0C && alternate >= active) best = alternate;
      state.EnhancedAdapter = kEnhancedOfDisplayCode[best];
      rowsFromBios = true;
    } else {
      state.AdapterKind = state.EnhancedAdapter = EgaAdapter;
      regs = {};
      regs.ax = 0x1200;
      // BH and CX hold impossible answers beforehand, so a BIOS without this call is recognised by
      // their being unchanged.
      regs.bx = 0xFF10;
      regs.cx = 0xFFFF;
      Bios(0x10, regs);
      if (regs.cx == 0xFFFF || regs.Bh() > 1) {
        state.EnhancedAdapter = 0;
        endWith25Rows(state.AdapterKind);
        return;
      }
      bool egaActive = regs.Bh() == 1 ? mode == 7 : mode != 7;
      if (!egaActive) {
        endWith25Rows(state.AdapterKind);
        return;
      }
      rowsFromBios = true;
    }
  }
  if (rowsFromBios) {
    state.LastRow = machine_.BiosByte(platform::bda::kLastRow);
    state.ScreenRows = state.WriteRows = static_cast<uint16_t>(state.LastRow + 1);
    if (state.ScreenColumns == 80 && state.ScreenRows != 25 &&
        ((state.ScreenRows == 43 && state.AdapterKind == EgaAdapter) ||
         (state.ScreenRows == 50 && state.AdapterKind == VgaAdapter))) {
      state.ActiveMode |= 0x0100;
    }
  }
}

uint8_t Screen::DetectHercules() {
  if (state.AdapterKind != MonoAdapter) return 0;
  Registers regs;
  Bios(0x11, regs);
  if ((regs.ax & 0x30) != 0x30) return 0;
  uint8_t first = machine_.In(0x3BA) & 0x80;
  bool changed = false;
  // A plain mono adapter keeps this bit steady, so the wait is bounded at 32768 reads.
  for (int i = 0; i < 32768 && !changed; ++i)
    changed = (machine_.In(0x3BA) & 0x80) != first;
  if (!changed) return 0;
  switch (machine_.In(0x3BA) & 0x70) {
    case 0x50:
      return 3;
    case 0x10:
      return 2;
    default:
      return 1;
  }
}

void Screen::SetInColorAttributes(bool colourWanted) {
  // Bit 5 is set when colour is not wanted and the low five bits are kept: 0x27 becomes 0x07 for
  // colour.
  settings.InColorException =
      static_cast<uint8_t>(((colourWanted ? 0 : 1) << 5) | (settings.InColorException & 0x1F));
  machine_.OutWord(0x3B4, platform::MakeWord(settings.InColorException, 0x17));
}

bool Screen::ColourWanted() const {
  if (settings.ColorOverride != 0) return settings.ColorOverride == 1;
  switch (state.ActiveMode & 0xFF) {
    case 0:
    case 2:
      return false;
    case 7:
      return state.HerculesKind == 3;
    default:
      return true;
  }
}

uint8_t Screen::PickAttribute(uint8_t colour, uint8_t mono) const {
  return ColourWanted() ? colour : mono;
}

uint8_t Screen::MonoEquivalent(uint8_t colour, uint8_t mono) {
  // A mono value of 0xFF asks for the mapped equivalent, so 0xFF itself cannot be requested.
  return mono == 0xFF ? MonoAttributeMap[colour] : mono;
}

void Screen::CheckDeviceOwner() {
  if (!settings.CheckDeviceConflict) return;
  if (Input.owner == platform::TextDeviceOwner::ScreenDevice ||
      Input.owner == platform::TextDeviceOwner::RuntimeDos) {
    return;
  }
  platform::WriteTextLine(Output, "Screen driver conflict");
  machine_.Halt(1);
}

bool Screen::KeyReady() {
  if (state.PendingScanCode != 0) return true;
  Registers regs;
  // Both functions only look at the keyboard buffer and leave the key there; the zero flag means
  // it is empty.
  regs.ax = settings.EnhancedKeyboard ? 0x1100 : 0x0100;
  Bios(0x16, regs);
  return !regs.zeroFlag;
}

void Screen::ScreenExitHandler() {
  machine_.SetDosBreakChecking(state.SavedDosBreak != 0);
}

}  // namespace screen
