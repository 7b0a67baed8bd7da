/*
 * Specialises the paged list through three overrides, with the body part as its only state.
 */
#pragma once

#include "PagedListController.h"

// The diseases of one body part ("Z001010"), paged.
class BodyPartDeseaseListController : public PagedListController {
public:
    BodyPartDeseaseListController();

    // Set before the first query is built, which reads it.
    qint64 classId = 0;

protected:
    QVariantMap pageQuery() const override;
    void openItem(const QVariantMap& row) override;
    QString cellIdentifier() const override { return QStringLiteral("HealthGadgetControllerIdentifier"); }
};
