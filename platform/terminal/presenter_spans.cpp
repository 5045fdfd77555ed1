// SPDX-License-Identifier: MIT
// Rows and spans: a changed row's cells planned as spans of one pen (and the erase of its end),
// sent in reading order or with the spans that fit the current pen first, whichever costs
// fewer bytes.
#include "platform/terminal/terminal_presenter.h"

#include <cstring>

#include "platform/terminal/escape_forms.h"
#include "platform/terminal/presenter_cells.h"

namespace platform {

using namespace presenter;

namespace {

// How many spans past the next one in reading order a frame looks for one that fits the
// current pen.
constexpr int kPenLookAhead = 32;

}  // namespace

void TerminalPresenter::PlanRow(int row) {
  const size_t base = size_t(row) * kColumns;
  const Cell* want = &wanted_[base];
  const Cell* shown = &shown_[base];
  // A terminal that wraps at once would scroll when its last cell is written.
  const int unsafe = !caps_.lastCellSafe && row == termRows_ - 1 ? termColumns_ - 1 : -1;
  const int eraseFrom = int(EraseStart(base, base + kColumns, false) - base);
  for (int c = 0; c < eraseFrom;) {
    if (shown[c] == want[c] || c == unsafe) {
      ++c;
      continue;
    }
    Span span{static_cast<uint16_t>(row), static_cast<uint8_t>(c), 0, false, want[c]};
    for (++c; c < eraseFrom && !(shown[c] == want[c]) && c != unsafe && SamePen(span.pen, want[c]);
         ++c) {
      if (span.pen.flags & kFgAny) span.pen = want[c];
    }
    span.to = static_cast<uint8_t>(c);
    spans_.push_back(span);
  }
  if (eraseFrom < kColumns) {
    spans_.push_back({static_cast<uint16_t>(row), static_cast<uint8_t>(eraseFrom), kColumns, true,
                      want[kColumns - 1]});
  }
}

void TerminalPresenter::SendSpans() {
  if (spans_.empty()) return;
  bool onePen = true;
  for (const Span& span : spans_)
    onePen = onePen && SamePen(span.pen, spans_.front().pen);
  if (onePen) {
    SendSpansInOrder(false, out_, false);
    return;
  }
  // Both orders are counted from the same start (the glyphs are not copied for that); the
  // cheaper one is sent. The shown cells are the same after either.
  const Pen pen = pen_;
  const int row = cursorRow_;
  const int column = cursorColumn_;
  // A span changes cells of its own row only: the rows with spans (in reading order) are
  // kept and put back.
  keptRows_.clear();
  shownBefore_.clear();
  for (const Span& span : spans_) {
    if (!keptRows_.empty() && keptRows_.back() == span.row) continue;
    keptRows_.push_back(span.row);
    const auto at = shown_.begin() + std::ptrdiff_t(size_t(span.row) * kColumns);
    shownBefore_.insert(shownBefore_.end(), at, at + kColumns);
  }
  const auto restart = [&] {
    for (size_t i = 0; i < keptRows_.size(); ++i) {
      const auto from = shownBefore_.begin() + std::ptrdiff_t(i * kColumns);
      std::copy(from, from + kColumns,
                shown_.begin() + std::ptrdiff_t(size_t{keptRows_[i]} * kColumns));
    }
    pen_ = pen;
    cursorRow_ = row;
    cursorColumn_ = column;
  };
  const size_t inOrder = SendSpansInOrder(false, scratch_, true);
  restart();
  const size_t penFirst = SendSpansInOrder(true, scratch_, true);
  restart();
  if (penFirst < inOrder) {
    for (size_t span : order_)
      SendSpan(spans_[span], out_, false);
  } else {
    SendSpansInOrder(false, out_, false);
  }
}

size_t TerminalPresenter::SendSpansInOrder(bool penFirst, std::string& out, bool countOnly) {
  size_t bytes = 0;
  if (!penFirst) {
    for (const Span& span : spans_)
      bytes += SendSpan(span, out, countOnly);
    return bytes;
  }
  // The cheapest to send next of the first span in reading order (the motion there and the
  // change of pen) and the spans a little further on that fit the pen as it is (the motion).
  // The spans not sent yet are a list in reading order; the order taken is kept.
  const size_t count = spans_.size();
  unsentNext_.resize(count + 1);
  unsentPrevious_.resize(count + 1);
  for (size_t i = 0; i <= count; ++i) {
    unsentNext_[i] = i + 1;  // i == count is the list's head, before the first span
    unsentPrevious_[i] = i == 0 ? count : i - 1;
  }
  unsentNext_[count] = 0;
  order_.clear();
  for (size_t first = 0; first < count; first = unsentNext_[count]) {
    size_t pick = first;
    const Span& next = spans_[first];
    size_t best = Motion(next.row, next.from, nullptr) + PenChangeBytes(next.pen);
    int looked = 0;
    for (size_t j = unsentNext_[first]; j < count && looked < kPenLookAhead && best > 0;
         j = unsentNext_[j], ++looked) {
      if (!PenFits(spans_[j].pen, pen_)) continue;
      const size_t cost = Motion(spans_[j].row, spans_[j].from, nullptr);
      if (cost < best) {
        best = cost;
        pick = j;
      }
    }
    bytes += SendSpan(spans_[pick], out, countOnly);
    order_.push_back(pick);
    const size_t before = unsentPrevious_[pick];
    const size_t after = unsentNext_[pick];
    unsentNext_[before] = after;
    if (after < count) unsentPrevious_[after] = before;
  }
  return bytes;
}

size_t TerminalPresenter::SendSpan(const Span& span, std::string& out, bool countOnly) {
  const size_t start = out.size();
  Motion(span.row, span.from, &out);
  AppendPenChange(span.pen, pen_, out);
  const size_t base = size_t(span.row) * kColumns;
  size_t bytes = 0;
  if (span.erase) {
    out += escape::kEraseLine;
    std::fill(shown_.begin() + std::ptrdiff_t(base + span.from),
              shown_.begin() + std::ptrdiff_t(base + kColumns), span.pen);
  } else {
    const Cell* cells = &wanted_[base];
    if (countOnly) {
      for (int c = span.from; c < span.to; ++c)
        bytes += glyphs_[cells[c].glyph].length;
    } else {
      // Each glyph is stored as four bytes, of which its length count.
      const size_t at = out.size();
      out.resize(at + size_t(span.to - span.from) * 3 + 1);
      char* end = out.data() + at;
      for (int c = span.from; c < span.to; ++c) {
        const Glyph& glyph = glyphs_[cells[c].glyph];
        std::memcpy(end, glyph.bytes.data(), glyph.bytes.size());
        end += glyph.length;
      }
      out.resize(size_t(end - out.data()));
    }
    std::copy(cells + span.from, cells + span.to,
              shown_.begin() + std::ptrdiff_t(base + span.from));
    cursorColumn_ = span.to;
    if (cursorColumn_ >= termColumns_) {
      // The cursor waits at the margin (or has wrapped): only an absolute move is sure.
      cursorColumn_ = -1;
      if (!caps_.lastCellSafe) cursorRow_ = -1;
    }
  }
  bytes += out.size() - start;
  if (countOnly) out.resize(start);
  return bytes;
}

}  // namespace platform
