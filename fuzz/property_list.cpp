/*
 * Parses outside bytes as a property list, writes a valid result back as XML, then parses the same
 * bytes as a strings table.
 */
#include "platform/Error.h"
#include "platform/PropertyList.h"
#include "platform/StringsTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Wraps the caller's memory without copying it, so the array must not outlive this call.
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    platform::Error error;
    const QVariant value = platform::PropertyList::read(bytes, &error);
    if (value.isValid())
        platform::PropertyList::write(value, platform::PropertyList::Format::Xml, &error);
    platform::StringsTable::parse(bytes, &error);
    return 0;
}
