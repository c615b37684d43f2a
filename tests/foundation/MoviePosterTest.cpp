#include "foundation/graphics/NSImageMoviePoster.h"
#include "support/MovieFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

// The poster is the frame shown at 1/60 s, at the movie's size; a file that
// is no movie, or none at all, gives none.
TEST(MoviePosterTest, ThePosterIsTheMoviesFirstFrame)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath("clip.avi");
    ASSERT_TRUE(moviefixture::writeMovie(movie, { QColor(200, 30, 40), QColor(20, 40, 220) }, 64, 48));
    // The caller only waits: nothing of its thread (a timer that closes a
    // window, a queued command) runs while the frame is taken.
    bool ranMeanwhile = false;
    QTimer::singleShot(0, [&ranMeanwhile] { ranMeanwhile = true; });
    const QImage poster = ConvenientSaving::posterImageFromMovie(movie);
    EXPECT_FALSE(ranMeanwhile);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ranMeanwhile);
    ASSERT_FALSE(poster.isNull()) << "no frame: Qt Multimedia's GStreamer back end needs gstreamer1.0-plugins-base and -good";
    EXPECT_EQ(poster.size(), QSize(64, 48));
    EXPECT_TRUE(near(poster.pixelColor(32, 24), QColor(200, 30, 40))) << poster.pixelColor(32, 24).name().toStdString();

    QFile text(folder.filePath("notes.avi"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a movie at all\n");
    text.close();
    for (const QString &path : { text.fileName(), folder.filePath("missing.avi"), QString() })
        EXPECT_TRUE(ConvenientSaving::posterImageFromMovie(path).isNull()) << path.toStdString();
}
