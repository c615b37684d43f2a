#include "views/KPBranchTitleTool.h"
#include "views/KPContextMenuTool.h"
#include "views/KPDragBranchTool.h"
#include "views/KPDragFloatingTool.h"
#include "views/KPDropTool.h"
#include "views/KPInplaceOutlineTool.h"
#include "views/KPSelectionTool.h"
#include "views/KPToolManager.h"

void registerViewTools()
{
    KPToolManager::registerTool<KPSelectionTool>();
    KPToolManager::registerTool<KPStyleSelectionTool>();
    KPToolManager::registerTool<KPContextMenuTool>();
    KPToolManager::registerTool<KPBranchTitleTool>();
    KPToolManager::registerTool<KPDragBranchTool>();
    KPToolManager::registerTool<KPDropTool>();
    KPToolManager::registerTool<KPDragFloatingTool>();
    KPToolManager::registerTool<KPInplaceOutlineTool>();
}
