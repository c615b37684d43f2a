#pragma once

#include "inspectors/KPInspectorController.h"
#include "model/KPNodeObserving.h"

#include <QPointer>
#include <functional>
#include <memory>

struct KPWindowServices;

class KPCollectionIconsFilterView;
class KPDocumentNode;
class KPFilterNode;
class KPFilterNodeView;
class KPFilterSetNode;
class KPInspectorView;
class KPPaneSection;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

// The icon quick filter's picker. The icon library's layer installs it: it
// fills the pane's icon collection with the icons a document uses and hands
// back the icon chosen. Without one the pane fills the collection itself.
class KPFilterIconPicker
{
public:
    using Chosen = std::function<void(const QString &icon)>;
    using Factory = std::function<std::unique_ptr<KPFilterIconPicker>(
        KPCollectionIconsFilterView *view, Chosen chosen)>;

    virtual ~KPFilterIconPicker() = default;
    virtual void showIconsOf(KPDocumentNode *document) = 0;

    static void setFactory(Factory factory);
    // Null without a factory.
    static std::unique_ptr<KPFilterIconPicker> make(
        KPCollectionIconsFilterView *view, Chosen chosen);
};

// The sidebar pane of the "Filter" inspector type: quick filters (the
// topics that carry an icon or match a legend entry), the map's detail
// levels, and the document's named filters, which it chooses, makes, names,
// edits (one KPFilterNodeView per condition), turns on and off, deletes and
// exchanges with other documents as power filter files:
//
//     KPFilterInspector *pane = manager->inspectorOfClass<KPFilterInspector>();
//     pane->newFilter();                     // "Filter1", one empty condition, editor open
//     pane->conditionViews().first()->changeFilterValue(QStringLiteral("Hotel"));
//     pane->setCustomFilterActive(true);     // the map shows what matches
//
// Edits reach the filters as they are made, through the model's setters,
// which record the undo steps; the pane records none. Model notices
// refresh it a moment later (postUpdateControls). Main thread only.
class KPFilterInspector : public KPInspectorController,
                          public KPNodeObserving::FilterSetNodeChange,
                          public KPNodeObserving::FilterNodeChange,
                          public KPNodeObserving::DocumentNodeChange,
                          public KPNodeObserving::LegendNodeChange,
                          public KPNodeObserving::BranchNodeChange
{
    Q_OBJECT

public:
    static constexpr qint32 inspectorType = 5;
    static const QString lastFolderKey; // "KPLastPowerFilterFolder"

    explicit KPFilterInspector(QObject *parent = nullptr);
    ~KPFilterInspector() override;

    // Registers the pane with the sidebar and lets windows open it.
    static void install(KPWindowServices &services);

    // "Filter" followed by the smallest number from 1 that no filter's name
    // uses yet.
    static QString nextFilterName(const QStringList &usedNames);

    bool isApplicable() const override;
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;
    void updateControls() override;
    void invalidate() override;

    // The named filter shown in the chooser and the editor.
    KPFilterNode *selectedFilter() const { return _selectedFilter.get(); }
    void setSelectedFilter(KPFilterNode *filter, bool apply = false);
    bool isEditorVisible() const { return _editorVisible; }
    const QList<QPointer<KPFilterNodeView>> &conditionViews() const { return _selectedFilterViews; }

    // Bound values.
    QString filterName() const;
    void setFilterName(const QString &name);
    qint32 filterModifier() const;
    void setFilterModifier(qint32 op);
    bool isValidSelectedFilter() const;
    bool canBeActive() const;
    bool isCustomFilterActive() const;
    void setCustomFilterActive(bool active);

    // Quick filters and levels.
    void chooseLegendFilter(int index);
    void applyBuiltInFilter(const QString &iconName);
    void detailLevel(qint32 level);

    // Named filters.
    void selectFilterAction(int index);
    void newFilter();
    void collapseEditorAction(bool open);
    void openEditorAction();
    void saveFilters();
    void cancelFilters();
    void deleteFilterAction();
    void setFiltersActive(bool active);
    void applyFilter(KPFilterNode *filter);
    void reapplyFilter();
    void clearAllFilters();

    // Exchange (KPFilterInspectorExchange.cpp): the dialogs, and the work
    // they start. A failure is reported in an alert and changes nothing.
    void importFilter();
    bool importFilterFromFile(const QString &path);
    void exportFilter();
    bool exportFilterToFile(KPFilterNode *filter, const QString &path);

    // The pane's controls, for its layout and for tests.
    QComboBox *filterPopUp() const { return _filterPopUp; }
    QComboBox *legendPopUp() const { return _filterLegendPopUp; }
    QAbstractButton *editorCollapseButton() const { return _editorCollapseButton; }
    QLineEdit *filterNameField() const { return _filterNameField; }
    KPCollectionIconsFilterView *iconCollection() const { return _filterIconCollectionView; }
    QWidget *legendSection() const;
    QWidget *iconSection() const;
    QWidget *editorSection() const;

    void notifiedOfFilterSetNodeChange(KPNode *filterSet, const QString &key) override;
    void notifiedOfFilterNodeChange(KPNode *filter, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfLegendNodeChange(KPNode *legendItem, const QString &key) override;
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;

protected:
    void controllerDidChange() override;

private:
    KPDocumentNode *document() const;
    std::shared_ptr<KPFilterSetNode> filterSet() const;
    std::shared_ptr<KPFilterNode> held(KPFilterNode *filter) const;
    QList<std::shared_ptr<KPFilterNode>> namedFilters() const;
    void observeDocument(bool observe);
    void buildView();
    void setEditorVisible(bool visible);
    void updateFilterViews();
    void dropFilterViews(qsizetype from);
    KPFilterNodeView *makeViewForFilter(const std::shared_ptr<KPFilterNode> &condition);
    void updateFilterPopUp();
    void updateLegendPopUp();
    void updateIconsPopUp();
    // Shows the sections that apply; true when they changed.
    bool updateSections();
    std::shared_ptr<KPFilterNode> addNewFilter();
    void removeFilterFromSet(const std::shared_ptr<KPFilterNode> &filter);
    void reportImportFailure(const QString &description);

    std::unique_ptr<KPInspectorView> _containerView;
    // Keeps the sections not shown.
    std::unique_ptr<QWidget> _holder;
    QPointer<KPPaneSection> _levelsView;
    QPointer<KPPaneSection> _filterIconView;
    QPointer<KPPaneSection> _filterLegendView;
    QPointer<KPPaneSection> _filterSelectionView;
    QPointer<KPPaneSection> _filterEditorView;
    QButtonGroup *_levels = nullptr;
    KPCollectionIconsFilterView *_filterIconCollectionView = nullptr;
    std::unique_ptr<KPFilterIconPicker> _filterIconsController;
    QComboBox *_filterLegendPopUp = nullptr;
    QComboBox *_filterPopUp = nullptr;
    QAbstractButton *_activeButton = nullptr;
    QLineEdit *_filterNameField = nullptr;
    QAbstractButton *_editorCollapseButton = nullptr;
    QAbstractButton *_deleteButton = nullptr;
    QAbstractButton *_exportButton = nullptr;
    QAbstractButton *_saveButton = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;

    QPointer<KPDocumentNode> _observed;
    std::shared_ptr<KPFilterNode> _selectedFilter;
    // The filter made since the editor opened; Cancel takes only it away.
    std::weak_ptr<KPFilterNode> _filterMadeInEditor;
    QList<QPointer<KPFilterNodeView>> _selectedFilterViews;
    bool _editorVisible = false;
    bool _refreshing = false;
    // A refresh came while the sidebar showed other panes.
    bool _stale = false;
    QList<QWidget *> _shownSections;
};
