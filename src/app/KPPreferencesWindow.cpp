/*
 * Shows the settings in a tabbed dialog and writes changes back as they are made; there is no OK
 * button to collect them. The pages are built once by the constructor, and update() refills their
 * controls from the settings. A change in the user defaults, wherever it was made, reaches
 * postUpdate(), which queues a single update() for the next turn of the event loop. While update()
 * runs, _updating is set, so handlers that also fire on programmatic changes do not store what was
 * just read. Tabs come and go with the features on offer, and a page taken out stays alive to be
 * put back. The suggestion table and the new-document list have refill functions of their own,
 * called when their sources or the profile change.
 */
#include "app/KPPreferencesWindow.h"

#include "app/KPAppController.h"
#include "app/KPHelpBook.h"
#include "app/KPHelpButton.h"
#include "app/KPOnlineService.h"
#include "app/KPPreferences.h"
#include "app/KPProfileManager.h"
#include "app/KPServiceAddressesPage.h"
#include "app/KPSourceControllerBase.h"
#include "app/KPSuggestionSources.h"
#include "app/KPTemplateItem.h"
#include "app/KPTemplateStorage.h"
#include "foundation/QNAlertPanel.h"
#include "model/KPDocumentLayout.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace prefswindowdetail {

// The key is the English text itself, looked up in the main bundle's strings.
QString pwTr(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}

platform::UserDefaults &pwDefaults() { return platform::UserDefaults::standard(); }

// The identifiers serve as object names of the pages, by which showPreferencesSection() finds a
// tab. They have to stay equal to the KPPrefId_ constants in KPPreferences.
const QString pwGeneralId = QStringLiteral("pref-general");
const QString pwBusinessId = QStringLiteral("pref-business");
const QString pwSuggestionsId = QStringLiteral("pref-suggestions");
const QString pwHoursPerDayKey = QStringLiteral("KPProjectHoursPerDay");
const QString pwHoursPerWeekKey = QStringLiteral("KPProjectHoursPerWeek");
const QString pwCurrencySymbolKey = QStringLiteral("KPCurrencySymbol");
const QString pwCurrencyModeKey = QStringLiteral("KPCurrencyMode");
const QString pwDecimalDigitsKey = QStringLiteral("KPCurrencyDecimalDigits");
const QString pwStartTimeKey = QStringLiteral("KPDefaultStartTime");
const QString pwEndTimeKey = QStringLiteral("KPDefaultEndTime");
const QString pwDontShowChooserKey = QStringLiteral("KPDontShowTemplateChooser");

// The fallback stands in for a missing value and for one that is no number. A stored 0 is a number
// and is answered as 0.
double pwHours(const QString &key, double fallback)
{
    const QVariant value = pwDefaults().object(key);
    bool ok = false;
    const double read = value.toDouble(&ok);
    return ok ? read : fallback;
}

// Gives an invalid time when nothing is stored or the text has another form: "08:30:00" is read,
// "08:30" is not. pwStoreTime() writes the form expected here.
QTime pwTimeOfDay(const QString &key)
{
    return QTime::fromString(pwDefaults().string(key), QStringLiteral("HH:mm:ss"));
}

// An invalid time is ignored, so the stored one stays.
void pwStoreTime(const QString &key, const QTime &time)
{
    if (time.isValid())
        pwDefaults().setString(key, time.toString(QStringLiteral("HH:mm:ss")));
}

// Two switches have to agree: the setting that turns suggestions off, and the feature in the
// current profile.
bool pwSuggestionsOffered()
{
    return !KPPreferences::isSuggestionsDisabled()
        && KPProfileManager::sharedManager().isFeatureEnabled(
            QStringLiteral("PredictiveSuggestion"));
}

bool pwAssistantOffered()
{
    return !KPPreferences::isAIDisabled();
}

bool pwGanttOffered()
{
    return KPProfileManager::sharedManager().isFeatureEnabled(QStringLiteral("GanttView"));
}

// The model names no tag for the fishbone family; New makes it by its own.
qint32 pwNewDocumentTagForLayoutName(const QString &name)
{
    return name == QLatin1String("fishbone") ? qint32(KPDocumentLayoutFishbone)
                                             : KPDocumentLayoutTagForName(name);
}

} // namespace prefswindowdetail

using namespace prefswindowdetail;

// Lists the sections on offer in the order of the tabs, without needing a window. The conditions
// are those update() uses to insert and remove tabs; a change to one needs the same change to the
// other.
QStringList KPPreferencesWindow::sectionIdentifiers()
{
    QStringList ids { pwGeneralId };
    if (pwGanttOffered())
        ids << pwBusinessId;
    if (pwSuggestionsOffered())
        ids << pwSuggestionsId;
    if (pwAssistantOffered())
        ids << assistantSectionId();
    ids << QStringLiteral("pref-online");
    return ids;
}

// Builds the choices for a new document: the template chooser with tag -1, then one entry for each
// base template whose layout the profile allows. It also repairs the stored choice, so calling it
// can write to the user defaults.
QList<KPPreferencesWindow::NewDocumentAction> KPPreferencesWindow::newDocumentActions()
{
    QList<NewDocumentAction> actions { { pwTr("Show Templates"), -1 } };
    const KPProfileManager &profile = KPProfileManager::sharedManager();
    for (KPTemplateItem *item : KPTemplateStorage::sharedStorage().baseTemplates()) {
        const qint32 tag = pwNewDocumentTagForLayoutName(
            item->attribute(QStringLiteral("ZTLayoutName")).toString());
        // A layout without a tag cannot be made by New: it is not offered,
        // so that no choice is stored as a layout that does not exist.
        if (tag < 0 || !profile.isLayoutTagAvailable(tag))
            continue;
        actions.append({ item->title(), tag });
    }
    const qint64 stored = pwDefaults().integer(KPPreferences::KPNewDocumentAction);
    // The search starts after the first entry, so the chooser's own -1 does not count as an
    // offered layout.
    const bool offered = std::any_of(actions.cbegin() + 1, actions.cend(),
        [stored](const NewDocumentAction &action) { return action.tag == stored; });
    // A stored tag that is no longer offered becomes -1: with 7 stored and no entry tagged 7, the
    // chooser is stored instead. A -1 that is already there is not written again.
    if (!offered && (stored != -1 || !pwDefaults().object(KPPreferences::KPNewDocumentAction).isValid()))
        pwDefaults().setInteger(KPPreferences::KPNewDocumentAction, -1);
    return actions;
}

QStringList KPPreferencesWindow::currencyPlacements(const QString &symbol, int decimals)
{
    // For "$" and 2 decimals the list is "$1.00", "1.00$", "$ 1.00" and "1.00 $". The position in
    // this list is what gets stored as the currency mode, so the order must not change. Decimals
    // outside 0 to 10 are brought to the nearer end.
    const QString one = QString::number(1.0, 'f', qBound(0, decimals, 10));
    return { symbol + one, one + symbol, symbol + QLatin1Char(' ') + one,
        one + QLatin1Char(' ') + symbol };
}

// Eight hours a day and forty a week hold until the user sets something else.
double KPPreferencesWindow::hoursPerDay() { return pwHours(pwHoursPerDayKey, 8.0); }
void KPPreferencesWindow::setHoursPerDay(double value) { pwDefaults().setDouble(pwHoursPerDayKey, value); }
double KPPreferencesWindow::hoursPerWeek() { return pwHours(pwHoursPerWeekKey, 40.0); }
void KPPreferencesWindow::setHoursPerWeek(double value) { pwDefaults().setDouble(pwHoursPerWeekKey, value); }

QString KPPreferencesWindow::currencySymbol()
{
    const QString stored = pwDefaults().string(pwCurrencySymbolKey);
    // Only a null string, nothing stored, falls back to the locale's symbol. An empty string is a
    // choice of its own, no symbol at all, and is kept.
    return stored.isNull() ? QLocale().currencySymbol() : stored;
}

void KPPreferencesWindow::setCurrencySymbol(const QString &symbol)
{
    pwDefaults().setString(pwCurrencySymbolKey, symbol);
}

QTime KPPreferencesWindow::defaultStartTime() { return pwTimeOfDay(pwStartTimeKey); }
void KPPreferencesWindow::setDefaultStartTime(const QTime &time) { pwStoreTime(pwStartTimeKey, time); }
QTime KPPreferencesWindow::defaultEndTime() { return pwTimeOfDay(pwEndTimeKey); }
void KPPreferencesWindow::setDefaultEndTime(const QTime &time) { pwStoreTime(pwEndTimeKey, time); }

// True means that the start screen is skipped. The checkbox in the General section asks the
// opposite question, so both update() and its handler negate the value.
bool KPPreferencesWindow::showTemplateIndex() { return pwDefaults().boolValue(pwDontShowChooserKey); }
void KPPreferencesWindow::setShowTemplateIndex(bool skip) { pwDefaults().setBool(pwDontShowChooserKey, skip); }

KPPreferencesWindow::KPPreferencesWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Preferences"));
    setWindowTitle(pwTr("Preferences"));
    _sections = new QTabWidget(this);
    // All pages are made and added here whatever is on offer; the update() at the end takes out
    // those that are not. Code elsewhere in the window can thus use the controls of a hidden page
    // without testing for them.
    _general = makeGeneral();
    _business = makeBusiness();
    _suggestions = makeSuggestions();
    _assistant = makeAssistant();
    _sections->addTab(_general, pwTr("General"));
    _sections->addTab(_business, pwTr("Business"));
    _sections->addTab(_suggestions, pwTr("Suggestions"));
    _sections->addTab(_assistant, pwTr("Assistant"));
    // This tab is never taken out, which lets update() use its position to put the Assistant tab
    // back in front of it.
    _services = new KPServiceAddressesPage;
    _sections->addTab(_services, pwTr("Online Services"));
    _general->setToolTip(pwTr("General Settings"));
    _business->setToolTip(pwTr("Business Settings"));
    _suggestions->setToolTip(pwTr("Predictive Suggestions Settings"));
    auto *reset = new QPushButton(pwTr("Reset Preferences"), this);
    reset->setObjectName(QStringLiteral("resetPreferences"));
    connect(reset, &QPushButton::clicked, this, &KPPreferencesWindow::resetPreferences);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(KPHelpButton::make(KPHelpButton::Home, this));
    buttons->addStretch();
    buttons->addWidget(reset);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_sections);
    layout->addLayout(buttons);
    // Connected after the tabs are added, so adding them queues nothing. A change of tab needs a
    // refresh because the assistant key is only filled in while its tab is in front, and cleared
    // when it is left.
    connect(_sections, &QTabWidget::currentChanged, this, &KPPreferencesWindow::postUpdate);

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Covers the window's own writes as well as those made elsewhere in the program.
    center.addObserver(this, platform::UserDefaults::DidChangeNotification, nullptr,
        [this](const platform::Notification &) { postUpdate(); });
    center.addObserver(this, KPProfileManager::KPProfileDidChangeNotificationName, nullptr,
        [this](const platform::Notification &) {
            // The profile decides which layouts are allowed, so the list is rebuilt here; update()
            // only selects within it.
            updateNewDocumentActions();
            postUpdate();
        });
    // When the list of sources changes, the table is filled anew and the sources are written out.
    center.addObserver(this, KPSuggestionSources::SourcesDidChangeNotification, nullptr,
        [this](const platform::Notification &) {
            updateSuggestionUI();
            KPSuggestionSources::shared().synchronize();
        });
    // A change inside one source only needs writing out; the table is not rebuilt for it.
    center.addObserver(this, KPSuggestionSources::SourcePropertyDidChangeNotification, nullptr,
        [](const platform::Notification &) { KPSuggestionSources::shared().synchronize(); });
    // Has to come before update(), which looks for the stored action among the entries added here.
    updateNewDocumentActions();
    setupLanguagePopup();
    updateSuggestionUI();
    // Called directly and not queued, so the window has its values and its right set of tabs
    // before it is first shown.
    update();
}

KPPreferencesWindow::~KPPreferencesWindow()
{
    // The observers registered in the constructor capture this window, so they must be gone before
    // it is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Sections taken out of the tab widget are still ours.
    for (QWidget *section :
        { _general.data(), _business.data(), _suggestions.data(), _assistant.data() }) {
        // A page that is still a tab is deleted along with the tab widget. Only those that
        // update() has taken out are deleted here.
        if (section && _sections->indexOf(section) < 0)
            delete section;
    }
}

QWidget *KPPreferencesWindow::makeGeneral()
{
    auto *page = new QWidget;
    page->setObjectName(pwGeneralId);
    auto *form = new QFormLayout(page);
    _newDocActions = new QComboBox(page);
    _newDocActions->setObjectName(QStringLiteral("newDocActionsButton"));
    // activated is sent for a choice by the user and not for setCurrentIndex() or clear(), so this
    // handler and those of the other combo boxes need no test of _updating.
    connect(_newDocActions, &QComboBox::activated, this, [this](int index) {
        pwDefaults().setInteger(KPPreferences::KPNewDocumentAction, _newDocActions->itemData(index).toInt());
    });
    form->addRow(pwTr("New document:"), _newDocActions);
    _showStartScreen = new QCheckBox(pwTr("Show the start screen when Zentaly starts"), page);
    // toggled, unlike activated, is also sent when update() calls setChecked(). Without the test a
    // refresh would write settings back and so set off further refreshes.
    connect(_showStartScreen, &QCheckBox::toggled, this, [this](bool on) {
        if (!_updating)
            setShowTemplateIndex(!on);
    });
    form->addRow(QString(), _showStartScreen);
    _skillLevel = new QComboBox(page);
    _skillLevel->setObjectName(QStringLiteral("skillLevel"));
    _skillLevel->addItems({ pwTr("Beginner"), pwTr("Intermediate"), pwTr("Advanced"), pwTr("Custom") });
    connect(_skillLevel, &QComboBox::activated, this, [](int index) {
        // The entry after the first three, "Custom", describes a profile that matches none of
        // them. There is nothing to apply for it, so picking it changes nothing.
        if (index > 2)
            return;
        KPProfileManager &profile = KPProfileManager::sharedManager();
        profile.setProfile(index);
        profile.saveProfile();
    });
    form->addRow(pwTr("Skill level:"), _skillLevel);
    _simpleUI = new QCheckBox(pwTr("Simplified interface"), page);
    connect(_simpleUI, &QCheckBox::toggled, this, [this](bool on) {
        if (!_updating)
            KPPreferences::sharedController().setSimpleUI(on);
    });
    form->addRow(QString(), _simpleUI);
    // Makes one row with a path label and a button. The label is handed back through the reference
    // parameter into the member that update() fills; the tag is captured by value, because the
    // button outlives this function.
    const auto folderRow = [&](const char *label, int tag, QLabel *&path) {
        auto *row = new QWidget(page);
        auto *box = new QHBoxLayout(row);
        box->setContentsMargins(0, 0, 0, 0);
        path = new QLabel(row);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *choose = new QPushButton(pwTr("Choose..."), row);
        connect(choose, &QPushButton::clicked, this, [this, tag] { chooseFolder(tag); });
        box->addWidget(path, 1);
        box->addWidget(choose);
        form->addRow(pwTr(label), row);
    };
    // The tags are the cases chooseFolder() tells apart; both places must use the same numbers.
    folderRow("Templates folder:", 1000, _templatesFolder);
    folderRow("Styles folder:", 2000, _stylesFolder);
    folderRow("Audio notes folder:", 4000, _audioFolder);
    folderRow("Default template:", 3000, _defaultTemplate);
    _languagePopup = new QComboBox(page);
    _languagePopup->setObjectName(QStringLiteral("languagePopup"));
    connect(_languagePopup, &QComboBox::activated, this, &KPPreferencesWindow::appLanguageChanged);
    form->addRow(pwTr("Display Language:"), _languagePopup);
    form->addRow(makeAccount(page));
    return page;
}

// Builds the account group with its buttons. Most of its texts and its visibility are left to
// updateAccount(), since they depend on the online service of the moment.
QGroupBox *KPPreferencesWindow::makeAccount(QWidget *page)
{
    _account = new QGroupBox(page);
    _account->setObjectName(QStringLiteral("account"));
    auto *box = new QVBoxLayout(_account);
    _accountTitle = new QLabel(_account);
    _accountDetails = new QLabel(_account);
    _accountDetails->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    _login = new QPushButton(_account);
    auto *view = new QPushButton(pwTr("Account..."), _account);
    _online = new QPushButton(pwTr("Online Maps..."), _account);
    _drive = new QPushButton(pwTr("Drive..."), _account);
    auto *contact = new QPushButton(pwTr("Contact Us..."), _account);
    // The service is asked for at each click and not kept from when the page was made. The refresh
    // afterwards brings the title and the button text into line with the new state.
    connect(_login, &QPushButton::clicked, this, [this] {
        KPAccountPreferences::actionAccountLogin(KPOnlineService::shared());
        postUpdate();
    });
    connect(view, &QPushButton::clicked, this,
        [] { KPAccountPreferences::actionAccountView(KPOnlineService::shared()); });
    connect(_online, &QPushButton::clicked, this,
        [] { KPAccountPreferences::actionZentalyOnline(KPOnlineService::shared()); });
    connect(_drive, &QPushButton::clicked, this,
        [] { KPAccountPreferences::actionZentalyDrive(KPOnlineService::shared()); });
    connect(contact, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(QUrl(KPHelpBook::url(QStringLiteral("https://zentaly.org/contact"))));
    });
    for (QPushButton *button : { _login, view, _online, _drive, contact })
        buttons->addWidget(button);
    box->addWidget(_accountTitle);
    box->addWidget(_accountDetails);
    box->addLayout(buttons);
    return _account;
}

void KPPreferencesWindow::updateAccount()
{
    // Nothing to sign in to without an online service.
    const KPOnlineService *service = KPOnlineService::shared();
    // Without a service the whole group is hidden and the function ends before the texts, which
    // are made from the service.
    _account->setVisible(service != nullptr);
    if (!service)
        return;
    _accountTitle->setText(KPAccountPreferences::appAccountTitle(service));
    _accountDetails->setText(KPAccountPreferences::appAccountDetails(service));
    _login->setText(KPAccountPreferences::titleForAccountLogin(service));
    _online->setVisible(!KPAccountPreferences::hideZentalyOnlineButton(service));
    _drive->setVisible(!KPAccountPreferences::hideZentalyDriveButton());
}

QWidget *KPPreferencesWindow::makeBusiness()
{
    auto *page = new QWidget;
    page->setObjectName(pwBusinessId);
    auto *form = new QFormLayout(page);
    // Makes a spin box tied to one of the static setters, which is passed as a plain function
    // pointer and captured by value.
    const auto hoursBox = [&](double maximum, void (*store)(double)) {
        auto *box = new QDoubleSpinBox(page);
        // A stored value outside the range is shown as the nearer limit: 30 hours a day appear as
        // 24. Since update() sets it with _updating on, the shown limit is not stored in place of
        // the user's value.
        box->setRange(0.5, maximum);
        box->setDecimals(1);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, store](double value) {
            if (!_updating)
                store(value);
        });
        return box;
    };
    _hoursPerDay = hoursBox(24, &KPPreferencesWindow::setHoursPerDay);
    // 168 is seven days of 24 hours.
    _hoursPerWeek = hoursBox(168, &KPPreferencesWindow::setHoursPerWeek);
    form->addRow(pwTr("Hours per day:"), _hoursPerDay);
    form->addRow(pwTr("Hours per week:"), _hoursPerWeek);
    _currencySymbol = new QLineEdit(page);
    // Sent when the user presses Return or leaves the field, not for setText(), so a refresh
    // stores nothing. An emptied field stores an empty symbol, which currencySymbol() keeps.
    connect(_currencySymbol, &QLineEdit::editingFinished, this,
        [this] { setCurrencySymbol(_currencySymbol->text()); });
    form->addRow(pwTr("Currency symbol:"), _currencySymbol);
    _currencyPlacement = new QComboBox(page);
    // The index of the entry is the stored mode, which ties it to the order in
    // currencyPlacements().
    connect(_currencyPlacement, &QComboBox::activated, this,
        [](int index) { pwDefaults().setInteger(pwCurrencyModeKey, index); });
    form->addRow(pwTr("Currency placement:"), _currencyPlacement);
    const auto timeBox = [&](void (*store)(const QTime &)) {
        auto *box = new QTimeEdit(page);
        // The edit keeps a full date and time inside. In UTC no hour is skipped or repeated by a
        // change to summer time, so each time of day can be entered and comes back as it was.
        box->setTimeSpec(Qt::UTC);
        box->setDisplayFormat(QStringLiteral("HH:mm"));
        connect(box, &QTimeEdit::timeChanged, this, [this, store](const QTime &time) {
            if (!_updating)
                store(time);
        });
        return box;
    };
    _defStart = timeBox(&KPPreferencesWindow::setDefaultStartTime);
    _defEnd = timeBox(&KPPreferencesWindow::setDefaultEndTime);
    form->addRow(pwTr("Working day starts:"), _defStart);
    form->addRow(pwTr("Working day ends:"), _defEnd);
    return page;
}

QWidget *KPPreferencesWindow::makeSuggestions()
{
    auto *page = new QWidget;
    page->setObjectName(pwSuggestionsId);
    auto *form = new QFormLayout(page);
    _activeSuggestions = new QCheckBox(pwTr("Suggest phrases while typing"), page);
    connect(_activeSuggestions, &QCheckBox::toggled, this, [this](bool on) {
        if (!_updating)
            pwDefaults().setBool(KPPreferences::KPActiveSuggestions, on);
    });
    form->addRow(QString(), _activeSuggestions);

    _suggestionTable = new QTableWidget(0, 2, page);
    _suggestionTable->setObjectName(QStringLiteral("suggestionTableView"));
    _suggestionTable->horizontalHeader()->hide();
    _suggestionTable->verticalHeader()->hide();
    _suggestionTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    _suggestionTable->horizontalHeader()->setStretchLastSection(true);
    _suggestionTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    _suggestionTable->setSelectionMode(QAbstractItemView::SingleSelection);
    _suggestionTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // itemChanged is also sent while updateSuggestionUI() fills the table, hence the test of
    // _updating. The check box sits in column 0; changes to the name column are of no interest.
    connect(_suggestionTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (_updating || item->column() != 0)
            return;
        const bool shown = item->checkState() == Qt::Checked;
        const auto &sources = KPSuggestionSources::shared().suggestionSources();
        // suggestionCheckClicked() flips the source and does not set it to a given state. It must
        // run only when the box and the source differ: for a source already in the wanted state a
        // call would turn it the wrong way.
        if (item->row() < sources.size() && sources[item->row()].enable() != shown)
            suggestionCheckClicked(item->row());
    });
    // Remove and Edit depend on which source is selected, so they are judged again each time the
    // selection changes.
    connect(_suggestionTable, &QTableWidget::itemSelectionChanged, this,
        &KPPreferencesWindow::updateActionButtons);
    form->addRow(_suggestionTable);

    auto *buttons = new QHBoxLayout;
    _addSuggestion = new QToolButton(page);
    _addSuggestion->setObjectName(QStringLiteral("addSuggestion"));
    _addSuggestion->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    _addSuggestion->setText(QStringLiteral("+"));
    _addSuggestion->setPopupMode(QToolButton::InstantPopup);
    auto *addMenu = new QMenu(_addSuggestion);
    // The menu is filled each time it opens, because the types that can be added may have changed
    // since. clear() also deletes the entries of the last time.
    connect(addMenu, &QMenu::aboutToShow, this, [this, addMenu] {
        addMenu->clear();
        for (const QString &type : KPSuggestionSources::shared().addableTypes()) {
            QAction *item = addMenu->addAction(KPSuggestionSources::nameForType(type));
            item->setData(type);
            item->setProperty("tag", 550);
            // The type is captured by value; the loop's reference is gone long before the entry is
            // picked.
            connect(item, &QAction::triggered, this, [this, type] { addSuggestion(type); });
        }
    });
    _addSuggestion->setMenu(addMenu);
    // Without an icon theme the minus says what the button does, as the
    // plus does for adding.
    const QIcon removeIcon = QIcon::fromTheme(QStringLiteral("list-remove"));
    _delSuggestion = new QPushButton(
        removeIcon, removeIcon.isNull() ? QStringLiteral("\u2212") : QString(), page);
    _delSuggestion->setObjectName(QStringLiteral("delSuggestion"));
    _delSuggestion->setToolTip(pwTr("Remove"));
    connect(_delSuggestion, &QPushButton::clicked, this, &KPPreferencesWindow::deleteSelectedSuggestion);
    _editSuggestion = new QPushButton(pwTr("Edit..."), page);
    _editSuggestion->setObjectName(QStringLiteral("editSuggestion"));
    connect(_editSuggestion, &QPushButton::clicked, this, &KPPreferencesWindow::editSelectedSuggestion);
    buttons->addWidget(_addSuggestion);
    buttons->addWidget(_delSuggestion);
    buttons->addWidget(_editSuggestion);
    buttons->addStretch();
    form->addRow(buttons);
    return page;
}

QWidget *KPPreferencesWindow::makeAssistant()
{
    auto *page = new QWidget;
    page->setObjectName(assistantSectionId());
    auto *form = new QFormLayout(page);
    _ownAIKeyUsed = new QCheckBox(pwTr("Use my own assistant key"), page);
    _ownAIKeyUsed->setObjectName(QStringLiteral("ownAIKeyUsed"));
    connect(_ownAIKeyUsed, &QCheckBox::toggled, this, [this](bool on) {
        if (!_updating)
            KPPreferences::setOwnAIKeyUsed(on);
    });
    form->addRow(QString(), _ownAIKeyUsed);
    auto *row = new QHBoxLayout;
    // Two fields share the place, one masked and one readable, and one of them is visible at a
    // time. _keyShown tells which; toggleOpenAIAPIKey() carries the text across.
    _keySecure = new QLineEdit(page);
    _keySecure->setObjectName(QStringLiteral("ownAIKeySecurityField"));
    _keySecure->setEchoMode(QLineEdit::Password);
    _keyPlain = new QLineEdit(page);
    _keyPlain->setObjectName(QStringLiteral("ownAIKeyTextField"));
    _keyPlain->hide();
    for (QLineEdit *field : { _keySecure, _keyPlain }) {
        // Both fields store through the same slot, which works out for itself which one is
        // visible.
        connect(field, &QLineEdit::editingFinished, this, &KPPreferencesWindow::storeShownKey);
        row->addWidget(field, 1);
    }
    auto *toggle = new QPushButton(pwTr("Show"), page);
    toggle->setObjectName(QStringLiteral("toggleOpenAIAPIKey"));
    connect(toggle, &QPushButton::clicked, this, &KPPreferencesWindow::toggleOpenAIAPIKey);
    auto *remove = new QPushButton(pwTr("Remove"), page);
    remove->setObjectName(QStringLiteral("removeOpenAIAPIKey"));
    connect(remove, &QPushButton::clicked, this, &KPPreferencesWindow::removeOpenAIAPIKey);
    row->addWidget(toggle);
    row->addWidget(remove);
    form->addRow(pwTr("Assistant key:"), row);
    return page;
}

// Reads the key only while the assistant tab is present and in front; otherwise the answer is
// empty and the store is not asked.
QString KPPreferencesWindow::openAIKeyValue() const
{
    if (_sections->indexOf(_assistant) < 0 || _sections->currentWidget() != _assistant)
        return {};
    return KPPreferences::openAIKey();
}

// The user is told when the key was not kept; the text stays in the field in that case.
void KPPreferencesWindow::setOpenAIKeyValue(const QString &key)
{
    if (!KPPreferences::setOpenAIKey(key))
        QNRunAlertPanel(pwTr("Assistant key"),
            pwTr("The key could not be kept: no protected store is available."), pwTr("OK"));
}

// True while the masked field is the visible one.
bool KPPreferencesWindow::keyFieldState() const { return !_keyShown; }

void KPPreferencesWindow::storeShownKey()
{
    QLineEdit *shown = _keyShown ? _keyPlain : _keySecure;
    // Leaving the field sends editingFinished even when nothing was typed, so an unchanged key is
    // not stored again. The test of _updating matters as well: updateAssistant() empties the
    // fields when the tab is left, and storing at that moment would remove the user's key.
    if (_updating || shown->text() == KPPreferences::openAIKey())
        return;
    setOpenAIKeyValue(shown->text());
}

void KPPreferencesWindow::toggleOpenAIAPIKey()
{
    QLineEdit *from = _keyShown ? _keyPlain : _keySecure;
    QLineEdit *to = _keyShown ? _keySecure : _keyPlain;
    // The text is copied before the old field is hidden, and _keyShown changes last. Should hiding
    // the old field finish an edit, storeShownKey() still looks at the field that was edited.
    to->setText(from->text());
    from->hide();
    to->show();
    to->setFocus();
    _keyShown = !_keyShown;
}

void KPPreferencesWindow::removeOpenAIAPIKey()
{
    // Both fields are emptied by hand, because the refresh leaves a field alone while it has the
    // focus.
    _keySecure->clear();
    _keyPlain->clear();
    setOpenAIKeyValue(QString());
    // Without a key of one's own there is nothing to use, so the switch goes off along with it.
    KPPreferences::setOwnAIKeyUsed(false);
    postUpdate();
}

void KPPreferencesWindow::updateAssistant()
{
    _ownAIKeyUsed->setChecked(KPPreferences::ownAIKeyUsed());
    // Leaving the tab empties both fields and goes back to the masked one, so the key is hidden
    // again on the next visit.
    if (_sections->currentWidget() != _assistant) {
        // The key stays in its store while nobody looks at it.
        _keySecure->clear();
        _keyPlain->clear();
        if (_keyShown)
            toggleOpenAIAPIKey();
        return;
    }
    QLineEdit *shown = _keyShown ? _keyPlain : _keySecure;
    // A field with the focus may hold a half-typed key, which the refresh must not overwrite.
    if (!shown->hasFocus())
        shown->setText(openAIKeyValue());
}

void KPPreferencesWindow::updateSuggestionUI()
{
    // The former value is put back at the end and not simply false, so that a call made while the
    // window is already being filled does not lift the guard early.
    const bool updating = _updating;
    _updating = true;
    KPSuggestionSources &sources = KPSuggestionSources::shared();
    const QList<KPSuggestionSource> &list = sources.suggestionSources();
    _suggestionTable->setRowCount(int(list.size()));
    for (int row = 0; row < list.size(); ++row) {
        auto *check = new QTableWidgetItem;
        // The box of a source that cannot be toggled is left without the enabled flag: it still
        // shows its state but takes no click.
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
            | (sources.canToggleSourceAtIndex(row) ? Qt::ItemIsEnabled : Qt::NoItemFlags));
        check->setCheckState(list[row].enable() ? Qt::Checked : Qt::Unchecked);
        // The table owns its items and deletes the one that was in the cell before.
        _suggestionTable->setItem(row, 0, check);
        auto *text = new QTableWidgetItem(
            platform::Bundle::main().localizedString(list[row].name));
        text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        _suggestionTable->setItem(row, 1, text);
    }
    _updating = updating;
    // The rows may now stand for other sources than before, so the buttons are judged again.
    updateActionButtons();
}

void KPPreferencesWindow::updateActionButtons()
{
    KPSuggestionSources &sources = KPSuggestionSources::shared();
    const int row = _suggestionTable->currentRow();
    // The table can keep a current row after the selection is cleared, and the list may have
    // become shorter, so both are tested. Everything below that indexes the list relies on this
    // result being tested first.
    const bool selected = !_suggestionTable->selectedItems().isEmpty() && sources.isValidIndex(row);
    const QString uid = selected ? sources.suggestionSources()[row].uid : QString();
    _delSuggestion->setEnabled(selected && KPSuggestionSources::canRemoveSource(uid));
    // Editing takes two things: the source allows it, and its type has an editor.
    _editSuggestion->setEnabled(selected && KPSuggestionSources::canEditSource(uid)
        && sources.hasEditorForType(sources.suggestionSources()[row].type));
    _addSuggestion->setEnabled(!sources.addableTypes().isEmpty());
}

void KPPreferencesWindow::suggestionCheckClicked(int row)
{
    KPSuggestionSources::shared().toggleSourceAtIndex(row);
    // Filled again from the sources, so the table shows what the toggle really did.
    updateSuggestionUI();
}

void KPPreferencesWindow::deleteSelectedSuggestion()
{
    KPSuggestionSources &sources = KPSuggestionSources::shared();
    const int row = _suggestionTable->currentRow();
    // The index test protects the access to the list below.
    if (_suggestionTable->selectedItems().isEmpty() || !sources.isValidIndex(row))
        return;
    sources.removeSourceWithUID(sources.suggestionSources()[row].uid);
}

void KPPreferencesWindow::addSuggestion(const QString &type)
{
    KPSuggestionSources &sources = KPSuggestionSources::shared();
    // The selected row goes along as the place to add at, with -1 when nothing is selected.
    const int row = _suggestionTable->selectedItems().isEmpty() ? -1 : _suggestionTable->currentRow();
    // The answer is the position the new source really got, which the selection and the editor
    // below both use.
    const int at = sources.addSourceWithType(type, row);
    // Written out before the editor opens, so the new source is kept whatever happens there.
    sources.synchronize();
    _suggestionTable->clearSelection();
    _suggestionTable->selectRow(at);
    sources.editSourceAtIndex(at, this);
}

void KPPreferencesWindow::editSelectedSuggestion()
{
    const int row = _suggestionTable->currentRow();
    if (!_suggestionTable->selectedItems().isEmpty())
        KPSuggestionSources::shared().editSourceAtIndex(row, this);
}

void KPPreferencesWindow::showPreferences()
{
    show();
    raise();
    activateWindow();
}

void KPPreferencesWindow::showPreferencesSection(const QString &identifier)
{
    showPreferences();
    // Sections are matched by the object name of their page. An unknown identifier, or one whose
    // tab is not on offer, brings the window up with the section it had.
    for (int i = 0; i < _sections->count(); ++i) {
        if (_sections->widget(i)->objectName() == identifier)
            _sections->setCurrentIndex(i);
    }
}

QString KPPreferencesWindow::selectedSection() const
{
    QWidget *current = _sections->currentWidget();
    return current ? current->objectName() : QString();
}

bool KPPreferencesWindow::event(QEvent *event)
{
    // Another window may have changed what the sections show meanwhile
    // (the account, the template library) without touching a setting.
    if (event->type() == QEvent::WindowActivate)
        postUpdate();
    return QDialog::event(event);
}

// Gathers a burst of changes into one refresh. A reset that removes dozens of settings asks for
// this dozens of times; the first call starts the timer and the others return. The refresh also
// runs outside the handler or notification that caused it.
void KPPreferencesWindow::postUpdate()
{
    if (_updateQueued)
        return;
    _updateQueued = true;
    // With this window as the context, a call still waiting is dropped when the window is
    // destroyed.
    QTimer::singleShot(0, this, [this] { update(); });
}

void KPPreferencesWindow::update()
{
    // Cleared at the start, so that a change made during the refill can queue another refresh and
    // is not lost.
    _updateQueued = false;
    // From here to the end handlers must not store what the controls are being set to.
    _updating = true;
    const bool suggestions = pwSuggestionsOffered();
    // An index below 0 means the page is not in the tab widget at the moment. Suggestions goes
    // back to position 2, behind General and Business, or to 1 while Business is out. If Business
    // returns further down, it goes in at 1 and pushes Suggestions to 2, so the order holds either
    // way.
    const int suggestionsAt = _sections->indexOf(_suggestions);
    if (!suggestions && suggestionsAt >= 0)
        _sections->removeTab(suggestionsAt);
    else if (suggestions && suggestionsAt < 0)
        _sections->insertTab(_sections->indexOf(_business) >= 0 ? 2 : 1, _suggestions, pwTr("Suggestions"));
    const bool assistant = pwAssistantOffered();
    // Put back directly in front of the Online Services tab, wherever the other tabs have moved
    // that one.
    const int assistantAt = _sections->indexOf(_assistant);
    if (!assistant && assistantAt >= 0)
        _sections->removeTab(assistantAt);
    else if (assistant && assistantAt < 0)
        _sections->insertTab(_sections->indexOf(_services), _assistant, pwTr("Assistant"));
    const bool gantt = pwGanttOffered();
    const int businessAt = _sections->indexOf(_business);
    if (gantt && businessAt < 0)
        _sections->insertTab(1, _business, pwTr("Business"));
    else if (!gantt && businessAt >= 0)
        _sections->removeTab(businessAt);

    _showStartScreen->setChecked(!showTemplateIndex());
    _simpleUI->setChecked(KPPreferences::sharedController().simpleUI());
    const int profile = KPProfileManager::sharedManager().profile();
    // The last entry, "Custom", takes all profile numbers from 3 upwards.
    _skillLevel->setCurrentIndex(qBound(0, profile, 3));
    // Asking for the folders also makes missing ones, so opening this window can create them on
    // disk.
    _templatesFolder->setText(KPPreferences::userTemplatesFolder());
    _stylesFolder->setText(KPPreferences::userStylesFolder());
    _audioFolder->setText(KPPreferences::sharedController().audioNotesFolderPath());
    _defaultTemplate->setText(KPPreferences::sharedController().defaultUserTemplateName());
    // The value is turned into an int to match the type of the tags kept with the entries. A tag
    // that is not in the list gives -1, and the first entry, the template chooser, is selected.
    const int action = _newDocActions->findData(
        int(pwDefaults().integer(KPPreferences::KPNewDocumentAction)));
    _newDocActions->setCurrentIndex(qMax(0, action));

    _hoursPerDay->setValue(hoursPerDay());
    _hoursPerWeek->setValue(hoursPerWeek());
    // Text being typed is left alone until the user leaves the field.
    if (!_currencySymbol->hasFocus())
        _currencySymbol->setText(currencySymbol());
    // The entries are examples made with the current symbol and decimals, so they have to be built
    // again when either changes. Clearing loses the selection, which is therefore set again from
    // the stored mode.
    _currencyPlacement->clear();
    _currencyPlacement->addItems(
        currencyPlacements(currencySymbol(), int(pwDefaults().integer(pwDecimalDigitsKey))));
    _currencyPlacement->setCurrentIndex(qBound<int>(0, int(pwDefaults().integer(pwCurrencyModeKey)), 3));
    // With nothing stored the time is invalid, and setTime() then leaves the edit as it is.
    _defStart->setTime(defaultStartTime());
    _defEnd->setTime(defaultEndTime());
    _activeSuggestions->setChecked(pwDefaults().boolValue(KPPreferences::KPActiveSuggestions));
    setupLanguagePopup();
    updateAccount();
    // Runs while _updating is still set, since it may empty the key fields and switch between
    // them.
    updateAssistant();
    _updating = false;
}

void KPPreferencesWindow::updateNewDocumentActions()
{
    _newDocActions->clear();
    // newDocumentActions() may replace the stored choice with -1, so the stored value is read only
    // after this loop.
    for (const NewDocumentAction &action : newDocumentActions())
        _newDocActions->addItem(action.title, action.tag);
    const int stored = _newDocActions->findData(
        int(pwDefaults().integer(KPPreferences::KPNewDocumentAction)));
    _newDocActions->setCurrentIndex(qMax(0, stored));
}

void KPPreferencesWindow::setupLanguagePopup()
{
    _languagePopup->clear();
    // This first entry carries no code. Its empty data is how appLanguageChanged() recognises the
    // system's language.
    _languagePopup->addItem(KPPreferences::displayNameForAppLanguage({}));
    for (const QString &code : KPPreferences::supportedAppLanguages())
        _languagePopup->addItem(KPPreferences::displayNameForAppLanguage(code), code);
    int selected = 0;
    // currentAppLanguage() answers a supported language even when the stored code is not one, so
    // the popup shows the language actually resolved. Without a match the first entry is taken.
    if (!KPPreferences::usesSystemDefaultAppLanguage())
        selected = qMax(0, _languagePopup->findData(KPPreferences::currentAppLanguage()));
    _languagePopup->setCurrentIndex(selected);
}

void KPPreferencesWindow::appLanguageChanged()
{
    const QString choice = _languagePopup->currentData().toString();
    const bool systemDefault = KPPreferences::usesSystemDefaultAppLanguage();
    // Choosing what is already set stores nothing and asks for no restart. With the system's
    // language in use and resolving to "de", picking "de" itself still counts as a change: from
    // then on it stays "de" when the system changes.
    if ((choice.isEmpty() && systemDefault)
        || (!systemDefault && choice == KPPreferences::currentAppLanguage()))
        return;
    KPPreferences::setAppLanguage(choice);
    offerRelaunch();
}

void KPPreferencesWindow::offerRelaunch()
{
    // An answer of 1 stands for the first button, here Restart. With Later the new language is
    // already stored and waits for the next start.
    if (QNRunAlertPanel(pwTr("Zentaly"),
            pwTr("You need to restart the application before this change can take effect."),
            pwTr("Restart"), pwTr("Later"))
        == 1)
        KPAppController::sharedController().relaunch();
}

void KPPreferencesWindow::showDefaultTemplateSheet()
{
    // The sheet goes when it closes or with this window, its source with it;
    // the choice is stored once it is accepted.
    auto *sheet = new QDialog(this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setObjectName(QStringLiteral("defaultTemplateSheet"));
    sheet->setWindowTitle(pwTr("Default Template"));
    sheet->resize(640, 420);
    // A child of the sheet, so the pointer captured by the handler below lives as long as the
    // sheet does.
    auto *source = new KPSourceControllerBase(sheet);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(source->view());
    source->reloadUI();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    layout->addWidget(buttons);
    connect(sheet, &QDialog::accepted, this, [this, source] {
        // Accepting without a selection keeps the former default template.
        if (source->selectedDocumentURL().isEmpty())
            return;
        KPPreferences::setDefaultUserTemplateURL(
            QUrl::fromLocalFile(source->selectedDocumentURL()));
        postUpdate();
    });
    // open() returns at once and does not wait for an answer, which is why storing and refreshing
    // are done in the handler above.
    sheet->open();
}

void KPPreferencesWindow::chooseFolder(int tag)
{
    // What differs between the three folders: where the dialog starts, what it says and which
    // setter takes the result. The rest of the function is shared by them.
    struct Chooser
    {
        QString current;
        const char *defaultName;
        const char *message;
        void (*store)(const QUrl &);
    };
    const KPPreferences &prefs = KPPreferences::sharedController();
    Chooser chooser;
    // The numbers come from the rows in makeGeneral(). 3000 stands for a template and not a
    // folder, so it opens its own sheet and returns; an unknown tag does nothing.
    switch (tag) {
    case 1000:
        chooser = { prefs.userTemplatesFolderPath(), "Zentaly Templates",
            "Choose User's Template Folder", &KPPreferences::setUserTemplatesFolderURL };
        break;
    case 2000:
        chooser = { prefs.userStylesFolderPath(), "Zentaly Styles", "Choose User's Styles Folder",
            &KPPreferences::setUserStylesFolderURL };
        break;
    case 4000:
        chooser = { prefs.audioNotesFolderPath(), "Zentaly AudioNotes",
            "Choose User's Audio Notes Folder", &KPPreferences::setUserAudioNotesFolderURL };
        break;
    case 3000:
        showDefaultTemplateSheet();
        return;
    default:
        return;
    }
    if (chooser.current.isEmpty())
        chooser.current = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + QLatin1Char('/') + QString::fromLatin1(chooser.defaultName);
    // An empty answer means the dialog was cancelled, and the setting stays as it was.
    const QString chosen
        = QFileDialog::getExistingDirectory(this, pwTr(chooser.message), chooser.current);
    if (!chosen.isEmpty())
        chooser.store(QUrl::fromLocalFile(chosen));
    postUpdate();
}

void KPPreferencesWindow::resetPreferences()
{
    // Read before anything is removed: both the question below and the offer to restart at the end
    // depend on what was set before the reset.
    const bool languageChosen = !KPPreferences::usesSystemDefaultAppLanguage();
    // The question is only asked when a language was chosen, because only then does the reset need
    // a restart. Cancelling leaves all settings untouched.
    if (languageChosen
        && QNRunAlertPanel(pwTr("Reset Preferences"),
               pwTr("Resetting preferences will restore the default display language. You need "
                   "to restart the application before the language change can take effect."),
               pwTr("Reset"), pwTr("Cancel"))
            != 1)
        return;
    platform::UserDefaults &store = pwDefaults();
    // The window's own settings go too, registered or not.
    for (const QString &key : { pwCurrencySymbolKey, pwDontShowChooserKey, pwHoursPerDayKey,
             pwHoursPerWeekKey, pwCurrencyModeKey, pwStartTimeKey, pwEndTimeKey })
        store.removeObject(key);
    // With the stored value removed, the registered one answers again. Settings that are neither
    // registered nor in the list above stay, and so does the key in the protected store.
    const QVariantMap initial = store.registeredDefaults();
    for (auto it = initial.cbegin(); it != initial.cend(); ++it)
        store.removeObject(it.key());
    KPPreferences::setAppLanguage({});
    KPPreferences::applyStoredAppLanguage();
    KPProfileManager &profile = KPProfileManager::sharedManager();
    // Comes after the removals, so that a registered KPDefaultProfile gives its initial value and
    // not one the user had stored.
    profile.setProfile(int(store.integer(QStringLiteral("KPDefaultProfile"))));
    profile.saveProfile();
    // The list is cached: read it again from what the reset left.
    KPSuggestionSources::shared().reload();
    setupLanguagePopup();
    postUpdate();
    // Left to the very end, so that the whole reset is done before the program may restart.
    if (languageChosen)
        offerRelaunch();
}
