#include "foundation/QNLogger.h"
#include "properties/PMDefinition.h"
#include "platform/Bundle.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every test of the property model runs against the small definitions table of
// the fixture bundle, with the logs in a folder of their own.
class PropertiesTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        _logs = std::make_unique<QTemporaryDir>();
        QNLogger::setLogsFolder(_logs->path());
        PMDefinition::exchangeShared(std::make_unique<PMDefinition>());
        const platform::Bundle fixtures(QStringLiteral(ZT_FIXTURES "/properties"));
        ASSERT_TRUE(PMDefinition::shared().loadFromBundle(fixtures));
    }

private:
    std::unique_ptr<QTemporaryDir> _logs;
};

[[maybe_unused]] const auto *const propertiesEnvironment
    = ::testing::AddGlobalTestEnvironment(new PropertiesTestEnvironment);

} // namespace
