#include "PackageSupport.h"

#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "foundation/KPErrors.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPCustomProperty.h"
#include "model/KPCustomPropertyManager.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPIconNode.h"
#include "model/KPLegendNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPDocumentPackage.h"
#include "package/ZTSettingsContainerNode.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "package/KPPackageSetup.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "support/RotatedJPEG.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace packagetest;

namespace {

struct Opened
{
    std::shared_ptr<KPDocumentNode> node;
    platform::Error error;
    ~Opened()
    {
        if (node)
            node->destroy();
    }
};

std::unique_ptr<Opened> open(const QByteArray &bytes)
{
    KPSchedulingSetup::install();
    KPPackageSetup::install();
    auto opened = std::make_unique<Opened>();
    opened->node = KPDocumentPackage::initWithZipData(bytes, &opened->error);
    return opened;
}

QByteArray save(KPDocumentNode &node)
{
    platform::Error error;
    const QByteArray bytes = KPDocumentPackage::zipData(node, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedFailureReason.toStdString();
    return bytes;
}

std::shared_ptr<KPBranchNode> branch(const QString &title)
{
    auto node = std::make_shared<KPBranchNode>();
    node->setTitle(title);
    return node;
}

QByteArray zipOf(const QMap<QString, QByteArray> &parts)
{
    QNZipArchive archive;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        archive.setDataForFilePath(it.value(), it.key());
    return archive.getZipData();
}

} // namespace

// Hand-written packages, one zipped to a file and one streamed with data
// descriptors, open with the content their parts describe.
TEST(PackageFixture, OpensHandWrittenPackages)
{
    for (const QString name : { QStringLiteral("lisbon.ztdx"), QStringLiteral("lisbon-streamed.ztdx") }) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = readFixture(name);
        ASSERT_FALSE(bytes.isEmpty());
        auto opened = open(bytes);
        ASSERT_TRUE(opened->node) << opened->error.localizedFailureReason.toStdString();
        KPDocumentNode &document = *opened->node;
        EXPECT_EQ(document.uniqueId(), QStringLiteral("{6F1D2C3B-0001-4000-8000-00000000D0C1}"));
        EXPECT_EQ(outline(document),
            QStringList({ "Trip to Lisbon {6F1D2C3B-0010-4000-8000-000000000001}",
                "  Flights {6F1D2C3B-0020-4000-8000-000000000001}",
                "  Hotel {6F1D2C3B-0030-4000-8000-000000000001}",
                "Ideas {6F1D2C3B-0040-4000-8000-000000000001}" }));
        KPBranchNode *trip = document.rootBranches().first().get();
        EXPECT_EQ(trip->commentText(), QStringLiteral("Keep it short"));
        ASSERT_EQ(trip->attachments().size(), 1);
        EXPECT_EQ(document.comments().size(), 1);
        EXPECT_EQ(document.stringPropertyOr("document.author", {}), QStringLiteral("Ana"));
        EXPECT_EQ(document.timeScaleType(), 3);
        EXPECT_EQ(document.documentGenerator(), 1);
        EXPECT_EQ(document.generatorVersion(), 850u);
        auto *settings = qobject_cast<ZTSettingsContainerNode *>(
            document.ztSettingsForName(QStringLiteral("setoutline")));
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->stringValueForName(QStringLiteral("column.title.width")),
            QStringLiteral("240"));
        // The one embedded file that nothing uses is reported once.
        const QStringList warnings = warningMessages(document);
        ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(warnings.first().contains(QStringLiteral("Resources/leftover.png")));

        // Saving keeps the parts nobody writes byte for byte.
        const auto before = partsOf(bytes);
        const auto after = partsOf(save(document));
        for (const QString part : { QStringLiteral("custom.notes"),
                 QStringLiteral("Resources/leftover.png") })
            EXPECT_EQ(after.value(part), before.value(part)) << part.toStdString();
    }
}

// The reader's answer for bytes that hold no document, and for damage it can
// read around.
TEST(PackageOpening, UnreadablePackagesFailWithAReason)
{
    const QByteArray good = readFixture(QStringLiteral("lisbon.ztdx"));
    auto parts = partsOf(good);
    const QByteArray main = parts.value(QStringLiteral("ZentalyData"));

    auto withMain = [&](const QByteArray &data) {
        auto copy = parts;
        copy.insert(QStringLiteral("ZentalyData"), data);
        return zipOf(copy);
    };
    auto withoutMain = parts;
    withoutMain.remove(QStringLiteral("ZentalyData"));
    QByteArray corrupted = good;
    // Flip a byte of the main part's compressed data (it is the first entry).
    corrupted[30 + 11 + 20] = char(corrupted[30 + 11 + 20] ^ 0x55);

    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        { "empty", QByteArray(), "The file is empty." },
        { "no zip", QByteArray("just some text, no package"), "not a document package" },
        { "no main part", zipOf(withoutMain), "no main part \"ZentalyData\"" },
        { "main part empty", withMain(QByteArray()), "failed to load XML" },
        { "main part not XML", withMain(QByteArray("\x01\x02 binary")), "failed to load" },
        { "foreign root", withMain("<other><document/></other>"), "holds no document" },
        { "no document element", withMain("<TQDocument3/>"), "holds no document" },
        { "damaged main entry", corrupted, "is damaged" },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        auto opened = open(test.bytes);
        EXPECT_FALSE(opened->node);
        EXPECT_TRUE(opened->error.localizedFailureReason.contains(QString::fromUtf8(test.reason)))
            << opened->error.localizedFailureReason.toStdString();
    }
    // A main part in other letter case is the main part.
    auto renamed = parts;
    renamed.insert(QStringLiteral("zentalydata"), renamed.take(QStringLiteral("ZentalyData")));
    EXPECT_TRUE(open(zipOf(renamed))->node);
    (void)main;
}

TEST(PackageOpening, DamagedPackagesOpenWhatCanBeRead)
{
    const QByteArray good = readFixture(QStringLiteral("lisbon.ztdx"));
    auto parts = partsOf(good);
    parts.remove(QStringLiteral("Resources/leftover.png"));
    QByteArray main = parts.value(QStringLiteral("ZentalyData"));

    // Broken markup in the main part, an element a newer version wrote, a
    // branch that cannot be read and a broken side part.
    main.replace("<historic ", "<futurething a=\"1\"/><historic ");
    main.replace("</TQDocument3>", "");
    parts.insert(QStringLiteral("ZentalyData"), main);
    parts.insert(QStringLiteral("ztsettings/setoutline"), "<TQDocument3><setoutline");
    auto opened = open(zipOf(parts));
    ASSERT_TRUE(opened->node) << opened->error.localizedFailureReason.toStdString();
    EXPECT_EQ(opened->node->allBranches().size(), 4);
    const QString warnings = warningMessages(*opened->node).join(QLatin1Char('\n'));
    EXPECT_TRUE(warnings.contains(QStringLiteral("main part was damaged"))) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("\"futurething\""))) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("ztsettings/setoutline"))) << warnings.toStdString();
    // The unknown element survives a save.
    const auto saved = partsOf(save(*opened->node));
    EXPECT_TRUE(saved.value(QStringLiteral("ZentalyData")).contains("<futurething a=\"1\"/>"));

    EXPECT_EQ(KPDocumentPackage::damage(*opened->node).parts,
        QStringList({ "ZentalyData", "ztsettings/setoutline" }));
    EXPECT_FALSE(KPDocumentPackage::damage(*opened->node).truncated);
    EXPECT_TRUE(KPDocumentPackage::damage(*open(good)->node).isEmpty());
}

// A package cut short anywhere is reported: what lies before the cut is read,
// the part the file ends inside is named, and a cut before the main part is
// read fails with that reason.
TEST(PackageOpening, TruncatedPackagesAreReported)
{
    const QByteArray zipped = readFixture(QStringLiteral("lisbon.ztdx"));
    const QByteArray streamed = readFixture(QStringLiteral("lisbon-streamed.ztdx"));
    // Where an entry's local header starts (its name comes first in the
    // file), and where that name ends.
    const auto header
        = [](const QByteArray &zip, const char *name) { return zip.indexOf(name) - 30; };
    const auto nameEnd = [](const QByteArray &zip, const char *name) {
        return zip.indexOf(name) + qsizetype(qstrlen(name));
    };
    const qsizetype catalog = zipped.indexOf(QByteArray("PK\x01\x02"));
    ASSERT_GT(catalog, 0);

    const struct
    {
        const char *what;
        QByteArray bytes;
        QStringList lost; // empty with opened false: the open fails
        bool opens;
    } cases[] = {
        { "inside the catalog", zipped.left(catalog + 10), {}, true },
        { "at the end of the last entry", zipped.left(catalog), {}, true },
        { "inside the last entry", zipped.left(catalog - 10), { "Resources/leftover.png" }, true },
        { "inside a side part", zipped.left(nameEnd(zipped, "ztsettings/setoutline") + 40),
            { "ztsettings/setoutline" }, true },
        { "inside a header", zipped.left(header(zipped, "custom.notes") + 12), {}, true },
        { "inside a streamed entry", streamed.left(nameEnd(streamed, "custom.notes") + 10),
            { "custom.notes" }, true },
        { "inside the main part", zipped.left(nameEnd(zipped, "ZentalyData") + 100), {}, false },
        { "inside the first header", zipped.left(20), {}, false },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        auto opened = open(test.bytes);
        if (!test.opens) {
            EXPECT_FALSE(opened->node);
            EXPECT_EQ(opened->error.localizedFailureReason,
                QStringLiteral("The file is damaged: it ends before the document's main part."));
            continue;
        }
        ASSERT_TRUE(opened->node) << opened->error.localizedFailureReason.toStdString();
        EXPECT_EQ(opened->node->allBranches().size(), 4);
        const auto damage = KPDocumentPackage::damage(*opened->node);
        EXPECT_TRUE(damage.truncated);
        EXPECT_EQ(damage.parts, test.lost);
        const QString warnings = warningMessages(*opened->node).join(QLatin1Char('\n'));
        EXPECT_TRUE(warnings.contains(QStringLiteral("ends"))) << warnings.toStdString();
        for (const QString &part : test.lost)
            EXPECT_TRUE(warnings.contains(part)) << warnings.toStdString();
    }
}

// A document with every kind of content this package can hold today: saved,
// reopened and compared node by node; a second save gives the same parts.
TEST(PackageRoundTrip, EveryKindOfContentSurvives)
{
    KPSchedulingSetup::install();
    KPPackageSetup::install();
    auto document = std::make_shared<KPDocumentNode>();
    auto trip = branch(QStringLiteral("Trip"));
    auto flights = branch(QStringLiteral("Flights — ✈ \"cheap\" <fast> & early"));
    auto hotel = branch(QStringLiteral("Hotel\nwith line"));
    document->addRootBranch(trip);
    document->addRootBranch(branch(QStringLiteral("Ideas")));
    trip->insertBranch(flights, -1);
    trip->insertBranch(hotel, -1);
    trip->setCommentText(QStringLiteral("Book before May"));
    hotel->addTextnote()->setTextString(QStringLiteral("Ask for a quiet room"));
    auto link = trip->addAttachment();
    link->setTargetRef(QStringLiteral("file:/home/ann/plan.pdf"));
    auto connection = flights->addConnection();
    connection->setTargetNode(hotel.get());
    auto picture = std::make_shared<KPPictureNode>();
    const QString photo = KPDocumentPackage::addInternalResource(
        *document, QByteArray("picture bytes"), QStringLiteral("photo.png"));
    picture->setTargetRef(photo);
    document->addPicture(picture);
    auto text = std::make_shared<KPCommentNode>();
    text->setPlainText(true);
    document->addFloatingNode(text);
    auto resource = std::make_shared<KPTaskResourceNode>();
    resource->setName(QStringLiteral("Ana"));
    document->addTaskResource(resource);
    auto property = document->customPropertyManager()->createCustomProperty();
    property->setName(QStringLiteral("Budget"));
    auto *settings = qobject_cast<ZTSettingsContainerNode *>(
        document->ztSettingsForName(QStringLiteral("setoutline")));
    settings->setStringValueForName(QStringLiteral("180"), QStringLiteral("column.title.width"));
    document->setValueForPropertyName(QStringLiteral("Ana"), QStringLiteral("document.author"));
    (void)document->commonStyle();
    KPDocumentPackage::setDataNamed(*document, "kept", QStringLiteral("other/part.bin"));

    const QByteArray first = save(*document);
    auto opened = open(first);
    ASSERT_TRUE(opened->node) << opened->error.localizedFailureReason.toStdString();
    KPDocumentNode &again = *opened->node;

    EXPECT_EQ(again.uniqueId(), document->uniqueId());
    EXPECT_EQ(outline(again), outline(*document));
    KPBranchNode *readTrip = again.rootBranches().first().get();
    EXPECT_EQ(readTrip->commentText(), QStringLiteral("Book before May"));
    ASSERT_EQ(readTrip->attachments().size(), 1);
    EXPECT_EQ(readTrip->attachments().first()->targetRef(), QStringLiteral("file:/home/ann/plan.pdf"));
    KPBranchNode *readHotel = again.branchForId(hotel->uniqueId());
    ASSERT_TRUE(readHotel);
    ASSERT_EQ(readHotel->textnotes().size(), 1);
    const auto noteText = qobject_cast<KPCommentNode *>(readHotel->textnotes()[0].get())->text();
    ASSERT_TRUE(noteText);
    EXPECT_EQ(noteText->string().trimmed(), QStringLiteral("Ask for a quiet room"));
    KPBranchNode *readFlights = again.branchForId(flights->uniqueId());
    ASSERT_TRUE(readFlights);
    ASSERT_EQ(readFlights->connections().size(), 1);
    EXPECT_EQ(readFlights->connections().first()->targetReferenceId(), hotel->uniqueId());
    ASSERT_EQ(again.pictures().size(), 1);
    auto *readPicture = qobject_cast<KPReferenceNode *>(again.pictures().first().get());
    EXPECT_EQ(readPicture->targetRef(), photo);
    EXPECT_EQ(KPDocumentPackage::internalResourceForName(again, QStringLiteral("photo.png")),
        QByteArray("picture bytes"));
    EXPECT_EQ(again.comments().size(), 1);
    EXPECT_EQ(again.comments().first()->uniqueId(), text->uniqueId());
    ASSERT_EQ(again.taskResources().size(), 1);
    EXPECT_EQ(again.taskResources().first()->uniqueId(), resource->uniqueId());
    ASSERT_TRUE(again.customPropertyManager()->XMLElement());
    EXPECT_EQ(again.customPropertyManager()->XMLElement()->XMLString(),
        document->customPropertyManager()->XMLElement()->XMLString());
    auto *readSettings = qobject_cast<ZTSettingsContainerNode *>(
        again.ztSettingsForName(QStringLiteral("setoutline")));
    EXPECT_EQ(readSettings->stringValueForName(QStringLiteral("column.title.width")),
        QStringLiteral("180"));
    EXPECT_EQ(again.stringPropertyOr("document.author", {}), QStringLiteral("Ana"));
    EXPECT_TRUE(warningMessages(again).isEmpty())
        << warningMessages(again).join(QLatin1Char('\n')).toStdString();

    // The export state of a settings container is written but not read back,
    // so it is the one value a second save may change.
    const auto firstParts = partsOf(first);
    auto secondParts = partsOf(save(again));
    secondParts[QStringLiteral("ztsettings/setoutline")].replace(
        "ExportIsDirty=\"\"", "ExportIsDirty=\"-1\"");
    ASSERT_EQ(secondParts.keys(), firstParts.keys());
    for (auto it = firstParts.cbegin(); it != firstParts.cend(); ++it)
        EXPECT_EQ(withoutIds(secondParts.value(it.key())), withoutIds(it.value()))
            << it.key().toStdString();
    EXPECT_TRUE(firstParts.contains(QStringLiteral("common.styles")));
    EXPECT_EQ(firstParts.value(QStringLiteral("other/part.bin")), QByteArray("kept"));
    document->destroy();
}

// The main part's own rules: fixed ids, writer detection, fresh ids.
TEST(PackageMainPart, IdsAndWriters)
{
    auto document = std::make_shared<KPDocumentNode>();
    document->addRootBranch(branch(QStringLiteral("Only")));
    const QByteArray first = save(*document);
    const QByteArray second = save(*document);
    const auto main1 = partsOf(first).value(QStringLiteral("ZentalyData"));
    const auto main2 = partsOf(second).value(QStringLiteral("ZentalyData"));
    EXPECT_NE(main1, main2);
    EXPECT_EQ(withoutIds(main1), withoutIds(main2));
    EXPECT_TRUE(main1.contains(document->uniqueId().toUtf8()));
    EXPECT_TRUE(main1.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(main1.contains("<TQDocument3><document OId=\"{4FAFB474-61F0-487D-A405-C1724D30EF24}\""));
    document->destroy();
    // A node whose id is the main document id gets a fresh one, kept on reopening.
    auto opened = open(zipOf({ { QStringLiteral("ZentalyData"),
        "<TQDocument3><document><docnode OId=\"{4FAFB474-61F0-487D-A405-C1724D30EF24}\"/>"
        "</document></TQDocument3>" } }));
    ASSERT_TRUE(opened->node);
    EXPECT_EQ(opened->node->uniqueId(), KPDocumentNode::mainDocumentId);
    auto reopened = open(save(*opened->node));
    ASSERT_TRUE(reopened->node);
    EXPECT_NE(reopened->node->uniqueId(), KPDocumentNode::mainDocumentId);
    auto third = open(save(*reopened->node));
    EXPECT_EQ(third->node->uniqueId(), reopened->node->uniqueId());

    const struct
    {
        const char *document;
        qint32 generator;
        quint64 build;
    } writers[] = {
        { "<TQDocument3><document origin=\"zto.other\" build=\"5.2.123\"/></TQDocument3>", 2, 123 },
        { "<TQDocument3><document origin=\"org.zentaly.Zentaly\" build=\"1.0.799\"/></TQDocument3>",
            1, 799 },
        { "<TQDocument3 xmlns:utils=\"urn:myExtension\"><document/></TQDocument3>", 2, 0 },
        { "<TQDocument3 xmlns:tqzt=\"urn:zentaly:intermediate:1\"><document/></TQDocument3>", 2,
            0 },
        // The prefix alone names no writer.
        { "<TQDocument3 xmlns:tqzt=\"urn:someone:else\"><document/></TQDocument3>", 0, 0 },
        { "<TQDocument3><document origin=\"someone\"/></TQDocument3>", 0, 0 },
    };
    // The old timeline layouts open as the web timeline; that one is left alone.
    for (const char *type : { "timeline1", "timelineweb" }) {
        auto read = open(zipOf({ { QStringLiteral("ZentalyData"),
            QByteArray("<TQDocument3><document><properties.list><p n=\"document.type\" v=\"")
                + type + "\"/></properties.list></document></TQDocument3>" } }));
        ASSERT_TRUE(read->node);
        EXPECT_EQ(read->node->stringPropertyOr("document.type", {}), QStringLiteral("timelineweb"));
    }

    for (const auto &writer : writers) {
        SCOPED_TRACE(writer.document);
        auto read = open(zipOf({ { QStringLiteral("ZentalyData"), writer.document } }));
        ASSERT_TRUE(read->node) << read->error.localizedFailureReason.toStdString();
        EXPECT_EQ(read->node->documentGenerator(), writer.generator);
        EXPECT_EQ(read->node->generatorVersion(), writer.build);
    }
}

// The writer's build read from the main part is what the picture node's
// check for old files sees: a rotated photo of an old file is turned on
// reading, one of a current file is not.
TEST(PackageMainPart, OldWritersPhotosAreTurned)
{
    QTemporaryDir folder;
    const QString photo = testsupport::writeRotatedJPEG(folder, QStringLiteral("photo.jpg"));
    ASSERT_FALSE(photo.isEmpty());
    auto document = std::make_shared<KPDocumentNode>();
    auto picture = std::make_shared<KPPictureNode>();
    document->addPicture(picture);
    picture->setTargetRef(QStringLiteral("file:") + photo);
    auto parts = partsOf(save(*document));
    document->destroy();
    const QByteArray main = parts.value(QStringLiteral("ZentalyData"));
    ASSERT_TRUE(main.contains(
        QByteArray("build=\"" + KPDocumentPackage::applicationBuild.toUtf8() + "\"")));

    for (const auto &[build, turned] :
        { std::pair { "1.0.700", true }, std::pair { "1.0.901", false } }) {
        SCOPED_TRACE(build);
        auto old = parts;
        old.insert(QStringLiteral("ZentalyData"),
            QByteArray(main).replace(KPDocumentPackage::applicationBuild.toUtf8(), build));
        auto opened = open(zipOf(old));
        ASSERT_TRUE(opened->node) << opened->error.localizedFailureReason.toStdString();
        EXPECT_EQ(opened->node->documentGenerator(), 1);
        EXPECT_EQ(opened->node->generatorVersion(), QByteArray(build).mid(4).toULongLong());
        ASSERT_EQ(opened->node->pictures().size(), 1);
        auto *read = qobject_cast<KPPictureNode *>(opened->node->pictures().first().get());
        EXPECT_EQ(read->image().size(), QSize(40, 20));
        EXPECT_EQ(read->intPropertyOr("floatingpicture.rotatefliptype", 0), turned ? 1 : 0);
    }
}

TEST(PackageParts, NamesLookupsAndEmbeddedFiles)
{
    auto document = std::make_shared<KPDocumentNode>();
    KPDocumentNode &node = *document;
    // Names of embedded files come from files: they never leave the folder.
    const struct
    {
        QString preferred;
        QString reference;
    } names[] = {
        { QStringLiteral("photo.png"), QStringLiteral("local:Resources/photo.png") },
        { QStringLiteral("photo.png"), QStringLiteral("local:Resources/photo_001.png") },
        { QStringLiteral("a:b?.txt"), QStringLiteral("local:Resources/a_b_.txt") },
        { QStringLiteral("../../etc/passwd"), QStringLiteral("local:Resources/.._.._etc_passwd") },
    };
    for (const auto &name : names)
        EXPECT_EQ(KPDocumentPackage::addInternalResource(node, "x", name.preferred), name.reference);
    const QString dots = KPDocumentPackage::addInternalResource(node, "x", QStringLiteral(".."));
    EXPECT_TRUE(dots.startsWith(QStringLiteral("local:Resources/")));
    EXPECT_FALSE(dots.mid(16).contains(QLatin1Char('/')));
    EXPECT_NE(dots, QStringLiteral("local:Resources/.."));
    const QString longName
        = KPDocumentPackage::addInternalResource(node, "x", QString(200, QLatin1Char('b')) + ".png");
    EXPECT_EQ(longName.size(), QStringLiteral("local:Resources/").size() + 150);
    EXPECT_TRUE(longName.endsWith(QStringLiteral(".png")));

    // Removed entries are not found by the document's lookups.
    EXPECT_TRUE(KPDocumentPackage::hasDataNamed(node, QStringLiteral("RESOURCES/PHOTO.PNG")));
    KPDocumentPackage::removeInternalResourceForName(node, QStringLiteral("photo.png"));
    EXPECT_FALSE(KPDocumentPackage::hasDataNamed(node, QStringLiteral("Resources/photo.png")));
    EXPECT_TRUE(KPDocumentPackage::internalResourceForName(node, QStringLiteral("photo.png")).isNull());
    EXPECT_FALSE(partsOf(save(node)).contains(QStringLiteral("Resources/photo.png")));
    // A removed entry can be stored again.
    KPDocumentPackage::setInternalResource(node, "again", QStringLiteral("photo.png"));
    EXPECT_EQ(KPDocumentPackage::internalResourceForName(node, QStringLiteral("photo.png")), "again");

    // Matching lookups take an expression and never answer the expression itself.
    QString matched;
    EXPECT_EQ(KPDocumentPackage::dataNamed(node, QStringLiteral("^resources/a_.*"), true, &matched), "x");
    EXPECT_EQ(matched, QStringLiteral("Resources/a_b_.txt"));

    // Option parts: a dictionary, or "invalid content".
    platform::Error error;
    KPDocumentPackage::setDataNamed(node,
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>",
        QStringLiteral("export.plist"));
    EXPECT_TRUE(KPDocumentPackage::plistNamed(node, QStringLiteral("export"), &error).isEmpty());
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("invalid content"));
    ASSERT_TRUE(KPDocumentPackage::setPlistNamed(
        node, { { QStringLiteral("columns"), 3 } }, QStringLiteral("ui-state"), &error));
    EXPECT_EQ(KPDocumentPackage::plistNamed(node, QStringLiteral("ui-state"), nullptr)
                  .value(QStringLiteral("columns"))
                  .toInt(),
        3);

    // After the first failure of a save no later XML part is replaced.
    platform::Error failed = KPErrors::errorWithFailureReason(QStringLiteral("failed to create document ZTXML"));
    EXPECT_FALSE(KPDocumentPackage::setXmlNamed(
        node, *KPDocumentPackage::XMLDocument(), QStringLiteral("legend"), &failed));
    EXPECT_FALSE(KPDocumentPackage::hasDataNamed(node, QStringLiteral("legend")));

    // Previews: type 3 is "preview.png"; no data removes it.
    KPDocumentPackage::setPreviewData(node, "png", 3);
    EXPECT_EQ(KPDocumentPackage::previewData(node), "png");
    KPDocumentPackage::setPreviewData(node, QByteArray(), 3);
    EXPECT_TRUE(KPDocumentPackage::previewData(node).isNull());
    document->destroy();
}

TEST(PackageParts, StylePartsAndSettingsContainers)
{
    KPPackageSetup::install();
    auto document = std::make_shared<KPDocumentNode>();
    (void)document->userStyle();
    const auto style = KPDocumentPackage::styleXMLDocumentForStyleName(
        *document, QStringLiteral("user.styles"));
    ASSERT_TRUE(style);
    const auto group = style->rootElement()->firstElementForName(QStringLiteral("stylegroup"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->attributeValue(QStringLiteral("n")), QStringLiteral("user.styles"));
    EXPECT_EQ(group->attributeValue(QStringLiteral("Owner.ref")), KPDocumentPackage::mainStyleId);
    EXPECT_FALSE(KPDocumentPackage::styleXMLDocumentForStyleName(*document, QStringLiteral("gantt.styles")));

    // A settings part: the last element the main container owns; another
    // root is no settings part.
    ZTSettingsContainerNode read(KPNode::Uninitialised {});
    const auto two = platform::XMLDocument::fromData(
        "<TQDocument3><a Owner.ref=\"{FA0C884B-D744-419A-A9D6-2FC18508FC28}\"/>"
        "<b Owner.ref=\"{FA0C884B-D744-419A-A9D6-2FC18508FC28}\" ExportIsDirty=\"0\"/></TQDocument3>");
    ASSERT_TRUE(read.initWithParentXMLDocument(nullptr, *two, nullptr));
    EXPECT_EQ(read.name(), QStringLiteral("b"));
    EXPECT_TRUE(read.exportDirty().isEmpty());
    ZTSettingsContainerNode foreign(KPNode::Uninitialised {});
    platform::Error error;
    EXPECT_FALSE(foreign.initWithParentXMLDocument(
        nullptr, *platform::XMLDocument::fromData("<other/>"), &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Error: wrong file format"));

    // Values are no undoable edits.
    auto *settings = qobject_cast<ZTSettingsContainerNode *>(
        document->ztSettingsForName(QStringLiteral("ganttoutline")));
    settings->setStringValueForName(QStringLiteral("1"), QStringLiteral("some.unknown.column"));
    EXPECT_EQ(settings->stringValueForName(QStringLiteral("some.unknown.column")), QStringLiteral("1"));
    const auto written = settings->XMLElement();
    EXPECT_EQ(written->attributeValue(QStringLiteral("ExportIsDirty")), QStringLiteral("-1"));
    EXPECT_EQ(written->attributeValue(QStringLiteral("n")), QStringLiteral("ganttoutline"));
    document->destroy();
}

TEST(PackageParts, SettingsAndOptionsAreReadWhenFirstAskedFor)
{
    KPPackageSetup::install();
    auto document = std::make_shared<KPDocumentNode>();
    // A new document: an empty container with the document as parent, held.
    KPNode *fresh = document->ztSettingsForName(QStringLiteral("mycolumns"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->parentNode(), document.get());
    EXPECT_EQ(document->ztSettingsForName(QStringLiteral("mycolumns")), fresh);
    EXPECT_EQ(document->outlineSettings(), document->ztSettingsForName(QStringLiteral("setoutline")));
    qobject_cast<ZTSettingsContainerNode *>(fresh)->setStringValueForName(
        QStringLiteral("90"), QStringLiteral("width"));
    document->optionsForName(QStringLiteral("ui-state")).insert(QStringLiteral("zoom"), 2);
    ASSERT_TRUE(KPDocumentPackage::setPlistNamed(*document,
        document->optionsForName(QStringLiteral("ui-state")), QStringLiteral("ui-state"), nullptr));
    // A part nothing else knows the name of is read only when asked for.
    const QByteArray bytes = save(*document);
    document->destroy();

    auto opened = open(bytes);
    ASSERT_TRUE(opened->node);
    auto *read = qobject_cast<ZTSettingsContainerNode *>(
        opened->node->ztSettingsForName(QStringLiteral("mycolumns")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stringValueForName(QStringLiteral("width")), QStringLiteral("90"));
    EXPECT_EQ(read->parentNode(), opened->node.get());
    QVariantMap &options = opened->node->userInterfaceOptions();
    EXPECT_EQ(options.value(QStringLiteral("zoom")).toInt(), 2);
    // The same list each time, so a change made through one answer shows in the next.
    options.insert(QStringLiteral("zoom"), 3);
    EXPECT_EQ(opened->node->optionsForName(QStringLiteral("ui-state")).value(QStringLiteral("zoom")).toInt(), 3);
}

TEST(PackageFolders, KeysStayUniqueAndFoldersGoWithTheirLastFile)
{
    QVariantMap info;
    EXPECT_EQ(KPDocumentNode::addAdditionalFolder(QStringLiteral("/Users/a/Documents"), info),
        QStringLiteral("Documents"));
    EXPECT_EQ(KPDocumentNode::addAdditionalFolder(QStringLiteral("/Users/b/Documents"), info),
        QStringLiteral("b/Documents"));
    EXPECT_EQ(KPDocumentNode::addAdditionalFolder(QStringLiteral("/Users/a/Documents"), info),
        QStringLiteral("Documents"));
    // A top-level folder of the same name gets a key of its own.
    EXPECT_EQ(KPDocumentNode::addAdditionalFolder(QStringLiteral("/Documents"), info),
        QStringLiteral("Documents 2"));
    KPDocumentNode::removeAdditionalFolder(QStringLiteral("Documents 2"), info);
    EXPECT_EQ(KPDocumentNode::addAdditionalFolderForFilePath(
                  QStringLiteral("/Users/b/Documents/plan.pdf"), QByteArray(), QStringLiteral("{R1}"), info),
        QStringLiteral("b/Documents/plan.pdf"));

    // A folder marked selected stays without files; others go with their last file.
    QVariantMap selected = info.value(QStringLiteral("Documents")).toMap();
    selected.insert(QStringLiteral("selected"), 1);
    info.insert(QStringLiteral("Documents"), selected);
    KPDocumentNode::addAdditionalFolderForFilePath(
        QStringLiteral("/Users/a/Documents/x.txt"), QByteArray(), QString(), info);
    KPDocumentNode::removeAdditionalFolderForFilePath(QStringLiteral("/Users/a/Documents/x.txt"), {}, info);
    EXPECT_TRUE(info.contains(QStringLiteral("Documents")));
    KPDocumentNode::removeAdditionalFolderForFilePath({}, QStringLiteral("{R1}"), info);
    EXPECT_FALSE(info.contains(QStringLiteral("b/Documents")));
    EXPECT_EQ(info.value(QStringLiteral("//folders//")).toStringList(), QStringList({ "Documents" }));

    // Keys are shortened when the shorter key is free.
    QVariantMap other;
    KPDocumentNode::addAdditionalFolder(QStringLiteral("/x/Pics"), other);
    KPDocumentNode::addAdditionalFolderForFilePath(QStringLiteral("/y/Pics/a.png"), QByteArray(), {}, other);
    KPDocumentNode::removeAdditionalFolder(QStringLiteral("Pics"), other);
    KPDocumentNode::optimizeAdditionalFoldersInfo(other);
    EXPECT_EQ(other.value(QStringLiteral("//folders//")).toStringList(), QStringList({ "Pics" }));
    EXPECT_EQ(other.value(QStringLiteral("Pics")).toMap().value(QStringLiteral("path")), QStringLiteral("/y/Pics"));

    // Only the folder paths travel in the main part; a handle without a path is skipped.
    auto opened = open(zipOf({ { QStringLiteral("ZentalyData"),
        "<TQDocument3><document><AdditionalFolders.list><folderhandle Path=\"/data/maps\"/>"
        "<folderhandle/></AdditionalFolders.list></document></TQDocument3>" } }));
    ASSERT_TRUE(opened->node);
    EXPECT_EQ(KPDocumentPackage::additionalFolders(*opened->node).value(QStringLiteral("//folders//")).toStringList(),
        QStringList({ "maps" }));
    EXPECT_TRUE(partsOf(save(*opened->node)).value(QStringLiteral("ZentalyData"))
            .contains("<AdditionalFolders.list><folderhandle Path=\"/data/maps\"/></AdditionalFolders.list>"));
}

TEST(PackageFolders, ConverterResourcesAreFoundBesideTheInputFile)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("pics"));
    QFile moved(folder.filePath(QStringLiteral("pics/x.png")));
    ASSERT_TRUE(moved.open(QIODevice::WriteOnly));
    moved.close();
    const QString input = folder.filePath(QStringLiteral("map.ztdx"));
    EXPECT_EQ(KPDocumentPackage::pathForResource(QStringLiteral("file:/old/place/pics/x.png"), input),
        folder.filePath(QStringLiteral("pics/x.png")));
    EXPECT_EQ(KPDocumentPackage::pathForResource(QStringLiteral("file:/old/place/none.png"), input),
        QStringLiteral("/old/place/none.png"));
    EXPECT_EQ(KPDocumentPackage::pathForResource(QStringLiteral("file:") + moved.fileName(), {}),
        moved.fileName());
    EXPECT_EQ(KPDocumentPackage::pathForResource(QStringLiteral("https://example.org/a.png"), input),
        QStringLiteral("https://example.org/a.png"));
}

// The legend, citation and source lists are read from their parts and
// written back from memory; a part that was never there is not made for an
// empty list.
TEST(PackageSideParts, LegendCitationsAndSourcesRoundTrip)
{
    KPBibliographySetup::install();
    auto document = std::make_shared<KPDocumentNode>();
    auto trip = branch(QStringLiteral("Trip"));
    document->addRootBranch(trip);
    const auto bare = partsOf(save(*document));
    for (const QString part :
        { QStringLiteral("legend"), QStringLiteral("citations"), QStringLiteral("bibliographysources") })
        EXPECT_FALSE(bare.contains(part)) << part.toStdString();

    auto colour = document->addLegendItemWithType(KPLegendNode::ColorItem, -1);
    qobject_cast<KPLegendNode *>(colour.get())->setLabel(QStringLiteral("Urgent"));
    document->addLegendItemWithType(KPLegendNode::IconItem, -1);
    auto book = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { KPB_title, QStringLiteral("Maps") }, { KPB_year, QStringLiteral("2001") } });
    document->addBibliographySource(book);
    auto citation = KPCitationNode::citationWithSourceIdForOwner(book->sourceId(), trip->uniqueId());
    citation->setPages(QStringLiteral("12"));
    document->addCitation(citation);

    const QByteArray first = save(*document);
    auto opened = open(first);
    ASSERT_TRUE(opened->node) << opened->error.localizedFailureReason.toStdString();
    KPDocumentNode &again = *opened->node;
    ASSERT_EQ(again.legend().size(), 2);
    auto *readColour = qobject_cast<KPLegendNode *>(again.legend()[0].get());
    ASSERT_TRUE(readColour);
    EXPECT_EQ(readColour->type(), KPLegendNode::ColorItem);
    EXPECT_EQ(readColour->label(), QStringLiteral("Urgent"));
    EXPECT_EQ(qobject_cast<KPLegendNode *>(again.legend()[1].get())->icon(), QStringLiteral("happy"));
    ASSERT_EQ(again.bibliographySources().size(), 1);
    auto *readBook = qobject_cast<KPBibliographySourceNode *>(again.bibliographySources()[0].get());
    ASSERT_TRUE(readBook);
    EXPECT_EQ(readBook->type(), KPBibliographyTypeBook);
    EXPECT_EQ(readBook->sourceId(), book->sourceId());
    EXPECT_EQ(readBook->attribute(KPB_title).toString(), QStringLiteral("Maps"));
    ASSERT_EQ(again.citations().size(), 1);
    auto *readCitation = qobject_cast<KPCitationNode *>(again.citations()[0].get());
    EXPECT_EQ(readCitation->source(), book->sourceId());
    EXPECT_EQ(readCitation->owner(), trip->uniqueId());
    EXPECT_EQ(readCitation->pages(), QStringLiteral("12"));
    EXPECT_EQ(readCitation->documentNode(), &again);
    EXPECT_FALSE(again.undoManager() && again.undoManager()->canUndo());

    // A second save writes the same parts; the two list parts get new ids.
    const auto firstParts = partsOf(first);
    const auto secondParts = partsOf(save(again));
    for (const QString part :
        { QStringLiteral("legend"), QStringLiteral("citations"), QStringLiteral("bibliographysources") }) {
        ASSERT_TRUE(secondParts.contains(part)) << part.toStdString();
        EXPECT_EQ(withoutIds(secondParts.value(part)), withoutIds(firstParts.value(part)))
            << part.toStdString();
    }
    EXPECT_NE(secondParts.value(QStringLiteral("citations")), firstParts.value(QStringLiteral("citations")));

    // An element of the legend list that is no legend item is left out; an
    // emptied legend keeps its part, with an empty list.
    auto parts = firstParts;
    parts[QStringLiteral("legend")].replace("</legendlist.list>", "<note OId=\"{X}\"/></legendlist.list>");
    auto edited = open(zipOf(parts));
    ASSERT_TRUE(edited->node);
    EXPECT_EQ(edited->node->legend().size(), 2);
    edited->node->setLegend({});
    const QByteArray emptied = partsOf(save(*edited->node)).value(QStringLiteral("legend"));
    EXPECT_TRUE(emptied.contains("<legendlist.list/>")) << emptied.constData();
    document->destroy();
}

namespace {

// An icon library holding only the icon "star".
class StarOnlyIcons : public KPDocumentIconsStorage
{
public:
    StarOnlyIcons() { install(this); }
    ~StarOnlyIcons() override { install(nullptr); }
    bool hasIconForName(const QString &name) override { return name == QLatin1String("star"); }
    QByteArray loadDataIconForFileName(const QString &name, QString *type) override
    {
        *type = QStringLiteral("png");
        return hasIconForName(name) ? QByteArray("star bytes") : QByteArray();
    }
};

} // namespace

// The census names every object that uses an embedded file once, embeds the
// library's icons and warns of each use of an icon the library lacks.
TEST(PackageResources, CensusOfEmbeddedFilesAndAbsentIcons)
{
    StarOnlyIcons icons;
    auto document = std::make_shared<KPDocumentNode>();
    auto trip = branch(QStringLiteral("Trip"));
    document->addRootBranch(trip);
    auto linked = trip->addAttachment();
    linked->setTargetRef(QStringLiteral("file:/home/ann/plan.pdf"));
    auto embedded = trip->addAttachment();
    embedded->setTargetRef(KPDocumentPackage::addInternalResource(
        *document, QByteArray("plan"), QStringLiteral("plan.pdf")));
    trip->setIcons({ QStringLiteral("star"), QStringLiteral("ghost") });
    auto picture = std::make_shared<KPPictureNode>();
    document->addPicture(picture);
    auto legend = qobject_cast<KPLegendNode *>(
        document->addLegendItemWithType(KPLegendNode::IconItem, -1).get());
    legend->setIcon(QStringLiteral("ghost"));

    const QList<KPNode *> users = KPDocumentPackage::internalResources(*document);
    KPNode *star = document->iconItemForId(QStringLiteral("star"));
    ASSERT_TRUE(star);
    EXPECT_EQ(users, QList<KPNode *>({ embedded.get(), star, picture.get() }));
    EXPECT_EQ(qobject_cast<KPIconNode *>(star)->targetData(), QByteArray("star bytes"));
    ASSERT_EQ(document->warnings().size(), 2);
    const auto &onBranch = document->warnings()[0]->info();
    EXPECT_EQ(onBranch.value(QStringLiteral("absentIcon")).toString(), QStringLiteral("ghost"));
    EXPECT_EQ(onBranch.value(QStringLiteral("object")).value<QObject *>(), trip.get());
    EXPECT_EQ(document->warnings()[1]->info().value(QStringLiteral("object")).value<QObject *>(),
        legend);

    // Opening warns once per use and embeds nothing more.
    auto opened = open(save(*document));
    ASSERT_TRUE(opened->node);
    EXPECT_EQ(opened->node->iconItems().size(), 1);
    EXPECT_EQ(warningMessages(*opened->node).filter(QStringLiteral("ghost")).size(), 2)
        << warningMessages(*opened->node).join(QLatin1Char('\n')).toStdString();
    document->destroy();
}

// The converter's requests for the document's preview come back as files of
// the asked type; what cannot be answered comes back unchanged.
TEST(PackageFolders, ConverterPictureRequestsAreWrittenAsFiles)
{
    auto document = std::make_shared<KPDocumentNode>();
    QImage preview(8, 6, QImage::Format_RGB32);
    preview.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    preview.save(&buffer, "PNG");
    const QString request = QStringLiteral("kpcvt://MindMapPreview/");
    EXPECT_EQ(KPDocumentPackage::pathForResource(document.get(), request, {}, {}), request);

    KPDocumentPackage::setPreviewData(*document, png, 3);
    for (const auto &[type, extension] : { std::pair { "image/jpg", ".jpg" },
             std::pair { "image/tiff", ".tif" }, std::pair { "", ".png" } }) {
        const QString path = KPDocumentPackage::pathForResource(
            document.get(), request, {}, QString::fromLatin1(type));
        EXPECT_TRUE(path.endsWith(QLatin1String(extension))) << path.toStdString();
        EXPECT_EQ(QImage(path).size(), QSize(8, 6)) << path.toStdString();
        QFile::remove(path);
    }
    const QString icon = QStringLiteral("kpcvt://BranchIcons/star");
    EXPECT_EQ(KPDocumentPackage::pathForResource(document.get(), icon, {}, {}), icon);
    EXPECT_EQ(KPDocumentPackage::pathForResource(document.get(), QStringLiteral("mmc:{NONE}"), {}, {}),
        QString());
    document->destroy();
}
