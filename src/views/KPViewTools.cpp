/*
 * Registers the twelve editing tools of the view layer with KPToolManager under their Q_OBJECT
 * class names. It has to run before the first activateToolNamed() for one of them, because an
 * unknown name does nothing there. A tool listed here needs a constructor that takes the manager,
 * since registerTool() calls it.
 */
#include "views/KPAttachmentsTool.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPCommentTitleTool.h"
#include "views/KPConnectionTool.h"
#include "views/KPContextMenuTool.h"
#include "views/KPDragBranchTool.h"
#include "views/KPDragFloatingTool.h"
#include "views/KPDropTool.h"
#include "views/KPInplaceOutlineTool.h"
#include "views/KPSelectionTool.h"
#include "views/KPToolManager.h"
#include "views/KPYellowNoteTool.h"

void registerViewTools()
{
    KPToolManager::registerTool<KPSelectionTool>();
    KPToolManager::registerTool<KPStyleSelectionTool>();
    KPToolManager::registerTool<KPContextMenuTool>();
    KPToolManager::registerTool<KPBranchTitleTool>();
    KPToolManager::registerTool<KPCommentTitleTool>();
    KPToolManager::registerTool<KPYellowNoteTool>();
    KPToolManager::registerTool<KPConnectionTool>();
    KPToolManager::registerTool<KPAttachmentsTool>();
    KPToolManager::registerTool<KPDragBranchTool>();
    KPToolManager::registerTool<KPDropTool>();
    KPToolManager::registerTool<KPDragFloatingTool>();
    KPToolManager::registerTool<KPInplaceOutlineTool>();
}
