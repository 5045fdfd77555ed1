// SPDX-License-Identifier: MIT
// The terminal front end: the session, the presenter and the key decoder joined.
#include "platform/terminal/terminal_front_end.h"

#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/pc/frame.h"
#include "platform/terminal/escape_forms.h"
#include "platform/terminal/page_presenter.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_presenter.h"
#include "platform/terminal/terminal_session.h"

namespace platform {
namespace {

// The most bytes read from the terminal at once. Input is read only when every key read
// before has gone into the BIOS buffer, so this bounds the keys held here; the rest waits
// in the terminal.
constexpr int kReadBytes = 256;

// The earlier of two waits in milliseconds, where -1 is no limit.
int EarlierWait(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

// Whether the descriptor is the process's controlling terminal (what /dev/tty opens).
bool IsControllingTerminal(int fd) {
  if (!isatty(fd)) return false;
  const pid_t session = tcgetsid(fd);
  return session >= 0 && session == getsid(0);
}

}  // namespace

struct TerminalFrontEnd::State {
  State(std::unique_ptr<TerminalSession> s, const TerminalCaps& c)
      : session(std::move(s)), caps(c), presenter(c), pagePresenter(c), decoder(c.keys) {}

  std::unique_ptr<TerminalSession> session;
  TerminalCaps caps;
  TerminalPresenter presenter;
  // An editor's page shown in place of the screen (with --canvas) has a presenter of its own;
  // the screen's is sent whole again when the page's view ends.
  PagePresenter pagePresenter;
  const Pc* pageShownBy = nullptr;  // the machine whose page is on the terminal, or null
  KeyDecoder decoder;
  Frame frame;  // the last frame captured, its memory kept for the next
  std::deque<uint16_t> pendingKeys;
  int startColumns = 80;
  int startRows = 25;
  int terminalRows = 25;  // as last taken
  int rowsInSight = -1;   // the terminal's rows as the machine was last told them
  bool standardOutputIsTerminal = true;
  bool restored = false;
};

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(std::string* error) {
  auto session = TerminalSession::Open(error);
  if (!session) return nullptr;
  TerminfoEntry entry;
  if (!LoadTerminfo(session->Fd(), std::getenv("TERM"), &entry, error)) return nullptr;
  TerminalCaps caps;
  const char* colorterm = std::getenv("COLORTERM");
  if (!DeriveTerminalCaps(entry, colorterm ? colorterm : "", &caps, error)) return nullptr;

  std::unique_ptr<TerminalFrontEnd> front(new TerminalFrontEnd);
  front->state_ = std::make_unique<State>(std::move(session), caps);
  State& s = *front->state_;
  s.session->Size(&s.startColumns, &s.startRows);
  s.presenter.SetTerminalSize(s.startColumns, s.startRows);
  s.pagePresenter.SetTerminalSize(s.startColumns, s.startRows);
  s.terminalRows = s.startRows;
  s.standardOutputIsTerminal = IsControllingTerminal(STDOUT_FILENO);

  // What gives the screen back, on every way out: plain attributes, the terminal's own
  // cursor look, a visible cursor, the main screen (or, without one, a cleared screen).
  std::string restore = std::string(escape::kResetPen) + caps.resetCursorStyle + caps.showCursor;
  if (caps.exitAltScreen.empty()) {
    restore.append(escape::kHome).append(escape::kEraseScreen);
  } else {
    restore += caps.exitAltScreen;
  }
  s.session->Take(caps.enterAltScreen, restore);
  return front;
}

TerminalFrontEnd::~TerminalFrontEnd() {
  if (state_) Restore();
}

PcConfig TerminalFrontEnd::PcSetup() const {
  PcConfig config;
  config.rows =
      static_cast<uint16_t>(std::clamp<int>(state_->startRows, kMinScreenRows, kMaxScreenRows));
  config.monochrome = state_->caps.colours == ColourDepth::kNone;
  return config;
}

bool TerminalFrontEnd::StandardOutputIsTerminal() const {
  return state_->standardOutputIsTerminal;
}

void TerminalFrontEnd::Restore() {
  State& s = *state_;
  if (s.restored) return;
  s.restored = true;
  s.session->Release();
}

void TerminalFrontEnd::Flush() {
  State& s = *state_;
  std::string& out = s.pageShownBy != nullptr ? s.pagePresenter.Output() : s.presenter.Output();
  if (out.empty() || s.restored) {
    out.clear();
    return;
  }
  const bool written = s.session->Write(out);
  out.clear();
  if (!written) {
    // Part of the frame may be missing: the next one is sent whole.
    s.presenter.Invalidate();
    s.pagePresenter.Invalidate();
    if (TerminalSession::SignalPending()) ServiceSignals();
  }
}

TerminalFrontEnd::Redraw TerminalFrontEnd::TakeSignals() {
  State& s = *state_;
  if (!TerminalSession::SignalPending() || s.restored) return Redraw::kNone;
  const TerminalSession::Events events = s.session->TakeEvents();
  if (events.terminate != 0) {
    s.restored = true;
    s.session->DieBySignal(events.terminate);
  }
  Redraw redraw = events.resized ? Redraw::kWithTheNextFrame : Redraw::kNone;
  if (events.stop != 0) {
    s.session->Suspend(events.stop);
    redraw = Redraw::kNow;
  } else if (events.continued) {
    s.session->Reassert();
    redraw = Redraw::kNow;
  }
  // A signal that ends the program may have come while it waited to be continued: it ends
  // now, and the terminal, given back, gets nothing more.
  if (const int signalNumber = TerminalSession::PendingTermination(); signalNumber != 0) {
    s.restored = true;
    s.session->DieBySignal(signalNumber);
  }
  if (redraw == Redraw::kNone) return redraw;
  int columns = 80;
  int rows = 25;
  s.session->Size(&columns, &rows);
  s.presenter.SetTerminalSize(columns, rows);
  s.pagePresenter.SetTerminalSize(columns, rows);
  s.terminalRows = rows;
  return redraw;
}

void TerminalFrontEnd::ServiceSignals() {
  if (TakeSignals() == Redraw::kNone) return;
  State& s = *state_;
  if (s.pageShownBy != nullptr) {
    // The page's window at the terminal's new size.
    PresentPage(*s.pageShownBy);
    return;
  }
  s.presenter.Refresh(NowMs());
  Flush();
}

FrontEnd::WindowSize TerminalFrontEnd::ViewWindow() const {
  int columns = 80;
  int rows = 25;
  state_->session->Size(&columns, &rows);
  return {.columns = std::max(columns, 1), .rows = std::max(rows, 1)};
}

bool TerminalFrontEnd::PresentPage(const Pc& machine) {
  State& s = *state_;
  const PageWindowSource* page = machine.ShownPage();
  if (page == nullptr) {
    if (s.pageShownBy != nullptr) {
      // The screen comes back whole, as it was before the page.
      s.pageShownBy = nullptr;
      s.presenter.Invalidate();
    }
    return false;
  }
  if (s.pageShownBy == nullptr) s.pagePresenter.Invalidate();
  s.pageShownBy = &machine;
  const WindowSize window = ViewWindow();
  page->ComposeWindow(s.frame, window.columns, window.rows);
  s.pagePresenter.Present(s.frame, NowMs());
  Flush();
  return true;
}

void TerminalFrontEnd::WhileBusy(const Pc& machine, int writableFd) {
  State& s = *state_;
  for (;;) {
    // After a stop the screen comes back as video memory is now, not as it was last shown; a
    // storm of resizes costs nothing until the next frame. Held by an output that takes
    // nothing, there is no next frame: a new size is shown at once.
    const Redraw redraw = TakeSignals();
    if (redraw == Redraw::kNow || (redraw != Redraw::kNone && writableFd >= 0)) Present(machine);
    if (writableFd < 0 || s.restored || s.session->WaitWritable(writableFd)) return;
  }
}

void TerminalFrontEnd::Present(const Pc& machine) {
  ServiceSignals();
  State& s = *state_;
  if (PresentPage(machine)) return;
  CaptureFrame(machine, s.frame);
  s.presenter.Present(s.frame, NowMs());
  Flush();
}

void TerminalFrontEnd::ReadInput(bool readable) {
  State& s = *state_;
  if (!s.pendingKeys.empty()) return;
  std::vector<uint16_t> keys;
  if (readable) {
    uint8_t buffer[kReadBytes];
    const int n = s.session->Read(buffer, kReadBytes);
    if (n < 0 && !s.session->InForeground()) {
      // In the background the terminal is another job's until this one is brought back.
      s.session->WaitForForeground();
      s.presenter.Invalidate();
      return;
    }
    if (n < 0) {
      // The terminal has gone without a hangup signal: end as the hangup would.
      s.restored = true;
      s.session->DieBySignal(SIGHUP);
    }
    if (n > 0) s.decoder.Feed(std::span<const uint8_t>(buffer, size_t(n)), NowMs(), keys);
  }
  s.decoder.Expire(NowMs(), keys);
  s.pendingKeys.insert(s.pendingKeys.end(), keys.begin(), keys.end());
}

void TerminalFrontEnd::TellRowsInSight(Pc& machine) {
  State& s = *state_;
  if (s.terminalRows == s.rowsInSight) return;
  s.rowsInSight = s.terminalRows;
  machine.SetRowsInSight(s.terminalRows);
}

bool TerminalFrontEnd::DeliverKeys(Pc& machine) {
  State& s = *state_;
  bool delivered = false;
  while (!s.pendingKeys.empty() && machine.PushKey(s.pendingKeys.front())) {
    s.pendingKeys.pop_front();
    delivered = true;
  }
  return delivered;
}

void TerminalFrontEnd::PumpInput(Pc& machine, int timeoutMs) {
  State& s = *state_;
  const uint64_t start = NowMs();
  // The terminal is read once on the way in, and again only when the wait says input came:
  // a wait that ends by its time (a blink phase, the Esc timeout) reads nothing.
  bool readable = true;
  for (;;) {
    ServiceSignals();
    if (s.session->TakeInterrupt()) {
      machine.CtrlBreak();
      return;
    }
    if (!s.pendingKeys.empty()) {
      // Keys wait for room in the BIOS buffer; nothing more is read until they fit.
      TellRowsInSight(machine);
      DeliverKeys(machine);
      return;
    }
    ReadInput(readable);
    TellRowsInSight(machine);
    if (DeliverKeys(machine)) return;
    const uint64_t now = NowMs();
    if (timeoutMs >= 0 && now >= start + uint64_t(timeoutMs)) return;
    int wait = timeoutMs < 0 ? -1 : int(start + uint64_t(timeoutMs) - now);
    wait = EarlierWait(wait, s.decoder.MsUntilExpiry(now));
    wait = EarlierWait(wait, s.pageShownBy == nullptr ? s.presenter.MsUntilRefresh(now)
                                                      : s.pagePresenter.MsUntilRefresh(now));
    const TerminalSession::Wake wake = s.session->Wait(wait);
    if (wake == TerminalSession::Wake::kHangup) {
      s.restored = true;
      s.session->DieBySignal(SIGHUP);
    }
    readable = wake == TerminalSession::Wake::kInput;
    // While the program waits, blinking cells go on blinking, on the screen or on a page.
    if (s.pageShownBy == nullptr && s.presenter.MsUntilRefresh(NowMs()) == 0) {
      s.presenter.Refresh(NowMs());
      Flush();
    } else if (s.pageShownBy != nullptr && s.pagePresenter.MsUntilRefresh(NowMs()) == 0) {
      PresentPage(*s.pageShownBy);
    }
  }
}

void TerminalFrontEnd::Bell() {
  state_->session->Write("\a");
}

uint64_t TerminalFrontEnd::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

void TerminalFrontEnd::Sleep(uint32_t delayMs) {
  timespec remaining{time_t(delayMs / 1000), long(delayMs % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
