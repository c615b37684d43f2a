/*
 * Builds and runs one editor row for a filter condition, with controls chosen once from the kind
 * passed to the constructor. User input travels from a control through a change method to the
 * condition's setters, and change notices from the document bring it back through
 * notifiedOfFilterNodeChange to updateControls. The _updating flag is raised while controls are
 * being filled, so that showing a value is not mistaken for an edit. Date rows share one
 * formatter, which setupTimescale must bring in line with the document and the condition before
 * dates are read or shown.
 */
#include "inspectors/KPFilterNodeView.h"

#include "dates/QNGeologicalDateTime.h"
#include "foundation/QNAlertPanel.h"
#include "inspectors/KPFilterInspector.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterNode.h"
#include "model/KPSelection.h"
#include "platform/Bundle.h"
#include "widgets/QNCustomButton.h"
#include "widgets/QNDateTimeField.h"
#include "widgets/QNMatrix.h"
#include "window/KPWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace filternodeviewdetail {

QString rowText(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("FilterInspector"));
}

// Pairs a model code with an untranslated title. The code becomes the combo box item's data, so
// choices are found by code and not by position or by translated text.
struct Choice
{
    qint32 tag;
    const char *title;
};

// The operators each kind of condition offers; the tags are the operator
// codes the model knows.
QList<Choice> operatorsFor(KPFilterNodeView::Kind kind)
{
    // A negated operator has the code of its plain form plus 100: 0 is "contains" and 100 "does
    // not contain", 4 is "is after" and 104 "is not after". A tag goes to the condition's setOp
    // unchanged, so it must remain a code the model understands.
    switch (kind) {
    case KPFilterNodeView::TextKind:
        return { { 0, "contains" }, { 1, "begins with" }, { 2, "ends with" }, { 3, "is" },
            { 100, "does not contain" }, { 103, "is not" } };
    case KPFilterNodeView::DateKind:
        return { { 3, "is" }, { 4, "is after" }, { 5, "is before" }, { 104, "is not after" },
            { 105, "is not before" } };
    case KPFilterNodeView::IconsKind:
        return { { 0, "contains" }, { 3, "is exactly" }, { 100, "does not contain" } };
    case KPFilterNodeView::PlaceholderKind:
        break;
    }
    return {};
}

// The same list serves text, date and icon rows, so a user can switch a condition to a type that
// needs another kind of row. Titles are kept as keys here and translated when fill() adds them to
// a box.
const QList<Choice> &types()
{
    static const QList<Choice> list { { KPFilterNode::BranchTextType, "Topic Text" },
        { KPFilterNode::BranchCommentType, "Comment" },
        { KPFilterNode::StartDateType, "Start Date" }, { KPFilterNode::EndDateType, "End Date" },
        { KPFilterNode::BranchIconsType, "Icons" } };
    return list;
}

void fill(QComboBox *box, const QList<Choice> &choices)
{
    for (const Choice &choice : choices)
        box->addItem(rowText(choice.title), choice.tag);
}

// Accepts a null box, since placeholder rows have no pop-ups. A tag that is not in the list makes
// findData return -1, which leaves the box with nothing selected. Setting the index from code does
// not emit activated, so no edit results.
void selectTag(QComboBox *box, qint32 tag)
{
    if (box)
        box->setCurrentIndex(box->findData(tag));
}

// The sidebar is narrower than a row's texts at a large desktop font: a
// pop-up or button may give up most of its text rather than push the row's
// "+" out of sight.
template <typename Control> Control *shrinkable(Control *control)
{
    QStyleOptionComboBox option;
    option.initFrom(control);
    const int arrow = control->style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, control);
    // Leaves room for about three characters and the arrow: with an average character width of 7
    // and an extent of 16 the minimum is 37 pixels. The control is returned so that the call can
    // wrap its construction.
    control->setMinimumWidth(control->fontMetrics().averageCharWidth() * 3 + arrow);
    return control;
}

QToolButton *smallButton(QWidget *parent, const QString &title, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

// The icon's picture for a grid cell; a null image for an icon that
// neither the document nor the installed library has.
QImage iconImage(KPDocumentNode *document, const QString &name)
{
    if (!document)
        return {};
    KPDocumentIconsStorage *library = KPDocumentIconsStorage::installed();
    // The library pointer may be null, in which case the document's own icons alone decide. The
    // picture is requested just for a known name, and constructIconsMatrix treats a null image as
    // a missing icon.
    const bool known = document->iconItemForId(name) || (library && library->hasIconForName(name));
    return known ? document->iconImageForId(name) : QImage();
}

QPixmap missingIconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    // The one-pixel pen is centred on the rectangle's edge, hence the half-pixel inset: at size 19
    // the edge runs from 0.5 to 18.5 and the stroke stays within the pixmap.
    painter.drawRect(QRectF(0.5, 0.5, size - 1, size - 1));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

} // namespace filternodeviewdetail

using namespace filternodeviewdetail;

// Topic text and comments share one kind of row, as do start and end dates. Any other type,
// including the -1 of an unbound row, maps to the placeholder.
KPFilterNodeView::Kind KPFilterNodeView::kindForType(qint32 type)
{
    switch (type) {
    case KPFilterNode::BranchTextType:
    case KPFilterNode::BranchCommentType:
        return TextKind;
    case KPFilterNode::StartDateType:
    case KPFilterNode::EndDateType:
        return DateKind;
    case KPFilterNode::BranchIconsType:
        return IconsKind;
    default:
        return PlaceholderKind;
    }
}

int KPFilterNodeView::iconsMatrixRows(int count)
{
    // Rounds up to whole rows. With 7 columns, 7 icons give 13 / 7 = 1 row and 8 icons give 14 / 7
    // = 2; a zero or negative count gives no rows.
    return count <= 0 ? 0 : (count + iconsColumns - 1) / iconsColumns;
}

QSize KPFilterNodeView::iconsMatrixSize(int count)
{
    const int rows = iconsMatrixRows(count);
    // There is one more gap than there are rows, because the margins above and below count too.
    // Two rows need 2 * 22 + 3 * 3 = 53 pixels; with no icons a strip of 3 pixels remains.
    return QSize(iconsMatrixWidth, rows * iconCellSize + (rows + 1) * iconCellGap);
}

KPFilterNodeView::KPFilterNodeView(Kind kind, QWidget *parent)
    : KPInspectorBoxView(parent)
    , _kind(kind)
{
    buildControls();
}

KPFilterNodeView::~KPFilterNodeView()
{
    // The document was handed this row as an observer, so the registration has to end before the
    // row is gone.
    observe(false);
}

// Runs once, from the constructor. Controls that do not belong to the row's kind stay null, which
// is why other methods test the pointers before using them.
void KPFilterNodeView::buildControls()
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 4, 8, 6);
    rows->setSpacing(3);
    auto *top = new QHBoxLayout;
    rows->addLayout(top);
    _deleteButton = smallButton(this, QStringLiteral("−"), rowText("Remove Condition"));
    _addButton = smallButton(this, QStringLiteral("+"), rowText("Add Condition"));
    connect(_deleteButton, &QAbstractButton::clicked, this, [this] { removeFilter(); });
    connect(_addButton, &QAbstractButton::clicked, this, [this] { addFilter(); });

    // A placeholder row still offers its add and remove buttons, so a condition that cannot be
    // edited here can still be deleted. The early return leaves the pop-ups and the logic box
    // null.
    if (_kind == PlaceholderKind) {
        _placeholder = new QLabel(rowText("No view for filter"), this);
        _placeholder->setEnabled(false);
        top->addWidget(_placeholder, 1);
        top->addWidget(_deleteButton);
        top->addWidget(_addButton);
        return;
    }

    _logicButton = new QCheckBox(rowText("And"), this);
    _logicButton->setToolTip(rowText("On: and the conditions before; off: or"));
    // Unlike activated on the pop-ups, toggled also fires when setChecked is called from code. The
    // _updating test in changeFilterLogic keeps such a refresh from becoming an edit.
    connect(_logicButton, &QCheckBox::toggled, this, [this](bool on) { changeFilterLogic(on); });
    _typePopUp = shrinkable(new QComboBox(this));
    fill(_typePopUp, types());
    connect(_typePopUp, &QComboBox::activated, this,
        [this](int index) { changeFilterType(_typePopUp->itemData(index).toInt()); });
    _operatorPopUp = shrinkable(new QComboBox(this));
    fill(_operatorPopUp, operatorsFor(_kind));
    connect(_operatorPopUp, &QComboBox::activated, this,
        [this](int index) { changeFilterOperator(_operatorPopUp->itemData(index).toInt()); });
    top->addWidget(_logicButton);
    top->addWidget(_typePopUp, 1);
    top->addWidget(_deleteButton);
    top->addWidget(_addButton);

    auto *bottom = new QHBoxLayout;
    rows->addLayout(bottom);
    bottom->addWidget(_operatorPopUp);
    switch (_kind) {
    case TextKind:
        _valueControl = new QLineEdit(this);
        // Every keystroke reaches the condition, so the map follows the typing.
        connect(_valueControl, &QLineEdit::textEdited, this,
            [this](const QString &typed) { changeFilterValue(typed); });
        bottom->addWidget(_valueControl, 1);
        break;
    case DateKind:
        _dateField = new QLineEdit(this);
        _dateField->setPlaceholderText(rowText("Date"));
        {
            // The shared date picker pops up while the date is edited; its
            // check boxes say how much of the date the condition holds.
            auto *picker = new QNDateTimeField(_dateField, [this] {
                setupTimescale();
                return _formatter;
            });
            // Weekly and daily display texts do not read back: edit the date
            // the condition holds.
            picker->setDateSource([this]() -> std::optional<QNDateTime> {
                const auto *date = _filter ? std::get_if<QNDateTime>(&_filter->value()) : nullptr;
                return date ? std::optional<QNDateTime>(*date) : std::nullopt;
            });
            connect(picker, &QNDateTimeField::edited, this, [this, picker] {
                const int resolution = picker->cell()->dateFormatter().dateResolution();
                // The resolution must reach the condition before commitDate runs, since commitDate
                // reloads the formatter from the condition and would otherwise read the text at
                // the old resolution. A resolution of -1 leaves the condition's own in place.
                if (_filter && !_updating && resolution != -1)
                    _filter->setFormatResolution(resolution);
                commitDate();
            });
        }
        bottom->addWidget(_dateField, 1);
        break;
    case IconsKind: {
        _addIconButton = shrinkable(
            smallButton(this, rowText("Add Icon"), rowText("Add an icon to the condition")));
        _clearValueButton
            = shrinkable(smallButton(this, rowText("Clear"), rowText("Remove every icon")));
        connect(_addIconButton, &QAbstractButton::clicked, this, [this] { addIconToFilter(); });
        connect(_clearValueButton, &QAbstractButton::clicked, this, [this] { cleanAllAction(); });
        bottom->addWidget(_addIconButton);
        bottom->addWidget(_clearValueButton);
        bottom->addStretch(1);
        _iconsMatrix = new QNMatrix(this);
        _iconsMatrix->setObjectName(QStringLiteral("kpfilter_iconsMatrix"));
        _iconsMatrix->setContentsMargins(iconCellGap, iconCellGap, iconCellGap, iconCellGap);
        _iconsMatrix->setIntercellSpacing(iconCellGap);
        _iconsMatrix->setFixedSize(iconsMatrixSize(0));
        rows->addWidget(_iconsMatrix);
        break;
    }
    case PlaceholderKind:
        break;
    }
}

void KPFilterNodeView::setInspector(KPFilterInspector *inspector)
{
    _inspector = inspector;
}

// Binding the same condition again does nothing, so a plain refresh has to go through
// updateControls. The condition is replaced before observe(true), which registers for whatever
// _filter holds. After unbinding, updateControls returns early and the controls keep their last
// contents.
void KPFilterNodeView::setFilter(const std::shared_ptr<KPFilterNode> &filter)
{
    if (filter == _filter)
        return;
    observe(false);
    _filter = filter;
    _type = filter ? filter->type() : -1;
    observe(true);
    updateControls();
}

// Each call first drops the earlier registration, so the row is registered with at most one
// document. That document is remembered in _observed, so removal goes to the one that was
// registered with, whatever the condition reports by then. A condition without a document is not
// observed.
void KPFilterNodeView::observe(bool on)
{
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = on && _filter ? _filter->documentNode() : nullptr;
    if (_observed)
        _observed->addObserverForTarget(this, _filter.get());
}

KPDocumentNode *KPFilterNodeView::document() const
{
    return _filter ? _filter->documentNode() : nullptr;
}

void KPFilterNodeView::setMainFilter(bool mainFilter)
{
    // Takes effect at the next updateControls, which disables the AND/OR box for the main filter.
    _mainFilter = mainFilter;
}

void KPFilterNodeView::updateControls()
{
    if (!_filter)
        return;
    // Stays set until the end of the method. Without it, setChecked below would pass through
    // changeFilterLogic as though the user had clicked. An early return added in between would
    // leave the row ignoring later edits.
    _updating = true;
    KPFilterNode *group = _filter->parentFilter();
    // The last condition of a group cannot be removed: with two conditions the button is enabled,
    // with one it is not. A condition outside any group has both buttons disabled.
    _deleteButton->setEnabled(group && group->filters().size() > 1);
    // While the group still has an empty condition, no further one can be added from this row.
    _addButton->setEnabled(group && !group->hasEmptyFilter());
    selectTag(_typePopUp, _filter->type());
    selectTag(_operatorPopUp, _filter->op());
    if (_logicButton) {
        _logicButton->setChecked(_filter->logicalAnd());
        _logicButton->setEnabled(!_mainFilter);
    }
    // Both the control and the type are tested, because the condition's type can change while the
    // row still has the controls of its old kind.
    if (_dateField
        && (_filter->type() == KPFilterNode::StartDateType
            || _filter->type() == KPFilterNode::EndDateType)) {
        setupTimescale();
        // A field with the focus is left alone so that a half-typed date is not overwritten by a
        // refresh.
        if (!_dateField->hasFocus())
            _dateField->setText(conditionDateText());
    } else if (_iconsMatrix && _filter->type() == KPFilterNode::BranchIconsType) {
        constructIconsMatrix();
    } else if (_valueControl) {
        // Typing keeps its cursor: only a value changed elsewhere is shown anew.
        const QString value = _filter->valueDescription();
        if (_valueControl->text() != value)
            _valueControl->setText(value);
    }
    _updating = false;
}

// Formats with _formatter as it stands, so setupTimescale has to run first, as updateControls and
// commitDate both see to.
QString KPFilterNodeView::conditionDateText() const
{
    const auto *date = _filter ? std::get_if<QNDateTime>(&_filter->value()) : nullptr;
    return date ? _formatter.stringForObjectValue(QVariant::fromValue(*date)) : QString();
}

// The display format follows the document's time scale, with 0 standing in when there is no
// document, while the resolution comes from the condition itself.
void KPFilterNodeView::setupTimescale()
{
    KPDocumentNode *node = document();
    _formatter.setFormatType(
        QNDateTimeFormatter::formatTypeForScale(node ? node->timeScaleType() : 0));
    if (_filter)
        _formatter.setDateResolution(_filter->formatResolution());
}

void KPFilterNodeView::constructIconsMatrix()
{
    // The condition's names are shown as they are: a name the document no
    // longer has shows as missing, and nothing is taken out of the condition.
    const QStringList names = _filter->iconNames();
    const int rows = iconsMatrixRows(int(names.size()));
    const int cells = rows * iconsColumns;
    // Cells are reused between refreshes, and surplus ones are deleted from the end so that the
    // rest keep their positions. The grid is filled to whole rows: 9 names need 2 rows and
    // therefore 14 cells.
    while (_iconCells.size() > cells)
        delete _iconCells.takeLast();
    while (_iconCells.size() < cells) {
        // An image-only toggle without a mixed state or a border.
        auto *cell = new QNCustomButton({}, _iconsMatrix);
        cell->setCheckable(true);
        cell->setFlat(true);
        cell->setFixedSize(iconCellSize, iconCellSize);
        cell->setIconSize(QSize(iconImageSize, iconImageSize));
        // The current count is the new cell's index, so it must be read before the append. Index 9
        // lands in row 1, column 2.
        const int index = int(_iconCells.size());
        _iconsMatrix->addCell(cell, index / iconsColumns, index % iconsColumns);
        _iconCells.append(cell);
    }
    KPDocumentNode *node = document();
    for (int index = 0; index < cells; ++index) {
        QNCustomButton *cell = _iconCells.at(index);
        // A reused cell may still carry another icon, tooltip or state, so everything is reset
        // before it is filled. Cells past the last name stay blank and disabled, like the last 5
        // of 14 when there are 9 names.
        cell->setEnabled(false);
        cell->setChecked(false);
        cell->setState(QNCustomButton::Off);
        cell->setMixColor({});
        cell->setMarkerColor({});
        cell->setOnColor({});
        cell->setIcon(QIcon());
        cell->setToolTip(QString());
        cell->setProperty("iconName", QVariant());
        cell->setProperty("missing", false);
        if (index >= names.size())
            continue;
        const QString &name = names.at(index);
        const QImage image = iconImage(node, name);
        cell->setEnabled(true);
        cell->setProperty("iconName", name);
        if (image.isNull()) {
            cell->setIcon(missingIconPixmap(iconImageSize));
            // The property marks the cell as missing, and the tooltip gives the name that could
            // not be found, so the user can tell which icon the condition refers to.
            cell->setProperty("missing", true);
            cell->setToolTip(rowText("Missing icon: %1").arg(name));
        } else {
            cell->setIcon(QPixmap::fromImage(image.scaled(
                iconImageSize, iconImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            cell->setToolTip(name);
        }
    }
    _iconsMatrix->setFixedSize(iconsMatrixSize(int(names.size())));
    updateGeometry();
}

// Reads the field's text and passes a valid date on to changeFilterValue. The formatter is set up
// first because both the comparison with the shown text and the parsing depend on it.
void KPFilterNodeView::commitDate()
{
    if (_updating || !_filter || !_dateField)
        return;
    setupTimescale();
    QVariant typed;
    QString error;
    const QString text = _dateField->text().trimmed();
    // The date as shown and not typed over (Return again after a commit):
    // weekly and daily display texts do not read back.
    if (!text.isEmpty() && text == conditionDateText().trimmed())
        return;
    // Parsing must both succeed and yield a valid value; otherwise control falls through to
    // restoring the old date.
    if (_formatter.getObjectValue(&typed, text, &error) && typed.isValid()) {
        changeFilterValue(typed);
        return;
    }
    // The condition keeps its date; an emptied field shows it again, and
    // text that is no date is refused aloud rather than passed over.
    updateControls();
    // Needed in addition to updateControls, which skips the field while it has the focus. The
    // alert then quotes the rejected text from the copy taken earlier, as the field no longer
    // holds it.
    _dateField->setText(conditionDateText());
    if (!text.isEmpty())
        QNRunCriticalAlertPanel(rowText("Invalid value"),
            rowText("\"%1\" is not a date.").arg(text), rowText("OK"));
}

// Actions ----------------------------------------------------------------------------------

void KPFilterNodeView::addFilter()
{
    KPFilterNode *group = _inspector ? _inspector->selectedFilter() : nullptr;
    if (!group)
        return;
    // The condition gets its type before it joins the group, so it is already a text condition
    // when the group receives it.
    auto condition = std::make_shared<KPFilterNode>();
    condition->setType(KPFilterNode::BranchTextType);
    group->addFilter(condition);
}

void KPFilterNodeView::removeFilter()
{
    KPFilterNode *group = _inspector ? _inspector->selectedFilter() : nullptr;
    if (!group || !_filter)
        return;
    // The row may go with the refresh the removal brings: keep the condition.
    const std::shared_ptr<KPFilterNode> condition = _filter;
    group->removeFilter(condition);
}

// Does not adapt the row's controls itself; that is left to the handling of a "type" notice in
// notifiedOfFilterNodeChange.
void KPFilterNodeView::changeFilterType(qint32 type)
{
    if (!_updating && _filter)
        _filter->setType(type);
}

void KPFilterNodeView::changeFilterOperator(qint32 op)
{
    if (!_updating && _filter)
        _filter->setOp(op);
}

void KPFilterNodeView::changeFilterLogic(bool logicalAnd)
{
    // The comparison prevents needless work: the notice below is sent unconditionally, so an
    // unchanged flag would otherwise cause another round of filtering.
    if (_updating || !_filter || _filter->logicalAnd() == logicalAnd)
        return;
    _filter->setLogicalAnd(logicalAnd);
    // The flag is stored without a notice of its own; the map filters again
    // on this one.
    _filter->notifyChange(QStringLiteral("logicalAnd"));
}

// What is accepted depends on the row's kind and not on the condition's type. A value of the wrong
// type changes nothing, but the controls are still refreshed.
void KPFilterNodeView::changeFilterValue(const QVariant &value)
{
    if (_updating || !_filter)
        return;
    // Holds the condition through all the setter calls, even if a notice sent by one of them
    // rebinds the row.
    const std::shared_ptr<KPFilterNode> condition = _filter;
    if (_kind == DateKind) {
        std::optional<QNDateTime> date;
        // The exact type is required, so a value that could merely be converted to a date is not
        // taken for one. A geological date is wrapped in a QNDateTime in the branch that follows.
        if (value.canConvert<QNDateTime>() && value.metaType() == QMetaType::fromType<QNDateTime>())
            date = value.value<QNDateTime>();
        else if (value.metaType() == QMetaType::fromType<QNGeologicalDateTime>())
            date = QNDateTime(value.value<QNGeologicalDateTime>());
        if (date) {
            // An unnamed condition is named after the first date it is given. Later dates leave
            // that name as it is, because it is no longer empty.
            if (condition->name().isEmpty())
                condition->setName(_formatter.stringForObjectValue(value));
            condition->setValue(*date);
        }
    } else if (_kind == IconsKind) {
        if (value.metaType() == QMetaType::fromType<QStringList>()) {
            // As with dates, a name is supplied just when there is none, so an existing one
            // survives changes to the icons.
            if (condition->name().isEmpty())
                condition->setName(rowText("Icon"));
            condition->setValue(value.toStringList());
        }
    } else if (_kind == TextKind) {
        condition->setValue(value.toString());
    }
    updateControls();
}

void KPFilterNodeView::addIconToFilter()
{
    KPWindowController *window = _inspector ? _inspector->controller() : nullptr;
    if (!window || !_filter || !_addIconButton)
        return;
    // The button's geometry is relative to its parent, which is this row, so the row has to be the
    // view passed along with it. The condition is wrapped in a selection as the target for the
    // icons.
    window->showIconsForView(
        this, _addIconButton->geometry(), KPSelection::selectionWithNode(_filter.get()), true);
}

void KPFilterNodeView::cleanAllAction()
{
    // The type is checked as well as the pointer, since the condition may have changed type while
    // this icon row is still shown.
    if (_filter && _filter->type() == KPFilterNode::BranchIconsType)
        _filter->removeAllIcons();
}

void KPFilterNodeView::notifiedOfFilterNodeChange(KPNode *filter, const QString &key)
{
    // The pointers are compared because a notice may concern a different node; one for another
    // condition leaves this row untouched.
    if (filter != _filter.get())
        return;
    // Another type may need a row of another kind: the pane decides.
    if (key == QLatin1String("type")) {
        // The row does not refresh itself here, as its controls may no longer suit the new type.
        // Without a pane nothing happens. Any other key is handled in place by updateControls.
        if (_inspector)
            _inspector->postUpdateControls();
        return;
    }
    updateControls();
}
