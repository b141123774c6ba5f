// What the local cloud keeps from other local users and from a client that misbehaves: its files,
// the demo password, the dev controls, and memory held by bodies and unfinished requests.
#include "devcloud/lib/cloud_options.h"
#include "devcloud/lib/cloud_service.h"
#include "tests/support/devcloud_process.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// Returns the whole st_mode, file type bits included, so callers mask it with 07777 or 077 before
// comparing. lstat reports a symbolic link itself and not its target. A path that can't be read
// gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// A TLS connection to the service that sends exactly the given bytes.
struct RawClient {
    QSslSocket socket;

    // The CA list is replaced, not extended, so the handshake succeeds only against a certificate
    // issued under the service's own CA. The configuration has to be set before connecting,
    // because the handshake uses what the socket holds at that moment. Blocks for up to 20 s.
    bool connect(const DevcloudProcess &cloud)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(cloud.caFile(), QSsl::Pem));
        socket.setSslConfiguration(tls);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), cloud.port());
        return socket.waitForEncrypted(20000);
    }
    // Everything until the service closes the connection; the guard only keeps a broken run from
    // hanging and is far beyond the service's own limits.
    QByteArray untilClosed()
    {
        QByteArray all;
        QDeadlineTimer guard(60000);
        // Waits in slices of 200 ms and ignores the result, since a slice without data is normal.
        // When the guard runs out, the bytes so far are returned and the socket is still
        // connected, so a caller that must know whether the service closed has to check the state.
        while (socket.state() == QAbstractSocket::ConnectedState && !guard.hasExpired()) {
            socket.waitForReadyRead(200);
            all += socket.readAll();
        }
        // Picks up bytes that arrived together with the close, after which the loop condition no
        // longer lets the body run.
        all += socket.readAll();
        return all;
    }
};

// Signs in with a password; the reply's status, 0 when none came within the wait bound.
int signIn(const DevcloudProcess &cloud, QJsonObject *reply = nullptr)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(cloud.baseUrl() + QStringLiteral("/api/v1/console/login")));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(cloud.caFile(), QSsl::Pem));
    req.setSslConfiguration(tls);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // When this expires the reply is aborted but still emits finished, so the event loop below
    // ends. No status attribute is set then, and toInt() turns the missing value into 0.
    req.setTransferTimeout(6000);
    const QJsonObject body{{QStringLiteral("email"), QStringLiteral("viewer@velmora.demo")},
                           {QStringLiteral("password"), cloud.password()}};
    QNetworkReply *answer = nam.post(req, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(answer, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // A body that isn't a JSON object leaves the caller with an empty object, so a lookup in it
    // gives an empty value and not an error.
    if (reply)
        *reply = QJsonDocument::fromJson(answer->readAll()).object();
    const int status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer->deleteLater();
    return status;
}

// Plain TCP connections that never send a byte, not even a TLS hello.
struct SilentConnections {
    // Held by pointer because a QTcpSocket can be neither copied nor moved, which a growing vector
    // would need.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;

    bool open(const DevcloudProcess &cloud, int count)
    {
        // All connects are issued before the first wait, so the connections build up together and
        // not one after the other.
        for (int i = 0; i < count; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QHostAddress::LocalHost, cloud.port());
        }
        for (const auto &s : sockets) {
            if (s->state() != QAbstractSocket::ConnectedState && !s->waitForConnected(10000))
                return false;
        }
        return true;
    }
    // How many of them the service has closed.
    int closedByTheService() const
    {
        // The zero wait doesn't block; it lets the socket notice a close by the other end, which
        // then shows in its state. This makes the count cheap enough to be polled repeatedly.
        int closed = 0;
        for (const auto &s : sockets) {
            s->waitForReadyRead(0);
            closed += s->state() == QAbstractSocket::UnconnectedState ? 1 : 0;
        }
        return closed;
    }
    void close()
    {
        // abort() drops the connection at once, without the orderly shutdown that could wait for
        // pending data. Clearing the list afterwards leaves the object ready for another open().
        for (const auto &s : sockets)
            s->abort();
        sockets.clear();
    }
};

} // namespace

// The network tests share one running service, so several of them end with an ordinary request to
// show that it still answers. The tests of options and of shared folders work in this process on
// objects of their own and don't touch it.
class DevcloudHardeningTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. If the start fails here, Qt Test runs none of them, so they can
    // use m_cloud without checking it.
    void initTestCase()
    {
        m_cloud =
            std::make_unique<DevcloudProcess>(QStringList{QStringLiteral("--request-seconds"), QStringLiteral("2")});
        QVERIFY2(m_cloud->start(), qPrintable(m_cloud->errorText()));
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("fileText"); // written to FILE, named in args as "FILE"
        QTest::addColumn<QString>("problem");  // part of the refusal, "" when accepted
        QTest::addColumn<QString>("password");

        // Only the first line of the file is the password: "file-password-1\nignored\n" must give
        // "file-password-1".
        QTest::newRow("from a file") << QStringList{"--demo-password-file", "FILE"} << QString()
                                     << QStringLiteral("file-password-1\nignored\n") << QString()
                                     << QStringLiteral("file-password-1");
        QTest::newRow("from the environment") << QStringList{} << QStringLiteral("env-password-1") << QString()
                                              << QString() << QStringLiteral("env-password-1");
        QTest::newRow("option wins over the environment")
            << QStringList{"--demo-password", "flag-password-1"} << QStringLiteral("env-password-1") << QString()
            << QString() << QStringLiteral("flag-password-1");
        // "short" has 5 characters, below the minimum of 8 that the refusal names.
        QTest::newRow("short file") << QStringList{"--demo-password-file", "FILE"} << QString()
                                    << QStringLiteral("short\n") << QStringLiteral("8 characters") << QString();
        QTest::newRow("missing file") << QStringList{"--demo-password-file", "/nonexistent/pw"} << QString()
                                      << QString() << QStringLiteral("cannot read") << QString();
        QTest::newRow("short environment") << QStringList{} << QStringLiteral("short") << QString()
                                           << QStringLiteral("VELMORA_DEMO_PASSWORD") << QString();
        QTest::newRow("twice") << QStringList{"--demo-password", "flag-password-1", "--demo-password-file", "FILE"}
                               << QString() << QStringLiteral("file-password-1") << QStringLiteral("once") << QString();
        // Rows without a password source expect an empty demoPassword: parse() accepts them and
        // leaves the password unset.
        QTest::newRow("dev controls on loopback") << QStringList{"--dev-controls", "--listen", "127.0.0.1:9443"}
                                                  << QString() << QString() << QString() << QString();
        QTest::newRow("dev controls on v6 loopback") << QStringList{"--dev-controls", "--listen", "::1:9443"}
                                                     << QString() << QString() << QString() << QString();
        QTest::newRow("dev controls on every address")
            << QStringList{"--dev-controls", "--listen", "0.0.0.0:9443"} << QString() << QString()
            << QStringLiteral("loopback") << QString();
        // Here --listen comes before --dev-controls, the reverse of the row above, so the refusal
        // can't depend on the order of the options.
        QTest::newRow("dev controls on a LAN address")
            << QStringList{"--listen", "192.168.1.5:9443", "--dev-controls"} << QString() << QString()
            << QStringLiteral("loopback") << QString();
        // The upper bound itself is accepted; 200001 in the next row is the first value refused.
        QTest::newRow("demo devices") << QStringList{"--demo-devices", "200000"} << QString() << QString() << QString()
                                      << QString();
        QTest::newRow("demo devices beyond the limit") << QStringList{"--demo-devices", "200001"} << QString()
                                                       << QString() << QStringLiteral("0..200000") << QString();
        QTest::newRow("demo devices not a number") << QStringList{"--demo-devices", "many"} << QString() << QString()
                                                   << QStringLiteral("0..200000") << QString();
        QTest::newRow("no dev controls on every address")
            << QStringList{"--listen", "0.0.0.0:9443"} << QString() << QString() << QString() << QString();
    }
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, environment);
        QFETCH(QString, fileText);
        QFETCH(QString, problem);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pw"));
        // The inner scope closes and flushes the file before parse() reads it. Rows with empty
        // text create no file.
        if (!fileText.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileText.toUtf8());
        }
        // The anchors limit the replacement to an argument that is exactly "FILE", so an option or
        // path that merely contains the word stays as it is.
        args.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), file);
        CloudOptions options;
        // parse() returns the reason for a refusal, or an empty string on success. The environment
        // value is passed in as an argument, so the rows don't depend on the variables of the
        // process running the test.
        const QString refused = options.parse(args, environment);
        if (problem.isEmpty()) {
            QCOMPARE(refused, QString());
            QCOMPARE(options.demoPassword, password);
        } else {
            QVERIFY2(refused.contains(problem), qPrintable(refused));
        }
    }

    // The database, its journal and everything else in the data folder are the service user's only.
    void dataFolderIsPrivate()
    {
        QCOMPARE(m_cloud->request(QStringLiteral("POST"), QStringLiteral("/api/v1/console/login"),
                                  {{QStringLiteral("email"), QStringLiteral("admin@velmora.demo")},
                                   {QStringLiteral("password"), QStringLiteral("wrong-password")}})
                         .value(QStringLiteral("_status"))
                         .toInt() >= 400,
                 true);
        // 07777 keeps the setuid, setgid and sticky bits as well as the permissions, so the folder
        // must be exactly 0700 with none of them set.
        QCOMPARE(modeOf(m_cloud->dataDir()) & 07777, mode_t(0700));
        QStringList seen;
        // Hidden and System are named because the iterator would otherwise pass over such entries
        // without checking them.
        QDirIterator it(m_cloud->dataDir(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            seen << it.fileName();
            // 077 selects the bits of group and others: 0600 gives 0 and passes, 0640 gives 040
            // and fails. The message prints the mode in octal.
            QVERIFY2((modeOf(path) & 077) == 0,
                     qPrintable(QStringLiteral("%1 is %2").arg(path).arg(modeOf(path), 0, 8)));
        }
        // Shows that the loop really met SQLite's write-ahead log; with no files found, the checks
        // above would pass without testing anything.
        QVERIFY2(seen.contains(QStringLiteral("devcloud.sqlite3-wal")), qPrintable(seen.join(u' ')));
    }

    // A folder others share is refused; the service's own is closed to others.
    void sharedDataFolderIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        // 0755 lets others read but not write, so the folder is accepted and then tightened. The
        // sticky bit in 01777 limits deletion but still lets everyone create files, so that folder
        // is refused like 0777.
        QTest::newRow("own, open to others") << 0755 << true;
        QTest::newRow("writable by everyone") << 0777 << false;
        QTest::newRow("sticky like /tmp") << 01777 << false;
    }
    void sharedDataFolderIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        // Set explicitly, since chmod, unlike the mode given when a folder is created, isn't
        // reduced by the umask.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(mode)) == 0);
        CloudOptions options;
        options.dataDir = dir.path();
        options.demoPassword = QStringLiteral("hardening-password");
        CloudService service(options);
        bool opened = true;
        // open() reports a refused folder by throwing, so an exception counts as the result and
        // not as a failure of the test.
        try {
            service.open();
        } catch (const std::exception &) {
            opened = false;
        }
        QCOMPARE(opened, accepted);
        // An accepted folder ends at 0700, while a refused one must keep its mode: 0777 stays
        // 0777. Refusing must not alter a folder that may belong to others.
        QCOMPARE(modeOf(dir.path()) & 07777, mode_t(accepted ? 0700 : mode));
    }

    // A declared body over the limit is answered before any of it is sent.
    void oversizedBodyIsRefusedBeforeItIsRead()
    {
        RawClient client;
        QVERIFY(client.connect(*m_cloud));
        // Declares 256 MiB but sends only 8 bytes of body. A service that waited for the rest
        // would not give this answer, so the refusal has to come from the header alone.
        client.socket.write("POST /api/v1/console/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/json\r\nContent-Length: 268435456\r\n\r\n{\"pad\":\"");
        const QByteArray answer = client.untilClosed();
        QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
        QVERIFY(answer.contains("body_too_large"));
        // Still serving.
        QCOMPARE(m_cloud->request(QStringLiteral("GET"), QStringLiteral("/downloads/version.json"))
                     .value(QStringLiteral("_status"))
                     .toInt(),
                 200);
    }

    // A request that never completes does not hold its connection.
    void unfinishedRequestsAreClosed_data()
    {
        // Each row stops at a different stage: after the TLS handshake, inside the header before
        // its blank line, after 9 of 100 declared body bytes, and after a complete request. The
        // last one doesn't ask for the connection to be closed, and HTTP/1.1 keeps it open by
        // default, so ending it is up to the service.
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("half a header") << QByteArray("GET /downloads/version.json HTTP/1.1\r\nHost: 1");
        QTest::newRow("half a body") << QByteArray("POST /api/v1/console/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                   "Content-Length: 100\r\n\r\n{\"email\":");
        QTest::newRow("idle after a request")
            << QByteArray("GET /downloads/version.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    void unfinishedRequestsAreClosed()
    {
        QFETCH(QByteArray, sent);
        RawClient client;
        QVERIFY(client.connect(*m_cloud));
        client.socket.write(sent);
        client.untilClosed();
        // untilClosed() also returns when its 60 s guard expires; the state tells that case from a
        // real close.
        QCOMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
    }

    // The guard's own answers are written in the language the request asked for.
    void earlyAnswersInTheCallersLanguage_data()
    {
        // An empty language means the header is left out altogether, and the answer is then
        // expected in Chinese.
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << QByteArray() << QStringLiteral("请求体过大（最多 1 MiB）");
        QTest::newRow("en") << QByteArray("en-US,en;q=0.9")
                            << QStringLiteral("The request body is too large (at most 1 MiB)");
        QTest::newRow("ko") << QByteArray("ko") << QStringLiteral("요청 본문이 너무 큽니다(최대 1 MiB)");
    }
    void earlyAnswersInTheCallersLanguage()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, error);
        RawClient client;
        QVERIFY(client.connect(*m_cloud));
        QByteArray request = "POST /api/v1/console/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 268435456\r\n";
        if (!language.isEmpty())
            request += "Accept-Language: " + language + "\r\n";
        // The extra line break ends the header block. No body byte follows, so the answer rests on
        // the declared length.
        client.socket.write(request + "\r\n");
        const QByteArray answer = client.untilClosed();
        QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
        // Skips the 4 bytes of the blank line: with the separator at index 120, the JSON starts at
        // 124. Without a separator the parse yields an empty object and the comparisons below
        // fail.
        const QJsonObject body = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
        QCOMPARE(body.value(QStringLiteral("error")).toString(), error);
        QCOMPARE(body.value(QStringLiteral("error_code")).toString(), QStringLiteral("body_too_large"));
    }

    // Connections that never start TLS, held or closed at once, more of them than the service lets
    // handshake at the same time: a sign-in is answered meanwhile and afterwards, and the service
    // ends each silent connection's handshake.
    void silentConnectionsNeverStopTheService_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("held");
        QTest::newRow("40 closed at once") << 40 << false;
        QTest::newRow("100 held") << 100 << true;
        QTest::newRow("400 held, over the bound of handshakes") << 400 << true;
    }
    void silentConnectionsNeverStopTheService()
    {
        QFETCH(int, count);
        QFETCH(bool, held);
        SilentConnections silent;
        // The silent connections are established first, so in the held rows the sign-in has to get
        // past them.
        QVERIFY(silent.open(*m_cloud, count));
        if (!held)
            silent.close();
        QJsonObject reply;
        // signIn() gives up after its transfer timeout and returns 0, so a stalled service fails
        // this comparison and doesn't hang the test.
        QCOMPARE(signIn(*m_cloud, &reply), 200);
        // The account's next step (it has no phone yet): the password was checked.
        QVERIFY2(!reply.value(QStringLiteral("pre_token")).toString().isEmpty(),
                 QJsonDocument(reply).toJson().constData());
        // Skipped when the sockets were closed at once, since the list is empty by then and there
        // is nothing left to count.
        if (held) {
            // The bound only keeps a broken run from hanging: the service's own limit is 5 s.
            QTRY_COMPARE_WITH_TIMEOUT(silent.closedByTheService(), count, 30000);
            silent.close();
        }
        QCOMPARE(signIn(*m_cloud), 200);
    }

    // Two lengths would let a proxy in front and this service disagree on where a request ends.
    void conflictingLengthsAreRefused_data()
    {
        // The second row repeats an equal value, so agreement doesn't excuse a repeated header;
        // its lower-case name also checks that names are matched without regard to case.
        QTest::addColumn<QByteArray>("headers");
        QTest::newRow("two values") << QByteArray("Content-Length: 2\r\nContent-Length: 40\r\n");
        QTest::newRow("same value twice") << QByteArray("Content-Length: 2\r\ncontent-length: 2\r\n");
        QTest::newRow("a list") << QByteArray("Content-Length: 2, 40\r\n");
    }
    void conflictingLengthsAreRefused()
    {
        QFETCH(QByteArray, headers);
        RawClient client;
        QVERIFY(client.connect(*m_cloud));
        // The body "{}" is exactly 2 bytes, matching the first length in each row, so the refusal
        // can't be put down to a body that is too short.
        client.socket.write("POST /api/v1/console/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                            "application/json\r\n" +
                            headers + "\r\n{}");
        const QByteArray answer = client.untilClosed();
        QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
        QVERIFY(answer.contains("bad_length"));
        QCOMPARE(signIn(*m_cloud), 200);
    }

    // 411 means that a length is required: the service wants a Content-Length and takes no chunked
    // body. No chunk is sent here, so the answer depends on the header alone.
    void chunkedBodiesAreRefused()
    {
        RawClient client;
        QVERIFY(client.connect(*m_cloud));
        client.socket.write(
            "POST /api/v1/console/login HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n");
        QVERIFY(client.untilClosed().startsWith("HTTP/1.1 411"));
    }

private:
    // Created in initTestCase() and kept until the test object goes, so its data folder carries
    // over from one test to the next.
    std::unique_ptr<DevcloudProcess> m_cloud;
};

// No display is needed, but the application object is: the event loop in signIn() and the Qt
// sockets depend on it.
QTEST_GUILESS_MAIN(DevcloudHardeningTest)
#include "tst_devcloud_hardening.moc"
