#pragma once

#include "foundation/QNLogger.h"
#include "webhost/ZTHostHandler.h"
#include "webhost/ZTHostPage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMimeData>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// A page that records the scripts a handler evaluates and answers each at once.
class FakeHostPage : public ZTHostPage
{
public:
    void evaluateScript(const QString &script, ScriptDone done) override
    {
        scripts.append(script);
        if (done)
            done(answer, failure);
    }
    void reloadPage() override { ++reloads; }
    const QMimeData *draggedPasteboard() const override { return dragged.get(); }
    QWidget *pageWidget() const override { return widget; }
    QNLogger *hostLog() const override { return QNLogger::logger(QStringLiteral("webview")); }

    // The object of the last "zthost_reply(...);", empty when the last script was none.
    QVariantMap lastReply() const
    {
        if (scripts.isEmpty() || !scripts.last().startsWith(QLatin1String("zthost_reply(")))
            return {};
        const QString json = scripts.last().mid(13, scripts.last().size() - 15);
        return QJsonDocument::fromJson(json.toUtf8()).toVariant().toMap();
    }

    QStringList scripts;
    std::unique_ptr<QMimeData> dragged;
    QWidget *widget = nullptr;
    QVariant answer;
    QString failure;
    int reloads = 0;
};

// Turns the event loop until `done` holds or `ms` pass.
inline bool waitUntil(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

// A page's message as the page posts it.
inline QString postText(const QVariantMap &body)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact));
}

// Points the loggers at a folder of their own and reads back the error lines.
class LogCapture
{
public:
    LogCapture() { QNLogger::setLogsFolder(folder.path()); }
    ~LogCapture()
    {
        QNLogger::logger(QStringLiteral("webview"))->close();
        QNLogger::setLogsFolder({});
    }
    QStringList lines(const QString &prefix = QStringLiteral("ERROR: ")) const
    {
        QFile file(folder.filePath(QStringLiteral("webview.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList found;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix))
                found.append(line);
        }
        return found;
    }

    QTemporaryDir folder;
};
