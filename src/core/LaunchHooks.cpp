/*
 * Collects callbacks in one process-wide list and calls them in turn; hooks stay registered after
 * a run.
 */
#include "core/LaunchHooks.h"

#include <vector>

namespace launch {

namespace {
std::vector<std::function<void()>>& hooks()
{
    // Built on first use, so addHook works from another source's static initialiser, whatever the
    // initialisation order.
    static std::vector<std::function<void()>> all;
    return all;
}
}  // namespace

bool addHook(std::function<void()> hook)
{
    hooks().push_back(std::move(hook));
    return true;
}

void runHooks()
{
    for (const auto& hook : hooks())
        hook();
}

}  // namespace launch
