/*
 * Resolves style keys to properties and converts their values to and from typed results. A facade
 * is set up on a storage, or on a context with an optional node, and p() turns each dotted name
 * into a full key. Reads try the storage, then the context, then the facade in _defaults, and end
 * at the caller's default; writes go to the storage or, without one, to the context. While a
 * ReadRecorder lives, reads on its thread also report which keys were asked for and whether the
 * answer may hold for more than one node.
 */
#include "styles/PMStyle.h"

#include "styles/PMStyleNode.h"

#include "foundation/text/FontList.h"
#include "foundation/QNLogger.h"
#include "platform/Assertion.h"
#include "platform/UserDefaults.h"
#include "properties/PMContext.h"
#include "properties/PMContextNode.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMPropertyEx.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"

#include <QFontDatabase>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>

namespace {
namespace pmstyle {

    // Writes made while the facade is suspended reach the storage silently.
    class SilentWrite
    {
    public:
        // When not silent the pointer stays null, so the destructor resumes only what this object
        // suspended.
        SilentWrite(PMStorage *storage, bool silent)
            : _storage(silent ? storage : nullptr)
        {
            if (_storage)
                _storage->suspendNotify();
        }
        ~SilentWrite()
        {
            if (_storage)
                _storage->resumeNotify();
        }
        // A copy would resume the same storage a second time.
        SilentWrite(const SilentWrite &) = delete;
        SilentWrite &operator=(const SilentWrite &) = delete;

    private:
        PMStorage *_storage;
    };

    // Private families are the system's own and not meant for users to pick, so they count as
    // missing and fontAttribute() looks for a similar family instead.
    bool isInstalledFamily(const QString &name)
    {
        return QFontDatabase::hasFamily(name) && !QFontDatabase::isPrivateFamily(name);
    }

    QFont fontWithTraits(const QString &family, float size, bool bold, bool italic)
    {
        QFont font(family);
        font.setPointSizeF(size);
        font.setBold(bold);
        font.setItalic(italic);
        return FontList::withFallbacks(font);
    }

    // The code of an alignment read from a number, as an unsigned 32-bit code.
    constexpr quint32 naturalCode = 0xFFFFFFFFu;

    // The recorder of this thread's reads of the moment, if any: reads made
    // on another thread at the same time are not the recorded node's.
    thread_local PMStyle::ReadRecorder *recorder = nullptr;

} // namespace pmstyle
} // namespace

PMStyle::~PMStyle() = default;

// Gives null for a null node and for a node that is not a style node.
PMStyleNode *PMStyleNode::of(PMContextNode *node)
{
    return dynamic_cast<PMStyleNode *>(node);
}

// A style node names its own kind; the flags are asked only of other nodes, document first, then
// branch, then connection.
PMStyleNode::Kind PMStyleNode::kindOf(PMContextNode *node)
{
    if (!node)
        return Kind::Other;
    if (PMStyleNode *styled = of(node))
        return styled->styleNodeKind();
    if (node->isDocument())
        return Kind::Document;
    if (node->isBranch())
        return Kind::Branch;
    if (node->isConnection())
        return Kind::Connection;
    return Kind::Other;
}

void PMStyle::initWithContext(PMContext *context, PMContextNode *node, const QString &prefix)
{
    // A missing context may be supplied by the node itself, so a style node can be passed alone.
    // The assertion fails only when that gives nothing either.
    if (!context) {
        PMStyleNode *styled = PMStyleNode::of(node);
        context = styled ? styled->styleDefaultContext() : nullptr;
    }
    if (!context)
        platform::failedParameterAssertion("context != nil", __FILE__, __LINE__);
    _context = context;
    _node = node;
    _prefix = prefix;
}

void PMStyle::initWithStorage(const std::shared_ptr<PMStorage> &storage, const QString &prefix)
{
    if (!storage)
        platform::failedParameterAssertion("storage != nil", __FILE__, __LINE__);
    _storage = storage;
    _prefix = prefix;
}

std::shared_ptr<PMStorage> PMStyle::emptyStorage()
{
    return PMStorage::storage();
}

// Both facades then work on the same context, node and storage. The suspension count is left out:
// copying from a suspended facade does not silence this one.
void PMStyle::copyFrom(const PMStyle &style)
{
    _context = style._context;
    _node = style._node;
    _storage = style._storage;
    _defaults = style._defaults;
    _prefix = style._prefix;
}

void PMStyle::requireStyle(const PMStyle *style)
{
    if (!style)
        platform::failedParameterAssertion("style != nil", __FILE__, __LINE__);
}

// A prefix without a leading dot replaces the current one; with a dot it extends it, so "title"
// and ".font" give "title.font". There must be something to extend.
QString PMStyle::combinedPrefix(const QString &current, const QString &prefix)
{
    if (!prefix.startsWith(QLatin1Char('.')))
        return prefix;
    if (current.isEmpty())
        platform::failedParameterAssertion("extraPrefix == NO", __FILE__, __LINE__);
    return current + prefix;
}

// className() is virtual, so this has to run after the derived object is built. Called from the
// PMStyle constructor it would not see the derived class's name.
void PMStyle::postInit()
{
    checkAttributeNames();
}

void PMStyle::checkAttributeNames() const
{
    // Reported once per class: the keys of a class do not change.
    static QSet<QString> checkedClasses;
    // The name stands for the class here, so two classes returning the same className() would be
    // checked as one.
    const QString name = QString::fromLatin1(className());
    if (checkedClasses.contains(name))
        return;
    checkedClasses.insert(name);
    for (const QString &key : allAttributeNames()) {
        PMReference *ref = PMDefinition::shared().reference(key);
        if (!ref->f_warning())
            continue;
        PMDefinition::logger().debug(
            QStringLiteral("UNKNOWN PROPERTY %1 FOR STYLE %2").arg(key, name));
        // attributePropertyByName() tests the same flag, so clearing it also keeps the first read
        // of this key from logging again.
        ref->setF_warning(false);
    }
}

PMContextNode *PMStyle::documentNode() const
{
    return PMStyleNode::kindOf(_node) == PMStyleNode::Kind::Document ? _node : nullptr;
}

PMContextNode *PMStyle::branchNode() const
{
    return PMStyleNode::kindOf(_node) == PMStyleNode::Kind::Branch ? _node : nullptr;
}

// Connections count as references here, so callers need not ask for both kinds.
PMContextNode *PMStyle::referenceNode() const
{
    const PMStyleNode::Kind kind = PMStyleNode::kindOf(_node);
    return kind == PMStyleNode::Kind::Reference || kind == PMStyleNode::Kind::Connection ? _node
                                                                                          : nullptr;
}

PMContextNode *PMStyle::pictureNode() const
{
    return PMStyleNode::kindOf(_node) == PMStyleNode::Kind::Picture ? _node : nullptr;
}

// With prefix "title" a font facade is called "PMFontStyle.title", and without a prefix just
// "PMFontStyle".
QString PMStyle::styleName() const
{
    const QString name = QString::fromLatin1(className());
    return _prefix.isEmpty() ? name : QStringLiteral("%1.%2").arg(name, _prefix);
}

// Suspensions are counted, so writes stay silent until each one has been resumed. A resume without
// a matching suspension fails the assertion; a negative count would swallow a later suspension.
void PMStyle::resumeNotify()
{
    if (_notifyDisabled <= 0)
        platform::failedParameterAssertion("_notifyDisabled > 0", __FILE__, __LINE__);
    --_notifyDisabled;
}

// A name with a leading dot is relative: ".font.size" under "title" becomes "title.font.size". Any
// other name is already a full key and needs no prefix.
QString PMStyle::p(const QString &name) const
{
    if (!name.startsWith(QLatin1Char('.')))
        return name;
    if (_prefix.isEmpty())
        platform::failedParameterAssertion("_prefix != nil", __FILE__, __LINE__);
    return _prefix + name;
}

// Returns null when no value is found, which the typed reads take as the signal to use their
// default. With a defaultsKey this const read can also write to the document.
std::shared_ptr<PMProperty> PMStyle::attributePropertyByName(
    const QString &name, const QString &defaultsKey) const
{
    PMReference *ref = PMReference::referenceByName(p(name));
    if (ref->f_warning()) {
        PMDefinition::logger().debug(
            QStringLiteral("unknown property '%1' for style %2")
                .arg(ref->propertyName(), QString::fromLatin1(className())));
        ref->setF_warning(false);
    }
    std::shared_ptr<PMProperty> found = attributeProperty(ref);
    if (found || defaultsKey.isEmpty())
        return found;
    // The user's preference becomes the document's own value on first read.
    // It is no edit of the user's: it leaves no undo step and sends no message.
    const QVariant preference = platform::UserDefaults::standard().object(defaultsKey);
    // Without a usable preference nothing is written, and the caller's default applies.
    if (!PMProperty::isValue(preference))
        return nullptr;
    // Takes the unprefixed name because the write runs it through p() again, arriving at the key
    // of ref. The second lookup then returns the property as the document now holds it.
    setValueForAttributeSilently(preference, name);
    return attributeProperty(ref);
}

void PMStyle::setValueForAttributeSilently(const QVariant &value, const QString &name) const
{
    std::shared_ptr<PMProperty> property = makeAttributePropertyWithName(name);
    if (!property)
        return;
    // Declared after property, so it is destroyed first and notifications resume while the
    // property is still alive.
    const pmstyle::SilentWrite silent(property->storage(), true);
    property->setValue(value);
}

// Takes a complete reference and does the search for all reads. A property that exists but has no
// value counts as absent, so the search moves on to the next source.
std::shared_ptr<PMProperty> PMStyle::attributeProperty(PMReference *ref) const
{
    if (_storage) {
        if (auto found = _storage->property(ref); found && found->hasValue()) {
            if (pmstyle::recorder)
                pmstyle::recorder->record(ref, nullptr);
            return found;
        }
    }
    if (_context) {
        if (auto found = _context->lookupProperty(ref, _node); found && found->hasValue()) {
            if (pmstyle::recorder)
                pmstyle::recorder->record(ref, found.get());
            return found;
        }
    }
    // The defaults facade gets the finished key and goes through the same steps itself, including
    // the recording. Its own prefix plays no part.
    if (_defaults)
        return _defaults->attributeProperty(ref);
    // A miss is recorded too, because the result depends on the key having no value.
    if (pmstyle::recorder && _context)
        pmstyle::recorder->record(ref, nullptr);
    return nullptr;
}

// Tells whether any of the given keys has a value kept for this node, rather than one it would get
// from elsewhere. The references must be sorted the way ReadRecorder::nodeReferences() returns
// them, since the list is passed on to the storage as sorted.
bool PMStyle::holdsOwnValues(PMContextNode *node, const QList<PMReference *> &sortedReferences,
    const QSet<QString> &styleGroups)
{
    if (!node)
        return false;
    // The node and its title node are always searched; the loop below adds the nodes that hold
    // keys of other classes.
    QVarLengthArray<PMContextNode *, 4> holders { node };
    if (PMContextNode *title = node->contextTitleNode())
        holders.append(title);
    PMPropertyEx *hooks = PMPropertyEx::of(node->contextObject());
    for (PMReference *ref : sortedReferences) {
        // Keys of a class the node is not (a task's, say) live with another node.
        if (!hooks || !ref->targetClass())
            continue;
        PMContextNode *holder = PMContextNode::of(hooks->nodeForProperty(ref));
        // Skips holders already listed, and documents, whose values are not this node's own.
        if (holder && !holders.contains(holder) && !holder->isDocument())
            holders.append(holder);
    }
    // Style parts keep a node's values under the id of the node holding the key.
    for (PMContextNode *holder : holders) {
        const std::shared_ptr<PMStorage> &storage = holder->propertyStorage();
        if (storage && storage->holdsValueOfAny(sortedReferences))
            return true;
        if (!styleGroups.isEmpty() && styleGroups.contains(holder->uniqueId()))
            return true;
    }
    return false;
}

// One recorder at a time per thread: they do not nest. It must also be destroyed on the thread
// that created it, because the pointer it resets is thread-local.
PMStyle::ReadRecorder::ReadRecorder()
{
    if (pmstyle::recorder)
        platform::failedParameterAssertion("recorder == nil", __FILE__, __LINE__);
    pmstyle::recorder = this;
}

PMStyle::ReadRecorder::~ReadRecorder()
{
    pmstyle::recorder = nullptr;
}

bool PMStyle::ReadRecorder::isRecording()
{
    return pmstyle::recorder != nullptr;
}

// Returns the recorded keys without those located in the document, sorted by pointer and without
// duplicates. The sort has to come before std::unique, which only drops neighbours that are equal.
QList<PMReference *> PMStyle::ReadRecorder::nodeReferences() const
{
    QList<PMReference *> references = _references;
    references.removeIf(
        [](const PMReference *ref) { return ref->location() == PMLocationDocument; });
    std::sort(references.begin(), references.end());
    references.erase(std::unique(references.begin(), references.end()), references.end());
    return references;
}

// For reads whose result depends on the node in a way record() cannot tell from the key. Does
// nothing when no recorder is active.
void PMStyle::ReadRecorder::readDependsOnNode()
{
    if (pmstyle::recorder)
        pmstyle::recorder->_levelWide = false;
}

// Adds the key to the list and keeps _levelWide up to date. That flag only ever goes from true to
// false here, so one read tied to a node settles it for the whole recording, while keys are still
// collected.
void PMStyle::ReadRecorder::record(PMReference *asked, const PMProperty *found)
{
    _references.append(asked);
    if (!_levelWide)
        return;
    // The document's settings are the same for every node; another node's
    // are not.
    const PMReference *key = asked;
    // Follows the key to the end of its forwarding chain. A step that is neither a document key
    // nor a synonym leads to another node and ends the matter; otherwise key is left at the final
    // reference, which is compared with the found property below.
    for (; key->forward(); key = key->forward()) {
        if (!key->isDocument() && !key->isSynonym()) {
            _levelWide = false;
            return;
        }
    }
    // Nothing found is the facade's default; a bare storage's value is no
    // node's.
    if (!found)
        return;
    // A stored value of the key itself, not computed and not followed.
    _levelWide = found->storage() && found->ref() == key && found->type() != PMValueTypeEval
        && found->type() != PMValueTypeLookup;
}

// Picks the target in the same order as a read, storage before context, but never the defaults
// facade, so a write cannot change shared defaults. Null when the facade has neither, and the
// setters then do nothing.
std::shared_ptr<PMProperty> PMStyle::makeAttributePropertyWithName(const QString &name) const
{
    if (_storage)
        return _storage->makePropertyWithName(p(name));
    if (_context)
        return _context->makePropertyWithName(p(name), _node);
    return nullptr;
}

QVariant PMStyle::attribute(const QString &name) const
{
    const auto found = attributePropertyByName(name);
    return found ? found->value() : QVariant();
}

void PMStyle::setValueForAttribute(const QVariant &value, const QString &name) const
{
    std::shared_ptr<PMProperty> property = makeAttributePropertyWithName(name);
    if (!property)
        return;
    // The guard covers just this write, and is idle unless the facade is suspended.
    const pmstyle::SilentWrite silent(property->storage(), _notifyDisabled > 0);
    property->setValue(value);
}

void PMStyle::clearAttributes() const
{
    if (_storage) {
        _storage->clearAllPropertiesUsingResetStyle(true);
        return;
    }
    if (!_context)
        return;
    // Without a node the facade stands for the whole context, so this clears the style of all
    // nodes, not of one.
    if (_node)
        _context->clearStyleForNode(_node);
    else
        _context->clearStyleForAllNodes();
}

// Lists the context's document and the facade's own node, once if they are the same, so that an
// observer is not added twice. Nodes that are not style nodes are left out.
QList<PMStyleNode *> PMStyle::observedNodes() const
{
    QList<PMStyleNode *> nodes;
    PMContextNode *document = _context ? _context->documentNode() : nullptr;
    if (PMStyleNode *styled = PMStyleNode::of(document))
        nodes.append(styled);
    if (PMStyleNode *styled = _node != document ? PMStyleNode::of(_node) : nullptr)
        nodes.append(styled);
    return nodes;
}

void PMStyle::addObserver(QNBroadcastObserver *observer) const
{
    for (PMStyleNode *node : observedNodes())
        node->styleAddObserver(observer);
}

// The list is worked out again from the present context and node, so remove an observer before
// pointing the facade elsewhere with copyFrom(), or other nodes are asked.
void PMStyle::removeObserver(QNBroadcastObserver *observer) const
{
    for (PMStyleNode *node : observedNodes())
        node->styleRemoveObserver(observer);
}

// Typed reads ----------------------------------------------------------------------

QString PMStyle::stringAttribute(const QString &name, const QString &value) const
{
    const auto found = attributePropertyByName(name);
    return found ? found->stringValue() : value;
}

bool PMStyle::boolAttribute(const QString &name, bool value) const
{
    const auto found = attributePropertyByName(name);
    return found ? found->boolValue() : value;
}

qint64 PMStyle::integerAttribute(const QString &name, qint64 value) const
{
    const auto found = attributePropertyByName(name);
    return found ? found->integerValue() : value;
}

float PMStyle::floatAttribute(const QString &name, float value) const
{
    const auto found = attributePropertyByName(name);
    return found ? found->floatValue() : value;
}

QColor PMStyle::colorAttribute(const QString &name, const QColor &value) const
{
    const auto found = attributePropertyByName(name);
    return found ? found->colorValue() : value;
}

// Builds a font from the keys .size, .name, .bold and .italic below name. The size decides first;
// then an installed family is used as named, a missing name keeps the default font, and anything
// else gets a similar family.
std::optional<QFont> PMStyle::fontAttribute(
    const QString &name, const std::optional<QFont> &value) const
{
    const float size
        = floatAttribute(name + QStringLiteral(".size"), value ? float(value->pointSizeF()) : 0.0f);
    // Sizes below 4 count as unset. With no stored size and no default the size is 0, and the
    // result is nullopt; a stored 3 with a 12 point default returns that default unchanged.
    if (size < 4)
        return value;
    const QString family = stringAttribute(name + QStringLiteral(".name"), {});
    const bool bold = boolAttribute(name + QStringLiteral(".bold"), false);
    const bool italic = boolAttribute(name + QStringLiteral(".italic"), false);
    if (!family.isEmpty() && pmstyle::isInstalledFamily(family))
        return pmstyle::fontWithTraits(family, size, bold, italic);
    if (family.isEmpty() && value) {
        // Without a name the default font keeps its own traits: a bold
        // default stays bold unless the style says otherwise.
        QFont sized = *value;
        sized.setPointSizeF(size);
        // Asks for the property again because bold is false both when stored as false and when
        // absent, and only a stored value may override the default font.
        if (attributePropertyByName(name + QStringLiteral(".bold")))
            sized.setBold(bold);
        if (attributePropertyByName(name + QStringLiteral(".italic")))
            sized.setItalic(italic);
        return sized;
    }
    return pmstyle::fontWithTraits(FontList::similarFamilyForName(family), size, bold, italic);
}

// Unknown codes, including the one for natural alignment, read as Left, so callers that want a
// default must test for it beforehand.
PMTextAlignment PMStyle::textAlignmentFromZTAlignment(quint32 code)
{
    switch (code) {
    case 1:
        return PMTextAlignment::Center;
    case 2:
        return PMTextAlignment::Right;
    case 3:
        return PMTextAlignment::Justified;
    default:
        return PMTextAlignment::Left;
    }
}

quint32 PMStyle::ZTAlignmentFromTextAlignment(PMTextAlignment alignment)
{
    switch (alignment) {
    case PMTextAlignment::Left:
        return 0;
    case PMTextAlignment::Center:
        return 1;
    case PMTextAlignment::Right:
        return 2;
    case PMTextAlignment::Justified:
        return 3;
    case PMTextAlignment::Natural:
        break;
    }
    return pmstyle::naturalCode;
}

PMTextAlignment PMStyle::alignmentAttribute(const QString &name, PMTextAlignment value) const
{
    // Keeps the low 32 bits, so that a missing value (-1) and a natural alignment written as
    // 4294967295 both equal naturalCode and give the caller's default. A stored 2 passes through
    // and gives Right.
    const auto code = quint32(quint64(integerAttribute(name, -1)) & 0xFFFFFFFFu);
    if (code == pmstyle::naturalCode)
        return value;
    return textAlignmentFromZTAlignment(code);
}

std::optional<PMTextAlignment> PMStyle::paragraphStyleAttribute(
    const QString &name, const std::optional<PMTextAlignment> &value) const
{
    const qint64 code = integerAttribute(name + QStringLiteral(".stringalignment"), -1);
    // Negative means no alignment is stored; nullopt can then be returned if that is the caller's
    // default.
    if (code < 0)
        return value;
    return textAlignmentFromZTAlignment(quint32(code));
}

PMTextAttributes PMStyle::textStyleAttribute(
    const QString &name, const PMTextAttributes &value) const
{
    // Starts from an empty result and fills in what passes the tests, so a colour that fails stays
    // unset. The alpha limit applies to the caller's default colours as well: one with alpha 0.05
    // is dropped.
    PMTextAttributes result;
    result.font = fontAttribute(name + QStringLiteral(".font"), value.font);
    result.alignment = paragraphStyleAttribute(name, value.alignment);
    const QColor background = colorAttribute(
        name + QStringLiteral(".bgcolor"), value.backgroundColor.value_or(QColor()));
    const QColor foreground = colorAttribute(
        name + QStringLiteral(".font.color"), value.foregroundColor.value_or(QColor()));
    // Colours too faint to see are left to whoever draws the text.
    if (foreground.isValid() && foreground.alphaF() > 0.1)
        result.foregroundColor = foreground;
    if (background.isValid() && background.alphaF() > 0.1)
        result.backgroundColor = background;
    result.underline = boolAttribute(name + QStringLiteral(".font.underline"), false);
    result.strikethrough = boolAttribute(name + QStringLiteral(".font.strike"), false);
    return result;
}

// Typed writes -----------------------------------------------------------------------

void PMStyle::setStringForAttribute(const QString &value, const QString &name) const
{
    // A null string is written as an invalid variant, but an empty one that is not null is written
    // as a string.
    setValueForAttribute(value.isNull() ? QVariant() : QVariant(value), name);
}

void PMStyle::setBoolForAttribute(bool value, const QString &name) const
{
    setValueForAttribute(QVariant(value), name);
}

void PMStyle::setIntegerForAttribute(qint64 value, const QString &name) const
{
    setValueForAttribute(QVariant(value), name);
}

void PMStyle::setFloatForAttribute(float value, const QString &name) const
{
    setValueForAttribute(QVariant(value), name);
}

void PMStyle::setColorForAttribute(const QColor &value, const QString &name) const
{
    // An invalid colour is written as an invalid variant, not as a colour value.
    setValueForAttribute(value.isValid() ? QVariant(value) : QVariant(), name);
}

// Writes the four keys fontAttribute() reads. Without a font the size becomes 0, which is below
// the limit of 4, so a later read returns its caller's default whatever the other keys hold.
void PMStyle::setFontForAttribute(const std::optional<QFont> &value, const QString &name) const
{
    setFloatForAttribute(value ? float(value->pointSizeF()) : 0.0f, name + QStringLiteral(".size"));
    setStringForAttribute(value ? value->family() : QString(), name + QStringLiteral(".name"));
    setBoolForAttribute(value && value->bold(), name + QStringLiteral(".bold"));
    setBoolForAttribute(value && value->italic(), name + QStringLiteral(".italic"));
}

void PMStyle::setAlignmentForAttribute(PMTextAlignment value, const QString &name) const
{
    setIntegerForAttribute(qint64(ZTAlignmentFromTextAlignment(value)), name);
}

void PMStyle::setParagraphStyleForAttribute(
    const std::optional<PMTextAlignment> &value, const QString &name) const
{
    // No alignment is written as Left, code 0, so a later read finds Left and not its caller's
    // default.
    setAlignmentForAttribute(
        value.value_or(PMTextAlignment::Left), name + QStringLiteral(".stringalignment"));
}

// Writes all parts each time, set or not, as separate writes of single keys. Suspend the facade
// around the call to keep them all silent.
void PMStyle::setTextStyleForAttribute(const PMTextAttributes &value, const QString &name) const
{
    setFontForAttribute(value.font, name + QStringLiteral(".font"));
    setParagraphStyleForAttribute(value.alignment, name);
    setColorForAttribute(
        value.foregroundColor.value_or(QColor()), name + QStringLiteral(".font.color"));
    setColorForAttribute(
        value.backgroundColor.value_or(QColor()), name + QStringLiteral(".bgcolor"));
    setBoolForAttribute(value.underline, name + QStringLiteral(".font.underline"));
    setBoolForAttribute(value.strikethrough, name + QStringLiteral(".font.strike"));
}

// Flips the y axis. Doing it twice gives the point back, so the same function serves both
// directions.
QPointF convertFromZTPoint(QPointF point)
{
    return { point.x(), -point.y() };
}

QPointF convertFromKPPoint(QPointF point)
{
    return convertFromZTPoint(point);
}

QRectF convertFromZTRect(const QRectF &rect)
{
    // After the flip the far edge becomes the origin, so the height is added before negating: y 20
    // with height 40 becomes -60, and converting again gives -(-60 + 40) = 20. Width and height
    // keep their values.
    return { rect.x(), -(rect.y() + rect.height()), rect.width(), rect.height() };
}

QRectF convertFromKPRect(const QRectF &rect)
{
    return convertFromZTRect(rect);
}
