/*
 * Checks which icon a reference shows and what executing it opens, without involving the desktop.
 * The fixture's SetUp installs two static hooks, one for opening and one for alerts, that write
 * into `opened` and `alerts`; tests hang references on `root`, call execute() and compare the two
 * lists. Both hooks capture the fixture, so TearDown removes them before the base class destroys
 * the document. The icon test also replaces the shared media catalogue and Qt's icon theme, and
 * puts them back at its end.
 */
#include "ReferenceTestSupport.h"

#include "model/KPBranchNode.h"
#include "model/KPReferenceMediaCatalog.h"
#include "platform/AlertPresenter.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

// Opening goes to a recorder instead of the desktop; alerts answer `answer`
// (0: the first button) and are written down by their title.
class ReferenceOpeningTest : public ReferenceFixture
{
protected:
    QList<QUrl> opened;
    QStringList alerts;
    long answer = 0;
    std::shared_ptr<KPBranchNode> root = std::make_shared<KPBranchNode>();

    void SetUp() override
    {
        document->addRootBranch(root);
        // Returning true reports the address as opened. The lambda holds `this`, so it must not
        // stay installed after the fixture is gone.
        KPReferenceNode::setOpening({ [this](const QUrl &url) {
                                         opened << url;
                                         return true;
                                     },
            nullptr, nullptr });
        // `answer` is read when the alert is raised, not when the responder is installed, so a
        // test can change its reply between two calls of execute().
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts << request.messageText;
            return answer;
        });
    }
    void TearDown() override
    {
        // The hooks go first: the base TearDown destroys the document, and nothing after this
        // point should reach a lambda that points at this fixture.
        KPReferenceNode::setOpening({});
        platform::AlertPresenter::setScriptedResponder(nullptr);
        ReferenceFixture::TearDown();
    }
    std::shared_ptr<KPReferenceNode> embedded(const QString &name, const QByteArray &data, qint32 subtype)
    {
        // The target is taken from the document instead of being built from `name`, so the
        // reference points at the entry the document really made.
        const QString target = document->addInternalResource(data, name);
        auto made = reference(target, subtype);
        root->addReference(made);
        return made;
    }
};

TEST_F(ReferenceOpeningTest, IconNamesFollowKindAndSubtype)
{
    EXPECT_EQ(KPReferenceNode::iconNameForType(KPReferenceNode::KindConnection),
        QStringLiteral("object_branch_connection"));
    // A number without an icon gives a null string, not a made-up name. The same holds for
    // attachment subtypes such as SubtypeRichText below.
    EXPECT_TRUE(KPReferenceNode::iconNameForType(4).isNull());
    EXPECT_TRUE(KPReferenceNode::iconNameForAttachmentType(KPReferenceNode::SubtypeRichText).isNull());
    EXPECT_EQ(KPReferenceNode::iconNameForAttachmentType(KPReferenceNode::SubtypeLinkedConnection),
        QStringLiteral("object_link_ztdx"));
    EXPECT_EQ(reference(QStringLiteral("http://a.example/"), KPReferenceNode::SubtypeWeb)->referenceIconName(),
        QStringLiteral("object_link_web"));
}

// A catalogue holding one picture item, "P1".
struct PictureCatalog : KPReferenceMediaCatalog
{
    QString file;
    // An unknown id gives an invalid QVariant. `file` is read on each call, so it has to be set
    // before the first lookup of "P1".
    QVariant itemForId(const QString &uid) override
    {
        if (uid != QStringLiteral("P1"))
            return {};
        return QVariantMap { { QStringLiteral("uniqueId"), uid },
            { QStringLiteral("isImage"), true }, { QStringLiteral("filePath"), file } };
    }
    QString filePathForId(const QString &uid) override
    {
        return uid == QStringLiteral("P1") ? file : QString();
    }
    QString pcPathFromKPUID(const QString &) override { return {}; }
    QString mmcPathFromWindowsPath(const QString &, const QString &) override { return {}; }
};

// A file shows the catalogue's picture of it, else the icon of its type,
// else the file image; other kinds never look further than their names.
TEST_F(ReferenceOpeningTest, AFileShowsItsPictureOrItsTypesIcon)
{
    QTemporaryDir folder;
    PictureCatalog catalog;
    // The picture must exist on disk with a plain colour, because the test recognises an icon by
    // one of its pixels.
    catalog.file = folder.filePath(QStringLiteral("red.png"));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(catalog.file));
    // The catalogue is handed over as a pointer to a local, so it has to be taken out again before
    // this test returns.
    KPReferenceMediaCatalog::setShared(&catalog);
    // A desktop theme of one icon, for the pdf type.
    const QString theme = folder.filePath(QStringLiteral("icons/tiny"));
    // Qt finds a theme as a folder below a search path, here icons/tiny, whose index.theme lists
    // the subfolders with images. The icon for the MIME type application/pdf is looked up as
    // "application-pdf".
    QDir().mkpath(theme + QStringLiteral("/16"));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=tiny\nDirectories=16\n\n[16]\nSize=16\nType=Fixed\n");
    // Closing writes out the buffered text, so the index is complete when Qt reads it.
    index.close();
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(theme + QStringLiteral("/16/application-pdf.png")));
    // Search paths and theme name belong to the whole application; the old values are kept for
    // later tests.
    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    QIcon::setThemeSearchPaths({ folder.filePath(QStringLiteral("icons")) });
    QIcon::setThemeName(QStringLiteral("tiny"));
    // Samples the point (4, 4) of an 8 by 8 pixmap. A null icon gives an invalid colour, which
    // equals neither red nor blue, so a missing icon cannot pass for one of them.
    const auto colourOf = [](const QIcon &icon) {
        return icon.isNull() ? QColor() : QColor(icon.pixmap(8, 8).toImage().pixel(4, 4));
    };

    EXPECT_EQ(
        colourOf(
            reference(QStringLiteral("mmc:P1"), KPReferenceNode::SubtypeFile)->referenceIcon()),
        QColor(Qt::red));
    // There is no /nowhere/plan.pdf, so the blue icon can only come from the type that the name
    // implies.
    EXPECT_EQ(
        colourOf(reference(QStringLiteral("file:/nowhere/plan.pdf"), KPReferenceNode::SubtypeFile)
                     ->referenceIcon()),
        QColor(Qt::blue));
    const QIcon fileImage = KPReferenceNode::iconNamed(QStringLiteral("object_link_file"));
    EXPECT_EQ(
        colourOf(reference(QStringLiteral("file:/nowhere/plan.xyz"), KPReferenceNode::SubtypeFile)
                     ->referenceIcon()),
        colourOf(fileImage))
        << "a type without an icon shows the file image";
    // The same pdf path as above, but as SubtypeText: blue here would mean that the theme was
    // asked for a kind other than a file.
    EXPECT_EQ(
        colourOf(reference(QStringLiteral("file:/nowhere/plan.pdf"), KPReferenceNode::SubtypeText)
                     ->referenceIcon()),
        colourOf(KPReferenceNode::iconNamed(QStringLiteral("object_link_textfile"))))
        << "only a file looks for its type's icon";

    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(name);
    KPReferenceMediaCatalog::setShared(nullptr);
}

// Three accepted calls give three openings of one path: the first writes the copy, the second uses
// it again, the third writes it anew after it was deleted. The fourth is declined, so the count
// stays at 3.
TEST_F(ReferenceOpeningTest, AnEmbeddedPictureOpensThroughOnePrivateCopyAfterAsking)
{
    const auto picture = embedded(QStringLiteral("p.png"), QByteArrayLiteral("png"), KPReferenceNode::SubtypePicture);
    picture->execute();
    ASSERT_EQ(opened.size(), 1);
    const QString copy = opened[0].toLocalFile();
    EXPECT_EQ(alerts.size(), 1);
    // The copy lies in a folder named after the reference's id, which keeps equal file names of
    // different references apart.
    EXPECT_EQ(QFileInfo(copy).dir().dirName(), picture->uniqueId());
    EXPECT_FALSE(QFileInfo(copy).isExecutable());
    // The mask picks out two bits, reading by others and execution by the owner; the result is 0
    // only if both are off.
    EXPECT_EQ(QFile::permissions(copy) & (QFileDevice::ReadOther | QFileDevice::ExeOwner), 0);

    picture->execute();
    EXPECT_EQ(opened.last().toLocalFile(), copy);
    QFile::remove(copy);
    picture->execute();
    EXPECT_EQ(opened.size(), 3);
    EXPECT_TRUE(QFileInfo::exists(copy));

    // Declining leaves it closed.
    answer = 1;
    picture->execute();
    EXPECT_EQ(opened.size(), 3);
    QDir(picture->temporaryDirectory()).removeRecursively();
}

// Covers both sources of a file: data embedded in the document and a file on disk. `answer` stays
// 0, so the first button is pressed each time, yet nothing opens and each attempt raises one
// alert.
TEST_F(ReferenceOpeningTest, ProgramsAndDesktopEntriesAreNeverOpened)
{
    // The subtype says picture while the name and content say desktop entry, so a check of the
    // subtype alone would let it through.
    const auto entry = embedded(QStringLiteral("run.desktop"),
        QByteArrayLiteral("[Desktop Entry]\nExec=rm -rf ~\n"), KPReferenceNode::SubtypePicture);
    entry->execute();
    const QString script = writeFile(QStringLiteral("tool"), QByteArrayLiteral("#!/bin/sh\n"));
    // Adds the owner's execute bit to the existing permissions. The name "tool" has no extension
    // that could mark it as a program.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    auto file = reference(QStringLiteral("file:") + script, KPReferenceNode::SubtypeFile);
    root->addReference(file);
    file->execute();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(alerts.size(), 2);
    QDir(entry->temporaryDirectory()).removeRecursively();
}

// Of three calls two open and none raises an alert. The raw space becomes %20, the existing %20 is
// not escaped again to %2520, and the invalid mail address is dropped silently.
TEST_F(ReferenceOpeningTest, AddressesAreEscapedOnceAndMailMustBeValid)
{
    auto spaced = reference(QStringLiteral("http://a.example/x y"), KPReferenceNode::SubtypeWeb);
    auto escaped = reference(QStringLiteral("http://a.example/x%20y"), KPReferenceNode::SubtypeWeb);
    auto mail = reference(QStringLiteral("mailto:not valid"), KPReferenceNode::SubtypeMail);
    for (const auto &node : { spaced, escaped, mail }) {
        root->addReference(node);
        node->execute();
    }
    ASSERT_EQ(opened.size(), 2);
    // Compared fully encoded, because QUrl's default text form shows %20 as a space and would hide
    // the difference.
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), QStringLiteral("http://a.example/x%20y"));
    EXPECT_EQ(opened[1].toString(QUrl::FullyEncoded), QStringLiteral("http://a.example/x%20y"));
    EXPECT_TRUE(alerts.isEmpty());
}

} // namespace
