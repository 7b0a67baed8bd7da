#pragma once

#include <functional>

// The phone's main queue is the Qt GUI thread; background queues are the global thread pool.
namespace ui {

void dispatchMain(std::function<void()> block);        // queued on the main thread, runs later
void dispatchBackground(std::function<void()> block);  // a pool thread
void dispatchAfter(double seconds, std::function<void()> block);  // main thread, after a delay
// Blocks handed to dispatchAfter that have not run yet: a screen is not at rest before they have.
int delayedBlocks();
bool isMainThread();

}  // namespace ui
