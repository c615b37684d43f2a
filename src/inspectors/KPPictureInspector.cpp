/*
 * Shows and edits the attributes the selected pictures have in common. Selecting pictures fills
 * _pictures and registers the pane as an observer of their document; the next selection or
 * invalidate() undoes both. Names, export flags and links are read from and written to the nodes
 * directly, while size, opacity, rotation and line settings go through styles built for a single
 * access. loadInterface() builds the sections once, and inspectorView() then picks those that suit
 * the active inspector type and the pictures. Notices from the model either refresh the control
 * values or, where the choice of sections may change, ask for the view to be updated.
 */
#include "inspectors/KPPictureInspector.h"

#include "inspectors/KPInspectorView.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "properties/PMProperty.h"
#include "styles/PMFloatingStyle.h"
#include "window/KPInspectorManaging.h"
#include "window/KPWindowContext.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>

namespace pictureinspectordetail {

// selectionDidChange() compares the window's documentLayout() with this tag and collects no
// pictures when they match.
constexpr qint32 printLayoutTag = 1000;
// The rotate-flip code packs two things: the low two bits count quarter turns and this bit marks
// the flip. Codes 0 to 3 are therefore unflipped and 4 to 7 are the same turns flipped.
constexpr qint64 flipBit = 4;

QString localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, QStringLiteral("PictureInspector"));
}

// Masking with 3 drops the flip bit before the turns are scaled. Code 6 is 4 + 2, so 6 & 3 gives 2
// and the result is 180, the same as for the unflipped code 2.
qint64 degreesForRotateFlip(qint64 code)
{
    return (code & 3) * 90;
}

} // namespace pictureinspectordetail

KPPictureInspector::KPPictureInspector(QObject *parent)
    : KPInspectorController(parent)
{
}

KPPictureInspector::~KPPictureInspector()
{
    // A virtual call made in a destructor runs this class's own version. It must happen here so
    // that the document stops notifying the pane before its members go away.
    invalidate();
}

// Attributes ----------------------------------------------------------------------------

// Made for each reading through the layout the window shows now: a layout
// left behind takes its context along a moment later.
QList<std::shared_ptr<PMPictureStyle>> KPPictureInspector::pictureStyles() const
{
    QList<std::shared_ptr<PMPictureStyle>> styles;
    KPWindowContext *window = windowContext();
    KPLayoutContext *context = window ? window->layoutContext() : nullptr;
    // Without a window or a layout the list is empty, so the getters have no styles to compare and
    // the setters none to write.
    if (!context)
        return styles;
    for (KPPictureNode *picture : _pictures)
        styles << PMStyle::styleWithContext<PMPictureStyle>(context, picture);
    return styles;
}

// Getter may be a member function pointer or a lambda taking a PMPictureStyle pointer; the values
// it returns are merged into one Mixed.
template <class T, class Getter> Mixed<T> KPPictureInspector::styleAttribute(Getter getter) const
{
    // This list owns the styles, and the plain pointers gathered below are valid only as long as
    // it lives. It has to stay a named local until mixedAttribute() has returned.
    const QList<std::shared_ptr<PMPictureStyle>> held = pictureStyles();
    QList<PMPictureStyle *> styles;
    for (const auto &style : held)
        styles << style.get();
    return mixedAttribute<T>(styles, getter);
}

// The writing counterpart of styleAttribute(). The styles of the whole selection go to one
// setAttribute() call, with the owning list again kept alive around it.
template <class Setter, class V>
void KPPictureInspector::setStyleAttribute(Setter setter, const V &value)
{
    const QList<std::shared_ptr<PMPictureStyle>> held = pictureStyles();
    QList<PMPictureStyle *> styles;
    for (const auto &style : held)
        styles << style.get();
    setAttribute(styles, setter, value);
}

Mixed<QString> KPPictureInspector::pictureName() const
{
    // The title belongs to the node and not to a style, so this works on _pictures directly and
    // needs no layout context. The export flag, the target reference and the file path are handled
    // the same way.
    return mixedAttribute<QString>(
        _pictures, [](KPPictureNode *picture) { return picture->title(); });
}

void KPPictureInspector::setPictureName(const QString &name)
{
    setAttribute(_pictures, &KPPictureNode::setTitle, name);
}

Mixed<bool> KPPictureInspector::includeInExport() const
{
    return mixedAttribute<bool>(
        _pictures, [](KPPictureNode *picture) { return picture->includeInExport(); });
}

void KPPictureInspector::setIncludeInExport(bool include)
{
    setAttribute(_pictures, &KPPictureNode::setIncludeInExport, include);
}

Mixed<QString> KPPictureInspector::pictureTargetRef() const
{
    return mixedAttribute<QString>(
        _pictures, [](KPPictureNode *picture) { return picture->targetRef(); });
}

Mixed<bool> KPPictureInspector::pictureKeepAspect() const
{
    return styleAttribute<bool>(&PMPictureStyle::pictureKeepAspect);
}

void KPPictureInspector::setPictureKeepAspect(bool keep)
{
    setStyleAttribute(&PMPictureStyle::setPictureKeepAspect, keep);
}

Mixed<double> KPPictureInspector::pictureSizeWidth() const
{
    // The style's number is widened to double for the controls. The setters narrow to float, so a
    // typed 0.1 may come back as about 0.1000000015; compare such values with a tolerance.
    return styleAttribute<double>(
        [](PMPictureStyle *style) { return double(style->pictureSizeWidth()); });
}

void KPPictureInspector::setPictureSizeWidth(double width)
{
    setStyleAttribute(&PMPictureStyle::setPictureSizeWidth, float(width));
}

Mixed<double> KPPictureInspector::pictureSizeHeight() const
{
    return styleAttribute<double>(
        [](PMPictureStyle *style) { return double(style->pictureSizeHeight()); });
}

void KPPictureInspector::setPictureSizeHeight(double height)
{
    setStyleAttribute(&PMPictureStyle::setPictureSizeHeight, float(height));
}

Mixed<double> KPPictureInspector::pictureOpacity() const
{
    return styleAttribute<double>(
        [](PMPictureStyle *style) { return double(style->pictureOpacity()); });
}

void KPPictureInspector::setPictureOpacity(double opacity)
{
    setStyleAttribute(&PMPictureStyle::setPictureOpacity, float(opacity));
}

Mixed<qint64> KPPictureInspector::pictureRotate() const
{
    // Flipped and unflipped pictures with the same turn count as equal here: codes 1 and 5 both
    // give 90, so the rotation shows a common value while pictureFlip() reports a difference.
    return styleAttribute<qint64>([](PMPictureStyle *style) {
        return pictureinspectordetail::degreesForRotateFlip(style->pictureRotateFlip());
    });
}

void KPPictureInspector::setPictureRotate(qint64 degrees)
{
    // Degrees are passed on as given, without a check here. The pane's own control sends 0, 90,
    // 180 or 270.
    setStyleAttribute(&PMPictureStyle::setPictureRotate, degrees);
}

Mixed<bool> KPPictureInspector::pictureFlip() const
{
    return styleAttribute<bool>([](PMPictureStyle *style) {
        return (style->pictureRotateFlip() & pictureinspectordetail::flipBit) != 0;
    });
}

void KPPictureInspector::setPictureFlip(bool flip)
{
    // The flip is changed inside each style's own code, so pictures with different rotations keep
    // them. Code 2 becomes 6 when switched on, and 6 & 3 brings it back to 2 when switched off.
    setStyleAttribute(
        [](PMPictureStyle *style, bool on) {
            const qint64 code = style->pictureRotateFlip();
            style->setPictureRotateFlip(on ? (code | pictureinspectordetail::flipBit) : (code & 3));
        },
        flip);
}

Mixed<QColor> KPPictureInspector::connectionLineColor() const
{
    // The line's colour and width sit one level deeper, on the floating style of the picture
    // style. That is why these accessors use lambdas where others can pass a member function
    // pointer.
    return styleAttribute<QColor>(
        [](PMPictureStyle *style) { return style->floatingStyle()->floatingLineColor(); });
}

void KPPictureInspector::setConnectionLineColor(const QColor &color)
{
    setStyleAttribute(
        [](PMPictureStyle *style, const QColor &value) {
            style->floatingStyle()->setFloatingLineColor(value);
        },
        color);
}

Mixed<double> KPPictureInspector::connectionLineWidth() const
{
    return styleAttribute<double>(
        [](PMPictureStyle *style) { return double(style->floatingStyle()->floatingLineWidth()); });
}

void KPPictureInspector::setConnectionLineWidth(double width)
{
    setStyleAttribute(
        [](PMPictureStyle *style, double value) {
            style->floatingStyle()->setFloatingLineWidth(float(value));
        },
        width);
}

QString KPPictureInspector::citationButtonTitle() const
{
    // No pictures gives an empty title, which differs from "Add" for a picture that has no
    // citations yet.
    if (_pictures.isEmpty())
        return {};
    // A lack of window or document leaves node null, the citations stay unset and the title falls
    // back to "Add".
    KPDocumentNode *node = windowContext() ? windowContext()->documentNode() : nullptr;
    const auto citations
        = node ? node->citationsForOwner(_pictures.last()->uniqueId()) : std::nullopt;
    if (!citations || citations->isEmpty())
        return platform::Bundle::main().localizedString(QStringLiteral("Add"));
    return QString::number(citations->size());
}

void KPPictureInspector::citationAction()
{
    // Uses the last picture, as citationButtonTitle() does, so the count on the button and the
    // list that opens concern the same picture.
    if (!_pictures.isEmpty())
        showCitations(_pictures.last());
}

void KPPictureInspector::setPictureFilePath(const QString &path)
{
    setAttribute(_pictures, &KPPictureNode::setFilePath, path);
}

// The common value can itself be a null pointer, when no selected picture has a target. Callers
// must test both isValue() and the pointer to tell this from one shared target.
Mixed<KPNode *> KPPictureInspector::floatingTarget() const
{
    return mixedAttribute<KPNode *>(
        _pictures, [](KPPictureNode *picture) { return picture->floatingTargetNode(); });
}

bool KPPictureInspector::includeInExportEnabled() const
{
    // One picture that is not floating, or that has a target, is enough to enable the switch for
    // the whole selection. The loop gives false for an empty selection.
    for (KPPictureNode *picture : _pictures) {
        if (!picture->isFloating() || picture->floatingTargetNode())
            return true;
    }
    return false;
}

// The pane ------------------------------------------------------------------------------

bool KPPictureInspector::isApplicable() const
{
    // A missing selection does not end the check here; the answer then rests on the inspector type
    // and on _pictures, which selectionDidChange() filled.
    const KPSelection::Ptr selected = selection();
    if (selected && selected->isBranches())
        return false;
    const qint32 type = KPPaneControls::activeInspectorType(controller());
    if (type != 0 && type != 2 && type != 100)
        return false;
    return !_pictures.isEmpty();
}

QString KPPictureInspector::inspectorTitle() const
{
    return pictureinspectordetail::localized(QStringLiteral("Picture"));
}

void KPPictureInspector::loadInterface()
{
    // _pictureViewNEW doubles as the mark that the sections exist, so repeated calls from
    // inspectorView() build nothing twice.
    if (_pictureViewNEW)
        return;
    // Stays raised while the controls are built and is lowered on the last line; a return added in
    // between would leave it set.
    _loading = true;
    // The holder is the parent the sections are built under, whether or not they are shown. It
    // must exist before the first section is made.
    _holder = std::make_unique<QWidget>();
    _pictureViewNEW = new KPPaneSection(
        _holder.get(), pictureinspectordetail::localized(QStringLiteral("Picture")));
    // Each control is bound by a getter that supplies its value and, where it can be edited, a
    // setter that takes the new one. The lambdas ask the pane each time, so they follow the
    // selection without being bound again.
    _controls.text(
        _pictureViewNEW, pictureinspectordetail::localized(QStringLiteral("Name")),
        [this] { return pictureName(); }, [this](const QString &name) { setPictureName(name); });
    _inExportButton = _controls.check(
        _pictureViewNEW, pictureinspectordetail::localized(QStringLiteral("Include in export")),
        [this] { return includeInExport(); }, [this](bool on) { setIncludeInExport(on); });
    // Whether the switch applies depends on the selected pictures and not on its own value, so it
    // is worked out anew at each refresh.
    _controls.onRefresh([this] { _inExportButton->setEnabled(includeInExportEnabled()); });

    _bibliographyView = new KPPaneSection(
        _holder.get(), pictureinspectordetail::localized(QStringLiteral("Citations")));
    // The citations of the last picture chosen, as its title counts them.
    QPushButton *citations = _controls.button(
        _bibliographyView, citationButtonTitle(), [this] { citationAction(); },
        [this] { return !_pictures.isEmpty() && canShowCitations(); });
    // The title given when the button was made is only its first text; this hook renews the count
    // as citations or the selection change.
    _controls.onRefresh([this, citations] { citations->setText(citationButtonTitle()); });

    _filePathViewNEW = new KPPaneSection(
        _holder.get(), pictureinspectordetail::localized(QStringLiteral("Linked File")));
    // No setter is passed: the link is displayed here and changed through the button below, which
    // opens the file chooser.
    _controls.text(_filePathViewNEW, {}, [this] { return pictureTargetRef(); });
    _controls.button(
        _filePathViewNEW, pictureinspectordetail::localized(QStringLiteral("Choose...")),
        [this] { browseForPictureFile(); }, [this] { return !_pictures.isEmpty(); });

    // Builds one complete size section. It is called twice, giving two sections bound to the same
    // attributes, of which inspectorView() shows one according to the aspect lock.
    const auto sizeSection = [this](const QString &title) {
        auto *section = new KPPaneSection(_holder.get(), title);
        _controls.number(
            section, pictureinspectordetail::localized(QStringLiteral("Width")), 0, 10000,
            [this] { return pictureSizeWidth(); },
            [this](double width) { setPictureSizeWidth(width); });
        _controls.number(
            section, pictureinspectordetail::localized(QStringLiteral("Height")), 0, 10000,
            [this] { return pictureSizeHeight(); },
            [this](double height) { setPictureSizeHeight(height); });
        _controls.check(
            section, pictureinspectordetail::localized(QStringLiteral("Keep aspect ratio")),
            [this] { return pictureKeepAspect(); },
            [this](bool keep) { setPictureKeepAspect(keep); });
        return section;
    };
    _size1ViewNEW = sizeSection(pictureinspectordetail::localized(QStringLiteral("Size")));
    _size2ViewNEW = sizeSection(pictureinspectordetail::localized(QStringLiteral("Size")));

    _opacityView = new KPPaneSection(
        _holder.get(), pictureinspectordetail::localized(QStringLiteral("Opacity")));
    _controls.number(
        _opacityView, {}, 0, 1, [this] { return pictureOpacity(); },
        [this](double opacity) { setPictureOpacity(opacity); });

    _rotateView = new KPPaneSection(
        _holder.get(), pictureinspectordetail::localized(QStringLiteral("Rotation")));
    _controls.choice(
        _rotateView, pictureinspectordetail::localized(QStringLiteral("Rotate")),
        { QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"),
            QStringLiteral("270°") },
        [this] {
            // The control works with an index and the attribute with degrees: 180 / 90 selects
            // index 2, and index 3 is written back as 270. A result without a single value is
            // handed on undivided, since calling value() on it would have no meaning.
            const Mixed<qint64> degrees = pictureRotate();
            return degrees.isValue() ? Mixed<qint64>(degrees.value() / 90) : degrees;
        },
        [this](qint64 index) { setPictureRotate(index * 90); });
    _controls.check(
        _rotateView, pictureinspectordetail::localized(QStringLiteral("Flip")),
        [this] { return pictureFlip(); }, [this](bool flip) { setPictureFlip(flip); });

    _connLineViewNEW = new KPPaneSection(
        _holder.get(), pictureinspectordetail::localized(QStringLiteral("Connection Line")));
    _controls.color(
        _connLineViewNEW, pictureinspectordetail::localized(QStringLiteral("Colour")),
        [this] { return connectionLineColor(); },
        [this](const QColor &color) { setConnectionLineColor(color); });
    _controls.number(
        _connLineViewNEW, pictureinspectordetail::localized(QStringLiteral("Width")), 0, 20,
        [this] { return connectionLineWidth(); },
        [this](double width) { setConnectionLineWidth(width); });
    _loading = false;
}

QWidget *KPPictureInspector::inspectorView()
{
    // The sections must exist before they are chosen below, because _shown takes their pointers as
    // they are.
    loadInterface();
    if (!_containerView) {
        auto *view = new KPInspectorView;
        view->setGeometry(0, 0, 100, 100);
        view->setNewLook(true);
        _containerView.reset(view);
    }
    if (!_holder)
        _holder = std::make_unique<QWidget>();
    _shown.clear();
    const qint32 type = KPPaneControls::activeInspectorType(controller());
    KPDocumentNode *node = windowContext() ? windowContext()->documentNode() : nullptr;
    const bool isTemplate = node && node->isStyleTemplate();
    // Without a window the tag is -1, which matches neither excluded layout, so the second branch
    // stays open to type 2.
    const qint32 tag = windowContext() ? windowContext()->documentLayout() : -1;
    bool fileSection = false;
    if (type == 0) {
        // A style template leaves out the sections for name and citations here, and those for
        // size, opacity and rotation below.
        if (!isTemplate) {
            _shown << _pictureViewNEW;
            if (_detailed)
                _shown << _bibliographyView;
        }
        fileSection = true;
    } else if (type == 2 && tag != 100 && tag != 200) {
        if (!isTemplate) {
            // Pictures that disagree about the aspect lock have no single value and get the same
            // section as unlocked ones.
            const Mixed<bool> keep = pictureKeepAspect();
            _shown << (keep.isValue() && keep.value() ? _size1ViewNEW : _size2ViewNEW);
            _shown << _opacityView << _rotateView;
        }
        const Mixed<KPNode *> target = floatingTarget();
        // The line section appears when the targets differ or when all pictures share a real
        // target. One picture connected and one not counts as differing, so it is shown; two
        // unconnected pictures share a null target, so it is not.
        if (target.isMultiple() || (target.isValue() && target.value()))
            _shown << _connLineViewNEW;
    }
    if (fileSection) {
        // The linked file section needs every picture to be a file link. A selection mixing file
        // links with other locations has no common value and leaves it out.
        const Mixed<qint32> location = mixedAttribute<qint32>(
            _pictures, [](KPPictureNode *picture) { return picture->targetLocation(); });
        if (location.isValue() && location.value() == KPReferenceNode::LocationFile)
            _shown << _filePathViewNEW;
    }
    KPPaneControls::fillContainer(_containerView, _holder.get(), _shown);
    // The short form lasts for one call: after setDetailed(false) this view omits the citations,
    // and the next one has them again.
    _detailed = true;
    // Values are loaded last, once the container holds the chosen sections.
    updateControls();
    return _containerView;
}

QList<QWidget *> KPPictureInspector::shownSections() const
{
    return _shown;
}

void KPPictureInspector::updateControls()
{
    // A selection can change before the interface was ever loaded, or after invalidate(); there
    // are no controls to refresh then.
    if (_pictureViewNEW)
        _controls.refresh();
}

void KPPictureInspector::invalidate()
{
    // Leaves the document's observers and forgets the pictures first, so no notice for them
    // arrives while the widgets are being taken down.
    selectionWillChange();
    // The container may hold sections: it goes first, then whatever is parked.
    _containerView.reset();
    _holder.reset();
    // A null pointer here tells updateControls() that the controls are gone.
    _pictureViewNEW = nullptr;
}

void KPPictureInspector::browseForPictureFile()
{
    const QString path = KPPaneControls::choosePictureFile(
        pictureinspectordetail::localized(QStringLiteral("Select Picture File")),
        pictureinspectordetail::localized(QStringLiteral("Pictures")));
    // An empty path means that no file was chosen; the links and the remembered folder stay as
    // they are.
    if (path.isEmpty())
        return;
    // Only the folder is remembered, as an absolute path: choosing /pics/a.png stores /pics.
    platform::UserDefaults::standard().setString(
        QStringLiteral("KPLastPictureFolder"), QFileInfo(path).absolutePath());
    setPictureFilePath(path);
    updateControls();
}

// Selection and notices -----------------------------------------------------------------

void KPPictureInspector::selectionWillChange()
{
    // _observed is a QPointer and turns null when the document is destroyed, so nothing is called
    // on a dead one. A second call in a row finds it null and does nothing.
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = nullptr;
    _pictures.clear();
}

void KPPictureInspector::selectionDidChange()
{
    // Pictures are only appended below, so this relies on selectionWillChange() having emptied the
    // list beforehand.
    KPWindowContext *window = windowContext();
    const KPSelection::Ptr selected = selection();
    if (!window || !selected || window->documentLayout() == pictureinspectordetail::printLayoutTag)
        return;
    for (KPNode *node : selected->allPictures()) {
        // The cast drops nodes of other types and nulls, which keeps null out of _pictures. The
        // notice handlers depend on that.
        if (auto *picture = qobject_cast<KPPictureNode *>(node))
            _pictures << picture;
    }
    if (_pictures.isEmpty() || !window->layoutContext())
        return;
    _observed = window->documentNode();
    if (_observed)
        _observed->addToObservers(this);
    updateControls();
}

void KPPictureInspector::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    // For a node that is no picture the cast yields null, and null is never in the list, so this
    // one test rejects foreign nodes and unselected pictures alike.
    if (!_pictures.contains(qobject_cast<KPPictureNode *>(node)))
        return;
    // The aspect lock decides which of the two size sections is shown, so refreshing values is not
    // enough and the view has to be chosen again. The test looks at the end of the name, whatever
    // precedes the dot.
    if (property && property->propertyName().endsWith(QLatin1String(".keepaspect")))
        notifyInspectorViewUpdate();
    postUpdateControls();
}

void KPPictureInspector::notifiedOfPictureNodeChange(KPNode *picture, const QString &key)
{
    if (!_pictures.contains(qobject_cast<KPPictureNode *>(picture)))
        return;
    // A new target can turn a picture into a file link or end that, which decides whether the
    // linked file section belongs in the view.
    if (key == QLatin1String("connection.targetRef"))
        notifyInspectorViewUpdate();
    postUpdateControls();
}

void KPPictureInspector::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    // This notice comes for the document and names no picture, so any change of citations
    // refreshes the button's count.
    if (key == QLatin1String("citations"))
        postUpdateControls();
}

void KPPictureInspector::notifiedOfNodeDetach(KPNode *node)
{
    // _pictures holds plain pointers. When one selected picture leaves the document, the whole
    // selection is dropped, not just that picture.
    if (_pictures.contains(qobject_cast<KPPictureNode *>(node)))
        setSelection(nullptr);
}
