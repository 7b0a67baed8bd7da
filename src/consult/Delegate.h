#pragma once

#include <QVariant>

// How an embedded tab page talks to the screen that holds it.
class Delegate {
public:
    virtual ~Delegate() = default;
    virtual void changeView(const QVariant& object, int flag) = 0;
    virtual void Vrk_show_view() = 0;
    virtual void Vrk_hidden_view() = 0;
    virtual void comment(const QVariant& object, const QVariant& type) = 0;
    virtual void question_isshow() = 0;
};
