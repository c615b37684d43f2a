#include "gantt/KPTaskInfoManager.h"

#include "dates/QNDateTimeFormatter.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "gantt/KPTaskPredecessorTable.h"
#include "gantt/KPTaskResourceTable.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/AlertPresenter.h"
#include "scheduling/formatters/FormatterException.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "widgets/QNDateTimeField.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

const QString KPTaskInfoManager::General = QStringLiteral("GEN");
const QString KPTaskInfoManager::Predecessors = QStringLiteral("PRE");
const QString KPTaskInfoManager::Resources = QStringLiteral("RES");

namespace {

constexpr int taskInfoProjectScale = 6;

QTableView *taskInfoMakeTable(QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

QList<int> taskInfoSelectedRows(QTableView *view)
{
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

} // namespace

KPTaskInfoManager::KPTaskInfoManager(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Task Information"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    buildPanel();
}

KPTaskInfoManager::~KPTaskInfoManager()
{
    // A field losing its focus while the children go would call back into
    // a sheet that is no more.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void KPTaskInfoManager::buildPanel()
{
    auto *layout = new QVBoxLayout(this);
    _tabs = new QTabWidget(this);
    layout->addWidget(_tabs);

    auto *general = new QWidget(_tabs);
    general->setObjectName(General);
    auto *form = new QFormLayout(general);
    _title = new QLineEdit(general);
    _duration = new QLineEdit(general);
    form->addRow(tr("Name:"), _title);
    form->addRow(tr("Duration:"), _duration);
    const QString dateLabels[2] = { tr("Start:"), tr("Finish:") };
    for (int field : { BeginDate, EndDate }) {
        _dates[field] = new QLineEdit(general);
        form->addRow(dateLabels[field], _dates[field]);
        _dates[field]->setObjectName(
            field == BeginDate ? QStringLiteral("beginDateField") : QStringLiteral("endDateField"));
        // The shared date picker pops up while the field is edited.
        auto *picker = new QNDateTimeField(_dates[field], [this] {
            return _document ? _document->timeScaleFormatter().copy() : QNDateTimeFormatter();
        });
        connect(picker, &QNDateTimeField::edited, this,
            [this, field] { setDateText(DateField(field), _dates[field]->text()); });
    }
    _tabs->addTab(general, tr("General"));
    connect(_title, &QLineEdit::editingFinished, this, [this] { setBranchTitle(_title->text()); });
    connect(_duration, &QLineEdit::editingFinished, this,
        [this] { setDurationText(_duration->text()); });

    auto *predecessors = new QWidget(_tabs);
    predecessors->setObjectName(Predecessors);
    auto *preLayout = new QVBoxLayout(predecessors);
    _predecessors = new KPTaskPredecessorTable(this);
    _predecessorView = taskInfoMakeTable(predecessors);
    _predecessorView->setModel(_predecessors);
    _addPredecessor = new QComboBox(predecessors);
    auto *deleteLink = new QPushButton(tr("Remove"), predecessors);
    auto *preButtons = new QHBoxLayout;
    preButtons->addWidget(_addPredecessor, 1);
    preButtons->addWidget(deleteLink);
    preLayout->addWidget(_predecessorView);
    preLayout->addLayout(preButtons);
    _tabs->addTab(predecessors, tr("Predecessors"));
    connect(
        _addPredecessor, &QComboBox::activated, this, &KPTaskInfoManager::addPredecessorFromMenu);
    connect(deleteLink, &QPushButton::clicked, this, &KPTaskInfoManager::deleteRelation);

    auto *resources = new QWidget(_tabs);
    resources->setObjectName(Resources);
    auto *resLayout = new QVBoxLayout(resources);
    _resourceView = taskInfoMakeTable(resources);
    auto *remove = new QPushButton(tr("Remove Resource"), resources);
    resLayout->addWidget(_resourceView);
    resLayout->addWidget(remove, 0, Qt::AlignRight);
    _tabs->addTab(resources, tr("Resources"));
    connect(remove, &QPushButton::clicked, this, &KPTaskInfoManager::removeResource);

    _message = new QLabel(this);
    _message->setWordWrap(true);
    layout->addWidget(_message);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

bool KPTaskInfoManager::isProject() const
{
    return _document && _document->timeScaleType() == taskInfoProjectScale;
}

void KPTaskInfoManager::beginSheet(KPDocumentNode *document, const QList<KPBranchNode *> &branches)
{
    _document = document;
    _branches = branches;
    KPBranchNode *first = _branches.value(0);
    auto *task
        = first && isProject() ? qobject_cast<KPTaskNode *>(first->ensuredTaskNode()) : nullptr;
    _resources = new KPTaskResourceTable(
        isProject() ? KPTaskResourceTable::Assignments : KPTaskResourceTable::TaskManagement, this);
    _resources->setBranch(document, first);
    _resourceView->setModel(_resources);
    _predecessors->setTask(document, task);
    if (!isProject())
        _tabs->removeTab(_tabs->indexOf(_tabs->findChild<QWidget *>(Predecessors)));
    updateControls();

    for (int tab = 0; tab < _tabs->count(); ++tab) {
        if (_tabs->widget(tab)->objectName() == _section)
            _tabs->setCurrentIndex(tab);
    }
    if (_section == Predecessors && _item && isProject()) {
        const int row = _item2 == task ? std::max(0, _predecessors->rowOfPredecessor(_item)) : 0;
        _predecessorView->selectionModel()->select(_predecessors->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    open();
}

QString KPTaskInfoManager::currentSection() const
{
    return _tabs->currentWidget() ? _tabs->currentWidget()->objectName() : QString();
}

std::optional<QNDateTime> KPTaskInfoManager::branchDate(KPBranchNode *branch, DateField field) const
{
    return field == BeginDate ? branch->beginDate() : branch->endDate();
}

QString KPTaskInfoManager::dateText(DateField field) const
{
    if (_branches.isEmpty() || !_document)
        return {};
    const auto first = branchDate(_branches.first(), field);
    for (KPBranchNode *branch : _branches) {
        if (branchDate(branch, field) != first)
            return {};
    }
    return first ? _document->timeScaleFormatter().stringForObjectValue(QVariant::fromValue(*first))
                 : QString();
}

QString KPTaskInfoManager::durationText() const
{
    if (_branches.isEmpty())
        return {};
    KPBranchNode *first = _branches.first();
    const auto *project = qobject_cast<KPProjectNode *>(_document->project());
    const int format = first->durationFormat();
    return KPTimeSpanFormatter::stringForDuration(
        KPTimeSpanFormatter::valueForDuration(first->duration(), format, project), format);
}

void KPTaskInfoManager::updateControls()
{
    QString title;
    if (!_branches.isEmpty()) {
        title = _branches.first()->title();
        for (KPBranchNode *branch : std::as_const(_branches)) {
            if (branch->title() != title)
                title.clear();
        }
    }
    _title->setText(title);
    _duration->setText(durationText());
    for (int field : { BeginDate, EndDate }) {
        _dates[field]->setText(dateText(DateField(field)));
        // A mixed value shows the placeholder instead of one of the values.
        const bool mixed = _dates[field]->text().isEmpty() && _branches.size() > 1
            && branchDate(_branches.first(), DateField(field));
        _dates[field]->setPlaceholderText(mixed ? tr("Multiple Values") : QString());
    }
    _dates[EndDate]->setEnabled(!_branches.isEmpty() && _branches.first()->beginDate());
    _predecessors->reload();
    _resources->reload();
    QStringList names;
    _addPredecessor->clear();
    _addPredecessor->addItem(tr("Add Predecessor..."));
    const bool onlyValid
        = QSettings().value(QStringLiteral("KPShowOnlyValidLinks"), false).toBool();
    for (KPTaskNode *candidate : _predecessors->candidates(onlyValid)) {
        KPBranchNode *branch = candidate->parentBranch();
        _addPredecessor->addItem(QStringLiteral("#%1 %2")
                                     .arg(branch ? _document->entryForBranch(branch) : 0)
                                     .arg(branch ? branch->title() : QString()),
            QVariant::fromValue(static_cast<QObject *>(candidate)));
    }
}

void KPTaskInfoManager::showMessage(const QString &text)
{
    _message->setText(text);
}

QString KPTaskInfoManager::messageText() const
{
    return _message->text();
}

bool KPTaskInfoManager::setDateText(DateField field, const QString &text, QString *error)
{
    if (_branches.isEmpty() || !_document)
        return false;
    if (text == dateText(field))
        return true;
    QVariant value;
    QString reason;
    QNDateTimeFormatter formatter = _document->timeScaleFormatter().copy();
    std::optional<QNDateTime> date;
    // Everything is checked before any branch changes, so a refused date
    // leaves every selected task as it was.
    if (!formatter.getObjectValue(&value, text, &reason)) {
        reason = tr("The date \"%1\" cannot be used.").arg(text);
    } else if (value.isValid()) {
        date = value.value<QNDateTime>();
        if (isProject() && !QNDateTimeKPTaskHelper::isValidTaskDate(&*date))
            reason = tr("The date \"%1\" cannot be used.").arg(text);
    }
    if (!reason.isEmpty() && isProject())
        reason += QLatin1Char(' ') + tr("Task dates lie between the years 1984 and 2049.");
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        showMessage(reason);
        QApplication::beep();
        updateControls();
        return false;
    }
    showMessage({});
    for (KPBranchNode *branch : std::as_const(_branches)) {
        if (field == BeginDate)
            branch->setBeginDate(date);
        else
            branch->setEndDate(date);
    }
    updateControls();
    return true;
}

bool KPTaskInfoManager::setDurationText(const QString &text)
{
    if (_branches.isEmpty() || text == durationText())
        return false;
    double number = 0;
    int format = 0;
    try {
        format = KPTimeSpanFormatter::formatForString(text, &number);
    } catch (const FormatterException &) {
        showMessage(tr("The duration \"%1\" holds no number.").arg(text));
        updateControls();
        return false;
    }
    const auto *project = qobject_cast<KPProjectNode *>(_document->project());
    const int oldFormat = _branches.first()->durationFormat();
    const double seconds = KPTimeSpanFormatter::durationForValue(number, format, project);
    for (KPBranchNode *branch : std::as_const(_branches)) {
        branch->setDuration(seconds);
        if (format != oldFormat)
            branch->setDurationFormat(format);
    }
    showMessage({});
    updateControls();
    return true;
}

void KPTaskInfoManager::setBranchTitle(const QString &title)
{
    for (KPBranchNode *branch : std::as_const(_branches)) {
        if (branch->title() != title)
            branch->setTitle(title);
    }
}

void KPTaskInfoManager::addPredecessorFromMenu(int index)
{
    auto *task = qobject_cast<KPTaskNode *>(_addPredecessor->itemData(index).value<QObject *>());
    if (!task)
        return;
    QString error;
    if (!_predecessors->addPredecessor(task, &error)) {
        platform::AlertRequest request;
        request.style = platform::AlertRequest::Style::Warning;
        request.messageText = error;
        platform::AlertPresenter::run(request);
    }
    updateControls();
}

void KPTaskInfoManager::deleteRelation()
{
    if (!_predecessors->removeRelationsAtRows(taskInfoSelectedRows(_predecessorView)))
        QApplication::beep();
    updateControls();
}

void KPTaskInfoManager::removeResource()
{
    if (!_resources->removeResourcesAtRows(taskInfoSelectedRows(_resourceView)))
        QApplication::beep();
    updateControls();
}
