// SPDX-License-Identifier: MIT
// A file's page: decoded where its kind has a decoder, else its data handed to the page's
// driver a block at a time up to the first end-of-file byte.
#include "platform/file_page.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "formats/decode.h"
#include "platform/console/page_device.h"

namespace platform {
namespace {

constexpr size_t kBlockBytes = 4096;

canvas::Page DrawnByTheDriver(const formats::FileFacts& facts, int width,
                              const sauce::ReadAtFunction& readAt) {
  PageDevice device(width);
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

FilePage DrawFileOnPage(std::string_view name, uint64_t size, const sauce::ReadAtFunction& readAt,
                        const PageSettings& settings) {
  formats::FileFacts facts = formats::Recognise(name, size, readAt);
  // Whatever is no other kind is drawn as the console draws it.
  if (settings.columns > 0) facts.width = settings.columns;
  const bool decoded = formats::HasPageDecoder(facts.kind);
  canvas::Page page =
      decoded ? formats::DecodePage(facts, readAt) : DrawnByTheDriver(facts, facts.width, readAt);
  if (!decoded) page.nonBlink = facts.ice;
  if (settings.ice != sauce::IceChoice::kAuto)
    page.nonBlink = settings.ice == sauce::IceChoice::kOn;
  return {.facts = std::move(facts), .page = std::move(page)};
}

}  // namespace platform
