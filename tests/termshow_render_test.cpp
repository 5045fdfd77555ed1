// The termshow-render command, run as built: its three output forms, the screen size, the
// viewer's way of copying (4096-byte blocks, stopping at a short count), and its exit codes.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/console_script.h"

namespace {

namespace fs = std::filesystem;
using console_script::Bytes;
using console_script::ReadFile;

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// 80 words of four lowercase hex digits, one space between them.
bool IsCellsLine(const std::string& line) {
  if (line.size() != 80 * 5 - 1) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool ok = i % 5 == 4 ? c == ' ' : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!ok) return false;
  }
  return true;
}

class RenderTool : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("termshow-render-test-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A file in the test's folder holding the bytes.
  std::string File(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Runs the command with the arguments; standard output and error go to files.
  Result Run(const std::vector<std::string>& args) {
    const fs::path out = dir_ / "stdout";
    const fs::path err = dir_ / "stderr";
    pid_t pid = ::fork();
    if (pid == 0) {
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(o, STDOUT_FILENO);
      ::dup2(e, STDERR_FILENO);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(TERMSHOW_RENDER_BINARY));
      for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TERMSHOW_RENDER_BINARY, argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  }

  fs::path dir_;
};

TEST_F(RenderTool, CellsAreCharacterAndAttributeThenTheCursor) {
  const Result r = Run({"--cells", File("a.ans", Bytes("^[[1;31mAB^[[2;3HC"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 26u);
  for (int i = 0; i < 25; ++i)
    EXPECT_TRUE(IsCellsLine(lines[i])) << "line " << i << ": " << lines[i];
  EXPECT_EQ(lines[0].substr(0, 15), "410c 420c 2007 ");
  EXPECT_EQ(lines[1].substr(0, 15), "2007 2007 430c ");
  EXPECT_EQ(lines[25], "cursor 1 3");
}

TEST_F(RenderTool, RowsOption) {
  const std::string file = File("a.ans", Bytes("^[[999;1HX"));
  for (const auto& [args, rows] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"--rows", "30", "--cells", file}, 30},
           {{"--cells", "--rows=255", file}, 255},
           {{"--rows", "25", "--cells", file}, 25}}) {
    const Result r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(rows + 1));
    EXPECT_EQ(lines[rows - 1].substr(0, 5), "5807 ");
    EXPECT_EQ(lines[rows], "cursor " + std::to_string(rows - 1) + " 1");
  }
}

TEST_F(RenderTool, TextIsTheGlyphsWithoutTrailingSpaces) {
  const Result r =
      Run({"--text", File("a.asc", Bytes("Hi\xb0 ^[[31mthere   ^M^J\xdb^A^M^J^J  x"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "Hi\u2591 there");
  EXPECT_EQ(lines[1], "\u2588\u263a");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "  x");
  for (size_t i = 4; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], "") << "line " << i;
}

TEST_F(RenderTool, ColourIsTrueColourFromTheVgaPaletteWithBlink) {
  const Result r = Run({File("a.ans", Bytes("^[[1;5;34;47mX^[[0;33;41mYZ"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 25u);
  const std::string grey = "\x1b[0;38;2;170;170;170;48;2;0;0;0m";
  EXPECT_EQ(lines[0],
            "\x1b[0;38;2;85;85;255;48;2;170;170;170;5mX"
            "\x1b[0;38;2;170;85;0;48;2;170;0;0mYZ" +
                grey + std::string(77, ' ') + "\x1b[0m");
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], grey + std::string(80, ' ') + "\x1b[0m") << "line " << i;
}

TEST_F(RenderTool, CopiesInBlocksAsTheViewerDoes) {
  // A sequence across the first 4096-byte boundary, and a copy that ends at Ctrl-Z.
  std::string bytes(4094, 'a');
  bytes += Bytes("^[[31mX^ZSAUCE00");
  const Result r = Run({"--rows", "60", "--cells", File("a.ans", bytes)});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 61u);
  // 4094 = 51 rows of 80 and 14 more.
  EXPECT_EQ(lines[51].substr(13 * 5, 15), "6107 5804 2007 ");
  EXPECT_EQ(lines[60], "cursor 51 15");
}

TEST_F(RenderTool, FileThatCannotBeReadIsExitCode1) {
  for (const std::string& path : {(dir_ / "missing.ans").string(), dir_.string()}) {
    const Result r = Run({path});
    EXPECT_EQ(r.exitCode, 1) << path;
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  }
}

TEST_F(RenderTool, BadOptionIsAUsageLineAndExitCode2) {
  const std::string file = File("a.ans", "x");
  const std::vector<std::vector<std::string>> bad = {
      {"--rows", "24", file},
      {"--rows", "256", file},
      {"--rows", "x", file},
      {"--rows=", file},
      {file, "--rows"},
      {"--bogus", file},
      {"--cells", "--text", file},
      {},
      {file, file},
  };
  for (const auto& args : bad) {
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("usage: termshow-render", 0), 0u) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
}

TEST_F(RenderTool, HelpPrintsTheUsage) {
  const Result r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("usage: termshow-render [--rows N] [--cells | --text] FILE\n", 0), 0u);
  EXPECT_EQ(r.err, "");
}

}  // namespace
