#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ui {

class ViewController;
using ClassFactory = std::function<std::shared_ptr<ViewController>()>;
using ClassMaker = std::shared_ptr<ViewController> (*)();

// Screens are opened by class name; each screen class registers itself in its .cpp, with a plain
// function: registering runs at load time for every screen, and a std::function's copy would page
// in code from all over the library. A later registration of a name replaces the earlier one.
bool registerClass(const QString& name, ClassMaker make);
bool registerClass(const QString& name, ClassFactory factory);
ClassFactory classFromString(const QString& name);  // empty for an unknown name
QStringList registeredClasses();

}  // namespace ui

#define UI_REGISTER_CLASS(Cls)                                                                         \
    namespace {                                                                                        \
    [[maybe_unused]] const bool Cls##_registered =                                                     \
        ::ui::registerClass(QStringLiteral(#Cls),                                                      \
                            +[]() -> std::shared_ptr<::ui::ViewController> { return std::make_shared<Cls>(); }); \
    }
