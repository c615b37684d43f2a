/*
 * Writes sources as RIS text and reads such text back into source nodes, guided by tables that
 * pair tags with attributes. Export has its own narrow tables with the tags to write, while import
 * uses wider ones in which several tags may lead to the same attribute. On import a TY line opens
 * a record, the lines after it fill it and ER closes it; names are collected until then and set as
 * whole lists. Row order matters, because lookups take the first row that fits.
 */
#include "bibliography/KPBibliographyRIS.h"

#include "bibliography/KPBibliographySourceNode.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

using Mapping = KPBibliographyRIS::Mapping;

// What we write for each attribute: one tag a value, one a role. Film
// performers go under "AU" and directors under "A1", as the film table
// reads them back.
const Mapping &valueWriteTags()
{
    // Rows are written in this order. "VL" stands for both volume and version; exportRIS writes a
    // row only if the kind lists its attribute, so the kind decides which one appears.
    static const Mapping tags {
        { "TI", KPB_title },
        { "ST", KPB_shorttitle },
        { "PY", KPB_year },
        { "PB", KPB_publisher },
        { "CY", KPB_city },
        { "ET", KPB_edition },
        { "VL", KPB_volume },
        { "VL", KPB_version },
        { "NV", KPB_numbervolumes },
        { "SP", KPB_pages },
        { "SN", KPB_standardnumber },
        { "UR", KPB_url },
        { "N1", KPB_comments },
    };
    return tags;
}

const Mapping &personWriteTags(const QString &type)
{
    static const Mapping others { { "AU", KPB_Author }, { "ED", KPB_Editor },
        { "A4", KPB_Translator } };
    static const Mapping films { { "AU", KPB_Performer }, { "A1", KPB_Director },
        { "PB", KPB_Distributor } };
    return type == KPBibliographyTypeFilm ? films : others;
}

QStringList kindAttributes(KPBibliographySourceNode &source)
{
    return source.attributes() + source.advanceAttributes();
}

bool hasValue(KPBibliographySourceNode &source, const QString &attribute)
{
    return !source.valueForAttributeDefaults(attribute, QVariant()).toString().isEmpty();
}

// The attribute a value line sets: of the rows for its tag, the first the
// kind has and that is still empty, so a tag two attributes share ("VL",
// "IS") lands on the one this kind shows, and an empty line never hides a
// later value. A tag for attributes the kind lacks still sets one, unless
// the kind reads it as a person.
QString attributeForValueTag(KPBibliographySourceNode &source, const QString &tag,
    const QStringList &kindNames, bool personTag)
{
    // The rows of each tag, made once: this runs for every line read.
    static const QHash<QString, QStringList> rowsByTag = [] {
        QHash<QString, QStringList> rows;
        for (const auto &[rowTag, attribute] : KPBibliographyRIS::risMappingSingle()) {
            // Keeps the rows whose name cat2ztdx maps to something and whose attribute type is 0.
            // The rows left keep the table's order, which sets the order of the candidates below.
            if (!cat2ztdx(attribute).isEmpty()
                && KPBibliographySourceNode::typeForAttributeName(attribute) == 0)
                rows[rowTag].append(attribute);
        }
        return rows;
    }();
    const QStringList candidates = rowsByTag.value(tag);
    bool kindHasOne = false;
    for (const QString &attribute : candidates) {
        // For "VL" the table has version before volume, so a kind that lists only volume passes
        // over version and takes the second row.
        if (!kindNames.contains(attribute))
            continue;
        kindHasOne = true;
        if (!hasValue(source, attribute))
            return attribute;
    }
    // When the kind has a matching attribute but it is already filled, the new value is dropped:
    // of two "TI" lines for a kind with a title, the first stays. The empty test must come before
    // first(), which needs an element.
    if (kindHasOne || personTag || candidates.isEmpty() || hasValue(source, candidates.first()))
        return {};
    return candidates.first();
}

} // namespace

// A tag may have several rows, and attributeForValueTag tries them from the top: "IS" offers
// numbervolumes before edition.
const Mapping &KPBibliographyRIS::risMappingSingle()
{
    // "subtitle1", "origin" and "summary" are no attributes of a source: they
    // keep "T2" and "DB" from reading into anything. "ID" is a record's own
    // reference, not a standard number, and so has no row.
    static const Mapping table {
        { "TI", "title" },
        { "T1", "title" },
        { "T2", "subtitle1" },
        { "PY", "year" },
        { "Y1", "year" },
        { "Y2", "year" },
        { "PB", "publisher" },
        { "CY", "city" },
        { "DP", "url" },
        { "UR", "url" },
        { "SE", "pages" },
        { "SP", "pages" },
        { "DB", "origin" },
        { "SN", "standardnumber" },
        { "VO", "standardnumber" },
        { "NV", "numbervolumes" },
        { "EP", "numbervolumes" },
        { "IS", "numbervolumes" },
        { "AB", "comments" },
        { "N1", "comments" },
        { "N2", "comments" },
        { "KW", "comments" },
        { "VL", "version" },
        { "IS", "edition" },
        { "ET", "edition" },
        { "VL", "volume" },
        { "ST", "shorttitle" },
        { "AB", "summary" },
    };
    return table;
}

const Mapping &KPBibliographyRIS::risMappingMultiplePersons()
{
    static const Mapping table {
        { "AU", "Author" },
        { "A1", "Author" },
        { "A2", "Author" },
        { "A3", "Author" },
        { "ED", "Editor" },
        { "A1", "Performer" },
        { "A4", "Translator" },
    };
    return table;
}

const Mapping &KPBibliographyRIS::risMappingSourceTypes()
{
    // Read in both directions. Import accepts each tag listed, while exportRIS takes the first row
    // of a kind, so a Book is written as "BOOK" and not "EBOOK", and a Film as "MPCT". Moving rows
    // changes what is exported.
    static const Mapping table {
        { "JOUR", "JournalArticle" },
        { "BOOK", "Book" },
        { "EBOOK", "Book" },
        { "ELEC", "InternetSite" },
        { "ICOMM", "InternetSite" },
        { "MPCT", "Film" },
        { "VIDEO", "Film" },
    };
    return table;
}

const Mapping &KPBibliographyRIS::mappingPersons(const QString &type)
{
    static const Mapping films { { "AU", "Performer" }, { "A1", "Director" },
        { "PB", "Distributor" } };
    // The film table stands in for the general one and does not add to it: "A1" is a Director for
    // a film and an Author for the other kinds.
    return type == KPBibliographyTypeFilm ? films : risMappingMultiplePersons();
}

QString KPBibliographyRIS::bibliographyTypeForRIS(const QString &risKind)
{
    // Upper case lets "book" match "BOOK". An unknown kind gives an empty string, and
    // importRISData then creates no source for the record.
    const QString kind = risKind.toUpper();
    for (const auto &[ris, type] : risMappingSourceTypes()) {
        if (ris == kind)
            return type;
    }
    return {};
}

QString KPBibliographyRIS::RISProperty(const QString &tag, const QString &value)
{
    return tag + QStringLiteral("  - ") + value + u'\n';
}

bool KPBibliographyRIS::risString(const QString &line, QString *tag, QString *value)
{
    const QString trimmed = line.trimmed();
    // An end line is recognised whatever follows its hyphen; *value is left untouched, so callers
    // must check the tag first.
    if (trimmed.toUpper().startsWith(QStringLiteral("ER  -"))) {
        *tag = QStringLiteral("ER");
        return true;
    }
    // "AU  - Smith, John" gives tag "AU" and value "Smith, John". Blanks after the hyphen are
    // optional, since trimming has already removed them from a line with no value.
    static const QRegularExpression tagged(
        QStringLiteral("^[A-Z][A-Z0-9]  -[ ]*"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = tagged.match(trimmed);
    if (!match.hasMatch() || match.capturedLength() <= 4)
        return false;
    *tag = trimmed.left(2);
    *value = trimmed.mid(match.capturedLength());
    return true;
}

QByteArray KPBibliographyRIS::exportRIS(const QList<Source> &sources)
{
    QString text;
    for (const Source &source : sources) {
        if (!source)
            continue;
        const QString type = source->type();
        QString kind;
        for (const auto &[ris, rowType] : risMappingSourceTypes()) {
            if (rowType == type) {
                kind = ris;
                break;
            }
        }
        // A source of a kind without a RIS tag is left out whole, before any line of it is
        // written.
        if (kind.isEmpty())
            continue;
        const QStringList names = kindAttributes(*source);
        text += RISProperty(QStringLiteral("TY"), kind);
        for (const auto &[tag, attribute] : personWriteTags(type)) {
            if (!names.contains(attribute))
                continue;
            // Each person gets a line of their own under the same tag, as import expects one name
            // per line.
            for (const auto &person : source->attribute(attribute).value<KPPersonList>()) {
                if (const QString name = person->stringRepresentation(); !name.isEmpty())
                    text += RISProperty(tag, name);
            }
        }
        for (const auto &[tag, attribute] : valueWriteTags()) {
            if (!names.contains(attribute))
                continue;
            // Values run to the line end: a line break inside one would start
            // a line of its own, so it becomes a blank.
            QString value = source->attribute(attribute).toString();
            static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
            // Most values have no line break and skip the pattern. Where there is one, the blanks
            // around it go too, so "a", a break and an indented "b" become "a b".
            if (value.contains(u'\n') || value.contains(u'\r'))
                value.replace(lineBreaks, QStringLiteral(" "));
            if (!value.trimmed().isEmpty())
                text += RISProperty(tag, value.trimmed());
        }
        text += RISProperty(QStringLiteral("ER"), QString());
    }
    return text.toUtf8();
}

QList<KPBibliographyRIS::Source> KPBibliographyRIS::importRISData(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(data);
    // Bytes that are not valid UTF-8 reject the whole import rather than bring in damaged text.
    if (decoder.hasError())
        return {};
    // A mark left in front would become part of the first line, and the anchored tag pattern would
    // then miss its TY.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<Source> result;
    Source current;
    // Set by the first TY of a record, even one of unknown kind, so that a further TY is ignored
    // until ER resets it.
    bool typeTaken = false;
    QStringList kindNames;
    // Person lists in the order first met, each with its names once.
    QList<QPair<QString, QStringList>> persons;

    // A carriage return followed by a line feed splits twice; the empty piece between them falls
    // to the length test below, as the shortest tag line, "ER  -", has five characters.
    static const QRegularExpression lineEnds(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    for (const QString &line : text.split(lineEnds)) {
        if (line.size() <= 4)
            continue;
        QString tag;
        QString value;
        if (!risString(line, &tag, &value))
            continue;
        if (tag == QStringLiteral("ER")) {
            if (current) {
                // Lists are set once at the end of the record, because one list is built from many
                // lines.
                for (const auto &[attribute, texts] : persons) {
                    KPPersonList list;
                    for (const QString &name : texts)
                        list.append(KPPersonItem::personWithString(name));
                    current->setValueForAttribute(QVariant::fromValue(list), attribute);
                }
            }
            // The entry is null when no source was created, for instance for an unknown kind, so
            // users of the list must test for it. exportRIS passes over such entries, and
            // mergeSources counts null nodes as skipped.
            result.append(current);
            current.reset();
            typeTaken = false;
            persons.clear();
            continue;
        }
        // Outside a record only a TY line has any effect; the lines of a record of unknown kind
        // are passed over here until its ER.
        if (!current) {
            if (tag == QStringLiteral("TY") && !typeTaken) {
                typeTaken = true;
                const QString type = bibliographyTypeForRIS(value.trimmed());
                if (!type.isEmpty()) {
                    current = KPBibliographySourceNode::sourceWithTypeAttributes(type);
                    kindNames = current ? kindAttributes(*current) : QStringList();
                }
            }
            continue;
        }
        if (value.isEmpty())
            continue;
        QString personList;
        for (const auto &[rowTag, attribute] : mappingPersons(current->type())) {
            if (rowTag == tag) {
                personList = attribute;
                break;
            }
        }
        // One line can set both a value and a person: the tag is looked up in both tables, and the
        // last argument only stops the fallback to an attribute the kind lacks.
        const QString attribute
            = attributeForValueTag(*current, tag, kindNames, !personList.isEmpty());
        if (!attribute.isEmpty())
            current->setValueForAttribute(value, attribute);
        if (!personList.isEmpty()) {
            // A linear search keeps the lists in the order met. A name already in its list is not
            // added again, so two equal "AU" lines give one author.
            auto found = std::find_if(persons.begin(), persons.end(),
                [&](const auto &entry) { return entry.first == personList; });
            if (found == persons.end())
                persons.append({ personList, { value } });
            else if (!found->second.contains(value))
                found->second.append(value);
        }
    }
    return result;
}
