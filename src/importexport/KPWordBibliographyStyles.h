#pragma once

#include <QHash>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QComboBox;
class QNetworkAccessManager;

// The bibliography styles a Word export offers: the style of the Word
// template (tag -1), thirteen built-in styles (tags 0 to 12) and citation
// styles (CSL) the user installed from the online service (tag 1000 + their
// position in the installed list); tag 999 opens the search for more.
//
//     KPWordBibliographyStyles::reloadPopUpButton(popup);
//     KPWordBibliographyStyles::setBibliographyStyleInOptions(options,
//     popup.currentData().toLongLong()); const QVariantMap style =
//     KPWordBibliographyStyles::bibliographyStyleInfoForOptions(options);
//
// Installed styles are kept in the user default "installedCSLStyles" ("$list"
// of style ids, the URLs they came from, and per id "title", "url" and
// "path"), their files in "csl-styles" of the application's data folder. An
// option set names an installed style by its id beside the tag, so removing
// one style never makes a document use another.
//
// Styles are downloaded without blocking, only from the host set in the user
// default "KPCitationStylesHost" (https; plain http only on the loopback
// host), within a time limit. No host is set by default: then there is
// nothing to search and nothing to install. Main thread only.
class KPWordBibliographyStyles : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(KPWordBibliographyStyles)

public:
    static constexpr qint64 templateDefinedTag = -1;
    static constexpr qint64 searchAdditionalStylesTag = 999;
    static constexpr qint64 firstInstalledStyleTag = 1000;

    // "Template defined" (localized) and the thirteen built-in names.
    static const QStringList &wordBibliographyStyleNames();

    struct Item
    {
        QString title; // empty for a separator
        qint64 tag = 0;
        bool isSeparator() const { return title.isEmpty(); }
    };
    // The built-in styles, a separator, the installed styles whose files are
    // there (and a separator after them) and the search item. Installed
    // styles whose entry or file is gone are dropped from the store.
    static QList<Item> bibliographyStyleItems();
    // The popup refilled with those items, each carrying its tag as data;
    // the search item is disabled when no host is set.
    static void reloadPopUpButton(QComboBox &popup);

    // The installed style's "title", "url" and "path", or empty: for tags up
    // to 999 and beyond the installed list.
    static QVariantMap bibliographyStyleInfoByTag(qint64 tag);
    // The tag of an installed style, -1 when it is not installed.
    static qint64 tagForStyleId(const QString &styleId);

    // "WordExport_ExportBibliographyTheme", with the style's id beside it for
    // installed styles.
    static void setBibliographyStyleInOptions(QVariantMap &options, qint64 tag);
    // The tag the options choose: an installed style by its id (-1 once it is
    // gone), any other by its tag.
    static qint64 bibliographyStyleTagForOptions(const QVariantMap &options);
    static QVariantMap bibliographyStyleInfoForOptions(const QVariantMap &options);

    // The service's origin from "KPCitationStylesHost"; empty when none is
    // set or it is not allowed (no https and not the loopback host).
    static QUrl stylesHost();
    // A host is set and the web host shows its pages.
    static bool canSearchAdditionalStyles();
    // The service's search page for the current language; empty without host.
    static QUrl searchPageURL();
    static QString stylesFolder();

    explicit KPWordBibliographyStyles(QObject *parent = nullptr);
    ~KPWordBibliographyStyles() override;

    // Milliseconds a download may take; 30 seconds unless set.
    void setTimeout(int milliseconds) { _timeout = milliseconds; }
    // Installs the style: at once when it is installed already, else after
    // its download; installFinished tells the tag (-1 on failure). A style
    // id that is no URL of the set host fails without any request.
    void installAdditionalStyleId(const QString &styleId, const QString &title);
    // A completed search page answer: a dictionary with "title" and
    // "styleid" starts an installation; false for any other answer.
    bool installFromSearchResult(const QVariant &result);

    // The popup's choice: a style is remembered; the search item runs the
    // search panel, after which the popup shows the style installed there,
    // or the style chosen before.
    void popUpChoiceChanged(QComboBox &popup, QWidget *parent);
    qint64 chosenTag() const { return _wordBibliographyThemeTag; }
    void setChosenTag(qint64 tag) { _wordBibliographyThemeTag = tag; }
    // The search panel, application-modal: 1 once a style was installed
    // from the service's page, 0 when the panel was closed.
    int runSearchPanel(QWidget *parent);
    QDialog *searchPanel() const { return _wordSearchCSLStylesPanel; }

Q_SIGNALS:
    void installFinished(const QString &styleId, qint64 tag);

private:
    void finishInstall(const QString &styleId, const QString &title, const QByteArray &data);

    QNetworkAccessManager *_network = nullptr;
    QHash<QString, QString> _pending; // style id to title
    int _timeout = 30000;
    qint64 _wordBibliographyThemeTag = templateDefinedTag;
    QPointer<QDialog> _wordSearchCSLStylesPanel;
};
