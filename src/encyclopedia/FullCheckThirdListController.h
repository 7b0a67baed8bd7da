#pragma once

#include "PagedListController.h"

#include <QVariant>

// The lab items of one sub-class ("Z006003"), paged.
class FullCheckThirdListController : public PagedListController {
public:
    FullCheckThirdListController();

    QVariant ClassId;  // the sub-class row's "id" as received

protected:
    QVariantMap pageQuery() const override;
    void openItem(const QVariantMap& row) override;
};
