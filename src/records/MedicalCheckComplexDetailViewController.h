#pragma once

#include "MedicalCheckReportDetail.h"

// One other report as the server keeps it.
class MedicalCheckComplexDetailViewController : public MedicalCheckReportDetail {
protected:
    std::shared_ptr<TalvoViewStyle> makeEditor() override;
};
