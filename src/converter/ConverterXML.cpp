/*
 * Small steps for building and searching an XML tree: children are appended, or reused when
 * present, and attributes serve as search keys or are copied between elements. The functions keep
 * no state and need a non-null parent or source.
 */
#include "converter/ConverterXML.h"

#include "core/CLArray.h"
#include "core/CLString.h"
#include "core/XMLElement.h"

XMLElement *cvtAppendChild(XMLElement *parent, cl_string name)
{
    XMLElement *child = XMLNode::elementWithName(name);
    parent->addChild(child);
    return child;
}

XMLElement *cvtFirstOrNewChild(XMLElement *parent, cl_string name)
{
    XMLElement *child = parent->firstElementForName(name);
    return child ? child : cvtAppendChild(parent, name);
}

XMLElement *cvtChildWithAttribute(XMLElement *parent, cl_string name, cl_string attribute, CLString *value)
{
    CLArray *children = parent->elementsForName(name);
    for (size_t i = 0; i < children->count(); ++i) {
        auto *child = static_cast<XMLElement *>(children->objectAtIndex(i));
        CLString *found = child->stringValueForAttributeName(attribute);
        // An element without the attribute is passed over even when no value is asked for.
        if (found && (!value || found->isEqualToString(value)))
            return child;
    }
    return nullptr;
}

void cvtCopyAttribute(XMLElement *from, cl_string name, XMLElement *to, cl_string target, bool skipEmpty)
{
    CLString *value = from->stringValueForAttributeName(name);
    // When nothing is copied, the target keeps whatever value it already had.
    if (value && (!skipEmpty || value->length() > 0))
        to->setStringValueForAttributeName(value, target);
}
