#pragma once

// The program itself, as a user starts it: a copy of the executable in a
// scratch folder beside the fake bridge library and the resources, its own
// home with settings as an earlier run left them, and optionally a simulated
// remote behind the bridge that lives in the test's process.

#include "SimulatedRemote.h"

#include <QLocalServer>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>

class QLocalSocket;

class ProgramRig : public QObject
{
    Q_OBJECT

public:
    ProgramRig();
    ~ProgramRig() override;

    // Copies the executable, libRavelink.so and res/ from beside the test.
    bool prepare(const QString& executable);
    // The same from wherever the three are built.
    bool prepare(const QString& executable, const QString& bridgeLibrary, const QString& resources);
    // Runs an executable where it lies (an installed one) instead of a copy.
    void runInPlace(const QString& executable) { mInPlace = executable; }
    // Settings of the "config" group, as an earlier run stored them.
    void writeSettings(const QVariantMap& config);
    // The settings file as it stands now, every key with its group
    // ("config/ViewLanguage"); and one key of the "config" group.
    QVariantMap storedSettings() const;
    QVariant stored(const QString& key, const QVariant& fallback = QVariant()) const;
    // A simulated remote behind the bridge, on a socket in the scratch folder.
    bool listenForRemote();
    // Drops what the program prints instead of passing it on; for callers
    // whose own output must stay readable.
    void discardOutput();
    bool start();
    // A second launch, which hands over to the running one and ends: its
    // exit code, or -1 when it did not end.
    int launchAgain();
    // Ends the program.
    void stop();

    QString programPath() const;
    QString home() const;
    QProcessEnvironment environment() const { return mEnv; }
    // Changes what the program is started with (before start()).
    void setEnvironmentValue(const QString& name, const QString& value) { mEnv.insert(name, value); }
    void unsetEnvironmentValue(const QString& name) { mEnv.remove(name); }
    QProcess& process() { return mProgram; }
    SimulatedRemote& remote() { return mRemote; }
    // The bridge's connection once the program has opened it.
    QLocalSocket* bridge() const { return mBridge; }

private:
    // The bridge's framing: one length byte, then the message.
    void readFromBridge();
    void sendToBridge(const unsigned char* data, int len);

    QTemporaryDir mScratch;
    QProcessEnvironment mEnv;
    QLocalServer mServer;
    QLocalSocket* mBridge = nullptr;
    QByteArray mPending;
    SimulatedRemote mRemote;
    QProcess mProgram;
    QString mInPlace;
};
