#include "online/KPDrivePage.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The drive's page asks the drive source about each navigation (a refused
// one never loads) and carries the script that hides the page's
// own upload and download controls.
TEST(DrivePageTest, NavigationsGoThroughThePolicyAndTheScriptIsInjected)
{
    auto parent = std::make_unique<QWidget>();
    QList<QUrl> asked;
    const auto page = KPDrivePage::make(parent.get(), [&asked](const QUrl &address) {
        asked << address;
        return address.scheme() == QLatin1String("data") ? KPSourceControllerShared::Navigation::Allow
                                                          : KPSourceControllerShared::Navigation::Cancel;
    });
    auto *view = qobject_cast<QWebEngineView *>(page.widget);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->page()->profile()->scripts()->find(QStringLiteral("drive-controls")).size(), 1);
    EXPECT_TRUE(view->page()->profile()->isOffTheRecord());

    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    page.load(QUrl(QStringLiteral("data:text/html,<p>drive</p>")));
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.first().first().toBool());
    page.load(QUrl(QStringLiteral("blob:https://drive.example/1")));
    finished.wait(5000);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last().scheme(), QStringLiteral("blob"));
    EXPECT_EQ(view->url().scheme(), QStringLiteral("data"));
    parent.reset(); // the page goes before its profile, without a warning
}

// A blob: address never loads, not even in a frame of the page: the drive
// source's own policy, asked through the page the program makes, turns away
// a frame the page points at a blob it made.
TEST(DrivePageTest, ABlobNeverLoadsInAFrame)
{
    KPSourceControllerShared::setPageFactory(&KPDrivePage::make);
    auto source = std::make_unique<KPSourceControllerShared>();
    auto *view = source->view()->findChild<QWebEngineView *>();
    ASSERT_TRUE(view);
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    view->setHtml(QStringLiteral("<iframe id=f></iframe><script>"
                                 "document.getElementById('f').src = URL.createObjectURL("
                                 "new Blob(['<p>from a blob</p>'], {type: 'text/html'}));</script>"),
        QUrl(QStringLiteral("https://drive.example/files")));
    ASSERT_TRUE(finished.wait(30000));
    QString framed = QStringLiteral("not asked");
    QEventLoop answered;
    view->page()->runJavaScript(
        QStringLiteral("document.getElementById('f').contentDocument.body.innerText"),
        [&](const QVariant &text) {
            framed = text.toString();
            answered.quit();
        });
    QTimer::singleShot(10000, &answered, &QEventLoop::quit);
    answered.exec();
    EXPECT_EQ(framed, QString());
    source.reset();
    KPSourceControllerShared::setPageFactory({});
}

} // namespace
