// SPDX-License-Identifier: MIT
// The title screen: the shaded background over rows 1 to 25 and its centred lines.
#pragma once

#include "screen/screen.h"

namespace app {

// Paints the title screen and hides the cursor. It does not wait.
void ShowTitleScreen(screen::Screen& screen);

}  // namespace app
