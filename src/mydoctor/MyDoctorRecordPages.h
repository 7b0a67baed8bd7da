#pragma once

#include "Tools/TalvoViewStyle.h"

#include <QString>

namespace mydoctor {

// A treatment-record page: the record list sets its title and what it knows of the record.
class RecordPage : public TalvoViewStyle {
public:
    void viewWillAppear(bool animated) override;

    QString type;            // the record's "type" as the list received it
    qint64 contentId = 0;    // "content_id"
};

}  // namespace mydoctor

// The pages of a registration, an order and a bed booking: their title and nothing more, as the
// records carry none of their details.
class MyDoctorAppiontmentDetailController : public mydoctor::RecordPage {
public:
    qint64 newsId = 0;
    qint64 acceptId = 0;
};

class MyDoctorRecordDetailController : public mydoctor::RecordPage {
public:
    QString checkName;
};

class MyDoctorBedDetailController : public mydoctor::RecordPage {};
