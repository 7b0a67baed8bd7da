#include "Recorder.h"

namespace ui {

Recorder& Recorder::instance()
{
    static Recorder r;
    return r;
}

void Recorder::reset()
{
    const bool keepExitMode = exitRecordsOnly;
    *this = Recorder();
    exitRecordsOnly = keepExitMode;
}

}  // namespace ui
