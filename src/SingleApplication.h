#pragma once

#include <QApplication>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStringList>
#include <QWidget>

#include <memory>

class InstanceLock;
class QLocalServer;

// The application object that keeps the program to one instance per user.
// A later launch hands its last argument to the running instance, which
// raises its main window.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int& argc, char** argv);
    ~SingleApplication() override;

    // The word the lock file and the local server are named after: one
    // instance per user and session. A launch with another runtime folder
    // (XDG_RUNTIME_DIR) or its own SLIDEWAND_HOME is a separate instance,
    // which neither meets nor raises this user's usual one.
    static QString instanceKey();
    static QString instanceKey(const QProcessEnvironment& environment);
    // The local server's socket and the lock file, both in a folder only this
    // user reaches (InstanceFolder::choose); empty when there is none.
    static QString serverName();
    static QString serverName(const QProcessEnvironment& environment);
    static QString lockFile(const QProcessEnvironment& environment);

    // True when another instance answered the probe.
    bool isRunning() const;

    // Takes the instance lock and, only once it is ours, starts the local
    // server. False when another instance of this user holds the lock; the
    // launch then hands over to it as soon as it answers (isRunning()), or
    // gives up with a log line, touching nothing of that instance. With no
    // private folder or a lock that cannot be made, the program starts
    // anyway.
    bool claimInstance();

    // What the single-instance steps found worth saying (a refused folder,
    // a replaced file, a copy that does not answer); each line has gone to
    // the message handler as well.
    QStringList notes() const { return mNotes; }
    // False when a copy of this user's runs (holds the lock or took the
    // hand-over) but did not answer: what the launch said then belongs in
    // that copy's log.
    bool copyAnswered() const { return mCopyAnswered; }

    void setMainWindow(QWidget* window);

private slots:
    void newLocalConnection();

private:
    bool connectToRunningInstance(int timeoutMs);
    void startLocalServer();
    // Raises the window for a launch's hand-over, as the connection brought it.
    void handOver(const QByteArray& received);
    void note(const QString& line);
    void noteNotAnswering();

    QPointer<QWidget> mMainWindow;
    bool mIsRunning = false;
    QLocalServer* mLocalServer = nullptr;
    QString mServerName;
    QString mLockFile;
    std::unique_ptr<InstanceLock> mLock;
    QStringList mNotes;
    bool mRemovalNoted = false;
    bool mCopyAnswered = true;
};
