// SPDX-License-Identifier: MIT
// Viewing a chosen file: the test for a leading escape character, the question asked when
// there is none, the copy of the file's bytes unchanged to DOS standard output in blocks of
// 4096 bytes (where the console device paints them), and the key that ends the viewing,
// which is thrown away, or the other picture a key asked for. Paths are DOS paths of at most 79
// characters.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "picture/view_keys.h"
#include "sauce/ice_choice.h"
#include "screen/screen.h"

namespace app {

// What the first byte of a file says: ESC (27), something else (or nothing: the file is
// empty), or nothing can be known because the file cannot be opened or read.
enum class FirstByte : uint8_t { kEscape, kOther, kUnreadable };
FirstByte LookAtFirstByte(screen::Screen& screen, std::string_view path);

// The whole viewing of one file. The current window is the list's interior: the question, when
// it is asked, clears it and is centred on its row 16. A file that cannot be opened or read
// (it has gone, its directory has been renamed, it may not be read) is not a file without
// ESC: it gets the tone of the list's errors and nothing else, and the list comes back.
// ice: whether the picture is shown in iCE colours, which the viewer asks the video BIOS for
// (INT 10h AX=1003h) for the view and no longer than it.
// hasStep: whether the list has a file the way a key of another picture asks for (with
// scroll, see picture::ViewedPicture); when it has, that key ends the viewing and the way is
// returned, for the caller to show that file; when it has not, the key gets the tone of the
// list's errors and the view goes on. Without hasStep that key ends the viewing as any key.
std::optional<picture::ViewStep> ViewFile(
    screen::Screen& screen, std::string_view path, sauce::IceChoice ice = sauce::IceChoice::kOff,
    const std::function<bool(picture::ViewStep)>& hasStep = {});

// With --canvas: the file drawn on an editor's page (platform::Machine::DrawOnPage) and shown
// in a view of the whole terminal until a key of no move ends it. A file of a known kind is
// shown at once; any other is asked about as ViewFile asks, and one that cannot be read gets
// the tone. iCE colours are the page's, as the options and the file say. hasStep as ViewFile.
std::optional<picture::ViewStep> ViewOnPage(
    screen::Screen& screen, std::string_view path,
    const std::function<bool(picture::ViewStep)>& hasStep = {});

}  // namespace app
