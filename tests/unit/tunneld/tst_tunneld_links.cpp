// The root tunnel service carries nothing of the client: the built velmora-tunneld loads no Qt Gui,
// Widgets or Network, no X11, EGL, fontconfig, proxy or Kerberos library (ldd), and contains no
// function of the cloud client or the session (nm -C). The same check run over velmora-cli, which
// has all of these, must fail, so the check itself is seen to work.
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kTunneld = QStringLiteral(VELMORA_BINARY_DIR "/tunneld/velmora-tunneld");
const QString kCli = QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli");

// Libraries a root network service has no use for: graphics, widgets, the desktop's proxy and
// Kerberos stack (which Qt Network loads), and the client's crypto library.
const QStringList kForbiddenLibraries = {
    QStringLiteral("libQt6Gui"),   QStringLiteral("libQt6Widgets"), QStringLiteral("libQt6Network"),
    QStringLiteral("libX11"),      QStringLiteral("libxcb"),        QStringLiteral("libEGL"),
    QStringLiteral("libGL"),       QStringLiteral("libOpenGL"),     QStringLiteral("libfontconfig"),
    QStringLiteral("libfreetype"), QStringLiteral("libproxy"),      QStringLiteral("libgssapi"),
    QStringLiteral("libkrb5"),     QStringLiteral("libsodium"),     QStringLiteral("libQCoro"),
};
// Classes of the client that must not reach the service.
const QStringList kForbiddenClasses = {QStringLiteral("Api"), QStringLiteral("Session")};

// The program's output, or a failure text in *error.
QByteArray run(const QString &program, const QStringList &args, QString *error)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed: %3")
                     .arg(program, args.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }
    return p.readAllStandardOutput();
}

// What in the binary a root service must not have, one line per finding; "" when clean. The
// binary must exist and load Qt Core, so a missing or empty output cannot pass.
QString findings(const QString &binary)
{
    QString error;
    const QByteArray ldd = run(QStringLiteral("ldd"), {binary}, &error);
    if (!error.isEmpty())
        return error;
    QStringList found;
    QStringList libraries;
    for (const QByteArray &line : ldd.split('\n')) {
        const QString name = QString::fromLocal8Bit(line.trimmed()).section(u' ', 0, 0);
        if (!name.isEmpty())
            libraries << name;
    }
    if (!libraries.contains(QStringLiteral("libQt6Core.so.6")))
        return QStringLiteral("ldd of %1 lists no libQt6Core: %2").arg(binary, QString::fromLocal8Bit(ldd));
    for (const QString &library : std::as_const(libraries)) {
        for (const QString &forbidden : kForbiddenLibraries) {
            if (library.startsWith(forbidden + u'.') || library.startsWith(forbidden + u'-'))
                found << QStringLiteral("loads %1").arg(library);
        }
    }

    const QByteArray nm = run(QStringLiteral("nm"), {QStringLiteral("-C"), binary}, &error);
    if (!error.isEmpty())
        return error;
    const QRegularExpression classes(QStringLiteral(R"(\b(%1)::)").arg(kForbiddenClasses.join(u'|')));
    QSet<QString> seen;
    for (const QByteArray &line : nm.split('\n')) {
        const QRegularExpressionMatch m = classes.match(QString::fromLocal8Bit(line));
        if (m.hasMatch() && !seen.contains(m.captured(1))) {
            seen.insert(m.captured(1));
            found << QStringLiteral("has %1:: symbols, such as %2").arg(m.captured(1), QString::fromLocal8Bit(line));
        }
    }
    return found.join(u'\n');
}

} // namespace

class TunneldLinksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serviceLinksNothingOfTheClient()
    {
        const QString found = findings(kTunneld);
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    void checkFindsTheClientInTheCommandLine()
    {
        const QString found = findings(kCli);
        QVERIFY2(found.contains(QStringLiteral("loads libQt6Gui.")), qPrintable(found));
        QVERIFY2(found.contains(QStringLiteral("loads libQt6Network.")), qPrintable(found));
        QVERIFY2(found.contains(QStringLiteral("has Api:: symbols")), qPrintable(found));
        QVERIFY2(found.contains(QStringLiteral("has Session:: symbols")), qPrintable(found));
    }
};

QTEST_GUILESS_MAIN(TunneldLinksTest)
#include "tst_tunneld_links.moc"
