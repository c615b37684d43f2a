#pragma once

#include "model/KPNode.h"
#include "scheduling/nodes/KPCalendarResource.h"

class KPCalendarNode;
class KPProjectNode;
class KPReferenceNode;

// A task resource of a project document: a person or machine doing work
// (type 1) or a material used up (type 0; an unset type reads 2 and counts as
// material too). Its values live in the property storage; the standard rate
// is kept per hour and shown in the resource's rate unit. A work resource has
// a calendar of its own, derived from the project's, which the project makes
// and hands over through setReferenceForCalendar.
//
//     auto painter = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
//     document->addTaskResource(painter);
//     painter->setStandardRateWithFormat(400, KPTaskResourceNode::RateDay);
//     painter->standardRate();             // 50 an hour with an 8-hour day
//
// Main thread only.
class KPTaskResourceNode : public KPNode, public KPCalendarResource
{
    Q_OBJECT

public:
    enum Type : qint32 { TypeMaterial = 0, TypeWork = 1, TypeUnset = 2 };
    enum RateFormat : qint64 {
        RateMinute = 1,
        RateHour = 2,
        RateDay = 3,
        RateWeek = 4,
        RateMonth = 5,
        RateNone = 6,
        RateYear = 7,
        RatePerUnit = 8,
    };

    // A new work resource.
    KPTaskResourceNode();
    explicit KPTaskResourceNode(Uninitialised);
    ~KPTaskResourceNode() override;

    // A new work resource with its unique id made at once.
    static std::shared_ptr<KPTaskResourceNode> taskResourceWithName(const QString &name);

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    // Stored values.
    Q_INVOKABLE QString name() override;
    void setName(const QString &name);
    Q_INVOKABLE QString address();
    void setAddress(const QString &address);
    Q_INVOKABLE QString materialLabel();
    void setMaterialLabel(const QString &label);
    Q_INVOKABLE qint32 type();
    // A change of type changes which calendars the project needs: announced as "type".
    void setType(qint32 type);
    bool isWorkResource() override { return type() == TypeWork; }
    // Per hour for a work resource, per unit for a material.
    Q_INVOKABLE double standardRate();
    void setStandardRate(double rate);
    Q_INVOKABLE qint64 standardRateFormat();
    void setStandardRateFormat(qint64 format);

    // Rates in the resource's unit, converted through the project's working
    // time; nothing is stored (and 0 is read) while the document has no project.
    void setStandardRateWithFormat(double rate, qint64 format);
    double standardRateUsingFormat();

    // Rate units.
    static QString stringForRateFormat(qint64 code);
    QString stringRateFormat();
    // The first unit of minute..year whose text equals the trimmed, lower-cased
    // text; per unit when none does.
    static qint64 rateFormatForString(const QString &text);

    // A quantity for display: a percentage for a work resource, else the
    // number followed by the material label; held to 0..1 000 000 000.
    static QString unitAsString(double value, qint32 type, const QString &label);
    QString unitAsString(double value);

    // Calendar.
    KPCalendarNode *calendar() override;
    KPReferenceNode *calendarReference() const { return _calendarRef.get(); }
    void setCalendarReference(const std::shared_ptr<KPReferenceNode> &reference);
    void setReferenceForCalendar(KPCalendarNode *calendar) override;

    QString description();
    void notifyChange(const QString &key);
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

private:
    static void registerResourceProperties();
    KPProjectNode *project() const;

    std::shared_ptr<KPReferenceNode> _calendarRef;
};
