#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

// Decodes QR pictures on a thread of its own, so that a large one never holds
// up the window, and hands back only the picture still wanted: the one of the
// newest ticket, taken before anything dropped it.
class QrCodeDecoder : public QObject
{
    Q_OBJECT

public:
    explicit QrCodeDecoder(QObject* parent = nullptr);
    // Waits for the decode that runs, after telling it to give up.
    ~QrCodeDecoder() override;

    // Taken when a picture is asked for; every older ticket is dropped.
    quint64 newTicket();
    // Decodes bytes for the ticket unless a newer ticket or a drop came since.
    void decode(quint64 ticket, const QByteArray& bytes);
    // Whatever runs or waits is no longer wanted.
    void drop();
    // Drops everything and waits for the decode that runs to end; nothing is
    // decoded afterwards.
    void stop();

    // Tests: called on the decoding thread before each decode, with the
    // bytes and the flag that says the picture is no longer wanted.
    using BeforeDecode = std::function<void(const QByteArray&, const std::atomic<bool>&)>;
    static void setBeforeDecode(BeforeDecode hook);
    // Tests: called on the decoding thread once a decode is over, after its
    // picture, if any, was posted.
    static void setAfterDecode(std::function<void(const QByteArray&)> hook);

signals:
    // On this object's thread: the picture, or a null image for bytes that
    // are no picture a QR code needs.
    void decoded(const QImage& image);

private:
    struct Job
    {
        quint64 ticket = 0;
        std::atomic<bool> cancelled { false };
    };

    void finish(quint64 ticket, const QImage& image);
    void cancelRunning();

    QThreadPool mPool;
    quint64 mTicket = 0;
    bool mStopped = false;
    std::shared_ptr<Job> mRunning;
};
