// Fuzzes the DOS name mapping and the wildcard matcher. The input is a find pattern, then host
// names, separated by '/' (a byte no host name holds). Checks that every host name gets a
// unique valid DOS name that is found again, that aliases are valid, and that matching keeps
// the rules every DOS name obeys ("*.*" and its own name match it); and that aliases handed
// on to a later map of the same directory are kept.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_names.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= input.size() && parts.size() < 2000) {
    size_t slash = input.find('/', from);
    if (slash == std::string_view::npos) slash = input.size();
    parts.emplace_back(input.substr(from, slash - from));
    from = slash + 1;
  }
  std::string pattern = parts.front();
  std::vector<std::string> hosts;
  std::set<std::string> unique;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& name = parts[i];
    if (name.empty() || name == "." || name == ".." || name.size() > 255) continue;
    if (name.find('\0') != std::string::npos || !unique.insert(name).second) continue;
    hosts.push_back(name);
  }

  auto field = platform::PatternToFieldName(pattern);
  platform::DosNameMap map(hosts);
  Check(map.size() == hosts.size());
  std::set<std::string> seen;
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
  std::set<std::string> realNames, seenLater;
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
