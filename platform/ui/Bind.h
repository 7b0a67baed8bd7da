#pragma once

#include "ViewController.h"

#include <QPointer>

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
template <typename Screen, typename What>
auto bind(Screen* screen, What what)
{
    static_assert(std::is_base_of_v<ViewController, Screen>, "ui::bind guards screens");
    // A screen no shared pointer owns (yet) gets a handler that does nothing, as a closed one would.
    std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen->weak_from_this().lock());
    const bool hadView = screen->isViewLoaded();
    QPointer<View> view = hadView ? screen->view() : nullptr;
    return [weak, what, hadView, view](auto&&... args) {
        std::shared_ptr<Screen> self = weak.lock();
        if (!self || (hadView && !view))
            return;
        if constexpr (std::is_member_function_pointer_v<What>) {
            if constexpr (std::is_invocable_v<What, Screen*, decltype(args)...>)
                (self.get()->*what)(std::forward<decltype(args)>(args)...);
            else
                (self.get()->*what)();
        } else {
            if constexpr (std::is_invocable_v<What, Screen&, decltype(args)...>)
                what(*self, std::forward<decltype(args)>(args)...);
            else
                what(*self);
        }
    };
}

}  // namespace ui
