/*
 * Offers a fixed list of source kinds as cards in a small pane and has the sources window create
 * the chosen one. The list in items feeds the model, the pane's height and the row lookup in
 * actionAdd, so row numbers mean the same in all three. A card's action leads to actionAdd, which
 * hides the pane, adds the source and moves the keyboard to the attribute outline.
 */
#include "bibliographyui/KPBibliographySourceBlank.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "platform/Bundle.h"
#include "widgets/KPTableView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

const QStringList &KPBibliographySourceBlank::items()
{
    static const QStringList kinds { KPBibliographyTypeBook, KPBibliographyTypeJournalArticle,
        KPBibliographyTypeFilm, KPBibliographyTypeInternetSite };
    return kinds;
}

int KPBibliographyKindsModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : int(KPBibliographySourceBlank::items().size());
}

QVariant KPBibliographyKindsModel::data(const QModelIndex &index, int role) const
{
    // value gives an empty string for a row out of range, which the next check turns into an empty
    // answer.
    const QString kind = KPBibliographySourceBlank::items().value(index.row());
    if (!index.isValid() || kind.isEmpty())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return platform::Bundle::main().localizedString(
            KPBibliographySourceManager::keyForType(kind), {}, QStringLiteral("BBST_Localizable"));
    case KPBibliographySourcesModel::TypeRole:
        return kind;
    case KPBibliographySourcesModel::AddButtonRole:
        return true;
    default:
        return {};
    }
}

KPBibliographySourceBlank::KPBibliographySourceBlank(
    KPBibliographySourceManager *manager, QWidget *parent)
    : QWidget(parent)
    , _manager(manager)
{
    setObjectName(QStringLiteral("KPBibliographySourceBlank"));
    _sourcesTable
        = KPBibliographyDocumentDialog::makeCardTable(new KPBibliographyKindsModel(this), this);
    // The card hands over its row, which is also the index into items.
    KPBibliographyDocumentDialog::onCardAction(_sourcesTable, [this](int row) { actionAdd(row); });
    _sourcesTable->installEventFilter(this);
    // Every kind in sight at once.
    _sourcesTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _sourcesTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is worked out from the list, so a further kind makes the pane grow: with 4 kinds,
    // rows of 48 and a frame of 1 it is 4 × 48 + 2 × 1 = 194.
    _sourcesTable->setFixedSize(280,
        int(items().size()) * _sourcesTable->verticalHeader()->defaultSectionSize()
            + 2 * _sourcesTable->frameWidth());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(_sourcesTable);
}

bool KPBibliographySourceBlank::eventFilter(QObject *watched, QEvent *event)
{
    // Escape closes the pane at once, whatever kind is selected in it.
    if (watched == _sourcesTable && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void KPBibliographySourceBlank::actionAdd(int row)
{
    const QString kind = items().value(row);
    if (kind.isEmpty() || !_manager)
        return;
    // The pane is hidden first, because as a popup it holds the keyboard that the outline takes
    // over below.
    hide();
    _manager->addSourceWithType(kind);
    // The source made is there to be filled in: its first attribute is
    // current in the outline, which takes the keyboard.
    _manager->propertiesOutline()->setFocus();
}
