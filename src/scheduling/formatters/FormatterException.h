#pragma once

#include <QString>
#include <stdexcept>

// Raised by the duration reader for text that holds no number at all. Editors
// that read typed durations catch it and tell the user the format is wrong.
class FormatterException : public std::runtime_error
{
public:
    explicit FormatterException(const QString &reason);

    // The error's name, "FormatterException".
    static QString name();
    QString reason() const { return _reason; }

private:
    QString _reason;
};
