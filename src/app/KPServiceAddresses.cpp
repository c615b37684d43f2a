/*
 * Lists the service settings and judges the addresses typed for them. Text is first trimmed and
 * parsed strictly, then isAllowed() checks host and scheme, and problem() turns a refusal into a
 * message for the user. Nothing is stored or contacted here.
 */
#include "app/KPServiceAddresses.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QUrl>

namespace {
QString text(const char *source)
{
    return QCoreApplication::translate("KPServiceAddresses", source);
}

QUrl parsed(const QString &typed)
{
    QString address = typed.trimmed();
    // The placeholder goes before parsing because strict mode refuses a percent sign that starts
    // no valid escape: "s%1.host" is checked as "s.host".
    address.replace(QStringLiteral("%1"), QString());
    return QUrl(address, QUrl::StrictMode);
}
} // namespace

const QList<KPServiceAddresses::Entry> &KPServiceAddresses::entries()
{
    // Built on the first call, so the labels keep the language that was active then.
    static const QList<Entry> list {
        { AccountServerKey, text("Account server:") },
        { ResourceServerKey, text("Account resources:") },
        { ChatEndpointKey, text("Assistant chat service:") },
        { ChatModelKey, text("Assistant model:"), false },
        { BibliographySearchKey, text("Bibliography search:") },
        { ReferenceManagersKey, text("Reference managers:") },
        { WebResourcesKey, text("Resource server:") },
    };
    return list;
}

bool KPServiceAddresses::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only literal IP addresses parse here and no name is looked up, so a host name other than
    // "localhost" does not count as loopback, wherever it resolves.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool KPServiceAddresses::isAllowed(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(address.host()));
}

bool KPServiceAddresses::isAllowed(const QString &typed)
{
    return isAllowed(parsed(typed));
}

QString KPServiceAddresses::problem(const QString &typed)
{
    // Empty text is no problem here although isAllowed() refuses it, because an empty field is how
    // a service is left unset.
    if (typed.trimmed().isEmpty())
        return {};
    const QUrl address = parsed(typed);
    // Text such as "host/path" parses as a relative address without host or scheme, so it gets the
    // hint about the form and not the one about https.
    if (!address.isValid() || address.host().isEmpty() || address.scheme().isEmpty())
        return text("“%1” is no web address: write it as https://host/path.").arg(typed.trimmed());
    if (!isAllowed(address))
        return text("“%1” is not used: an online service must be reached over https (plain http only on "
                    "this computer).")
            .arg(typed.trimmed());
    return {};
}
