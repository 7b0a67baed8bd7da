#pragma once

#include "MedicalCheckDetailScreen.h"

// The imaging and other report detail screens: the picture and the diagnosis text.
class MedicalCheckReportDetail : public MedicalCheckDetailScreen {
protected:
    void showRecord() override;
};
