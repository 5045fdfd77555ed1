// The program's entry: every layer started in its order, the title screen and its key wait,
// then shutdown with the screen cleared and the normal cursor.
#include "app/termshow.h"

#include "app/title.h"
#include "input/mouse.h"
#include "screen/objects.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace app {

int RunTermshow(platform::Machine& machine) {
  // The layers outlive the program's run: the exit handlers use them.
  screen::Screen screen(machine);
  input::Mouse mouse(screen);
  return machine.Run([&] {
    InitCaseMapping(screen.caseMap, machine);
    screen.InitScreenLayer();
    screen::InitContainers(machine.Heap());
    mouse.StartMouseLayer();

    ShowTitleScreen(screen);
    while (!screen.KeyReady()) {
    }
    screen.EraseWindow();
    FlushKeyboard(screen);

    screen.EraseWindow();
    screen.UseThinCursor();
  });
}

}  // namespace app
