#include "MedicalCheckComplexDetailViewController.h"

#include "MedicalCheckAddComplexViewController.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

UI_REGISTER_CLASS(MedicalCheckComplexDetailViewController)

std::shared_ptr<TalvoViewStyle> MedicalCheckComplexDetailViewController::makeEditor()
{
    auto editor = std::make_shared<MedicalCheckAddComplexViewController>();
    editor->detailDic = *dic;
    editor->isData = true;
    editor->Id = ReadInteger(ObjectForKey(*dic, QStringLiteral("id")));
    editor->recordId = Id;
    if (!picUrl.isEmpty() && imageView)
        editor->detailImage = imageView->image();
    return editor;
}
