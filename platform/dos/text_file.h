// SPDX-License-Identifier: MIT
// Text files of the language run-time: a mode, a buffer with its size, position and end, a
// name, and four replaceable device functions (open, transfer, flush, close), each answering
// 0 for success or an error number. The run-time's own device for the standard files reads
// DOS handle 0 and writes DOS handle 1; another layer may bind a stream to its own device.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class DosFileSystem;

// Who supplied a text file's transfer function.
enum class TextDeviceOwner : uint8_t { RuntimeDos, ScreenDevice, Other };

struct TextFile {
  enum class Mode : uint8_t { Closed, Input, Output };
  using DeviceFunction = std::function<int(TextFile&)>;

  static constexpr uint16_t kOwnBufferBytes = 128;

  Mode mode = Mode::Closed;
  std::array<uint8_t, kOwnBufferBytes> buffer{};
  uint16_t bufferSize = kOwnBufferBytes;
  uint16_t bufferPos = 0;
  uint16_t bufferEnd = 0;
  std::string name;
  DeviceFunction openFunc;
  DeviceFunction transferFunc;
  DeviceFunction flushFunc;
  DeviceFunction closeFunc;
  TextDeviceOwner owner = TextDeviceOwner::RuntimeDos;
};

// Binds a standard file to the run-time's own DOS device: output goes to DOS handle 1, standard
// output; input reads nothing (this program never reads standard input).
void AssignStandardFile(TextFile& file, DosFileSystem& dos);

// Opens a text file for reading or writing through its device's open function.
int OpenText(TextFile& file, bool forWriting);

// One write statement: the bytes go into the buffer, which is transferred whenever it fills;
// afterwards the flush function runs, so that output is shown at once.
int WriteText(TextFile& file, std::string_view text);
// A write statement with nothing to write: only the flush function runs, so that what earlier
// writes left in the buffer is shown now.
int FlushText(TextFile& file);
// A write statement ending the line with CR LF.
int WriteTextLine(TextFile& file, std::string_view text);

// One read of a line: the transfer function fills the buffer when it is used up; the line's
// characters up to CR (or the end of the buffer) become the result, and the CR LF is skipped.
int ReadTextLine(TextFile& file, std::string& line);

// Closes a text file: in output mode the buffer is transferred first; then the close function
// runs. A closed file stays closed.
int CloseText(TextFile& file);

}  // namespace platform
