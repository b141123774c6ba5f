// The stored session: its record text written and read back, records written by earlier versions,
// the older single keys standing in for what a record lacks, and the keys written and removed
// together.
#include "app/base/store_error.h"
#include "app/session/session_record.h"
#include "tests/support/memory_stores.h"

#include <QTest>

namespace {

// As the client has written it since the record has 17 keys (a signed-in administrator).
const QString kWrittenBefore = QStringLiteral(
    R"({"personal":{"token":"tok-new","type":"admin","account":"admin@velmora.demo","name":"admin@velmora.demo",)"
    R"("role":"admin","org":"演示企业（服务器）","phone":"139****1111","plan_code":"std",)"
    R"("plan_name":"标准版","plan_status":null,"plan_expires_at":null,"licensed_soft":5,)"
    R"("licensed_hw":3,"licensed_devices":null,"device_count":2,"membership":null,"org_id":null},)"
    R"("active":{"token":"m-tok","type":"employee","account":"admin@velmora.demo","name":"王工",)"
    R"("role":"employee","org":"合作企业","phone":"139****1111","plan_code":null,"plan_name":null,)"
    R"("plan_status":null,"plan_expires_at":null,"licensed_soft":null,"licensed_hw":null,)"
    R"("licensed_devices":null,"device_count":null,"membership":"m-42","org_id":"org-7"}})");

// Has to equal the personal half of kWrittenBefore field by field. A null in that text corresponds
// to a field left unset here, such as the plan status or the licensed devices.
IdentitySnapshot admin()
{
    IdentitySnapshot s;
    s.token = QStringLiteral("tok-new");
    s.type = QStringLiteral("admin");
    s.account = QStringLiteral("admin@velmora.demo");
    s.name = QStringLiteral("admin@velmora.demo");
    s.role = QStringLiteral("admin");
    s.org = QStringLiteral("演示企业（服务器）");
    s.phone = QStringLiteral("139****1111");
    s.plan.code = QStringLiteral("std");
    s.plan.name = QStringLiteral("标准版");
    s.plan.licensedSoft = 5;
    s.plan.licensedHw = 3;
    s.plan.deviceCount = 2;
    return s;
}

// The counterpart for the active half of kWrittenBefore. The plan stays unset because that text
// has null for all of its fields.
IdentitySnapshot member()
{
    IdentitySnapshot s;
    s.token = QStringLiteral("m-tok");
    s.type = QStringLiteral("employee");
    s.account = QStringLiteral("admin@velmora.demo");
    s.name = QStringLiteral("王工");
    s.role = QStringLiteral("employee");
    s.org = QStringLiteral("合作企业");
    s.phone = QStringLiteral("139****1111");
    s.membership = QStringLiteral("m-42");
    s.orgId = QStringLiteral("org-7");
    return s;
}

} // namespace

// The records travel through a test column, which keeps its values in a QVariant and therefore
// needs the type declared. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SessionRecord)

class SessionRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void readsWhatEarlierVersionsWrote();
    void readsLooseValues();
    void damagedText();
    void resumable_data();
    void resumable();
    void writesAndRemovesTogether();
};

void SessionRecordTest::roundTrip_data()
{
    QTest::addColumn<SessionRecord>("record");

    QTest::newRow("personal identity") << SessionRecord{admin(), admin()};
    QTest::newRow("membership") << SessionRecord{admin(), member()};
    // Both identities are present but have no values. They have to come back that way and not as
    // missing identities.
    QTest::newRow("nothing known") << SessionRecord{IdentitySnapshot{}, IdentitySnapshot{}};
    IdentitySnapshot odd = member();
    // Holds what a JSON writer can get wrong: a quote, a backslash, control characters, a slash, a
    // non-ASCII letter and an emoji that takes two UTF-16 units.
    odd.name = QStringLiteral("a\"b\\c\td/é\x01\n😀");
    // An organization that is set but empty has to stay distinct from one that is unset, which the
    // record writes as null.
    odd.org = QString();
    // Zero has to stay apart from unset as well, and the -1 below has to come back without being
    // clamped.
    odd.plan.licensedDevices = 0;
    odd.plan.deviceCount = -1;
    odd.plan.expiresAt = QStringLiteral("2027-12-31T00:00:00Z");
    QTest::newRow("escapes, empty and zero values") << SessionRecord{admin(), odd};
}

void SessionRecordTest::roundTrip()
{
    QFETCH(SessionRecord, record);
    const QByteArray text = record.toText();
    // Comparing the records catches lost or altered values. Comparing the text afterwards also
    // catches output that changes from one write to the next.
    QCOMPARE(SessionRecord::fromText(QString::fromUtf8(text)), record);
    // Written again, byte for byte the same.
    QCOMPARE(SessionRecord::fromText(QString::fromUtf8(text)).toText(), text);
}

// The text is compared both ways, so the order of the keys and the explicit nulls are part of the
// format. QJsonObject keeps its keys sorted by name, so a writer that relied on it for the order
// would fail here.
void SessionRecordTest::readsWhatEarlierVersionsWrote()
{
    const SessionRecord read = SessionRecord::fromText(kWrittenBefore);
    QCOMPARE(read.personal, std::optional<IdentitySnapshot>(admin()));
    QCOMPARE(read.active, std::optional<IdentitySnapshot>(member()));
    // And writes it as it was.
    QCOMPARE(QString::fromUtf8(read.toText()), kWrittenBefore);

    // Without a personal part it is written as the active one.
    const SessionRecord activeOnly =
        SessionRecord::fromText(QStringLiteral(R"({"active":{"token":"t","type":"admin"}})"));
    // Reading does not invent a personal part; it is filled in from the active one when the record
    // is written. That is why the same record has a personal part after one write and read.
    QCOMPARE(activeOnly.personal, std::nullopt);
    QVERIFY(activeOnly.active);
    const SessionRecord written = SessionRecord::fromText(QString::fromUtf8(activeOnly.toText()));
    QCOMPARE(written.personal, activeOnly.active);
}

void SessionRecordTest::readsLooseValues()
{
    // Counts as strings, texts as numbers, token and type only as strings, unknown keys ignored.
    const SessionRecord r = SessionRecord::fromText(
        QStringLiteral(R"({"personal":[1],"active":{"token":7,"type":true,"account":42,"licensed_soft":"12",)"
                       R"("licensed_hw":2.5,"device_count":"x","membership":null,"extra":"kept out"}})"));
    // The personal part is an array here. It counts as missing and does not make the whole record
    // unreadable.
    QCOMPARE(r.personal, std::nullopt);
    QVERIFY(r.active);
    // The number 7 is not turned into a token, while the number 42 is accepted as the account
    // "42". Token and type decide whether a session resumes, so they are held to the stricter
    // rule.
    QCOMPARE(r.active->token, std::nullopt);
    QCOMPARE(r.active->type, std::nullopt);
    QCOMPARE(r.active->account, std::optional<QString>(QStringLiteral("42")));
    QCOMPARE(r.active->plan.licensedSoft, std::optional<int>(12));
    // 2.5 is not a whole number, so it is dropped and not rounded; the count "x" below is dropped
    // too. One bad count leaves the rest of the identity intact.
    QCOMPARE(r.active->plan.licensedHw, std::nullopt);
    QCOMPARE(r.active->plan.deviceCount, std::nullopt);
    QCOMPARE(r.active->membership, std::nullopt);
    // The type was dropped because it was not a string, and an identity without a type is not an
    // employee.
    QVERIFY(!r.active->isEmployee());
    QVERIFY(!r.toText().contains("extra"));
}

void SessionRecordTest::damagedText()
{
    // Three kinds of damage: JSON that breaks off, valid JSON that is not an object, and text that
    // is not JSON at all. Each has to raise StoreError and must not pass for an empty record.
    for (const QString &text : {QStringLiteral("{\"active\":"), QStringLiteral("[]"), QStringLiteral("plain")}) {
        bool thrown = false;
        try {
            SessionRecord::fromText(text);
        } catch (const StoreError &) {
            thrown = true;
        }
        // The flag lets a failure name the text that was wrongly accepted.
        QVERIFY2(thrown, qPrintable(text));
    }
    // An empty object is a record without identities.
    QCOMPARE(SessionRecord::fromText(QStringLiteral("{}")), SessionRecord{});
}

void SessionRecordTest::resumable_data()
{
    QTest::addColumn<QString>("record"); // "" for none
    QTest::addColumn<bool>("olderKeys"); // token, type, account, name, role and organization stored alone
    QTest::addColumn<QString>("token");  // "" when nothing is resumed
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("org");

    const QString older = QStringLiteral("old-tok");
    QTest::newRow("record alone") << kWrittenBefore << false << "m-tok"
                                  << "employee"
                                  << "admin@velmora.demo"
                                  << "合作企业";
    QTest::newRow("record over the older keys") << kWrittenBefore << true << "m-tok"
                                                << "employee"
                                                << "admin@velmora.demo"
                                                << "合作企业";
    QTest::newRow("older keys alone") << "" << true << older << "admin"
                                      << "old@velmora.demo"
                                      << "旧企业";
    // The values are mixed by field: token and type come from the single keys, while the account
    // "new@x" and the organization stay those of the record and not the older ones.
    QTest::newRow("record without token and type")
        << R"({"active":{"account":"new@x","org":"新企业"}})" << true << older << "admin"
        << "new@x"
        << "新企业";
    // The personal part is not a candidate for resuming. Its token "p" is passed over, and the
    // single keys supply the whole identity.
    QTest::newRow("record with a personal part only")
        << R"({"personal":{"token":"p","type":"admin"}})" << true << older << "admin"
        << "old@velmora.demo"
        << "旧企业";
    QTest::newRow("nothing stored") << "" << false << ""
                                    << ""
                                    << ""
                                    << "";
    // The record's empty token ends the matter, although "old-tok" is stored beside it.
    QTest::newRow("empty token") << R"({"active":{"token":"","type":"admin"}})" << true << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("no type anywhere") << R"({"active":{"token":"t"}})" << false << ""
                                      << ""
                                      << ""
                                      << "";
}

void SessionRecordTest::resumable()
{
    QFETCH(QString, record);
    QFETCH(bool, olderKeys);
    QFETCH(QString, token);
    QFETCH(QString, type);
    QFETCH(QString, account);
    QFETCH(QString, org);
    MemorySecureStore store;
    // The key comes from the constant here, while writesAndRemovesTogether spells it out, so a
    // changed constant would show up there.
    if (!record.isEmpty())
        store.values.insert(QString::fromLatin1(SessionRecord::kKey), record);
    if (olderKeys) {
        store.values.insert(QStringLiteral("velmora_token"), QStringLiteral("old-tok"));
        store.values.insert(QStringLiteral("velmora_type"), QStringLiteral("admin"));
        store.values.insert(QStringLiteral("velmora_acct"), QStringLiteral("old@velmora.demo"));
        store.values.insert(QStringLiteral("velmora_name"), QStringLiteral("老王"));
        store.values.insert(QStringLiteral("velmora_role"), QStringLiteral("admin"));
        store.values.insert(QStringLiteral("velmora_org"), QStringLiteral("旧企业"));
    }
    // The store is needed twice: once for the record, and again for the single keys that fill its
    // gaps.
    const auto resumed = SessionRecord::read(store).resumable(store);
    // An empty token column means that nothing may be resumed at all, not that an identity with an
    // empty token is returned.
    if (token.isEmpty()) {
        QCOMPARE(resumed, std::nullopt);
        return;
    }
    QVERIFY(resumed);
    QCOMPARE(resumed->token, std::optional<QString>(token));
    QCOMPARE(resumed->type, std::optional<QString>(type));
    QCOMPARE(resumed->account, std::optional<QString>(account));
    QCOMPARE(resumed->org, std::optional<QString>(org));
}

void SessionRecordTest::writesAndRemovesTogether()
{
    // The record's key comes first, then the single keys. The order counts, because the list is
    // compared with the recorded transactions.
    const QStringList keys = {QStringLiteral("velmora_session_v2"), QStringLiteral("velmora_token"),
                              QStringLiteral("velmora_type"),       QStringLiteral("velmora_acct"),
                              QStringLiteral("velmora_name"),       QStringLiteral("velmora_role"),
                              QStringLiteral("velmora_org")};
    MemorySecureStore store;
    const SessionRecord record{admin(), member()};
    record.write(store);
    // One transaction has to hold all seven keys. Split up, a failure in between could leave the
    // record and the single keys describing different identities.
    QCOMPARE(store.transactions, QList<QStringList>{keys});
    QCOMPARE(store.values.value(keys[0]), QString::fromUtf8(record.toText()));
    // The older keys hold the active identity, as an older version would resume it.
    QCOMPARE(store.values.value(QStringLiteral("velmora_token")), QStringLiteral("m-tok"));
    QCOMPARE(store.values.value(QStringLiteral("velmora_type")), QStringLiteral("employee"));
    QCOMPARE(store.values.value(QStringLiteral("velmora_name")), QStringLiteral("王工"));
    QCOMPARE(store.values.value(QStringLiteral("velmora_org")), QStringLiteral("合作企业"));
    QCOMPARE(SessionRecord::read(store), record);

    // The record alone leaves the older keys as they were.
    store.transactions.clear();
    // Both logs are emptied so that the next check sees just what writeRecordOnly does.
    store.writes.clear();
    SessionRecord{admin(), admin()}.writeRecordOnly(store);
    QCOMPARE(store.writes, QStringList{keys[0]});
    // The record now has the administrator as active, but the token key still holds the member's
    // "m-tok", which proves that it was not touched.
    QCOMPARE(store.values.value(QStringLiteral("velmora_token")), QStringLiteral("m-tok"));

    SessionRecord::remove(store);
    // Removal covers the same keys as writing, in one transaction, so no single key is left behind
    // from which a session could be resumed.
    QCOMPARE(store.transactions.last(), keys);
    QVERIFY(store.values.isEmpty());
    // Reading an empty store gives an empty record and not an error, unlike a damaged text.
    QCOMPARE(SessionRecord::read(store), SessionRecord{});

    // A store that fails keeps its failure: the caller decides.
    store.failWrites = true;
    QVERIFY_THROWS_EXCEPTION(StoreError, record.write(store));
}

QTEST_GUILESS_MAIN(SessionRecordTest)
#include "tst_session_record.moc"
