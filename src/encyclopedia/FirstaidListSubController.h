#pragma once

#include "PagedListController.h"

#include <QVariant>

// The first-aid articles of one class ("Z005002"), paged.
class FirstaidListSubController : public PagedListController {
public:
    FirstaidListSubController();
    void viewDidLoad() override;

    QVariant ClassId;  // the class row's "id" as received

protected:
    QVariantMap pageQuery() const override;
    void openItem(const QVariantMap& row) override;
};
