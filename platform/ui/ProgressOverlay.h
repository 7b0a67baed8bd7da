#pragma once

#include "Image.h"
#include "View.h"

namespace ui {

class Label;
class ImageView;

// The progress overlay: a dark rounded panel in the middle of the key window with an icon,
// a title and details; hidden by hide(), right away or after a delay.
class ProgressOverlay : public View {
    Q_OBJECT
public:
    // Shows a new overlay on the key window; iconStyle is recorded with what it shows.
    static ProgressOverlay* show(const QString& title, const QString& details, const Image& icon, int iconStyle,
                                 bool animated = true);
    void hide(bool animated, double afterDelay = 0);

    QString title() const;
    QString details() const;
    bool hasIcon() const { return !icon_.isNull(); }
    int iconStyle() const { return style_; }
    static std::vector<ProgressOverlay*> onScreen();

protected:
    void layoutSubviews() override;

private:
    ProgressOverlay(const QString& title, const QString& details, const Image& icon, int style);
    View* panel_;
    Label* title_;
    Label* details_;
    ImageView* iconView_;
    Image icon_;
    int style_;
};

}  // namespace ui
