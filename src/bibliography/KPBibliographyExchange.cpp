/*
 * Turns bibliography sources into CSL-JSON, recognises the format of a block of data, and merges
 * nodes already read into a document. CSLJSONData builds one object for each source of a known
 * kind, with helpers for names and dates. detectFormat tries XML, then JSON, then RIS.
 * mergeSources tracks source ids in a set, which decides both what is a duplicate and, when
 * replacing, which citations have lost their source; countsMessage turns its counts into text.
 * Nothing is remembered between calls except constant tables.
 */
#include "bibliography/KPBibliographyExchange.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "model/KPDocumentNode.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace KPBibliographyExchange {

namespace {

    QByteArray withoutByteOrderMark(const QByteArray &data)
    {
        return data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
    }

    QJsonArray cslNames(KPBibliographySourceNode &source, const QString &list)
    {
        // First name "John", middle name "R." and last name "Smith" give family "Smith" and given
        // "John R.". Empty parts are removed before joining so that no stray blank remains, and a
        // person with no name at all is left out.
        QJsonArray names;
        for (const auto &person : source.attribute(list).value<KPPersonList>()) {
            QJsonObject name;
            if (!person->lastName().isEmpty())
                name.insert("family", person->lastName());
            QStringList given { person->firstName(), person->middleName() };
            given.removeAll(QString());
            if (!given.isEmpty())
                name.insert("given", given.join(u' '));
            if (!name.isEmpty())
                names.append(name);
        }
        return names;
    }

    // A month as a number 1 to 12 from a number or an English month name; 0
    // otherwise.
    int monthNumber(const QString &text)
    {
        bool numeric = false;
        const int number = text.toInt(&numeric);
        // A number is judged by its range alone: "5" gives 5, while "13" gives 0 and is not tried
        // as a name.
        if (numeric)
            return number >= 1 && number <= 12 ? number : 0;
        const QLocale english(QLocale::English);
        for (int month = 1; month <= 12; ++month) {
            // Full and short names both match in any letter case, so "March" and "mar" each give
            // 3.
            if (text.compare(english.monthName(month), Qt::CaseInsensitive) == 0
                || text.compare(english.monthName(month, QLocale::ShortFormat), Qt::CaseInsensitive)
                    == 0)
                return month;
        }
        return 0;
    }

    // CSL's date: parts when the year is a number, else the text as it is.
    QJsonValue cslDate(const QString &year, const QString &month, const QString &day)
    {
        // Undefined tells the caller to leave the date out altogether.
        if (year.trimmed().isEmpty())
            return QJsonValue::Undefined;
        bool numeric = false;
        const int y = year.trimmed().toInt(&numeric);
        // A year such as "c. 1990" is kept as literal text, and month and day are then dropped.
        if (!numeric)
            return QJsonObject { { "literal", year.trimmed() } };
        // Each part needs the one before it. Year "2004", month "May" and day "12" give [[2004, 5,
        // 12]]; with no usable month the day is ignored and the result is [[2004]].
        QJsonArray parts { y };
        if (const int m = monthNumber(month.trimmed())) {
            parts.append(m);
            bool dayNumeric = false;
            const int d = day.trimmed().toInt(&dayNumeric);
            if (dayNumeric && d >= 1 && d <= 31)
                parts.append(d);
        }
        // Spelled out: a braced list of one array is a copy of it for some
        // compilers, where CSL wants the parts nested in an outer array.
        return QJsonObject { { "date-parts", QJsonArray { QJsonValue(parts) } } };
    }

} // namespace

QStringList extensionsForFormat(int format)
{
    switch (format) {
    case ProgramXML:
    case WordXML:
        return { "xml" };
    case CSLJSON:
        return { "json" };
    case RIS:
        return { "ris" };
    // Offers no "json", since this choice is for import and JSON is not read.
    case AnyFormat:
        return { "xml", "ris" };
    default:
        return { "xml", "ris", "json" };
    }
}

int exportFormatForPath(int chosen, const QString &path)
{
    // Lower case makes "REFS.RIS" count as "ris". The chosen format is tested first, so WordXML
    // stays chosen for "refs.xml" although the loop below would give ProgramXML for that
    // extension.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension.isEmpty() || extensionsForFormat(chosen).contains(extension))
        return chosen;
    for (const int format : { ProgramXML, RIS, CSLJSON }) {
        if (extensionsForFormat(format).contains(extension))
            return format;
    }
    // An extension that no format claims, such as "txt", leaves the choice as it was.
    return chosen;
}

int detectFormat(const QByteArray &data)
{
    const QByteArray bytes = withoutByteOrderMark(data);
    // Data that parses as XML is decided by its root name alone; with another root it is unknown,
    // and neither JSON nor RIS is tried.
    if (const auto document = platform::XMLDocument::fromData(bytes, platform::XMLDocument::Tidy)) {
        const auto root = document->rootElement();
        const QString name = root ? root->name() : QString();
        if (name == QStringLiteral("b:Sources"))
            return WordXML;
        if (name == QStringLiteral("TQDocument3"))
            return ProgramXML;
        return UnknownFormat;
    }
    QJsonParseError error;
    // Being valid JSON is enough here; the contents are not checked for CSL items. Empty data
    // fails this test and the next and ends as UnknownFormat.
    QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return CSLJSON;
    // Matches six characters such as "TY  - ": two for the tag, two blanks, a hyphen and a blank.
    // Cutting the data at 64 bytes may split a later character, which cannot affect this match.
    static const QRegularExpression risStart(QStringLiteral("^[A-Z][A-Z0-9]  - "));
    // Only the first line matters; decoding more would cost time for nothing.
    const QString head = QString::fromUtf8(bytes.left(64));
    return risStart.match(head).hasMatch() ? RIS : UnknownFormat;
}

QByteArray CSLJSONData(const QList<std::shared_ptr<KPBibliographySourceNode>> &sources)
{
    static const QList<QPair<QString, QString>> cslTypes { { "Book", "book" },
        { "JournalArticle", "article-journal" }, { "InternetSite", "webpage" },
        { "Film", "motion_picture" } };
    // Our text attribute → CSL variable; which one holds the standard number
    // depends on the kind.
    static const QList<QPair<QString, QString>> texts { { KPB_title, "title" },
        { KPB_shorttitle, "title-short" }, { KPB_publisher, "publisher" },
        { KPB_productioncompany, "publisher" }, { KPB_city, "publisher-place" },
        { KPB_edition, "edition" }, { KPB_volume, "volume" },
        { KPB_numbervolumes, "number-of-volumes" }, { KPB_pages, "page" },
        { KPB_journalname, "container-title" }, { KPB_internetsitetitle, "container-title" },
        { KPB_issue, "issue" }, { KPB_url, "URL" }, { KPB_version, "version" },
        { KPB_medium, "medium" }, { KPB_comments, "note" } };
    static const QList<QPair<QString, QString>> people { { KPB_Author, "author" },
        { KPB_Editor, "editor" }, { KPB_Translator, "translator" }, { KPB_Director, "director" },
        { KPB_Performer, "performer" }, { KPB_Writer, "script-writer" },
        { KPB_ProducerName, "producer" } };

    QJsonArray items;
    for (const auto &source : sources) {
        if (!source)
            continue;
        QString type;
        for (const auto &[ours, csl] : cslTypes) {
            if (ours == source->type())
                type = csl;
        }
        // A kind missing from cslTypes has no CSL type to write, so its source does not appear in
        // the output.
        if (type.isEmpty())
            continue;
        const QStringList names = source->attributes() + source->advanceAttributes();
        QJsonObject item { { "id", source->sourceId() }, { "type", type } };
        for (const auto &[ours, csl] : texts) {
            const QString value = source->attribute(ours).toString().trimmed();
            // The first row with a value wins when two share a CSL variable: a publisher keeps a
            // production company from being written over it. Attributes the kind does not list are
            // ignored even when they hold text.
            if (names.contains(ours) && !value.isEmpty() && !item.contains(csl))
                item.insert(csl, value);
        }
        // The kind decides the variable: a book's number goes to "ISBN", an article's to "ISSN",
        // and a film's or site's to "number".
        if (const QString number = source->attribute(KPB_standardnumber).toString().trimmed();
            !number.isEmpty()) {
            const QString type = source->type();
            item.insert(type == KPBibliographyTypeBook         ? "ISBN"
                    : type == KPBibliographyTypeJournalArticle ? "ISSN"
                                                               : "number",
                number);
        }
        for (const auto &[ours, csl] : people) {
            if (const QJsonArray list = cslNames(*source, ours); !list.isEmpty())
                item.insert(csl, list);
        }
        const QJsonValue issued = cslDate(source->attribute(KPB_year).toString(),
            source->attribute(KPB_month).toString(), source->attribute(KPB_day).toString());
        if (!issued.isUndefined())
            item.insert("issued", issued);
        // No day is passed, so an access date has at most a year and a month.
        const QJsonValue accessed = cslDate(source->attribute(KPB_yearaccessed).toString(),
            source->attribute(KPB_monthaccessed).toString(), QString());
        if (!accessed.isUndefined())
            item.insert("accessed", accessed);
        items.append(item);
    }
    return QJsonDocument(items).toJson(QJsonDocument::Indented);
}

ImportCounts mergeSources(
    KPDocumentNode &document, const QList<std::shared_ptr<KPNode>> &read, bool replace)
{
    ImportCounts counts;
    // Replacing starts from an empty list, so the document's present sources do not count as
    // duplicates.
    KPDocumentNode::NodeList merged
        = replace ? KPDocumentNode::NodeList() : document.bibliographySources();
    QSet<QString> ids;
    for (const auto &node : std::as_const(merged)) {
        if (auto *source = dynamic_cast<KPBibliographySourceNode *>(node.get()))
            ids.insert(source->sourceId());
    }
    for (const auto &node : read) {
        auto *source = dynamic_cast<KPBibliographySourceNode *>(node.get());
        // The cast also gives null for an empty pointer, so a null entry in the list read is
        // counted as skipped.
        if (!source) {
            ++counts.skipped;
            continue;
        }
        const QString id = source->sourceId();
        // The first source with an id wins. If the document holds A and the file has A, B, B, one
        // is added and two are duplicates; with replace, two are added and one is a duplicate.
        if (ids.contains(id)) {
            ++counts.duplicates;
            continue;
        }
        ids.insert(id);
        merged.append(node);
        ++counts.added;
    }
    document.setBibliographySources(merged);
    // Only replacing can drop sources, so only then are citations checked. By now ids holds
    // exactly the ids of the new list, which is what the test needs.
    if (replace) {
        KPDocumentNode::NodeList orphans;
        for (const auto &node : document.citations()) {
            auto *citation = dynamic_cast<KPCitationNode *>(node.get());
            if (citation && !ids.contains(citation->source()))
                orphans.append(node);
        }
        // Orphans are gathered first and removed in one call, which is left out when there are
        // none.
        if (!orphans.isEmpty())
            document.removeCitations(orphans);
        counts.citationsRemoved = int(orphans.size());
    }
    return counts;
}

QString countsMessage(const ImportCounts &counts)
{
    QString text
        = QStringLiteral("Sources added : %1\nFound duplicates : %2\nSkipped (unknown type) : %3")
              .arg(counts.added)
              .arg(counts.duplicates)
              .arg(counts.skipped);
    if (counts.citationsRemoved > 0)
        text += QStringLiteral("\nCitations removed : %1").arg(counts.citationsRemoved);
    return text;
}

} // namespace KPBibliographyExchange
