// download_200mib_cpu_s, download_200mib_wall_s, download_200mib_peak_rss_mib:
// a 200 MiB installer read as it arrives (as the update dialog does, the
// bytes dropped), from a server in a child process so that neither its CPU
// nor its memory is counted.
#include "BenchQuiet.h"
#include "HttpManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// 200 << 20 is 209,715,200 bytes. The server announces and sends this count, and main() accepts a
// run only if exactly this many bytes arrived.
constexpr qint64 kSize = qint64(200) << 20;

// Serves every connection the same answer: headers, then kSize bytes.
[[noreturn]] void serve(int listener)
{
    static char piece[256 * 1024];
    std::memset(piece, 'i', sizeof piece);
    for (;;) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0)
            _exit(1);
        char request[8192];
        (void)!read(fd, request, sizeof request);
        const QByteArray head
            = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(kSize) + "\r\nConnection: close\r\n\r\n";
        (void)!write(fd, head.constData(), size_t(head.size()));
        qint64 left = kSize;
        while (left > 0) {
            // A write may take less than it was offered, so left falls by what was really sent.
            // Restarting at the front of piece is harmless because its bytes are all alike. With
            // full writes the body takes 800 rounds of 256 KiB.
            const ssize_t n = write(fd, piece, size_t(qMin<qint64>(left, sizeof piece)));
            if (n <= 0)
                break;
            left -= n;
        }
        close(fd);
    }
}

// User and system time of this process so far, all threads included. RUSAGE_SELF leaves child
// processes out, so the server's work does not show. Only the difference between two calls means
// anything for one download.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakResidentMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   51200 kB" is cut after the colon, trimmed and split, giving 51200 /
    // 1024 = 50.0 MiB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    quietBenchLog();
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the kernel picks a free one at bind; getsockname then writes it back
    // into address for the URL.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(listener, 4) != 0
        || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::printf("download_200mib_cpu_s: nan s\n");
        return 1;
    }
    // The socket already listens, so a connection made before the child reaches accept waits in
    // the queue. Forking ahead of QCoreApplication keeps Qt's application state out of the child.
    const pid_t server = fork();
    if (server == 0)
        serve(listener);
    close(listener);

    QCoreApplication app(argc, argv);
    const QString url = QStringLiteral("http://127.0.0.1:%1/setup.bin").arg(ntohs(address.sin_port));

    int status = 1;
    const int runs = 3;
    for (int run = 0; run < runs; ++run) {
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        qint64 received = 0;
        bool failed = false;
        QNetworkReply* reply = HttpManager::instance()->download(url);
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, &received] { received += reply->readAll().size(); });
        // Takes what is still buffered after the last readyRead, then ends app.exec(). The
        // captured locals outlive the call because the loop body waits there.
        QObject::connect(reply, &QNetworkReply::finished, &app, [&, reply] {
            received += reply->readAll().size();
            failed = reply->error() != QNetworkReply::NoError;
            app.quit();
        });
        app.exec();
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - cpuBefore;
        // A later failure sets status back to 1, even after good runs.
        if (failed || received != kSize) {
            std::fprintf(stderr, "download failed after %lld bytes\n", static_cast<long long>(received));
            std::printf("download_200mib_cpu_s: nan s\n");
            status = 1;
            break;
        }
        std::printf("download_200mib_cpu_s: %.3f s\n", cpu);
        std::printf("download_200mib_wall_s: %.3f s\n", wall);
        status = 0;
    }
    // The peak covers the process's whole life, so it is printed once, after all three runs.
    if (status == 0)
        std::printf("download_200mib_peak_rss_mib: %.1f MiB\n", peakResidentMib());
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return status;
}
