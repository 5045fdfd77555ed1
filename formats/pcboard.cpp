// SPDX-License-Identifier: MIT
// PCBoard (PCB): text whose colours are @X codes, a background and a foreground hex digit (a
// background 8-F blinks unless iCE colours are asked for); @X00 saves the current colour and
// @XFF brings it back. Of the other @ macros, @CLS@ clears the page, @POS:n@ moves on to
// column n of the line, and the rest (words of capitals between two @, which a board replaced
// by its own text) show nothing; any other @ is text. LF goes to the next row, CR to column 0,
// TAB on to the next multiple of 8; 0x1A ends the file; every other byte is a glyph; lines wrap
// at the page's width.
#include <array>
#include <string_view>

#include "formats/byte_reader.h"
#include "formats/cell_cursor.h"
#include "formats/decode.h"

namespace formats {
namespace {

constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kInitialAttribute = 0x07;
// The longest macro looked at after its @, closing @ included.
constexpr size_t kMostMacroBytes = 16;

// The bytes of the text, with a few that were looked ahead at and given back.
class Text {
 public:
  explicit Text(ByteReader& in) : in_(in) {}
  // The next byte; false from the end-of-file byte on.
  bool Next(uint8_t& b) {
    if (back_ > 0) {
      b = given_[--back_];
      return true;
    }
    ended_ = ended_ || !in_.Next(b) || b == kEndOfFile;
    return !ended_;
  }
  // Gives bytes back to be read again, first one first.
  void GiveBack(std::span<const uint8_t> bytes) {
    for (size_t i = bytes.size(); i-- > 0;)
      given_[back_++] = bytes[i];
  }

 private:
  ByteReader& in_;
  std::array<uint8_t, kMostMacroBytes + 1> given_{};
  size_t back_ = 0;
  bool ended_ = false;
};

int HexDigit(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  return -1;
}

bool IsMacroByte(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == ':';
}

}  // namespace

canvas::Page DecodePcBoard(const FileFacts& facts, const sauce::ReadAtFunction& readAt) {
  canvas::Page page(facts.width);
  page.nonBlink = facts.ice;
  ByteReader in(readAt, 0, facts.dataBytes);
  Text text(in);
  CellCursor at(page);
  uint8_t attribute = kInitialAttribute;
  uint8_t saved = kInitialAttribute;

  // After an @: a colour code or a macro, taken; anything else given back, the @ then text.
  const auto macro = [&]() {
    std::array<uint8_t, kMostMacroBytes> looked{};
    size_t n = 0;
    const auto giveBack = [&] {
      text.GiveBack(std::span(looked).first(n));
      return false;
    };
    if (!text.Next(looked[n++])) return giveBack();
    if (looked[0] == 'X' || looked[0] == 'x') {
      while (n < 3 && text.Next(looked[n]))
        ++n;
      const int high = n == 3 ? HexDigit(looked[1]) : -1;
      const int low = n == 3 ? HexDigit(looked[2]) : -1;
      if (high < 0 || low < 0) return giveBack();
      const auto code = static_cast<uint8_t>(high << 4 | low);
      if (code == 0x00) {
        saved = attribute;
      } else if (code == 0xFF) {
        attribute = saved;
      } else {
        attribute = code;
      }
      return true;
    }
    // A word of capitals (digits and ':' after the first) closed by an @.
    while (IsMacroByte(looked[n - 1]) && n < looked.size() && text.Next(looked[n]))
      ++n;
    if (n < 2 || looked[n - 1] != '@' || looked[0] < 'A' || looked[0] > 'Z') return giveBack();
    const std::string_view word(reinterpret_cast<const char*>(looked.data()), n - 1);
    if (word == "CLS") {
      page.Clear();
      at.Restart();
    } else if (word.starts_with("POS:")) {
      int column = 0;
      for (const char c : word.substr(4))
        column =
            (column >= 0 && column < 10000 && c >= '0' && c <= '9') ? column * 10 + (c - '0') : -1;
      if (column - 1 > at.Column()) at.MoveTo(at.Row(), column - 1);
    }
    return true;
  };

  uint8_t b = 0;
  while (text.Next(b)) {
    switch (b) {
      case '\n':
        at.NewLine();
        break;
      case '\r':
        at.MoveTo(at.Row(), 0);
        break;
      case '\t':
        do {
          at.Put({' ', attribute});
        } while (at.Column() % 8 != 0);
        break;
      case '@':
        if (!macro()) at.Put({'@', attribute});
        break;
      default:
        at.Put({b, attribute});
        break;
    }
  }
  at.Finish();
  return page;
}

}  // namespace formats
