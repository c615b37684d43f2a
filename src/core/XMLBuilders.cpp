/*
 * Builds small XML trees in single expressions: elem() makes an element with optional text and
 * attributes, and elems() hangs finished children under one. Every attribute goes through
 * addAttribute() and every child through addChild(), so their checks apply here too; a child must
 * not have a parent yet.
 */
#include "core/XMLBuilders.h"

#include "core/XMLElement.h"

#include <initializer_list>
#include <utility>

namespace {
namespace buildersdetail {

    // Attributes go in one by one in the order given. addAttribute() first removes one of the same
    // name, so a name given twice keeps its last value.
    XMLElement *withAttributes(
        XMLElement *element, std::initializer_list<std::pair<cl_string, cl_string>> attributes)
    {
        for (const auto &[name, value] : attributes)
            element->addAttribute(XMLNode::attributeWithNameStringValue(name, value));
        return element;
    }

} // namespace buildersdetail
} // namespace

XMLElement *elem(cl_string name)
{
    return XMLNode::elementWithName(name);
}

XMLElement *elem(cl_string name, cl_string text)
{
    return XMLNode::elementWithNameStringValue(name, text);
}

XMLElement *elem(cl_string name, cl_string attr1, cl_string value1)
{
    return buildersdetail::withAttributes(elem(name), { { attr1, value1 } });
}

XMLElement *elem(cl_string name, cl_string text, cl_string attr1, cl_string value1)
{
    return buildersdetail::withAttributes(elem(name, text), { { attr1, value1 } });
}

XMLElement *elem(
    cl_string name, cl_string attr1, cl_string value1, cl_string attr2, cl_string value2)
{
    return buildersdetail::withAttributes(elem(name), { { attr1, value1 }, { attr2, value2 } });
}

XMLElement *elem(cl_string name, cl_string attr1, cl_string value1, cl_string attr2,
    cl_string value2, cl_string attr3, cl_string value3)
{
    return buildersdetail::withAttributes(
        elem(name), { { attr1, value1 }, { attr2, value2 }, { attr3, value3 } });
}

XMLElement *elem(cl_string name, cl_string attr1, cl_string value1, cl_string attr2,
    cl_string value2, cl_string attr3, cl_string value3, cl_string attr4, cl_string value4)
{
    return buildersdetail::withAttributes(
        elem(name), { { attr1, value1 }, { attr2, value2 }, { attr3, value3 }, { attr4, value4 } });
}

// Answers the parent rather than the child, which lets calls nest around one growing element.
XMLElement *elems(XMLElement *parent, XMLElement *child)
{
    parent->addChild(child);
    return parent;
}

XMLElement *elems(cl_string name, XMLElement *child)
{
    return elems(elem(name), child);
}

XMLElement *elems(cl_string name, XMLElement *child1, XMLElement *child2)
{
    // The inner call runs first, so child1 stands before child2 in the document.
    return elems(elems(elem(name), child1), child2);
}

XMLElement *elems(cl_string name, cl_string attr1, cl_string value1, XMLElement *child)
{
    return elems(elem(name, attr1, value1), child);
}
