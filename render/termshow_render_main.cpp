// SPDX-License-Identifier: MIT
// termshow-render: draws a file through the console device of a headless machine, as the
// viewer does, and prints the screen that results: in colour (UTF-8 with 24-bit colour), as
// text, or as cells, or writes it as a PNG picture drawn with a console font; or prints the
// file's SAUCE record. This file acts on the command line and reports; the options, the
// drawing and the printed forms are render/'s. Rows and columns in the output are 0-based;
// the screen is 80 columns by --rows rows.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/options_file.h"
#include "command_line/shown_name.h"
#include "platform/dos/standard_descriptors.h"
#include "render/file_drawing.h"
#include "render/font_lookup.h"
#include "render/output_file.h"
#include "render/printed_sauce.h"
#include "render/printed_screen.h"
#include "render/render_options.h"
#include "render/screen_picture.h"

#ifndef TERMSHOW_VERSION
#define TERMSHOW_VERSION "unknown"
#endif

namespace {

using render::Output;
using render::RenderOptions;

// Writes text on standard output: 0, or 1 with a line on standard error when it cannot.
int Answer(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return 0;
  std::fprintf(stderr, "termshow-render: cannot write on standard output: %s\n",
               std::strerror(errno));
  return 1;
}

// Loads the font of the picture; false, said on standard error, when it cannot be used. Glyphs
// it lacks are a warning.
bool LoadFont(const RenderOptions& options, render::Cp437Glyphs& glyphs) {
  int missing = 0;
  std::string error;
  if (!render::LoadCp437Font(options.fontPath, &glyphs, &missing, &error)) {
    std::string hint;
    if (!options.fontChosen) {
      hint = std::string(" (it comes with the Debian package ") + render::kDefaultFontPackage +
             "; --font names another)";
    }
    std::fprintf(stderr, "termshow-render: cannot use the font %s: %s%s\n",
                 command_line::ShownName(options.fontPath).c_str(), error.c_str(), hint.c_str());
    return false;
  }
  if (missing > 0) {
    std::fprintf(stderr,
                 "termshow-render: warning: the font %s has no glyph for %d characters of code "
                 "page 437; its replacement glyph stands for them\n",
                 command_line::ShownName(options.fontPath).c_str(), missing);
  }
  return true;
}

// Writes the screen as a PNG picture to path; false, said on standard error, when it cannot.
bool WritePicture(const platform::Frame& frame, const render::Cp437Glyphs& glyphs,
                  const std::string& path) {
  const std::string png = render::ScreenPng(render::PaintScreen(frame, glyphs));
  std::string message;
  if (png.empty()) message = "out of memory";
  if (png.empty() || !render::WriteOutputFile(path, png, message)) {
    std::fprintf(stderr, "termshow-render: %s: %s\n", command_line::ShownName(path).c_str(),
                 message.c_str());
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

// Opens FILE for reading, or gives standard input for "-"; null, said on standard error,
// when it cannot be opened.
std::FILE* OpenInput(const std::string& path) {
  if (path == "-") return stdin;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    std::fprintf(stderr, "termshow-render: %s: %s\n", command_line::ShownName(path).c_str(),
                 std::strerror(errno));
  return file;
}

// Prints the file's SAUCE record; false, said on standard error, when it cannot.
bool PrintRecord(std::FILE* file, const std::string& path) {
  std::optional<sauce::SauceRecord> record;
  std::string message;
  if (!render::ReadFileSauce(file, record, message)) {
    std::fprintf(stderr, "termshow-render: %s: %s\n", command_line::ShownName(path).c_str(),
                 message.c_str());
    return false;
  }
  return Answer(render::PrintSauce(record)) == 0;
}

// Draws the file and prints the screen or writes the picture; false, said on standard error,
// when it cannot.
bool Render(std::FILE* file, const RenderOptions& options) {
  render::Cp437Glyphs glyphs;
  if (options.output == Output::kPng && !LoadFont(options, glyphs)) return false;
  platform::Frame frame;
  std::string message;
  render::DrawSettings settings{.rows = static_cast<uint16_t>(options.rows),
                                .wholePicture = options.full};
  std::string input;  // a stream read whole, for its record
  std::FILE* drawn = file;
  if (options.ice == sauce::IceChoice::kAuto) {
    std::optional<sauce::SauceRecord> record;
    if (!render::ReadFileSauceKeepingBytes(file, record, input, message)) {
      std::fprintf(stderr, "termshow-render: %s: %s\n",
                   command_line::ShownName(options.file).c_str(), message.c_str());
      return false;
    }
    settings.iceColours = sauce::ShowsIce(options.ice, record);
    if (!input.empty()) drawn = ::fmemopen(input.data(), input.size(), "rb");
    if (drawn == nullptr) {
      std::fprintf(stderr, "termshow-render: %s: %s\n",
                   command_line::ShownName(options.file).c_str(), std::strerror(errno));
      return false;
    }
  } else {
    settings.iceColours = options.ice == sauce::IceChoice::kOn;
  }
  const bool drew = render::DrawFile(drawn, settings, frame, message);
  if (drawn != file) std::fclose(drawn);
  if (!drew) {
    std::fprintf(stderr, "termshow-render: %s: %s\n", command_line::ShownName(options.file).c_str(),
                 message.c_str());
    return false;
  }
  if (options.output == Output::kPng) return WritePicture(frame, glyphs, options.pngPath);
  return PrintScreen(frame, options.output);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard descriptor would be the number of the next
  // file the program opens.
  if (!platform::OpenClosedStandardDescriptors()) {
    std::fprintf(stderr, "termshow-render: cannot open /dev/null: %s\n", std::strerror(errno));
    return 1;
  }
  // A file that reaches the file size limit (ulimit -f) fails its write, and the program's own
  // new file is removed, where the signal would end the program before it could tidy.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  RenderOptions options;
  if (const std::string error = render::ReadRenderOptions(arguments, options); !error.empty()) {
    std::fprintf(stderr, "termshow-render: %s\n%.*s", error.c_str(),
                 static_cast<int>(render::kRenderUsage.size()), render::kRenderUsage.data());
    return 2;
  }
  if (options.help) return Answer(render::RenderHelp());
  if (options.version) return Answer(std::string("termshow-render ") + TERMSHOW_VERSION + "\n");
  // The options file's settings first, then the command line's over them.
  if (const std::string error =
          options.noOptions
              ? std::string()
              : command_line::SettleOptions(options, render::ReadRenderOptionsText,
                                            [&arguments](RenderOptions& settled) {
                                              render::ReadRenderOptions(arguments, settled);
                                            });
      !error.empty()) {
    std::fprintf(stderr, "termshow-render: %s\n", error.c_str());
    return 2;
  }

  std::FILE* file = OpenInput(options.file);
  if (file == nullptr) return 1;
  const bool ok =
      options.output == Output::kSauce ? PrintRecord(file, options.file) : Render(file, options);
  if (file != stdin) std::fclose(file);
  return ok ? 0 : 1;
}
