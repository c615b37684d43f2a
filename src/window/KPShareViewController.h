#pragma once

#include <QImage>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class KPWindowController;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QStackedLayout;

// The settings sheet of a share: either a picture of the map as an image
// (its five drawing options, with a live preview), or the document file
// and, optionally, a picture file (format and JPEG quality). At least one of
// the two files is always on. The choices are remembered in the user
// defaults "imageSharingView" and "fileSharingView" when the sheet ends.
// Main thread only.
class KPShareViewController : public QWidget
{
    Q_OBJECT

public:
    static const QString KPShareFileType; // "KPShareFileType"
    static const QString KPShareImageType; // "KPShareImageType"

    explicit KPShareViewController(KPWindowController *documentController, QWidget *parent = nullptr);
    ~KPShareViewController() override;

    void setType(const QString &type);
    QString type() const { return _type; }
    // The service's title, as the sheet names it.
    void setServiceTitle(const QString &title);

    bool fileMVActive() const { return _fileMVActive; }
    void setFileMVActive(bool on);
    bool fileImageActive() const { return _fileImageActive; }
    void setFileImageActive(bool on);
    int fileMVSelectedType() const { return _fileMVSelectedType; }
    int fileImgSelectedType() const { return _fileImgSelectedType; }
    void setFileImgSelectedType(int format);
    double fileImgQuality() const { return _fileImgQuality; }
    void setFileImgQuality(double quality);
    bool isImgTypeSupportQuality() const { return _fileImgSelectedType == 1; }
    // The drawing options apply only to a map's picture: the other layouts
    // draw their picture whole.
    bool isDrawingCustomizable() const;

    // The five drawing options by their remembered names.
    QVariantMap drawingSettings() const;
    static QVariantMap defaultDrawingSettings();
    void setDrawingOption(const QString &name, bool on);
    // The picture export's options for the drawing options.
    static QVariantMap pictureOptions(const QVariantMap &drawing, int format, double quality);

    static QVariantMap settingsForImageView();
    static QVariantMap settingsForFileView();
    void saveState() const;

    // The cached preview, else a new one (256 by 256 at most); null while the
    // window cannot draw yet, when another try follows shortly.
    QImage previewImageWithSettings(const QVariantMap &drawing);
    bool hasCachedPreview() const { return !_cachedPreview.isNull(); }
    QString title() const;
    void updateControls();

Q_SIGNALS:
    // 1 for the share button, 0 for cancel.
    void finished(int code);

private:
    void buildImageView();
    void buildFileView();

    QPointer<KPWindowController> _documentController;
    QString _type;
    QString _serviceTitle;
    bool _fileMVActive = true;
    bool _fileImageActive = false;
    int _fileMVSelectedType = 1;
    int _fileImgSelectedType = 1;
    double _fileImgQuality = 80;
    QVariantMap _drawing;
    QImage _cachedPreview;
    bool _updating = false;

    QStackedLayout *_views = nullptr;
    QWidget *_imageView = nullptr;
    QWidget *_fileView = nullptr;
    QLabel *_imageTitleView = nullptr;
    QLabel *_imagePreviewView = nullptr;
    QMap<QString, QCheckBox *> _drawingBoxes;
    QLabel *_fileTitleView = nullptr;
    QLabel *_filePreviewView = nullptr;
    QCheckBox *_fileMVBox = nullptr;
    QCheckBox *_fileImageBox = nullptr;
    QComboBox *_fileImgTypeMatrix = nullptr;
    QSlider *_fileQualitySlider = nullptr;
};
