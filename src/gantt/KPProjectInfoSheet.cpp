/*
 * Builds the project information dialog and connects its controls to a KPProjectInfoManager, which
 * holds the values and applies the edits; resource rows go through the KPProjectResourceTable
 * model instead. beginSheet() must run first, because it creates the manager that the build
 * functions and the handlers use. A user's edit goes from a control's signal to a manager setter,
 * and the manager's controlsChanged() signal leads back to updateControls(), which fills the
 * controls again. The calendar part has a shorter loop of its own: the picker's signals first
 * commit a half-typed period and then call updateCalendarControls(). Refusals appear in the
 * message line or, for the exchange files, in an alert.
 */
#include "gantt/KPProjectInfoSheet.h"

#include "dates/QNDateTimeKPTaskHelper.h"
#include "gantt/KPCalendarGridView.h"
#include "gantt/KPCalendarPicker.h"
#include "gantt/KPProjectInfoManager.h"
#include "gantt/KPProjectResourceTable.h"
#include "model/KPDocumentNode.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "scheduling/formatters/KPWorkingTimeFormatter.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPWorkingTimeNode.h"
#include "widgets/KPTableView.h"
#include "widgets/QNDateTimeField.h"
#include "widgets/QNPopUpButtonCell.h"
#include "widgets/WholeEntrySpinBox.h"
#include "window/KPExportPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// beginSheet() compares this with the document's timeScaleType(): an equal value gives the three
// tabs, while another value or a null document gives the resources panel alone.
constexpr int projectSheetProjectScale = 6;

} // namespace

KPProjectInfoSheet::KPProjectInfoSheet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProjectInfo"));
    setWindowTitle(tr("Project Information"));
    setWindowModality(Qt::WindowModal);
    // Qt deletes the sheet once it has closed, so a pointer kept beyond that must be guarded, as
    // chooseExchangeFile() does with its QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
}

// The base class deletes the child widgets after this class's own members are gone. findChildren()
// searches recursively, so fields nested in tabs are covered, and disconnecting from this receiver
// also cuts the lambdas connected with the sheet as their context.
KPProjectInfoSheet::~KPProjectInfoSheet()
{
    // A field losing its focus while the children go would call back into
    // a sheet that is no more.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

// The tag is stored as a property for button() to search by and is captured for buttonsAction(),
// so both see the same number.
QPushButton *KPProjectInfoSheet::addButton(QWidget *parent, const QString &title, int tag)
{
    auto *button = new QPushButton(title, parent);
    button->setProperty("tag", tag);
    // Push buttons in a QDialog are auto-default unless told otherwise; Return in a text field
    // would then press one of them.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, tag] { buttonsAction(tag); });
    _buttons << button;
    return button;
}

// Gives null for a tag whose panel was not built, such as a calendar command when the sheet has no
// tabs, so callers test the result.
QPushButton *KPProjectInfoSheet::button(int tag) const
{
    for (QPushButton *button : _buttons) {
        if (button->property("tag").toInt() == tag)
            return button;
    }
    return nullptr;
}

// Meant to run once for a sheet, since a widget takes one layout and the manager is created here.
// _section has to be set beforehand to have an effect: it is read only while the tabs are added.
void KPProjectInfoSheet::beginSheet(KPDocumentNode *document)
{
    _document = document;
    // The manager comes before the panels because buildCalendarTab() asks it for the picker. The
    // sheet is its parent, so it lives as long as the handlers that use it.
    _manager = new KPProjectInfoManager(document, this);
    connect(_manager, &KPProjectInfoManager::controlsChanged, this,
        &KPProjectInfoSheet::updateControls);
    auto *layout = new QVBoxLayout(this);
    const bool project = document && document->timeScaleType() == projectSheetProjectScale;
    if (project) {
        _tabs = new QTabWidget(this);
        layout->addWidget(_tabs);
        const struct
        {
            const QString &id;
            QString title;
            // Null marks the resources entry, whose build function takes a second argument and
            // therefore does not fit this pointer type.
            void (KPProjectInfoSheet::*build)(QWidget *);
        } tabs[] = {
            { KPProjectInfoManager::generals, tr("Project"), &KPProjectInfoSheet::buildGeneralTab },
            { KPProjectInfoManager::resources, tr("Resources"), nullptr },
            { KPProjectInfoManager::calendars, tr("Calendars"),
                &KPProjectInfoSheet::buildCalendarTab },
        };
        for (const auto &entry : tabs) {
            auto *tab = new QWidget(_tabs);
            // The object name carries the section identifier, and currentSection() reads it back
            // from the current tab.
            tab->setObjectName(entry.id);
            if (entry.build)
                (this->*entry.build)(tab);
            else
                buildResourcesPanel(tab, true);
            _tabs->addTab(tab, entry.title);
            // A section that matches no entry leaves the first tab current, as QTabWidget selects
            // the first page it is given.
            if (entry.id == _section)
                _tabs->setCurrentWidget(tab);
        }
    } else {
        auto *panel = new QWidget(this);
        panel->setObjectName(KPProjectInfoManager::resources);
        buildResourcesPanel(panel, false);
        layout->addWidget(panel);
    }
    _message = new QLabel(this);
    _message->setObjectName(QStringLiteral("message"));
    _message->setWordWrap(true);
    layout->addWidget(_message);
    // Not a default button: Return commits the field being typed in and
    // leaves the sheet open.
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] {
        // A field being edited commits its text before the sheet goes.
        if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
            focus->clearFocus();
        accept();
    });
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Filling comes last, when the panels and the message label exist. open() then shows the sheet
    // and returns at once, without waiting for it to close.
    updateControls();
    open();
}

// The sheet without tabs consists of the resources panel, so that identifier is returned even when
// another section was asked for.
QString KPProjectInfoSheet::currentSection() const
{
    if (!_tabs)
        return KPProjectInfoManager::resources;
    return _tabs->currentWidget() ? _tabs->currentWidget()->objectName() : QString();
}

// The combo boxes here use activated and the check box uses clicked, which Qt sends for the user's
// actions but not for setCurrentIndex() or setChecked(). They need no _updating test; the number
// boxes, whose valueChanged also follows setValue(), do.
void KPProjectInfoSheet::buildGeneralTab(QWidget *tab)
{
    auto *form = new QFormLayout(tab);
    _scheduleFrom = new QComboBox(tab);
    _scheduleFrom->addItems({ tr("Project Start Date"), tr("Project Finish Date") });
    form->addRow(tr("Schedule from:"), _scheduleFrom);
    connect(_scheduleFrom, &QComboBox::activated, this, [this](int index) {
        if (!_manager->setScheduleFromStart(index == 0))
            showMessage(_manager->errorMessage());
    });
    const QString labels[2] = { tr("Start date:"), tr("Finish date:") };
    // 0 is the start date and 1 the finish date. The same number indexes _dates and turns into the
    // bool that dateAction() takes.
    for (int end : { 0, 1 }) {
        _dates[end] = new QLineEdit(tab);
        _dates[end]->setObjectName(
            end ? QStringLiteral("endDateField") : QStringLiteral("beginDateField"));
        form->addRow(labels[end], _dates[end]);
        // The formatter comes from a callback, so the format type is read from the manager at the
        // time the field asks and not fixed when the tab is built.
        auto *field = new QNDateTimeField(_dates[end], [this] {
            QNDateTimeFormatter formatter;
            formatter.setFormatType(_manager->dateFormatType());
            return formatter;
        });
        connect(field, &QNDateTimeField::edited, this, [this, end] { dateAction(end); });
    }

    // A number typed into a box is read whole; one that is not is refused
    // in the sheet's message line, and the project keeps its value.
    const auto refuse = [this](const QString &why) {
        showMessage(why);
        QApplication::beep();
    };
    const auto hours = [tab, refuse](double maximum) {
        auto *box = new WholeEntryDoubleSpinBox(tab);
        // A project works at least a minute a day and a week.
        box->setRange(0.02, maximum);
        box->setDecimals(2);
        box->setRefusal(refuse);
        return box;
    };
    _hoursPerDay = hours(24);
    // 168 is seven days of 24 hours.
    _hoursPerWeek = hours(168);
    auto *daysPerMonth = new WholeEntrySpinBox(tab);
    daysPerMonth->setRange(1, 31);
    daysPerMonth->setRefusal(refuse);
    _daysPerMonth = daysPerMonth;
    form->addRow(tr("Hours per day:"), _hoursPerDay);
    form->addRow(tr("Hours per week:"), _hoursPerWeek);
    form->addRow(tr("Days per month:"), _daysPerMonth);
    // Without the _updating test a mere refresh could change the project. A day of 500 minutes is
    // 8.333 hours and shows as 8.33; written back, that would be 499.8 minutes.
    connect(_hoursPerDay, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!_updating)
            _manager->setHoursPerDay(value);
    });
    connect(_hoursPerWeek, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!_updating)
            _manager->setHoursPerWeek(value);
    });
    connect(_daysPerMonth, &QSpinBox::valueChanged, this, [this](int value) {
        if (!_updating)
            _manager->setDaysPerMonth(value);
    });

    _durationScale = new QComboBox(tab);
    // The order is the scale number itself: the index goes straight to setDefaultDurationScale(),
    // where 0 is minutes and 4 is months, so entries cannot be moved or inserted freely.
    _durationScale->addItems({ tr("Minutes"), tr("Hours"), tr("Days"), tr("Weeks"), tr("Months") });
    form->addRow(tr("Durations in:"), _durationScale);
    connect(_durationScale, &QComboBox::activated, this,
        [this](int scale) { _manager->setDefaultDurationScale(scale); });
    _effortDriven = new QCheckBox(tr("New tasks are effort driven"), tab);
    form->addRow(QString(), _effortDriven);
    connect(_effortDriven, &QCheckBox::clicked, this,
        [this](bool on) { _manager->setDefaultTaskEffortDriven(on); });
    _schedulingMode = new QComboBox(tab);
    // The index is passed on as the scheduling mode, 0 for automatic and 1 for manual, so this
    // order matters too.
    _schedulingMode->addItems({ tr("Automatically Scheduled"), tr("Manually Scheduled") });
    form->addRow(tr("New tasks:"), _schedulingMode);
    connect(_schedulingMode, &QComboBox::activated, this,
        [this](int mode) { _manager->setDefaultTaskSchedulingMode(mode); });

    _currencySymbol = new QLineEdit(tab);
    _currencySymbol->setObjectName(QStringLiteral("currencySymbol"));
    auto *currencyDigits = new WholeEntrySpinBox(tab);
    currencyDigits->setRange(0, 6);
    currencyDigits->setRefusal(refuse);
    _currencyDigits = currencyDigits;
    _currencyPlacement = new QComboBox(tab);
    form->addRow(tr("Currency symbol:"), _currencySymbol);
    form->addRow(tr("Decimal places:"), _currencyDigits);
    form->addRow(tr("Placement:"), _currencyPlacement);
    // editingFinished comes both on Return and when the focus leaves, changed or not. The
    // comparison keeps an unchanged symbol from being set again.
    connect(_currencySymbol, &QLineEdit::editingFinished, this, [this] {
        if (_currencySymbol->text() != _manager->currencySymbol())
            _manager->setCurrencySymbol(_currencySymbol->text());
    });
    connect(_currencyDigits, &QSpinBox::valueChanged, this, [this](int digits) {
        if (!_updating)
            _manager->setCurrencyDigits(digits);
    });
    connect(_currencyPlacement, &QComboBox::activated, this,
        [this](int index) { _manager->setCurrencyPlacementIndex(index); });
}

// `full` picks the kind of table: the full one for the project's Resources tab, the task
// management one where the panel is the whole sheet.
void KPProjectInfoSheet::buildResourcesPanel(QWidget *panel, bool full)
{
    auto *layout = new QVBoxLayout(panel);
    _resources = new KPProjectResourceTable(
        full ? KPProjectResourceTable::Full : KPProjectResourceTable::TaskManagement, this);
    // Escape clears the table's selection before it cancels the sheet.
    _resourceView = new KPTableView(panel);
    _resourceView->setObjectName(QStringLiteral("resourcesTable"));
    _resourceView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _resourceView->verticalHeader()->hide();
    _resourceView->horizontalHeader()->setStretchLastSection(true);
    _resources->setDocument(_document);
    _resourceView->setModel(_resources);
    // The column is looked up by its identifier because the kinds may differ in their columns.
    // indexOf() gives -1 when there is no such column, and the table then gets no type popup.
    const int type = int(KPProjectResourceTable::columnIdentifiers(_resources->kind())
                             .indexOf(QStringLiteral("TYPE")));
    if (type >= 0)
        _resourceView->setItemDelegateForColumn(type,
            new QNPopUpButtonCell({ tr("Material"), tr("Work") }, _resourceView));
    layout->addWidget(_resourceView);
    auto *row = new QHBoxLayout;
    row->addWidget(addButton(panel, tr("Add"), AddResource));
    row->addWidget(addButton(panel, tr("Delete"), DeleteResource));
    row->addStretch(1);
    row->addWidget(addButton(panel, tr("Import..."), ImportResources));
    row->addWidget(addButton(panel, tr("Export..."), ExportResources));
    layout->addLayout(row);
    connect(_resources, &QAbstractItemModel::modelReset, this, [this] {
        // addRow() is the row where a new resource is typed, so a value above 0 means that at
        // least one row comes before it and there is something to delete.
        if (QPushButton *remove = button(DeleteResource))
            remove->setEnabled(_resources->addRow() > 0);
        if (QPushButton *exportButton = button(ExportResources))
            exportButton->setEnabled(_manager->canExportResources());
        updateCalendarControls();
    });
    // A work resource has a calendar named after it: the Calendars tab lists
    // what the resources are now, not what they were when the sheet opened.
    connect(_resources, &QAbstractItemModel::dataChanged, this,
        &KPProjectInfoSheet::updateCalendarControls);
}

void KPProjectInfoSheet::buildCalendarTab(QWidget *tab)
{
    auto *layout = new QVBoxLayout(tab);
    _calendarList = new QComboBox(tab);
    _calendarList->setObjectName(QStringLiteral("calendarList"));
    layout->addWidget(_calendarList);
    connect(_calendarList, &QComboBox::activated, this, [this](int index) {
        // The manager applies a period to the chosen calendar, so text still being typed has to be
        // committed before the calendar changes; afterwards it would land in the new one.
        commitPeriodFields();
        _manager->setCurrentCalendar(index);
    });

    KPCalendarPicker *picker = _manager->picker();
    auto *navigation = new QHBoxLayout;
    // Makes one arrow button for a picker method. The method reports whether it could move, and a
    // false result is answered with a beep.
    const auto step = [this, tab, navigation](const QString &text, bool (KPCalendarPicker::*go)()) {
        auto *button = new QToolButton(tab);
        button->setText(text);
        navigation->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, go] {
            if (!(_manager->picker()->*go)())
                QApplication::beep();
        });
    };
    step(QStringLiteral("«"), &KPCalendarPicker::goToPreviousYear);
    step(QStringLiteral("‹"), &KPCalendarPicker::goToPreviousMonth);
    _monthTitle = new QLabel(tab);
    _monthTitle->setObjectName(QStringLiteral("monthTitle"));
    _monthTitle->setAlignment(Qt::AlignCenter);
    navigation->addWidget(_monthTitle, 1);
    auto *today = new QToolButton(tab);
    today->setText(tr("Today"));
    navigation->addWidget(today);
    connect(today, &QToolButton::clicked, this, [this] { _manager->picker()->goToday(); });
    step(QStringLiteral("›"), &KPCalendarPicker::goToNextMonth);
    step(QStringLiteral("»"), &KPCalendarPicker::goToNextYear);
    layout->addLayout(navigation);

    auto *middle = new QHBoxLayout;
    _grid = new KPCalendarGridView(picker, tab);
    middle->addWidget(_grid, 0, Qt::AlignTop);
    auto *periods = new QFormLayout;
    // Five is the number of fields here, in updateCalendarControls() and in commitPeriodFields();
    // the three loops have to agree. Object names and labels count from 1, the manager's index
    // from 0.
    for (int index = 0; index < 5; ++index) {
        _periods[index] = new QLineEdit(tab);
        _periods[index]->setObjectName(QStringLiteral("periodField%1").arg(index + 1));
        // The form of a period as a hint only: grey text in an empty field
        // read as a period the day does not have.
        _periods[index]->setToolTip(tr("A working period, such as 08:00 - 12:00"));
        periods->addRow(tr("Period %1:").arg(index + 1), _periods[index]);
        connect(_periods[index], &QLineEdit::editingFinished, this, [this, index] {
            // isModified() is true only after the user has typed, since setText() clears it.
            // Passing through a field with Tab therefore edits nothing.
            if (_periods[index]->isModified())
                periodAction(index);
        });
    }
    auto *dayButtons = new QHBoxLayout;
    dayButtons->addWidget(addButton(tab, tr("Use Default"), UseDefault));
    dayButtons->addWidget(addButton(tab, tr("Non-working"), NonWorking));
    periods->addRow(dayButtons);
    middle->addLayout(periods, 1);
    layout->addLayout(middle);

    auto *calendarButtons = new QHBoxLayout;
    calendarButtons->addWidget(addButton(tab, tr("Save as Default"), SaveAsDefault));
    calendarButtons->addWidget(addButton(tab, tr("Restore from Default"), RestoreFromDefault));
    calendarButtons->addWidget(
        addButton(tab, tr("Reset Default Calendar..."), ResetDefaultCalendar));
    calendarButtons->addStretch(1);
    calendarButtons->addWidget(addButton(tab, tr("Import..."), ImportCalendar));
    calendarButtons->addWidget(addButton(tab, tr("Export..."), ExportCalendar));
    layout->addLayout(calendarButtons);

    // A period being typed belongs to the days selected while it was typed.
    connect(picker, &KPCalendarPicker::selectionWillChange, this,
        &KPProjectInfoSheet::commitPeriodFields);
    // By this time selectionWillChange has committed the typed text, so refilling the fields for
    // the newly selected day overwrites nothing that was still pending.
    connect(picker, &KPCalendarPicker::selectionDidChange, this,
        &KPProjectInfoSheet::updateCalendarControls);
    connect(picker, &KPCalendarPicker::changed, this, &KPProjectInfoSheet::updateCalendarControls);
}

// Copies the manager's values into the controls that exist. It does nothing before beginSheet()
// has made the manager, and _scheduleFrom stands for the whole Project tab, which the sheet
// without tabs lacks.
void KPProjectInfoSheet::updateControls()
{
    if (!_manager)
        return;
    _updating = true;
    if (_scheduleFrom) {
        _scheduleFrom->setCurrentIndex(_manager->scheduleFromStart() ? 0 : 1);
        for (int end : { 0, 1 }) {
            // A field with the focus may hold half-typed text, and a refresh set off by another
            // change must not replace it. The currency symbol below is treated the same way.
            if (!_dates[end]->hasFocus())
                _dates[end]->setText(end ? _manager->endDateText() : _manager->beginDateText());
        }
        _hoursPerDay->setValue(_manager->hoursPerDay());
        _hoursPerWeek->setValue(_manager->hoursPerWeek());
        _daysPerMonth->setValue(int(_manager->daysPerMonth()));
        _durationScale->setCurrentIndex(_manager->defaultDurationScale());
        _effortDriven->setChecked(_manager->defaultTaskEffortDriven());
        _schedulingMode->setCurrentIndex(_manager->defaultTaskSchedulingMode());
        if (!_currencySymbol->hasFocus())
            _currencySymbol->setText(_manager->currencySymbol());
        _currencyDigits->setValue(_manager->currencyDigits());
        // The samples contain the current symbol and number of decimals, so they are made anew on
        // each refresh; clearing loses the chosen index, which is then set again.
        _currencyPlacement->clear();
        _currencyPlacement->addItems(_manager->currencyPlacements());
        _currencyPlacement->setCurrentIndex(_manager->currencyPlacementIndex());
    }
    _updating = false;
    if (_resources)
        _resources->reload();
    updateCalendarControls();
}

// Refreshes the calendar list, the month title, the grid and the period fields. _grid is null
// until the Calendars tab is built, which also covers calls from the resources panel, built before
// it.
void KPProjectInfoSheet::updateCalendarControls()
{
    if (!_grid)
        return;
    // A resource's calendar that went with its resource is shown no more:
    // the picker, told, brings the sheet here again.
    if (KPCalendarPicker *picker = _manager->picker();
        picker->workCalendar() != _manager->selectedCalendar()) {
        // Returning leaves the refresh to the call that the picker sets off; going on here would
        // fill everything twice.
        picker->setWorkCalendar(_manager->selectedCalendar());
        return;
    }
    // clear() and the first addItem() move the current index by themselves. With the signals
    // blocked, rebuilding the list cannot pass for a choice of calendar.
    const QSignalBlocker block(_calendarList);
    const QStringList names = _manager->calendarList();
    _calendarList->clear();
    // A calendar without a name still gets its row, so the positions in the box stay equal to the
    // indexes that setCurrentCalendar() takes.
    for (const QString &name : names)
        _calendarList->addItem(name.isEmpty() ? QStringLiteral(" ") : name);
    _calendarList->setCurrentIndex(_manager->currentCalendar());
    KPCalendarPicker *picker = _manager->picker();
    // Without a calendar (the resource's went with it) the month and the
    // grid stay as they were.
    if (picker->workCalendar()) {
        _monthTitle->setText(
            QStringLiteral("%1 %2")
                .arg(QNDateTimeKPTaskHelper::monthName(int(picker->currentMonth())))
                .arg(picker->currentYear()));
        _grid->update();
    }

    // Field n + 1 stays open for one more period.
    const QList<KPProjectInfoManager::Period> periods = _manager->selectedPeriods();
    const bool hasDay = _manager->selectedWorkingDay() != nullptr;
    // A day with more than five periods is not shown in part: the fields all stay empty and only
    // the first one is open.
    const bool fits = periods.size() <= 5;
    KPWorkingTimeFormatter formatter;
    for (int index = 0; index < 5; ++index) {
        QLineEdit *field = _periods[index];
        QString text;
        if (fits && index < periods.size()) {
            const auto node = KPWorkingTimeNode::workingTimeWithStart(
                QNDateTime::dateTimeWithBaseSeconds(periods[index].start),
                QNDateTime::dateTimeWithBaseSeconds(periods[index].end));
            text = formatter.stringForObjectValue(node.get());
        }
        field->setText(text);
        field->setModified(false);
        // With the periods 08:00 - 12:00 and 13:00 - 17:00, fields 0 and 1 are filled, field 2 is
        // open for a third, and 3 and 4 are disabled. A working day without periods leaves field 0
        // open, and without a selected day all five are disabled.
        field->setEnabled(hasDay && (index == 0 || (fits && index <= periods.size())));
    }
}

// Applies text that has not been finished with Return or by leaving the field. Fields that were
// not typed in are passed over, so the call costs nothing when there is no pending edit.
void KPProjectInfoSheet::commitPeriodFields()
{
    for (int index = 0; index < 5; ++index) {
        if (_periods[index] && _periods[index]->isModified())
            periodAction(index);
    }
}

void KPProjectInfoSheet::periodAction(int index)
{
    QLineEdit *field = _periods[index];
    // Cleared before the manager is called, because its signals can lead back to
    // commitPeriodFields() while this edit is still being applied, and the same text would be
    // applied a second time.
    field->setModified(false);
    const QString text = field->text().trimmed();
    bool applied = true;
    if (text.isEmpty()) {
        // An emptied field is an edit of its own: no value tells the manager that the period at
        // this index is gone.
        applied = _manager->setPeriod(index, std::nullopt);
    } else {
        std::shared_ptr<KPWorkingTimeNode> period;
        QString error;
        // Text that names no working period is ignored.
        if (!KPWorkingTimeFormatter().getObjectValue(&period, text, &error)) {
            showMessage(error.isEmpty() ? tr("\"%1\" is not a working period.").arg(text) : error);
            updateCalendarControls();
            return;
        }
        // Text the formatter passes over (no time in it) changes nothing,
        // but the user learns why.
        if (!period || !period->startTime() || !period->endTime()) {
            showMessage(tr("\"%1\" is not a working period.").arg(text));
            QApplication::beep();
            updateCalendarControls();
            return;
        }
        // "08:00 - 12:00" arrives as 28800 and 43200, the seconds after midnight that Period
        // counts in.
        applied = _manager->setPeriod(
            index, period->startTime()->baseSeconds(), period->endTime()->baseSeconds());
    }
    // The empty text on success removes the message of an earlier refusal.
    showMessage(applied ? QString() : _manager->errorMessage());
    if (!applied)
        QApplication::beep();
    // Needed on success as well, because the manager sorts the periods: 08:00 - 12:00 typed into
    // the second field, after 13:00 - 17:00, belongs in the first field afterwards. After a
    // refusal this brings the stored text back.
    updateCalendarControls();
}

void KPProjectInfoSheet::dateAction(bool end)
{
    const QString text = _dates[end]->text();
    // Text equal to what the project already shows is no edit; stopping here avoids a needless
    // change when a field is merely finished.
    if (text == (end ? _manager->endDateText() : _manager->beginDateText()))
        return;
    const bool applied = end ? _manager->setEndDateText(text) : _manager->setBeginDateText(text);
    showMessage(applied ? QString() : _manager->errorMessage());
    if (!applied) {
        QApplication::beep();
        // The old date is put back here because updateControls() leaves a field with the focus
        // alone.
        _dates[end]->setText(end ? _manager->endDateText() : _manager->beginDateText());
    }
}

// Cases that break share the ending, which shows or clears the message and refreshes the controls.
// Cases that return report their own result. A new command that sets `done` must break, or its
// refusal would go unseen.
void KPProjectInfoSheet::buttonsAction(int tag)
{
    bool done = true;
    switch (tag) {
    case SaveAsDefault:
        done = _manager->saveAsDefault(KPCalendarNode::userCalendarPath());
        break;
    case RestoreFromDefault:
        _manager->restoreToDefaults();
        break;
    case UseDefault:
        _manager->resetToDefaultsSelectedWorkingDays();
        break;
    case NonWorking:
        done = _manager->clearSelectedWorkingDays();
        break;
    case ResetDefaultCalendar: {
        platform::AlertRequest request;
        request.style = platform::AlertRequest::Style::Informational;
        request.messageText = tr("The default calendar will be reset");
        request.informativeText = tr("All user changes for default calendar will be lost. Are you "
                                     "sure you want to restore the calendar in initial state?");
        request.buttons = { { tr("Yes"), 1 }, { tr("Cancel"), 0 } };
        // Cancel returns 0 and leaves `done` true, so it counts as success: no beep, and the
        // message line is cleared.
        if (platform::AlertPresenter::run(request) == 1)
            done = _manager->resetDefaultCalendar(KPCalendarNode::userCalendarPath());
        break;
    }
    case DeleteResource: {
        // Plain row numbers are gathered before anything is removed, since model indexes do not
        // stay valid while rows go away.
        QList<int> rows;
        for (const QModelIndex &index : _resourceView->selectionModel()->selectedRows())
            rows << index.row();
        if (!_resources->removeResourcesAtRows(rows))
            QApplication::beep();
        return;
    }
    case ExportResources:
        // The path arrives through a callback, possibly after this function has returned. Success
        // or failure is therefore handled inside the callback and cannot go through `done`.
        chooseExchangeFile(true, QStringLiteral("resources.xml"),
            QStringLiteral("KPLastResourcesFolder"), [this](const QString &path) {
                if (!_manager->exportTaskResources(path))
                    alertFailure(_manager->errorMessage());
            });
        return;
    case ImportResources:
        chooseExchangeFile(false, QStringLiteral("resources.xml"),
            QStringLiteral("KPLastResourcesFolder"), [this](const QString &path) {
                if (!_manager->importTaskResources(path))
                    alertFailure(_manager->errorMessage());
            });
        return;
    case ExportCalendar:
        chooseExchangeFile(true, QStringLiteral("calendar.xml"),
            QStringLiteral("KPLastCalendarFolder"), [this](const QString &path) {
                if (!_manager->exportWorkCalendar(_manager->selectedCalendar(), path))
                    alertFailure(_manager->errorMessage());
            });
        return;
    case ImportCalendar:
        chooseExchangeFile(false, QStringLiteral("calendar.xml"),
            QStringLiteral("KPLastCalendarFolder"), [this](const QString &path) {
                if (_manager->importWorkCalendar(path))
                    return;
                QApplication::beep();
                alertFailure(_manager->errorMessage(),
                    tr("The selected file is not a valid calendar document."));
            });
        return;
    case AddResource: {
        // Only opens the editor in the first column of the row for new resources. Nothing is added
        // here; that is left to the model when the typed name is committed.
        const QModelIndex name = _resources->index(_resources->addRow(), 0);
        _resourceView->setCurrentIndex(name);
        _resourceView->edit(name);
        return;
    }
    default:
        return;
    }
    if (!done) {
        QApplication::beep();
        showMessage(_manager->errorMessage());
    } else {
        showMessage({});
    }
    updateControls();
}

// The label is created after the panels, so a handler that runs while they are being built finds
// none, and its text is dropped.
void KPProjectInfoSheet::showMessage(const QString &text)
{
    if (_message)
        _message->setText(text);
}

QString KPProjectInfoSheet::messageText() const
{
    return _message ? _message->text() : QString();
}

// Asks for an XML file to save or open and passes the chosen path to `use`. Import and export of
// the same kind share a folder key, so each starts in the folder the other used last.
void KPProjectInfoSheet::chooseExchangeFile(bool save, const QString &name,
    const QString &folderKey, const std::function<void(const QString &)> &use)
{
    KPExportPanels::SaveRequest request;
    request.formats = { { tr("XML Document"), QStringLiteral("xml"), 0 } };
    request.name = name;
    const QString folder = platform::UserDefaults::standard().string(folderKey);
    // A remembered folder may have been removed or renamed since; the panel then gets no directory
    // from here.
    if (!folder.isEmpty() && QDir(folder).exists())
        request.directory = folder;
    QPointer<KPProjectInfoSheet> self(this);
    auto done = [self, folderKey, use](const QString &path, qint32) {
        // `use` holds a plain pointer to the sheet, so the guard has to come before it: the sheet
        // may have closed and been deleted while the panel was open. An empty path means that no
        // file was chosen.
        if (!self || path.isEmpty())
            return;
        // Stored before the file is used, so the folder is remembered even when reading or writing
        // fails. For /plans/calendar.xml it stores /plans.
        platform::UserDefaults::standard().setString(folderKey, QFileInfo(path).absolutePath());
        use(path);
    };
    if (save)
        KPExportPanels::current().chooseSavePath(this, request, done);
    else
        KPExportPanels::current().chooseOpenPath(this, request, done);
}

// There is a single button, so the result of run() says nothing and is not looked at.
void KPProjectInfoSheet::alertFailure(const QString &message, const QString &information)
{
    platform::AlertRequest request;
    request.style = platform::AlertRequest::Style::Warning;
    request.messageText = message;
    request.informativeText = information;
    request.buttons = { { tr("OK"), 0 } };
    platform::AlertPresenter::run(request);
}
