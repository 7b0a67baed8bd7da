#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QColor>
#include <QString>
#include <QVariant>

namespace ui {
class View;
}

// Class-method helpers shared by every screen.
class GeneralClass {
public:
    static ui::Image CreateImageWithColor(const QColor& color);  // 1 × 1 pixel of the colour
    static void Assert(const QString& diagnostic);               // a hook; does nothing
    // Missing or null becomes ""; a text comes back as a copy; anything else unchanged.
    static QVariant ObjectIsNotNULL(const QVariant& value, const QString& ClassName);
    static QString StringIsNotNULL(const QVariant& value);
    // type 1: progress overlay; 0: alert banner; other: nothing. result: 0 error, 1 success, 2 info.
    static void ShowNotice(const QString& title, const QString& setContent, int setResult, int setType);
    static void ShowVrk(const QString& title, const QString& message, int setType);
    // Rounds the corners chosen by the type (see the corner table) with the size as radii.
    static void setUIType(int type, ui::View* UIName, ui::Size Size);
    static int cornerMask(int type);  // top-left 1, top-right 2, bottom-left 4, bottom-right 8
};
