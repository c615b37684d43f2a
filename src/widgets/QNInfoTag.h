#pragma once

#include "platform/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class QTextDocument;

// The pale box behind the tag's text.
class QNInfoTagBgView : public QWidget
{
    Q_OBJECT

public:
    explicit QNInfoTagBgView(QWidget *parent = nullptr);

    QColor tintColor() const { return _tintColor; }
    void setTintColor(const QColor &color);
    QColor borderColor() const { return _borderColor; }
    void setBorderColor(const QColor &color);
    void setDocument(QTextDocument *document) { _document = document; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _tintColor;
    QColor _borderColor;
    QTextDocument *_document = nullptr;
};

// The tag's own frameless window; it fades out in steps of 0.03 opacity
// every 10 ms and keeps itself 5 points inside its screen when shown.
class QNInfoTagWindow : public QWidget
{
    Q_OBJECT

public:
    QNInfoTagWindow();

    bool isFadingOut() const { return _fadeOutTimer.isActive(); }
    void fadeOut() { setFadingOut(true); }
    // Stops a fade, keeps the window on its screen and shows it.
    void orderFront();
    // Closes at once; a running fade stops and gives back the opacity.
    void closeWindow();

    // Frame moved to lie within the screen; unchanged along an axis on
    // which the screen is not larger than the frame.
    static QRect adjustedFrame(const QRect &frame, const QRect &screen);

Q_SIGNALS:
    void didResignKey();

protected:
    void changeEvent(QEvent *event) override;

private:
    void setFadingOut(bool fading);
    void fadeOutTick();

    QTimer _fadeOutTimer;
    qreal _storedAlphaValue = 1;
    float _fadeOutStep = 0.03f;
};

// A small floating label beside a rectangle of a view: the outline shows it
// for the cell under the mouse, the timeline near the pointer. One window
// serves every title; it hides at once or with a short fade and posts
// "QNInfoTagWillHide" first.
//
//     QNInfoTag *tag = QNInfoTag::sharedInstance();
//     tag->setTitle(task->name());
//     tag->showWithAlignRelativeToRect(cellRect, outline);
class QNInfoTag : public QObject
{
    Q_OBJECT

public:
    static const QString WillHideNotification;

    QNInfoTag();
    ~QNInfoTag() override;

    // The tag made last; made now when there is none.
    static QNInfoTag *sharedInstance();
    static QFont defaultFont();
    static void setDefaultFont(const QFont &font);
    static std::optional<QColor> defaultColor();
    static void setDefaultColor(const std::optional<QColor> &color);

    QString title() const { return _title.string(); }
    // A null text keeps the title but still refits the window.
    void setTitle(const QString &title);
    platform::AttributedString attributedTitle() const { return _title; }
    void setAttributedTitle(const platform::AttributedString &title);

    QSize contentSizeForMaxWidth(qreal width) const;
    void sizeToFit();
    void sizeToMaxWidth(qreal width);
    void sizeToWidth(qreal width);
    QSize size();
    // Keeps the top edge where it is.
    void setSize(const QSize &size);

    bool isVisible() const { return _window && _window->isVisible(); }
    // The window of the view the tag was last shown for; null after hiding.
    QWidget *window() const { return _ownersWindow; }
    QNInfoTagWindow *tagWindow() const { return _window.get(); }

    void showWithTopLeft(const QPoint &globalPoint);
    void showWithTopLeft(const QPoint &point, QWidget *view);
    void showWithTopLeft(const QPoint &globalPoint, const QString &title);
    void showWithTopLeft(const QPoint &globalPoint, const platform::AttributedString &title);
    void showWithAlignRelativeToRect(const QRect &rect, QWidget *view);
    void showTaggedToRightSideOfRect(const QRect &rect, QWidget *view);
    void showTaggedToTopRightOfRect(const QRect &rect, QWidget *view);
    void showTaggedToBelowOfRect(const QRect &rect, QWidget *view);

    void hide();
    void hideWithFadeOutEffect();

    QColor backgroundColor();
    void setBackgroundColor(const QColor &color);
    QColor borderColor();
    void setBorderColor(const QColor &color);

    // Where the tag of size `tag` goes for `rect` in a view of size `view`:
    // below the rectangle, else above it, kept within the view sideways.
    static QPoint placementForRect(const QRect &rect, const QSize &view, const QSize &tag);

private:
    void makeWindow();
    void titleChanged();

    std::unique_ptr<QNInfoTagWindow> _window;
    QNInfoTagBgView *_backgroundView = nullptr;
    std::unique_ptr<QTextDocument> _document;
    platform::AttributedString _title;
    QPointer<QWidget> _ownersWindow;
};
