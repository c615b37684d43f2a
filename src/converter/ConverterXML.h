#pragma once

#include "core/cl_string.h"

class XMLElement;

// A new child element appended to the parent.
XMLElement *cvtAppendChild(XMLElement *parent, cl_string name);
// The parent's first child of that name, appended when missing.
XMLElement *cvtFirstOrNewChild(XMLElement *parent, cl_string name);
