// SPDX-License-Identifier: MIT
// Viewing a chosen file. The file is read through DOS and written unchanged to DOS handle 1;
// the program itself never interprets its bytes.
#include "app/viewer.h"

#include <array>
#include <optional>

#include "picture/viewed_picture.h"
#include "sauce/sauce_record.h"
#include "screen/short_string.h"
#include "screen/strings.h"

namespace app {
namespace {

constexpr uint16_t kStandardOutput = 1;
constexpr size_t kCopyBlockBytes = 4096;
constexpr uint8_t kPromptRow = 16;
constexpr uint8_t kPromptAttribute = 0x1F;

// Asks whether a file that does not look like ANSI art should be shown; true for Y.
bool ConfirmView(screen::Screen& screen, std::string_view path) {
  screen.EraseWindow();
  screen::String255 prompt = "   ANSI not detected!, View ";
  prompt += path;
  prompt += " anyway (Y/N)?   ";
  screen.WriteCentered(prompt, kPromptRow, kPromptAttribute);
  platform::WriteText(screen.Output, "\a");
  for (;;) {
    uint8_t answer = screen::UpperChar(screen.ReadKeyChar(), screen.caseMap);
    if (answer == 'Y') return true;
    if (answer == 'N') return false;
  }
}

void CopyToStandardOutput(screen::Screen& screen, std::string_view path) {
  platform::DosFileSystem& dos = screen.Machine().Dos();
  // Read-only: nothing is ever written to the file, and a file that may not be written to
  // is shown all the same.
  auto opened = dos.Open(path, platform::dos_mode::kRead);
  std::array<uint8_t, kCopyBlockBytes> buffer;
  for (;;) {
    if (!opened.Ok()) break;
    auto read = dos.Read(opened.value, buffer);
    if (!read.Ok() || read.value == 0) break;
    auto written = dos.Write(kStandardOutput, std::span<const uint8_t>(buffer.data(), read.value));
    if (!written.Ok() || written.value != read.value) break;
  }
  if (opened.Ok()) dos.Close(opened.value);
}

// A file opened through DOS for reading where it likes (its record at its end, a page's data):
// its size and a reader function over its handle, closed when it goes.
class DosFileReader {
 public:
  DosFileReader(platform::DosFileSystem& dos, std::string_view path) : dos_(dos) {
    auto opened = dos.Open(path, platform::dos_mode::kRead);
    if (!opened.Ok()) return;
    handle_ = opened.value;
    opened_ = true;
    auto size = dos.Seek(handle_, platform::dos_mode::kFromEnd, 0);
    open_ = size.Ok();
    size_ = open_ ? size.value : 0;
  }
  ~DosFileReader() {
    if (opened_) dos_.Close(handle_);
  }
  DosFileReader(const DosFileReader&) = delete;
  DosFileReader& operator=(const DosFileReader&) = delete;

  bool Open() const { return open_; }
  uint64_t Size() const { return size_; }
  sauce::ReadAtFunction ReadAt() {
    return [this](uint64_t offset, std::span<uint8_t> buffer) -> size_t {
      if (!dos_.Seek(handle_, platform::dos_mode::kFromStart, static_cast<int64_t>(offset)).Ok())
        return 0;
      size_t taken = 0;
      while (taken < buffer.size()) {
        auto read = dos_.Read(handle_, buffer.subspan(taken));
        if (!read.Ok() || read.value == 0) break;
        taken += read.value;
      }
      return taken;
    };
  }

 private:
  platform::DosFileSystem& dos_;
  uint16_t handle_ = 0;
  bool opened_ = false;
  bool open_ = false;
  uint64_t size_ = 0;
};

// A file's SAUCE record read through DOS: absent for a file without one or that cannot be
// read.
std::optional<sauce::SauceRecord> SauceOf(screen::Screen& screen, std::string_view path) {
  DosFileReader file(screen.Machine().Dos(), path);
  if (!file.Open()) return std::nullopt;
  return sauce::ReadSauce(file.Size(), file.ReadAt());
}

// Waits for the key that ends the viewing and throws it away, with the keys typed with it; or
// for a key of another picture the list has (hasStep), whose way is returned. A key of one it
// has not is read, gets the tone, and the view goes on.
std::optional<picture::ViewStep> AwaitEnd(screen::Screen& screen,
                                          const std::function<bool(picture::ViewStep)>& hasStep) {
  picture::ViewedPicture& picture = screen.Machine().Picture();
  std::optional<picture::ViewStep> step;
  for (;;) {
    while (!screen.KeyReady()) {
    }
    step = picture.TakeStep();
    if (!step.has_value() || !hasStep) {
      step.reset();  // a key like any other
      break;
    }
    if (hasStep(*step)) break;
    screen.ReadKeyCode();
    step.reset();
    screen.ErrorTone();
  }
  picture.EndView();
  screen.FlushKeyboard();
  return step;
}

}  // namespace

std::optional<picture::ViewStep> ViewOnPage(screen::Screen& screen, std::string_view path,
                                            const std::function<bool(picture::ViewStep)>& hasStep) {
  const FirstByte first = LookAtFirstByte(screen, path);
  bool known = false;
  if (first != FirstByte::kUnreadable) {
    DosFileReader file(screen.Machine().Dos(), path);
    if (file.Open()) {
      // The extension is the last name's: a folder's dot says nothing.
      const size_t slash = path.find_last_of("\\/");
      const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
      known = screen.Machine().DrawOnPage(name, file.Size(), file.ReadAt());
    }
  }
  if (first == FirstByte::kUnreadable) {
    screen.ErrorTone();
    return std::nullopt;
  }
  if (!known && first == FirstByte::kOther && !ConfirmView(screen, path)) return std::nullopt;
  screen.Machine().ShowPage();
  return AwaitEnd(screen, hasStep);
}

FirstByte LookAtFirstByte(screen::Screen& screen, std::string_view path) {
  platform::DosFileSystem& dos = screen.Machine().Dos();
  auto opened = dos.Open(path, platform::dos_mode::kRead);
  if (!opened.Ok()) return FirstByte::kUnreadable;
  std::array<uint8_t, 128> block;
  auto read = dos.Read(opened.value, block);
  dos.Close(opened.value);
  if (!read.Ok()) return FirstByte::kUnreadable;
  return read.value > 0 && block[0] == platform::kEscapeCharacter ? FirstByte::kEscape
                                                                  : FirstByte::kOther;
}

std::optional<picture::ViewStep> ViewFile(screen::Screen& screen, std::string_view path,
                                          sauce::IceChoice ice,
                                          const std::function<bool(picture::ViewStep)>& hasStep) {
  if (screen.Machine().Config().viewer.canvas) return ViewOnPage(screen, path, hasStep);
  switch (LookAtFirstByte(screen, path)) {
    case FirstByte::kUnreadable:
      // Asking whether to show it anyway would say it is no ANSI art, which nobody knows.
      screen.ErrorTone();
      return std::nullopt;
    case FirstByte::kOther:
      if (!ConfirmView(screen, path)) return std::nullopt;
      break;
    case FirstByte::kEscape:
      break;
  }
  const bool iceColours =
      sauce::ShowsIce(ice, ice == sauce::IceChoice::kAuto ? SauceOf(screen, path) : std::nullopt);
  if (iceColours) SetBlinking(screen.Machine(), false);
  CopyToStandardOutput(screen, path);
  const std::optional<picture::ViewStep> step = AwaitEnd(screen, hasStep);
  if (iceColours) SetBlinking(screen.Machine(), true);
  return step;
}

}  // namespace app
