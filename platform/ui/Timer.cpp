/*
 * Runs a block after an interval, once or repeatedly, through a QTimer that the returned object
 * owns, so dropping the last shared_ptr also stops it.
 */
#include "Timer.h"

namespace ui {

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void()> block)
{
    std::shared_ptr<Timer> t(new Timer());
    t->interval_ = interval;
    t->repeats_ = repeats;
    t->block_ = std::move(block);
    t->timer_ = std::make_unique<QTimer>();
    t->timer_->setSingleShot(!repeats);
    t->timer_->setInterval(static_cast<int>(interval * 1000.0));
    Timer* raw = t.get();
    // A shared_ptr captured here would make the timer own itself. The raw pointer is enough, since
    // timer_ dies with its Timer.
    QObject::connect(t->timer_.get(), &QTimer::timeout, [raw] { raw->fire(); });
    t->timer_->start();
    return t;
}

Timer::~Timer() = default;

void Timer::invalidate()
{
    valid_ = false;
    if (timer_)
        timer_->stop();
    block_ = nullptr;
}

void Timer::fire()
{
    if (!valid_)
        return;
    auto block = block_;  // the block may invalidate this timer
    // Done before the block runs, so a one-shot timer already reads as invalid inside its own
    // block.
    if (!repeats_)
        invalidate();
    if (block)
        block();
}

}  // namespace ui
