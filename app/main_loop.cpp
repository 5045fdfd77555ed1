// SPDX-License-Identifier: MIT
// The main command loop around the directory list. Screen coordinates are 1-based.
#include "app/main_loop.h"

#include "app/viewer.h"
#include "chooser/chooser_errors.h"
#include "chooser/directory_list.h"
#include "chooser/file_chooser.h"
#include "command_line/shown_name.h"
#include "input/commands.h"
#include "screen/regions.h"
#include "screen/strings.h"

namespace app {
namespace {

// The DOS current directory, where the list starts before it has read one, as a full path.
std::string CurrentDirectory(platform::Machine& machine) {
  auto current = machine.Dos().CurrentDirectory(0);
  return "C:\\" + (current.Ok() ? current.value + (current.value.empty() ? "" : "\\") : "");
}

// Why the list ended, by its error code.
std::string ListEndingReason(const ListEnding& ending) {
  const std::string number = std::to_string(ending.code);
  if (ending.notBuilt) {
    return ending.code == screen::kNoMemory
               ? "there is not enough memory for the directory list"
               : "the directory list could not be made (status " + number + ")";
  }
  switch (ending.code) {
    case chooser::kErrTooManyFiles:
      return "it holds more entries than the " + std::to_string(ending.maxEntries) +
             " the list can hold";
    case chooser::kErrNoMatchingFiles:
      return "it holds nothing to list";
    case chooser::kErrFileNotFound:
      return "nothing in it matches the list's pattern";
    case chooser::kErrPathNotFound:
      return "it cannot be found";
    case chooser::kDosErrorBase + platform::dos_error::kAccessDenied:
      return "it may not be read";
    case chooser::kErrInvalidDrive:
      return "its drive does not exist";
    case chooser::kErrDriveNotReady:
      return "its drive is not ready";
    case chooser::kErrInsufficientMemory:
    case chooser::kErrFormatTooWide:
      // 8501: the buffer holds fewer than the least entries, for want of memory.
      return "there is not enough memory for the directory list";
    default:
      return "the directory list failed (error " + number + ")";
  }
}

// Shows the chosen file over a saved copy of the whole screen and puts the screen back, so
// that the list reappears exactly as it was. A key of another picture (with --scroll) shows
// the next or previous file of the list in its place, the list's highlight moved to it and
// drawn under the picture as a move there by hand draws it, and that file viewed as Enter on
// it views it: whatever ends the viewing, the list comes back on the file last viewed.
void ViewOverSavedScreen(screen::Screen& screen, chooser::FileChooser& list, sauce::IceChoice ice) {
  const uint8_t columns = static_cast<uint8_t>(screen.state.ScreenColumns);
  const uint8_t rows = static_cast<uint8_t>(screen.state.ScreenRows);
  const auto nextFile = [&list](picture::ViewStep step) {
    return list.NearestFile(list.Entries().ChosenIndex, step == picture::ViewStep::kNext);
  };
  const auto hasStep = [&nextFile](picture::ViewStep step) { return nextFile(step) != 0; };
  for (;;) {
    screen::SavedRegion screenCopy = nullptr;
    if (!screen::SaveRegion(screen, 1, 1, columns, rows, true, screenCopy)) {
      platform::FlushText(screen.Output);
    }
    const std::optional<picture::ViewStep> step =
        ViewFile(screen, list.SelectedPath(), ice, hasStep);
    if (screenCopy != nullptr) screen::RestoreRegion(screen, 1, 1, columns, rows, true, screenCopy);
    if (!step.has_value()) return;
    const uint16_t oldTop = list.TopRow, oldChoice = list.Choice, oldRow = list.CurrentRow,
                   oldColumn = list.CurrentColumn;
    list.ChooseFile(nextFile(*step));
    list.ShowMove(oldTop, oldChoice, oldRow, oldColumn);
  }
}

}  // namespace

void MainCommandLoop(screen::Screen& screen, choice::ChoiceLayer& choices, ListEnding& ending,
                     std::string_view startEntry, sauce::IceChoice ice,
                     const chooser::ListingOptions& listing) {
  // The one chooser of the run: held here, not on the run-time heap.
  chooser::FileChooser list(screen);
  if (!chooser::InitDirectoryList(list, choices, screen.Heap().LargestFreeBlock())) {
    platform::WriteTextLine(screen.Output, "Failed to Initialize Directory List,  Status = " +
                                               screen::NumberToString(screen.ConstructStatus));
    screen.UseThinCursor();
    ending = {.failed = true,
              .notBuilt = true,
              .code = screen.ConstructStatus,
              .directory = CurrentDirectory(screen.Machine())};
    screen.Machine().Halt(1);
  }
  chooser::ConfigureDirectoryList(list, listing);
  list.SetStartEntry(startEntry);

  bool finished = false;
  while (!finished) {
    list.Interact();
    switch (list.QueryLastCommand()) {
      case input::CmdSelect:
        ViewOverSavedScreen(screen, list, ice);
        break;
      case input::CmdError: {
        // What ended the list, before the number is taken: the window keeps the code of every
        // error until the next update, while the number shown is often 0.
        const std::string_view shown = list.Entries().DirPath;
        ending = {
            .failed = true,
            .code = list.TextPendingError(),
            .directory = shown.empty() ? CurrentDirectory(screen.Machine()) : std::string(shown),
            .maxEntries = list.Entries().MaxEntries};
        screen::String255 line = "Error ";
        line += screen::NumberToString(list.TakeLastError());
        screen.WriteAt(line, screen.state.ScreenRows, 1, screen.state.TextAttribute);
        finished = true;
        break;
      }
      case input::CmdQuit:
        finished = true;
        break;
      default:
        break;
    }
  }
  list.Destroy(false);
}

std::string ListEndingMessage(platform::Machine& machine, const ListEnding& ending) {
  const std::string host = machine.Dos().HostPath(ending.directory);
  // The DOS path is made of DOS names, printable by construction; the host path is shown.
  const std::string where = host.empty()
                                ? ending.directory
                                : command_line::ShownName(host) + " (" + ending.directory + ")";
  return where + ": " + ListEndingReason(ending);
}

}  // namespace app
