// SPDX-License-Identifier: MIT
// Showing, hiding and stacking windows: what a window covers is saved when it is shown and put
// back when it is hidden, with the screen state (the screen layer's window, TextAttribute, the
// cursor, the mouse range) of the window that was current before it.
#include <bitset>

#include "window/window.h"

namespace window {

namespace {

// Packs a corner with the row in the high byte and the column in the low byte, as HandBackCurrent
// takes it apart: row 4, column 19 is 0x0413.
uint16_t CornerWord(uint8_t row, uint8_t column) {
  return platform::MakeWord(row, column);
}

// The window at the far end of the current-window chain: the one shown first of those still
// shown, whose saved state is the screen's before any window.
TextWindow* FirstOfChain(TextWindow* current) {
  // Without a current window the result is null, which Uncover and Cover both test for.
  TextWindow* first = current;
  while (first != nullptr && first->previousCurrent != nullptr)
    first = first->previousCurrent;
  return first;
}

}  // namespace

// ---- becoming and ceasing to be the current window

void TextWindow::SuspendWindow() {
  // Stores in the window what ResumeWindow later needs to give it the screen back: the live cursor
  // and, for a confined mouse, the pointer. It has to run while the window's own cursor is still
  // on the screen.
  screen::Screen& s = TheScreen();
  cursorX = s.CursorColumn();
  cursorY = s.CursorRow();
  // While output goes to a copy the window keeps the type it had, which is why Uncover suspends
  // the top window before it redirects. A type beyond NoCursor is not stored either.
  if (layer_->WritingToDisplay()) {
    uint8_t type = s.CurrentCursorType();
    if (type <= screen::NoCursor) cursorType = type;
  }
  input::Mouse& mouse = layer_->TheMouse();
  if (mouse.MouseDriverPresent && Has(WinMouseConfined)) {
    uint8_t buttons = 0;
    mouse.ReadMousePosition(mouseX, mouseY, buttons);
    mouseVisible = mouse.PointerShown ? 1 : 0;
  }
}

void TextWindow::ApplyMouseRange() {
  input::Mouse& mouse = layer_->TheMouse();
  if (!mouse.MouseDriverPresent) return;
  // WinMouseFree wins when both options are set, and with neither the range stays as it is. A free
  // pointer is not moved, while a confined one returns to where SuspendWindow left it. The
  // confined range is the outer rectangle, so the pointer can reach the border.
  if (Has(WinMouseFree)) {
    const screen::ScreenState& state = TheScreen().state;
    mouse.SetMouseRange(1, 1, static_cast<uint8_t>(state.ScreenColumns),
                        static_cast<uint8_t>(state.ScreenRows));
  } else if (Has(WinMouseConfined)) {
    mouse.SetMouseRange(static_cast<uint8_t>(frame.outerX1), static_cast<uint8_t>(frame.outerY1),
                        static_cast<uint8_t>(frame.outerX2), static_cast<uint8_t>(frame.outerY2));
    mouse.MoveMouseTo(mouseX, mouseY);
    mouse.RestorePointer(mouseVisible != 0);
  }
}

void TextWindow::ResumeWindow() {
  // Sets only the state around the cells. The interior is not drawn here, because hiding the
  // window above has already put back what it covered.
  screen::Screen& s = TheScreen();
  s.DefineWindow(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                 static_cast<uint8_t>(y2));
  s.state.TextAttribute = s.PickAttribute(textAttr, textAttrMono);
  s.MoveCursorTo(cursorX, cursorY);
  ApplyMouseRange();
  if (layer_->WritingToDisplay()) ChooseWindowCursor(cursorType);
}

void TextWindow::RestoreSavedMouse() {
  // These fields are filled by SaveScreenState only when a driver is present and the window has a
  // mouse option, so callers must make the same test first, as HandBackCurrent does.
  input::Mouse& mouse = layer_->TheMouse();
  mouse.SetMouseRange(savedMouseX1, savedMouseY1, savedMouseX2, savedMouseY2);
  mouse.MoveMouseTo(savedMouseX, savedMouseY);
  mouse.RestorePointer(savedMouseVisible != 0);
}

void TextWindow::HandBackCurrent() {
  // Called on the window that is leaving, after CurrentWindow has been set to its successor: the
  // saved fields belong to the leaving window, while the state resumed is the successor's.
  screen::Screen& s = TheScreen();
  if (layer_->TheMouse().MouseDriverPresent && Has(WinMouseConfined | WinMouseFree)) {
    RestoreSavedMouse();
  }
  if (TextWindow* p = layer_->CurrentWindow; p != nullptr) {
    // SuspendCurrent drew the alternate frame when this window stopped being current, and the
    // cells just put back still show it.
    if (p->Has(WinAltFrame)) {
      p->frame.Draw();
      p->frameInUse = &p->frame;
    }
    p->ResumeWindow();
    return;
  }
  screen::ScreenState& state = s.state;
  // No window is left, so the screen returns to what SaveScreenState found before this one was
  // shown. The words are split as CornerWord packed them.
  state.WindowLeft = static_cast<uint8_t>(savedWindowMin);
  state.WindowTop = static_cast<uint8_t>(savedWindowMin >> 8);
  state.WindowRight = static_cast<uint8_t>(savedWindowMax);
  state.WindowBottom = static_cast<uint8_t>(savedWindowMax >> 8);
  state.TextAttribute = savedAttr;
  // Off the screen the saved shape is not applied. ChangeShownRect sets it once output goes to the
  // display again, if the window has stayed hidden.
  s.ReinstateCursorState(savedCursorPos,
                         layer_->WritingToDisplay() ? savedCursorShape : uint16_t{0x2000});
}

TextWindow::SavedScreen TextWindow::SavedState() const {
  // The values are matched by position, so their order must follow the members of SavedScreen;
  // SetSavedState is the counterpart that writes them back by name.
  return {savedAttr,      savedWindowMin, savedWindowMax, savedCursorShape,
          savedCursorPos, savedMouseX1,   savedMouseY1,   savedMouseX2,
          savedMouseY2,   savedMouseX,    savedMouseY,    savedMouseVisible};
}

void TextWindow::SetSavedState(const SavedScreen& saved) {
  savedAttr = saved.attr;
  savedWindowMin = saved.windowMin;
  savedWindowMax = saved.windowMax;
  savedCursorShape = saved.cursorShape;
  savedCursorPos = saved.cursorPos;
  savedMouseX1 = saved.mouseX1;
  savedMouseY1 = saved.mouseY1;
  savedMouseX2 = saved.mouseX2;
  savedMouseY2 = saved.mouseY2;
  savedMouseX = saved.mouseX;
  savedMouseY = saved.mouseY;
  savedMouseVisible = saved.mouseVisible;
}

void TextWindow::MakeCurrent() {
  layer_->CurrentWindow = this;
}

// Nothing to do at this level. SuspendCurrent calls it before the alternate frame is drawn, and
// Hide while the layer still names this window as current.
void TextWindow::LosingCurrent() {}

// ---- Text level

void TextWindow::SaveScreenState(bool display) {
  screen::Screen& s = TheScreen();
  WindowLayer& layer = *layer_;
  uint16_t shape = 0;
  s.CaptureCursorState(savedCursorPos, shape);
  // Off the screen the captured shape is not the one to go back to, so it is taken from the
  // current window's cursor type. Without a current window the older value stays, and
  // ChangeShownRect relies on that when showing the window again fails.
  if (display) {
    savedCursorShape = shape;
  } else if (layer.CurrentWindow != nullptr) {
    savedCursorShape = layer.CursorShapeOf(layer.CurrentWindow->cursorType);
  }
  savedWindowMin = CornerWord(s.state.WindowTop, s.state.WindowLeft);
  savedWindowMax = CornerWord(s.state.WindowBottom, s.state.WindowRight);
  savedAttr = s.state.TextAttribute;
  input::Mouse& mouse = layer.TheMouse();
  // The mouse state is saved only for windows that change it; RestoreSavedMouse is called under
  // the same condition.
  if (mouse.MouseDriverPresent && Has(WinMouseConfined | WinMouseFree)) {
    savedMouseX1 = mouse.MouseRange.left;
    savedMouseY1 = mouse.MouseRange.top;
    savedMouseX2 = mouse.MouseRange.right;
    savedMouseY2 = mouse.MouseRange.bottom;
    uint8_t buttons = 0;
    mouse.ReadMousePosition(savedMouseX, savedMouseY, buttons);
    savedMouseVisible = mouse.PointerShown ? 1 : 0;
  }
}

bool TextWindow::SuspendCurrent() {
  TextWindow* p = layer_->CurrentWindow;
  // True means that this window was current already and nothing was suspended. False also covers
  // the case of no current window at all.
  if (p == this) return true;
  if (p != nullptr) {
    p->SuspendWindow();
    // The text level is named outright: the layered SaveContents goes through BeginDrawing, which
    // may start an uncovering.
    p->TextWindow::SaveContents();
    if (p->Has(WinAltFrame)) {
      p->LosingCurrent();
      // Drawn after the contents are saved and before Show saves the cells beneath the new window,
      // so those cells include the alternate frame.
      p->altFrame.Draw();
      p->frameInUse = &p->altFrame;
    }
  }
  return false;
}

bool TextWindow::SaveCellsBeneath() {
  // Nothing to save counts as success, since Show treats false as a shortage of memory.
  if (Has(WinNoSaveBeneath)) return true;
  // The cells beneath need a buffer: built now with WinSaveBeneathWhenShown, and built again
  // when a change of rectangle ran out of memory for it.
  bool ready = beneath.buffer != nullptr;
  if (Has(WinSaveBeneathWhenShown)) {
    // The old buffer is given up first, so that two are not held at once.
    beneath.Destroy(false);
    ready = beneath.Init(*layer_, static_cast<uint8_t>(frame.outerX1),
                         static_cast<uint8_t>(frame.outerY1), static_cast<uint8_t>(frame.outerX2),
                         static_cast<uint8_t>(frame.outerY2));
  } else if (!ready) {
    beneath.SetRectFresh(static_cast<uint8_t>(frame.outerX1), static_cast<uint8_t>(frame.outerY1),
                         static_cast<uint8_t>(frame.outerX2), static_cast<uint8_t>(frame.outerY2));
    // The failure travels in the return value, and Show records it as kNoMemory in frame.status,
    // so the buffer's own status is cleared.
    beneath.status = 0;
    ready = beneath.buffer != nullptr;
  }
  // Must happen before DrawShown, or the window would save its own picture as what lies beneath
  // it.
  if (ready) beneath.SaveCells();
  return ready;
}

void TextWindow::DrawShown(bool display) {
  screen::Screen& s = TheScreen();
  if (display && drawHook != nullptr) drawHook(*this);
  // hasCells becomes true with the first SaveContents, so a window shown for the first time is
  // cleared instead, and one without WinClearOnShow leaves the present cells in its interior.
  if (Has(WinKeepContents) && contents.hasCells) {
    contents.RestoreCells();
  } else if (Has(WinClearOnShow)) {
    PointerHidden hidden(layer_->TheMouse());
    s.FillRectangle(x1, y1, x2, y2, fillChar, s.PickAttribute(textAttr, textAttrMono));
  }
  frame.Draw();
  frameInUse = &frame;
}

// Works on a shown window too: it then becomes current and has its contents drawn again, but
// nothing beneath it is saved a second time and its place in the chain stays.
void TextWindow::Show() {
  screen::Screen& s = TheScreen();
  WindowLayer& layer = *layer_;
  const bool display = layer.WritingToDisplay();
  const bool shown = Has(WinShown);
  // Comes before anything else, as the lines below replace the screen's window, attribute and
  // cursor with this window's own.
  if (!shown) SaveScreenState(display);
  const bool wasCurrent = SuspendCurrent();

  // This window takes the screen: its window, attribute and cursor.
  s.UseNoCursor();
  s.DefineWindow(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                 static_cast<uint8_t>(y2));
  s.state.TextAttribute = s.PickAttribute(textAttr, textAttrMono);
  // CurrentWindow still names the window before this one, so the link has to be made ahead of
  // MakeCurrent.
  if (!wasCurrent && !shown) previousCurrent = layer.CurrentWindow;
  MakeCurrent();
  s.MoveCursorTo(cursorX, cursorY);

  if (!shown) {
    if (!SaveCellsBeneath()) {
      // Not shown after all: the window that was current gets the screen back, so that no
      // window stays current without being on the screen.
      frame.status = screen::kNoMemory;
      if (!wasCurrent) {
        // MakeCurrent has already run, so the chain is stepped back by hand before the screen is
        // handed over.
        layer.CurrentWindow = previousCurrent;
        HandBackCurrent();
      }
      return;
    }
    options |= WinShown;
    DrawShown(display);
  } else if (Has(WinAltFrame) && !wasCurrent) {
    // Shown already, behind its alternate frame: the frame of the current window again.
    frame.Draw();
    frameInUse = &frame;
  }
  // Follows the restored or cleared interior, so an override draws on top of it.
  DrawContents();
  ApplyMouseRange();
  if (display) ChooseWindowCursor(cursorType);
}

void TextWindow::Hide() {
  if (!Has(WinShown)) return;
  screen::Screen& s = TheScreen();
  WindowLayer& layer = *layer_;
  const bool isCurrent = layer.CurrentWindow == this;
  if (isCurrent) {
    // The cursor and contents are taken while the window is still on the screen; RestoreCells
    // below overwrites them. A window that is not current had both saved by SuspendCurrent.
    SuspendWindow();
    TextWindow::SaveContents();
    s.UseNoCursor();
  }
  if (layer.WritingToDisplay() && eraseHook != nullptr) eraseHook(*this);
  if (!Has(WinNoSaveBeneath)) {
    beneath.RestoreCells();
    if (Has(WinSaveBeneathWhenShown)) beneath.Destroy(false);
  }
  if (isCurrent) {
    LosingCurrent();
    layer.CurrentWindow = previousCurrent;
  } else {
    // Takes the window out of the middle of the chain: with C leading to B and B to A, hiding B
    // makes C lead to A.
    for (TextWindow* w = layer.CurrentWindow; w != nullptr; w = w->previousCurrent) {
      if (w->previousCurrent == this) {
        w->previousCurrent = previousCurrent;
        break;
      }
    }
  }
  options &= ~WinShown;
  // Another window is current and the screen state is its own, so there is nothing to hand back.
  if (!isCurrent) return;
  HandBackCurrent();
}

void TextWindow::ClearInterior() {
  screen::Screen& s = TheScreen();
  PointerHidden hidden(layer_->TheMouse());
  s.FillRectangle(x1, y1, x2, y2, fillChar, s.PickAttribute(textAttr, textAttrMono));
}

void TextWindow::SaveContents() {
  if (!Has(WinKeepContents)) return;
  contents.SaveCells();
  // Tells DrawShown to put these cells back instead of clearing the interior.
  contents.hasCells = true;
}

void TextWindow::DrawContents() {}

void TextWindow::BringToFront() {
  if (!Has(WinShown)) Show();
}

void TextWindow::SetScrollRanges(int32_t, int32_t, int32_t, int32_t) {}

void TextWindow::SetScrollPositions(int32_t, int32_t) {}

// ---- Layered level

bool LayeredWindow::Init(WindowLayer& layer, uint8_t left, uint8_t top, uint8_t right,
                         uint8_t bottom, const AttributeSet& attributes,
                         WindowOptions windowOptions) {
  windowNumber = 0;
  // The stack belongs to the layer and is shared by its windows; each window only points at it.
  stack = &layer.OpenWindows;
  numberHook = nullptr;
  children = nullptr;
  activeChild = nullptr;
  parent = nullptr;
  return TextWindow::Init(layer, left, top, right, bottom, attributes, windowOptions);
}

void LayeredWindow::Destroy(bool release) {
  // The child list: none is ever built.
  children = nullptr;
  activeChild = nullptr;
  options &= ~WinHasChildren;
  // A window without a layer has no stack or screen to leave, so only its fields are reset.
  if (layer_ != nullptr && Has(WinShown)) {
    if (InFocusChain()) {
      Hide();
    } else {
      // A covered window: the windows above it are taken away for a moment so that what it
      // covers can be put back; when that cannot be done it leaves without touching the
      // screen, never staying behind in the stack.
      Uncovered taken;
      // Hide refuses a window outside the focus chain; Uncover makes this one current so that Hide
      // accepts it, and Cover shows the others again.
      if (Uncover(taken)) {
        Hide();
        Cover(taken);
      }
    }
    Withdraw();
  }
  windowNumber = 0;
  numberHook = nullptr;
  parent = nullptr;
  TextWindow::Destroy(release);
}

bool LayeredWindow::InFocusChain() {
  // A window counts as in focus when it is current itself, when it is a child whose parent or
  // sibling is current, or when one of its own children is.
  if (HasFocus()) return true;
  const TextWindow* current = layer_->CurrentWindow;
  auto holds = [current](const screen::PointerStack* list) {
    if (list == nullptr) return false;
    // Stack entries count from 1 up to and including StackDepth, here and in the other loops.
    for (uint16_t i = 1; i <= list->StackDepth(); ++i) {
      if (list->EntryAt(i) == current) return true;
    }
    return false;
  };
  if (Has(WinIsChild) && parent != nullptr && (parent->HasFocus() || holds(parent->children))) {
    return true;
  }
  return Has(WinHasChildren) && holds(children);
}

void LayeredWindow::AssignNumber() {
  std::bitset<2048> taken;
  for (uint16_t i = 1; i <= stack->StackDepth(); ++i) {
    const auto* w = static_cast<const LayeredWindow*>(stack->WindowAt(i));
    // bitset::set throws for positions out of range, so numbers of 2048 and above are passed over.
    if (w != nullptr && w != this && w->windowNumber < 2048) taken.set(w->windowNumber);
  }
  windowNumber = 0;
  // Takes the lowest free number: with 1 and 3 in use the window gets 2. 0 stands for no number
  // and is what remains when 1 to 2047 are all taken.
  for (uint16_t n = 1; n < 2048; ++n) {
    if (!taken.test(n)) {
      windowNumber = n;
      break;
    }
  }
  if (numberHook != nullptr) numberHook(*this);
}

void LayeredWindow::Show() {
  if (Has(WinShown)) {
    // Show does not raise a covered window; BringToFront does.
    if (InFocusChain()) {
      DrawContents();
    } else {
      ReportError(kErrNotActive);
    }
    return;
  }
  // During an uncovering, Hide leaves the number in place, so a window shown again keeps the one
  // it had.
  if (!stack->IsUncovering()) AssignNumber();
  const uint16_t depth = stack->StackDepth();
  // Pushed before anything is drawn, so that a full stack is noticed while the screen is
  // untouched. PushEntry gives no result; an unchanged depth shows the failure.
  stack->PushEntry(static_cast<TextWindow*>(this));
  if (stack->StackDepth() == depth) {
    // The stack could not grow: the window is not shown at all.
    windowNumber = 0;
    ReportError(screen::kNoMemory);
    return;
  }
  TextWindow::Show();
  // The text level can fail for lack of memory for the cells beneath, and the entry pushed above
  // must not stay for a window that is not on the screen.
  if (!Has(WinShown)) LeaveStack();
}

void LayeredWindow::LeaveStack() {
  stack->Remove(this);
  windowNumber = 0;
}

void LayeredWindow::Hide() {
  if (!Has(WinShown)) {
    ReportError(kErrNotShown);
    return;
  }
  if (!InFocusChain()) {
    ReportError(kErrNotActive);
    return;
  }
  TextWindow::Hide();
  // While uncovering, the window is coming back, so its number is kept for the next Show.
  if (!stack->IsUncovering()) windowNumber = 0;
  if (stack->TopWindow() == this) stack->PopEntry();
}

void LayeredWindow::DrawContents() {
  if (children == nullptr) return;
  for (uint16_t i = 1; i <= children->StackDepth(); ++i) {
    auto* child = static_cast<LayeredWindow*>(children->EntryAt(i));
    if (child != nullptr && child->Has(WinShown)) child->DrawContents();
  }
}

// ---- uncovering: the windows above a covered one taken away into the stack's off-screen copy

bool LayeredWindow::Uncover(Uncovered& taken) {
  // Hides the windows above this one and makes it current, all inside an off-screen copy. Each
  // return of false comes before the redirection, so a caller owes a Cover only after true, and
  // then on each path out.
  StackOfWindows& st = *stack;
  screen::Screen& s = TheScreen();
  const uint16_t level = st.LevelOf(this);
  taken.level = level;
  // One uncovering at a time: a second would hide windows the first still counts on.
  if (st.IsUncovering() || level == 0) {
    ReportError(kErrNotActive);
    return false;
  }
  const uint16_t depth = st.StackDepth();
  for (uint16_t i = static_cast<uint16_t>(level + 1); i <= depth; ++i) {
    // Hiding a window loses its interior unless it is kept or can be drawn again, so the options
    // of the windows above are checked before the first of them is hidden.
    if (!st.WindowAt(i)->Has(WinKeepContents | WinRedrawable)) {
      ReportError(kErrNotActive);
      return false;
    }
  }
  OffscreenBuffer& copy = st.stackScreen;
  // A copy of the right size is used again; otherwise it is built anew for the present number of
  // columns and rows.
  if (copy.vsBlock == nullptr || copy.vsColumns != s.state.WriteColumns ||
      copy.vsRows != s.state.WriteRows) {
    copy.Destroy(false);
    if (!copy.Init(*layer_, s.state.WriteColumns, s.state.WriteRows)) {
      ReportError(screen::kNoMemory);
      return false;
    }
  }
  // Done while output still goes to the display, because SuspendWindow reads the cursor type only
  // then.
  if (TextWindow* top = st.TopWindow(); top != nullptr && top == layer_->CurrentWindow) {
    top->SuspendWindow();
    top->TextWindow::SaveContents();
  }
  // The first of the chain may be hidden and shown again inside the copy, which overwrites its
  // saved fields, so they are set aside now.
  if (const TextWindow* first = FirstOfChain(layer_->CurrentWindow); first != nullptr) {
    taken.first = first->SavedState();
  }
  copy.CopyScreenIn();
  copy.Redirect();
  st.stackFlags |= StackOfWindows::Uncovering;
  // Hiding pops entries and StackDepth shrinks, so the old depth is kept for Cover.
  st.UncoverDepth = depth;
  // From the top down, since each window saved the cells beneath it with the lower ones already
  // drawn. Level 2 of 5 hides 5, 4 and then 3.
  for (uint16_t i = depth; i > level; --i) {
    TextWindow* w = st.WindowAt(i);
    // The layered Hide accepts only windows in the focus chain; the text level's Show makes this
    // one current without pushing it again.
    if (!w->InFocusChain()) w->TextWindow::Show();
    w->Hide();
  }
  if (!InFocusChain()) TextWindow::Show();
  return true;
}

void LayeredWindow::Cover(const Uncovered& taken) {
  StackOfWindows& st = *stack;
  const uint16_t level = taken.level;
  // Popped slots keep their pointers; each window pushed back lands at or below the slot it
  // is read from, so none is overwritten before it is read.
  for (uint16_t i = static_cast<uint16_t>(level + 1); i <= st.UncoverDepth; ++i) {
    TextWindow* w = st.WindowAt(i);
    // From the bottom up, so the old order returns and each window saves the right cells beneath
    // it.
    if (w != nullptr && w != this) w->Show();
  }
  // Windows shown again inside the copy saved the copy's state; the first of the chain gives
  // back the screen's state from before any window.
  if (TextWindow* first = FirstOfChain(layer_->CurrentWindow); first != nullptr) {
    first->SetSavedState(taken.first);
  }
  // Output goes back to the display before the finished picture is copied there. The flag is
  // cleared only after the windows are shown, as it is what lets them keep their numbers.
  st.stackScreen.EndRedirect();
  st.stackScreen.CopyScreenOut();
  st.stackScreen.Destroy(false);
  st.stackFlags &= static_cast<uint16_t>(~StackOfWindows::Uncovering);
  st.UncoverDepth = 0;
  // Show left the cursor shape alone inside the copy, so the top window's is chosen now.
  if (TextWindow* top = st.TopWindow(); top != nullptr) top->ChooseWindowCursor(top->cursorType);
}

void LayeredWindow::BringToFront() {
  if (!Has(WinShown)) {
    Show();
    return;
  }
  if (InFocusChain()) {
    DrawContents();
    return;
  }
  Uncovered taken;
  if (!Uncover(taken)) return;
  const uint16_t level = taken.level;
  // Now on top of what was below it: taken away as well, the others shown again, and it last.
  Hide();
  StackOfWindows& st = *stack;
  const uint16_t depth = st.UncoverDepth;
  // With windows A, B, C and D, raising B (level 2, depth 4) leaves A on the stack; C moves from
  // slot 3 to 2, D from 4 to 3, and B is then shown in slot 4.
  for (uint16_t i = static_cast<uint16_t>(level + 1); i <= depth; ++i) {
    TextWindow* w = st.WindowAt(i);
    if (w != nullptr && w != this) w->Show();
  }
  Show();
  st.UncoverDepth = level;  // nothing is left for Cover to show
  Cover(taken);
}

bool LayeredWindow::BeginDrawing(Drawing& drawing) {
  // A hidden window is not covered, so it passes straight through and the text level decides what
  // to do with it.
  drawing.covered = Has(WinShown) && !InFocusChain();
  if (drawing.covered) {
    // Cleared so that the test below sees only errors from Uncover.
    DiscardErrors();
    drawing.uncovered = Uncover(drawing.taken);
    if (TextWindow::FirstPendingError() != 0) {
      if (drawing.uncovered) Cover(drawing.taken);
      return false;
    }
  }
  // Read after the uncovering, which changes the current window; EndDrawing puts this value back.
  drawing.current = layer_->CurrentWindow;
  drawing.target = this;
  if (activeChild != nullptr) {
    drawing.target = activeChild;
    // The active child stands in as the current window for the length of the drawing, so that work
    // which depends on the focus is done for it.
    layer_->CurrentWindow = activeChild;
  }
  return true;
}

void LayeredWindow::EndDrawing(const Drawing& drawing) {
  // Put back before Cover, which follows the chain from CurrentWindow. Call this only after
  // BeginDrawing gave true.
  layer_->CurrentWindow = drawing.current;
  if (drawing.uncovered) Cover(drawing.taken);
}

void LayeredWindow::ClearInterior() {
  Drawing drawing;
  if (!BeginDrawing(drawing)) return;
  // The qualified call goes directly to the text level, past the layered version that would begin
  // a second drawing; the methods below do the same.
  drawing.target->TextWindow::ClearInterior();
  drawing.target->MoveCursor(1, 1);
  EndDrawing(drawing);
}

void LayeredWindow::SaveContents() {
  Drawing drawing;
  if (!BeginDrawing(drawing)) return;
  drawing.target->TextWindow::SaveContents();
  EndDrawing(drawing);
}

void LayeredWindow::SetScrollRanges(int32_t columnLeast, int32_t columnGreatest, int32_t rowLeast,
                                    int32_t rowGreatest) {
  Drawing drawing;
  if (!BeginDrawing(drawing)) return;
  drawing.target->TextWindow::SetScrollRanges(columnLeast, columnGreatest, rowLeast, rowGreatest);
  EndDrawing(drawing);
}

void LayeredWindow::SetScrollPositions(int32_t column, int32_t row) {
  Drawing drawing;
  if (!BeginDrawing(drawing)) return;
  drawing.target->TextWindow::SetScrollPositions(column, row);
  EndDrawing(drawing);
}

void LayeredWindow::ScrollColumns(int16_t count) {
  Drawing drawing;
  if (!BeginDrawing(drawing)) return;
  drawing.target->TextWindow::ScrollColumns(count);
  EndDrawing(drawing);
}

void LayeredWindow::ScrollRows(int16_t count) {
  Drawing drawing;
  if (!BeginDrawing(drawing)) return;
  // For a covered window the rows move in the off-screen copy, and Cover then brings the result to
  // the display. A hidden one gets its error from ReadyToScroll.
  drawing.target->TextWindow::ScrollRows(count);
  EndDrawing(drawing);
}

}  // namespace window
