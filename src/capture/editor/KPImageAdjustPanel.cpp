/*
 * Tunes a picture with three sliders, previewing on the image view and committing only on OK.
 * _source holds the unadjusted pixels taken in reloadData, and a preview is computed from it
 * afresh, so slider moves do not add up. Neither preview nor reject touches the view's state;
 * accept first drops the preview and then hands over one finished image.
 */
#include "capture/editor/KPImageAdjustPanel.h"

#include "capture/editor/QNIKImageView.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSlider>

KPImageAdjustPanel::KPImageAdjustPanel(QNIKImageView *imageView, QWidget *parent)
    : QDialog(parent)
    , _imageView(imageView)
    , _brightness(new QSlider(Qt::Horizontal, this))
    , _contrast(new QSlider(Qt::Horizontal, this))
    , _saturation(new QSlider(Qt::Horizontal, this))
{
    setWindowTitle(tr("Adjust Image"));
    _brightness->setRange(-100, 100);
    _contrast->setRange(-100, 100);
    _saturation->setRange(0, 200);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Brightness"), _brightness);
    form->addRow(tr("Contrast"), _contrast);
    form->addRow(tr("Saturation"), _saturation);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &KPImageAdjustPanel::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &KPImageAdjustPanel::reject);
    for (QSlider *slider : { _brightness, _contrast, _saturation })
        connect(slider, &QSlider::valueChanged, this, &KPImageAdjustPanel::preview);
    // This needs the ranges set above: a slider's default maximum is 99, which would clamp the
    // neutral saturation of 100.
    reloadData();
}

QImage KPImageAdjustPanel::adjustedImage(
    const QImage &image, int brightness, int contrast, int saturation)
{
    // Returning the same image keeps its cacheKey, by which accept sees that there is nothing to
    // commit.
    if (image.isNull() || (brightness == 0 && contrast == 0 && saturation == 100))
        return image;
    // Contrast stretches about mid-grey: -100 flattens to grey, 100 doubles.
    const double gain = 1.0 + std::clamp(contrast, -100, 100) / 100.0;
    const double lift = std::clamp(brightness, -100, 100) * 255.0 / 100.0;
    const double chroma = std::clamp(saturation, 0, 200) / 100.0;
    int table[256];
    // Brightness and contrast depend on the channel value alone, so 256 entries serve the whole
    // picture. At contrast 50 and brightness 20, 200 becomes 72.5 * 1.5 + 127.5 + 51 = 287.25,
    // clamped to 255.
    for (int value = 0; value < 256; ++value)
        table[value] = std::clamp(int(std::lround((value - 127.5) * gain + 127.5 + lift)), 0, 255);
    // Format_ARGB32 does not multiply colour by alpha, so transparency does not enter the maths;
    // scanLine detaches, leaving the caller's image intact.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            // Saturation comes before the table and moves each channel towards or away from this
            // grey; at 0 all three channels equal it.
            const double grey = 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
            auto saturate = [&](int channel) {
                return std::clamp(int(std::lround(grey + (channel - grey) * chroma)), 0, 255);
            };
            line[x] = qRgba(table[saturate(qRed(pixel))], table[saturate(qGreen(pixel))],
                table[saturate(qBlue(pixel))], qAlpha(pixel));
        }
    }
    return result;
}

void KPImageAdjustPanel::reloadData()
{
    _source = _imageView->state().image;
    for (QSlider *slider : { _brightness, _contrast, _saturation }) {
        // Without the blocker each reset would run preview with a mix of old and new slider
        // values.
        const QSignalBlocker blocker(slider);
        slider->setValue(slider == _saturation ? 100 : 0);
    }
    _imageView->showPreview({});
}

void KPImageAdjustPanel::accept()
{
    const QImage adjusted
        = adjustedImage(_source, _brightness->value(), _contrast->value(), _saturation->value());
    _imageView->showPreview({});
    if (adjusted.cacheKey() != _source.cacheKey())
        _imageView->applyImageEdit(adjusted, tr("Adjust Image"));
    QDialog::accept();
}

void KPImageAdjustPanel::reject()
{
    _imageView->showPreview({});
    QDialog::reject();
}

void KPImageAdjustPanel::preview()
{
    _imageView->showPreview(
        adjustedImage(_source, _brightness->value(), _contrast->value(), _saturation->value()));
}
