/*
 * Counts topics, words and characters of a window's document and selection and shows them as a
 * two-level tree with a description below. Text keys hold it together: parametersForGroup builds
 * them, valueForItem splits them to pick a count, titles and descriptions are looked up by them,
 * and each count row carries its key for updateUI to read back. reload() throws all rows away and
 * builds them again, so an update also loses the selection. The popover class at the end owns one
 * such list and lends out its view.
 */
#include "window/KPStatisticController.h"

#include "model/KPDocumentNode.h"
#include "model/KPStatistic.h"
#include "platform/Bundle.h"
#include "window/KPWindowController.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

// The first six are parts of the keys that titles and descriptions are looked up by, so changing
// one here loses its texts in the strings table. The last two label the header, which view()
// hides.
const QString KPStatisticController::kDocument = QStringLiteral("document");
const QString KPStatisticController::kSelection = QStringLiteral("selection");
const QString KPStatisticController::kBranches = QStringLiteral("branches");
const QString KPStatisticController::kWords = QStringLiteral("words");
const QString KPStatisticController::kChars = QStringLiteral("chars");
const QString KPStatisticController::kCharsNoSpace = QStringLiteral("charsNoSpace");
const QString KPStatisticController::kNameColumn = QStringLiteral("key");
const QString KPStatisticController::kValueColumn = QStringLiteral("value");

namespace {
namespace statisticviewdetail {

    // The key is kept beside the visible title because the title is localized and cannot be mapped
    // back.
    constexpr int keyRole = Qt::UserRole + 1;

    QString statisticString(const QString &key)
    {
        return platform::Bundle::main().localizedString(
            key, {}, QStringLiteral("Statistic_Localizable"));
    }

} // namespace statisticviewdetail
} // namespace

KPStatisticController::KPStatisticController(KPWindowController *controller, QObject *parent)
    : QObject(parent)
    , _windowController(controller)
{
}

KPStatisticController::~KPStatisticController()
{
    // The view is created without a parent, so it is deleted here. If a widget that adopted it has
    // deleted it already, the QPointer is null and this does nothing.
    delete _view;
}

QStringList KPStatisticController::groups()
{
    return { kDocument, kSelection };
}

QStringList KPStatisticController::parametersForGroup(const QString &group)
{
    const QString prefix = (group == kDocument ? kDocument : kSelection) + QLatin1Char('.');
    QStringList keys;
    // Only the document has a topic row: it gives "document.branches" and three more keys, the
    // selection just the three.
    if (group == kDocument)
        keys << prefix + kBranches;
    keys << prefix + kWords << prefix + kChars << prefix + kCharsNoSpace;
    return keys;
}

QVariant KPStatisticController::valueForItem(const QString &item) const
{
    const QStringList parts = item.split(QLatin1Char('.'));
    // "document.words" splits into two parts; "words" gives one and is answered with 0, as is any
    // key once the window is gone.
    if (parts.size() != 2 || !_windowController)
        return qint64(0);
    KPStatisticCounts counts;
    if (parts[0] == kDocument) {
        // Each call counts afresh for a single number, so one reload() counts the document four
        // times and the selection, if there is one, three times.
        if (KPDocumentNode *document = _windowController->documentNode())
            counts = KPStatistic::countsOfNode(document);
    } else if (const KPSelection::Ptr selection = _windowController->selection()) {
        counts = KPStatistic::countsOfNodes(selection->allSources());
        // The selection group has no topic row.
        counts.branches = 0;
    }
    if (parts[1] == kBranches)
        return counts.branches;
    if (parts[1] == kWords)
        return counts.words;
    if (parts[1] == kChars)
        return counts.chars;
    if (parts[1] == kCharsNoSpace)
        return counts.charsNoSpaces;
    return qint64(0);
}

QString KPStatisticController::infoForItem(const QString &item)
{
    // "document.words" has its description under "document.words.info".
    return statisticviewdetail::statisticString(item + QStringLiteral(".info"));
}

QString KPStatisticController::titleForItem(const QString &item)
{
    return statisticviewdetail::statisticString(item);
}

QWidget *KPStatisticController::view()
{
    // If a parent widget has deleted the view, _view is null again and everything below is
    // rebuilt, the outline, label and model pointers included.
    if (_view)
        return _view;
    _view = new QWidget;
    auto *column = new QVBoxLayout(_view);
    column->setContentsMargins(8, 8, 8, 8);
    _outline = new QTreeView(_view);
    _outline->setObjectName(QStringLiteral("KPStatisticOutline"));
    // The model belongs to the outline and goes with it.
    _model = new QStandardItemModel(0, 2, _outline);
    _model->setHorizontalHeaderLabels({ kNameColumn, kValueColumn });
    _outline->setModel(_model);
    _outline->header()->hide();
    // Measured as the rows change, shown or not: the labels take the room
    // the numbers leave.
    _outline->header()->setStretchLastSection(false);
    _outline->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    _outline->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    _outline->setRootIsDecorated(false);
    // Holds because reload() gives every row the same height.
    _outline->setUniformRowHeights(true);
    _outline->setSelectionMode(QAbstractItemView::SingleSelection);
    _outline->setSelectionBehavior(QAbstractItemView::SelectRows);
    _outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Room for all nine rows, two headings and seven counts: 9 * 17 + 4 = 157 pixels high.
    _outline->setMinimumSize(260, 9 * rowHeight + 4);
    _info = new QLabel(_view);
    _info->setObjectName(QStringLiteral("KPStatisticInfo"));
    _info->setWordWrap(true);
    _info->setMinimumHeight(2 * rowHeight);
    column->addWidget(_outline);
    column->addWidget(_info);
    // setModel() installs a new selection model, so this connection has to come after it; setting
    // another model later would leave it on the old one.
    connect(_outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &KPStatisticController::updateUI);
    // Filled before the size hint is taken.
    reload();
    // The popover takes the view's size as its own: the list and its
    // description, and no more.
    _view->resize(_view->sizeHint());
    return _view;
}

QTreeView *KPStatisticController::outline()
{
    view();
    return _outline;
}

QLabel *KPStatisticController::info()
{
    view();
    return _info;
}

void KPStatisticController::update(QObject *)
{
    // reload() uses _model and _outline unchecked, so the view must exist first.
    view();
    reload();
    // No row is selected after the rebuild, so this empties the description.
    updateUI();
}

void KPStatisticController::reload()
{
    _model->removeRows(0, _model->rowCount());
    const QSize rowSize(-1, rowHeight);
    for (const QString &group : groups()) {
        auto *groupItem = new QStandardItem(titleForItem(group));
        QFont bold = groupItem->font();
        bold.setBold(true);
        groupItem->setFont(bold);
        // Groups are headings: they cannot be picked.
        groupItem->setFlags(Qt::ItemIsEnabled);
        groupItem->setData(group, statisticviewdetail::keyRole);
        groupItem->setSizeHint(rowSize);
        for (const QString &key : parametersForGroup(group)) {
            auto *title = new QStandardItem(titleForItem(key));
            title->setData(key, statisticviewdetail::keyRole);
            title->setSizeHint(rowSize);
            // The number cell gets no size hint, which lets ResizeToContents measure its text.
            auto *value = new QStandardItem(QString::number(valueForItem(key).toLongLong()));
            value->setData(key, statisticviewdetail::keyRole);
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            for (QStandardItem *cell : { title, value })
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            groupItem->appendRow({ title, value });
        }
        auto *groupValue = new QStandardItem;
        groupValue->setFlags(Qt::ItemIsEnabled);
        _model->appendRow({ groupItem, groupValue });
        // The span is set by row number, so the row must be in the model already; the first group
        // gives 1 - 1 = 0.
        _outline->setFirstColumnSpanned(_model->rowCount() - 1, QModelIndex(), true);
    }
    // New rows start collapsed, so each rebuild has to expand them again.
    _outline->expandAll();
}

void KPStatisticController::updateUI()
{
    // May be called before view() has made the widgets.
    if (!_outline)
        return;
    // selectedRows() gives the cells of column 0, whose items carry the key.
    const QModelIndexList rows = _outline->selectionModel()->selectedRows();
    _info->setText(rows.isEmpty()
            ? QString()
            : infoForItem(rows.first().data(statisticviewdetail::keyRole).toString()));
}

KPStatisticPopoverController::KPStatisticPopoverController(
    KPWindowController *controller, QObject *parent)
    : KPPopoverController(parent)
    , _statisticInspector(new KPStatisticController(controller, this))
{
}

KPStatisticPopoverController::~KPStatisticPopoverController()
{
    // The list is a child object and is deleted only after this body, by the QObject base. Without
    // a window it answers 0 for any key in the meantime.
    _statisticInspector->setWindowController(nullptr);
}

QWidget *KPStatisticPopoverController::loadView()
{
    return _statisticInspector->view();
}
