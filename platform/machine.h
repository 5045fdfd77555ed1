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
// lasts until a key ends it. What a viewed picture is (its rows, its view, the keys that move
// it, the pacing of its bytes, its state) is the picture room's (picture/viewed_picture); the
// machine tells the room of each write, each look at the keyboard and each key typed, and
// does what it answers with the PC.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "picture/viewed_picture.h"
#include "picture/viewer_options.h"
#include "platform/console/console_device.h"
#include "platform/dos/dos_file_system.h"
#include "platform/page_window.h"
#include "platform/pc/pc.h"
#include "sauce/sauce_record.h"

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
  // How a person asked to see pictures (--ice, --scroll, --baud): the one home of the viewer's
  // options, read by the picture room and the viewer.
  picture::ViewerOptions viewer = {};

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

  // The picture the console device draws: its rows, view, keys, pacing and state.
  picture::ViewedPicture& Picture() { return picture_; }
  const picture::ViewedPicture& Picture() const { return picture_; }
  // The view of the picture, while it is viewed (with --scroll).
  PictureView View() const override { return picture_.CurrentView(); }
  void SetRowsInSight(int rows) override { picture_.SetRowsInSight(size_t(std::max(rows, 0))); }

  // ---- with --canvas: a file drawn on an editor's page and shown in a view of the terminal's
  // size. Draws the file named name of size bytes, read through readAt, on a page that is held
  // until it is shown; answers whether the file is of a kind known by its record, extension or
  // signature (a file that is not is drawn as ANSI text all the same).
  bool DrawOnPage(std::string_view name, uint64_t size, const sauce::ReadAtFunction& readAt);
  // The view of the page drawn last begins at its top left; the room moves it, and a key that
  // ends it gives the page's memory back.
  void ShowPage();
  const PageWindowSource* ShownPage() const override {
    return picture_.PageViewed() ? &pageWindow_ : nullptr;
  }

 protected:
  // A look at the keyboard ends a viewed file: a program looks at the keyboard when what it
  // wrote has ended, so the console device drops a sequence the file left unfinished, and the
  // picture is drawn. The keys typed while a picture with a view drew are the program's, as
  // on any picture: they are taken in before its view begins.
  void KeyboardLooked() override;
  // A key the picture acts on (see ViewedPicture::Key); the keys it held before one it does
  // not act on reach the program first.
  bool KeyTaken(uint16_t keyWord) override;

 private:
  // The first write of a picture: its history, view and pacing start.
  void StartPicture();
  // Writes to the console device as fast as the baud rate lets the bytes come.
  uint16_t PacedWrite(std::span<const uint8_t> bytes);

  MachineConfig config_;
  bool dosBreakChecking_ = true;
  DosFileSystem dos_;
  picture::ViewedPicture picture_;
  ConsoleDevice console_{*this, picture_.History()};
  PageWindow pageWindow_{picture_};
};

}  // namespace platform
