#pragma once

#include <QApplication>
#include <QPointer>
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

    // Name of the local server and key of the shared-memory segment.
    static QString instanceKey();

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
