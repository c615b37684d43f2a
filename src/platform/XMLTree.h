#pragma once

#include <QByteArray>
#include <QString>
#include <libxml/tree.h>
#include <memory>

namespace platform {

class XMLNode;

// Owns one libxml2 document and everything in it. Every handle of a node in
// the document shares it, so the document lives while any handle does.
//
// A detached node lives in a "fragment" tree of its own: a private document
// whose holder element carries the node. Moving a node between trees carries
// along the handles of its subtree. The document's _private points here; a
// node's _private points to its handle, if any.
class XMLTree : public std::enable_shared_from_this<XMLTree>
{
public:
    XMLTree(xmlDocPtr doc, xmlNodePtr holder);
    ~XMLTree();

    xmlDocPtr doc() const { return _doc; }
    bool isFragment() const { return _holder != nullptr; }
    xmlNodePtr holder() const { return _holder; }

    static std::shared_ptr<XMLTree> forDocument(xmlDocPtr doc);
    // A new tree whose holder element is ready to carry one node.
    static std::shared_ptr<XMLTree> makeFragment();
    // The handle of a node of a managed tree, made on first request.
    static std::shared_ptr<XMLNode> wrap(xmlNodePtr node);

    // Moves a node (with its subtree) into `parent` before `before` (at the
    // end when null), across trees when needed.
    static void moveNode(xmlNodePtr node, xmlNodePtr parent, xmlNodePtr before);
    // Moves a node into a fragment of its own; frees it when no handle of its
    // subtree exists.
    static void detachNode(xmlNodePtr node);
    // Whether the node is the detached node of a fragment.
    static bool isDetachedRoot(const xmlNode *node);
    // Points the handles of a subtree (or of the node alone) at the tree now
    // holding it.
    static void retarget(xmlNodePtr node, const std::shared_ptr<XMLTree> &tree, bool subtree = true);

    XMLNode *documentHandle = nullptr;

private:
    xmlDocPtr _doc;
    xmlNodePtr _holder;
};

// Text as libxml2 wants it: UTF-8 without the characters XML 1.0 cannot hold
// (they would make the written file unreadable).
QByteArray xmlText(const QString &text);
QString fromXmlChar(const xmlChar *text);

// The UTF-8 bytes of a name (as toUtf8 makes them) or of a text (as xmlText
// makes them), zero-terminated. Names and most values are short plain ASCII:
// those stay on the stack, since lookups and writers of many small elements
// would otherwise allocate for every one.
class XMLBytes
{
    Q_DISABLE_COPY_MOVE(XMLBytes)

public:
    enum Kind { Name, Text };
    XMLBytes(const QString &text, Kind kind);

    const xmlChar *data() const { return reinterpret_cast<const xmlChar *>(_view.data()); }
    QByteArrayView view() const { return _view; }

private:
    char _small[128];
    QByteArray _large;
    QByteArrayView _view;
};
// Whether a child node counts as one of its parent's children.
bool isVisibleChild(const xmlNode *node);
// The counted children of a node, walked without making handles.
int visibleChildCount(const xmlNode *node);
// The child at `index` among the counted ones; null when out of range.
xmlNodePtr visibleChildAt(const xmlNode *node, int index);

} // namespace platform
