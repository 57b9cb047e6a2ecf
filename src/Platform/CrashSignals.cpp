/*
 * Catches fatal signals, describes each crash in a CrashReport and ends the process by the same
 * signal. install() must run first: it stores the handler, the UTC offset and the alternate stack
 * that onSignal relies on. Other threads call installThreadStack() for a stack of their own. The
 * installed handler receives the report, which writeDump() turns into a text file and
 * armWatchdog() uses to limit how long reporting may take. Code on the crash path works with raw
 * system calls and fixed buffers, since the heap and its locks may be damaged or held.
 */
#include "CrashSignals.h"

#include <QDateTime>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

namespace CrashSignals {

namespace {

const int kSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };

Handler gHandler = nullptr;
long gUtcOffset = 0; // seconds east of UTC, taken at install
// The first thread to change this from 0 to 1 does the reporting. It is not reset, because the
// process ends afterwards.
std::atomic<int> gEntered { 0 };
volatile sig_atomic_t gEndSignal = SIGABRT;
// Room for the log steps too, which run on it.
constexpr size_t kAltStackSize = 256 * 1024;
// An alternate stack belongs to one thread, so this one serves just the thread that calls
// install().
char gAltStack[kAltStackSize];

// A thread's own alternate stack, with an inaccessible page below it so an
// overflow on the stack itself faults instead of writing into its neighbour.
struct ThreadStack
{
    void* mapping = nullptr;
    size_t size = 0;

    // The stack is switched off before its memory goes, or the kernel would keep an address that
    // is no longer mapped. A null mapping means installThreadStack() set up nothing here.
    ~ThreadStack()
    {
        if (!mapping)
            return;
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(mapping, size);
    }
};
thread_local ThreadStack tThreadStack;

// ---- async-signal-safe output -------------------------------------------

struct Out
{
    int fd;
    char buf[512];
    size_t used = 0;

    // Continues after a short write and retries one interrupted by a signal. After another error
    // the rest of the buffer is dropped, so a full disk cannot hold up the crash path.
    void flush()
    {
        size_t done = 0;
        while (done < used) {
            const ssize_t n = ::write(fd, buf + done, used - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        used = 0;
    }
    // Data reaches the file only when the buffer is full or on flush(). Flush before closing fd or
    // letting other code write to it.
    void put(const char* s, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            if (used == sizeof(buf))
                flush();
            buf[used++] = s[i];
        }
    }
    Out& str(const char* s)
    {
        put(s, strlen(s));
        return *this;
    }
    // Digits are filled in from the end of t: -42 stores '2', '4', '-' and puts the last three
    // bytes. Negating as unsigned keeps the smallest long long from overflowing.
    Out& dec(long long v)
    {
        char t[24];
        int i = sizeof(t);
        const bool negative = v < 0;
        unsigned long long u = negative ? 0ull - (unsigned long long)v : (unsigned long long)v;
        do {
            t[--i] = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative)
            t[--i] = '-';
        put(t + i, sizeof(t) - size_t(i));
        return *this;
    }
    Out& hex(unsigned long long v)
    {
        // Room for 16 digits and "0x". The do loop runs at least once, so zero prints as 0x0.
        char t[18];
        int i = sizeof(t);
        do {
            t[--i] = "0123456789abcdef"[v & 15];
            v >>= 4;
        } while (v);
        t[--i] = 'x';
        t[--i] = '0';
        put(t + i, sizeof(t) - size_t(i));
        return *this;
    }
};

// Writes exactly `width` digits, padded with zeros, and moves p past them: 7 at width 2 gives
// "07". Higher digits that do not fit are lost, and no terminator is written.
void appendDigits(char*& p, long v, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + v % 10);
        v /= 10;
    }
    p += width;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long days, long* year, int* month, int* day)
{
    // Counts from 1 March of year 0, so a leap day falls at the end of a counted year. Day 0
    // becomes 719468: era 4, day of era 135080, year of era 369, day of year 306, month index 10,
    // which comes out as 1 January 1970.
    days += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down: -1 gives
    // era -1, not 0.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month index with March as 0. January and February are 10 and 11 and belong to the next
    // calendar year, hence the 1 added to the year below.
    const long mp = (5 * dayOfYear + 2) / 153;
    *day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

// "<dir>/dump_yyyy_MM_dd_hh_mm_ss_zzz.dmp" in the local time of the install.
bool dumpName(const char* dir, char* out, size_t size)
{
    const size_t dirLength = strlen(dir);
    // The name after dir takes 34 bytes with its terminator, so 40 leaves a little spare.
    if (dirLength + 40 > size)
        return false;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // The stored offset stands in for localtime(), which may take locks and is not
    // async-signal-safe. A clock change after install is therefore not reflected in the name.
    const long long local = (long long)now.tv_sec + gUtcOffset;
    long days = long(local / 86400);
    long secs = long(local % 86400);
    // Before 1970 the remainder can be negative. A local time of -3600 gives day 0 and -3600
    // seconds, corrected here to day -1 and 82800, which is 23:00 the day before.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    long year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, &year, &month, &day);
    memcpy(out, dir, dirLength);
    char* p = out + dirLength;
    memcpy(p, "/dump_", 6);
    p += 6;
    appendDigits(p, year, 4);
    *p++ = '_';
    appendDigits(p, month, 2);
    *p++ = '_';
    appendDigits(p, day, 2);
    *p++ = '_';
    appendDigits(p, secs / 3600, 2);
    *p++ = '_';
    appendDigits(p, secs / 60 % 60, 2);
    *p++ = '_';
    appendDigits(p, secs % 60, 2);
    *p++ = '_';
    appendDigits(p, now.tv_nsec / 1000000, 3);
    // Five bytes, so the terminating null is copied too.
    memcpy(p, ".dmp", 5);
    return true;
}

// Creates each leading part in turn: "/a/b" makes "/a", then "/a/b". mkdir results are ignored
// because existing folders fail as well; a folder that is really missing shows up when writeDump()
// opens its file.
void makePath(const char* dir)
{
    char path[4096];
    const size_t n = strlen(dir);
    if (n == 0 || n >= sizeof(path))
        return;
    memcpy(path, dir, n + 1);
    // Starting at 1 keeps a leading slash from being cut to an empty path, and going up to n
    // includes the last folder.
    for (size_t i = 1; i <= n; ++i) {
        if (path[i] == '/' || path[i] == '\0') {
            const char keep = path[i];
            path[i] = '\0';
            ::mkdir(path, 0755);
            path[i] = keep;
        }
    }
}

// Streams the file through a small stack buffer. One that cannot be opened leaves a note in the
// dump, and the sections after it are still written.
void copyFile(Out& out, const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.str("(cannot read ").str(path).str(")\n");
        return;
    }
    char chunk[1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.put(chunk, size_t(n));
    }
    ::close(fd);
}

// Calls `each` for every numeric entry of a /proc folder.
template<typename F> void forEachNumber(const char* path, F each)
{
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    alignas(8) char buf[2048];
    for (;;) {
        // The raw system call is used because opendir() allocates memory, which could deadlock if
        // the crash happened inside malloc.
        const long n = syscall(SYS_getdents64, fd, buf, sizeof(buf));
        if (n <= 0)
            break;
        for (long off = 0; off < n;) {
            // Mirrors the kernel's linux_dirent64 record. The name runs on past its one declared
            // byte, up to a null, and reclen gives the distance to the next record.
            struct Entry
            {
                unsigned long long ino;
                long long off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const auto* e = reinterpret_cast<const Entry*>(buf + off);
            // Testing the first character is enough to skip "." and "..".
            if (e->name[0] >= '0' && e->name[0] <= '9')
                each(e->name);
            off += e->reclen;
        }
    }
    ::close(fd);
}

void writeRegisters(Out& out, const void* context)
{
    if (!context) {
        out.str("(no context)\n");
        return;
    }
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    static const struct
    {
        const char* name;
        int index;
    } regs[] = { { "rax", REG_RAX }, { "rbx", REG_RBX },    { "rcx", REG_RCX }, { "rdx", REG_RDX },
                 { "rsi", REG_RSI }, { "rdi", REG_RDI },    { "rbp", REG_RBP }, { "rsp", REG_RSP },
                 { "r8", REG_R8 },   { "r9", REG_R9 },      { "r10", REG_R10 }, { "r11", REG_R11 },
                 { "r12", REG_R12 }, { "r13", REG_R13 },    { "r14", REG_R14 }, { "r15", REG_R15 },
                 { "rip", REG_RIP }, { "eflags", REG_EFL }, { "err", REG_ERR }, { "trapno", REG_TRAPNO },
                 { "cr2", REG_CR2 } };
    for (const auto& r : regs)
        out.str(r.name).str(" ").hex((unsigned long long)uc->uc_mcontext.gregs[r.index]).str("\n");
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i)
        out.str("x").dec(i).str(" ").hex(uc->uc_mcontext.regs[i]).str("\n");
    out.str("sp ").hex(uc->uc_mcontext.sp).str("\n");
    out.str("pc ").hex(uc->uc_mcontext.pc).str("\n");
    out.str("pstate ").hex(uc->uc_mcontext.pstate).str("\n");
#else
    (void)uc;
    out.str("(registers not recorded on this processor)\n");
#endif
}

// Restores the default action and raises the signal again, so the parent process sees the real
// cause of death instead of an ordinary exit.
[[noreturn]] void endBySignal(int signal)
{
    struct sigaction dfl
    {
    };
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signal, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // The crash handler runs with this signal blocked; without unblocking, raise() would only
    // leave it pending.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // Reached only if the signal did not end the process. The status follows the shell convention:
    // 139 for SIGSEGV, which is 11.
    _exit(128 + signal);
}

// Runs when the alarm from armWatchdog() expires before reporting has ended the process.
void onWatchdog(int)
{
    endBySignal(gEndSignal);
}

std::uintptr_t instructionAddress(const void* context)
{
    if (!context)
        return 0;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return std::uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return std::uintptr_t(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

// Returns 1 for a write, 0 for a page fault not marked as a write and -1 when unknown. An error
// code of 6 has bit 1 set and gives 1; a code of 4 gives 0.
int accessKind(int signal, const void* context)
{
    if (signal != SIGSEGV || !context)
        return -1;
#if defined(__x86_64__)
    // A page fault (trap 14) tells a write by bit 1 of its error code.
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (uc->uc_mcontext.gregs[REG_TRAPNO] != 14)
        return -1;
    return (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
#else
    return -1;
#endif
}

void onSignal(int signal, siginfo_t* info, void* context)
{
    if (gEntered.exchange(1)) {
        // Another thread is already reporting a crash; it ends the process.
        for (;;)
            pause();
    }
    CrashReport report {};
    report.signal = signal;
    report.code = info ? info->si_code : 0;
    report.faultAddress = info ? std::uintptr_t(info->si_addr) : 0;
    report.instructionAddress = instructionAddress(context);
    report.accessViolation = signal == SIGSEGV;
    report.access = accessKind(signal, context);
    report.context = context;
    // Set before the handler runs, so a watchdog that fires during it ends the process with the
    // right signal.
    gEndSignal = signal;
    if (gHandler)
        gHandler(&report);
    // Reached when the handler returns or none is set; a handler may also end the process itself.
    endBySignal(signal);
}

} // namespace

bool install(Handler handler)
{
    // Stored before any signal action is set, so a crash during install already finds it.
    gHandler = handler;
    gUtcOffset = QDateTime::currentDateTime().offsetFromUtc();
    // The first backtrace loads the unwinder, which must not happen in a handler.
    void* frames[4];
    backtrace(frames, 4);

    stack_t stack {};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof(gAltStack);
    bool ok = sigaltstack(&stack, nullptr) == 0;

    struct sigaction action
    {
    };
    action.sa_sigaction = onSignal;
    // SA_ONSTACK moves the handler to the alternate stack. Without it a stack overflow could not
    // be reported, as there would be no room left to run on.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Blocks the whole set while the handler runs. A fault inside the handler then makes the
    // kernel end the process instead of entering onSignal again.
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s);
    // `ok` comes last in the condition so that every signal is still tried after an earlier
    // failure.
    for (int s : kSignals)
        ok = sigaction(s, &action, nullptr) == 0 && ok;
    return ok;
}

bool installThreadStack()
{
    stack_t current {};
    // A thread that already has an alternate stack keeps it, including the one that called
    // install().
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return true;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t size = kAltStackSize + page;
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    // Stacks grow downward, so the guard is the lowest page and the usable part starts just above
    // it.
    mprotect(mapping, page, PROT_NONE);
    stack_t stack {};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = kAltStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(mapping, size);
        return false;
    }
    // Recorded only on success; from here the thread's ThreadStack frees the mapping when the
    // thread ends.
    tThreadStack.mapping = mapping;
    tThreadStack.size = size;
    return true;
}

// False means the path was too long or the file could not be opened. Later write errors do not
// change the result. `full` adds process status, threads and open files.
bool writeDump(const char* dir, const CrashReport* report, bool full)
{
    char path[4200];
    if (!dir || !dumpName(dir, path, sizeof(path)))
        return false;
    makePath(dir);
    // Readable by the owner alone, since the dump shows memory addresses and open files. A dump
    // from the same millisecond is overwritten.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    Out out { fd, {} };
    out.str("Slidewand crash dump\n");
    out.str("signal: ")
        .dec(report->signal)
        .str(" ")
        .str(signalName(report->signal))
        .str(" (")
        .str(signalDescription(report->signal))
        .str(")\n");
    out.str("code: ")
        .dec(report->code)
        .str(" ")
        .str(codeName(report->signal, report->code))
        .str(" (")
        .str(codeDescription(report->signal, report->code))
        .str(")\n");
    out.str("fault address: ").hex(report->faultAddress).str("\n");
    out.str("instruction address: ").hex(report->instructionAddress).str("\n");
    out.str("access: ")
        .str(report->access == 1       ? "write"
                 : report->access == 0 ? "read"
                                       : "unknown")
        .str("\n");
    out.str("process: ").dec(getpid()).str(" thread: ").dec(long(syscall(SYS_gettid))).str("\n");
    out.str("\nregisters:\n");
    writeRegisters(out, report->context);
    out.str("\nbacktrace:\n");
    // backtrace_symbols_fd writes straight to fd, so buffered text must go out first or the
    // sections would appear out of order. It is used because backtrace_symbols allocates memory.
    out.flush();
    void* frames[64];
    const int depth = backtrace(frames, 64);
    backtrace_symbols_fd(frames, depth, fd);
    out.str("\nmemory map:\n");
    copyFile(out, "/proc/self/maps");
    if (full) {
        out.str("\nstatus:\n");
        copyFile(out, "/proc/self/status");
        out.str("\nthreads:\n");
        forEachNumber("/proc/self/task", [&out](const char* tid) {
            char p[64] = "/proc/self/task/";
            // At most 20 characters of the number are added: 16 + 20 + 5 and the terminator make
            // 42 of the 64 bytes.
            strncat(p, tid, 20);
            strcat(p, "/stat");
            copyFile(out, p);
        });
        out.str("\nopen files:\n");
        forEachNumber("/proc/self/fd", [&out](const char* n) {
            char p[64] = "/proc/self/fd/";
            strncat(p, n, 20);
            char target[512];
            // readlink() adds no terminator, so the length is passed on to put(). On failure the
            // line holds just the number.
            const ssize_t len = readlink(p, target, sizeof(target) - 1);
            out.str(n).str(" ");
            if (len > 0)
                out.put(target, size_t(len));
            out.str("\n");
        });
    }
    out.flush();
    ::close(fd);
    return true;
}

void armWatchdog(const CrashReport* report, unsigned seconds)
{
    // Stored before the alarm is set, because onWatchdog() receives no report and reads the signal
    // from here.
    gEndSignal = report->signal;
    struct sigaction action
    {
    };
    action.sa_handler = onWatchdog;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGALRM);
    // The calling thread may have SIGALRM blocked, which could hold the alarm back.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    // Zero seconds sets no alarm and cancels a pending one.
    alarm(seconds);
}

// Skips exit handlers, static destructors and stdio flushing, which could hang or crash again in a
// damaged process.
void exitWithStatus(int status)
{
    _exit(status);
}

// Returns constant strings, so it can be called while handling a crash, where strsignal() is not
// async-signal-safe.
const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

const char* signalDescription(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "Segmentation fault";
    case SIGBUS:
        return "Bus error";
    case SIGILL:
        return "Illegal instruction";
    case SIGFPE:
        return "Arithmetic exception";
    case SIGABRT:
        return "Aborted";
    default:
        return "Unknown signal";
    }
}

namespace {

struct CodeText
{
    int signal; // 0: any
    int code;
    const char* name;
    const char* text;
};

const CodeText kCodes[] = {
    { SIGSEGV, SEGV_MAPERR, "SEGV_MAPERR", "address not mapped to object" },
    { SIGSEGV, SEGV_ACCERR, "SEGV_ACCERR", "invalid permissions for mapped object" },
    { SIGBUS, BUS_ADRALN, "BUS_ADRALN", "invalid address alignment" },
    { SIGBUS, BUS_ADRERR, "BUS_ADRERR", "nonexistent physical address" },
    { SIGBUS, BUS_OBJERR, "BUS_OBJERR", "object-specific hardware error" },
    { SIGILL, ILL_ILLOPC, "ILL_ILLOPC", "illegal opcode" },
    { SIGILL, ILL_ILLOPN, "ILL_ILLOPN", "illegal operand" },
    { SIGILL, ILL_ILLADR, "ILL_ILLADR", "illegal addressing mode" },
    { SIGILL, ILL_ILLTRP, "ILL_ILLTRP", "illegal trap" },
    { SIGILL, ILL_PRVOPC, "ILL_PRVOPC", "privileged opcode" },
    { SIGILL, ILL_PRVREG, "ILL_PRVREG", "privileged register" },
    { SIGILL, ILL_COPROC, "ILL_COPROC", "coprocessor error" },
    { SIGILL, ILL_BADSTK, "ILL_BADSTK", "internal stack error" },
    { SIGFPE, FPE_INTDIV, "FPE_INTDIV", "integer divide by zero" },
    { SIGFPE, FPE_INTOVF, "FPE_INTOVF", "integer overflow" },
    { SIGFPE, FPE_FLTDIV, "FPE_FLTDIV", "floating-point divide by zero" },
    { SIGFPE, FPE_FLTOVF, "FPE_FLTOVF", "floating-point overflow" },
    { SIGFPE, FPE_FLTUND, "FPE_FLTUND", "floating-point underflow" },
    { SIGFPE, FPE_FLTRES, "FPE_FLTRES", "floating-point inexact result" },
    { SIGFPE, FPE_FLTINV, "FPE_FLTINV", "floating-point invalid operation" },
    { SIGFPE, FPE_FLTSUB, "FPE_FLTSUB", "subscript out of range" },
    { 0, SI_USER, "SI_USER", "sent by kill" },
    { 0, SI_TKILL, "SI_TKILL", "sent by tkill or raise" },
    { 0, SI_QUEUE, "SI_QUEUE", "sent by sigqueue" },
    { 0, SI_KERNEL, "SI_KERNEL", "sent by the kernel" },
};

// Code 1 is SEGV_MAPERR for SIGSEGV but BUS_ADRALN for SIGBUS, so positive codes need a matching
// signal. Codes of zero or below, such as SI_USER, match under any signal. SI_KERNEL is positive
// yet also general, hence its own test. Null when nothing matches.
const CodeText* findCode(int signal, int code)
{
    for (const CodeText& c : kCodes) {
        // The positive codes mean something else for every signal.
        if (c.code == code && (c.signal == signal || (c.signal == 0 && code <= 0) || c.code == SI_KERNEL))
            return &c;
    }
    return nullptr;
}

} // namespace

const char* codeName(int signal, int code)
{
    const CodeText* c = findCode(signal, code);
    // The fallback keeps the result non-null, as Out::str() calls strlen() on it.
    return c ? c->name : "code";
}

const char* codeDescription(int signal, int code)
{
    const CodeText* c = findCode(signal, code);
    return c ? c->text : "unknown code";
}

} // namespace CrashSignals
