#include "MedicalCheckUserDetailtViewController.h"

#include "MedicalCheckAddOtherViewController.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

UI_REGISTER_CLASS(MedicalCheckUserDetailtViewController)

std::shared_ptr<TalvoViewStyle> MedicalCheckUserDetailtViewController::makeEditor()
{
    auto editor = std::make_shared<MedicalCheckAddOtherViewController>();
    editor->detailDic = *dic;
    editor->isData = true;
    editor->recordId = Id;
    if (!picUrl.isEmpty() && imageView)
        editor->detailImage = imageView->image();
    return editor;
}
