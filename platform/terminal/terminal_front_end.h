// SPDX-License-Identifier: MIT
// The terminal front end: the machine's screen and keyboard on the controlling terminal
// (/dev/tty). It shows video memory through the presenter, decodes the terminal's input into
// BIOS key words, and gives the terminal back exactly as it found it on every way out.
//
// Signals are acted on at the next Present, PumpInput or WhileBusy: a signal that ends the
// process (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, the real-time signals, ...; see TerminalSession)
// ends it by that signal with the terminal given back; SIGTSTP, SIGTTIN and SIGTTOU stop it,
// SIGCONT and SIGWINCH send the whole screen again (a resize while the program is busy waits
// for its next frame); SIGINT stands for Ctrl-Break and waits for PumpInput.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"

namespace platform {

class TerminalFrontEnd : public FrontEnd {
 public:
  // Opens the controlling terminal and takes it over (raw mode, alternate screen, signal
  // handlers). Answers null with a one-line reason when there is no usable terminal.
  static std::unique_ptr<TerminalFrontEnd> Open(std::string* error);
  ~TerminalFrontEnd() override;

  // The PC this terminal stands for: its rows (25 to 255), colour or monochrome.
  PcConfig PcSetup() const;
  // Whether the process's standard output is the terminal itself.
  bool StandardOutputIsTerminal() const;

  // Gives the terminal back as it was found: settings, main screen, cursor, attributes.
  // Safe to call more than once.
  void Restore();

  void Present(const Pc& machine) override;
  void PumpInput(Pc& machine, int timeoutMs) override;
  void WhileBusy(const Pc& machine, int writableFd) override;
  // The whole terminal.
  WindowSize ViewWindow() const override;
  void Bell() override;
  uint64_t NowMs() override;
  void Sleep(uint32_t delayMs) override;

 private:
  TerminalFrontEnd() = default;
  struct State;
  // When the screen must be sent again after the signals that came.
  enum class Redraw : uint8_t { kNone, kNow, kWithTheNextFrame };
  // Acts on the signals that came: ends, stops, takes the terminal's new size. Ctrl-Break
  // needs the machine and waits for PumpInput.
  Redraw TakeSignals();
  // TakeSignals, then the last frame again when it must be sent.
  void ServiceSignals();
  // Shows the machine's page (with --canvas) in place of its screen; false when it shows
  // none, the screen then to be sent whole again if a page was on the terminal.
  bool PresentPage(const Pc& machine);
  // Writes what the presenter has to say in one write.
  void Flush();
  // Reads the terminal's input into pending keys when it is readable, and takes the keys
  // whose Esc timeout has passed.
  void ReadInput(bool readable);
  // Tells the machine the terminal's rows when they changed, before the keys that move a
  // picture's view by them reach it.
  void TellRowsInSight(Pc& machine);
  // Hands pending keys to the BIOS buffer while it has room; true when any went.
  bool DeliverKeys(Pc& machine);
  std::unique_ptr<State> state_;
};

}  // namespace platform
