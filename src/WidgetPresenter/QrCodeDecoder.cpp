#include "QrCodeDecoder.h"

#include "QrCodePicture.h"

#include <QMutex>
#include <QRunnable>
#include <QScopeGuard>

namespace {

QMutex gHookMutex;
QrCodeDecoder::BeforeDecode gBeforeDecode;
std::function<void(const QByteArray&)> gAfterDecode;

void beforeDecode(const QByteArray& bytes, const std::atomic<bool>& cancelled)
{
    QrCodeDecoder::BeforeDecode hook;
    {
        QMutexLocker lock(&gHookMutex);
        hook = gBeforeDecode;
    }
    if (hook)
        hook(bytes, cancelled);
}

void afterDecode(const QByteArray& bytes)
{
    std::function<void(const QByteArray&)> hook;
    {
        QMutexLocker lock(&gHookMutex);
        hook = gAfterDecode;
    }
    if (hook)
        hook(bytes);
}

} // namespace

QrCodeDecoder::QrCodeDecoder(QObject* parent)
    : QObject(parent)
{
    // One picture at a time: a newer one cancels the older, and two large
    // ones are never held at once.
    mPool.setMaxThreadCount(1);
}

QrCodeDecoder::~QrCodeDecoder()
{
    stop();
}

quint64 QrCodeDecoder::newTicket()
{
    drop();
    return mTicket;
}

void QrCodeDecoder::drop()
{
    cancelRunning();
    ++mTicket;
}

void QrCodeDecoder::stop()
{
    mStopped = true;
    drop();
    mPool.clear();
    mPool.waitForDone();
}

void QrCodeDecoder::setBeforeDecode(BeforeDecode hook)
{
    QMutexLocker lock(&gHookMutex);
    gBeforeDecode = std::move(hook);
}

void QrCodeDecoder::setAfterDecode(std::function<void(const QByteArray&)> hook)
{
    QMutexLocker lock(&gHookMutex);
    gAfterDecode = std::move(hook);
}

void QrCodeDecoder::cancelRunning()
{
    if (mRunning)
        mRunning->cancelled = true;
    mRunning.reset();
}

void QrCodeDecoder::decode(quint64 ticket, const QByteArray& bytes)
{
    if (mStopped || ticket != mTicket)
        return;
    cancelRunning();
    auto job = std::make_shared<Job>();
    job->ticket = ticket;
    mRunning = job;
    // The pool is waited for before this object goes, so the runnable may
    // post to it; a posted result dies with its receiver.
    QrCodeDecoder* self = this;
    mPool.start(QRunnable::create([self, job, bytes] {
        const auto done = qScopeGuard([&bytes] { afterDecode(bytes); });
        if (job->cancelled)
            return;
        beforeDecode(bytes, job->cancelled);
        QImage image = QrCodePicture::read(bytes, &job->cancelled);
        if (job->cancelled)
            return;
        // Converted here to what the screen takes, so that making a pixmap
        // of it costs the window a copy at most.
        if (!image.isNull())
            image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
        QMetaObject::invokeMethod(
            self, [self, ticket = job->ticket, image] { self->finish(ticket, image); }, Qt::QueuedConnection);
    }));
}

void QrCodeDecoder::finish(quint64 ticket, const QImage& image)
{
    if (mStopped || ticket != mTicket)
        return;
    mRunning.reset();
    emit decoded(image);
}
