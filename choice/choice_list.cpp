// SPDX-License-Identifier: MIT
// The choice list's model and layout: construction, the grid's geometry, placing the current
// item and keeping it visible, item texts with their padding, which items may be current, and
// fitting the window to the items. Rows and columns are 1-based (see choice_list.h).
#include "choice/choice_list.h"

#include <algorithm>

namespace choice {

using window::WinRedrawable;

bool ChoiceList::Init(ChoiceLayer& layer, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                      const window::AttributeSet& attributes, window::WindowOptions windowOptions,
                      uint8_t itemWidth, uint16_t itemCount, ItemSupplierProc supplier,
                      ArrangementProc arrangement, ModeProc mode) {
  GivenLeft = left;
  GivenTop = top;
  GivenRight = right;
  GivenBottom = bottom;
  ListOptions = kChoiceListOptions;
  ListState = 0;
  PadBefore = PadAfter = 0;
  ItemWidth = ColumnWidth = itemWidth;
  ItemCount = itemCount;
  MinItemRows = 1;
  MaxVisibleRows = 0xFFFF;
  ArrangementValid = false;
  Choice = TopRow = CurrentRow = CurrentColumn = 1;

  ItemSupplier = supplier;
  Mode = mode;
  if (Mode != nullptr) Mode(*this);
  BeforeCommandHook = [](ChoiceList&) {};
  CharacterHook = [](ChoiceList&) { return false; };

  FillAttributeTables(attributes);
  ItemAttributes = TheScreen().ColourWanted() ? ColourAttributes.data() : MonoAttributes.data();

  AreaWidth = static_cast<uint8_t>(right - left + 1);
  VisibleRows = static_cast<uint8_t>(bottom - top + 1);
  ComputeLayout();
  // A list of no items keeps one row: a window cannot be built with none.
  const uint8_t rowsNeeded = std::max<uint8_t>(VisibleRows, 1);
  if ((ListOptions & kFitHeightToItems) != 0 && bottom - top + 1 > rowsNeeded) {
    bottom = static_cast<uint8_t>(top + rowsNeeded - 1);
  }

  if (!KeyedWindow::Init(layer.Windows(), left, top, right, bottom, attributes,
                         windowOptions | WinRedrawable, &layer.ChoiceListKeys, 2)) {
    return false;
  }
  Arrangement = arrangement;
  if (Arrangement != nullptr) Arrangement(*this);
  ChooseWindowCursor(screen::NoCursor);
  return true;
}

void ChoiceList::Destroy(bool release) {
  GivenLeft = GivenTop = GivenRight = GivenBottom = 0;
  ListOptions = 0;
  ItemWidth = ColumnWidth = PadBefore = PadAfter = 0;
  ArrangementValid = false;
  Columns = AreaWidth = VisibleRows = 0;
  ItemCount = MinItemRows = MaxVisibleRows = MaxTopRow = ItemRows = ScrollStep = 0;
  ItemAttributes = nullptr;
  MonoAttributes = {};
  ColourAttributes = {};
  Choice = TopRow = CurrentRow = CurrentColumn = 0;
  Arrangement = nullptr;
  ArrangementOps = nullptr;
  Mode = nullptr;
  CommandEvaluator = nullptr;
  ItemSupplier = nullptr;
  BeforeCommandHook = nullptr;
  CharacterHook = nullptr;
  ListState = 0;
  KeyedWindow::Destroy(release);
}

// ---- geometry

void ChoiceList::ComputeLayout() {
  // An item width of 0 (or an interior of no width) would divide by zero: a column is at
  // least one cell wide, and at least one column is laid out.
  ColumnWidth = SafeWidth(std::min(ItemWidth, AreaWidth));
  Columns = std::max<uint8_t>(1, static_cast<uint8_t>(AreaWidth / ColumnWidth));
  // Rounded up without the 16-bit wrap that would make a long list one row high.
  const uint32_t rows = (uint32_t{Columns} + ItemCount - 1) / Columns;
  ItemRows = static_cast<uint16_t>(rows);
  ItemRows = std::max(ItemRows, MinItemRows);
  ItemRows = std::min(ItemRows, ItemCount);
  VisibleRows = static_cast<uint8_t>(std::min<uint16_t>(VisibleRows, MaxVisibleRows));
  VisibleRows = static_cast<uint8_t>(std::min<uint16_t>(VisibleRows, ItemRows));
}

void ChoiceList::Relayout() {
  AreaWidth = static_cast<uint8_t>(InteriorWidth());
  VisibleRows = static_cast<uint8_t>(InteriorHeight());
  ComputeLayout();
  ComputeScrollLimits();
  AfterLayout();
}

void ChoiceList::AfterLayout() {
  ItemAttributes = TheScreen().ColourWanted() ? ColourAttributes.data() : MonoAttributes.data();
  if ((ListOptions & kWrapWhenAllVisible) != 0 && MaxTopRow == 1) {
    ListState |= WrapAround;
  } else {
    ListState &= ~WrapAround;
  }
  PlaceChoice(Choice, TopRow);
}

void ChoiceList::PlaceChoice(uint16_t item, uint16_t top) {
  if (ArrangementOps != nullptr) ArrangementOps->PlaceChoice(*this, item, top);
}

void ChoiceList::ValidateChoice() {
  if (Choice < 1 || Choice > ItemCount) {
    Choice = 1;
    TopRow = 1;
  }
  if (IsUnselectable(Choice)) SkipUnselectable(input::CmdNone);
  TopRow = std::max<uint16_t>(TopRow, 1);
  TopRow = std::min(TopRow, Choice);
}

bool ChoiceList::IsUnselectable(uint16_t item) {
  if (item < 1 || item > ItemCount) return true;
  uint8_t kind = kOrdinaryItem;
  screen::String255 unused;
  ItemText(item, kFetchKindOnly, kind, unused);
  return kind == kUnselectableItem;
}

void ChoiceList::SkipUnselectable(input::CommandCode direction) {
  const bool backwards = direction == input::CmdDown || direction == input::CmdPageDown ||
                         direction == input::CmdRight || direction == input::CmdEnd;
  const uint16_t start = Choice;
  // One round of the items at most, also when Choice starts outside them.
  bool found = false;
  for (uint32_t step = 0; step < ItemCount && !found; ++step) {
    if (backwards) {
      Choice = Choice <= 1 || Choice > ItemCount ? ItemCount : static_cast<uint16_t>(Choice - 1);
    } else {
      Choice = Choice >= ItemCount ? 1 : static_cast<uint16_t>(Choice + 1);
    }
    found = Choice != start && !IsUnselectable(Choice);
    if (Choice == start) break;
  }
  if (!found) {
    // No item is selectable: the current item rests on item 1, in the top-left cell, so
    // that the grid position still names it.
    Choice = TopRow = CurrentRow = CurrentColumn = 1;
    return;
  }
  PlaceChoice(Choice, TopRow);
}

// ---- items

void ChoiceList::FetchItem(uint16_t item, uint8_t mode, uint8_t& kind, screen::String255& text) {
  if (ItemSupplier != nullptr) ItemSupplier(*this, item, mode, kind, text);
}

void ChoiceList::ItemText(uint16_t item, uint8_t mode, uint8_t& kind, screen::String255& text) {
  if (HasState(FetchingItem)) {
    kind = kUnselectableItem;
    text.Clear();
    return;
  }
  ListState |= FetchingItem;
  FetchItem(item, mode, kind, text);
  if (mode == kFetchText && (PadBefore != 0 || PadAfter != 0)) {
    screen::String255 padded;
    padded.Append(PadBefore, static_cast<char>(fillChar));
    padded.Append(std::string_view(text));
    padded.Append(PadAfter, static_cast<char>(fillChar));
    text = padded;
  }
  ListState &= ~FetchingItem;
}

void ChoiceList::BeforeCommand() {
  if (BeforeCommandHook != nullptr) BeforeCommandHook(*this);
}

bool ChoiceList::OnCharacter() {
  return CharacterHook != nullptr && CharacterHook(*this);
}

void ChoiceList::MarkItem(uint16_t, bool) {}

bool ChoiceList::ItemMarked(uint16_t) {
  return false;
}

void ChoiceList::SetItemCount(uint16_t count) {
  ItemCount = count;
}

void ChoiceList::SetItemWidth(uint8_t width) {
  ItemWidth = width;
}

void ChoiceList::SetPadding(uint8_t before, uint8_t after) {
  PadBefore = before;
  PadAfter = after;
}

void ChoiceList::SetChoice(uint16_t item, uint16_t top) {
  if (item == 0 || item > ItemCount || IsUnselectable(item)) return;
  Relayout();
  PlaceChoice(item, top);
}

void ChoiceList::SetChoice(uint16_t item) {
  SetChoice(item, TopRow);
}

// ---- fitting the window

namespace {

// The limits of one direction of a window (width or height).
struct SizeLimits {
  int least, greatest;                   // of the interior
  int edge, greatestEdge;                // the bounding rectangle's far side and its limit
  int outer, leastOuter, greatestOuter;  // of the primary frame
};

// A wanted change of an interior size, cut so that growing stays within the greatest size,
// edge and outer size, and shrinking within the least size and outer size.
int LimitedChange(int change, int size, const SizeLimits& l) {
  if (change > 0) {
    if (size + change > l.greatest) change = l.greatest - size;
    if (l.edge + change > l.greatestEdge) change = l.greatestEdge - l.edge;
    if (l.outer + change > l.greatestOuter) change = l.greatestOuter - l.outer;
  } else if (change < 0) {
    if (size + change < l.least) change = l.least - size;
    if (l.outer + change < l.leastOuter) change = l.leastOuter - l.outer;
  }
  return change;
}

}  // namespace

void ChoiceList::FitWindowToItems() {
  if (Has(window::WinZoomed) || !Has(window::WinResizable) || ItemCount == 0) return;
  uint8_t boundLeft = 0, boundTop = 0, boundRight = 0, boundBottom = 0;
  BoundingRect(boundLeft, boundTop, boundRight, boundBottom, (ListOptions & kFitOuterExtent) != 0);
  ComputeLayout();

  // Width: whole columns, as many as fitted into the given width, at least one.
  const int width = InteriorWidth();
  const int itemWidth = SafeWidth(ItemWidth);
  const int given = GivenRight - GivenLeft + 1;
  const int dW =
      LimitedChange(itemWidth * std::max(1, given / itemWidth) - width, width,
                    {minWidth, maxWidth, boundRight, maxX, frame.outerX2 - frame.outerX1 + 1,
                     frame.minOuterWidth, frame.maxOuterWidth});
  AreaWidth = static_cast<uint8_t>(width + dW);
  ComputeLayout();

  // Height: the item rows.
  const int height = InteriorHeight();
  const int dH =
      LimitedChange(ItemRows - height, height,
                    {minHeight, maxHeight, boundBottom, maxY, frame.outerY2 - frame.outerY1 + 1,
                     frame.minOuterHeight, frame.maxOuterHeight});
  VisibleRows = static_cast<uint8_t>(height + dH);
  ComputeLayout();
  ComputeScrollLimits();
  AfterLayout();

  ResizeBy(static_cast<int16_t>(dW), static_cast<int16_t>(dH));
}

// ---- attribute tables

void ChoiceList::FillAttributeTables(const window::AttributeSet& attributes) {
  // The pairs of each (kind, highlighted): ordinary, then current.
  static constexpr int kPairs[4][2] = {{0, 20}, {23, 24}, {21, 21}, {23, 24}};
  for (int kind = 0; kind < 4; ++kind) {
    for (int highlighted = 0; highlighted < 2; ++highlighted) {
      const window::AttributePair pair = attributes.pairs[kPairs[kind][highlighted]];
      for (int i = 0; i < 4; ++i) {
        ColourAttributes[8 * kind + 4 * highlighted + i] = pair.colour;
        MonoAttributes[8 * kind + 4 * highlighted + i] = pair.mono;
      }
    }
  }
}

uint8_t ChoiceList::ItemAttribute(uint8_t kind, bool highlighted) const {
  // The table has entries for kinds 0 to 3 only; a supplier's other kinds draw as ordinary.
  if (kind > kAlternateItem3) kind = kOrdinaryItem;
  return ItemAttributes[8 * kind + 4 * (highlighted ? 1 : 0)];
}

}  // namespace choice
