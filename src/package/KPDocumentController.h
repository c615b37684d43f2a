#pragma once

#include "package/KPDocument.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>


namespace platform {
struct Error;
}

// Keeps the open documents and the recent-documents list. Style files
// ("styles") have a recent list of their own, shown while a style template is
// the current document; every change of the list is announced with
// "KPDocumentControllerRecentWereChangedNotification".
//
// The open and save dialogs and window restoration belong to the window
// layer; it asks this controller to open, and lists recentDocumentURLs().
class KPDocumentController : public QObject
{
    Q_OBJECT

public:
    static const QString recentChangedNotification;
    static constexpr qsizetype maximumRecentDocuments = 20;

    explicit KPDocumentController(QObject *parent = nullptr);
    ~KPDocumentController() override;

    // The open document of that file, or a new one read from it as the
    // type; null with outError filled when it cannot be read. When an
    // autosaved copy newer than the file exists, useAutosave decides
    // whether it is read instead (the file name stays the original's).
    // Another program's file becomes an untitled document.
    KPDocument *openDocument(const QString &path, platform::Error *outError,
        const std::function<bool(const QString &autosavePath)> &useAutosave = {},
        const QString &type = KPDocument::ZentalyDocumentType);
    KPDocument *documentForFileName(const QString &path) const;
    void addDocument(KPDocument *document);
    void removeDocument(KPDocument *document);
    QList<KPDocument *> documents() const;

    // The document classes that open files: ZTStyleTemplateDocument alone
    // while a style template is the current document, else KPDocument and
    // ZTStyleTemplateDocument.
    QStringList documentClassNames() const;
    // A new, empty document of the class that reads the type: a style
    // template for "Zentaly Styles Document".
    static std::unique_ptr<KPDocument> makeDocumentOfType(const QString &type);
    // The open dialog's filters for the files of documentClassNames().
    QStringList openPanelNameFilters() const;

    KPDocument *currentDocument() const { return _current; }
    void setCurrentDocument(KPDocument *document) { _current = document; }

    // Most recent first.
    QStringList recentDocumentURLs() const;
    void noteNewRecentDocument(const QString &path);
    void clearRecentDocuments();

private:
    bool currentIsStyleTemplate() const;
    void storeRecent(const QStringList &recent);

    QList<QPointer<KPDocument>> _documents;
    QPointer<KPDocument> _current;
};
