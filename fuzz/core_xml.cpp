// Outside XML through the document model: parse, walk every element with its
// attributes and namespaces, serialise, evaluate a prefixed expression, and
// read the same bytes as a property list.

#include "core/CLArray.h"
#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLPropertyListSerialization.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "core/cl_exception.h"

#include <cstddef>
#include <cstdint>

namespace {

// Each call reads the element itself before testing the depth, and children come last. The root
// enters at 0, so an element at depth 65 still has its name, attributes and namespaces read, but
// its children are not visited. That bounds the recursion however deeply the input nests.
void walk(XMLElement *element, int depth)
{
    element->name();
    element->stringValue();
    CLArray *attributes = element->attributes();
    for (size_t i = 0; i < attributes->count(); ++i) {
        auto *attribute = static_cast<XMLNode *>(attributes->objectAtIndex(i));
        attribute->name();
        attribute->stringValue();
    }
    CLArray *namespaces = element->namespaces();
    for (size_t i = 0; i < namespaces->count(); ++i)
        static_cast<XMLNode *>(namespaces->objectAtIndex(i))->stringValue();
    if (depth > 64)
        return;
    CLArray *children = element->children();
    for (size_t i = 0; i < children->count(); ++i)
        walk(static_cast<XMLElement *>(children->objectAtIndex(i)), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    CLData *data = CLData::dataWithBytesLength(bytes, size);
    try {
        if (XMLDocument *document
            = XMLDocument::alloc()->initWithDataOptionsError(data, 0, nullptr)) {
            // The pool takes over the reference from alloc, so the document is let go at the
            // pool's release even when a later step throws.
            document->autorelease();
            walk(document->rootElement(), 0);
            document->XMLString()->release();
            document->XMLData();
            // The input decides whether the w prefix is declared at all, so the expression meets
            // documents with and without it.
            document->nodesForXPathError("//w:p | //*[@id]", nullptr);
            if (document->rootElement()->childCount() > 0) {
                // The retain keeps the child alive once detach takes it out of the tree; the
                // release after serialising gives that reference back.
                auto *first
                    = static_cast<XMLElement *>(document->rootElement()->childAtIndex(0)->retain());
                first->detach();
                first->XMLString()->release();
                first->release();
            }
        }
    } catch (const cl_exception &) {
    }
    // A block of its own, so an exception from the XML steps does not keep the same bytes from the
    // property list reader.
    try {
        CLPropertyListSerialization::propertyListFromDataMutabilityOptionFormatErrorDescription(
            data, 0, nullptr, nullptr);
    } catch (const cl_exception &) {
    }
    pool->release();
    return 0;
}
