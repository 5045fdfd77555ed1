// SPDX-License-Identifier: MIT
// Reading a file for its page: a regular file where it lies (platform/dos/host_input), a
// stream from memory once read whole (up to kMostStreamBytes); the page drawn as the viewer
// draws it (platform/file_page).
#include "render/page_drawing.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dos/host_input.h"
#include "platform/pc/cp437.h"

namespace render {
namespace {

// The most a stream may hold to be drawn on a page: far beyond any picture (a page's cells
// fill from a BIN of 13 MB), and a device that never ends (/dev/zero) is refused instead of
// filling memory.
constexpr size_t kMostStreamBytes = size_t{256} << 20;

}  // namespace

bool DrawPage(std::FILE* file, const std::string& name, const PageSettings& settings,
              PageDrawing& drawing, std::string& message) {
  std::string bytes;  // a stream, read whole: its record, at its end, says how it is laid out
  uint64_t size = 0;
  sauce::ReadAtFunction readAt;
  if (const std::optional<platform::RegularFileRest> rest = platform::RestOfRegularFile(file)) {
    size = rest->bytes;
    readAt = [rest = *rest](uint64_t offset, std::span<uint8_t> buffer) {
      int error = 0;
      return platform::ReadRestAt(rest, offset, buffer, &error);
    };
  } else {
    char block[65536];
    for (;;) {
      const size_t n = std::fread(block, 1, sizeof block, file);
      if (bytes.size() + n > kMostStreamBytes) {
        message = "a stream of more than 256 MiB is not drawn on a page: give it as a file";
        return false;
      }
      bytes.append(block, n);
      if (n < sizeof block) break;
    }
    if (std::ferror(file)) {
      message = std::strerror(errno);
      return false;
    }
    size = bytes.size();
    readAt = formats::ReaderOf({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  }

  drawing = platform::DrawFileOnPage(name == "-" ? "" : name, size, readAt, settings);
  return true;
}

std::string PrintPageFacts(const PageDrawing& drawing) {
  static constexpr std::string_view kFoundBy[] = {"nothing", "SAUCE record", "extension",
                                                  "signature"};
  const canvas::Page& page = drawing.page;
  std::string out = "Format: " + std::string(formats::KindName(drawing.facts.kind)) + "\n";
  out += "Found by: " + std::string(kFoundBy[static_cast<int>(drawing.facts.foundBy)]) + "\n";
  out += "Page: " + std::to_string(page.Width()) + " x " + std::to_string(page.Rows());
  if (page.omittedRows > 0) out += " (" + std::to_string(page.omittedRows) + " more left out)";
  out += "\n";
  out += std::string("Palette: ") + (page.palette ? "the file's own" : "VGA") + "\n";
  out += "Page font: ";
  if (page.font) {
    out += "the file's own, 8x" + std::to_string(page.font->height) + ", " +
           std::to_string(page.font->glyphCount) + " glyphs";
  } else {
    out += "VGA 8x16";
    const std::string named = drawing.facts.record ? drawing.facts.record->font : "";
    if (!named.empty() && named != "IBM VGA" && named != "IBM VGA 437") {
      out += " in place of ";
      for (const char c : named)
        out += platform::Cp437Utf8(static_cast<uint8_t>(c));
    }
  }
  out += "\n";
  out += std::string("Cell width: ") + (drawing.facts.ninePixels ? "9" : "8") + " pixels\n";
  return out;
}

}  // namespace render
