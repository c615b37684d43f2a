#pragma once

#include "platform/AlertPresenter.h"
#include "support/OfficeSuite.h"
#include "window/KPExportPanels.h"
#include "window/WindowTestSupport.h"
#include "window/KPWindowServices.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

namespace exporttest {

// Panels that answer at once: the save panel with `savePath` (and the
// format `saveTag`, else the one offered first), the open panel with
// `openPath`, the folder panel with
// `folder`; Cancel is pressed when `cancelled` is set.
class ScriptedPanels : public KPExportPanels
{
public:
    QString savePath;
    QStringList savePaths; // answers given in turn before savePath
    std::optional<qint32> saveTag;
    QString openPath;
    QString folder;
    QString file; // the open panel's answer
    QList<QStringList> fileRequests; // the extensions each open panel offered
    bool cancelled = false;
    int progressRuns = 0;
    QStringList progressLabels;
    QList<SaveRequest> saveRequests;
    QList<SaveRequest> openRequests;
    QStringList revealed;
    QStringList opened;
    QStringList folderStarts; // the folder each folder panel started in

    // The panels of the windows while it lives.
    KPWindowServicesScope services;
    ScriptedPanels() { services->exportPanels = this; }

    void chooseSavePath(QWidget *, const SaveRequest &request, SaveDone done) override
    {
        saveRequests.append(request);
        done(savePaths.isEmpty() ? savePath : savePaths.takeFirst(), saveTag.value_or(request.selectedTag));
    }
    void chooseOpenPath(QWidget *, const SaveRequest &request, SaveDone done) override
    {
        openRequests.append(request);
        done(openPath, request.selectedTag);
    }
    QString chooseFolder(
        QWidget *, const QString &, const QString &directory, const QString &) override
    {
        folderStarts.append(directory);
        return folder;
    }
    QString chooseFile(QWidget *, const QString &, const QStringList &extensions) override
    {
        fileRequests.append(extensions);
        return file;
    }
    void beginProgress(const QString &, const QString &) override { ++progressRuns; }
    void setProgressLabel(const QString &label) override { progressLabels.append(label); }
    bool stepProgress() override { return !cancelled; }
    void endProgress() override { }
    void revealFile(const QString &path) override { revealed.append(path); }
    void openFile(const QString &path) override { opened.append(path); }
};

// Alerts answered with the button `answer` (the last when there are fewer), remembered as "message
// | text".
class AlertLog
{
public:
    QStringList alerts;
    QList<platform::AlertRequest::Style> styles;
    QList<QStringList> buttons; // each alert's button titles
    AlertLog()
    {
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &r) {
            alerts.append(r.messageText + QStringLiteral(" | ") + r.informativeText);
            styles.append(r.style);
            QStringList titles;
            for (const platform::AlertRequest::Button &button : r.buttons)
                titles << button.title;
            buttons.append(titles);
            return std::max(0, std::min(answer, int(r.buttons.size()) - 1));
        });
    }
    ~AlertLog() { platform::AlertPresenter::setScriptedResponder({}); }
    int answer = 0;
};

// The python3 that has python-docx (the system's, when another python3 comes
// first on the path); empty without one.
inline QString pythonWithDocx()
{
    static const QString found = [] {
        for (const QString &candidate : { QStringLiteral("python3"), QStringLiteral("/usr/bin/python3") }) {
            if (QProcess::execute(candidate, { QStringLiteral("-c"), QStringLiteral("import docx") }) == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

// Runs python3 (or the interpreter given) on a script with the file as its
// argument; its output, or nothing when the interpreter is missing.
inline std::optional<QString> python(
    const QString &script, const QString &path, const QString &interpreter = QStringLiteral("python3"))
{
    if (interpreter.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(interpreter, { QStringLiteral("-c"), script, path });
    if (!process.waitForStarted(5000))
        return std::nullopt;
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed()
        + QString::fromUtf8(process.readAllStandardError()).trimmed();
}

// The text an office suite shows of a document (LibreOffice to PDF, then
// pdftotext); the reason instead when that could not be done.
inline bool officeSuiteText(const QString &path, QString &shown)
{
    std::string text;
    const bool ran = officesuite::textOf(path.toStdString(), text);
    shown = QString::fromStdString(text);
    return ran;
}

// The outline of an OPML file as python's xml.etree reads it: each
// outline's text, indented by two spaces a level.
inline const QString opmlOutlineScript = QStringLiteral("import sys, xml.etree.ElementTree as E\n"
                                                        "root = E.parse(sys.argv[1]).getroot()\n"
                                                        "assert root.tag == 'opml', root.tag\n"
                                                        "def walk(e, d):\n"
                                                        "    for o in e.findall('outline'):\n"
                                                        "        print('  ' * d + o.get('text'))\n"
                                                        "        walk(o, d + 1)\n"
                                                        "walk(root.find('body'), 0)\n");

inline const QString windowOutline = QStringLiteral("Root\n  A\n    A1\n  B");

// A picture of one colour as PNG bytes.
inline QByteArray pngBytes(QColor color, QSize size, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace exporttest
