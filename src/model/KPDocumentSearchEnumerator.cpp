/*
 * Moves a cursor through a document's texts by a stack of frames, each an index and a kind that
 * pick one item at the owner reached by the frames before it. Single steps resolve the stack with
 * currentNode, which also repairs it, then change, push or pop the top frame; an empty stack means
 * the document, both start and end. The nested pass reads the tree recursively for advanceToItem
 * and forEachItem, so its order must stay equal to that of the forward steps. Texts are addressed
 * by node and kind, since a note's title and text share one node.
 */
#include "model/KPDocumentSearchEnumerator.h"

#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "platform/AttributedString.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"

#include <optional>

namespace {
namespace searchdetail {

    using Kind = KPDocumentSearchEnumerator::Kind;

    // The items of one kind at a node, read in place: the walk resolves its
    // path several times a step, so it must not copy a child list each time.
    class Items
    {
    public:
        // A default view has no accessor, so at() and last() may be called only on a view that has
        // items.
        Items() = default;
        template <class List>
        static Items of(const List &list)
        {
            // The view keeps the list's address and a captureless lambda that knows its real type,
            // so one class serves different list types. It must not be used after the list is gone
            // or has been edited.
            return Items(&list, list.size(), [](const void *held, qsizetype index) -> KPNode * {
                return static_cast<const List *>(held)->at(index).get();
            });
        }
        template <class Node>
        static Items single(const std::shared_ptr<Node> &node)
        {
            // The accessor casts back to the exact Node type that was stored and only then
            // converts to KPNode; going straight from the void pointer to a base class could give
            // a wrong address. A null node gives a count of 0, so a missing comment or picture
            // looks like an empty list.
            return Items(node.get(), node ? 1 : 0, [](const void *held, qsizetype) -> KPNode * {
                return static_cast<Node *>(const_cast<void *>(held));
            });
        }
        qsizetype size() const { return _count; }
        bool isEmpty() const { return _count == 0; }
        KPNode *at(qsizetype index) const { return _at(_held, index); }
        // Needs a non-empty view: with a count of 0 it would ask for index -1.
        KPNode *last() const { return at(_count - 1); }

    private:
        using At = KPNode *(*)(const void *, qsizetype);
        Items(const void *held, qsizetype count, At at)
            : _held(held)
            , _count(count)
            , _at(at)
        {
        }
        const void *_held = nullptr;
        qsizetype _count = 0;
        At _at = nullptr;
    };

    // The items of one kind that stand at a node; none when the kind does
    // not stand there.
    std::optional<Items> itemsOf(KPNode *owner, qint64 kind)
    {
        // No value and an empty view mean different things to currentNode: the first makes it pass
        // over the frame, the second makes it cut the path back to the owner.
        if (auto *document = qobject_cast<KPDocumentNode *>(owner)) {
            switch (kind) {
            case Kind::KindBranch:
                return Items::of(document->rootBranches());
            case Kind::KindComment:
                return Items::of(document->comments());
            case Kind::KindPicture:
                return Items::of(document->pictures());
            default:
                return std::nullopt;
            }
        }
        auto *branch = qobject_cast<KPBranchNode *>(owner);
        if (!branch)
            return std::nullopt;
        switch (kind) {
        case Kind::KindBranch:
            return Items::of(branch->branches());
        case Kind::KindAttachment:
            return Items::of(branch->attachments());
        case Kind::KindConnection:
            return Items::of(branch->connections());
        // Both note kinds read the same list, so one index names the same note for its title and
        // its text.
        case Kind::KindNoteTitle:
        case Kind::KindNoteText:
            return Items::of(branch->textnotes());
        case Kind::KindComment:
            return Items::single(branch->comment());
        case Kind::KindPicture:
            return Items::single(branch->picture());
        default:
            return std::nullopt;
        }
    }

    qsizetype countOf(KPNode *owner, qint64 kind)
    {
        const auto items = itemsOf(owner, kind);
        // Callers that look for an item to step to need not tell an absent kind from an empty
        // list.
        return items ? items->size() : 0;
    }

    // The kinds whose lists are walked into one by one at the end of a
    // frame's resolution; the others name their item at once.
    bool isNested(KPNode *owner, qint64 kind)
    {
        if (owner->isDocument())
            return true;
        return kind == Kind::KindBranch;
    }

    // The replacement takes the attributes of the first character it
    // replaces (of the one before it when nothing is replaced), so a bold
    // word stays bold; everything around it keeps its own.
    platform::AttributedString replaced(const platform::AttributedString &text, qsizetype location,
        qsizetype length, const QString &string)
    {
        // Clamping keeps the range inside the text: in "abc", location 1 and length 5 give begin 1
        // and end 3, and a negative length gives an empty range.
        const qsizetype begin = qBound<qsizetype>(0, location, text.length());
        const qsizetype end = qBound<qsizetype>(begin, location + length, text.length());
        // For an insertion at 3 in "abc" the attributes come from index 2, at 0 from index 0. An
        // empty text has no character to copy from and gets default attributes.
        const qsizetype model = end > begin || begin == 0 ? begin : begin - 1;
        platform::AttributedString::Attributes attributes = model < text.length()
            ? text.attributesAtIndex(model)
            : platform::AttributedString::Attributes();
        // A picture in the text belongs to its own character only.
        attributes.remove(platform::AttributedString::Attachment);
        platform::AttributedString result = text;
        result.deleteCharacters(begin, end - begin);
        result.insert(platform::AttributedString(string, attributes), begin);
        return result;
    }

} // namespace searchdetail
} // namespace

KPDocumentSearchEnumerator::KPDocumentSearchEnumerator(
    const std::shared_ptr<KPDocumentNode> &document)
    : _document(document)
{
    _frames.reserve(100);
}

void KPDocumentSearchEnumerator::resetToBegin()
{
    _location = 0;
    _frames.clear();
}

qint64 KPDocumentSearchEnumerator::currentObjectType() const
{
    return _frames.isEmpty() ? KindDocument : _frames.constLast().kind;
}

void KPDocumentSearchEnumerator::setTop(qint64 kind, qint64 index)
{
    if (_frames.isEmpty())
        return;
    // Frame holds the index first, the reverse of this function's parameters.
    _frames.last() = { index, kind };
}

bool KPDocumentSearchEnumerator::setTopToKind(
    KPNode *owner, std::initializer_list<qint64> kinds, bool last)
{
    for (qint64 kind : kinds) {
        // With last set, no attachments and 3 notes, the kinds attachment and note title give a
        // frame with index 2 and note title. When every count is 0 the path stays as it was, so a
        // caller can still try other kinds.
        const qsizetype count = searchdetail::countOf(owner, kind);
        if (count > 0) {
            setTop(kind, last ? count - 1 : 0);
            return true;
        }
    }
    return false;
}

KPNode *KPDocumentSearchEnumerator::currentNode()
{
    KPNode *node = _document.get();
    for (qsizetype depth = 0; depth < _frames.size(); ++depth) {
        // Taken by reference so that the index corrections below stay in the stored path.
        Frame &frame = _frames[depth];
        const auto items = searchdetail::itemsOf(node, frame.kind);
        if (!items)
            continue;
        if (items->isEmpty()) {
            // The list emptied under the path: back to its owner.
            _frames.resize(node->isDocument() ? 0 : depth);
            return node;
        }
        if (frame.index < 0)
            frame.index = 0;
        // An index past the end moves to the last item, for example 5 in a list of 3 becomes 2,
        // and the resolution ends there without descending.
        if (frame.index >= items->size()) {
            frame.index = items->size() - 1;
            return items->last();
        }
        KPNode *item = items->at(frame.index);
        if (!searchdetail::isNested(node, frame.kind))
            return item;
        node = item;
    }
    return node;
}

QString KPDocumentSearchEnumerator::textOf(KPNode *node, qint64 kind)
{
    if (!node || node->isDocument())
        return {};
    // The kind decides first, because the same note node answers its title for KindNoteTitle and
    // its body here. A missing or empty body gives a null string.
    if (kind == KindNoteText) {
        auto *note = qobject_cast<KPCommentNode *>(node);
        const auto text = note ? note->text() : std::nullopt;
        return text && !text->isEmpty() ? text->string() : QString();
    }
    if (auto *branch = qobject_cast<KPBranchNode *>(node))
        return branch->title();
    if (auto *reference = qobject_cast<KPReferenceNode *>(node))
        return reference->title();
    return {};
}

QString KPDocumentSearchEnumerator::currentObject()
{
    // Resolve before asking for the kind: currentNode may shorten the path, and the kind is read
    // from its top frame.
    KPNode *node = currentNode();
    return textOf(node, currentObjectType());
}

QString KPDocumentSearchEnumerator::stepResult(KPNode *node)
{
    // Reaching the end clears the location, so the next call steps instead of staying. Going
    // forward, that call begins again at the first item, since the path is empty by then.
    if (!node || node->isDocument()) {
        _location = 0;
        return {};
    }
    return currentObject();
}

QString KPDocumentSearchEnumerator::nextObject()
{
    return stepResult(_location != 0 ? currentNode() : nextNode());
}

QString KPDocumentSearchEnumerator::previousObject()
{
    return stepResult(_location != 0 ? currentNode() : previousNode());
}

KPNode *KPDocumentSearchEnumerator::nextNode()
{
    KPNode *node = currentNode();
    if (!node)
        return nullptr;
    const qint64 kind = currentObjectType();
    if (kind == KindDocument) {
        for (qint64 first : { KindBranch, KindComment, KindPicture }) {
            if (searchdetail::countOf(node, first) > 0) {
                _frames.append({ 0, first });
                return currentNode();
            }
        }
        return nullptr;
    }
    if (kind == KindBranch) {
        auto *branch = qobject_cast<KPBranchNode *>(node);
        if (!branch)
            return nullptr;
        // The branch's own title was the current item, so its content comes next. Only a branch
        // without content goes straight on to what follows it in its parent.
        for (qint64 first : { KindBranch, KindNoteTitle, KindAttachment, KindConnection,
                 KindComment, KindPicture }) {
            if (searchdetail::countOf(branch, first) > 0) {
                _frames.append({ 0, first });
                return currentNode();
            }
        }
    }
    // The step goes by the node's own parent, which has to be the owner that the top frame is
    // counted in.
    stepInParent(node->parentNode());
    return currentNode();
}

void KPDocumentSearchEnumerator::stepInParent(KPNode *parent)
{
    // A missing parent, or one that is neither the document nor a branch, ends the walk by
    // emptying the path.
    if (parent && parent->isDocument())
        stepInDocument();
    else if (auto *branch = qobject_cast<KPBranchNode *>(parent))
        stepInBranch(branch);
    else
        _frames.clear();
}

void KPDocumentSearchEnumerator::stepInDocument()
{
    KPNode *document = _document.get();
    // The path must have a frame here. It is copied because setTop overwrites the original.
    const Frame top = _frames.constLast();
    const auto tryKinds
        = [&](std::initializer_list<qint64> kinds) { return setTopToKind(document, kinds, false); };
    bool moved = false;
    // The test admits the kinds 1 to 4 without 2, the three lists a document has. On root branch 0
    // of 1, with no comments and 2 pictures, the count check fails and the path becomes picture 0.
    if (top.kind >= KindBranch && top.kind <= KindPicture && top.kind != KindAttachment
        && top.index + 1 < searchdetail::countOf(document, top.kind)) {
        setTop(top.kind, top.index + 1);
        moved = true;
    } else if (top.kind == KindBranch) {
        moved = tryKinds({ KindComment, KindPicture });
    } else if (top.kind == KindComment) {
        moved = tryKinds({ KindPicture });
    }
    if (!moved)
        _frames.clear();
}

void KPDocumentSearchEnumerator::stepInBranch(KPBranchNode *branch)
{
    const Frame top = _frames.constLast();
    const auto count = [branch](qint64 kind) { return searchdetail::countOf(branch, kind); };
    const auto tryKinds
        = [&](std::initializer_list<qint64> kinds) { return setTopToKind(branch, kinds, false); };
    // After the lists, the branch's comment and picture.
    const auto tail = [&] { return tryKinds({ KindComment, KindPicture }); };
    bool moved = false;
    // The list cases first try the next item of their own kind, then the kinds that follow it.
    // This order must match the one in nextNode and in the pass, or stepping and advanceToItem
    // would disagree. The comma expressions set the frame and yield true.
    switch (top.kind) {
    case KindBranch:
        moved = top.index + 1 < count(KindBranch)
            ? (setTop(KindBranch, top.index + 1), true)
            : tryKinds({ KindNoteTitle, KindAttachment, KindConnection }) || tail();
        break;
    // Two notes are read as title 0, text 0, title 1, text 1, so a title is followed by its own
    // text even when that text is empty.
    case KindNoteTitle:
        setTop(KindNoteText, top.index);
        moved = true;
        break;
    case KindNoteText:
        moved = top.index + 1 < count(KindNoteTitle)
            ? (setTop(KindNoteTitle, top.index + 1), true)
            : tryKinds({ KindAttachment, KindConnection }) || tail();
        break;
    case KindAttachment:
        moved = top.index + 1 < count(KindAttachment)
            ? (setTop(KindAttachment, top.index + 1), true)
            : tryKinds({ KindConnection }) || tail();
        break;
    case KindConnection:
        moved = top.index + 1 < count(KindConnection)
            ? (setTop(KindConnection, top.index + 1), true)
            : tail();
        break;
    case KindComment:
        moved = tryKinds({ KindPicture });
        break;
    default:
        break;
    }
    if (moved)
        return;
    // Up: the branch's own frame in its parent is the top now.
    _frames.removeLast();
    if (_frames.isEmpty())
        return;
    // With the frames branch 0, branch 1, picture 0, the picture frame is dropped and the parent
    // looks for sub-branch 2. If the parent has nothing further, the same happens one level up,
    // until the document is reached.
    stepInParent(branch->parentNode());
}

KPNode *KPDocumentSearchEnumerator::previousNode()
{
    KPNode *node = currentNode();
    // Stepping back from the document yields nothing; it does not wrap round to the last item.
    if (!node || node->isDocument())
        return nullptr;
    KPNode *parent = node->parentNode();
    const Frame top = _frames.constLast();
    if (parent && parent->isDocument()) {
        stepBackInDocument();
        return currentNode();
    }
    auto *branch = qobject_cast<KPBranchNode *>(parent);
    if (!branch)
        return nullptr;
    if (top.kind == KindBranch) {
        const qsizetype count = branch->branches().size();
        if (top.index > 0 && count > 0) {
            // The new index is clamped to the present count, and the next line reads it back from
            // the frame so that both use the same branch.
            setTop(KindBranch, qMin<qint64>(top.index - 1, count - 1));
            pushLastItemOf(branch->branches().at(_frames.constLast().index).get());
        } else {
            // Before the first sub-branch stands its parent's title: with this frame gone, the
            // parent's frame is the top.
            _frames.removeLast();
        }
        return currentNode();
    }
    stepBackInBranch(branch);
    return currentNode();
}

bool KPDocumentSearchEnumerator::pushLastItemOf(KPBranchNode *branch)
{
    // The picture is tried first because it comes last in a branch's forward order. The frame is
    // pushed, not replaced, since the item lies one level below the branch.
    for (qint64 kind :
        { KindPicture, KindComment, KindConnection, KindAttachment, KindNoteTitle }) {
        const qsizetype count = searchdetail::countOf(branch, kind);
        if (count > 0) {
            _frames.append({ count - 1, kind });
            return true;
        }
    }
    return false;
}

void KPDocumentSearchEnumerator::stepBackIntoSubbranches(KPBranchNode *branch)
{
    const qsizetype count = branch->branches().size();
    // Without sub-branches the frame is removed, which makes the owning branch itself the current
    // item.
    if (count == 0) {
        _frames.removeLast();
        return;
    }
    setTop(KindBranch, count - 1);
    // The result can be ignored: when nothing is pushed, the sub-branch set above is already the
    // current item.
    pushLastItemOf(branch->branches().constLast().get());
}

void KPDocumentSearchEnumerator::stepBackInBranch(KPBranchNode *branch)
{
    const Frame top = _frames.constLast();
    const auto count = [branch](qint64 kind) { return searchdetail::countOf(branch, kind); };
    // An empty list gives -1, which the tests for an index above 0 reject; a stored 3 in a list of
    // 2 becomes 1.
    const qint64 index = qMin<qint64>(top.index, count(top.kind) - 1);
    const auto tryLast
        = [&](std::initializer_list<qint64> kinds) { return setTopToKind(branch, kinds, true); };
    switch (top.kind) {
    case KindNoteText:
        setTop(KindNoteTitle, index);
        return;
    case KindNoteTitle:
        if (index > 0)
            setTop(KindNoteTitle, index - 1);
        else
            stepBackIntoSubbranches(branch);
        return;
    case KindConnection:
        if (index > 0)
            setTop(KindConnection, index - 1);
        else if (!tryLast({ KindAttachment, KindNoteTitle }))
            stepBackIntoSubbranches(branch);
        return;
    case KindAttachment:
        if (index > 0)
            setTop(KindAttachment, index - 1);
        else if (!tryLast({ KindNoteTitle }))
            stepBackIntoSubbranches(branch);
        return;
    case KindPicture:
        // A branch has at most one comment, so its index is 0. Without one, the picture case goes
        // on exactly as the comment case does.
        if (count(KindComment) > 0) {
            setTop(KindComment, 0);
            return;
        }
        [[fallthrough]];
    case KindComment:
        if (!tryLast({ KindConnection, KindAttachment, KindNoteTitle }))
            stepBackIntoSubbranches(branch);
        return;
    default:
        _frames.removeLast();
        return;
    }
}

void KPDocumentSearchEnumerator::stepBackInDocument()
{
    KPNode *document = _document.get();
    const Frame top = _frames.constLast();
    const auto count = [document](qint64 kind) { return searchdetail::countOf(document, kind); };
    const qint64 index = qMin<qint64>(top.index, count(top.kind) - 1);
    const auto tryLast
        = [&](std::initializer_list<qint64> kinds) { return setTopToKind(document, kinds, true); };
    // On the first root branch no case moves, so the path is emptied and previousObject answers a
    // null string.
    bool moved = false;
    if ((top.kind == KindBranch || top.kind == KindComment || top.kind == KindPicture)
        && index > 0) {
        setTop(top.kind, index - 1);
        moved = true;
    } else if (top.kind == KindComment) {
        moved = tryLast({ KindBranch });
    } else if (top.kind == KindPicture) {
        moved = tryLast({ KindComment, KindBranch });
    }
    if (!moved)
        _frames.clear();
}

QString KPDocumentSearchEnumerator::replaceRange(
    qsizetype location, qsizetype length, const QString &string)
{
    // Resolved before the kind is read, as in currentObject. The location is left alone, so the
    // caller has to set where its search goes on in the changed text.
    KPNode *node = currentNode();
    return replaceRangeOf(node, currentObjectType(), location, length, string);
}

QString KPDocumentSearchEnumerator::replaceRangeOf(
    KPNode *node, qint64 kind, qsizetype location, qsizetype length, const QString &string)
{
    if (!node || node->isDocument())
        return {};
    if (kind == KindNoteText) {
        auto *note = qobject_cast<KPCommentNode *>(node);
        // A note that holds no text is left unchanged; an existing text keeps its formatting
        // through the attributed copy.
        const auto text = note ? note->text() : std::nullopt;
        if (!text)
            return {};
        const platform::AttributedString changed
            = searchdetail::replaced(*text, location, length, string);
        note->setText(changed);
        return changed.string();
    }
    // Titles are plain strings. Replacing at 2 with length 99 in "Topic" by "y" gives "Toy", since
    // QString cuts a length that runs past the end.
    const QString title = textOf(node, kind);
    const QString changed = QString(title).replace(
        qBound<qsizetype>(0, location, title.size()), qMax<qsizetype>(0, length), string);
    if (auto *branch = qobject_cast<KPBranchNode *>(node))
        branch->setTitle(changed);
    else if (auto *reference = qobject_cast<KPReferenceNode *>(node))
        reference->setTitle(changed);
    else
        return {};
    return changed;
}


bool KPDocumentSearchEnumerator::isPathSound() const
{
    // Follows the frames as currentNode does but corrects nothing, so the path can be judged
    // without changing it.
    KPNode *node = _document.get();
    for (qsizetype depth = 0; depth < _frames.size(); ++depth) {
        const Frame &frame = _frames.at(depth);
        const auto items = searchdetail::itemsOf(node, frame.kind);
        if (!items || frame.index < 0 || frame.index >= items->size())
            return false;
        // An item of a branch that is not itself a branch has to be the last frame, as nothing can
        // be walked into below it.
        if (!searchdetail::isNested(node, frame.kind))
            return depth == _frames.size() - 1;
        node = items->at(frame.index);
    }
    return true;
}

// A pass over the items in the step walk's order. Resumed after the
// current item, at each owner along the current path the items before it
// are passed over without walking into them, the branch it names is
// walked into.
struct KPDocumentSearchEnumerator::Pass
{
    // Held by reference, so the function must outlive the pass.
    const std::function<bool(KPNode *, qint64)> &accept;
    // Frames down to the item being visited. They are removed on the way back but left in place on
    // a hit, so the path then names the accepted item.
    QList<Frame> path;

    // Where an item stands among the items of its owner, in walk order.
    static qint64 rank(bool atDocument, qint64 kind, qint64 index)
    {
        // The group is shifted above the index, and doubling the index leaves the lowest bit for
        // title or text. In group 1, title 3 has the low part 6, text 3 has 7 and title 4 has 8,
        // so a note's text sorts between its own title and the next one.
        qint64 group = 0;
        if (atDocument) {
            group = kind == KindBranch ? 0 : kind == KindComment ? 1 : 2;
        } else {
            switch (kind) {
            case KindBranch:
                group = 0;
                break;
            case KindNoteTitle:
            case KindNoteText:
                group = 1;
                break;
            case KindAttachment:
                group = 2;
                break;
            case KindConnection:
                group = 3;
                break;
            case KindComment:
                group = 4;
                break;
            default:
                group = 5;
                break;
            }
        }
        return (group << 40) + index * 2 + (kind == KindNoteText ? 1 : 0);
    }

    // The frames from the current item's owner down, or none once past it.
    struct Resume
    {
        // Points into the enumerator's _frames, which must therefore stay unchanged while the pass
        // runs.
        const Frame *frame = nullptr;
        qsizetype count = 0;
    };

    bool item(KPNode *node, KPBranchNode *nested, qint64 kind, qint64 index, bool atDocument,
        Resume &resume)
    {
        // Resuming at root branch 1, note text 0: root branch 0 is skipped, branch 1 is entered
        // without being offered again, its sub-branches and title 0 are skipped, text 0 is
        // matched, and title 1 is the next item offered if there is one.
        if (resume.frame) {
            const qint64 here = rank(atDocument, kind, index);
            const qint64 current = rank(atDocument, resume.frame->kind, resume.frame->index);
            if (here < current)
                return false;
            if (here == current) {
                // The inner frames are taken before resume is cleared. When the current item is
                // the branch itself there are none, and its whole content is offered.
                Resume inner = resume.count > 1 ? Resume { resume.frame + 1, resume.count - 1 }
                                                : Resume {};
                resume = {};
                if (!nested)
                    return false;
                path.append({ index, kind });
                if (branch(nested, inner))
                    return true;
                path.removeLast();
                return false;
            }
            resume = {};
        }
        // The visitor sees a branch before the branch's content, which gives the same order as
        // nextNode.
        path.append({ index, kind });
        if (accept(node, kind))
            return true;
        Resume none;
        if (nested && branch(nested, none))
            return true;
        path.removeLast();
        return false;
    }

    template <class List>
    bool each(const List &list, qint64 kind, bool atDocument, Resume &resume)
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (item(list.at(i).get(), nullptr, kind, i, atDocument, resume))
                return true;
        }
        return false;
    }

    bool branches(const QList<std::shared_ptr<KPBranchNode>> &list, Resume &resume)
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            KPBranchNode *child = list.at(i).get();
            // The path is empty only while the root branches are listed, which tells the document
            // level from a branch.
            if (item(child, child, KindBranch, i, path.isEmpty(), resume))
                return true;
        }
        return false;
    }

    // The resume state comes by value because it belongs to this owner, while the lists below
    // share it by reference: once one of them has matched the current item, everything after it is
    // offered in full.
    bool branch(KPBranchNode *owner, Resume resume)
    {
        if (branches(owner->branches(), resume))
            return true;
        const auto &notes = owner->textnotes();
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (item(notes.at(i).get(), nullptr, KindNoteTitle, i, false, resume)
                || item(notes.at(i).get(), nullptr, KindNoteText, i, false, resume))
                return true;
        }
        if (each(owner->attachments(), KindAttachment, false, resume)
            || each(owner->connections(), KindConnection, false, resume))
            return true;
        if (KPNode *comment = owner->comment().get()) {
            if (item(comment, nullptr, KindComment, 0, false, resume))
                return true;
        }
        if (KPNode *picture = owner->picture().get())
            return item(picture, nullptr, KindPicture, 0, false, resume);
        return false;
    }
};

bool KPDocumentSearchEnumerator::advanceToItem(
    const std::function<bool(KPNode *node, qint64 kind)> &accept)
{
    // A start position in the old text has no meaning in another item.
    _location = 0;
    if (!_document)
        return false;
    if (!isPathSound()) {
        // The document changed under the path: the step walk repairs it.
        for (KPNode *node = nextNode(); node && !node->isDocument(); node = nextNode()) {
            if (accept(node, currentObjectType()))
                return true;
        }
        _frames.clear();
        return false;
    }

    Pass pass { accept, {} };
    pass.path.reserve(_frames.size() + 16);
    Pass::Resume resume;
    // An empty path leaves resume without a frame, so the pass starts at the first item.
    if (!_frames.isEmpty())
        resume = { _frames.constData(), _frames.size() };
    // One resume goes through all three lists. If the current item is a picture of the document,
    // the root branches and comments rank below it and are skipped without being walked into.
    const bool found = pass.branches(_document->rootBranches(), resume)
        || pass.each(_document->comments(), KindComment, true, resume)
        || pass.each(_document->pictures(), KindPicture, true, resume);
    // The stored path is replaced only now, because resume pointed into it during the pass.
    if (found)
        _frames = pass.path;
    else
        _frames.clear();
    return found;
}

// The whole walk, in the step walk's order: the pass from the start with a
// visitor that takes nothing.
void KPDocumentSearchEnumerator::forEachItem(
    const std::function<void(KPNode *node, qint64 kind)> &visit) const
{
    if (!_document)
        return;
    // Answering false for every item keeps the pass from stopping early.
    const std::function<bool(KPNode *, qint64)> takeNothing = [&visit](KPNode *node, qint64 kind) {
        visit(node, kind);
        return false;
    };
    Pass pass { takeNothing, {} };
    // It never receives a frame, so one object can serve all three calls.
    Pass::Resume none;
    pass.branches(_document->rootBranches(), none);
    pass.each(_document->comments(), KindComment, true, none);
    pass.each(_document->pictures(), KindPicture, true, none);
}
