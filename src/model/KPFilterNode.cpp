/*
 * Decides whether a branch passes a tree of groups and single conditions, and keeps that tree as
 * editable document data. Value edits record the old value for undo before storeValue swaps it,
 * adopts or releases sub-filters and announces the change, which then climbs through the parent
 * groups to the filter set. matchesNode walks the same tree downwards and hands text and dates to
 * the free functions at the top. Type and value belong together: matchesNode takes a text out of
 * the value unchecked, so setType clears and converts the value with each change. Reading XML
 * fills the fields directly, with no undo step or announcement.
 */
#include "model/KPFilterNode.h"

#include "dates/DateTextReading.h"
#include "dates/QNDateTimeDaily.h"
#include "dates/QNDateTimeInvalid.h"
#include "dates/QNDateTimeWeekly.h"
#include "dates/QNGeologicalDateTime.h"
#include "foundation/QNBroadcaster.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPNodeObserving.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

namespace filternodedetail {

const QString actionName = QStringLiteral("Filter");
// The reader and the writer share these element names, so changing one makes filters already saved
// under the old name unreadable.
const QString groupElement = QStringLiteral("filter");
const QString listElement = QStringLiteral("FilterExpressions.list");
const QString stringElement = QStringLiteral("stringfilter");
const QString dateElement = QStringLiteral("datefilter");
const QString iconElement = QStringLiteral("iconfilter");
// The fixed id of the main document object, which a power filter names as
// its owner.
const QString mainDocumentRef = QStringLiteral("{4FAFB474-61F0-487D-A405-C1724D30EF24}");

// How a filter type appears in XML: the element it is written as and the PropertyName that tells
// apart the types sharing an element.
struct TypeInfo
{
    QString element;
    QString propertyName;
};

const TypeInfo &typeInfo(qint32 type)
{
    // Returned for a type outside the table; its empty element name makes XMLElement write nothing
    // for such a filter.
    static const TypeInfo none;
    // Indexed by the type number, so the rows must stay in the order of KPFilterNode::Type. A
    // group has no property name.
    static const TypeInfo infos[] = {
        { groupElement, QString() },
        { stringElement, QStringLiteral("branchtext.text") },
        { stringElement, QStringLiteral("branch.comment") },
        { dateElement, QStringLiteral("task.start") },
        { dateElement, QStringLiteral("task.end") },
        { iconElement, QStringLiteral("branch.icons") },
    };
    return type >= 0 && type < qint32(std::size(infos)) ? infos[type] : none;
}

// Condition numbers of the XML; the first operator listed for a condition is
// the one it reads as. "not after" and "not before" have numbers of their
// own (12, 13): without them they were written as 6 and came back as
// "contains", which no date passes.
struct ConditionEntry
{
    qint32 condition;
    qint32 op;
    // False for a condition that is understood when read but not used when writing, because
    // another row writes the same operator.
    bool written;
};

// Conditions 3, 5 and 6 all read as operator 0, but only 6 is marked as written, so a filter read
// with condition 3 is saved with 6. Condition 12 reads as 104 and goes back as 12. An operator
// should have one written row, since conditionFromOp stops at the first.
constexpr ConditionEntry conditions[] = {
    { 0, 3, true },
    { 1, 103, true },
    { 2, 4, true },
    { 3, 0, false },
    { 4, 5, true },
    { 5, 0, false },
    { 6, 0, true },
    { 7, 100, true },
    { 8, 1, true },
    { 9, 2, true },
    { 10, 101, true },
    { 11, 102, true },
    { 12, 104, true },
    { 13, 105, true },
};

QString localized(const char *text)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(text));
}

bool isNegated(qint32 op)
{
    return op >= 100 && op < 200;
}

// Compares without regard to case. The units digit picks the test and the negation flips its
// result at the end: 103 has units digit 3, so equal texts give true, which negation turns into
// false.
bool matchText(const QString &text, const QString &value, qint32 op)
{
    const bool negated = isNegated(op);
    // This check comes before the one for an empty text, so with both empty a plain operator
    // passes and a negated one does not.
    if (value.isEmpty())
        return !negated;
    // A branch with no text contains nothing, so it passes "does not contain" and fails
    // "contains". Dates differ: there a missing one fails in both cases.
    if (text.isEmpty())
        return negated;
    bool test = true;
    switch (op % 10) {
    case 0:
        test = text.size() >= value.size() && text.contains(value, Qt::CaseInsensitive);
        break;
    case 1:
        test = text.size() >= value.size() && text.startsWith(value, Qt::CaseInsensitive);
        break;
    case 2:
        test = text.size() >= value.size() && text.endsWith(value, Qt::CaseInsensitive);
        break;
    case 3:
        test = QString::compare(text, value, Qt::CaseInsensitive) == 0;
        break;
    case 4:
        test = QString::compare(text, value, Qt::CaseInsensitive) > 0;
        break;
    case 5:
        test = QString::compare(text, value, Qt::CaseInsensitive) < 0;
        break;
    default:
        break;
    }
    return test != negated;
}

// A branch without the date never passes, negated operators included.
bool matchDate(const std::optional<QNDateTime> &date, const QNDateTime *value, qint32 op)
{
    // With no value to compare against, anything passes; with a value but no date on the branch,
    // the result is false before negation is looked at.
    if (!date || !value)
        return date.has_value() || !value;
    bool test = true;
    switch (op % 10) {
    case 0:
    case 1:
    case 2:
        // Contains, starts with and ends with have no meaning for a date. The plain forms
        // therefore fail, and the forms 100 to 102 pass any branch that has the date.
        test = false;
        break;
    case 3:
        test = date->baseSeconds() == value->baseSeconds();
        break;
    case 4:
        test = date->baseSeconds() > value->baseSeconds();
        break;
    case 5:
        test = date->baseSeconds() < value->baseSeconds();
        break;
    default:
        break;
    }
    return test != isNegated(op);
}

// Tells setValue whether an edit changes anything. Values of different kinds are never the same,
// and two unset values are.
bool sameValue(const KPFilterNode::Value &a, const KPFilterNode::Value &b)
{
    if (a.index() != b.index())
        return false;
    if (const auto *date = std::get_if<QNDateTime>(&a)) {
        const auto &other = std::get<QNDateTime>(b);
        // The scale counts too: two dates on the same second but of different scales are different
        // values, so switching between them is still an edit.
        return date->scale() == other.scale() && date->baseSeconds() == other.baseSeconds();
    }
    if (const auto *filters = std::get_if<KPFilterNode::FilterList>(&a))
        return *filters == std::get<KPFilterNode::FilterList>(b);
    if (const auto *text = std::get_if<QString>(&a))
        return *text == std::get<QString>(b);
    if (const auto *names = std::get_if<QStringList>(&a))
        return *names == std::get<QStringList>(b);
    return true;
}

// Gives text for any kind of value: lists are joined with a comma and a space, a group's
// sub-filters go by their names, and an unset value gives a null string. convertedValue relies on
// this to turn one kind into another.
QString describe(const KPFilterNode::Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *date = std::get_if<QNDateTime>(&value))
        return date->description();
    if (const auto *names = std::get_if<QStringList>(&value))
        return names->join(QStringLiteral(", "));
    if (const auto *filters = std::get_if<KPFilterNode::FilterList>(&value)) {
        QStringList names;
        for (const auto &filter : *filters)
            names.append(filter->name());
        return names.join(QStringLiteral(", "));
    }
    return QString();
}

} // namespace filternodedetail

using namespace filternodedetail;

KPFilterNode::KPFilterNode() = default;

KPFilterNode::KPFilterNode(Uninitialised)
    : KPNode(Uninitialised {})
{
}

KPFilterNode::~KPFilterNode()
{
    // Sub-filters outlive a group only when someone else holds them.
    if (const auto *filters = std::get_if<FilterList>(&_value)) {
        for (const auto &filter : *filters)
            if (filter->parentNode() == this)
                filter->setParentNode(nullptr);
    }
}

std::shared_ptr<KPFilterNode> KPFilterNode::sharedFilter()
{
    // shared_from_this throws when no shared_ptr owns the object, so a filter must be created with
    // make_shared before an edit that records an undo step.
    return std::static_pointer_cast<KPFilterNode>(shared_from_this());
}

void KPFilterNode::initWithNode(const KPNode &node)
{
    // The base part is copied from any node; the filter fields follow only when the source is a
    // filter. They are assigned directly, so copying leaves no undo step and sends no message.
    KPNode::initWithNode(node);
    const auto *other = qobject_cast<const KPFilterNode *>(&node);
    if (!other)
        return;
    _name = other->_name;
    _value = other->_value;
    _type = other->_type;
    _op = other->_op;
    _logicalAnd = other->_logicalAnd;
    _formatResolution = other->_formatResolution;
    _durationFormat = other->_durationFormat;
}

std::shared_ptr<KPNode> KPFilterNode::copy() const
{
    auto filter = std::make_shared<KPFilterNode>(Uninitialised {});
    filter->initWithNode(*this);
    return filter;
}

qint32 KPFilterNode::opFromCondition(qint32 condition)
{
    for (const ConditionEntry &entry : conditions)
        if (entry.condition == condition)
            return entry.op;
    // An unknown condition reads as operator 0, and conditionFromOp answers 6 for an unknown
    // operator, which reads as 0 again.
    return 0;
}

qint32 KPFilterNode::conditionFromOp(qint32 op)
{
    for (const ConditionEntry &entry : conditions)
        if (entry.written && entry.op == op)
            return entry.condition;
    return 6;
}

// Guards the edits that suit one type only. Callers must leave when it gives false. The message
// knows just the group and icon types, the two it is called with.
bool KPFilterNode::requireType(qint32 type) const
{
    if (_type == type)
        return true;
    platform::raiseInternalInconsistency(
        QStringLiteral("Invalid parameter not satisfying: %1")
            .arg(type == AggregateType ? QStringLiteral("_type == KPFilterAggregateType")
                                       : QStringLiteral("_type == KPFilterBranchIconsType")));
    return false;
}

void KPFilterNode::setName(const QString &name)
{
    if (name == _name)
        return;
    // Undoing calls setName again, which records the opposite step and so provides redo. The step
    // holds the filter by shared_ptr, keeping it alive after it has left its group.
    if (KPUndoProxy undo = undoAction(actionName))
        undo.registerUndo([self = sharedFilter(), old = _name] { self->setName(old); });
    _name = name;
    notifyChange(QStringLiteral("name"));
}

void KPFilterNode::setOp(qint32 op)
{
    // Splits off the negation so that the limits apply to the test alone: 104 gives units 4 and
    // hundreds 100.
    const qint32 units = op % 100;
    const qint32 hundreds = op - units;
    qint32 limited = units;
    if (isGroup())
        limited = std::min(units, 2);
    else if (isDateType())
        limited = hundreds + (units == 0 || units == 4 ? 4 : units <= 3 ? 3 : 5);
    else if (_type <= BranchIconsType)
        limited = hundreds + std::min(units, 3);
    // Compared after limiting, so asking for an operator that ends up as the current one records
    // and announces nothing.
    if (limited == _op)
        return;
    if (KPUndoProxy undo = undoAction(actionName))
        undo.registerUndo([self = sharedFilter(), old = _op] { self->setOp(old); });
    _op = limited;
    notifyChange(QStringLiteral("op"));
}

// Gives the value in the one kind the current type holds, or unset when that is not possible. An
// empty list becomes unset for groups and icon filters, unlike the edits that call storeValue
// directly.
KPFilterNode::Value KPFilterNode::convertedValue(const Value &value) const
{
    if (isGroup()) {
        const auto *filters = std::get_if<FilterList>(&value);
        return filters && !filters->isEmpty() ? value : Value();
    }
    if (_type == BranchIconsType) {
        const auto *names = std::get_if<QStringList>(&value);
        return names && !names->isEmpty() ? value : Value();
    }
    if (isDateType()) {
        if (std::holds_alternative<QNDateTime>(value))
            return value;
        // Whatever is not a date yet is parsed from its text, so changing a text filter to a date
        // filter keeps its value when the text reads as a date.
        const QString text = describe(value);
        if (const auto date = QNDateTime::dateWithString(text))
            return *date;
        return Value();
    }
    if (isTextType()) {
        // Unset stays unset instead of turning into an empty text.
        if (std::holds_alternative<std::monostate>(value))
            return value;
        return describe(value);
    }
    return value;
}

void KPFilterNode::setValue(const Value &value)
{
    Value converted = convertedValue(value);
    if (sameValue(converted, _value))
        return;
    // Must come before storeValue, since it captures the value that is about to be replaced.
    registerValueUndo(actionName);
    storeValue(std::move(converted), isGroup() ? QStringLiteral("filters") : QStringLiteral("value"));
}

void KPFilterNode::registerValueUndo(const QString &name)
{
    if (KPUndoProxy undo = undoAction(name))
        undo.registerUndo([self = sharedFilter(), old = _value, type = _type] {
            // The value goes back as it was, whatever its type converts.
            if (self->_type != type)
                return self->setType(type);
            // Records the current value before the old one returns, which makes the step redoable
            // in turn.
            self->registerValueUndo(actionName);
            self->storeValue(old,
                self->isGroup() ? QStringLiteral("filters") : QStringLiteral("value"));
        });
}

// Replaces the value and keeps the parents of sub-filters in line with it. Going from filters A, B
// to B, C releases A, leaves B untouched and gives C this group as parent. It neither converts nor
// records undo; callers do that first.
void KPFilterNode::storeValue(Value value, const QString &change)
{
    // Both lists are copied before the move below, which overwrites one and empties the other. The
    // copy of the old list also keeps released filters alive until their parent is cleared.
    const FilterList old = std::holds_alternative<FilterList>(_value)
        ? std::get<FilterList>(_value)
        : FilterList();
    const FilterList joining = std::holds_alternative<FilterList>(value)
        ? std::get<FilterList>(value)
        : FilterList();
    _value = std::move(value);
    for (const auto &filter : old)
        if (!joining.contains(filter) && filter->parentNode() == this)
            filter->setParentNode(nullptr);
    for (const auto &filter : joining)
        if (!old.contains(filter))
            filter->setParentNode(this);
    // An empty key stores silently; setType uses this to clear the value before it announces the
    // type.
    if (!change.isEmpty())
        notifyChange(change);
}

QString KPFilterNode::valueDescription() const
{
    return describe(_value);
}

void KPFilterNode::setType(qint32 type)
{
    if (type == _type)
        return;
    if (KPUndoProxy undo = undoAction(actionName)) {
        undo.registerUndo([self = sharedFilter(), type = _type, op = _op, old = _value] {
            self->setType(type);
            // Set directly because setType has just limited the operator again. Turning a text
            // filter with operator 0 into a date filter makes it 4; going back through setOp would
            // give 3, not the original 0. The value is stored unconverted for the same reason.
            self->_op = op;
            self->storeValue(old, QStringLiteral("value"));
        });
    }
    // The undo step above restores type, operator and value as they were.
    KPDocumentNode *document = documentNode();
    // setOp and setValue below would each record a step of their own; with undo off, the whole
    // change stays one step. The pointer is fetched once so that the same document gets undo
    // enabled again at the end.
    if (document)
        document->disableUndo();
    const Value old = _value;
    // The type has to change first, because setOp and setValue below limit and convert according
    // to it.
    _type = type;
    storeValue(Value(), QString());
    notifyChange(QStringLiteral("type"));
    setOp(_op);
    // A group's old sub-filters were let go above; they come back only when
    // the new type keeps them.
    setValue(old);
    if (document)
        document->enableUndo();
}

// Gives a copy, so callers can loop over it or alter it without touching the group. Conditions
// give an empty list, which lets attaching, detaching and searching by name skip a type check.
KPFilterNode::FilterList KPFilterNode::filters() const
{
    if (!isGroup())
        return {};
    const auto *filters = std::get_if<FilterList>(&_value);
    return filters ? *filters : FilterList();
}

void KPFilterNode::addFilter(const std::shared_ptr<KPFilterNode> &filter)
{
    if (!requireType(AggregateType))
        return;
    ZT_ASSERT_PARAM(filter);
    FilterList list = filters();
    list.append(filter);
    registerValueUndo(actionName);
    storeValue(list, QStringLiteral("filters"));
}

void KPFilterNode::removeFilter(const std::shared_ptr<KPFilterNode> &filter)
{
    if (!requireType(AggregateType))
        return;
    FilterList list = filters();
    // A filter that is not in the group leaves no undo step and no message.
    if (!list.removeOne(filter))
        return;
    registerValueUndo(actionName);
    // An emptied group keeps its (empty) list, as removing leaves it.
    storeValue(list, QStringLiteral("filters"));
}

// Finds the first direct sub-filter that tests nothing. The pointer stays owned by the group and
// is good only while something still holds that filter.
KPFilterNode *KPFilterNode::hasEmptyFilter() const
{
    if (!requireType(AggregateType))
        return nullptr;
    for (const auto &filter : filters())
        if (filter->isEmpty())
            return filter.get();
    return nullptr;
}

KPFilterNode *KPFilterNode::filterForName(const QString &name) const
{
    // Looks at direct sub-filters only, not inside nested groups; with equal names the first wins.
    for (const auto &filter : filters())
        if (filter->name() == name)
            return filter.get();
    return nullptr;
}

QStringList KPFilterNode::iconNames() const
{
    if (_type != BranchIconsType)
        return {};
    const auto *names = std::get_if<QStringList>(&_value);
    return names ? *names : QStringList();
}

void KPFilterNode::addIconName(const QString &name)
{
    if (!requireType(BranchIconsType))
        return;
    const bool present = !std::holds_alternative<std::monostate>(_value);
    const auto *names = std::get_if<QStringList>(&_value);
    // Leaves a value of another kind alone and ignores a name already listed. An unset value
    // passes this check and becomes a list with one name.
    if ((present && !names) || (names && names->contains(name)))
        return;
    QStringList list = iconNames();
    list.append(name);
    registerValueUndo(actionName);
    storeValue(list, QStringLiteral("value"));
}

void KPFilterNode::removeIconName(const QString &name)
{
    if (!requireType(BranchIconsType))
        return;
    QStringList list = iconNames();
    list.removeAll(name);
    registerValueUndo(actionName);
    storeValue(list, QStringLiteral("value"));
}

void KPFilterNode::removeAllIcons()
{
    if (!requireType(BranchIconsType))
        return;
    registerValueUndo(actionName);
    storeValue(QStringList(), QStringLiteral("value"));
}

bool KPFilterNode::isEmpty() const
{
    if (std::holds_alternative<std::monostate>(_value))
        return true;
    if (const auto *text = std::get_if<QString>(&_value))
        return text->isEmpty();
    if (!isGroup())
        return false;
    const FilterList list = filters();
    if (list.isEmpty())
        return true;
    // A group holding just one empty filter counts as empty, and so does a chain of such groups.
    // Two empty filters do not, but matchesNode skips both and passes the branch all the same.
    return list.size() == 1 && list.first()->isEmpty();
}

bool KPFilterNode::matchesNode(KPNode *node) const
{
    // Comes before the branch check, so an empty filter passes any node, even one that is not a
    // branch.
    if (isEmpty())
        return true;
    auto *branch = qobject_cast<KPBranchNode *>(node);
    if (!branch)
        return false;
    switch (_type) {
    case AggregateType: {
        // Starts as true so that a group whose sub-filters are all skipped passes.
        bool result = true;
        const FilterList list = filters();
        for (qsizetype position = 0; position < list.size(); ++position) {
            const KPFilterNode &filter = *list.at(position);
            if (filter.isEmpty() || std::holds_alternative<std::monostate>(filter._value))
                continue;
            const bool match = filter.matchesNode(node);
            // The first sub-filter's own AND or OR flag is not used, as nothing stands before it.
            if (position == 0)
                result = match;
            else
                result = filter.logicalAnd() ? result && match : result || match;
        }
        return result;
    }
    case BranchTextType:
        // std::get throws on any other kind of value. Unset was caught by isEmpty above, and
        // setting or reading a text filter stores only a text.
        return matchText(branch->title(), std::get<QString>(_value), _op);
    case BranchCommentType: {
        const auto &comment = branch->comment();
        // A branch without a note is tested as having an empty text, so negated operators pass it.
        return matchText(comment ? comment->title() : QString(), std::get<QString>(_value), _op);
    }
    case StartDateType:
    case EndDateType: {
        const auto *date = std::get_if<QNDateTime>(&_value);
        return matchDate(_type == StartDateType ? branch->beginDate() : branch->endDate(), date, _op);
    }
    case BranchIconsType:
        return matchesIcons(node);
    default:
        return true;
    }
}

bool KPFilterNode::matchesIcons(KPNode *node) const
{
    const QStringList names = iconNames();
    // removeAllIcons and removeIconName can leave an empty list instead of an unset value; it
    // passes every branch.
    if (names.isEmpty())
        return true;
    // The cast is unchecked because matchesNode has already made sure that the node is a branch.
    const QStringList icons = static_cast<KPBranchNode *>(node)->icons();
    // A branch without icons fails for negated operators as well, since this returns before the
    // negation.
    if (icons.isEmpty())
        return false;
    bool test = true;
    switch (_op % 10) {
    case 0:
        // All the names must be on the branch, which may carry more. Operator 100 therefore passes
        // a branch that lacks at least one of them.
        test = std::all_of(names.cbegin(), names.cend(),
            [&icons](const QString &name) { return icons.contains(name); });
        break;
    case 3:
        // Equal lists means the same icons in the same order, not just the same set.
        test = icons == names;
        break;
    case 1:
    case 2:
    case 4:
    case 5:
        test = false;
        break;
    default:
        break;
    }
    return test != isNegated(_op);
}

KPFilterNode *KPFilterNode::parentFilter() const
{
    return qobject_cast<KPFilterNode *>(parentNode());
}

void KPFilterNode::notifyChange(const QString &key)
{
    // Keeps the filter alive should an observer drop the last reference to it. lock() gives null
    // for a filter that no shared_ptr owns, where shared_from_this would throw.
    const std::shared_ptr<KPNode> keep = weak_from_this().lock();
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::FilterNodeChange::notifiedOfFilterNodeChange,
            static_cast<KPNode *>(this), key);
    // The parent is read after the observers have run, so a filter they have moved reports to its
    // new parent.
    KPNode *parent = parentNode();
    if (auto *group = qobject_cast<KPFilterNode *>(parent))
        group->notifyChangeOfSubfilter(key, this);
    else if (auto *set = qobject_cast<KPFilterSetNode *>(parent))
        set->notifyChangeOfSubfilter(key, this);
}

void KPFilterNode::notifyChangeOfSubfilter(const QString &key, KPFilterNode *filter)
{
    if (!isGroup())
        return;
    // An unnamed group takes its name from the first condition that reports a change. setName
    // announces "name" by itself, before the "value" message below. Nested groups never lend their
    // name.
    if (_name.isEmpty() && filter && !filter->isGroup()) {
        if (filter->type() == BranchIconsType)
            setName(localized("Icon"));
        else if (!filter->name().isEmpty())
            setName(filter->name());
        else
            setName(filter->valueDescription());
    }
    (void)key;
    // Whatever changed below, the group reports it as a change of its own value, and so on up to
    // the filter set.
    notifyChange(QStringLiteral("value"));
}

void KPFilterNode::attachToDocumentNode(KPDocumentNode *document)
{
    KPNode::attachToDocumentNode(document);
    for (const auto &filter : filters())
        filter->attachToDocumentNode(document);
}

void KPFilterNode::detachFromDocumentNode()
{
    // The reverse order of attaching: sub-filters leave the document before the group does.
    for (const auto &filter : filters())
        filter->detachFromDocumentNode();
    KPNode::detachFromDocumentNode();
}

// The number's unit depends on the document's time scale: years for the geological scale, a time
// count for the others. Without a document the standard scale is assumed. dateToXML makes the same
// distinction for years when writing.
std::optional<QNDateTime> KPFilterNode::dateFromXML(qint64 number) const
{
    const KPDocumentNode *document = documentNode();
    try {
        switch (document ? document->timeScaleType() : KPDocumentTimeScaleStandard) {
        case KPDocumentTimeScaleDaily:
            return QNDateTimeDaily::initDailyDateWithTimeinterval(double(number));
        case KPDocumentTimeScaleWeekly:
            return QNDateTimeWeekly::initWeeklyDateWithTimeinterval(double(number));
        case KPDocumentTimeScaleGeological:
            return QNGeologicalDateTime::initWithYears(number);
        default:
            return QNDateTime::dateTimeWithBaseSeconds(number);
        }
    } catch (const QNDateTimeInvalid &) {
        // A number no date of the document's scale can hold: no value.
        return std::nullopt;
    }
}

qint64 KPFilterNode::dateToXML(const QNDateTime &date) const
{
    const KPDocumentNode *document = documentNode();
    if (document && document->timeScaleType() == KPDocumentTimeScaleGeological)
        return date.year();
    return date.baseSeconds();
}

bool KPFilterNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    // Its result is not looked at; errors are picked up from outError at the end. The failing
    // paths below clear the parent passed here.
    KPNode::initWithParentXMLElement(parent, element, outError);
    _name = element.attributeValue(QStringLiteral("Name")).value_or(QStringLiteral("unnamed"));
    const QString elementName = element.name();
    setNodeName(elementName);
    const auto attribute = [&element](const QString &name, const QString &fallback) {
        return element.attributeValue(name).value_or(fallback);
    };
    // Groups and conditions alike: AND unless the element says OR.
    _logicalAnd = datetextreading::integerValue(
                      attribute(QStringLiteral("LogicalAnd"), QStringLiteral("-1")))
        != 0;

    // A group is recognised by this list, not by the element's name, so a "filter" element without
    // it is refused further down.
    const auto lists = element.elementsForName(listElement);
    if (!lists.isEmpty()) {
        _type = AggregateType;
        _op = 0;
        FilterList children;
        for (const auto &child : lists.last()->childElements()) {
            auto filter = std::make_shared<KPFilterNode>(Uninitialised {});
            // A sub-filter of an unknown kind is left out and the rest are kept. One that reports
            // an error makes the whole group fail at the end.
            if (filter->initWithParentXMLElement(this, *child, outError))
                children.append(filter);
        }
        if (!children.isEmpty())
            _value = children;
    } else {
        const QString property = attribute(QStringLiteral("PropertyName"), QString());
        const std::optional<QString> value = element.attributeValue(QStringLiteral("Value"));
        _formatResolution = qint32(datetextreading::integerValue(
            attribute(QStringLiteral("FormatResolution"), QStringLiteral("2"))));
        // A missing Condition counts as 0 and reads as operator 3, equal, while an unknown number
        // reads as 0. The operator is not limited to the type here, as setOp would do.
        _op = opFromCondition(
            qint32(datetextreading::integerValue(attribute(QStringLiteral("Condition"), QStringLiteral("0")))));
        // Stands for "not recognised yet" until the element and its property name settle the type.
        _type = AggregateType;
        _value = Value();
        if (elementName == stringElement) {
            if (property == typeInfo(BranchCommentType).propertyName)
                _type = BranchCommentType;
            else if (property == typeInfo(BranchTextType).propertyName)
                _type = BranchTextType;
            if (_type != AggregateType && value)
                _value = *value;
        } else if (elementName == dateElement) {
            if (property == typeInfo(StartDateType).propertyName)
                _type = StartDateType;
            else if (property == typeInfo(EndDateType).propertyName)
                _type = EndDateType;
            if (_type != AggregateType && value) {
                if (const auto date = dateFromXML(datetextreading::integerValue(*value))) {
                    _value = *date;
                    if (documentNode() && _formatResolution == -1)
                        _formatResolution = 0;
                }
            }
        } else if (elementName == iconElement) {
            _type = BranchIconsType;
            // Splitting an empty text would give a list with one empty name, so an empty attribute
            // leaves the value unset.
            if (value && !value->isEmpty())
                _value = value->split(QLatin1Char(';'));
        } else {
            setParentNode(nullptr);
            return false;
        }
    }
    if (outError && !outError->isNull()) {
        setParentNode(nullptr);
        return false;
    }
    return true;
}

std::shared_ptr<platform::XMLElement> KPFilterNode::XMLElement()
{
    const QString logicalAnd = _logicalAnd ? QStringLiteral("-1") : QStringLiteral("0");
    if (isGroup()) {
        (void)uniqueId();
        auto element = elementRenamed(KPNode::XMLElement(), groupElement);
        element->setAttribute(QStringLiteral("Name"), _name.isNull() ? QStringLiteral("") : _name);
        // A nested group combines with the filters before it like a
        // condition does, so it keeps its AND or OR.
        element->setAttribute(QStringLiteral("LogicalAnd"), logicalAnd);
        // Written even when the group is empty, because the reader needs it to recognise a group.
        auto list = platform::XMLElement::create(listElement);
        for (const auto &filter : filters())
            if (auto child = filter->XMLElement())
                list->addChild(child);
        element->addChild(list);
        return element;
    }
    const TypeInfo &info = typeInfo(_type);
    if (info.element.isEmpty())
        return nullptr;
    auto element = platform::XMLElement::create(info.element);
    element->setAttribute(QStringLiteral("PropertyName"), info.propertyName);
    // An unset value writes no Value attribute, which reads back as unset.
    if (const auto *text = std::get_if<QString>(&_value))
        element->setAttribute(QStringLiteral("Value"), *text);
    else if (const auto *names = std::get_if<QStringList>(&_value))
        element->setAttribute(QStringLiteral("Value"), names->join(QLatin1Char(';')));
    else if (const auto *date = std::get_if<QNDateTime>(&_value))
        element->setAttribute(QStringLiteral("Value"), QString::number(dateToXML(*date)));
    if (isDateType())
        element->setAttribute(QStringLiteral("FormatResolution"), QString::number(_formatResolution));
    element->setAttribute(QStringLiteral("LogicalAnd"), logicalAnd);
    element->setAttribute(QStringLiteral("Condition"), QString::number(conditionFromOp(_op)));
    return element;
}

std::shared_ptr<KPFilterNode> KPFilterNode::filterWithPowerFilterDocument(
    const platform::XMLDocument &document)
{
    const auto root = document.rootElement();
    if (!root || root->name() != QLatin1String("PowerFilter"))
        return nullptr;
    const auto element = root->firstElementForName(groupElement);
    if (!element)
        return nullptr;
    auto filter = std::make_shared<KPFilterNode>(Uninitialised {});
    platform::Error error;
    // Read without a parent; a failure of any kind gives null and the error's details are dropped.
    return filter->initWithParentXMLElement(nullptr, *element, &error) ? filter : nullptr;
}

// Wraps the filter's own element in a "PowerFilter" root. filterWithPowerFilterDocument looks
// there for a "filter" element, which is what XMLElement gives for a group.
std::shared_ptr<platform::XMLDocument> KPFilterNode::filterPowerDocument()
{
    auto element = XMLElement();
    if (!element)
        return nullptr;
    element->setAttribute(QStringLiteral("Owner.ref"), mainDocumentRef);
    auto root = platform::XMLElement::create(QStringLiteral("PowerFilter"));
    root->addChild(element);
    return platform::XMLDocument::createWithRootElement(root);
}
