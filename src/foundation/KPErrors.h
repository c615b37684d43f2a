#pragma once

#include "platform/Error.h"

#include <QString>

// The program's error domain.
inline const QString KPErrorDomain = QStringLiteral("Zentaly");

// Errors that the program's operations hand back through their error
// out-parameters.
namespace KPErrors {

// Every error made from a failure reason carries this code.
inline constexpr int FailureReasonCode = 1;

// An error of KPErrorDomain with code 1 whose only information is the
// reason, shown to the user. The reason must not be empty.
platform::Error errorWithFailureReason(const QString &reason);

} // namespace KPErrors
