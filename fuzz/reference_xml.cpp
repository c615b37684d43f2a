// Reads a reference element (attachment, hyperlink, filehandle) and a custom
// property list from outside XML, as opening a document does, and writes both
// back, as saving does. The nodes stay out of any document, so nothing is
// packed, extracted or written to disk.
#include "foundation/QNLogger.h"
#include "model/KPCustomProperty.h"
#include "model/KPCustomPropertyManager.h"
#include "model/KPReferenceNode.h"
#include "properties/PMDefinition.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int runs = 0;
    if (runs++ == 0)
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
    // The definitions table is never swapped here: node classes keep the
    // references they registered for the whole run.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto document = platform::XMLDocument::fromData(bytes, platform::XMLDocument::Tidy);
    const auto rootElement = document ? document->rootElement() : nullptr;
    if (!rootElement)
        return 0;
    const platform::XMLElement &root = *rootElement;

    auto reference = std::make_shared<KPReferenceNode>(KPNode::Uninitialised {});
    if (reference->initWithParentXMLElement(nullptr, root, nullptr)) {
        (void)reference->title();
        (void)reference->targetValue();
        const auto written = reference->XMLElement();
        auto again = std::make_shared<KPReferenceNode>(KPNode::Uninitialised {});
        again->initWithParentXMLElement(nullptr, *written, nullptr);
    }

    KPCustomPropertyManager manager;
    manager.loadFromXMLElement(&root);
    if (manager.customPropertiesCount() > 0)
        (void)manager.createCustomProperty();
    for (const auto &property : manager.customProperties()) {
        (void)property->decimals();
        (void)property->showThousandsSeparators();
    }
    if (const auto written = manager.XMLElement())
        KPCustomPropertyManager().loadFromXMLElement(written.get());
    return 0;
}
