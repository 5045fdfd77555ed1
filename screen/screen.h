// The screen and keyboard layer: the global screen state, direct writing into the text cell
// array, the cursor, keyboard reads with the break check, and delay and tone.
#pragma once

#include "platform/machine.h"
