// The yardstick of the start-up benchmark: a bare Qt Widgets window of velmora's size, built with
// the same Qt, that reports its first frame the way velmora does and then idles until it is ended.
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstFrame final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                std::fprintf(stderr, "first frame shown at %lld ms since the epoch\n",
                             static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedWidth(430);
    window.resize(430, 720);
    window.move(10, 10);
    FirstFrame first;
    window.installEventFilter(&first);
    window.show();
    return QApplication::exec();
}
