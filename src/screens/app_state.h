#pragma once

#include "views/command_context.h"

namespace quilvane {

// The state holders and prompts the root hands to the screens: the same set the command views
// reach.
using AppState = CommandContext;

} // namespace quilvane
