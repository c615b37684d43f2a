#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// What a failed operation reports through its optional out-parameter:
// the error domain, a code within it and texts for the user.
struct Error
{
    QString domain;
    int code = 0;
    QString localizedDescription;
    QString localizedFailureReason;
    QVariantMap userInfo;

    bool isNull() const { return domain.isEmpty() && code == 0; }
};

// Fills *outError when the caller asked for it.
inline void setError(Error *outError, const QString &domain, int code,
                     const QString &description, const QString &failureReason = QString())
{
    if (!outError)
        return;
    *outError = Error { domain, code, description, failureReason, {} };
}

} // namespace platform
