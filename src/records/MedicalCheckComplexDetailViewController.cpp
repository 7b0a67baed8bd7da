/*
 * Makes the table-based report editor for a stored report, handing over its template id too.
 */
#include "MedicalCheckComplexDetailViewController.h"

#include "MedicalCheckAddComplexViewController.h"

#include "ui/ClassRegistry.h"

UI_REGISTER_CLASS(MedicalCheckComplexDetailViewController)

std::shared_ptr<TalvoViewStyle> MedicalCheckComplexDetailViewController::makeEditor()
{
    return modifyingEditor<MedicalCheckAddComplexViewController>(true);
}
