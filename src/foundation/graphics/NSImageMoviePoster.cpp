#include "foundation/graphics/NSImageMoviePoster.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QTransform>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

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

    } // namespace movieposterdetail
} // namespace

QImage posterImageFromMovie(const QString &path)
{
    using namespace movieposterdetail;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    // No audio output is set, so taking the frame plays no sound.
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    QEventLoop loop;
    QImage poster;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&poster, &loop](const QVideoFrame &frame) {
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
            } else if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia) {
                loop.quit();
            }
        });
    QTimer::singleShot(kPosterTimeoutMilliseconds, &loop, &QEventLoop::quit);
    player.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (poster.isNull() && player.error() == QMediaPlayer::NoError)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    player.stop();
    return poster;
}

} // namespace ConvenientSaving
