#pragma once

#include "app/KPPreferences.h"

#include <QHash>

// A protected store that keeps its secrets in memory, as the Secret
// Service would between runs; `refuse` makes it turn every secret away.
class MemoryStore : public KPProtectedStore
{
public:
    QString secret(const QString &name) const override { return secrets.value(name); }
    bool setSecret(const QString &name, const QString &secret) override
    {
        if (refuse)
            return false;
        secrets.insert(name, secret);
        return true;
    }
    bool removeSecret(const QString &name) override
    {
        secrets.remove(name);
        return true;
    }
    QHash<QString, QString> secrets;
    bool refuse = false;
};
