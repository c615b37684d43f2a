/*
 * Edits a private copy of the picture export options and shows a small preview of the result. A
 * control change goes through setExportOption, which stores the value, brings the controls into
 * line and renders the preview again with the installed picture writer. updateControls fills the
 * widgets with their signals blocked, so it does not lead back into setExportOption. A notice from
 * the publisher layout renders the preview once more, for pictures that are ready late.
 */
#include "importexport/KPPictureExportViewController.h"

#include "importexport/KPExportWriters.h"
#include "importexport/KPPublisherDocumentView.h"
#include "model/KPDocumentLayout.h"
#include "model/KPPictureExportOptions.h"
#include "platform/NotificationCenter.h"
#include "window/KPWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPixmap>
#include <QSlider>
#include <QVBoxLayout>
#include <array>

namespace pictureexportviewdetail {

const QString formatKey = QStringLiteral("PictureExport_PictureFormat");
const QString qualityKey = QStringLiteral("PictureExport_PictureQuality");

struct Switch
{
    // Serves both as the option key and as the check box's object name, by which updateControls
    // finds the value for a box.
    const char *key;
    const char *title;
};

constexpr std::array<Switch, 5> switches { {
    { "PictureExport_IncludeBranchConnections", "Connections" },
    { "PictureExport_IncludeFloatingPictures", "Floating pictures" },
    { "PictureExport_IncludeFloatingComments", "Floating comments" },
    { "PictureExport_IncludeObjectIndicator", "Object indicators" },
    { "PictureExport_IncludeCommentIndicator", "Comment indicators" },
} };

const QSize previewSize(240, 160);

} // namespace pictureexportviewdetail

KPPictureExportViewController::KPPictureExportViewController(
    const QVariantMap &exportOptions, KPWindowController *windowController)
    : _exportOptions(exportOptions)
    , _windowController(windowController)
{
    using namespace pictureexportviewdetail;
    _exportView = new QWidget;
    auto *layout = new QVBoxLayout(_exportView);
    auto *form = new QFormLayout;
    _format = new QComboBox(_exportView);
    // The item's index is the stored format number, TIFF 0 to PDF 3, so reordering the items would
    // change what saved options mean.
    _format->addItems({ tr("TIFF"), tr("JPEG"), tr("PNG"), tr("PDF") });
    form->addRow(tr("Format:"), _format);
    _quality = new QSlider(Qt::Horizontal, _exportView);
    _quality->setRange(0, 100);
    form->addRow(tr("Quality:"), _quality);
    layout->addLayout(form);
    _modifiersView = new QWidget(_exportView);
    auto *modifiers = new QVBoxLayout(_modifiersView);
    for (const Switch &item : switches) {
        auto *box = new QCheckBox(tr(item.title), _modifiersView);
        box->setObjectName(QString::fromLatin1(item.key));
        modifiers->addWidget(box);
        connect(box, &QCheckBox::toggled, this,
            [this, key = QString::fromLatin1(item.key)](bool on) { setExportOption(key, on); });
    }
    layout->addWidget(_modifiersView);
    _picturePreviewImageView = new QLabel(_exportView);
    _picturePreviewImageView->setFixedSize(previewSize);
    _picturePreviewImageView->setAlignment(Qt::AlignCenter);
    layout->addWidget(_picturePreviewImageView);
    // Busy, over the middle of the preview.
    _progressIndicator = new QProgressBar(_picturePreviewImageView);
    // An empty range turns the bar into a busy indicator without a percentage.
    _progressIndicator->setRange(0, 0);
    _progressIndicator->setTextVisible(false);
    // Half of 240 is 120, which puts the left edge at (240 - 120) / 2 = 60.
    _progressIndicator->setFixedWidth(previewSize.width() / 2);
    _progressIndicator->move((previewSize.width() - _progressIndicator->width()) / 2,
        (previewSize.height() - _progressIndicator->sizeHint().height()) / 2);
    _progressIndicator->hide();
    updateControls();
    connect(_format, &QComboBox::currentIndexChanged, this,
        [this](int index) { setExportOption(pictureexportviewdetail::formatKey, index); });
    connect(_quality, &QSlider::valueChanged, this,
        [this](int value) { setExportOption(pictureexportviewdetail::qualityKey, double(value)); });
    // A publisher layout's picture is composed after the pane opens (a web
    // page is captured when it has loaded): the preview follows it.
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPPublisherDocumentView::ImageChangedNotification, nullptr,
        [this](const platform::Notification &) { updatePicturePreview(); });
    updatePicturePreview();
}

KPPictureExportViewController::~KPPictureExportViewController()
{
    // The observer's callback captures this object, so it has to go before the object does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The view is created without a parent. If a later parent has already deleted it, the guarded
    // pointer is null and the delete does nothing.
    delete _exportView;
}

void KPPictureExportViewController::setExportOption(const QString &key, const QVariant &value)
{
    // An unchanged value stops here, which saves rendering a preview.
    if (_exportOptions.value(key) == value)
        return;
    _exportOptions.insert(key, value);
    updateControls();
    updatePicturePreview();
}

bool KPPictureExportViewController::allowModificators() const
{
    return _windowController
        && KPDocumentLayoutTypeForTag(_windowController->documentLayout()) == 0;
}

bool KPPictureExportViewController::showsProgressIndicator() const
{
    // Asks for the explicit hidden state, because isVisible would also be false while the pane
    // itself is not on screen.
    return _progressIndicator && !_progressIndicator->isHidden();
}

void KPPictureExportViewController::showProgressIndicator()
{
    if (_progressIndicator)
        _progressIndicator->show();
}

void KPPictureExportViewController::hideProgressIndicator()
{
    if (_progressIndicator)
        _progressIndicator->hide();
}

bool KPPictureExportViewController::hasPreview() const
{
    return _picturePreviewImageView && !_picturePreviewImageView->pixmap().isNull();
}

void KPPictureExportViewController::updateControls()
{
    using namespace pictureexportviewdetail;
    const QSignalBlocker formatBlock(_format);
    const QSignalBlocker qualityBlock(_quality);
    const qint32 format = _exportOptions.value(formatKey).toInt();
    // The clamp affects the display alone: a stored 7 shows as PDF, index 3, and stays 7 in the
    // options.
    _format->setCurrentIndex(qBound(0, format, 3));
    _quality->setValue(qRound(_exportOptions.value(qualityKey).toDouble()));
    _quality->setEnabled(format == KPExportOptions::PictureFormatJPEG);
    for (auto *box : _modifiersView->findChildren<QCheckBox *>()) {
        const QSignalBlocker block(box);
        // A key missing from the options reads as false, so its box is unchecked.
        box->setChecked(_exportOptions.value(box->objectName()).toBool());
    }
    _modifiersView->setEnabled(allowModificators());
}

void KPPictureExportViewController::updatePicturePreview()
{
    const auto &writer = KPExportWriters::pictureWriter();
    QImage image;
    QString reason;
    if (writer && _windowController) {
        // The preview is a PNG whatever the chosen format, so it can be shown.
        QVariantMap options = _exportOptions;
        // Changes the local copy, so the chosen format stays in _exportOptions.
        options.insert(pictureexportviewdetail::formatKey, 2);
        image = QImage::fromData(writer(
            _windowController, options, QSizeF(pictureexportviewdetail::previewSize), &reason));
    }
    if (image.isNull()) {
        // Clearing the old picture also makes hasPreview false.
        _picturePreviewImageView->setPixmap({});
        // A reason (nothing to export) is final; without one the picture is
        // still to come, and its notice updates the preview.
        _picturePreviewImageView->setText(reason);
        if (reason.isEmpty())
            showProgressIndicator();
        else
            hideProgressIndicator();
    } else {
        hideProgressIndicator();
        _picturePreviewImageView->setPixmap(QPixmap::fromImage(image));
    }
}
