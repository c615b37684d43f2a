#pragma once

#include "inspectors/KPInspectorController.h"
#include "layout/KPLayoutContext.h"
#include "model/KPNodeObserving.h"
#include "widgets/KPOwnedWidget.h"

#include <QImage>
#include <QPointer>
#include <functional>

class KPDocumentNode;
class KPIconsGridView;
class KPIconsStorage;
class KPInspectorView;

// The icons pane: every icon of the library in a grid, one section per
// group (the document's own icons first), the icons the selection carries
// marked, and a click toggling the icon on every selected topic, legend item
// or filter condition, one icon per exclusive group unless skipExclusive is
// set. A sidebar pane, also shown in the icons popover:
//
//     auto *pane = new KPIconsInspector;
//     pane->initWithController(windowController);
//     pane->toggleIcon(QStringLiteral("happy"), QStringLiteral("group.smileys"));
//
// The settings button of a custom group opens the icon library editor.
// Main thread only.
class KPIconsInspector : public KPInspectorController,
                         public KPNodeObserving::BranchNodeChange,
                         public KPNodeObserving::DocumentNodeChange,
                         public KPLayoutContextObserving::DidLayout,
                         public KPLayoutContextObserving::WillInvalidate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPIconsInspector)

public:
    // Runs the icon library editor on a group (empty: none preselected);
    // tests replace the modal editor.
    using GroupEditor = std::function<void(const QString &group)>;
    static void setGroupEditor(GroupEditor editor);

    explicit KPIconsInspector(QObject *parent = nullptr);
    ~KPIconsInspector() override;

    // The library the pane shows, and the document's view of it.
    KPIconsStorage &storage() const;
    KPDocumentNode *document() const;
    QStringList groups() const;
    QStringList namesForGroup(const QString &group) const;
    QString titleForGroup(const QString &group) const;
    QImage iconForName(const QString &name) const;
    QString toolTipForName(const QString &name) const;
    // The icon names the selected topics, legend items and filter
    // conditions carry.
    QStringList carriedIconNames() const;

    bool skipExclusive() const { return _skipExclusive; }
    void setSkipExclusive(bool skip) { _skipExclusive = skip; }

    void toggleIcon(const QString &name, const QString &group);
    void editGroup(const QString &group);

    KPIconsGridView *collectionView() const { return _collectionView; }
    bool isApplicable() const override;
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;
    QWidget *popoverView() override;
    bool isInPopover() const { return _popover; }
    void updateControls() override;
    void invalidate() override;

    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    // A finished layout of the window refreshes the marks.
    void notifiedOfLayoutContextDidLayout(KPLayoutContext *context) override;
    void notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context) override;

protected:
    void controllerWillChange() override;
    void controllerDidChange() override;
    void selectionDidChange() override;

private:
    void makeViews();
    void reconstruct();
    void observeDocument(KPDocumentNode *document);
    void observeLayout(KPLayoutContext *context);

    KPOwnedWidget<KPInspectorView> _inspectorView;
    QPointer<KPIconsGridView> _collectionView;
    QPointer<KPDocumentNode> _observed;
    KPLayoutContext *_observedLayout = nullptr;
    bool _popover = false;
    bool _skipExclusive = false;
};
