#pragma once

#include <QApplication>
#include <QPointer>
#include <QProcessEnvironment>
#include <QWidget>

class QLocalServer;
class QSharedMemory;

// The application object that keeps the program to one instance per user.
// A later launch hands its last argument to the running instance, which
// raises its main window.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int& argc, char** argv);

    // Key of the shared-memory segment, and the word the local server is
    // named after: one instance per user and session. A launch with another
    // runtime folder (XDG_RUNTIME_DIR) or its own SLIDEWAND_HOME is a
    // separate instance, which neither meets nor raises this user's usual one.
    static QString instanceKey();
    static QString instanceKey(const QProcessEnvironment& environment);
    // The local server: a socket in the runtime folder when there is one,
    // else under that key in the temporary folder.
    static QString serverName();
    static QString serverName(const QProcessEnvironment& environment);

    // True when another instance answered the probe.
    bool isRunning() const;

    // Takes the one-byte shared-memory segment (clearing a stale one first)
    // and, only once it is ours, starts the local server. False when another
    // instance holds the segment; then nothing of that instance is touched.
    bool claimInstance(QSharedMemory* memory);

    void setMainWindow(QWidget* window);

private slots:
    void newLocalConnection();

private:
    void connectToRunningInstance();
    void startLocalServer();

    QPointer<QWidget> mMainWindow;
    bool mIsRunning = false;
    QLocalServer* mLocalServer = nullptr;
    QString mServerName;
};
