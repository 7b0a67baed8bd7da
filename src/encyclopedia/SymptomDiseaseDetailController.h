#pragma once

#include <QPointer>
#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QList>
#include <QPair>
#include <QVariantMap>

// A possible disease of the triage: its record ("Z001006") as ten cards, cleaned by the
// triage's own chain.
class SymptomDiseaseDetailController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void InitInfo(const QVariantMap& disease);

    QString Id;
    QList<QPair<QString, QString>> ListArray;
    QPointer<ui::ScrollView> ScrollView;  // a reply may come after the view has gone
    qint32 NowHeight = 0;
};
