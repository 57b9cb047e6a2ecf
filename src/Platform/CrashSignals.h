#pragma once

#include <cstdint>

// One fatal signal as the crashing thread saw it.
struct CrashReport
{
    int signal;
    int code; // si_code
    std::uintptr_t faultAddress;
    std::uintptr_t instructionAddress;
    bool accessViolation; // a bad memory access (SIGSEGV)
    int access; // -1 unknown, 0 read, 1 write (from the page-fault error bits)
    const void* context; // the thread's machine context (ucontext_t), or null
};

// Handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, run on an
// alternate stack so a stack overflow is caught too. A new thread has no
// alternate stack: every thread the program starts calls
// installThreadStack() first.
namespace CrashSignals {

// Called on the crashing thread; when it returns, the process ends by the
// same signal with its default action.
using Handler = long (*)(const CrashReport* report);

// Also takes the local time offset for dump names (local-time functions
// cannot be used in a signal handler). false when a handler cannot be set.
bool install(Handler handler);

// Gives the calling thread an alternate signal stack of its own, released
// when the thread ends; does nothing on a thread that has one (the thread
// that called install(), say). false when none could be set.
bool installThreadStack();

// Async-signal-safe. Writes "<dir>/dump_yyyy_MM_dd_hh_mm_ss_zzz.dmp" (dir
// created with its parents): signal, code, addresses, registers, a
// backtrace and the memory map; full adds the threads, the open files and
// the process status. false when the file cannot be created.
bool writeDump(const char* dir, const CrashReport* report, bool full);

// Async-signal-safe. Ends the process by the report's signal after `seconds`
// unless it has ended by then: the steps after the dump take locks.
void armWatchdog(const CrashReport* report, unsigned seconds);

// Async-signal-safe. Ends the process at once with an exit status.
[[noreturn]] void exitWithStatus(int status);

// "SIGSEGV", "Segmentation fault"; the si_code's name and meaning, e.g.
// "SEGV_ACCERR", "invalid permissions for mapped object". Never null.
const char* signalName(int signal);
const char* signalDescription(int signal);
const char* codeName(int signal, int code);
const char* codeDescription(int signal, int code);

} // namespace CrashSignals
