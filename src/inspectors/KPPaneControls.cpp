/*
 * Builds the form rows of the panes and keeps them in step with the model through callbacks. The
 * factory methods add a control to a section's form, connect its edit signal to the setter and
 * store a refresher that calls the getter; refresh() runs the refreshers in the order they were
 * added. showsState turns a Mixed value into the control's enabled state and tells whether there
 * is one value to show. Separate helpers fill the font pop-ups, move sections between containers
 * and ask for picture files.
 */
#include "inspectors/KPPaneControls.h"

#include "foundation/QNAlertPanel.h"
#include "foundation/text/FontList.h"
#include "inspectors/KPInspectorController.h"
#include "inspectors/KPInspectorView.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "scheduling/formatters/KPTypedTaskValues.h"
#include "views/KPWindowControlling.h"
#include "widgets/QNColorWell.h"
#include "widgets/QNFlexibleSlider.h"
#include "widgets/QNPaletteColorWell.h"
#include "window/KPInspectorManaging.h"
#include "window/KPWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace panecontrolsdetail {

// Shows a mixed value's state on its control: enabled only for values and
// for multiple values, which a user may overwrite.
template <class T> bool showsState(QWidget *control, const Mixed<T> &value)
{
    // An unset value also keeps the control enabled but returns false, so the caller shows its
    // blank form and the user can still enter something.
    control->setEnabled(value.isValue() || value.isMultiple() || value.isUnset());
    return value.isValue();
}

WholeEntry::Reader wholeNumber(std::optional<qint64> (*read)(const QString &, QString *))
{
    // WholeEntry readers answer doubles, so a whole number is widened here. A failed read stays
    // nullopt, and why goes straight through to the wrapped reader.
    return [read](const QString &text, QString *why) -> std::optional<double> {
        const std::optional<qint64> value = read(text, why);
        return value ? std::optional<double>(double(*value)) : std::nullopt;
    };
}

} // namespace panecontrolsdetail

using panecontrolsdetail::showsState;

void showFacesOfFamily(QComboBox *faces, const QString &family)
{
    // Replacing the model changes the pop-up's current index, so a caller has to select the face
    // after this, as showFontInPopUps does.
    if (QStandardItemModel *menu = FontList::facesAttributedMenuForFamily(family, faces))
        faces->setModel(menu);
    else
        faces->clear();
}

void showFontInPopUps(QComboBox *families, QComboBox *faces, const QFont &font)
{
    const QString family = FontList::shownFamilyForName(font.family());
    int index = families->findText(family);
    // A family missing from the list is appended: with 12 entries it lands at index 12, which is
    // count() - 1 after the addition.
    if (index < 0) {
        families->addItem(family);
        index = families->count() - 1;
    }
    families->setCurrentIndex(index);
    // The dynamic property records the family the face list was last filled for, so refreshing
    // with the same family keeps the list. It is unset at first and reads as an empty string, so
    // the first named family fills the list.
    if (faces->property("family").toString() != family) {
        showFacesOfFamily(faces, family);
        faces->setProperty("family", family);
    }
    const QString face = KPFont::faceName(font);
    int faceIndex = faces->findText(face);
    // An empty face name is not added. If it is not found either, the index stays -1 and the
    // pop-up shows no face.
    if (faceIndex < 0 && !face.isEmpty()) {
        faces->addItem(face);
        faceIndex = faces->count() - 1;
    }
    faces->setCurrentIndex(faceIndex);
}

void showFontPanelOfWindow(KPWindowController *window, QObject *sender)
{
    if (!window)
        return;
    if (QWidget *map = window->documentView())
        map->setFocus(Qt::OtherFocusReason);
    window->showFontPanel(sender);
}

KPPaneSection::KPPaneSection(QWidget *parent, const QString &title)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    if (!title.isEmpty()) {
        auto *label = new QLabel(title, this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        layout->addWidget(label);
    }
    _form = new QFormLayout;
    _form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(_form);
    // The fixed vertical policy keeps a section at its size hint, the height fillContainer gives
    // it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QCheckBox *KPPaneControls::check(KPPaneSection *section, const QString &title,
    std::function<Mixed<bool>()> get, std::function<void(bool)> set)
{
    auto *box = new QCheckBox(title, section);
    section->form()->addRow(box);
    // clicked comes from the user, not from setCheckState. Clicking a partly checked box moves it
    // to checked, so set receives true. With tristate left on, a later click on an unchecked box
    // would land on partly checked instead of checked.
    QObject::connect(box, &QCheckBox::clicked, box, [box, set](bool on) {
        box->setTristate(false);
        set(on);
    });
    onRefresh([box, get] {
        const Mixed<bool> value = get();
        const QSignalBlocker block(box);
        box->setTristate(value.isMultiple());
        box->setCheckState(value.isMultiple()             ? Qt::PartiallyChecked
                : showsState(box, value) && value.value() ? Qt::Checked
                                                          : Qt::Unchecked);
    });
    return box;
}

WholeEntry::Reader KPPaneControls::typedPriority()
{
    return panecontrolsdetail::wholeNumber(&KPTypedTaskValues::priority);
}

WholeEntry::Reader KPPaneControls::typedCompletion()
{
    return panecontrolsdetail::wholeNumber(&KPTypedTaskValues::completion);
}

WholeEntry::Refusal KPPaneControls::refusal() const
{
    // integer() and number() copy this into a box while building it, so setRefusal affects only
    // the boxes made after it.
    return _refusal ? _refusal : alertRefusal();
}

WholeEntry::Refusal KPPaneControls::alertRefusal()
{
    return [](const QString &why) {
        const platform::Bundle &bundle = platform::Bundle::main();
        QNRunCriticalAlertPanel(bundle.localizedString(QStringLiteral("Invalid value")), why,
            bundle.localizedString(QStringLiteral("OK")));
    };
}

QSpinBox *KPPaneControls::integer(KPPaneSection *section, const QString &title, int minimum,
    int maximum, std::function<Mixed<qint64>()> get, std::function<void(qint64)> set,
    WholeEntry::Reader read)
{
    auto *box = new WholeEntrySpinBox(section);
    box->setReader(std::move(read));
    box->setRefusal(refusal());
    box->setRange(minimum, maximum);
    section->form()->addRow(title, box);
    // Connected after setRange on purpose: a range of 1 to 9 moves the box's initial 0 to 1, and
    // that change would otherwise reach set as if the user had typed it.
    QObject::connect(box, &QSpinBox::valueChanged, box, [set](int value) { set(value); });
    const auto show = [box, get] {
        const Mixed<qint64> value = get();
        const QSignalBlocker block(box);
        // Qt shows the special text in place of the minimum. With a range of 1 to 9, multiple
        // values put the box at 1 but show a blank, while a real 1 shows as "1" because an empty
        // special text turns the feature off. The blank must therefore be a space.
        box->setSpecialValueText(value.isValue() ? QString() : QStringLiteral(" "));
        box->setValue(showsState(box, value) ? int(value.value()) : box->minimum());
    };
    onRefresh(show);
    // An entry the box could not take (emptied, or refused) shows what the
    // selection holds again, not the box's own correction.
    QObject::connect(box, &QAbstractSpinBox::editingFinished, box, show);
    return box;
}

QDoubleSpinBox *KPPaneControls::number(KPPaneSection *section, const QString &title, double minimum,
    double maximum, std::function<Mixed<double>()> get, std::function<void(double)> set)
{
    auto *box = new WholeEntryDoubleSpinBox(section);
    box->setRefusal(refusal());
    box->setRange(minimum, maximum);
    // A range of 0 to 100 steps by 1. A range of 0 to 10 spans exactly 10, which is not above the
    // limit, so it steps by 0.1.
    box->setSingleStep(maximum - minimum > 10 ? 1 : 0.1);
    section->form()->addRow(title, box);
    QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [set](double value) { set(value); });
    const auto show = [box, get] {
        const Mixed<double> value = get();
        const QSignalBlocker block(box);
        // The box sits blank at its minimum when there is no single value, as in integer().
        box->setSpecialValueText(value.isValue() ? QString() : QStringLiteral(" "));
        box->setValue(showsState(box, value) ? value.value() : box->minimum());
    };
    onRefresh(show);
    QObject::connect(box, &QAbstractSpinBox::editingFinished, box, show);
    return box;
}

QNFlexibleSlider *KPPaneControls::flexibleSlider(KPPaneSection *section, const QString &title,
    std::function<std::pair<double, double>()> range, std::function<Mixed<double>()> get,
    std::function<void(double)> set)
{
    auto *slider = new QNFlexibleSlider(section);
    slider->setFlexible(true);
    section->form()->addRow(title, slider);
    QObject::connect(slider, &QNFlexibleSlider::triggered, slider, [set](double value) { set(value); });
    onRefresh([slider, range, get] {
        const auto [low, high] = range();
        const Mixed<double> value = get();
        const QSignalBlocker block(slider);
        // The limits go in before the value, so the value is placed against the range just read.
        // Without a single value the limits still change, but no new value is set.
        slider->setMinValue(low);
        slider->setMaxValue(high);
        if (showsState(slider, value))
            slider->setDoubleValue(value.value());
    });
    return slider;
}

QComboBox *KPPaneControls::choice(KPPaneSection *section, const QString &title,
    const QStringList &items, std::function<Mixed<qint64>()> get, std::function<void(qint64)> set)
{
    auto *box = new QComboBox(section);
    box->addItems(items);
    section->form()->addRow(title, box);
    // activated fires only for a user's choice. The index itself is the stored value, so the order
    // of items must match the model's numbering: 2 shows the third item. An index of -1 shows
    // none.
    QObject::connect(box, &QComboBox::activated, box, [set](int index) { set(index); });
    onRefresh([box, get] {
        const Mixed<qint64> value = get();
        const QSignalBlocker block(box);
        box->setCurrentIndex(showsState(box, value) ? int(value.value()) : -1);
    });
    return box;
}

QComboBox *KPPaneControls::textChoice(KPPaneSection *section, const QString &title,
    std::function<QStringList()> items, std::function<Mixed<QString>()> get,
    std::function<void(const QString &)> set)
{
    auto *box = new QComboBox(section);
    section->form()->addRow(title, box);
    QObject::connect(
        box, &QComboBox::textActivated, box, [set](const QString &text) { set(text); });
    onRefresh([box, items, get] {
        const Mixed<QString> value = get();
        const QSignalBlocker block(box);
        const QStringList texts = items();
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        // The list is rebuilt only when its texts differ, which leaves the items alone on an
        // ordinary refresh.
        if (shown != texts) {
            box->clear();
            box->addItems(texts);
        }
        // A value that is not in the list gives -1 from indexOf, so the box stays enabled but
        // shows no choice.
        box->setCurrentIndex(showsState(box, value) ? int(texts.indexOf(value.value())) : -1);
    });
    return box;
}

QLineEdit *KPPaneControls::text(KPPaneSection *section, const QString &title,
    std::function<Mixed<QString>()> get, std::function<void(const QString &)> set)
{
    auto *field = new QLineEdit(section);
    field->setReadOnly(!set);
    section->form()->addRow(title, field);
    if (set) {
        QObject::connect(field, &QLineEdit::editingFinished, field, [field, set] {
            // Only typing marks the field modified; setText clears the mark. Without this test,
            // tabbing through a field that is blank for multiple values would write an empty text
            // over all of them.
            if (field->isModified())
                set(field->text());
            // editingFinished can come twice for one entry, on Return and again when focus leaves.
            // Clearing the mark keeps the second from writing again.
            field->setModified(false);
        });
    }
    onRefresh([field, get] {
        const Mixed<QString> value = get();
        const QSignalBlocker block(field);
        field->setText(showsState(field, value) ? value.value() : QString());
        // The placeholder tells multiple values apart from no value, since both leave the text
        // empty.
        field->setPlaceholderText(value.isMultiple()
                ? platform::Bundle::main().localizedString(QStringLiteral("Multiple Values"))
                : QString());
        field->setModified(false);
    });
    return field;
}

QNPaletteColorWell *KPPaneControls::color(KPPaneSection *section, const QString &title,
    std::function<Mixed<QColor>()> get, std::function<void(const QColor &)> set)
{
    auto *well = new QNPaletteColorWell(section);
    // Sections are parked outside the window between showings, so the
    // window is looked up when the palette opens.
    well->setUsedColorsLookup([](const QWidget *shown) -> std::optional<QList<QColor>> {
        KPWindowControlling *window = KPWindowControlling::controllerForWidget(shown);
        KPDocumentNode *node = window ? window->documentNode() : nullptr;
        if (!node)
            return std::nullopt;
        return node->documentColors();
    });
    section->form()->addRow(title, well);
    QObject::connect(
        well, &QNPaletteColorWell::colorChanged, well, [set](const QColor &color) { set(color); });
    onRefresh([well, get] {
        const Mixed<QColor> value = get();
        const QSignalBlocker block(well);
        // An invalid QColor stands for the lack of a single colour.
        well->setColor(showsState(well, value) ? value.value() : QColor());
    });
    return well;
}

QPushButton *KPPaneControls::button(KPPaneSection *section, const QString &title,
    std::function<void()> action, std::function<bool()> enabled)
{
    auto *push = new QPushButton(title, section);
    section->form()->addRow(push);
    QObject::connect(push, &QPushButton::clicked, push, [action] {
        // Calling an empty std::function would throw, so a button without an action ignores the
        // click.
        if (action)
            action();
    });
    // Even a button with a test stays disabled until the first refresh runs it.
    push->setEnabled(false);
    if (enabled)
        onRefresh([push, enabled] { push->setEnabled(enabled()); });
    return push;
}

void KPPaneControls::refresh() const
{
    // The refreshers hold bare pointers to their controls and are not removed, so the controls
    // must outlive the last refresh. A refresher must not call onRefresh, because that would
    // change the list during this loop.
    for (const auto &refresher : _refreshers)
        refresher();
}

void KPPaneControls::fillContainer(
    QWidget *container, QWidget *holder, const QList<QWidget *> &sections)
{
    const QList<QWidget *> held
        = container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Every direct child leaves first, even one that will be shown again, so that the child order
    // comes out as the order of sections. If the container holds A, B and the call asks for B, A,
    // both are detached and then attached as B, A. The holder becomes the parent that owns the
    // parked sections; with a null holder they would have no owner.
    for (QWidget *section : held) {
        section->hide();
        section->setParent(holder);
    }
    for (QWidget *section : sections) {
        section->setParent(container);
        section->resize(sectionWidth, section->sizeHint().height());
        // setParent hides a widget, so each section has to be shown again explicitly.
        section->show();
    }
    // Stacking comes last because it needs all the sections in place at their final sizes.
    if (auto *view = qobject_cast<KPInspectorView *>(container))
        view->tile();
    else
        KPInspectorController::arrangeSubviewsInContainerView(container);
}

QString KPPaneControls::choosePictureFile(const QString &message, const QString &typesName)
{
    const QString folder
        = platform::UserDefaults::standard().string(QStringLiteral("KPLastPictureFolder"));
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // Qt reads the patterns from the parentheses: the name "Images" with the formats png and jpg
    // gives "Images (*.png *.jpg)". The chosen folder is not stored here.
    return QFileDialog::getOpenFileName(nullptr, message,
        QDir(folder).exists() ? folder : QString(),
        typesName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
}

qint32 KPPaneControls::activeInspectorType(KPWindowController *controller)
{
    const KPInspectorManaging *manager
        = controller ? KPInspectorManaging::existingInspectorManager(controller) : nullptr;
    // The fallback 0 equals mindMapType in KPObjectPaneSupport::isApplicable, so without a sidebar
    // its map tab rules apply.
    return manager ? manager->activeInspectorType() : 0;
}
