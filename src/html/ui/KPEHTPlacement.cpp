/*
 * Arranges the objects of one branch in rows for an exported page and keeps that arrangement in
 * the document. setBranchNode() gathers the objects and merges them with the stored placement, a
 * map holding one entry per key and the order of the keys. performLayout() then evens out rows and
 * widths, stores the result and builds _layout, the bands, gaps and boxes that pointer positions
 * are tested against. Edits change the map and end in performLayout(), so a record index taken
 * before an edit may mean something else after it.
 */
#include "html/ui/KPEHTPlacement.h"

#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"

#include <QUuid>

#include <algorithm>

namespace {

// This name and the keys below are what the document stores; renaming one would cut off the
// placements already saved.
const QString kStoreName = QStringLiteral("export.html.placement");
// The order and the review mark lie in the same map as the entries, beside keys that are node ids
// or spacer ids.
const QString kIndex = QStringLiteral("index");
const QString kReview = QStringLiteral("review");
const QString kRow = QStringLiteral("row");
const QString kWidth = QStringLiteral("width");
const QString kHidden = QStringLiteral("hidden");
const QString kForcedShow = QStringLiteral("forcedShow");
const QString kForcedHide = QStringLiteral("forcedHide");
// Marks an entry that has had an object. updateObjects() takes the mark away when the object is
// gone, which also lets it notice the loss just once.
const QString kNode = QStringLiteral("node");
const QString kAlign = QStringLiteral("align");
const QString kVAlign = QStringLiteral("valign");

// A spacer entry a width drag puts at the edge of a row.
constexpr int kSpacerWidth = 5;
// In percent of the row, the least that either box keeps during a width drag.
constexpr int kSmallestWidth = 5;

} // namespace

KPEHTPlacement::KPEHTPlacement(bool attached, QObject *parent)
    : QObject(parent)
    , _attached(attached)
{
}

KPEHTPlacement::~KPEHTPlacement() = default;

void KPEHTPlacement::setExportOptions(const QVariantMap &options)
{
    // Nothing is laid out again here; the options count from the next layout, so they are best set
    // before the branch.
    _options = options;
}

bool KPEHTPlacement::switchOn(const char *key) const
{
    // An option that is not in the map reads as 0 and so counts as switched off.
    return _options.value(QLatin1String(key)).toInt() != 0;
}

void KPEHTPlacement::setBranchNode(KPBranchNode *branch)
{
    _objects.clear();
    _keepAlive.clear();
    _placement.clear();
    _layout.clear();
    _branch.reset();
    if (branch) {
        // The branch may leave the document while it is shown; keep it alive
        // with what was gathered from it until another branch replaces it.
        _branch = std::static_pointer_cast<KPBranchNode>(branch->weak_from_this().lock());
        // A branch that no shared pointer owns is wrapped with a deleter that does nothing. It is
        // then not kept alive, and the caller has to see to that.
        if (!_branch)
            _branch = std::shared_ptr<KPBranchNode>(branch, [](KPBranchNode *) {});
        updateObjects();
    }
    // Runs for a null branch too, which leaves a layout of one empty band.
    performLayout(_width);
}

QStringList KPEHTPlacement::index() const
{
    return _placement.value(kIndex).toStringList();
}

QVariantMap KPEHTPlacement::entry(int position) const
{
    const QStringList keys = index();
    // The closing band and the last row's trailing gap carry a position one past the end, so
    // callers can arrive here with it and get an empty entry.
    return position >= 0 && position < keys.size() ? _placement.value(keys.at(position)).toMap()
                                                   : QVariantMap();
}

KPNode *KPEHTPlacement::objectAt(int position) const
{
    const QStringList keys = index();
    // Null also for a spacer and for an entry whose object has gone.
    return position >= 0 && position < keys.size() ? _objects.value(keys.at(position)) : nullptr;
}

void KPEHTPlacement::setEntry(const QString &key, const QVariantMap &entry)
{
    _placement.insert(key, entry);
}

void KPEHTPlacement::setIndex(const QStringList &index)
{
    _placement.insert(kIndex, index);
}

void KPEHTPlacement::store()
{
    if (!_branch)
        return;
    // The placement is stored as a whole under the branch's id, replacing the earlier one; without
    // a branch or a document nothing happens.
    if (KPDocumentNode *document = _branch->documentNode())
        document->optionsForName(kStoreName).insert(_branch->uniqueId(), _placement);
}

void KPEHTPlacement::updateObjects()
{
    QStringList order;
    // Drops nulls and nodes already met, so a node reached in two ways, such as a connection that
    // is also linked to the branch, gets one place. The order of the calls below is the order in
    // which new objects are appended.
    const auto add = [&](std::shared_ptr<KPNode> node) {
        if (!node)
            return;
        const QString key = node->uniqueId();
        if (_objects.contains(key))
            return;
        // _objects holds plain pointers; _keepAlive owns the nodes behind them, so the two have to
        // be filled and cleared together.
        _objects.insert(key, node.get());
        _keepAlive.append(node);
        order.append(key);
    };
    for (const auto &note : _branch->textnotes())
        add(note);
    for (const auto &attachment : _branch->attachments())
        add(attachment);
    for (const auto &connection : _branch->connections())
        add(connection);
    add(_branch->comment());
    add(_branch->picture());
    KPDocumentNode *document = _branch->documentNode();
    if (document) {
        for (const auto &linked : document->nodesLinkedTo(_branch.get()))
            add(linked);
    }

    bool changed = false;
    const QString branchId = _branch->uniqueId();
    if (document) {
        // One look-up: the table holds a placement per branch of the map.
        const QVariantMap &stored = document->optionsForName(kStoreName);
        const auto found = stored.constFind(branchId);
        changed = found == stored.cend();
        _placement = changed ? QVariantMap() : found->toMap();
    }
    changed = changed || !_placement.contains(kIndex);
    QStringList keys = index();
    for (const QString &key : std::as_const(order)) {
        // The entry and the place in the order are checked separately because remove() takes away
        // only the place. Such an object returns at the end of the order with its old entry.
        if (!_placement.contains(key)) {
            setEntry(key, {});
            changed = true;
        }
        if (!keys.contains(key)) {
            keys.append(key);
            changed = true;
        }
    }
    for (const QString &key : std::as_const(keys)) {
        if (_objects.contains(key))
            continue;
        // The entry of a vanished object stays in the order as an empty box, so the rest of its
        // row keeps its arrangement, and another object can be dropped on it.
        QVariantMap gone = _placement.value(key).toMap();
        if (gone.remove(kNode) > 0) {
            setEntry(key, gone);
            changed = true;
        }
    }
    setIndex(keys);
    // The mark is set for a new or changed placement that has entries, and stays until
    // clearReview() removes it.
    if (changed && !keys.isEmpty() && !_attached)
        _placement.insert(kReview, true);
    // Unchanged, the stored placement is this one already; a site's run
    // reads every branch's and rewrites none of them.
    if (changed)
        store();
}

// The tests add up, and a node is exported if none of them turns it away. A comment belonging to
// the branch, for example, needs the options for text notes and for comments both. Placement
// entries can still override the answer through forcedShow and forcedHide.
bool KPEHTPlacement::shouldExportNode(KPNode *node)
{
    if (!node)
        return false;
    if (node->isBranch() && !static_cast<KPBranchNode *>(node)->includeInExport())
        return false;
    auto *reference = qobject_cast<KPReferenceNode *>(node);
    if (reference && !reference->includeInExport())
        return false;
    const bool ownedByBranch = _branch && node->parentNode() == _branch.get();
    if (!switchOn("HTMLExportOption_IncludeTextNotes") && node->isComment() && ownedByBranch)
        return false;
    if (!switchOn("HTMLExportOption_IncludeBranchPictures") && node->isPicture() && ownedByBranch)
        return false;
    if (!switchOn("HTMLExportOption_IncludeFloatingPictures") && node->isPicture() && node->isFloating())
        return false;
    if (!switchOn("HTMLExportOption_IncludeFloatingComments") && node->isComment() && node->isFloating())
        return false;
    if (!switchOn("HTMLExportOption_IncludeComments") && node->isComment())
        return false;
    if (!switchOn("HTMLExportOption_IncludeBranchConnetcions") && node->isConnection())
        return false;
    // An attachment has to pass twice, by its kind and by its looks: a picture shown as a button
    // needs the options for pictures and for buttons. A subtype not listed here is judged by its
    // looks alone.
    if (reference && node->isAttachment()) {
        static const std::pair<const char *, qint32> kinds[] = {
            { "HTMLExportOption_IncludePictures", KPReferenceNode::SubtypePicture },
            { "HTMLExportOption_IncludeVideos", KPReferenceNode::SubtypeVideo },
            { "HTMLExportOption_IncludeSounds", KPReferenceNode::SubtypeSound },
            { "HTMLExportOption_IncludeFlashFiles", KPReferenceNode::SubtypeFlash },
            { "HTMLExportOption_IncludeTextDocuments", KPReferenceNode::SubtypeText },
        };
        for (const auto &[key, subtype] : kinds) {
            if (!switchOn(key) && reference->subtype() == subtype)
                return false;
        }
        if (!switchOn("HTMLExportOption_IncludeButtons") && reference->htmlShowAsButton())
            return false;
        if (!switchOn("HTMLExportOption_IncludeHyperlinks") && !reference->htmlShowAsButton())
            return false;
    }
    return true;
}

// Brings the entries into a normal form in two passes: the first settles which are hidden, the
// second renumbers the rows from 0 without gaps and scales the widths of each row to 100 percent.
// The layout and the drag code rely on both.
void KPEHTPlacement::adjustObjectsRowsAndWidths()
{
    const QStringList keys = index();
    for (int i = 0; i < keys.size(); ++i) {
        QVariantMap e = _placement.value(keys.at(i)).toMap();
        KPNode *object = _objects.value(keys.at(i));
        if (object && !e.contains(kNode))
            e.insert(kNode, true);
        // A forced hide wins over everything else; a forced show only outweighs the export
        // options.
        const bool hidden = e.value(kForcedHide).toInt() != 0
            || (object && !shouldExportNode(object) && e.value(kForcedShow).toInt() == 0);
        if (!e.contains(kHidden) || (e.value(kHidden).toInt() != 0) != hidden)
            e.insert(kHidden, int(hidden));
        // A provisional number, chosen high so that the object gets a row of its own after the
        // rows before it; the second pass brings it down to the next free one.
        if (object && hidden && !e.contains(kRow))
            e.insert(kRow, i + 999);
        setEntry(keys.at(i), e);
    }

    // An entry joins the current row as long as its stored row is not above that of the row's
    // first entry. Stored rows 0, 0, 3, 2, 7 therefore form three rows and become 0, 0, 1, 1, 2.
    int n = 0;
    for (int i = 0; i < keys.size();) {
        QVariantMap first = _placement.value(keys.at(i)).toMap();
        if (!first.contains(kRow)) {
            first.insert(kRow, n);
            setEntry(keys.at(i), first);
        }
        const int r = first.value(kRow).toInt();
        int end = i + 1;
        while (end < keys.size()) {
            QVariantMap next = _placement.value(keys.at(end)).toMap();
            if (!next.contains(kRow)) {
                // One more than the current row, so an entry without a row starts a new one
                // instead of squeezing into this one.
                next.insert(kRow, r + 1);
                setEntry(keys.at(end), next);
                break;
            }
            if (next.value(kRow).toInt() > r)
                break;
            ++end;
        }
        QList<QVariantMap> group;
        // Widths come from the document file: summed and scaled wide, a
        // row of large stored widths still shares out its 100 percent.
        qint64 sum = 0;
        for (int p = i; p < end; ++p) {
            QVariantMap e = _placement.value(keys.at(p)).toMap();
            e.insert(kRow, n);
            // No width counts as the whole row; so does a negative one,
            // which no editing makes.
            if (e.value(kWidth).toInt() <= 0)
                e.insert(kWidth, 100);
            sum += e.value(kWidth).toInt();
            group.append(e);
        }
        int given = 0;
        for (int g = 0; g < group.size(); ++g) {
            // The last box takes what remains, so rounding cannot spoil the total: widths 50 and
            // 100 become 33 and 67, and three of 100 become 33, 33 and 34.
            const int width = g + 1 < group.size()
                ? int(std::max<qint64>(1, group[g].value(kWidth).toInt() * qint64(100) / std::max<qint64>(1, sum)))
                : 100 - given;
            given += width;
            group[g].insert(kWidth, width);
            setEntry(keys.at(i + g), group[g]);
        }
        ++n;
        i = end;
    }
    // Every layout comes through here, so the editing methods do not have to store their changes
    // themselves.
    store();
    if (!_resizing)
        Q_EMIT layoutChanged();
}

// A row of n boxes gives 2n + 2 records: its band, then gap and box in turn, then a trailing gap.
// With two boxes the first row has the band at 0, gaps at 1, 3 and 5 and boxes at 2 and 4. The
// neighbours of a box are therefore gaps, and those of an inner gap are boxes, which
// dropTargetAt() and resizeTo() count on.
void KPEHTPlacement::performLayout(qreal width)
{
    _width = width;
    _layout.clear();
    adjustObjectsRowsAndWidths();
    const QStringList keys = index();
    const auto rowOf = [&](int p) { return _placement.value(keys.at(p)).toMap().value(kRow).toInt(); };
    const auto hasObject = [&](int p) { return _objects.contains(keys.at(p)); };
    int row = 0;
    for (int i = 0; i < keys.size(); ++row) {
        _layout.append({ QRectF(0, kRowPitch * row, width, kBand), i, row, RowBand, false });
        int count = 1;
        while (i + count < keys.size() && rowOf(i + count) <= rowOf(i))
            ++count;
        // Pixels for one percent of width, after taking off a margin for every gap of the row:
        // three boxes have four.
        const qreal unit = (width - kMargin * (count + 1)) / 100;
        qreal x = kMargin;
        const qreal y = kRowPitch * row + kBand;
        const int last = i + count - 1;
        for (int p = i; p <= last; ++p) {
            quint8 gapFlags = Gap | GapBoxRight;
            // The flags say on which side of the gap there is a box. A gap without one on its left
            // opens the row, and one without a box on its right closes it.
            if (p > i)
                gapFlags |= GapBoxLeft;
            // A gap shows if a box beside it has an object, so one between two empty boxes does
            // not.
            if (hasObject(p) || (p > i && hasObject(p - 1)))
                gapFlags |= Shown;
            _layout.append({ QRectF(x, y, kMargin, kBoxHeight), p, row, gapFlags, false });
            x += kMargin;
            const QVariantMap e = _placement.value(keys.at(p)).toMap();
            // The last box reaches to one margin from the right edge whatever the others came to,
            // so the trailing gap ends exactly at the full width.
            const qreal boxWidth = p == last ? width - kMargin - x : e.value(kWidth).toInt() * unit;
            quint8 boxFlags = Box;
            if (e.value(kHidden).toInt() == 0)
                boxFlags |= Shown;
            _layout.append({ QRectF(x, y, boxWidth, kBoxHeight), p, row, boxFlags, hasObject(p) });
            x += boxWidth;
        }
        quint8 trailing = Gap | GapBoxLeft;
        if (hasObject(last))
            trailing |= Shown;
        // The position is where a dropped entry would go in, here just behind the last box, even
        // though that index already belongs to the next row.
        _layout.append({ QRectF(x, y, kMargin, kBoxHeight), last + 1, row, trailing, false });
        i = last + 1;
    }
    // The closing band stands for a new row at the very end, and its position is the number of
    // entries.
    _layout.append(
        { QRectF(0, kRowPitch * row, width, kBand), int(keys.size()), row, RowBand, false });
}

qreal KPEHTPlacement::layoutHeight() const
{
    // The last record is the closing band, so its lower edge is the height of everything.
    return _layout.isEmpty() ? kBand : _layout.last().rect.top() + kBand;
}

int KPEHTPlacement::recordAt(const QPointF &point) const
{
    // The edges belong to a rectangle, so a point on an edge shared by two records goes to the
    // earlier one.
    for (int i = 0; i < _layout.size(); ++i) {
        if (_layout.at(i).rect.contains(point))
            return i;
    }
    return -1;
}

int KPEHTPlacement::dropTargetAt(int from, const QPointF &point) const
{
    const bool dragged = std::any_of(_layout.cbegin(), _layout.cend(),
        [from](const Record &r) { return (r.flags & Box) && r.position == from; });
    int target = recordAt(point);
    if (!dragged || target < 0)
        return -1;
    const Record &record = _layout.at(target);
    if ((record.flags & Box) && record.position == from)
        return -1;
    // A box with an object cannot be dropped on; the half the pointer is in chooses the gap before
    // or after it. A box without an object remains the target itself and gets replaced.
    if ((record.flags & Box) && record.hasObject)
        target += point.x() > record.rect.center().x() ? 1 : -1;
    if (target < 0 || target >= _layout.size())
        return -1;
    const Record &chosen = _layout.at(target);
    if ((chosen.flags & Box) && chosen.position == from)
        return -1;
    return target;
}

// Handles three kinds of target: an empty box is replaced, a band opens a new row, and a gap takes
// the entry into its row. Each sets just enough of the row number and order for the layout at the
// end to even out the rest.
bool KPEHTPlacement::drop(int from, int target)
{
    QStringList keys = index();
    if (from < 0 || from >= keys.size() || target < 0 || target >= _layout.size())
        return false;
    const Record record = _layout.at(target);
    const QString key = keys.at(from);
    QVariantMap dragged = _placement.value(key).toMap();
    int e = record.position;
    if (record.flags & Box) {
        if (record.hasObject || e == from)
            return false;
        // The dragged object takes the place and the looks of a spacer or of
        // an entry whose object has gone.
        const QString replaced = keys.at(e);
        setEntry(key, _placement.value(replaced).toMap());
        _placement.remove(replaced);
        // The new key is set before the old place is removed, because removing it first could
        // shift e. For a moment the key is in the list twice.
        keys[e] = key;
        keys.removeAt(from);
    } else if (record.flags & RowBand) {
        // The new row takes the number of the row below the band, and all entries from there on
        // move down by one. With rows 0, 1, 2 and the last entry dropped on the band above row 1,
        // the others become 0 and 2 and the dragged one 1. Below the last row, the number is
        // simply one higher.
        const int newRow = e < keys.size()
            ? _placement.value(keys.at(e)).toMap().value(kRow).toInt()
            : _placement.value(keys.last()).toMap().value(kRow).toInt() + 1;
        for (int p = e; p < keys.size(); ++p) {
            QVariantMap moved = _placement.value(keys.at(p)).toMap();
            moved.insert(kRow, moved.value(kRow).toInt() + 1);
            setEntry(keys.at(p), moved);
        }
        dragged = _placement.value(key).toMap();
        dragged.insert(kRow, newRow);
        dragged.insert(kWidth, 100);
        setEntry(key, dragged);
        keys.removeAt(from);
        // Taking the entry out moves later positions down by one: from 0 to position 3 means
        // inserting at 2 in the shortened list.
        keys.insert(from < e ? e - 1 : e, key);
    } else {
        // The layout has made record.row the same as the stored row number. The entry keeps its
        // width, so a box of 100 put behind two of 50 ends up with 50 percent, beside two of 25.
        dragged.insert(kRow, record.row);
        setEntry(key, dragged);
        keys.removeAt(from);
        keys.insert(from < e ? e - 1 : e, key);
    }
    setIndex(keys);
    performLayout(_width);
    return true;
}

// Starts a width drag and returns the record index of the gap to use with resizeTo(), or -1 if it
// cannot be dragged. The index can differ from the one passed in, because a spacer may be added
// and the layout rebuilt.
int KPEHTPlacement::beginResize(int gap)
{
    if (gap <= 0 || gap >= _layout.size() - 1)
        return -1;
    Record record = _layout.at(gap);
    if (!(record.flags & Gap) || !(record.flags & Shown))
        return -1;
    const bool atStart = !(record.flags & GapBoxLeft);
    const bool atEnd = !(record.flags & GapBoxRight);
    if (atStart || atEnd) {
        // A drag on the outer gap of a row makes a margin: a spacer goes
        // between the row's edge and its edge box, and the gap beside the box
        // is dragged instead.
        QStringList keys = index();
        const int edgeBox = atStart ? record.position : record.position - 1;
        const int spacerAt = record.position;
        const QString spacer = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // The spacer takes the row of the edge box, or the next layout would not keep the two
        // together. Its 5 is scaled along with the rest: before a lone box of 100 it becomes 4 and
        // the box 96.
        setEntry(spacer,
            { { kWidth, kSpacerWidth },
                { kRow, _placement.value(keys.at(edgeBox)).toMap().value(kRow) } });
        keys.insert(spacerAt, spacer);
        setIndex(keys);
        // Holds back layoutChanged() while the spacer is laid out.
        _resizing = true;
        performLayout(_width);
        _resizing = false;
        // The position of a gap is that of the box on its right. At the start of the row that is
        // the edge box, pushed one further by the spacer; at the end it is the spacer itself.
        const int wanted = atStart ? spacerAt + 1 : spacerAt;
        gap = -1;
        for (int i = 0; i < _layout.size(); ++i) {
            const Record &r = _layout.at(i);
            if ((r.flags & Gap) && (r.flags & GapBoxLeft) && (r.flags & GapBoxRight)
                && r.position == wanted) {
                gap = i;
                break;
            }
        }
        if (gap < 0)
            return -1;
        record = _layout.at(gap);
    }
    if (!(record.flags & GapBoxLeft) || !(record.flags & GapBoxRight))
        return -1;
    const int total = entry(record.position - 1).value(kWidth).toInt()
        + entry(record.position).value(kWidth).toInt();
    // Both boxes need 5 and there has to be something left to move, hence at least 11. This also
    // keeps the upper bound in resizeTo() from falling below the lower one, which std::clamp
    // requires.
    if (total < 2 * kSmallestWidth + 1)
        return -1;
    _resizing = true;
    return gap;
}

void KPEHTPlacement::resizeTo(int gap, qreal x)
{
    if (!_resizing || gap <= 0 || gap + 1 >= _layout.size())
        return;
    const Record record = _layout.at(gap);
    const QRectF left = _layout.at(gap - 1).rect;
    const QRectF right = _layout.at(gap + 1).rect;
    const QStringList keys = index();
    QVariantMap leftEntry = _placement.value(keys.at(record.position - 1)).toMap();
    QVariantMap rightEntry = _placement.value(keys.at(record.position)).toMap();
    // Only the share between the two neighbours changes. Their total stays, and with it the 100
    // percent of the row and the width of its other boxes.
    const int total = leftEntry.value(kWidth).toInt() + rightEntry.value(kWidth).toInt();
    const qreal span = right.right() - left.left();
    if (span <= 0)
        return;
    // With a total of 100 over a span of 400, a pointer 100 from the left edge gives 25 and 75.
    // Beyond the ends, either box keeps its smallest width.
    const int leftWidth
        = std::clamp(int((x - left.left()) * total / span), kSmallestWidth, total - kSmallestWidth);
    leftEntry.insert(kWidth, leftWidth);
    rightEntry.insert(kWidth, total - leftWidth);
    setEntry(keys.at(record.position - 1), leftEntry);
    setEntry(keys.at(record.position), rightEntry);
    // The number of records does not change, so the same gap index stays good for the next move of
    // the drag.
    performLayout(_width);
}

void KPEHTPlacement::endResize()
{
    if (!_resizing)
        return;
    _resizing = false;
    // Makes up for the signals held back during the drag, with a single one at its end.
    Q_EMIT layoutChanged();
}

void KPEHTPlacement::changeEntry(int position, const std::function<void(QVariantMap &)> &change)
{
    // The common path of the entry edits: a position outside the order is ignored, and a valid one
    // ends in a new layout that also stores the change.
    const QStringList keys = index();
    if (position < 0 || position >= keys.size())
        return;
    QVariantMap e = _placement.value(keys.at(position)).toMap();
    change(e);
    setEntry(keys.at(position), e);
    performLayout(_width);
}

void KPEHTPlacement::show(int position)
{
    changeEntry(position, [](QVariantMap &e) {
        // The hidden state is dropped so that the layout works it out again from the forced marks.
        // show() and hide() each clear the other's mark, as a forced hide left behind would win.
        e.remove(kHidden);
        e.remove(kForcedHide);
        e.insert(kForcedShow, 1);
    });
}

void KPEHTPlacement::hide(int position)
{
    changeEntry(position, [](QVariantMap &e) {
        e.remove(kHidden);
        e.remove(kForcedShow);
        e.insert(kForcedHide, 1);
    });
}

void KPEHTPlacement::setAlign(int position, const QString &align)
{
    changeEntry(position, [&](QVariantMap &e) { e.insert(kAlign, align); });
}

void KPEHTPlacement::setVAlign(int position, const QString &valign)
{
    changeEntry(position, [&](QVariantMap &e) { e.insert(kVAlign, valign); });
}

void KPEHTPlacement::remove(int position)
{
    QStringList keys = index();
    if (position < 0 || position >= keys.size())
        return;
    // Only the place in the order goes; the entry stays in the map. If the object still belongs to
    // the branch, updateObjects() puts it back at the end the next time the branch is set.
    keys.removeAt(position);
    setIndex(keys);
    performLayout(_width);
}

void KPEHTPlacement::clearReview()
{
    // Stored only if there was a mark to take away.
    if (_placement.remove(kReview) > 0)
        store();
}

QVariantMap KPEHTPlacement::placementForNode(KPBranchNode *branch, const QVariantMap &exportOptions)
{
    // A temporary object does the work, so the caller gets the evened-out placement by value
    // without holding on to the branch. The options go in first because setting the branch already
    // decides what is hidden.
    KPEHTPlacement shared(false);
    shared.setExportOptions(exportOptions);
    shared.setBranchNode(branch);
    return shared.placement();
}
