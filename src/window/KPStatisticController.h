#pragma once

#include "window/KPPopoverController.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>

class KPWindowController;
class QLabel;
class QStandardItemModel;
class QTreeView;

// The counts of a document window's document and selection: topics, words
// and characters, in two groups of rows keyed "group.count" ("document.words",
// "selection.chars"). Counted afresh by update(), never cached; selecting a
// row shows its description under the list.
//
//     KPStatisticController list(window);
//     list.update(nullptr);
//     list.valueForItem("selection.words");   // 3
class KPStatisticController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPStatisticController)

public:
    static const QString kDocument;
    static const QString kSelection;
    static const QString kBranches;
    static const QString kWords;
    static const QString kChars;
    static const QString kCharsNoSpace;
    static const QString kNameColumn;
    static const QString kValueColumn;
    static constexpr int rowHeight = 17;

    explicit KPStatisticController(KPWindowController *controller, QObject *parent = nullptr);
    ~KPStatisticController() override;

    KPWindowController *windowController() const { return _windowController; }
    void setWindowController(KPWindowController *controller) { _windowController = controller; }

    // The list with its description field, made on first use.
    QWidget *view();
    QTreeView *outline();
    QLabel *info();

    Q_INVOKABLE void update(QObject *sender);
    // The description of the first selected row, or nothing.
    void updateUI();

    static QStringList groups();
    static QStringList parametersForGroup(const QString &group);
    // The count a key names, 0 for a key that names none.
    QVariant valueForItem(const QString &item) const;
    static QString infoForItem(const QString &item);
    static QString titleForItem(const QString &item);

private:
    void reload();

    QPointer<KPWindowController> _windowController;
    QPointer<QWidget> _view;
    QTreeView *_outline = nullptr;
    QLabel *_info = nullptr;
    QStandardItemModel *_model = nullptr;
};

// The statistics list in the window's popover.
class KPStatisticPopoverController : public KPPopoverController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPStatisticPopoverController)

public:
    explicit KPStatisticPopoverController(
        KPWindowController *controller, QObject *parent = nullptr);
    ~KPStatisticPopoverController() override;

    KPStatisticController *statisticInspector() const { return _statisticInspector; }

protected:
    QWidget *loadView() override;

private:
    KPStatisticController *_statisticInspector;
};
