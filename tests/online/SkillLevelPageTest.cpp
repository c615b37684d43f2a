#include "../webhost/FakeHostPage.h"
#include "OnlineTestSupport.h"

#include "app/KPProfileManager.h"
#include "app/KPSkillLevel.h"
#include "online/KPOnline.h"
#include "online/ZTHostSkillLevel.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

class SkillLevelPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.setProfile(KPProfileAdvanced);
        handler.attachToHost(&page);
        handler.didFinishNavigation();
        QVariantList functions;
        for (const char *name :
            { "getDialogData", "closeDialog", "showDialog", "setData", "getData" }) {
            QVariantList args;
            if (QLatin1String(name) == QLatin1String("closeDialog"))
                args << QVariantMap { { "name", "response" } };
            if (QLatin1String(name) == QLatin1String("showDialog"))
                args << QVariantMap { { "name", "width" }, { "type", "number" } }
                     << QVariantMap { { "name", "height" }, { "type", "number" } };
            if (QLatin1String(name) == QLatin1String("setData"))
                args << QVariantMap { { "name", "name" } } << QVariantMap { { "name", "val" } };
            if (QLatin1String(name) == QLatin1String("getData"))
                args << QVariantMap { { "name", "name" } };
            functions << QVariantMap { { "name", name }, { "args", args } };
        }
        call({ { "_0", "setComSpec" },
            { "comspec", QVariantMap { { "version", "1.0.200" }, { "functions", functions } } } });
        handler.makePanel(nullptr, nullptr);
        handler.panel()->setGeometry(
            100, 80, ZTHostSkillLevel::PanelWidth, ZTHostSkillLevel::PanelHeight);
    }
    void TearDown() override
    {
        handler.detachFromHost();
        delete handler.panel();
        manager.setProfile(KPProfileAdvanced);
        manager.saveProfile();
    }
    QVariantMap call(QVariantMap body)
    {
        body.insert("#", ++id);
        handler.receiveScriptMessage("zthost", postText(body));
        return page.lastReply();
    }
    static QVariantMap switchesOf(const char *level)
    {
        return KPSkillLevel::dialogData().value(QLatin1String(level)).toMap();
    }

    KPProfileManager &manager = KPProfileManager::sharedManager();
    FakeHostPage page;
    ZTHostSkillLevel handler;
    int id = 0;
};

} // namespace

TEST_F(SkillLevelPageTest, ThePageReadsTheLevelsAndItsAnswerSetsOne)
{
    for (const char *key : { "getDialogData", "features", "profiles" }) {
        const QVariantMap reply = QLatin1String(key) == QLatin1String("getDialogData")
            ? call({ { "_0", "getDialogData" } })
            : call({ { "_0", "getData" }, { "name", key } });
        const QVariantMap data = reply.value("@").toMap();
        EXPECT_EQ(data.value("features").toMap(), switchesOf("advanced")) << key;
        EXPECT_EQ(data.value("showCustom").toInt(), 0) << key;
        EXPECT_FALSE(data.value("beginner").toMap().isEmpty()) << key;
    }

    call({ { "_0", "closeDialog" }, { "response", switchesOf("intermediate") } });
    EXPECT_EQ(manager.profile(), KPProfileIntermediate);
    EXPECT_EQ(handler.panel()->result(), 1);
    manager.setProfile(KPProfileAdvanced);
    manager.initProfileManager();
    EXPECT_EQ(manager.profile(), KPProfileIntermediate) << "the chosen level is saved";
}

TEST_F(SkillLevelPageTest, EscapeCancelAndPlainValuesKeepTheLevel)
{
    // Escape in the view arrives as "endmodal": the run ends answered, the level stays.
    call({ { "_0", "setData" }, { "name", "endmodal" }, { "val", "cancel" } });
    EXPECT_EQ(manager.profile(), KPProfileAdvanced);
    EXPECT_EQ(handler.panel()->result(), 1);

    call({ { "_0", "closeDialog" }, { "response", QVariant::fromValue(nullptr) } });
    EXPECT_EQ(manager.profile(), KPProfileAdvanced);
    EXPECT_EQ(handler.panel()->result(), 0);

    call({ { "_0", "closeDialog" }, { "response", "beginner" } });
    EXPECT_EQ(manager.profile(), KPProfileAdvanced);
}

TEST_F(SkillLevelPageTest, ResizingKeepsTopAndCentreAndTheMinimum)
{
    const struct
    {
        QVariantMap body;
        QSize size;
    } cases[] = {
        { { { "_0", "setData" }, { "name", "Resize" }, { "val", "500,450" } }, { 500, 450 } },
        { { { "_0", "setData" }, { "name", "Resize" }, { "val", "500" } }, { 600, 400 } },
        { { { "_0", "setData" }, { "name", "Resize" }, { "val", "5,6,7" } }, { 600, 400 } },
        { { { "_0", "setData" }, { "name", "Resize" }, { "val", "10,10" } }, { 300, 200 } },
        { { { "_0", "showDialog" }, { "width", 640 }, { "height", 380 } }, { 640, 380 } },
    };
    for (const auto &c : cases) {
        const QRect before = handler.panel()->geometry();
        call(c.body);
        const QRect after = handler.panel()->geometry();
        EXPECT_EQ(after.size(), c.size) << c.body.value("val").toString().toStdString();
        EXPECT_EQ(after.top(), before.top());
        EXPECT_LE(std::abs(after.center().x() - before.center().x()), 1);
    }
}

// The shipped page in a real web view: the user picks a level and the setting changes.
// The level component first, then what every hosted page is told, and the
// account's web revision last.
TEST(SkillLevelPageAddress, CarriesTheComponentThenThePageItemsAndTheWebRevision)
{
    MemoryStore store;
    KPOnline online { &store };
    KPOnline::install(&online);
    online.account().webRev = QStringLiteral("17");
    const QUrl page = ZTHostSkillLevel::URL();
    KPOnline::install(nullptr);

    EXPECT_TRUE(page.path().endsWith(QStringLiteral("zentalydialogs/index.html")))
        << page.toString().toStdString();
    QStringList names;
    for (const auto &[name, value] : QUrlQuery(page).queryItems())
        names << name;
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("component"), QStringLiteral("platform"),
            QStringLiteral("lan"), QStringLiteral("theme"), QStringLiteral("rev") }));
    EXPECT_EQ(QUrlQuery(page).queryItemValue(QStringLiteral("component")),
        QStringLiteral("featureLevel"));
    EXPECT_EQ(QUrlQuery(page).queryItemValue(QStringLiteral("rev")), QStringLiteral("17"));
}

TEST(SkillLevelShippedPage, ChoosingALevelChangesTheSetting)
{
    KPProfileManager &manager = KPProfileManager::sharedManager();
    manager.setProfile(KPProfileAdvanced);
    QWidget window;
    window.resize(800, 600);
    window.show();

    bool clicked = false;
    Qt::WindowModality modality = Qt::NonModal;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *panel = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *handler = panel ? panel->findChild<ZTHostSkillLevel *>() : nullptr;
        if (clock.elapsed() > 30000 && panel) {
            panel->reject();
            return;
        }
        if (!handler || clicked || !handler->isViewReady())
            return;
        // No window may go on working while the level is chosen.
        modality = panel->windowModality();
        // The page marks the current level once it has read the levels.
        handler->jsEval("(function () { var f = document.getElementById('level');"
                        " if (!f || f.hidden || !f.querySelector('input[value=advanced]').checked) "
                        "return false;"
                        " f.querySelector('input[value=intermediate]').checked = true;"
                        " document.getElementById('level-ok').click(); return true; })()",
            [&](const QVariant &result, const QString &) { clicked = clicked || result.toBool(); });
    });
    driver.start(100);

    ZTHostSkillLevel::install();
    KPSkillLevel::choose(&window);
    ZTHostSkillLevel::uninstall();
    EXPECT_LT(clock.elapsed(), 30000) << "the page never showed its levels";
    EXPECT_EQ(manager.profile(), KPProfileIntermediate);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    manager.setProfile(KPProfileAdvanced);
    manager.saveProfile();
    // The web view goes on a later turn of the loop; it must go before the engine does.
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
