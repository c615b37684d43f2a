#include "foundation/system/KPBundleLocalizedResourceExtension.h"
#include "platform/Bundle.h"
#include "support/DefaultLocaleTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class KPBundleLocalizedResourceExtensionTest : public DefaultLocaleTest
{
};

TEST_F(KPBundleLocalizedResourceExtensionTest, FollowsTheUsersLanguages)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &relative) {
        QDir().mkpath(QFileInfo(dir.filePath(relative)).absolutePath());
        QFile file(dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    write("en.lproj/Help/intro.html");
    write("de.lproj/Help/intro.html");
    write("fr.lproj/Help/other.html");
    write("Help/global.html");
    const platform::Bundle bundle(dir.path());
    using KPBundleLocalizedResourceExtension::localizedPathForResource;

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(KPBundleLocalizedResourceExtension::preferredLocalizations(bundle),
        QStringList({ "de", "en" }));
    EXPECT_TRUE(localizedPathForResource(bundle, "intro", "html", "Help")
                    .endsWith("de.lproj/Help/intro.html"));
    EXPECT_TRUE(
        localizedPathForResource(bundle, "global", "html", "Help").endsWith("/Help/global.html"));
    EXPECT_TRUE(localizedPathForResource(bundle, "other", "html", "Help").isEmpty());
    EXPECT_TRUE(localizedPathForResource(bundle, "../../etc/passwd", QString()).isEmpty());

    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_TRUE(localizedPathForResource(bundle, "intro", "html", "Help")
                    .endsWith("en.lproj/Help/intro.html"));
}
