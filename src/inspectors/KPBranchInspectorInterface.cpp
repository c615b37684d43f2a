// The sections of the topic format pane and the controls they hold, built
// in code over the pane's attributes.
#include "inspectors/KPBranchInspector.h"

#include "model/KPBranchNode.h"
#include "platform/Bundle.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "widgets/QNDateTimeField.h"
#include "window/KPWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringListModel>
#include <QTimeEdit>

namespace branchinterfacedetail {

// The English text is itself the lookup key, so changing a label in this code also means changing
// its entry in the string table.
QString uiText(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("BranchInspector"));
}

// Number attributes are held as doubles, while the pop-ups need an index. The fraction is dropped,
// so 2.7 becomes 2. The states without a number are carried over one by one, with no selection as
// what remains, so a mixed selection still shows as mixed.
Mixed<qint64> whole(const Mixed<double> &value)
{
    if (value.isValue())
        return qint64(value.value());
    if (value.isMultiple())
        return Mixed<qint64>::multiple();
    if (value.isNotApplicable())
        return Mixed<qint64>::notApplicable();
    return Mixed<qint64>::noSelection();
}

// An absent value is shown as no selection. The multiple state cannot arise here, because an
// optional has no way to tell it.
template <class T> Mixed<T> single(const std::optional<T> &value)
{
    return value ? Mixed<T>(*value) : Mixed<T>::noSelection();
}

QStringList fillTypeNames()
{
    // In the order of the fill types the map draws: 0 solid, 1 gradient, 2 hatch.
    return { uiText("Colour"), uiText("Gradient"), uiText("Pattern") };
}

// The position in this list is the number stored, so entries must not be reordered: "Left to
// right" is 1 and "Diagonal" is 3.
QStringList gradientNames()
{
    return { uiText("Top to bottom"), uiText("Left to right"), uiText("Centre out"),
        uiText("Diagonal") };
}

// The text before the last comma, kept when a completion replaces the name being typed.
QString tokensBefore(const QString &text)
{
    // For "Ann, bo" the comma is at 3, so "Ann," is kept and a space added, ready for the next
    // name. Text without a comma holds a single name, and nothing is kept.
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    return comma < 0 ? QString() : text.left(comma + 1) + QLatin1Char(' ');
}

} // namespace branchinterfacedetail

using branchinterfacedetail::uiText;

// Controls are grouped by the section that owns them. The reference leads to the stored group, so
// what the builders add through it stays there after the call.
KPPaneControls &KPBranchInspector::controlsOf(KPPaneSection *owner)
{
    return _controls[owner];
}

// Creates a section under the common holder and registers it under its enum value. The number also
// goes into the object name, which keeps the sections apart even where they share a title or have
// none. The holder must exist by then.
KPPaneSection *KPBranchInspector::section(Section which, const QString &title)
{
    auto *made = new KPPaneSection(_holder.get(), title);
    made->setObjectName(QStringLiteral("section%1").arg(qint32(which)));
    _sections.insert(which, made);
    return made;
}

// Builds the whole pane once; an existing holder means it is already done, so further calls return
// at once.
void KPBranchInspector::loadInterface()
{
    if (_holder)
        return;
    // Setters that check this flag, such as setDates, write nothing while it is set, so putting
    // the controls together cannot alter the selected topics.
    _loading = true;
    // Has to come before the builders, since section() makes each section a child of this widget.
    _holder = std::make_unique<QWidget>();
    buildTextSections();
    buildFrameSections();
    buildBoundarySections();
    buildDateSections();
    buildTaskSections();
    _loading = false;
}

// Most rows here are a pair of callbacks, one reading an attribute of the selection and one
// writing it. No row keeps a value of its own; the callbacks go to the pane's attributes whenever
// they are called.
void KPBranchInspector::buildTextSections()
{
    using namespace branchinterfacedetail;
    KPPaneSection *options = section(Section::Options, uiText("Topic"));
    controlsOf(options).text(
        options, uiText("Title"), [this] { return branchTitle(); },
        [this](const QString &title) { setBranchTitle(title); });
    controlsOf(options).check(
        options, uiText("Collapsed"), [this] { return flag(FlagAttribute::Collapsed); },
        [this](bool on) { setFlag(FlagAttribute::Collapsed, on); });
    _inExportButton = controlsOf(options).check(
        options, uiText("Include in export"), [this] { return branchIncludeInExport(); },
        [this](bool on) { setBranchIncludeInExport(on); });

    // Works on the same collapsed flag as the check box in the topic section, so the two are two
    // views of one setting.
    KPPaneSection *outline = section(Section::Outline, uiText("Outline"));
    controlsOf(outline).check(
        outline, uiText("Collapsed"), [this] { return flag(FlagAttribute::Collapsed); },
        [this](bool on) { setFlag(FlagAttribute::Collapsed, on); });

    KPPaneSection *font = section(Section::Font, uiText("Text"));
    buildFontControls(font);
    controlsOf(font).number(
        font, uiText("Size"), 1, 512,
        [this] {
            // The last selected topic's size, as its family and face show.
            const std::optional<QFont> shown = branchTitleFontSingle();
            return shown ? Mixed<double>(shown->pointSizeF()) : Mixed<double>::noSelection();
        },
        [this](double size) { fontSizeAction(size); });
    QComboBox *alignment = controlsOf(font).choice(
        font, uiText("Alignment"),
        { uiText("Left"), uiText("Centre"), uiText("Right"), uiText("Justified") },
        [this] {
            // Codes 0 to 3 match the four entries in order, so 2 shows "Right". Anything above 3
            // has no entry and is shown as multiple values.
            const quint32 code = branchTextAlignment();
            return code <= 3 ? Mixed<qint64>(code) : Mixed<qint64>::multiple();
        },
        [this](qint64 code) { setBranchTextAlignment(quint32(code)); });
    // Whether alignment can be set depends on the selection, so it is asked again at each refresh
    // and not just once at building.
    controlsOf(font).onRefresh(
        [this, alignment] { alignment->setEnabled(isAvailableBranchTextAlignment()); });
    controlsOf(font).color(
        font, uiText("Colour"), [this] { return color(ColorAttribute::TextFg); },
        [this](const QColor &value) { setColor(ColorAttribute::TextFg, value); });
    controlsOf(font).color(
        font, uiText("Background"), [this] { return color(ColorAttribute::TextBg); },
        [this](const QColor &value) { setColor(ColorAttribute::TextBg, value); });
    controlsOf(font).button(
        font, uiText("Fonts..."), [this] { showFontPanelOfWindow(controller(), this); },
        [this] { return !_branches.isEmpty(); });

    KPPaneSection *line = section(Section::BranchLine, uiText("Branch Line"));
    controlsOf(line).color(
        line, uiText("Colour"), [this] { return color(ColorAttribute::Line); },
        [this](const QColor &value) { setColor(ColorAttribute::Line, value); });
    controlsOf(line).number(
        line, uiText("Width"), 0, 20, [this] { return number(NumberAttribute::LineWidth); },
        [this](double value) { setNumber(NumberAttribute::LineWidth, value); });

    KPPaneSection *comment = section(Section::Comment, uiText("Comment"));
    controlsOf(comment).text(
        comment, {}, [this] { return branchComment(); },
        [this](const QString &text) { setBranchComment(text); });
    KPPaneSection *citations = section(Section::Bibliography, uiText("Citations"));
    QPushButton *cite = controlsOf(citations).button(
        citations, citationButtonTitle(), [this] { showCitations(); },
        [this] { return canShowCitations(); });
    // The button's title is computed, and the text given at creation would go stale without this.
    controlsOf(citations).onRefresh([this, cite] { cite->setText(citationButtonTitle()); });
}

// The fill has one type choice and three sections of settings, one for each way of filling. They
// share attributes, so a colour picked for a plain fill is also the first colour of a gradient or
// a pattern.
void KPBranchInspector::buildFrameSections()
{
    using namespace branchinterfacedetail;
    KPPaneSection *frame = section(Section::Frame, uiText("Frame"));
    controlsOf(frame).color(
        frame, uiText("Line"), [this] { return color(ColorAttribute::Frame); },
        [this](const QColor &value) { setColor(ColorAttribute::Frame, value); });
    controlsOf(frame).number(
        frame, uiText("Width"), 0, 20, [this] { return number(NumberAttribute::FrameWidth); },
        [this](double value) { setNumber(NumberAttribute::FrameWidth, value); });
    KPPaneSection *fill = section(Section::FrameFill, uiText("Fill"));
    controlsOf(fill).choice(
        fill, uiText("Type"), fillTypeNames(),
        [this] { return whole(number(NumberAttribute::FillMode)); },
        [this](qint64 type) { setNumber(NumberAttribute::FillMode, double(type)); });
    // The callbacks outlive this function, so they hold the attribute by value; a reference to the
    // parameter would dangle as soon as the helper returned.
    const auto fillColour = [this](KPPaneSection *set, ColorAttribute which, const QString &title) {
        controlsOf(set).color(
            set, title, [this, which] { return color(which); },
            [this, which](const QColor &value) { setColor(which, value); });
    };
    KPPaneSection *set1 = section(Section::FrameFillSet1, {});
    fillColour(set1, ColorAttribute::FrameFill1, uiText("Colour"));
    KPPaneSection *set2 = section(Section::FrameFillSet2, {});
    fillColour(set2, ColorAttribute::FrameFill1, uiText("From"));
    fillColour(set2, ColorAttribute::FrameFill2, uiText("To"));
    // The direction is stored in the same attribute as the pattern in the third set. A stored 2
    // therefore means "Centre out" for a gradient and the third entry of the list for a pattern.
    controlsOf(set2).choice(
        set2, uiText("Direction"), gradientNames(),
        [this] { return whole(number(NumberAttribute::HatchPattern)); },
        [this](qint64 pattern) { setNumber(NumberAttribute::HatchPattern, double(pattern)); });
    // Swapping needs at least one topic, so the button is off for an empty selection.
    controlsOf(set2).button(
        set2, uiText("Swap"), [this] { swapBranchColors(); },
        [this] { return !_branches.isEmpty(); });
    KPPaneSection *set3 = section(Section::FrameFillSet3, {});
    // A pattern draws its lines in the first fill colour over the second.
    fillColour(set3, ColorAttribute::FrameFill1, uiText("Pattern colour"));
    fillColour(set3, ColorAttribute::FrameFill2, uiText("Background"));
    controlsOf(set3).choice(
        set3, uiText("Pattern"), hatchPatternList(),
        [this] { return whole(number(NumberAttribute::HatchPattern)); },
        [this](qint64 pattern) { setNumber(NumberAttribute::HatchPattern, double(pattern)); });

    const QStringList shadowTypes { uiText("None"), uiText("Soft"), uiText("Plain") };
    // Builds two versions of the shadow section from one list of types. The one for no shadow
    // stops after the type, which is enough to switch a shadow on; the other goes on with colour,
    // sizes and angle.
    for (Section which : { Section::Shadow, Section::ShadowNone }) {
        KPPaneSection *shadow = section(which, uiText("Shadow"));
        controlsOf(shadow).choice(
            shadow, uiText("Type"), shadowTypes,
            [this] { return whole(number(NumberAttribute::ShadowType)); },
            [this](qint64 type) { setNumber(NumberAttribute::ShadowType, double(type)); });
        if (which == Section::ShadowNone)
            continue;
        fillColour(shadow, ColorAttribute::Shadow, uiText("Colour"));
        QDoubleSpinBox *width = controlsOf(shadow).number(
            shadow, uiText("Blur"), 0, 20, [this] { return number(NumberAttribute::ShadowWidth); },
            [this](double value) { setNumber(NumberAttribute::ShadowWidth, value); });
        QDoubleSpinBox *offset = controlsOf(shadow).number(
            shadow, uiText("Distance"), 0, 20,
            [this] { return number(NumberAttribute::ShadowOffset); },
            [this](double value) { setNumber(NumberAttribute::ShadowOffset, value); });
        controlsOf(shadow).number(
            shadow, uiText("Angle"), 0, 6.3,
            [this] { return number(NumberAttribute::ShadowAngle); },
            [this](double value) { setNumber(NumberAttribute::ShadowAngle, value); });
        // The two row titles and upper limits can change with the selection, so the texts and the
        // 20 given above are just starting values. The label is looked up through the form, and a
        // row without one is passed over.
        controlsOf(shadow).onRefresh([this, shadow, width, offset] {
            if (auto *label = qobject_cast<QLabel *>(shadow->form()->labelForField(width)))
                label->setText(branchFrameShadowTitle1());
            if (auto *label = qobject_cast<QLabel *>(shadow->form()->labelForField(offset)))
                label->setText(branchFrameShadowTitle2());
            width->setMaximum(branchFrameShadowMaxWidth());
            offset->setMaximum(branchFrameShadowMaxOffset());
        });
    }
}

// Follows the pattern of the frame sections, with boundary attributes in place of the frame's. The
// three fill sets again share the first colour. The gradient set has no direction row here, so the
// hatch attribute is used by the pattern set alone.
void KPBranchInspector::buildBoundarySections()
{
    using namespace branchinterfacedetail;
    KPPaneSection *boundary = section(Section::BoundarySwitch, uiText("Boundary"));
    controlsOf(boundary).check(
        boundary, uiText("Show boundary"), [this] { return flag(FlagAttribute::BoundaryShow); },
        [this](bool on) { setFlag(FlagAttribute::BoundaryShow, on); });
    KPPaneSection *fill = section(Section::BoundaryFill, uiText("Boundary Fill"));
    controlsOf(fill).choice(
        fill, uiText("Type"), fillTypeNames(),
        [this] { return whole(number(NumberAttribute::BoundaryFillMode)); },
        [this](qint64 type) { setNumber(NumberAttribute::BoundaryFillMode, double(type)); });
    const auto fillColour = [this](KPPaneSection *set, ColorAttribute which, const QString &title) {
        controlsOf(set).color(
            set, title, [this, which] { return color(which); },
            [this, which](const QColor &value) { setColor(which, value); });
    };
    fillColour(
        section(Section::BoundaryFillSet1, {}), ColorAttribute::BoundaryFill, uiText("Colour"));
    // Both ends of the gradient are plain colour rows, and the swap button exchanges them without
    // the user having to pick either again.
    KPPaneSection *set2 = section(Section::BoundaryFillSet2, {});
    fillColour(set2, ColorAttribute::BoundaryFill, uiText("From"));
    fillColour(set2, ColorAttribute::BoundaryFill2, uiText("To"));
    controlsOf(set2).button(
        set2, uiText("Swap"), [this] { swapBoundaryColors(); },
        [this] { return !_branches.isEmpty(); });
    KPPaneSection *set3 = section(Section::BoundaryFillSet3, {});
    fillColour(set3, ColorAttribute::BoundaryFill, uiText("Pattern colour"));
    fillColour(set3, ColorAttribute::BoundaryFill2, uiText("Background"));
    controlsOf(set3).choice(
        set3, uiText("Pattern"), hatchPatternList(),
        [this] { return whole(number(NumberAttribute::BoundaryHatchPattern)); },
        [this](qint64 value) { setNumber(NumberAttribute::BoundaryHatchPattern, double(value)); });
    KPPaneSection *line = section(Section::BoundaryLine, uiText("Boundary Line"));
    fillColour(line, ColorAttribute::BoundaryLine, uiText("Colour"));
    // The position in the list is the stored style: 0 solid, 1 dashed, 2 dotted.
    controlsOf(line).choice(
        line, uiText("Style"), { uiText("Solid"), uiText("Dashed"), uiText("Dotted") },
        [this] { return whole(number(NumberAttribute::BoundaryLineStyle)); },
        [this](qint64 value) { setNumber(NumberAttribute::BoundaryLineStyle, double(value)); });
    controlsOf(line).number(
        line, uiText("Width"), 0, 6, [this] { return number(NumberAttribute::BoundaryLineWidth); },
        [this](double value) { setNumber(NumberAttribute::BoundaryLineWidth, value); });
    controlsOf(line).number(
        line, uiText("Roundness"), 0, 50,
        [this] { return number(NumberAttribute::BoundaryLineRoundness); },
        [this](double value) { setNumber(NumberAttribute::BoundaryLineRoundness, value); });
}

// Builds the dates in three forms, one section for each kind of time scale. All six date fields
// end in the same two actions, and they are gathered in two lists so that refreshDateControls can
// update every form, whichever is in view.
void KPBranchInspector::buildDateSections()
{
    // The end flag picks the object name, the date source, the action and the list, so one helper
    // serves both sides of the range.
    const auto dateField = [this](KPPaneSection *owner, const QString &title, bool end) {
        auto *field = new QLineEdit(owner);
        field->setObjectName(
            end ? QStringLiteral("endDateField") : QStringLiteral("beginDateField"));
        owner->form()->addRow(title, field);
        // The shared date picker pops up while the field is edited.
        auto *picker = new QNDateTimeField(field, [this, end] { return dateFieldFormatter(end); });
        // Weekly and daily display texts do not read back: edit the date shown.
        picker->setDateSource([this, end] { return end ? _currentEndDate : _currentBeginDate; });
        QObject::connect(picker, &QNDateTimeField::edited, this, [this, field, end, picker] {
            if (!field->isModified())
                return;
            // Cleared before the action runs, for two reasons: a further signal for the same text
            // is then ignored, and refreshDateControls, which spares a focused field with unsaved
            // typing, is free to show the date that was stored.
            field->setModified(false);
            // The picker's check boxes say how much of the date the entry holds.
            const int resolution = picker->cell()->dateFormatter().dateResolution();
            if (end)
                endDateAction(field->text(), resolution);
            else
                beginDateAction(field->text(), resolution);
        });
        (end ? _endDateFields : _beginDateFields) << field;
        return field;
    };
    KPPaneSection *standard = section(Section::DateTime, uiText("Dates"));
    dateField(standard, uiText("Begin"), false);
    dateField(standard, uiText("End"), true);
    controlsOf(standard).button(
        standard, uiText("Remove Dates"), [this] { deleteTimes(); },
        [this] { return canResetTime(); });

    KPPaneSection *project = section(Section::DateTimePM, uiText("Dates"));
    dateField(project, uiText("Start"), false);
    dateField(project, uiText("Finish"), true);

    KPPaneSection *task = section(Section::DateTimeTM, uiText("Dates"));
    // Adds one side of the task management form: a check box for the date, the date field, and a
    // check box with a clock for the time. The date helper is captured by reference, which holds
    // because this lambda is called only within this function; the connected slots do not capture
    // it.
    const auto timeControls = [this, task, &dateField](bool end) {
        auto *date = new QCheckBox(end ? uiText("Due date") : uiText("Start date"), task);
        task->form()->addRow(date);
        // Reacts to a click by the user. The setChecked calls in refreshDateControls do not raise
        // this signal, so showing a date does not activate or clear one.
        QObject::connect(date, &QCheckBox::clicked, this, [this, end](bool on) {
            if (end)
                setEndDateActive(on);
            else
                setBeginDateActive(on);
        });
        dateField(task, {}, end);
        auto *time = new QCheckBox(uiText("Time"), task);
        auto *clock = new QTimeEdit(task);
        clock->setObjectName(
            end ? QStringLiteral("endTimeField") : QStringLiteral("beginTimeField"));
        // The clock is given a bare hour and minute. In UTC there are no daylight saving gaps, so
        // any time of day can be shown unchanged.
        clock->setTimeSpec(Qt::UTC);
        clock->setDisplayFormat(QStringLiteral("HH:mm"));
        task->form()->addRow(time, clock);
        QObject::connect(time, &QCheckBox::clicked, this, [this, end](bool on) {
            if (end)
                setEndTimeResolution(on);
            else
                setBeginTimeResolution(on);
        });
        QObject::connect(clock, &QTimeEdit::editingFinished, this, [this, clock, end] {
            // The box ends its editing on every change of focus: a time left
            // as shown would write the first topic's date onto every selected one.
            fillDates();
            const std::optional<QNDateTime> &shown = end ? _currentEndDate : _currentBeginDate;
            // Without a date there is nothing to put the time on. Otherwise hour and minute are
            // compared: with 09:30 stored, leaving the clock at 09:30 writes nothing, while 10:00
            // goes on to the time action.
            if (!shown || clock->time() == QTime(int(shown->hour()), shown->minute()))
                return;
            if (end)
                endTimeAction(clock->time().hour(), clock->time().minute());
            else
                beginTimeAction(clock->time().hour(), clock->time().minute());
        });
        (end ? _endDateChkTM : _beginDateChkTM) = date;
        (end ? _endTimeChkTM : _beginTimeChkTM) = time;
        (end ? _endTimeViewTM : _beginTimeViewTM) = clock;
    };
    // Rows are added in call order, so the start comes above the due date.
    timeControls(false);
    timeControls(true);
}

// Helpers for the resources field, the task values and the duration are defined first and then
// combined, so the task and project sections get the same rows without repeating them. The later
// part builds the look of the task bar, which acts on tasks and not on topics.
void KPBranchInspector::buildTaskSections()
{
    using namespace branchinterfacedetail;
    // The position is the number used as the duration format: 0 for minutes, 2 for days, 4 for
    // months.
    const QStringList units { uiText("Minutes"), uiText("Hours"), uiText("Days"), uiText("Weeks"),
        uiText("Months") };
    // One model serves both resource fields. That works because it is filled anew on each
    // keystroke, for the field being typed in.
    _completionModel = new QStringListModel(_holder.get());
    const auto resourceField = [this](KPPaneSection *owner) {
        auto *field = new QLineEdit(owner);
        field->setObjectName(QStringLiteral("resourcesField"));
        owner->form()->addRow(uiText("Resources"), field);
        auto *completer = new QCompleter(_completionModel, field);
        // The names put into the model are already the matches, so the completer must show them
        // all and not filter again by the full text of the field.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        field->setCompleter(completer);
        // The completer offers names for the last name being typed; the list
        // itself does the matching that ignores case and accents.
        QObject::disconnect(completer, nullptr, field, nullptr);
        // Raised by typing but not by setText, so filling the field from the topics does not open
        // the list.
        QObject::connect(field, &QLineEdit::textEdited, this, [this, field, completer] {
            const QString text = field->text();
            // Takes what follows the last comma, without surrounding spaces: "Ann, bo" gives "bo".
            // Without a comma lastIndexOf returns -1, so the cut starts at 0 and the whole text is
            // used.
            const QString last = text.mid(text.lastIndexOf(QLatin1Char(',')) + 1).trimmed();
            // After a trailing comma there is no name to match yet. The list is emptied, and the
            // check below keeps the popup closed.
            _completionModel->setStringList(
                last.isEmpty() ? QStringList() : resourceCompletions(last));
            if (!_completionModel->stringList().isEmpty())
                completer->complete();
        });
        QObject::connect(completer, qOverload<const QString &>(&QCompleter::activated), field,
            [field](const QString &name) { field->setText(tokensBefore(field->text()) + name); });
        QObject::connect(field, &QLineEdit::editingFinished, this, [this, field] {
            // Editing also finishes when the focus leaves an untouched field, and that must not
            // write the names back. The mark is removed before the commit so that the same text is
            // not committed twice.
            if (field->isModified()) {
                field->setModified(false);
                resourcesEdited(field->text());
            }
        });
        controlsOf(owner).onRefresh([this, field] {
            // Text being typed is left alone, even if the selection's resources change meanwhile.
            if (field->hasFocus())
                return;
            QStringList names;
            // Nodes of another type are skipped, so the field lists task resources alone, joined
            // by commas as they are typed.
            for (KPNode *resource : selectedTaskResources()) {
                if (auto *named = qobject_cast<KPTaskResourceNode *>(resource))
                    names << named->name();
            }
            const QSignalBlocker block(field);
            field->setText(names.join(QStringLiteral(", ")));
        });
        return field;
    };
    // The two spin boxes hold whole numbers within fixed ranges, and completion moves by 10 with
    // the arrows while any value from 0 to 100 can be typed.
    const auto taskValues = [this](KPPaneSection *owner) {
        controlsOf(owner)
            .integer(
                owner, uiText("Priority"), 0, 1000, [this] { return priority(); },
                [this](qint64 value) { setPriority(value); }, KPPaneControls::typedPriority())
            ->setObjectName(QStringLiteral("priority"));
        QSpinBox *done = controlsOf(owner).integer(
            owner, uiText("Completion"), 0, 100, [this] { return completion(); },
            [this](qint64 value) { setCompletion(value); }, KPPaneControls::typedCompletion());
        done->setObjectName(QStringLiteral("completion"));
        done->setSuffix(QStringLiteral("%"));
        done->setSingleStep(10);
    };
    // Length and unit are separate rows but are enabled together, since both depend on whether the
    // duration of the selection may be changed.
    const auto durationValues = [this, units](KPPaneSection *owner) {
        QLineEdit *length = controlsOf(owner).text(
            owner, uiText("Duration"), [this] { return duration(); },
            [this](const QString &text) { setDuration(text); });
        QComboBox *unit = controlsOf(owner).choice(
            owner, uiText("Unit"), units, [this] { return Mixed<qint64>(durationFormat()); },
            [this](qint64 value) { setDurationFormat(value); });
        controlsOf(owner).onRefresh([this, length, unit] {
            length->setEnabled(canChangeDuration());
            unit->setEnabled(canChangeDuration());
        });
    };

    // Task, duration and project sections are assembled from the helpers. The duration rows occur
    // in the first two, and the project section has task values and resources but no duration.
    KPPaneSection *task = section(Section::Task, uiText("Task"));
    taskValues(task);
    durationValues(task);
    _resourcesField = resourceField(task);

    KPPaneSection *length = section(Section::Duration, uiText("Duration"));
    durationValues(length);

    KPPaneSection *project = section(Section::Project, uiText("Task"));
    taskValues(project);
    _resourcesPMField = resourceField(project);
    controlsOf(project).check(
        project, uiText("Active"), [this] { return isActiveTask(); },
        [this](bool on) { setActiveTask(on); });
    controlsOf(project).check(
        project, uiText("Hidden"), [this] { return isHiddenTask(); },
        [this](bool on) { setHiddenTask(on); });

    KPPaneSection *online = section(Section::OnlineTask, uiText("Online"));
    controlsOf(online).check(
        online, uiText("Synchronise task"), [this] { return activeOnlineTasks(); },
        [this](bool on) { setActiveOnlineTasks(on); });

    KPPaneSection *bar = section(Section::TaskBar, uiText("Task Bar"));
    // Task colours come as optionals, so single() turns a missing colour into no selection. The
    // attribute is copied into the callbacks, which run after this function has ended.
    const auto taskColour
        = [this](KPPaneSection *owner, TaskColorAttribute which, const QString &title) {
              controlsOf(owner).color(
                  owner, title, [this, which] { return single(taskColor(which)); },
                  [this, which](const QColor &value) { setTaskColor(which, value); });
          };
    taskColour(bar, TaskColorAttribute::Border, uiText("Border"));
    controlsOf(bar).number(
        bar, uiText("Border width"), 0, 10, [this] { return single(taskBorderWidth()); },
        [this](double value) { setTaskBorderWidth(value); });
    taskColour(bar, TaskColorAttribute::Text, uiText("Text"));
    taskColour(bar, TaskColorAttribute::Resources, uiText("Resources"));
    KPPaneSection *taskFill = section(Section::TaskFill, uiText("Fill"));
    controlsOf(taskFill).choice(
        taskFill, uiText("Type"), fillTypeNames(), [this] { return Mixed<qint64>(taskFillMode()); },
        [this](qint64 kind) {
            // The type is stored before the view is told, so that whatever answers the notice
            // already reads the new type.
            setTaskFillMode(kind);
            notifyInspectorViewUpdate();
        });
    taskColour(section(Section::TaskFillSet1, {}), TaskColorAttribute::Fill, uiText("Colour"));
    KPPaneSection *taskSet2 = section(Section::TaskFillSet2, {});
    taskColour(taskSet2, TaskColorAttribute::Fill, uiText("From"));
    taskColour(taskSet2, TaskColorAttribute::FillAlt, uiText("To"));
    // Depends on the selected tasks, unlike the swap buttons for frame and boundary, which look at
    // the topics.
    controlsOf(taskSet2).button(
        taskSet2, uiText("Swap"), [this] { swapTaskColors(); },
        [this] { return !_tasks.isEmpty(); });
    KPPaneSection *taskSet3 = section(Section::TaskFillSet3, {});
    taskColour(taskSet3, TaskColorAttribute::Fill, uiText("Pattern colour"));
    taskColour(taskSet3, TaskColorAttribute::FillAlt, uiText("Background"));
    // The pattern names are the same list that the frame and boundary use, and the position in it
    // is the number stored for the task.
    controlsOf(taskSet3).choice(
        taskSet3, uiText("Pattern"), hatchPatternList(),
        [this] { return Mixed<qint64>(taskHatchPattern()); },
        [this](qint64 value) { setTaskHatchPattern(value); });
}
