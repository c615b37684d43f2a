// Reads a property list or style part from outside XML, converts every value
// through each typed getter and writes the storage back, as opening and saving
// a document does; the same bytes also go through the ribbon preset reader.
#include "foundation/QNLogger.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"
#include "platform/Bundle.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <cstddef>
#include <cstdint>

namespace {

void touchValues(const PMStorage::PropertyList &properties)
{
    for (const auto &property : properties) {
        auto copy = property->copy();
        (void)copy->stringValue();
        (void)property->copy()->numberValue();
        (void)property->copy()->colorValue();
        (void)property->copy()->dateTimeValue();
        (void)property->copy()->geologicalDateValue();
        (void)property->copy()->durationValue();
        (void)property->copy()->jsonValue();
        (void)property->XMLValue();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int runs = 0;
    if (runs++ == 0)
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
    // Unknown keys become references for the rest of the run; start afresh
    // now and then so that the table does not grow without end.
    if (runs % 2000 == 0) {
        PMDefinition::exchangeShared(std::make_unique<PMDefinition>());
        PMDefinition::shared().loadFromBundle(platform::Bundle::main());
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto document = platform::XMLDocument::fromData(bytes, platform::XMLDocument::Tidy);
    if (!document || !document->rootElement())
        return 0;
    PMStorage storage(*document->rootElement());
    touchValues(storage.properties());
    for (const QString &group : storage.groups())
        touchValues(storage.propertiesInGroup(group));
    storage.setName(QStringLiteral("stylegroup"));
    const auto written = storage.stylegroupXMLElement();
    const auto rewritten = PMStorage(*written).XMLElement();
    (void)storage.XMLElement();
    (void)rewritten;
    if (auto ribbon = PMStorage::storageWithRibonXML(*document))
        touchValues(ribbon->properties());
    return 0;
}
