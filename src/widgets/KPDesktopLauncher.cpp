/*
 * Routes opening and showing of files to the desktop. The static entry points take the launcher
 * from current() and go through its virtual calls, so one installed by a Scope receives them.
 * openOrShowFile falls back to showFile when no application is named, and showFile falls back to
 * opening the folder when showItems fails. The xdg-mime query and the D-Bus call block the caller,
 * with time limits.
 */
#include "widgets/KPDesktopLauncher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {
namespace desktoplauncherdetail {

    KPDesktopLauncher *installed = nullptr;

} // namespace desktoplauncherdetail
} // namespace

QString KPDesktopLauncher::applicationForFile(const QString &path)
{
    // The desktop's own answer: the default entry of the file's type in the
    // MIME application lists, as xdg-mime reads them.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return {};
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(tool, { QStringLiteral("query"), QStringLiteral("default"), type });
    // False also covers a tool that failed to start. After a timeout the second wait lets the
    // killed process end before query is destroyed.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

bool KPDesktopLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool KPDesktopLauncher::showItems(const QList<QUrl> &files)
{
    QStringList uris;
    for (const QUrl &file : files)
        uris << file.toString();
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The second argument of ShowItems is a startup id, left empty here.
    call << uris << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    qWarning().noquote()
        << QStringLiteral("No file manager shows items (%1)").arg(reply.errorMessage());
    return false;
}

void KPDesktopLauncher::openOrShowFile(const QString &path)
{
    KPDesktopLauncher &launcher = current();
    if (!launcher.applicationForFile(path).isEmpty())
        launcher.openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    else
        showFile(path);
}

void KPDesktopLauncher::showFile(const QString &path)
{
    KPDesktopLauncher &launcher = current();
    const QFileInfo file(path);
    // For /tmp/out/a.pdf the fallback opens /tmp/out.
    if (!launcher.showItems({ QUrl::fromLocalFile(file.absoluteFilePath()) }))
        launcher.openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

KPDesktopLauncher &KPDesktopLauncher::current()
{
    static KPDesktopLauncher desktop;
    return desktoplauncherdetail::installed ? *desktoplauncherdetail::installed : desktop;
}

// The member initializer saves the old pointer before the body replaces it. Nested scopes must end
// in reverse order, or the wrong launcher is restored.
KPDesktopLauncher::Scope::Scope(KPDesktopLauncher *launcher)
    : _previous(desktoplauncherdetail::installed)
{
    desktoplauncherdetail::installed = launcher;
}

KPDesktopLauncher::Scope::~Scope()
{
    desktoplauncherdetail::installed = _previous;
}
