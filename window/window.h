// SPDX-License-Identifier: MIT
// The window family: WindowRect (the interior and its limits), TextWindow (attributes,
// options, frames, saved cells, cursor and mouse state; showing and hiding), LayeredWindow
// (the stack of shown windows, numbers, uncovering) and KeyedWindow (the command loop, the last
// command and errors). The 40 virtual operations are declared in their fixed slot order:
// slot 0 Destroy (the object base), 1 to 35 by TextWindow, 36 by LayeredWindow, 37 to 39 by
// KeyedWindow.
//
// Coordinates are 1-based screen columns and rows; the interior is (x1, y1) to (x2, y2), both
// corners inclusive, and the outer rectangle is the primary frame's (the interior plus the
// border). MoveCursor and CursorPosition take window-relative positions, (1, 1) being the
// interior's top-left cell. Attributes are kept as colour/monochrome pairs and one member is
// picked at each write.
//
// Every window reaches the screen, the mouse and the layer's state (OpenWindows,
// CurrentWindow) through the WindowLayer it was built with. Operations never throw: a window
// records an error code (ReportError) and a constructor leaves its code in ConstructStatus.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "input/key_mapper.h"
#include "screen/objects.h"
#include "screen/screen.h"
#include "window/cell_block.h"
#include "window/errors.h"
#include "window/frame.h"
#include "window/options.h"
#include "window/window_layer.h"

namespace window {

class TextWindow;
class LayeredWindow;
class KeyedWindow;

// Procedures a window calls with itself.
using WindowHook = void (*)(TextWindow& window);
using NumberHook = void (*)(LayeredWindow& window);

// ---- WindowRect: the interior rectangle and the limits

class WindowRect : public screen::BaseObject {
 public:
  explicit WindowRect(screen::Screen& screen) : BaseObject(screen) {}

  // Stores the rectangle and the default limits (sizes at least 1, greatest size and position
  // the screen's); fails with 8100 when x1 > x2 or y1 > y2.
  bool Init(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);

  uint16_t InteriorWidth() const { return static_cast<uint16_t>(x2 - x1 + 1); }
  uint16_t InteriorHeight() const { return static_cast<uint16_t>(y2 - y1 + 1); }
  void SetSizeBounds(uint8_t leastWidth, uint8_t leastHeight, uint8_t greatestWidth,
                     uint8_t greatestHeight);

  uint16_t x1 = 0;
  uint16_t x2 = 0;
  uint16_t y1 = 0;
  uint16_t y2 = 0;
  uint16_t minWidth = 1;
  uint16_t minHeight = 1;
  uint16_t maxWidth = 0;
  uint16_t maxHeight = 0;
  uint16_t minX = 1;
  uint16_t minY = 1;
  uint16_t maxX = 0;
  uint16_t maxY = 0;
  uint16_t zoomX1 = 0;
  uint16_t zoomX2 = 0;
  uint16_t zoomY1 = 0;
  uint16_t zoomY2 = 0;
};

// ---- TextWindow

class TextWindow : public WindowRect {
 public:
  explicit TextWindow(screen::Screen& screen);

  // Builds the window hidden and not current over the interior (x1, y1, x2, y2) with pair 0 of
  // attributes as its text attribute. Fails with 8100 when the interior or its border leaves
  // the screen, with 8 when a saved-cell buffer does not fit the heap; a failed construction
  // gives back everything it took.
  bool Init(WindowLayer& layer, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
            const AttributeSet& attributes, WindowOptions windowOptions);

  // Slot 0: hides a shown window, then destroys the frames and the saved cells.
  void Destroy(bool release) override;
  virtual void DiscardErrors();                                                    // 1
  virtual void Show();                                                             // 2
  virtual void ClearInterior();                                                    // 3
  virtual void Hide();                                                             // 4
  virtual void BringToFront();                                                     // 5
  virtual void Interact();                                                         // 6
  virtual void ReportError(uint16_t code);                                         // 7
  virtual uint16_t TakeLastError();                                                // 8
  virtual uint16_t FirstPendingError();                                            // 9
  virtual void SetRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);  // 10
  virtual void MoveBy(int16_t columns, int16_t rows);                              // 11
  virtual void ResizeBy(int16_t columns, int16_t rows);                            // 12
  virtual void Zoom();                                                             // 13
  virtual void Unzoom();                                                           // 14
  virtual void SetTextAttributes(uint8_t colour, uint8_t mono);                    // 15
  virtual void SetFillChar(uint8_t character);                                     // 16
  virtual void MoveCursor(uint16_t column, uint16_t row);                          // 17
  virtual void CursorPosition(uint16_t& column, uint16_t& row);                    // 18
  virtual bool IsShown();                                                          // 19
  virtual bool InFocusChain();                                                     // 20
  virtual bool IsZoomed();                                                         // 21
  virtual WindowFrame* PrimaryFrame();                                             // 22
  virtual WindowFrame* AlternateFrame();                                           // 23
  virtual WindowFrame* ActiveFrame();                                              // 24
  virtual void DrawContents();                                                     // 25
  virtual void MakeCurrent();                                                      // 26
  virtual void LosingCurrent();                                                    // 27
  virtual void SaveContents();                                                     // 28
  virtual void SetScrollRanges(int32_t columnLeast, int32_t columnGreatest,        // 29
                               int32_t rowLeast, int32_t rowGreatest);
  virtual void SetScrollPositions(int32_t column, int32_t row);               // 30
  virtual void ScrollColumns(int16_t count);                                  // 31
  virtual void ScrollRows(int16_t count);                                     // 32
  virtual void KeepCursorInside(uint8_t oldX1, uint8_t oldY1, uint8_t oldX2,  // 33
                                uint8_t oldY2);
  virtual void RelayoutFrames(uint8_t outerLeft, uint8_t outerTop, uint8_t outerRight,  // 34
                              uint8_t outerBottom);
  virtual void GrowLimits(int16_t columns, int16_t rows);  // 35

  // ---- other operations
  bool HasFocus() const;
  // The first error pending at the Text level (the window's status, its frames and regions),
  // not cleared, whatever later levels make of FirstPendingError.
  uint16_t TextPendingError() { return TextWindow::FirstPendingError(); }
  // cursorType := type, shown at once when the window is current (0 thin, 1 thick, 2 full,
  // any other value hidden).
  void ChooseWindowCursor(uint8_t type);
  // The outer rectangle's limits, in the window and in both frames.
  void SetPositionLimits(uint8_t leastX, uint8_t leastY, uint8_t greatestX, uint8_t greatestY);
  // Replaces the text of a header of the primary frame and, when the window is current,
  // draws it (the whole frame when the new text leaves cells of the old one uncovered).
  void SetHeaderText(uint8_t number, std::string_view text);
  bool HeaderVisible(uint8_t number) const;
  // The smallest rectangle holding the interior, both frames and every header's extent.
  void BoundingRect(uint8_t& left, uint8_t& top, uint8_t& right, uint8_t& bottom,
                    bool includeAttachments) const;
  // Records the cursor (and, when the window keeps it, the mouse) of a window that stops
  // being current; makes a shown window's screen state effective again.
  void SuspendWindow();
  void ResumeWindow();
  // Classifies a screen cell against the active frame: 8 interior, 9 inside the border, 10
  // outside, 0-7 corners and sides; the code goes to mouseRegion.
  uint8_t MouseHitTest(uint8_t column, uint8_t row);

  WindowLayer& Layer() const { return *layer_; }

  // The screen state a window saved when it was shown (what it gives back when no window
  // remains current), as one record that can pass from one window to another.
  struct SavedScreen {
    uint8_t attr = 0;
    uint16_t windowMin = 0, windowMax = 0, cursorShape = 0, cursorPos = 0;
    uint8_t mouseX1 = 0, mouseY1 = 0, mouseX2 = 0, mouseY2 = 0;
    uint8_t mouseX = 0, mouseY = 0, mouseVisible = 0;
  };
  SavedScreen SavedState() const;
  void SetSavedState(const SavedScreen& saved);

  uint8_t textAttr = 0;
  uint8_t textAttrMono = 0;
  WindowOptions options = 0;
  uint8_t fillChar = ' ';
  uint16_t status = 0;
  uint8_t cursorType = 0;
  uint8_t cursorX = 0;
  uint8_t cursorY = 0;
  uint8_t mouseRegion = 10;
  uint8_t mouseHotSpot = 0;
  uint32_t mouseValue = 0;
  uint8_t savedAttr = 0;
  uint16_t savedWindowMin = 0;  // the screen layer's window corner, row high, column low
  uint16_t savedWindowMax = 0;
  uint16_t savedCursorShape = 0;
  uint16_t savedCursorPos = 0;  // 1-based, row high, column low
  uint8_t mouseX = 0;
  uint8_t mouseY = 0;
  uint8_t mouseVisible = 0;
  uint8_t savedMouseX1 = 0;
  uint8_t savedMouseY1 = 0;
  uint8_t savedMouseX2 = 0;
  uint8_t savedMouseY2 = 0;
  uint8_t savedMouseX = 0;
  uint8_t savedMouseY = 0;
  uint8_t savedMouseVisible = 0;
  WindowFrame frame;
  WindowFrame altFrame;
  CellBlock contents;
  CellBlock beneath;
  WindowHook drawHook = nullptr;
  WindowHook eraseHook = nullptr;
  TextWindow* previousCurrent = nullptr;
  WindowFrame* frameInUse = nullptr;

  // True when any of bits is set in options.
  bool Has(WindowOptions bits) const { return (options & bits) != 0; }

 protected:
  // Checks a new interior against the limits and gives the outer rectangle it would have.
  bool CheckRect(uint8_t nx1, uint8_t ny1, uint8_t nx2, uint8_t ny2, uint8_t& ox1, uint8_t& oy1,
                 uint8_t& ox2, uint8_t& oy2) const;
  void ApplyRect(uint8_t nx1, uint8_t ny1, uint8_t nx2, uint8_t ny2, uint8_t ox1, uint8_t oy1,
                 uint8_t ox2, uint8_t oy2);
  void ChangeHiddenRect(uint8_t nx1, uint8_t ny1, uint8_t nx2, uint8_t ny2);
  void ChangeShownRect(uint8_t nx1, uint8_t ny1, uint8_t nx2, uint8_t ny2);
  // The end of a window's turn as the current one: the window shown before it (or the screen
  // state saved when it was shown) takes the screen layer's window, attribute and cursor.
  void HandBackCurrent();
  // Takes the window out of the current-window chain and the stack without touching the
  // screen: for a window that is going away.
  void Withdraw();
  // A scroll needs a shown window (18101 otherwise) and a count other than 0.
  bool ReadyToScroll(int16_t count);
  // The mouse state the window saved when it was shown, put back.
  void RestoreSavedMouse();
  void ApplyMouseRange();

  WindowLayer* layer_ = nullptr;

 private:
  // The steps of Show; display: writes go to the display, not to an off-screen copy. The
  // screen state this window gives back when it is hidden: the cursor, the screen layer's
  // window and attribute, and the mouse when the window governs it.
  void SaveScreenState(bool display);
  // The window current until now stops being current (its state recorded, its contents saved,
  // its alternate frame drawn); true when that window is this one.
  bool SuspendCurrent();
  // Saves the cells the window is about to cover, when it saves them at all; false when no
  // buffer for them could be had.
  bool SaveCellsBeneath();
  // A window just put on the screen: the draw hook, its kept contents or a cleared interior,
  // its frame.
  void DrawShown(bool display);
};

// ---- LayeredWindow

class LayeredWindow : public TextWindow {
 public:
  explicit LayeredWindow(screen::Screen& screen) : TextWindow(screen) {}

  bool Init(WindowLayer& layer, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
            const AttributeSet& attributes, WindowOptions windowOptions);

  void Destroy(bool release) override;
  void Show() override;
  void ClearInterior() override;
  void Hide() override;
  void BringToFront() override;
  void SetRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) override;
  void ResizeBy(int16_t columns, int16_t rows) override;
  bool InFocusChain() override;
  void DrawContents() override;
  void SaveContents() override;
  void SetScrollRanges(int32_t columnLeast, int32_t columnGreatest, int32_t rowLeast,
                       int32_t rowGreatest) override;
  void SetScrollPositions(int32_t column, int32_t row) override;
  void ScrollColumns(int16_t count) override;
  void ScrollRows(int16_t count) override;
  virtual void AssignNumber();  // 36

  uint16_t windowNumber = 0;
  StackOfWindows* stack = nullptr;
  NumberHook numberHook = nullptr;
  screen::PointerStack* children = nullptr;  // never built: the system has no child windows
  LayeredWindow* activeChild = nullptr;
  LayeredWindow* parent = nullptr;

 protected:
  // What an uncovering must put back: the window's stack position and the screen state that
  // the first window of the current-window chain gives back, which must stay with whichever
  // window ends up first.
  struct Uncovered {
    uint16_t level = 0;
    TextWindow::SavedScreen first;
  };
  // What a drawing operation needs to put back afterwards.
  struct Drawing {
    bool covered = false;
    bool uncovered = false;
    Uncovered taken;
    TextWindow* current = nullptr;
    TextWindow* target = nullptr;
  };
  // Uncovers a covered window and picks the drawing target; false when the operation must be
  // abandoned (everything is then put back already).
  bool BeginDrawing(Drawing& drawing);
  void EndDrawing(const Drawing& drawing);
  // Takes the windows above this one off the screen into the stack's off-screen copy; false
  // with an error reported when it cannot.
  bool Uncover(Uncovered& taken);
  // Shows the windows taken away again (those above the window's old position), then the copy
  // on the screen in one pass.
  void Cover(const Uncovered& taken);
  // A rectangle change framed by uncovering, as ResizeBy and SetRect need it.
  void ChangeFramed(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool resize,
                    int16_t columns, int16_t rows);
  // Leaves the stack after a show that failed or a change that left the window hidden.
  void LeaveStack();
};

// ---- KeyedWindow

class KeyedWindow : public LayeredWindow {
 public:
  explicit KeyedWindow(screen::Screen& screen) : LayeredWindow(screen) {}

  // keys may be null (GetNextCommand then reports 8108); unit is handed to the help and error
  // procedures.
  bool Init(WindowLayer& layer, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
            const AttributeSet& attributes, WindowOptions windowOptions, input::KeyMapper* keys,
            uint8_t unit);

  void Destroy(bool release) override;
  void DiscardErrors() override;
  void Interact() override;
  void ReportError(uint16_t code) override;
  uint16_t TakeLastError() override;
  uint16_t FirstPendingError() override;
  // Slot 37: the loop body, supplied by the levels above; returns at once here.
  virtual void CommandLoop();
  // Slot 38: lastCommand and lastKey from the key mapper.
  virtual void GetNextCommand();
  // Slot 39: a help request handed to the key mapper.
  virtual void RequestHelp(uint16_t topic);

  // The window that receives commands and errors: the active child, else the window itself.
  KeyedWindow& TargetWindow();
  input::CommandCode QueryLastCommand();
  void SetLastCommand(input::CommandCode code);
  // Records code (status and the target's lastError) and, unless it is a multiple of 10000,
  // hands it to the error procedure; afterwards codes of classes 1 to 3 are dropped from
  // lastError, the others stay pending.
  void ReportErrorText(uint16_t code, std::string_view message);
  const std::bitset<256>* ExitChars();

  uint16_t helpTopic = 0;
  input::CommandCode lastCommand = 0;
  input::KeyWord lastKey = 0;
  input::KeyMapper* keyMapper = nullptr;
  input::ErrorProcedure errorProcedure = nullptr;
  uint16_t lastError = 0;
  uint8_t unitCode = 0;
  const std::bitset<256>* exitChars = nullptr;
};

}  // namespace window
