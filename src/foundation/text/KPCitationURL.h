#pragma once

#include <QString>
#include <QVariant>

// The link of a citation inside rich text, as text:
//
//     citation://<source id>[/<citation id>][#<info>]
//
// The source id is percent-encoded with the characters a URL path allows
// but "/", the citation id the same way, the info with those a fragment
// allows; so ids with spaces, quotes, dots, slashes or any letters come back
// unchanged. The link is kept as text because a source id is no host name.
namespace KPCitations {

extern const QString KPCitationScheme; // "citation"

// The source id must not be empty (a caller error); the citation id part is
// left out when empty, the fragment when the info is empty.
QString citationURLForSourceUIDCitationUIDInfo(
    const QString &sourceUid, const QString &citationUid, const QString &info);

// False for a link that is no citation or has no source id. The citation
// id loses its leading and trailing "/" and may be empty; info is set only
// when the link has a fragment. The link may be text or a QUrl.
bool getSourceUIDCitationUIDInfo(
    const QVariant &link, QString *sourceUid, QString *citationUid, QString *info);

} // namespace KPCitations
