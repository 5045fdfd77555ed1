// SPDX-License-Identifier: MIT
// The program's entry: every layer started in its order, the title screen and its key wait,
// the main command loop, then shutdown with the screen cleared and the normal cursor. An error
// of the list that ended the program ends it with exit code 1 and a line that says why.
#include "app/termshow.h"

#include "app/main_loop.h"
#include "app/title.h"
#include "choice/choice_layer.h"
#include "input/mouse.h"
#include "screen/objects.h"
#include "screen/screen.h"
#include "screen/strings.h"
#include "window/window_layer.h"

namespace app {

int RunTermshow(platform::Machine& machine, const RunOptions& options, std::string* failure) {
  // The layers outlive the program's run: the exit handlers use them.
  screen::Screen screen(machine);
  input::Mouse mouse(screen);
  window::WindowLayer windows(screen, mouse);
  choice::ChoiceLayer choices(windows);
  ListEnding ending;
  const int exitCode = machine.Run([&] {
    InitCaseMapping(screen.caseMap, machine);
    screen.InitScreenLayer();
    screen::InitContainers(machine.Heap());
    mouse.StartMouseLayer();
    // The key mapper and the borders have nothing to do at start; the windows start with an
    // empty stack and no current window; the choice lists' key mapper is built.
    windows.StartWindowLayer();
    choices.StartChoiceLayer();

    ShowTitleScreen(screen);
    while (!screen.KeyReady()) {
    }
    screen.EraseWindow();
    screen.FlushKeyboard();

    MainCommandLoop(screen, choices, ending, options.startEntry, machine.Config().viewer.ice,
                    options.listing);

    screen.EraseWindow();
    screen.UseThinCursor();
    // An error that ended the list is a failure, not a normal end.
    if (ending.failed) machine.Halt(1);
  });
  if (failure != nullptr) {
    *failure = ending.failed && exitCode == 1 ? ListEndingMessage(machine, ending) : "";
  }
  return exitCode;
}

}  // namespace app
