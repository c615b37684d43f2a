/*
 * Offers the page tiles of the resource folder as a popover grid and writes the chosen one into
 * the document style. showForWindow finds or makes the window's picker, and
 * showWithPositioningView rebuilds the grid from the catalogue before it opens the popover. A
 * choice comes back through toggleIcon with the grid item as sender, whose "Object" value carries
 * the tile name from gridItems to the style. The catalogue is filled for the main screen's scale
 * on first request and then kept as long as the picker lives.
 */
#include "inspectors/KPBackgroundInspector.h"

#include "foundation/system/NSWorkspaceEx.h"
#include "layout/KPLayoutContext.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "styles/PMDocumentStyle.h"
#include "widgets/KPCollectionView.h"
#include "window/KPGridPopover.h"
#include "window/KPPopoverController.h"
#include "window/KPWindowController.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMainWindow>
#include <QPainter>
#include <cmath>

namespace backgroundinspectordetail {

const QString retinaSuffix = QStringLiteral("@2x");

// Drawn for the entry without a tile when its picture file cannot be read: a red diagonal on white
// in a grey frame. At scale 2 the image is 128 x 96 and the line runs from (8, 88) to (120, 8).
QImage noTilePreview(qreal scale)
{
    const int f = scale > 1 ? 2 : 1;
    QImage image(64 * f, 48 * f, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 60, 60), 1.5 * f));
    painter.drawLine(QPointF(4 * f, 44 * f), QPointF(60 * f, 4 * f));
    painter.setPen(QPen(QColor(Qt::lightGray), f));
    painter.drawRect(
        QRectF(0, 0, image.width(), image.height()).adjusted(f / 2.0, f / 2.0, -f / 2.0, -f / 2.0));
    return image;
}

} // namespace backgroundinspectordetail

KPBackgroundInspector::KPBackgroundInspector(QObject *parent)
    : KPGridController(parent)
{
}

KPBackgroundInspector::~KPBackgroundInspector()
{
    // The guarded pointer is null if the popover has already gone, and deleting null does nothing.
    delete _popover.data();
}

KPWindowController *KPBackgroundInspector::controller() const
{
    return _controller;
}

void KPBackgroundInspector::setController(KPWindowController *controller)
{
    _controller = controller;
}

void KPBackgroundInspector::showForWindow(KPWindowController &window, QObject *sender)
{
    // The picker is a direct child of its window controller, which therefore owns it, and it is
    // found again by its class; no other record of it is kept.
    auto *picker = window.findChild<KPBackgroundInspector *>(QString(), Qt::FindDirectChildrenOnly);
    if (!picker) {
        picker = new KPBackgroundInspector(&window);
        picker->setController(&window);
        picker->view();
    }
    // A null sender, or one that is not a widget, falls through to the pointer position; without a
    // main window nothing is shown.
    if (auto *view = qobject_cast<QWidget *>(sender)) {
        picker->showWithPositioningView(view);
    } else if (QMainWindow *main = window.window()) {
        const QPoint mouse = main->mapFromGlobal(QCursor::pos());
        picker->showWithPositioningView(main, KPPopoverController::anchorRectForClick(mouse));
    }
}

QString KPBackgroundInspector::baseTileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    QString base = info.completeBaseName();
    if (!base.endsWith(backgroundinspectordetail::retinaSuffix))
        return fileName;
    base.chop(backgroundinspectordetail::retinaSuffix.size());
    return info.suffix().isEmpty() ? base : base + QLatin1Char('.') + info.suffix();
}

QImage KPBackgroundInspector::generatedPreview(const QImage &tile, qreal scale)
{
    const int f = scale > 1 ? 2 : 1;
    const QSize size(64 * f, 48 * f);
    QImage preview(size, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::white);
    QImage pattern = tile;
    const QSizeF half(size.width() / 2.0, size.height() / 2.0);
    // A tile larger than half the preview in either direction is scaled along its longer side, so
    // that the preview shows it repeated. At scale 1 the half is 32 x 24, and a 100 x 40 tile
    // becomes 32 wide and about 13 high.
    if (pattern.width() > half.width() || pattern.height() > half.height()) {
        pattern = pattern.width() > pattern.height()
            ? pattern.scaledToWidth(int(half.width()), Qt::SmoothTransformation)
            : pattern.scaledToHeight(int(half.height()), Qt::SmoothTransformation);
    }
    QPainter painter(&preview);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A null tile leaves a plain white preview with its frame.
    if (!pattern.isNull())
        painter.fillRect(preview.rect(), QBrush(pattern));
    painter.setPen(QPen(QColor(Qt::lightGray), f));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so the rectangle moves in by half the pen's width;
    // otherwise half of the frame would fall outside the image.
    painter.drawRect(QRectF(preview.rect()).adjusted(f / 2.0, f / 2.0, -f / 2.0, -f / 2.0));
    return preview;
}

QList<KPBackgroundInspector::Entry> KPBackgroundInspector::catalogueInFolder(
    const QString &folder, qreal scale)
{
    QList<Entry> entries;
    const QDir dir(folder);
    const QStringList files = dir.entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
    const QDir previews(dir.filePath(QStringLiteral("bgicons")));
    for (const QString &file : files) {
        const bool retina
            = QFileInfo(file).completeBaseName().endsWith(backgroundinspectordetail::retinaSuffix);
        // Without this test a tile shipped in both sizes would be listed twice under one base
        // name. A tile shipped in one size only is missing on the other kind of screen.
        if (retina != (scale > 1))
            continue;
        const QImage image(dir.filePath(file));
        if (image.isNull())
            continue;
        const QString name = baseTileName(file);
        const QString title = QFileInfo(name).completeBaseName();
        QImage preview(
            previews.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".tiff")));
        if (preview.isNull())
            preview = generatedPreview(image, scale);
        entries.append({ name, preview, title });
    }
    QImage none(previews.filePath(QStringLiteral("bgtilenone.tiff")));
    // Added even when the folder is missing or empty, so the list has at least one entry. Its
    // empty name is what toggleIcon later hands to the style.
    entries.append({ QString(),
        none.isNull() ? backgroundinspectordetail::noTilePreview(scale) : none, QString() });
    return entries;
}

QSize KPBackgroundInspector::scrollViewSize(qsizetype count)
{
    // Rounds up to whole rows: 10 entries give 14 / 5 = 2 rows, 11 give 15 / 5 = 3 rows and a
    // height of 120, and none give 0.
    const qsizetype rows = (count + columns - 1) / columns;
    return QSize(270, int(rows) * itemHeight);
}

const QList<KPBackgroundInspector::Entry> &KPBackgroundInspector::backgrounds()
{
    if (!_loaded) {
        _loaded = true;
        const QString folder
            = QDir(platform::Bundle::main().resourcePath()).filePath(QStringLiteral("Backgrounds"));
        // The scale is read at this moment only; moving to another kind of screen later does not
        // change the list.
        _backgrounds = catalogueInFolder(folder, NSWorkspaceEx::mainScreenScale());
    }
    return _backgrounds;
}

QVariantList KPBackgroundInspector::gridItems()
{
    QVariantList items;
    for (const Entry &entry : backgrounds()) {
        items << QVariantMap { { QStringLiteral("Icon"), entry.preview },
            { QStringLiteral("Object"), entry.name }, { QStringLiteral("Tooltip"), entry.title } };
    }
    return items;
}

void KPBackgroundInspector::reconstruct()
{
    KPGridLayout layout;
    layout.interitemSpacing = 6;
    layout.lineSpacing = 6;
    layout.margins = QMargins(4, 4, 0, 0);
    layout.maximumNumberOfRows = 0;
    layout.maximumNumberOfColumns = columns;
    layout.itemSize = QSize(itemWidth, itemHeight);
    setGridLayout(layout);
    const QVariantList items = gridItems();
    if (KPCollectionView *grid = collectionView()) {
        grid->resize(scrollViewSize(items.size()));
        if (platform::UserDefaults::standard().boolValue(QStringLiteral("KPCanvasGrid"))) {
            grid->setFrameShape(QFrame::Box);
            grid->setLineWidth(1);
        }
    }
    setTarget(this);
    // The method is named by a string, so renaming toggleIcon means changing it here as well.
    setAction("toggleIcon");
    setItems(items);
    setAnimatedHover(true);
}

void KPBackgroundInspector::showWithPositioningView(QWidget *view, const QRect &rect)
{
    reconstruct();
    // Made once and reused; should the popover be deleted elsewhere, the guarded pointer turns
    // null and a new one is made.
    if (!_popover)
        _popover = new KPGridPopover(this, this);
    adjustUI();
    _popover->setPreferedPosition(KPPopoverController::MaxYEdge);
    if (rect.isEmpty())
        _popover->showWithPositioningView(view);
    else
        _popover->showWithPositioningView(view, rect);
}

bool KPBackgroundInspector::isActive() const
{
    return _popover && _popover->isActive();
}

void KPBackgroundInspector::close(QObject *)
{
    if (_popover)
        _popover->close(nullptr);
}

void KPBackgroundInspector::toggleIcon(QObject *sender)
{
    auto *item = qobject_cast<KPCollectionViewItem *>(sender);
    // The window may have gone, which empties the guarded pointer, and a controller may have no
    // layout context; the choice is then dropped.
    KPLayoutContext *context = _controller ? _controller->layoutContext() : nullptr;
    if (!item || !context)
        return;
    const QString name = item->representedObject().value(QStringLiteral("Object")).toString();
    // Stored by its base name whatever the screen: the map finds the file
    // for its own screen when it draws.
    context->documentStyle().setDocumentPageTile(baseTileName(name));
}
