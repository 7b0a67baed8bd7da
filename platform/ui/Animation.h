#pragma once

#include <functional>

// Block animations as on the phone: changes made to views inside `changes` (frame, alpha,
// scroll insets and offsets …) are not applied at once but animated from their current values
// over `duration` seconds; `completion` runs when all have arrived. A duration of 0 or less
// applies the changes at once and still calls the completion, on the next turn of the run loop.
namespace ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

void animate(double duration, const std::function<void()>& changes,
             std::function<void(bool finished)> completion = nullptr,
             AnimationCurve curve = AnimationCurve::EaseInOut, double delay = 0);

// Runs `changes` with animations switched off, even inside an animate() block.
void performWithoutAnimation(const std::function<void()>& changes);

namespace detail {
// Used by properties that can animate: hands the step back when an animation block is open
// (step(t) is then called with t going from 0 to 1), else returns false and the caller sets
// the value at once.
bool addAnimatedStep(std::function<void(double t)> step, const void* target, const char* key);
}  // namespace detail

}  // namespace ui
