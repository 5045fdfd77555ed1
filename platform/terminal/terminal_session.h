// SPDX-License-Identifier: MIT
// The controlling terminal as the program holds it: /dev/tty in raw mode, the signals that
// concern it, and the promise to give it back exactly as it was found on every way out.
//
// Signal handlers only set flags and wake the waiting loop through a pipe; the work is done
// by whoever calls TakeEvents. Every signal that can be caught and whose default action ends
// the process is caught: SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGIO, SIGSTKFLT, SIGPWR and the real-time signals end the program by
// that signal once the terminal is given back. The exception is a signal that may come from
// the program's own fault (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS): its
// handler writes the restore bytes and the saved settings itself, with async-signal-safe calls
// only, and then raises the signal again with its default action. SIGTSTP, SIGTTIN and SIGTTOU
// stop the program with the terminal given back; SIGPIPE and SIGXFSZ are ignored (a write
// that would raise them fails instead). There is at most one session in a process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Every signal whose default action ends the process and that comes from outside it (a kill,
// a timer, a resource limit; SIGINT aside, which is the terminal's Ctrl-Break here): the list
// above and the real-time signals the C library leaves to programs.
std::vector<int> EndingSignals();

class TerminalSession {
 public:
  // Opens /dev/tty and saves its settings. Null with a one-line reason when the process has
  // no controlling terminal (or a session is open already).
  static std::unique_ptr<TerminalSession> Open(std::string* error);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int Fd() const { return fd_; }

  // Takes the terminal: raw mode (Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-Q and Ctrl-\ are input bytes),
  // the signal handlers, then enterBytes (the alternate screen). A process in the background
  // first waits stopped, the terminal untouched, until it is brought to the foreground (or a
  // signal that ends it comes: the terminal is not taken then), and saves the settings anew.
  // restoreBytes are what give the screen back (attributes, cursor, main screen); they are
  // written on every way out.
  void Take(std::string_view enterBytes, std::string_view restoreBytes);
  // Gives the terminal back: the restore bytes, then the exact saved settings; the signal
  // handlers are put back as they were. Never blocks for long, even when the terminal has
  // gone. Safe to call more than once.
  void Release();

  // The terminal's size in cells; 80 x 25 when it does not say.
  void Size(int* columns, int* rows) const;

  // Writes all bytes, waiting while the terminal is slow. False when the terminal has gone,
  // when a terminating signal arrived meanwhile, or when a signal interrupted the write (the
  // caller then acts on it).
  bool Write(std::string_view bytes);

  // Reads what has arrived, without waiting: the byte count, 0 when nothing is there or a
  // signal interrupted the read (SignalPending then says so), -1 when the terminal has gone
  // or the process is in the background (see InForeground).
  int Read(uint8_t* buffer, int capacity);

  // Waits until another descriptor can be written to (true; also when it has failed, so that
  // the write reports it) or a signal comes (false).
  bool WaitWritable(int fd);

  enum class Wake : uint8_t { kInput, kSignal, kTimeout, kHangup };
  // Waits until input arrives, a signal comes, or timeoutMs passes (-1: no limit).
  Wake Wait(int timeoutMs);

  // What the signals asked for since the last call. terminate is the number of a signal that
  // ends the program, stop that of a SIGTSTP, SIGTTIN or SIGTTOU; 0 when none came.
  struct Events {
    int terminate = 0;
    int stop = 0;
    bool continued = false;  // SIGCONT
    bool resized = false;    // SIGWINCH
  };
  Events TakeEvents();
  // Whether a SIGINT came since the last call (it stands for Ctrl-Break).
  bool TakeInterrupt();
  // A cheap look: whether any signal is waiting to be acted on.
  static bool SignalPending();
  // The signal that ends the program, when one has come and not been taken; 0 otherwise.
  static int PendingTermination();

  // Gives the taken terminal back (the restore bytes and the saved settings) with
  // async-signal-safe calls only, for a program that ends by a fault of its own.
  static void GiveBackAfterFault();
  // Ends the process by the signal: gives the terminal back, then raises the signal with its
  // default action, so that the parent sees it.
  [[noreturn]] void DieBySignal(int signalNumber);
  // Stops the process as the stop signal (SIGTSTP, SIGTTIN or SIGTTOU) would, with the
  // terminal given back; when the process is continued in the foreground, takes the terminal
  // again (the caller then sends the whole screen). Continued in the background (a shell's
  // bg), it leaves the terminal to the job that has it and stops again as a background job
  // that wants its terminal does, until it is brought to the foreground; a signal that ends
  // the program meanwhile ends the wait, the terminal not taken.
  void Suspend(int stopSignal);
  // After a SIGCONT that was not preceded by Suspend: puts raw mode back, in case the shell
  // changed the settings while the process was stopped; in the background, gives the
  // terminal back and waits for the foreground as Suspend does.
  void Reassert();
  // Whether the process's group is the terminal's foreground group (true when the terminal
  // does not say). A read in the background fails without the terminal having gone.
  bool InForeground() const;
  // Reading failed in the background: gives the terminal back and waits for the foreground
  // as Suspend does.
  void WaitForForeground();

 private:
  TerminalSession(int fd, int wakeRead, int wakeWrite);
  void InstallHandlers();
  void RemoveHandlers();
  // Raw mode, then the enter bytes.
  void EnterRawMode();
  // Writes the restore bytes and the saved settings; the terminal then is as it was found.
  // Never stopped by SIGTTOU, also in the background.
  void GiveBack();
  void WriteRestoreBytesAndSettings();
  // Gives the terminal back, stops by stopSignal (its default action; unless stopFirst, not
  // when the process is in the foreground already), and takes the terminal again once
  // continued in the foreground.
  void StopUntilForeground(int stopSignal, bool stopFirst);
  // Stops by stopSignal (unless stopFirst, not when in the foreground already) until the
  // process is continued in the foreground, or a signal that ends the program has come.
  void WaitUntilForeground(int stopSignal, bool stopFirst);
  // Empties the pipe the signal handlers wake the waits with.
  void DrainWakes();

  int fd_;
  int wakeRead_;
  int wakeWrite_;
  bool taken_ = false;
  bool handlersInstalled_ = false;
  bool gone_ = false;
  std::string enterBytes_;
};

}  // namespace platform
