// The console byte parser: a state machine driven by two byte-class tables, one for bytes
// between sequences and one for bytes inside a sequence. Runs of glyphs are handed on as
// spans of the caller's bytes, so the common case costs one table lookup per byte.
#include "platform/console/console_parser.h"

#include <algorithm>

namespace platform {
namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kMusicEnd = 0x0E;

// Bytes between sequences.
enum GroundClass : uint8_t { kGlyph, kControl, kEscapeByte, kEndOfFileByte };

constexpr std::array<uint8_t, 256> MakeGroundClasses() {
  std::array<uint8_t, 256> classes{};
  for (uint8_t b : {0x07, 0x08, 0x09, 0x0A, 0x0D})
    classes[b] = kControl;
  classes[kEscape] = kEscapeByte;
  classes[ConsoleParser::kEndOfFile] = kEndOfFileByte;
  return classes;
}
constexpr std::array<uint8_t, 256> kGroundClasses = MakeGroundClasses();

// Bytes after ESC [.
enum SequenceClass : uint8_t {
  kDigit,
  kSeparator,     // ;
  kColon,         // :
  kPrefix,        // = ? < >
  kQuote,         // "
  kIntermediate,  // 0x20-0x2F but "
  kFinal,         // 0x40-0x7E
  kCannotContinue,
};

constexpr std::array<uint8_t, 256> MakeSequenceClasses() {
  std::array<uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    uint8_t c = kCannotContinue;
    if (b >= '0' && b <= '9')
      c = kDigit;
    else if (b == ';')
      c = kSeparator;
    else if (b == ':')
      c = kColon;
    else if (b >= '<' && b <= '?')
      c = kPrefix;
    else if (b == '"')
      c = kQuote;
    else if (b >= 0x20 && b <= 0x2F)
      c = kIntermediate;
    else if (b >= 0x40 && b <= 0x7E)
      c = kFinal;
    classes[b] = c;
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kSequenceClasses = MakeSequenceClasses();

constexpr uint8_t kEscapeGlyph[1] = {kEscape};

}  // namespace

void ConsoleParser::BeginSequence() {
  state_ = State::kParams;
  sequenceBytes_ = 0;
  slots_ = 0;
  sequence_.prefix = 0;
  sequence_.intermediate = 0;
  sequence_.malformed = false;
}

uint16_t& ConsoleParser::CurrentSlot() {
  if (slots_ == 0) {
    slots_ = 1;
    values_[0] = ControlSequence::kEmpty;
  }
  return values_[slots_ - 1];
}

void ConsoleParser::NextSlot() {
  CurrentSlot();
  if (slots_ < values_.size()) ++slots_;
  values_[slots_ - 1] = ControlSequence::kEmpty;
}

size_t ConsoleParser::Feed(std::span<const uint8_t> bytes, ConsoleEvents& events) {
  const uint8_t* const begin = bytes.data();
  const uint8_t* const end = begin + bytes.size();
  const uint8_t* p = begin;
  while (p < end) {
    switch (state_) {
      case State::kGround: {
        const uint8_t* run = p;
        while (p < end && kGroundClasses[*p] == kGlyph)
          ++p;
        if (p > run) events.Glyphs({run, p});
        if (p == end) break;
        const uint8_t b = *p;
        switch (kGroundClasses[b]) {
          case kControl:
            events.Control(b);
            break;
          case kEscapeByte:
            state_ = State::kEscape;
            break;
          default:  // end of file
            return static_cast<size_t>(p - begin);
        }
        ++p;
        break;
      }

      case State::kEscape:
        if (*p == '[') {
          ++p;
          BeginSequence();
        } else {
          // The byte after a lone ESC is handled as usual; at an end of file the ESC is not
          // drawn either.
          state_ = State::kGround;
          if (*p != kEndOfFile) events.Glyphs(kEscapeGlyph);
        }
        break;

      case State::kString:
        if (sequenceBytes_ == kMaxSequenceBytes || *p == kEndOfFile) {
          state_ = State::kGround;  // handled again as an ordinary byte
          break;
        }
        ++sequenceBytes_;
        if (*p++ == '"') state_ = State::kParams;
        break;

      case State::kParams:
      case State::kIntermediates: {
        // Digits and separators, the bulk of a sequence, in a loop of their own.
        while (state_ == State::kParams && p < end && sequenceBytes_ < kMaxSequenceBytes) {
          const uint8_t b = *p;
          const uint8_t c = kSequenceClasses[b];
          if (c == kDigit) {
            uint16_t& slot = CurrentSlot();
            if (slot <= ControlSequence::kMaxValue) {
              slot = static_cast<uint16_t>(
                  std::min<int>(slot * 10 + (b - '0'), ControlSequence::kMaxValue));
            } else if (slot == ControlSequence::kEmpty) {
              slot = static_cast<uint16_t>(b - '0');
            }
          } else if (c == kSeparator) {
            NextSlot();
          } else {
            break;
          }
          ++p;
          ++sequenceBytes_;
        }
        if (p == end) break;
        if (sequenceBytes_ == kMaxSequenceBytes) {
          state_ = State::kGround;  // dropped; this byte is handled as an ordinary one
          break;
        }
        const uint8_t b = *p;
        const uint8_t c = kSequenceClasses[b];
        if (c == kCannotContinue) {
          state_ = State::kGround;
          break;
        }
        ++p;
        ++sequenceBytes_;
        if (c == kFinal) {
          sequence_.final = b;
          sequence_.paramCount =
              static_cast<uint8_t>(std::min<int>(slots_, ControlSequence::kMaxParams));
          std::copy_n(values_.begin(), sequence_.paramCount, sequence_.params.begin());
          // ESC [ M alone begins a music string.
          state_ = (b == 'M' && sequenceBytes_ == 1) ? State::kMusic : State::kGround;
          musicBytes_ = 0;
          events.Sequence(sequence_);
          break;
        }
        if (state_ == State::kIntermediates || c == kIntermediate) {
          // Nothing after an intermediate byte can make the sequence mean anything; its bytes
          // are swallowed up to the final byte.
          if (sequence_.intermediate == 0) sequence_.intermediate = b;
          state_ = State::kIntermediates;
          break;
        }
        switch (c) {
          case kQuote:
            CurrentSlot() = ControlSequence::kString;
            state_ = State::kString;
            break;
          case kPrefix:
            if (sequenceBytes_ == 1) {
              sequence_.prefix = b;
            } else {
              sequence_.malformed = true;
            }
            break;
          default:  // ':' separates sub-parameters, which make the sequence void
            NextSlot();
            sequence_.malformed = true;
            break;
        }
        break;
      }

      case State::kMusic: {
        const size_t room = kMaxMusicBytes - musicBytes_;
        if (room == 0) {
          state_ = State::kGround;
          break;
        }
        const uint8_t* stop = end - p > static_cast<std::ptrdiff_t>(room) ? p + room : end;
        const uint8_t* q = p;
        while (q < stop && *q != kMusicEnd && *q != kEscape && *q != kEndOfFile)
          ++q;
        if (q < stop) {
          // The 0x0E belongs to the string; an ESC or Ctrl-Z is handled as usual.
          if (*q == kMusicEnd) ++q;
          state_ = State::kGround;
        }
        musicBytes_ = static_cast<uint16_t>(musicBytes_ + (q - p));
        if (q > p) events.MusicBytes({p, q});
        p = q;
        break;
      }
    }
  }
  return bytes.size();
}

}  // namespace platform
