#pragma once

#include "app/KPPreferences.h"

#include <QHash>

// The protected store over the desktop's Secret Service (through
// qtkeychain). Without a Secret Service the secrets live in this object's
// memory for the run and are lost at quit: they are never written anywhere
// in plain text.
class KPKeychainStore : public KPProtectedStore
{
public:
    explicit KPKeychainStore(const QString &service = QStringLiteral("Zentaly"));

    QString secret(const QString &name) const override;
    bool setSecret(const QString &name, const QString &secret) override;
    bool removeSecret(const QString &name) override;

    // Whether the last operation reached the Secret Service.
    bool usesSecretService() const { return _reachable; }

private:
    QString _service;
    QHash<QString, QString> _memory;
    mutable bool _reachable = true;
};
