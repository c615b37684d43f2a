/*
 * Follows a reference manager's web page from its address in the settings, through its life in a
 * window's pane, to the sources its messages add to a document. The first tests cover plain
 * functions on addresses and attribute maps. Others have a factory put simple widgets in place of
 * web views, to see when pages are made, kept, steered and put away, and two run a real web view
 * against a local server. initWithSource() hands out one shared object per source name, and the
 * factory, the settings and developer mode are shared as well, so tests put back what they
 * changed.
 */
#include "app/KPApplication.h"
#include "bibliography/KPBibliographyReferencing.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPPersonItem.h"
#include "bibliographyui/KPBibliographyOnlineReferencing.h"
#include "bibliographyui/KPBibliographyReferencingPage.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "support/StubServer.h"

#include <QAction>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace KPBibliographyReferencing;

TEST(BibliographyReferencingTest, HomeAddressComesOnlyFromTheSettings)
{
    struct Case
    {
        QMap<QString, QString> settings;
        QString source;
        QString expected;
    };
    const QString own = sourceSettingKey("Zotero");
    // With no settings there is no address at all, since none is built in. The base address gets
    // the source's name appended, as in ".../Referencing/" and "Mendeley". Text that is no address
    // counts as none.
    const QList<Case> cases {
        { {}, "Zotero", "" },
        { { { baseSettingKey, "https://refs.example/Referencing/" } }, "Mendeley",
            "https://refs.example/Referencing/Mendeley" },
        // The source's own address wins, unchanged and without a key or an id.
        { { { baseSettingKey, "https://refs.example/R/" }, { own, "https://z.example/page" } },
            "Zotero", "https://z.example/page" },
        { { { own, "not an address" } }, "Zotero", "" },
    };
    for (const Case &c : cases) {
        // Settings are read through a callback, so the cases need no real user defaults. A key
        // absent from the map yields a null string, which stands for "not set".
        const QUrl url
            = homeURL(c.source, [&](const QString &key) { return c.settings.value(key); });
        EXPECT_EQ(url.toString(), c.expected) << c.source.toStdString();
        EXPECT_FALSE(url.hasQuery());
    }
}

TEST(BibliographyReferencingTest, NewWindowLinksGoToTheBrowserUnlessTheyCarryAnAction)
{
    // The browser gets an address only if it is https and its fragment has no action parameter.
    // "#section=2" is an ordinary anchor, while "#x=1&action=close" shows that the action may come
    // after other parameters. Plain http is refused even without a fragment.
    const QList<std::pair<QString, bool>> cases {
        { "https://refs.example/help", true },
        { "https://refs.example/help#section=2", true },
        { "https://refs.example/Zotero#action=open", false },
        { "https://refs.example/Zotero#x=1&action=close", false },
        { "http://refs.example/help", false },
    };
    for (const auto &[address, browser] : cases)
        EXPECT_EQ(opensInBrowser(QUrl(address)), browser) << address.toStdString();
}

TEST(BibliographyReferencingTest, ReferencesBecomeSourcesByTheirType)
{
    // Produces the nested variant maps the converter takes, in which the year is still a number
    // and people are maps.
    const auto parse
        = [](const char *json) { return QJsonDocument::fromJson(json).toVariant().toMap(); };
    // Three conversions at once: the number 2001 becomes text, the first of the two websites
    // becomes the address, and the list entry that is a string and no name object is passed over,
    // which leaves one author.
    auto book = sourceNodeFromAttributes(parse(R"({"type":"book","title":"T","year":2001,
        "websites":["https://a.example","https://b.example"],
        "authors":[{"firstname":"Ada","lastname":"Lovelace","middlename":""},"not a person"]})"));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->type(), KPBibliographyTypeBook);
    EXPECT_EQ(book->attribute(KPB_year).toString(), "2001");
    EXPECT_EQ(book->attribute(KPB_url).toString(), "https://a.example");
    const KPPersonList authors = book->attribute(KPB_Author).value<KPPersonList>();
    // Checked with ASSERT because first() must not be called on an empty list.
    ASSERT_EQ(authors.size(), 1);
    EXPECT_EQ(authors.first()->lastName(), "Lovelace");

    // Other person lists come as one written name or as name objects.
    auto edited = sourceNodeFromAttributes(parse(R"({"type":"book","Editor":"Lee, Ann May",
        "Translator":[{"firstname":"Bo","lastname":"Ek"}],"Writer":"","authors":"Not a list"})"));
    ASSERT_TRUE(edited);
    // A written name is split at the comma and then at the space: "Lee, Ann May" gives last name
    // Lee, first name Ann and middle name May.
    const KPPersonList editors = edited->attribute(KPB_Editor).value<KPPersonList>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors.first()->lastName(), "Lee");
    EXPECT_EQ(editors.first()->firstName(), "Ann");
    EXPECT_EQ(editors.first()->middleName(), "May");
    const KPPersonList translators = edited->attribute(KPB_Translator).value<KPPersonList>();
    ASSERT_EQ(translators.size(), 1);
    EXPECT_EQ(translators.first()->firstName(), "Bo");
    // Empty text gives an empty list, not a list with one nameless person.
    EXPECT_TRUE(edited->attribute(KPB_Writer).value<KPPersonList>().isEmpty());
    // Unlike the other person lists, "authors" is not read from plain text.
    EXPECT_TRUE(edited->attribute(KPB_Author).value<KPPersonList>().isEmpty());

    // The websites may also come as a single text where the book had a list.
    auto site
        = sourceNodeFromAttributes(parse(R"({"type":"web_page","websites":"https://c.example"})"));
    ASSERT_TRUE(site);
    EXPECT_EQ(site->type(), KPBibliographyTypeInternetSite);
    EXPECT_EQ(site->attribute(KPB_url).toString(), "https://c.example");
    EXPECT_EQ(sourceNodeFromAttributes(parse(R"({"type":"journal"})"))->type(),
        KPBibliographyTypeJournalArticle);
    // A book section has no type of its own here and becomes a book.
    EXPECT_EQ(sourceNodeFromAttributes(parse(R"({"type":"book_section"})"))->type(),
        KPBibliographyTypeBook);
    // A type without a counterpart, or no type at all, gives null. Callers that go through a list
    // of references have to skip such entries.
    EXPECT_FALSE(sourceNodeFromAttributes(parse(R"({"type":"patent","title":"P"})")));
    EXPECT_FALSE(sourceNodeFromAttributes(parse(R"({"title":"No type"})")));
}

namespace {

// Serves one page to every request.
StubServer::Handler servePage(QByteArray page)
{
    // The page is moved into the handler, which is called long after this function has returned,
    // and each reply takes a copy of it. The request is not looked at, so every path gets the same
    // page.
    return [page = std::move(page)](const StubServer::Request &) {
        return StubServer::Reply { 200, page, "text/html; charset=utf-8" };
    };
}

bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    // Returns once the condition holds or the time is up. A condition that never holds turns the
    // call into a plain pause, which one test below uses to show that nothing happens.
    return StubServer::waitFor(condition, ms);
}

} // namespace

TEST(BibliographyReferencingTest, EachViewKeepsItsOwnPageBetweenShowings)
{
    int made = 0;
    // The factory refers to the local counter and serves all referencing objects, so it has to be
    // reset before this test returns.
    KPBibliographyOnlineReferencing::setPageFactory(
        [&made](KPBibliographyOnlineReferencing &, QWidget *view) {
            ++made;
            return new QWidget(view);
        });
    auto *referencing = KPBibliographyOnlineReferencing::initWithSource("Stand-in");
    referencing->setHomeURL(QUrl("https://one.example/"));
    QWidget firstPane, secondPane;
    QWidget *firstPage = referencing->placeInView(&firstPane);
    ASSERT_TRUE(firstPage);
    referencing->removeFromView(&firstPane);
    // Put away, the page is no longer the current one, but its widget lives on hidden in its pane,
    // ready for the next showing.
    EXPECT_FALSE(referencing->page());
    EXPECT_TRUE(firstPage->isHidden());
    EXPECT_EQ(referencing->placeInView(&firstPane), firstPage) << "placed again, not made again";
    // The first pane was not cleared beforehand. Showing the page in a second one has to hide the
    // first by itself, because one referencing object has one page on show at a time.
    QWidget *secondPage = referencing->placeInView(&secondPane);
    EXPECT_NE(secondPage, firstPage);
    EXPECT_TRUE(firstPage->isHidden()) << "the other window's page is put away";
    EXPECT_EQ(referencing->placeInView(&firstPane), firstPage);
    // One page per pane, however often they took turns.
    EXPECT_EQ(made, 2);

    // Another home address needs a page of its own; the old one goes.
    referencing->removeFromView();
    // The pointer turns null when the widget is deleted, so the check below never touches a dead
    // object.
    QPointer<QWidget> stale(firstPage);
    referencing->setHomeURL(QUrl("https://two.example/"));
    QWidget *newer = referencing->placeInView(&firstPane);
    EXPECT_NE(newer, firstPage);
    EXPECT_EQ(made, 3);
    // The old page is deleted later, through the event queue. No event loop runs here, so the
    // pending deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stale.isNull());
    referencing->removeFromView();
    KPBibliographyOnlineReferencing::setPageFactory({});
}

namespace {
// A page that writes down what the browser asks of it.
class SteeredPage : public QWidget, public KPReferencingPageView
{
public:
    using QWidget::QWidget;
    // Calls are written down in order, because stopping has to come before loading.
    QStringList calls;
    // The address the page claims to be at. loadPage() does not change it; a test sets it to say
    // where the user has gone.
    QUrl at = QUrl("https://one.example/moved");
    void loadPage(const QUrl &url) override { calls << "load " + url.toString(); }
    void stopLoading() override { calls << "stop"; }
    QUrl currentURL() const override { return at; }
    void reloadFromOrigin() override { calls << "origin"; }
    void loadPlaceholder(const QString &html, const QUrl &base) override
    {
        // Reduces the markup to its plain text, so tests compare the wording and the base address
        // only.
        calls << QTextDocumentFragment::fromHtml(html).toPlainText() + " at " + base.toString();
    }
};
} // namespace

// The browser's navigation commands steer the page on show; without one
// that can be steered they are programming errors.
TEST(BibliographyReferencingTest, NavigationCommandsSteerThePageOnShow)
{
    SteeredPage *page = nullptr;
    KPBibliographyOnlineReferencing::setPageFactory([&page](KPBibliographyOnlineReferencing &, QWidget *view) {
        page = new SteeredPage(view);
        return page;
    });
    auto *referencing = KPBibliographyOnlineReferencing::initWithSource("Steered");
    // The object exists, but it has neither an address nor a page to steer.
    EXPECT_THROW(referencing->navigateHomePage(), platform::InternalInconsistency) << "no page yet";
    referencing->setHomeURL(QUrl("https://one.example/"));
    QWidget pane;
    ASSERT_TRUE(referencing->placeInView(&pane));
    EXPECT_EQ(referencing->webView(), page);
    // Showing the page has already made calls of its own, which are not part of this check.
    page->calls.clear();
    // Three different ways to load: the first stops and goes to the home address, the second stops
    // and loads the address the page is at now, ".../moved", and the third leaves it to the page
    // to fetch its content anew from the origin.
    referencing->navigateHomePage();
    referencing->reload();
    referencing->reloadCurrentPage();
    EXPECT_EQ(page->calls, (QStringList { "stop", "load https://one.example/", "stop", "load https://one.example/moved",
                               "origin" }));
    referencing->setSourceName("Renamed");
    EXPECT_EQ(referencing->sourceName(), "Renamed");
    referencing->removeFromView();
    EXPECT_THROW(referencing->reload(), platform::InternalInconsistency) << "the page was put away";

    // A bare widget can be shown like any page but lacks the interface for steering, so the
    // command must throw although a page is on show.
    KPBibliographyOnlineReferencing::setPageFactory(
        [](KPBibliographyOnlineReferencing &, QWidget *view) { return new QWidget(view); });
    auto *plain = KPBibliographyOnlineReferencing::initWithSource("Plain");
    plain->setHomeURL(QUrl("https://two.example/"));
    QWidget other;
    ASSERT_TRUE(plain->placeInView(&other));
    EXPECT_THROW(plain->reloadCurrentPage(), platform::InternalInconsistency);
    plain->removeFromView();
    KPBibliographyOnlineReferencing::setPageFactory({});
}

// A page shown again stays where the user left it while it is on the home
// address's host; one that went elsewhere (a manager's sign-in) connects
// again, as a new page does.
TEST(BibliographyReferencingTest, APageShownAgainConnectsAgainOnlyFromAnotherHost)
{
    // The home address is loaded a moment after the page appears. With the clock moved by hand,
    // the test can look at the page before and after that moment.
    platform::RunLoop::ManualTime time;
    SteeredPage *page = nullptr;
    KPBibliographyOnlineReferencing::setPageFactory(
        [&page](KPBibliographyOnlineReferencing &, QWidget *view) {
            page = new SteeredPage(view);
            return page;
        });
    auto *referencing = KPBibliographyOnlineReferencing::initWithSource("Kept");
    const QUrl home("https://refs.example/Referencing/Kept?key=K");
    referencing->setHomeURL(home);
    // A page that connects shows a placeholder first, with the home address as its base, and only
    // then stops and loads the home address.
    const QStringList connecting { "Connecting Kept ... at " + home.toString() };
    const QStringList homeLoaded { "stop", "load " + home.toString() };
    QWidget pane;
    ASSERT_TRUE(referencing->placeInView(&pane));
    EXPECT_EQ(page->calls, connecting);
    // Long enough for the delayed loading to fall due.
    time.advance(0.2);
    EXPECT_EQ(page->calls, connecting + homeLoaded);

    // On refs.example the list's second page is kept and nothing is called, although path and
    // query differ from the home address. On manager.example the host differs, so the full
    // sequence of placeholder, stop and load runs again.
    const struct
    {
        const char *at;
        QStringList calls;
    } cases[] = {
        { "https://refs.example/Referencing/Kept/list?page=2", {} },
        { "https://manager.example/login", connecting + homeLoaded },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        page->at = QUrl(QLatin1String(c.at));
        page->calls.clear();
        referencing->removeFromView();
        // The widget is the same in both cases: connecting again loads the old page afresh and
        // does not make another.
        EXPECT_EQ(referencing->placeInView(&pane), page);
        // The clock moves on in the first case too, so that an unwanted delayed loading would be
        // caught.
        time.advance(0.2);
        EXPECT_EQ(page->calls, c.calls);
    }
    referencing->removeFromView();
    KPBibliographyOnlineReferencing::setPageFactory({});
}

TEST(BibliographyReferencingTest, AStandInPageAddsSourcesOnlyToTheDocumentShowingIt)
{
    KPBibliographySetup::install();
    KPBibliographyReferencingPage::install();
    auto &defaults = platform::UserDefaults::standard();
    const QString key = sourceSettingKey("Zotero");
    // Both settings have to go, since either of them alone would give the source an address.
    defaults.removeObject(key);
    defaults.removeObject(baseSettingKey);
    auto first = std::make_shared<KPDocumentNode>();
    auto second = std::make_shared<KPDocumentNode>();
    {
        // Without an address the button is off but has a tool tip, and asking for the page
        // directly fails as well. This manager is gone before an address is set; the windows below
        // are made afterwards.
        KPBibliographySourceManager manager(first.get());
        EXPECT_FALSE(manager.actionForIdentifier("BB_Zotero")->isEnabled());
        EXPECT_FALSE(manager.actionForIdentifier("BB_Zotero")->toolTip().isEmpty());
        EXPECT_FALSE(manager.showReferencing("Zotero"));
    }

    // The page posts once the user would have confirmed: here, at once.
    StubServer server(servePage(R"(<html><body><script>
      setTimeout(function () {
        window.webkit.messageHandlers.ZTOWebHandler.postMessage([
          {"type":"book","title":"Chosen book","year":2001},
          {"type":"journal","title":"Chosen article","journalname":"J"},
          {"type":"patent","title":"Not a kind here"}]);
      }, 300);
    </script></body></html>)"));
    ASSERT_TRUE(server.isListening());
    const QString home = server.root() + "/Zotero";
    defaults.setString(key, home);
    // Outside developer mode a plain-http page is not one the view shows.
    KPApplication::setDevMode(false);
    // The stub server speaks plain http. Its address is in the settings, yet it counts as no
    // address until developer mode is on.
    EXPECT_TRUE(KPBibliographyReferencingPage::homeURL("Zotero").isEmpty());
    KPApplication::setDevMode(true);
    {
        KPBibliographySourceManager firstWindow(first.get());
        KPBibliographySourceManager secondWindow(second.get());
        ASSERT_TRUE(secondWindow.actionForIdentifier("BB_Zotero")->isEnabled());
        // The page shown first in the first window, then in the second.
        ASSERT_TRUE(firstWindow.showReferencing("Zotero"));
        // The second window takes the page over while the first is still open. What the page posts
        // must reach the document of the window that shows it now.
        ASSERT_TRUE(secondWindow.showReferencing("Zotero"));
        EXPECT_TRUE(KPBibliographyOnlineReferencing::initWithSource("Zotero")->page());
        // Three references are posted, but the patent has no source type, so two sources arrive.
        EXPECT_TRUE(waitFor([&] { return second->bibliographySources().size() == 2; }));
        // Taking the references also closes the page, without any action by the user.
        EXPECT_TRUE(waitFor([&] { return secondWindow.referencingPane()->isHidden(); }));
        EXPECT_TRUE(first->bibliographySources().isEmpty());
        QStringList titles;
        for (const auto &node : second->bibliographySources())
            titles << static_cast<KPBibliographySourceNode *>(node.get())
                          ->attribute(KPB_title)
                          .toString();
        // Sorted, so that the order of adding is not part of the check.
        titles.sort();
        EXPECT_EQ(titles, QStringList({ "Chosen article", "Chosen book" }));
        EXPECT_FALSE(KPBibliographyOnlineReferencing::initWithSource("Zotero")->page());
    }
    // Lets events still queued from the closed windows run before their documents are destroyed.
    QCoreApplication::processEvents();
    KPApplication::setDevMode(false);
    defaults.removeObject(key);
    first->destroy();
    second->destroy();
}

TEST(BibliographyReferencingTest, OnlyTheHomeOriginsMainFrameIsHeardAndCancelAddsNothing)
{
    KPBibliographySetup::install();
    KPBibliographyReferencingPage::install();
    auto &defaults = platform::UserDefaults::standard();
    const QString key = sourceSettingKey("Mendeley");
    StubServer server(servePage(R"(<html><body><script>
      function post(body) { window.webkit.messageHandlers.ZTOWebHandler.postMessage(body); }
      var ready = true;
    </script></body></html>)"));
    ASSERT_TRUE(server.isListening());
    const QUrl home(server.root() + "/Mendeley");
    defaults.setString(key, home.toString());
    KPApplication::setDevMode(true);
    auto document = std::make_shared<KPDocumentNode>();
    {
        KPBibliographySourceManager window(document.get());
        ASSERT_TRUE(window.showReferencing("Mendeley"));
        // The real web view, found inside the pane, lets the test post messages as the page's own
        // script would.
        auto *view = window.referencingPane()->findChild<QWebEngineView *>();
        ASSERT_TRUE(view);
        // runJavaScript() returns at once and gives its result to a callback later. Waiting for
        // that callback lets the checks below use the result directly.
        const auto evaluate = [view](const QString &script) {
            bool done = false;
            QVariant result;
            view->page()->runJavaScript(script, [&](const QVariant &value) {
                result = value;
                done = true;
            });
            waitFor([&] { return done; }, 5000);
            return result;
        };
        // The address alone could be right before the page's script has run. Only when "ready"
        // exists can post() be called, and typeof gives "undefined" for a missing name where
        // reading it would raise an error.
        ASSERT_TRUE(waitFor([&] {
            return view->url() == home && evaluate("typeof ready").toString() == "boolean";
        }));
        const QString references = R"(post([{"type":"book","title":"B"}]))";
        // The same page seen from another origin than the home address's.
        auto *referencing = KPBibliographyOnlineReferencing::initWithSource("Mendeley");
        // Same server and port but another host name, which makes it another origin. The page in
        // the view stays what it is; only the address its messages are measured against changes.
        referencing->setHomeURL(
            QUrl(QStringLiteral("http://localhost:%1/Mendeley").arg(QUrl(server.root()).port())));
        evaluate(references);
        // There is no event to wait for when a message is ignored, so half a second passes to let
        // a wrongly accepted one take effect.
        waitFor([] { return false; }, 500);
        EXPECT_TRUE(document->bibliographySources().isEmpty());
        EXPECT_FALSE(window.referencingPane()->isHidden());
        // With the right origin again, the same page is heard. The closing pane proves that the
        // message arrived, and the empty source list that cancelling adds nothing.
        referencing->setHomeURL(home);
        evaluate(R"(post("CANCEL"))");
        EXPECT_TRUE(waitFor([&] { return window.referencingPane()->isHidden(); }));
        EXPECT_TRUE(document->bibliographySources().isEmpty());
    }
    QCoreApplication::processEvents();
    KPApplication::setDevMode(false);
    defaults.removeObject(key);
    document->destroy();
}

TEST(BibliographyReferencingTest, OnlyTheButtonOfThePageShownStaysOn)
{
    KPBibliographyOnlineReferencing::setPageFactory(
        [](KPBibliographyOnlineReferencing &, QWidget *view) { return new QWidget(view); });
    auto &defaults = platform::UserDefaults::standard();
    // Set before the window is made, because a source without an address has its button turned
    // off.
    for (const char *name : { "Mendeley", "Zotero" })
        defaults.setString(sourceSettingKey(name), QStringLiteral("https://refs.example/") + name);
    auto document = std::make_shared<KPDocumentNode>();
    {
        KPBibliographySourceManager window(document.get());
        auto *toolbar = window.findChild<QToolBar *>();
        ASSERT_TRUE(toolbar);
        // Gives null if the action is missing from the toolbar, hence the check of both buttons
        // before the first click.
        const auto button = [&](const char *identifier) {
            return qobject_cast<QToolButton *>(
                toolbar->widgetForAction(window.actionForIdentifier(identifier)));
        };
        ASSERT_TRUE(button("BB_Zotero") && button("BB_Mendeley"));
        // Clicks like a user and reports the state of both buttons, Mendeley first. A pair of
        // false and true thus means that only Zotero is on.
        const auto pressed = [&](const char *identifier) {
            button(identifier)->click();
            return std::pair { button("BB_Mendeley")->isChecked(),
                button("BB_Zotero")->isChecked() };
        };

        EXPECT_EQ(pressed("BB_Zotero"), std::pair(false, true));
        EXPECT_FALSE(window.referencingPane()->isHidden());
        EXPECT_EQ(pressed("BB_Mendeley"), std::pair(true, false)) << "the other page replaces it";
        // The new page sits in the same pane, while the replaced source has no page on show any
        // more.
        EXPECT_EQ(
            KPBibliographyOnlineReferencing::initWithSource("Mendeley")->page()->parentWidget(),
            window.referencingPane());
        EXPECT_FALSE(KPBibliographyOnlineReferencing::initWithSource("Zotero")->page());
        EXPECT_EQ(pressed("BB_Mendeley"), std::pair(false, false)) << "pressed again, it closes";
        EXPECT_TRUE(window.referencingPane()->isHidden());

        // A page that closes itself (its references taken) turns its button off too.
        pressed("BB_Zotero");
        // Here the closing does not start with a click, so the button has to follow the page and
        // cannot rely on its own toggling.
        window.closeReferencing();
        EXPECT_FALSE(button("BB_Zotero")->isChecked());
    }
    // The shared referencing objects and the settings outlive the window, and other tests use the
    // same two names, so both are cleared.
    for (const char *name : { "Mendeley", "Zotero" }) {
        KPBibliographyOnlineReferencing::initWithSource(name)->removeFromView();
        defaults.removeObject(sourceSettingKey(name));
    }
    KPBibliographyOnlineReferencing::setPageFactory({});
    document->destroy();
}
