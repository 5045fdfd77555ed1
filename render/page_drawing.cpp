// SPDX-License-Identifier: MIT
// Reading a file for its page: a regular file where it lies (platform/dos/host_input), a
// stream from memory once read whole; the ANSI bytes handed to the page's driver a block at a
// time up to the first end-of-file byte.
#include "render/page_drawing.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/decode.h"
#include "platform/console/page_device.h"
#include "platform/dos/host_input.h"
#include "platform/pc/cp437.h"

namespace render {
namespace {

constexpr size_t kBlockBytes = 4096;

canvas::Page DrawnByTheDriver(const formats::FileFacts& facts, int width,
                              const sauce::ReadAtFunction& readAt) {
  platform::PageDevice device(width);
  std::vector<uint8_t> block(kBlockBytes);
  for (uint64_t at = 0; at < facts.dataBytes;) {
    const size_t got =
        readAt(at, std::span(block).first(std::min<uint64_t>(block.size(), facts.dataBytes - at)));
    if (got == 0 || device.Write(std::span(block).first(got)) < got) break;
    at += got;
  }
  device.EndOfFile();
  return std::move(device.Page());
}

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

  formats::FileFacts facts = formats::Recognise(name == "-" ? "" : name, size, readAt);
  // Whatever is no other kind is drawn as the console draws it.
  if (settings.columns > 0) facts.width = settings.columns;
  canvas::Page page = formats::HasPageDecoder(facts.kind)
                          ? formats::DecodePage(facts, readAt)
                          : DrawnByTheDriver(facts, facts.width, readAt);
  if (!formats::HasPageDecoder(facts.kind)) page.nonBlink = facts.ice;
  if (settings.ice != sauce::IceChoice::kAuto)
    page.nonBlink = settings.ice == sauce::IceChoice::kOn;
  drawing.facts = std::move(facts);
  drawing.page = std::move(page);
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
