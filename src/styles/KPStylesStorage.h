#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ZTStyleDocument;

// One style of the gallery: its title, its file and its icon.
class KPStyleItem
{
public:
    // From a style description: "Title", "ZTFile" and "IconName".
    static std::shared_ptr<KPStyleItem> styleItemWithAttributes(const QVariantMap &attributes);

    bool isAppStyle = false;
    QString fileName;
    QString title;
    QImage icon;
    QString iconName;
    // Set only when the file exists.
    QString filePath;

    // The style document of the item's file.
    std::shared_ptr<ZTStyleDocument> style() const;
};

// Gallery items carry their style.
Q_DECLARE_METATYPE(std::shared_ptr<KPStyleItem>)

// The catalogue of the styles a user can apply: the application's own, by
// layout family (folders "Styles/<family>" of the resources, listed by their
// "styles.json" or by file name), and the user's own map styles in the
// folder "KPUserCustomStylesFolder" names (by default "Zentaly Styles" in the
// user's documents folder, as the preferences have it). It also keeps each
// layout's default and last style in
// the user defaults. Main thread only.
class KPStylesStorage
{
public:
    using StyleItems = QList<std::shared_ptr<KPStyleItem>>;
    // Draws the preview of a style file; installed by the layer that can open
    // a style as a document. Without one, items take the default picture.
    using ThumbnailMaker = std::function<QImage(const QString &stylePath)>;
    // The address of a sub-path of a hosted view's page (its local copy when
    // there is one); installed by the web host. An empty address means none.
    using HostedPageAddress
        = std::function<QUrl(const QString &viewName, const QVariantMap &parameters)>;

    static const QString ChangedNotification;
    static const QString DocumentWasSavedAsStyleNotification;

    static KPStylesStorage &sharedStorage();
    KPStylesStorage();
    ~KPStylesStorage();
    KPStylesStorage(const KPStylesStorage &) = delete;
    KPStylesStorage &operator=(const KPStylesStorage &) = delete;

    static QString styleNameForLayoutTag(qint32 tag);
    static QString layoutNameForTag(qint32 tag);
    QString stylesPathForLayoutTag(qint32 tag) const;
    // Where the user's styles are (a standardised path; it need not exist).
    static QString userStylesFolder();

    const StyleItems &stylesForLayout(qint32 tag);
    // Empty for the layouts without user styles; none while the folder is missing.
    std::optional<StyleItems> userStylesForLayout(qint32 tag);
    QString URLToStyleName(const QString &fileName, qint32 tag) const;
    // The style file of that name: in the layout family's folder, else in
    // the user's styles folder; empty when neither holds it.
    QString pathForStyleName(const QString &fileName, qint32 tag) const;
    QImage iconForItem(KPStyleItem &item) const;
    bool isAppStyle(const KPStyleItem &item) const;
    std::shared_ptr<ZTStyleDocument> styleDocumentForItem(const KPStyleItem &item) const;

    void setLastStyleForLayout(const QString &fileName, qint32 tag);
    void setDefaultStyleForLayout(const QString &fileName, qint32 tag);
    QString defaultStyleForLayout(qint32 tag) const;
    QString pathToDefaultStyleForLayout(qint32 tag) const;
    QString pathToLastStyleForLayout(qint32 tag) const;
    // Forgets the user styles and says so.
    void changedCustomStyles();

    void setThumbnailMaker(ThumbnailMaker maker) { _thumbnailMaker = std::move(maker); }
    void setHostedPageAddress(HostedPageAddress address) { _hostedPageAddress = std::move(address); }

    // The styles of a family's folder of the resources: those its
    // "styles.json" lists, else each ".styles" file by name.
    StyleItems _loadAppStylesFromPath(const QString &folder) const;

private:
    StyleItems _loadStyles(
        const QVariantList &descriptions, const QString &folder, bool isAppStyle) const;
    QString resolveStyleName(const QString &fileName, qint32 tag) const;

    QHash<QString, StyleItems> _stylesStorage;
    QHash<QString, StyleItems> _customStorage;
    ThumbnailMaker _thumbnailMaker;
    HostedPageAddress _hostedPageAddress;
    // Names this storage's notification registrations, which end with it.
    QObject _notificationContext;
};
