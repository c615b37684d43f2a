#pragma once

#include "app/KPDocumentSourceController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class KPAppController;
class KPDocument;
class KPDocumentNode;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The start screen, titled "New Document": a sidebar of document sources
// (new, templates, import, recent) beside the active source's view, with
// the choose, open and assistant buttons below. It also makes documents
// from templates without showing itself.
//
// The program never runs without a window: closing the start screen while
// no document window is open quits. Main thread only.
class KPTemplateControllerU : public QWidget, public KPDocumentSourceControllerDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPTemplateControllerU)

public:
    enum ButtonTag { ChooseTag = 1, OpenTag = 2, AITag = 3 };

    // How a new document is made from a template file.
    struct TemplateOptions
    {
        // Drop "zttx" and a "mapview", "timeline", "gantt" after it from the title.
        bool cleanTitle = true;
        bool clearFocus = true;
        bool applyLastStyle = false;
        // A Gantt chart's project starts today.
        bool ganttStartsToday = false;
        // Log the embedded pictures a packed template lacks.
        bool reportMissingPictures = false;
        // Who shows the document; null is the shared application controller.
        KPAppController *application = nullptr;
    };

    explicit KPTemplateControllerU(QWidget *parent = nullptr);
    ~KPTemplateControllerU() override;

    // Made on first use; the program's application controller deletes it
    // when it goes.
    static KPTemplateControllerU &sharedController();
    // Whether the shared start screen has been made (and not destroyed).
    static bool hasSharedController();
    // The default template's path and title; empty without one.
    static QString defaultTemplatePath();
    static QString defaultTemplateName();

    void showStartupPanel();
    void showChoosePanel();
    // The base template of the layout "KPNewDocumentAction" names; without
    // one the start screen shows instead.
    KPDocument *openNewDocumentWithDefaultTemplate();
    // Null, and nothing shown, when the layout has no base template.
    static KPDocument *openNewDocumentWithLayout(
        qint32 layoutTag, KPAppController *application = nullptr);
    // With the last used styles applied.
    static KPDocument *openNewDocumentWithTemplate(const QString &path);
    // A new untitled, unedited document from the template file, in its
    // window. A ".zttx" or ".ztdx" file is read as a current package, any
    // other as the older one. Null (after telling the user) when the file
    // is missing or unreadable.
    static KPDocument *openNewDocumentWithTemplate(
        const QString &path, const TemplateOptions &options);

    // The titles of the embedded pictures of a packed document that have
    // neither data nor an image, each logged as a warning; the document
    // opens without them.
    static QStringList reportMissingTemplatePictures(KPDocumentNode &node);

    // The online drive's source is offered: the account has the drive and
    // the skill level the feature.
    static bool isDriveSourceAvailable();
    QStringList sourceNames() const;
    QList<KPDocumentSourceController *> sourceControllers();
    KPDocumentSourceController *activeSourcesController();
    void setActiveSourcesController(KPDocumentSourceController *controller);
    void setActiveSourcesControllerIndex(qsizetype index);
    // Brings the buttons and the shown view in line with the active source.
    void updateUI();
    void fullReloadUI();
    // The buttons' action, by tag.
    void buttonAction(int tag);
    // The find commands (the Find key sends kpFindPanelAction with tag 1)
    // go to the active source when it answers them; else nothing happens.
    Q_INVOKABLE void hideFindPanel(QObject *sender);
    Q_INVOKABLE void kpFindPanelAction(QObject *sender);
    // How the screen was brought up: 0 at start-up (showStartupPanel).
    int mode() const { return _mode; }
    void setMode(int mode) { _mode = mode; }

    QListWidget *sourcesView() const { return _sourcesView; }
    QPushButton *chooseButton() const { return _chooseButton; }
    QPushButton *openButton() const { return _openButton; }
    QPushButton *aiButton() const { return _aiButton; }
    QWidget *placeholderView() const;

    void documentSourceControllerDidApplySource(KPDocumentSourceController *source) override;
    void selectionDidChangeForDocumentSourceController(KPDocumentSourceController *source) override;
    void documentSourceControllerShowSource(const QString &className) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    KPDocumentSourceController *makeSource(const QString &name);
    void fillSidebar();
    void updateButtons();
    void forwardToActiveSource(const QByteArray &command, QObject *sender);

    QListWidget *_sourcesView = nullptr;
    QStackedWidget *_placeholderView = nullptr;
    QPushButton *_chooseButton = nullptr;
    QPushButton *_openButton = nullptr;
    QPushButton *_aiButton = nullptr;
    QList<KPDocumentSourceController *> _sourceControllers;
    QPointer<KPDocumentSourceController> _activeController;
    bool _refreshControllers = true;
    // A source applied its choice or the open panel runs: the window hides
    // without quitting.
    bool _hidingForWork = false;
    int _mode = 0;
};
