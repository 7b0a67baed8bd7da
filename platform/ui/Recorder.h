#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

// What a person using the app saw or caused outside the screens: alerts, notices, banners,
// opened links, the end of the process. Tests read it instead of poking at internals.
// Nothing is kept unless recording is on (tests switch it on; LANYI_RECORD=1 does in a debug
// run), so a shipped app does not grow a log of everything it ever showed.
namespace ui {

struct ShownAlert {
    QString title;
    QString message;
    QStringList buttons;
    int tag = 0;
};

struct ShownNotice {  // the progress overlay of notices
    QString title;
    QString details;
    int style = -1;  // icon style: 0 error, 1 success, 2 info, other none
};

struct ShownBanner {
    int style = -1;
    QString title;
    QString message;
};

struct FiredNotification {  // a local notification that fired while the app ran
    QString body;
    QString sound;
    int badge = 0;
    QDateTime at;
};

class Recorder {
public:
    static Recorder& instance();
    // The recorder while recording is on, else null: `if (auto* r = Recorder::active()) r->…`.
    static Recorder* active();
    static bool isRecording();
    static void setRecording(bool on);

    void reset();

    std::vector<ShownAlert> alerts;
    std::vector<ShownNotice> notices;
    std::vector<ShownBanner> banners;
    std::vector<QString> texts;  // transient texts shown in place (toasts)
    std::vector<QUrl> openedUrls;
    std::vector<FiredNotification> notifications;
    std::optional<int> exitCode;  // the app asked to end the process
    int spinnersShown = 0;

    // In tests the process must survive an exit request; it is recorded instead.
    bool exitRecordsOnly = false;
};

}  // namespace ui
