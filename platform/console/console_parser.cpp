// SPDX-License-Identifier: MIT
// The console byte parser: a state machine driven by two byte-class tables, one for bytes
// between sequences and one for bytes inside a sequence, with a method per state that Feed
// hands the bytes to. Runs of glyphs are scanned a word at a time and handed on as spans of
// the caller's bytes; a sequence of the common shape that ends within the bytes is parsed in
// one pass beside the states (WholeSequence), which take over wherever it stops.
#include "platform/console/console_parser.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/console/console_state.h"
#include "platform/pc/text_screen.h"

namespace platform {
namespace {

constexpr uint8_t kEscape = kEscapeCharacter;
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

// Words of eight bytes, for scanning runs of glyphs a word at a time. The high bit of each
// byte marks what a scan looks for.
constexpr uint64_t kEachByte = 0x0101010101010101;
constexpr uint64_t kHighBits = kEachByte * 0x80;

// Eight bytes from p, the first in the lowest byte of the word whatever the host's order.
uint64_t LoadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The index of the first byte of the word whose high bit is set in marks, 8 when none is.
int FirstMarked(uint64_t marks) {
  return std::countr_zero(marks) / 8;
}

// Every byte that Ground does not draw as a glyph is below this one, so a run of glyphs is
// scanned a word at a time and only the bytes below it are looked up.
constexpr uint8_t kBelowAllOthers = 0x1C;
static_assert([] {
  for (int b = kBelowAllOthers; b < 256; ++b)
    if (kGroundClasses[b] != kGlyph) return false;
  return true;
}());

// The position of the first byte that is not a glyph from pos on, or size.
size_t GlyphRunEnd(const uint8_t* bytes, size_t pos, size_t size) {
  while (size - pos >= sizeof(uint64_t)) {
    const uint64_t word = LoadWord(bytes + pos);
    // The bytes below kBelowAllOthers; a borrow may mark bytes after the first of them too,
    // never one before it.
    const uint64_t below = (word - kEachByte * kBelowAllOthers) & ~word & kHighBits;
    if (below == 0) {
      pos += sizeof word;
      continue;
    }
    pos += static_cast<size_t>(FirstMarked(below));
    if (kGroundClasses[bytes[pos]] != kGlyph) return pos;
    ++pos;
  }
  while (pos < size && kGroundClasses[bytes[pos]] == kGlyph)
    ++pos;
  return pos;
}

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

// The number the digits from begin to end write, as the state methods read it: at most
// ControlSequence::kMaxValue.
uint32_t ClampedNumber(const uint8_t* begin, const uint8_t* end) {
  uint32_t value = 0;
  for (; begin < end; ++begin)
    value = std::min<uint32_t>(value * 10 + (*begin - '0'), ControlSequence::kMaxValue);
  return value;
}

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

template <typename Events>
size_t ConsoleParser::Ground(std::span<const uint8_t> bytes, size_t pos, Events& events) {
  const size_t size = bytes.size();
  while (pos < size) {
    // Half the time a sequence or control byte comes straight after another: no run to scan.
    if (kGroundClasses[bytes[pos]] == kGlyph) {
      const size_t run = pos;
      pos = GlyphRunEnd(bytes.data(), pos + 1, size);
      events.Glyphs({bytes.data() + run, pos - run});
      if (pos == size) break;
    }
    // Not a glyph: an ESC (the commonest), an end of file or a control byte.
    const uint8_t b = bytes[pos];
    if (b == kEscape) {
      const size_t after = WholeSequence(bytes, pos + 1, events);
      if (after == pos + 1) {
        state_ = State::kEscape;
        return after;
      }
      pos = after;
    } else if (b == kEndOfFile) {  // left unread
      state_ = State::kEndOfFile;
      return pos;
    } else {
      events.Control(b);
      ++pos;
    }
  }
  return pos;
}

template <typename Events>
size_t ConsoleParser::WholeSequence(std::span<const uint8_t> bytes, size_t pos, Events& events) {
  const size_t size = bytes.size();
  if (pos == size || bytes[pos] != '[') return pos;
  const uint8_t* const p = bytes.data();
  const size_t first = pos + 1;
  const size_t stop = std::min(size, first + kMaxSequenceBytes);
  int fields = 0;  // fields ended so far, kept or not
  size_t q = first;
  for (;;) {
    // One field: its digits, then the byte that ends it.
    const size_t fieldStart = q;
    uint32_t value = 0;  // exact up to 9 digits; a longer field is read again below
    uint32_t digit;
    while (q < stop && (digit = p[q] - uint32_t{'0'}) < 10) {
      value = value * 10 + digit;
      ++q;
    }
    if (q == stop) return pos;  // not ended within these bytes, or longer than the limit
    const uint8_t b = p[q];
    const bool last = b != ';';
    if (last && static_cast<uint8_t>(b - 0x40) > 0x7E - 0x40) return pos;  // another shape
    // The field that ends here, unless the sequence is bare.
    if (!last || q > first) {
      if (q - fieldStart > 4) value = ClampedNumber(p + fieldStart, p + q);
      if (fields < ControlSequence::kMaxParams) {
        sequence_.params[fields] =
            q == fieldStart ? ControlSequence::kEmpty : static_cast<uint16_t>(value);
      }
      ++fields;
    }
    if (last) {
      if (b == 'M' && q == first) return pos;  // a music string: the states take it
      sequence_.prefix = 0;
      sequence_.intermediate = 0;
      sequence_.malformed = false;
      sequence_.final = b;
      sequence_.paramCount = static_cast<uint8_t>(std::min(fields, ControlSequence::kMaxParams));
      events.Sequence(sequence_);
      return q + 1;
    }
    ++q;
  }
}

template <typename Events>
size_t ConsoleParser::Escape(std::span<const uint8_t> bytes, size_t pos, Events& events) {
  if (bytes[pos] == '[') {
    BeginSequence();
    return pos + 1;
  }
  // The byte after a lone ESC is handled as usual; at an end of file the ESC is not drawn
  // either.
  state_ = State::kGround;
  if (bytes[pos] != kEndOfFile) events.Glyphs(kEscapeGlyph);
  return pos;
}

template <typename Events>
size_t ConsoleParser::Parameters(std::span<const uint8_t> bytes, size_t pos, Events& events) {
  const size_t size = bytes.size();
  // Digits and separators, the bulk of a sequence, in a loop of their own.
  while (pos < size && sequenceBytes_ < kMaxSequenceBytes) {
    const uint8_t b = bytes[pos];
    const uint8_t c = kSequenceClasses[b];
    if (c == kDigit) {
      uint16_t& slot = CurrentSlot();
      if (slot <= ControlSequence::kMaxValue) {
        slot =
            static_cast<uint16_t>(std::min<int>(slot * 10 + (b - '0'), ControlSequence::kMaxValue));
      } else if (slot == ControlSequence::kEmpty) {
        slot = static_cast<uint16_t>(b - '0');
      }
    } else if (c == kSeparator) {
      NextSlot();
    } else {
      break;
    }
    ++pos;
    ++sequenceBytes_;
  }
  if (pos == size) return pos;
  if (sequenceBytes_ == kMaxSequenceBytes) {
    state_ = State::kGround;  // dropped; this byte is handled as an ordinary one
    return pos;
  }
  const uint8_t b = bytes[pos];
  const uint8_t c = kSequenceClasses[b];
  if (c == kCannotContinue) {
    state_ = State::kGround;
    return pos;
  }
  ++sequenceBytes_;
  if (c == kFinal) {
    EndSequence(b, events);
    return pos + 1;
  }
  switch (c) {
    case kIntermediate:
      sequence_.intermediate = b;
      state_ = State::kIntermediates;
      break;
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
  return pos + 1;
}

template <typename Events>
size_t ConsoleParser::Intermediates(std::span<const uint8_t> bytes, size_t pos, Events& events) {
  // Nothing after an intermediate byte can make the sequence mean anything; its bytes are
  // swallowed up to the final byte.
  for (; pos < bytes.size(); ++pos) {
    const uint8_t b = bytes[pos];
    const uint8_t c = kSequenceClasses[b];
    if (sequenceBytes_ == kMaxSequenceBytes || c == kCannotContinue) {
      state_ = State::kGround;  // dropped; this byte is handled as an ordinary one
      return pos;
    }
    ++sequenceBytes_;
    if (c == kFinal) {
      EndSequence(b, events);
      return pos + 1;
    }
  }
  return pos;
}

size_t ConsoleParser::QuotedString(std::span<const uint8_t> bytes, size_t pos) {
  for (; pos < bytes.size(); ++pos) {
    const uint8_t b = bytes[pos];
    if (sequenceBytes_ == kMaxSequenceBytes || b == kEndOfFile) {
      state_ = State::kGround;  // dropped; this byte is handled as an ordinary one
      return pos;
    }
    ++sequenceBytes_;
    if (b == '"') {
      state_ = State::kParams;
      return pos + 1;
    }
  }
  return pos;
}

template <typename Events>
size_t ConsoleParser::Music(std::span<const uint8_t> bytes, size_t pos, Events& events) {
  const size_t room = kMaxMusicBytes - musicBytes_;
  if (room == 0) {
    state_ = State::kGround;
    return pos;
  }
  const size_t stop = std::min(bytes.size(), pos + room);
  size_t q = pos;
  while (q < stop && bytes[q] != kMusicEnd && bytes[q] != kEscape && bytes[q] != kEndOfFile)
    ++q;
  if (q < stop) {
    // The 0x0E belongs to the string; an ESC or Ctrl-Z is handled as usual.
    if (bytes[q] == kMusicEnd) ++q;
    state_ = State::kGround;
  }
  musicBytes_ = static_cast<uint16_t>(musicBytes_ + (q - pos));
  if (q > pos) events.MusicBytes({bytes.data() + pos, q - pos});
  return q;
}

template <typename Events>
void ConsoleParser::EndSequence(uint8_t finalByte, Events& events) {
  sequence_.final = finalByte;
  sequence_.paramCount = static_cast<uint8_t>(std::min<int>(slots_, ControlSequence::kMaxParams));
  std::copy_n(values_.begin(), sequence_.paramCount, sequence_.params.begin());
  // ESC [ M alone begins a music string.
  state_ = (finalByte == 'M' && sequenceBytes_ == 1) ? State::kMusic : State::kGround;
  musicBytes_ = 0;
  events.Sequence(sequence_);
}

// The hot path of a viewing: the state methods are inlined into this loop (flatten), since
// calls to them at every sequence cost about a tenth of the throughput.
template <typename Events>
[[gnu::flatten]] size_t ConsoleParser::Parse(std::span<const uint8_t> bytes, Events& events) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    switch (state_) {
      case State::kGround:
        pos = Ground(bytes, pos, events);
        break;
      case State::kEscape:
        pos = Escape(bytes, pos, events);
        break;
      case State::kParams:
        pos = Parameters(bytes, pos, events);
        break;
      case State::kIntermediates:
        pos = Intermediates(bytes, pos, events);
        break;
      case State::kString:
        pos = QuotedString(bytes, pos);
        break;
      case State::kMusic:
        pos = Music(bytes, pos, events);
        break;
      case State::kEndOfFile:  // pos is the end-of-file byte
        state_ = State::kGround;
        return pos;
    }
  }
  return bytes.size();
}

size_t ConsoleParser::Feed(std::span<const uint8_t> bytes, ConsoleEvents& events) {
  return Parse(bytes, events);
}

size_t ConsoleParser::Feed(std::span<const uint8_t> bytes, ConsoleState& state) {
  return Parse(bytes, state);
}

size_t ConsoleParser::Feed(std::span<const uint8_t> bytes, PageState& state) {
  return Parse(bytes, state);
}

}  // namespace platform
