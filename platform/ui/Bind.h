#pragma once

#include "ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include "ui/Bind.h"

namespace ui {

// A handler that reaches a screen only while the screen lives: it holds the screen weakly,
// so a button, timer or notice never keeps a closed screen alive nor calls into a dead one.
// Bound once the screen has its view, it also ends with that view (the screen's widgets go with
// it), as a Qt connection ends with its context object.
// `what` is a member function of the screen or a callable taking the screen first; either may
// take the handler's arguments (a sender, an index …) or none of them.
//
//   button->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &LoginScreen::login));
//   timer->start(ui::bind(this, [](LoginScreen& s) { s.tick(); }));
namespace detail {
// Whether a bound handler can take these arguments: the method or callable takes them all, or none.
template <typename What, typename Screen, typename... Args>
concept BindCallable = (std::is_member_function_pointer_v<What>
                            ? (std::is_invocable_v<What, Screen*, Args...> || std::is_invocable_v<What, Screen*>)
                            : (std::is_invocable_v<What, Screen&, Args...> || std::is_invocable_v<What, Screen&>));

// Calls with the handler's arguments when it takes them, else with none.
template <typename What, typename Target, typename... Args>
void callBound(const What& what, Target&& target, Args&&... args)
{
    if constexpr (std::is_invocable_v<const What&, Target, Args...>)
        std::invoke(what, std::forward<Target>(target), std::forward<Args>(args)...);
    else
        std::invoke(what, std::forward<Target>(target));
}
}  // namespace detail

template <typename Screen, typename What>
auto bind(Screen* screen, What what)
{
    static_assert(std::is_base_of_v<ViewController, Screen>, "ui::bind guards screens");
    // A screen no shared pointer owns (yet) gets a handler that does nothing, as a closed one would.
    std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen->weak_from_this().lock());
    const bool hadView = screen->isViewLoaded();
    QPointer<View> view = hadView ? screen->view() : nullptr;
    // Constrained, so that a handler type it cannot serve is refused where it is chosen, not
    // inside the body.
    return [weak, what, hadView, view](auto&&... args)
               requires detail::BindCallable<What, Screen, decltype(args)...>
    {
        std::shared_ptr<Screen> self = weak.lock();
        if (!self || (hadView && !view))
            return;
        if constexpr (std::is_member_function_pointer_v<What>)
            detail::callBound(what, self.get(), std::forward<decltype(args)>(args)...);
        else
            detail::callBound(what, *self, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace ui
