#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Tests that delete or rewrite the user's folders (autostart, settings, logs,
// downloads) get private ones when they run outside the test runner, which
// sets SW_TEST_SANDBOX after giving each test a scratch home of its own. A
// test started by hand thus never touches the real home directory.
namespace TestSandbox {

inline void ensure()
{
    if (!qEnvironmentVariableIsEmpty("SW_TEST_SANDBOX"))
        return;
    static QTemporaryDir scratch;
    if (!scratch.isValid())
        qFatal("no scratch folder for the test's home");
    const QString root = scratch.path();
    const struct { const char* name; const char* sub; } folders[] = {
        { "HOME", "home" }, { "XDG_CONFIG_HOME", "config" }, { "XDG_DATA_HOME", "data" },
        { "SLIDEWAND_HOME", "sw" },
    };
    for (const auto& f : folders) {
        const QString path = root + QLatin1Char('/') + QLatin1String(f.sub);
        QDir().mkpath(path);
        qputenv(f.name, QFile::encodeName(path));
    }
    qputenv("SW_TEST_SANDBOX", "1");
}

} // namespace TestSandbox
