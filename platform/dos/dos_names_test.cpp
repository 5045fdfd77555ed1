// SPDX-License-Identifier: MIT
// DOS 8.3 names: valid names, wildcard matching in field form, aliases and the mapping of a
// directory's host names.
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(DosNames, ValidNamesAreUpperCasedAndOthersRefused) {
  struct Case {
    std::string_view host;
    std::string_view dos;  // empty: not a valid DOS name
  } cases[] = {
      {"readme", "README"},
      {"ReadMe.Txt", "README.TXT"},
      {"A", "A"},
      {"12345678.123", "12345678.123"},
      {"{}~!#$%&.'()", "{}~!#$%&.'()"},
      {"a-b_c@d^.`x", "A-B_C@D^.`X"},
      {"123456789", ""},  // base too long
      {"a.abcd", ""},     // extension too long
      {"a.b.c", ""},      // several dots
      {".profile", ""},   // leading dot
      {"name.", ""},      // dot without extension
      {"a b", ""},        // space
      {"a+b", ""},        // forbidden characters
      {"a,b", ""},
      {"a;b", ""},
      {"a=b", ""},
      {"a[b]", ""},
      {"a\"b", ""},
      {"a*b", ""},
      {"a?b", ""},
      {"a|b", ""},
      {"a<b", ""},
      {"a\nb", ""},  // control characters
      {"a\x1b", ""},
      {"caf\xc3\xa9", ""},  // UTF-8
      {"\xff", ""},         // not UTF-8
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidDosName(c.host), c.dos) << c.host;
  }
}

TEST(DosNames, PatternsMatchAsDosMatchesThemInFields) {
  struct Case {
    std::string_view pattern;
    std::string_view name;
    bool matches;
  } cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "README", true},
      {"*", "README.TXT", false},  // "*" leaves the extension field blank
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"*.ANS", "PICTURE.ANS", true},
      {"*.ans", "PICTURE.ANS", true},  // the pattern is upper-cased
      {"*.ANS", "PICTURE.ASC", false},
      {"*.ANS", "ANS", false},
      {"*.ANSI", "PICTURE.ANS", true},  // beyond the field's width is ignored
      {"A?.B", "A.B", true},            // "?" matches the padding
      {"A?.B", "AB.B", true},
      {"A?.B", "ABC.B", false},
      {"A?.B", "A.BC", false},
      {"A*B.C", "AXYZ.C", true},  // after "*" the rest of the field is ignored
      {"????????.???", "ABCDEFGH.ABC", true},
      {"????????.???", "A", true},
      {"?", "A", true},
      {"?", "AB", false},
      {"README", "README", true},
      {"README", "README.TXT", false},
      {"README.TXT", "README.TXT", true},
      {"VERYLONGNAME.TXT", "VERYLONG.TXT", true},  // DOS truncates each field
      {".", ".", true},
      {".", "..", false},
      {"..", "..", true},
      {"..", ".", false},
      {"*.*", "A~1", true},
      {"A.B.C", "A.B", false},  // a second dot matches nothing
      {"A+B", "A+B", false},    // nor does a forbidden character
      {"", "A", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosNameMatches(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
}

TEST(DosNames, PatternFieldForm) {
  auto field = [](std::string_view pattern) {
    auto f = PatternToFieldName(pattern);
    return f ? std::string(f->begin(), f->end()) : std::string("none");
  };
  EXPECT_EQ(field("*.*"), "???????????");
  EXPECT_EQ(field("*"), "????????   ");
  EXPECT_EQ(field("a?.b"), "A?      B  ");
  EXPECT_EQ(field("AB*.?"), "AB???????  ");
  EXPECT_EQ(field(".."), "..         ");
  EXPECT_EQ(field("a.b.c"), "none");
  EXPECT_EQ(field("a b"), "none");
  EXPECT_EQ(field(""), "none");
}

TEST(DosNames, AliasesKeepSixCharactersOfTheBaseAndThreeOfTheLastExtension) {
  struct Case {
    std::string_view host;
    uint32_t n;
    std::string_view alias;
  } cases[] = {
      {"verylongname.ansi", 1, "VERYLO~1.ANS"},
      {"very long name.ans", 2, "VERYLO~2.ANS"},
      {"archive.tar.gz", 1, "ARCHIV~1.GZ"},
      {".bashrc", 1, "BASHRC~1"},
      {"..hidden.txt", 1, "HIDDEN~1.TXT"},
      {"a+b=c.txt", 1, "A_B_C~1.TXT"},
      {"caf\xc3\xa9.ans", 1, "CAF~1.ANS"},
      {"\xe6\x97\xa5\xe6\x9c\xac", 1, "~1"},
      {"...", 3, "~3"},
      {"name.", 1, "NAME~1"},
      {"line\nbreak", 1, "LINE_B~1"},
      {"verylongname.ansi", 10, "VERYL~10.ANS"},
      {"verylongname.ansi", 123456, "V~123456.ANS"},
      {"verylongname.ansi", 9999999, "~9999999.ANS"},
      {"verylongname.ansi", 10000000, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeAlias(c.host, c.n), c.alias) << c.host;
  }
}

std::vector<std::string> DosNamesOf(const std::vector<std::string>& hosts) {
  DosNameMap map(hosts);
  std::vector<std::string> names;
  for (size_t i = 0; i < map.size(); ++i)
    names.push_back(map.DosName(i));
  return names;
}

TEST(DosNameMap, CollisionsAfterUpperCasingGoToTheFirstInByteOrder) {
  // Whatever the host's order, "README" (first in byte order) keeps the name.
  EXPECT_EQ(DosNamesOf({"readme", "README", "ReadMe"}),
            (std::vector<std::string>{"README~2", "README", "README~1"}));
  EXPECT_EQ(DosNamesOf({"ReadMe", "readme"}), (std::vector<std::string>{"README", "README~1"}));
}

TEST(DosNameMap, AliasesAreNumberedInByteOrderSkippingTakenNames) {
  // "PICTUR~1.ANS" is a real name here, so the aliases go around it.
  EXPECT_EQ(
      DosNamesOf({"picture two.ans", "pictur~1.ans", "picture one.ans", "picture.ans"}),
      (std::vector<std::string>{"PICTUR~3.ANS", "PICTUR~1.ANS", "PICTUR~2.ANS", "PICTURE.ANS"}));
}

TEST(DosNameMap, NamesDoNotDependOnTheHostsOrder) {
  std::vector<std::string> hosts = {"b c", "a b",         "A B",         "a.b.c", "x",
                                    "X",   "long name 1", "long name 2", ".dot"};
  std::vector<std::string> reversed(hosts.rbegin(), hosts.rend());
  auto forward = DosNamesOf(hosts);
  auto backward = DosNamesOf(reversed);
  for (size_t i = 0; i < hosts.size(); ++i)
    EXPECT_EQ(forward[i], backward[hosts.size() - 1 - i]) << hosts[i];
}

TEST(DosNameMap, AliasesGivenEarlierAreKeptUnlessARealNameNowHasThem) {
  const std::vector<std::string> first = {"picture two.ans", "picture one.ans"};
  DosNameMap earlier(first);
  GivenAliases given;
  earlier.AddAliasesTo(first, given);
  ASSERT_EQ(given.at("picture two.ans"), "PICTUR~2.ANS");
  // "picture a.ans" sorts first but takes the next free number; "pictur~1.ans" is its own
  // DOS name and so takes PICTUR~1.ANS from "picture one.ans", which is numbered anew.
  const std::vector<std::string> now = {"picture a.ans", "picture two.ans", "picture one.ans",
                                        "pictur~1.ans"};
  EXPECT_EQ(DosNameMap(now, &given).DosName(0), "PICTUR~3.ANS");
  EXPECT_EQ(DosNameMap(now, &given).DosName(1), "PICTUR~2.ANS");
  EXPECT_EQ(DosNameMap(now, &given).DosName(2), "PICTUR~4.ANS");
  EXPECT_EQ(DosNameMap(now, &given).DosName(3), "PICTUR~1.ANS");
}

TEST(DosNameMap, EveryNameIsUniqueValidAndFoundAgainInAnyCase) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 300; ++i)
    hosts.push_back("a picture with a long name " + std::to_string(i) + ".ans");
  for (int i = 0; i < 30; ++i)
    hosts.push_back("pictur~" + std::to_string(i) + ".ans");
  hosts.push_back(std::string(255, 'x'));
  hosts.push_back("tab\there");
  DosNameMap map(hosts);
  std::set<std::string> seen;
  for (size_t i = 0; i < hosts.size(); ++i) {
    const std::string& name = map.DosName(i);
    ASSERT_EQ(ValidDosName(name), name) << hosts[i];
    EXPECT_TRUE(seen.insert(name).second) << name;
    std::string lower = name;
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(map.Find(lower), i);
  }
  EXPECT_FALSE(map.Find("NOSUCH.ANS"));
}

// ---- one name worked out without a map of every name

// Directories that try the numbering hardest: long series of one stem (numbers of three and
// four digits), stems that meet only once their numbers are long (ABCDEF, ABCDEG and ABCDE at
// two digits), valid names that look like the aliases and take their strings, names that
// differ only in case, names without an extension or with only dots.
std::vector<std::string> HardDirectory(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> names;
  const auto add = [&](std::string name) { names.push_back(std::move(name)); };
  for (int i = 0; i < 1100; ++i)
    add("picture number " + std::to_string(i) + ".ans");
  for (const char* stem : {"abcdef x", "abcdeg x", "abcde x", "abcd x", "ab x"}) {
    for (int i = 0; i < 14 + int(random() % 8); ++i)
      add(std::string(stem) + std::to_string(i) + ".ans");
  }
  for (const char* valid : {"ABCDEF~1.ANS", "abcde~12.ans", "ABCDE~12.ANS", "PICTUR~3.ANS",
                            "PICT~105.ANS", "pic~1000.ans", "ABCD~10.ANS", "AB~1.ANS", "README",
                            "ReadMe", "readme", "readme.txt", "NOEXT~1", "noext~1"}) {
    add(valid);
  }
  for (int i = 0; i < 12; ++i)
    add("no extension " + std::to_string(i));
  for (const char* odd : {"...", ".profile", ".profile.old", "a.b.c", "x y.z z"})
    add(odd);
  std::shuffle(names.begin(), names.end(), random);
  return names;
}

HostNameSource SourceOf(const std::vector<std::string>& names, int* passes = nullptr) {
  return [&names, passes](const HostNameVisitor& visit) {
    if (passes != nullptr) ++*passes;
    for (const std::string& name : names)
      visit(name);
    return true;
  };
}

TEST(DosNamesAmong, EachNameWorkedOutAloneIsTheNameTheMapOfAllGivesIt) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const std::vector<std::string> names = HardDirectory(seed);
    // Aliases given earlier: those of a map of the directory when it held every other name.
    std::vector<std::string> earlierNames;
    for (size_t i = 0; i < names.size(); i += 2)
      earlierNames.push_back(names[i]);
    GivenAliases given;
    DosNameMap(earlierNames).AddAliasesTo(earlierNames, given);
    const GivenAliases* const handedOn[] = {nullptr, &given};
    for (const GivenAliases* handed : handedOn) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (handed ? ", given" : ""));
      const DosNameMap map(names, handed);
      const HostNameSource source = SourceOf(names);
      for (size_t i = 0; i < names.size(); i += (names[i].find("picture") == 0 ? 37 : 1)) {
        const std::string& dos = map.DosName(i);
        EXPECT_EQ(DosNameAmong(source, names[i], handed), dos) << names[i];
        std::optional<std::string> host;
        ASSERT_TRUE(HostNameAmong(source, UpperAscii(dos), handed, host));
        EXPECT_EQ(host, names[i]) << dos;
        // The same DOS name with another first letter: another name's, or nobody's.
        std::string another = dos;
        another[0] = 'X';
        ASSERT_TRUE(HostNameAmong(source, another, handed, host));
        const auto other = map.Find(another);
        EXPECT_EQ(host, other ? std::optional(names[*other]) : std::nullopt) << dos;
      }
    }
  }
}

TEST(DosNamesAmong, AValidNameTakesOnePassAndAnAbsentNameIsNotFound) {
  const std::vector<std::string> names = {"sub", "Sub2", "SUB3", "long name.txt"};
  int passes = 0;
  const HostNameSource source = SourceOf(names, &passes);
  EXPECT_EQ(DosNameAmong(source, "sub", nullptr), "SUB");
  EXPECT_EQ(passes, 1);
  std::optional<std::string> host;
  ASSERT_TRUE(HostNameAmong(source, "sub2", nullptr, host));
  EXPECT_EQ(host, "Sub2");
  ASSERT_TRUE(HostNameAmong(source, "GONE", nullptr, host));
  EXPECT_EQ(host, std::nullopt);
  ASSERT_TRUE(HostNameAmong(source, "LONGNA~2.TXT", nullptr, host));
  EXPECT_EQ(host, std::nullopt);
  ASSERT_TRUE(HostNameAmong(source, "LONGNA~1.TXT", nullptr, host));
  EXPECT_EQ(host, "long name.txt");
  const HostNameSource unreadable = [](const HostNameVisitor&) { return false; };
  EXPECT_EQ(DosNameAmong(unreadable, "long name.txt", nullptr), "");
  EXPECT_FALSE(HostNameAmong(unreadable, "LONGNA~1.TXT", nullptr, host));
}

TEST(DosNamesAmong, NamesThatOnlyLookLikeTheAliasOrHoldItFromBeforeAreWeighed) {
  // "a b.ans" and its like have the stem AB, whose first alias the valid name AB~1.ANS has
  // (its own stem is AB~1). "abcd one.ans" was given ABCD~100.ANS when its directory held a
  // hundred names like it, and a valid name has that now; "abcd two.ans" keeps its
  // ABCD~101.ANS.
  const std::vector<std::string> names = {"a b.ans",      "a  b.ans",     "a.b.ans",
                                          "AB~1.ANS",     "ab~3.ans",     "abcd one.ans",
                                          "abcd two.ans", "ABCD~100.ANS", "abcd~1.ans"};
  const GivenAliases given = {{"abcd one.ans", "ABCD~100.ANS"}, {"abcd two.ans", "ABCD~101.ANS"}};
  const DosNameMap map(names, &given);
  const HostNameSource source = SourceOf(names);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(DosNameAmong(source, names[i], &given), map.DosName(i)) << names[i];
    std::optional<std::string> host;
    ASSERT_TRUE(HostNameAmong(source, map.DosName(i), &given, host));
    EXPECT_EQ(host, names[i]) << map.DosName(i);
  }
  EXPECT_EQ(map.DosName(1), "AB~2.ANS");  // "a  b.ans" first in byte order; AB~1 is taken
  EXPECT_EQ(map.DosName(0), "AB~4.ANS");  // AB~3 is taken as well
  EXPECT_EQ(map.DosName(6), "ABCD~101.ANS");
}
}  // namespace
}  // namespace platform
