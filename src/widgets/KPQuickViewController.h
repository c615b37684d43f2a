#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizeF>

class QLabel;
class QScrollArea;
class QSlider;
class QToolButton;
class QWidget;

// The program's one quick look at a picture: the image at a comfortable
// size in the popover next to where it was opened, with a scale slider and,
// for a picture read from a file, a button that shows the file in the file
// manager.
//
//     KPQuickViewController::sharedController()->showWithPath(path, canvas, rect);
//
// Main thread only.
class KPQuickViewController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPQuickViewController)

public:
    // The image view is never smaller than this, so a tiny picture stays
    // something to look at.
    static constexpr qreal minimumImageSide = 20;
    // The slider's range, as a scale.
    static constexpr double minimumScale = 0.05;
    static constexpr double maximumScale = 4.0;

    struct Layout
    {
        QSizeF documentSize;
        QRectF imageFrame;
    };
    // The room for the image in a scroll view of that size, with the
    // scrollers' thickness where they show (0 where they do not).
    static QSizeF availableSize(
        QSizeF scrollFrame, qreal horizontalScroller, qreal verticalScroller);
    // Fits the image with a small margin, never enlarging it.
    static double fittingScale(QSizeF image, QSizeF available);
    // The scrolled area and the image's frame centred in it.
    static Layout layoutFor(QSizeF image, double scale, QSizeF available);

    static KPQuickViewController *sharedController();
    ~KPQuickViewController() override;

    void showWithImage(const QImage &image, QWidget *view, const QRect &rect);
    // Nothing changes when the file holds no picture we can read.
    bool showWithPath(const QString &path, QWidget *view, const QRect &rect);
    // The file, when it still reads, so the user can find it; else the
    // image as it is drawn.
    void showWithPathOrImage(
        const QString &path, const QImage &image, QWidget *view, const QRect &rect);
    void changeScale(double scale);
    // Shows the file the picture came from in the file manager, its folder
    // when no file manager answers.
    void openInFinder();
    // Forgets the picture, as closing the popover does.
    void windowWillClose();

    double scale() const { return _scale; }
    QString path() const { return _path; }
    QWidget *view();
    QScrollArea *scrollView();
    QLabel *imageView();
    QSlider *scaleControl();
    QToolButton *saveButton();

private:
    KPQuickViewController();
    void showImage(const QImage &image, QWidget *view, const QRect &rect);
    QSizeF availableArea() const;
    void update();

    QPointer<QWidget> _view;
    QScrollArea *_scrollView = nullptr;
    QWidget *_documentView = nullptr;
    QLabel *_imageView = nullptr;
    QSlider *_scaleControl = nullptr;
    QToolButton *_saveButton = nullptr;
    QImage _image;
    double _scale = 1.0;
    QString _path;
};
