#include "foundation/QNLogger.h"
#include "platform/Bundle.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override { QNLogger::setLogsFolder(folder.path()); }
    void TearDown() override { QNLogger::setLogsFolder({}); }

    QString contents(const QString &name)
    {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(LoggerTest, SharedByNameAndWritesFromWarningUp)
{
    QNLogger *logger = QNLogger::logger("levels");
    EXPECT_EQ(QNLogger::logger("levels"), logger);
    EXPECT_EQ(logger->level(), QNLogger::WARNING);

    logger->info("hidden info");
    logger->debug("hidden debug");
    EXPECT_EQ(contents("levels.log"), "") << "nothing passed the level yet";

    logger->warning("careful");
    logger->error("broken");
    logger->setLevelWithColors(QNLogger::DEBUG, false);
    logger->debug("still hidden");
    logger->log("plain", QNLogger::INFO);
    const QStringList lines = contents("levels.log").split('\n');
    const QStringList expectedTail = { "------WARNING ERROR ------", "WARNING: careful",
        "ERROR: broken", "------DEBUG INFO WARNING ERROR ------", "plain", "" };
    ASSERT_GE(lines.size(), expectedTail.size() + 6);
    EXPECT_EQ(lines.mid(lines.size() - expectedTail.size()), expectedTail);
    EXPECT_EQ(lines.mid(0, 5), QStringList({ "", "", "", "", "" }))
        << "three line feeds and a line break open the header";
    // The program's identity comes from its Info property list, short version and build apart.
    const platform::Bundle &bundle = platform::Bundle::main();
    const auto info = [&bundle](const char *key) {
        return bundle.objectForInfoDictionaryKey(QString::fromLatin1(key)).toString();
    };
    ASSERT_FALSE(info("CFBundleIdentifier").isEmpty());
    EXPECT_EQ(lines.at(5),
        QStringLiteral("------ %1 version %2 build %3 ------")
            .arg(info("CFBundleIdentifier"), info("CFBundleShortVersionString"),
                info("CFBundleVersion")));
    EXPECT_TRUE(lines.at(6).endsWith(" +0000 ------"));
    EXPECT_FALSE(contents("levels.log").contains("hidden"));

    logger->close();
    EXPECT_TRUE(contents("levels.log").endsWith("plain\n------\n\n\n"));
    EXPECT_NE(QNLogger::logger("levels"), logger);
}

TEST_F(LoggerTest, AppendsToEarlierContentAndKeepsLinesWholeAcrossThreads)
{
    {
        QFile old(folder.filePath("threads.log"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier run\n");
    }
    QNLogger *logger = QNLogger::logger("threads");
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        threads.append(QThread::create([t] {
            for (int i = 0; i < 50; ++i)
                QNLogger::logger("threads")->warning(
                    QStringLiteral("thread %1 line %2 ").arg(t).arg(i).repeated(4));
        }));
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    const QString text = contents("threads.log");
    EXPECT_TRUE(text.startsWith("earlier run\n"));
    EXPECT_EQ(text.count("WARNING: "), 200);
    for (const QString &line : text.split('\n')) {
        if (line.startsWith("WARNING: "))
            EXPECT_EQ(line.count("thread"), 4) << line.toStdString();
    }
    EXPECT_EQ(logger->name(), "threads");
    EXPECT_THROW(QNLogger::logger(""), std::exception);
}

TEST_F(LoggerTest, SettingsAreReReadWhenTheFileChanges)
{
    EXPECT_TRUE(QNLogger::settings().isEmpty());
    const QString path = QNLogger::makeFile("settings", "strings");
    EXPECT_TRUE(QFileInfo::exists(path));
    auto writeSettings = [&](const QByteArray &text, int secondsAhead) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(
            QDateTime::currentDateTime().addSecs(secondsAhead), QFileDevice::FileModificationTime);
    };
    writeSettings("\"tasksync_url\" = \"http://localhost/a\";", 10);
    EXPECT_EQ(QNLogger::settings().value("tasksync_url"), "http://localhost/a");
    EXPECT_EQ(QNLogger::settings().value("tasksync_url"), "http://localhost/a");
    writeSettings("\"tasksync_url\" = \"http://localhost/b\";", 20);
    EXPECT_EQ(QNLogger::settings().value("tasksync_url"), "http://localhost/b");
    writeSettings("{ unbalanced", 30);
    EXPECT_TRUE(QNLogger::settings().isEmpty());
}
