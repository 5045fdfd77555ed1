// SPDX-License-Identifier: MIT
// termshow-render's output file: a picture is never left cut short where a file was, and
// nothing the program did not create is ever removed.
#pragma once

#include <string>
#include <string_view>

namespace render {

// Writes bytes to path, or to standard output for "-". A new name or a regular file is
// written as a new file beside it (the same directory, .termshow-render-XXXXXX) that is
// renamed over path once it is whole, with the mode of the file it replaces; when the
// directory takes no new file, an existing regular file is written straight. Anything else
// at path (a device, a FIFO, a socket, a symbolic link such as /dev/stdout) is written
// straight and never removed. On a failure only the program's own new file is removed and
// what was at path is left as it was. False with the reason (strerror) in message.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& message);

}  // namespace render
