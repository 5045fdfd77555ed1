// SPDX-License-Identifier: MIT
// The run-time's text files over replaceable device functions.
#include "platform/dos/text_file.h"

#include <algorithm>

#include "platform/dos/dos_file_system.h"

namespace platform {

void AssignStandardFile(TextFile& file, DosFileSystem& dos) {
  // Everything an earlier device left is dropped without being closed or transferred, so pending
  // output has to be flushed before this.
  file = TextFile{};
  file.owner = TextDeviceOwner::RuntimeDos;
  // The functions hold dos by reference, so it must outlive the file's use. The transfer function
  // is chosen at each open, as it depends on the mode.
  file.openFunc = [&dos](TextFile& f) {
    if (f.mode == TextFile::Mode::Input) {
      f.transferFunc = [](TextFile& t) {
        // An empty buffer after a transfer is how ReadTextLine learns that there is nothing more.
        t.bufferPos = t.bufferEnd = 0;
        return 0;
      };
      f.flushFunc = [](TextFile&) { return 0; };
    } else {
      f.transferFunc = [&dos](TextFile& t) {
        dos.WriteStandardOutput({t.buffer.data(), t.bufferPos});
        t.bufferPos = 0;
        return 0;
      };
      f.flushFunc = f.transferFunc;
    }
    f.closeFunc = [](TextFile&) { return 0; };
    return 0;
  };
}

int OpenText(TextFile& file, bool forWriting) {
  // Reopening closes first, so that buffered output still leaves through the old functions before
  // the position is reset.
  if (file.mode != TextFile::Mode::Closed) CloseText(file);
  file.mode = forWriting ? TextFile::Mode::Output : TextFile::Mode::Input;
  file.bufferPos = file.bufferEnd = 0;
  return file.openFunc ? file.openFunc(file) : 0;
}

int WriteText(TextFile& file, std::string_view text) {
  if (file.mode != TextFile::Mode::Output) return 105;  // file not open for output
  // A bufferSize set above the array's 128 bytes must not let the position run past its end.
  const uint16_t size = std::min<uint16_t>(file.bufferSize, TextFile::kOwnBufferBytes);
  int result = 0;
  for (char c : text) {
    file.buffer[file.bufferPos++] = static_cast<uint8_t>(c);
    if (file.bufferPos >= size && file.transferFunc) result = file.transferFunc(file);
    if (file.bufferPos >= size) file.bufferPos = 0;  // a device that kept nothing back
  }
  if (file.flushFunc) result = file.flushFunc(file);
  return result;
}

int FlushText(TextFile& file) {
  // The empty text skips the loop, which leaves the check of the mode, with error 105, and the
  // flush.
  return WriteText(file, {});
}

int WriteTextLine(TextFile& file, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return WriteText(file, line);
}

int ReadTextLine(TextFile& file, std::string& line) {
  line.clear();
  if (file.mode != TextFile::Mode::Input) return 104;  // file not open for input
  for (;;) {
    if (file.bufferPos >= file.bufferEnd) {
      if (file.transferFunc) file.transferFunc(file);
      if (file.bufferPos >= file.bufferEnd) return 0;  // nothing more
    }
    uint8_t c = file.buffer[file.bufferPos++];
    if (c == '\r') {
      if (file.bufferPos < file.bufferEnd && file.buffer[file.bufferPos] == '\n') {
        ++file.bufferPos;
      }
      return 0;
    }
    // 0x1A is Ctrl-Z, the end mark of DOS text files.
    if (c == 0x1A) return 0;
    line.push_back(static_cast<char>(c));
  }
}

int CloseText(TextFile& file) {
  if (file.mode == TextFile::Mode::Closed) return 0;
  int result = 0;
  if (file.mode == TextFile::Mode::Output && file.transferFunc) result = file.transferFunc(file);
  if (file.closeFunc) {
    // The close function runs even when the transfer failed, but the earlier error is the one
    // answered.
    int closed = file.closeFunc(file);
    if (result == 0) result = closed;
  }
  // Set last, so that the device functions still see the mode the file was open in.
  file.mode = TextFile::Mode::Closed;
  return result;
}

}  // namespace platform
