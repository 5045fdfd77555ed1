// SPDX-License-Identifier: MIT
// The choice list: a keyed window that shows the numbered items 1 to ItemCount of an item
// supplier in a grid inside its interior, keeps one of them current (Choice), scrolls when
// they do not all fit, and ends its command loop when an item is chosen or the list is left.
//
// Grid coordinates: items run down the first column, then down the next. The whole list is
// ItemRows item rows long and Columns columns wide; the interior shows VisibleRows item rows
// of every column, from item row TopRow. Visible rows and columns count from 1 at the
// interior's top-left cell; the cell (r, c) shows ItemAt(TopRow, r, c) and is empty when that
// is above ItemCount. After every operation Choice = ItemAt(TopRow, CurrentRow, CurrentColumn).
// Screen positions are 1-based columns and rows (the window's interior, x1..x2, y1..y2).
//
// Virtual operations: slots 0 to 39 are the keyed window's (Destroy, DrawContents and
// CommandLoop replaced); slots 40 to 46 are added here, in this order: FetchItem, ItemText,
// BeforeCommand, OnCharacter, MarkItem, ItemMarked, ShowMove.
#pragma once

#include <array>
#include <cstdint>

#include "choice/choice_layer.h"
#include "input/commands.h"
#include "screen/short_string.h"
#include "window/options.h"
#include "window/window.h"

namespace choice {

class ChoiceList;

// ItemKind: how an item is drawn and whether it may be current.
constexpr uint8_t kOrdinaryItem = 0;
constexpr uint8_t kAlternateItem = 1;     // drawn in the alternate colours
constexpr uint8_t kUnselectableItem = 2;  // drawn, but never current
constexpr uint8_t kAlternateItem3 = 3;    // drawn like kind 1

// Item fetch modes: 0 the kind and the padded text, 2 the kind only (the text is left alone).
constexpr uint8_t kFetchText = 0;
constexpr uint8_t kFetchKindOnly = 2;

// ListOptions bits. Every list of the system has exactly kChoiceListOptions.
constexpr uint16_t kWrapWhenAllVisible = 0x0001;  // WrapAround when all item rows are visible
constexpr uint16_t kPageToEdgeRow = 0x0004;       // paging lands on the first or last row
constexpr uint16_t kHighlightAlways = 0x0010;     // the current item is always drawn highlighted
constexpr uint16_t kFitHeightToItems = 0x0020;    // construction: no taller than the items need
constexpr uint16_t kFitOuterExtent = 0x0080;      // fitting measures the full outer extent
constexpr uint16_t kMultipleChoice = 0x0200;      // cleared by SingleChoiceMode
constexpr uint16_t kChoiceListOptions = 0x00F5;

// ListState bits.
constexpr uint16_t FetchingItem = 0x0001;
constexpr uint16_t Processing = 0x0002;
constexpr uint16_t WrapAround = 0x0010;

// The error a list with no items reports when it is processed.
constexpr uint16_t kErrNoItems = 28200;
inline constexpr char kNoItemsMessage[] = "No items to pick";

// Attributes by kind and highlight: the entry of (kind, highlighted) is at byte
// 8 * kind + 4 * highlighted and holds its attribute four times; texts use the first.
using ItemAttributeTable = std::array<uint8_t, 32>;

// The procedures a list is given or installs. Each takes the list; a derived list (the file
// chooser) reaches its own state by casting it.
//
// The item supplier: the kind of item (1..ItemCount) and, unless mode is kFetchKindOnly, its
// text. Never asked for an item outside 1..ItemCount.
using ItemSupplierProc = void (*)(ChoiceList& list, uint16_t item, uint8_t mode, uint8_t& kind,
                                  screen::String255& text);
// The arrangement procedure: installs the arrangement operations and sets ArrangementValid.
using ArrangementProc = void (*)(ChoiceList& list);
// The mode procedure: installs the command evaluator.
using ModeProc = void (*)(ChoiceList& list);
// The command evaluator: acts on a command (which it may replace); true ends processing.
using CommandEvaluatorProc = bool (*)(ChoiceList& list, input::CommandCode& command);
// The hooks behind BeforeCommand and OnCharacter.
using BeforeCommandProc = void (*)(ChoiceList& list);
using CharacterProc = bool (*)(ChoiceList& list);

// What an arrangement of the grid supplies. The fourteen edge movements are what the
// movement commands do where the plain step inside the grid does not apply; each changes
// TopRow, CurrentRow and CurrentColumn only (MoveCommand then settles Choice).
struct ArrangementOperations {
  // The item number of the visible cell (row, column) when item row top is at the top; it
  // may exceed ItemCount (an empty cell).
  uint32_t (*ItemAt)(const ChoiceList& list, uint16_t top, uint16_t row, uint16_t column);
  void (*PlaceChoice)(ChoiceList& list, uint16_t item, uint16_t top);
  void (*ComputeScrollLimits)(ChoiceList& list);
  void (*ShowScrollPosition)(ChoiceList& list);
  // The screen update when TopRow has moved by exactly one ScrollStep; false otherwise.
  bool (*ScrollOneRowRedraw)(ChoiceList& list, uint16_t oldChoice, uint16_t oldTop, uint16_t oldRow,
                             uint16_t oldColumn);
  void (*UpAtTopRow)(ChoiceList& list);         // Up in visible row 1
  void (*DownAtBottom)(ChoiceList& list);       // Down in the last row or above an empty cell
  void (*LeftAtFirstCell)(ChoiceList& list);    // Left in row 1, column 1
  void (*LeftAtRowStart)(ChoiceList& list);     // Left in column 1 below row 1
  void (*RightAtLastRow)(ChoiceList& list);     // Right at the end of the last visible row
  void (*RightAtRowEnd)(ChoiceList& list);      // Right at the end of any other row
  void (*PageUpScrolling)(ChoiceList& list);    // Page Up when TopRow > 1
  void (*PageUpToFirstRow)(ChoiceList& list);   // Page Up on the first page, below row 1
  void (*PageUpWrapping)(ChoiceList& list);     // Page Up on the first row of the first page
  void (*PageDownScrolling)(ChoiceList& list);  // Page Down when TopRow < MaxTopRow
  void (*PageDownToLastRow)(ChoiceList& list);  // Page Down on the last page, above the end
  void (*PageDownWrapping)(ChoiceList& list);   // Page Down at the end of the last page
  void (*HomeMove)(ChoiceList& list);
  void (*EndMove)(ChoiceList& list);
};

// The arrangement of the system: items down the columns, all columns scrolling together.
void ArrangeByColumns(ChoiceList& list);
// The mode of the system: one current item, chosen with Enter, the list left with Esc.
void SingleChoiceMode(ChoiceList& list);

class ChoiceList : public window::KeyedWindow {
 public:
  explicit ChoiceList(screen::Screen& screen) : KeyedWindow(screen) {}

  // Builds the list over the interior (left, top)-(right, bottom), made no taller than its
  // item rows need, with windowOptions plus WinRedrawable, ChoiceListKeys, unit code 2 and
  // the hidden cursor. Fails only when the window cannot be built (its ConstructStatus).
  bool Init(ChoiceLayer& layer, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
            const window::AttributeSet& attributes, window::WindowOptions windowOptions,
            uint8_t itemWidth, uint16_t itemCount, ItemSupplierProc supplier,
            ArrangementProc arrangement, ModeProc mode);

  // ---- replaced operations of the keyed window
  void Destroy(bool release) override;
  // Draws every visible cell and what no cell covers, the current item highlighted; with no
  // items, clears the interior.
  void DrawContents() override;
  // ProcessList.
  void CommandLoop() override;

  // ---- added operations, slots 40 to 46
  // The item supplier's answer for item, mode, kind, text.
  virtual void FetchItem(uint16_t item, uint8_t mode, uint8_t& kind, screen::String255& text);
  // The item's kind and, for kFetchText, its text with PadBefore and PadAfter fill characters
  // around it (cut at 255). A fetch started while one is under way gets kind 2, no text.
  virtual void ItemText(uint16_t item, uint8_t mode, uint8_t& kind, screen::String255& text);
  // Called before each command is read; calls the hook (nothing in this system).
  virtual void BeforeCommand();
  // Asked for each character command; calls the hook (false in this system). True ends
  // processing.
  virtual bool OnCharacter();
  // Marking items: a single-choice list keeps no marks. Nothing in this system calls them.
  virtual void MarkItem(uint16_t item, bool marked);
  virtual bool ItemMarked(uint16_t item);
  // The screen update after a command changed Choice or TopRow: the two cells of a move in
  // the page, one scrolled row, or the whole page.
  virtual void ShowMove(uint16_t oldTop, uint16_t oldChoice, uint16_t oldRow, uint16_t oldColumn);

  // ---- the model and its layout
  void SetItemCount(uint16_t count);  // takes effect at the next Relayout
  void SetItemWidth(uint8_t width);   // takes effect at the next ComputeLayout
  void SetPadding(uint8_t before, uint8_t after);
  uint16_t GetChoice() const { return Choice; }
  // Makes item current with top as the wished-for TopRow, after a Relayout; nothing when item
  // is 0, above ItemCount or unselectable. The second form keeps TopRow.
  void SetChoice(uint16_t item, uint16_t top);
  void SetChoice(uint16_t item);
  // Resizes the window to whole columns of the given width and to the item rows, within its
  // limits. Nothing when zoomed, not resizable or empty.
  void FitWindowToItems();

  void ComputeLayout();
  void Relayout();
  void AfterLayout();
  // Choice := item, TopRow := top, then both made valid and Choice made visible by scrolling
  // just enough; CurrentRow and CurrentColumn follow.
  void PlaceChoice(uint16_t item, uint16_t top);
  void ValidateChoice();
  // Moves Choice to the nearest selectable item: backwards for CmdDown, CmdPageDown,
  // CmdRight and CmdEnd, forwards for every other direction (0 included), wrapping at the
  // ends; item 1 when none is selectable.
  void SkipUnselectable(input::CommandCode direction);
  // Above ItemCount (or 0), or of kind 2.
  bool IsUnselectable(uint16_t item);

  // ---- the arrangement operations, through the installed table
  uint32_t ItemAt(uint16_t top, uint16_t row, uint16_t column) const;
  bool CellHoldsItem(uint16_t row, uint16_t column) const;
  void ComputeScrollLimits();
  void ShowScrollPosition();
  bool ScrollOneRowRedraw(uint16_t oldChoice, uint16_t oldTop, uint16_t oldRow, uint16_t oldColumn);

  // ---- drawing
  // Item (empty past ItemCount) in the visible cell (row, column), cut or padded to
  // ColumnWidth, in the attribute of its kind; a highlighted item takes the cursor.
  void DrawItem(uint32_t item, uint16_t row, uint16_t column, bool highlighted);
  void DrawPage(bool showCurrent);
  // The attribute of (kind, highlighted) in the table in use; kinds above 3 draw as kind 0.
  uint8_t ItemAttribute(uint8_t kind, bool highlighted) const;
  uint8_t OrdinaryAttribute() const { return ItemAttribute(kOrdinaryItem, false); }

  // ---- commands
  // Reads and evaluates commands until one ends processing or an error is recorded.
  void ProcessList();
  // The single-choice evaluation of a command; true ends processing.
  bool EvaluateCommand(input::CommandCode& command);
  // Moves the current item as a movement command says; false (moving never ends processing).
  bool MoveCommand(input::CommandCode& command);
  // After a command that did not end processing: whether to draw and read the next key, or
  // to apply the same command again to get past unselectable items.
  void AfterCommand(bool& redraw, uint16_t& last, uint16_t& first);

  // Steps of the movements (used by the arrangement's edge movements).
  void ScrollBackStep();
  void ScrollForwardStep();
  void StepBackInGrid();
  void StepBackInRow();
  // Left past the start of a row: the end of the row above (the last row after row 1).
  void RowStepBack();
  // Right past the end of a row: the start of the row below (row 1 after the last).
  void NextRowStep();

  // ---- fields, in their order
  uint8_t GivenLeft = 0;
  uint8_t GivenTop = 0;
  uint8_t GivenRight = 0;
  uint8_t GivenBottom = 0;
  uint16_t ListOptions = 0;
  uint8_t ItemWidth = 0;
  uint8_t ColumnWidth = 0;
  uint8_t PadBefore = 0;
  uint8_t PadAfter = 0;
  bool ArrangementValid = false;
  uint8_t Columns = 0;
  uint8_t AreaWidth = 0;
  uint8_t VisibleRows = 0;
  uint16_t ItemCount = 0;
  uint16_t MinItemRows = 0;
  uint16_t MaxVisibleRows = 0;
  uint16_t MaxTopRow = 0;
  uint16_t ItemRows = 0;
  uint16_t ScrollStep = 0;
  const uint8_t* ItemAttributes = nullptr;
  ItemAttributeTable MonoAttributes{};
  ItemAttributeTable ColourAttributes{};
  uint16_t Choice = 0;
  uint16_t TopRow = 0;
  uint16_t CurrentRow = 0;
  uint16_t CurrentColumn = 0;
  ArrangementProc Arrangement = nullptr;
  const ArrangementOperations* ArrangementOps = nullptr;
  ModeProc Mode = nullptr;
  CommandEvaluatorProc CommandEvaluator = nullptr;
  ItemSupplierProc ItemSupplier = nullptr;
  BeforeCommandProc BeforeCommandHook = nullptr;
  CharacterProc CharacterHook = nullptr;
  uint16_t ListState = 0;

  bool HasState(uint16_t bits) const { return (ListState & bits) != 0; }

 private:
  void FillAttributeTables(const window::AttributeSet& attributes);
  // A width to divide by: 0 counts as 1.
  static uint8_t SafeWidth(uint8_t width) { return width == 0 ? 1 : width; }
};

}  // namespace choice
