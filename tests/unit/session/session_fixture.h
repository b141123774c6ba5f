/*
 * Puts a Session on top of a fake server, in-memory stores and a fake device, so that tests can
 * run it without a network or a system key store. start() comes first, because make() hands over
 * the settings it fills in. Stored sessions and the privacy consent go into the stores before
 * booted(), so that the boot finds them. The stores outlive a single Session, and storedRecord()
 * shows what was left in them.
 */
#pragma once

// What the Session tests share: a scripted cloud, in-memory stores, a device facility the test
// decides, and builders of stored sessions.

#include "app/api/api.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_keys.h"
#include "tests/support/cloud_fixture.h"
#include "tests/support/fake_api_server.h"
#include "tests/support/fake_device_info.h"
#include "tests/support/memory_stores.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <memory>

struct SessionFixture {
    FakeApiServer cloud;
    Settings settings;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    FakeDeviceInfo device;
    // Built from secure, which therefore has to be declared above it.
    TunnelKeys keys{secure};
    // Declared last, so it is destroyed first, while the stores, device and keys it was given
    // still exist.
    std::unique_ptr<Session> state;

    // On false the settings keep their defaults and do not point to the fake server, so a test
    // should stop there.
    bool start()
    {
        if (!cloud.start())
            return false;
        settings = cloud.settings();
        return true;
    }

    void agree() { prefs.values.insert(QStringLiteral("velmora_privacy_agreed_v1"), true); }

    // No update check unless a test asks for one with a version.
    Session &make(PackageInfo package = {})
    {
        // A second call acts like a restart of the app on the same stored data. The old Session is
        // destroyed once the new one exists, and references returned earlier become invalid.
        state = std::make_unique<Session>(settings, secure, prefs, device, keys, package);
        return *state;
    }

    // make() and boot to the end.
    Session &booted(PackageInfo package = {})
    {
        Session &s = make(package);
        const auto out = runTask(s.boot());
        Q_ASSERT(out.finished);
        return s;
    }

    // A missing side is left out of the record instead of being stored as null; with neither, "{}"
    // is stored. An earlier record is replaced as a whole.
    void storeSession(const std::optional<QJsonObject> &personal, const std::optional<QJsonObject> &active)
    {
        QJsonObject record;
        if (personal)
            record.insert(QStringLiteral("personal"), *personal);
        if (active)
            record.insert(QStringLiteral("active"), *active);
        secure.values.insert(QStringLiteral("velmora_session_v2"),
                             QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    }

    // nullopt means that no record exists. Text that is not a JSON object comes back as an empty
    // object, so the two cases stay distinct.
    std::optional<QJsonObject> storedRecord() const
    {
        const auto it = secure.values.constFind(QStringLiteral("velmora_session_v2"));
        if (it == secure.values.cend())
            return std::nullopt;
        return QJsonDocument::fromJson(it->toUtf8()).object();
    }

    // The administrator has no membership: both membership and org_id are present as JSON null,
    // not absent.
    static QJsonObject adminSnapshot(const QString &token = QStringLiteral("tok-admin"))
    {
        return QJsonObject{{QStringLiteral("token"), token},
                           {QStringLiteral("type"), QStringLiteral("admin")},
                           {QStringLiteral("account"), QStringLiteral("admin@velmora.demo")},
                           {QStringLiteral("name"), QStringLiteral("admin@velmora.demo")},
                           {QStringLiteral("role"), QStringLiteral("admin")},
                           {QStringLiteral("org"), QStringLiteral("演示企业")},
                           {QStringLiteral("phone"), QStringLiteral("138****0000")},
                           {QStringLiteral("plan_code"), QStringLiteral("pro")},
                           {QStringLiteral("licensed_devices"), 10},
                           {QStringLiteral("membership"), QJsonValue::Null},
                           {QStringLiteral("org_id"), QJsonValue::Null}};
    }

    // Shares account and phone with adminSnapshot(), so the two can stand for one person's two
    // identities. The tokens differ, which shows which one is in use. There are no plan fields
    // here.
    static QJsonObject memberSnapshot(const QString &token = QStringLiteral("tok-member"))
    {
        return QJsonObject{{QStringLiteral("token"), token},
                           {QStringLiteral("type"), QStringLiteral("employee")},
                           {QStringLiteral("account"), QStringLiteral("admin@velmora.demo")},
                           {QStringLiteral("name"), QStringLiteral("王工")},
                           {QStringLiteral("role"), QStringLiteral("employee")},
                           {QStringLiteral("org"), QStringLiteral("合作企业")},
                           {QStringLiteral("phone"), QStringLiteral("138****0000")},
                           {QStringLiteral("membership"), QStringLiteral("m-42")},
                           {QStringLiteral("org_id"), QStringLiteral("org-7")}};
    }

    // Organisation, phone and plan differ from adminSnapshot() ("std" against "pro"), so a test
    // can tell whether a value came from the server or from the stored session.
    static QJsonObject meReply()
    {
        return QJsonObject{{QStringLiteral("org_name"), QStringLiteral("演示企业（服务器）")},
                           {QStringLiteral("phone_masked"), QStringLiteral("139****1111")},
                           {QStringLiteral("plan_code"), QStringLiteral("std")},
                           {QStringLiteral("plan_name"), QStringLiteral("标准版")},
                           {QStringLiteral("licensed_soft"), 5},
                           {QStringLiteral("licensed_hw"), 3},
                           {QStringLiteral("device_count"), 2}};
    }
};
