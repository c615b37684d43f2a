/*
 * Checks how reference kinds map to file extensions, how the file chooser is asked and its folder
 * remembered, and what a pasteboard item offers. The chooser is replaced by a lambda that records
 * each request and returns a prepared answer. That test writes to the shared user defaults, so it
 * saves the two keys it touches and restores them last.
 */
#include "model/KPReferenceNode.h"
#include "model/KPReferenceTypeManager.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ReferenceTypes, ExtensionsOfAKind)
{
    const QStringList pictures
        = KPReferenceTypeManager::fileTypesForReferenceType(KPReferenceNode::SubtypePicture);
    EXPECT_TRUE(pictures.contains(QStringLiteral("png")));
    // The mapping has to hold both ways: each extension listed for pictures must lead back to the
    // picture kind.
    for (const QString &extension : pictures)
        EXPECT_EQ(
            KPReferenceNode::referenceTypeForFileType(extension), KPReferenceNode::SubtypePicture);
    EXPECT_TRUE(
        KPReferenceTypeManager::fileTypesForReferenceType(KPReferenceNode::SubtypeMail).isEmpty());
    // A null extension falls back to the general file kind.
    EXPECT_EQ(KPReferenceNode::referenceTypeForFileType(QString()), KPReferenceNode::SubtypeFile);
}

TEST(ReferenceTypes, ChooserRemembersTheFolderOfTheKind)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QStringList keys { QStringLiteral("KPLastPictureFolder"),
        QStringLiteral("KPLastResourceFolder") };
    QVariantList kept;
    for (const QString &key : keys)
        kept << defaults.object(key);

    QTemporaryDir start;
    QList<KPReferenceTypeManager::ChooserRequest> asked;
    // An empty optional stands for a cancelled chooser. The lambda captures `answer` by reference,
    // so later changes to it take effect without installing the chooser again.
    std::optional<KPReferenceTypeManager::ChooserAnswer> answer
        = KPReferenceTypeManager::ChooserAnswer { QStringLiteral("/data/a.mov"),
              QStringLiteral("/data") };
    KPReferenceTypeManager::setFileChooser(
        [&](const KPReferenceTypeManager::ChooserRequest &request) {
            asked << request;
            return answer;
        });

    // Mail has no extensions, so the request carries no type filter. With a start folder given,
    // that folder is offered, and the folder of the answer is stored under the second key.
    EXPECT_EQ(KPReferenceTypeManager::choosePathForType(KPReferenceNode::SubtypeMail, start.path()),
        QStringLiteral("/data/a.mov"));
    EXPECT_TRUE(asked.last().allowedTypes.isEmpty());
    EXPECT_EQ(asked.last().startFolder, start.path());
    EXPECT_EQ(defaults.string(keys[1]), QStringLiteral("/data"));

    answer->folder = QStringLiteral("/files");
    // SubtypeFile uses the first key. The stored folder does not exist, so the request starts
    // without one, and the answer's /files then replaces it.
    defaults.setString(keys[0], QStringLiteral("/no/such/folder"));
    KPReferenceTypeManager::choosePathForType(KPReferenceNode::SubtypeFile, {});
    EXPECT_EQ(defaults.string(keys[0]), QStringLiteral("/files"));
    // A remembered folder that is gone is not offered.
    EXPECT_TRUE(asked.last().startFolder.isEmpty());

    // Cancelling gives a null path, but the request was still made, with the video extensions as
    // its filter.
    answer.reset();
    EXPECT_TRUE(
        KPReferenceTypeManager::choosePathForType(KPReferenceNode::SubtypeVideo, {}).isNull());
    EXPECT_TRUE(asked.last().allowedTypes.contains(QStringLiteral("mov")));

    // The chooser refers to locals of this test and must be removed before they go out of scope.
    KPReferenceTypeManager::setFileChooser({});
    for (qsizetype i = 0; i < keys.size(); ++i)
        defaults.setObject(keys[i], kept[i]);
}

// The index 7 comes back under the type that was set; a different type gives an invalid value, not
// a zero that could be taken for row 0.
TEST(ReferenceTypes, PasteboardItemOffersItsIndexUnderItsTypeOnly)
{
    KPPasteboardItem item(7);
    item.setIndexType(QStringLiteral("com.zentaly.row"));
    EXPECT_EQ(item.writableTypes(), QStringList { QStringLiteral("com.zentaly.row") });
    EXPECT_EQ(item.propertyListForType(QStringLiteral("com.zentaly.row")).toLongLong(), 7);
    EXPECT_FALSE(item.propertyListForType(QStringLiteral("public.text")).isValid());
}

} // namespace
