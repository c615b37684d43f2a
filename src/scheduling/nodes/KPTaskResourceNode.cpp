/*
 * Keeps a task resource's values as entries in the property storage it inherits, with only the
 * calendar link held in a member. Both constructors register the property keys before a value is
 * stored under them. Rates are converted through the project's working time on the way in and out,
 * so both directions need a document that has a project. The calendar is held as a reference to an
 * id and looked up in the project on demand, and that reference follows the resource when it is
 * copied, attached, detached, saved or loaded. Changes of type and calendar are announced through
 * notifyChange.
 */
#include "scheduling/nodes/KPTaskResourceNode.h"

#include "properties/PMProperty.h"

#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/text/NumberScanning.h"
#include "foundation/QNBroadcaster.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceNode.h"
#include "properties/PMReference.h"
#include "platform/Bundle.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/KPSchedulingUndo.h"
#include "scheduling/ProjectWorkingTime.h"

#include <algorithm>
#include <cmath>

namespace {
namespace resourcedetail {

    const char *const nameKey = "resource.name";
    const char *const emailKey = "resource.email";
    const char *const materialLabelKey = "resource.materiallabel";
    const char *const typeKey = "resource.type";
    const char *const rateKey = "resource.standardrate";
    const char *const rateFormatKey = "resource.standardrateformat";

    // A null string becomes an invalid QVariant while an empty one stays a real text value, so the
    // two remain distinct when handed to the property storage.
    QVariant textValue(const QString &text)
    {
        return text.isNull() ? QVariant() : QVariant(text);
    }

    // A reference to the calendar of that id, a child of the owner when one is given.
    std::shared_ptr<KPReferenceNode> makeCalendarReference(const QString &id, KPNode *owner)
    {
        auto reference = std::make_shared<KPReferenceNode>();
        reference->setTargetRef(
            KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationCalendar, id));
        // Without an owner the reference has no parent yet; setCalendarReference sets one when it
        // takes the reference over.
        if (owner)
            reference->setParentNode(owner);
        return reference;
    }

    // "%.2f" without a trailing ".00".
    QString twoDecimals(double value)
    {
        QString text = NumberScanning::formatC("%.2f", value);
        // 12 is formatted as "12.00" and cut to "12", while 12.5 stays "12.50", because only a
        // fraction of two zeros is dropped.
        if (text.endsWith(QLatin1String(".00")))
            text.chop(3);
        return text;
    }

    // Lets description() show a null string differently from an empty one.
    QString describe(const QString &text)
    {
        return text.isNull() ? QStringLiteral("(null)") : text;
    }

} // namespace resourcedetail
} // namespace

KPTaskResourceNode::KPTaskResourceNode()
{
    registerResourceProperties();
    setType(TypeWork);
}

// Stores no type, so type() answers TypeUnset until a later initialiser supplies one. copy()
// starts from this constructor.
KPTaskResourceNode::KPTaskResourceNode(Uninitialised)
    : KPNode(Uninitialised {})
{
    registerResourceProperties();
}

KPTaskResourceNode::~KPTaskResourceNode() = default;

void KPTaskResourceNode::registerResourceProperties()
{
    // Shared by all instances, so the keys are registered once per process. The plain bool has no
    // locking and relies on the class staying on the main thread.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    // The last argument is the name of the Q_INVOKABLE getter for the value, which can differ from
    // its key: "resource.email" goes with "address". Renaming a getter means changing its string
    // here too.
    PMReference::registerProperty(QString::fromLatin1(resourcedetail::nameKey), self, "name");
    PMReference::registerProperty(QString::fromLatin1(resourcedetail::emailKey), self, "address");
    PMReference::registerProperty(
        QString::fromLatin1(resourcedetail::materialLabelKey), self, "materialLabel");
    PMReference::registerProperty(QString::fromLatin1(resourcedetail::typeKey), self, "type");
    PMReference::registerProperty(
        QString::fromLatin1(resourcedetail::rateKey), self, "standardRate");
    PMReference::registerProperty(
        QString::fromLatin1(resourcedetail::rateFormatKey), self, "standardRateFormat");
}

std::shared_ptr<KPTaskResourceNode> KPTaskResourceNode::taskResourceWithName(const QString &name)
{
    auto resource = std::make_shared<KPTaskResourceNode>();
    resource->uniqueId();
    resource->setName(name);
    return resource;
}

// The node passed in must be a KPTaskResourceNode, since the cast below does not check it.
void KPTaskResourceNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    const auto &other = static_cast<const KPTaskResourceNode &>(node);
    // The copy gets a new reference to the same calendar id rather than sharing the object,
    // because a reference has one parent and the original still holds its own. The member is set
    // directly, so copying records no undo step for it and sends no "calendar" message.
    if (other._calendarRef) {
        _calendarRef
            = resourcedetail::makeCalendarReference(other._calendarRef->targetReferenceId(), this);
    }
}

std::shared_ptr<KPNode> KPTaskResourceNode::copy() const
{
    // Starting uninitialised keeps the default work type from being stored before the source's
    // values are taken over.
    auto resource = std::make_shared<KPTaskResourceNode>(Uninitialised {});
    resource->initWithNode(*this);
    return resource;
}

// Stored values ----------------------------------------------------------------------------

QString KPTaskResourceNode::name()
{
    return stringPropertyOr(resourcedetail::nameKey, QString());
}

void KPTaskResourceNode::setName(const QString &name)
{
    setValueForPropertyName(
        resourcedetail::textValue(name), QString::fromLatin1(resourcedetail::nameKey));
}

QString KPTaskResourceNode::address()
{
    return stringPropertyOr(resourcedetail::emailKey, QString());
}

void KPTaskResourceNode::setAddress(const QString &address)
{
    setValueForPropertyName(
        resourcedetail::textValue(address), QString::fromLatin1(resourcedetail::emailKey));
}

QString KPTaskResourceNode::materialLabel()
{
    return stringPropertyOr(resourcedetail::materialLabelKey, QString());
}

void KPTaskResourceNode::setMaterialLabel(const QString &label)
{
    setValueForPropertyName(
        resourcedetail::textValue(label), QString::fromLatin1(resourcedetail::materialLabelKey));
}

qint32 KPTaskResourceNode::type()
{
    // Answers TypeUnset when nothing is stored, so isWorkResource() is false for such a resource.
    return intPropertyOr(resourcedetail::typeKey, TypeUnset);
}

void KPTaskResourceNode::setType(qint32 type)
{
    auto stored = propertyByName(resourcedetail::typeKey);
    // Looks at the stored property rather than at type(), which would answer TypeUnset for a
    // missing value. Setting TypeUnset on a resource with no stored type therefore still stores it
    // and sends the message.
    if (stored && stored->hasValue() && stored->intValue() == type)
        return;
    setValueForPropertyName(type, QString::fromLatin1(resourcedetail::typeKey));
    notifyChange(QStringLiteral("type"));
}

double KPTaskResourceNode::standardRate()
{
    return doublePropertyOr(resourcedetail::rateKey, 0);
}

void KPTaskResourceNode::setStandardRate(double rate)
{
    setValueForPropertyName(rate, QString::fromLatin1(resourcedetail::rateKey));
}

qint64 KPTaskResourceNode::standardRateFormat()
{
    return integerPropertyOr(resourcedetail::rateFormatKey, RateHour);
}

void KPTaskResourceNode::setStandardRateFormat(qint64 format)
{
    setValueForPropertyName(format, QString::fromLatin1(resourcedetail::rateFormatKey));
}

// Rates --------------------------------------------------------------------------------------

KPProjectNode *KPTaskResourceNode::project() const
{
    return KPProjectNode::projectOfDocument(documentNode());
}

// Converts a rate given in the unit of the format to the hourly figure that is stored. Without a
// project it returns before touching type, rate or format, so the three are changed together or
// not at all.
void KPTaskResourceNode::setStandardRateWithFormat(double rate, qint64 format)
{
    const KPProjectNode *owner = project();
    if (!owner)
        return;
    const double day = ProjectWorkingTime::minutesPerDay(*owner);
    const double week = ProjectWorkingTime::minutesPerWeek(*owner);
    // The project gives a month in days, so it is turned into minutes like the other two: 20 days
    // of 480 minutes make 9600.
    const double month = ProjectWorkingTime::daysPerMonth(*owner) * day;
    double perHour = rate;
    switch (format) {
    case RateMinute:
        perHour = rate * 60;
        break;
    case RateDay:
        // Dividing by the minutes of a working day and multiplying by 60 gives the hourly rate:
        // 400 a day with 480 minutes is 400 * 60 / 480 = 50.
        perHour = rate * 60 / day;
        break;
    case RateWeek:
        perHour = rate * 60 / week;
        break;
    case RateMonth:
        perHour = rate * 60 / month;
        break;
    case RateYear:
        // A year counts as 52 working weeks, not twelve months. With a 2400-minute week, 104000 a
        // year is 104000 * 60 / 124800 = 50 an hour.
        perHour = rate * 60 / (week * 52);
        break;
    // Hourly, per-unit and RateNone figures are stored as given.
    default:
        break;
    }
    // The format decides the type as well: per unit makes the resource a material, and every other
    // format makes it a work resource, even if it was a material before.
    setType(format == RatePerUnit ? TypeMaterial : TypeWork);
    setStandardRate(perHour);
    setStandardRateFormat(format);
}

// Reverses the conversion of setStandardRateWithFormat, so the two must use the same factors. The
// working time is read at each call: a stored 50 shows as 400 a day at 480 minutes, but as 350
// once the project's day is 420 minutes.
double KPTaskResourceNode::standardRateUsingFormat()
{
    const KPProjectNode *owner = project();
    if (!owner)
        return 0;
    const double perHour = standardRate();
    const double day = ProjectWorkingTime::minutesPerDay(*owner);
    const double week = ProjectWorkingTime::minutesPerWeek(*owner);
    switch (standardRateFormat()) {
    case RateMinute:
        return perHour / 60;
    case RateDay:
        return perHour * day / 60;
    case RateWeek:
        return perHour * week / 60;
    case RateMonth:
        return perHour * ProjectWorkingTime::daysPerMonth(*owner) * day / 60;
    case RateYear:
        return perHour * week * 52 / 60;
    default:
        return perHour;
    }
}

QString KPTaskResourceNode::stringForRateFormat(qint64 code)
{
    QString unit;
    switch (code) {
    case RateMinute:
        unit = QStringLiteral("m");
        break;
    case RateDay:
        unit = QStringLiteral("d");
        break;
    case RateWeek:
        unit = QStringLiteral("w");
        break;
    case RateMonth:
        unit = QStringLiteral("mo");
        break;
    case RateYear:
        unit = QStringLiteral("y");
        break;
    // A per-unit rate has no time unit, so it answers a null string without a lookup in the
    // "taskrate" table.
    case RatePerUnit:
        return QString();
    // RateHour, RateNone and unknown codes all share the hour's text.
    default:
        unit = QStringLiteral("h");
        break;
    }
    return platform::Bundle::main().localizedString(unit, {}, QStringLiteral("taskrate"));
}

QString KPTaskResourceNode::stringRateFormat()
{
    return stringForRateFormat(standardRateFormat());
}

qint64 KPTaskResourceNode::rateFormatForString(const QString &text)
{
    const QString unit = text.toLower().trimmed();
    // Compares with the localized texts, so the match depends on the current language. The range
    // includes RateNone, but its text is the hour's and RateHour comes first, so RateNone is never
    // the answer.
    for (qint64 code = RateMinute; code <= RateYear; ++code) {
        if (unit == stringForRateFormat(code))
            return code;
    }
    return RatePerUnit;
}

QString KPTaskResourceNode::unitAsString(double value, qint32 type, const QString &label)
{
    // A type of -1 gives no text at all, whatever the value and label.
    if (type == -1)
        return QString();
    // NaN is replaced first because std::clamp would pass it through, all comparisons with it
    // being false.
    const double limited = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1e9);
    // Work quantities are fractions of one, so 0.5 reads "50%" and 1.5 reads "150%". The limit
    // applies before the factor of 100.
    if (type == TypeWork)
        return resourcedetail::twoDecimals(limited * 100) + QLatin1Char('%');
    // Materials and unset types show the plain number, so 3 with the label "kg" reads "3 kg";
    // without a label the number stands alone.
    QString text = resourcedetail::twoDecimals(limited);
    if (!label.isEmpty())
        text += QLatin1Char(' ') + label;
    return text;
}

QString KPTaskResourceNode::unitAsString(double value)
{
    return unitAsString(value, type(), materialLabel());
}

// Calendar -----------------------------------------------------------------------------------

KPCalendarNode *KPTaskResourceNode::calendar()
{
    KPProjectNode *owner = project();
    // The answer is null while the resource has no reference or its document has no project, so
    // callers must check it.
    if (!_calendarRef || !owner)
        return nullptr;
    return owner->taskCalendarForId(_calendarRef->targetReferenceId());
}

void KPTaskResourceNode::setCalendarReference(const std::shared_ptr<KPReferenceNode> &reference)
{
    const QString oldTarget = _calendarRef ? _calendarRef->targetRef() : QString();
    const QString newTarget = reference ? reference->targetRef() : QString();
    // References are compared by target, not by object: a different reference to the same calendar
    // is ignored and the present one stays in place.
    if (oldTarget == newTarget)
        return;
    // Recorded before the member changes, so the step captures the old reference and keeps it
    // alive. Undoing goes through this same setter, which moves the parents and sends the message
    // again.
    KPSchedulingUndo::record(
        this, QStringLiteral("_setCalendarReference"),
        [old = _calendarRef](KPTaskResourceNode *resource) { resource->setCalendarReference(old); },
        false);
    // The old reference gives up its parent before the new one takes this resource as its own.
    if (_calendarRef)
        _calendarRef->setParentNode(nullptr);
    _calendarRef = reference;
    if (_calendarRef)
        _calendarRef->setParentNode(this);
    notifyChange(QStringLiteral("calendar"));
}

void KPTaskResourceNode::setReferenceForCalendar(KPCalendarNode *calendar)
{
    if (!calendar) {
        setCalendarReference(nullptr);
        return;
    }
    const QString id = calendar->uniqueId();
    // The target text is built from a location and the id, so only its end is compared with the
    // id. A match leaves no undo step and sends no message.
    if (_calendarRef && _calendarRef->targetRef().endsWith(id))
        return;
    setCalendarReference(resourcedetail::makeCalendarReference(id, nullptr));
}

// Identity and membership ---------------------------------------------------------------------

QString KPTaskResourceNode::description()
{
    return QStringLiteral("<%1 %2>{name=%3,address=%4,lable=%5,type=%6,rate=%7,rateFormat=%8}")
        .arg(QString::fromLatin1(metaObject()->className()), uniqueId(),
            resourcedetail::describe(name()), resourcedetail::describe(address()),
            resourcedetail::describe(materialLabel()), QString::number(type()),
            NumberScanning::formatC("%f", standardRate()), QString::number(standardRateFormat()));
}

void KPTaskResourceNode::notifyChange(const QString &key)
{
    // Without a broadcaster the change goes unannounced; it has already been stored by then.
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::TaskResourceNodeChange::notifiedOfTaskResourceNodeChange,
            static_cast<KPNode *>(this), key);
}

void KPTaskResourceNode::attachToDocumentNode(KPDocumentNode *document)
{
    // The base class attaches first and the reference follows; detaching runs in the opposite
    // order.
    KPNode::attachToDocumentNode(document);
    if (_calendarRef)
        _calendarRef->attachToDocumentNode(document);
}

void KPTaskResourceNode::detachFromDocumentNode()
{
    if (_calendarRef)
        _calendarRef->detachFromDocumentNode();
    KPNode::detachFromDocumentNode();
}

// XML ----------------------------------------------------------------------------------------

std::shared_ptr<platform::XMLElement> KPTaskResourceNode::XMLElement()
{
    using namespace KPCustomXMLAttributes;
    auto element = elementRenamed(KPNode::XMLElement(), QStringLiteral("resource"));
    setStringValueForAttribute(*element, name(), QStringLiteral("Name"));
    setIntValueForAttribute(*element, type(), QStringLiteral("ResourceType"));
    // Email and calendar id are written as attributes for work resources only; the type is written
    // for all, so that reading can tell them apart.
    if (isWorkResource()) {
        const QString email = address();
        if (!email.isEmpty())
            setStringValueForAttribute(*element, email, QStringLiteral("Email"));
        // An unresolved reference keeps its id, so saving never drops the link.
        QString calendarId;
        if (KPCalendarNode *own = calendar())
            calendarId = own->uniqueId();
        else if (_calendarRef)
            calendarId = _calendarRef->targetReferenceId();
        if (!calendarId.isEmpty())
            setStringValueForAttribute(
                *element, calendarId, QStringLiteral("resourcecalendar.ref"));
    }
    return addPropertyListToXMLElement(element);
}

bool KPTaskResourceNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    using namespace KPCustomXMLAttributes;
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    // A missing "Name" attribute sets a null name, replacing one the base class may have read.
    setName(element.attributeValue(QStringLiteral("Name")).value_or(QString()));
    // A material resource is written without "Email": its address stays as
    // the property list brought it.
    if (const auto email = element.attributeValue(QStringLiteral("Email")))
        setAddress(*email);
    // Without the attribute the resource is read as a material, not as TypeUnset.
    setType(intValueForAttribute(element, QStringLiteral("ResourceType"), TypeMaterial));
    // Set directly rather than through setCalendarReference, so loading records no undo step for
    // the link. The calendar itself need not exist yet, as calendar() looks it up only when asked.
    if (const auto id = element.attributeValue(QStringLiteral("resourcecalendar.ref")))
        _calendarRef = resourcedetail::makeCalendarReference(*id, this);
    return true;
}
