/*
 * Shows one picture in the shared popover with a zoom slider and a button that reveals its file.
 * The show calls meet in showImage(), which stores the picture, picks a fitting scale and presents
 * the popover. Slider moves go through changeScale(), and both ways end in update(), which derives
 * all geometry from the picture, the scale and the scroll area's free space. The widgets are built
 * on the first view() call, so code that touches them calls view() first.
 */
#include "widgets/KPQuickViewController.h"

#include "widgets/KPDesktopLauncher.h"
#include "widgets/QNPopoverController.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {
namespace quickviewdetail {

    // The slider works in hundredths of the scale.
    constexpr int sliderSteps = 100;
    // Pictures larger than this are refused rather than decoded: the popover
    // is a look, and a hostile file must not take the memory.
    constexpr int largestSide = 16384;

    // The size is asked for before decoding, so an oversized picture is refused without allocating
    // its pixels. The null image returned looks the same to showWithPath() as a failed read. Both
    // sides share one limit, so a rotation applied by the auto transform does not affect the test.
    QImage readImage(const QString &path)
    {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > largestSide || size.height() > largestSide))
            return {};
        return reader.read();
    }

} // namespace quickviewdetail
} // namespace

QSizeF KPQuickViewController::availableSize(
    QSizeF scrollFrame, qreal horizontalScroller, qreal verticalScroller)
{
    // The 410 x 310 scroll area without visible scroll bars gives 408 x 308.
    return { scrollFrame.width() - (verticalScroller + 2),
        scrollFrame.height() - (horizontalScroller + 2) };
}

double KPQuickViewController::fittingScale(QSizeF image, QSizeF available)
{
    if (image.width() <= 0 || image.height() <= 0)
        return 1.0;
    // The tighter side decides, with 5 percent left as a border. A 1000 x 500 picture in 408 x 308
    // gives min(0.408, 0.616) * 0.95 = 0.3876. Small pictures are never enlarged, since the result
    // is capped at 1. An empty picture has already returned 1, which avoids dividing by zero.
    const double fit
        = std::min(available.width() / image.width(), available.height() / image.height()) * 0.95;
    return std::min(fit, 1.0);
}

KPQuickViewController::Layout KPQuickViewController::layoutFor(
    QSizeF image, double scale, QSizeF available)
{
    const QSizeF scaled(std::ceil(image.width() * scale), std::ceil(image.height() * scale));
    Layout layout;
    // The document is at least as large as the free space, which lets a smaller picture sit
    // centred. A 1000 x 500 picture at 0.3876 becomes 388 x 194 in a 408 x 308 document, with its
    // corner at (10, 57), provided neither side is below minimumImageSide.
    layout.documentSize = scaled.expandedTo(available);
    const QSizeF shown = scaled.expandedTo(QSizeF(minimumImageSide, minimumImageSide));
    layout.imageFrame
        = QRectF(QPointF(std::floor((layout.documentSize.width() - shown.width()) / 2),
                     std::floor((layout.documentSize.height() - shown.height()) / 2)),
            shown);
    return layout;
}

KPQuickViewController *KPQuickViewController::sharedController()
{
    // Created on first use and never deleted, so its widgets are not destroyed during static
    // destruction, after the application object is gone.
    static KPQuickViewController *shared = new KPQuickViewController;
    return shared;
}

KPQuickViewController::KPQuickViewController() = default;

KPQuickViewController::~KPQuickViewController()
{
    delete _view;
}

QWidget *KPQuickViewController::view()
{
    if (_view)
        return _view;
    _view = new QWidget;
    _view->setObjectName(QStringLiteral("QuickView"));
    auto *column = new QVBoxLayout(_view);
    column->setContentsMargins(4, 4, 4, 4);
    _scrollView = new QScrollArea(_view);
    _scrollView->setFixedSize(410, 310);
    _scrollView->setWidgetResizable(false);
    _documentView = new QWidget;
    _imageView = new QLabel(_documentView);
    // The label stretches its pixmap to its own size, so zooming only needs a new label geometry.
    // The pixmap stays at full resolution.
    _imageView->setScaledContents(true);
    _scrollView->setWidget(_documentView);
    column->addWidget(_scrollView);
    auto *row = new QHBoxLayout;
    _scaleControl = new QSlider(Qt::Horizontal, _view);
    // The range is set before the signal is connected: setting it can move the value, and the
    // resulting update() would use the save button before it exists.
    _scaleControl->setRange(int(minimumScale * quickviewdetail::sliderSteps),
        int(maximumScale * quickviewdetail::sliderSteps));
    connect(_scaleControl, &QSlider::valueChanged, this,
        [this](int value) { changeScale(double(value) / quickviewdetail::sliderSteps); });
    _saveButton = new QToolButton(_view);
    _saveButton->setText(tr("Show in Folder"));
    connect(_saveButton, &QToolButton::clicked, this, &KPQuickViewController::openInFinder);
    row->addWidget(_scaleControl, 1);
    row->addWidget(_saveButton);
    column->addLayout(row);
    _view->adjustSize();
    return _view;
}

QScrollArea *KPQuickViewController::scrollView()
{
    view();
    return _scrollView;
}

QLabel *KPQuickViewController::imageView()
{
    view();
    return _imageView;
}

QSlider *KPQuickViewController::scaleControl()
{
    view();
    return _scaleControl;
}

QToolButton *KPQuickViewController::saveButton()
{
    view();
    return _saveButton;
}

void KPQuickViewController::showWithImage(const QImage &image, QWidget *view, const QRect &rect)
{
    // Without a path, update() disables the button and openInFinder() does nothing.
    _path.clear();
    showImage(image, view, rect);
}

void KPQuickViewController::showWithPathOrImage(
    const QString &path, const QImage &image, QWidget *view, const QRect &rect)
{
    // The file takes precedence; the given image serves only when the path is empty or cannot be
    // read.
    if (path.isEmpty() || !showWithPath(path, view, rect))
        showWithImage(image, view, rect);
}

bool KPQuickViewController::showWithPath(const QString &path, QWidget *view, const QRect &rect)
{
    const QImage image = quickviewdetail::readImage(path);
    if (image.isNull())
        return false;
    // Set only after a successful read, so a failure leaves the earlier picture and path as they
    // were. It must precede showImage(), whose update() reads it for the button.
    _path = path;
    showImage(image, view, rect);
    return true;
}

QSizeF KPQuickViewController::availableArea() const
{
    const QScrollBar *horizontal = _scrollView->horizontalScrollBar();
    const QScrollBar *vertical = _scrollView->verticalScrollBar();
    // Hidden scroll bars count as 0, so the free space depends on which bars are visible at that
    // moment.
    return availableSize(_scrollView->size(), horizontal->isVisible() ? horizontal->height() : 0,
        vertical->isVisible() ? vertical->width() : 0);
}

void KPQuickViewController::showImage(const QImage &image, QWidget *anchor, const QRect &rect)
{
    view();
    _image = image;
    _imageView->setPixmap(QPixmap::fromImage(image));
    _scale = fittingScale(image.size(), availableArea());
    {
        // The slider holds whole hundredths within its range. Unblocked, setting 39 for a scale of
        // 0.3876 would call changeScale() and replace the exact fit with 0.39.
        const QSignalBlocker quiet(_scaleControl);
        _scaleControl->setValue(int(std::lround(_scale * quickviewdetail::sliderSteps)));
    }
    update();
    // Without an anchor the view is prepared but no popover opens.
    if (!anchor)
        return;
    QNPopoverController *popover = QNPopoverController::sharedInstance();
    // The popover is shared, so its content may be another view by now.
    if (popover->contentView() != _view)
        popover->setContentView(_view);
    popover->presentPopoverFromRect(rect, anchor);
}

void KPQuickViewController::changeScale(double scale)
{
    _scale = scale;
    update();
}

void KPQuickViewController::update()
{
    view();
    _saveButton->setEnabled(!_path.isEmpty());
    const Layout layout = layoutFor(_image.size(), _scale, availableArea());
    _documentView->setGeometry(QRect(QPoint(0, 0), layout.documentSize.toSize()));
    _imageView->setGeometry(layout.imageFrame.toRect());
    _documentView->update();
}

void KPQuickViewController::openInFinder()
{
    if (!_path.isEmpty())
        KPDesktopLauncher::showFile(_path);
}

void KPQuickViewController::windowWillClose()
{
    view();
    // Releases the pixmap and the image, which would otherwise stay in memory with the shared
    // controller until the next show.
    _imageView->clear();
    _image = QImage();
    _path.clear();
}
