/*
 * Supplies tools that append "number:call" to one shared list, so a test can read the order of
 * calls across several instances.
 */
#pragma once

#include "views/KPTool.h"

#include <QStringList>

// A tool that records what it is asked and can refuse to commit.
class RecordingTool : public KPTool
{
    Q_OBJECT

public:
    explicit RecordingTool(KPToolManager *manager)
        : KPTool(manager)
    {
        setObjectName(QString::number(++made));
    }
    static inline int made = 0;
    static inline QStringList *log = nullptr;
    static inline bool refuseCommit = false;

    void setEditedObject(const Object &object) override { _object = object; }
    Object editedObject() const override { return _object; }
    void startWithEvent(QEvent *) override { note(QStringLiteral("start")); }
    bool commitTool() override
    {
        note(QStringLiteral("commit"));
        // A refused commit has been logged by now as well.
        return !refuseCommit;
    }
    void discardTool() override
    {
        // Logged before the base call, whose resigning adds a further commit entry.
        note(QStringLiteral("discard"));
        KPTool::discardTool();
    }

private:
    void note(const QString &what)
    {
        if (log)
            log->append(objectName() + QLatin1Char(':') + what);
    }
    Object _object;
};

// Gives the manager a second class name, needed to ask for a different tool on the same object.
class OtherRecordingTool : public RecordingTool
{
    Q_OBJECT

public:
    using RecordingTool::RecordingTool;
};
