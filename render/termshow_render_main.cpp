// termshow-render: draws a file through the console device of a headless machine, as the
// viewer does, and prints the screen that results: in colour (UTF-8 with 24-bit colour), as
// text, or as cells, or writes it as a PNG picture drawn with a console font. This file reads
// the command line and reports; the drawing and the printed forms are render/'s. Rows and
// columns in the output are 0-based; the screen is 80 columns by --rows rows.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/pc/pc.h"
#include "render/file_drawing.h"
#include "render/font_lookup.h"
#include "render/printed_screen.h"
#include "render/screen_picture.h"

namespace {

constexpr char kUsage[] =
    "usage: termshow-render [--rows N] [--cells | --text | --png OUT.png [--font FONT]] FILE\n";

enum class Output { kColour, kText, kCells, kPng };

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
    if (++i == argc) return false;
    value = argv[i];
  } else {
    value = arg.substr(name.size() + 1);
  }
  return !value.empty();
}

bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// Parses the command line; false on a bad option.
bool ParseOptions(int argc, char** argv, Options& options, bool& help) {
  bool formatChosen = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      help = true;
    } else if (IsOption(arg, "--rows")) {
      std::string_view value;
      if (!OptionValue(argc, argv, i, "--rows", value)) return false;
      int rows = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rows);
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
  if (options.fontChosen && options.output != Output::kPng) return false;
  return help || options.file != nullptr;
}

// Writes the bytes to the file at path, or to standard output for "-". False with the reason.
bool WriteOutput(const std::string& path, const std::string& bytes, std::string& message) {
  if (path == "-") {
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
  if (std::fclose(file) != 0 && ok) {
    message = std::strerror(errno);
    ok = false;
  }
  if (!ok) std::remove(path.c_str());  // a cut-short picture is worse than none
  return ok;
}

// Prints the usage and what each option does; the exit code.
int PrintHelp() {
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

// Loads the font of the picture; false, said on standard error, when it cannot be used. Glyphs
// it lacks are a warning.
bool LoadFont(const Options& options, render::Cp437Glyphs& glyphs) {
  int missing = 0;
  std::string error;
  if (!render::LoadCp437Font(options.fontPath, &glyphs, &missing, &error)) {
    std::string hint;
    if (!options.fontChosen) {
      hint = std::string(" (it comes with the Debian package ") + render::kDefaultFontPackage +
             "; --font names another)";
    }
    std::fprintf(stderr, "termshow-render: cannot use the font %s: %s%s\n",
                 options.fontPath.c_str(), error.c_str(), hint.c_str());
    return false;
  }
  if (missing > 0) {
    std::fprintf(stderr,
                 "termshow-render: warning: the font %s has no glyph for %d characters of code "
                 "page 437; its replacement glyph stands for them\n",
                 options.fontPath.c_str(), missing);
  }
  return true;
}

// Writes the screen as a PNG picture to path; false, said on standard error, when it cannot.
bool WritePicture(const platform::Frame& frame, const render::Cp437Glyphs& glyphs,
                  const std::string& path) {
  const std::string png = render::ScreenPng(render::PaintScreen(frame, glyphs));
  std::string message;
  if (png.empty()) message = "out of memory";
  if (png.empty() || !WriteOutput(path, png, message)) {
    std::fprintf(stderr, "termshow-render: %s: %s\n", path.c_str(), message.c_str());
    return false;
  }
  return true;
}

// Prints the screen in one of the printed forms; false, said on standard error, when it
// cannot.
bool PrintScreen(const platform::Frame& frame, Output output) {
  const std::string out = output == Output::kCells  ? render::PrintAsCells(frame)
                          : output == Output::kText ? render::PrintAsText(frame)
                                                    : render::PrintInColour(frame);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "termshow-render: cannot write the screen: %s\n", std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseOptions(argc, argv, options, help)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (help) return PrintHelp();

  render::Cp437Glyphs glyphs;
  if (options.output == Output::kPng && !LoadFont(options, glyphs)) return 1;
  platform::Frame frame;
  std::string message;
  if (!render::DrawFile(options.file, static_cast<uint16_t>(options.rows), frame, message)) {
    std::fprintf(stderr, "termshow-render: %s: %s\n", options.file, message.c_str());
    return 1;
  }
  if (options.output == Output::kPng) return WritePicture(frame, glyphs, options.pngPath) ? 0 : 1;
  return PrintScreen(frame, options.output) ? 0 : 1;
}
