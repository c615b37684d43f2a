/*
 * Edits a captured picture: a bar of segments drives the image view, whose tool mode, undo history
 * and current image are the working state. A click passes through segmentAction, which sets a tool
 * mode or performs an action, and updateUI then derives the checked segment back from the view.
 * Text recognition runs beside this, one at a time, inside a modal progress session of the
 * controller; finishing and cancelling both pass through endRecognition, which detaches the
 * recognition object and ends the session.
 */
#include "capture/editor/KPCaptureImageEditor.h"

#include "capture/KPCaptureSourceItem.h"
#include "capture/KPCaptureStrings.h"
#include "capture/KPDesktopCaptureController.h"
#include "capture/editor/KPCaptureEditor.h"
#include "capture/editor/KPImageAdjustPanel.h"
#include "capture/editor/KPTextRecognizer.h"
#include "foundation/QNAlertPanel.h"
#include "widgets/QNProgressPanel.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

namespace {
namespace imageeditordetail {

    // Keys are read as UTF-8 because some, such as "Adjust…", hold characters outside ASCII.
    QString localized(const char *key)
    {
        return KPCaptureStrings::localized(QString::fromUtf8(key));
    }

    // A segment shows a short mark; its tooltip names it in full.
    struct Segment
    {
        int tag;
        const char *title;
        const char *mark;
    };

    // Listed in the order of the bar. Tags above 199 pick a tool mode and can stay checked; the
    // lower ones act once. A new tool also needs an entry in _modeForTag, a new action a case in
    // segmentAction or doZoom.
    constexpr Segment segments[] = {
        { 201, "Select", "Select" },
        { 202, "Rectangle", "\u25AD" },
        { 203, "Ellipse", "\u25EF" },
        { 204, "Lasso", "Lasso" },
        { 205, "Crop Tool", "\u2702" },
        { 206, "Rotate Tool", "\u21BB" },
        { 207, "Annotate", "\u270E" },
        { 101, "Crop", "Crop" },
        { 102, "Rotate Left", "\u27F2" },
        { 103, "Rotate Right", "\u27F3" },
        { 108, "Flip Horizontal", "\u21C6" },
        { 109, "Flip Vertical", "\u21C5" },
        { 104, "Zoom to Fit", "Fit" },
        { 105, "Actual Size", "1:1" },
        { 106, "Zoom In", "+" },
        { 107, "Zoom Out", "\u2212" },
    };

} // namespace imageeditordetail
} // namespace

KPCaptureImageEditor::KPCaptureImageEditor(KPCaptureEditor *editor)
    : KPEditorPanelController(editor)
    , _imageView(new QNIKImageView)
    , _segments(new QButtonGroup(this))
    , _modeForTag({ { 200, QNIKImageView::ToolModeNone }, { 201, QNIKImageView::ToolModeSelect },
          { 202, QNIKImageView::ToolModeSelectRect }, { 203, QNIKImageView::ToolModeSelectEllipse },
          { 204, QNIKImageView::ToolModeSelectLasso }, { 205, QNIKImageView::ToolModeCrop },
          { 206, QNIKImageView::ToolModeRotate }, { 207, QNIKImageView::ToolModeAnnotate } })
{
    using namespace imageeditordetail;
    _imageView->setObjectName(QStringLiteral("imageView"));
    _imageView->setMinimumSize(320, 240);
    // An exclusive group would keep one button checked, but here it must be possible that no
    // segment is; the click handler and updateUI do the unchecking.
    _segments->setExclusive(false);
    for (const Segment &segment : segments) {
        auto *button = new QToolButton(_toolbar);
        button->setText(QString::fromUtf8(segment.mark));
        button->setToolTip(localized(segment.title));
        button->setAccessibleName(button->toolTip());
        button->setCheckable(segment.tag > 199);
        // The tag doubles as the group id, which idClicked, segment and selectedSegment work with.
        _segments->addButton(button, segment.tag);
        _toolbar->addWidget(button);
        // 207 is the last tool mode in the table; the actions follow the separator.
        if (segment.tag == 207)
            _toolbar->addSeparator();
    }
    // Clicking the selected tool again leaves it selected, although the checkable button has just
    // toggled itself off.
    connect(_segments, &QButtonGroup::idClicked, this, [this](int tag) {
        // A click selects the segment it lands on; the others show off.
        for (QAbstractButton *button : _segments->buttons())
            button->setChecked(_segments->id(button) == tag && button->isCheckable());
        segmentAction(tag);
    });
    _toolbar->addSeparator();
    _toolbar->addAction(localized("Reset"), this, &KPCaptureImageEditor::resetResource);
    _toolbar->addAction(localized("Adjust…"), this, &KPCaptureImageEditor::editPanel);
    _toolbar->addAction(localized("Recognize Text"), this, &KPCaptureImageEditor::recognize);
    // Keeps the segments in step when the mode changes by other means than a click.
    connect(_imageView, &QNIKImageView::toolModeChanged, this, &KPCaptureImageEditor::updateUI);
}

KPCaptureImageEditor::~KPCaptureImageEditor()
{
    delete _recognition;
    // The view has no parent while the panel is out of the window, so it is deleted here; if it is
    // placed, deletion also removes it from its parent.
    delete _imageView;
}

// The cast holds because the constructor adds nothing but QToolButtons to the group.
QToolButton *KPCaptureImageEditor::segment(int tag) const
{
    return static_cast<QToolButton *>(_segments->button(tag));
}

int KPCaptureImageEditor::selectedSegment() const
{
    for (QAbstractButton *button : _segments->buttons()) {
        if (button->isChecked())
            return _segments->id(button);
    }
    return 0;
}

void KPCaptureImageEditor::editorViewWillAddToView(QWidget *)
{
    restoreTargetType(4);
    // The panel comes up with no tool active, whichever was in use before.
    _imageView->setCurrentToolMode(QNIKImageView::ToolModeNone);
}

void KPCaptureImageEditor::editorViewDidAddToView()
{
    _imageView->setAutoresizes(true);
    _imageView->zoomImageToFit();
    updateUI();
}

void KPCaptureImageEditor::editorViewWillRemove()
{
    storeTargetType();
}

// Expects the item being left to be the editor's current one still. A picture with nothing to undo
// is not written back. The result is true in either case, so this panel does not hold up a change.
bool KPCaptureImageEditor::shouldChangeResource()
{
    if (_imageView->undoStack()->canUndo()) {
        const QImage edited = _imageView->currentImage();
        if (const KPCaptureSourceItem::Ptr &item = editor()->currentItem())
            item->setImage(edited);
        // A later reset returns to the picture as it was stored.
        _imageView->setOriginalImage(edited);
    }
    return true;
}

void KPCaptureImageEditor::updateUI()
{
    const QNIKImageView::ToolMode mode = _imageView->currentToolMode();
    // A reverse lookup: ToolModeCrop gives 205, for example. No tool would give 200, which has no
    // button, so it is turned into 0, the value key() also returns for a mode that is not in the
    // map; nothing is checked then.
    const int tag = mode == QNIKImageView::ToolModeNone ? 0 : _modeForTag.key(mode);
    for (QAbstractButton *button : _segments->buttons())
        button->setChecked(tag != 0 && _segments->id(button) == tag);
}

void KPCaptureImageEditor::segmentAction(int tag)
{
    if (tag > 199) {
        // Going through no tool first means that the active tool is left and entered again when
        // its segment is clicked a second time.
        _imageView->setCurrentToolMode(QNIKImageView::ToolModeNone);
        if (_modeForTag.contains(tag))
            _imageView->setCurrentToolMode(_modeForTag.value(tag));
    } else {
        switch (tag) {
        case 101:
            _imageView->crop();
            break;
        case 102:
            _imageView->rotateImageLeft();
            break;
        case 103:
            _imageView->rotateImageRight();
            break;
        case 108:
            _imageView->flipImageHorizontal();
            break;
        case 109:
            _imageView->flipImageVertical();
            break;
        default:
            // Takes the zoom tags 104 to 107; doZoom ignores a tag it does not know.
            doZoom(tag);
            break;
        }
        // Comes after the action, so crop still runs with the tool mode that was set.
        _imageView->setCurrentToolMode(QNIKImageView::ToolModeNone);
    }
    updateUI();
}

void KPCaptureImageEditor::doZoom(int tag)
{
    switch (tag) {
    case 104:
        _imageView->zoomImageToFit();
        break;
    case 105:
        _imageView->zoomImageToActualSize();
        break;
    case 106:
        _imageView->zoomIn();
        break;
    case 107:
        _imageView->zoomOut();
        break;
    default:
        break;
    }
    updateUI();
}

// A result other than 1, the value for OK, leaves the picture alone. After the reset the view is
// fitted again, since dropping a crop or rotation can change the picture's size.
void KPCaptureImageEditor::resetResource()
{
    using namespace imageeditordetail;
    if (QNRunAlertPanel(localized("Do you want to reset changes?"),
            localized("All changes made in the current view will be lost."), localized("OK"),
            localized("Cancel"))
        != 1)
        return;
    _imageView->resetChanges();
    _imageView->setAutoresizes(true);
    _imageView->zoomImageToFit();
    updateUI();
}

void KPCaptureImageEditor::editPanel()
{
    // Closing the panel deletes it and the QPointer turns null, so the next call builds a new one.
    if (!_adjustPanel) {
        _adjustPanel = new KPImageAdjustPanel(_imageView, _imageView->window());
        _adjustPanel->setAttribute(Qt::WA_DeleteOnClose);
    }
    const QRect frame = _imageView->window()->frameGeometry();
    // QRect::right() is the last column inside the frame: for a frame at 100 and 900 wide it is
    // 999, so the panel starts at 1000, right beside the window.
    _adjustPanel->move(frame.right() + 1, frame.bottom() - _adjustPanel->height());
    _adjustPanel->reloadData();
    _adjustPanel->show();
    _adjustPanel->raise();
}

// Does nothing while a recognition is running, or without a controller, which has to provide the
// progress session.
void KPCaptureImageEditor::recognize()
{
    KPDesktopCaptureController *controller = editor()->delegate();
    if (_recognition || !controller)
        return;
    // The picture is taken now: edits made meanwhile are not read.
    _recognition
        = new KPTextRecognition(KPTextRecognizer::shared(), _imageView->currentImage(), this);
    // The handler is connected and the session opened before start(), so a result finds both in
    // place however early it comes.
    connect(_recognition, &KPTextRecognition::finished, this,
        &KPCaptureImageEditor::recognitionFinished);
    QNProgressPanel *panel
        = controller->beginModalSession(imageeditordetail::localized("Recognizing..."));
    // The recognition is the context object, so this connection ends with it and cannot cancel a
    // later one.
    connect(panel->cancelButton(), &QPushButton::clicked, _recognition,
        [this] { cancelRecognition(); });
    _recognition->start();
}

// Does nothing when idle, so closeEvent can call it without asking first.
void KPCaptureImageEditor::cancelRecognition()
{
    if (!_recognition)
        return;
    _recognition->cancel();
    endRecognition();
    Q_EMIT recognitionEnded();
}

void KPCaptureImageEditor::endRecognition()
{
    if (_recognition) {
        // Disconnecting first keeps a late result from being reported. Deletion is left to
        // deleteWhenDone, because this can run inside the object's own finished signal or, on
        // cancel, before its work is over.
        _recognition->disconnect(this);
        _recognition->deleteWhenDone();
        _recognition = nullptr;
    }
    if (KPDesktopCaptureController *controller = editor()->delegate())
        controller->endModalSession();
}

void KPCaptureImageEditor::recognitionFinished(const QString &text, const QString &error)
{
    using namespace imageeditordetail;
    // Ends the progress session before an alert opens or a new item is added.
    endRecognition();
    // Text wins over an error: if both arrive, the text is added and the error is not shown.
    // trimmed() serves this test alone; the text is passed on with its white space.
    if (!text.trimmed().isEmpty()) {
        QVariantMap meta;
        const KPCaptureSourceItem::Ptr &item = editor()->currentItem();
        // Copied out before addRecognizedText, since a new capture may change the current item
        // that the reference stands for.
        const QString title = item ? item->metadata().value(kMetaKeyTitle).toString() : QString();
        if (!title.isEmpty())
            meta.insert(kMetaKeyTitle, title);
        editor()->addRecognizedText(text, meta);
    } else if (!error.isEmpty()) {
        QNRunAlertPanel(localized("Recognition Failed"), error, localized("Close"));
    } else {
        QNRunAlertPanel(localized("Recognition Unsuccessful"),
            localized("Text in the image was not successfully detected or found."),
            localized("Close"));
    }
    Q_EMIT recognitionEnded();
}
