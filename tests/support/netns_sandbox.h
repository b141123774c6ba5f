#pragma once

#include <QString>
#include <QStringList>
#include <QTest>

// Moves the test process into a fresh client network namespace, with the access node of
// scripts/netns beside it, so that everything the test starts (the local cloud, velmora-cli,
// velmora-tunneld) runs inside it. Needs root and `ip netns`. Everything is removed by down() or
// the destructor, also after a failed test.
class NetnsSandbox {
public:
    // tag: a few letters unique among the e2e tests; it names the namespaces and the node's
    // interface ("vl<tag>n0"), so that tests and a demo on the same machine do not collide.
    explicit NetnsSandbox(QString tag);
    ~NetnsSandbox();

    NetnsSandbox(const NetnsSandbox &) = delete;
    NetnsSandbox &operator=(const NetnsSandbox &) = delete;

    // Why the sandbox cannot run here (not root, no `ip netns`), or "" when it can.
    static QString unavailableReason();
    // Why a test of the tunnel interfaceName must not start: a userspace tunnel of that name runs
    // elsewhere on this machine (a demo?). "" when none does.
    static QString busyReason(const QString &interfaceName);

    // Builds both namespaces and moves the calling thread into the client's. Namespaces belong to
    // threads: call it from the thread that later starts processes and opens sockets (threads
    // it creates afterwards inherit the namespace).
    bool up(QString *error);
    // Leaves the client namespace, ends what still runs in it and removes both namespaces.
    void down();

    QString clientNs() const { return m_clientNs; }
    QString nodeNs() const { return m_nodeNs; }
    QString nodeInterface() const { return m_nodeIface; }
    QString nodePublicKey() const { return m_nodePublicKey; }
    QString endpoint() const { return m_endpoint; } // "127.77.0.2:51820"

    // Runs a program inside the node namespace; its exit code, with its output in *out.
    int inNode(const QStringList &command, QString *out = nullptr) const;
    // A fresh WireGuard key pair in base64, for a client peer of the node (sodium_init() first).
    struct KeyPair {
        QString priv;
        QString pub;
    };
    static KeyPair newKeyPair();

    // Adds or removes a client peer on the access node.
    bool addPeer(const QString &publicKey, const QString &address) const;
    bool removePeer(const QString &publicKey) const;
    // Drops (true) or passes (false) the node's WireGuard traffic.
    bool block(bool on) const;

    // What the tunnel `interfaceName` may have left in the client namespace: the interface, any
    // route through it, any rule beyond the three defaults. Empty when clean.
    static QStringList leftovers(const QString &interfaceName);

    // Runs scripts/netns with the sandbox's names and the given sub-command and options.
    int netnsScript(const QStringList &args, QString *out) const;

private:
    QString m_clientNs;
    QString m_nodeNs;
    QString m_nodeIface;
    QString m_stateDir;
    QString m_nodePublicKey;
    QString m_endpoint;
    int m_originalNs = -1;
    bool m_up = false;
};

// In initTestCase: skips the test where the sandbox cannot run, fails it where the tunnel
// interfaceName is busy or the sandbox does not come up.
#define QVERIFY_SANDBOX_UP(sandbox, interfaceName)                                                                     \
    do {                                                                                                               \
        const QString sandboxSkip = NetnsSandbox::unavailableReason();                                                 \
        if (!sandboxSkip.isEmpty())                                                                                    \
            QSKIP(qPrintable(sandboxSkip));                                                                            \
        const QString sandboxBusy = NetnsSandbox::busyReason(interfaceName);                                           \
        if (!sandboxBusy.isEmpty())                                                                                    \
            QFAIL(qPrintable(sandboxBusy));                                                                            \
        QString sandboxError;                                                                                          \
        QVERIFY2((sandbox).up(&sandboxError), qPrintable(sandboxError));                                               \
    } while (false)
