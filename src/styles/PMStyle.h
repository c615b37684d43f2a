#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <typeinfo>

class PMContext;
class PMContextNode;
class PMProperty;
class PMReference;
class PMStorage;
class PMStyleNode;
class QNBroadcastObserver;

// Text alignment as the facades hand it out; stored as the codes 0 left,
// 1 centre, 2 right, 3 justified (natural is written as 0xFFFFFFFF, which reads
// back as the caller's default).
enum class PMTextAlignment { Left, Right, Center, Justified, Natural };

// The text attributes a facade reads from its text-style keys. Absent members
// were neither stored nor given as defaults.
struct PMTextAttributes
{
    std::optional<QFont> font;
    // The paragraph style: all a style keeps of it is its alignment.
    std::optional<PMTextAlignment> alignment;
    std::optional<QColor> foregroundColor;
    std::optional<QColor> backgroundColor;
    bool underline = false;
    bool strikethrough = false;

    bool operator==(const PMTextAttributes &) const = default;
};

// A style facade: a short-lived typed view of the settings of one node, read
// through the document's resolver, or of a bare storage, under an optional key
// prefix.
//
//     auto branch = PMStyle::styleWithStyle<PMBranchStyle>(node->style());
//     branch->setBranchLineWidth(2);          // into the node's own storage
//     float width = branch->branchLineWidth(); // resolved, or the default
//
// Names beginning with "." are completed by the prefix ("branchshape" +
// ".fillcolor1"); other names are full keys. Every getter carries its default.
// A facade keeps no values, so it always shows the node's current state.
// Writes go through the node's storage: undo and change messages follow as
// for any property. Main thread only.
class PMStyle
{
public:
    PMStyle() = default;
    virtual ~PMStyle();
    PMStyle(const PMStyle &) = delete;
    PMStyle &operator=(const PMStyle &) = delete;

    // A facade over nothing: every read gives the default, every write is dropped.
    static std::shared_ptr<PMStyle> style() { return std::make_shared<PMStyle>(); }

    // Over a resolver and a node. Without a resolver, a document node's own
    // default resolver serves; any other node without one is a failure.
    template <class T = PMStyle>
    static std::shared_ptr<T> styleWithContext(
        PMContext *context, PMContextNode *node, const QString &prefix = {})
    {
        auto style = std::make_shared<T>();
        PMStyle &base = *style;
        base.initWithContext(context, node, prefix);
        base.postInit();
        return style;
    }
    // Over a bare storage, searched first and taking every write.
    template <class T = PMStyle>
    static std::shared_ptr<T> styleWithStorage(
        const std::shared_ptr<PMStorage> &storage, const QString &prefix = {})
    {
        auto style = std::make_shared<T>();
        PMStyle &base = *style;
        base.initWithStorage(storage, prefix);
        base.postInit();
        return style;
    }
    template <class T = PMStyle> static std::shared_ptr<T> styleWithEmptyStorage()
    {
        return styleWithStorage<T>(emptyStorage());
    }

    // The facade itself when it is exactly of class T, else a copy as T.
    template <class T>
    static std::shared_ptr<T> styleWithStyle(const std::shared_ptr<PMStyle> &style)
    {
        requireStyle(style.get());
        if (typeid(*style) == typeid(T))
            return std::static_pointer_cast<T>(style);
        return copyAs<T>(*style);
    }
    // A copy as T with another prefix: one beginning with "." is appended to
    // the copied prefix, any other replaces it, an empty one removes it, none
    // keeps it.
    template <class T>
    static std::shared_ptr<T> styleWithStylePrefix(
        const PMStyle &style, const std::optional<QString> &prefix)
    {
        auto copy = newByCopyingStyle<T>(style);
        if (prefix)
            copy->PMStyle::_prefix = combinedPrefix(style._prefix, *prefix);
        static_cast<PMStyle &>(*copy).postInit();
        return copy;
    }
    // A copy as T over another node.
    template <class T>
    static std::shared_ptr<T> styleWithStyleNode(const PMStyle &style, PMContextNode *node)
    {
        auto copy = newByCopyingStyle<T>(style);
        copy->PMStyle::_node = node;
        static_cast<PMStyle &>(*copy).postInit();
        return copy;
    }
    // A copy as T, not post-initialised.
    template <class T> static std::shared_ptr<T> newByCopyingStyle(const PMStyle &style)
    {
        auto copy = std::make_shared<T>();
        static_cast<PMStyle &>(*copy).copyFrom(style);
        return copy;
    }

    PMContext *context() const { return _context; }
    PMContextNode *node() const { return _node; }
    const std::shared_ptr<PMStorage> &storage() const { return _storage; }
    void setStorage(const std::shared_ptr<PMStorage> &storage) { _storage = storage; }
    const std::shared_ptr<PMStyle> &defaults() const { return _defaults; }
    void setDefaults(const std::shared_ptr<PMStyle> &defaults) { _defaults = defaults; }
    const QString &prefix() const { return _prefix; }
    void setPrefix(const QString &prefix) { _prefix = prefix; }

    // The node when it is of that kind, else null.
    PMContextNode *documentNode() const;
    PMContextNode *branchNode() const;
    // Links, attachments, notes and connections (a connection is a reference too).
    PMContextNode *referenceNode() const;
    PMContextNode *pictureNode() const;

    // The class name, followed by "." and the prefix when there is one.
    QString styleName() const;
    virtual const char *className() const { return "PMStyle"; }

    virtual void reload() { }
    // The keys the facade's class names for others to use.
    virtual QStringList allAttributeNames() const { return {}; }

    // The full key of an attribute name.
    QString p(const QString &name) const;

    std::shared_ptr<PMProperty> attributePropertyByName(
        const QString &name, const QString &defaultsKey = {}) const;
    std::shared_ptr<PMProperty> attributeProperty(PMReference *ref) const;
    std::shared_ptr<PMProperty> makeAttributePropertyWithName(const QString &name) const;
    QVariant attribute(const QString &name) const;
    // An invalid value removes the attribute's value, so the style parts and
    // defaults decide again.
    void setValueForAttribute(const QVariant &value, const QString &name) const;
    void removeAttribute(const QString &name) const { setValueForAttribute({}, name); }
    void clearAttributes() const;

    // Registers the observer with the resolver's document node and, when
    // the facade shows another node, with that node too; removing undoes both.
    void addObserver(QNBroadcastObserver *observer) const;
    void removeObserver(QNBroadcastObserver *observer) const;

    void suspendNotify() { ++_notifyDisabled; }
    void resumeNotify();

    QString stringAttribute(const QString &name, const QString &value) const;
    bool boolAttribute(const QString &name, bool value) const;
    qint64 integerAttribute(const QString &name, qint64 value) const;
    float floatAttribute(const QString &name, float value) const;
    QColor colorAttribute(const QString &name, const QColor &value) const;
    std::optional<QFont> fontAttribute(
        const QString &name, const std::optional<QFont> &value) const;
    PMTextAlignment alignmentAttribute(const QString &name, PMTextAlignment value) const;
    std::optional<PMTextAlignment> paragraphStyleAttribute(
        const QString &name, const std::optional<PMTextAlignment> &value) const;
    PMTextAttributes textStyleAttribute(const QString &name, const PMTextAttributes &value) const;

    void setStringForAttribute(const QString &value, const QString &name) const;
    void setBoolForAttribute(bool value, const QString &name) const;
    void setIntegerForAttribute(qint64 value, const QString &name) const;
    void setFloatForAttribute(float value, const QString &name) const;
    void setColorForAttribute(const QColor &value, const QString &name) const;
    void setFontForAttribute(const std::optional<QFont> &value, const QString &name) const;
    void setAlignmentForAttribute(PMTextAlignment value, const QString &name) const;
    void setParagraphStyleForAttribute(
        const std::optional<PMTextAlignment> &value, const QString &name) const;
    void setTextStyleForAttribute(const PMTextAttributes &value, const QString &name) const;

    // While one lives, the reads of every facade note the keys they ask and
    // whether each answer could differ between nodes of the same level: one
    // the node, its title or its groups hold could, and so could a computed
    // value, one followed to another key and one of another node (a "parent."
    // key). An answer of the document's own settings or of the style parts'
    // level defaults cannot. Lets a caller that read one node's values hand
    // them to similar nodes. Main thread only; scopes do not nest.
    class ReadRecorder
    {
    public:
        ReadRecorder();
        ~ReadRecorder();
        ReadRecorder(const ReadRecorder &) = delete;
        ReadRecorder &operator=(const ReadRecorder &) = delete;

        const QList<PMReference *> &references() const { return _references; }
        // The keys read that another node of the level may hold itself: the
        // document's own settings left out, sorted by address, each once (as
        // holdsOwnValues takes them).
        QList<PMReference *> nodeReferences() const;
        bool levelWide() const { return _levelWide; }
        // Whether reads of this thread are being recorded: recorders do not nest.
        static bool isRecording();
        void record(PMReference *asked, const PMProperty *found);
        // For a facade that reads a node's value past its attributes.
        static void readDependsOnNode();

    private:
        QList<PMReference *> _references;
        bool _levelWide = true;
    };

    // Whether the node, or a node keeping some of its keys (a branch's title),
    // holds a value of any of the keys (sorted by address; the document's own
    // keys left out) itself, or has a group of its own among the groups of
    // the style parts: then its reads may differ from those of another node
    // of its level.
    static bool holdsOwnValues(PMContextNode *node, const QList<PMReference *> &sortedReferences,
        const QSet<QString> &styleGroups);

    static PMTextAlignment textAlignmentFromZTAlignment(quint32 code);
    static quint32 ZTAlignmentFromTextAlignment(PMTextAlignment alignment);

protected:
    void initWithContext(PMContext *context, PMContextNode *node, const QString &prefix);
    void initWithStorage(const std::shared_ptr<PMStorage> &storage, const QString &prefix);
    // Runs once after creation and copying: subclasses choose their prefix here.
    virtual void postInit();
    // Reports, once per key, the keys of allAttributeNames the definitions
    // table lacks.
    void checkAttributeNames() const;

    // Stores with the storage's change report suspended: for values a read
    // fills in, which are no edit of the user's.
    void setValueForAttributeSilently(const QVariant &value, const QString &name) const;

    // A sub-style sharing this facade's node, storage and defaults.
    template <class T> std::shared_ptr<T> subStyle(const std::optional<QString> &prefix) const
    {
        return styleWithStylePrefix<T>(*this, prefix);
    }
    // The sub-style kept in `slot`, made on first use.
    template <class T>
    const std::shared_ptr<T> &subStyleOnce(
        std::shared_ptr<T> &slot, const std::optional<QString> &prefix) const
    {
        if (!slot)
            slot = subStyle<T>(prefix);
        return slot;
    }
    // Passes reload on to the sub-styles made so far.
    static void reloadAll(std::initializer_list<PMStyle *> styles)
    {
        for (PMStyle *style : styles) {
            if (style)
                style->reload();
        }
    }

private:
    template <class T> static std::shared_ptr<T> copyAs(const PMStyle &style)
    {
        auto copy = newByCopyingStyle<T>(style);
        static_cast<PMStyle &>(*copy).postInit();
        return copy;
    }
    void copyFrom(const PMStyle &style);
    static void requireStyle(const PMStyle *style);
    static QString combinedPrefix(const QString &current, const QString &prefix);
    static std::shared_ptr<PMStorage> emptyStorage();
    // The document node of the resolver, and the facade's node when it is another.
    QList<PMStyleNode *> observedNodes() const;

    PMContext *_context = nullptr;
    PMContextNode *_node = nullptr;
    qint64 _notifyDisabled = 0;
    std::shared_ptr<PMStorage> _storage;
    std::shared_ptr<PMStyle> _defaults;
    QString _prefix;
};

// Stored geometry is y-down, layout and views work y-up; each flip is its own inverse.
QPointF convertFromZTPoint(QPointF point);
QPointF convertFromKPPoint(QPointF point);
QRectF convertFromZTRect(const QRectF &rect);
QRectF convertFromKPRect(const QRectF &rect);
