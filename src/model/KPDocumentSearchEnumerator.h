#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class KPBranchNode;
class KPDocumentNode;
class KPNode;

// Walks over every searchable text of a document, forwards or backwards:
// for each branch its title, its sub-branches' trees, each text note's
// title and then its text, its attachments, connections, comment and
// picture; after the root branches the floating texts and pictures. The
// find panel and the spelling checker search in the text it hands out and
// replace ranges in it.
//
//     KPDocumentSearchEnumerator walk(document);
//     const QString text = walk.nextObject();   // null for an item without text
//     walk.currentNode();                       // the item; the document at the end
//
// It keeps the path to the current item, not the nodes, and resolves it at
// every call, so it survives edits between steps.
class KPDocumentSearchEnumerator
{
public:
    // The kinds of item, by where they stand.
    enum Kind : qint64 {
        KindDocument = 0,
        KindBranch = 1,
        KindAttachment = 2,
        KindComment = 3,
        KindPicture = 4,
        KindConnection = 5,
        KindNoteTitle = 6,
        KindNoteText = 7,
    };

    explicit KPDocumentSearchEnumerator(const std::shared_ptr<KPDocumentNode> &document);

    const std::shared_ptr<KPDocumentNode> &document() const { return _document; }
    // Where the caller's next search in the current text starts; 0 moves
    // the next step on to another item.
    quint64 location() const { return _location; }
    void setLocation(quint64 location) { _location = location; }
    void resetToBegin();

    // The node the path leads to (the document for the empty path); repairs
    // the path where the document changed under it.
    KPNode *currentNode();
    qint64 currentObjectType() const;
    // The current item's text: a note's text as plain characters for its
    // text item, the item's title otherwise; null for the document.
    QString currentObject();
    // The text of the next or previous item (the same item while the
    // location is not 0); null at the end.
    QString nextObject();
    QString previousObject();
    // Replaces the range of the current item's text and answers the new
    // text; null (and no change) for the document or an item without title.
    QString replaceRange(qsizetype location, qsizetype length, const QString &string);

    // Every item in the order nextObject hands them out, read straight off
    // the tree: one pass over a whole document without resolving a path at
    // each step. The visitor may change texts, not the tree; the walk's own
    // place stays where it was.
    void forEachItem(const std::function<void(KPNode *node, qint64 kind)> &visit) const;
    // An item's text, as currentObject answers it for the item.
    static QString textOf(KPNode *node, qint64 kind);
    // replaceRange for a given item.
    static QString replaceRangeOf(
        KPNode *node, qint64 kind, qsizetype location, qsizetype length, const QString &string);
    // Steps on from the current item (as nextObject would, item by item)
    // to the first one `accept` takes, and stands there; at the end it
    // stands at the document and answers false. Reads the tree directly
    // instead of resolving the path at every step.
    bool advanceToItem(const std::function<bool(KPNode *node, qint64 kind)> &accept);

private:
    struct Frame
    {
        qint64 index = 0;
        qint64 kind = 0;
    };

    KPNode *nextNode();
    KPNode *previousNode();
    void stepInParent(KPNode *parent);
    void stepInDocument();
    void stepInBranch(KPBranchNode *branch);
    void stepBackInDocument();
    void stepBackInBranch(KPBranchNode *branch);
    void stepBackIntoSubbranches(KPBranchNode *branch);
    // Pushes a frame for the branch's last item; false when it has none.
    bool pushLastItemOf(KPBranchNode *branch);
    void setTop(qint64 kind, qint64 index);
    // Makes the top frame name the first (or last) item of the first kind
    // that has items at the owner; false when none has.
    bool setTopToKind(KPNode *owner, std::initializer_list<qint64> kinds, bool last);
    QString stepResult(KPNode *node);
    // Whether every frame names an item that stands where it says.
    bool isPathSound() const;
    // advanceToItem's pass over the tree.
    struct Pass;

    QList<Frame> _frames;
    std::shared_ptr<KPDocumentNode> _document;
    quint64 _location = 0;
};
