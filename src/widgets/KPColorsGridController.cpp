/*
 * Shows a palette of colour swatches in a pop-up and reports the chosen colour to a delegate.
 * Colours come from a bundled property list or from groups handed to setItems(), are turned into
 * item dictionaries, and each group becomes one swatch grid, with a header above all but the
 * first. editColorWithPositioningView() fills, lays out and shows the pop-up; a chosen swatch
 * travels through colorItemAction() and chooseColor() to the delegate. Hiding the pop-up ends the
 * session: while _open is set, the event filter answers it by dropping the groups, their grids and
 * the delegate.
 */
#include "widgets/KPColorsGridController.h"

#include "foundation/graphics/ColorStrings.h"
#include "foundation/graphics/NSImageColorPane.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "widgets/WidgetHelpers.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString KeyColor = QStringLiteral("Color");
const QString KeyItems = QStringLiteral("Items");
const QString KeyName = QStringLiteral("Name");

bool isHexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isxdigit(c.unicode()); });
}

// Reads three or four comma-separated fractions from 0 to 1, spaces allowed. "1, 0.5, 0" gives an
// opaque orange because alpha starts at 1. A wrong count, a non-number or a value such as 255
// gives an invalid QColor, which callers test with isValid().
QColor colorFromRGBACommaString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 3 || parts.size() > 4)
        return {};
    float components[4] = { 0, 0, 0, 1 };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const float value = parts[i].trimmed().toFloat(&ok);
        if (!ok || value < 0 || value > 1)
            return {};
        components[i] = value;
    }
    return QColor::fromRgbF(components[0], components[1], components[2], components[3]);
}

QVariantMap groupNamed(const QString &name, const QVariantList &items)
{
    return { { KeyItems, items }, { KeyName, name } };
}

} // namespace

KPColorsGridController::KPColorsGridController(QObject *parent)
    : KPGridController(parent)
{
    setGridLayout(paletteLayout());
    setAnimatedHover(true);
    setTarget(this);
    // The action is given by name, so this string has to change along with the method's name.
    setAction("colorItemAction");
}

KPColorsGridController::~KPColorsGridController()
{
    // The pop-up takes the view with it; it reports to nobody on the way.
    if (_popover)
        _popover->removeEventFilter(this);
    // With _open cleared, popoverDidClose() returns at once and does no clean-up on members being
    // destroyed.
    _open = false;
    _popover.reset();
}

// The application object owns the shared controller, so a QApplication must exist before the first
// call. The QPointer turns null if the controller is deleted, and a later call then makes a new
// one.
KPColorsGridController *KPColorsGridController::sharedColorController()
{
    static QPointer<KPColorsGridController> shared;
    if (!shared) {
        shared = new KPColorsGridController(qApp);
        shared->view();
    }
    return shared;
}

KPGridLayout KPColorsGridController::paletteLayout()
{
    KPGridLayout layout;
    layout.maximumNumberOfColumns = 6;
    layout.interitemSpacing = 2;
    layout.lineSpacing = 2;
    layout.margins = QMargins(2, 2, 2, 2);
    // The same size as the preview pictures made in itemsFromColorslist(); change both together.
    // With six columns, 13 swatches take three rows, the last holding one.
    layout.itemSize = QSize(40, 20);
    return layout;
}

// Closing hides the pop-up, and the Hide event leads through eventFilter() to popoverDidClose(),
// where the clean-up happens. _open is set only after the pop-up was created, so the pointer is
// not null here.
void KPColorsGridController::close(QObject *)
{
    if (_open)
        _popover->close();
}

QColor KPColorsGridController::colorFromPaletteString(const QString &text)
{
    if (!text.startsWith(QLatin1Char('#')))
        return colorFromRGBACommaString(text);
    // Seven characters are "#" and six digits, nine are "#" and eight. Short forms such as "#FFF"
    // are refused with an invalid colour.
    if ((text.size() != 7 && text.size() != 9) || !isHexDigits(QStringView(text).mid(1)))
        return {};
    return NSColorFromHexRGB(text);
}

QList<QColor> KPColorsGridController::defColors()
{
    // Read once and kept while the program runs. An empty result is kept as well, so a failed read
    // is not tried again.
    static const QList<QColor> colors = [] {
        const QString path = platform::Bundle::main().pathForResource(
            QStringLiteral("palette-short"), QStringLiteral("plist"));
        QList<QColor> list;
        for (const QVariant &entry : platform::PropertyList::readFile(path).toList()) {
            const QColor color = colorFromPaletteString(entry.toString());
            if (color.isValid())
                list.append(color);
        }
        if (list.isEmpty())
            qWarning("The default palette \"palette-short\" is missing or holds no colour");
        return list;
    }();
    return colors;
}

QVariantList KPColorsGridController::defColorItems()
{
    // Built on first use, so the tool tips keep the language that was in force then.
    static const QVariantList items = [] {
        QVariantList colors;
        for (const QColor &color : defColors())
            colors.append(color);
        return itemsFromColorslist(colors);
    }();
    return items;
}

// Accepts QColor values and palette strings side by side. Entries that give no valid colour are
// left out, so item indexes can differ from those of the input: of five entries with a bad second
// one, the third becomes item 1.
QVariantList KPColorsGridController::itemsFromColorslist(const QVariantList &colors)
{
    QVariantList items;
    for (const QVariant &entry : colors) {
        QColor color;
        if (entry.typeId() == QMetaType::QColor)
            color = entry.value<QColor>();
        else if (entry.typeId() == QMetaType::QString)
            color = colorFromPaletteString(entry.toString());
        if (!color.isValid())
            continue;
        // Zero alpha counts as clear whatever the red, green and blue values are.
        const bool clear = color.alpha() == 0;
        items.append(QVariantMap { { KeyColor, color },
            { QStringLiteral("Icon"),
                clear ? ColorPane::imageClearColor()
                      : ColorPane::imagePreviewFromColor(color, QSize(40, 20)) },
            { QStringLiteral("Tooltip"),
                clear ? platform::Bundle::main().localizedString(QStringLiteral("Clear"))
                      : NSStringFromColor(color) } });
    }
    return items;
}

QWidget *KPColorsGridController::loadView()
{
    auto *view = new QWidget;
    _sectionsView = new QWidget(view);
    return view;
}

void KPColorsGridController::setItems(const QVariantList &groups)
{
    // Before the view is loaded the groups are only stored; editColorWithPositioningView() builds
    // the grids later.
    KPGridController::setItems(groups);
    if (isViewLoaded())
        rebuildSections();
}

void KPColorsGridController::rebuildSections()
{
    qDeleteAll(_sections);
    qDeleteAll(_headers);
    _sections.clear();
    _headers.clear();
    const QVariantList groups = items();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QVariantMap group = groups[i].toMap();
        QLabel *header = nullptr;
        if (i > 0) {
            header = new QLabel(group.value(KeyName).toString(), _sectionsView);
            header->show();
        }
        // The first group adds a null header, so that _headers and _sections keep the same
        // indexes.
        _headers.append(header);
        auto *section = new KPCollectionView(KPCollectionView::ItemKind::Swatch, _sectionsView);
        configureCollectionView(section);
        section->setSelectable(true);
        section->setContent(group.value(KeyItems).toList());
        section->show();
        // Escape in a swatch grid only deselects; in the pop-up it dismisses.
        section->installEventFilter(this);
        // One swatch is chosen in the whole palette.
        connect(section, &KPCollectionView::selectionIndexesChanged, this,
            [this](KPCollectionView *changed) {
                // Deselecting the other grids can bring this handler back with an empty selection.
                // Stopping here keeps that from clearing the swatch just chosen.
                if (changed->selectionIndexes().isEmpty())
                    return;
                for (KPCollectionView *other : std::as_const(_sections)) {
                    if (other != changed)
                        other->deselectAll();
                }
            });
        _sections.append(section);
    }
    // adjustUI() returns at once unless the flag is set, so the flag comes first.
    setNeedsAdjust();
    adjustUI();
}

QLabel *KPColorsGridController::headerForSection(int section) const
{
    return section >= 0 && section < _headers.size() ? _headers[section] : nullptr;
}

// The widest group sets the width and the heights add up. Two groups 26 and 48 high need 74 plus
// one headerHeight. adjustUI() stacks the grids by the same sums, so a change to one must be made
// in the other.
QSize KPColorsGridController::collectionViewContentSize() const
{
    QSize content(0, 0);
    const QVariantList groups = items();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QSize section = gridLayout().contentSizeForItemCount(
            int(groups[i].toMap().value(KeyItems).toList().size()));
        content.setWidth(std::max(content.width(), section.width()));
        content.setHeight(content.height() + section.height() + (i > 0 ? headerHeight : 0));
    }
    return content;
}

void KPColorsGridController::adjustUI()
{
    if (!needsAdjust())
        return;
    view();
    const QSize content = collectionViewContentSize();
    int y = 0;
    for (qsizetype i = 0; i < _sections.size(); ++i) {
        if (QLabel *header = _headers[i]) {
            header->setGeometry(2, y, content.width() - 2, headerHeight);
            y += headerHeight;
        }
        const QSize section = gridLayout().contentSizeForItemCount(_sections[i]->numberOfItems());
        _sections[i]->setGeometry(0, y, content.width(), section.height());
        y += section.height();
    }
    const int margin = viewMargin();
    _sectionsView->setGeometry(QRect(QPoint(margin, margin), content));
    // The margin counts on both sides: a margin of 5 around 250 by 60 gives a view of 260 by 70.
    _view->setFixedSize(content + QSize(2 * margin, 2 * margin));
}

void KPColorsGridController::editColorWithPositioningView(const QColor &, QWidget *view)
{
    if (!_popover) {
        _popover = std::make_unique<QWidget>(nullptr, Qt::Popup);
        auto *layout = new QVBoxLayout(_popover.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(this->view());
        _popover->installEventFilter(this);
    }
    // Closing empties the groups, so the default palette comes back at the next opening unless
    // setItems() was called before it. Otherwise the grids are rebuilt only when their number
    // differs from that of the groups.
    if (items().isEmpty())
        setItems({ groupNamed(QStringLiteral("Default"), defColorItems()) });
    else if (_sections.size() != items().size())
        rebuildSections();
    // The view needs its fixed size before the pop-up adjusts to it, and the placement below
    // relies on the pop-up's size.
    setNeedsAdjust();
    adjustUI();
    _popover->adjustSize();
    // A well near the screen's edge would show only part of the palette:
    // it opens above the well when there is no room below, and slides
    // sideways to stay whole.
    if (view)
        _popover->move(PopupPlacement::originBelow(view, _popover->size()));
    _open = true;
    _popover->show();
    // The popup's style gives it its final size only once shown.
    if (view)
        _popover->move(PopupPlacement::originBelow(view, _popover->size()));
    // The keyboard works the swatches at once.
    if (!_sections.isEmpty())
        _sections.first()->setFocus();
}

bool KPColorsGridController::eventFilter(QObject *watched, QEvent *event)
{
    // Watching for Hide catches a click outside the pop-up as well as close().
    if (_popover && watched == _popover.get() && event->type() == QEvent::Hide)
        popoverDidClose();
    if (_open && event->type() == QEvent::KeyPress
        && _sections.contains(qobject_cast<KPCollectionView *>(watched))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape with Shift, Control or Alt goes on to the grid as usual.
        if (key->key() == Qt::Key_Escape
            && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            close();
            return true;
        }
    }
    return KPGridController::eventFilter(watched, event);
}

void KPColorsGridController::popoverDidClose()
{
    if (!_open)
        return;
    // Cleared first, so a further Hide does nothing. The delegate is dropped too and has to be set
    // anew for each opening.
    _open = false;
    setItems({});
    _delegate = nullptr;
}

void KPColorsGridController::colorItemAction(QObject *sender)
{
    if (const auto *item = qobject_cast<KPCollectionViewItem *>(sender))
        chooseColor(item->representedObject().value(KeyColor).value<QColor>());
}

// Does not close the pop-up, so several colours can be tried in turn. Without a delegate of the
// right type the choice goes nowhere.
void KPColorsGridController::chooseColor(const QColor &color)
{
    if (auto *delegate = dynamic_cast<KPColorsGridControllerDelegate *>(_delegate.data()))
        delegate->colorControllerDidChooseColor(this, color);
}

// White is also the answer when nothing is selected or the pop-up has closed, so it doesn't prove
// that a white swatch is chosen.
QColor KPColorsGridController::selectedColor() const
{
    for (KPCollectionView *section : _sections) {
        const QList<int> selected = section->selectionIndexes();
        if (!selected.isEmpty())
            return section->itemAt(selected.first()).value(KeyColor).value<QColor>();
    }
    return Qt::white;
}

// Selects the first match in group order and clears the rest; without a match nothing stays
// selected. It needs the grids already built. QColor's comparison is exact and includes alpha and
// the colour model, so an HSV colour doesn't match an RGB swatch that looks the same.
void KPColorsGridController::selectColor(const QColor &color)
{
    bool found = false;
    for (KPCollectionView *section : std::as_const(_sections)) {
        section->deselectAll();
        for (int i = 0; !found && i < section->numberOfItems(); ++i) {
            if (section->itemAt(i).value(KeyColor).value<QColor>() == color) {
                section->selectItem(i);
                found = true;
            }
        }
    }
}
