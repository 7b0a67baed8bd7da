#pragma once

#include "MedicalCheckReportDetail.h"

// One imaging report as the server keeps it.
class MedicalCheckUserDetailtViewController : public MedicalCheckReportDetail {
protected:
    std::shared_ptr<TalvoViewStyle> makeEditor() override;
};
