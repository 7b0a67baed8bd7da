#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/ScrollView.h"

#include <QVariant>
#include <QVariantMap>

// One hospital doctor: the header from the list row, and what the doctor is good at and the
// clinic times and fees from the server.
class DoctorDetailViewController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void InitInfo(const QVariantMap& info);

    QVariantMap ReturnData() const { return ReturnData_; }
    void setReturnData(const QVariantMap& d) { ReturnData_ = d; }
    // The row's "id" as the list holds it, text or number.
    QVariant DoctorId() const { return DoctorId_; }
    void setDoctorId(const QVariant& id) { DoctorId_ = id; }

    ui::ScrollView* ScrollView = nullptr;

private:
    QVariantMap ReturnData_;
    QVariant DoctorId_;
};
