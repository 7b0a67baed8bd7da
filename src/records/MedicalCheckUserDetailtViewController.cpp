#include "MedicalCheckUserDetailtViewController.h"

#include "MedicalCheckAddOtherViewController.h"

#include "ui/ClassRegistry.h"

UI_REGISTER_CLASS(MedicalCheckUserDetailtViewController)

std::shared_ptr<TalvoViewStyle> MedicalCheckUserDetailtViewController::makeEditor()
{
    return modifyingEditor<MedicalCheckAddOtherViewController>(false);  // the imaging editor reads the record itself
}
