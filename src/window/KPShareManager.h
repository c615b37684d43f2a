#pragma once

#include "window/KPShareViewController.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class KPWindowController;
class QDialog;
class QMenu;
class QTemporaryDir;
class QWidget;

// What a share hands to a service: the document's name, a picture of the
// map, and files (the document package, a picture file).
struct KPShareItems
{
    QString name;
    QImage image;
    QStringList files;
};

// A way to share: its title, what it takes and what it does with the
// items. Answers false with the reason when it failed.
struct KPShareService
{
    QString title;
    bool acceptsFiles = false;
    bool acceptsImages = false;
    QIcon icon;
    std::function<bool(const KPShareItems &items, QWidget *window, QString *error)> perform;
};

// The Share menu of a document window and the sheet before a share. The
// desktop has no share services, so the program offers its own: "E-mail…"
// (the document and picture files through `xdg-email --attach`), "Copy
// Picture" (the map's picture on the clipboard) and "Save a Copy As…". The
// outline and Gantt layouts share files only. Files are written to a
// private temporary folder of the window (removed with it), under names
// that stay plain file names. Main thread only.
class KPShareManager : public QObject
{
    Q_OBJECT

public:
    explicit KPShareManager(KPWindowController *controller);
    ~KPShareManager() override;

    KPWindowController *controller() const { return _controller; }

    // KPShareFileType, then KPShareImageType for the map layouts.
    QStringList allowTypes() const;
    static QList<KPShareService> builtInServices();
    // The services that take a type this window allows, each title once.
    QList<KPShareService> services() const;
    bool isServiceSupportsType(const KPShareService &service, const QString &type) const;
    // Fills the menu with one entry per service: "shareDocument" with the
    // service's index as its tag.
    void menuShareTo(QMenu *menu) const;

    // Shows the sheet for the service of that index; on Share the items are
    // built and handed to the service.
    void shareDocumentUsingService(int index);
    // The open sheet, while one is.
    KPShareViewController *settingsController() const { return _settingsController; }
    // What the sheet's choices give; a part that cannot be made is left out
    // after its alert.
    KPShareItems buildItems(const KPShareViewController &settings);

    // Replaces the services (tests).
    void setServices(QList<KPShareService> services) { _services = std::move(services); }

private:
    QString shareFolder();
    void sheetEnded(const KPShareService &service, int code);

    QPointer<KPWindowController> _controller;
    QPointer<KPShareViewController> _settingsController;
    QPointer<QDialog> _sheet;
    std::unique_ptr<QTemporaryDir> _folder;
    std::optional<QList<KPShareService>> _services;
};
