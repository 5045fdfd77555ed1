// DOS 8.3 names: valid names, wildcard matching in field form, aliases and the mapping of a
// directory's host names.
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <set>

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

}  // namespace
}  // namespace platform
