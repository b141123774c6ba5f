#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One velmora per data folder (so per user): the first start holds a lock file in the data folder
// and listens on a local socket that only this user may open; a later start finds the lock held
// and hands its request (come to the front, or quit) to the running program, then ends. The first
// program of the user also listens on a socket named for the user alone, so that `velmora --quit`
// finds it whatever data folder it uses (the demo's, say).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Request { raise, quit };

    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running program. False when another one runs: request has
    // been handed to it (delivered is then true) or it could not be reached.
    bool claim(Request request, bool *delivered = nullptr);

    // The local socket's name for a data folder.
    static QString serverName(const QString &dataDir);
    // The local socket's name for this user (by home folder), whatever the data folder.
    static QString userServerName();
    // Hands request to the program of dataDir, else to the user's program listening on
    // userServerName() (which may use another folder), without becoming the running program;
    // true when one got it.
    static bool tellRunning(const QString &dataDir, Request request);
    // True when a live program holds dataDir's lock.
    static bool heldElsewhere(const QString &dataDir);

Q_SIGNALS:
    // Another start asked the running program to come to the front.
    void raiseRequested();
    // Another start (velmora --quit) asked the running program to quit.
    void quitRequested();

private:
    bool listen();
    void readRequest(QLocalServer &server);

    QString m_dataDir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QLocalServer m_userServer;
};
