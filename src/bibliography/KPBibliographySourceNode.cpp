/*
 * Holds one bibliography entry in two stores: texts as properties of the node, keyed "source."
 * plus the attribute name, and persons as lists in _attributes, keyed by the bare name.
 * typeForAttributeName() picks the store and cat2ztdx() gives the property key, so access by
 * attribute name works alike for both. Sources are made from an attribute map, from XML or by
 * copying; the first two create an uninitialised node and fill it afterwards. Edits of person
 * lists end in setPersons(), which looks after undo, parents and notification. Descriptions and
 * derived ids follow tables kept for each kind.
 */
#include "bibliography/KPBibliographySourceNode.h"

#include "bibliography/KPBibliographyBook.h"
#include "bibliography/KPBibliographyFilm.h"
#include "bibliography/KPBibliographyInternetSite.h"
#include "bibliography/KPBibliographyJournalArticle.h"
#include "foundation/QNBroadcaster.h"
#include "foundation/text/UniqueIds.h"
#include "model/KPNodeObserving.h"
#include "platform/Bundle.h"
#include "platform/XMLElement.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"

#include <algorithm>

const QString KPBibliographyTypeBook = QStringLiteral("Book");
const QString KPBibliographyTypeJournalArticle = QStringLiteral("JournalArticle");
const QString KPBibliographyTypeInternetSite = QStringLiteral("InternetSite");
const QString KPBibliographyTypeFilm = QStringLiteral("Film");
const QString KPBibliographyTypeMisc = QStringLiteral("Misc");
const QString KPBibliographyTypeAll = QStringLiteral("All");

const QString KPB_Author = QStringLiteral("Author");
const QString KPB_Director = QStringLiteral("Director");
const QString KPB_Distributor = QStringLiteral("Distributor");
const QString KPB_Editor = QStringLiteral("Editor");
const QString KPB_Performer = QStringLiteral("Performer");
const QString KPB_ProducerName = QStringLiteral("ProducerName");
const QString KPB_Translator = QStringLiteral("Translator");
const QString KPB_Writer = QStringLiteral("Writer");
const QString KPB_city = QStringLiteral("city");
const QString KPB_comments = QStringLiteral("comments");
const QString KPB_country = QStringLiteral("country");
const QString KPB_day = QStringLiteral("day");
const QString KPB_edition = QStringLiteral("edition");
const QString KPB_internetsitetitle = QStringLiteral("internetsitetitle");
const QString KPB_issue = QStringLiteral("issue");
const QString KPB_journalname = QStringLiteral("journalname");
const QString KPB_medium = QStringLiteral("medium");
const QString KPB_month = QStringLiteral("month");
const QString KPB_monthaccessed = QStringLiteral("monthaccessed");
const QString KPB_numbervolumes = QStringLiteral("numbervolumes");
const QString KPB_pages = QStringLiteral("pages");
const QString KPB_productioncompany = QStringLiteral("productioncompany");
const QString KPB_productname = QStringLiteral("productname");
const QString KPB_publisher = QStringLiteral("publisher");
const QString KPB_shorttitle = QStringLiteral("shorttitle");
const QString KPB_standardnumber = QStringLiteral("standardnumber");
const QString KPB_stateprovince = QStringLiteral("stateprovince");
const QString KPB_title = QStringLiteral("title");
const QString KPB_url = QStringLiteral("url");
const QString KPB_version = QStringLiteral("version");
const QString KPB_volume = QStringLiteral("volume");
const QString KPB_year = QStringLiteral("year");
const QString KPB_yearaccessed = QStringLiteral("yearaccessed");

namespace {
namespace sourcenodedetail {

    // The id is stored as a property beside the texts, but it is not in propertyKeys(), so
    // attribute() does not find it.
    const QString sourceIdKey = QStringLiteral("source.id");

    // Membership here decides which store a name belongs to. A person role added elsewhere but not
    // here would be treated as a text.
    const QStringList &personListNames()
    {
        static const QStringList names { KPB_Author, KPB_Director, KPB_Distributor, KPB_Editor,
            KPB_Performer, KPB_ProducerName, KPB_Translator, KPB_Writer };
        return names;
    }

    // The person lists' keys are in the table too, though never looked up.
    const QHash<QString, QString> &propertyKeys()
    {
        static const QHash<QString, QString> keys = [] {
            QHash<QString, QString> table {
                { KPB_Author, QStringLiteral("source.authors") },
                { KPB_Director, QStringLiteral("source.directors") },
                { KPB_Distributor, QStringLiteral("source.distributors") },
                { KPB_Editor, QStringLiteral("source.editors") },
                { KPB_Performer, QStringLiteral("source.performers") },
                { KPB_ProducerName, QStringLiteral("source.producers") },
                { KPB_Translator, QStringLiteral("source.translators") },
                { KPB_Writer, QStringLiteral("source.writers") },
            };
            // Text keys are derived from the name, "city" giving "source.city", while the person
            // keys above are irregular and written out. A new text attribute must be added to this
            // list, or cat2ztdx() returns an empty key and its values are ignored.
            for (const QString &name :
                { KPB_city, KPB_comments, KPB_country, KPB_day, KPB_edition, KPB_internetsitetitle,
                    KPB_issue, KPB_journalname, KPB_medium, KPB_month, KPB_monthaccessed,
                    KPB_numbervolumes, KPB_pages, KPB_productioncompany, KPB_productname,
                    KPB_publisher, KPB_shorttitle, KPB_standardnumber, KPB_stateprovince, KPB_title,
                    KPB_url, KPB_version, KPB_volume, KPB_year, KPB_yearaccessed })
                table.insert(name, QStringLiteral("source.") + name);
            return table;
        }();
        return keys;
    }

    // Attribute names of one kind. The first list also feeds the id that sourceId() derives, so
    // adding or removing a text there changes the ids of sources that have none stored yet. The
    // last three choose what the descriptions show, in that order.
    struct KindLists
    {
        QStringList attributes;
        QStringList advanced;
        QStringList description;
        QStringList shortDescription;
        QStringList secondDescription;
    };

    const KindLists &kindLists(const QString &type)
    {
        // Each row fills KindLists by position: attributes, advanced, description, short
        // description, second description. Swapping two lists would still compile.
        static const QHash<QString, KindLists> table {
            { KPBibliographyTypeBook,
                { { KPB_title, KPB_Author, KPB_year, KPB_city, KPB_publisher, KPB_standardnumber },
                    { KPB_Editor, KPB_Translator, KPB_stateprovince, KPB_country, KPB_volume,
                        KPB_numbervolumes, KPB_pages, KPB_edition, KPB_comments },
                    { KPB_title, KPB_Author, KPB_year, KPB_city, KPB_publisher,
                        KPB_standardnumber },
                    { KPB_title, KPB_Author }, { KPB_year, KPB_city, KPB_publisher } } },
            { KPBibliographyTypeJournalArticle,
                { { KPB_title, KPB_Author, KPB_year, KPB_city, KPB_publisher, KPB_volume, KPB_issue,
                      KPB_standardnumber },
                    { KPB_Editor, KPB_journalname, KPB_month, KPB_day, KPB_pages, KPB_shorttitle,
                        KPB_Translator, KPB_stateprovince, KPB_country, KPB_numbervolumes,
                        KPB_edition, KPB_comments },
                    { KPB_title, KPB_Author, KPB_city, KPB_year, KPB_publisher,
                        KPB_standardnumber },
                    { KPB_title, KPB_Author }, { KPB_year, KPB_city, KPB_publisher } } },
            { KPBibliographyTypeInternetSite,
                { { KPB_url, KPB_title, KPB_Author, KPB_year, KPB_standardnumber,
                      KPB_internetsitetitle },
                    { KPB_productioncompany, KPB_month, KPB_day, KPB_yearaccessed,
                        KPB_monthaccessed, KPB_Editor, KPB_ProducerName, KPB_version,
                        KPB_shorttitle, KPB_comments },
                    { KPB_title, KPB_Author, KPB_year, KPB_standardnumber },
                    { KPB_title, KPB_Author }, { KPB_year, KPB_standardnumber } } },
            { KPBibliographyTypeFilm,
                { { KPB_title, KPB_productioncompany, KPB_year, KPB_Director },
                    { KPB_Performer, KPB_productname, KPB_Writer, KPB_country, KPB_Distributor,
                        KPB_medium, KPB_shorttitle, KPB_standardnumber, KPB_comments },
                    { KPB_title, KPB_Director, KPB_productioncompany, KPB_year },
                    { KPB_title, KPB_Director }, { KPB_year, KPB_productioncompany } } },
        };
        static const KindLists none;
        const auto found = table.constFind(type);
        // A kind without a row, such as "Misc", gets the shared empty lists. Both results are
        // static, so callers may keep the reference.
        return found == table.constEnd() ? none : *found;
    }

    bool isPersonList(const QVariant &value)
    {
        return value.typeId() == qMetaTypeId<KPPersonList>();
    }

    // The node comes back uninitialised: the caller has to run initProperties() or
    // initWithParentXMLElement() before using it. Null for "Misc" and for unknown kinds;
    // sourceWithParentXMLElement() deals with "Misc" itself. A new kind needs a branch here, one
    // in classForType() and a row in kindLists().
    std::shared_ptr<KPBibliographySourceNode> makeSource(const QString &type)
    {
        if (type == KPBibliographyTypeBook)
            return std::make_shared<KPBibliographyBook>(KPNode::Uninitialised {});
        if (type == KPBibliographyTypeJournalArticle)
            return std::make_shared<KPBibliographyJournalArticle>(KPNode::Uninitialised {});
        if (type == KPBibliographyTypeInternetSite)
            return std::make_shared<KPBibliographyInternetSite>(KPNode::Uninitialised {});
        if (type == KPBibliographyTypeFilm)
            return std::make_shared<KPBibliographyFilm>(KPNode::Uninitialised {});
        return nullptr;
    }

} // namespace sourcenodedetail
} // namespace

using namespace sourcenodedetail;

// Property key of an attribute name, or an empty string for an unknown one. Callers test for that
// before they touch the property storage.
QString cat2ztdx(const QString &attributeName)
{
    return propertyKeys().value(attributeName);
}

// Unlisted research types give an empty string, which makeSource() answers with null.
QString researchType2BibliographyType(const QString &researchType)
{
    static const QHash<QString, QString> types {
        { QStringLiteral("book"), KPBibliographyTypeBook },
        { QStringLiteral("journal"), KPBibliographyTypeJournalArticle },
        { QStringLiteral("film"), KPBibliographyTypeFilm },
        { QStringLiteral("web_page"), KPBibliographyTypeInternetSite },
    };
    return types.value(researchType);
}

KPBibliographySourceNode::KPBibliographySourceNode()
{
    propertyStorage()->setName(QStringLiteral("source"));
}

// Unlike the default constructor this leaves the property storage unnamed, so
// sourceWithTypeAttributes() sets the name itself.
KPBibliographySourceNode::KPBibliographySourceNode(Uninitialised)
    : KPNode(Uninitialised {})
{
}

KPBibliographySourceNode::~KPBibliographySourceNode() = default;

// Meta-object of the class that makeSource() creates for the same type; the two chains have to
// agree. Null for "Misc", though such sources exist as the base class.
const QMetaObject *KPBibliographySourceNode::classForType(const QString &type)
{
    if (type == KPBibliographyTypeBook)
        return &KPBibliographyBook::staticMetaObject;
    if (type == KPBibliographyTypeJournalArticle)
        return &KPBibliographyJournalArticle::staticMetaObject;
    if (type == KPBibliographyTypeInternetSite)
        return &KPBibliographyInternetSite::staticMetaObject;
    if (type == KPBibliographyTypeFilm)
        return &KPBibliographyFilm::staticMetaObject;
    return nullptr;
}

std::shared_ptr<KPBibliographySourceNode> KPBibliographySourceNode::sourceWithTypeAttributes(
    const QString &type, const QVariantMap &attributes)
{
    std::shared_ptr<KPBibliographySourceNode> source = makeSource(type);
    if (!source)
        return nullptr;
    // The node was made uninitialised, so its properties must be set up before the loop stores
    // values in them.
    source->initProperties();
    source->propertyStorage()->setName(QStringLiteral("source"));
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        // Persons go straight into _attributes rather than through setPersons(), so filling a new
        // source records no undo step and sends no notification for them. A value that is no
        // KPPersonList reads as an empty list and is stored as one.
        if (typeForAttributeName(it.key()) == 1) {
            const KPPersonList persons = it.value().value<KPPersonList>();
            // The source holds the very person objects it was given, not copies, and becomes their
            // parent.
            for (const auto &person : persons)
                person->setParentNode(source.get());
            source->_attributes.insert(it.key(), persons);
        } else if (const QString key = cat2ztdx(it.key()); !key.isEmpty()) {
            source->setValueForPropertyName(it.value(), key);
        } else if (it.key() == u"id" || it.key() == sourceIdKey) {
            // Accepts the short "id" and the stored key. The map runs in key order, so with both
            // present "source.id" comes last and wins.
            source->setValueForPropertyName(it.value(), sourceIdKey);
        }
    }
    return source;
}

std::shared_ptr<KPBibliographySourceNode> KPBibliographySourceNode::sourceWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    // A missing kind becomes an empty string, for which makeSource() returns null, so the element
    // is refused.
    const QString type = element.attributeValue(QStringLiteral("n")).value_or(QString());
    // The document makes sources of the base kind for ids it does not know;
    // they are read back as such rather than dropped with their citations.
    std::shared_ptr<KPBibliographySourceNode> source = type == KPBibliographyTypeMisc
        ? std::make_shared<KPBibliographySourceNode>(Uninitialised {})
        : makeSource(type);
    if (!source || !source->initWithParentXMLElement(parent, element, outError))
        return nullptr;
    return source;
}

// Copies the persons as well as the base node's data. Sharing the person objects would leave them
// with one parent for two sources, and an edit in one would show in the other.
void KPBibliographySourceNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    const auto *source = qobject_cast<const KPBibliographySourceNode *>(&node);
    // A node of another class has passed on its base data by now and has no persons to give.
    if (!source)
        return;
    for (auto it = source->_attributes.constBegin(); it != source->_attributes.constEnd(); ++it) {
        KPPersonList persons;
        for (const auto &person : it.value()) {
            auto copy = std::static_pointer_cast<KPPersonItem>(person->copy());
            copy->setParentNode(this);
            // The cast relies on KPPersonItem::copy() returning a KPPersonItem, as it is not
            // checked at run time.
            persons.append(copy);
        }
        _attributes.insert(it.key(), persons);
    }
}

std::shared_ptr<KPNode> KPBibliographySourceNode::copy() const
{
    return copyAs<KPBibliographySourceNode>();
}

const QStringList &KPBibliographySourceNode::attributes() const
{
    return kindLists(type()).attributes;
}

const QStringList &KPBibliographySourceNode::advanceAttributes() const
{
    return kindLists(type()).advanced;
}

// Returns the stored id or derives one and stores it, so later edits of the title or year leave
// the id as it is. The hash covers the kind and its main text attributes: a film with company "P",
// title "T" and year "2001" hashes "Film", "P", "T" and "2001" joined by U+001F. Person lists are
// left out, so two sources differing just in authors get the same id.
QString KPBibliographySourceNode::sourceId()
{
    if (const QString stored = stringPropertyOr(sourceIdKey, QString()); !stored.isEmpty())
        return stored;
    QStringList names = attributes();
    // Sorted, so that rearranging the kind's list for display does not change derived ids.
    std::sort(names.begin(), names.end());
    // The kind and a separator between values keep a film and a book of the
    // same title and year, or "T"+"2001" and "T2"+"001", apart.
    QString buffer = type();
    bool anyText = false;
    for (const QString &name : names) {
        const QVariant value = attribute(name);
        // Skips person lists and the invalid value that attribute() returns for an absent one.
        if (value.typeId() == QMetaType::QString) {
            buffer += u'\x1F' + value.toString();
            anyText = anyText || !value.toString().isEmpty();
        }
    }
    // Sources with no text at all would share one hash and count as equal, so they get a unique id
    // instead.
    const QString id = anyText ? UniqueIds::md5hex(buffer) : UniqueIds::uniqueId();
    // Made on first request, as a getter would answer it: no edit of the user's.
    propertyStorage()->suspendNotify();
    setValueForPropertyName(id, sourceIdKey);
    // Pairs with suspendNotify() above; nothing between the two returns early, so they stay
    // balanced.
    propertyStorage()->resumeNotify();
    return id;
}

void KPBibliographySourceNode::setSourceId(const QString &sourceId)
{
    setValueForPropertyName(sourceId, sourceIdKey);
}

// Compares ids, not contents. It may make and store an id on either side. A null source equals
// nothing.
bool KPBibliographySourceNode::isEqualSource(KPBibliographySourceNode *other)
{
    return other && (other == this || other->sourceId() == sourceId());
}

// 1 for a person list, 0 for any other name, known or not. A caller that gets 0 still has to look
// up the key to learn whether the name exists.
int KPBibliographySourceNode::typeForAttributeName(const QString &name)
{
    return personListNames().contains(name) ? 1 : 0;
}

// A person list that was not set gives an invalid value, as does an unknown name, while a known
// text gives a string even when unset. Use valueForAttributeDefaults() where an unset text must be
// told from a set one.
QVariant KPBibliographySourceNode::attribute(const QString &name)
{
    if (typeForAttributeName(name) == 1) {
        const auto found = _attributes.constFind(name);
        return found == _attributes.constEnd() ? QVariant() : QVariant::fromValue(*found);
    }
    const QString key = cat2ztdx(name);
    if (key.isEmpty())
        return {};
    return stringPropertyOr(key, QStringLiteral(""));
}

// Falls back when the name is unknown, the property is missing or it holds no value. A person list
// that is present but empty counts as set and is returned.
QVariant KPBibliographySourceNode::valueForAttributeDefaults(
    const QString &name, const QVariant &fallback)
{
    if (typeForAttributeName(name) == 1) {
        const auto found = _attributes.constFind(name);
        return found == _attributes.constEnd() ? fallback : QVariant::fromValue(*found);
    }
    const QString key = cat2ztdx(name);
    if (key.isEmpty())
        return fallback;
    const auto property = propertyByName(key);
    return property && property->hasValue() ? QVariant(property->stringValue()) : fallback;
}

// Values of the wrong type are ignored without notice. An invalid value removes a person list but
// leaves a text untouched, so a text is emptied by passing an empty string.
void KPBibliographySourceNode::setValueForAttribute(const QVariant &value, const QString &name)
{
    if (typeForAttributeName(name) == 1) {
        if (!value.isValid())
            setPersons(name, std::nullopt);
        else if (isPersonList(value))
            setPersons(name, value.value<KPPersonList>());
        return;
    }
    if (value.typeId() != QMetaType::QString)
        return;
    if (const QString key = cat2ztdx(name); !key.isEmpty())
        setValueForPropertyName(value, key);
}

// Writes just real changes, so a field that merely shows its fallback does not store it. With
// fallback "n.d." and no year set, "n.d." is dropped; with "2001" stored, "n.d." differs from the
// current value and is written.
void KPBibliographySourceNode::setValueForAttributeDefaults(
    const QVariant &value, const QString &name, const QVariant &fallback)
{
    if (value.isValid()) {
        const QVariant current = valueForAttributeDefaults(name, QVariant());
        if (value == (current.isValid() ? current : fallback))
            return;
    } else if (typeForAttributeName(name) != 1) {
        return;
    }
    setValueForAttribute(value, name);
}

// Person lists are not turned into text here: such a name gives the fallback, as does an unknown
// one.
QString KPBibliographySourceNode::stringValueForAttributeDefaults(
    const QString &name, const QString &fallback)
{
    const QVariant value = attribute(name);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.isValid() && !isPersonList(value) && value.canConvert<QString>())
        return value.toString();
    return fallback;
}

// Takes text as typed into a field. For a person attribute it is split at semicolons, one person a
// piece: "A; B;" gives two, since the empty piece after the last semicolon is dropped. Text
// without any name stores an empty list rather than removing the attribute.
void KPBibliographySourceNode::setStringValueForAttributeDefaults(
    const QString &text, const QString &name, const QString &fallback)
{
    if (typeForAttributeName(name) != 1) {
        setValueForAttributeDefaults(text, name, fallback);
        return;
    }
    // Unchanged text has to stop here. The description joins persons with ", ", so splitting it at
    // ";" would melt two persons into one.
    if (text == sourceDescriptionWithAttributes({ name }))
        return;
    KPPersonList persons;
    for (const QString &part : text.split(u';')) {
        const QString typed = part.trimmed();
        if (!typed.isEmpty())
            persons.append(KPPersonItem::personWithString(typed));
    }
    setValueForAttributeDefaults(QVariant::fromValue(persons), name, fallback);
}

// The two stores keep their own keys: persons appear under "Author", texts under the property
// name, such as "source.title". These text keys are not the names attribute() accepts. No id is
// made here, so one not yet asked for is absent.
QVariantMap KPBibliographySourceNode::allAttributes()
{
    QVariantMap result;
    for (auto it = _attributes.constBegin(); it != _attributes.constEnd(); ++it)
        result.insert(it.key(), QVariant::fromValue(it.value()));
    for (const auto &property : propertyStorage()->properties()) {
        if (property->hasValue())
            result.insert(property->ref()->propertyName(), property->value());
    }
    return result;
}

// Joins attributes with "; " and the persons of one list with ", ": title "T", authors "A" and "B"
// and year "2001" give "T; A, B; 2001". When no value adds text, the localized name of the kind
// stands in.
QString KPBibliographySourceNode::sourceDescriptionWithAttributes(const QStringList &names)
{
    QString text;
    bool appended = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // An invalid fallback makes an unset attribute convert to an empty string below, so it is
        // passed over.
        const QVariant value = valueForAttributeDefaults(names.at(i), QVariant());
        if (isPersonList(value)) {
            const KPPersonList persons = value.value<KPPersonList>();
            for (qsizetype p = 0; p < persons.size(); ++p) {
                if (p > 0)
                    text += QStringLiteral(", ");
                else if (i > 0)
                    text += QStringLiteral("; ");
                text += persons.at(p)->stringRepresentation();
                appended = true;
            }
        } else if (const QString string = value.toString(); !string.isEmpty()) {
            text += (i > 0 ? QStringLiteral("; ") : QString()) + string;
            appended = true;
        }
    }
    if (!appended)
        return platform::Bundle::main().localizedString(type(), QString());
    return text;
}

// "Misc" has no row in the tables, so the three descriptions answer it with a fixed text.
QString KPBibliographySourceNode::sourceDescription()
{
    return type() == KPBibliographyTypeMisc
        ? QStringLiteral("Base source")
        : sourceDescriptionWithAttributes(kindLists(type()).description);
}

QString KPBibliographySourceNode::shortSourceDescription()
{
    return type() == KPBibliographyTypeMisc
        ? QStringLiteral("Base source")
        : sourceDescriptionWithAttributes(kindLists(type()).shortDescription);
}

QString KPBibliographySourceNode::secondSourceDescription()
{
    return type() == KPBibliographyTypeMisc
        ? QStringLiteral("Base source")
        : sourceDescriptionWithAttributes(kindLists(type()).secondDescription);
}

void KPBibliographySourceNode::notifyChange(const QString &attributeName)
{
    // There may be no broadcaster, in which case the change goes unannounced.
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::BibliographySourceNodeChange::notifiedOfBibliographySourceNodeChange,
            this, attributeName);
}

// The persons are held in _attributes, so they are attached by hand, after the source itself. The
// const view keeps Qt from detaching a shared container while looping.
void KPBibliographySourceNode::attachToDocumentNode(KPDocumentNode *document)
{
    KPNode::attachToDocumentNode(document);
    for (const KPPersonList &persons : std::as_const(_attributes)) {
        for (const auto &person : persons)
            person->attachToDocumentNode(document);
    }
}

// Runs in the reverse order of attaching: persons first, then the source.
void KPBibliographySourceNode::detachFromDocumentNode()
{
    for (const KPPersonList &persons : std::as_const(_attributes)) {
        for (const auto &person : persons)
            person->detachFromDocumentNode();
    }
    KPNode::detachFromDocumentNode();
}

std::shared_ptr<platform::XMLElement> KPBibliographySourceNode::XMLElement()
{
    // Called for its effect: it stores an id if there is none, so that the property list written
    // below contains it. Moved after that, a source whose id was never asked for would be saved
    // without one.
    sourceId();
    auto element = platform::XMLElement::create(QStringLiteral("source"));
    element->setAttribute(QStringLiteral("n"), type());
    auto list = propertyStorage()->XMLElement();
    // The storage may yield no element. One is made if there are persons to hold, so list is not
    // null inside the loop.
    if (!list && !_attributes.isEmpty())
        list = platform::XMLElement::create(QStringLiteral("properties.list"));
    // Each list becomes a "persons" element named by its attribute, around a "persons.list" of
    // "person" elements. Empty lists are written too and so come back as present but empty.
    for (auto it = _attributes.constBegin(); it != _attributes.constEnd(); ++it) {
        auto persons = platform::XMLElement::create(QStringLiteral("persons"));
        persons->setAttribute(QStringLiteral("n"), it.key());
        auto personList = platform::XMLElement::create(QStringLiteral("persons.list"));
        for (const auto &person : it.value())
            personList->addChild(person->XMLElement());
        persons->addChild(personList);
        list->addChild(persons);
    }
    if (list)
        element->addChild(list);
    return element;
}

bool KPBibliographySourceNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    // Joins the parent last, with its persons read.
    if (!KPNode::initWithParentXMLElement(nullptr, element, outError))
        return false;
    // A source's node id is not kept from one reading to the next.
    resetUniqueId();
    std::shared_ptr<platform::XMLElement> list;
    for (const auto &child : element.childElements()) {
        // With several such children the last one is used.
        if (child->name() == u"properties.list")
            list = child;
    }
    if (list) {
        for (const auto &persons : list->childElements()) {
            const auto name = persons->attributeValue(QStringLiteral("n"));
            // The same list also holds the text properties that XMLElement() writes; those are
            // skipped here.
            if (persons->name() != u"persons" || !name)
                continue;
            KPPersonList read;
            for (const auto &personList : persons->childElements()) {
                if (personList->name() != u"persons.list")
                    continue;
                for (const auto &personElement : personList->childElements()) {
                    if (personElement->name() != u"person")
                        continue;
                    // A person that cannot be read is left out and its error discarded; the source
                    // still loads.
                    if (auto person
                        = KPPersonItem::personWithParentXMLElement(this, *personElement, nullptr))
                        read.append(person);
                }
            }
            // The name is not checked against the known roles, so a list under an unknown name is
            // kept and written out again. A repeated name replaces the earlier list.
            _attributes.insert(*name, read);
        }
    }
    setParentNode(parent);
    return true;
}

// Replaces one person list, or removes it when persons is empty of a value; an empty list is a
// value and stays as an entry. setValueForAttribute() and undo both end here, so parents and
// observers are treated the same way in either case.
void KPBibliographySourceNode::setPersons(
    const QString &name, const std::optional<KPPersonList> &persons)
{
    // Kept optional so that undo can tell a list that was absent from one that was empty.
    std::optional<KPPersonList> previous;
    if (const auto found = _attributes.constFind(name); found != _attributes.constEnd())
        previous = *found;
    if (KPUndoProxy undo = undoAction(QStringLiteral("_bibliographysource"))) {
        const std::weak_ptr<KPNode> weak = weak_from_this();
        // The weak pointer keeps the undo step from holding the source alive or calling one that
        // is gone, while previous holds the old persons. Undoing runs setPersons() again, which
        // asks for an undo action of its own and so can record the way back.
        undo.registerUndo([weak, name, previous] {
            if (const auto node = weak.lock())
                static_cast<KPBibliographySourceNode *>(node.get())->setPersons(name, previous);
        });
    }
    if (previous) {
        for (const auto &person : *previous) {
            // A person in both lists keeps its parent; the test compares objects, not names.
            if (!persons || !persons->contains(person))
                person->setParentNode(nullptr);
        }
    }
    if (persons) {
        for (const auto &person : *persons)
            person->setParentNode(this);
        _attributes.insert(name, *persons);
    } else {
        _attributes.remove(name);
    }
    // Sent last, so an observer that reads the attribute gets the new list.
    notifyChange(name);
}
