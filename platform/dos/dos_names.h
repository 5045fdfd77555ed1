// SPDX-License-Identifier: MIT
// DOS 8.3 names for host names: what a valid DOS name is, the 11-character field form
// (8 name + 3 extension characters, space padded) in which wildcard patterns are matched,
// aliases in the "~N" style, and the mapping of one host directory's names to unique DOS
// names. Host names are any bytes but '/' and NUL; DOS names are upper-case ASCII.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

constexpr size_t kDosBaseChars = 8;
constexpr size_t kDosExtensionChars = 3;
constexpr size_t kDosNameChars = 12;  // base, dot, extension

// True for a byte DOS allows in a name once upper-cased: the letters A-Z, the digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~. Lower-case letters are not (upper-case them first); bytes
// of 128 and above are not either, because host names are not code page 437 text.
bool IsDosNameChar(uint8_t c);

// ASCII upper-casing: a-z become A-Z, every other byte is unchanged.
std::string UpperAscii(std::string_view text);

// The DOS name of a host name that already is one once upper-cased (1 to 8 name characters,
// optionally a dot and 1 to 3 more); empty when it is not one.
std::string ValidDosName(std::string_view hostName);

// A name or pattern in field form: 8 base characters then 3 extension characters, padded
// with spaces; '?' in a pattern stands for any character, the padding included.
using FieldName = std::array<char, kDosBaseChars + kDosExtensionChars>;

// The field form of a valid DOS name, of "." or of "..". Characters beyond a field's width
// are dropped.
FieldName ToFieldName(std::string_view dosName);

// The field form of a find pattern, as DOS builds it: letters upper-cased, "*" fills the
// rest of its field with "?", characters beyond a field's width are ignored, "." and ".."
// stand for themselves. Empty when the pattern can match no name at all: it is empty, has a
// second dot, or a character DOS forbids in names.
std::optional<FieldName> PatternToFieldName(std::string_view pattern);

// Whether a name in field form matches a pattern in field form.
bool FieldNameMatches(const FieldName& pattern, const FieldName& name);

// Whether a DOS name (or "." or "..") matches a find pattern.
bool DosNameMatches(std::string_view pattern, std::string_view dosName);

// The alias of a host name with the number n (at least 1): up to six DOS name characters of
// its base (fewer when the number is long, so that the base, "~" and the number take at most
// 8), "~", the number, and up to three characters of its last extension. Leading dots are
// skipped; in the base and extension, letters are upper-cased, spaces, dots and bytes of 128
// and above are dropped, and other characters DOS forbids become "_". Empty when n is too
// long for a name.
std::string MakeAlias(std::string_view hostName, uint32_t n);

// The DOS names of the entries of one host directory.
//
// A host name that is a valid DOS name once upper-cased keeps that name, unless a host name
// earlier in byte order already has it (names that differ only in case: "README" comes
// before "ReadMe" and "readme", so an all-upper-case name always keeps its own). Every other
// host name gets an alias; aliases are given in the byte order of the host names, each the
// smallest number whose alias is not taken yet. So the names do not depend on the host's
// directory order and do not change from run to run while the directory's names stay the
// same. Every host name takes part, whatever kind of entry it is.
//
// Aliases given earlier (host name -> alias) can be handed in: a name among them that needs an
// alias keeps the one it had unless a name that is its own DOS name now has it, so that an
// alias once given goes on naming the same entry while names come and go beside it, as DOS
// keeps a short name once it is on the disk.
using GivenAliases = std::unordered_map<std::string, std::string>;

// One directory's host names as a stream, for working out a few DOS names without holding
// every name at once: each call of the source calls visit with every name of the directory
// ("." and ".." left out) in any order, and answers false when the directory cannot be read.
using HostNameVisitor = std::function<void(std::string_view hostName)>;
using HostNameSource = std::function<bool(const HostNameVisitor& visit)>;

// The DOS name that hostName, one of the source's names, has in its directory: the one the
// DosNameMap of all its names gives it, with the same aliases given earlier. Found in a few
// passes over the names that keep only those that can bear on it: for a name that is valid,
// nothing; for an alias, the names whose aliases share its stem and extension as far as the
// numbers of the directory can reach. Empty when the directory cannot be read.
std::string DosNameAmong(const HostNameSource& source, std::string_view hostName,
                         const GivenAliases* given = nullptr);

// The host name whose DOS name in the source's directory is dosName (compared without regard
// to the case of ASCII letters), found in the same way. Empty when no name has it; false when
// the directory cannot be read.
bool HostNameAmong(const HostNameSource& source, std::string_view dosName,
                   const GivenAliases* given, std::optional<std::string>& hostName);

class DosNameMap {
 public:
  DosNameMap() = default;
  // hostNames in any order; "." and ".." must not be among them.
  explicit DosNameMap(const std::vector<std::string>& hostNames,
                      const GivenAliases* given = nullptr);

  // The aliases of this map (host name -> alias), to hand in to a later map of the directory;
  // hostNames as given to the constructor.
  void AddAliasesTo(const std::vector<std::string>& hostNames, GivenAliases& given) const;

  // The DOS name of hostNames[index]; empty only when no alias number was left for it.
  const std::string& DosName(size_t index) const { return dosNames_[index]; }
  size_t size() const { return dosNames_.size(); }
  // The index of the host name whose DOS name is dosName (compared without regard to the
  // case of ASCII letters); empty when there is none.
  std::optional<size_t> Find(std::string_view dosName) const;

 private:
  std::vector<std::string> dosNames_;
  std::vector<bool> aliased_;  // whether dosNames_[i] is an alias, not the host name itself
  std::unordered_map<std::string, size_t> byDosName_;
};

}  // namespace platform
