#include "app/KPAboutController.h"
#include "app/KPAppController.h"
#include "app/KPHelpBook.h"
#include "app/KPHelpButton.h"
#include "app/KPHelpWindow.h"
#include "app/KPPreferencesWindow.h"
#include "foundation/system/NSWorkspaceEx.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "support/ApplicationDelegate.h"
#include "support/DesktopHandOff.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Items = QList<KPHelpBook::Item>;

QJsonObject index(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

const char *const sampleIndex = R"({"version": 1,
    "pages": [["first", "First"], ["second", "Second"], ["third", "Third"]],
    "words": [["alpha", 3000, 1001], ["alphabet", 2002], ["alps", 4000],
              ["beta", 1001], ["zeta", 5007, 1000]]})";

KPHelpBook::Item toc()
{
    return { QStringLiteral("toc"), QStringLiteral("Zentaly Help") };
}

TEST(HelpSearch, FindsPagesOfEveryWordTheTermStarts)
{
    const QJsonObject sample = index(sampleIndex);
    const KPHelpBook::Item first { "first", "First" };
    const KPHelpBook::Item second { "second", "Second" };
    const KPHelpBook::Item third { "third", "Third" };
    struct Case
    {
        const char *text;
        int limit;
        Items expected;
    } cases[] = {
        // Highest references first, over all three words, cut to the limit.
        { "alp", 10, { first, first, third, second } },
        { "ALP!", 2, { first, first } },
        { "  alpha-", 10, { first, third, second } },
        { "ab", 10, { toc() } },
        { "nothing", 10, { toc() } },
        // A reference beyond the pages is skipped but counts to the limit.
        { "zeta", 1, { toc() } },
        { "zeta", 2, { first } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KPHelpBook::search(sample, QString::fromUtf8(c.text), c.limit), c.expected)
            << c.text << " limit " << c.limit;
}

TEST(HelpSearch, AWordTheTermStartsWithJoinsOnlyWithWordsStartingWithTheTerm)
{
    // The probe lands on "alpha", which "alphas" starts with; "alphasort"
    // starts with the term and joins, "alpha" stays alone of its kind.
    const QJsonObject found = index(R"({"version": 1, "pages": [["a", "A"], ["b", "B"]],
        "words": [["aaa", 3000], ["alpha", 1000], ["alphasort", 1]]})");
    EXPECT_EQ(KPHelpBook::search(found, QStringLiteral("alphas"), 10),
        (Items { { "a", "A" }, { "b", "B" } }));
    EXPECT_EQ(KPHelpBook::search(index(R"({"version": 2, "pages": [["a", "A"]],
        "words": [["alpha", 0]]})"),
                  QStringLiteral("alpha"), 10),
        Items { toc() });
}

TEST(HelpSearch, TheShippedIndexCoversThePages)
{
    ASSERT_FALSE(KPHelpBook::folder().isEmpty());
    const Items found = KPHelpBook::search(QStringLiteral("shortcuts"), 5);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first().filename, QStringLiteral("shortcuts"));
    for (const KPHelpBook::Item &item : found)
        EXPECT_FALSE(KPHelpBook::pagePath(item.filename).isEmpty()) << item.filename.toStdString();
    EXPECT_TRUE(KPHelpBook::pagePath(QStringLiteral("../Info")).isEmpty());

    // Every word of every page's text finds that page: the index is of the
    // pages' text, not of their titles, and no page was changed without it.
    const QDir folder(KPHelpBook::folder());
    const QStringList pages = folder.entryList({ QStringLiteral("*.html") }, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString &page : pages) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument text;
        text.setHtml(QString::fromUtf8(file.readAll()));
        const QString name = QFileInfo(page).completeBaseName();
        static const QRegularExpression word(
            QStringLiteral("[^\\W\\d_]{3,}"), QRegularExpression::UseUnicodePropertiesOption);
        for (auto match = word.globalMatch(text.toPlainText()); match.hasNext();) {
            const QString found = match.next().captured().toLower();
            const Items items = KPHelpBook::search(found, 1000);
            EXPECT_TRUE(std::any_of(items.cbegin(), items.cend(),
                [&](const KPHelpBook::Item &item) { return item.filename == name; }))
                << found.toStdString() << " on " << page.toStdString();
        }
    }
}

TEST(SupportReport, ListsSystemLocaleAndSettingsInOrder)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.removeObject(QStringLiteral("LastZTStyle_gantt"));
    defaults.setObject(QStringLiteral("KPLegendCurrentTypeItem"), QStringLiteral("icons"));
    KPHelpBook::SystemFacts facts;
    facts.osVersion = QStringLiteral("Debian 12");
    facts.memory = 8589934592ULL;
    facts.uptimeSeconds = 86400 + 3600 + 61;
    facts.processorCount = 8;
    facts.activeProcessorCount = 6;
    facts.webViewVersions
        = QStringList { "kanban bundled0007 1a2b3c4d\n  2024-05-01 [bundled] /b", "timeline " };
    const QStringList lines = KPHelpBook::supportInfo(facts);
    const QString rule(40, QLatin1Char('='));
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines.mid(1, 7),
        (QStringList { "System Information", rule, "OS Version = Debian 12",
            "Memory = 8589934592", "Uptime = 01:01:01", "Processor Count = 8",
            "Active Processor Count = 6" }));
    EXPECT_EQ(lines.count(rule), 3);
    // The hosted pages' versions follow the program's line, before its
    // identifier.
    const qsizetype program = lines.indexOf(KPHelpBook::appInfoString());
    ASSERT_GE(program, 0);
    EXPECT_EQ(lines.mid(program + 1, 3),
        (QStringList { facts.webViewVersions.at(0), facts.webViewVersions.at(1),
            platform::Bundle::main().bundleIdentifier() }));
    EXPECT_TRUE(lines.contains(QStringLiteral("LastZTStyle_gantt = (null)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("KPLegendCurrentTypeItem = icons")));
    // The settings close the report, in their order.
    const QStringList tail = lines.mid(lines.size() - KPHelpBook::reportedSettings().size());
    for (qsizetype i = 0; i < tail.size(); ++i)
        EXPECT_TRUE(tail.at(i).startsWith(KPHelpBook::reportedSettings().at(i) + " = "));
    defaults.removeObject(QStringLiteral("KPLegendCurrentTypeItem"));
}

// The processor is named by its kind ("x86_64", "ARM64"), not by its
// maker's model name; the machine by its model.
TEST(SupportReport, NamesTheProcessorsKindAndTheMachinesModel)
{
    const KPHelpBook::SystemFacts facts = KPHelpBook::SystemFacts::current();
    if (QSysInfo::currentCpuArchitecture() == QLatin1String("x86_64"))
        EXPECT_EQ(facts.cpuType, QStringLiteral("x86_64"));
    EXPECT_EQ(facts.cpuType, NSWorkspaceEx::CPUType());
    EXPECT_EQ(facts.platform, NSWorkspaceEx::platform());
    EXPECT_TRUE(
        KPHelpBook::supportInfo(facts).contains(QStringLiteral("CPU Type = ") + facts.cpuType));
}

TEST(SupportReport, RecipientFollowsTheLanguage)
{
    struct Case
    {
        const char *language;
        bool spoken;
        const char *recipient;
    } cases[] = {
        { "en", true, "support@zentaly.org" },
        { "da", false, "dasupport@zentaly.org" },
        { "de", false, "desupport@zentaly.org" },
        { "ja", false, "support@zentaly.org" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KPHelpBook::supportRecipient(QString::fromLatin1(c.language), c.spoken),
            QString::fromLatin1(c.recipient))
            << c.language;
}

// Stub desktop tools on PATH that record their arguments, one per line; the
// test main's hold on desktop tools is lifted for them.
class DesktopStubs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        _path = qgetenv("PATH");
    }
    void TearDown() override { qputenv("PATH", _path); }
    void stub(const QString &name)
    {
        QFile script(_dir.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Shell built-ins only: PATH holds nothing but the stubs.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                     "printf 'END\\n' >> \"$0.args\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", _dir.path().toLocal8Bit());
    }
    QStringList recorded(const QString &name)
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QFile args(_dir.filePath(name + ".args"));
            if (args.open(QIODevice::ReadOnly)) {
                QStringList lines = QString::fromUtf8(args.readAll())
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (!lines.isEmpty() && lines.last() == QLatin1String("END")) {
                    lines.removeLast();
                    return lines;
                }
            }
            QTest::qWait(20);
        }
        return {};
    }
    QTemporaryDir _dir;
    QByteArray _path;
    const testsupport::StartingDesktopTools _starting;
};

TEST_F(DesktopStubs, SupportRequestComposesTheMailWithItsReport)
{
    stub(QStringLiteral("xdg-email"));
    KPAppController controller;
    controller.setWebVersionInfo([] { return QStringList { "kanban bundled0007 1a2b3c4d" }; });
    controller.requestSupport(nullptr);
    const QStringList args = recorded(QStringLiteral("xdg-email"));
    ASSERT_GE(args.size(), 5);
    EXPECT_EQ(args.at(0), QStringLiteral("--subject"));
    EXPECT_EQ(args.at(1), KPHelpBook::supportSubject());
    EXPECT_EQ(args.at(2), QStringLiteral("--body"));
    EXPECT_TRUE(args.contains(QStringLiteral("System Information")));
    EXPECT_TRUE(args.contains(QStringLiteral("kanban bundled0007 1a2b3c4d")))
        << "the installed version lines";
    EXPECT_TRUE(args.last().endsWith(QStringLiteral("support@zentaly.org")));
}

TEST_F(DesktopStubs, WithoutAMailComposerTheSupportPageOpens)
{
    stub(QStringLiteral("xdg-open"));
    KPAppController controller;
    controller.requestSupport(nullptr);
    EXPECT_EQ(recorded(QStringLiteral("xdg-open")),
        QStringList { QStringLiteral("https://zentaly.org/support") });
}

TEST(HelpWindow, OpensLocalPagesAndKeepsItsPlace)
{
    KPAppController controller;
    controller.showHelp(nullptr);
    KPHelpWindow *window = controller.helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->currentPage(), QStringLiteral("index"));
    EXPECT_FALSE(controller.helpCanGoBack());

    controller.showWhatsNew(nullptr);
    EXPECT_EQ(window->currentPage(), QStringLiteral("what_s_new_"));
    EXPECT_TRUE(controller.helpCanGoBack());
    // Asked again without a page, the window shows what it showed.
    controller.showHelp(nullptr);
    EXPECT_EQ(controller.helpWindow(), window);
    EXPECT_EQ(window->currentPage(), QStringLiteral("what_s_new_"));
    // A page that does not exist leaves the shown one.
    controller.openHelpPage(QStringLiteral("no_such_page"));
    EXPECT_EQ(window->currentPage(), QStringLiteral("what_s_new_"));

    controller.helpGoBack(nullptr);
    EXPECT_EQ(window->currentPage(), QStringLiteral("index"));
    EXPECT_TRUE(controller.helpCanGoForward());
    controller.helpShowTOC(nullptr);
    EXPECT_EQ(window->currentPage(), QStringLiteral("toc"));
    EXPECT_GT(window->search(QStringLiteral("gantt")), 0);
}

TEST(HelpWindow, HelpButtonsOpenThePageOfTheirAnchor)
{
    KPAppController controller;
    const testsupport::ApplicationDelegateScope delegate(&controller);

    const struct
    {
        int tag;
        const char *page;
    } cases[] = { { KPHelpButton::Timescales, "timescales" },
        { KPHelpButton::Shortcuts, "shortcuts" }, { KPHelpButton::Home, "index" }, { 7, "index" } };
    for (const auto &c : cases) {
        const std::unique_ptr<QToolButton> button(KPHelpButton::make(c.tag, nullptr));
        QTest::mouseClick(button.get(), Qt::LeftButton);
        ASSERT_TRUE(controller.helpWindow());
        EXPECT_TRUE(controller.helpWindow()->isVisible());
        EXPECT_EQ(controller.helpWindow()->currentPage(), QString::fromLatin1(c.page)) << c.tag;
    }

    // The preferences window's button, through the router like any command.
    controller.helpForItem(QStringLiteral("Timescales"));
    controller.showPreferences(nullptr);
    auto *help
        = controller.preferencesWindow()->findChild<QToolButton *>(QStringLiteral("helpByTagFor"));
    ASSERT_TRUE(help);
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(controller.helpWindow()->currentPage(), QStringLiteral("index"));
    controller.preferencesWindow()->hide();

    // A search result names its page; an anchor the table lacks names none
    // and the shown page stays.
    controller.performActionForItem(
        QVariantMap { { QStringLiteral("filename"), QStringLiteral("shortcuts") },
            { QStringLiteral("title"), QStringLiteral("Keyboard shortcuts") } });
    EXPECT_EQ(controller.helpWindow()->currentPage(), QStringLiteral("shortcuts"));
    controller.helpForItem(QStringLiteral("NoSuchAnchor"));
    EXPECT_EQ(controller.helpWindow()->currentPage(), QStringLiteral("shortcuts"));
    controller.helpWindow()->hide();
}

TEST(AboutWindow, ShowsTheBundleFactsInOneWindow)
{
    KPAppController controller;
    controller.orderFrontStandardAboutPanel(nullptr);
    KPAboutController *about = controller.aboutController();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(KPAboutController::versionString(), QStringLiteral("Version 0.1 (1) "));
    EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("applicationName"))->text(),
        QStringLiteral("Zentaly"));
    // The left column holds the program's picture, also without a theme's.
    const QLabel *picture = nullptr;
    for (const QLabel *label : about->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull())
            picture = label;
    }
    ASSERT_TRUE(picture) << "the box's left half is empty";
    EXPECT_GE(picture->pixmap().width(), 48);
    // The texts start right of the picture, not halfway across a box
    // stretched wide.
    const QLabel *name = about->findChild<QLabel *>(QStringLiteral("applicationName"));
    EXPECT_LT(name->x() - picture->geometry().right(), 40);
    EXPECT_LE(about->width(), about->sizeHint().width() + 40);
    about->hide();
    controller.orderFrontStandardAboutPanel(nullptr);
    EXPECT_EQ(controller.aboutController(), about);
    EXPECT_TRUE(about->isVisible());
}

TEST(AboutWindow, LicenseAgreementOpensTheShippedAgreement)
{
    KPAboutController about;
    about.showWindow(nullptr);
    auto *button = about.findChild<QPushButton *>(QStringLiteral("showLicense"));
    ASSERT_NE(button, nullptr);
    testsupport::desktopUrlRequests().clear();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(testsupport::desktopUrlRequests().size(), 1);
    const QString path = testsupport::desktopUrlRequests().constFirst().toLocalFile();
    QFile agreement(path);
    ASSERT_TRUE(agreement.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(agreement.read(5) == "%PDF-");
}

TEST(AboutWindow, GrowsWithTheRightsNoticeAndNeverShrinks)
{
    KPAboutController about;
    about.showWindow(nullptr);
    QLabel *field = about.copyrightField();
    const QSize window = about.size();
    const QSize before = field->size();
    field->setText(QString(400, QLatin1Char('x')) + QStringLiteral("\nsecond\nthird\nfourth"));
    const QSize needed = field->sizeHint();
    about.adjustWindowSize();
    EXPECT_EQ(about.size(),
        window + QSize(qMax(0, needed.width() - before.width()),
                     qMax(0, needed.height() - before.height())));
    const QSize grown = about.size();
    field->setText(QStringLiteral("short"));
    about.adjustWindowSize();
    EXPECT_EQ(about.size(), grown);
}

} // namespace
