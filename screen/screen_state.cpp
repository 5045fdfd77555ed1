// Video detection and the screen state.
#include "screen/screen.h"
