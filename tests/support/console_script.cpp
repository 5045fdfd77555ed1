// SPDX-License-Identifier: MIT
// Reading and checking the console test statements.
#include "tests/support/console_script.h"

#include <cstdio>
#include <vector>

#include "platform/terminal/headless_front_end.h"

namespace console_script {
namespace {

// Splits one statement into words; a |...| word keeps what stands between the bars.
std::vector<std::string> Words(std::string_view statement, std::string& error) {
  // A text word keeps its opening bar, so callers can tell it from a plain word and an empty text
  // still gives a word: cells 2 5 |ab| 1f becomes cells, 2, 5, |ab and 1f, and || becomes a lone
  // bar.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < statement.size()) {
    char c = statement[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '|') {
      size_t close = statement.find('|', i + 1);
      if (close == std::string_view::npos) {
        error += "unclosed |text| in: " + std::string(statement) + "\n";
        // The empty result makes Check pass over the statement, so an unclosed text is reported
        // once and not again as unreadable.
        return {};
      }
      words.emplace_back(std::string("|").append(statement.substr(i + 1, close - i - 1)));
      i = close + 1;
    } else {
      // A bar ends a plain word as a blank does, so 3|ab| reads as 3 and |ab.
      size_t end = statement.find_first_of(" \t|", i);
      if (end == std::string_view::npos) end = statement.size();
      words.emplace_back(statement.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// Splits statements at ';' and new lines outside |text|.
std::vector<std::string_view> Statements(std::string_view text) {
  std::vector<std::string_view> out;
  bool inText = false;
  size_t start = 0;
  // The loop runs one step past the last character so that the final statement is cut off without
  // needing a separator after it.
  for (size_t i = 0; i <= text.size(); ++i) {
    // Each bar flips the state, so a text may hold semicolons and new lines but no bar of its own.
    if (i < text.size() && text[i] == '|') inText = !inText;
    if (i == text.size() || (!inText && (text[i] == ';' || text[i] == '\n'))) {
      std::string_view s = text.substr(start, i - start);
      if (s.find_first_not_of(" \t") != std::string_view::npos) out.push_back(s);
      start = i + 1;
    }
  }
  return out;
}

// The whole word must be a number in the given base; value is written only on success, so a
// caller's default survives a failed parse.
bool Number(const std::string& word, int base, int& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, base);
  if (*end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

std::string Hex(int value) {
  // The mask leaves at most two digits, so the buffer is large enough for any int; 7 gives 07.
  char text[8];
  std::snprintf(text, sizeof text, "%02x", value & 0xFF);
  return text;
}

std::string Shown(uint8_t character) {
  if (character >= 0x20 && character < 0x7F) return std::string("'") + char(character) + "'";
  return "0x" + Hex(character);
}

}  // namespace

std::string Bytes(std::string_view caretText) {
  std::string out;
  for (size_t i = 0; i < caretText.size(); ++i) {
    char c = caretText[i];
    // A caret with nothing after it falls through to the other branch and stands for itself.
    if (c == '^' && i + 1 < caretText.size()) {
      char n = caretText[++i];
      // The low five bits make the control byte: [ is 0x5B and gives 0x1B. The ? needs its own
      // case, because masking 0x3F would give 0x1F instead of 0x7F.
      out.push_back(n == '^' ? '^' : n == '?' ? '\x7f' : static_cast<char>(n & 0x1F));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The spans point into bytes and copy nothing, so its storage must outlive them. There is one
// piece more than there are cuts: cuts 2 and 5 in 7 bytes give lengths 2, 3 and 2, and a repeated
// cut gives an empty piece.
std::vector<std::span<const uint8_t>> Pieces(std::string_view bytes,
                                             const std::vector<size_t>& cuts) {
  std::vector<std::span<const uint8_t>> pieces;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const size_t to = i < cuts.size() ? cuts[i] : bytes.size();
    pieces.emplace_back(data + from, to - from);
    from = to;
  }
  return pieces;
}

// Works in two phases. Statements run in order, either editing a model of the expected screen or
// comparing a piece of machine state at once; the cells are compared after the last one. Later
// statements therefore overwrite earlier ones, and a clear after cells wipes them.
std::string Check(const platform::Machine& machine, std::string_view statements,
                  const Outcome& outcome) {
  const platform::Frame frame = platform::CaptureFrame(machine);
  const int columns = frame.columns;
  // The model has the frame's own layout, a character byte then an attribute byte for each cell,
  // row by row, so both can be compared by index.
  std::vector<uint8_t> expected(frame.cells.size());
  for (size_t i = 0; i < expected.size(); i += 2) {
    expected[i] = ' ';
    expected[i + 1] = 0x07;
  }
  auto cellAt = [&](int row, int column) -> uint8_t* {
    if (row < 0 || row >= frame.rows || column < 0 || column >= columns) return nullptr;
    // With 80 columns, row 2 column 5 is cell 165, at byte 330.
    return &expected[(static_cast<size_t>(row) * columns + column) * 2];
  };
  const platform::ConsoleState& state = machine.Console().State();
  std::string errors;

  for (std::string_view statement : Statements(statements)) {
    std::vector<std::string> w = Words(statement, errors);
    if (w.empty()) continue;
    auto bad = [&] { errors += "cannot read: " + std::string(statement) + "\n"; };
    // "row R ..." is "rows R R ...".
    if (w[0] == "row" && w.size() >= 2) {
      // row 3 |ab| 1f becomes rows 3 3 |ab 1f. This must come before verb is bound below, since
      // the insertion may move the words.
      w[0] = "rows";
      w.insert(w.begin() + 1, w[1]);
    }
    // The attribute stays 07 when a rows statement leaves it out.
    int a = 0, b = 0, attribute = 0x07;
    const std::string& verb = w[0];
    if (verb == "cells" && w.size() == 5 && Number(w[1], 10, a) && Number(w[2], 10, b) &&
        w[3][0] == '|' && Number(w[4], 16, attribute)) {
      std::string text = Bytes(std::string_view(w[3]).substr(1));
      for (size_t i = 0; i < text.size(); ++i) {
        // A text does not wrap to the next row: at the right edge cellAt answers null, the
        // statement is reported once and the cells already set stay.
        uint8_t* cell = cellAt(a, b + static_cast<int>(i));
        if (cell == nullptr) {
          bad();
          break;
        }
        cell[0] = static_cast<uint8_t>(text[i]);
        cell[1] = static_cast<uint8_t>(attribute);
      }
    } else if (verb == "rows" && (w.size() == 4 || w.size() == 5) && Number(w[1], 10, a) &&
               Number(w[2], 10, b) && w[3][0] == '|' &&
               (w.size() == 4 || Number(w[4], 16, attribute)) && a <= b &&
               cellAt(a, 0) != nullptr && cellAt(b, 0) != nullptr) {
      std::string text = Bytes(std::string_view(w[3]).substr(1));
      // A text that is too wide is reported, yet the rows still take as much of it as fits.
      if (text.size() > static_cast<size_t>(columns)) bad();
      for (int r = a; r <= b; ++r) {
        for (int c = 0; c < columns; ++c) {
          uint8_t* cell = cellAt(r, c);
          cell[0] = c < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[c]) : ' ';
          cell[1] = static_cast<uint8_t>(attribute);
        }
      }
    } else if (verb == "clear" && w.size() == 2 && Number(w[1], 16, attribute)) {
      for (size_t i = 0; i < expected.size(); i += 2) {
        expected[i] = ' ';
        expected[i + 1] = static_cast<uint8_t>(attribute);
      }
    } else if (verb == "attr" && w.size() == 4 && Number(w[1], 10, a) && Number(w[2], 10, b) &&
               Number(w[3], 16, attribute) && cellAt(a, b) != nullptr) {
      cellAt(a, b)[1] = static_cast<uint8_t>(attribute);
    } else if ((verb == "cursor" || verb == "saved") && w.size() == 3 && Number(w[1], 10, a) &&
               Number(w[2], 10, b)) {
      uint16_t word = verb == "cursor" ? machine.BiosWord(platform::bda::kCursorPosition)
                                       : state.SavedCursorWord();
      // The row is in the high byte and the column in the low one: cursor 2 5 expects 0x0205.
      if (word != (a << 8 | b)) {
        errors += verb + " expected " + std::to_string(a) + " " + std::to_string(b) + ", is " +
                  std::to_string(word >> 8) + " " + std::to_string(word & 0xFF) + "\n";
      }
    } else if (verb == "attribute" && w.size() == 2 && Number(w[1], 16, attribute)) {
      if (state.Attribute() != attribute)
        errors += "attribute expected " + Hex(attribute) + ", is " + Hex(state.Attribute()) + "\n";
    } else if (verb == "wrap" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
      if (state.WrapMode() != (w[1] == "on")) errors += "wrap expected " + w[1] + "\n";
    } else if (verb == "count" && w.size() == 2 && Number(w[1], 10, a)) {
      if (outcome.count != a)
        errors += "count expected " + w[1] + ", is " + std::to_string(outcome.count) + "\n";
    } else if (verb == "bell" && w.size() == 2 && Number(w[1], 10, a)) {
      if (machine.BellCount() != a)
        errors += "bell expected " + w[1] + ", is " + std::to_string(machine.BellCount()) + "\n";
    } else {
      bad();
    }
  }

  int shown = 0;
  for (size_t i = 0; i < expected.size(); i += 2) {
    if (expected[i] == frame.cells[i] && expected[i + 1] == frame.cells[i + 1]) continue;
    // Twelve differing cells are described; the thirteenth gives only the closing line, which
    // keeps a wholly wrong screen readable.
    if (++shown > 12) {
      errors += "... more cells differ\n";
      break;
    }
    const int cell = static_cast<int>(i / 2);
    errors += "cell " + std::to_string(cell / columns) + " " + std::to_string(cell % columns) +
              ": expected " + Shown(expected[i]) + " " + Hex(expected[i + 1]) + ", is " +
              Shown(frame.cells[i]) + " " + Hex(frame.cells[i + 1]) + "\n";
  }
  return errors;
}

}  // namespace console_script
