#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The panels and file-manager calls of exporting: the save panel (with a
// choice of format when more than one is offered), the open panel of the
// matching imports, the folder panel, the
// progress panel of a run and showing or opening a written file. By default
// they are made of widgets and the desktop's services; tests put scripted
// ones in the window services:
//
//     services->exportPanels = &scripted;     // in a KPWindowServicesScope; not owned
//     KPExportPanels::current().chooseSavePath(window, request, [](auto path, auto tag) {});
//
// Main thread only.
class KPExportPanels
{
public:
    struct Format
    {
        QString title;
        QString extension; // without the dot
        qint32 tag = 0;
    };
    struct SaveRequest
    {
        QList<Format> formats;
        qint32 selectedTag = 0; // the format chosen first
        QString directory; // empty: the panel's own choice
        QString name; // the file name offered, with or without the extension
        bool createsFolders = true; // whether the panel offers New Folder
    };
    // The chosen path (with the chosen format's extension) and that format's
    // tag; an empty path is a cancel.
    using SaveDone = std::function<void(const QString &path, qint32 tag)>;

    virtual ~KPExportPanels() = default;

    // A sheet on the window; `done` runs once, after the panel has gone.
    virtual void chooseSavePath(QWidget *window, const SaveRequest &request, SaveDone done) = 0;
    // A sheet on the window that picks one existing file of the request's
    // formats (the name offered is ignored); an empty path is a cancel.
    virtual void chooseOpenPath(QWidget *window, const SaveRequest &request, SaveDone done) = 0;
    // A modal open panel for one folder, which may create folders; empty
    // when the user cancels.
    virtual QString chooseFolder(
        QWidget *window, const QString &message, const QString &directory, const QString &prompt)
        = 0;
    // A modal open panel for one existing file with one of the extensions
    // (without the dot); empty when the user cancels.
    virtual QString chooseFile(
        QWidget *window, const QString &directory, const QStringList &extensions)
        = 0;
    // A modal progress panel with a Cancel button; step() turns the event
    // loop and answers false once Cancel was pressed.
    virtual void beginProgress(const QString &label, const QString &imageName) = 0;
    virtual void setProgressLabel(const QString &label) = 0;
    virtual bool stepProgress() = 0;
    virtual void endProgress() = 0;
    // Shows the file selected in the file manager; opens it with the
    // application the desktop names for its type, or, without one, shows it.
    virtual void revealFile(const QString &path);
    virtual void openFile(const QString &path);

    // Where a panel starts: the stored folder while it exists, else the
    // folder of the document's file when it was saved, else the user's
    // Documents folder (never the process's working folder).
    static QString startingFolder(const QString &stored, const QString &documentPath = {});

    static KPExportPanels &current();
};
