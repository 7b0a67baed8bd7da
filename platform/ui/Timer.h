#pragma once

#include <QTimer>
#include <functional>
#include <memory>

namespace ui {

// A scheduled timer on the main run loop. Its block should hold its owner weakly (a weak_ptr),
// so a timer never keeps a closed screen alive; invalidate() stops it for good.
class Timer {
public:
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::function<void()> block);
    ~Timer();
    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    void fire();  // runs the block now, as the run loop would

private:
    Timer() = default;
    std::unique_ptr<QTimer> timer_;
    std::function<void()> block_;
    double interval_ = 0;
    bool repeats_ = false;
    bool valid_ = true;
};

}  // namespace ui
