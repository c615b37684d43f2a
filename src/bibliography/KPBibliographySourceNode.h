#pragma once

#include "bibliography/KPPersonItem.h"

#include <QMap>
#include <QStringList>

// Type names of the kinds of source.
extern const QString KPBibliographyTypeBook;
extern const QString KPBibliographyTypeJournalArticle;
extern const QString KPBibliographyTypeInternetSite;
extern const QString KPBibliographyTypeFilm;
extern const QString KPBibliographyTypeMisc;
extern const QString KPBibliographyTypeAll;

// Attribute names: the eight person lists, then the texts.
extern const QString KPB_Author, KPB_Director, KPB_Distributor, KPB_Editor, KPB_Performer,
    KPB_ProducerName, KPB_Translator, KPB_Writer;
extern const QString KPB_city, KPB_comments, KPB_country, KPB_day, KPB_edition,
    KPB_internetsitetitle, KPB_issue, KPB_journalname, KPB_medium, KPB_month, KPB_monthaccessed,
    KPB_numbervolumes, KPB_pages, KPB_productioncompany, KPB_productname, KPB_publisher,
    KPB_shorttitle, KPB_standardnumber, KPB_stateprovince, KPB_title, KPB_url, KPB_version,
    KPB_volume, KPB_year, KPB_yearaccessed;

// The property key of an attribute name ("title" → "source.title"); null
// for other names.
QString cat2ztdx(const QString &attributeName);
// "book" → "Book", "journal" → "JournalArticle", "film" → "Film",
// "web_page" → "InternetSite"; null otherwise.
QString researchType2BibliographyType(const QString &researchType);

// A bibliography source that topics and notes cite: a book, a journal
// article, a web site or a film (each a subclass), or the base "Misc" kind
// a document makes for an id it does not know. Text attributes are
// properties of the node's own storage ("source.title" ...); person lists
// are lists of KPPersonItem children. The source id ("source.id") is how
// citations find the source; it is made once, from the values the source
// has when first asked.
//
//     auto book = KPBibliographySourceNode::sourceWithTypeAttributes(
//         KPBibliographyTypeBook, { { KPB_title, "T" }, { KPB_year, "2001" } });
//     book->sourceId();   // MD5 of "T2001", upper-case hexadecimal
//
// Main thread only.
class KPBibliographySourceNode : public KPNode
{
    Q_OBJECT

public:
    KPBibliographySourceNode();
    explicit KPBibliographySourceNode(Uninitialised);
    ~KPBibliographySourceNode() override;

    // The class of a type name; none for "Misc" and unknown names.
    static const QMetaObject *classForType(const QString &type);
    // Null when the type has no class. Keys of the attributes: attribute
    // names (person lists as KPPersonList), and "id" or "source.id".
    static std::shared_ptr<KPBibliographySourceNode> sourceWithTypeAttributes(
        const QString &type, const QVariantMap &attributes = {});
    // A source read from its "source" element; null when the type has none.
    static std::shared_ptr<KPBibliographySourceNode> sourceWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError);

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;
    bool isBibliography() const override { return true; }

    virtual QString type() const { return KPBibliographyTypeMisc; }
    // The kind's main and advanced attribute names, in the order shown;
    // none for the base kind.
    const QStringList &attributes() const;
    const QStringList &advanceAttributes() const;

    QString sourceId();
    void setSourceId(const QString &sourceId);
    // The same object, or a source of the same id.
    bool isEqualSource(KPBibliographySourceNode *other);

    // 1 for the person-list names, 0 for others.
    static int typeForAttributeName(const QString &name);
    // A person list (KPPersonList, invalid when none), a text ("" when
    // unset), or invalid for names of neither kind.
    QVariant attribute(const QString &name);
    QVariant valueForAttributeDefaults(const QString &name, const QVariant &fallback);
    // Values of the wrong kind are ignored. A person list is set (an empty
    // one kept) or removed (invalid value) as one undo step.
    void setValueForAttribute(const QVariant &value, const QString &name);
    void setValueForAttributeDefaults(
        const QVariant &value, const QString &name, const QVariant &fallback);
    QString stringValueForAttributeDefaults(const QString &name, const QString &fallback);
    // For a person list, persons separated by ";" as typed.
    void setStringValueForAttributeDefaults(
        const QString &text, const QString &name, const QString &fallback);
    // Person lists under their names and every set property under its key.
    QVariantMap allAttributes();

    QString sourceDescriptionWithAttributes(const QStringList &names);
    QString sourceDescription();
    QString shortSourceDescription();
    QString secondSourceDescription();

    void notifyChange(const QString &attributeName);
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

    // "source" with "n" the type, its property list and one "persons" per list.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

protected:
    template <typename Kind>
    std::shared_ptr<KPNode> copyAs() const
    {
        auto source = std::make_shared<Kind>(Uninitialised {});
        source->initWithNode(*this);
        return source;
    }

    // Person lists by attribute name, in name order.
    QMap<QString, KPPersonList> _attributes;

private:
    void setPersons(const QString &name, const std::optional<KPPersonList> &persons);
};
