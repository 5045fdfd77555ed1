// SPDX-License-Identifier: MIT
// Fuzzes the DOS name mapping and the wildcard matcher. The input is a find pattern, then host
// names, separated by '/' (a byte no host name holds). A part that begins with the byte 0x01
// stands for a series: the next byte is its count n, and the rest a name into which 0 to n - 1
// are put in turn, before its last dot (at its end when it has none), so that a few bytes make
// a directory of similar names whose aliases run to two digits. An input holds at most 20
// names: an execution costs what its names cost, and larger maps (aliases of three and more
// digits) are the unit tests' (DosNames.*). Checks that every host name gets a unique valid
// DOS name that is found again, that aliases are valid, and that matching keeps the rules
// every DOS name obeys ("*.*" and its own name match it); and that aliases handed on to a
// later map of the same directory are kept; and that a name's DOS name worked out without the
// map is the map's.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/dos/dos_names.h"

namespace {

constexpr char kSeries = '\x01';
// The most names of one input.
constexpr size_t kMaxNames = 20;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The names a part stands for: itself, or the names of a series.
void AddNames(std::string_view part, std::vector<std::string>& names) {
  if (part.size() < 2 || part[0] != kSeries) {
    names.emplace_back(part);
    return;
  }
  const size_t count = static_cast<uint8_t>(part[1]);
  const std::string_view name = part.substr(2);
  const size_t dot = std::min(name.rfind('.'), name.size());
  for (size_t i = 0; i < count && names.size() < kMaxNames; ++i) {
    std::string made(name.substr(0, dot));
    made += std::to_string(i);
    made += name.substr(dot);
    names.push_back(std::move(made));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t from = input.find('/');
  const std::string pattern(input.substr(0, from));
  std::vector<std::string> names;
  while (from < input.size() && names.size() < kMaxNames) {
    size_t slash = input.find('/', from + 1);
    if (slash == std::string_view::npos) slash = input.size();
    AddNames(input.substr(from + 1, slash - from - 1), names);
    from = slash;
  }
  std::vector<std::string> hosts;
  std::unordered_set<std::string> unique;
  for (const std::string& name : names) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) continue;
    if (name.find('\0') != std::string::npos || !unique.insert(name).second) continue;
    hosts.push_back(name);
  }

  auto field = platform::PatternToFieldName(pattern);
  platform::DosNameMap map(hosts);
  Check(map.size() == hosts.size());
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < hosts.size(); ++i) {
    const std::string& dos = map.DosName(i);
    Check(!dos.empty());
    Check(platform::ValidDosName(dos) == dos);
    Check(seen.insert(dos).second);
    auto found = map.Find(dos);
    Check(found && *found == i);
    std::string valid = platform::ValidDosName(hosts[i]);
    if (!valid.empty() && dos != valid) Check(dos.find('~') != std::string::npos);
    Check(platform::DosNameMatches("*.*", dos));
    Check(platform::DosNameMatches(dos, dos));
    if (field) {
      // A pattern without wildcards matches only the name it spells (truncated to 8.3).
      platform::FieldName name = platform::ToFieldName(dos);
      bool matches = platform::FieldNameMatches(*field, name);
      if (pattern.find_first_of("*?") == std::string::npos && matches) {
        Check(platform::ToFieldName(platform::UpperAscii(pattern)) == name || pattern == "." ||
              pattern == "..");
      }
    }
    for (uint32_t n : {1u, 9u, 10u, 12345u, 9999999u}) {
      std::string alias = platform::MakeAlias(hosts[i], n);
      Check(platform::ValidDosName(alias) == alias);
    }
  }

  // A name worked out alone, in passes over the names, is the map's, and its DOS name leads
  // back to it. One name, which the input's length picks: every name would make an input
  // cost the square of its names.
  if (!hosts.empty()) {
    const platform::HostNameSource source = [&hosts](const platform::HostNameVisitor& visit) {
      for (const std::string& host : hosts)
        visit(host);
      return true;
    };
    const size_t i = size % hosts.size();
    Check(platform::DosNameAmong(source, hosts[i]) == map.DosName(i));
    std::optional<std::string> host;
    Check(platform::HostNameAmong(source, map.DosName(i), nullptr, host) && host == hosts[i]);
  }

  // The same directory later, with the names of the first half gone and come back in any
  // order: the aliases of the names that can only have an alias are kept unless a name that
  // is its own DOS name has taken one, and every name is still unique, valid and found again.
  const size_t half = hosts.size() / 2;
  std::vector<std::string> before(hosts.begin() + static_cast<std::ptrdiff_t>(half), hosts.end());
  platform::DosNameMap earlier(before);
  platform::GivenAliases given;
  earlier.AddAliasesTo(before, given);
  std::vector<std::string> later(hosts.rbegin(), hosts.rend());
  platform::DosNameMap now(later, &given);
  std::unordered_set<std::string> realNames, seenLater;
  for (const std::string& host : later) {
    std::string valid = platform::ValidDosName(host);
    if (!valid.empty()) realNames.insert(valid);
  }
  for (size_t i = 0; i < later.size(); ++i) {
    const std::string& dos = now.DosName(i);
    Check(!dos.empty() && platform::ValidDosName(dos) == dos);
    Check(seenLater.insert(dos).second);
    auto found = now.Find(dos);
    Check(found && *found == i);
    auto kept = given.find(later[i]);
    if (kept != given.end() && platform::ValidDosName(later[i]).empty() &&
        !realNames.count(kept->second)) {
      Check(dos == kept->second);
    }
  }
  return 0;
}
