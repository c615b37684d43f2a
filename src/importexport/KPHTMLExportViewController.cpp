/*
 * Drives the HTML export sheet, where the user picks a template, adjusts its options, places items
 * and sees the resulting site. _categoryPath and _templateIndex together name the chosen template,
 * and templateWasChanged() turns that choice into a generator, a set of customisations, the option
 * controls and a new preview. The controls write into _htmlTemplateOptions, which reports back
 * through valueDidChange(), and from there the customisations are copied to the document.
 * updateWebPreview() renders a branch into a numbered folder and loads its index page into the
 * visible previews. The catalog must be loaded before the view is built, and a preview factory has
 * an effect only on controllers constructed after it is set.
 */
#include "importexport/KPHTMLExportViewController.h"

#include "app/KPAdditionalFoldersController.h"
#include "foundation/QNValueTransformer.h"
#include "html/render/KPHTMLExport.h"
#include "html/render/KPSiteFolder.h"
#include "html/template/KPPageItemDef.h"
#include "importexport/KPEHTPlacementView.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPSelectRootPanelController.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "widgets/QNColorWell.h"
#include "widgets/QNFontTextField.h"
#include "window/KPWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDynamicPropertyChangeEvent>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds the chosen entry's templateName. templateWasChanged() writes it, and the constructor reads
// it to select the same template again.
const QString kTemplateKey = QStringLiteral("HTMLExportOption_TemplateFilePath");

// One template option as the "value" property of an object, so that a
// control's "value" binding reads and writes it.
class OptionBinding : public QObject
{
public:
    // The control is passed as parent, so the binding goes when its option page is deleted. The
    // options are kept by reference and must outlive it.
    OptionBinding(KPHTMLTemplateOptions &options, const QString &key, QObject *parent)
        : QObject(parent)
        , _options(options)
        , _key(key)
    {
        // Setting a dynamic property sends a change event at once. _ready is still false here, so
        // event() does not write the value just read back into the options, which would count as
        // an edit by the user.
        setProperty("value", options.valueForKey(key));
        _ready = true;
    }

protected:
    // Catches writes to "value" only, since an object may carry other dynamic properties. The
    // event is still passed to QObject afterwards.
    bool event(QEvent *event) override
    {
        if (_ready && event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "value")
            _options.setValue(property("value"), _key);
        return QObject::event(event);
    }

private:
    KPHTMLTemplateOptions &_options;
    QString _key;
    bool _ready = false;
};

// An option's colour, kept as a colour or as its colour string.
QColor colorValueOf(const QVariant &value)
{
    // A template may deliver either form, so the type is tested before the string transformer is
    // tried.
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    return QNColorToStringTransformer().transformedValue(value).value<QColor>();
}
// Put before the short names in optionGroups() to form the full option key: "TopBarTitleFont" is
// stored as "HTMLTemplateOption_TopBarTitleFont".
const QString kOptionPrefix = QStringLiteral("HTMLTemplateOption_");

// One page of the options tab. The title is only marked for translation here and goes through tr()
// when the popup is filled; the keys lack kOptionPrefix, because they also serve for labels and
// object names.
struct OptionGroup
{
    int tag;
    const char *title;
    QList<const char *> keys;
};

// The option controls by group; the popup's item tags are these numbers.
const QList<OptionGroup> &optionGroups()
{
    // A key's spelling matters beyond the lookup: buildOptionGroup() picks the control from
    // "Font", "Color" or "Path" in it. A key for which the template has no value gets no row, so a
    // group may list more than one template offers.
    static const QList<OptionGroup> groups {
        { 0, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Page"),
          { "IncludeHomeButton", "IncludeSiteMapButton", "IncludeYouAreHereButton", "SiteMetadataDescription",
            "SiteMetadataKeywords" } },
        { 1, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Top Bar: Title"),
          { "TopBarTitleFont", "TopBarTitleColor", "TopBarSameTitleOnAllPages",
            "TopBarContentOfTheSameTitleOnAllPages" } },
        { 2, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Top Bar: Links"),
          { "TopBarLinksTextColorNormal", "TopBarLinksTextColorHovered", "TopBarLinksTextColorPressed",
            "TopBarLinksMakeAllLinksSameWidth" } },
        { 3, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Top Bar: Background"),
          { "TopBarBackgroundColor", "TopBarUseBackgroundImage", "TopBarBackgroundImagePath" } },
        { 4, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Side Bar: Level List"),
          { "SideBarLevelListNumberOfLevels", "SideBarLevelListFont", "SideBarLevelListColorNormal",
            "SideBarLevelListColorHovered", "SideBarLevelListColorPressed" } },
        { 5, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Side Bar: Tree List"),
          { "SideBarTreeListFont", "SideBarTreeListFontUnderline", "SideBarTreeListColor" } },
        { 6, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Side Bar: Links"),
          { "SideBarLinksColorNormal", "SideBarLinksColorHovered", "SideBarLinksColorPressed" } },
        { 7, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Side Bar: Background"),
          { "SideBarBackgroundColor", "SideBarUseBackgroundImage", "SideBarBackgroundImagePath" } },
        { 8, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Content Area: Background"),
          { "ContentAreaBackgroundColor", "ContentAreaUseBackgroundImage", "ContentAreaBackgroundImagePath",
            "ContentAreaImagePlacement" } },
        { 9, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Content Area: Links"),
          { "ContentAreaLinkStyleHypertextFont", "ContentAreaLinkStyleHypertextUnderline",
            "ContentAreaLinkStyleHypertextColorNormal", "ContentAreaLinkStyleHypertextColorHovered",
            "ContentAreaLinkStyleHypertextColorPressed", "ContentAreaLinkTypePlaceSoundsOnHypertext",
            "ContentAreaLinkTypePlaceTextDocumentsOnHypertext",
            "ContentAreaLinkTypePlaceBranchConnectionsOnHypertext" } },
        { 10, QT_TRANSLATE_NOOP("KPHTMLExportViewController", "Content Area: Buttons"),
          { "ContentAreaButtonStylesIndex" } },
    };
    return groups;
}

// The groups each kind of template offers, by its type (link groups, level
// list at the side only or also with top links, tree list likewise).
QList<int> groupsForTemplateType(int type)
{
    // Types 2 and 4 are types 1 and 3 with the top links group (2) added. Tag 4 belongs to level
    // lists, 5 to tree lists and 6 to link groups, and no type has more than one of these. Type 0,
    // used when there is no generator, takes the default.
    switch (type) {
    case 1:
        return { 0, 1, 3, 4, 7, 8, 9, 10 };
    case 2:
        return { 0, 1, 2, 3, 4, 7, 8, 9, 10 };
    case 3:
        return { 0, 1, 3, 5, 7, 8, 9, 10 };
    case 4:
        return { 0, 1, 2, 3, 5, 7, 8, 9, 10 };
    default:
        return { 0, 1, 2, 3, 6, 7, 8, 9, 10 };
    }
}

// A readable label from a key: "TopBarTitleFont" -> "Title Font".
QString labelForKey(const QString &key)
{
    // The prefixes are tried once each in this order, so an area must stand before the part inside
    // it: "SideBarLevelListColorNormal" loses "SideBar", then "LevelList", and ends as "Color
    // Normal". The size test keeps a name that consists of a prefix alone from becoming empty.
    QString name = key;
    for (const char *prefix : { "TopBar", "SideBar", "ContentArea", "LevelList", "TreeList", "LinkStyle" })
        if (name.startsWith(QLatin1String(prefix)) && name.size() > int(qstrlen(prefix)))
            name = name.mid(int(qstrlen(prefix)));
    QString label;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A space goes only where a capital follows something that is not a capital, so a run of
        // capitals stays together as one word.
        if (i > 0 && name.at(i).isUpper() && !name.at(i - 1).isUpper())
            label += u' ';
        label += name.at(i);
    }
    return label;
}

// The preview used when no factory is set. The browser belongs to its Qt parent, so this object
// holds a plain pointer and must not be used once that parent is gone.
class TextPreview : public KPHTMLPreviewView
{
public:
    explicit TextPreview(QWidget *parent)
        : _browser(new QTextBrowser(parent))
    {
        // With links closed, a click in the preview does not navigate away from the page that
        // load() set.
        _browser->setOpenLinks(false);
    }
    QWidget *widget() override { return _browser; }
    void load(const QUrl &url) override { _browser->setSource(url); }

private:
    QTextBrowser *_browser;
};

// A local static, created at first use, so it can be set from any point of the start-up without
// depending on the order of global initialisation. It is empty until setPreviewFactory() is
// called.
KPHTMLExportViewController::PreviewFactory &previewFactory()
{
    static KPHTMLExportViewController::PreviewFactory factory;
    return factory;
}

} // namespace

// Call this before a controller is constructed: buildView() creates both previews then, and later
// changes do not reach them.
void KPHTMLExportViewController::setPreviewFactory(PreviewFactory factory)
{
    previewFactory() = std::move(factory);
}

// The order matters: transformers and delegate first, then the document's options, then the
// catalog that buildView() lists, and last the selection, which needs the finished widgets.
KPHTMLExportViewController::KPHTMLExportViewController(KPWindowController *windowController)
    : _windowController(windowController)
    , _selectRootPanelController(std::make_unique<KPSelectRootPanelController>(windowController))
{
    KPHTMLTemplateCatalog::extractBuiltInTemplates();
    // The colour wells' bindings refer to this transformer by name, so it has to be registered
    // before the first option page is built. A second controller finds it present and leaves it.
    QNValueTransformer::registerIfAbsent<QNColorToStringTransformer>(
        QStringLiteral("QNColorToStringTransformer"));
    QNValueTransformer::registerIfAbsent<QNFontAttributesToStringTransformer>(
        QStringLiteral("QNFontAttributesToStringTransformer"));
    _htmlTemplateOptions.setDelegate(this);
    if (KPDocumentNode *document = windowController ? windowController->documentNode() : nullptr) {
        // Fills an empty set from the defaults.
        KPExportOptions::exportOptionsForDocument(*document, QStringLiteral("export.html"));
    }
    _catalog.load();
    buildView();
    if (!exportOptions().value(kTemplateKey).toString().isEmpty())
        selectTemplateWithName(exportOptions().value(kTemplateKey).toString());
    // The index is still -1 when the document names no template or one the catalog cannot locate.
    // The first top-level category is then opened, which selects its first template if it has one.
    if (_templateIndex < 0)
        selectCategory({ 0 });
    // The preview follows from now on, except while the options tab shows.
    _previewPageCanBeLoaded = true;
    updateWebPreview(nullptr);
}

KPHTMLExportViewController::~KPHTMLExportViewController()
{
    // The delegate is cleared first so that detaching the customisations cannot call back into an
    // object being destroyed. The options hold a pointer to the member _customized, which the
    // second call drops.
    _htmlTemplateOptions.setDelegate(nullptr);
    _htmlTemplateOptions.setCustomizedOptions(nullptr);
    // The sheet that shows the view owns it; one never shown is ours.
    if (_exportView && !_exportView->parent())
        delete _exportView;
}

KPEHTPlacementView *KPHTMLExportViewController::placementView() const
{
    return _placementView;
}

// Returns a reference, so callers write straight into the document's own options. Without a
// document they get a shared scratch map, emptied on every call so that nothing written to it
// carries over to the next caller.
QVariantMap &KPHTMLExportViewController::exportOptions()
{
    static QVariantMap none;
    KPDocumentNode *document = _windowController ? _windowController->documentNode() : nullptr;
    if (!document) {
        none.clear();
        return none;
    }
    return document->optionsForName(QStringLiteral("export.html"));
}

KPBranchNode *KPHTMLExportViewController::branchToExport()
{
    return _selectRootPanelController->selectedRootBranch();
}

// Widgets are created and filled first and connected at the end, so that filling them does not run
// the handlers while other parts are still missing.
void KPHTMLExportViewController::buildView()
{
    _exportView = new QWidget;
    _exportView->setObjectName(QStringLiteral("HTMLExportIB"));
    auto *layout = new QVBoxLayout(_exportView);

    auto *gallery = new QSplitter(Qt::Horizontal);
    _templateCategoriesOutline = new QTreeWidget;
    _templateCategoriesOutline->setHeaderHidden(true);
    _templateCategoriesOutline->setObjectName(QStringLiteral("templateCategories"));
    _templatePreviewGridView = new QListWidget;
    _templatePreviewGridView->setObjectName(QStringLiteral("templateGallery"));
    _templatePreviewGridView->setViewMode(QListView::IconMode);
    _templatePreviewGridView->setIconSize(KPHTMLTemplateCatalog::kThumbnailSize);
    _templatePreviewGridView->setResizeMode(QListView::Adjust);
    _templatePreviewGridView->setMovement(QListView::Static);
    _templatePreviewGridView->setContextMenuPolicy(Qt::CustomContextMenu);
    gallery->addWidget(_templateCategoriesOutline);
    gallery->addWidget(_templatePreviewGridView);
    gallery->setStretchFactor(1, 3);
    layout->addWidget(gallery, 1);

    // The order in which tabs are added must match the Tab values: showTab() casts them to
    // indexes, and the currentChanged handler compares indexes with them. The folders tab exists
    // only with a document, so it comes last and shifts no other.
    _mainTabView = new QTabWidget;
    auto *preview = new QWidget;
    auto *previewLayout = new QVBoxLayout(preview);
    const auto makePreview = [](QWidget *parent) {
        return previewFactory() ? previewFactory()(parent) : std::make_unique<TextPreview>(parent);
    };
    _webPreview = makePreview(preview);
    previewLayout->addWidget(_webPreview->widget());
    _mainTabView->addTab(preview, tr("Preview"));

    auto *options = new QWidget;
    auto *optionsLayout = new QVBoxLayout(options);
    // The stack starts empty. showOptionGroup() builds each page when its group is first shown.
    _previewOptionsGroups = new QComboBox;
    _previewOptionsGroups->setObjectName(QStringLiteral("optionGroups"));
    _previewOptions = new QStackedWidget;
    optionsLayout->addWidget(_previewOptionsGroups);
    optionsLayout->addWidget(_previewOptions, 1);
    _mainTabView->addTab(options, tr("Options"));

    auto *placement = new QSplitter(Qt::Horizontal);
    _placementOutlineView = new QTreeWidget;
    _placementOutlineView->setHeaderLabels({ tr("Topic") });
    auto *placementRight = new QSplitter(Qt::Vertical);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    _placementView = new KPEHTPlacementView;
    scroll->setWidget(_placementView);
    _placementWebView = makePreview(placementRight);
    placementRight->addWidget(scroll);
    placementRight->addWidget(_placementWebView->widget());
    placement->addWidget(_placementOutlineView);
    placement->addWidget(placementRight);
    placement->setStretchFactor(1, 3);
    _mainTabView->addTab(placement, tr("Placement"));
    // The document's additional folders, which the run copies beside the site.
    if (KPDocumentNode *document = _windowController ? _windowController->documentNode() : nullptr) {
        auto *folders = new KPAdditionalFoldersController(*document);
        // Makes the controller a plain child widget in place of a window of its own. Its Done
        // button is hidden because a tab has nothing to close.
        folders->setWindowFlags(Qt::Widget);
        folders->doneButton()->hide();
        folders->updateAccess();
        folders->reloadTable();
        // As in the folders sheet of the window: a folder ticked here is a
        // change of the document, even when the export is then cancelled.
        if (KPDocument *edited = _windowController->document())
            connect(folders, &KPAdditionalFoldersController::foldersChanged, edited,
                [edited] { edited->updateChangeCount(); });
        _additionalFoldersController = folders;
        _mainTabView->addTab(folders, tr("Additional Folders"));
    }
    layout->addWidget(_mainTabView, 2);

    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(tr("Save Template…"));
    save->setObjectName(QStringLiteral("saveTemplate"));
    buttons->addStretch();
    buttons->addWidget(save);
    layout->addLayout(buttons);

    reloadCategories();
    _placementView->setExportOptions(exportOptions());
    fillPlacementOutline();

    // Climbs from the item to the root and prepends each position, so the third child of the
    // second top-level item gives { 1, 2 }. No current item gives an empty path.
    connect(_templateCategoriesOutline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        QList<int> path;
        for (QTreeWidgetItem *at = item; at; at = at->parent()) {
            path.prepend(at->parent() ? at->parent()->indexOfChild(at)
                                      : _templateCategoriesOutline->indexOfTopLevelItem(at));
        }
        // Refilling the list would throw the selection back to the first template, so an unchanged
        // path is left alone.
        if (path == _categoryPath)
            return;
        _categoryPath = path;
        showTemplatesOfCategory();
    });
    // The row is -1 when nothing is current, and equal to _templateIndex when the code has already
    // handled it. Only a real change by the user goes on.
    connect(_templatePreviewGridView, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != _templateIndex) {
            _templateIndex = row;
            templateWasChanged();
        }
    });
    connect(_templatePreviewGridView, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QListWidgetItem *item = _templatePreviewGridView->itemAt(point);
        const KPHTMLTemplateCategory *category = currentCategory();
        // The menu is offered for user templates only. The row is checked against the catalog too,
        // since the widget and the catalog are separate lists.
        const int row = item ? _templatePreviewGridView->row(item) : -1;
        if (!category || row < 0 || row >= category->templates.size() || !category->templates.at(row).userTemplate)
            return;
        // Copied and captured by value, because deleting reloads the user templates and the
        // category pointer may then no longer be good.
        const QString name = category->templates.at(row).templateName;
        QMenu menu(tr("HTML User Template"));
        connect(menu.addAction(tr("Delete")), &QAction::triggered, this, [this, name] { deleteUserTemplate(name); });
        menu.exec(_templatePreviewGridView->viewport()->mapToGlobal(point));
    });
    // activated is sent for the user's choice only, so the setCurrentIndex() in showOptionGroup()
    // does not come back here.
    connect(_previewOptionsGroups, &QComboBox::activated, this,
            [this](int index) { showOptionGroup(_previewOptionsGroups->itemData(index).toInt()); });
    connect(_mainTabView, &QTabWidget::currentChanged, this, [this](int index) {
        // While the options tab shows, updateWebPreview(nullptr) returns at once, so editing an
        // option does not render the whole site each time.
        _previewPageCanBeLoaded = index != OptionsTab;
        if (index == PlacementTab) {
            _placementView->performLayout();
            if (QTreeWidgetItem *item = _placementOutlineView->currentItem())
                selectPlacementBranch(static_cast<KPBranchNode *>(item->data(0, Qt::UserRole).value<void *>()));
        } else if (index == PreviewTab) {
            templateWasChanged();
        }
    });
    // Bold marks a topic whose placement is to be reviewed. Looking at it counts as the review:
    // selectPlacementBranch() clears the mark in the model and the font here follows.
    connect(_placementOutlineView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        selectPlacementBranch(item ? static_cast<KPBranchNode *>(item->data(0, Qt::UserRole).value<void *>())
                                   : nullptr);
        if (item) {
            QFont font = item->font(0);
            font.setBold(false);
            item->setFont(0, font);
        }
    });
    // Passes the branch explicitly, so the preview shows the topic being laid out and not the root
    // of the export.
    connect(_placementView, &KPEHTPlacementView::layoutChanged, this, [this] {
        if (QTreeWidgetItem *item = _placementOutlineView->currentItem())
            updateWebPreview(static_cast<KPBranchNode *>(item->data(0, Qt::UserRole).value<void *>()));
    });
    connect(save, &QPushButton::clicked, this, &KPHTMLExportViewController::runSaveTemplatePanel);
}

// Signals are blocked because clearing and refilling may change the current item, which would
// overwrite _categoryPath with a passing state.
void KPHTMLExportViewController::reloadCategories()
{
    const QSignalBlocker block(_templateCategoriesOutline);
    _templateCategoriesOutline->clear();
    // A lambda cannot name itself, so it receives itself as its first argument to recurse. Items
    // are added in catalog order; the index paths in _categoryPath rely on this to mean the same
    // place in the tree and in the catalog.
    const auto add = [this](const auto &self, const KPHTMLTemplateCategory &category,
                            QTreeWidgetItem *parent) -> void {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(_templateCategoriesOutline);
        item->setText(0, category.name);
        for (const auto &child : category.children)
            self(self, child, item);
    };
    for (const auto &category : _catalog.categories())
        add(add, category, nullptr);
    _templateCategoriesOutline->expandAll();
}

// Follows _categoryPath level by level: { 1, 0 } is the first child of the second category. An
// empty path or an index out of range gives null. The pointer leads into the catalog, so do not
// keep it across a reload.
const KPHTMLTemplateCategory *KPHTMLExportViewController::currentCategory() const
{
    const QList<KPHTMLTemplateCategory> *level = &const_cast<KPHTMLTemplateCatalog &>(_catalog).categories();
    const KPHTMLTemplateCategory *category = nullptr;
    for (int i : _categoryPath) {
        if (i < 0 || i >= level->size())
            return nullptr;
        category = &level->at(i);
        level = &category->children;
    }
    return category;
}

// Null when no row is chosen (-1) or when the index lies past the end of the list; callers must
// test it.
const KPHTMLTemplate *KPHTMLExportViewController::selectedTemplate() const
{
    const KPHTMLTemplateCategory *category = currentCategory();
    return category && _templateIndex >= 0 && _templateIndex < category->templates.size()
        ? &category->templates.at(_templateIndex)
        : nullptr;
}

void KPHTMLExportViewController::selectCategory(const QList<int> &path)
{
    QTreeWidgetItem *item = nullptr;
    for (int i : path)
        item = item ? item->child(i) : _templateCategoriesOutline->topLevelItem(i);
    if (!item)
        return;
    _categoryPath = path;
    {
        // The handler is kept out and the list is refilled directly below, so this works even when
        // the category is already the current one.
        const QSignalBlocker block(_templateCategoriesOutline);
        _templateCategoriesOutline->setCurrentItem(item);
    }
    showTemplatesOfCategory();
}

void KPHTMLExportViewController::showTemplatesOfCategory()
{
    const KPHTMLTemplateCategory *category = currentCategory();
    {
        const QSignalBlocker block(_templatePreviewGridView);
        _templatePreviewGridView->clear();
        // Reset along with the list, since an index from the previous category would point to an
        // unrelated template in this one.
        _templateIndex = -1;
        if (!category)
            return;
        for (const KPHTMLTemplate &entry : category->templates) {
            auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(entry.previewImage)),
                                             platform::Bundle::main().localizedString(entry.readableName, entry.readableName,
                                                                                      QStringLiteral("export_templates")));
            item->setData(Qt::UserRole, entry.templateName);
            _templatePreviewGridView->addItem(item);
        }
    }
    // Opening a category therefore already chooses a template and stores its name in the export
    // options. An empty category leaves the stored choice as it was.
    if (!category->templates.isEmpty())
        selectTemplateAtIndex(0);
}

// Sets the row with signals blocked and calls templateWasChanged() itself, so the template is
// loaded exactly once, even if the row was current before.
void KPHTMLExportViewController::selectTemplateAtIndex(int index)
{
    const QSignalBlocker block(_templatePreviewGridView);
    _templatePreviewGridView->setCurrentRow(index);
    _templateIndex = index;
    templateWasChanged();
}

void KPHTMLExportViewController::templateWasChanged()
{
    const KPHTMLTemplate *entry = selectedTemplate();
    // With no valid row, the template stored in the options is looked for in the current category
    // and the first one is taken if it is not there. Without a category, or with an empty one,
    // everything stays as it is.
    if (!entry) {
        const KPHTMLTemplateCategory *category = currentCategory();
        if (!category || category->templates.isEmpty())
            return;
        const QString stored = exportOptions().value(kTemplateKey).toString();
        _templateIndex = 0;
        for (int i = 0; i < category->templates.size(); ++i)
            if (category->templates.at(i).templateName == stored)
                _templateIndex = i;
        entry = &category->templates.at(_templateIndex);
    }
    exportOptions().insert(kTemplateKey, entry->templateName);
    // Switching templates starts from the customisations saved with the new one.
    KPDocumentNode *document = _windowController ? _windowController->documentNode() : nullptr;
    // The options work through a pointer to _customized. It is detached before the generator and
    // the map are exchanged, so the old customisations are not applied to the new generator, and
    // attached again once both belong together.
    _htmlTemplateOptions.setCustomizedOptions(nullptr);
    _htmlTemplateOptions.setPageDefGenerator(KPHTMLTemplateCatalog::generatorCopy(*entry));
    _customized = entry->customization;
    _htmlTemplateOptions.setCustomizedOptions(&_customized);
    if (document)
        document->optionsForName(QStringLiteral("export.html.customize")) = _customized;

    const auto generator = _htmlTemplateOptions.pageDefGenerator();
    const int type = generator ? generator->determineTemplateType() : 0;
    {
        const QSignalBlocker block(_previewOptionsGroups);
        _previewOptionsGroups->clear();
        // Type 3 gives the tags 0, 1, 3, 5, 7, 8, 9, 10, so the fourth popup entry has index 3 but
        // tag 5. Hence the tag is kept as item data, and code must look it up there and not use
        // the index.
        for (int tag : groupsForTemplateType(type)) {
            for (const OptionGroup &group : optionGroups())
                if (group.tag == tag)
                    _previewOptionsGroups->addItem(tr(group.title), tag);
        }
        _previewOptionsGroups->setCurrentIndex(0);
    }
    // The old pages show values of the previous template. removeWidget() does not delete a page,
    // and deleteLater() puts that off until control is back in the event loop, in case one of its
    // controls is still handling a signal.
    while (_previewOptions->count() > 0) {
        QWidget *page = _previewOptions->widget(0);
        _previewOptions->removeWidget(page);
        page->deleteLater();
    }
    if (_previewOptionsGroups->count() > 0)
        showOptionGroup(_previewOptionsGroups->itemData(0).toInt());
    updateWebPreview(nullptr);
}

QList<int> KPHTMLExportViewController::optionGroupTags() const
{
    QList<int> tags;
    for (int i = 0; i < _previewOptionsGroups->count(); ++i)
        tags << _previewOptionsGroups->itemData(i).toInt();
    return tags;
}

// A tag the current template does not offer is ignored. Pages carry their tag as a property and
// are reused until templateWasChanged() empties the stack.
void KPHTMLExportViewController::showOptionGroup(int tag)
{
    const int item = _previewOptionsGroups->findData(tag);
    if (item < 0)
        return;
    _previewOptionsGroups->setCurrentIndex(item);
    QWidget *page = nullptr;
    for (int i = 0; i < _previewOptions->count() && !page; ++i)
        if (_previewOptions->widget(i)->property("tag").toInt() == tag)
            page = _previewOptions->widget(i);
    if (!page) {
        page = buildOptionGroup(tag);
        page->setProperty("tag", tag);
        _previewOptions->addWidget(page);
    }
    _previewOptions->setCurrentWidget(page);
    updateWebPreview(nullptr);
}

// The key's name decides the control first and the value's type only after that.
// "SideBarTreeListFontUnderline" contains "Font" but does not end with it, so it falls through to
// the type tests; the "Path" test must stay ahead of the string test, or a path held as a string
// would get a plain text field.
QWidget *KPHTMLExportViewController::buildOptionGroup(int tag)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    const auto group = std::find_if(optionGroups().cbegin(), optionGroups().cend(),
                                    [tag](const OptionGroup &g) { return g.tag == tag; });
    if (group == optionGroups().cend())
        return page;
    KPHTMLTemplateOptions &options = _htmlTemplateOptions;
    for (const char *name : group->keys) {
        const QString key = kOptionPrefix + QLatin1String(name);
        const QVariant value = options.valueForKey(key);
        if (!value.isValid())
            continue; // the template has no such part
        const QString label = tr(qPrintable(labelForKey(QLatin1String(name))));
        const QString keyName = QLatin1String(name);
        QWidget *control = nullptr;
        if (keyName.endsWith(QLatin1String("Font"))) {
            auto *row = new QWidget;
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            auto *field = new QNFontTextField;
            field->setObjectName(keyName + QStringLiteral("Field"));
            // The field is given its value before it is bound, so it starts out in step with the
            // option.
            field->setSelectedFontAttributes(value.toMap());
            field->bindings().bind(QStringLiteral("value"), new OptionBinding(options, key, field),
                QStringLiteral("value"));
            auto *choose = new QPushButton(tr("Choose…"));
            connect(choose, &QPushButton::clicked, field, &QNFontTextField::startFontEditing);
            rowLayout->addWidget(field, 1);
            rowLayout->addWidget(choose);
            control = row;
        } else if (keyName.contains(QLatin1String("Color"))) {
            auto *well = new QNColorWell;
            well->setColor(colorValueOf(value));
            // Colours travel as colour strings, which the options read back.
            well->bindings().bind(QStringLiteral("value"), new OptionBinding(options, key, well),
                QStringLiteral("value"), QStringLiteral("QNColorToStringTransformer"));
            control = well;
        } else if (keyName.endsWith(QLatin1String("Path"))) {
            auto *row = new QWidget;
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            auto *field = new QLineEdit(value.toString());
            // The path changes only through the file dialog, which is why no editing signal of
            // this field is connected.
            field->setReadOnly(true);
            auto *browse = new QPushButton(tr("Choose…"));
            rowLayout->addWidget(field, 1);
            rowLayout->addWidget(browse);
            connect(browse, &QPushButton::clicked, this, [key, field, browse, &options] {
                const QString current = options.valueForKey(key).toString();
                QStringList patterns;
                for (const QByteArray &format : QImageReader::supportedImageFormats())
                    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
                const QString chosen = QFileDialog::getOpenFileName(
                    browse, tr("Choose a Picture"), current,
                    tr("Pictures (%1)").arg(patterns.join(u' ')));
                // A cancelled dialog returns an empty string, and the option then keeps its value.
                if (!chosen.isEmpty()) {
                    options.setValue(chosen, key);
                    field->setText(chosen);
                }
            });
            control = row;
        } else if (value.typeId() == QMetaType::Bool) {
            auto *box = new QCheckBox;
            // Set before the signal is connected, so showing the value does not store it as a
            // customisation. The spin box below keeps the same order.
            box->setChecked(value.toBool());
            connect(box, &QCheckBox::toggled, this, [key, &options](bool on) { options.setValue(on, key); });
            control = box;
        } else if (value.typeId() == QMetaType::QString) {
            auto *field = new QLineEdit(value.toString());
            // editingFinished comes on Return or when the focus leaves, so the option is not
            // rewritten, nor the preview asked for, at every keystroke.
            connect(field, &QLineEdit::editingFinished, this,
                    [key, field, &options] { options.setValue(field->text(), key); });
            control = field;
        } else {
            auto *spin = new QSpinBox;
            const QVariant count = options.valueForKey(kOptionPrefix + QStringLiteral("ContentAreaButtonStylesCount"));
            // A button style index runs from 0 to one less than the count: 5 styles allow 0 to 4.
            // A missing count reads as 0, and qMax keeps the upper end at 0 instead of -1. Other
            // numbers may go up to 99.
            spin->setRange(0, keyName == QLatin1String("ContentAreaButtonStylesIndex")
                                  ? qMax(0, count.toInt() - 1)
                                  : 99);
            spin->setValue(value.toInt());
            connect(spin, &QSpinBox::valueChanged, this, [key, &options](int v) { options.setValue(v, key); });
            control = spin;
        }
        // The control is found by its short key. For fonts and paths this names the whole row; the
        // font field inside has the key with "Field" added.
        control->setObjectName(keyName);
        form->addRow(label, control);
    }
    return page;
}

// Called by _htmlTemplateOptions as its delegate. The document receives a copy of the map, so
// later edits reach it only through another call.
void KPHTMLExportViewController::valueDidChange()
{
    // The customisations go back to the document with every change.
    if (KPDocumentNode *document = _windowController ? _windowController->documentNode() : nullptr) {
        if (const QVariantMap *customized = _htmlTemplateOptions.customizedOptions())
            document->optionsForName(QStringLiteral("export.html.customize")) = *customized;
    }
    updateWebPreview(nullptr);
}

void KPHTMLExportViewController::showTab(Tab tab)
{
    _mainTabView->setCurrentIndex(int(tab));
}

// A null branch means the root chosen for export and is subject to _previewPageCanBeLoaded; a
// given branch is rendered regardless of that flag. Nothing happens without a branch, a generator
// or a usable preview folder.
void KPHTMLExportViewController::updateWebPreview(KPBranchNode *branch)
{
    if (!branch && !_previewPageCanBeLoaded)
        return;
    if (!branch)
        branch = branchToExport();
    const auto generator = _htmlTemplateOptions.pageDefGenerator();
    if (!branch || !generator || !_previewFolder.isValid())
        return;
    KPHTMLExport html;
    html.setPageGenerator(generator);
    KPSiteFolder site;
    html.exportToHTML(branch, site, true);
    // Each preview goes into a new folder of this pane's own, so a page
    // still loading never reads a half-written one.
    const QString folder = _previewFolder.filePath(QString::number(++_previewSerial));
    // If writing fails, the views keep the page they already show.
    if (!site.writeToPath(folder))
        return;
    // Keeps the newest folder and the one before it, which a view may still be reading: after
    // writing "5", folder "3" goes and "4" stays. In the first two rounds the name matches no
    // folder written here, and nothing is removed.
    QDir(_previewFolder.filePath(QString::number(_previewSerial - 2))).removeRecursively();
    ++_previewRenders;
    const QUrl page = QUrl::fromLocalFile(folder + QStringLiteral("/index.htm"));
    for (KPHTMLPreviewView *view : { _webPreview.get(), _placementWebView.get() }) {
        // Visibility is asked relative to the export view, so the front tab's preview is loaded
        // even before the sheet is on screen, while one on a hidden tab is passed over.
        if (view && view->widget()->isVisibleTo(_exportView))
            view->load(page);
    }
}

void KPHTMLExportViewController::fillPlacementOutline()
{
    const QSignalBlocker block(_placementOutlineView);
    _placementOutlineView->clear();
    KPDocumentNode *document = _windowController ? _windowController->documentNode() : nullptr;
    if (!document)
        return;
    // Maps each branch's uniqueId to its placement settings. A branch without an entry yields an
    // empty map, so its "review" reads as false and it is not bold.
    const QVariantMap stored = document->optionsForName(QStringLiteral("export.html.placement"));
    const auto add = [&](const auto &self, const std::shared_ptr<KPBranchNode> &branch, QTreeWidgetItem *parent) -> void {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(_placementOutlineView);
        const QString title = branch->title();
        item->setText(0, platform::Bundle::main().localizedString(title, title));
        // The item keeps a bare pointer and does not share ownership, so it is good only while the
        // document holds the branch. Readers must cast it back from void * to KPBranchNode *.
        item->setData(0, Qt::UserRole, QVariant::fromValue<void *>(branch.get()));
        QFont font = item->font(0);
        font.setBold(stored.value(branch->uniqueId()).toMap().value(QStringLiteral("review")).toBool());
        item->setFont(0, font);
        for (const auto &child : branch->branches())
            self(self, child, item);
    };
    for (const auto &root : document->rootBranches())
        add(add, root, nullptr);
    _placementOutlineView->expandAll();
    _placementOutlineView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Signals are blocked, so the selection handler does not run. The placement view is therefore
    // given the first branch by hand below, and that topic keeps its bold mark until it is really
    // selected.
    _placementOutlineView->setCurrentItem(_placementOutlineView->topLevelItem(0));
    if (QTreeWidgetItem *first = _placementOutlineView->topLevelItem(0))
        _placementView->setBranchNode(static_cast<KPBranchNode *>(first->data(0, Qt::UserRole).value<void *>()));
}

// Null is allowed and empties the choice without rendering. clearReview() comes after
// setBranchNode() so that it applies to the branch just chosen and not to the one being left.
void KPHTMLExportViewController::selectPlacementBranch(KPBranchNode *branch)
{
    _placementView->setExportOptions(exportOptions());
    _placementView->setBranchNode(branch);
    _placementView->model().clearReview();
    if (branch)
        updateWebPreview(branch);
}

void KPHTMLExportViewController::selectTemplateWithName(const QString &name)
{
    QList<int> path;
    int index = -1;
    // An unknown name changes nothing; the constructor relies on this to fall back to the first
    // category.
    if (!_catalog.locateTemplate(name, &path, &index))
        return;
    // Selecting the category first loads its first template and stores that name in the options;
    // the next call replaces it with the wanted one. The two cannot be swapped, since the index
    // counts within the category.
    selectCategory(path);
    selectTemplateAtIndex(index);
    showTab(PreviewTab);
}

// Saves the current options under the cleaned name with a picture of the preview as thumbnail. On
// failure it returns false with the reason in error, and the catalog is not reloaded.
bool KPHTMLExportViewController::saveTemplateAs(const QString &typedName, QString *error)
{
    const QString name = KPHTMLTemplateCatalog::templateNameFromUserText(typedName);
    QImage thumbnail = _webPreview ? _webPreview->widget()->grab().toImage() : QImage();
    if (!thumbnail.isNull())
        thumbnail = thumbnail.scaled(KPHTMLTemplateCatalog::kThumbnailSize * 2, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
    if (!KPHTMLTemplateCatalog::saveUserTemplate(name, _htmlTemplateOptions, thumbnail, error))
        return false;
    _catalog.reloadUserTemplates();
    // The user templates are the last category, so with four categories the path is { 3 }. The
    // list is refilled only if that category is showing, and this selects its first template, not
    // the one just saved.
    const QList<int> userCategory { int(_catalog.categories().size()) - 1 };
    if (_categoryPath == userCategory)
        showTemplatesOfCategory();
    return true;
}

// Refilling selects the first template that is left and makes it the stored choice. If the
// category is now empty, no row is selected and the options loaded before stay in use.
void KPHTMLExportViewController::deleteUserTemplate(const QString &name)
{
    KPHTMLTemplateCatalog::deleteUserTemplate(name);
    _catalog.reloadUserTemplates();
    showTemplatesOfCategory();
}

void KPHTMLExportViewController::runSaveTemplatePanel()
{
    // The export sheet may go (its window closed) while the panel is up:
    // the panel goes with it, and the answer is taken only while this
    // controller lives.
    auto *panel = new QDialog(_exportView);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(tr("Save Template"));
    auto *layout = new QVBoxLayout(panel);
    auto *table = new QListWidget;
    // Lists the existing user templates; picking one copies its name into the field below, where
    // it can still be edited.
    for (const auto &entry : _catalog.categories().last().templates)
        table->addItem(entry.templateName.isEmpty() ? QStringLiteral("???") : entry.templateName);
    auto *field = new QLineEdit;
    connect(table, &QListWidget::currentTextChanged, field, &QLineEdit::setText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, panel, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, panel, &QDialog::reject);
    layout->addWidget(table);
    layout->addWidget(new QLabel(tr("Template name:")));
    layout->addWidget(field);
    layout->addWidget(buttons);
    // The name is read while the panel still exists, for it deletes itself on closing. The zero
    // timer lets the panel close before saving begins, and having this controller as its context
    // drops the call if the controller is gone by then.
    connect(panel, &QDialog::accepted, this, [this, field] {
        QTimer::singleShot(0, this, [this, name = field->text()] {
            QString error;
            if (!saveTemplateAs(name, &error))
                QMessageBox::warning(_exportView, tr("Save Template"), error);
        });
    });
    // open() returns at once, without a nested event loop, so whatever depends on the answer
    // belongs in the accepted handler.
    panel->open();
}
