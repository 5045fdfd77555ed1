// SPDX-License-Identifier: MIT
// The pen: the one place where a cell's look becomes SGR parameters (the bytes and their count
// from one form), and whether a cell fits a pen or two cells share one.
#include "platform/terminal/terminal_presenter.h"

#include <string_view>

#include "platform/terminal/escape_forms.h"
#include "platform/terminal/presenter_cells.h"

namespace platform {

using namespace presenter;

TerminalPresenter::PenSteps TerminalPresenter::StepsFor(const Cell& cell, const Pen& pen) const {
  const bool colour = ColourMode();
  const bool fgAny = cell.flags & kFgAny;
  const bool wantBold = WantsBold(cell);
  const bool wantUnderline = cell.flags & kUnderline;
  const bool wantReverse = cell.flags & kReverse;
  PenSteps steps;
  // Attributes are switched off with a reset, which every terminal knows (a VT100 has no
  // SGR 22, 24 or 27); the colours are then set again.
  steps.reset = !pen.known || ((pen.flags & kUnderline) && !wantUnderline) ||
                ((pen.flags & kReverse) && !wantReverse) ||
                (!fgAny && (pen.flags & kBold) && !wantBold);
  const uint8_t flags = steps.reset ? 0 : pen.flags;
  steps.bold = wantBold && !fgAny && !(flags & kBold);
  steps.underline = wantUnderline && !(flags & kUnderline);
  steps.reverse = wantReverse && !(flags & kReverse);
  if (colour) {
    steps.fg = !fgAny && (steps.reset || pen.fg != colours_.ForegroundSet(cell.fg));
    steps.bg = steps.reset || pen.bg != cell.bg;
  }
  return steps;
}

template <class Sink>
void TerminalPresenter::PenSequence(const PenSteps& steps, const Cell& cell, Sink& sink) const {
  bool first = true;
  const auto add = [&](std::string_view parameter) {
    sink.Text(first ? escape::kCsi : ";");
    sink.Text(parameter);
    first = false;
  };
  if (steps.reset) add("0");
  if (steps.bold) add("1");
  if (steps.underline) add("4");
  if (steps.reverse) add("7");
  if (steps.fg) add(colours_.Foreground(cell.fg));
  if (steps.bg) add(colours_.Background(cell.bg));
  sink.Char('m');
}

void TerminalPresenter::AppendPenChange(const Cell& cell, Pen& pen, std::string& out) const {
  const PenSteps steps = StepsFor(cell, pen);
  if (!steps.Any()) return;
  escape::Append sink{out};
  PenSequence(steps, cell, sink);
  if (steps.reset) pen = {true, kNoColour, kNoColour, 0};
  if (steps.bold) pen.flags |= kBold;
  if (steps.underline) pen.flags |= kUnderline;
  if (steps.reverse) pen.flags |= kReverse;
  if (steps.fg) pen.fg = colours_.ForegroundSet(cell.fg);
  if (steps.bg) pen.bg = cell.bg;
}

size_t TerminalPresenter::PenChangeBytes(const Cell& cell) const {
  const PenSteps steps = StepsFor(cell, pen_);
  if (!steps.Any()) return 0;
  escape::ByteCount count;
  PenSequence(steps, cell, count);
  return count.bytes;
}

}  // namespace platform
