#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QVariantMap>

// The receipt ("挂号凭证") of one registration, built from a reply handed to requestFinished().
class MyRegisterDetailController : public TalvoViewStyle {
public:
    MyRegisterDetailController();

    // The reply of the receipt request; the tag is not read.
    void requestFinished(int requestTag, const QVariantMap& returnDict);
    void backAct();

    QString ReturnId() const { return ReturnId_; }
    void setReturnId(const QString& id) { ReturnId_ = id; }
    QString IsRelation() const { return IsRelation_; }
    void setIsRelation(const QString& r) { IsRelation_ = r; }

    ui::ScrollView* ScrollView = nullptr;

private:
    QString ReturnId_;
    QString IsRelation_;
};
