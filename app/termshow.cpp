// The program's entry: every layer started in its order, the title screen and its key wait,
// the main command loop, then shutdown with the screen cleared and the normal cursor.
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

int RunTermshow(platform::Machine& machine, const RunOptions& options) {
  // The layers outlive the program's run: the exit handlers use them.
  screen::Screen screen(machine);
  input::Mouse mouse(screen);
  window::WindowLayer windows(screen, mouse);
  choice::ChoiceLayer choices(windows);
  return machine.Run([&] {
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
    FlushKeyboard(screen);

    MainCommandLoop(screen, choices, options.startEntry);

    screen.EraseWindow();
    screen.UseThinCursor();
  });
}

}  // namespace app
