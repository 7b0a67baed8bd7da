#pragma once

#include <QPointer>
#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QList>
#include <QPair>

// Three fixed notes on vaccination ("疫苗接种须知").
class VaccineNoteController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void InitInfo();

    QPointer<ui::ScrollView> ScrollView;  // a reply may come after the view has gone
    QList<QPair<QString, QString>> ListArray;  // heading, body
    qint32 NowHeight = 0;
};
