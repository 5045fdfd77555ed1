// SPDX-License-Identifier: MIT
// Where termshow-render's output goes, asked before anything is drawn: whether it is a
// terminal, which a PNG's bytes must never reach. A path of "-" is standard output.
#pragma once

#include <string>

namespace render {

// Whether the output named by path is a terminal: standard output for "-", else the file at
// path when it is a character device that is a terminal. Nothing else is opened: a FIFO or a
// regular file is not a terminal, nor is a path that cannot be reached.
bool IsTerminalOutput(const std::string& path);

}  // namespace render
