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
    // Another program's file becomes an untitled document. A document
    // already open is answered as it is, and moves to the top of the recent
    // list as any document opened does.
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

    // The document of the window the user works in. The application sets
    // it as its windows become active; a change between a style template
    // and any other document changes which recent list is offered, and is
    // announced as a change of the list.
    KPDocument *currentDocument() const { return _current; }
    void setCurrentDocument(KPDocument *document);

    // Most recent first: the style files while a style template is the
    // current document, every other file otherwise.
    QStringList recentDocumentURLs() const;
    void noteNewRecentDocument(const QString &path);
    void clearRecentDocuments();

private:
    bool currentIsStyleTemplate() const;
    void storeRecent(const QStringList &recent);

    QList<QPointer<KPDocument>> _documents;
    QPointer<KPDocument> _current;
};
