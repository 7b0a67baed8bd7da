#pragma once

#include <functional>

#include "Animation.h"

namespace ui {

class View;

enum class TransitionStyle { None, FlipFromLeft, FlipFromRight, CrossDissolve };

// Changes a view's content with a transition: `changes` run at once, and a picture of the view
// as it was turns away (flip) or fades (dissolve) over it for `duration` seconds.
void transitionWithView(View* view, double duration, TransitionStyle style, const std::function<void()>& changes,
                        AnimationCurve curve = AnimationCurve::EaseInOut);

}  // namespace ui
