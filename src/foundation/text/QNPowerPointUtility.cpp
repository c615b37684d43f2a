#include "foundation/text/QNPowerPointUtility.h"

#include "foundation/text/DrawingMLText.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

namespace QNPowerPointUtility {

std::optional<platform::AttributedString> textFromWordMLDocument(const QByteArray &xml)
{
    if (xml.isEmpty())
        return std::nullopt;
    // The wrapper's prefixes may be undeclared: a tidy parse keeps them as
    // written, which is how the paragraph reader names its elements.
    const auto document = platform::XMLDocument::fromData(xml, platform::XMLDocument::Tidy);
    const auto root = document ? document->rootElement() : nullptr;
    const auto bodies = root
        ? root->childElementsNamed(QLatin1StringView("w:body"), {}, Qt::CaseSensitive)
        : QList<std::shared_ptr<platform::XMLElement>>();
    const auto textBodies = bodies.isEmpty()
        ? QList<std::shared_ptr<platform::XMLElement>>()
        : bodies.last()->childElementsNamed(QLatin1StringView("p:txBody"), {}, Qt::CaseSensitive);
    if (textBodies.isEmpty())
        return std::nullopt;
    platform::AttributedString text;
    for (const auto &textBody : textBodies)
        text.append(DrawingMLText::paragraphsToText(*textBody));
    return text;
}

} // namespace QNPowerPointUtility
