// SPDX-License-Identifier: MIT
// The ANSI control sequences the presenter sends, each form written once over a sink that
// either appends its bytes or only counts them (ByteCount), so that what a choice costs and
// what it sends cannot differ. Rows and columns are 0-based; the sequences count from 1.
// terminal_caps checks the terminal's terminfo entry against these forms (cup, el, ed, csr).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::escape {

constexpr char kEsc = '\x1b';
constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kResetPen = "\x1b[0m";   // SGR 0: plain attributes, default colours
constexpr std::string_view kHome = "\x1b[H";        // the cursor to the top left
constexpr std::string_view kEraseLine = "\x1b[K";   // el: from the cursor to the row's end
constexpr std::string_view kEraseBelow = "\x1b[J";  // ed: from the cursor to the screen's end
constexpr std::string_view kEraseScreen = "\x1b[2J";
constexpr std::string_view kResetRegion = "\x1b[r";  // the scroll region back to the screen

// Appends the bytes.
struct Append {
  std::string& out;
  void Text(std::string_view text) { out += text; }
  void Char(char c) { out += c; }
  void Repeat(char c, int n) { out.append(size_t(n), c); }
  void Number(int n) { out += std::to_string(n); }
};

// Counts the bytes.
struct ByteCount {
  size_t bytes = 0;
  void Text(std::string_view text) { bytes += text.size(); }
  void Char(char) { ++bytes; }
  void Repeat(char, int n) { bytes += size_t(n); }
  void Number(int n) {
    size_t digits = 1;
    for (; n >= 10; n /= 10)
      ++digits;
    bytes += digits;
  }
};

// CSI n final, with n left out when it is 1 (cuu, cud, cuf, cub with a count).
template <class Sink>
void CountedCsi(Sink& sink, int n, char final) {
  sink.Text(kCsi);
  if (n != 1) sink.Number(n);
  sink.Char(final);
}

// The cursor to a cell (cup): CSI row ; column H, the column left out at the left margin and
// both at the top left.
template <class Sink>
void CursorAddress(Sink& sink, int row, int column) {
  sink.Text(kCsi);
  if (row > 0 || column > 0) sink.Number(row + 1);
  if (column > 0) {
    sink.Char(';');
    sink.Number(column + 1);
  }
  sink.Char('H');
}

// The scroll region set to the screen's first rows (csr): CSI 1 ; rows r.
template <class Sink>
void ScrollRegion(Sink& sink, int rows) {
  sink.Text(kCsi);
  sink.Text("1;");
  sink.Number(rows);
  sink.Char('r');
}

inline std::string CursorAddressText(int row, int column) {
  std::string text;
  Append sink{text};
  CursorAddress(sink, row, column);
  return text;
}

}  // namespace platform::escape
