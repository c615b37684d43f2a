#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class KPBibliographySourceNode;

// Sources exchanged with other reference managers as RIS text: one record a
// source, "TY" first and "ER" last, one tagged line a value.
//
//     QByteArray data = KPBibliographyRIS::exportRIS(sources);
//     auto read = KPBibliographyRIS::importRISData(data);   // null for a kind we lack
//
// What we write reads back whole: each value under one tag, each person
// once under the tag of their role. Reading takes the common variants other
// programs write (several tags for one value, a byte-order mark, CRLF).
class KPBibliographyRIS
{
public:
    using Source = std::shared_ptr<KPBibliographySourceNode>;
    using Mapping = QList<QPair<QString, QString>>;

    // Records of the sources whose kind has a RIS kind, in UTF-8.
    static QByteArray exportRIS(const QList<Source> &sources);
    // One element a record that ends with "ER", in file order: a new source
    // attached to nothing, or null when the record's kind is missing or
    // unknown. Data that is not UTF-8 gives none.
    static QList<Source> importRISData(const QByteArray &data);

    // Tag → text attribute, in the order reading tries them.
    static const Mapping &risMappingSingle();
    // Tag → person list, for every kind but films.
    static const Mapping &risMappingMultiplePersons();
    // RIS kind → source type; the first row of a type is what we write.
    static const Mapping &risMappingSourceTypes();
    // The person table that reads records of that type.
    static const Mapping &mappingPersons(const QString &type);
    // Null for a kind we do not know; the kind is compared upper-cased.
    static QString bibliographyTypeForRIS(const QString &risKind);

    // One line, "TI  - Title\n".
    static QString RISProperty(const QString &tag, const QString &value);
    // Splits a tagged line; the tag keeps its case. False for any other line,
    // leaving both untouched. "ER" has no value.
    static bool risString(const QString &line, QString *tag, QString *value);
};
