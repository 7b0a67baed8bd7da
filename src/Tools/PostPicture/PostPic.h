#pragma once

#include "SynchronousPostPic.h"

// The picture upload with a fixed request text of its own instead of the caller's.
class PostPic : public SynchronousPostPic {
public:
    using SynchronousPostPic::Post_pic;
    std::optional<QVariantMap> Post_pic(const ui::Image& picture);

    // {"app_id":"qmtt_iphone","app_key":…,"api_Channel":"3","api_name":"api.file.upload","params":{}}
    static QByteArray requestText();
};
