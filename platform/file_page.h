// SPDX-License-Identifier: MIT
// A file drawn as an art editor lays it out, for both programs: its kind recognised, a file of
// the scene's binary and BBS formats decoded into a page, any other file drawn by the console's
// driver on a page as wide as the file says (or as asked), growing downward. The file is read
// through a reader function, never past its size. Rows and columns are 0-based from the page's
// top left.
#pragma once

#include <cstdint>
#include <string_view>

#include "canvas/page.h"
#include "formats/file_kind.h"
#include "sauce/ice_choice.h"
#include "sauce/sauce_record.h"

namespace platform {

struct PageSettings {
  // The page's width for the kinds whose header does not say it; 0: as the file says.
  int columns = 0;
  // iCE colours: kAuto as the file says (its record, or its header), else always or never.
  sauce::IceChoice ice = sauce::IceChoice::kAuto;
};

struct FilePage {
  formats::FileFacts facts;
  canvas::Page page;
};

// Draws the file named name (its extension is looked at; "" has none) of size bytes, read
// through readAt, on a page.
FilePage DrawFileOnPage(std::string_view name, uint64_t size, const sauce::ReadAtFunction& readAt,
                        const PageSettings& settings);

}  // namespace platform
