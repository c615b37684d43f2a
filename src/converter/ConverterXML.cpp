#include "converter/ConverterXML.h"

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
