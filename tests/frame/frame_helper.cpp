// Helper process for the crash and exit tests: crashes in the way its
// argument names, checks WinUtils at exit, or tells where it finds its files.
#include "AppPaths.h"
#include "CrashHandler.h"
#include "CrashSignals.h"
#include "CustomTimer.h"
#include "WinUtils.h"

#include <QCoreApplication>
#include <QTemporaryFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// Held by the crashing thread in the hang test, so its log lines never get out.
std::mutex gLogLock;

void logToStderr(QtMsgType, const QMessageLogContext&, const QString& text)
{
    const std::lock_guard<std::mutex> lock(gLogLock);
    fprintf(stderr, "LOG: %s\n", text.toUtf8().constData());
    fflush(stderr);
}

char* inaccessiblePage(bool mapped)
{
    const long size = sysconf(_SC_PAGESIZE);
    void* p = mmap(nullptr, size_t(size), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (!mapped)
        munmap(p, size_t(size));
    return static_cast<char*>(p);
}

__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) int divide(int a, int b)
{
    return a / b;
}

volatile int gDepthLimit = 1 << 30; // far beyond any stack

__attribute__((noinline)) int recurse(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    if (depth >= gDepthLimit)
        return 0;
    return recurse(depth + 1) + frame[0];
}

void checkAtExit()
{
    printf("after exit: %s\n", WinUtils::instance() ? "set" : "null");
    fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QByteArray mode = argv[1];
    if (mode == "winutils-at-exit") {
        atexit(checkAtExit); // before the object exists, so it runs after its destruction
        printf("before exit: %s\n", WinUtils::instance() ? "set" : "null");
        return 0;
    }

    // Before and after the application object: the two ways to the executable's folder.
    const bool paths = mode == "paths";
    if (paths)
        printf("early %s\n%s\n", qPrintable(AppPaths::resDir()), qPrintable(AppPaths::baseDir()));
    QCoreApplication app(argc, argv);
    if (paths) {
        printf("late %s\n%s\n", qPrintable(AppPaths::resDir()), qPrintable(AppPaths::baseDir()));
        return 0;
    }
    qInstallMessageHandler(logToStderr);
    const rlimit noCore { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);
    if (!installCrashHandler())
        return 3;

    if (mode == "segv-read") {
        volatile char* p = inaccessiblePage(true);
        return *p;
    }
    if (mode == "segv-write") {
        volatile char* p = inaccessiblePage(true);
        *p = 1;
    } else if (mode == "segv-unmapped") {
        volatile char* p = inaccessiblePage(false);
        return *p;
    } else if (mode == "bus") {
        QTemporaryFile file; // empty: every page of a mapping of it is past its end
        if (!file.open())
            return 4;
        volatile char* p
            = static_cast<char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, int(file.handle()), 0));
        return *p;
    } else if (mode == "ill") {
        __builtin_trap();
    } else if (mode == "fpe") {
        // Both operands unknown, so the compiler must emit a real division.
        volatile int one = 1;
        volatile int zero = 0;
        return divide(one, zero);
    } else if (mode == "abort") {
        abort();
    } else if (mode == "abort-log-hangs") {
        gLogLock.lock();
        abort();
    } else if (mode == "stack-overflow") {
        return recurse(0);
    } else if (mode == "thread-stack-overflow" || mode == "bare-thread-stack-overflow") {
        const bool ownStack = mode == "thread-stack-overflow";
        std::thread worker([ownStack] {
            if (ownStack) {
                CrashSignals::installThreadStack();
            } else {
                // A sanitizer runtime gives its threads one of its own.
                stack_t current {};
                sigaltstack(nullptr, &current);
                printf("alternate stack: %s\n", (current.ss_flags & SS_DISABLE) ? "none" : "set");
                fflush(stdout);
            }
            recurse(0);
        });
        worker.join();
    } else if (mode == "timer-stack-overflow") {
        CustomTimer timer(0, [] { recurse(0); });
        timer.setSingleShot(true);
        timer.start();
        timer.wait();
    } else if (mode == "full") {
        const CrashReport report { SIGSEGV, 1, 0x10, 0x1234, true, 0, nullptr };
        crashDumpAndExit(&report);
    }
    return 5;
}
