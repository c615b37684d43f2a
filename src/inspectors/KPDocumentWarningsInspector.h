#pragma once

#include "inspectors/KPInspectorController.h"
#include "model/KPNodeObserving.h"

#include <QPointer>
#include <memory>

class KPDocumentNode;
class KPWarning;
class QDialog;
class QPushButton;
class QTableWidget;

// The one warnings panel of the program: a tool window listing the warnings
// of the current document window's document (title and wrapped message per
// row), clearing the selected one (or all when none is selected) and
// offering the solution the warning's owner has for it:
//
//     auto &panel = KPDocumentWarningsInspector::sharedInspector();
//     panel.window()->show();
//
// Solving removes exactly the warning solved. The panel reads the list
// anew from the document each time; a warning arriving while the panel is
// visible brings it to the front. Main thread only.
class KPDocumentWarningsInspector : public KPInspectorController,
                                    public KPNodeObserving::NodeWarning
{
    Q_OBJECT

public:
    // Follows the current document window; the shared panel lives until the
    // program quits.
    KPDocumentWarningsInspector();
    ~KPDocumentWarningsInspector() override;
    static KPDocumentWarningsInspector &sharedInspector();

    // The panel window, made on first use.
    QDialog *window();
    QTableWidget *tableView();
    QPushButton *clearButton();
    QPushButton *solveButton();

    // The document's warnings; none without a document.
    QList<std::shared_ptr<KPWarning>> warnings() const;
    // The warning of the selected row when that row is in the list.
    std::shared_ptr<KPWarning> selectedWarning() const;
    // Removes the selected warning, or all of them when no row is selected.
    void clearAction();
    // Has the selected warning's owner solve it; a solved warning leaves
    // the list, the others stay.
    void solveAction();
    // The owner's title for solving the warning; empty when it offers none.
    static QString solveTitle(const KPWarning &warning);
    // The save dialog an extracted resource is written through: in the
    // folder (none: the dialog's own), proposing the name, for files of the
    // extension, which a name typed without it gets. Empty when cancelled.
    static QString askWhereToExtract(
        const QString &folder, const QString &proposedName, const QString &extension);
    void reloadData();
    void updateControls() override;
    QString inspectorTitle() const override;

    void notifiedOfNodeWarning(KPNode *node, const std::shared_ptr<KPWarning> &warning) override;

protected:
    void controllerWillChange() override;
    void controllerDidChange() override;

private:
    void loadWindow();
    KPDocumentNode *documentNode() const;

    std::unique_ptr<QDialog> _window;
    QTableWidget *_tableView = nullptr;
    QPushButton *_clearButton = nullptr;
    QPushButton *_solveButton = nullptr;
    QPointer<KPDocumentNode> _observed;
};
