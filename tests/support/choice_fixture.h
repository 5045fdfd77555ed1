// SPDX-License-Identifier: MIT
// Test support for the choice list: a started headless screen with the window and choice
// layers, the attribute set the program passes, a list whose items are held by the test
// (texts and kinds, with a count of the texts fetched), a run of the list with scripted keys,
// and the interior as it is expected: every visible cell showing
// ItemAt(TopRow, row, column), the current one highlighted, the rest in the ordinary
// attribute. Rows and columns are 1-based screen positions unless named otherwise.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "choice/choice_layer.h"
#include "choice/choice_list.h"
#include "chooser/list_attributes.h"
#include "platform/pc/key_words.h"
#include "tests/support/window_fixture.h"
#include "window/options.h"

namespace testing_support {

// The attribute set the program builds its list with (colour, monochrome).
inline window::AttributeSet ProgramAttributes() {
  return chooser::DirectoryListAttributes;
}

// The layers a list needs, started as the program starts them.
struct ChoiceScreen : WindowScreen {
  explicit ChoiceScreen(platform::MachineConfig config = {})
      : WindowScreen(config), choices(layer) {
    choices.StartChoiceLayer();
  }
  choice::ChoiceLayer choices;
};

// A list of items held by the test: item n has texts[n - 1] and kinds[n - 1] (kind 0 when
// kinds is shorter). Every fetch of a text is counted and every item number asked for is
// kept, so a test can see what a command drew and that no number outside the items was
// asked for. It is destroyed (Destroy(false)) when the test lets go of it.
class TestList : public choice::ChoiceList {
 public:
  using ChoiceList::ChoiceList;
  ~TestList() override { Destroy(false); }

  static void Supply(ChoiceList& list, uint16_t item, uint8_t mode, uint8_t& kind,
                     screen::String255& text) {
    auto& self = static_cast<TestList&>(list);
    self.asked.push_back(item);
    if (item < 1 || item > self.texts.size()) return;  // recorded; the test sees it
    kind = item <= self.kinds.size() ? self.kinds[item - 1] : 0;
    if (mode == choice::kFetchKindOnly) return;
    ++self.textFetches;
    text = self.texts[item - 1];
  }

  std::vector<std::string> texts;
  std::vector<uint8_t> kinds;
  std::vector<uint16_t> asked;
  int textFetches = 0;
};

// "Item 1", "Item 2", ...: texts that tell the items apart on the screen.
inline std::vector<std::string> NumberedTexts(int count) {
  std::vector<std::string> texts;
  for (int n = 1; n <= count; ++n)
    texts.push_back("Item " + std::to_string(n));
  return texts;
}

// Builds list over the interior (left, top)-(right, bottom) with the program's attributes,
// the given window options (a border and the default options unless said otherwise), item
// width and items; true when it was built.
inline bool BuildList(ChoiceScreen& w, TestList& list, uint8_t left, uint8_t top, uint8_t right,
                      uint8_t bottom, uint8_t itemWidth, std::vector<std::string> texts,
                      window::WindowOptions options = window::WinBordered |
                                                      window::DefaultWindowOptions) {
  list.texts = std::move(texts);
  return list.Init(w.choices, left, top, right, bottom, ProgramAttributes(), options, itemWidth,
                   static_cast<uint16_t>(list.texts.size()), TestList::Supply,
                   choice::ArrangeByColumns, choice::SingleChoiceMode);
}

// Interacts with the list with keyWords typed and then Esc, on the machine; answers the
// program's exit code (kExitScriptExhausted when the list read past the script).
inline int Browse(ChoiceScreen& w, choice::ChoiceList& list, std::vector<uint16_t> keyWords,
                  bool thenEsc = true) {
  for (uint16_t key : keyWords)
    w.h.front.Key(key);
  if (thenEsc) w.h.front.Key(platform::key::kEsc);
  return w.h.machine.Run([&] { list.Interact(); });
}

// The interior of a list, one string a row: the characters, and a second string of
// attribute letters ('.' 0x07, '#' 0x70, 'W' 0x0F, '0' 0x00, 'u' 0x01, '?' any other).
struct Interior {
  std::vector<std::string> text;
  std::vector<std::string> attrs;
  friend bool operator==(const Interior&, const Interior&) = default;
};

inline char AttributeLetter(uint8_t attribute) {
  switch (attribute) {
    case 0x07:
      return '.';
    case 0x70:
      return '#';
    case 0x0F:
      return 'W';
    case 0x00:
      return '0';
    case 0x01:
      return 'u';
    default:
      return '?';
  }
}

inline Interior ReadInterior(WindowScreen& w, const window::TextWindow& win) {
  Interior in;
  for (int row = win.y1; row <= win.y2; ++row) {
    std::string text, attrs;
    for (int column = win.x1; column <= win.x2; ++column) {
      text.push_back(static_cast<char>(w.CharAt(row, column)));
      attrs.push_back(AttributeLetter(w.AttrAt(row, column)));
    }
    in.text.push_back(text);
    in.attrs.push_back(attrs);
  }
  return in;
}

inline std::ostream& operator<<(std::ostream& out, const Interior& in) {
  for (size_t i = 0; i < in.text.size(); ++i)
    out << "\n  |" << in.text[i] << "|  " << in.attrs[i];
  return out;
}

// The attribute the program's set gives an item of kind, current or not, on a colour or a
// monochrome display.
inline uint8_t ProgramItemAttribute(uint8_t kind, bool current, bool colour) {
  if (kind == 2) return colour ? 0x00 : 0x01;
  if (current) return 0x70;
  return kind == 0 ? 0x07 : 0x0F;
}

// The interior the grid calls for with the list's TopRow and current cell: each visible cell
// the padded text of ItemAt(TopRow, row, column), cut or filled to ColumnWidth, in the
// program's attribute of its kind (highlighted for the current cell); empty cells, the strip right
// of the columns and the rows below them as fill characters in the ordinary attribute.
inline Interior ExpectedInterior(const TestList& list, bool colour = true) {
  Interior in;
  const int width = list.InteriorWidth();
  for (int row = 1; row <= list.InteriorHeight(); ++row) {
    std::string text(static_cast<size_t>(width), ' ');
    std::string attrs(static_cast<size_t>(width), AttributeLetter(0x07));
    for (int column = 1; row <= list.VisibleRows && column <= list.Columns; ++column) {
      const uint32_t item = uint32_t(list.TopRow) + uint32_t(column - 1) * list.ItemRows + row - 1;
      std::string cell;
      uint8_t kind = 0;
      if (item <= list.ItemCount) {
        cell = std::string(list.PadBefore, ' ') + list.texts[item - 1] +
               std::string(list.PadAfter, ' ');
        kind = item <= list.kinds.size() ? list.kinds[item - 1] : 0;
      }
      cell.resize(list.ColumnWidth, ' ');
      const bool current = row == list.CurrentRow && column == list.CurrentColumn;
      const size_t at = size_t(column - 1) * list.ColumnWidth;
      text.replace(at, cell.size(), cell);
      attrs.replace(at, cell.size(), cell.size(),
                    AttributeLetter(ProgramItemAttribute(kind, current, colour)));
    }
    in.text.push_back(text);
    in.attrs.push_back(attrs);
  }
  return in;
}

}  // namespace testing_support
