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
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line/options_file.h"
#include "command_line/shown_name.h"
#include "platform/dos/dos_archive.h"
#include "platform/dos/standard_descriptors.h"
#include "platform/out_of_memory.h"
#include "platform/pc/pc.h"
#include "render/file_drawing.h"
#include "render/font_lookup.h"
#include "render/output_file.h"
#include "render/output_target.h"
#include "render/page_drawing.h"
#include "render/page_picture.h"
#include "render/png_writer.h"
#include "render/printed_colours.h"
#include "render/printed_page.h"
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

// The bytes of a row of cells: character and attribute for each of the screen's columns.
constexpr size_t kRowBytes = size_t{platform::kScreenColumns} * 2;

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

// A picture painted as its rows come, 16 pixel rows a row of cells, and written as a PNG.
class PicturePainter {
 public:
  explicit PicturePainter(const render::Cp437Glyphs& glyphs)
      : glyphs_(glyphs),
        writer_(platform::kScreenColumns * render::kGlyphWidth, platform::kVgaPalette),
        pixels_(writer_.RowBytes() * render::kGlyphHeight) {}

  bool Paint(std::span<const uint8_t> cells, bool blink) {
    render::PaintPackedRow(cells, blink, glyphs_, pixels_);
    for (size_t at = 0; at < pixels_.size(); at += writer_.RowBytes()) {
      if (!writer_.AddRow(std::span(pixels_).subspan(at, writer_.RowBytes()))) return false;
    }
    return true;
  }
  // Writes the picture to path; false, said on standard error, when it cannot.
  bool Write(const std::string& path) {
    std::string message = writer_.Error();
    if (message.empty()) {
      if (render::WriteOutputFile(
              path, [&](const auto& put) { return writer_.Finish(put); }, message))
        return true;
      if (!writer_.Error().empty()) message = writer_.Error();
    }
    std::fprintf(stderr, "termshow-render: %s: %s\n", command_line::ShownName(path).c_str(),
                 message.c_str());
    return false;
  }
  const std::string& Error() const { return writer_.Error(); }

 private:
  const render::Cp437Glyphs& glyphs_;
  render::PngRowWriter writer_;
  std::vector<uint8_t> pixels_;
};

// The screen or a whole picture's rows printed in one of the printed forms on standard output,
// as they come.
class ScreenPrinter {
 public:
  // codes: the colours of the colour form.
  ScreenPrinter(Output output, const platform::ColourCodes& codes)
      : output_(output), codes_(codes) {
    row_.rows = 1;
    row_.columns = platform::kScreenColumns;
  }

  // Prints one row that comes before the frame's.
  bool PrintRow(std::span<const uint8_t> cells, bool blink) {
    row_.cells.assign(cells.begin(), cells.end());
    row_.blink = blink;
    std::string out = Printed(row_);
    if (output_ == Output::kCells) out.resize(out.find('\n') + 1);  // its cursor line goes
    ++rowsBefore_;
    return Put(out);
  }
  // Prints the frame, its cursor's row counted from the first row printed, and the rest of
  // what is printed.
  bool PrintFrame(const platform::Frame& frame) { return Put(Printed(frame), true); }

 private:
  std::string Printed(const platform::Frame& frame) const {
    return output_ == Output::kCells  ? render::PrintAsCells(frame, rowsBefore_)
           : output_ == Output::kText ? render::PrintAsText(frame)
                                      : render::PrintInColour(frame, codes_);
  }
  bool Put(const std::string& out, bool last = false) {
    if (std::fwrite(out.data(), 1, out.size(), stdout) == out.size() &&
        (!last || std::fflush(stdout) == 0))
      return true;
    std::fprintf(stderr, "termshow-render: cannot write the screen: %s\n", std::strerror(errno));
    return false;
  }

  Output output_;
  platform::ColourCodes codes_;
  platform::Frame row_;
  uint64_t rowsBefore_ = 0;
};

// Opens FILE for reading, or gives standard input for "-"; with archives, a path through an
// archive gives the file of it, read into member. Null, said on standard error, when it cannot
// be opened.
std::FILE* OpenInput(const std::string& path, bool archives, std::vector<uint8_t>& member) {
  if (path == "-") return stdin;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr && errno == ENOTDIR && archives) {
    std::string reason;
    if (!platform::ReadArchiveMemberAtPath(path, member, reason)) {
      std::fprintf(stderr, "termshow-render: %s: %s\n", command_line::ShownName(path).c_str(),
                   reason.c_str());
      return nullptr;
    }
    // An empty file of an archive reads as an empty stream: fmemopen takes no empty buffer.
    file = member.empty() ? std::fopen("/dev/null", "rb")
                          : ::fmemopen(member.data(), member.size(), "rb");
  }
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

// Draws the file on a page as an art editor lays it out and prints it, pictures it or names
// what was found (--sauce); false, said on standard error, when it cannot. The rows the page's
// bound left out are said on standard error.
bool RenderPage(std::FILE* file, const RenderOptions& options) {
  render::Cp437Glyphs glyphs;
  if (options.output == Output::kPng && !LoadFont(options, glyphs)) return false;
  render::PageDrawing drawing;
  std::string message;
  if (!render::DrawPage(file, options.file, {.columns = options.columns, .ice = options.ice},
                        drawing, message)) {
    std::fprintf(stderr, "termshow-render: %s: %s\n", command_line::ShownName(options.file).c_str(),
                 message.c_str());
    return false;
  }
  const canvas::Page& page = drawing.page;
  if (page.omittedRows > 0) {
    std::fprintf(stderr,
                 "termshow-render: %s: the page keeps its first %d rows within 64 MB; %llu more "
                 "rows are left out\n",
                 command_line::ShownName(options.file).c_str(), page.Rows(),
                 static_cast<unsigned long long>(page.omittedRows));
  }
  switch (options.output) {
    case Output::kPng:
      if (render::WritePagePng(page, glyphs, drawing.facts.ninePixels, options.pngPath, message))
        return true;
      std::fprintf(stderr, "termshow-render: %s: %s\n",
                   command_line::ShownName(options.pngPath).c_str(), message.c_str());
      return false;
    case Output::kSauce:
      return Answer(render::PrintSauce(drawing.facts.record) + render::PrintPageFacts(drawing)) ==
             0;
    case Output::kCells:
      return Answer(render::PrintPageAsCells(page)) == 0;
    case Output::kText:
      return Answer(render::PrintPageAsText(page)) == 0;
    case Output::kColour:
      break;
  }
  return Answer(render::PrintPageInColour(
             page, render::PrintedColours(options.colours, std::getenv("TERM"),
                                          std::getenv("COLORTERM")))) == 0;
}

// Draws the file and prints the screen or writes the picture; false, said on standard error,
// when it cannot. A whole picture's rows go out as they leave the history, so that memory
// stays flat whatever its height.
bool Render(std::FILE* file, const RenderOptions& options) {
  render::Cp437Glyphs glyphs;
  if (options.output == Output::kPng && !LoadFont(options, glyphs)) return false;
  std::optional<PicturePainter> painter;
  std::optional<ScreenPrinter> printer;
  render::DrawSettings settings{.rows = static_cast<uint16_t>(options.rows),
                                .ice = options.ice,
                                .wholePicture = options.full,
                                .olderRows = {}};
  if (options.output == Output::kPng) {
    painter.emplace(glyphs);
    settings.olderRows = [&](std::span<const uint8_t> cells, bool blink) {
      return painter->Paint(cells, blink);
    };
  } else {
    printer.emplace(options.output, render::PrintedColours(options.colours, std::getenv("TERM"),
                                                           std::getenv("COLORTERM")));
    settings.olderRows = [&](std::span<const uint8_t> cells, bool blink) {
      return printer->PrintRow(cells, blink);
    };
  }
  platform::Frame frame;
  std::string message;
  if (!render::DrawFile(file, settings, frame, message)) {
    if (!message.empty()) {
      std::fprintf(stderr, "termshow-render: %s: %s\n",
                   command_line::ShownName(options.file).c_str(), message.c_str());
    } else if (painter && !painter->Error().empty()) {
      std::fprintf(stderr, "termshow-render: %s: %s\n",
                   command_line::ShownName(options.pngPath).c_str(), painter->Error().c_str());
    }
    return false;
  }
  if (printer) return printer->PrintFrame(frame);
  for (int row = 0; row < frame.rows; ++row) {
    const auto cells = std::span(frame.cells).subspan(size_t(row) * kRowBytes, kRowBytes);
    if (!painter->Paint(cells, frame.blink)) break;
  }
  return painter->Write(options.pngPath);
}

// The program, from its arguments (without its name) to its exit status.
int Run(const std::vector<std::string_view>& arguments) {
  RenderOptions options;
  if (const std::string error = render::ReadRenderOptions(arguments, options); !error.empty()) {
    std::fprintf(stderr, "termshow-render: %s\n%.*s", error.c_str(),
                 static_cast<int>(render::kRenderUsage.size()), render::kRenderUsage.data());
    return 2;
  }
  if (options.help) return Answer(render::RenderHelp());
  if (options.version) return Answer(std::string("termshow-render ") + TERMSHOW_VERSION + "\n");
  // The options file's settings first, then the command line's over them. The file's colours
  // are those of the colour output whenever the command line asks for no other.
  if (const std::string error =
          options.noOptions ? std::string()
                            : command_line::SettleOptions(
                                  options, render::ReadRenderOptionsText,
                                  [&arguments](RenderOptions& settled) {
                                    const render::ColourChoice fromFile = std::exchange(
                                        settled.colours, render::ColourChoice::kAsTerminal);
                                    render::ReadRenderOptions(arguments, settled);
                                    if (settled.colours == render::ColourChoice::kAsTerminal &&
                                        settled.output == Output::kColour) {
                                      settled.colours = fromFile;
                                    }
                                  });
      !error.empty()) {
    std::fprintf(stderr, "termshow-render: %s\n", error.c_str());
    return 2;
  }
  // A PNG's bytes on a terminal would be taken as controls and text.
  if (options.output == Output::kPng && render::IsTerminalOutput(options.pngPath)) {
    std::fprintf(stderr,
                 "termshow-render: a PNG is not written to a terminal: give --png a file name, "
                 "or redirect standard output\n");
    return 1;
  }

  std::vector<uint8_t> member;  // a file of an archive, read whole
  std::FILE* file = OpenInput(options.file, options.archives, member);
  if (file == nullptr) return 1;
  const bool ok = options.canvas                     ? RenderPage(file, options)
                  : options.output == Output::kSauce ? PrintRecord(file, options.file)
                                                     : Render(file, options);
  if (file != stdin) std::fclose(file);
  return ok ? 0 : 1;
}

}  // namespace

// Memory that runs out anywhere ends the program with status 1 and one line.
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
  platform::EndOnOutOfMemory("termshow-render", nullptr);
  try {
    return Run(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    platform::SayOutOfMemory();
    return 1;
  }
}
