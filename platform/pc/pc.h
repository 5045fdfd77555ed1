// SPDX-License-Identifier: MIT
// The emulated PC's hardware and BIOS: video memory, the BIOS data area, the BIOS video,
// equipment and keyboard services, the I/O ports the program touches, interrupt vectors, the
// keyboard buffer, the clock and speaker, the run-time heap and the program's end. DOS and
// the console device sit on top of it (platform/machine.h fits them to it); the front end
// shows its screen and feeds its keyboard.
//
// Addresses are real-mode segment:offset pairs. Video memory is one 64 KiB array for each of
// the monochrome (0xB000) and colour (0xB800) text segments, so any 16-bit offset into them is
// inside the array. The BIOS data area is segment 0x0040, offsets 0x00 to 0xFF. Cursor
// positions in the BIOS data area are 0-based: row in the high byte, column in the low byte.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "picture/row_history.h"
#include "platform/pc/front_end.h"
#include "platform/pc/heap.h"
#include "platform/pc/registers.h"
#include "platform/pc/text_screen.h"

namespace platform {

constexpr uint16_t kMonoTextSegment = 0xB000;
constexpr uint16_t kColourTextSegment = 0xB800;
constexpr uint32_t kSegmentBytes = 0x10000;
constexpr uint16_t kBiosDataSegment = 0x0040;
// The BIOS video modes: colour text (VGA mode 3) and monochrome text (mode 7).
constexpr uint8_t kColourTextMode = 3;
constexpr uint8_t kMonoTextMode = 7;

// Offsets of the BIOS data area words and bytes the program and the emulated BIOS use.
namespace bda {
constexpr uint16_t kEquipment = 0x10;      // word: equipment list (bits 4-5: initial video)
constexpr uint16_t kKeyboardHead = 0x1A;   // word: offset of the next key to read
constexpr uint16_t kKeyboardTail = 0x1C;   // word: offset where the next key is stored
constexpr uint16_t kKeyboardStart = 0x1E;  // 16 key words, a ring holding at most 15
constexpr uint16_t kKeyboardEnd = 0x3E;
constexpr uint16_t kVideoMode = 0x49;       // byte
constexpr uint16_t kColumnsOffset = 0x4A;   // word: the columns of the screen
constexpr uint16_t kPageBytes = 0x4C;       // word
constexpr uint16_t kPageOffset = 0x4E;      // word: offset of the displayed page
constexpr uint16_t kCursorPosition = 0x50;  // 8 words, one per page
constexpr uint16_t kCursorShape = 0x60;     // word: start line high, end line low
constexpr uint16_t kActivePage = 0x62;      // byte
constexpr uint16_t kCrtcPort = 0x63;        // word: 0x3D4 colour, 0x3B4 monochrome
constexpr uint16_t kModeControl = 0x65;     // byte: the mode control value (bit 5: blink)
constexpr uint16_t kTicks = 0x6C;           // dword: timer ticks since start
constexpr uint16_t kLastRow = 0x84;         // byte: rows - 1
constexpr uint16_t kCharHeight = 0x85;      // word: scan lines per character
}  // namespace bda

// How the PC is built: the size of the text screen, whether the display has colour, and the
// run-time heap's budget.
class PageWindowSource;

struct PcConfig {
  uint16_t rows = 25;       // 25 to 255
  bool monochrome = false;  // monochrome adapter in mode 7 instead of VGA colour mode 3
  uint32_t heapBudgetBytes = 512 * 1024;
};

// What the emulated adapter and ROM answer to the program's detection questions. The
// machine fills them for a VGA (or a monochrome adapter in mode 7); the headless machine lets
// a test set any of them to exercise the detection paths for other adapters.
struct AdapterAnswers {
  // INT 10h AX=1A00h (display combination): answered with AL=1Ah when true.
  bool displayCombinationAnswered = true;
  uint8_t activeDisplayCode = 0x08;     // BL
  uint8_t alternateDisplayCode = 0x00;  // BH
  // INT 10h AH=12h BL=10h (EGA information): when present, BH is the display type
  // (0 colour, 1 monochrome) and CX the switch settings; otherwise BX and CX are unchanged.
  bool egaInformationAnswered = true;
  uint8_t egaDisplayType = 0;
  uint16_t egaSwitches = 0x0009;
  // Port 0x3BA, the monochrome status port: whether its vertical-sync bit 7 changes between
  // readings (a Hercules card), and bits 4-6 (the Hercules model).
  bool monoVerticalSyncToggles = false;
  uint8_t herculesModelBits = 0x00;
  // ROM bytes at F000:FFEA and FB00:0000.
  std::array<uint8_t, 6> romAtF000FFEA{'I', 'B', 'M', 'V', 'G', 'A'};
  std::array<uint8_t, 6> romAtFB000000{0, 0, 0, 0, 0, 0};
  // A video BIOS that keeps its own cursor position instead of the BIOS data area word
  // (functions 02h and 03h then leave the word alone), as some resident drivers did.
  bool biosKeepsOwnCursor = false;
  uint16_t biosOwnCursor = 0;
  // INT 10h AX=FE00h: a multitasking host's display buffer (ES changed) when true.
  bool hostBufferOffered = false;
  uint16_t hostBufferSegment = 0;
};

// Thrown to end the emulated program: the run-time's Halt. Only Pc::Run catches it.
struct ProgramHalt {
  int exitCode;
};

// The exit code the headless machine gives a program that waits for a key its script does
// not have; no real program ends with it.
constexpr int kExitScriptExhausted = 1000;

class Pc {
 public:
  using InterruptHandler = std::function<void(Registers&)>;

  Pc(FrontEnd& frontEnd, const PcConfig& config);
  virtual ~Pc() = default;
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  FrontEnd& Front() { return frontEnd_; }
  AdapterAnswers& Answers() { return answers_; }

  // ---- memory

  // The 64 KiB array of a text segment (0xB000 or 0xB800); an empty span for other segments.
  std::span<uint8_t> VideoSegment(uint16_t segment);
  std::span<const uint8_t> VideoSegment(uint16_t segment) const;
  // Byte and word access by segment and offset: the BIOS data area, video memory and the two
  // ROM signatures. Elsewhere reads give 0 and writes are dropped. Words are little-endian.
  uint8_t PeekByte(uint16_t segment, uint16_t offset) const;
  uint16_t PeekWord(uint16_t segment, uint16_t offset) const;
  void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
  void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
  uint8_t BiosByte(uint16_t offset) const { return PeekByte(kBiosDataSegment, offset); }
  uint16_t BiosWord(uint16_t offset) const { return PeekWord(kBiosDataSegment, offset); }
  void SetBiosByte(uint16_t offset, uint8_t v) { PokeByte(kBiosDataSegment, offset, v); }
  void SetBiosWord(uint16_t offset, uint16_t v) { PokeWord(kBiosDataSegment, offset, v); }

  // The segment of the displayed page as the front end shows it: 0xB000 in mode 7, else
  // 0xB800; and the screen size the BIOS reports.
  uint16_t DisplayedSegment() const;
  uint16_t ScreenRows() const { return static_cast<uint16_t>(BiosByte(bda::kLastRow) + 1); }
  // Whether attribute bit 7 makes a cell blink (true at start) or, as on a VGA with blinking
  // turned off (INT 10h AX=1003h BL=0), selects a bright background (colours 8 to 15).
  bool BlinkEnabled() const { return blinkEnabled_; }

  // What the display shows besides the page (picture::View: a tall picture's rows that
  // scrolled off the top and how far the view is moved up into them). The page alone by
  // default; the machine, whose picture room keeps a picture's rows, says otherwise.
  using PictureView = picture::View;
  virtual PictureView View() const { return {}; }
  // A page shown in place of the screen (with --canvas), null while the screen is shown.
  virtual const PageWindowSource* ShownPage() const { return nullptr; }
  // How many of the screen's rows a person sees at once, as the front end says (a terminal
  // shorter than the screen shows fewer): a picture's view moves by them and reaches every row.
  // Nothing by default; the machine tells its picture room.
  virtual void SetRowsInSight(int /*rows*/) {}

  // ---- I/O ports: the CRT controller (0x3B4/0x3B5, 0x3D4/0x3D5), the status ports 0x3BA and
  // 0x3DA, the speaker (0x61) and timer channel 2 (0x42, 0x43). Others read 0xFF.
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  // A 16-bit output: the low byte to port, the high byte to port + 1.
  void OutWord(uint16_t port, uint16_t value);
  // A CRT controller register as last written (0x0A/0x0B cursor shape, 0x0E/0x0F position).
  uint8_t CrtcRegister(uint8_t index) const { return crtc_[index]; }
  // The divisor last programmed into timer channel 2 (the speaker's frequency).
  uint16_t TimerDivisor() const { return timerDivisor_; }

  // ---- software interrupts. 10h video, 11h equipment and 16h keyboard are the emulated
  // BIOS; any other number calls the handler installed in its vector, if any.
  void Interrupt(uint8_t number, Registers& regs);
  // DOS functions 25h and 35h: set and read an interrupt vector. An empty handler is a null
  // vector.
  void SetVector(uint8_t number, InterruptHandler handler);
  const InterruptHandler& Vector(uint8_t number) const { return vectors_[number]; }

  // ---- keyboard
  // Stores a key word in the BIOS keyboard buffer; false when the buffer is full. A key that
  // what sits on top of the PC acts on itself (see KeyTaken) is taken without being stored.
  bool PushKey(uint16_t keyWord);
  // Key words waiting in the BIOS buffer.
  int KeysWaiting() const;
  // A Ctrl-Break: the BIOS stores key word 0 (key::kCtrlBreak) and calls the INT 1Bh vector.
  void CtrlBreak();

  // ---- the cursor
  // The cursor position word of a page (0-based, row high, column low), as the BIOS keeps
  // it; for the active page the CRT controller's cursor registers follow. The one way the
  // cursor is moved: the video service 02h, teletype output and the console device use it.
  void SetCursorPosition(uint8_t page, uint16_t position);

  // ---- time and sound
  uint64_t NowMs() { return frontEnd_.NowMs(); }
  // Presents the screen, then lets delayMs pass.
  void Delay(uint32_t delayMs);
  // Presents the screen, then rings the bell once.
  void Bell();
  // Times the bell has rung.
  int BellCount() const { return bellCount_; }

  // Shows the screen now (see FrontEnd::Present).
  void Present();

  // ---- run-time support
  RuntimeHeap& Heap() { return heap_; }
  // Installs a handler that runs when the program ends; handlers run in reverse order of
  // installation.
  void AddExitHandler(std::function<void()> handler);
  // Installs what the run-time does last when the program ends, after the exit handlers:
  // closing the standard text files (which flushes standard output). It may end the program
  // again with another exit code (a Ctrl-Break noticed by that flush ends it with 255).
  void SetStandardFilesCloser(std::function<void()> closer) { closer_ = std::move(closer); }
  // Ends the program with the exit code: runs the exit handlers, closes the standard files,
  // presents the screen and unwinds to Run. Never returns.
  [[noreturn]] void Halt(int exitCode);
  // Ends the program with a run-time error (exit code = the error number); Run then answers
  // RuntimeErrorText() as "Runtime error NNN at SSSS:OOOO".
  [[noreturn]] void RunError(uint8_t code);
  // Runs the program: returns its exit code, 0 when it returns normally. The objects the
  // program's exit handlers use must outlive the call. The interrupt vectors are put back as
  // they were before the program ran.
  int Run(const std::function<void()>& program);
  // The run-time error line of the last Run, empty when there was none.
  const std::string& RuntimeErrorText() const { return runtimeErrorText_; }

  // A diagnostic for tests: while enabled, every software interrupt call made (number and
  // AX on entry) is logged.
  struct CallRecord {
    uint8_t interrupt;
    uint16_t ax;
  };
  void EnableCallLog(bool on) { callLogEnabled_ = on; }
  // A call made by other means than Interrupt (the DOS file services): logged when enabled,
  // and, like any call but a key check, a sign that the program is not simply polling.
  void RecordCall(uint8_t interrupt, uint16_t ax) {
    NoteActivity();
    if (callLogEnabled_) callLog_.push_back({interrupt, ax});
  }
  const std::vector<CallRecord>& CallLog() const { return callLog_; }
  void ClearCallLog() { callLog_.clear(); }

 protected:
  // Blanks the whole screen in the attribute, as the BIOS's scroll service does for no lines.
  void BlankScreen(uint8_t attribute) { ScrollWindow(true, 0, attribute, 0, 0, 0xFF, 0xFF); }
  // Called whenever the program calls the keyboard services, before they answer: what sits
  // on top of the PC hooks its rules to it. Nothing by default.
  virtual void KeyboardLooked() {}
  // Called for each key word typed before it is stored in the keyboard buffer: true when what
  // sits on top of the PC has acted on the key itself, which then never reaches the program.
  // Ctrl-Break is never offered. None is taken by default.
  virtual bool KeyTaken(uint16_t /*keyWord*/) { return false; }
  // Stores a key word in the buffer as it is, without offering it; false when the buffer is
  // full.
  bool StoreKey(uint16_t keyWord);

 private:
  // The video BIOS (INT 10h, video_bios.cpp): a dispatch on AH, one function a service.
  void VideoBios(Registers& regs);
  void SetCursorShape(const Registers& regs);
  void SetCursorPositionService(const Registers& regs);
  void ReadCursor(Registers& regs) const;
  void ScrollWindow(bool up, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                    uint8_t bottom, uint8_t right);
  void ReadCharacterAndAttribute(Registers& regs) const;
  void WriteCharacters(const Registers& regs);
  void TeletypeOutput(const Registers& regs);
  void ReadVideoMode(Registers& regs) const;
  void EgaInformation(Registers& regs) const;
  void DisplayCombination(Registers& regs) const;
  void PaletteService(const Registers& regs);
  void HostBuffer(Registers& regs) const;
  // The cursor word of a page (0-based, row high, column low).
  uint16_t CursorOf(uint8_t page) const;
  // The keyboard BIOS (INT 16h, keyboard_bios.cpp).
  void KeyboardBios(Registers& regs);
  void SetSpeakerPort(uint8_t value);
  uint16_t PopKey();
  // Waits for input as an idle program should: see the keyboard services.
  void WaitForKey(bool blocking);
  // How long a key check that finds nothing may wait for input (-1: until it comes; 0: not
  // at all). A program that only polls (key checks with nothing in between but the DOS idle
  // call and looks at the clock) waits until input comes, or until the clock it looked at
  // next changes; any other sign of work between two checks means it must not wait.
  int IdleWaitMs();
  // The program did something between two key checks other than poll.
  void NoteActivity() { pollingSinceCheck_ = false; }
  // Whether the displayed page and the cursor are as they were at the last key check.
  bool ScreenAsAtLastCheck() const;
  void RememberScreenAtCheck();
  std::span<uint8_t> TextSegment(uint16_t segment);

  FrontEnd& frontEnd_;
  AdapterAnswers answers_;
  std::array<uint8_t, 256> biosData_{};
  std::vector<uint8_t> monoMemory_;
  std::vector<uint8_t> colourMemory_;
  std::array<uint8_t, 256> crtc_{};
  uint8_t crtcIndexMono_ = 0;
  uint8_t crtcIndexColour_ = 0;
  uint8_t statusToggle_ = 0;
  bool blinkEnabled_ = true;  // the attribute controller's blink bit
  uint8_t speakerPort_ = 0;
  uint8_t timerLatchState_ = 0;
  uint16_t timerDivisor_ = 0;
  std::array<InterruptHandler, 256> vectors_;
  // Whether the last key check found nothing and the program has only polled since.
  bool pollingSinceCheck_ = false;
  // When the clock the program looked at since the last key check next changes; kNoClockLook
  // when it did not look. Set by reads of the tick count, which are const.
  static constexpr uint64_t kNoClockLook = UINT64_MAX;
  mutable uint64_t clockChangesAtMs_ = kNoClockLook;
  // The displayed page, cursor and mode at the last key check that found nothing.
  std::vector<uint8_t> screenAtCheck_;
  int bellCount_ = 0;
  RuntimeHeap heap_;
  std::vector<std::function<void()>> exitHandlers_;
  std::function<void()> closer_;
  bool halting_ = false;
  std::string runtimeErrorText_;
  bool callLogEnabled_ = false;
  std::vector<CallRecord> callLog_;
};

// Asks the PC's video BIOS, as a program does, for blinking cells (on) or bright backgrounds
// in their place (INT 10h AX=1003h, BL=1 or 0): through the interrupt vector, so that whatever
// is installed there answers.
void SetBlinking(Pc& pc, bool on);

}  // namespace platform
