#pragma once

#include <QDialog>
#include <QImage>

class QNIKImageView;
class QSlider;

// The picture's adjustments: brightness, contrast and saturation, shown on
// the picture while the sliders move and applied as one undoable step of
// the image view when the user confirms; Cancel leaves the picture as it was.
class KPImageAdjustPanel : public QDialog
{
    Q_OBJECT

public:
    explicit KPImageAdjustPanel(QNIKImageView *imageView, QWidget *parent = nullptr);

    // Brightness and contrast from -100 to 100, 0 leaving the picture
    // unchanged; saturation in percent, 0 grey, 100 unchanged, up to 200.
    static QImage adjustedImage(const QImage &image, int brightness, int contrast, int saturation);

    // Starts again from the view's current picture with neutral sliders.
    void reloadData();

    QSlider *brightnessSlider() const { return _brightness; }
    QSlider *contrastSlider() const { return _contrast; }
    QSlider *saturationSlider() const { return _saturation; }

    void accept() override;
    void reject() override;

private:
    void preview();

    QNIKImageView *_imageView;
    QSlider *_brightness;
    QSlider *_contrast;
    QSlider *_saturation;
    QImage _source;
};
