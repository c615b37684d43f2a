#pragma once

#include "html/template/KPHTMLTemplateOptions.h"
#include "html/ui/KPHTMLTemplateCatalog.h"

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

class KPAdditionalFoldersController;
class KPBranchNode;
class KPDocumentNode;
class KPEHTPlacementView;
class KPSelectRootPanelController;
class KPWindowController;
class QComboBox;
class QListWidget;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What shows a rendered page in the HTML pane (a web view in the program,
// a stand-in in tests).
class KPHTMLPreviewView
{
public:
    virtual ~KPHTMLPreviewView() = default;
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
};

// The HTML pane of the export sheet: a gallery of site templates in
// categories, the chosen template's options under a live preview of the
// start page, the placement of each topic's objects, and the user's own
// templates saved and deleted. It works on the document's "export.html"
// option set itself, and keeps the chosen template's customisations in
// "export.html.customize".
class KPHTMLExportViewController : public QObject, public KPHTMLTemplateOptionsDelegate
{
    Q_OBJECT
public:
    using PreviewFactory = std::function<std::unique_ptr<KPHTMLPreviewView>(QWidget *parent)>;
    // The program installs a web view; without one the preview is a text browser.
    static void setPreviewFactory(PreviewFactory factory);

    explicit KPHTMLExportViewController(KPWindowController *windowController);
    ~KPHTMLExportViewController() override;

    QWidget *exportView() const { return _exportView; }
    KPHTMLTemplateOptions &htmlTemplateOptions() { return _htmlTemplateOptions; }
    KPEHTPlacementView *placementView() const;
    KPHTMLTemplateCatalog &templateCategories() { return _catalog; }
    QVariantMap &exportOptions();

    enum Tab { PreviewTab = 0, OptionsTab = 1, PlacementTab = 2 };
    void showTab(Tab tab);
    // The gallery's current category and template.
    void selectCategory(const QList<int> &path);
    void selectTemplateAtIndex(int index);
    void templateWasChanged();
    void selectTemplateWithName(const QString &name);
    // The option groups offered for the current template, by tag.
    QList<int> optionGroupTags() const;
    void showOptionGroup(int tag);
    // Saves the current template and options under the typed name; false
    // with a message when it could not be written.
    bool saveTemplateAs(const QString &typedName, QString *error = nullptr);
    void deleteUserTemplate(const QString &name);
    void selectPlacementBranch(KPBranchNode *branch);
    // How many times a preview was rendered; a test reads it.
    int previewRenderCount() const { return _previewRenders; }

    void valueDidChange() override;

private:
    void buildView();
    void reloadCategories();
    void showTemplatesOfCategory();
    void updateWebPreview(KPBranchNode *branch);
    void fillPlacementOutline();
    void runSaveTemplatePanel();
    QWidget *buildOptionGroup(int tag);
    const KPHTMLTemplate *selectedTemplate() const;
    const KPHTMLTemplateCategory *currentCategory() const;
    KPBranchNode *branchToExport();

    QPointer<KPWindowController> _windowController;
    std::unique_ptr<KPSelectRootPanelController> _selectRootPanelController;
    KPHTMLTemplateCatalog _catalog;
    KPHTMLTemplateOptions _htmlTemplateOptions;
    // The chosen template's customisations; the document keeps a copy,
    // written back on every change (its option sets move as sets are added).
    QVariantMap _customized;
    QList<int> _categoryPath;
    int _templateIndex = -1;
    bool _previewPageCanBeLoaded = false;
    int _previewRenders = 0;
    QTemporaryDir _previewFolder;
    int _previewSerial = 0;

    QPointer<QWidget> _exportView;
    QPointer<QTreeWidget> _templateCategoriesOutline;
    QPointer<QListWidget> _templatePreviewGridView;
    QPointer<QTabWidget> _mainTabView;
    QPointer<QComboBox> _previewOptionsGroups;
    QPointer<QStackedWidget> _previewOptions;
    QPointer<QTreeWidget> _placementOutlineView;
    QPointer<KPEHTPlacementView> _placementView;
    QPointer<KPAdditionalFoldersController> _additionalFoldersController;
    std::unique_ptr<KPHTMLPreviewView> _webPreview;
    std::unique_ptr<KPHTMLPreviewView> _placementWebView;
};
