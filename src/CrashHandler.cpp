#include "CrashHandler.h"

#include "AppPaths.h"
#include "SystemCursor.h"
#include "WinUtils.h"

#include <QDebug>

#include <cstring>

namespace {

// Fixed at install: nothing may allocate to find it during a crash.
char gDumpsDir[4096];

constexpr unsigned kLogWatchdogSeconds = 3;

} // namespace

bool installCrashHandler()
{
    const QByteArray dir = AppPaths::dumpsDir().toLocal8Bit();
    if (size_t(dir.size()) >= sizeof(gDumpsDir)) {
        qDebug() << "installCrashHandler: dump folder path too long" << dir;
        return false;
    }
    memcpy(gDumpsDir, dir.constData(), size_t(dir.size()) + 1);
    const bool ok = CrashSignals::install(ApplicationCrashHandler);
    if (!ok)
        qDebug() << "installCrashHandler: cannot install the signal handlers";
    return ok;
}

void GetExceptionDescription(int signal, int code, QString& text)
{
    text = QStringLiteral("%1 (%2), %3: %4")
               .arg(QLatin1String(CrashSignals::signalDescription(signal)),
                    QLatin1String(CrashSignals::signalName(signal)),
                    QLatin1String(CrashSignals::codeName(signal, code)),
                    QLatin1String(CrashSignals::codeDescription(signal, code)));
    qDebug() << text;
}

long ApplicationCrashHandler(const CrashReport* info)
{
    // The dump first: it takes no lock, so it is written even when the
    // crash happened while a lock was held.
    CrashSignals::writeDump(gDumpsDir, info, false);
    CrashSignals::armWatchdog(info, kLogWatchdogSeconds);

    qDebug() << "ApplicationCrashHandler";
    if (WinUtils* utils = WinUtils::instance())
        utils->recoverCursor();

    const QString code = QString::number(uint(info->signal), 16);
    const QString address = QString::number(qulonglong(info->instructionAddress), 16);
    QString description;
    GetExceptionDescription(info->signal, info->code, description);
    if (info->accessViolation) {
        if (info->access == 0)
            description += QString::fromUtf8("\r\n访问冲突,线程试图读取不可访问的数据");
        else if (info->access == 1)
            description += QString::fromUtf8("\r\n访问冲突,线程尝试写入不可访问的地址");
    }
    // The description goes in last, so placeholders in it stay as they are.
    qDebug() << QString::fromUtf8("错误代码：%1, 错误地址：%2, 具体原因：%3。")
                    .arg(code)
                    .arg(address)
                    .arg(description);
    return 1;
}

void crashDumpAndExit(const CrashReport* info)
{
    SystemCursor::restore();
    CrashSignals::writeDump(gDumpsDir, info, true);
    CrashSignals::exitWithStatus(info->signal);
}
