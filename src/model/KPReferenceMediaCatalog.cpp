/*
 * Keeps one catalog pointer for the whole program and answers an empty catalog while none is
 * installed, so callers can use shared() without testing for null.
 */
#include "model/KPReferenceMediaCatalog.h"

namespace {
namespace mediacatalogdetail {

    class EmptyCatalog final : public KPReferenceMediaCatalog
    {
    public:
        QVariant itemForId(const QString &) override { return {}; }
        QString filePathForId(const QString &) override { return {}; }
        QString pcPathFromKPUID(const QString &) override { return {}; }
        QString mmcPathFromWindowsPath(const QString &, const QString &) override { return {}; }
    };

    // Not owned: the installer must keep its catalog alive while it is installed here. Passing
    // null to setShared() brings the empty catalog back.
    KPReferenceMediaCatalog *installed = nullptr;

} // namespace mediacatalogdetail
} // namespace

KPReferenceMediaCatalog::~KPReferenceMediaCatalog() = default;

void KPReferenceMediaCatalog::addToRecent(const QString &)
{
}

QString KPReferenceMediaCatalog::systemPathFromWindowsPath(const QString &, const QString &)
{
    return {};
}

KPReferenceMediaCatalog *KPReferenceMediaCatalog::shared()
{
    static mediacatalogdetail::EmptyCatalog empty;
    return mediacatalogdetail::installed ? mediacatalogdetail::installed : &empty;
}

void KPReferenceMediaCatalog::setShared(KPReferenceMediaCatalog *catalog)
{
    mediacatalogdetail::installed = catalog;
}
