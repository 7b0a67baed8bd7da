/*
 * Saves the variable's old state on construction and restores it on destruction, telling unset
 * apart from empty.
 */
#include "ScopedEnv.h"

#include <QtGlobal>

namespace testsupport {

ScopedEnv::ScopedEnv(const char* name, const std::optional<QByteArray>& value) : name_(name)
{
    if (qEnvironmentVariableIsSet(name))
        previous_ = qgetenv(name);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

ScopedEnv::ScopedEnv(ScopedEnv&& other) noexcept
    : name_(std::move(other.name_)), previous_(std::move(other.previous_)), active_(other.active_)
{
    // A vector that grows destroys its moved-from elements; still active, they would restore the
    // variable early.
    other.active_ = false;
}

ScopedEnv::~ScopedEnv()
{
    if (!active_)
        return;
    if (previous_)
        qputenv(name_.constData(), *previous_);
    else
        qunsetenv(name_.constData());
}

}  // namespace testsupport
