/*
 * Wraps a new libxml2 document in an XMLDocument, initialising the libraries before the tree is
 * made.
 */
#include "core/XMLEmptyDocument.h"

#include "core/XMLDocument.h"
#include "core/XMLInputPolicy.h"

#include <libxml/tree.h>

XMLDocument *XMLNewEmptyDocument()
{
    XMLInputPolicy::initializeLibraries();
    XMLDocument *document = XMLDocument::alloc()->init();
    document->xmlPtrAttach(xmlNewDoc(BAD_CAST "1.0"));
    return document;
}
