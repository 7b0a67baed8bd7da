/*
 * Collects property changes made inside a block as step functions and drives them together from
 * one QVariantAnimation. While the block runs, g_open points to its list and addAnimatedStep
 * appends to it. Afterwards animate() takes those properties over from older animations, starts
 * the timing and calls the completion at the end. This state is global and has no locking, so
 * calls belong on the main thread.
 */
#include "Animation.h"

#include "Dispatch.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QTimer>
#include <QVariantAnimation>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {
namespace {

using Key = std::pair<const void*, std::string>;

struct Step {
    Key key;
    std::function<void(double)> fn;
};
using Steps = std::vector<Step>;

// The list of the block being collected, or nullptr outside one.
Steps* g_open = nullptr;
// A counter, not a flag, so that nested performWithoutAnimation calls keep animations off until
// the outermost one ends.
int g_suppressed = 0;

// One animation per (target, property): a newer one takes the property over from the older.
std::map<Key, std::weak_ptr<Steps>>& running()
{
    // Weak pointers let a finished list be freed; the running animation's own handlers hold the
    // shared ones.
    static std::map<Key, std::weak_ptr<Steps>> m;
    return m;
}

QEasingCurve easing(AnimationCurve c)
{
    switch (c) {
    case AnimationCurve::EaseIn: return QEasingCurve::InQuad;
    case AnimationCurve::EaseOut: return QEasingCurve::OutQuad;
    case AnimationCurve::Linear: return QEasingCurve::Linear;
    case AnimationCurve::EaseInOut: break;
    }
    return QEasingCurve::InOutQuad;
}

}  // namespace

namespace detail {
bool addAnimatedStep(std::function<void(double)> step, const void* target, const char* key)
{
    if (!g_open || g_suppressed > 0)
        return false;
    g_open->push_back(Step{Key(target, key), std::move(step)});
    return true;
}
}  // namespace detail

void animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion,
             AnimationCurve curve, double delay)
{
    if (duration <= 0 && delay <= 0) {
        if (changes)
            changes();
        if (completion)
            dispatchMain([completion] { completion(true); });
        return;
    }
    auto steps = std::make_shared<Steps>();
    // Remembering the outer list lets animate() be nested: inner changes use the inner timing, and
    // the outer block then goes on collecting.
    Steps* outer = g_open;
    g_open = steps.get();
    if (changes)
        changes();
    g_open = outer;

    const int ms = std::max(1, static_cast<int>(duration * 1000));
    // With nothing to animate, the completion still comes at the expected time: a delay of 0.5 and
    // a duration of 0.3 give 800 ms.
    if (steps->empty()) {
        if (completion)
            QTimer::singleShot(static_cast<int>(delay * 1000) + ms, QCoreApplication::instance(),
                               [completion] { completion(true); });
        return;
    }

    auto& table = running();
    for (const auto& step : *steps) {
        if (auto older = table[step.key].lock()) {
            for (auto& s : *older)
                if (s.key == step.key)
                    s.fn = nullptr;
        }
        table[step.key] = steps;
    }

    auto* anim = new QVariantAnimation(QCoreApplication::instance());
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(ms);
    anim->setEasingCurve(easing(curve));
    QObject::connect(anim, &QVariantAnimation::valueChanged, anim, [steps](const QVariant& v) {
        const double t = v.toDouble();
        for (auto& s : *steps)
            if (s.fn)
                s.fn(t);
    });
    // Each step still active gets exactly 1.0, so properties land on their end values. The
    // completion comes last and may start new animations.
    QObject::connect(anim, &QVariantAnimation::finished, anim, [anim, steps, completion] {
        for (auto& s : *steps)
            if (s.fn)
                s.fn(1.0);
        auto& t = running();
        for (const auto& s : *steps) {
            auto it = t.find(s.key);
            // A newer animation may have taken the entry over, and its claim must stay.
            if (it != t.end() && it->second.lock() == steps)
                t.erase(it);
        }
        anim->deleteLater();
        if (completion)
            completion(true);
    });
    if (delay > 0)
        QTimer::singleShot(static_cast<int>(delay * 1000), anim, [anim] { anim->start(); });
    else
        anim->start();
}

void performWithoutAnimation(const std::function<void()>& changes)
{
    ++g_suppressed;
    changes();
    --g_suppressed;
}

}  // namespace ui
