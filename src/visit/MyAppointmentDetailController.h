#pragma once

#include "Tools/TalvoViewStyle.h"

#include <QVariantMap>

class OKVNetRequest;

namespace ui {
class ScrollView;
}

// A second appointment receipt ("预约详情"), laid out from a reply's "order" dictionary.
class MyAppointmentDetailController : public TalvoViewStyle {
public:
    MyAppointmentDetailController();

    void requestFinished(OKVNetRequest* request, const QVariantMap& returnDict);

    ui::ScrollView* ScrollView = nullptr;
};
