#pragma once

#include "model/KPNode.h"
#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <optional>

class KPReferenceNode;
class KPTaskResourceNode;

// One resource working on (or used by) a task: a child of the task node that
// records the units of the resource taken, the work they do and what it
// costs. The resource is held through a "resource:" reference resolved in the
// document, so a copy or an undone deletion finds it again by id.
//
//     auto assignment = std::make_shared<KPResourceAssignmentNode>(painter.get());
//     assignment->setParentNode(task);
//     assignment->setUnits(0.5);   // halves the work already planned
//
// Main thread only.
class KPResourceAssignmentNode : public KPNode
{
    Q_OBJECT

public:
    KPResourceAssignmentNode();
    explicit KPResourceAssignmentNode(Uninitialised);
    explicit KPResourceAssignmentNode(KPTaskResourceNode *resource);
    explicit KPResourceAssignmentNode(const QString &resourceId);
    ~KPResourceAssignmentNode() override;

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    // The resource.
    KPTaskResourceNode *taskResource() const;
    KPReferenceNode *taskResourceReference() const { return _resource.get(); }
    KPReferenceNode *setReferenceForTaskResource(KPTaskResourceNode *resource);
    KPReferenceNode *setReferenceForTaskResourceID(const QString &resourceId);
    void setTaskResourceReference(const std::shared_ptr<KPReferenceNode> &reference);

    // Units: a share of a work resource (1 is 100 %), a quantity of a material;
    // held to 0 to maximumUnits.
    static constexpr double maximumUnits = 1e9;
    Q_INVOKABLE double units();
    void setUnits(double units) { setUnitsEvaluate(units, true); }
    void setUnitsWithoutEvaluate(double units) { setUnitsEvaluate(units, false); }
    // Evaluating under a task scales the work with the units.
    void setUnitsEvaluate(double units, bool evaluate);
    // The empty text without a resource; type -1 takes the resource's own.
    QString unitsAsStringForResourceType(qint32 type);
    // Typed units are not accepted: nothing changes.
    bool setUnitsStringEvaluate(const QString &, bool) { return false; }
    bool setUnitsString(const QString &) { return false; }

    // Work; the setters announce "work", "remainingWork", "actualWork".
    Q_INVOKABLE QNTimeSpanTask work();
    Q_INVOKABLE QNTimeSpanTask remainingWork();
    Q_INVOKABLE QNTimeSpanTask actualWork();
    void setWork(const QNTimeSpanTask &work);
    void setRemainingWork(const QNTimeSpanTask &work);
    void setActualWork(const QNTimeSpanTask &work);
    double workDuration() { return work().duration(); }
    double remainingWorkDuration() { return remainingWork().duration(); }
    double actualWorkDuration() { return actualWork().duration(); }
    void setWorkDuration(double seconds);
    void setRemainingWorkDuration(double seconds);
    void setActualWorkDuration(double seconds);

    // Costs, stored by the task's computation; no announcement of their own.
    Q_INVOKABLE double cost();
    Q_INVOKABLE double remainingCost();
    Q_INVOKABLE double actualCost();
    void setCost(double cost);
    void setRemainingCost(double cost);
    void setActualCost(double cost);

    // Dates: the begin never falls after the end; clearing the begin clears both.
    std::optional<QNDateTime> beginDate();
    std::optional<QNDateTime> endDate();
    void setBeginDate(const std::optional<QNDateTime> &date);
    void setEndDate(const std::optional<QNDateTime> &date);

    void notifyChange(const QString &key);
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

private:
    static void registerAssignmentProperties();
    QNTimeSpanTask spanProperty(const char *key);
    void setSpanProperty(const char *key, const QNTimeSpanTask &span, const QString &change);
    std::optional<QNDateTime> dateProperty(const char *key);

    std::shared_ptr<KPReferenceNode> _resource;
};
