// SPDX-License-Identifier: MIT
// Drawing a file on a headless machine: the viewer's copy loop over a host file or a stream.
#include "render/file_drawing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"

namespace render {
namespace {

constexpr size_t kBlockBytes = 4096;

// Copies the file to standard output of the machine as the viewer does. False when the file
// cannot be read; message then says why.
bool CopyFile(std::FILE* file, platform::Machine& machine, std::string& message) {
  std::vector<uint8_t> block(kBlockBytes);
  bool ok = true;
  for (;;) {
    size_t count = std::fread(block.data(), 1, block.size(), file);
    if (count == 0) {
      if (std::ferror(file)) {
        message = std::strerror(errno);
        ok = false;
      }
      break;
    }
    if (machine.WriteStandardOutput(std::span(block.data(), count)) != count) break;
  }
  return ok;
}

}  // namespace

bool DrawFile(std::FILE* file, const DrawSettings& settings, platform::Frame& frame,
              std::string& message) {
  platform::HeadlessFrontEnd front;
  platform::Machine machine(front,
                            {.rows = settings.rows, .viewer = {.scroll = settings.wholePicture}});
  if (settings.iceColours) platform::SetBlinking(machine, false);
  if (!CopyFile(file, machine, message)) return false;
  frame = settings.wholePicture
              ? platform::CaptureWholePicture(machine, machine.Console().History())
              : platform::CaptureFrame(machine);
  return true;
}

}  // namespace render
