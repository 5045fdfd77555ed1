// DOS 8.3 names for host names: validity, field form, wildcard matching, aliases, mapping.
#include "platform/dos/dos_names.h"

#include <algorithm>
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

}  // namespace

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
