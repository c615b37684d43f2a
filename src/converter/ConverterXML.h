#pragma once

#include "core/cl_string.h"

class CLString;
class XMLElement;

// A new child element appended to the parent.
XMLElement *cvtAppendChild(XMLElement *parent, cl_string name);
// The parent's first child of that name, appended when missing.
XMLElement *cvtFirstOrNewChild(XMLElement *parent, cl_string name);
// The parent's first child of that name whose attribute equals the value
// (any value when none is given); values are compared, never put in a query.
XMLElement *cvtChildWithAttribute(XMLElement *parent, cl_string name, cl_string attribute, CLString *value);
// Copies an attribute under another name when the source has it (and, when
// asked, only when its text is not empty).
void cvtCopyAttribute(XMLElement *from, cl_string name, XMLElement *to, cl_string target, bool skipEmpty);
