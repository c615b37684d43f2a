/*
 * Builds the table that ties the names of a template's page, bars, groups, links, texts and lists
 * to their definition classes, and returns it as a factory.
 */
#include "package/KPPersistentObjectManager.h"

// The storage labels of a template's objects, and the publishing classes
// they make.
KPPersistentObjectManager::Factory KPPersistentObjectManager::htmlExportFactory()
{
    Factory factory;
    // Stored templates depend on these strings, so they must keep their exact spelling.
    addLabels(factory, {
        {"KPPageDefinitionGenerator", {"CPageDefinitionGenerator"}},
        {"KPHTMLPage", {"CPageDef"}},
        {"KPHTMLBar", {"CBarDef"}},
        {"KPFileHandle", {"CFileHandle"}},
        {"KPHTMLPageItemGroup", {"CPageItemGroupDef"}},
        {"KPHTMLButton", {"CButtonDef"}},
        {"KPHTMLLink", {"CLinkDef"}},
        {"KPHTMLContentArea", {"CContentAreaDef"}},
        {"KPHTMLText", {"CTextDef"}},
        {"KPHTMLTreeList", {"CTreeListDef"}},
        {"KPHTMLLevelList", {"CLevelListDef"}},
    });
    return factory;
}
