#include "package/KPPackageSetup.h"

#include "model/KPDocumentPackageSupport.h"
#include "package/KPDocumentPackage.h"

namespace {
namespace packagesetup {

    class Support final : public KPDocumentPackageSupport
    {
    public:
        std::shared_ptr<KPNode> settingsContainer(
            KPDocumentNode &document, const QString &name) const override
        {
            return KPDocumentPackage::ztSettingsContainer(document, name);
        }
        QVariantMap options(const KPDocumentNode &document, const QString &name) const override
        {
            // A list that is no dictionary is dropped: its users start afresh.
            return KPDocumentPackage::plistNamed(document, name, nullptr);
        }
    };

} // namespace packagesetup
} // namespace

namespace KPPackageSetup {

void install()
{
    KPDocumentPackageSupport::install(std::make_unique<packagesetup::Support>());
}

} // namespace KPPackageSetup
