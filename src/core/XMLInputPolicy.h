#pragma once

#include <cstddef>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <libxslt/xsltInternals.h>

// The one rule for XML that comes from outside the program, kept here so
// that every parser and every stylesheet run, in this library and above it,
// follows it alike:
// - no network, no DTD loading, no substitution of entities (so no external
//   entity is ever read and no entity can expand without bound);
// - libxml2's own limits stay on (XML_PARSE_HUGE is never set): elements nest
//   at most maximumDepth deep, a single text node holds at most 10 MB;
// - documents of more than maximumBytes are refused before parsing;
// - a stylesheet may not import or include other files, and a transformation
//   may not read or write files, create folders or use the network.
class XMLInputPolicy
{
public:
    // libxml2's limit on element nesting without XML_PARSE_HUGE.
    static constexpr int maximumDepth = 256;
    static constexpr size_t maximumBytes = size_t(1) << 30;

    // Initialises libxml2 and libxslt once for the process, from whichever
    // thread asks first, with default XSLT security that forbids every file
    // and network access (compiling a stylesheet reads its imports under it).
    static void initializeLibraries();
    // Options of every parse of outside XML; callers may add presentation
    // options (XML_PARSE_NOBLANKS, XML_PARSE_RECOVER) but nothing that loads.
    static int parseOptions();
    // Parses with context when given (the caller reads its errors), else
    // without; null when the data is larger than maximumBytes or unreadable.
    // Names go to a dictionary of the document only for callers whose trees
    // copy them out before a node moves to another document (libxml2 2.9
    // does not, and freeing either document would then free them twice).
    static xmlDocPtr parseMemory(const char *bytes, size_t length, int extraOptions = 0,
        xmlParserCtxtPtr context = nullptr, bool dictionary = false);
    // A stream reader over the data under the same rule and cap; null when
    // the data is larger than maximumBytes. Its names may go to the reader's
    // dictionary, since the nodes it builds never move to another document.
    static xmlTextReaderPtr readerForMemory(const char *bytes, size_t length);
    // Whether a stylesheet names other files through xsl:import or xsl:include.
    static bool importsOtherFiles(const xmlNode *node);
    // Applies the transformation rules to a context: file and network access
    // forbidden, documents loaded by document() parsed by parseOptions.
    // False when the context cannot be secured (it must not run then).
    static bool secureTransformContext(xsltTransformContextPtr context);
};
