#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <mutex>

// A named log appended to a file of its own ("<name>.log" in the logs folder,
// $XDG_DATA_HOME/Zentaly/Logs unless setLogsFolder() chose another).
//
// Loggers are shared by name and live for the process:
//
//     QNLogger::logger(QStringLiteral("props"))->warning(QStringLiteral("DYNAMIC: %1").arg(key));
//
// Only messages at or above the logger's level reach the file (every logger
// starts at WARNING). Loggers may be used from any thread: each line is
// written and flushed to disk under the logger's own lock.
class QNLogger
{
    Q_DISABLE_COPY(QNLogger)

public:
    enum Level { DEBUG = 0, INFO = 1, WARNING = 2, ERROR = 3, OFF = 4 };

    // The shared logger of that name, made on first request. `name` must not be empty.
    static QNLogger *logger(const QString &name);

    ~QNLogger();

    QString name() const { return _name; }
    int level() const;
    void setLevelWithColors(int level, bool colored);

    // debug() never writes; the others write at their level when it passes.
    void debug(const QString &message);
    void info(const QString &message);
    void warning(const QString &message);
    void error(const QString &message);
    // Writes at `level` when it passes.
    void levelMessage(int level, const QString &message);
    // Writes `text` as one line, prefixed "ERROR: " or "WARNING: " by level.
    void log(const QString &text, int level);

    // Ends the file with a closing line and forgets the logger; the pointer
    // stays valid but the next logger() call for the name makes a new one.
    void close();

    // The path of "<name>.<extension>" in the logs folder; folder and empty
    // file are made when missing.
    static QString makeFile(const QString &name, const QString &extension);
    // The folder holding the log files and the settings file.
    static QString logsFolder();
    // Puts logs and settings into another folder (tests, sandboxes); empty
    // returns to the default.
    static void setLogsFolder(const QString &folder);

    // The developer settings dictionary ("settings.strings" beside the logs),
    // re-read when the file changed; empty when it is empty or malformed.
    static QVariantMap settings();

    // Whether a debugger is attached; asked once.
    static bool isDebugging();

private:
    explicit QNLogger(const QString &name);

    void openFile();
    void writeLine(const QString &text, const char *color = nullptr);
    void writeLevelLine();

    QString _name;
    std::unique_ptr<QFile> _file;
    int _level = WARNING;
    bool _colored = false;
    mutable std::recursive_mutex _lock;
};
