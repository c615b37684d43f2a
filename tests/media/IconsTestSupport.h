#pragma once

#include "window/WindowTestSupport.h"

#include "inspectors/KPInspectorsSetup.h"
#include "media/KPIconsStorage.h"
#include "media/KPMediaSetup.h"
#include "platform/UserDefaults.h"
#include "window/KPWindowServices.h"

#include <QDir>

namespace iconstest {

// A document window with the media layer installed, over the shipped icon
// library with no custom icons yet. The shared library writes into the
// user's data folder, which ctest points into the build folder; elsewhere
// the tests would touch the user's own icons, so they do not run.
class IconsTest : public windowtest::WindowTest
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("ZT_TEST"))
            GTEST_SKIP() << "run through ctest: the library writes into the data folder";
        KPInspectorsSetup::install(services.services());
        KPMediaSetup::install(services.services());
        resetLibrary();
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        if (!qEnvironmentVariableIsEmpty("ZT_TEST"))
            resetLibrary();
    }
    static void resetLibrary()
    {
        QDir(KPIconsStorage::customStoragePath()).removeRecursively();
        platform::UserDefaults::standard().removeObject(QStringLiteral("kp_recent_icons"));
        library().reloadStorage();
    }
    static KPIconsStorage &library() { return KPSharedIconsStorage::sharedStorage(); }
    static QImage solid(QColor color, int side = 32)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }
};

} // namespace iconstest
