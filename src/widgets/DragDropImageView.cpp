/*
 * Shows one image and handles dragging in both directions. An incoming drag is screened on entry,
 * and one from within the program is previewed over the whole view until it leaves or drops; the
 * drop then replaces the image and path and announces the path. An outgoing drag starts on a mouse
 * press, which first writes the image to a temporary folder so that the mime data can carry a file
 * URL beside the pixels.
 */
#include "widgets/DragDropImageView.h"

#include "foundation/system/ClipboardFilePaths.h"
#include "platform/Bundle.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QToolTip>

DragDropImageView::DragDropImageView(QWidget *parent)
    : QWidget(parent)
{
    // Without this Qt delivers no drag or drop events to the widget.
    setAcceptDrops(true);
}

DragDropImageView::~DragDropImageView() = default;

void DragDropImageView::setImage(const QImage &image)
{
    // The size hint follows the image, so the layout is told as well as the painter. The
    // remembered path is left as it was.
    _image = image;
    updateGeometry();
    update();
}

QString DragDropImageView::privateDragType()
{
    return QStringLiteral("application/x-zentaly-private-image-drag");
}

// Image data is tried first, then the files in order, and the first one that decodes wins. Image
// data that converts to a null image does not end the search.
QImage DragDropImageView::imageFromMimeData(const QMimeData *data)
{
    if (!data)
        return {};
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    for (const QString &path : ClipboardFilePaths::listOfPaths(data)) {
        QImageReader reader(path);
        // Applies the orientation stored in the file, so that a photo taken sideways comes out
        // upright.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return {};
}

// Runs while a drag enters, so it asks the reader whether it knows the format instead of decoding.
// A damaged file can pass here and still give a null image on the drop.
bool DragDropImageView::canReadImage(const QMimeData *data)
{
    if (!data)
        return false;
    if (data->hasImage())
        return true;
    for (const QString &path : ClipboardFilePaths::listOfPaths(data))
        if (QImageReader(path).canRead())
            return true;
    return false;
}

QSize DragDropImageView::sizeHint() const
{
    return _image.isNull() ? QSize(128, 128) : _image.size();
}

void DragDropImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The preview is stretched to the view's rectangle without keeping its proportions, and hides
    // the stored image while it is set.
    if (!_privateDragImage.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), _privateDragImage);
        return;
    }
    if (_image.isNull()) {
        // A disabled empty view paints nothing, as a hint to drop something would invite what
        // dropEvent refuses.
        if (!isEnabled())
            return;
        QFont font = QToolTip::font();
        font.setPointSizeF(10);
        painter.setFont(font);
        painter.setPen(QColor::fromRgbF(0.4f, 0.4f, 0.4f));
        painter.drawText(rect().adjusted(8, 10, -8, -10), Qt::AlignCenter | Qt::TextWordWrap,
            platform::Bundle::main().localizedString(QStringLiteral("Drop media here")));
        return;
    }
    // Scaled down to fit, centred, never enlarged.
    QSizeF size = _image.size();
    // In a 100 by 100 view a 400 by 200 image becomes 100 by 50 and is drawn at (0, 25), while a
    // 50 by 50 image keeps its size and is drawn at (25, 25).
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    const QRectF target(
        QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.drawImage(target, _image);
}

void DragDropImageView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!_allowDrop || !isEnabled() || !canReadImage(event->mimeData())
        || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    // Only the presence of the private format counts; its payload is empty.
    if (event->mimeData()->hasFormat(privateDragType()))
        _privateDragImage = imageFromMimeData(event->mimeData());
    update();
    // Settling on a copy tells the source to keep its original, even when it also offers a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DragDropImageView::dragLeaveEvent(QDragLeaveEvent *)
{
    _privateDragImage = QImage();
    update();
}

void DragDropImageView::dropEvent(QDropEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // A drop is not followed by a leave event, so the preview has to be cleared here too.
    _privateDragImage = QImage();
    update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Dropping the image back on its own view is accepted but changes nothing and sends no signal.
    // Going on would replace the path with that of the temporary file written for the drag.
    if (event->source() == this)
        return;
    const QImage image = imageFromMimeData(event->mimeData());
    if (!image.isNull())
        setImage(image);
    const QStringList paths = ClipboardFilePaths::listOfPaths(event->mimeData());
    // value(0) gives an empty string for an empty list, so a drop of bare image data also clears
    // the path of an earlier file.
    _path = paths.value(0);
    Q_EMIT dropComplete(_path);
}

QStringList DragDropImageView::namesOfPromisedFilesDroppedAtDestination(const QString &folder) const
{
    const QString name = _path.isEmpty() ? QStringLiteral("test.png") : QFileInfo(_path).fileName();
    // QSaveFile writes to a temporary file and puts it in place on commit. If neither save below
    // succeeds there is no commit, and nothing appears under the name.
    QSaveFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        // Bitmaps travel as PNG; the format follows the name when it has one Qt writes.
        const QByteArray suffix = QFileInfo(name).suffix().toLower().toLatin1();
        const bool known = !suffix.isEmpty() && _image.save(&file, suffix.constData());
        // When Qt has no writer for the suffix, the name is kept and the content is PNG.
        if (known || _image.save(&file, "PNG"))
            platform::commitSaveFile(file);
    }
    return { name };
}

QPixmap DragDropImageView::dragPixmap() const
{
    QImage faded(_image.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is scaled, since an image should not
        // be read while a painter is still active on it.
        QPainter painter(&faded);
        painter.setOpacity(0.5);
        painter.drawImage(0, 0, _image);
    }
    return QPixmap::fromImage(faded.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DragDropImageView::mousePressEvent(QMouseEvent *event)
{
    if (!_allowDrag || !isEnabled() || _image.isNull() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Qt has no promised files: the file is written before the drag starts
    // and its URL travels with the image.
    _dragFolder = std::make_unique<QTemporaryDir>();
    // The drag takes over the mime data, and Qt disposes of the drag object itself, so neither is
    // deleted here.
    auto *data = new QMimeData;
    data->setImageData(_image);
    data->setData(privateDragType(), QByteArray());
    // If the temporary folder could not be made, the drag still goes ahead with the image data
    // alone.
    if (_dragFolder->isValid()) {
        const QStringList names = namesOfPromisedFilesDroppedAtDestination(_dragFolder->path());
        data->setUrls({ QUrl::fromLocalFile(_dragFolder->filePath(names.value(0))) });
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(dragPixmap());
    // Blocks until the drag ends. The folder is a member and outlives this call, so the receiver
    // can still read the file afterwards; the next drag or the view's destruction removes it.
    drag->exec(Qt::CopyAction);
}
