// Parses an XML document and reads every attribute of its elements through
// each typed getter, as the document readers do with outside files.
#include "foundation/KPCustomXMLAttributes.h"
#include "platform/XMLDocument.h"

#include <cstddef>
#include <cstdint>

using namespace KPCustomXMLAttributes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Both modes parse the same bytes from scratch, and a mode that refuses them yields null and
    // is skipped, so a strict refusal still leaves the tidy pass to run.
    for (auto option : { platform::XMLDocument::Strict, platform::XMLDocument::Tidy }) {
        auto doc = platform::XMLDocument::fromData(bytes, option);
        if (!doc)
            continue;
        auto root = doc->rootElement();
        QList<std::shared_ptr<platform::XMLElement>> pending { root };
        int visited = 0;
        // The list serves as a stack, so deep nesting costs heap and not call depth. The cap stops
        // the walk after 2,000 elements even when more are pending, which bounds the work on wide
        // documents.
        while (!pending.isEmpty() && visited++ < 2000) {
            auto element = pending.takeLast();
            for (const auto &attribute : element->attributes()) {
                // The same attribute goes through every getter whatever its text looks like, so
                // the number, point and colour readers also meet text that was never meant for
                // them.
                const QString &name = attribute.name;
                (void)stringValueForAttribute(*element, name, {});
                (void)intValueForAttribute(*element, name, 1);
                (void)integerValueForAttribute(*element, name, 1);
                (void)unsignedIntValueForAttribute(*element, name, 1);
                (void)longLongValueForAttribute(*element, name, 1);
                (void)boolValueForAttribute(*element, name, true);
                (void)floatValueForAttribute(*element, name, 1);
                (void)doubleValueForAttribute(*element, name, 1);
                (void)pointValueForAttribute(*element, name, {});
                (void)sizeValueForAttribute(*element, name, {});
                (void)rectValueForAttribute(*element, name, {});
                (void)colorValueForAttribute(*element, name, {});
            }
            (void)element->stringValue();
            (void)firstElementForName(*element, QStringLiteral("p"));
            pending.append(element->childElements());
        }
        // Rewriting what was read must give a readable document again.
        if (auto first = root->childElements(); !first.isEmpty())
            first.first()->detach();
        // The tree is written after losing the root's first child, so the output also covers an
        // edited document. Only the strict pass must parse again; the tidy pass just has to write
        // without failing.
        const QByteArray written = doc->XMLData();
        if (option == platform::XMLDocument::Strict && !platform::XMLDocument::fromData(written))
            __builtin_trap();
    }
    return 0;
}
