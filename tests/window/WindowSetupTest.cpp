#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "window/KPWindowSetup.h"

#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

namespace {

// The application opens documents in windows the window layer makes; each
// window's delegate is its controller, which goes with the window.
TEST(WindowSetup, OpenedDocumentsGetTheirDocumentWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("lisbon.ztdx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), path));
    QPointer<KPWindowController> controller;
    {
        KPAppController application;
        KPWindowSetup::install(application);
        KPDocument *document = application.openDocument(path);
        ASSERT_TRUE(document);
        QWidget *window = application.windowForDocument(document);
        ASSERT_TRUE(qobject_cast<QMainWindow *>(window));
        controller = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->document(), document);
        EXPECT_EQ(controller->window(), window);
        EXPECT_TRUE(controller->layoutContext());
    }
    EXPECT_FALSE(controller);
}

} // namespace
