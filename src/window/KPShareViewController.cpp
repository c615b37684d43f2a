/*
 * Keeps the choices of the sheet shown before a share, on one page for files and one for a
 * picture, and remembers them in the user defaults. The widgets' signals change the fields, mostly
 * through setters, and updateControls writes the fields back to the widgets while _updating stops
 * the signals from coming round again. One preview picture is cached for both pages. The Share and
 * Cancel buttons save the choices, then emit finished with 1 or 0, and the owner reads the fields
 * from there.
 */
#include "window/KPShareViewController.h"

#include "foundation/graphics/NSImageEx.h"
#include "model/KPDocumentLayout.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "window/KPMapPreview.h"
#include "window/KPWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

const QString KPShareViewController::KPShareFileType = QStringLiteral("KPShareFileType");
const QString KPShareViewController::KPShareImageType = QStringLiteral("KPShareImageType");

namespace {
namespace shareviewdetail {

    const QString imageSettingsKey = QStringLiteral("imageSharingView");
    const QString fileSettingsKey = QStringLiteral("fileSharingView");
    constexpr int previewSide = 256;
    constexpr int previewRetryMs = 800;

    struct DrawingOption
    {
        const char *name;
        const QString *exportKey;
        const char *label;
    };
    const QList<DrawingOption> &drawingOptions()
    {
        // One row feeds everything: the name is the key in the drawing settings and their stored
        // dictionary, the second entry is the key given to KPMapPreview, and the label goes to a
        // checkbox. A renamed option loses its stored value and comes back as on.
        static const QList<DrawingOption> options {
            { "includeBranchConnections", &KPMapPreview::IncludeBranchConnections, "Branch connections" },
            { "includeFloatingPictures", &KPMapPreview::IncludeFloatingPictures, "Floating pictures" },
            { "includeFloatingComments", &KPMapPreview::IncludeFloatingComments, "Floating comments" },
            { "includeObjectIndicator", &KPMapPreview::IncludeObjectIndicator, "Object indicators" },
            { "includeCommentIndicator", &KPMapPreview::IncludeCommentIndicator, "Comment indicators" },
        };
        return options;
    }

    QString svTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    QImage documentIcon()
    {
        const QIcon icon(platform::Bundle::main().pathForResource(
            QStringLiteral("object_link_ztdx"), QStringLiteral("svg"), QStringLiteral("Images")));
        return icon.pixmap(128, 128).toImage();
    }

} // namespace shareviewdetail
} // namespace

using namespace shareviewdetail;

KPShareViewController::KPShareViewController(KPWindowController *documentController, QWidget *parent)
    : QWidget(parent)
    , _documentController(documentController)
{
    const QVariantMap file = settingsForFileView();
    _fileMVActive = file.value(QStringLiteral("fileMVActive"), true).toBool();
    _fileImageActive = file.value(QStringLiteral("fileImageActive"), false).toBool();
    _fileMVSelectedType = file.value(QStringLiteral("fileMVSelectedType"), 1).toInt();
    // Stored values can be anything, so they are brought into range: a format of 7 becomes 3.
    // KPShareManager uses the format as an array index and relies on this.
    _fileImgSelectedType = std::clamp(file.value(QStringLiteral("fileImgSelectedType"), 1).toInt(), 0, 3);
    _fileImgQuality = std::clamp(file.value(QStringLiteral("fileImgQuality"), 80).toDouble(), 0.0, 100.0);
    // At least one part stays on, so a share by file has something to make; the setters keep the
    // same rule.
    if (!_fileMVActive && !_fileImageActive)
        _fileMVActive = true;
    _drawing = settingsForImageView();

    auto *layout = new QVBoxLayout(this);
    _views = new QStackedLayout;
    layout->addLayout(_views);
    buildImageView();
    buildFileView();
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *share = buttons->addButton(svTr("Share"), QDialogButtonBox::AcceptRole);
    share->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Saved before finished is emitted, because the receiver takes the sheet down. Cancel
        // saves as well, so its choices come back next time.
        saveState();
        Q_EMIT finished(1);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        saveState();
        Q_EMIT finished(0);
    });
    layout->addWidget(buttons);
    // Set without setType, so the widgets stay unfilled until the owner calls setType or another
    // setter that runs updateControls.
    _type = KPShareFileType;
}

KPShareViewController::~KPShareViewController() = default;

void KPShareViewController::buildImageView()
{
    _imageView = new QWidget(this);
    auto *layout = new QVBoxLayout(_imageView);
    _imageTitleView = new QLabel(_imageView);
    layout->addWidget(_imageTitleView);
    _imagePreviewView = new QLabel(_imageView);
    _imagePreviewView->setFixedSize(previewSide, previewSide);
    _imagePreviewView->setAlignment(Qt::AlignCenter);
    layout->addWidget(_imagePreviewView, 0, Qt::AlignCenter);
    for (const DrawingOption &option : drawingOptions()) {
        const QString name = QString::fromLatin1(option.name);
        auto *box = new QCheckBox(svTr(option.label), _imageView);
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
            if (!_updating)
                setDrawingOption(name, on);
        });
        _drawingBoxes.insert(name, box);
        layout->addWidget(box);
    }
    _views->addWidget(_imageView);
}

void KPShareViewController::buildFileView()
{
    _fileView = new QWidget(this);
    auto *layout = new QVBoxLayout(_fileView);
    _fileTitleView = new QLabel(_fileView);
    layout->addWidget(_fileTitleView);
    _filePreviewView = new QLabel(_fileView);
    _filePreviewView->setFixedSize(previewSide, previewSide / 2);
    _filePreviewView->setAlignment(Qt::AlignCenter);
    layout->addWidget(_filePreviewView, 0, Qt::AlignCenter);
    auto *form = new QFormLayout;
    _fileMVBox = new QCheckBox(svTr("Document"), _fileView);
    connect(_fileMVBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!_updating)
            setFileMVActive(on);
    });
    form->addRow(_fileMVBox);
    _fileImageBox = new QCheckBox(svTr("Picture"), _fileView);
    connect(_fileImageBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!_updating)
            setFileImageActive(on);
    });
    _fileImgTypeMatrix = new QComboBox(_fileView);
    // Filled before the connection: the first item makes the combo box emit index 0, which would
    // overwrite the format loaded from the defaults and run updateControls before the quality
    // slider exists.
    _fileImgTypeMatrix->addItems({ QStringLiteral("TIFF"), QStringLiteral("JPEG"), QStringLiteral("PNG"), QStringLiteral("PDF") });
    connect(_fileImgTypeMatrix, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!_updating)
            setFileImgSelectedType(index);
    });
    form->addRow(_fileImageBox, _fileImgTypeMatrix);
    _fileQualitySlider = new QSlider(Qt::Horizontal, _fileView);
    _fileQualitySlider->setRange(0, 100);
    connect(_fileQualitySlider, &QSlider::valueChanged, this, [this](int value) {
        // Writes the field directly: the slider already shows the value, and updateControls would
        // put the file preview together again for each step of a drag.
        if (!_updating)
            _fileImgQuality = value;
    });
    form->addRow(svTr("Quality:"), _fileQualitySlider);
    layout->addLayout(form);
    _views->addWidget(_fileView);
}

void KPShareViewController::setType(const QString &type)
{
    _type = type == KPShareImageType ? KPShareImageType : KPShareFileType;
    updateControls();
}

void KPShareViewController::setServiceTitle(const QString &title)
{
    _serviceTitle = title;
    updateControls();
}

// Turning off the last active part turns the other on: with only the document on, unchecking it
// checks the picture through updateControls.
void KPShareViewController::setFileMVActive(bool on)
{
    _fileMVActive = on;
    if (!on && !_fileImageActive)
        _fileImageActive = true;
    updateControls();
}

void KPShareViewController::setFileImageActive(bool on)
{
    _fileImageActive = on;
    if (!on && !_fileMVActive)
        _fileMVActive = true;
    updateControls();
}

void KPShareViewController::setFileImgSelectedType(int format)
{
    _fileImgSelectedType = std::clamp(format, 0, 3);
    updateControls();
}

void KPShareViewController::setFileImgQuality(double quality)
{
    _fileImgQuality = std::clamp(quality, 0.0, 100.0);
    updateControls();
}

QVariantMap KPShareViewController::drawingSettings() const
{
    return _drawing;
}

QVariantMap KPShareViewController::defaultDrawingSettings()
{
    QVariantMap settings;
    for (const DrawingOption &option : drawingOptions())
        settings.insert(QString::fromLatin1(option.name), true);
    return settings;
}

void KPShareViewController::setDrawingOption(const QString &name, bool on)
{
    // An unknown name or an unchanged value leaves the cached preview alone, so a picture is made
    // again only for a real change.
    if (!_drawing.contains(name) || _drawing.value(name).toBool() == on)
        return;
    _drawing.insert(name, on);
    // A new picture for the new options.
    _cachedPreview = QImage();
    updateControls();
}

// Translates the option names into KPMapPreview's keys. A name missing from drawing counts as on:
// a map holding only includeFloatingPictures as false switches that one off and leaves the other
// four on.
QVariantMap KPShareViewController::pictureOptions(const QVariantMap &drawing, int format, double quality)
{
    QVariantMap options { { KPMapPreview::PictureFormat, format }, { KPMapPreview::PictureQuality, quality } };
    for (const DrawingOption &option : drawingOptions())
        options.insert(*option.exportKey, drawing.value(QString::fromLatin1(option.name), true).toBool());
    return options;
}

// Starts from the full defaults and goes over their keys, so an option with no stored value is on,
// and stored keys that are not options are dropped.
QVariantMap KPShareViewController::settingsForImageView()
{
    QVariantMap settings = defaultDrawingSettings();
    const QVariantMap stored = platform::UserDefaults::standard().dictionary(imageSettingsKey);
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (stored.contains(it.key()))
            it.value() = stored.value(it.key()).toBool();
    }
    return settings;
}

QVariantMap KPShareViewController::settingsForFileView()
{
    const QVariantMap stored = platform::UserDefaults::standard().dictionary(fileSettingsKey);
    // A stored dictionary is returned as it is, even with keys absent; the constructor supplies a
    // fallback for each key it reads.
    if (!stored.isEmpty())
        return stored;
    return { { QStringLiteral("fileMVActive"), true }, { QStringLiteral("fileImageActive"), false },
        { QStringLiteral("fileMVSelectedType"), 1 }, { QStringLiteral("fileImgSelectedType"), 1 },
        { QStringLiteral("fileImgQuality"), 80.0 } };
}

// Writes both pages' settings whichever page was shown. The fileMVSelectedType value has no
// control on the page and is carried from loading to saving.
void KPShareViewController::saveState() const
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setObject(imageSettingsKey, _drawing);
    defaults.setObject(fileSettingsKey,
        QVariantMap { { QStringLiteral("fileMVActive"), _fileMVActive },
            { QStringLiteral("fileImageActive"), _fileImageActive },
            { QStringLiteral("fileMVSelectedType"), _fileMVSelectedType },
            { QStringLiteral("fileImgSelectedType"), _fileImgSelectedType },
            { QStringLiteral("fileImgQuality"), _fileImgQuality } });
}

// The drawing argument counts only when the cache is empty; a picture already there is returned
// whatever the settings. Code that changes the settings must clear _cachedPreview first, as
// setDrawingOption does.
QImage KPShareViewController::previewImageWithSettings(const QVariantMap &drawing)
{
    if (!_cachedPreview.isNull())
        return _cachedPreview;
    if (!_documentController)
        return {};
    // Never waited for: the wait's progress panel runs events, and the sheet
    // being updated may be closed and freed by one of them.
    _cachedPreview = KPMapPreview::generateExportPictureWithOptions(*_documentController,
        pictureOptions(drawing, KPMapPreview::PDF, 0), QSizeF(previewSide, previewSide), nullptr,
        KPMapPreview::Waiting::Never);
    // A null picture is not taken as final: updateControls runs again in 800 ms and, while the
    // page still needs a picture, each failed try books another. The timer is tied to this object,
    // so none fires after the sheet is freed.
    if (_cachedPreview.isNull()) {
        // The window may still be drawing.
        QTimer::singleShot(previewRetryMs, this, [this] { updateControls(); });
    }
    return _cachedPreview;
}

// For layouts of another type the boxes are shown disabled, but their settings still go into the
// picture options.
bool KPShareViewController::isDrawingCustomizable() const
{
    return _documentController
        && KPDocumentLayoutTypeForTag(_documentController->documentLayout())
        == KPDocumentLayoutTypeMap;
}

// The service's title is put in after translation, so a translation can place %@ where its grammar
// needs it.
QString KPShareViewController::title() const
{
    return _type == KPShareImageType ? svTr("Send as Image to %@").replace(QStringLiteral("%@"), _serviceTitle)
                                     : svTr("Send via %@").replace(QStringLiteral("%@"), _serviceTitle);
}

// Needs both pages built; the setters and the preview retry call it again and again. The rollback
// restores the flag on the early return of the image page too, so later clicks are not ignored.
void KPShareViewController::updateControls()
{
    // The controls follow the fields without echoing back into them.
    const QScopedValueRollback<bool> updating(_updating, true);
    if (_type == KPShareImageType) {
        _views->setCurrentWidget(_imageView);
        _imageTitleView->setText(title());
        for (auto it = _drawingBoxes.cbegin(); it != _drawingBoxes.cend(); ++it) {
            it.value()->setChecked(_drawing.value(it.key()).toBool());
            it.value()->setEnabled(isDrawingCustomizable());
        }
        _imagePreviewView->setPixmap(QPixmap::fromImage(previewImageWithSettings(_drawing)));
        return;
    }
    _views->setCurrentWidget(_fileView);
    _fileTitleView->setText(title());
    _fileMVBox->setChecked(_fileMVActive);
    _fileImageBox->setChecked(_fileImageActive);
    _fileImgTypeMatrix->setCurrentIndex(_fileImgSelectedType);
    _fileImgTypeMatrix->setEnabled(_fileImageActive);
    // The slider holds whole numbers: a quality of 79.6 shows as 79, while _updating keeps the
    // field at 79.6.
    _fileQualitySlider->setValue(int(_fileImgQuality));
    _fileQualitySlider->setEnabled(_fileImageActive && isImgTypeSupportQuality());
    QList<QImage> parts;
    if (_fileImageActive) {
        // The picture file does not follow the drawing checkboxes, so its preview asks for the
        // defaults, with every option on.
        const QImage picture = previewImageWithSettings(defaultDrawingSettings());
        if (!picture.isNull())
            parts.append(picture);
    }
    // The icon comes after the picture. With only the picture on and not ready yet, the list is
    // empty.
    if (_fileMVActive)
        parts.append(documentIcon());
    _filePreviewView->setPixmap(QPixmap::fromImage(NSImageEx::previewCombined(parts, _filePreviewView->size())));
}
