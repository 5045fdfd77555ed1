// The headless front end: scripted input, fake clock, captured frames.
#include "platform/headless_front_end.h"

#include <string>

namespace platform {

// One byte for each column, trailing blanks included, so a position in the text is also a column
// on the screen.
std::string Frame::RowText(int row) const {
  std::string text;
  for (int c = 0; c < columns; ++c)
    text.push_back(static_cast<char>(CharAt(row, c)));
  return text;
}

Frame CaptureFrame(const Machine& machine) {
  Frame frame;
  frame.rows = machine.ScreenRows();
  frame.columns = machine.BiosWord(bda::kColumns);
  auto memory = machine.VideoSegment(machine.DisplayedSegment());
  // Each cell takes two bytes, so 25 rows of 80 columns copy 4000. The displayed segment must hold
  // at least that many.
  size_t bytes = size_t{frame.rows} * frame.columns * 2;
  // The cells are copied, so the frame stays as it was while the machine runs on.
  frame.cells.assign(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(bytes));
  frame.cursorPosition = machine.BiosWord(bda::kCursorPosition);
  frame.cursorShape = machine.BiosWord(bda::kCursorShape);
  return frame;
}

// Both characters of a key give the same scan code: 'a' and 'A' share 0x1E and differ only in the
// character byte. A character that no key in the table has gives 0.
uint16_t KeyWordForChar(char c) {
  // Scan codes of the US layout, by the unshifted and shifted characters of each key.
  static constexpr struct {
    uint8_t scan;
    char plain;
    char shifted;
  } kKeys[] = {
      {0x02, '1', '!'},   {0x03, '2', '@'},       {0x04, '3', '#'},   {0x05, '4', '$'},
      {0x06, '5', '%'},   {0x07, '6', '^'},       {0x08, '7', '&'},   {0x09, '8', '*'},
      {0x0A, '9', '('},   {0x0B, '0', ')'},       {0x0C, '-', '_'},   {0x0D, '=', '+'},
      {0x10, 'q', 'Q'},   {0x11, 'w', 'W'},       {0x12, 'e', 'E'},   {0x13, 'r', 'R'},
      {0x14, 't', 'T'},   {0x15, 'y', 'Y'},       {0x16, 'u', 'U'},   {0x17, 'i', 'I'},
      {0x18, 'o', 'O'},   {0x19, 'p', 'P'},       {0x1A, '[', '{'},   {0x1B, ']', '}'},
      {0x1E, 'a', 'A'},   {0x1F, 's', 'S'},       {0x20, 'd', 'D'},   {0x21, 'f', 'F'},
      {0x22, 'g', 'G'},   {0x23, 'h', 'H'},       {0x24, 'j', 'J'},   {0x25, 'k', 'K'},
      {0x26, 'l', 'L'},   {0x27, ';', ':'},       {0x28, '\'', '"'},  {0x29, '`', '~'},
      {0x2B, '\\', '|'},  {0x2C, 'z', 'Z'},       {0x2D, 'x', 'X'},   {0x2E, 'c', 'C'},
      {0x2F, 'v', 'V'},   {0x30, 'b', 'B'},       {0x31, 'n', 'N'},   {0x32, 'm', 'M'},
      {0x33, ',', '<'},   {0x34, '.', '>'},       {0x35, '/', '?'},   {0x39, ' ', ' '},
      {0x1C, '\r', '\r'}, {0x01, '\x1b', '\x1b'}, {0x0F, '\t', '\t'}, {0x0E, '\b', '\b'},
  };
  for (const auto& key : kKeys) {
    if (c == key.plain || c == key.shifted) {
      return MakeWord(key.scan, static_cast<uint8_t>(c));
    }
  }
  return 0;
}

HeadlessFrontEnd& HeadlessFrontEnd::Keys(std::initializer_list<uint16_t> keyWords) {
  for (uint16_t k : keyWords)
    script_.push_back({Event::Kind::kKey, k, 0, {}});
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Type(std::string_view text) {
  for (char c : text) {
    // Characters without a key are dropped silently. Among them is '\n'; Enter has to be written
    // as '\r'.
    if (uint16_t k = KeyWordForChar(c)) Key(k);
  }
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::CtrlBreak() {
  script_.push_back({Event::Kind::kCtrlBreak, 0, 0, {}});
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Idle(uint32_t ms) {
  script_.push_back({Event::Kind::kIdle, 0, ms, {}});
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Then(std::function<void(Machine&)> step) {
  script_.push_back({Event::Kind::kStep, 0, 0, std::move(step)});
  return *this;
}

void HeadlessFrontEnd::Present(const Machine& machine) {
  lastFrame_ = CaptureFrame(machine);
  ++presentCount_;
}

void HeadlessFrontEnd::Sleep(uint32_t delayMs) {
  // Both counters move here, but waits in PumpInput advance only nowMs_, so sleptMs_ keeps to the
  // delays asked for through Sleep.
  nowMs_ += delayMs;
  sleptMs_ += delayMs;
}

void HeadlessFrontEnd::DeliverPendingKeys(Machine& machine) {
  // A key leaves the queue only once the machine has taken it. A refused key stays in front for
  // the next call, which keeps the typed order.
  while (!pendingKeys_.empty() && machine.PushKey(pendingKeys_.front()))
    pendingKeys_.pop_front();
}

void HeadlessFrontEnd::PumpInput(Machine& machine, int timeoutMs) {
  DeliverPendingKeys(machine);
  // Keys typed in a row arrive together, as typed-ahead keys do; any other event ends the
  // delivery, so that a step sees the program at the next point where it looks for input.
  bool delivered = false;
  // A key the machine has no room for stops the script, so that no later event overtakes it.
  while (!script_.empty() && pendingKeys_.empty()) {
    Event& event = script_.front();
    if (event.kind == Event::Kind::kKey) {
      pendingKeys_.push_back(event.keyWord);
      script_.pop_front();
      DeliverPendingKeys(machine);
      delivered = true;
      continue;
    }
    if (delivered) return;
    if (event.kind == Event::Kind::kStep) {
      // The step is moved out and its event removed before it runs, so that it may add to the
      // script itself. Steps in a row all run in the same call.
      auto step = std::move(event.step);
      script_.pop_front();
      step(machine);
      continue;
    }
    if (event.kind == Event::Kind::kCtrlBreak) {
      script_.pop_front();
      machine.CtrlBreak();
      return;
    }
    // Idle: only a wait consumes it.
    if (timeoutMs == 0) return;
    // The clock moves by the event's own length, not by the timeout: an idle of 500 ms met by a
    // wait of 100 ms still adds 500.
    nowMs_ += event.ms;
    script_.pop_front();
    return;
  }
  // A timeout of 0 is only a look for input and never ends the program. Neither does a wait while
  // keys were delivered or still queue for room.
  if (delivered || !pendingKeys_.empty() || timeoutMs == 0) return;
  // The program waits and nothing more will ever come.
  if (timeoutMs > 0) nowMs_ += static_cast<uint64_t>(timeoutMs);
  // A positive timeout has run out on the clock by now, while a negative one adds nothing. Halting
  // keeps a program that waits for input from hanging the run.
  machine.Halt(kExitScriptExhausted);
}

}  // namespace platform
