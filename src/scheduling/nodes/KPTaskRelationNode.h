#pragma once

#include "model/KPNode.h"
#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <QHash>
#include <optional>

class KPReferenceNode;
class KPTaskNode;

// One dependency link between two tasks. The link is a child of its
// successor task and names its predecessor through a "task:" reference; it
// carries the link type, a lag (seconds, or a percentage of the predecessor's
// duration for percent formats) and the lag's duration format:
//
//     auto link = std::make_shared<KPTaskRelationNode>();
//     link->setLinkType(KPTaskRelationNode::StartToStart);
//     link->setPredecessorTask(design);
//     build->addTaskRelation(link);
//     link->validStartTime();     // the earliest begin the link allows
//
// Main thread only.
class KPTaskRelationNode : public KPNode
{
    Q_OBJECT

public:
    enum LinkType : qint32 {
        FinishToFinish = 0,
        FinishToStart = 1,
        StartToFinish = 2,
        StartToStart = 3,
    };

    bool isTaskRelation() const override { return true; }

    static constexpr qint32 predecessorReferenceType = 6;
    static constexpr qint32 successorReferenceType = 7;

    KPTaskRelationNode();
    explicit KPTaskRelationNode(Uninitialised);
    ~KPTaskRelationNode() override;

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    // Link type names.
    static QString stringFromLinkType(qint32 type, bool shortName);
    static QString stringFromLinkType(qint32 type) { return stringFromLinkType(type, false); }
    static const QHash<QString, qint32> &linkTypesMap();
    static bool isValidLinkTypeForString(const QString &text);
    static qint32 linkTypeFromString(const QString &text);

    // The tasks.
    KPReferenceNode *predecessorTaskRef() const { return _predecessor.get(); }
    void setPredecessorTaskRef(const std::shared_ptr<KPReferenceNode> &reference);
    KPTaskNode *predecessorTask() const;
    void setPredecessorTask(KPTaskNode *task);
    KPTaskNode *successorTask() const;
    void setSuccessorTask(KPTaskNode *) { }
    bool linkTaskToTask(KPTaskNode *successor, KPTaskNode *predecessor);

    // Type and lag.
    qint32 linkType() const { return _linkType; }
    void setLinkType(qint32 type);
    const QNTimeSpanTask &span() const { return _span; }
    void setSpan(const QNTimeSpanTask &span) { _span = span; }
    qint32 durationFormat() const { return _durationFormat; }
    void setDurationFormat(qint32 format) { _durationFormat = format; }
    double duration() const { return _span.duration(); }
    void setDuration(double seconds);
    bool isElapsed() const;
    bool isEstimated() const;
    QNTimeSpanTask lag() const;

    // The date the link requires of its successor's begin.
    QNDateTime validStartTime() const { return validStartTimeUsePredecessor(true); }
    QNDateTime validStartTimeUsePredecessor(bool usePredecessor) const;
    QNDateTime addLagTime(const QNDateTime &date) const;

    void notifyChange(const QString &key);
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

    static std::shared_ptr<KPReferenceNode> makePredecessorReference(const QString &taskId);

private:
    std::shared_ptr<KPReferenceNode> _predecessor;
    qint32 _linkType = FinishToStart;
    QNTimeSpanTask _span;
    qint32 _durationFormat = 21;
};
