#include "foundation/text/KPCitationURL.h"

#include "platform/Assertion.h"

#include <QUrl>

namespace KPCitations {

const QString KPCitationScheme = QStringLiteral("citation");

namespace {
    namespace citationurldetail {

        // Beside letters, digits and "-._~", which are never encoded.
        const QByteArray pathAllowed = QByteArrayLiteral("!$&'()*+,;=:@");
        // "/" and "?" may stay raw here because the reader cuts the fragment off before it looks
        // for a slash.
        const QByteArray fragmentAllowed = QByteArrayLiteral("!$&'()*+,;=:@/?");

        QString encoded(const QString &text, const QByteArray &allowed)
        {
            return QString::fromLatin1(QUrl::toPercentEncoding(text, allowed));
        }

        QString decoded(QStringView text)
        {
            return QUrl::fromPercentEncoding(text.toUtf8());
        }

    } // namespace citationurldetail
} // namespace

using namespace citationurldetail;

QString citationURLForSourceUIDCitationUIDInfo(
    const QString &sourceUid, const QString &citationUid, const QString &info)
{
    ZT_ASSERT_PARAM(!sourceUid.isEmpty());
    QString url = KPCitationScheme + QStringLiteral("://") + encoded(sourceUid, pathAllowed);
    if (!citationUid.isEmpty())
        url += u'/' + encoded(citationUid, pathAllowed);
    if (!info.isEmpty())
        url += u'#' + encoded(info, fragmentAllowed);
    return url;
}

bool getSourceUIDCitationUIDInfo(
    const QVariant &link, QString *sourceUid, QString *citationUid, QString *info)
{
    // A QUrl has to be fully encoded, or decoded separators inside an id could be taken for real
    // ones.
    const QString text = link.typeId() == QMetaType::QUrl
        ? link.toUrl().toString(QUrl::FullyEncoded)
        : link.toString();
    const QString prefix = KPCitationScheme + QStringLiteral("://");
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    QStringView rest = QStringView(text).mid(prefix.size());
    const qsizetype hash = rest.indexOf(u'#');
    const QStringView beforeFragment = hash < 0 ? rest : rest.left(hash);
    const qsizetype slash = beforeFragment.indexOf(u'/');
    const QStringView host = slash < 0 ? beforeFragment : beforeFragment.left(slash);
    if (host.isEmpty())
        return false;
    if (sourceUid)
        *sourceUid = decoded(host);
    if (citationUid) {
        QStringView path = slash < 0 ? QStringView() : beforeFragment.mid(slash);
        // Trims before decoding, so just raw slashes go; an id that itself begins with "/" arrives
        // as "%2F" and keeps it.
        while (path.startsWith(u'/'))
            path = path.mid(1);
        while (path.endsWith(u'/'))
            path.chop(1);
        *citationUid = decoded(path);
    }
    if (info && hash >= 0)
        *info = decoded(rest.mid(hash + 1));
    return true;
}

} // namespace KPCitations
