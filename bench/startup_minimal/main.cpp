// The smallest window of the app's kind: 320 × 568, a blue bar and a label. With
// LANYI_STARTUP_PROBE=1 it prints when its first frame is on screen, as the app does, and ends.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

long peakResidentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:     51200 kB" loses its six-character tag, then its padding, and the
    // part before the space gives 51200.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

class FirstFrame : public QObject {
public:
    // The filter sees the paint event before the label does. Returning false lets the label paint,
    // and the zero timer fires only once control is back in the event loop, so the clock is read
    // after painting. Removing the filter first keeps later paints from printing a second line.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                // The startup benchmark skips a line without all four fields, so the stall is
                // given as a fixed 0.
                std::printf("home-frame %lld %ld 0\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                            peakResidentKiB());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("随身澜一医"));
    window.setFixedSize(320, 568);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    auto* bar = new QWidget(&window);
    bar->setGeometry(0, 0, 320, 64);
    QPalette blue = bar->palette();
    blue.setColor(QPalette::Window, QColor(0, 63, 152));
    bar->setPalette(blue);
    // Without this a child widget leaves its background unpainted and the white window would show
    // through.
    bar->setAutoFillBackground(true);
    auto* label = new QLabel(QStringLiteral("随身澜一医"), &window);
    label->setGeometry(0, 64, 320, 40);
    label->setAlignment(Qt::AlignCenter);
    FirstFrame watch;
    // The label is stacked above the bar, so its paint comes last.
    if (qgetenv("LANYI_STARTUP_PROBE") == "1")
        label->installEventFilter(&watch);
    window.show();
    return app.exec();
}
