/*
 * Declares the screen that owns the article lists and serves them to the tab strip as its
 * delegate.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"
#include "encyclopedia/news/NewsTabStrip.h"

#include <QPointer>
#include <memory>

class ArticleDetailController;

// Health news: eight tabs of article lists, all loading at once.
class ArticleViewController : public TalvoViewStyle, public NewsTabStripDelegate {
public:
    ArticleViewController();

    void viewDidLoad() override;
    void BackAct();

    int numberOfTab(NewsTabStrip*) override;
    std::shared_ptr<ui::ViewController> slideSwitchView(NewsTabStrip*, int index) override;

    QPointer<NewsTabStrip> slideSwitchView_;
    // Empty until viewDidLoad fills them; they refer back to this screen only weakly.
    std::shared_ptr<ArticleDetailController> vc1, vc2, vc3, vc4, vc5, vc6, vc7, vc8;
};
