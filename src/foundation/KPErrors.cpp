/*
 * Builds errors that share one domain and code, so callers can tell them apart only by the reason
 * text.
 */
#include "foundation/KPErrors.h"

#include "platform/Assertion.h"

namespace KPErrors {

platform::Error errorWithFailureReason(const QString &reason)
{
    if (reason.isEmpty())
        platform::failedParameterAssertion("[reason length] > 0", __FILE__, __LINE__);
    platform::Error error;
    error.domain = KPErrorDomain;
    error.code = FailureReasonCode;
    error.localizedFailureReason = reason;
    return error;
}

} // namespace KPErrors
