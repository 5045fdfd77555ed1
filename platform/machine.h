// SPDX-License-Identifier: MIT
// The machine the program runs on: the emulated PC (pc/) with DOS (dos/) and the console
// device with its ANSI driver (console/) fitted to it. Everything the program needs from the
// outside world goes through one Machine, handed in from main or from a test; the front end
// (terminal/) shows its screen and feeds its keyboard.
//
// A viewed file's bytes go: DOS handle 1 (Dos().Write) -> WriteStandardOutput -> the console
// device, which draws through the PC's video memory and cursor, when standard output is the
// terminal; the redirected output, unchanged, when it is not.
//
// A picture, as the machine sees it, is what the console device draws from the first write
// after a look at the keyboard until the program looks at the keyboard again, and its view
// lasts until a key ends it. Asked to, the machine keeps the rows a picture scrolls off the
// top of the screen and lets the scroll keys move the view through the whole picture, and it
// paces a picture's bytes as a modem of the period would have brought them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/console/console_device.h"
#include "platform/dos/dos_file_system.h"
#include "platform/pc/pc.h"

namespace platform {

// How the machine is set up: the size of the text screen, whether the display has colour, the
// heap's budget, where standard output goes and where drive C: is.
struct MachineConfig {
  uint16_t rows = 25;       // 25 to 255
  bool monochrome = false;  // monochrome adapter in mode 7 instead of VGA colour mode 3
  uint32_t heapBudgetBytes = 512 * 1024;
  // True when the process's standard output is the terminal: DOS handle 1 then reaches the
  // console device; otherwise its bytes go to the redirected output unchanged.
  bool standardOutputIsTerminal = true;
  // Where the bytes of DOS handle 1 go when standard output is redirected (a test may give a
  // pipe or a file).
  int standardOutputFd = 1;
  // Drive C: (host folder of its root, "" for "/") and the folder taken as the working
  // directory at start-up; a test roots the drive at a temporary folder.
  DosSetup dos = {};
  // A picture's history and its view: the picture is drawn from a blank screen with the cursor
  // at the top left, as on a screen of its own, the rows it scrolls off the top are kept (the
  // newest RowHistory::kMaxRows), and once it is drawn Up, Down, PgUp, PgDn, Home and End move the
  // view through the whole picture instead of reaching the program; any other key ends the
  // view and reaches the program as it would without.
  bool scrollBack = false;
  // The speed of a modem the console takes a picture's bytes at, in bits per second, 10 bits a
  // byte; 0: at once. The picture is shown as it draws, a frame at most every kFrameMs, and
  // the program sleeps between frames; a key while it draws draws the rest at once (and is
  // taken: it does not reach the program), and so does a Ctrl-Break, which the program gets.
  uint32_t baud = 0;

  // A PC as a front end sets it up (rows, colour), the rest as by default.
  static MachineConfig ForPc(const PcConfig& pc, bool standardOutputIsTerminal) {
    return {.rows = pc.rows,
            .monochrome = pc.monochrome,
            .heapBudgetBytes = pc.heapBudgetBytes,
            .standardOutputIsTerminal = standardOutputIsTerminal};
  }
};

class Machine : public Pc {
 public:
  // The shortest time between two frames of a paced picture: a display's refresh at 60 Hz.
  static constexpr uint32_t kFrameMs = 17;

  Machine(FrontEnd& frontEnd, const MachineConfig& config);

  const MachineConfig& Config() const { return config_; }

  // ---- DOS file services: drives, directories, searches, file handles.
  DosFileSystem& Dos() { return dos_; }

  // ---- DOS services that are not file services.
  // Function 33h: DOS Ctrl-Break checking.
  bool DosBreakChecking() const { return dosBreakChecking_; }
  void SetDosBreakChecking(bool on) { dosBreakChecking_ = on; }
  // Function 30h: the DOS version, major in the low byte and minor in the high byte.
  uint16_t DosVersion() const { return 0x0A07; }  // 7.10
  // Function 38h: country information. Not available on this platform: always false.
  bool DosCountryInfo(std::array<uint8_t, 34>& block) const;

  // DOS function 40h on handle 1, standard output: writes the bytes and answers the count
  // written. To the console device when standard output is the terminal, otherwise to the
  // redirected output unchanged, with the real short count of a full disk or closed pipe.
  uint16_t WriteStandardOutput(std::span<const uint8_t> bytes);
  // The console device with its ANSI driver, which lasts as long as the machine.
  ConsoleDevice& Console() { return console_; }
  const ConsoleDevice& Console() const { return console_; }

  // The view of the picture (with scrollBack, while its view lasts).
  PictureView View() const override;

 protected:
  // A look at the keyboard ends a viewed file: a program looks at the keyboard when what it
  // wrote has ended, so the console device drops a sequence the file left unfinished.
  void KeyboardLooked() override {
    console_.EndOfFile();
    drawing_ = false;
  }
  // A key while a paced picture draws, and a scroll key while a picture's view lasts.
  bool KeyTaken(uint16_t keyWord) override;

 private:
  // The first write of a picture: its history, view and pacing start.
  void StartPicture();
  // Writes to the console device as fast as the baud rate lets the bytes come.
  uint16_t PacedWrite(std::span<const uint8_t> bytes);
  // Moves the view by a scroll key; false for any other key.
  bool ScrollView(uint16_t keyWord);

  MachineConfig config_;
  bool dosBreakChecking_ = true;
  DosFileSystem dos_;
  ConsoleDevice console_{*this};
  bool drawing_ = false;  // since the picture's first write, until a look at the keyboard
  bool viewing_ = false;  // with scrollBack: since its first write, until a key ends it
  size_t rowsUp_ = 0;     // how far the view is moved up into the history
  uint64_t pacingStartMs_ = 0;
  uint64_t pacedBytes_ = 0;    // of the picture so far
  bool waitingPaced_ = false;  // the pacing waits for the next byte's time
  bool pacingEnded_ = false;   // a key came while the picture drew
};

}  // namespace platform
