/*
 * Lists the recent documents in a grid and reopens the chosen one. recentItems builds a cached
 * list with file icons, updateUI turns it into cells in the same order, and queued steps then swap
 * in the stored previews one by one. The cache, the grid rows and the preview steps share one
 * index, so a dropped cache has to be followed by updateUI, as the observer in the constructor
 * does. The chosen path lives in the base class and is put back after a refill if the list still
 * holds it.
 */
#include "app/KPSourceControllerRecent.h"

#include "app/KPAppController.h"
#include "app/KPPackagePreview.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QVBoxLayout>

namespace {
constexpr int recentPathRole = Qt::UserRole + 1;
constexpr int cellPictureSide = 256;

// Every cell shows its picture centred on a canvas of one size, so a preview
// replacing the file's icon leaves the cell's size and place as they were:
// the grid then repaints that cell alone, and nothing of the icon or the
// name stays drawn beside the preview.
QIcon cellIcon(const QImage &image)
{
    // A larger picture is scaled down to fit and a smaller one keeps its size. One of 512 by 256
    // becomes 256 by 128 and is drawn at (0, 64); one of 64 by 64 is drawn at (96, 96). A null
    // image leaves the canvas transparent.
    QImage canvas(cellPictureSide, cellPictureSide, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    if (!image.isNull()) {
        const QImage fitted = image.width() > cellPictureSide || image.height() > cellPictureSide
            ? image.scaled(cellPictureSide, cellPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image;
        QPainter painter(&canvas);
        painter.drawImage((cellPictureSide - fitted.width()) / 2, (cellPictureSide - fitted.height()) / 2, fitted);
    }
    return QIcon(QPixmap::fromImage(canvas));
}
}

KPSourceControllerRecent::KPSourceControllerRecent(QObject *parent)
    : KPDocumentSourceController(parent)
{
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPDocumentController::recentChangedNotification, nullptr,
        [this](const platform::Notification &) {
            // The cache goes first; otherwise updateUI would fill the grid from the old list.
            refreshRecentItems();
            updateUI();
        });
}

KPSourceControllerRecent::~KPSourceControllerRecent()
{
    // The queued preview step and the observer both hold this object, so both are withdrawn before
    // it goes.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

QList<KPSourceControllerRecent::RecentItem> KPSourceControllerRecent::recentItems()
{
    if (_recentItems)
        return *_recentItems;
    QList<RecentItem> items;
    QSet<QString> titles;
    const QStringList recent
        = KPAppController::sharedController().documentController().recentDocumentURLs();
    QFileIconProvider icons;
    for (const QString &path : recent) {
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        QString title = info.completeBaseName();
        // With Work/Plan.ztdx listed before Home/Plan.ztdx, the first is titled "Plan" and the
        // second "Plan — Home". The earlier entry keeps its short title.
        if (titles.contains(title))
            title = QStringLiteral("%1 %2 %3").arg(title, QChar(0x2014), info.dir().dirName());
        titles.insert(title);
        items.append({ path, title, icons.icon(info).pixmap(cellPictureSide, cellPictureSide).toImage(), false });
    }
    _recentItems = items;
    return items;
}

QWidget *KPSourceControllerRecent::makeView()
{
    auto *view = new QWidget;
    _recentImageView = makeGrid(QStringLiteral("recent"), QSize(120, 120), QSize(130, 160));
    connect(_recentImageView, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = _recentImageView->selectedItems();
        if (_filling || selected.isEmpty())
            return;
        setSelectedDocumentURL(selected.first()->data(recentPathRole).toString());
        tellSelectionChanged();
    });
    connect(_recentImageView, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        setSelectedDocumentURL(item->data(recentPathRole).toString());
        applyDocumentSource(this);
    });
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_recentImageView);
    // Comes after the grid exists, because updateUI returns at once without one.
    updateUI();
    return view;
}

// Refills the grid from the cached list and restores the choice. _filling is set meanwhile, since
// clearing and selecting cells sends selection signals that would otherwise count as the user's
// choice.
void KPSourceControllerRecent::updateUI()
{
    if (!_recentImageView)
        return;
    _filling = true;
    _recentImageView->clear();
    const QList<RecentItem> items = recentItems();
    bool chosenShown = false;
    for (const RecentItem &item : items) {
        auto *cell = new QListWidgetItem(cellIcon(item.image), item.title, _recentImageView);
        cell->setData(recentPathRole, item.path);
        cell->setToolTip(item.path);
        if (item.path == selectedDocumentURL()) {
            cell->setSelected(true);
            chosenShown = true;
        }
    }
    // The chosen document is no longer listed, so the choice is dropped and canApplyDocumentSource
    // turns false.
    if (!chosenShown)
        setSelectedDocumentURL({});
    _filling = false;
    schedulePreviews();
}

// Queues one preview step, which queues the next as long as readNextPreview returns true. Reading
// them in one go would hold up the window for the whole list. If the cache is dropped in between,
// the step finds nothing and the chain ends; the next updateUI starts a new one.
void KPSourceControllerRecent::schedulePreviews()
{
    platform::RunLoop::main().perform(
        this, QStringLiteral("recentPreviews"),
        [this] {
            if (readNextPreview())
                schedulePreviews();
        },
        0);
}

// Handles the first item whose preview has not been tried. True means that an item was handled,
// even without a picture, so the caller should come back for the rest.
bool KPSourceControllerRecent::readNextPreview()
{
    if (!_recentItems)
        return false;
    for (qsizetype i = 0; i < _recentItems->size(); ++i) {
        RecentItem &item = (*_recentItems)[i];
        if (item.previewRead)
            continue;
        // Marked before reading, so a package without a readable preview is tried once. Otherwise
        // the search would stop at the same item each time, and readPreviews would never end.
        item.previewRead = true;
        const QImage preview = KPPackagePreview::previewImage(item.path);
        if (preview.isNull())
            return true;
        item.image = preview.scaled(cellPictureSide, cellPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The grid may not exist yet when readPreviews is called early. The image is then kept in
        // the cache, and updateUI draws it later.
        if (_recentImageView && i < _recentImageView->count())
            _recentImageView->item(int(i))->setIcon(cellIcon(item.image));
        return true;
    }
    return false;
}

void KPSourceControllerRecent::readPreviews()
{
    // Builds the cache if needed; without it readNextPreview would report at once that nothing is
    // left.
    recentItems();
    while (readNextPreview()) { }
}

bool KPSourceControllerRecent::selectItemAtIndex(qsizetype index)
{
    if (!_recentImageView || index < 0 || index >= _recentImageView->count())
        return false;
    // The signal for the emptied selection is ignored by the handler in makeView; the one for the
    // new cell sets the chosen path.
    _recentImageView->clearSelection();
    _recentImageView->item(int(index))->setSelected(true);
    return true;
}

void KPSourceControllerRecent::applyDocumentSource(QObject *)
{
    if (selectedDocumentURL().isEmpty())
        return;
    // The source counts as applied only if the document opened; a failure leaves the choice in
    // place for another try.
    if (KPAppController::sharedController().openDocument(selectedDocumentURL()))
        tellApplied();
}

QIcon KPSourceControllerRecent::iconForSource() const
{
    return imageNamed(QStringLiteral("template_recent"));
}

QString KPSourceControllerRecent::iconDescriptionForSource() const
{
    return localized(QStringLiteral("Clock"));
}

QString KPSourceControllerRecent::descriptionForSource() const
{
    return localized(QStringLiteral("List of recent documents"));
}

QString KPSourceControllerRecent::descriptionActionForSource() const
{
    return localized(QStringLiteral("List of recent documents opened"));
}

QString KPSourceControllerRecent::titleForSource() const
{
    return localized(QStringLiteral("Recent"));
}
