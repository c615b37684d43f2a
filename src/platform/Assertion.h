#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// Thrown for programming errors: a missing required argument, a node of the
// wrong class, an unbalanced enable, a call off the main thread. Callers do
// not catch it; tests may.
class InternalInconsistency : public std::logic_error
{
public:
    explicit InternalInconsistency(const QString &reason);
    QString reason() const { return _reason; }

private:
    QString _reason;
};

// Logs the reason and throws InternalInconsistency. Never returns.
[[noreturn]] void raiseInternalInconsistency(const QString &reason);

// Raises "Invalid parameter not satisfying: <condition>".
[[noreturn]] void failedParameterAssertion(const char *condition, const char *file, int line);

// True when called on the thread that counts as main: the GUI thread when an
// application object exists, otherwise the first thread that asked.
bool isMainThread();

} // namespace platform

#define ZT_ASSERT_PARAM(condition)                                                        \
    do {                                                                                  \
        if (!(condition))                                                                 \
            ::platform::failedParameterAssertion(#condition, __FILE__, __LINE__);          \
    } while (false)

#define ZT_ASSERT_MAIN_THREAD() ZT_ASSERT_PARAM(::platform::isMainThread())
