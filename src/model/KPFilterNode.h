#pragma once

#include "dates/QNDateTime.h"
#include "model/KPNode.h"

#include <QStringList>
#include <variant>

namespace platform {
class XMLDocument;
} // namespace platform

// One filter of a document's filter set: a group that combines its
// sub-filters, or a condition on one thing of a branch (title, note text,
// task start or end date, icons).
//
//     auto group = std::make_shared<KPFilterNode>();          // a group
//     auto words = std::make_shared<KPFilterNode>();
//     words->setType(KPFilterNode::BranchTextType);
//     words->setValue(QStringLiteral("budget"));              // contains "budget"
//     group->addFilter(words);
//     group->matchesNode(branch);
//
// The operator's units digit chooses the test; 100 more negates it. Each
// sub-filter combines with the result of those before it in its group by its
// own AND/OR flag. Every edit is one undo step "Filter" and is announced to
// the document's observers and up the parent chain. Main thread only.
class KPFilterNode : public KPNode
{
    Q_OBJECT

public:
    enum Type : qint32 {
        AggregateType = 0,
        BranchTextType = 1,
        BranchCommentType = 2,
        StartDateType = 3,
        EndDateType = 4,
        BranchIconsType = 5,
    };
    static constexpr qint32 Negated = 100;

    using FilterList = QList<std::shared_ptr<KPFilterNode>>;
    // A group's sub-filters, a text, a date or icon names; none when unset.
    using Value = std::variant<std::monostate, FilterList, QString, QNDateTime, QStringList>;

    KPFilterNode();
    explicit KPFilterNode(Uninitialised);
    ~KPFilterNode() override;

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;
    // Reads "filter" (a group), "stringfilter", "datefilter" or "iconfilter";
    // any other element gives false without an error.
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;
    std::shared_ptr<platform::XMLElement> XMLElement() override;

    // Power filter documents ("PowerFilter" root) hold one filter.
    static std::shared_ptr<KPFilterNode> filterWithPowerFilterDocument(
        const platform::XMLDocument &document);
    std::shared_ptr<platform::XMLDocument> filterPowerDocument();

    // The "Condition" numbers of the XML and the operators they stand for.
    static qint32 opFromCondition(qint32 condition);
    static qint32 conditionFromOp(qint32 op);

    QString name() const { return _name; }
    void setName(const QString &name);
    qint32 type() const { return _type; }
    void setType(qint32 type);
    qint32 op() const { return _op; }
    // Limits the operator to those the filter's type knows.
    void setOp(qint32 op);
    const Value &value() const { return _value; }
    // Converts the value to what the type holds first (text parsed as a
    // date, anything as text, a list of filters or names as given).
    void setValue(const Value &value);
    // The value as text, as a group names itself after a condition.
    QString valueDescription() const;

    // Groups.
    FilterList filters() const;
    void addFilter(const std::shared_ptr<KPFilterNode> &filter);
    void removeFilter(const std::shared_ptr<KPFilterNode> &filter);
    KPFilterNode *hasEmptyFilter() const;
    KPFilterNode *filterForName(const QString &name) const;

    // Icon conditions.
    QStringList iconNames() const;
    void addIconName(const QString &name);
    void removeIconName(const QString &name);
    void removeAllIcons();

    bool matchesNode(KPNode *node) const;
    // True when the filter tests nothing.
    bool isEmpty() const;

    // Plain stores: no undo step, no message.
    bool logicalAnd() const { return _logicalAnd; }
    void setLogicalAnd(bool logicalAnd) { _logicalAnd = logicalAnd; }
    qint32 formatResolution() const { return _formatResolution; }
    void setFormatResolution(qint32 resolution) { _formatResolution = resolution; }
    qint32 durationFormat() const { return _durationFormat; }
    void setDurationFormat(qint32 format) { _durationFormat = format; }

    KPFilterNode *parentFilter() const;
    void notifyChange(const QString &key);
    void notifyChangeOfSubfilter(const QString &key, KPFilterNode *filter);

    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

private:
    std::shared_ptr<KPFilterNode> sharedFilter();
    bool isGroup() const { return _type == AggregateType; }
    bool isDateType() const { return _type == StartDateType || _type == EndDateType; }
    bool isTextType() const { return _type == BranchTextType || _type == BranchCommentType; }
    bool requireType(qint32 type) const;
    Value convertedValue(const Value &value) const;
    void storeValue(Value value, const QString &change);
    void registerValueUndo(const QString &actionName);
    bool matchesIcons(KPNode *node) const;
    std::optional<QNDateTime> dateFromXML(qint64 number) const;
    qint64 dateToXML(const QNDateTime &date) const;

    QString _name;
    qint32 _type = AggregateType;
    qint32 _op = 0;
    Value _value;
    bool _logicalAnd = true;
    qint32 _formatResolution = 2;
    qint32 _durationFormat = 0;
};
