// SPDX-License-Identifier: MIT
// The byte parser of the console device: turns the bytes written to the console into events
// (runs of glyphs, control bytes, complete escape sequences, the swallowed bytes of a music
// string). It keeps its state between calls, so a sequence split across writes at any byte
// gives the same events as one write. Its memory is fixed: a sequence keeps at most 16
// parameters and ends after 256 bytes, a music string after 1024. It knows no screen: its
// positions are byte offsets into the bytes of one Feed, and a sequence's parameters are the
// numbers as written (cursor positions 1-based), for the driver state to make 0-based cells.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

template <typename Screen>
class DriverState;
class ConsoleScreen;
class PageScreen;

// One escape sequence as it ended: ESC [, an optional prefix byte, parameters, optional
// intermediate bytes, a final byte.
struct ControlSequence {
  static constexpr int kMaxParams = 16;
  static constexpr uint16_t kMaxValue = 9999;  // larger numbers count as this
  static constexpr uint16_t kEmpty = 0xFFFF;   // a parameter left empty
  static constexpr uint16_t kString = 0xFFFE;  // a parameter that is a quoted string

  uint8_t prefix = 0;        // '=', '?', '<' or '>' as the first byte after ESC [, else 0
  uint8_t intermediate = 0;  // the first intermediate byte (0x20-0x2F), 0 when there is none
  uint8_t final = 0;         // 0x40-0x7E
  bool malformed = false;    // ':' among the parameters, or a prefix byte that is not first
  uint8_t paramCount = 0;    // parameters kept, 0 to kMaxParams
  // 0 to kMaxValue, kEmpty or kString; only the first paramCount are meaningful.
  std::array<uint16_t, kMaxParams> params{};

  // Parameter i, or kEmpty when the sequence has fewer.
  uint16_t Param(int i) const { return i < paramCount ? params[i] : kEmpty; }
  // Parameter i as a count or position: empty, 0 and a string all mean 1.
  uint16_t Count(int i) const {
    uint16_t v = Param(i);
    return (v == 0 || v > kMaxValue) ? 1 : v;
  }
};

// What the parser hands on, in byte order.
class ConsoleEvents {
 public:
  // Bytes to draw as glyphs, each at the cursor (never a control byte the device acts on; an
  // ESC not followed by '[' comes as a glyph of its own).
  virtual void Glyphs(std::span<const uint8_t> bytes) = 0;
  // BEL, BS, TAB, LF or CR.
  virtual void Control(uint8_t byte) = 0;
  // A sequence that reached its final byte within the length limit, whatever it means.
  virtual void Sequence(const ControlSequence& sequence) = 0;
  // Bytes swallowed by a music string (after ESC [ M), up to and including its 0x0E.
  virtual void MusicBytes(std::span<const uint8_t> bytes) = 0;

 protected:
  ~ConsoleEvents() = default;
};

class ConsoleParser {
 public:
  // A sequence that has not ended this many bytes after ESC [ is dropped.
  static constexpr uint16_t kMaxSequenceBytes = 256;
  // A music string that has not ended after this many bytes ends there.
  static constexpr uint16_t kMaxMusicBytes = 1024;
  static constexpr uint8_t kEndOfFile = 0x1A;

  // Parses the bytes, calling events as each is recognised. Answers the count of bytes before
  // the first end-of-file byte (Ctrl-Z), or bytes.size() when there is none. At an end-of-file
  // byte whatever had begun (a lone ESC, an unfinished sequence, a music string) is dropped,
  // since the file it belonged to has ended, and nothing after it is looked at.
  size_t Feed(std::span<const uint8_t> bytes, ConsoleEvents& events);
  // The same for the driver's state on the screen and on a page, final classes: their events
  // are direct calls instead of virtual ones.
  size_t Feed(std::span<const uint8_t> bytes, DriverState<ConsoleScreen>& state);
  size_t Feed(std::span<const uint8_t> bytes, DriverState<PageScreen>& state);

  // True between sequences: nothing begun is waiting for more bytes.
  bool Idle() const { return state_ == State::kGround; }

  // The file being written has ended: whatever had begun (a lone ESC, an unfinished sequence,
  // a music string) is dropped without effect.
  void EndOfFile() { state_ = State::kGround; }

 private:
  // kEndOfFile: Ground stopped at an end-of-file byte; Feed answers there, back in kGround.
  enum class State : uint8_t {
    kGround,
    kEscape,
    kParams,
    kString,
    kIntermediates,
    kMusic,
    kEndOfFile
  };

  // Feed for either kind of events.
  template <typename Events>
  size_t Parse(std::span<const uint8_t> bytes, Events& events);

  // One method per state. Each takes the bytes of the Feed and the position of the first one
  // not yet parsed (below bytes.size()), parses in its state, and answers the position where
  // it stopped: at the end of the bytes, or where the state changed (at the byte the new state
  // begins with). A byte that cannot continue the state is left for the next one to parse
  // again, as an ordinary byte.

  // Between sequences: glyph runs and control bytes, and the sequences that WholeSequence
  // parses. Stops after an ESC that begins anything else, or at an end-of-file byte, which it
  // leaves unread (state kEndOfFile).
  template <typename Events>
  size_t Ground(std::span<const uint8_t> bytes, size_t pos, Events& events);
  // After an ESC: '[' begins a sequence; any other byte makes the ESC a glyph (an end-of-file
  // byte drops it).
  template <typename Events>
  size_t Escape(std::span<const uint8_t> bytes, size_t pos, Events& events);
  // After ESC [: parameters, separators, a prefix byte; ends the sequence at a final byte.
  template <typename Events>
  size_t Parameters(std::span<const uint8_t> bytes, size_t pos, Events& events);
  // After an intermediate byte: everything is swallowed up to the final byte.
  template <typename Events>
  size_t Intermediates(std::span<const uint8_t> bytes, size_t pos, Events& events);
  // Inside a quoted string parameter, up to its closing '"'.
  size_t QuotedString(std::span<const uint8_t> bytes, size_t pos);
  // After ESC [ M: the music string, up to and including its 0x0E.
  template <typename Events>
  size_t Music(std::span<const uint8_t> bytes, size_t pos, Events& events);

  // The fast path beside the state methods, for the shape of nearly every sequence in art:
  // pos is the byte after an ESC in Ground. When the bytes from there are '[', then digits and
  // ';' only, then a final byte, all of it within these bytes and the length limit, and it
  // begins no music string, it hands the sequence on in one pass, the number being read kept
  // in a local, and answers the position after the final byte. Otherwise it hands nothing on,
  // leaves the state as it was and answers pos, and the state methods parse the sequence
  // from its ESC on.
  template <typename Events>
  size_t WholeSequence(std::span<const uint8_t> bytes, size_t pos, Events& events);

  void BeginSequence();
  // The sequence reached its final byte: hands it on and goes to the state after it.
  template <typename Events>
  void EndSequence(uint8_t finalByte, Events& events);
  // The parameter slot that digits and strings go to; opens the first one when none is open.
  uint16_t& CurrentSlot();
  void NextSlot();

  State state_ = State::kGround;
  uint16_t sequenceBytes_ = 0;  // bytes after ESC [ so far
  uint16_t musicBytes_ = 0;     // bytes of the music string so far
  // Slots opened so far, at most kMaxParams + 1: the one past the kept ones takes the
  // parameters that are dropped.
  uint8_t slots_ = 0;
  std::array<uint16_t, ControlSequence::kMaxParams + 1> values_{};
  ControlSequence sequence_;
};

}  // namespace platform
