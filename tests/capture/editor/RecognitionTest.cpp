#include "capture/editor/KPTextRecognizer.h"
#include "capture/editor/TestPictures.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(RecognitionTest, TesseractReadsEachLineFollowedByALineBreak)
{
    const std::atomic_bool cancelled = false;
    KPTesseractRecognizer recognizer;
    const KPTextRecognizer::Result read = recognizer.recognize(twoLinesOfText(), cancelled);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.text, QStringLiteral("Hello capture\nSecond line\n"));

    QImage blank(300, 100, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    EXPECT_EQ(recognizer.recognize(blank, cancelled).text, QString());
    EXPECT_FALSE(recognizer.recognize(QImage(), cancelled).error.isEmpty());
}

// Answers when told to, so that a test can cancel while it runs.
struct GatedRecognizer : KPTextRecognizer
{
    std::atomic_bool open = false;
    Result recognize(const QImage &, const std::atomic_bool &) override
    {
        // Ignores the cancel flag, so a cancelled run still comes back with text. The loop would
        // hang start() if recognition ran on the caller's thread.
        while (!open)
            QThread::msleep(1);
        return { QStringLiteral("late\n"), {} };
    }
};

TEST(RecognitionTest, ResultComesOnTheOwnersThreadAndNeverAfterCancel)
{
    auto recognizer = std::make_shared<GatedRecognizer>();
    {
        KPTextRecognition recognition(recognizer, twoLinesOfText());
        QSignalSpy finished(&recognition, &KPTextRecognition::finished);
        recognition.start();
        recognizer->open = true;
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(finished.at(0).at(0).toString(), QStringLiteral("late\n"));
    }
    // The recogniser is shared with the first run, so the gate must be shut before the second
    // starts.
    recognizer->open = false;
    KPTextRecognition recognition(recognizer, twoLinesOfText());
    QSignalSpy finished(&recognition, &KPTextRecognition::finished);
    recognition.start();
    recognition.cancel();
    recognizer->open = true;
    // Waits up to 500 times 10 ms, about five seconds, with events running. The 20 ms afterwards
    // give a stray queued signal time to show up.
    for (int wait = 0; wait < 500 && recognition.isRunning(); ++wait)
        QTest::qWait(10);
    QTest::qWait(20);
    EXPECT_FALSE(recognition.isRunning());
    EXPECT_TRUE(finished.isEmpty());
}

} // namespace
