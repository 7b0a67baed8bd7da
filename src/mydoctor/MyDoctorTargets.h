#pragma once

// The "my doctor" screens open one another by class name (as the records menu opens the first),
// so each builds and is tested on its own. What the opener hands over goes through these.

#include <QtGlobal>

namespace mydoctor {

// The chat with one pairing ("MyDoctorPatientOnlineConsultationViewController").
class ChatScreen {
public:
    virtual ~ChatScreen() = default;
    virtual void setId(qint64 id) = 0;     // the pairing's id
    virtual void setType(qint64 type) = 0; // 1: a single doctor, else a doctor team
    virtual void setIsHistory(bool) {}
};

}  // namespace mydoctor
