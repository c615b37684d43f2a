#pragma once

#include "inspectors/KPFilterInspector.h"
#include "widgets/KPOwnedWidget.h"

#include <QObject>
#include <QPointer>
#include <functional>

class KPCollectionIconsFilterView;
class KPIconsGridView;
class KPIconsStorage;
class KPDocumentNode;
class QWidget;

// The small icon picker of the filter pane: one section of every icon the
// storage names (with a document, the icons the document uses). Clicking an
// icon selects it and runs the action with its name:
//
//     KPIconsGroupController picker;
//     picker.setIconStorage(&KPSharedIconsStorage::sharedStorage(), document);
//     picker.setAction([](const QString &icon) { ... });
//     picker.updateControls();
//
// In the filter pane it fills the pane's icon collection instead of a grid
// of its own (setFilterView). Main thread only.
class KPIconsGroupController : public QObject, public KPFilterIconPicker
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPIconsGroupController)

public:
    using Action = std::function<void(const QString &icon)>;

    explicit KPIconsGroupController(QObject *parent = nullptr);
    ~KPIconsGroupController() override;

    KPIconsStorage *iconStorage() const { return _iconStorage; }
    // Without a document every icon of the storage is offered.
    void setIconStorage(KPIconsStorage *storage, KPDocumentNode *document = nullptr);
    QString group() const { return _group; }
    void setGroup(const QString &group) { _group = group; }
    QString selectedIcon() const { return _selectedIcon; }
    void setAction(Action action) { _action = std::move(action); }

    QStringList names() const;
    KPIconsGridView *collectionView();
    // Shows the icons in view, whose choices run the action.
    void setFilterView(KPCollectionIconsFilterView *view);
    // The icons the document uses, from the icon library.
    void showIconsOf(KPDocumentNode *document) override;
    // Makes the filter pane's picker one of these.
    static void install();
    void updateControls();
    void iconItemAction(const QString &name);

private:
    QPointer<KPIconsStorage> _iconStorage;
    QPointer<KPDocumentNode> _document;
    QString _group;
    QString _selectedIcon;
    Action _action;
    KPOwnedWidget<KPIconsGridView> _collectionView;
    QPointer<KPCollectionIconsFilterView> _filterView;
};
