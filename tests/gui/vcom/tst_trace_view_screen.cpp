// The trace view of a mapping, opened from the serial devices screen, with the mapping's ring fed
// as its bridge worker would: bytes and decoded Modbus RTU frames, pause, clear, find, save, the
// keyboard, and the fit at 430 px in zh, en and ko (with PNGs of both views).
#include "app/screens/vcom/serial_devices_screen.h"
#include "app/screens/vcom/trace_view.h"
#include "app/screens/vcom/trace_view_screen.h"
#include "app/screens/widgets/page_stack.h"
#include "app/vcom/vcom_service.h"
#include "tests/support/a11y_check.h"
#include "tests/support/fake_port_pairs.h"
#include "tests/support/fake_vcom_worker.h"
#include "tests/support/gui_session.h"
#include "tests/support/layout_fit.h"
#include "tests/support/task_capture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Completes a Modbus RTU frame with its checksum, low byte first as the protocol sends it. For 01
// 03 00 00 00 02 the checksum is 0x0BC4, so C4 0B is appended. The argument is a copy, so the
// caller's bytes stay as they are.
std::vector<uint8_t> withCrc(std::vector<uint8_t> bytes)
{
    const uint16_t crc = modbus::crc16(bytes.data(), bytes.size());
    bytes.push_back(uint8_t(crc & 0xFF));
    bytes.push_back(uint8_t(crc >> 8));
    return bytes;
}

// Records one chunk in the ring as a bridge worker would. The time is in microseconds and comes
// from the test, which makes the times shown in the view predictable.
void put(trace::ByteTrace &ring, trace::Direction direction, int64_t timeUs, const std::vector<uint8_t> &bytes)
{
    ring.append(direction, timeUs, bytes.data(), bytes.size());
}

// A master's round: read 10 holding registers, the reply, a write, an exception, a spoilt reply.
void feedRound(trace::ByteTrace &ring, int64_t t0)
{
    using D = trace::Direction;
    // Unit 1 is asked for two registers from address 0. The reply 20 ms later carries four data
    // bytes, the values 0x002A and 0x0100, which are 42 and 256.
    put(ring, D::ToGateway, t0, withCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02}));
    put(ring, D::FromGateway, t0 + 20000, withCrc({0x01, 0x03, 0x04, 0x00, 0x2A, 0x01, 0x00}));
    // Writes 0x1092, or 4242, to register 0x0014, or 20. A successful write of a single register
    // is answered with the same bytes, so both chunks are equal and only the direction tells them
    // apart.
    put(ring, D::ToGateway, t0 + 100000, withCrc({0x01, 0x06, 0x00, 0x14, 0x10, 0x92}));
    put(ring, D::FromGateway, t0 + 115000, withCrc({0x01, 0x06, 0x00, 0x14, 0x10, 0x92}));
    // Asks for one register at 0x01F4, or 500. The answer's function byte is 0x83, which is 0x03
    // with the top bit set to mark an exception, and code 2 means an illegal data address.
    put(ring, D::ToGateway, t0 + 200000, withCrc({0x01, 0x03, 0x01, 0xF4, 0x00, 0x01}));
    put(ring, D::FromGateway, t0 + 212000, withCrc({0x01, 0x83, 0x02}));
    // Text as some devices send it, for the printable column.
    const std::string text = "Hello, RS485 line\r\n";
    // These 19 bytes are given no checksum. They are the seventh chunk of the round, which is
    // where the counts of 7 and 14 in the tests come from.
    put(ring, D::FromGateway, t0 + 400000, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace

class TraceViewScreenTest : public QObject {
    Q_OBJECT

    DevcloudProcess m_cloud{{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
    // The launcher of the session made last. That session owns it, so the pointer is good only
    // until the session ends.
    FakeWorkerLauncher *m_launcher = nullptr;

    // Builds a session with a fake launcher and with pair 0 for COM5 already present, which
    // matches the mapping the test stores. The clock is set first because the fake pairs are
    // constructed with it.
    std::unique_ptr<gui::Session> session(const QString &locale)
    {
        return std::make_unique<gui::Session>(m_cloud, locale, QString(), true, std::nullopt, nullptr, nullptr,
                                              [this](AppServices::Parts &parts) {
                                                  if (!parts.clock)
                                                      parts.clock = std::make_unique<SystemClock>();
                                                  auto pairs = std::make_unique<FakePortPairs>(*parts.clock);
                                                  pairs->pairs = {{0, QStringLiteral("COM5")}};
                                                  parts.portPairs = std::move(pairs);
                                                  auto launcher = std::make_unique<FakeWorkerLauncher>();
                                                  m_launcher = launcher.get();
                                                  parts.vcomLauncher = std::move(launcher);
                                              });
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void bytesAndFrames_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << "zh_CN";
        QTest::newRow("en") << "en_US";
        QTest::newRow("ko") << "ko_KR";
    }
    // Walks through one trace view from opening to leaving, with the steps building on each other:
    // the chunks fed at the start are searched, decoded, paused, saved and cleared. Changing
    // feedRound() or the order of the steps therefore changes the expected counts and rows further
    // down.
    void bytesAndFrames()
    {
        QFETCH(QString, locale);
        auto s = session(locale);
        QVERIFY(s->signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        const QString key = s->state().contextKey();
        s->services->preferences().setValue(
            VcomService::storageKey(key),
            QStringLiteral(
                R"([{"device_id":"d1","device_name":"总部网关","com":"COM5","pair_n":0,"host":"10.77.0.10","port":4001,"frame":"9600 8N1"}])"));
        VcomService &service = s->services->vcomService();
        AWAIT_TASK(service.load(key));
        const std::shared_ptr<trace::ByteTrace> ring = service.traceOf(QStringLiteral("COM5"));
        QVERIFY(ring);
        // The worker and the service hold the same ring, so what the test appends to it reaches
        // the view just as a worker's bytes would.
        QCOMPARE(m_launcher->at(0)->args.trace, ring);
        // Recording is off until somebody looks. Opening the view turns it on, which is checked
        // below, and leaving it turns it off again.
        QVERIFY(!ring->enabled());

        PageStack stack(new QWidget);
        auto *devices = new SerialDevicesScreen(*s->services);
        stack.push(devices);
        stack.setFixedSize(layout_fit::kWindowWidth, layout_fit::kWindowHeight);
        stack.show();
        // The card is looked up again for the click, so it has to be there first.
        QTRY_VERIFY(devices->findChild<QWidget *>(QStringLiteral("vcomMapping-COM5")));
        gui::click(devices->findChild<QWidget *>(QStringLiteral("vcomMapping-COM5")), QStringLiteral("vcomTrace"));
        auto *screen = gui::waitFor<TraceViewScreen>(&stack, QStringLiteral("traceViewScreen"));
        QVERIFY(screen);
        QVERIFY(ring->enabled());
        TraceView *view = screen->view();

        // Bytes: each chunk on its rows, times from the first one.
        const int64_t t0 = trace::ByteTrace::nowUs() - 1000000;
        // The start lies one second in the past and the round spans 0.4 seconds, so all its times
        // are before the present.
        feedRound(*ring, t0);
        // Reads the ring at once, so the checks need not wait for the screen to do so by itself.
        screen->readNow();
        QCOMPARE(int(view->chunks().size()), 7);
        // Seven is only the lower limit: a chunk longer than a line takes several rows, and the
        // length of a line depends on the width.
        QVERIFY(view->rowCount() >= 7);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(view->currentRow(), 0);
        QVERIFY2(view->currentText().startsWith(QStringLiteral("+0.000000 ")), qPrintable(view->currentText()));
        QVERIFY(view->currentText().contains(QStringLiteral("01 03 00 00 00 02")));
        QTest::keyClick(view, Qt::Key_Down);
        // The second chunk was recorded 20000 microseconds after the first, which the view shows
        // in seconds as +0.020000.
        QVERIFY2(view->currentText().startsWith(QStringLiteral("+0.020000 ")), qPrintable(view->currentText()));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("traceDetail"))->text(), view->currentText());
        // The printable column beside the hex, a long chunk over several rows.
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(view->currentRow(), view->rowCount() - 1);
        // The hex bytes spell "Hello, ". Either column is enough for a match, because how much of
        // the text fits on one row depends on the width.
        bool printed = false;
        for (int r = 0; r < view->rowCount(); ++r)
            printed = printed ||
                      view->rowText(r).contains(QStringLiteral("48 65 6C 6C 6F 2C 20") + QStringLiteral(" ")) ||
                      view->rowText(r).contains(QStringLiteral("|Hello, "));
        QVERIFY(printed);
        QVERIFY_LAYOUT_FITS(&stack, QStringLiteral("trace bytes ") + locale);
        VELMORA_VERIFY_A11Y(&stack);
        gui::savePng(&stack, QStringLiteral("trace_bytes_") + locale.left(2));

        // Find: the exception reply's bytes, wrapping around from the end; a bad text is refused.
        gui::type(screen, QStringLiteral("traceFind"), QStringLiteral("01 83"));
        gui::click(screen, QStringLiteral("traceFindNext"));
        QVERIFY2(view->currentText().contains(QStringLiteral("01 83 02")), qPrintable(view->currentText()));
        gui::type(screen, QStringLiteral("traceFind"), QStringLiteral("zz"));
        gui::click(screen, QStringLiteral("traceFindNext"));
        QVERIFY(screen->findChild<QLabel *>(QStringLiteral("traceNote"))->isVisible());
        // Unlike "zz" this is valid hex, but the sequence does not occur in the round. Both cases
        // have to be told to the user by the note.
        gui::type(screen, QStringLiteral("traceFind"), QStringLiteral("DE AD"));
        gui::click(screen, QStringLiteral("traceFindNext"));
        QVERIFY(screen->findChild<QLabel *>(QStringLiteral("traceNote"))->isVisible());

        // Decoded: requests paired with replies, names, CRC, the exception.
        screen->findChild<QCheckBox *>(QStringLiteral("traceModbus"))->setChecked(true);
        screen->readNow();
        // The comma expression reads the ring again on each try, so frames completed later are
        // picked up. The outer parentheses keep the macro from taking the comma as the start of
        // another argument.
        QTRY_VERIFY((screen->readNow(), view->frameCount() >= 7));
        const auto &frames = view->frames();
        // Frame 1 is the reply to frame 0. The optional is tested before it is dereferenced, since
        // a frame without a request has none.
        QVERIFY(frames[1].requestId && *frames[1].requestId == frames[0].id);
        // The delay is the difference of the two times given in feedRound(), and the Chinese text
        // below shows it as 20.0 ms.
        QCOMPARE(frames[1].replyAfterUs, 20000);
        QCOMPARE(frames[5].kind, modbus::Kind::Exception);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Home);
        QTest::keyClick(view, Qt::Key_Down);
        // Chinese is checked in full and English for the function's name. Korean is covered by the
        // layout and accessibility checks only.
        if (locale == QLatin1String("zh_CN")) {
            QVERIFY2(view->currentText().contains(QStringLiteral("读保持寄存器 回复")),
                     qPrintable(view->currentText()));
            QVERIFY(view->currentText().contains(QStringLiteral("CRC 正确")));
            QVERIFY(view->currentText().contains(QStringLiteral("应答 #0，用时 20.0 ms")));
        } else if (locale == QLatin1String("en_US")) {
            QVERIFY2(view->currentText().contains(QStringLiteral("Read holding registers reply")),
                     qPrintable(view->currentText()));
        }
        // The current row is frame 1, so four steps down lead to frame 5, the exception.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        if (locale == QLatin1String("zh_CN"))
            QVERIFY2(view->currentText().contains(QStringLiteral("异常：非法数据地址")),
                     qPrintable(view->currentText()));
        QVERIFY_LAYOUT_FITS(&stack, QStringLiteral("trace frames ") + locale);
        VELMORA_VERIFY_A11Y(&stack);
        gui::savePng(&stack, QStringLiteral("trace_modbus_") + locale.left(2));

        // Paused: nothing new is shown until it goes on; then what came meanwhile is there.
        screen->findChild<QCheckBox *>(QStringLiteral("traceModbus"))->setChecked(false);
        gui::click(screen, QStringLiteral("tracePause"));
        QVERIFY(screen->paused());
        // The second round starts two seconds after the first, so its times follow the earlier
        // ones. The ring goes on recording while only the view is paused.
        feedRound(*ring, t0 + 2000000);
        screen->readNow();
        QCOMPARE(int(view->chunks().size()), 7);
        gui::click(screen, QStringLiteral("tracePause"));
        screen->readNow();
        // Seven chunks from before the pause and seven that came during it: pausing loses nothing.
        QCOMPARE(int(view->chunks().size()), 14);

        // Saved: the text reads back to the same chunks, the raw files hold each direction's bytes.
        QTemporaryDir dir;
        // The raw files are written beside this one and take its base name, so COM5.txt is joined
        // by COM5.from-gateway.bin.
        const QString path = dir.filePath(QStringLiteral("COM5.txt"));
        QVERIFY(screen->saveTo(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        std::vector<trace::Chunk> back;
        int bad = 0;
        QVERIFY(trace::parseText(saved.readAll().toStdString(), back, bad));
        QCOMPARE(back.size(), std::size_t(14));
        QByteArray from;
        // The expected bytes are put together from the view's own chunks in their order, leaving
        // out those sent to the gateway.
        for (const auto &c : view->chunks())
            if (c->direction == trace::Direction::FromGateway)
                from.append(reinterpret_cast<const char *>(c->bytes.data()), qsizetype(c->bytes.size()));
        QFile raw(dir.filePath(QStringLiteral("COM5.from-gateway.bin")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), from);
        // A place that cannot be written: said, nothing claimed.
        QVERIFY(!screen->saveTo(dir.filePath(QStringLiteral("missing/dir/COM5.txt"))));
        QVERIFY(screen->findChild<QLabel *>(QStringLiteral("traceNote"))->isVisible());

        gui::click(screen, QStringLiteral("traceClear"));
        QCOMPARE(view->rowCount(), 0);
        // Leaving the view turns the trace off again.
        stack.pop();
        // Waits, because the trace may be turned off only some time after pop() has returned.
        QTRY_VERIFY(!ring->enabled());
    }

    // However long it runs, the view holds no more than the ring's bound; the oldest go first.
    void viewKeepsTheRingsBound()
    {
        TraceView view;
        view.resize(430, 400);
        // 160 blocks of 64 KiB make 10 MiB, more than the ring's bound, so the oldest blocks have
        // to be dropped along the way.
        const std::vector<uint8_t> block(64 * 1024, 0x55);
        trace::ByteTrace ring;
        ring.setEnabled(true);
        trace::Cursor cursor;
        for (int i = 0; i < 160; ++i) { // 10 MiB
            // Even numbers go to the gateway and odd ones come from it. The number also serves as
            // the time, so a chunk's time tells which block it is.
            ring.append(i % 2 ? trace::Direction::FromGateway : trace::Direction::ToGateway, i, block.data(),
                        block.size());
            const trace::ReadResult got = ring.read(cursor);
            // Reading goes on where the last read ended. Without this step the view would be given
            // the same chunks again.
            cursor = got.next;
            view.append(got.chunks, got.missedChunks, got.missedBytes);
        }
        const auto held = view.chunks();
        // Counts the fixed overhead of each record as well as its bytes, since the bound covers
        // both.
        std::size_t cost = 0;
        qint64 to = 0, from = 0;
        for (const auto &c : held) {
            cost += c->bytes.size() + trace::kRecordOverhead;
            (c->direction == trace::Direction::ToGateway ? to : from) += qint64(c->bytes.size());
        }
        QVERIFY(cost <= trace::kDefaultCapacity);
        // The lower limit guards against dropping too much: 40 blocks are 2.5 MiB.
        QVERIFY(held.size() >= 40);
        // Time 159 belongs to the last block appended, so the newest data is kept.
        QCOMPARE(held.back()->timeUs, 159);
        // The totals cover the chunks still held, not all that ever passed through, so dropping a
        // chunk has to lower them too.
        QCOMPARE(view.bytesToGateway(), to);
        QCOMPARE(view.bytesFromGateway(), from);
        // Every held byte has its rows, nothing more.
        QCOMPARE(view.rowCount(),
                 int(held.size()) * int((block.size() + view.bytesPerLine() - 1) / view.bytesPerLine()));
        view.clear();
        QCOMPARE(view.bytesToGateway() + view.bytesFromGateway(), 0);
    }

    // A sequence the port handed over in two chunks is found where it starts; not across a
    // chunk the other way.
    void findsAcrossChunksOfOneDirection()
    {
        TraceView view;
        view.resize(430, 400);
        trace::ByteTrace ring;
        ring.setEnabled(true);
        // Towards the gateway the bytes run 01 03, then 00 00 00 0A, then 03 00. The single 01
        // from the gateway lies between the last two chunks.
        put(ring, trace::Direction::ToGateway, 0, {0x01, 0x03});
        put(ring, trace::Direction::ToGateway, 10, {0x00, 0x00, 0x00, 0x0A});
        put(ring, trace::Direction::FromGateway, 20, {0x01});
        put(ring, trace::Direction::ToGateway, 30, {0x03, 0x00});
        // A default cursor reads the ring from its oldest chunk.
        view.append(ring.read({}).chunks);
        // The match begins with the second byte of the first chunk and ends in the next one. The
        // current row is the one where it begins, row 0.
        QVERIFY(view.findNext({0x03, 0x00, 0x00}));
        QCOMPARE(view.currentRow(), 0);
        QVERIFY(view.findNext({0x01, 0x03}));
        QCOMPARE(view.currentRow(), 0); // wrapped round to the same one: "01" then "03" the other way is none
        // 0A and 01 follow each other in time but travel in opposite directions, so they do not
        // form a sequence. The longer one below fails for the same reason.
        QVERIFY(!view.findNext({0x0A, 0x01}));
        QVERIFY(!view.findNext({0x00, 0x0A, 0x01, 0x03}));
    }

    // Spaces and commas may separate the bytes or be left out. Three digits such as "010" do not
    // make whole bytes and are refused, and so is an empty text.
    void hexInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes"); // empty: refused
        QTest::newRow("spaced") << "01 03 0a" << QByteArray("\x01\x03\x0A", 3);
        QTest::newRow("packed") << "0103" << QByteArray("\x01\x03", 2);
        QTest::newRow("commas") << "01,FF" << QByteArray("\x01\xFF", 2);
        QTest::newRow("odd") << "010" << QByteArray();
        QTest::newRow("not hex") << "hello" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }
    void hexInput()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const auto parsed = TraceView::parseHex(text);
        // An empty expectation stands for a refusal, so parseHex() has to return no value there
        // rather than an empty list of bytes.
        QCOMPARE(parsed.has_value(), !bytes.isEmpty());
        if (parsed)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(parsed->data()), qsizetype(parsed->size())), bytes);
    }
};

QTEST_MAIN(TraceViewScreenTest)
#include "tst_trace_view_screen.moc"
