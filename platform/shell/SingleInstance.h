#pragma once

// Keeps one running instance of a program: the first start takes a lock in the runtime folder
// and listens on a local socket; a later start hands its command line to the first one and
// is told to quit. A lock left behind by a crashed instance is taken over, and so is one that
// names no holder (empty or garbage, as a crash or a full disk leaves it) when nobody answers
// on the socket. A lock that is not a plain file is never opened.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace klang {

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // key names the program ("KlangtruhePlayer"); instances with the same key exclude each other.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first instance (it now listens for later starts). False when
    // another instance runs: the arguments were handed to it and this process should end; or
    // when this start has to give up (failureText says why).
    bool tryRun(const QStringList& arguments);

    // Why the last tryRun gave up, in German; empty when it handed over or runs.
    QString failureText() const { return m_failure; }
    // For main after a false tryRun: shows failureText in a window when there is one (and on
    // stderr) and returns the exit code, 0 after a hand-over, 1 when the start gave up.
    int endStart() const;

    bool isPrimary() const { return m_primary; }
    QString lockFilePath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }

signals:
    // A later start asked this instance to come to the front; args is its command line.
    void activationRequested(const QStringList& args);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    bool takeLock();
    bool handOver(const QByteArray& message, int attempts);
    // The holder's process id the lock names; 0 when it names none (empty, garbage).
    qint64 lockHolder() const;

    QString m_key;
    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_primary = false;
    QString m_failure;
    QLockFile::LockError m_lockError = QLockFile::NoError;
};

} // namespace klang
