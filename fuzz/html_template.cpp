// Reads a site template as the HTML pane and the export run do, and renders
// the pages of a small sample map with it into memory: the template reader,
// its object references and every renderer a page reaches.
#include "html/render/KPHTMLExport.h"
#include "html/render/KPSiteFolder.h"
#include "html/template/KPItemDefs.h"
#include "html/template/KPPageItemDef.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/XMLDocument.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_html_template";
    static char *argv[] = { name, nullptr };
    // Kept to the end of the process: Qt's font engines, loaded once pages
    // measure their texts, are released by no path after the application
    // object is gone.
    static QGuiApplication *const app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        KPTemplateObjects::registerClasses();
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto xml = platform::XMLDocument::fromData(bytes, platform::XMLDocument::Tidy);
    if (!xml)
        return 0;
    KPPersistentObjectManager pom(KPPersistentObjectManager::htmlExportFactory());
    const auto generator = KPPageDefinitionGenerator::loadFromXMLDocument(*xml, pom);
    if (!generator)
        return 0;
    (void)generator->determineTemplateType();
    KPSiteFolder site;
    KPHTMLExport::exportSampleSite(generator, site);
    return 0;
}
