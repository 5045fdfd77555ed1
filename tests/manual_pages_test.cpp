// SPDX-License-Identifier: MIT
// The manual pages: they format without a warning, each names every option its program's
// --help lists, and each is dated and numbered as the newest release of CHANGELOG.md. The
// formatting check is skipped where groff is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <tuple>

#include "tests/support/file_reader.h"

namespace {

// Runs a shell command; its standard output and error together, and its exit status.
std::string Shell(const std::string& command, int* status) {
  std::string out;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  testsupport::ReadToEnd(::fileno(pipe), &out);
  *status = ::pclose(pipe);
  return out;
}

std::string Page(const std::string& name) {
  return std::string(TERMSHOW_SOURCE_DIR) + "/man/" + name;
}

TEST(ManualPages, FormatWithoutWarnings) {
  int status = -1;
  Shell("command -v groff", &status);
  if (status != 0) GTEST_SKIP() << "groff is not installed";
  for (const char* name : {"termshow.1", "termshow-render.1"}) {
    SCOPED_TRACE(name);
    const std::string out = Shell("groff -man -Tutf8 -ww -z '" + Page(name) + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "");
  }
}

TEST(ManualPages, EachPageNamesEveryOptionOfItsProgramSHelp) {
  struct Program {
    const char* binary;
    const char* page;
    size_t options;  // at least this many, so that the help was read at all
  };
  for (const Program& program : {Program{TERMSHOW_BINARY, "termshow.1", 2},
                                 Program{TERMSHOW_RENDER_BINARY, "termshow-render.1", 8}}) {
    SCOPED_TRACE(program.page);
    int status = -1;
    const std::string help = Shell(std::string("'") + program.binary + "' --help", &status);
    ASSERT_EQ(status, 0) << help;
    std::set<std::string> options;
    const std::regex option("--[a-z]+");
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it)
      options.insert(it->str());
    options.insert("--help");
    EXPECT_GE(options.size(), program.options) << help;
    const std::string page = testsupport::ReadFile(Page(program.page));
    for (const std::string& name : options) {
      // In the page's source every hyphen of an option is written \-.
      std::string source;
      for (char c : name)
        source += c == '-' ? std::string("\\-") : std::string(1, c);
      // Each option has an entry of its own in the list of options.
      const bool entry = page.find("\n.TP\n.B " + source) != std::string::npos ||
                         page.find("\n.TP\n.BI " + source) != std::string::npos;
      EXPECT_TRUE(entry) << name;
    }
  }
}

TEST(ManualPages, EachPageIsDatedAndNumberedAsTheNewestRelease) {
  // The newest release is the first heading of CHANGELOG.md, and the build's version.
  const std::string changes =
      testsupport::ReadFile(std::string(TERMSHOW_SOURCE_DIR) + "/CHANGELOG.md");
  std::smatch release;
  ASSERT_TRUE(std::regex_search(changes, release,
                                std::regex("\n## ([0-9.]+) \\(([0-9]{4}-[0-9]{2}-[0-9]{2})\\)\n")));
  EXPECT_EQ(release[1].str(), TERMSHOW_VERSION);
  for (const auto& [name, title, program] :
       {std::tuple{"termshow.1", "TERMSHOW", "termshow"},
        std::tuple{"termshow-render.1", "TERMSHOW-RENDER", "termshow\\-render"}}) {
    SCOPED_TRACE(name);
    const std::string page = testsupport::ReadFile(Page(name));
    EXPECT_NE(page.find(std::string("\n.TH ") + title + " 1 " + release[2].str() + " \"TERMSHOW " +
                        TERMSHOW_VERSION + "\" \"User Commands\"\n"),
              std::string::npos)
        << page.substr(0, page.find("\n.SH"));
    // The page's example of what --version prints is this version's.
    EXPECT_NE(page.find(std::string(".BR \"") + program + " " + TERMSHOW_VERSION + "\" ,"),
              std::string::npos);
  }
}

}  // namespace
