#pragma once

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <optional>

// The base of nearly every screen: grey background, white title, a back button that pops the
// screen, page records for the usage analytics, and the return key ending editing.
class TalvoViewStyle : public ui::ViewController, public ui::TextFieldDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    virtual void backAction();
    bool shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range, const QString& string) override;
    ui::Image scaleImage();

    static ui::Image CreateImageWithColor(const QColor& color);
    static ui::Label* CreateLabelWithFrame(const ui::Rect& frame, const QString& text, const QColor& textColor = QColor(),
                                           const std::optional<QFont>& textFont = std::nullopt,
                                           const QColor& backgroundColor = QColor());
    static ui::ImageView* CreateImageViewWithImage(const ui::Image& image, double beginXpoint, double beginYpoint);
    static QString Returnstring(const QVariant& value);
};
