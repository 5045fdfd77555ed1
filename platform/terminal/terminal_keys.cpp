// The key decoder: a resumable state machine over terminal input bytes.
#include "platform/terminal/terminal_keys.h"

#include <algorithm>

#include "platform/pc/cp437.h"
#include "platform/pc/key_words.h"

namespace platform {
namespace {

constexpr size_t kMaxSequence = 32;
constexpr uint16_t kEscKey = 0x011B;
constexpr uint16_t kBackspaceKey = 0x0E08;

constexpr uint16_t Extended(uint8_t scan) {
  return static_cast<uint16_t>(scan << 8);
}

uint8_t ScanOf(char c) {
  return static_cast<uint8_t>(key::KeyWordForChar(c) >> 8);
}

// The key word of an ASCII byte typed alone.
uint16_t PlainKey(uint8_t b) {
  switch (b) {
    case 0x00:
      return 0x0300;  // Ctrl-@ (Ctrl-2 on the PC)
    case 0x08:
    case 0x7F:
      return kBackspaceKey;
    case 0x09:
      return 0x0F09;
    case 0x0A:
      return 0x1C0A;  // Ctrl-J, Ctrl-Enter on the PC
    case 0x0D:
      return 0x1C0D;
    case 0x1B:
      return kEscKey;
    case 0x1C:
      return 0x2B1C;
    case 0x1D:
      return 0x1B1D;
    case 0x1E:
      return 0x071E;
    case 0x1F:
      return 0x0C1F;
    default:
      break;
  }
  if (b >= 0x01 && b <= 0x1A) {
    return MakeWord(ScanOf(static_cast<char>('a' + b - 1)), b);
  }
  if (b >= 0x20 && b <= 0x7E) return key::KeyWordForChar(static_cast<char>(b));
  return 0;
}

// The key word of Esc followed by the byte (the terminal's Alt or Meta key); 0 when the
// byte makes no Alt key.
uint16_t AltKey(uint8_t b) {
  switch (b) {
    case ' ':
      return 0x3920;
    case 0x08:
    case 0x7F:
      return Extended(0x0E);
    case 0x09:
      return Extended(0xA5);
    case 0x0D:
      return Extended(0x1C);
    default:
      break;
  }
  if (b < 0x21 || b > 0x7E) return 0;
  uint8_t scan = ScanOf(static_cast<char>(b));
  if (scan == 0) return 0;
  // The digit row has Alt codes of its own: Alt-1 0x78 ... Alt-= 0x83.
  if (scan >= 0x02 && scan <= 0x0D) scan = static_cast<uint8_t>(scan + 0x76);
  return Extended(scan);
}

enum Modifier : uint8_t { kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8 };

// The PC key word of an extended key with modifiers held (xterm's bit set: the CSI modifier
// parameter minus one). Alt wins over Ctrl, Ctrl over Shift; keys without such a form stay
// as they are.
uint16_t WithModifiers(uint16_t key, unsigned modifiers) {
  if ((key & 0xFF) != 0 || modifiers == 0) return key;
  const bool alt = modifiers & (kAlt | kMeta);
  const bool ctrl = modifiers & kCtrl;
  const bool shift = modifiers & kShift;
  const uint8_t scan = static_cast<uint8_t>(key >> 8);
  if (scan >= 0x3B && scan <= 0x44) {  // F1-F10
    if (alt) return Extended(static_cast<uint8_t>(scan + 0x2D));
    if (ctrl) return Extended(static_cast<uint8_t>(scan + 0x23));
    if (shift) return Extended(static_cast<uint8_t>(scan + 0x19));
    return key;
  }
  if (scan == 0x85 || scan == 0x86) {  // F11, F12
    if (alt) return Extended(static_cast<uint8_t>(scan + 6));
    if (ctrl) return Extended(static_cast<uint8_t>(scan + 4));
    if (shift) return Extended(static_cast<uint8_t>(scan + 2));
    return key;
  }
  static constexpr struct {
    uint8_t scan, ctrl, alt;
  } kCursorKeys[] = {
      {0x48, 0x8D, 0x98}, {0x50, 0x91, 0xA0}, {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D},
      {0x47, 0x77, 0x97}, {0x4F, 0x75, 0x9F}, {0x49, 0x84, 0x99}, {0x51, 0x76, 0xA1},
      {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3}, {0x4C, 0x8F, 0x4C},
  };
  for (const auto& k : kCursorKeys) {
    if (k.scan != scan) continue;
    if (alt) return Extended(k.alt);
    if (ctrl) return Extended(k.ctrl);
    return key;
  }
  return key;
}

// The key of a CSI or SS3 final byte that names a key by itself (Esc [ A, Esc O P).
uint16_t LetterFinalKey(uint8_t final) {
  switch (final) {
    case 'A':
      return Extended(0x48);
    case 'B':
      return Extended(0x50);
    case 'C':
      return Extended(0x4D);
    case 'D':
      return Extended(0x4B);
    case 'H':
      return Extended(0x47);
    case 'F':
      return Extended(0x4F);
    case 'E':
    case 'G':
      return Extended(0x4C);  // the keypad's middle key
    case 'P':
      return Extended(0x3B);
    case 'Q':
      return Extended(0x3C);
    case 'R':
      return Extended(0x3D);
    case 'S':
      return Extended(0x3E);
    default:
      return 0;
  }
}

// The key of Esc [ n ~ (xterm, VTE, the Linux console, rxvt, screen).
uint16_t TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return Extended(0x47);
    case 2:
      return Extended(0x52);
    case 3:
      return Extended(0x53);
    case 4:
    case 8:
      return Extended(0x4F);
    case 5:
      return Extended(0x49);
    case 6:
      return Extended(0x51);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Extended(static_cast<uint8_t>(0x3B + n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Extended(static_cast<uint8_t>(0x40 + n - 17));
    case 23:
      return Extended(0x85);
    case 24:
      return Extended(0x86);
    // The Linux console and rxvt send F13-F20 for Shift-F3 to Shift-F10.
    case 25:
    case 26:
      return Extended(static_cast<uint8_t>(0x56 + n - 25));
    case 28:
    case 29:
      return Extended(static_cast<uint8_t>(0x58 + n - 28));
    case 31:
    case 32:
    case 33:
    case 34:
      return Extended(static_cast<uint8_t>(0x5A + n - 31));
    default:
      return 0;
  }
}

// The key of an SS3 final (Esc O x) that is not a plain letter key: the application keypad
// and rxvt's Ctrl-arrows.
uint16_t Ss3Key(uint8_t final) {
  static constexpr uint16_t kKeypad[] = {
      0x372A, 0x4E2B, 0x332C, 0x4A2D, 0x532E, 0x352F,                  // j-o: * + , - . /
      0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34, 0x4C35, 0x4D36, 0x4737,  // p-w: 0-7
      0x4838, 0x4939,                                                  // x-y: 8-9
  };
  if (final >= 'j' && final <= 'y') return kKeypad[final - 'j'];
  switch (final) {
    case 'M':
      return 0x1C0D;
    case 'X':
      return 0x0D3D;
    case 'a':
      return Extended(0x8D);
    case 'b':
      return Extended(0x91);
    case 'c':
      return Extended(0x74);
    case 'd':
      return Extended(0x73);
    default:
      return LetterFinalKey(final);
  }
}

// Parses the numeric parameters of a CSI or SS3 sequence (the bytes between the introducer
// and the final byte). False for anything but digits and semicolons.
bool ParseParameters(std::string_view text, std::vector<int>& params) {
  params.clear();
  int value = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
    } else if (c == ';') {
      params.push_back(value);
      value = -1;
    } else {
      return false;
    }
  }
  if (value >= 0 || !params.empty()) params.push_back(value);
  return true;
}

unsigned ModifierBits(const std::vector<int>& params, size_t index) {
  if (params.size() <= index || params[index] < 2) return 0;
  return static_cast<unsigned>(params[index] - 1);
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<TerminalKeyString> keys) {
  // Only the strings that start with Esc need matching: single bytes decode by themselves.
  for (auto& key : keys) {
    if (key.bytes.size() >= 2 && key.bytes[0] == '\x1b' && key.bytes.size() <= kMaxSequence) {
      keys_.push_back(std::move(key));
    }
  }
}

void KeyDecoder::StartEscape() {
  state_ = State::kEscape;
  sequence_.assign(1, '\x1b');
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  overlong_ = false;
  altPrefix_ = false;
}

void KeyDecoder::Feed(std::span<const uint8_t> bytes, uint64_t nowMs, std::vector<uint16_t>& out) {
  if (bytes.empty()) return;
  // Bytes that come after the timeout do not continue what was pending.
  Expire(nowMs, out);
  for (uint8_t b : bytes)
    Byte(b, out);
  lastByteMs_ = nowMs;
}

int KeyDecoder::MsUntilExpiry(uint64_t nowMs) const {
  if (state_ == State::kGround) return -1;
  uint64_t due = lastByteMs_ + kEscapeTimeoutMs;
  return nowMs >= due ? 0 : static_cast<int>(due - nowMs);
}

void KeyDecoder::Expire(uint64_t nowMs, std::vector<uint16_t>& out) {
  if (state_ == State::kGround || nowMs < lastByteMs_ + kEscapeTimeoutMs) return;
  const bool alt = altPrefix_;
  uint16_t key = 0;
  switch (state_) {
    case State::kEscape:
      if (alt) out.push_back(kEscKey);
      key = kEscKey;
      break;
    case State::kCsi:
      if (sequence_.size() == 2) key = AltKey('[');
      break;
    case State::kSs3:
      if (sequence_.size() == 2) key = AltKey('O');
      break;
    case State::kKeyString:
      if (uint16_t match = KeyStringMatch()) {
        key = match;
      } else if (sequence_.size() == 2) {
        key = AltKey(static_cast<uint8_t>(sequence_[1]));
      }
      break;
    default:
      break;
  }
  Reset();
  if (key != 0) {
    out.push_back(key);
  } else if (alt) {
    out.push_back(kEscKey);
  }
}

uint16_t KeyDecoder::KeyStringMatch() const {
  if (overlong_) return 0;
  for (const auto& key : keys_) {
    if (key.bytes == sequence_) return key.keyWord;
  }
  return 0;
}

bool KeyDecoder::IsKeyStringPrefix() const {
  if (overlong_) return false;
  for (const auto& key : keys_) {
    if (key.bytes.size() > sequence_.size() &&
        key.bytes.compare(0, sequence_.size(), sequence_) == 0)
      return true;
  }
  return false;
}

void KeyDecoder::Emit(uint16_t key, std::vector<uint16_t>& out) {
  const bool alt = altPrefix_;
  Reset();
  if (alt) {
    uint16_t withAlt = WithModifiers(key, kAlt);
    if (withAlt == key) out.push_back(kEscKey);
    key = withAlt;
  }
  if (key != 0) out.push_back(key);
}

void KeyDecoder::Drop(std::vector<uint16_t>& out) {
  const bool alt = altPrefix_;
  Reset();
  if (alt) out.push_back(kEscKey);
}

void KeyDecoder::Byte(uint8_t b, std::vector<uint16_t>& out) {
  if (state_ == State::kGround) {
    Ground(b, out);
    return;
  }
  if (state_ == State::kUtf8) {
    if ((b & 0xC0) != 0x80) {
      // A broken character: drop it and take the byte afresh.
      Reset();
      Ground(b, out);
      return;
    }
    codePoint_ = (codePoint_ << 6) | (b & 0x3F);
    if (--utf8BytesLeft_ > 0) return;
    Reset();
    const bool valid = codePoint_ >= utf8Minimum_ && codePoint_ <= 0x10FFFF &&
                       (codePoint_ < 0xD800 || codePoint_ > 0xDFFF);
    int character = valid ? Cp437FromCodePoint(codePoint_) : -1;
    if (character > 0) out.push_back(static_cast<uint16_t>(character));
    return;
  }
  if (state_ == State::kMouseX10) {
    if (--mouseBytesLeft_ == 0) Reset();
    return;
  }
  // Inside an escape sequence: every state collects the byte, and a terminfo key string
  // that the bytes now spell is the answer, whatever form it has.
  if (b == 0x1B && state_ != State::kEscape) {
    // A new Esc breaks off the sequence.
    Drop(out);
    StartEscape();
    return;
  }
  if (sequence_.size() < kMaxSequence) {
    sequence_.push_back(static_cast<char>(b));
  } else {
    overlong_ = true;
  }
  if (uint16_t key = KeyStringMatch(); key != 0 && !IsKeyStringPrefix()) {
    Emit(key, out);
    return;
  }
  switch (state_) {
    case State::kEscape:
      AfterEscape(b, out);
      break;
    case State::kCsi:
      InCsi(b, out);
      break;
    case State::kSs3:
      InSs3(b, out);
      break;
    case State::kLinuxF:
      if (b >= 'A' && b <= 'E') {
        Emit(Extended(static_cast<uint8_t>(0x3B + b - 'A')), out);
      } else {
        Drop(out);
      }
      break;
    case State::kKeyString:
      if (!IsKeyStringPrefix()) Drop(out);
      break;
    default:
      Reset();
      break;
  }
}

void KeyDecoder::Ground(uint8_t b, std::vector<uint16_t>& out) {
  if (b == 0x1B) {
    StartEscape();
    return;
  }
  if (b < 0x80) {
    out.push_back(PlainKey(b));
    return;
  }
  // UTF-8: the lead byte says how many continuation bytes follow.
  if (b >= 0xC2 && b <= 0xDF) {
    utf8BytesLeft_ = 1;
    codePoint_ = b & 0x1F;
    utf8Minimum_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8BytesLeft_ = 2;
    codePoint_ = b & 0x0F;
    utf8Minimum_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8BytesLeft_ = 3;
    codePoint_ = b & 0x07;
    utf8Minimum_ = 0x10000;
  } else {
    return;  // a stray continuation byte or a byte UTF-8 never uses
  }
  state_ = State::kUtf8;
}

void KeyDecoder::AfterEscape(uint8_t b, std::vector<uint16_t>& out) {
  if (b == 0x1B) {
    // Esc Esc: the first may be the Alt prefix of a sequence (rxvt's Alt-arrows), or a key
    // of its own when a third Esc follows.
    if (altPrefix_) out.push_back(kEscKey);
    altPrefix_ = true;
    sequence_.assign(1, '\x1b');
    return;
  }
  if (b == '[') {
    state_ = State::kCsi;
    return;
  }
  if (b == 'O') {
    state_ = State::kSs3;
    return;
  }
  if (IsKeyStringPrefix()) {
    state_ = State::kKeyString;
    return;
  }
  if (uint16_t alt = AltKey(b)) {
    if (altPrefix_) out.push_back(kEscKey);
    Reset();
    out.push_back(alt);
    return;
  }
  // Esc and a byte that makes no Alt key: both stand for themselves.
  const bool twice = altPrefix_;
  Reset();
  out.push_back(kEscKey);
  if (twice) out.push_back(kEscKey);
  Ground(b, out);
}

void KeyDecoder::InCsi(uint8_t b, std::vector<uint16_t>& out) {
  if (sequence_.size() == 3) {
    if (b == '[') {
      state_ = State::kLinuxF;
      return;
    }
    if (b == 'M') {
      // An X10 mouse report: three raw bytes follow.
      Reset();
      state_ = State::kMouseX10;
      mouseBytesLeft_ = 3;
      return;
    }
  }
  if (b >= 0x30 && b <= 0x3F) return;  // parameters
  if (b == '$') {
    // rxvt ends Shift forms with '$' (Esc [ 2 $); anywhere else it is an intermediate byte.
    if (sequence_.find_first_not_of("0123456789", 2) == sequence_.size() - 1) {
      FinishCsi(b, out);
    }
    return;
  }
  if (b >= 0x20 && b <= 0x2F) return;  // intermediates
  if (b >= 0x40 && b <= 0x7E) {
    FinishCsi(b, out);
    return;
  }
  // A control or 8-bit byte breaks the sequence off; it counts by itself.
  Drop(out);
  Ground(b, out);
}

void KeyDecoder::FinishCsi(uint8_t final, std::vector<uint16_t>& out) {
  if (overlong_) {
    Drop(out);
    return;
  }
  std::string_view body(sequence_);
  body = body.substr(2, body.size() - 3);
  std::vector<int> params;
  if (!ParseParameters(body, params)) {
    Drop(out);  // private forms, intermediates: mouse reports, answers to queries
    return;
  }
  uint16_t key = 0;
  unsigned modifiers = 0;
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@':
      if (params.empty() || params[0] < 0) break;
      key = TildeKey(params[0]);
      modifiers = ModifierBits(params, 1);
      if (final == '$') modifiers |= kShift;
      if (final == '^') modifiers |= kCtrl;
      if (final == '@') modifiers |= kCtrl | kShift;
      break;
    case 'Z':
      key = Extended(0x0F);  // Shift-Tab
      break;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      key = LetterFinalKey(static_cast<uint8_t>(final - 'a' + 'A'));  // rxvt's Shift-arrows
      break;
    default:
      key = LetterFinalKey(final);
      modifiers = ModifierBits(params, 1);
      break;
  }
  if (key == 0) {
    Drop(out);
    return;
  }
  Emit(WithModifiers(key, modifiers), out);
}

void KeyDecoder::InSs3(uint8_t b, std::vector<uint16_t>& out) {
  if ((b >= '0' && b <= '9') || b == ';') return;
  if (b < 0x40 || b > 0x7E || overlong_) {
    Drop(out);
    if (b < 0x20 || b >= 0x80) Ground(b, out);
    return;
  }
  std::vector<int> params;
  std::string_view body(sequence_);
  ParseParameters(body.substr(2, body.size() - 3), params);
  // Older xterms put the modifier alone after Esc O (Esc O 5 A).
  unsigned modifiers = ModifierBits(params, params.size() >= 2 ? 1 : 0);
  uint16_t key = Ss3Key(b);
  if (key == 0) {
    Drop(out);
    return;
  }
  Emit(WithModifiers(key, modifiers), out);
}

std::vector<uint16_t> DecodeKeys(std::span<const uint8_t> bytes,
                                 const std::vector<TerminalKeyString>& keys) {
  KeyDecoder decoder(keys);
  std::vector<uint16_t> out;
  decoder.Feed(bytes, 0, out);
  decoder.Expire(kEscapeTimeoutMs, out);
  return out;
}

}  // namespace platform
