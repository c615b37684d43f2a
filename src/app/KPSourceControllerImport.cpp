/*
 * Builds a grid with one cell per import code and runs the import for the chosen cell. makeView
 * stores the code in its cell, a selection copies it into _chosenCode, and applyDocumentSource
 * hands it to the application controller. _chosenCode stays 0 until a first choice, and both the
 * apply check and applying itself demand a value above 0.
 */
#include "app/KPSourceControllerImport.h"

#include "app/KPAppController.h"
#include "package/KPDocument.h"
#include "widgets/QNImageBrowser.h"

#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
constexpr int importCodeRole = Qt::UserRole + 1;
}

QList<int> KPSourceControllerImport::importCodes()
{
    // The order here is also the index order of selectItemAtIndex: index 2 stands for 8883. The
    // codes must stay above 0, since 0 means that nothing is chosen.
    return { 8881, 8882, 8883, 8884, 8885, 8886, 8887, 8888, 8889 };
}

QWidget *KPSourceControllerImport::makeView()
{
    auto *view = new QWidget;
    _importImageView = makeGrid(QStringLiteral("import"), QSize(64, 64), QSize(130, 130));
    for (const int code : importCodes()) {
        const QString name = KPAppController::documentTypeNameForImportType(code);
        // The picture the kind's importer names; a kind without an importer
        // shows none.
        const QImage picture = KPDocument::indicatorImageForType(name);
        const QIcon icon = picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
        // Builds the tooltip from the kind's file types: the types a and b give "*.a, *.b".
        const QString patterns = QStringLiteral("*.")
            + KPAppController::documentTypesForImportType(code).join(QStringLiteral(", *."));
        const QVariantMap item { { QStringLiteral("imageUID"), name },
            { QStringLiteral("imageTitle"), localized(name) },
            { QStringLiteral("imageRepresentation"), QVariant::fromValue(icon) },
            { QStringLiteral("DocumentType"), name }, { QStringLiteral("selectable"), true },
            { QStringLiteral("tooltip"), patterns } };
        QNIKImageBrowserItem::newCell(item, _importImageView)->setData(importCodeRole, code);
    }
    // An empty selection is ignored, so clearing the grid keeps the code chosen before it.
    connect(_importImageView, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = _importImageView->selectedItems();
        if (selected.isEmpty())
            return;
        _chosenCode = selected.first()->data(importCodeRole).toInt();
        tellSelectionChanged();
    });
    // Sets the code from the clicked item itself, so the import does not depend on the selection
    // signal having run.
    connect(_importImageView, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        _chosenCode = item->data(importCodeRole).toInt();
        applyDocumentSource(this);
    });
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_importImageView);
    return view;
}

// Works through the grid's own selection, so the handler connected in makeView sets _chosenCode
// and tells of the change. Returns false before the view is made or when the index is out of
// range, and leaves the choice as it was.
bool KPSourceControllerImport::selectItemAtIndex(qsizetype index)
{
    if (!_importImageView || index < 0 || index >= _importImageView->count())
        return false;
    _importImageView->clearSelection();
    _importImageView->item(int(index))->setSelected(true);
    return true;
}

void KPSourceControllerImport::applyDocumentSource(QObject *)
{
    // A cancelled or failed import leaves the start screen up.
    if (_chosenCode > 0 && KPAppController::sharedController().importDocumentType(_chosenCode))
        tellApplied();
}

QIcon KPSourceControllerImport::iconForSource() const
{
    return imageNamed(QStringLiteral("template_import"));
}

QString KPSourceControllerImport::iconDescriptionForSource() const
{
    return localized(QStringLiteral("Document with an arrow pointing at it"));
}

QString KPSourceControllerImport::descriptionForSource() const
{
    return localized(QStringLiteral("List of supported types for import"));
}

QString KPSourceControllerImport::descriptionActionForSource() const
{
    return localized(QStringLiteral("List of supported types for import opened"));
}

QString KPSourceControllerImport::titleForSource() const
{
    return localized(QStringLiteral("Import"));
}

QString KPSourceControllerImport::chooseButtonTitle() const
{
    return localized(QStringLiteral("Import"));
}
