#include "media/KPMediaSetup.h"

#include <gtest/gtest.h>

TEST(MediaSetupTest, InstallingTwiceIsHarmless)
{
    KPMediaSetup::install();
    KPMediaSetup::install();
    SUCCEED();
}
