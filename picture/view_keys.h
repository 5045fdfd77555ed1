// SPDX-License-Identifier: MIT
// The keys of a picture's view: what a run of key words typed in the view asks of it. The
// room does not know the keys themselves; the program hands it a lookup (the list's key
// bindings, input/key_mapper), so that the keys that move the list move a view the same way.
// Key words are the BIOS's: scan code high, character low.
#pragma once

#include <cstdint>
#include <span>

namespace picture {

// How a key moves the view through the whole picture: a row, a page, to its first rows or
// its last; sideways a column or the view's width (a page wider than the terminal's view
// only).
enum class ViewMove : uint8_t {
  kRowUp,
  kRowDown,
  kPageUp,
  kPageDown,
  kTop,
  kBottom,
  kLeft,
  kRight,
  kWidthLeft,
  kWidthRight
};

// The other picture a key asks for: the next file of the list or the previous one.
enum class ViewStep : uint8_t { kNext, kPrevious };

struct ViewKey {
  enum class Kind : uint8_t {
    kOther,    // not a key of the view: it ends the view
    kPartial,  // the start of a key sequence of the view (Ctrl-Q of Ctrl-Q R): more to come
    kMove,     // the keys move the view
    kStep,     // the keys ask the program for another picture in its place
  };
  Kind kind = Kind::kOther;
  ViewMove move = ViewMove::kRowUp;  // for kMove
  ViewStep step = ViewStep::kNext;   // for kStep
};

// What the keys typed since the view last moved ask of it, the last of them the newest.
using ViewKeyLookup = ViewKey (*)(std::span<const uint16_t> keys);

}  // namespace picture
