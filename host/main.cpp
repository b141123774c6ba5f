#include <QApplication>
#include <QLabel>

// The host program: starts Qt and shows the module's root in the fixed 430-pixel-wide window.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    QLabel root(QStringLiteral("velmora"));
    root.setFixedWidth(430);
    root.resize(430, 720);
    root.show();
    return QApplication::exec();
}
