#include "PostPic.h"

#include "UploadForm.h"

#include "core/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>

std::optional<QVariantMap> PostPic::Post_pic(const ui::Image& picture)
{
    return upload(UploadForm::body(requestText(), UploadForm::pictureData(picture)));
}

QByteArray PostPic::requestText()
{
    // Written by hand: the keys keep this order, which a JSON writer would not.
    QByteArray key = QJsonDocument(QJsonArray{Settings::uploadAppKey()}).toJson(QJsonDocument::Compact);
    key = key.mid(1, key.size() - 2);  // the quoted, escaped text without the brackets
    return QByteArrayLiteral(R"({"app_id":"qmtt_iphone","app_key":)") + key +
           QByteArrayLiteral(R"(,"api_Channel":"3","api_name":"api.file.upload","params":{}})");
}
