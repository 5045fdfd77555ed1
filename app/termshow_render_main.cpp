// termshow-render: writes a file's bytes to the console device of a headless machine, as the
// viewer does (blocks of 4096 bytes, stopping at the first short count), and prints the screen
// that results: in colour (UTF-8 with 24-bit colour), as text, or as cells, or writes it as a
// PNG picture drawn with a console font. Rows and columns in the output are 0-based; the
// screen is 80 columns by --rows rows.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/pc/cp437.h"
#include "platform/terminal/headless_front_end.h"
#include "render/font_lookup.h"
#include "render/screen_picture.h"

namespace {

// A file is played into a headless machine and the screen it leaves is written out in one form.
// ParseOptions settles the form first; for a picture the font is loaded before the machine exists,
// so a bad font ends the run before the file is opened. CopyFile then feeds the bytes in,
// CaptureFrame takes the screen, and the frame goes either through the PNG painter and WriteOutput
// or through Render to standard output. The exit code is 2 for a bad command line, 1 when a font,
// input or output fails, and 0 otherwise.
constexpr char kUsage[] =
    "usage: termshow-render [--rows N] [--cells | --text | --png OUT.png [--font FONT]] FILE\n";
constexpr size_t kBlockBytes = 4096;

enum class Output { kColour, kText, kCells, kPng };

// file points into argv and stays null until an operand is seen, which is how a second operand is
// noticed. fontChosen records that --font was given, even if it names the default path.
struct Options {
  int rows = 25;
  Output output = Output::kColour;
  const char* file = nullptr;
  std::string pngPath;  // "-" for standard output
  std::string fontPath = render::kDefaultFontPath;
  bool fontChosen = false;
};

// The value of an option given as "--name VALUE" or "--name=VALUE"; false when it is missing
// or empty.
bool OptionValue(int argc, char** argv, int& i, std::string_view name, std::string_view& value) {
  std::string_view arg = argv[i];
  if (arg == name) {
    // i is the caller's loop index, so advancing it here also keeps the value from being read as
    // the next argument.
    if (++i == argc) return false;
    value = argv[i];
  } else {
    // The caller has matched the argument with IsOption, so a '=' follows the name and the
    // position is within the string: "--rows=30" gives "30", and "--rows=" gives an empty value,
    // which is refused.
    value = arg.substr(name.size() + 1);
  }
  return !value.empty();
}

// The test for '=' keeps a longer word such as "--rowsize" from passing as "--rows"; the size test
// before it keeps the index within the argument.
bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// Parses the command line; false on a bad option.
bool ParseOptions(int argc, char** argv, Options& options, bool& help) {
  // Shared by --cells, --text and --png, so a second form is refused even when it repeats the
  // first. --rows has no such guard: the last one given counts.
  bool formatChosen = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      // Parsing goes on after --help, so a bad option later on the line is still an error.
      help = true;
    } else if (IsOption(arg, "--rows")) {
      std::string_view value;
      if (!OptionValue(argc, argv, i, "--rows", value)) return false;
      int rows = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rows);
      // The whole value must be the number: "30x" stops at the x and is refused, as is a number
      // too large for int.
      if (error != std::errc() || end != value.data() + value.size()) return false;
      if (rows < platform::kMinScreenRows || rows > platform::kMaxScreenRows) return false;
      options.rows = rows;
    } else if (arg == "--cells" || arg == "--text") {
      if (formatChosen) return false;
      formatChosen = true;
      options.output = arg == "--cells" ? Output::kCells : Output::kText;
    } else if (IsOption(arg, "--png")) {
      std::string_view value;
      if (formatChosen || !OptionValue(argc, argv, i, "--png", value)) return false;
      formatChosen = true;
      options.output = Output::kPng;
      options.pngPath = value;
    } else if (IsOption(arg, "--font")) {
      std::string_view value;
      if (options.fontChosen || !OptionValue(argc, argv, i, "--font", value)) return false;
      options.fontChosen = true;
      options.fontPath = value;
    } else if (arg == "--") {
      // Exactly one argument must follow "--", and no file may have come before it. With "--" at
      // index 3, argc must be 5 and the file is argv[4], which may begin with a dash.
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
  // Checked after the loop so that --font may come before --png.
  if (options.fontChosen && options.output != Output::kPng) return false;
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
    // A count of 0 means the end of the file or a read error, and ferror tells them apart. A file
    // of 10,000 bytes comes as 4096, 4096, 1808 and then 0.
    if (count == 0) {
      if (std::ferror(file)) {
        message = std::strerror(errno);
        ok = false;
      }
      break;
    }
    // Only the count bytes just read are passed on, since a short last block leaves older bytes
    // behind them. A short write ends the copy but is not a failure: ok stays true and the screen
    // so far is shown.
    if (machine.WriteStandardOutput(std::span(block.data(), count)) != count) break;
  }
  std::fclose(file);
  return ok;
}

// The low four bits pick the foreground, bits 4 to 6 the background, and bit 7 adds blink: 0x9E is
// foreground 14 on background 1, blinking. The leading 0 resets the terminal first, so blink from
// an earlier cell does not carry over.
void AppendSgrColour(std::string& out, uint8_t attribute) {
  const platform::Rgb& fg = platform::kVgaPalette[attribute & 0x0F];
  const platform::Rgb& bg = platform::kVgaPalette[(attribute >> 4) & 0x07];
  // With colour parts of at most 255 the longest sequence is 40 characters, so it fits.
  char text[64];
  int length = std::snprintf(text, sizeof text, "\x1b[0;38;2;%u;%u;%u;48;2;%u;%u;%u%sm", fg.r, fg.g,
                             fg.b, bg.r, bg.g, bg.b, (attribute & 0x80) ? ";5" : "");
  out.append(text, static_cast<size_t>(length));
}

// Writes the bytes to the file at path, or to standard output for "-". False with the reason.
bool WriteOutput(const std::string& path, const std::string& bytes, std::string& message) {
  if (path == "-") {
    // The flush is part of the test because fwrite may only have filled the buffer.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
        std::fflush(stdout) == 0)
      return true;
    message = std::strerror(errno);
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    message = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (!ok) message = std::strerror(errno);
  // Closing writes out what is still buffered, so a full disk may show only here. fclose comes
  // first in the condition so that the file is closed in either case, and ok keeps the reason of
  // an earlier failure from being replaced.
  if (std::fclose(file) != 0 && ok) {
    message = std::strerror(errno);
    ok = false;
  }
  if (!ok) std::remove(path.c_str());  // a cut-short picture is worse than none
  return ok;
}

// The screen in one of the printed forms.
std::string Render(const platform::Frame& frame, Output output) {
  std::string out;
  for (int row = 0; row < frame.rows; ++row) {
    switch (output) {
      case Output::kCells: {
        // Room for a space, four hex digits and the terminator. An 'A' with attribute 0x07 becomes
        // "4107".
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
        // The search runs over all of out, so a blank row finds the newline of the row before, or
        // nothing in the first row. Either way the row is cut back to start and stays an empty
        // line.
        const size_t last = out.find_last_not_of(' ');
        out.resize(last == std::string::npos || last < start ? start : last + 1);
        break;
      }
      case Output::kColour: {
        // No attribute equals -1, so the first cell of each row sets its colour; this is needed
        // because the row before ended with a reset. After that a sequence is written only when
        // the attribute changes.
        int current = -1;
        for (int column = 0; column < frame.columns; ++column) {
          const uint8_t attribute = frame.AttrAt(row, column);
          if (attribute != current) AppendSgrColour(out, attribute);
          current = attribute;
          out += platform::Cp437Utf8(frame.CharAt(row, column));
        }
        // Reset before the newline, so that the last cell's background does not spread past the
        // row.
        out += "\x1b[0m";
        break;
      }
      case Output::kPng:  // a picture, not printed
        break;
    }
    out += '\n';
  }
  if (output == Output::kCells) {
    // The high byte is the row and the low byte the column: 0x0A05 prints "cursor 10 5".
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
    std::printf(
        "Writes FILE to the console device as the viewer does and prints the screen.\n"
        "  --rows N      screen rows, 25 to 255 (default 25)\n"
        "  --text        the characters only, as UTF-8, trailing spaces removed\n"
        "  --cells       each cell as four hex digits (character, attribute), then the cursor\n"
        "  --png OUT     the screen as a PNG picture, 640 pixels wide and 16 a row, in the\n"
        "                file OUT (- for standard output)\n"
        "  --font FONT   the 8x16 PSF console font of the picture\n"
        "                (default %s)\n"
        "Without --text, --cells or --png the screen is printed in 24-bit colour.\n",
        render::kDefaultFontPath);
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "termshow-render: cannot write the usage: %s\n", std::strerror(errno));
      return 1;
    }
    return 0;
  }

  render::Cp437Glyphs glyphs;
  if (options.output == Output::kPng) {
    int missing = 0;
    std::string error;
    if (!render::LoadCp437Font(options.fontPath, &glyphs, &missing, &error)) {
      std::string hint;
      // The package is named only when the default font failed; a path the user chose gets the
      // plain reason.
      if (!options.fontChosen) {
        hint = std::string(" (it comes with the Debian package ") + render::kDefaultFontPackage +
               "; --font names another)";
      }
      std::fprintf(stderr, "termshow-render: cannot use the font %s: %s%s\n",
                   options.fontPath.c_str(), error.c_str(), hint.c_str());
      return 1;
    }
    // Missing glyphs are a warning only, and the picture is still made.
    if (missing > 0) {
      std::fprintf(stderr,
                   "termshow-render: warning: the font %s has no glyph for %d characters of code "
                   "page 437; its replacement glyph stands for them\n",
                   options.fontPath.c_str(), missing);
    }
  }

  platform::HeadlessFrontEnd front;
  // The cast loses nothing, since ParseOptions keeps rows within the machine's limits.
  platform::Machine machine(front, {.rows = static_cast<uint16_t>(options.rows)});
  std::string message;
  if (!CopyFile(options.file, machine, message)) {
    std::fprintf(stderr, "termshow-render: %s: %s\n", options.file, message.c_str());
    return 1;
  }
  const platform::Frame frame = platform::CaptureFrame(machine);
  if (options.output == Output::kPng) {
    const std::string png = render::ScreenPng(render::PaintScreen(frame, glyphs));
    // An empty result stands for a failed encoding. The test below then skips WriteOutput, so no
    // output file is created or overwritten.
    if (png.empty()) message = "out of memory";
    if (png.empty() || !WriteOutput(options.pngPath, png, message)) {
      std::fprintf(stderr, "termshow-render: %s: %s\n", options.pngPath.c_str(), message.c_str());
      return 1;
    }
    return 0;
  }
  const std::string out = Render(frame, options.output);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "termshow-render: cannot write the screen: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
