// The program's entry: start-up, title screen, main loop, shutdown.
#include "app/termshow.h"

namespace app {

int RunTermshow(platform::Machine& machine) {
  return machine.Run([] {});
}

}  // namespace app
