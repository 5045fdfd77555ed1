// termshow-render: writes a file's bytes to the console device of a headless machine, as the
// viewer does (blocks of 4096 bytes, stopping at the first short count), and prints the screen
// that results: in colour (UTF-8 with 24-bit colour), as text, or as cells. Rows and columns
// in the output are 0-based; the screen is 80 columns by --rows rows.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_front_end.h"
#include "platform/machine.h"

namespace {

constexpr char kUsage[] = "usage: termshow-render [--rows N] [--cells | --text] FILE\n";
constexpr size_t kBlockBytes = 4096;

enum class Output { kColour, kText, kCells };

struct Options {
  int rows = 25;
  Output output = Output::kColour;
  const char* file = nullptr;
};

// Parses the command line; false on a bad option.
bool ParseOptions(int argc, char** argv, Options& options, bool& help) {
  bool formatChosen = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      help = true;
    } else if (arg == "--rows" || arg.starts_with("--rows=")) {
      std::string_view value;
      if (arg == "--rows") {
        if (++i == argc) return false;
        value = argv[i];
      } else {
        value = arg.substr(7);
      }
      int rows = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rows);
      if (error != std::errc() || end != value.data() + value.size()) return false;
      if (rows < platform::kMinScreenRows || rows > platform::kMaxScreenRows) return false;
      options.rows = rows;
    } else if (arg == "--cells" || arg == "--text") {
      if (formatChosen) return false;
      formatChosen = true;
      options.output = arg == "--cells" ? Output::kCells : Output::kText;
    } else if (arg == "--") {
      if (i + 2 != argc || options.file != nullptr) return false;
      options.file = argv[i + 1];
      break;
    } else if (arg.starts_with("-") && arg != "-") {
      return false;
    } else {
      if (options.file != nullptr) return false;
      options.file = argv[i];
    }
  }
  return help || options.file != nullptr;
}

// Copies the file to standard output of the machine as the viewer does. False when the file
// cannot be opened or read; message then says why.
bool CopyFile(const char* path, platform::Machine& machine, std::string& message) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    message = std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> block(kBlockBytes);
  bool ok = true;
  for (;;) {
    size_t count = std::fread(block.data(), 1, block.size(), file);
    if (count == 0) {
      if (std::ferror(file)) {
        message = std::strerror(errno);
        ok = false;
      }
      break;
    }
    if (machine.WriteStandardOutput(std::span(block.data(), count)) != count) break;
  }
  std::fclose(file);
  return ok;
}

void AppendSgrColour(std::string& out, uint8_t attribute) {
  const platform::Rgb& fg = platform::kVgaPalette[attribute & 0x0F];
  const platform::Rgb& bg = platform::kVgaPalette[(attribute >> 4) & 0x07];
  char text[64];
  int length = std::snprintf(text, sizeof text, "\x1b[0;38;2;%u;%u;%u;48;2;%u;%u;%u%sm", fg.r, fg.g,
                             fg.b, bg.r, bg.g, bg.b, (attribute & 0x80) ? ";5" : "");
  out.append(text, static_cast<size_t>(length));
}

std::string Render(const platform::Frame& frame, Output output) {
  std::string out;
  for (int row = 0; row < frame.rows; ++row) {
    switch (output) {
      case Output::kCells: {
        char word[8];
        for (int column = 0; column < frame.columns; ++column) {
          std::snprintf(word, sizeof word, "%s%02x%02x", column == 0 ? "" : " ",
                        frame.CharAt(row, column), frame.AttrAt(row, column));
          out += word;
        }
        break;
      }
      case Output::kText: {
        const size_t start = out.size();
        for (int column = 0; column < frame.columns; ++column)
          out += platform::Cp437Utf8(frame.CharAt(row, column));
        const size_t last = out.find_last_not_of(' ');
        out.resize(last == std::string::npos || last < start ? start : last + 1);
        break;
      }
      case Output::kColour: {
        int current = -1;
        for (int column = 0; column < frame.columns; ++column) {
          const uint8_t attribute = frame.AttrAt(row, column);
          if (attribute != current) AppendSgrColour(out, attribute);
          current = attribute;
          out += platform::Cp437Utf8(frame.CharAt(row, column));
        }
        out += "\x1b[0m";
        break;
      }
    }
    out += '\n';
  }
  if (output == Output::kCells) {
    out += "cursor " + std::to_string(frame.cursorPosition >> 8) + " " +
           std::to_string(frame.cursorPosition & 0xFF) + "\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseOptions(argc, argv, options, help)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    std::fputs(
        "Writes FILE to the console device as the viewer does and prints the screen.\n"
        "  --rows N   screen rows, 25 to 255 (default 25)\n"
        "  --text     the characters only, as UTF-8, trailing spaces removed\n"
        "  --cells    each cell as four hex digits (character, attribute), then the cursor\n"
        "Without --text or --cells the screen is printed in 24-bit colour.\n",
        stdout);
    return 0;
  }

  platform::HeadlessFrontEnd front;
  platform::Machine machine(front, {.rows = static_cast<uint16_t>(options.rows)});
  std::string message;
  if (!CopyFile(options.file, machine, message)) {
    std::fprintf(stderr, "termshow-render: %s: %s\n", options.file, message.c_str());
    return 1;
  }
  const std::string out = Render(platform::CaptureFrame(machine), options.output);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return 1;
  return 0;
}
