/*
 * Appends text lines to one file per named logger, and keeps the folder, developer settings and
 * tracer check that go with the logs. A message goes through levelMessage() into log(), which
 * filters it by level, opens the file for the first line that passes and hands the text to
 * writeLine(). Each logger guards its state with its own lock, while the name registry, the folder
 * override and the settings cache have one lock each. The registry lock is never held together
 * with a logger's lock.
 */
#include "foundation/QNLogger.h"

#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/StringsTable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <unistd.h>

namespace {
namespace loggerdetail {

    // `all` owns the loggers and `byName` only points at them, so a name can be dropped without
    // freeing its logger. `lock` covers both.
    struct Registry
    {
        std::mutex lock;
        QHash<QString, QNLogger *> byName;
        // Closed loggers stay allocated: callers may still hold them.
        std::vector<std::unique_ptr<QNLogger>> all;
    };

    Registry &registry()
    {
        static Registry instance;
        return instance;
    }

    struct Folder
    {
        std::mutex lock;
        QString overridden;
    };

    Folder &folder()
    {
        static Folder instance;
        return instance;
    }

    struct SettingsCache
    {
        std::mutex lock;
        bool valid = false;
        QDateTime modified;
        QVariantMap dictionary;
    };

    SettingsCache &settingsCache()
    {
        static SettingsCache instance;
        return instance;
    }

    // Indexed by Level, so the order must follow DEBUG = 0 to ERROR = 3; OFF has no entry.
    const char *const levelNames[] = { "DEBUG", "INFO", "WARNING", "ERROR" };

    QString infoString(const char *key)
    {
        return platform::Bundle::main()
            .objectForInfoDictionaryKey(QString::fromLatin1(key))
            .toString();
    }

} // namespace loggerdetail
} // namespace

QNLogger *QNLogger::logger(const QString &name)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    auto &registry = loggerdetail::registry();
    // Held across lookup and insertion, so two threads asking for a new name get the same logger.
    std::lock_guard guard(registry.lock);
    if (QNLogger *existing = registry.byName.value(name))
        return existing;
    registry.all.push_back(std::unique_ptr<QNLogger>(new QNLogger(name)));
    QNLogger *created = registry.all.back().get();
    registry.byName.insert(name, created);
    return created;
}

QNLogger::QNLogger(const QString &name)
    : _name(name)
{
}

QNLogger::~QNLogger() = default;

int QNLogger::level() const
{
    std::lock_guard guard(_lock);
    return _level;
}

void QNLogger::setLevelWithColors(int level, bool colored)
{
    std::lock_guard guard(_lock);
    _level = level;
    _colored = colored;
    if (_file)
        writeLevelLine();
}

void QNLogger::debug(const QString &message)
{
    Q_UNUSED(message);
}

void QNLogger::info(const QString &message)
{
    levelMessage(INFO, message);
}

void QNLogger::warning(const QString &message)
{
    levelMessage(WARNING, message);
}

void QNLogger::error(const QString &message)
{
    levelMessage(ERROR, message);
}

void QNLogger::levelMessage(int level, const QString &message)
{
    log(message, level);
}

void QNLogger::log(const QString &text, int level)
{
    std::lock_guard guard(_lock);
    // At the starting level WARNING (2), an INFO (1) message stops here and opens no file; at OFF
    // (4) even ERROR (3) does.
    if (level < _level)
        return;
    // A failed open leaves `_file` null: this message is dropped and the next one tries again.
    if (!_file)
        openFile();
    if (level == ERROR)
        writeLine(QStringLiteral("ERROR: ") + text);
    else if (level == WARNING)
        writeLine(QStringLiteral("WARNING: ") + text);
    else
        writeLine(text);
}

void QNLogger::close()
{
    {
        std::lock_guard guard(_lock);
        writeLine(QStringLiteral("------"));
        writeLine(QStringLiteral("\n"));
        _file.reset();
    }
    // Taken only after the logger's own lock is released, so the two can't deadlock against each
    // other.
    auto &registry = loggerdetail::registry();
    std::lock_guard guard(registry.lock);
    // After an earlier close() the name may belong to a newer logger, which must stay registered.
    if (registry.byName.value(_name) == this)
        registry.byName.remove(_name);
}

void QNLogger::openFile()
{
    auto file = std::make_unique<QFile>(makeFile(_name, QStringLiteral("log")));
    if (!file->open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    // Must come before the writes below, since writeLine() drops text while `_file` is null.
    _file = std::move(file);
    writeLine(QStringLiteral("\n\n\n"));
    const QString banner
        = QStringLiteral("\n------ %1 version %2 build %3 ------\n")
              .arg(loggerdetail::infoString("CFBundleIdentifier"),
                  loggerdetail::infoString("CFBundleShortVersionString"),
                  loggerdetail::infoString("CFBundleVersion"));
    // Local wall-clock time printed with a zero offset, as the log format has it.
    const QDateTime now = QDateTime::currentDateTime();
    const QString date
        = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    writeLine(banner + QStringLiteral("------ %1 ------").arg(date));
    writeLevelLine();
}

void QNLogger::writeLevelLine()
{
    if (_level >= OFF) {
        writeLine(QStringLiteral("=========== LOGGING DISABLED ==========="));
        return;
    }
    QString line = QStringLiteral("------");
    // The clamp keeps a negative level from indexing before the array. WARNING gives
    // "------WARNING ERROR ------".
    for (int level = std::max(_level, int(DEBUG)); level <= ERROR; ++level)
        line += QLatin1String(loggerdetail::levelNames[level]) + QLatin1Char(' ');
    writeLine(line + QStringLiteral("------"));
}

void QNLogger::writeLine(const QString &text, const char *color)
{
    // Callers such as log() already hold this lock, which is why it has to be recursive.
    std::lock_guard guard(_lock);
    if (!_file)
        return;
    QByteArray bytes;
    const bool colored = _colored && color;
    if (colored)
        bytes.append(color);
    bytes.append(text.toUtf8());
    if (colored)
        bytes.append("\x1b[0m");
    bytes.append('\n');
    _file->write(bytes);
    // flush() hands Qt's buffer to the system and fsync() pushes it on to the disk, so a finished
    // line waits in neither.
    _file->flush();
    ::fsync(_file->handle());
}

QString QNLogger::logsFolder()
{
    auto &folder = loggerdetail::folder();
    std::lock_guard guard(folder.lock);
    if (!folder.overridden.isEmpty())
        return folder.overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Zentaly/Logs");
}

void QNLogger::setLogsFolder(const QString &path)
{
    auto &folder = loggerdetail::folder();
    std::lock_guard guard(folder.lock);
    folder.overridden = path;
}

QString QNLogger::makeFile(const QString &name, const QString &extension)
{
    const QString directory = logsFolder();
    QDir().mkpath(directory);
    const QString path
        = QStringLiteral("%1%2%3.%4").arg(directory, QStringLiteral("/"), name, extension);
    // Only a missing file is created here, as WriteOnly would truncate an existing one.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    return path;
}

QVariantMap QNLogger::settings()
{
    const QString path = makeFile(QStringLiteral("settings"), QStringLiteral("strings"));
    const QDateTime modified = QFileInfo(path).lastModified();
    auto &cache = loggerdetail::settingsCache();
    std::lock_guard guard(cache.lock);
    // An invalid time on either side counts as a change, so the file is read again.
    if (cache.valid
        && (!modified.isValid() || !cache.modified.isValid() || modified > cache.modified))
        cache.valid = false;
    if (cache.valid)
        return cache.dictionary;
    // Taken before the read, so that a write landing during it can still show up as newer next
    // time.
    cache.modified = modified;
    QFile file(path);
    cache.dictionary = file.open(QIODevice::ReadOnly)
        ? platform::StringsTable::parse(file.readAll())
        : QVariantMap();
    cache.valid = true;
    return cache.dictionary;
}

bool QNLogger::isDebugging()
{
    static const bool debugging = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            // "TracerPid:" is 10 characters long; the rest of the line trims to a process id,
            // which is 0 when nothing traces this process.
            if (line.startsWith("TracerPid:"))
                return line.mid(10).trimmed().toInt() != 0;
        }
        return false;
    }();
    return debugging;
}
