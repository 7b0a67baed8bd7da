#pragma once

#include <QPointer>
#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <QVariantMap>

// One vaccine's record ("Z001009") as eight labelled boxes, texts as they come.
class VaccineDetailController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void InitInfo(const QVariantMap& bacterin);

    QVariant Id;  // the row's "id" as received
    QPointer<ui::ScrollView> ScrollView;  // a reply may come after the view has gone
    QList<QPair<QString, QString>> ListArray;
    qint32 NowHeight = 0;
};

namespace encyclopedia {
// The labelled boxes of the vaccine pages, label and text each; answers the running height.
qint32 layoutVaccineBoxes(ui::ScrollView* scroll, const QList<QPair<QString, QString>>& boxes, double labelWidth);
}
