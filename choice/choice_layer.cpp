// SPDX-License-Identifier: MIT
// The choice-list layer's start-up.
#include "choice/choice_layer.h"

namespace choice {

void ChoiceLayer::StartChoiceLayer() {
  input::InitChoiceListKeys(ChoiceListKeys);
}

}  // namespace choice
