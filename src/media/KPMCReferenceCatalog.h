#pragma once

#include "model/KPReferenceMediaCatalog.h"

class KPMCStorage;

// The media catalog as the model's references see it: "mmc:" targets,
// clip-art paths of the Windows edition and the Recent list, answered by a
// catalog storage (the program's shared one unless given).
class KPMCReferenceCatalog final : public KPReferenceMediaCatalog
{
public:
    explicit KPMCReferenceCatalog(KPMCStorage *storage = nullptr);
    // Installs one over the shared storage for the whole program.
    static void install();

    QVariant itemForId(const QString &uid) override;
    QString filePathForId(const QString &uid) override;
    QString pcPathFromKPUID(const QString &uid) override;
    QString mmcPathFromWindowsPath(const QString &path, const QString &separator) override;
    QString systemPathFromWindowsPath(const QString &path, const QString &separator) override;
    void addToRecent(const QString &uid) override;

private:
    KPMCStorage *storage() const;
    KPMCStorage *_storage;
};
