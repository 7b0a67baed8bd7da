#pragma once

#include "PagedListController.h"

#include <QVariant>

// The first-aid articles whose name holds the search word ("Z005003"), paged.
class FirstaidSearchListController : public PagedListController {
public:
    FirstaidSearchListController();
    void viewDidLoad() override;

    QString Keyword;

protected:
    QVariantMap pageQuery() const override;
    void openItem(const QVariantMap& row) override;
};
