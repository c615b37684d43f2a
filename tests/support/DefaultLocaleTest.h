#pragma once

#include <QLocale>
#include <gtest/gtest.h>

// A fixture for tests that change the default locale: teardown gives back the
// locale that was the default before, so a failed assertion cannot leave a
// foreign locale to the tests that run after.
class DefaultLocaleTest : public ::testing::Test
{
protected:
    void TearDown() override { QLocale::setDefault(_previous); }

private:
    const QLocale _previous;
};
