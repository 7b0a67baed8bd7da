#pragma once

#include "ReportHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QVariantMap>

// What the lab, microbiology and exam sheets share: the record the list hands over, the person
// and card it belongs to, and the scroll view the sheet is laid out in.
class ReportDetailViewController : public TalvoViewStyle {
public:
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

protected:
    // The sheet's scroll view over the whole content area, without indicators.
    void addScrollView();

    QVariantMap resuleDict_;

private:
    QString UserName_;
    QString CardNum_;
    QString RowId_;
};
