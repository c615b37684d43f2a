#pragma once

class CLString;

// Keeps wrappers and libxml2 nodes in step when nodes go away or move.
class XMLPtrSupport
{
public:
    // Empties every wrapper in the subtree of an element node.
    static void detachXmlNode(void *node);
    // Empties every wrapper below an element node (attributes, namespace
    // declarations and descendants), looking through the whole subtree.
    static void detachWrappersBelow(void *node);
    // How deep in wrapper detaching this thread is; the outermost detach
    // looks for stray wrappers once for the whole subtree.
    class DetachScope
    {
    public:
        DetachScope();
        ~DetachScope();
        DetachScope(const DetachScope &) = delete;
        DetachScope &operator=(const DetachScope &) = delete;
        int depth() const;
    };
    // The application pointer of a document, element, attribute or namespace node.
    static void *&privatePointer(void *node);
    static int nodeType(void *node);
    // A new autoreleased UTF-8 string of libxml2 text (nil for none).
    static CLString *stringFromXmlText(const void *text);
    // Whether an element or attribute node goes by that name as its wrapper
    // would give it (namespace prefix, colon, local name), compared in place.
    static bool hasName(const void *node, const char *name);
    // Unlinks an element from its parent and document; namespace references
    // that pointed above it are re-declared on it, so that the subtree stays
    // valid after the document it came from is freed.
    static void unlinkElement(void *node);
};
