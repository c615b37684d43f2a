/*
 * Shows and edits the floating comments in the window's selection. A new selection fills
 * _comments; the getters fold the values of the comments or their styles into one Mixed, and the
 * setters write through the same lists. currentStyles() supplies the styles and reads them again
 * when the layout context changes. loadInterface() builds the sections and binds getters and
 * setters to _controls, and inspectorView() picks sections by inspector type, fill type and
 * connection target. Model notices lead to a posted refresh or a new choice of sections.
 * selectionWillChange() has to run before selectionDidChange().
 */
#include "inspectors/KPCommentInspector.h"

#include "foundation/text/FontList.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPObjectPaneSupport.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "properties/PMProperty.h"
#include "styles/PMFloatingStyle.h"
#include "widgets/WholeEntrySpinBox.h"
#include "window/KPWindowContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace commentinspectordetail {

constexpr qint32 mindMapType = 0;
constexpr qint32 formatType = 2;
constexpr qint32 debugType = 100;

QString commentText(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("CommentInspector"));
}

} // namespace commentinspectordetail

using commentinspectordetail::commentText;

KPCommentInspector::KPCommentInspector(QObject *parent)
    : KPInspectorController(parent)
{
    _comments.reserve(20);
    _lstyles.reserve(20);
}

KPCommentInspector::~KPCommentInspector()
{
    // A virtual call in a destructor runs this class's own version. It takes the pane off the
    // document's observers, which would otherwise keep a pointer to a destroyed object.
    invalidate();
}

// Attributes ----------------------------------------------------------------------------

QList<PMFloatingStyle *> KPCommentInspector::styles() const
{
    return KPObjectPaneSupport::plain(currentStyles());
}

// Reads the styles on demand and keeps them together with the context they came from.
// _stylesContext is a QPointer and turns null when that context is destroyed, which forces a fresh
// read, as a different context does. Example: three comments are read under context A; the window
// switches to B, the pointers differ, and the next call replaces the three styles with those read
// through B.
const QList<std::shared_ptr<PMFloatingStyle>> &KPCommentInspector::currentStyles() const
{
    KPWindowController *window = controller();
    KPLayoutContext *context = window ? window->layoutContext() : nullptr;
    if (!_stylesContext || _stylesContext != context) {
        _lstyles.clear();
        _stylesContext = context;
        // Without a window or context the list stays empty, so style getters have nothing to fold
        // and style setters nothing to write. _stylesContext is null then, and the next call tries
        // again.
        if (context) {
            // One entry for each comment in the same order, so last() means the same comment in
            // both lists.
            for (KPCommentNode *comment : _comments)
                _lstyles << PMStyle::styleWithContext<PMFloatingStyle>(context, comment);
        }
    }
    return _lstyles;
}

template <class T, class Getter> Mixed<T> KPCommentInspector::styleAttribute(Getter getter) const
{
    return mixedAttribute<T>(styles(), getter);
}

template <class Setter, class V>
void KPCommentInspector::setStyleAttribute(Setter setter, const V &value)
{
    setAttribute(styles(), setter, value);
}

Mixed<QString> KPCommentInspector::commentName() const
{
    return mixedAttribute<QString>(
        _comments, [](KPCommentNode *comment) { return comment->title(); });
}

void KPCommentInspector::setCommentName(const QString &name)
{
    setAttribute(_comments, &KPCommentNode::setTitle, name);
}

Mixed<bool> KPCommentInspector::includeInExport() const
{
    return mixedAttribute<bool>(
        _comments, [](KPCommentNode *comment) { return comment->includeInExport(); });
}

void KPCommentInspector::setIncludeInExport(bool include)
{
    setAttribute(_comments, &KPCommentNode::setIncludeInExport, include);
}

// Each style's alignment is converted to the stored code before folding, and
// setCommentTextAlignment() converts back. A result of 0 can mean left, differing comments or no
// comment, so a caller that must tell them apart has to look at the selection itself.
qint64 KPCommentInspector::commentTextAlignment() const
{
    const Mixed<qint64> code = styleAttribute<qint64>([](PMFloatingStyle *style) {
        return qint64(PMStyle::ZTAlignmentFromTextAlignment(style->floatingTextAlignment()));
    });
    return code.valueOr(0);
}

void KPCommentInspector::setCommentTextAlignment(qint64 code)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingTextAlignment,
        PMStyle::textAlignmentFromZTAlignment(quint32(code)));
}

Mixed<QColor> KPCommentInspector::commentTextFgColor() const
{
    return styleAttribute<QColor>(&PMFloatingStyle::floatingTextColor);
}

void KPCommentInspector::setCommentTextFgColor(const QColor &color)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingTextColor, color);
}

Mixed<QColor> KPCommentInspector::commentTextBgColor() const
{
    return styleAttribute<QColor>(&PMFloatingStyle::floatingTextBackgroundColor);
}

void KPCommentInspector::setCommentTextBgColor(const QColor &color)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingTextBackgroundColor, color);
}

Mixed<double> KPCommentInspector::commentFrameLineWidth() const
{
    return styleAttribute<double>(
        [](PMFloatingStyle *style) { return double(style->floatingFrameWidth()); });
}

void KPCommentInspector::setCommentFrameLineWidth(double width)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingFrameWidth, float(width));
}

Mixed<QColor> KPCommentInspector::commentFrameLineColor() const
{
    return styleAttribute<QColor>(&PMFloatingStyle::floatingFrameColor);
}

void KPCommentInspector::setCommentFrameLineColor(const QColor &color)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingFrameColor, color);
}

Mixed<QColor> KPCommentInspector::commentFrameFillColor() const
{
    return styleAttribute<QColor>(&PMFloatingStyle::floatingFrameBackgroundColor);
}

void KPCommentInspector::setCommentFrameFillColor(const QColor &color)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingFrameBackgroundColor, color);
}

Mixed<QColor> KPCommentInspector::commentFrameFillAltColor() const
{
    return styleAttribute<QColor>(&PMFloatingStyle::floatingFrameBackgroundAltColor);
}

void KPCommentInspector::setCommentFrameFillAltColor(const QColor &color)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingFrameBackgroundAltColor, color);
}

Mixed<QColor> KPCommentInspector::connectionLineColor() const
{
    return styleAttribute<QColor>(&PMFloatingStyle::floatingLineColor);
}

void KPCommentInspector::setConnectionLineColor(const QColor &color)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingLineColor, color);
}

Mixed<double> KPCommentInspector::connectionLineWidth() const
{
    return styleAttribute<double>(
        [](PMFloatingStyle *style) { return double(style->floatingLineWidth()); });
}

void KPCommentInspector::setConnectionLineWidth(double width)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingLineWidth, float(width));
}

Mixed<bool> KPCommentInspector::floatingIconShow() const
{
    return styleAttribute<bool>(&PMFloatingStyle::floatingTextIconShow);
}

void KPCommentInspector::setFloatingIconShow(bool show)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingTextIconShow, show);
}

Mixed<qint64> KPCommentInspector::commentFillMode() const
{
    return styleAttribute<qint64>(&PMFloatingStyle::floatingFillType);
}

// This changes which fill section applies, not just a value. notifiedOfNodeDidChangeProperty()
// handles that when the model reports a property ending in .filltype.
void KPCommentInspector::setCommentFillMode(qint64 type)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingFillType, type);
}

Mixed<qint64> KPCommentInspector::commentGradientPattern() const
{
    // Multiple means that at least two styles were read, so last() below has an element. Patterns
    // 1 and 3, in that order, give 3; without styles the result passes through as it is.
    const Mixed<qint64> pattern = styleAttribute<qint64>(&PMFloatingStyle::floatingFillPattern);
    // A gradient control has no blank state: it shows the last comment's.
    if (pattern.isMultiple())
        return currentStyles().last()->floatingFillPattern();
    return pattern;
}

void KPCommentInspector::setCommentGradientPattern(qint64 pattern)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingFillPattern, pattern);
}

// Gradient and hatch share one stored number. After hatch 4 is chosen, switching the fill to
// gradient finds 4 as its direction. Unlike the gradient getter, this one leaves differing
// comments as multiple.
Mixed<qint64> KPCommentInspector::commentHatchPattern() const
{
    return styleAttribute<qint64>(&PMFloatingStyle::floatingFillPattern);
}

void KPCommentInspector::setCommentHatchPattern(qint64 pattern)
{
    setStyleAttribute(&PMFloatingStyle::setFloatingFillPattern, pattern);
}

std::optional<QFont> KPCommentInspector::floatingTitleFont() const
{
    if (_comments.isEmpty() || currentStyles().isEmpty())
        return std::nullopt;
    return currentStyles().last()->shownTextFont();
}

void KPCommentInspector::setFloatingTitleFont(const QFont &font)
{
    setStyleAttribute(
        [](PMFloatingStyle *style, const QFont &value) { style->setFloatingTextFont(value); },
        font);
}

std::optional<double> KPCommentInspector::floatingTitleFontSize() const
{
    const std::optional<QFont> font = floatingTitleFont();
    return font ? std::optional<double>(font->pointSizeF()) : std::nullopt;
}

// Copies the last comment's font, resizes it and writes the whole font to the selection, so family
// and face go along with the size. With the last comment at 20 points, 24 writes its font at 24;
// 20, zero or a negative size writes nothing.
void KPCommentInspector::setFloatingTitleFontSize(double size)
{
    std::optional<QFont> font = floatingTitleFont();
    if (!font || size <= 0 || qFuzzyCompare(font->pointSizeF(), size))
        return;
    font->setPointSizeF(size);
    setFloatingTitleFont(*font);
}

void KPCommentInspector::fontListAction(const QString &family)
{
    const std::optional<QFont> font = floatingTitleFont();
    if (!font || family.isEmpty())
        return;
    const QString face = KPFont::faceName(*font);
    const QStringList faces = FontList::fontFacesForFamilyName(family);
    // value(0) gives an empty string for a family without faces, where first() would be out of
    // range. With the face Bold, a family of Regular and Bold keeps Bold; one of Light and Heavy
    // gets Light.
    const QString kept = faces.contains(face) ? face : faces.value(0);
    if (const auto made = KPFont::fontWithFamilyFaceSize(*font, family, kept, font->pointSizeF()))
        setFloatingTitleFont(*made);
}

void KPCommentInspector::showFontPanel(QObject *sender)
{
    showFontPanelOfWindow(controller(), sender);
}

void KPCommentInspector::fontFaceAction(const QString &face)
{
    const std::optional<QFont> font = floatingTitleFont();
    if (!font || face.isEmpty())
        return;
    // The face is meant for the family now in the list, so that name comes first. Before the list
    // exists, or while it is blank, the font's own family is mapped to a similar one instead.
    const QString family = _fontsList && !_fontsList->currentText().isEmpty()
        ? _fontsList->currentText()
        : FontList::similarFamilyForName(font->family());
    if (family == FontList::similarFamilyForName(font->family()) && face == KPFont::faceName(*font))
        return;
    if (const auto made = KPFont::fontWithFamilyFaceSize(*font, family, face, font->pointSizeF()))
        setFloatingTitleFont(*made);
}

void KPCommentInspector::fontSizeAction(double size)
{
    setFloatingTitleFontSize(size);
}

void KPCommentInspector::swapCommentColors()
{
    if (_loading)
        return;
    for (PMFloatingStyle *style : styles()) {
        // Both colours are read before either is written, or one would be lost. Each style swaps
        // its own pair, so red/blue and green/white become blue/red and white/green.
        const QColor first = style->floatingFrameBackgroundColor();
        const QColor second = style->floatingFrameBackgroundAltColor();
        style->setFloatingFrameBackgroundColor(second);
        style->setFloatingFrameBackgroundAltColor(first);
    }
}

QString KPCommentInspector::citationButtonTitle() const
{
    if (_comments.isEmpty())
        return {};
    KPDocumentNode *node = windowContext() ? windowContext()->documentNode() : nullptr;
    // No document, no entry and an empty list all lead to the word Add; three citations give "3".
    // The id is that of the last comment, whatever the others cite.
    const auto citations
        = node ? node->citationsForOwner(_comments.last()->uniqueId()) : std::nullopt;
    if (!citations || citations->isEmpty())
        return platform::Bundle::main().localizedString(QStringLiteral("Add"));
    return QString::number(citations->size());
}

bool KPCommentInspector::hasTargetNode() const
{
    const Mixed<KPNode *> target = mixedAttribute<KPNode *>(
        _comments, [](KPCommentNode *comment) { return comment->floatingTargetNode(); });
    // Multiple counts as having a target, because differing values can't all be null: one comment
    // tied to a branch and one without a target are multiple, so the answer is true. If none has a
    // target, the common value is null and the answer is false.
    return target.isMultiple() || (target.isValue() && target.value());
}

bool KPCommentInspector::includeInExportEnabled() const
{
    return hasTargetNode();
}

// The pane ------------------------------------------------------------------------------

bool KPCommentInspector::isApplicable() const
{
    return KPObjectPaneSupport::isApplicable(controller(), selection(), !_comments.isEmpty());
}

QString KPCommentInspector::inspectorTitle() const
{
    return commentText("Comment");
}

KPPaneSection *KPCommentInspector::makeSection(const char *name, const QString &title)
{
    auto *section = new KPPaneSection(_holder.get(), title);
    section->setObjectName(QString::fromLatin1(name));
    return section;
}

void KPCommentInspector::loadInterface()
{
    // _commentView doubles as the flag that the pane is built. invalidate() sets it to null, and
    // the next inspectorView() builds everything again.
    if (_commentView)
        return;
    _loading = true;
    _holder = std::make_unique<QWidget>();

    // The name and export switch, alone and over the debug tab's sections.
    const auto nameSection = [this](const char *name) {
        KPPaneSection *section = makeSection(name, commentText("Comment"));
        _controls.text(
            section, commentText("Name"), [this] { return commentName(); },
            [this](const QString &text) { setCommentName(text); });
        _inExportButtons << _controls.check(
            section, commentText("Include in export"), [this] { return includeInExport(); },
            [this](bool on) { setIncludeInExport(on); });
        return section;
    };
    _commentView = nameSection("commentView");
    _commentPropView = nameSection("commentPropView");
    // The list is walked at refresh time, so one callback serves the switches of both name
    // sections, including the one made for the other inspector type.
    _controls.onRefresh([this] {
        for (QCheckBox *button : std::as_const(_inExportButtons))
            button->setEnabled(includeInExportEnabled());
    });

    _bibliographyView = makeSection("bibliographyView", commentText("Citations"));
    QPushButton *citations = _controls.button(
        _bibliographyView, citationButtonTitle(), [this] { showCitations(); },
        [this] { return canShowCitations(); });
    _controls.onRefresh([this, citations] { citations->setText(citationButtonTitle()); });

    _commentTextView = makeSection("commentTextView", commentText("Text"));
    buildFontControls(_commentTextView);
    _controls.choice(
        _commentTextView, commentText("Alignment"),
        { commentText("Left"), commentText("Centre"), commentText("Right"),
            commentText("Justified") },
        [this]() -> Mixed<qint64> {
            // An empty selection would otherwise come back as 0 and show as Left.
            return _comments.isEmpty() ? Mixed<qint64>::noSelection()
                                       : Mixed<qint64>(commentTextAlignment());
        },
        [this](qint64 code) { setCommentTextAlignment(code); });
    _controls.color(
        _commentTextView, commentText("Text colour"), [this] { return commentTextFgColor(); },
        [this](const QColor &color) { setCommentTextFgColor(color); });
    _controls.color(
        _commentTextView, commentText("Background"), [this] { return commentTextBgColor(); },
        [this](const QColor &color) { setCommentTextBgColor(color); });
    _controls.check(
        _commentTextView, commentText("Show icon"), [this] { return floatingIconShow(); },
        [this](bool show) { setFloatingIconShow(show); });

    _commentFrameView = makeSection("commentFrameView", commentText("Frame"));
    _controls.color(
        _commentFrameView, commentText("Line colour"), [this] { return commentFrameLineColor(); },
        [this](const QColor &color) { setCommentFrameLineColor(color); });
    _controls.number(
        _commentFrameView, commentText("Line width"), 0, 20,
        [this] { return commentFrameLineWidth(); },
        [this](double width) { setCommentFrameLineWidth(width); });

    _commentFillView = makeSection("commentFillView", commentText("Fill"));
    // The position of a title is its stored value. inspectorView() tests for 0, 1 and 2 to show
    // the matching set, so the titles must keep this order.
    _controls.choice(
        _commentFillView, commentText("Fill"),
        { commentText("Solid"), commentText("Gradient"), commentText("Pattern") },
        [this] { return commentFillMode(); }, [this](qint64 type) { setCommentFillMode(type); });

    // A solid fill has one colour; gradient and hatch add the second colour and the swap button.
    // The three sets bind the same attributes, so the colours carry over when the fill type
    // changes.
    const auto fillColors = [this](KPPaneSection *section, bool second) {
        _controls.color(
            section, commentText("Fill colour"), [this] { return commentFrameFillColor(); },
            [this](const QColor &color) { setCommentFrameFillColor(color); });
        if (!second)
            return;
        _controls.color(
            section, commentText("Second colour"), [this] { return commentFrameFillAltColor(); },
            [this](const QColor &color) { setCommentFrameFillAltColor(color); });
        _controls.button(
            section, commentText("Swap Colours"), [this] { swapCommentColors(); },
            [this] { return !_comments.isEmpty(); });
    };
    _commentFillSet1View = makeSection("commentFillSet1View", {});
    fillColors(_commentFillSet1View, false);
    _commentFillSet2View = makeSection("commentFillSet2View", {});
    fillColors(_commentFillSet2View, true);
    // The position, not the angle, is the pattern number: 45° is 3 and 270° is 4. Sorting the
    // titles by angle would attach stored patterns to the wrong titles.
    _controls.choice(
        _commentFillSet2View, commentText("Direction"),
        { QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("135°"),
            QStringLiteral("45°"), QStringLiteral("270°") },
        [this] { return commentGradientPattern(); },
        [this](qint64 pattern) { setCommentGradientPattern(pattern); });
    _commentFillSet3View = makeSection("commentFillSet3View", {});
    fillColors(_commentFillSet3View, true);
    _controls.choice(
        _commentFillSet3View, commentText("Pattern"), hatchPatternList(),
        [this] { return commentHatchPattern(); },
        [this](qint64 pattern) { setCommentHatchPattern(pattern); });

    const auto lineSection = [this](const char *name) {
        KPPaneSection *section = makeSection(name, commentText("Connection Line"));
        _controls.color(
            section, commentText("Colour"), [this] { return connectionLineColor(); },
            [this](const QColor &color) { setConnectionLineColor(color); });
        _controls.number(
            section, commentText("Width"), 0, 20, [this] { return connectionLineWidth(); },
            [this](double width) { setConnectionLineWidth(width); });
        return section;
    };
    _connLineView = lineSection("connLineView");
    _connLineViewNEW = lineSection("connLineViewNEW");
    _loading = false;
}

void KPCommentInspector::buildFontControls(KPPaneSection *section)
{
    _fontsList = new QComboBox(section);
    _fontsList->setModel(FontList::fontsAttributedMenu(_fontsList));
    _fontFaces = new QComboBox(section);
    auto *fontSize = new WholeEntryDoubleSpinBox(section);
    fontSize->setRefusal(_controls.refusal());
    fontSize->setRange(1, 512);
    _fontSize = fontSize;
    section->form()->addRow(commentText("Font"), _fontsList);
    section->form()->addRow(commentText("Face"), _fontFaces);
    section->form()->addRow(commentText("Size"), _fontSize);
    // textActivated reports a user's choice and not a change made by code, so filling the two
    // lists writes no font. valueChanged also fires for setValue(), which is why
    // refreshFontControls() blocks the size box.
    QObject::connect(_fontsList, &QComboBox::textActivated, this,
        [this](const QString &family) { fontListAction(family); });
    QObject::connect(_fontFaces, &QComboBox::textActivated, this,
        [this](const QString &face) { fontFaceAction(face); });
    QObject::connect(_fontSize, &QDoubleSpinBox::valueChanged, this,
        [this](double size) { fontSizeAction(size); });
    _controls.onRefresh([this] { refreshFontControls(); });
    _controls.button(
        section, commentText("Fonts..."), [this] { showFontPanel(this); },
        [this] { return !_comments.isEmpty(); });
}

void KPCommentInspector::refreshFontControls()
{
    // Without the blocker on the size box, showing a font would run fontSizeAction() and write to
    // the comments. The range of 1 to 512 makes it visible: a 600 point font shows as 512, and
    // that 512 would be written back.
    const QSignalBlocker blockFamilies(_fontsList);
    const QSignalBlocker blockFaces(_fontFaces);
    const QSignalBlocker blockSize(_fontSize);
    const std::optional<QFont> font = floatingTitleFont();
    for (QWidget *control : { static_cast<QWidget *>(_fontsList),
             static_cast<QWidget *>(_fontFaces), static_cast<QWidget *>(_fontSize) })
        control->setEnabled(font.has_value());
    // Index -1 blanks the family list. The size box keeps its last number but is disabled, so it
    // can't be applied.
    if (!font) {
        _fontsList->setCurrentIndex(-1);
        _fontFaces->clear();
        return;
    }
    showFontInPopUps(_fontsList, _fontFaces, *font);
    _fontSize->setValue(font->pointSizeF());
}

QWidget *KPCommentInspector::inspectorView()
{
    using namespace commentinspectordetail;
    loadInterface();
    const qint32 type = KPPaneControls::activeInspectorType(controller());
    // The container is kept between calls and refilled, so the observer is added once per
    // container; invalidate() removes it again.
    if (!_containerView) {
        _containerView.reset(new KPInspectorView);
        _containerView->setGeometry(0, 0, 100, 100);
        platform::NotificationCenter::defaultCenter().addObserver(this,
            KPInspectorView::DidMoveToWindowNotification, _containerView.get(),
            [this](const platform::Notification &) { postUpdateControls(); });
    }
    _containerView->setNewLook(type != debugType);
    _shown.clear();
    KPDocumentNode *node = windowContext() ? windowContext()->documentNode() : nullptr;
    const bool isTemplate = node && node->isStyleTemplate();
    const bool format = type == formatType || type == debugType;
    // A style template gets neither name nor citations, so for the mind map type its list of
    // sections stays empty.
    if (type == debugType)
        _shown << _commentView;
    else if (type == mindMapType && !isTemplate)
        _shown << _commentPropView << _bibliographyView;
    if (format) {
        _shown << _commentTextView << _commentFrameView << _commentFillView;
        const Mixed<qint64> fill = commentFillMode();
        // Comments with different fill types count as 0: types 1 and 1 show the gradient set, 1
        // and 2 the solid one. A common value outside 0 to 2 adds no set.
        const qint64 fillType = fill.isValue() ? fill.value() : 0;
        if (fillType == 0)
            _shown << _commentFillSet1View;
        else if (fillType == 1)
            _shown << _commentFillSet2View;
        else if (fillType == 2)
            _shown << _commentFillSet3View;
        if (hasTargetNode())
            _shown << (type == debugType ? _connLineView : _connLineViewNEW);
    }
    KPPaneControls::fillContainer(_containerView, _holder.get(), _shown);
    updateControls();
    return _containerView;
}

QStringList KPCommentInspector::shownSectionNames() const
{
    QStringList names;
    for (QWidget *section : _shown)
        names << section->objectName();
    return names;
}

void KPCommentInspector::updateControls()
{
    if (_commentView)
        _controls.refresh();
}

void KPCommentInspector::invalidate()
{
    // Observing stops first, so document notices no longer reach the pane while its widgets are
    // taken down.
    selectionWillChange();
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, KPInspectorView::DidMoveToWindowNotification);
    // The container may hold sections: it goes first, then whatever is parked.
    _containerView.reset();
    _holder.reset();
    _commentView = nullptr;
    _inExportButtons.clear();
    // The refresh callbacks capture widgets deleted just above, so the old set has to go before
    // anything refreshes again.
    _controls = KPPaneControls();
}

// Selection and notices -----------------------------------------------------------------

void KPCommentInspector::selectionWillChange()
{
    // _observed is a QPointer and is null once the document is deleted, so removal is tried only
    // on a living one.
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = nullptr;
    _comments.clear();
    _lstyles.clear();
    // Forgetting the context makes currentStyles() read again for the new comments even if the
    // window still shows the same context.
    _stylesContext = nullptr;
}

void KPCommentInspector::selectionDidChange()
{
    // selectionWillChange() must have emptied the list, or old comments would mix with the new
    // ones.
    ZT_ASSERT_PARAM(_comments.isEmpty());
    KPWindowContext *window = windowContext();
    const KPSelection::Ptr selected = selection();
    if (window && selected) {
        for (KPNode *node : selected->allFloatingComments()) {
            // Failed casts stay out of the list. The notice handlers rely on this: they look up a
            // cast that may be null, and null is never found.
            if (auto *comment = qobject_cast<KPCommentNode *>(node))
                _comments << comment;
        }
    }
    KPLayoutContext *context = window ? window->layoutContext() : nullptr;
    // Styles aren't read here; currentStyles() does so at first use. Without comments or a context
    // the document isn't observed.
    if (context && !_comments.isEmpty()) {
        _observed = window->documentNode();
        if (_observed)
            _observed->addToObservers(this);
    }
    updateControls();
}

void KPCommentInspector::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    if (!_comments.contains(qobject_cast<KPCommentNode *>(node)))
        return;
    // The fill type decides which fill set is shown, and a refresh updates values without choosing
    // sections. The name is matched by its end, whatever prefix it has.
    if (property && property->propertyName().endsWith(QLatin1String(".filltype")))
        notifyInspectorViewUpdate();
    postUpdateControls();
}

void KPCommentInspector::notifiedOfCommentNodeChange(KPNode *comment, const QString &key)
{
    if (!_comments.contains(qobject_cast<KPCommentNode *>(comment)))
        return;
    // A target gained or lost shows or hides the connection line section, so the sections must be
    // chosen again. The refresh below also updates the export switch.
    if (key == QLatin1String("connection.targetRef"))
        notifyInspectorViewUpdate();
    postUpdateControls();
}

void KPCommentInspector::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    // The owner isn't examined, so a change to another object's citations refreshes the pane too.
    if (key == QLatin1String("citations"))
        postUpdateControls();
}

void KPCommentInspector::notifiedOfNodeDetach(KPNode *node)
{
    // _comments holds plain pointers, so the whole selection is dropped when one of its comments
    // is detached, even if the others remain.
    if (_comments.contains(qobject_cast<KPCommentNode *>(node)))
        setSelection(nullptr);
}
