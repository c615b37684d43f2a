#pragma once

#include <QByteArray>
#include <QVariantMap>

namespace platform {

struct Error;

// Reads string tables and other dictionary-shaped settings files.
//
// Accepts the old-style text form ("key" = "value"; with /* */ and //
// comments, backslash escapes, unquoted words, nested { } dictionaries,
// ( ) arrays and <hex> data; the outer braces may be left out) as well as
// XML and binary property lists whose top level is a dictionary. Text is
// UTF-8 (UTF-16 with a byte-order mark is accepted too).
//
// Stateless and safe from any thread.
class StringsTable
{
public:
    // The dictionary of the file. Empty input gives an empty dictionary.
    // Malformed input gives an empty dictionary and fills *outError.
    static QVariantMap parse(const QByteArray &data, Error *outError = nullptr);

    // The value an old-style text gives (a string, dictionary, array or
    // data); invalid and *outError filled when the text is malformed.
    static QVariant parseValue(const QByteArray &data, Error *outError = nullptr);
};

} // namespace platform
