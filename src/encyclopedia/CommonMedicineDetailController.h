#pragma once

#include <QPointer>
#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QList>
#include <QPair>
#include <QVariantMap>

// One medicine's record ("Z008003") as eight labelled boxes; an empty field reads "暂无数据".
class CommonMedicineDetailController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void InitInfo(const QVariantMap& drug);
    static QString flattenHTML(const QString& html);

    qint64 medicineId = 0;
    QPointer<ui::ScrollView> ScrollView;  // a reply may come after the view has gone
    QList<QPair<QString, QString>> ListArray;
    qint32 NowHeight = 0;
};
