#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/WebView.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

// One article: title, source, date, picture and text. Topics (the first news tab) show the
// cleaned text and their related articles; other articles show their text as a web page.
class ArticleShowViewController : public TalvoViewStyle,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::WebViewDelegate {
public:
    ~ArticleShowViewController() override;

    void viewDidLoad() override;
    void quxo();

    // The cleaned text's height on the page: measured whole, however long.
    static double textHeight(const QString& cleaned);

    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    bool shouldStartLoadWithRequest(ui::WebView*, const QUrl& url, ui::WebViewNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView* webView) override;

    QVariantMap ReturnData;
    bool haveList = false;
    QPointer<ui::ScrollView> ScrollView;
    QPointer<ui::TableView> TableList;
    QVariantList ListArray;
    QPointer<ui::TextView> TextView;
    QPointer<ui::WebView> WebView;
};
