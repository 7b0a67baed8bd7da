#pragma once

#include "Image.h"
#include "View.h"

namespace ui {

// The alert banner: slides down under the navigation bar with an icon, a title and a message
// coloured by its style, and goes again by itself.
class AlertBanner : public View {
    Q_OBJECT
public:
    enum Style { Error = 0, Success = 1, Info = 2 };

    static AlertBanner* show(int style, const QString& title, const QString& message);
    // The icon of a style (0 error, 1 success, 2 info); a null picture for any other value.
    static Image iconForStyle(int style);
    // Colours of the styles; an invalid colour for any other value.
    static QColor colorForStyle(int style);

    QString title() const { return title_; }
    QString message() const { return message_; }
    int style() const { return style_; }

protected:
    void draw(QPainter& p) override;

private:
    AlertBanner(int style, const QString& title, const QString& message);
    int style_;
    QString title_, message_;
};

}  // namespace ui
