#pragma once

#include <QPointer>
#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QList>
#include <QPair>
#include <QVariantMap>

// One disease record ("Z001006") as ten labelled cards; the opener sets the id and the title.
class CommonDiseaseDetailController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Lays out the record's ten fields, cleaned; a missing field gives an empty card.
    void InitInfo(const QVariantMap& disease);

    qint64 diseaseId = 0;
    QList<QPair<QString, QString>> ListArray;  // label, key
    qint32 NowHeight = 0;
    QPointer<ui::ScrollView> ScrollView;  // a reply may come after the view has gone
};
