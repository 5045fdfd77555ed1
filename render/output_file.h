// SPDX-License-Identifier: MIT
// termshow-render's output file: a picture is never left cut short where a file was, and
// nothing the program did not create is ever removed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace render {

// Gives the output's bytes, in order, to put, which answers false (errno set) when it cannot
// write them; false when they cannot be had or written.
using OutputBytes = std::function<bool(const std::function<bool(std::string_view)>& put)>;

// Writes the bytes to path, or to standard output for "-". A new name or a regular file is
// written as a new file beside it (the same directory, .termshow-render-XXXXXX) that is
// renamed over path once it is whole, with the mode of the file it replaces; when the
// directory takes no new file, an existing regular file is written straight. Anything else
// at path (a device, a FIFO, a socket, a symbolic link such as /dev/stdout) is written
// straight and never removed. On a failure only the program's own new file is removed and
// what was at path is left as it was. False with the reason (strerror of a failed write) in
// message.
bool WriteOutputFile(const std::string& path, const OutputBytes& bytes, std::string& message);

}  // namespace render
