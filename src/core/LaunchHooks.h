#pragma once

#include <functional>

// Work a subsystem asks to have done at every launch, before the first screen (the reminders
// scheduled again from their file, say). The subsystem registers it from its own source; the
// application delegate runs them, without knowing the subsystem.
namespace launch {

bool addHook(std::function<void()> hook);  // returns true, for use in a static initialiser
void runHooks();                           // in the order they were added

}  // namespace launch
