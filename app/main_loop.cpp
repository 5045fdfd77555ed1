// The main command loop around the directory list. Screen coordinates are 1-based.
#include "app/main_loop.h"

#include "app/viewer.h"
#include "chooser/directory_list.h"
#include "chooser/file_chooser.h"
#include "input/commands.h"
#include "screen/regions.h"
#include "screen/strings.h"

namespace app {
namespace {

// Shows the chosen file over a saved copy of the whole screen and puts the screen back, so
// that the list reappears exactly as it was.
void ViewOverSavedScreen(screen::Screen& screen, chooser::FileChooser& list) {
  const uint8_t columns = static_cast<uint8_t>(screen.state.ScreenColumns);
  const uint8_t rows = static_cast<uint8_t>(screen.state.ScreenRows);
  screen::SavedRegion screenCopy = nullptr;
  if (!screen::SaveRegion(screen, 1, 1, columns, rows, true, screenCopy)) {
    platform::FlushText(screen.Output);
  }
  ViewFile(screen, list.SelectedPath());
  if (screenCopy != nullptr) screen::RestoreRegion(screen, 1, 1, columns, rows, true, screenCopy);
}

}  // namespace

void MainCommandLoop(screen::Screen& screen, choice::ChoiceLayer& choices,
                     std::string_view startEntry) {
  // The one chooser of the run: held here, not on the run-time heap.
  chooser::FileChooser list(screen);
  if (!chooser::InitDirectoryList(list, choices, screen.Heap().LargestFreeBlock())) {
    platform::WriteTextLine(screen.Output, "Failed to Initialize Directory List,  Status = " +
                                               screen::NumberToString(screen.ConstructStatus));
    screen.UseThinCursor();
    screen.Machine().Halt(0);
  }
  chooser::ConfigureDirectoryList(list);
  list.SetStartEntry(startEntry);

  bool finished = false;
  while (!finished) {
    list.Interact();
    switch (list.QueryLastCommand()) {
      case input::CmdSelect:
        ViewOverSavedScreen(screen, list);
        break;
      case input::CmdError: {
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

}  // namespace app
