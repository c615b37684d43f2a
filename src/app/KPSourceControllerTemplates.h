#pragma once

#include "app/KPDocumentSourceController.h"

#include <QList>
#include <QSet>
#include <memory>
#include <optional>
#include <utility>

class KPDocument;
class KPTemplateFilter;
class KPTemplateItem;
class KPExtScrollView;
class QLineEdit;
class QListWidget;

// The start screen's "Templates": the template categories, a grid of the
// templates of the chosen ones, narrowed by search words, and a new
// untitled document made from the chosen template. The new-document source
// reuses the grid with the blank base documents.
class KPSourceControllerTemplates : public KPDocumentSourceController
{
    Q_OBJECT

public:
    explicit KPSourceControllerTemplates(QObject *parent = nullptr);
    ~KPSourceControllerTemplates() override;

    virtual KPTemplateFilter &filter();
    // The templates of the grid; refreshActiveItems computes them anew.
    virtual QList<KPTemplateItem *> activeItems();
    void refreshActiveItems() { _activeItems.reset(); }

    void applyDocumentSource(QObject *sender) override;
    QIcon iconForSource() const override;
    QString iconDescriptionForSource() const override;
    QString descriptionForSource() const override;
    QString descriptionActionForSource() const override;
    QString titleForSource() const override;
    // Only while a template shown in the grid is chosen.
    bool canApplyDocumentSource() const override;
    void updateUI() override;
    void reloadUI() override;

    // Fills the grid again from activeItems, the first template chosen.
    void updateThumbnailView();
    // The search words; empty shows every template of the categories.
    void setSearchText(const QString &text);
    // Chooses the categories by index (the table's selection).
    void selectCategories(const QList<qsizetype> &indexes);
    // Chooses the template at that index of the grid; false when out of range.
    bool selectTemplateAtIndex(qsizetype index);
    QListWidget *grid() const { return _imagesView; }
    QListWidget *categoryTable() const { return _tableView; }
    QLineEdit *searchField() const { return _wordFilter; }
    // Shows the category list when it is hidden, hides it when it shows.
    void listAction();
    // The category list with the grid beside it, and the tools over them.
    QWidget *templatesStack() const { return _templatesStack; }
    QWidget *toolsStack() const { return _toolsStack; }
    // Slides the search bar in over the grid, or out (which empties it).
    void orderFrontFindPanel();
    void hideFindPanel();
    // What the start screen forwards: a find item of tag 1 (the Find key)
    // shows the search bar, other find items do nothing here.
    Q_INVOKABLE void kpFindPanelAction(QObject *sender);
    Q_INVOKABLE void hideFindPanel(QObject *sender);
    KPExtScrollView *gridScrollView() const { return _scrollView; }

protected:
    QWidget *makeView() override;
    virtual bool showsCategories() const { return true; }
    virtual KPDocument *openNewDocumentWithTemplate(const QString &path);
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<KPTemplateFilter> _filter;
    std::optional<QList<KPTemplateItem *>> _activeItems;

private:
    void reloadGrid();
    void gridSelectionChanged();
    void searchPanelDidShow();
    void searchPanelDidHide();

    QListWidget *_tableView = nullptr;
    QListWidget *_imagesView = nullptr;
    QLineEdit *_wordFilter = nullptr;
    QWidget *_templatesStack = nullptr;
    QWidget *_toolsStack = nullptr;
    KPExtScrollView *_scrollView = nullptr;
    QList<std::pair<qsizetype, qsizetype>> _ranges;
    QList<qsizetype> _indexes;
    bool _filling = false;
};
