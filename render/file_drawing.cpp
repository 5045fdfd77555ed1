// SPDX-License-Identifier: MIT
// Drawing a file on a headless machine: the viewer's copy loop over a host file or a stream.
#include "render/file_drawing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "platform/dos/host_input.h"
#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"
#include "render/printed_sauce.h"
#include "sauce/sauce_record.h"

namespace render {
namespace {

constexpr size_t kBlockBytes = 4096;

// The last bytes of a stream, where its SAUCE record lives: at most twice kMaxTailBytes held.
class StreamTail {
 public:
  void Keep(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    if (bytes_.size() > 2 * sauce::kMaxTailBytes)
      bytes_.erase(bytes_.begin(),
                   bytes_.end() - static_cast<std::ptrdiff_t>(sauce::kMaxTailBytes));
  }
  std::optional<sauce::SauceRecord> Record() const { return sauce::ReadSauce(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// The rows that leave the history while it is not yet known how bit 7 shows (the record of a
// stream comes at its end): kept in an unnamed temporary file, handed on once it is known.
class RowSpool {
 public:
  explicit RowSpool(size_t rowBytes) : rowBytes_(rowBytes) {}
  ~RowSpool() {
    if (file_ != nullptr) std::fclose(file_);
  }
  bool Keep(std::span<const uint8_t> row) {
    if (file_ == nullptr) file_ = std::tmpfile();
    if (file_ == nullptr || std::fwrite(row.data(), 1, row.size(), file_) != row.size()) {
      error_ = std::string("cannot keep the picture's rows in a temporary file: ") +
               std::strerror(errno);
      return false;
    }
    return true;
  }
  // Hands every row kept on to sink, oldest first.
  bool HandOn(const RowSink& sink, bool blink) {
    if (file_ == nullptr) return true;
    std::rewind(file_);
    std::vector<uint8_t> row(rowBytes_);
    while (std::fread(row.data(), 1, row.size(), file_) == row.size()) {
      if (!sink(row, blink)) return false;
    }
    if (std::ferror(file_)) {
      error_ = std::string("cannot read the picture's rows back: ") + std::strerror(errno);
      return false;
    }
    return true;
  }
  const std::string& Error() const { return error_; }

 private:
  size_t rowBytes_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

// Copies the file to standard output of the machine as the viewer does, until the console
// stops taking it; with a tail, reads on to the end and keeps its last bytes there. stop
// says when to give up early. False when the file cannot be read; message then says why.
bool CopyFile(std::FILE* file, platform::Machine& machine, StreamTail* tail,
              const std::function<bool()>& stop, std::string& message) {
  std::vector<uint8_t> block(kBlockBytes);
  bool taking = true;
  for (;;) {
    const size_t count = std::fread(block.data(), 1, block.size(), file);
    if (count == 0) {
      if (std::ferror(file)) {
        message = std::strerror(errno);
        return false;
      }
      return true;
    }
    const std::span<const uint8_t> bytes(block.data(), count);
    if (taking) taking = machine.WriteStandardOutput(bytes) == count;
    if (stop()) return true;
    if (tail != nullptr)
      tail->Keep(bytes);
    else if (!taking)
      return true;
  }
}

}  // namespace

bool DrawFile(std::FILE* file, const DrawSettings& settings, platform::Frame& frame,
              std::string& message) {
  // Whether bit 7 gives a bright background: known before the drawing, but for a stream whose
  // record is asked for, which is read at its end.
  std::optional<bool> ice;
  StreamTail tail;
  if (settings.ice != sauce::IceChoice::kAuto) {
    ice = settings.ice == sauce::IceChoice::kOn;
  } else if (platform::IsRegularFile(file)) {
    std::optional<sauce::SauceRecord> record;
    if (!ReadFileSauce(file, record, message)) return false;
    ice = sauce::ShowsIce(settings.ice, record);
  }

  platform::HeadlessFrontEnd front;
  platform::Machine machine(front,
                            {.rows = settings.rows, .viewer = {.scroll = settings.wholePicture}});
  if (ice.value_or(false)) platform::SetBlinking(machine, false);
  picture::RowHistory& history = machine.Picture().History();
  RowSpool spool(history.RowBytes());
  bool rowsTaken = true;
  if (settings.wholePicture && settings.olderRows) {
    history.PassDroppedRowsTo([&](std::span<const uint8_t> row) {
      if (!rowsTaken) return;
      rowsTaken = ice.has_value() ? settings.olderRows(row, !*ice) : spool.Keep(row);
    });
  }
  const bool read = CopyFile(
      file, machine, ice.has_value() ? nullptr : &tail, [&] { return !rowsTaken; }, message);
  history.PassDroppedRowsTo(nullptr);
  if (!read) return false;
  if (!ice.has_value()) {
    ice = sauce::ShowsIce(settings.ice, tail.Record());
    if (*ice) platform::SetBlinking(machine, false);
    if (rowsTaken) rowsTaken = spool.HandOn(settings.olderRows, !*ice);
  }
  if (!rowsTaken) {
    message = spool.Error();
    return false;
  }
  frame = settings.wholePicture
              ? platform::CaptureWholePicture(machine, machine.Console().History())
              : platform::CaptureFrame(machine);
  return true;
}

}  // namespace render
