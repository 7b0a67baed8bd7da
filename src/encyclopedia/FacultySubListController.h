/*
 * Carries a group's id from classId into the request's class_fid, without page keys, and opens the
 * disease list of a tapped row.
 */
#pragma once

#include "CatalogueListController.h"

// The sub-departments of one department group ("Z001002").
class FacultySubListController : public CatalogueListController {
public:
    qint64 classId = 0;

protected:
    QVariantMap catalogueQuery() const override;
    bool sendsPageKeys() const override { return false; }
    QString rowTitle(int row) const override;
    void openRow(int row) override;
};
