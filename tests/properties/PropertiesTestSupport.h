/*
 * Gives the property tests two probes. One returns the log text added since it was made, the other
 * keeps a list of storage change reports and can hand each reported property to a callback.
 */
#pragma once

#include "foundation/QNLogger.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"

#include <QFile>
#include <QList>
#include <QString>
#include <functional>

// Reads what the property model's logger wrote from the moment it was made.
class PropsLogWatch
{
public:
    // The file's present size marks the start, so log lines written earlier stay out of text().
    PropsLogWatch()
        : _path(QNLogger::makeFile(QStringLiteral("props"), QStringLiteral("log")))
        , _start(QFile(_path).size())
    {
    }

    QString text() const
    {
        QFile file(_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(_start);
        return QString::fromUtf8(file.readAll());
    }

    bool contains(const QString &line) const { return text().contains(line); }

private:
    // Declared before _start, whose initialiser needs this path.
    QString _path;
    qint64 _start;
};

// Records the change reports of the storages it observes.
struct RecordingStorageObserver : PMStorageObserving
{
    struct Report
    {
        PMStorage *storage;
        std::shared_ptr<PMProperty> property;
        QVariant oldValue;
        QVariant newValue;
    };

    void notifiedOfStorageChangePropertyOldValue(PMStorage *storage,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override
    {
        // The new value is read during the notice, and the report is stored before onReport runs,
        // so the callback already finds it in the list.
        reports.append({ storage, property, oldValue, property->value() });
        if (onReport)
            onReport(*property);
    }

    QList<Report> reports;
    std::function<void(PMProperty &)> onReport;
};
