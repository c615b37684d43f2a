#include "foundation/graphics/NSImageMoviePoster.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QThread>
#include <QTimer>
#include <QTransform>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace ConvenientSaving {

namespace {
    namespace movieposterdetail {

        // Long enough for a media back end to open a file and decode one
        // frame on a busy machine; a file that takes longer gets no poster
        // rather than stalling an export.
        constexpr int kPosterTimeoutMilliseconds = 10000;
        constexpr qint64 kPosterPositionMilliseconds = 1000 / 60;

        QImage upright(const QVideoFrame &frame)
        {
            QImage image = frame.toImage();
            if (image.isNull())
                return {};
            if (frame.rotationAngle() != QVideoFrame::Rotation0)
                image = image.transformed(QTransform().rotate(int(frame.rotationAngle())));
            if (frame.mirrored())
                image = image.mirrored(true, false);
            return image.convertToFormat(QImage::Format_ARGB32);
        }

        QImage takePoster(const QString &path)
        {
            // No audio output is set, so taking the frame plays no sound.
            QMediaPlayer player;
            QVideoSink sink;
            player.setVideoSink(&sink);
            QEventLoop loop;
            QImage poster;
            QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop,
                [&poster, &loop](const QVideoFrame &frame) {
                    if (!poster.isNull() || !frame.isValid())
                        return;
                    poster = upright(frame);
                    if (!poster.isNull())
                        loop.quit();
                });
            QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
            QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop,
                [&player, &loop](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::LoadedMedia) {
                        player.setPosition(kPosterPositionMilliseconds);
                        player.play();
                    } else if (status == QMediaPlayer::InvalidMedia
                        || status == QMediaPlayer::EndOfMedia) {
                        loop.quit();
                    }
                });
            QTimer::singleShot(kPosterTimeoutMilliseconds, &loop, &QEventLoop::quit);
            player.setSource(QUrl::fromLocalFile(path));
            if (poster.isNull() && player.error() == QMediaPlayer::NoError)
                loop.exec();
            player.stop();
            return poster;
        }

    } // namespace movieposterdetail
} // namespace

QImage posterImageFromMovie(const QString &path)
{
    using namespace movieposterdetail;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    // The player runs on a thread of its own, with an event loop of that
    // thread: the caller (a converter's request, answered inside the
    // converter's wait) only waits, and nothing of its own thread runs
    // meanwhile, no timer, no queued command, no window closed under it.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QImage poster;
    const std::unique_ptr<QThread> worker(
        QThread::create([&poster, absolute] { poster = takePoster(absolute); }));
    worker->start();
    worker->wait();
    return poster;
}

} // namespace ConvenientSaving
