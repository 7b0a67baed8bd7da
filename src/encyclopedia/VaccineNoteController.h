#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QList>
#include <QPair>

// Three fixed notes on vaccination ("疫苗接种须知").
class VaccineNoteController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void InitInfo();

    ui::ScrollView* ScrollView = nullptr;
    QList<QPair<QString, QString>> ListArray;  // heading, body
    qint32 NowHeight = 0;
};
