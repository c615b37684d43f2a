#pragma once

#include "core/cl_string.h"

class XMLElement;

// One-expression builders of elements for writers of XML parts. Every form
// answers an autoreleased element; names with a prefix ("w:p") are used as
// written, without namespace. With four texts the second is the element's
// text; with five the four after the name are two attributes.
XMLElement *elem(cl_string name);
XMLElement *elem(cl_string name, cl_string text);
XMLElement *elem(cl_string name, cl_string attr1, cl_string value1);
XMLElement *elem(cl_string name, cl_string text, cl_string attr1, cl_string value1);
XMLElement *elem(
    cl_string name, cl_string attr1, cl_string value1, cl_string attr2, cl_string value2);
XMLElement *elem(cl_string name, cl_string attr1, cl_string value1, cl_string attr2,
    cl_string value2, cl_string attr3, cl_string value3);
XMLElement *elem(cl_string name, cl_string attr1, cl_string value1, cl_string attr2,
    cl_string value2, cl_string attr3, cl_string value3, cl_string attr4, cl_string value4);

XMLElement *elems(XMLElement *parent, XMLElement *child);
XMLElement *elems(cl_string name, XMLElement *child);
XMLElement *elems(cl_string name, XMLElement *child1, XMLElement *child2);
XMLElement *elems(cl_string name, cl_string attr1, cl_string value1, XMLElement *child);
