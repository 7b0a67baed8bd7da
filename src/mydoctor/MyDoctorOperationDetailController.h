#pragma once

#include "MyDoctorRecordPages.h"

#include "ui/TextView.h"

#include <QPointer>
#include <QVariantMap>

// The text of a doctor's education item, follow-up reminder or message ("HT001011").
class MyDoctorOperationDetailController : public mydoctor::RecordPage {
public:
    void viewDidLoad() override;

    qint64 newsId = 0;
    qint64 acceptId = 0;

    QVariantMap dic;  // the last reply
    QPointer<ui::TextView> textView;  // shown once the text has come
};
