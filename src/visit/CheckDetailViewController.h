#pragma once

#include "ReportHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QVariantMap>

// An exam sheet: name, date, findings and conclusion.
class CheckDetailViewController : public TalvoViewStyle {
public:
    CheckDetailViewController();

    void viewDidLoad() override;

    QString UserName() const { return UserName_; }
    void setUserName(const QString& s) { UserName_ = s; }
    QString CardNum() const { return CardNum_; }
    void setCardNum(const QString& s) { CardNum_ = s; }
    QString RowId() const { return RowId_; }
    void setRowId(const QString& s) { RowId_ = s; }
    QVariantMap resuleDict() const { return resuleDict_; }
    void setResuleDict(const QVariantMap& d) { resuleDict_ = d; }

    ui::ScrollView* ScrollView = nullptr;
    int ContentHeight = 0;
    reports::FieldList ListArray;

private:
    QString UserName_;
    QString CardNum_;
    QString RowId_;
    QVariantMap resuleDict_;
};
