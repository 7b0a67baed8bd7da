#include "ThreadKit.h"

#include "Tools/Categories.h"

#include "ui/Window.h"

#include <QFontMetricsF>

namespace consult {

QSizeF measuredText(const QString& text)
{
    const QRectF r =
        QFontMetricsF(ui::systemFont(16)).boundingRect(QRectF(0, 0, 220, 100000), Qt::TextWrapAnywhere, text);
    return QSizeF(std::min(220.0, r.width()), r.height());
}

QString typeOf(const QVariantMap& item) { return StringForKey(item, QStringLiteral("type")); }

bool isRightSide(const QVariantMap& item) { return ReadInteger(ObjectForKey(item, QStringLiteral("is_ask"))) == 1; }

void addSpeakerIcon(ui::View* row, bool right)
{
    auto* icon = row->add<ui::ImageView>(ui::Rect(right ? 320 - 40 : 5, 10, 35, 28));
    icon->setImage(ui::Image::named(right ? QStringLiteral("expert_online_answer_right.png")
                                          : QStringLiteral("expert_online_ask.png")));
}

ui::ImageView* addBubble(ui::View* row, const ui::Rect& frame, bool right)
{
    auto* bubble = row->add<ui::ImageView>(frame);
    bubble->setImage(ui::Image::named(right ? QStringLiteral("expert_online_talk_background.png")
                                            : QStringLiteral("expert_online_talk_background_first.png"))
                         .stretchable(15, 20, 15, 20));
    return bubble;
}

void PictureViewer::show(ui::ViewController* screen, const QUrl& address)
{
    if (isOpen() || !screen || !screen->isViewLoaded())
        return;
    const double height = ui::Window::screenHeight() - 64;
    background = screen->view()->add<ui::View>(ui::Rect(0, 0, 320, height));
    background->setBackgroundColor(ui::rgb(220, 220, 220));
    scrollView = background->add<ui::ZoomScrollView>(ui::Rect(0, 20, 320, height - 20));
    scrollView->setMinimumZoomScale(1);
    scrollView->setMaximumZoomScale(3);
    scrollView->setScrollDelegate(this);
    image = scrollView->add<ui::ImageView>(ui::Rect(0, 0, 320, height - 20));
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    image->setImageWithURL(address, ui::Image::named(QStringLiteral("expert_online_default_pic.png")));
    QPointer<ui::View> owner = background;
    scrollView->addTapHandler([this, owner] {
        if (owner)
            close();
    });
}

void PictureViewer::close()
{
    if (background)
        background->deleteLater();  // possibly from inside its own tap
    background = nullptr;
}

}  // namespace consult
