/*
 * Offers the built-in style names and the installed CSL styles as one tagged list, and downloads
 * further styles from a configured host. Installed styles are recorded in the user defaults and
 * their tags are computed from their position there, so export options also keep a style's id,
 * which survives a change of the list. Choosing the search entry opens a panel whose result starts
 * a download; finishInstall then writes the file, records the style and emits installFinished, on
 * which a successful install closes the panel.
 */
#include "importexport/KPWordBibliographyStyles.h"

#include "bibliographyui/KPBibliographyOnlineReferencing.h"

#include "importexport/KPExportFiles.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QUrlQuery>

namespace {
namespace bibliographystylesdetail {

    const QString storeKey = QStringLiteral("installedCSLStyles");
    // QVariantMap sorts by key, so the order of the styles, from which tags are computed, is kept
    // as a list under this key beside the entries.
    const QString listKey = QStringLiteral("$list");
    const QString hostKey = QStringLiteral("KPCitationStylesHost");
    const QString themeKey = QStringLiteral("WordExport_ExportBibliographyTheme");
    const QString styleIdKey = QStringLiteral("WordExport_ExportBibliographyStyleId");
    constexpr qsizetype maximumStyleBytes = 4 * 1024 * 1024;

    struct Store
    {
        QStringList ids;
        QVariantMap entries;
    };

    // The installed styles whose entry has a title and whose file is there;
    // the store is written back when anything was dropped.
    Store installedStyles()
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        const QVariantMap stored = defaults.dictionary(storeKey);
        const QStringList listed = stored.value(listKey).toStringList();
        Store kept;
        for (const QString &id : listed) {
            const QVariantMap entry = stored.value(id).toMap();
            const QString path = entry.value(QStringLiteral("path")).toString();
            // Skipping an entry moves the styles after it up, and their tags with them: with ids
            // A, B, C and B's file gone, C goes from firstInstalledStyleTag + 2 to + 1. A repeated
            // id counts once, at its first place.
            if (kept.ids.contains(id) || entry.value(QStringLiteral("title")).toString().isEmpty()
                || path.isEmpty() || !QFileInfo(path).isFile())
                continue;
            kept.ids.append(id);
            kept.entries.insert(id, entry);
        }
        // The stored map has one key per style plus the list itself, so two styles make three
        // keys. A larger map holds entries that the list does not name, and the rewrite drops
        // those too.
        if (kept.ids != listed || stored.size() != kept.ids.size() + 1) {
            QVariantMap written = kept.entries;
            written.insert(listKey, kept.ids);
            defaults.setObject(storeKey, written);
        }
        return kept;
    }

    void storeStyles(const Store &store)
    {
        QVariantMap written = store.entries;
        written.insert(listKey, store.ids);
        platform::UserDefaults::standard().setObject(storeKey, written);
    }

    // QHostAddress parses numeric addresses only and does no name lookup, so any host name other
    // than localhost gives a null address and false.
    bool isLoopback(const QString &host)
    {
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return true;
        const QHostAddress address(host);
        return !address.isNull() && address.isLoopback();
    }

    // Compares scheme, host and port, filling in the default for a port left out: an https URL
    // without a port matches one that names 443. The path plays no part.
    bool isSameOrigin(const QUrl &url, const QUrl &origin)
    {
        return url.isValid() && url.scheme() == origin.scheme()
            && url.host().compare(origin.host(), Qt::CaseInsensitive) == 0
            && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
            == origin.port(origin.scheme() == QLatin1String("https") ? 443 : 80);
    }

} // namespace bibliographystylesdetail
} // namespace

using namespace bibliographystylesdetail;

const QStringList &KPWordBibliographyStyles::wordBibliographyStyleNames()
{
    // The order is part of the stored format: a name's tag is templateDefinedTag plus its position
    // here, so "IEEE 2006" is templateDefinedTag + 12, and export options keep that number. Moving
    // or inserting a name changes what saved options mean.
    static const QStringList names {
        platform::Bundle::main().localizedString(QStringLiteral("Template defined")),
        QStringLiteral("APA Fifth Edition"),
        QStringLiteral("Chicago Fifteenth Edition"),
        QStringLiteral("GB7714 2005"),
        QStringLiteral("GOST - Name Sort"),
        QStringLiteral("GOST - Title Sort"),
        QStringLiteral("ISO 690 - First Element and Date"),
        QStringLiteral("ISO 690 - Numerical Reference"),
        QStringLiteral("MLA Sixth Edition"),
        QStringLiteral("SIST02"),
        QStringLiteral("Turabian Sixth Edition"),
        QStringLiteral("Harvard - Anglia 2008"),
        QStringLiteral("IEEE 2006"),
        QStringLiteral("APA Sixth Edition"),
    };
    return names;
}

QList<KPWordBibliographyStyles::Item> KPWordBibliographyStyles::bibliographyStyleItems()
{
    const platform::Bundle &bundle = platform::Bundle::main();
    QList<Item> items;
    qint64 tag = templateDefinedTag;
    for (const QString &name : wordBibliographyStyleNames())
        items.append({ bundle.localizedString(name), tag++ });
    items.append({ {}, 0 });
    const Store store = installedStyles();
    for (qsizetype i = 0; i < store.ids.size(); ++i)
        items.append({ store.entries.value(store.ids.at(i))
                           .toMap()
                           .value(QStringLiteral("title"))
                           .toString(),
            firstInstalledStyleTag + i });
    // Without installed styles this separator would directly follow the one above.
    if (!store.ids.isEmpty())
        items.append({ {}, 0 });
    items.append(
        { bundle.localizedString(QStringLiteral("More Styles…")), searchAdditionalStylesTag });
    return items;
}

void KPWordBibliographyStyles::reloadPopUpButton(QComboBox &popup)
{
    // Clearing also loses the selection, so a caller that wants to keep it has to select by tag
    // again, as popUpChoiceChanged does.
    popup.clear();
    for (const Item &item : bibliographyStyleItems()) {
        if (item.isSeparator()) {
            popup.insertSeparator(popup.count());
            continue;
        }
        popup.addItem(item.title, item.tag);
        // The entry stays visible but cannot be chosen while no usable host is set or no pages are
        // available. QComboBox has no call to disable an item, hence the way through its model.
        if (item.tag == searchAdditionalStylesTag && !canSearchAdditionalStyles()) {
            if (auto *model = qobject_cast<QStandardItemModel *>(popup.model()))
                model->item(popup.count() - 1)->setEnabled(false);
        }
    }
}

QVariantMap KPWordBibliographyStyles::bibliographyStyleInfoByTag(qint64 tag)
{
    // Tags below the installed range or past the end of the list give an empty map, which stands
    // for "no installed style" in the callers.
    if (tag < firstInstalledStyleTag)
        return {};
    const Store store = installedStyles();
    const qint64 position = tag - firstInstalledStyleTag;
    return position < store.ids.size() ? store.entries.value(store.ids.at(position)).toMap()
                                       : QVariantMap();
}

qint64 KPWordBibliographyStyles::tagForStyleId(const QString &styleId)
{
    const qsizetype position = installedStyles().ids.indexOf(styleId);
    return position < 0 ? templateDefinedTag : firstInstalledStyleTag + position;
}

void KPWordBibliographyStyles::setBibliographyStyleInOptions(QVariantMap &options, qint64 tag)
{
    options.insert(themeKey, tag);
    const QString id = bibliographyStyleInfoByTag(tag).value(QStringLiteral("url")).toString();
    // An id left from an earlier choice has to go, because bibliographyStyleTagForOptions prefers
    // the id to the tag and would return the old style.
    if (id.isEmpty())
        options.remove(styleIdKey);
    else
        options.insert(styleIdKey, id);
}

qint64 KPWordBibliographyStyles::bibliographyStyleTagForOptions(const QVariantMap &options)
{
    // The id is looked up afresh because the style may have moved since the tag was stored. An id
    // that is no longer installed gives templateDefinedTag.
    const QString id = options.value(styleIdKey).toString();
    if (!id.isEmpty())
        return tagForStyleId(id);
    const qint64 tag = options.value(themeKey, templateDefinedTag).toLongLong();
    // A tag of an installed style without its id cannot say which style it
    // meant once the list changed.
    return tag < searchAdditionalStylesTag ? tag : templateDefinedTag;
}

QVariantMap KPWordBibliographyStyles::bibliographyStyleInfoForOptions(const QVariantMap &options)
{
    return bibliographyStyleInfoByTag(bibliographyStyleTagForOptions(options));
}

QUrl KPWordBibliographyStyles::stylesHost()
{
    const QUrl host(platform::UserDefaults::standard().string(hostKey));
    if (!host.isValid() || host.host().isEmpty())
        return {};
    // Plain http is accepted for a loopback host only. Path, query and fragment are dropped, so
    // searchPageURL can set its own; an empty URL turns searching and downloading off.
    if (host.scheme() == QLatin1String("https")
        || (host.scheme() == QLatin1String("http") && isLoopback(host.host())))
        return host.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return {};
}

bool KPWordBibliographyStyles::canSearchAdditionalStyles()
{
    return !stylesHost().isEmpty() && KPBibliographyOnlineReferencing::hasPages();
}

void KPWordBibliographyStyles::popUpChoiceChanged(QComboBox &popup, QWidget *parent)
{
    const qint64 tag = popup.currentData().toLongLong();
    if (tag != searchAdditionalStylesTag) {
        _wordBibliographyThemeTag = tag;
        return;
    }
    if (runSearchPanel(parent) == 1)
        reloadPopUpButton(popup);
    // The search entry is now the current item, so the selection returns to the remembered tag:
    // the new style after an install, otherwise the earlier choice. If that tag is not listed, the
    // first item is taken.
    const int index = popup.findData(_wordBibliographyThemeTag);
    popup.setCurrentIndex(index >= 0 ? index : 0);
}

// Blocks in the panel's own event loop. It returns 1 only when a style chosen in this run was
// installed, and _wordBibliographyThemeTag then already holds its tag.
int KPWordBibliographyStyles::runSearchPanel(QWidget *parent)
{
    if (!canSearchAdditionalStyles())
        return 0;
    KPBibliographyOnlineReferencing *referencing
        = KPBibliographyOnlineReferencing::initWithSource(QStringLiteral("CSL-Styles"));
    referencing->setHomeURL(searchPageURL());
    if (!_wordSearchCSLStylesPanel) {
        _wordSearchCSLStylesPanel = new QDialog(parent);
        _wordSearchCSLStylesPanel->setObjectName(QStringLiteral("searchCSLStylesPanel"));
        _wordSearchCSLStylesPanel->setWindowTitle(
            platform::Bundle::main().localizedString(QStringLiteral("Citation Styles")));
        _wordSearchCSLStylesPanel->resize(720, 560);
    }
    QDialog &panel = *_wordSearchCSLStylesPanel;
    panel.setWindowModality(Qt::ApplicationModal);
    referencing->placeInView(&panel);
    QString installing;
    const QMetaObject::Connection completed = connect(referencing,
        &KPBibliographyOnlineReferencing::referencingComplete, &panel,
        [this, &installing](const QVariant &result, bool hasResult) {
            // While one chosen style is being installed, further choices are ignored.
            if (!hasResult || !installing.isEmpty())
                return;
            const QVariantMap answer = result.toMap();
            // Set before the install starts, because installFinished is emitted within that call
            // when the style is already installed or its URL is refused; the handler below would
            // otherwise not recognise the id.
            installing = answer.value(QStringLiteral("styleid")).toString();
            if (!installFromSearchResult(result))
                installing.clear();
        });
    // A failed download leaves the panel open for another choice.
    const QMetaObject::Connection installed = connect(this, &KPWordBibliographyStyles::installFinished,
        &panel, [this, &panel, &installing](const QString &styleId, qint64 tag) {
            // Downloads begun outside this run report through the same signal and must not close
            // the panel.
            if (styleId != installing)
                return;
            installing.clear();
            if (tag > 0) {
                _wordBibliographyThemeTag = tag;
                panel.done(1);
            }
        });
    panel.setResult(0);
    const int code = panel.exec();
    // Both handlers refer to the local variable above, while panel and sender live on, so they
    // must be disconnected before this method returns.
    disconnect(completed);
    disconnect(installed);
    referencing->removeFromView(&panel);
    return code == 1 ? 1 : 0;
}

QUrl KPWordBibliographyStyles::searchPageURL()
{
    QUrl page = stylesHost();
    if (page.isEmpty())
        return {};
    page.setPath(QStringLiteral("/desktop/citationstyles"));
    // Only the language part of the locale is sent: "en_US" becomes "language=en".
    page.setQuery(
        QStringLiteral("language=%1").arg(QLocale().name().section(QLatin1Char('_'), 0, 0)));
    return page;
}

QString KPWordBibliographyStyles::stylesFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("csl-styles"));
}

KPWordBibliographyStyles::KPWordBibliographyStyles(QObject *parent)
    : QObject(parent)
    , _network(new QNetworkAccessManager(this))
{
}

KPWordBibliographyStyles::~KPWordBibliographyStyles()
{
    // A panel made without a parent window is this object's own.
    if (_wordSearchCSLStylesPanel && !_wordSearchCSLStylesPanel->parent())
        delete _wordSearchCSLStylesPanel;
}

bool KPWordBibliographyStyles::installFromSearchResult(const QVariant &result)
{
    const QVariantMap answer = result.toMap();
    const QString title = answer.value(QStringLiteral("title")).toString();
    const QString id = answer.value(QStringLiteral("styleid")).toString();
    if (title.isEmpty() || id.isEmpty())
        return false;
    installAdditionalStyleId(id, title);
    return true;
}

// Apart from a repeated request, the outcome arrives through installFinished, with
// templateDefinedTag for a failure. The signal may come before this method returns, so callers
// must be ready for it beforehand.
void KPWordBibliographyStyles::installAdditionalStyleId(
    const QString &styleId, const QString &title)
{
    if (const qint64 tag = tagForStyleId(styleId); tag != templateDefinedTag) {
        Q_EMIT installFinished(styleId, tag);
        return;
    }
    const QUrl url(styleId);
    const QUrl host = stylesHost();
    // The style id doubles as its download URL, and only URLs on the configured host are fetched.
    if (host.isEmpty() || !isSameOrigin(url, host) || title.isEmpty()) {
        Q_EMIT installFinished(styleId, templateDefinedTag);
        return;
    }
    // The running download's signal carries the same id and so answers this request too.
    if (_pending.contains(styleId))
        return;
    _pending.insert(styleId, title);
    QNetworkRequest request(url);
    request.setTransferTimeout(_timeout);
    // Without this policy a redirect could lead away from the origin checked above.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply *reply = _network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting makes the reply finish with an error, so an oversized file takes the same path
        // as any failed download.
        if (received > maximumStyleBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, styleId] {
        reply->deleteLater();
        // Taken out whatever the outcome, so that a failed style can be requested again.
        const QString title = _pending.take(styleId);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Empty data stands for failure in finishInstall; an empty file sent with status 200 is
        // therefore refused as well.
        const QByteArray data = reply->error() == QNetworkReply::NoError && status == 200
            ? reply->readAll()
            : QByteArray();
        finishInstall(styleId, title, data);
    });
}

void KPWordBibliographyStyles::finishInstall(
    const QString &styleId, const QString &title, const QByteArray &data)
{
    const QString folder = stylesFolder();
    const QString name
        = KPExportFiles::safeFileName(QUrl(styleId).fileName(), QStringLiteral("style"));
    // Styles of different URLs may end in the same name: each gets a file
    // of its own.
    const QString path = data.isEmpty() || !QDir().mkpath(folder)
        ? QString()
        : KPExportFiles::writeNewFile(folder, name, data);
    if (path.isEmpty()) {
        Q_EMIT installFinished(styleId, templateDefinedTag);
        return;
    }
    // Read again here, since other downloads may have been recorded while this one ran.
    Store store = installedStyles();
    store.ids.append(styleId);
    // The "url" value must equal the id: setBibliographyStyleInOptions saves it, and tagForStyleId
    // later searches the id list for it.
    store.entries.insert(styleId,
        QVariantMap { { QStringLiteral("title"), title }, { QStringLiteral("url"), styleId },
            { QStringLiteral("path"), path } });
    storeStyles(store);
    // The new style is last in the list: with two styles before it, the size is now 3 and its tag
    // firstInstalledStyleTag + 2.
    Q_EMIT installFinished(styleId, firstInstalledStyleTag + store.ids.size() - 1);
}
