/*
 * Fills and places a popup that shows one picture, scaled to fit 256 by 256, above the fields of a
 * catalog item. The entry points differ in where the pixels come from, but each hands a readable
 * picture to presentImage, which scales it, refreshes the fields through update and moves the
 * frame next to the given rectangle. Two members steer the rest: _path decides whether the folder
 * button shows, and _item receives the edits. Both must be set before presentImage runs.
 */
#include "media/KPMCItemProperyController.h"

#include "media/KPMCImageReading.h"
#include "media/KPMCMediaController.h"
#include "widgets/KPDesktopLauncher.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The frame is a top-level popup without a parent widget, so no Qt parent deletes it; the media
// controller does so in its destructor.
KPMCItemProperyController::KPMCItemProperyController(KPMCMediaController *mediaController)
    : QFrame(nullptr, Qt::Popup)
    , _imageView(new QLabel(this))
    , _descriptionField(new QLineEdit(this))
    , _keywordsField(new QLineEdit(this))
    , _favoriteButton(new QCheckBox(tr("Favorite"), this))
    , _openButton(new QPushButton(tr("Show in Folder"), this))
    , _mediaController(mediaController)
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    _imageView->setAlignment(Qt::AlignCenter);
    _imageView->setMinimumSize(256, 256);
    layout->addWidget(_imageView);
    auto *form = new QFormLayout;
    form->addRow(tr("Name:"), _descriptionField);
    form->addRow(tr("Keywords:"), _keywordsField);
    layout->addLayout(form);
    auto *row = new QHBoxLayout;
    row->addWidget(_favoriteButton);
    row->addStretch();
    row->addWidget(_openButton);
    layout->addLayout(row);
    // editingFinished comes with Return and with the loss of focus, so typed text is stored
    // without a button; the setText calls in update do not emit it.
    connect(_descriptionField, &QLineEdit::editingFinished, this,
        [this] { propertyAction(_descriptionField); });
    connect(_keywordsField, &QLineEdit::editingFinished, this,
        [this] { propertyAction(_keywordsField); });
    // clicked, unlike toggled, stays silent when update calls setChecked, so filling the box never
    // changes the favourites.
    connect(_favoriteButton, &QCheckBox::clicked, this, [this] { toggleFavorite(); });
    connect(_openButton, &QPushButton::clicked, this, [this] { openInFinder(); });
    update();
}

KPMCItemProperyController::~KPMCItemProperyController()
{
    _path.clear();
    _item.reset();
}

void KPMCItemProperyController::showWithItem(
    const KPMCItem::Ptr &item, QWidget *view, const QRect &rect)
{
    if (!item || !item->isImage())
        return;
    _item = item;
    if (item->isExternalItem()) {
        showWithPath(item->filePath(), view, rect);
        return;
    }
    auto *picture = dynamic_cast<KPMCImage *>(item.get());
    // A link is not a KPMCImage itself, so the picture is sought in the item it represents; a cast
    // of null stays null and ends in an empty image.
    if (!picture)
        if (auto *link = dynamic_cast<KPMCLink *>(item.get()))
            picture = dynamic_cast<KPMCImage *>(link->representedItem().get());
    const QImage image = picture ? picture->image() : QImage();
    if (!image.isNull())
        showWithImage(image, view, rect);
}

void KPMCItemProperyController::showWithImage(const QImage &image, QWidget *view, const QRect &rect)
{
    _path.clear();
    presentImage(image, view, rect);
}

bool KPMCItemProperyController::showWithPath(const QString &path, QWidget *view, const QRect &rect)
{
    const QImage image = KPMCImageReading::readFile(path);
    if (image.isNull())
        return false;
    // The path is taken over only once the file has decoded, and before presentImage, whose update
    // shows the folder button by it.
    _path = path;
    presentImage(image, view, rect);
    return true;
}

void KPMCItemProperyController::presentImage(const QImage &image, QWidget *view, const QRect &rect)
{
    _image = image;
    // The box never exceeds the picture, so nothing is enlarged: 1000 × 500 becomes 256 × 128,
    // while 100 × 80 stays as it is.
    _imageView->setPixmap(QPixmap::fromImage(image.scaled(
        QSize(256, 256).boundedTo(image.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    update();
    adjustSize();
    if (view) {
        // Above the rectangle, as far as the screen allows.
        const QPoint top = view->mapToGlobal(QPoint(rect.center().x(), rect.top()));
        // This needs the final size, hence adjustSize before it. With the rectangle's top centre
        // at (500, 400) and a popup of 300 × 380, the origin is (350, 20).
        QPoint origin(top.x() - width() / 2, top.y() - height());
        if (const QScreen *screen = view->screen()) {
            const QRect area = screen->availableGeometry();
            if (origin.y() < area.top())
                origin.setY(view->mapToGlobal(rect.bottomLeft()).y());
            // The inner qMax keeps the upper bound from falling below the lower one when the popup
            // is wider than the screen.
            origin.setX(qBound(area.left(), origin.x(), qMax(area.left(), area.right() - width())));
        }
        move(origin);
    }
    show();
    _favoriteButton->setFocus();
}

void KPMCItemProperyController::update()
{
    _openButton->setVisible(!_path.isEmpty());
    _openButton->setEnabled(!_path.isEmpty());
    const bool hasItem = _item != nullptr;
    _descriptionField->setEnabled(hasItem);
    _keywordsField->setEnabled(hasItem);
    _favoriteButton->setEnabled(hasItem);
    _descriptionField->setText(hasItem ? _item->name() : QString());
    _keywordsField->setText(
        hasItem ? _item->attribute(QStringLiteral("Keywords")).toString() : QString());
    KPMCStorage *storage = _mediaController ? _mediaController->storage() : nullptr;
    _favoriteButton->setChecked(hasItem && storage && storage->inFavorites(_item));
    QFrame::update();
}

void KPMCItemProperyController::close()
{
    hide();
}

void KPMCItemProperyController::propertyAction(QObject *sender)
{
    if (!_item)
        return;
    if (sender == _descriptionField)
        _item->setAttribute(QStringLiteral("Name"), _descriptionField->text());
    else if (sender == _keywordsField)
        _item->setAttribute(QStringLiteral("Keywords"), _keywordsField->text());
}

void KPMCItemProperyController::toggleFavorite()
{
    if (!_mediaController)
        return;
    // The click has already flipped the box, so isChecked gives the wanted state. The controller
    // applies it to the grid's selection, not to _item.
    if (_favoriteButton->isChecked())
        _mediaController->addToFavorites();
    else
        _mediaController->removeFromFavorites();
}

void KPMCItemProperyController::openInFinder()
{
    if (!_path.isEmpty())
        KPDesktopLauncher::showFile(_path);
}
