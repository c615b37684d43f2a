/*
 * Shows a small floating window with a styled text, placed at a point or beside a rectangle of a
 * widget. The title becomes a text document that the tag owns and the background view draws; a
 * second document is used for measuring. The window is made on first need by makeWindow, which
 * many methods call first. The show methods all end in the overload that takes a global point,
 * which moves the window and brings it to the front. Hiding posts a notice, forgets the owner's
 * window and then closes or fades the window.
 */
#include "widgets/QNInfoTag.h"

#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>

namespace qninfotag {

constexpr int textInset = 4;
constexpr qreal fitWidth = 400;

// The pointer clears itself when the tag is deleted, so sharedInstance then makes a new one.
QPointer<QNInfoTag> &shared()
{
    static QPointer<QNInfoTag> tag;
    return tag;
}

std::optional<QFont> &defaultFont()
{
    static std::optional<QFont> font;
    return font;
}

std::optional<QColor> &defaultColor()
{
    static std::optional<QColor> color;
    return color;
}

} // namespace qninfotag

const QString QNInfoTag::WillHideNotification = QStringLiteral("QNInfoTagWillHide");

QNInfoTagBgView::QNInfoTagBgView(QWidget *parent)
    : QWidget(parent)
{
}

void QNInfoTagBgView::setTintColor(const QColor &color)
{
    _tintColor = color;
    update();
}

void QNInfoTagBgView::setBorderColor(const QColor &color)
{
    _borderColor = color;
    update();
}

void QNInfoTagBgView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (_tintColor.isValid())
        painter.fillRect(rect(), _tintColor);
    if (_borderColor.isValid()) {
        painter.setPen(_borderColor);
        // The one-pixel pen is centred on the path, so moving it in by half a pixel puts the line
        // on the outermost pixels.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (_document) {
        // The shift matches the inset that contentSizeForMaxWidth adds on each side.
        painter.translate(qninfotag::textInset, qninfotag::textInset);
        _document->drawContents(&painter);
    }
}

QNInfoTagWindow::QNInfoTagWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    _fadeOutTimer.setInterval(10);
    connect(&_fadeOutTimer, &QTimer::timeout, this, &QNInfoTagWindow::fadeOutTick);
}

// An axis is corrected only when the screen is larger than the frame there. On a screen 1000 wide
// from 0, a frame 100 wide at x 950 has its right edge at 1049; it moves to 994, so x becomes 895.
// The gap of 5 is kept at the right and top only.
QRect QNInfoTagWindow::adjustedFrame(const QRect &frame, const QRect &screen)
{
    QRect adjusted = frame;
    if (screen.width() > adjusted.width()) {
        if (adjusted.right() > screen.right())
            adjusted.moveRight(screen.right() - 5);
        if (adjusted.left() < screen.left())
            adjusted.moveLeft(screen.left());
    }
    if (screen.height() > adjusted.height()) {
        if (adjusted.top() < screen.top())
            adjusted.moveTop(screen.top() + 5);
        if (adjusted.bottom() > screen.bottom())
            adjusted.moveBottom(screen.bottom());
    }
    return adjusted;
}

void QNInfoTagWindow::orderFront()
{
    // A running fade is stopped first, or its timer would go on and close the window just shown.
    setFadingOut(false);
    if (const QScreen *screen = this->screen())
        setGeometry(adjustedFrame(geometry(), screen->geometry()));
    show();
    raise();
}

void QNInfoTagWindow::closeWindow()
{
    // Closing comes before the opacity is restored, so the window does not flash up at full
    // strength.
    close();
    setFadingOut(false);
}

void QNInfoTagWindow::setFadingOut(bool fading)
{
    // The timer's state is the fade's state. A second start must not overwrite the stored opacity
    // with a half-faded one, and a stop without a fade must not touch the opacity.
    if (fading == _fadeOutTimer.isActive())
        return;
    if (fading) {
        _storedAlphaValue = windowOpacity();
        _fadeOutTimer.start();
        return;
    }
    _fadeOutTimer.stop();
    setWindowOpacity(_storedAlphaValue);
}

void QNInfoTagWindow::fadeOutTick()
{
    // Each tick takes one step off. At zero or below the window closes, which also restores the
    // opacity for the next show.
    const float alpha = float(windowOpacity()) - _fadeOutStep;
    if (alpha > 0)
        setWindowOpacity(alpha);
    else
        closeWindow();
}

void QNInfoTagWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event comes on both gaining and losing activation; only a loss while visible is
    // reported, and the tag hides on it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        Q_EMIT didResignKey();
}

QNInfoTag::QNInfoTag()
{
    // A newly built tag takes over as the shared one, even when a caller built it directly.
    qninfotag::shared() = this;
}

QNInfoTag::~QNInfoTag() = default;

QNInfoTag *QNInfoTag::sharedInstance()
{
    if (!qninfotag::shared()) {
        // The tag lives with the application; its window must go while the
        // application can still tear it down.
        static QPointer<QNInfoTag> made;
        made = new QNInfoTag;
        // Only the tag made here is deleted at exit; one built by a caller stays the caller's to
        // delete.
        qAddPostRoutine([] { delete made.data(); });
    }
    return qninfotag::shared();
}

QFont QNInfoTag::defaultFont()
{
    if (!qninfotag::defaultFont()) {
        // Worked out on each call while no default is set, so it follows later changes of the
        // tooltip font.
        QFont font = QToolTip::font();
        font.setPointSizeF(10);
        return font;
    }
    return *qninfotag::defaultFont();
}

void QNInfoTag::setDefaultFont(const QFont &font)
{
    qninfotag::defaultFont() = font;
}

std::optional<QColor> QNInfoTag::defaultColor()
{
    return qninfotag::defaultColor();
}

void QNInfoTag::setDefaultColor(const std::optional<QColor> &color)
{
    qninfotag::defaultColor() = color;
}

void QNInfoTag::makeWindow()
{
    if (_window)
        return;
    _window = std::make_unique<QNInfoTagWindow>();
    // The window owns the background view as its child, so only the window needs an owner here.
    _backgroundView = new QNInfoTagBgView(_window.get());
    _backgroundView->setTintColor(QColor::fromRgbF(1, 1, 0.7f));
    _backgroundView->setDocument(_document.get());
    connect(_window.get(), &QNInfoTagWindow::didResignKey, this, &QNInfoTag::hide);
    // Must come after the window is stored: setSize calls makeWindow again, which then returns at
    // once.
    sizeToFit();
}

void QNInfoTag::titleChanged()
{
    // This destroys the old document, which the background view was given earlier, so the view
    // must get the new one before it paints.
    _document = _title.toTextDocument();
    _document->setDocumentMargin(0);
    if (_backgroundView) {
        _backgroundView->setDocument(_document.get());
        _backgroundView->update();
    }
    sizeToFit();
}

void QNInfoTag::setTitle(const QString &title)
{
    // A null title keeps the present text and only rebuilds and resizes; an empty one clears it.
    if (!title.isNull()) {
        _title = platform::AttributedString(title);
        if (!title.isEmpty()) {
            _title.addAttribute(
                platform::AttributedString::Font, defaultFont(), 0, _title.length());
            if (const auto color = defaultColor())
                _title.addAttribute(
                    platform::AttributedString::ForegroundColor, *color, 0, _title.length());
            else
                _title.removeAttribute(
                    platform::AttributedString::ForegroundColor, 0, _title.length());
        }
    }
    titleChanged();
}

void QNInfoTag::setAttributedTitle(const platform::AttributedString &title)
{
    _title = title;
    titleChanged();
}

QSize QNInfoTag::contentSizeForMaxWidth(qreal width) const
{
    // Measuring on a document of its own leaves the wrapping of the drawn one alone. For a width
    // of 400 the text gets 392; if it needs 120.4 by 15, the result is 129 by 23. An empty title
    // gives 8 by 8, just the insets.
    const std::unique_ptr<QTextDocument> document = _title.toTextDocument();
    document->setDocumentMargin(0);
    document->setTextWidth(qMax(20.0, width - 2 * qninfotag::textInset));
    const qreal used = _title.isEmpty() ? 0 : qMin(document->idealWidth(), document->textWidth());
    const qreal height = _title.isEmpty() ? 0 : document->size().height();
    return QSize(int(std::ceil(used)), int(std::ceil(height)))
        + QSize(2 * qninfotag::textInset, 2 * qninfotag::textInset);
}

void QNInfoTag::sizeToFit()
{
    // Makes no window, so a title can be set long before the tag is shown; makeWindow does the
    // sizing later.
    if (_window)
        setSize(contentSizeForMaxWidth(qninfotag::fitWidth));
}

void QNInfoTag::sizeToMaxWidth(qreal width)
{
    makeWindow();
    setSize(contentSizeForMaxWidth(width));
}

void QNInfoTag::sizeToWidth(qreal width)
{
    makeWindow();
    // The width is taken as given, even when the text needs less; only the height follows from the
    // wrapping.
    setSize(QSize(int(width), contentSizeForMaxWidth(width).height()));
}

QSize QNInfoTag::size()
{
    makeWindow();
    return _window->size();
}

void QNInfoTag::setSize(const QSize &size)
{
    makeWindow();
    // Qt frames grow downwards from their top left, so the top edge stays.
    _window->resize(size);
    _backgroundView->setGeometry(QRect(QPoint(0, 0), size));
    // The drawn text must wrap at the same width it was measured for, with the same minimum of 20.
    if (_document)
        _document->setTextWidth(qMax(20, size.width() - 2 * qninfotag::textInset));
    _window->repaint();
}

void QNInfoTag::showWithTopLeft(const QPoint &globalPoint)
{
    makeWindow();
    _window->move(globalPoint);
    _window->orderFront();
}

void QNInfoTag::showWithTopLeft(const QPoint &point, QWidget *view)
{
    ZT_ASSERT_PARAM(view != nullptr);
    // Remembered until the tag is hidden. The overload for a global point leaves it unchanged.
    _ownersWindow = view->window();
    showWithTopLeft(view->mapToGlobal(point));
}

void QNInfoTag::showWithTopLeft(const QPoint &globalPoint, const QString &title)
{
    setTitle(title);
    showWithTopLeft(globalPoint);
}

void QNInfoTag::showWithTopLeft(const QPoint &globalPoint, const platform::AttributedString &title)
{
    setAttributedTitle(title);
    showWithTopLeft(globalPoint);
}

// Works in the view's coordinates and prefers the place below the rectangle, left edges aligned.
// Take a view of 200 by 100, a rectangle at (150, 80) sized 40 by 10 and a tag of 60 by 20. Below,
// at (150, 90), it would pass the bottom, so it goes above to (150, 60); there it passes the right
// edge, so x becomes 140. With no room above it stays below, and a tag larger than the view is not
// adjusted at all.
QPoint QNInfoTag::placementForRect(const QRect &r, const QSize &view, const QSize &tag)
{
    const QRect bounds(QPoint(0, 0), view);
    QPoint p(r.x(), r.y() + r.height());
    const bool larger = !bounds.contains(QRect(QPoint(0, 0), tag));
    if (larger || bounds.contains(QRect(p, tag)))
        return p;
    if (p.y() + tag.height() > bounds.y() + bounds.height()) {
        const QPoint above(int(std::floor(r.x() + r.width() * 0.5 - tag.width() / 3.0)),
            int(std::floor(double(r.y() - tag.height()))));
        if (bounds.contains(QRect(above, tag)))
            return above;
        if (above.y() >= bounds.y())
            p = above;
    }
    if (p.x() + tag.width() > bounds.x() + bounds.width())
        p.setX(qMax(bounds.x(), bounds.x() + bounds.width() - tag.width()));
    else if (p.x() < bounds.x())
        p.setX(bounds.x());
    return p;
}

void QNInfoTag::showWithAlignRelativeToRect(const QRect &rect, QWidget *view)
{
    ZT_ASSERT_PARAM(view != nullptr);
    showWithTopLeft(placementForRect(rect, view->size(), size()), view);
}

void QNInfoTag::showTaggedToRightSideOfRect(const QRect &r, QWidget *view)
{
    const QSize tag = size();
    // A taller rectangle gets the tag centred on its height: y 10, height 50 and a tag 20 high
    // give 25. Otherwise the tops line up.
    const int y = r.height() <= tag.height()
        ? r.y()
        : int(r.y() + r.height() * 0.5 - std::floor(float(tag.height()) * 0.5f));
    showWithTopLeft(QPoint(r.x() + r.width(), y), view);
}

void QNInfoTag::showTaggedToTopRightOfRect(const QRect &r, QWidget *view)
{
    makeWindow();
    showWithTopLeft(QPoint(r.x() + r.width(), r.y()), view);
}

void QNInfoTag::showTaggedToBelowOfRect(const QRect &r, QWidget *view)
{
    const QSize tag = size();
    // A tag wider than the rectangle sticks out evenly: x 10, width 20 and a tag 60 wide give -10.
    // orderFront then corrects the place against the screen.
    const int x = int(r.x() + r.width() * 0.5 - std::floor(float(tag.width()) * 0.5f));
    showWithTopLeft(QPoint(x, r.y() + r.height() + 2), view);
}

void QNInfoTag::hide()
{
    // Posted before anything changes, so observers still find the window up. It is sent even when
    // no window was ever made.
    platform::NotificationCenter::defaultCenter().post(WillHideNotification, this);
    _ownersWindow = nullptr;
    if (_window)
        _window->closeWindow();
}

void QNInfoTag::hideWithFadeOutEffect()
{
    // The notice marks the start of the fade, not its end, and the owner is forgotten at once.
    platform::NotificationCenter::defaultCenter().post(WillHideNotification, this);
    _ownersWindow = nullptr;
    if (_window)
        _window->fadeOut();
}

QColor QNInfoTag::backgroundColor()
{
    // The colour is kept in the background view, so even reading it needs the window to be made.
    makeWindow();
    return _backgroundView->tintColor();
}

void QNInfoTag::setBackgroundColor(const QColor &color)
{
    ZT_ASSERT_PARAM(color.isValid());
    makeWindow();
    _backgroundView->setTintColor(color);
}

QColor QNInfoTag::borderColor()
{
    makeWindow();
    return _backgroundView->borderColor();
}

void QNInfoTag::setBorderColor(const QColor &color)
{
    // The border is drawn only for a valid colour, so an invalid one is refused here.
    ZT_ASSERT_PARAM(color.isValid());
    makeWindow();
    _backgroundView->setBorderColor(color);
}
