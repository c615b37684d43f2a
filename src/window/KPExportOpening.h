#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class KPWindowController;

// The export sheet of a window, which lives in the import and export layer
// above the window. That layer installs the factory of its controllers and
// its rule for the export types a window may offer; until then the window's
// export commands are not offered:
//
//     KPExportOpening::install([] { return std::make_unique<Sheet>(); }, allowed);
//     auto sheet = KPExportOpening::makeSheet();
//     sheet->setExportType(tag);
//     sheet->beginSheetForWindowController(controller);
//
// Main thread only.
class KPExportSheetHosting
{
public:
    virtual ~KPExportSheetHosting() = default;
    virtual void setExportType(qint32 type) = 0;
    // Both do nothing while a sheet or panel of this controller is up.
    virtual void beginSheetForWindowController(KPWindowController *controller) = 0;
    virtual void beginQuickExportSheetForWindowController(KPWindowController *controller) = 0;
};

class KPExportOpening
{
public:
    using Factory = std::function<std::unique_ptr<KPExportSheetHosting>()>;
    using Allowance = std::function<bool(qint32 type, const KPWindowController *controller)>;

    // Empty functions remove them.
    static void install(Factory factory, Allowance allowance);
    static bool isInstalled();
    // Null without a factory.
    static std::unique_ptr<KPExportSheetHosting> makeSheet();
    // No type is allowed without the rule.
    static bool isAllowedExportType(qint32 type, const KPWindowController *controller);
};
