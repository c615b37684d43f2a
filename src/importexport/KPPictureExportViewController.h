#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class KPWindowController;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QSlider;
class QWidget;

// The picture pane of the export sheet: format, JPEG quality and what the
// map picture shows, edited on a copy of the option set given at creation,
// with a preview from the installed picture writer. The switches that
// change the map picture apply to map layouts only.
class KPPictureExportViewController : public QObject
{
    Q_OBJECT

public:
    KPPictureExportViewController(
        const QVariantMap &exportOptions, KPWindowController *windowController);
    ~KPPictureExportViewController() override;

    const QVariantMap &exportOptions() const { return _exportOptions; }
    void setExportOption(const QString &key, const QVariant &value);
    QWidget *exportView() const { return _exportView; }
    bool allowModificators() const;
    // Whether the preview shows a picture.
    bool hasPreview() const;
    // The indicator turns while a picture is still to come (a page that has
    // not drawn yet); a map with nothing to export says so instead.
    bool showsProgressIndicator() const;
    void showProgressIndicator();
    void hideProgressIndicator();

private:
    void updatePicturePreview();
    void updateControls();

    QVariantMap _exportOptions;
    QPointer<KPWindowController> _windowController;
    QPointer<QWidget> _exportView;
    QPointer<QComboBox> _format;
    QPointer<QSlider> _quality;
    QPointer<QWidget> _modifiersView;
    QPointer<QLabel> _picturePreviewImageView;
    QPointer<QProgressBar> _progressIndicator;
};
