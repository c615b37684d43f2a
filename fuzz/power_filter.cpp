// Reads a power filter file from outside bytes, as importing one does, and
// writes the filter back and reads that again, as exporting and importing
// elsewhere do. The filter stays out of any document.
#include "foundation/QNLogger.h"
#include "inspectors/KPPowerFilterFile.h"
#include "model/KPFilterNode.h"
#include "platform/Error.h"
#include "properties/PMDefinition.h"

#include <cstddef>
#include <cstdint>

namespace {

void touch(KPFilterNode &filter)
{
    (void)filter.name();
    (void)filter.isEmpty();
    (void)filter.valueDescription();
    (void)filter.iconNames();
    if (filter.type() == KPFilterNode::AggregateType)
        (void)filter.hasEmptyFilter();
    for (const auto &child : filter.filters())
        touch(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int runs = 0;
    if (runs++ == 0)
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    platform::Error error;
    const auto filter = KPPowerFilterFile::filterFromData(bytes, &error);
    if (!filter)
        return 0;
    touch(*filter);
    const QByteArray written = KPPowerFilterFile::dataForFilter(*filter);
    if (!written.isEmpty()) {
        platform::Error again;
        if (const auto copy = KPPowerFilterFile::filterFromData(written, &again))
            touch(*copy);
    }
    return 0;
}
