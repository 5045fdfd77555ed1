// SPDX-License-Identifier: MIT
// ShortString<N>: the length-prefixed string of the system, a length byte followed by room for
// N characters (1 <= N <= 255). Characters are code page 437 bytes, any value 0-255 including
// 0. Positions are 0-based, as in std::string_view; the length byte is not a position.
//
// Invariants and rules:
// - Every way of putting text into a ShortString<N> (construction, assignment, Append) keeps
//   the first N characters and drops the rest, silently. Nothing ever writes past N.
// - Value semantics: a ShortString is a plain, trivially copyable block of N + 1 bytes
//   (length byte first, alignment 1), so records that hold one keep a fixed layout
//   (ShortString<12> is the 13-byte name of a directory entry).
// - Comparison is plain byte order over the characters, as unsigned bytes; a string that is
//   a prefix of another comes first. Bytes past the length never take part.
// - Concatenation with + gives a String255 (and so cuts at 255), so assigning a sum to a
//   shorter string cuts at that string's maximum, not at the first operand's.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace screen {

template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "a length-prefixed string holds 1 to 255 characters");

 public:
  static constexpr std::size_t kMaxLength = N;

  constexpr ShortString() = default;
  // Implicit on purpose: any text can be given where a ShortString is wanted, cut to N.
  constexpr ShortString(std::string_view text) { Assign(text); }                    // NOLINT
  constexpr ShortString(const char* text) : ShortString(std::string_view(text)) {}  // NOLINT
  template <std::size_t M>
  constexpr ShortString(const ShortString<M>& other)  // NOLINT
      : ShortString(std::string_view(other)) {}

  constexpr ShortString& operator=(std::string_view text) { return Assign(text); }
  constexpr ShortString& operator=(const char* text) { return Assign(std::string_view(text)); }
  template <std::size_t M>
  constexpr ShortString& operator=(const ShortString<M>& other) {
    return Assign(std::string_view(other));
  }

  // The container protocol, so that a ShortString works with range-for and the standard
  // algorithms.
  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr const char* data() const { return chars_; }
  constexpr char* data() { return chars_; }
  constexpr const char* begin() const { return chars_; }
  constexpr const char* end() const { return chars_ + length_; }
  constexpr char* begin() { return chars_; }
  constexpr char* end() { return chars_ + length_; }

  constexpr operator std::string_view() const { return {chars_, length_}; }  // NOLINT

  // The character at a 0-based position below size().
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr char& operator[](std::size_t i) { return chars_[i]; }
  // The same character as an unsigned byte, the form code page 437 tables are indexed by.
  constexpr uint8_t Byte(std::size_t i) const { return static_cast<uint8_t>(chars_[i]); }
  // The last character; the string must not be empty.
  constexpr char Back() const { return chars_[length_ - 1]; }

  // Replaces the text by the first N characters of text.
  constexpr ShortString& Assign(std::string_view text) {
    // Copy through an index so that assigning a string its own characters is safe.
    std::size_t n = text.size() < N ? text.size() : N;
    for (std::size_t i = 0; i < n; ++i)
      chars_[i] = text[i];
    length_ = static_cast<uint8_t>(n);
    return *this;
  }
  // Appends as much of text as fits; the rest is lost.
  constexpr ShortString& Append(std::string_view text) {
    std::size_t room = N - length_;
    std::size_t n = text.size() < room ? text.size() : room;
    for (std::size_t i = 0; i < n; ++i)
      chars_[length_ + i] = text[i];
    length_ = static_cast<uint8_t>(length_ + n);
    return *this;
  }
  // Appends one character unless the string is full.
  constexpr ShortString& Append(char c) {
    if (length_ < N) chars_[length_++] = c;
    return *this;
  }
  // Appends count copies of c, as many as fit.
  constexpr ShortString& Append(std::size_t count, char c) {
    for (; count > 0 && length_ < N; --count)
      chars_[length_++] = c;
    return *this;
  }
  constexpr ShortString& operator+=(std::string_view text) { return Append(text); }
  constexpr ShortString& operator+=(char c) { return Append(c); }

  // Keeps the first n characters (nothing changes when the string is not longer than n).
  constexpr void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<uint8_t>(n);
  }
  constexpr void Clear() { length_ = 0; }

 private:
  uint8_t length_ = 0;
  char chars_[N] = {};
};

// The string of the system when no smaller maximum is given.
using String255 = ShortString<255>;

static_assert(sizeof(ShortString<12>) == 13 && alignof(ShortString<12>) == 1);
static_assert(sizeof(String255) == 256);

// ---- comparison in byte order (std::char_traits<char> compares characters as unsigned char)

template <std::size_t N, std::size_t M>
constexpr bool operator==(const ShortString<N>& a, const ShortString<M>& b) {
  return std::string_view(a) == std::string_view(b);
}
template <std::size_t N>
constexpr bool operator==(const ShortString<N>& a, std::string_view b) {
  return std::string_view(a) == b;
}
template <std::size_t N, std::size_t M>
constexpr std::strong_ordering operator<=>(const ShortString<N>& a, const ShortString<M>& b) {
  return std::string_view(a).compare(std::string_view(b)) <=> 0;
}
template <std::size_t N>
constexpr std::strong_ordering operator<=>(const ShortString<N>& a, std::string_view b) {
  return std::string_view(a).compare(b) <=> 0;
}

// ---- concatenation, cut at 255

template <std::size_t N>
constexpr String255 operator+(const ShortString<N>& a, std::string_view b) {
  String255 sum(a);
  sum.Append(b);
  return sum;
}
template <std::size_t N>
constexpr String255 operator+(std::string_view a, const ShortString<N>& b) {
  String255 sum(a);
  sum.Append(std::string_view(b));
  return sum;
}
template <std::size_t N, std::size_t M>
constexpr String255 operator+(const ShortString<N>& a, const ShortString<M>& b) {
  return a + std::string_view(b);
}
template <std::size_t N>
constexpr String255 operator+(const ShortString<N>& a, char b) {
  String255 sum(a);
  sum.Append(b);
  return sum;
}

// A diagnostic form for test messages: the text in double quotes, printable ASCII as it is
// and every other byte as \xNN. Not a way to output text: the program writes through the
// screen layer.
template <std::size_t N>
std::ostream& operator<<(std::ostream& out, const ShortString<N>& s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out << '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    uint8_t b = s.Byte(i);
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      out << static_cast<char>(b);
    } else {
      out << "\\x" << kHex[b >> 4] << kHex[b & 15];
    }
  }
  return out << '"';
}

}  // namespace screen
