#pragma once

#include "capture/editor/KPEditorPanelController.h"
#include "capture/editor/QNIKImageView.h"

#include <QHash>
#include <QPointer>

class KPImageAdjustPanel;
class KPTextRecognition;
class QButtonGroup;
class QToolButton;

// The capture editor's panel for pictures: the image view with its tools
// (a bar of segments, each with a tag: 101-109 actions, 200-207 tool
// modes), a reset of every change, the adjustments panel and text
// recognition, which reads the edited picture on a worker thread and adds
// what it read as a new text item. Edits are stored into the item when the
// editor moves to another one.
class KPCaptureImageEditor : public KPEditorPanelController
{
    Q_OBJECT

public:
    explicit KPCaptureImageEditor(KPCaptureEditor *editor);
    ~KPCaptureImageEditor() override;

    QWidget *view() const override { return _imageView; }
    QNIKImageView *imageView() const { return _imageView; }
    // The segment of a tag; null for a tag the bar does not have.
    QToolButton *segment(int tag) const;
    // The tag of the selected segment; 0 when none is selected.
    int selectedSegment() const;

    void editorViewWillAddToView(QWidget *container) override;
    void editorViewDidAddToView() override;
    void editorViewWillRemove() override;
    bool shouldChangeResource() override;

    void updateUI();
    void segmentAction(int tag);
    void doZoom(int tag);
    // Asks first; on OK every change is dropped.
    void resetResource();
    void editPanel();
    KPImageAdjustPanel *adjustPanel() const { return _adjustPanel; }

    // Reads the text of the edited picture. A text found becomes a new text
    // item; none gives an alert; a failure says what failed; Cancel drops
    // whatever comes late.
    void recognize();
    bool isRecognizing() const { return _recognition != nullptr; }
    void cancelRecognition();

Q_SIGNALS:
    // The recognition ended: with a new item, an alert, or cancelled.
    void recognitionEnded();

private:
    void recognitionFinished(const QString &text, const QString &error);
    void endRecognition();

    QNIKImageView *_imageView;
    QButtonGroup *_segments;
    QHash<int, QNIKImageView::ToolMode> _modeForTag;
    QPointer<KPImageAdjustPanel> _adjustPanel;
    KPTextRecognition *_recognition = nullptr;
};
