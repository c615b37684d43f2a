/*
 * Drives the sources window and its helpers on a real document: editing attributes, adding,
 * deleting, importing, exporting, listing citing objects and choosing a kind for a new source. All
 * but the icon test share a fixture with one document, one undo manager and one window. Its alerts
 * take their answers from a queue and are recorded for checking. Its time moves when a test
 * advances it, which closes the pending undo step, so changes made between two advances are undone
 * together. Several tests call reloadNow to bring the window's models up to date before reading
 * them.
 */
#include "bibliography/KPBibliographyExchange.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "bibliographyui/KPBibliographyDocumentDialog.h"
#include "bibliographyui/KPBibliographyFiles.h"
#include "bibliographyui/KPBibliographySourceBlank.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "bibliographyui/KPCitationOwnersController.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPackageSetup.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "scheduling/KPSchedulingSetup.h"
#include "widgets/KPTableView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace KPBibliographyExchange;

namespace {

// A document with one topic, an undo manager and a sources window; alerts
// answer from a script and are written down.
class BibliographySourceManagerTest : public ::testing::Test
{
protected:
    // The first member, so manual time is in force before the document is made and until after it
    // is gone.
    platform::RunLoop::ManualTime time;
    // The document gets a bare pointer to this, so it is declared earlier and outlives the
    // document.
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::unique_ptr<KPBibliographySourceManager> manager;
    QList<platform::AlertRequest> alerts;
    // Indexes of the buttons pressed, in order; then the first.
    QList<int> answers;
    QTemporaryDir folder;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        KPPackageSetup::install();
        KPBibliographySetup::install();
        auto topic = std::make_shared<KPBranchNode>();
        topic->setTitle(QStringLiteral("Topic"));
        document->addRootBranch(topic);
        // Set only once the topic is in place, so that adding the topic is not a step a test's
        // undo could take back.
        document->setUndoManager(&undo);
        manager = std::make_unique<KPBibliographySourceManager>(document.get());
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts << request;
                return answers.isEmpty() ? 0 : answers.takeFirst();
            });
    }
    void TearDown() override
    {
        // The responder captures this fixture and is set through a static call, so it would
        // outlast the fixture if it were not cleared here.
        platform::AlertPresenter::setScriptedResponder({});
        manager.reset();
        document->destroy();
    }
    // Ends the current undo step by letting the grouping delay pass. Without a call between two
    // changes, one undo could take back both.
    void closeStep() { time.advance(KPDocumentNode::undoGroupingDelay); }
    // Opening with WriteOnly empties an existing file, so a name can be used again. The data is on
    // disk when the caller gets the path, because the local QFile closes on return.
    QString writeFile(const QString &name, const QByteArray &data)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }
    // Gives null when the row is out of range or holds another kind of node. The document keeps
    // ownership.
    KPBibliographySourceNode *sourceAt(KPDocumentNode &node, int row)
    {
        return dynamic_cast<KPBibliographySourceNode *>(
            node.bibliographySources().value(row).get());
    }
    // Every attribute as the outline shows it, persons included.
    static QMap<QString, QString> shown(KPBibliographySourceNode *source)
    {
        QMap<QString, QString> result;
        // Kept in a local because begin and end must come from the same map; two calls could
        // return two separate copies.
        const QVariantMap all = source->allAttributes();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            result.insert(it.key(), KPBibliographyAttributesModel::displayValue(it.value()));
        return result;
    }
    // Finds the value cell of an attribute by the name shown in column 0, searching both groups in
    // order. The name passed in is a localization key, such as "Director" or "title", and is
    // translated before comparing. The result is an invalid index if no row matches. Ask again
    // after a reload instead of keeping the index.
    QModelIndex attributeRow(const QString &name)
    {
        auto *model = manager->attributesModel();
        for (int group = 0; group < 2; ++group) {
            const QModelIndex parent = model->index(group, 0);
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex value = model->index(row, 1, parent);
                if (model->index(row, 0, parent).data().toString()
                    == platform::Bundle::main().localizedString(name, {}, "BBST_Localizable"))
                    return value;
            }
        }
        return {};
    }
};

} // namespace

TEST_F(BibliographySourceManagerTest, ABlankFilmIsTypedIntoImportedIntoSavedAndReopened)
{
    const auto film = manager->addSourceWithType("Film");
    // A blank source already has an id of 32 uppercase hexadecimal digits, before any attribute is
    // typed.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(film->sourceId()).hasMatch());
    EXPECT_EQ(manager->currentSourceIndex(), 0);
    EXPECT_EQ(manager->sourcesTable()->selectionModel()->selectedRows().size(), 1);
    const QModelIndex standard = manager->attributesModel()->index(0, 0);
    EXPECT_EQ(standard.data().toString(), "Standard");
    EXPECT_TRUE(manager->propertiesOutline()->isExpanded(standard));
    // The cursor stands on the first attribute of the opened group, so the new source can be
    // filled in at once.
    EXPECT_EQ(manager->propertiesOutline()->currentIndex().parent(), standard);
    EXPECT_EQ(manager->propertiesOutline()->currentIndex().row(), 0);

    // Two directors typed, persons separated by ";".
    const QModelIndex directors = attributeRow("Director");
    ASSERT_TRUE(directors.isValid());
    EXPECT_TRUE(manager->attributesModel()->setData(directors, "Lee, Ann; Kim Bo", Qt::EditRole));
    EXPECT_TRUE(manager->attributesModel()->setData(attributeRow("title"), "Night", Qt::EditRole));
    manager->reloadNow();
    // Typed persons are put into one form: "Kim Bo" has no comma, so its last name is taken from
    // the first word and it reads "Kim, Bo"; the space after ";" goes.
    EXPECT_EQ(attributeRow("Director").data().toString(), "Lee, Ann;Kim, Bo");
    EXPECT_EQ(
        manager->sourcesModel()->index(0).data(KPBibliographySourcesModel::CitationCountRole), 0);
    closeStep();

    // Import with Add: one new book, one already listed, one of a kind we lack.
    const QString path = writeFile("in.ris",
        "TY  - BOOK\nTI  - Read\nAU  - Roe, Jo\nER  - \nTY  - GEN\nER  - \nTY  - BOOK\nTI  - Read\n"
        "AU  - Roe, Jo\nER  - \n");
    // Queued before the import because the responder takes the answers while importFile runs.
    answers = { 0, 0 }; // "Add", "OK"
    EXPECT_TRUE(KPBibliographyFiles::importFile(*document, path, AnyFormat));
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].messageText, "New sources will be imported.");
    EXPECT_EQ(alerts[1].messageText, "The bibliography sources file has been imported");
    // The duplicate is the third record, which repeats the first one of the same file: the
    // document held just the film before. The GEN record is the skipped one.
    EXPECT_EQ(alerts[1].informativeText,
        "Sources added : 1\nFound duplicates : 1\nSkipped (unknown type) : 1");
    manager->reloadNow();
    // The film and the one new book. The import leaves the film as the current source.
    EXPECT_EQ(manager->sourcesModel()->rowCount(), 2);
    EXPECT_EQ(manager->currentSourceIndex(), 0);

    platform::Error error;
    const QByteArray saved = KPDocumentPackage::zipData(*document, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedFailureReason.toStdString();
    // The package is read back from memory into a second document, which has to be destroyed
    // separately.
    auto reopened = KPDocumentPackage::initWithZipData(saved, &error);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->bibliographySources().size(), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(shown(sourceAt(*reopened, row)), shown(sourceAt(*document, row)));
    EXPECT_EQ(sourceAt(*reopened, 0)->sourceId(), film->sourceId());
    reopened->destroy();

    // Undo takes the import back in one step.
    closeStep();
    // The typing was closed as its own step before the import, so this one undo removes the book
    // and leaves the film with its attributes.
    undo.undo();
    manager->reloadNow();
    EXPECT_EQ(manager->sourcesModel()->rowCount(), 1);
}

TEST_F(BibliographySourceManagerTest, AddingDeletingAndDraggingSources)
{
    const auto book = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { "title", "T" }, { "year", "2001" } });
    manager->addSource(book);
    manager->addSourceWithType("Book");
    // The same id again selects the listed row and adds nothing.
    manager->addSource(KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { "title", "T" }, { "year", "2001" } }));
    // The third call passed a new object with the same type and attributes as the first. It counts
    // as the same source, so the current row moves from the blank book at 1 back to 0.
    EXPECT_EQ(document->bibliographySources().size(), 2);
    EXPECT_EQ(manager->currentSourceIndex(), 0);

    document->addCitations(
        { KPCitationNode::citationWithSourceIdForOwner(book->sourceId(), "owner") });
    manager->reloadNow();
    EXPECT_EQ(
        manager->sourcesModel()->index(0).data(KPBibliographySourcesModel::CitationCountRole), 1);

    // The rows are passed as 1, 0, but the ids are expected in list order. The caller owns the
    // returned mime data, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(manager->sourcesModel()->mimeData(
        { manager->sourcesModel()->index(1), manager->sourcesModel()->index(0) }));
    const QByteArray data = mime->data(KPSourceItemMimeType);
    EXPECT_EQ(sourceIdsFromItemData(document.get(), data),
        (QStringList { book->sourceId(), sourceAt(*document, 1)->sourceId() }));
    auto other = std::make_shared<KPDocumentNode>();
    // The data means something just to the document it was dragged from; another document gets no
    // ids out of it.
    EXPECT_TRUE(sourceIdsFromItemData(other.get(), data).isEmpty());
    other->destroy();

    // Deleting takes the source's citations with it; nothing without a selection.
    manager->selectSourceItemAtIndex(0);
    // Row 0 is the cited book, so its one citation has to disappear along with it.
    manager->deleteItem();
    EXPECT_EQ(document->bibliographySources().size(), 1);
    EXPECT_TRUE(document->citations().isEmpty());
    manager->sourcesTable()->clearSelection();
    manager->deleteItem();
    EXPECT_EQ(document->bibliographySources().size(), 1);

    // The action is off while no service address is set in the user defaults, so this check relies
    // on no other test leaving one behind.
    EXPECT_FALSE(manager->actionForIdentifier("BB_WorldCat")->isEnabled());
    EXPECT_FALSE(manager->actionForIdentifier("BB_Zotero")->toolTip().isEmpty());
}

// Each offered kind has its picture; the window keeps a caller's owner id
// until it closes.
TEST_F(BibliographySourceManagerTest, KindPicturesAndTheCitationTarget)
{
    for (const QString &type : KPBibliographySourceManager::supportedTypes())
        EXPECT_FALSE(KPBibliographySourceManager::iconForType(type).isNull()) << type.toStdString();
    EXPECT_TRUE(KPBibliographySourceManager::iconForType({}).isNull());
    EXPECT_TRUE(KPBibliographySourceManager::iconForType("NoSuchKind").isNull());

    manager->setCitationTargetId(document->uniqueId());
    EXPECT_EQ(manager->citationTarget(), document->uniqueId());
    manager->open();
    EXPECT_EQ(manager->citationTarget(), document->uniqueId());
    // Closing through reject clears the target, so the next opening does not inherit an owner
    // chosen for an earlier one.
    manager->reject();
    EXPECT_TRUE(manager->citationTarget().isEmpty());
}

TEST_F(BibliographySourceManagerTest, FilesThatDoNotImportSayWhy)
{
    const struct
    {
        // The two cases with zero bytes pass their length, 10 and 12, because a QByteArray made
        // from a plain literal would end at the first zero. The others cover JSON, RIS text that
        // begins with a blank line, and the right element name in a foreign namespace.
        QByteArray data;
        int format;
    } cases[] = {
        { QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10), AnyFormat },
        { "[{\"id\": \"a\", \"type\": \"book\"}]", AnyFormat },
        { "\nTY  - BOOK\nTI  - T\nER  - \n", AnyFormat },
        { "<b:Sources xmlns:b=\"urn:other\"/>", WordXML },
        { QByteArray("\x00\xFFTY  - BOOK", 12), RIS },
    };
    for (const auto &c : cases) {
        // Cleared in each round so that the count of one and alerts[0] belong to this case. The
        // file name has no extension that could hint at a format.
        alerts.clear();
        EXPECT_FALSE(
            KPBibliographyFiles::importFile(*document, writeFile("bad", c.data), c.format));
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].messageText, "Bibliography sources file was not imported");
        EXPECT_EQ(alerts[0].informativeText, "Any bibliography sources weren't found.");
    }
    alerts.clear();
    // A file that cannot be opened also gives exactly one alert. Its text is checked just for
    // being there.
    EXPECT_FALSE(KPBibliographyFiles::importFile(*document, folder.filePath("missing.ris"), RIS));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_FALSE(alerts[0].informativeText.isEmpty());
    // Holds for all the failures above together: none of them left a source behind.
    EXPECT_TRUE(document->bibliographySources().isEmpty());
}

TEST_F(BibliographySourceManagerTest, EachFormatIsWrittenAndTheReadableOnesReadBack)
{
    auto book = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { "title", "Über" }, { "year", "2001" }, { "publisher", "P" } });
    // Persons are set through the text form, two names separated by ";", so the round trip covers
    // a list as well as plain strings.
    book->setStringValueForAttributeDefaults("Lee, Ann;Kim, Bo", "Author", "");
    auto site = KPBibliographySourceNode::sourceWithTypeAttributes(KPBibliographyTypeInternetSite,
        { { "title", "Site" }, { "url", "https://example.org/?a&b" } });
    // The umlaut in the title and the "&" in the address are the hard parts: encoding and XML
    // escaping must both survive the trip.
    document->setBibliographySources({ book, site });
    for (const int format : { ProgramXML, WordXML, RIS }) {
        QString reason;
        // The file is named by the format number alone, so the content has to tell which format it
        // is.
        const QString path = folder.filePath(QString::number(format));
        ASSERT_TRUE(KPBibliographyFiles::writeFile(*document, path, format, &reason))
            << reason.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        EXPECT_EQ(detectFormat(data), format);
        // Reading with AnyFormat takes the same path as an import where the user names no format.
        const auto read = KPBibliographyFiles::readSources(data, AnyFormat, &reason);
        ASSERT_EQ(read.size(), 2) << format;
        for (int row = 0; row < 2; ++row) {
            auto *source = dynamic_cast<KPBibliographySourceNode *>(read[row].get());
            ASSERT_TRUE(source);
            EXPECT_EQ(source->type(), sourceAt(*document, row)->type());
            // The names cover both kinds. One that a source was never given, such as the site's
            // publisher, must show the same text before and after.
            for (const QString &name : { "title", "year", "publisher", "url", "Author" })
                EXPECT_EQ(KPBibliographyAttributesModel::displayValue(source->attribute(name)),
                    KPBibliographyAttributesModel::displayValue(
                        sourceAt(*document, row)->attribute(name)))
                    << format << " " << name.toStdString();
        }
    }
    QString reason;
    // A number that is none of the known formats is refused with a reason instead of falling back
    // to one of them.
    EXPECT_FALSE(KPBibliographyFiles::writeFile(*document, folder.filePath("x"), 4711, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST_F(BibliographySourceManagerTest, TheOwnersPopoverListsSelectsAndRemovesCitingObjects)
{
    const auto book = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { "title", "T" } });
    manager->addSource(book);
    auto *topic = document->rootBranches().first().get();
    const auto first
        = KPCitationNode::citationWithSourceIdForOwner(book->sourceId(), document->uniqueId());
    const auto second
        = KPCitationNode::citationWithSourceIdForOwner(book->sourceId(), topic->uniqueId());
    document->addCitations({ first, second });
    // Closes the step that added the source and its citations, so the later undo brings back just
    // the removed citation.
    closeStep();

    QStringList chosen;
    QObject::connect(manager.get(), &KPBibliographySourceManager::ownerSelected,
        [&](const QString &owner) { chosen << owner; });
    KPCitationOwnersController *popover = manager->showCitations(book->sourceId());
    ASSERT_EQ(popover->tableList()->model()->rowCount(), 2);
    // The rows follow the order in which the citations were added. The document has a fixed label,
    // while the topic shows its title.
    EXPECT_EQ(popover->ownerText(0), "Document");
    EXPECT_EQ(popover->ownerText(1), "Topic");

    // Removing takes the citation of the row chosen, not another selected one.
    popover->tableList()->selectRow(1);
    popover->deleteItem();
    // The first citation is still there, so the removal went by row and not by source, which both
    // citations share.
    EXPECT_EQ(document->citations(), KPDocumentNode::NodeList { first });
    EXPECT_EQ(popover->tableList()->model()->rowCount(), 1);
    closeStep();
    undo.undo();
    EXPECT_EQ(document->citations().size(), 2);

    // The undo changed the document, so the list is rebuilt before row 1 is used again.
    popover->reload();
    popover->selectAction(1);
    EXPECT_EQ(chosen, QStringList { topic->uniqueId() });
    // Space does what a double click does, instead of a search by typing.
    popover->tableList()->selectRow(0);
    QTest::keyClick(popover->tableList(), Qt::Key_Space);
    EXPECT_EQ(chosen, (QStringList { topic->uniqueId(), document->uniqueId() }));
}

TEST_F(BibliographySourceManagerTest, ThePanelsOfferTheFormatsAndRememberTheChoice)
{
    manager->addSource(KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { "title", "T" } }));
    auto &defaults = platform::UserDefaults::standard();
    // Both remembered values are removed so that the first export starts from the defaults,
    // whatever ran earlier.
    defaults.removeObject("KPLastBibliographyExportType");
    defaults.removeObject("KPLastBibliographyFolder");
    QStringList filters;
    QString proposed;
    // Answers the panel once it shows: the format (0 leaves the choice as it
    // is) and the file in the test's folder.
    const auto answerPanel = [&](int format, const QString &name) {
        // Runs from the event loop, after answerPanel has returned. The format and name are
        // therefore copied, while the results go to the test's own variables. It has to be
        // scheduled before exportSource so that it is waiting when the panel shows.
        QTimer::singleShot(0, [&, format, name] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // Read before the choice is changed below, so filters and proposed tell what the panel
            // offered by itself.
            filters = dialog->nameFilters();
            proposed = dialog->selectedFiles().value(0);
            auto *combo = dialog->findChild<QComboBox *>("typelistButton");
            ASSERT_TRUE(combo);
            if (format)
                combo->setCurrentIndex(combo->findData(format));
            dialog->selectFile(folder.filePath(name));
            // Called by name because QFileDialog declares accept as protected.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    // The panel is the window's sheet: the export follows once it is answered.
    const auto answered
        = [] { return QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000); };
    // A file named ".ris" with the choice left at its first entry is RIS.
    answers = { 1 }; // "No": the folder is not opened
    answerPanel(0, "out.ris");
    manager->exportSource();
    // The wait is also satisfied when no panel is up, so it has to come after exportSource.
    ASSERT_TRUE(answered());
    // The export runs after the panel has closed, so its alert needs a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000));
    EXPECT_EQ(filters, QStringList { "*.xml *.ris *.json" });
    EXPECT_TRUE(proposed.endsWith("/bibliography")) << proposed.toStdString();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].messageText, "Bibliography export has completed successfully");
    QFile written(folder.filePath("out.ris"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The extension decided the format: nothing else in this first export asked for RIS.
    EXPECT_TRUE(written.readAll().startsWith("TY  - "));

    // The next export starts in that folder with RIS chosen.
    answerPanel(RIS, "again.ris");
    manager->exportSource();
    ASSERT_TRUE(answered());
    // These are the filters the panel opened with, so RIS comes from the remembered choice and not
    // from the answer, which was given later.
    EXPECT_EQ(filters, QStringList { "*.ris" });
    // The temporary folder may be reached through a symbolic link, so the resolved path is
    // compared.
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(folder.path()).canonicalFilePath());
}

// Which image a citing object shows, by its kind and whether it floats.
TEST(BibliographyOwnerIcons, EachKindOfCitingObjectHasItsImage)
{
    KPSchedulingSetup::install();
    auto document = std::make_shared<KPDocumentNode>();
    auto branch = std::make_shared<KPBranchNode>();
    document->addRootBranch(branch);
    auto floatingComment = std::make_shared<KPCommentNode>();
    auto floatingPicture = std::make_shared<KPPictureNode>();
    document->addFloatingNode(floatingComment);
    document->addFloatingNode(floatingPicture);
    // Stands alone, outside the document: the kind of node is enough to pick its image.
    KPConnectionNode connection;
    const struct
    {
        // Bare pointers: the document, the branch or the locals above keep the nodes alive until
        // the loop is done.
        const KPNode *node;
        const char *image;
    } cases[] = {
        { branch.get(), "kp_owner_branch" },
        { branch->addTextnote().get(), "kp_owner_comment" },
        { branch->addPicture().get(), "kp_owner_picture" },
        { floatingComment.get(), "kp_owner_comment" },
        { floatingPicture.get(), "kp_owner_picture" },
        { &connection, "kp_owner_connection" },
        { document.get(), "kp_owner_text" },
        { nullptr, "kp_owner_text" },
    };
    // Notes and pictures give the same image whether attached to the branch or floating. The
    // document and a null node share the text image, so a missing owner still gets an icon.
    for (const auto &c : cases) {
        EXPECT_EQ(KPBibliographySourceManager::iconNameForOwnerNode(c.node), c.image) << c.image;
        EXPECT_FALSE(KPBibliographySourceManager::iconForOwnerNode(c.node).isNull()) << c.image;
    }
    document->destroy();
}

// New Source offers the kinds under its button without holding the window
// up; a kind chosen there (its button, a double click or Space) makes that
// source, current to be filled in, and the pane goes; Escape makes none.
TEST_F(BibliographySourceManagerTest, NewSourceOffersTheKindsAndMakesTheOneChosen)
{
    manager->show();
    // The clicks below need a window that is really on screen, with its toolbar laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    QWidget *button = manager->findChild<QToolBar *>()->widgetForAction(
        manager->actionForIdentifier(QStringLiteral("BB_Manual")));
    ASSERT_TRUE(button);
    const auto openPane = [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        auto *pane = manager->findChild<KPBibliographySourceBlank *>();
        // An EXPECT, because ASSERT returns without a value and cannot be used in a lambda that
        // returns the pane. Callers check the pointer themselves.
        EXPECT_TRUE(pane && pane->isVisible());
        return pane;
    };
    KPBibliographySourceBlank *pane = openPane();
    ASSERT_TRUE(pane);
    QStringList kinds;
    for (int row = 0; row < pane->sourcesTable()->model()->rowCount(); ++row)
        kinds << pane->sourcesTable()
                     ->model()
                     ->index(row, 0)
                     .data(KPBibliographySourcesModel::TypeRole)
                     .toString();
    EXPECT_EQ(kinds, QStringList({ "Book", "JournalArticle", "Film", "InternetSite" }));

    // The three ways use different rows, 2, 3 and 1, so the type of the new source shows that the
    // chosen row counted and not the first or a remembered one.
    const struct
    {
        const char *name;
        int row;
        std::function<void(KPTableView *, int)> choose;
    } ways[] = {
        { "its Add button", 2,
            [](KPTableView *table, int row) {
                const QRect card = table->visualRect(table->model()->index(row, 0));
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    KPBibliographyCardDelegate::addButtonRect(card).center());
            } },
        { "a double click", 3,
            [](KPTableView *table, int row) {
                // Eight pixels in from the corner is on the card but away from its Add button, so
                // the double click itself has to make the source.
                const QPoint at
                    = table->visualRect(table->model()->index(row, 0)).topLeft() + QPoint(8, 8);
                // A real double click starts with a single one, which by itself must not add a
                // source; a second source would break the count below.
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
            } },
        { "Space", 1,
            [](KPTableView *table, int row) {
                table->selectRow(row);
                QTest::keyClick(table, Qt::Key_Space);
            } },
    };
    int made = 0;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // In the first round the pane opened above is still there when the button is clicked, and
        // it has to be visible afterwards as well.
        pane = openPane();
        ASSERT_TRUE(pane);
        way.choose(pane->sourcesTable(), way.row);
        // The count goes up by exactly one each round, and the new source is last, at made - 1.
        ASSERT_EQ(document->bibliographySources().size(), ++made);
        KPBibliographySourceNode *source = sourceAt(*document, made - 1);
        // The table's rows follow items(), so the same number picks the kind in both: row 2 gives
        // "Film".
        EXPECT_EQ(source->type(), KPBibliographySourceBlank::items().at(way.row));
        EXPECT_FALSE(pane->isVisible());
        EXPECT_EQ(manager->attributesModel()->source(), source);
        EXPECT_EQ(manager->propertiesOutline()->currentIndex().parent(),
            manager->attributesModel()->index(0, 0));
        EXPECT_TRUE(manager->propertiesOutline()->hasFocus());
    }

    pane = openPane();
    ASSERT_TRUE(pane);
    QTest::keyClick(pane->sourcesTable(), Qt::Key_Escape);
    EXPECT_FALSE(pane->isVisible());
    // Made is 3 by now, and Escape leaves it at that.
    EXPECT_EQ(document->bibliographySources().size(), made);
}
