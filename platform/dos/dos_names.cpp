// SPDX-License-Identifier: MIT
// DOS 8.3 names for host names: validity, field form, wildcard matching, aliases, mapping.
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace platform {
namespace {

constexpr size_t kAliasBaseChars = 6;
constexpr uint32_t kMaxAliasNumber = 9'999'999;  // "~" and seven digits fill a base

uint8_t UpperByte(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// The base and extension characters an alias is built from.
struct AliasParts {
  std::string base;       // at most kAliasBaseChars
  std::string extension;  // at most kDosExtensionChars
};

void AppendAliasChars(std::string_view from, size_t limit, std::string& to) {
  for (char ch : from) {
    if (to.size() == limit) return;
    uint8_t c = UpperByte(static_cast<uint8_t>(ch));
    if (IsDosNameChar(c)) {
      to.push_back(static_cast<char>(c));
    } else if (c != ' ' && c != '.' && c < 0x80) {
      to.push_back('_');
    }
  }
}

AliasParts AliasPartsOf(std::string_view hostName) {
  size_t first = hostName.find_first_not_of('.');
  std::string_view rest =
      first == std::string_view::npos ? std::string_view{} : hostName.substr(first);
  std::string_view base = rest;
  std::string_view extension;
  if (size_t dot = rest.rfind('.'); dot != std::string_view::npos) {
    base = rest.substr(0, dot);
    extension = rest.substr(dot + 1);
  }
  AliasParts parts;
  AppendAliasChars(base, kAliasBaseChars, parts.base);
  AppendAliasChars(extension, kDosExtensionChars, parts.extension);
  return parts;
}

std::string ComposeAlias(const AliasParts& parts, uint32_t n) {
  if (n == 0 || n > kMaxAliasNumber) return {};
  std::string number = std::to_string(n);
  size_t baseChars = std::min(parts.base.size(), kDosBaseChars - 1 - number.size());
  std::string alias = parts.base.substr(0, baseChars);
  alias += '~';
  alias += number;
  if (!parts.extension.empty()) {
    alias += '.';
    alias += parts.extension;
  }
  return alias;
}

// Fills one field from a pattern's characters; false when a character is not allowed.
bool FillPatternField(std::string_view from, char* field, size_t width) {
  size_t filled = 0;
  for (char ch : from) {
    uint8_t c = UpperByte(static_cast<uint8_t>(ch));
    if (c == '*') {
      while (filled < width)
        field[filled++] = '?';
      return true;
    }
    if (c != '?' && !IsDosNameChar(c)) return false;
    if (filled < width) field[filled++] = static_cast<char>(c);
  }
  return true;
}

// ---- the DOS name of one host name, without a map of every name
//
// An alias is its stem (the alias base cut to 7 - d characters for a number of d digits), "~",
// the number and the extension, so two names' aliases can be the same string only when their
// extensions are the same and their stems at that number of digits are. The names whose
// stems agree with a given stem at d digits make its class at level d; the classes grow with
// d (a shorter stem), and the class at level 7 is every name with that extension. The
// numbering of a class at level L is closed for numbers of at most L digits: only its names
// take such aliases of its stems (with its valid names that look like one of them), and each
// number one of its names tries is a string one of them takes, so that none of them goes
// past the count of the class. A class of fewer than 10^L names therefore numbers its names
// exactly as the whole directory does, and holding it is enough.

constexpr int kMaxLevel = 7;  // digits of kMaxAliasNumber

// The characters an alias base keeps before "~" and a number of the given digits.
std::string_view StemAt(std::string_view base, int digits) {
  return base.substr(0, std::min<size_t>(base.size(), kDosBaseChars - 1 - size_t(digits)));
}

// A DOS name that has the form of an alias: the stem before its last "~", a number of 1 to 7
// digits without a leading zero, its extension.
struct AliasForm {
  std::string_view stem;
  int digits = 0;
  std::string_view extension;
};

std::optional<AliasForm> ParseAliasForm(std::string_view dosName) {
  const size_t dot = std::min(dosName.find('.'), dosName.size());
  const std::string_view base = dosName.substr(0, dot);
  const size_t tilde = base.rfind('~');
  if (tilde == std::string_view::npos) return std::nullopt;
  const std::string_view number = base.substr(tilde + 1);
  if (number.empty() || number.size() > size_t(kMaxLevel) || number[0] == '0') return std::nullopt;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  AliasForm form;
  form.stem = base.substr(0, tilde);
  form.digits = static_cast<int>(number.size());
  form.extension = dot < dosName.size() ? dosName.substr(dot + 1) : std::string_view{};
  if (form.stem.size() > kDosBaseChars - 1 - number.size()) return std::nullopt;
  return form;
}

// The aliases a class is about: a stem, an extension and the fewest digits of its numbers.
struct AliasClass {
  std::string stem;
  std::string extension;
  int firstLevel = 1;

  // The first level from firstLevel on at which a name belongs, kMaxLevel + 1 for none: by
  // its own alias's stem, or by its valid DOS name when that looks like one of the class's
  // aliases.
  int LevelOf(std::string_view hostName, const std::string& validName) const {
    int level = kMaxLevel + 1;
    const AliasParts parts = AliasPartsOf(hostName);
    if (parts.extension == extension) {
      for (int l = firstLevel; l < level; ++l) {
        if (StemAt(parts.base, l) == StemAt(stem, l)) level = l;
      }
    }
    if (const auto form = validName.empty() ? std::nullopt : ParseAliasForm(validName);
        form && form->extension == extension) {
      for (int l = std::max(firstLevel, form->digits); l < level; ++l) {
        if (StemAt(form->stem, l) == StemAt(stem, l)) level = l;
      }
    }
    return level;
  }
};

// How many names belong at each level.
using LevelCounts = std::array<size_t, kMaxLevel + 2>;

// The least level whose class is smaller than its numbers can count.
int ClosedLevel(const AliasClass& aliasClass, const LevelCounts& counts) {
  size_t names = 0;
  size_t limit = 1;
  for (int l = 1; l <= kMaxLevel; ++l) {
    limit *= 10;
    names += counts[size_t(l)];
    if (l >= aliasClass.firstLevel && names < limit) return l;
  }
  return kMaxLevel;
}

// The names of the class at level, and with them those that could take from one of its
// names an alias given to it earlier (their valid names, or their own aliases given earlier,
// are one of those): what decides whether it gets that alias again. Empty when the source
// fails.
bool ClassNames(const HostNameSource& source, const AliasClass& aliasClass, int level,
                const GivenAliases* given, std::vector<std::string>& names) {
  std::unordered_map<std::string, bool> givenToClass;
  if (given != nullptr) {
    for (const auto& [host, alias] : *given) {
      if (aliasClass.LevelOf(host, {}) <= level) givenToClass.emplace(alias, true);
    }
  }
  names.clear();
  return source([&](std::string_view hostName) {
    const std::string valid = ValidDosName(hostName);
    bool belongs = aliasClass.LevelOf(hostName, valid) <= level;
    if (!belongs && !givenToClass.empty()) {
      belongs = (!valid.empty() && givenToClass.count(valid) != 0);
      if (!belongs) {
        const auto earlier = given->find(std::string(hostName));
        belongs = earlier != given->end() && givenToClass.count(earlier->second) != 0;
      }
    }
    if (belongs) names.emplace_back(hostName);
  });
}

// The class's names counted by level, in one pass; false when the source fails.
bool CountLevels(const HostNameSource& source, const AliasClass& aliasClass, LevelCounts& counts) {
  counts.fill(0);
  return source([&](std::string_view hostName) {
    ++counts[size_t(aliasClass.LevelOf(hostName, ValidDosName(hostName)))];
  });
}

// A name whose valid DOS name is dosName (which is valid): the same length, the same letters
// in any case.
bool SpellsValidName(std::string_view hostName, std::string_view dosName) {
  if (hostName.size() != dosName.size()) return false;
  for (size_t i = 0; i < hostName.size(); ++i) {
    if (UpperByte(static_cast<uint8_t>(hostName[i])) != static_cast<uint8_t>(dosName[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string DosNameAmong(const HostNameSource& source, std::string_view hostName,
                         const GivenAliases* given) {
  std::string valid = ValidDosName(hostName);
  if (!valid.empty()) {
    // It keeps its valid name unless a name before it in byte order spells the same.
    bool taken = false;
    const bool read = source([&](std::string_view other) {
      taken = taken || (other < hostName && SpellsValidName(other, valid));
    });
    if (!read) return {};
    if (!taken) return valid;
  }
  const AliasParts parts = AliasPartsOf(hostName);
  const AliasClass aliasClass{parts.base, parts.extension, 1};
  LevelCounts counts;
  std::vector<std::string> names;
  if (!CountLevels(source, aliasClass, counts) ||
      !ClassNames(source, aliasClass, ClosedLevel(aliasClass, counts), given, names)) {
    return {};
  }
  const auto at = std::find(names.begin(), names.end(), hostName);
  if (at == names.end()) return {};
  return DosNameMap(names, given).DosName(static_cast<size_t>(at - names.begin()));
}

bool HostNameAmong(const HostNameSource& source, std::string_view dosName,
                   const GivenAliases* given, std::optional<std::string>& hostName) {
  hostName.reset();
  const std::string upper = UpperAscii(dosName);
  if (ValidDosName(upper) != upper) return true;
  // A name that spells it keeps it, the first of them in byte order.
  const bool read = source([&](std::string_view other) {
    if (SpellsValidName(other, upper) && (!hostName || other < *hostName)) hostName = other;
  });
  if (!read) return false;
  if (hostName) return true;
  const auto form = ParseAliasForm(upper);
  if (!form) return true;
  const AliasClass aliasClass{std::string(form->stem), std::string(form->extension), form->digits};
  LevelCounts counts;
  std::vector<std::string> names;
  if (!CountLevels(source, aliasClass, counts) ||
      !ClassNames(source, aliasClass, ClosedLevel(aliasClass, counts), given, names)) {
    return false;
  }
  if (const auto index = DosNameMap(names, given).Find(upper)) hostName = std::move(names[*index]);
  return true;
}

bool IsDosNameChar(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '-':
    case '@':
    case '^':
    case '_':
    case '`':
    case '{':
    case '}':
    case '~':
      return true;
    default:
      return false;
  }
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper)
    ch = static_cast<char>(UpperByte(static_cast<uint8_t>(ch)));
  return upper;
}

std::string ValidDosName(std::string_view hostName) {
  if (hostName.empty() || hostName.size() > kDosNameChars) return {};
  size_t dot = hostName.find('.');
  size_t baseChars = dot == std::string_view::npos ? hostName.size() : dot;
  if (baseChars == 0 || baseChars > kDosBaseChars) return {};
  if (dot != std::string_view::npos) {
    size_t extensionChars = hostName.size() - dot - 1;
    if (extensionChars == 0 || extensionChars > kDosExtensionChars) return {};
  }
  std::string name = UpperAscii(hostName);
  for (size_t i = 0; i < name.size(); ++i) {
    if (i == dot) continue;
    if (!IsDosNameChar(static_cast<uint8_t>(name[i]))) return {};
  }
  return name;
}

FieldName ToFieldName(std::string_view dosName) {
  FieldName field;
  field.fill(' ');
  if (dosName == "." || dosName == "..") {
    std::copy(dosName.begin(), dosName.end(), field.begin());
    return field;
  }
  size_t dot = dosName.find('.');
  std::string_view base = dosName.substr(0, dot);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : dosName.substr(dot + 1);
  std::copy_n(base.begin(), std::min(base.size(), kDosBaseChars), field.begin());
  std::copy_n(extension.begin(), std::min(extension.size(), kDosExtensionChars),
              field.begin() + kDosBaseChars);
  return field;
}

std::optional<FieldName> PatternToFieldName(std::string_view pattern) {
  if (pattern.empty()) return std::nullopt;
  if (pattern == "." || pattern == "..") return ToFieldName(pattern);
  FieldName field;
  field.fill(' ');
  size_t dot = pattern.find('.');
  std::string_view base = pattern.substr(0, dot);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  if (extension.find('.') != std::string_view::npos) return std::nullopt;
  if (!FillPatternField(base, field.data(), kDosBaseChars)) return std::nullopt;
  if (!FillPatternField(extension, field.data() + kDosBaseChars, kDosExtensionChars)) {
    return std::nullopt;
  }
  return field;
}

bool FieldNameMatches(const FieldName& pattern, const FieldName& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

bool DosNameMatches(std::string_view pattern, std::string_view dosName) {
  auto field = PatternToFieldName(pattern);
  return field && FieldNameMatches(*field, ToFieldName(dosName));
}

std::string MakeAlias(std::string_view hostName, uint32_t n) {
  return ComposeAlias(AliasPartsOf(hostName), n);
}

DosNameMap::DosNameMap(const std::vector<std::string>& hostNames, const GivenAliases* given)
    : dosNames_(hostNames.size()), aliased_(hostNames.size(), false) {
  std::vector<size_t> order(hostNames.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
  byDosName_.reserve(hostNames.size());

  std::vector<size_t> needAlias;
  for (size_t index : order) {
    std::string name = ValidDosName(hostNames[index]);
    if (!name.empty() && byDosName_.emplace(name, index).second) {
      dosNames_[index] = std::move(name);
    } else {
      needAlias.push_back(index);
    }
  }

  if (given != nullptr && !given->empty()) {
    std::vector<size_t> stillNeeding;
    for (size_t index : needAlias) {
      auto earlier = given->find(hostNames[index]);
      if (earlier != given->end() && byDosName_.emplace(earlier->second, index).second) {
        dosNames_[index] = earlier->second;
        aliased_[index] = true;
      } else {
        stillNeeding.push_back(index);
      }
    }
    needAlias = std::move(stillNeeding);
  }

  // The next number to try for each base and extension, so that a directory of many
  // similar names is numbered in one pass.
  std::unordered_map<std::string, uint32_t> nextNumber;
  for (size_t index : needAlias) {
    AliasParts parts = AliasPartsOf(hostNames[index]);
    std::string key = parts.base + '.' + parts.extension;
    uint32_t& n = nextNumber.try_emplace(key, 1).first->second;
    for (; n <= kMaxAliasNumber; ++n) {
      std::string alias = ComposeAlias(parts, n);
      if (byDosName_.emplace(alias, index).second) {
        dosNames_[index] = std::move(alias);
        aliased_[index] = true;
        ++n;
        break;
      }
    }
  }
}

void DosNameMap::AddAliasesTo(const std::vector<std::string>& hostNames,
                              GivenAliases& given) const {
  for (size_t i = 0; i < dosNames_.size() && i < hostNames.size(); ++i) {
    if (aliased_[i]) given[hostNames[i]] = dosNames_[i];
  }
}

std::optional<size_t> DosNameMap::Find(std::string_view dosName) const {
  auto found = byDosName_.find(UpperAscii(dosName));
  if (found == byDosName_.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform
