/*
 * Checks how a bundle finds resource files, localized strings and info values below a root folder.
 * The fixture writes a small resource tree into a fresh temporary folder before each of its tests,
 * and each test opens its own Bundle on that tree. The last test needs no fixture, as it asks the
 * running program's main bundle for a real resource.
 */
#include "platform/Bundle.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Bundle;

class BundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(QStringLiteral("resources/ZTXML/zt2kp.strings"), "\"a\" = \"b\";");
        write(QStringLiteral("resources/Info.plist"),
            "{ CFBundleIdentifier = org.example.app; CFBundleVersion = 42; }");
        write(QStringLiteral("resources/en.lproj/Only.txt"), "localized");
        write(QStringLiteral("resources/en.lproj/Localizable.strings"),
            "\"Untitled\" = \"Nameless\";\n\"Nested\" = { a = b; };");
        write(QStringLiteral("resources/en.lproj/Broken.strings"), "\"a\" = ");
        // This file lies beside the resources folder, not in it, so a lookup that finds it has
        // left the bundle's root.
        write(QStringLiteral("secret.txt"), "outside");
    }

    void write(const QString &relative, const QByteArray &content)
    {
        const QString path = dir.filePath(relative);
        // QFile creates a missing file but not its missing parent folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The folder and its files are deleted with the fixture, so no test sees what another one
    // wrote.
    QTemporaryDir dir;
};

TEST_F(BundleTest, FindsResourcesByNameTypeAndFolder)
{
    const Bundle bundle(dir.filePath(QStringLiteral("resources")));
    // Expected paths start from the root as the bundle reports it, so the comparisons don't depend
    // on how the temporary path is spelled.
    const QString root = bundle.resourcePath();
    EXPECT_EQ(bundle.pathForResource("zt2kp", "strings", "ZTXML"), root + "/ZTXML/zt2kp.strings");
    // The type may come with or without its dot, or already be part of the name.
    EXPECT_EQ(bundle.pathForResource("zt2kp", ".strings", "ZTXML"), root + "/ZTXML/zt2kp.strings");
    EXPECT_EQ(bundle.pathForResource("zt2kp.strings", {}, "ZTXML"), root + "/ZTXML/zt2kp.strings");
    // A file in the language folder is found without naming that folder, while one in an ordinary
    // subfolder such as ZTXML is not, as the next check shows.
    EXPECT_EQ(bundle.pathForResource("Only", "txt"), root + "/en.lproj/Only.txt");
    EXPECT_TRUE(bundle.pathForResource("zt2kp", "strings").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("secret", "txt", "..").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("../secret", "txt").isEmpty());

    EXPECT_EQ(bundle.dataForResource("Only", "txt"), QByteArray("localized"));
    platform::Error error;
    EXPECT_TRUE(bundle.dataForResource("Missing", "txt", {}, &error).isEmpty());
    EXPECT_FALSE(error.isNull());
}

TEST_F(BundleTest, LocalizedStringsFallBackToDefaultThenKey)
{
    const Bundle bundle(dir.filePath(QStringLiteral("resources")));
    EXPECT_EQ(bundle.localizedString("Untitled"), QStringLiteral("Nameless"));
    // The table's own string comes first, then the default passed in, and last the key itself, so
    // the caller gets something to display in each case.
    EXPECT_EQ(bundle.localizedString("Missing", "Fallback"), QStringLiteral("Fallback"));
    EXPECT_EQ(bundle.localizedString("Missing"), QStringLiteral("Missing"));
    EXPECT_EQ(bundle.localizedString("Nested"), QStringLiteral("Nested")); // not a string
    // A table that can't be parsed counts the same as one that doesn't exist: the key comes back.
    EXPECT_EQ(bundle.localizedString("a", {}, "Broken"), QStringLiteral("a"));
    EXPECT_EQ(bundle.localizedString("a", {}, "NoSuchTable"), QStringLiteral("a"));
}

TEST_F(BundleTest, InfoDictionary)
{
    const Bundle bundle(dir.filePath(QStringLiteral("resources")));
    EXPECT_EQ(bundle.bundleIdentifier(), QStringLiteral("org.example.app"));
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleVersion").toInt(), 42);
    EXPECT_TRUE(Bundle(dir.filePath(QStringLiteral("nowhere"))).bundleIdentifier().isEmpty());
}

TEST(Bundle, MainFindsTheProgramsResources)
{
    EXPECT_FALSE(Bundle::main().pathForResource("UserDefaults", "plist").isEmpty());
}
