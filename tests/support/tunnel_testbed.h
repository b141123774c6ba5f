#pragma once

#include "tests/support/devcloud_process.h"
#include "tests/support/netns_sandbox.h"
#include "tests/support/tunneld_process.h"

#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/types.h>

// What the tests of a real tunnel from the command line or the window stand on (as root): a folder
// unprivileged users can pass through (0711), the network namespace sandbox, the tunnel service with
// its socket for group, and the local cloud whose access node sits in the sandbox, with the cloud's
// certificate copied into the folder (0644) for clients that run as another user.
class TunnelTestbed {
public:
    TunnelTestbed(const QString &sandboxTag, gid_t group);

    // Why this machine cannot run such tests (no network namespaces, no setpriv); empty when it can.
    static QString skipReason();

    // Brings the pieces up in order. False with *error saying what failed, also when a userspace
    // tunnel of the same name already runs elsewhere on the machine.
    bool up(QString *error);
    // Stops the cloud and the service and removes the sandbox. False with *error when the service
    // did not end cleanly or left something of its tunnel behind.
    bool down(QString *error);

    QTemporaryDir root;
    NetnsSandbox sandbox;
    std::unique_ptr<TunneldProcess> service;
    std::unique_ptr<DevcloudProcess> cloud;
    // root/ca.pem once up.
    QString caFile;

private:
    gid_t m_group;
};

// In initTestCase: skips the test where the machine cannot run it, fails it where the testbed does
// not come up.
#define QVERIFY_TUNNEL_TESTBED_UP(bed)                                                                                 \
    do {                                                                                                               \
        const QString tunnelTestbedSkip = TunnelTestbed::skipReason();                                                 \
        if (!tunnelTestbedSkip.isEmpty())                                                                              \
            QSKIP(qPrintable(tunnelTestbedSkip));                                                                      \
        QString tunnelTestbedError;                                                                                    \
        QVERIFY2((bed).up(&tunnelTestbedError), qPrintable(tunnelTestbedError));                                       \
    } while (false)

// In cleanupTestCase: takes the testbed down, failing the test when something stayed behind.
#define QVERIFY_TUNNEL_TESTBED_DOWN(bed)                                                                               \
    do {                                                                                                               \
        QString tunnelTestbedError;                                                                                    \
        QVERIFY2((bed).down(&tunnelTestbedError), qPrintable(tunnelTestbedError));                                     \
    } while (false)
