/*
 * Checks the preferences window against the settings behind it: which sections show, which choices
 * are offered, what is stored and when the user is asked. The tests change the shared profile,
 * language and settings, let the event loop run so that an open window can follow, and then
 * compare window and settings. Alerts and the template sheet are answered by script, so nothing
 * waits for a person. Because that state is shared by the whole process, the fixture or a scope
 * guard in the test puts it back.
 */
#include "app/KPPreferences.h"
#include "app/KPPreferencesWindow.h"
#include "app/KPProfileManager.h"
#include "app/KPServiceAddresses.h"
#include "app/KPTemplateItem.h"
#include "app/KPTemplateStorage.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Window = KPPreferencesWindow;

// The object names of the tabs in display order. They are the section identifiers, so the result
// can be compared directly with sectionIdentifiers(), order included.
QStringList shownSections(const Window &window)
{
    QStringList ids;
    for (int i = 0; i < window.sections()->count(); ++i)
        ids << window.sections()->widget(i)->objectName();
    return ids;
}

// Keeps templates in a temporary folder and answers alerts with 0, the first button, unless a test
// installs its own answer.
class PreferencesWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The template library reads the user's folder: keep it in ours.
        KPPreferences::setUserTemplatesFolder(folder.filePath(QStringLiteral("templates")));
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts.append(request.messageText);
            return 0L;
        });
    }
    // Sets fixed values rather than those found at the start: the advanced profile is saved and
    // the suggestion switch removed, so a test that needs another profile has to choose it itself.
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        KPProfileManager &profile = KPProfileManager::sharedManager();
        profile.setProfile(KPProfileAdvanced);
        profile.saveProfile();
        defaults.removeObject(QStringLiteral("suggestions_disabled"));
    }
    // Switches and saves the profile, then runs the event loop so that a window already open has
    // taken up the change when this returns.
    void setProfile(int level)
    {
        KPProfileManager &profile = KPProfileManager::sharedManager();
        profile.setProfile(level);
        profile.saveProfile();
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    QStringList alerts;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
};

TEST_F(PreferencesWindowTest, SectionsFollowTheProfileAndTheSuggestionSwitch)
{
    setProfile(KPProfileBeginner);
    Window window;
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownSections(window).contains(QStringLiteral("pref-business")));

    // The window stays open across the switch, so the business section has to appear in it without
    // a new window.
    setProfile(KPProfileAdvanced);
    // Makes sure the advanced profile really has this feature before the business section is
    // expected.
    ASSERT_TRUE(KPProfileManager::sharedManager().isFeatureEnabled(QStringLiteral("GanttView")));
    // value(1) gives an empty string when there are too few tabs, so a missing section fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(shownSections(window).value(1), QStringLiteral("pref-business"));
    EXPECT_EQ(shownSections(window), Window::sectionIdentifiers());

    defaults.setBool(QStringLiteral("suggestions_disabled"), true);
    // The window follows the setting through the event loop; checked without this, it could still
    // show the old tabs.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownSections(window).contains(QStringLiteral("pref-suggestions")));
    defaults.setBool(QStringLiteral("suggestions_disabled"), false);
    QCoreApplication::processEvents();
    // The section is expected back only if the profile offers the feature; the comparison after it
    // holds in both cases.
    if (KPProfileManager::sharedManager().isFeatureEnabled(QStringLiteral("PredictiveSuggestion")))
        EXPECT_TRUE(shownSections(window).contains(QStringLiteral("pref-suggestions")));
    EXPECT_EQ(shownSections(window), Window::sectionIdentifiers());
}

TEST_F(PreferencesWindowTest, NewDocumentChoiceOffersOnlyAllowedLayouts)
{
    setProfile(KPProfileBeginner);
    // The test needs a layout the beginner profile refuses; were 200 allowed, the checks below
    // would mean nothing.
    ASSERT_FALSE(KPProfileManager::sharedManager().isLayoutTagAvailable(200));
    defaults.setInteger(KPPreferences::KPNewDocumentAction, 200);
    // Building the list also corrects the setting: a stored choice that is not allowed, here 200,
    // is replaced by -1, the tag of the first entry.
    const QList<Window::NewDocumentAction> actions = Window::newDocumentActions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.first().tag, -1);
    for (const Window::NewDocumentAction &action : actions)
        EXPECT_NE(action.tag, 200) << action.title.toStdString();
    EXPECT_EQ(defaults.integer(KPPreferences::KPNewDocumentAction), -1);

    setProfile(KPProfileAdvanced);
    const QList<Window::NewDocumentAction> all = Window::newDocumentActions();
    // With more than one entry, the last one is a real choice and not the -1 entry at the front.
    ASSERT_GT(all.size(), 1);
    defaults.setInteger(KPPreferences::KPNewDocumentAction, all.last().tag);
    // Called for its effect on the setting alone: an allowed choice has to survive it.
    Window::newDocumentActions();
    EXPECT_EQ(defaults.integer(KPPreferences::KPNewDocumentAction), all.last().tag);
    defaults.removeObject(KPPreferences::KPNewDocumentAction);
}

// The second argument is the number of decimals in the sample amount: 0 gives "1" and 2 gives
// "1.00". The order is symbol before, symbol after, then the same two with a space.
TEST(PreferencesValues, CurrencyPlacements)
{
    EXPECT_EQ(Window::currencyPlacements(QStringLiteral("€"), 0),
        (QStringList { "€1", "1€", "€ 1", "1 €" }));
    EXPECT_EQ(Window::currencyPlacements(QStringLiteral("$"), 2),
        (QStringList { "$1.00", "1.00$", "$ 1.00", "1.00 $" }));
}

TEST_F(PreferencesWindowTest, ValuesSurviveANewReaderOfTheSettingsFile)
{
    Window::setHoursPerDay(7.5);
    Window::setHoursPerWeek(37.5);
    Window::setCurrencySymbol(QStringLiteral("CHF"));
    Window::setDefaultStartTime(QTime(9, 30));
    Window::setShowTemplateIndex(true);
    // The second reader below sees only what is in the file, so the values must be written out
    // first.
    ASSERT_TRUE(defaults.synchronize());

    // A notification centre of its own keeps the second reader apart from the one the application
    // uses.
    platform::NotificationCenter center;
    platform::UserDefaults reread(platform::UserDefaults::standardFilePath(), center);
    EXPECT_DOUBLE_EQ(reread.doubleValue(QStringLiteral("KPProjectHoursPerDay")), 7.5);
    EXPECT_DOUBLE_EQ(reread.doubleValue(QStringLiteral("KPProjectHoursPerWeek")), 37.5);
    EXPECT_EQ(reread.string(QStringLiteral("KPCurrencySymbol")), QStringLiteral("CHF"));
    // The time is stored as text with seconds, so 9:30 becomes "09:30:00".
    EXPECT_EQ(reread.string(QStringLiteral("KPDefaultStartTime")), QStringLiteral("09:30:00"));
    EXPECT_TRUE(reread.boolValue(QStringLiteral("KPDontShowTemplateChooser")));

    // A reset with the system's language asks nothing and restores the
    // shipped values.
    Window window;
    window.resetPreferences();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(Window::showTemplateIndex());
    // The reset removes the key itself instead of writing a default over it.
    EXPECT_FALSE(defaults.object(QStringLiteral("KPCurrencySymbol")).isValid());
    // Without a registered default for the hours per day, the window falls back to 8.
    const QVariant shippedDay = defaults.registeredDefaults().value(QStringLiteral("KPProjectHoursPerDay"));
    EXPECT_DOUBLE_EQ(Window::hoursPerDay(), shippedDay.isValid() ? shippedDay.toDouble() : 8.0);
}

// The language pop-up: choosing what is in force asks nothing; another
// choice offers a restart. A reset with a language chosen asks first, and
// its Cancel keeps the language.
TEST_F(PreferencesWindowTest, DisplayLanguageChoiceAndResetAskOnlyWhenTheLanguageChanges)
{
    // Runs on every way out, including a failed assertion, so a chosen language does not leak into
    // other tests.
    const auto restore = qScopeGuard([] { KPPreferences::setAppLanguage({}); });
    ASSERT_FALSE(KPPreferences::supportedAppLanguages().isEmpty());
    const QString code = KPPreferences::supportedAppLanguages().first();
    // An empty code means the language of the system.
    KPPreferences::setAppLanguage({});
    // "Later" and "Cancel": the second button.
    platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
        alerts.append(request.messageText);
        return 1L;
    });
    Window window;
    auto *popup = window.findChild<QComboBox *>(QStringLiteral("languagePopup"));
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->currentIndex(), 0);
    // setCurrentIndex() does not emit activated, which a user's choice would, so the signal is
    // sent by hand.
    const auto choose = [popup](int index) {
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
    };

    choose(0);
    EXPECT_TRUE(alerts.isEmpty());
    const int chosen = popup->findData(code);
    // findData() gives -1 for an unknown code and 0 is the system entry; both are ruled out.
    ASSERT_GT(chosen, 0);
    choose(chosen); // "Later"
    EXPECT_EQ(alerts, QStringList { "Zentaly" });
    // "Later" puts off only the restart: the language is already stored, which is why choosing it
    // again asks nothing.
    EXPECT_FALSE(KPPreferences::usesSystemDefaultAppLanguage());
    alerts.clear();
    choose(chosen);
    EXPECT_TRUE(alerts.isEmpty());

    window.resetPreferences(); // "Cancel"
    // A single alert: after Cancel the reset stops and no restart is offered.
    EXPECT_EQ(alerts, QStringList { "Reset Preferences" });
    EXPECT_EQ(KPPreferences::currentAppLanguage(), code);
    EXPECT_FALSE(KPPreferences::usesSystemDefaultAppLanguage());

    alerts.clear();
    // Confirms the reset with 0 but puts off the restart with 1, so the two alerts need different
    // answers.
    platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
        alerts.append(request.messageText);
        return request.messageText == QLatin1String("Reset Preferences") ? 0L : 1L;
    });
    window.resetPreferences();
    EXPECT_EQ(alerts, QStringList({ "Reset Preferences", "Zentaly" }));
    EXPECT_TRUE(KPPreferences::usesSystemDefaultAppLanguage());
    // The pop-up returns to the system entry through the event loop, not within the reset itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(popup->currentIndex(), 0);
}

} // namespace

namespace {

// Answers the default template sheet once it runs: the first base template
// chosen, then OK or Cancel.
void answerSheet(bool accept)
{
    // Has to be called before the sheet is opened: the timer is queued now and fires when the
    // event loop next runs, by which time the sheet is the active modal widget.
    QTimer::singleShot(0, [accept] {
        auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(sheet);
        // Guards against answering some other dialog that happens to be open.
        ASSERT_EQ(sheet->objectName(), QStringLiteral("defaultTemplateSheet"));
        auto *grid = sheet->findChild<QListView *>();
        ASSERT_TRUE(grid && grid->model() && grid->model()->rowCount() > 0);
        // Chosen for Cancel as well, so a cancelled sheet has a selection that it must not store.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        accept ? sheet->accept() : sheet->reject();
    });
}

TEST_F(PreferencesWindowTest, TheDefaultTemplateSheetStoresTheChosenBaseTemplateOnlyOnOK)
{
    // Starts with no default template, so an empty value after Cancel shows that nothing was
    // stored.
    defaults.removeObject(KPPreferences::KPDefaultTemplateKey);
    const auto clear = qScopeGuard([this] { defaults.removeObject(KPPreferences::KPDefaultTemplateKey); });
    Window window;
    // The sheet is the window's: it returns at once and stores once answered.
    const auto answered
        = [] { return QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000); };
    answerSheet(false);
    window.showDefaultTemplateSheet();
    // The wait ends when no modal widget is left, or fails after five seconds.
    ASSERT_TRUE(answered());
    QCoreApplication::processEvents();
    EXPECT_TRUE(defaults.string(KPPreferences::KPDefaultTemplateKey).isEmpty());

    answerSheet(true);
    window.showDefaultTemplateSheet();
    ASSERT_TRUE(answered());
    const QString chosen = defaults.string(KPPreferences::KPDefaultTemplateKey);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(chosen)) << chosen.toStdString();
    QCoreApplication::processEvents();
    // The template storage, the preferences and the window's label each have to arrive at the file
    // that was just stored.
    KPTemplateItem *item = KPTemplateStorage::sharedStorage().defaultTemplateItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->filePath(), chosen);
    EXPECT_EQ(KPPreferences::defaultUserTemplate(), chosen);
    EXPECT_EQ(window.defaultTemplateLabel()->text(), item->title());
}

} // namespace

// The addresses of the online services are typed into their section: an
// https address (or plain http on this computer) is kept when the field is
// left; any other stays in its field with the reason and changes nothing;
// an emptied field leaves the service unset.
TEST_F(PreferencesWindowTest, ServiceAddressesAreCheckedBeforeTheyAreKept)
{
    Window window;
    QCoreApplication::processEvents();
    // Found by object name, because a section's position depends on the profile.
    QWidget *page = nullptr;
    for (int i = 0; i < window.sections()->count(); ++i) {
        if (window.sections()->widget(i)->objectName() == QStringLiteral("pref-online"))
            page = window.sections()->widget(i);
    }
    ASSERT_TRUE(page);
    window.sections()->setCurrentWidget(page);
    // Clears the setting of each service entry, since the accepted cases below write to the shared
    // settings.
    const auto cleanUp = qScopeGuard([this] {
        for (const KPServiceAddresses::Entry &entry : KPServiceAddresses::entries())
            defaults.removeObject(entry.key);
    });
    // The cases run in order and build on each other: the two refused account addresses must leave
    // the accepted one before them in place. The chat model is a name and is taken without being
    // an address, "%1" inside an https address is stored as typed, and so is a closing slash.
    const struct {
        QString key;
        QString typed;
        QString kept; // null: refused, the setting stays as it was
    } cases[] = {
        { KPServiceAddresses::AccountServerKey, "https://accounts.example.org", "https://accounts.example.org" },
        { KPServiceAddresses::AccountServerKey, "http://accounts.example.org", QString() },
        { KPServiceAddresses::AccountServerKey, "not an address", QString() },
        { KPServiceAddresses::ChatEndpointKey, "http://127.0.0.1:8080", "http://127.0.0.1:8080" },
        { KPServiceAddresses::ChatEndpointKey, "  ", "" },
        { KPServiceAddresses::ChatModelKey, "small-model", "small-model" },
        { KPServiceAddresses::BibliographySearchKey, "https://search%1.example.org", "https://search%1.example.org" },
        { KPServiceAddresses::WebResourcesKey, "ftp://files.example.org", QString() },
        { KPServiceAddresses::ReferenceManagersKey, "https://refs.example.org/", "https://refs.example.org/" },
    };
    for (const auto &c : cases) {
        // Read anew for each case, so a refusal is measured against what the earlier cases stored.
        const QString before = defaults.string(c.key);
        // A field bears its setting's key as object name, and the label for its problem the same
        // key with "Problem" added.
        auto *field = page->findChild<QLineEdit *>(c.key);
        auto *problem = page->findChild<QLabel *>(c.key + QStringLiteral("Problem"));
        ASSERT_TRUE(field && problem) << c.key.toStdString();
        field->setText(c.typed);
        Q_EMIT field->editingFinished();
        // isNull() and not isEmpty(): an empty expected value stands for a setting that is
        // removed, which is accepted, not refused.
        if (c.kept.isNull()) {
            EXPECT_EQ(defaults.string(c.key), before) << c.typed.toStdString();
            EXPECT_FALSE(problem->isHidden()) << c.typed.toStdString();
            // The reason quotes the address without the spaces around it, while the field keeps
            // the text exactly as typed.
            EXPECT_TRUE(problem->text().contains(c.typed.trimmed())) << problem->text().toStdString();
            EXPECT_EQ(field->text(), c.typed) << "the typed text stays to be mended";
        } else {
            EXPECT_TRUE(problem->isHidden()) << c.typed.toStdString();
            EXPECT_EQ(defaults.string(c.key), c.kept) << c.typed.toStdString();
            EXPECT_EQ(defaults.object(c.key).isValid(), !c.kept.isEmpty()) << "an empty field removes the setting";
        }
    }
}
