// SPDX-License-Identifier: MIT
// The screen and keyboard layer: the global screen state and settings, video detection,
// direct writing into a text cell array, the current window, scrolling and clearing, the
// cursor, keyboard reads with the Ctrl-Break check, and delay and tone.
//
// Coordinates: the writing primitives take 1-based screen rows and columns (WriteCentered
// and WriteRightAligned a 1-based row of the current window); the current window itself is
// kept 0-based and inclusive; scrolling takes 0-based corners. Cursor positions handed to
// other layers are 1-based words (row high, column low); inside the layer they are 0-based.
// An attribute byte holds blink in bit 7, background in bits 4-6, foreground in bits 0-3.
//
// The layer reaches the PC only through the Machine it is given. Every object of the upper
// layers reaches the machine, the heap and the layer's state through a Screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos/text_file.h"
#include "platform/machine.h"
#include "screen/strings.h"

namespace screen {

enum AdapterKind : uint8_t {
  MonoAdapter = 0,
  CgaAdapter = 1,
  McgaAdapter = 2,
  EgaAdapter = 3,
  VgaAdapter = 4,
  PgcAdapter = 5,
};

enum CursorType : uint8_t {
  ThinCursor = 0,
  ThickCursor = 1,
  FullCursor = 2,
  NoCursor = 3,
  OtherCursor = 4,
};

// A cell array that the writing primitives address: a text segment of video memory or a heap
// block. `segment` is the paragraph address the snow rule tests (0xB800 is the colour text
// memory; heap blocks have their own value); `bytes` is the array itself. A cell at byte
// offset o is bytes[o] (character) and bytes[o + 1] (attribute); cells outside the array are
// neither read nor written, so no argument can reach outside it.
struct CellArray {
  uint16_t segment = 0;
  std::span<uint8_t> bytes;

  friend bool operator==(const CellArray& a, const CellArray& b) {
    return a.segment == b.segment && a.bytes.data() == b.bytes.data() &&
           a.bytes.size() == b.bytes.size();
  }
};

// The global screen state; all zero until InitScreenLayer fills it.
struct ScreenState {
  uint16_t ActiveMode = 0;
  uint8_t ActivePage = 0;
  uint16_t ScreenColumns = 0;
  uint16_t ScreenRows = 0;
  uint8_t LastRow = 0;
  bool TextModeActive = false;
  uint8_t AdapterKind = 0;
  uint8_t EnhancedAdapter = 0;
  uint8_t HerculesKind = 0;
  uint16_t DisplaySegment = 0;
  bool HostBufferActive = false;
  CellArray WriteSegment;
  uint16_t WriteColumns = 0;
  uint16_t WriteRows = 0;
  bool AvoidSnow = false;
  bool NoSnowMachine = false;
  bool DirectScreenAccess = false;
  uint8_t TextAttribute = 0;
  uint8_t StartupAttribute = 0;
  uint8_t WindowLeft = 0;
  uint8_t WindowTop = 0;
  uint8_t WindowRight = 0;
  uint8_t WindowBottom = 0;
  bool HonourCtrlBreak = false;
  volatile bool BreakPending = false;
  bool CtrlZEndsInput = false;
  uint8_t PendingScanCode = 0;
  uint8_t SavedDosBreak = 0;
  uint16_t DelayLoopsPerMs = 0;
  uint16_t LineInputLimit = 0;
};

// Settings of the layer, initialised data that the program may change before use.
struct ScreenSettings {
  uint8_t ForcedAdapter = 0xFF;
  uint8_t ColorOverride = 0;
  bool DetectHostBuffer = false;
  bool BiosScrollForBlanks = true;
  bool CheckDeviceConflict = true;
  bool EnhancedKeyboard = false;
  uint8_t ScrollFillChar = 0x20;
  uint8_t InColorException = 0x27;
};

// The monochrome equivalent of each colour attribute.
extern const std::array<uint8_t, 256> MonoAttributeMap;

class Screen {
 public:
  explicit Screen(platform::Machine& machine);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  platform::Machine& Machine() { return machine_; }
  platform::RuntimeHeap& Heap() { return machine_.Heap(); }

  ScreenState state;
  ScreenSettings settings;
  // The case map chosen at start-up (the built-in table on this platform).
  CaseMap caseMap;
  // The global status of the last object construction (0 when it succeeded).
  uint16_t ConstructStatus = 0;
  // The standard text files. They belong to the run-time's DOS device until the layer's
  // start-up binds them to the screen text device.
  platform::TextFile Input;
  platform::TextFile Output;

  // ---- video detection and screen state
  void InitScreenLayer();
  void DetectVideo();
  uint8_t ReadVideoMode();
  void DetectAdapter();
  uint8_t DetectHercules();
  void SetInColorAttributes(bool colourWanted);
  bool ColourWanted() const;
  uint8_t PickAttribute(uint8_t colour, uint8_t mono) const;
  static uint8_t MonoEquivalent(uint8_t colour, uint8_t mono);
  void CheckDeviceOwner();
  bool KeyReady();
  void ScreenExitHandler();

  // ---- direct writing (1-based screen coordinates)
  void WriteAt(std::string_view s, uint16_t row, uint16_t column, uint8_t attribute);
  void RepeatAt(uint16_t count, uint8_t character, uint16_t row, uint16_t column,
                uint8_t attribute);
  void WriteDownAt(std::string_view s, uint16_t row, uint16_t column, uint8_t attribute);
  void SetAttributesAt(uint16_t count, uint16_t row, uint16_t column, uint8_t attribute);
  // Copies count cells between two cell arrays at byte offsets; overlapping runs within one
  // array come out as if copied through a temporary buffer.
  void MoveCells(CellArray source, uint16_t sourceOffset, CellArray destination,
                 uint16_t destinationOffset, uint16_t count);
  void FillRectangle(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom,
                     uint8_t character, uint8_t attribute);
  void WriteCentered(std::string_view s, uint8_t windowRow, uint8_t attribute);
  void WriteRightAligned(std::string_view s, uint8_t windowRow, uint8_t attribute);
  void DefineWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
  void EraseWindow();
  // 0-based corners of the displayed page; n = 0 clears.
  void ScrollRegionUp(uint8_t n, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                      uint8_t right);
  void ScrollRegionDown(uint8_t n, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                        uint8_t right);
  // The byte offset of the cell at a 1-based row and column of the write cell array,
  // computed in 16 bits.
  uint16_t CellOffset(uint16_t row, uint16_t column) const;
  // The displayed page as a cell array.
  CellArray DisplayArray();

  // ---- the cursor
  void SetCursorLines(uint8_t startLine, uint8_t endLine);
  void UseThinCursor();
  void UseThickCursor();
  void UseFullCursor();
  void UseNoCursor();
  void ApplyCursorType(uint8_t type);
  uint8_t CurrentCursorType();
  // The shape of a cursor type by the adapter and font in use.
  uint16_t CursorShapeOf(uint8_t type) const;
  void CaptureCursorState(uint16_t& position, uint16_t& shape);
  void ReinstateCursorState(uint16_t position, uint16_t shape);
  void MoveCursorTo(uint8_t column, uint8_t row);
  uint8_t CursorColumn();
  uint8_t CursorRow();
  // 0-based row and column.
  void PlaceCursor(uint8_t row, uint8_t column);
  void LocateCursor(uint8_t& row, uint8_t& column, uint16_t& shape);

  // ---- keyboard
  uint16_t ReadKeyCode();
  uint8_t ReadKeyChar();
  void ServiceCtrlBreak();
  // Discards every key waiting in the BIOS keyboard buffer.
  void FlushKeyboard();

  // ---- delay and tone
  void TuneDelayLoop();
  void WaitMilliseconds(uint16_t ms);
  void StartTone(uint16_t frequencyHz);
  void StopTone();
  // The tone of an error: kErrorToneHz for kErrorToneMs (shown as the terminal bell).
  static constexpr uint16_t kErrorToneHz = 700;
  static constexpr uint16_t kErrorToneMs = 100;
  void ErrorTone();

  // ---- the screen text device: text at the cursor inside the current window, in
  // TextAttribute, with wrapping at the window's right edge, scrolling at its bottom, and the
  // bell; line input edited on the screen.
  // Binds a text file to the device; it is then opened by OpenText.
  void BindScreenDevice(platform::TextFile& file);
  // The device's transfer function for output: writes the buffered characters.
  int WriteScreenText(platform::TextFile& file);
  // The character writer: one character at the cursor.
  void WriteScreenChar(uint8_t ch);
  // The device's transfer function for input: reads one edited line into the buffer.
  int ReadScreenLine(platform::TextFile& file);

 private:
  void Bios(uint8_t interrupt, platform::Registers& regs) { machine_.Interrupt(interrupt, regs); }
  void StoreCell(CellArray array, uint16_t offset, uint8_t character, uint8_t attribute, bool wait);
  void WriteWait(uint16_t segment);
  void MoveWait();
  void ScreenLineFeed(uint8_t& row);
  void WriteRun(const uint8_t* characters, size_t count, uint8_t row, uint8_t column);
  void ScrollRegion(bool up, uint8_t n, uint8_t attribute, uint8_t top, uint8_t left,
                    uint8_t bottom, uint8_t right);

  platform::Machine& machine_;
};

}  // namespace screen
