/*
 * Turns the input rules into one option mask and one set of XSLT preferences. Both parse calls
 * test the length first, which also initialises the libraries, and then filter the options. The
 * preferences are created once per process and handed to each context given to
 * secureTransformContext. Scanning a stylesheet for imports is a separate call that the others do
 * not make.
 */
#include "core/XMLInputPolicy.h"

#include <climits>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>
#include <mutex>

namespace {
namespace xmlpolicydetail {

    constexpr xsltSecurityOption forbidden[] = { XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE,
        XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK };

    // All or nothing: if one option cannot be set, the whole set is freed and null returned, so a
    // partly forbidding set never reaches a context.
    xsltSecurityPrefsPtr newForbiddingPrefs()
    {
        // libxslt keeps a pointer to the preferences it is given: these live as
        // long as the process.
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        if (!prefs)
            return nullptr;
        for (const xsltSecurityOption option : forbidden) {
            if (xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid) != 0) {
                xsltFreeSecurityPrefs(prefs);
                return nullptr;
            }
        }
        return prefs;
    }

    // Written once, inside initializeLibraries; read it only after that call has returned.
    xsltSecurityPrefsPtr processPrefs = nullptr;

    // Readable at all under the cap; libxml2 takes the length as an int.
    bool withinCap(size_t length)
    {
        XMLInputPolicy::initializeLibraries();
        // The second test keeps the int(length) casts exact. The cap of 1073741824 is already
        // below a 32-bit INT_MAX, so it matters only if the cap is raised.
        return length <= XMLInputPolicy::maximumBytes && length <= size_t(INT_MAX);
    }

    // Extra options outside the mask are dropped silently: XML_PARSE_NOBLANKS | XML_PARSE_HUGE
    // adds XML_PARSE_NOBLANKS alone.
    int optionsWith(int extraOptions, bool dictionary)
    {
        // Only options that change what is kept, never what is loaded or how far it grows.
        int options = XMLInputPolicy::parseOptions()
            | (extraOptions & (XML_PARSE_NOBLANKS | XML_PARSE_RECOVER));
        if (dictionary)
            options &= ~XML_PARSE_NODICT;
        return options;
    }

} // namespace xmlpolicydetail
} // namespace

void XMLInputPolicy::initializeLibraries()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait here until it has finished.
    std::call_once(once, [] {
        xmlInitParser();
        xsltInit();
        xmlpolicydetail::processPrefs = xmlpolicydetail::newForbiddingPrefs();
        xsltSetDefaultSecurityPrefs(xmlpolicydetail::processPrefs);
    });
}

// What is left out counts too: without XML_PARSE_NOENT entity references are not substituted, and
// without XML_PARSE_DTDLOAD no external DTD is loaded.
int XMLInputPolicy::parseOptions()
{
    return XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
}

xmlDocPtr XMLInputPolicy::parseMemory(const char *bytes, size_t length, int extraOptions,
    xmlParserCtxtPtr context, bool dictionary)
{
    if (!xmlpolicydetail::withinCap(length))
        return nullptr;
    const int options = xmlpolicydetail::optionsWith(extraOptions, dictionary);
    if (context)
        return xmlCtxtReadMemory(context, bytes, int(length), nullptr, nullptr, options);
    return xmlReadMemory(bytes, int(length), nullptr, nullptr, options);
}

xmlTextReaderPtr XMLInputPolicy::readerForMemory(const char *bytes, size_t length)
{
    if (!xmlpolicydetail::withinCap(length))
        return nullptr;
    return xmlReaderForMemory(bytes, int(length), nullptr, nullptr, xmlpolicydetail::optionsWith(0, true));
}

// Checks the node, its following siblings and everything below them. Matching goes by namespace
// URI, so the prefix a stylesheet chose makes no difference.
bool XMLInputPolicy::importsOtherFiles(const xmlNode *node)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (node->ns && xmlStrEqual(node->ns->href, XSLT_NAMESPACE)
            && (xmlStrEqual(node->name, BAD_CAST "import")
                || xmlStrEqual(node->name, BAD_CAST "include")))
            return true;
        if (importsOtherFiles(node->children))
            return true;
    }
    return false;
}

// Call it before the transformation starts. Null preferences, left by a failed setup, make it
// return false for every context.
bool XMLInputPolicy::secureTransformContext(xsltTransformContextPtr context)
{
    initializeLibraries();
    if (!context || !xmlpolicydetail::processPrefs
        || xsltSetCtxtSecurityPrefs(xmlpolicydetail::processPrefs, context) != 0)
        return false;
    xsltSetCtxtParseOptions(context, parseOptions());
    return true;
}
