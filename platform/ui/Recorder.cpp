/*
 * Keeps one shared Recorder and, apart from it, the switch that decides whether active() hands it
 * out.
 */
#include "Recorder.h"

#include <QtGlobal>
#include <atomic>

namespace ui {

namespace {
std::atomic<bool>& recording()
{
    static std::atomic<bool> on{qEnvironmentVariable("LANYI_RECORD") == QLatin1String("1")};
    return on;
}
}  // namespace

Recorder& Recorder::instance()
{
    static Recorder r;
    return r;
}

Recorder* Recorder::active() { return isRecording() ? &instance() : nullptr; }
bool Recorder::isRecording() { return recording().load(std::memory_order_relaxed); }
void Recorder::setRecording(bool on) { recording().store(on, std::memory_order_relaxed); }

void Recorder::reset()
{
    // Replacing the whole object clears every field, so the exit mode is carried across by hand;
    // the recording switch lies outside it.
    const bool keepExitMode = exitRecordsOnly;
    *this = Recorder();
    exitRecordsOnly = keepExitMode;
}

}  // namespace ui
