#pragma once

#include <QString>
#include <stdexcept>

// Raised by the setters of QNDateTime when a component is out of range. The
// value keeps its previous fields. Readers of document text catch it and
// answer "no value" instead, so that a malformed date never ends a load.
class QNDateTimeInvalid : public std::runtime_error
{
public:
    explicit QNDateTimeInvalid(const QString &reason);

    // The error's name, "QNDateTimeInvalid".
    static QString name();
    // The reason in the user's language.
    QString reason() const { return _reason; }

private:
    QString _reason;
};
