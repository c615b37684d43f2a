/*
 * Builds the lookup table that leads from a type label stored in a Windows map to the name of the
 * class that loads the object. A literal table covers the fixed labels, and a double loop then
 * adds the root-node labels, which follow a pattern. Several labels can share one class. The
 * object can still be asked for its label, and the conversion and the object model go back to it
 * where the class alone does not tell enough.
 */
#include "package/KPPersistentObjectManager.h"

#include <QString>

// The storage labels of the Windows edition's documents, and the classes
// of its object model they make.
KPPersistentObjectManager::Factory KPPersistentObjectManager::winDocumentImportFactory()
{
    Factory factory;
    // Each row goes from one class to its labels, while the inserts in the loop below go from
    // label to class. CImageObjectRes and CVideoObjectRes both make a KPWINObjectRes, and
    // CMMDocumentNode and CTDDocumentNode both make a KPWINDocumentNode; attachmentType() and
    // convertWinStorageLabelToDocumentLayoutIndex() tell such objects apart by label. Moving a
    // label to another row also changes which casts on the loaded object succeed.
    addLabels(factory, {
        {"KPWINBaseProperty", {"CBaseProperty"}},
        {"KPWINNamedProperty", {"CNamedProperty", "Property"}},
        {"KPWINPropertyMap", {"CPropertyMap", "PropertyGroup"}},
        {"KPWINStyleGroup", {"CStyleGroup", "StyleGroup"}},
        {"KPWINTimeInfo", {"CTimeInfo", "CTaskTimeInfo"}},
        {"KPWINMindMapBaseDoc", {"CMindMapBaseDoc"}},
        {"KPWINBaseDoc", {"CKpBaseDocument"}},
        {"KPWINMindMapDoc", {"CMindMapDoc"}},
        {"KPWINDocumentNode", {"CDocumentNode", "CMMDocumentNode", "CTDDocumentNode"}},
        {"KPWINTimeLineDocumentNode", {"CTimeLineDocumentNode"}},
        {"KPWINLRDocumentNode", {"CLRDocumentNode"}},
        {"KPWINBaseNode", {"CBaseNode"}},
        {"KPWINDisplayableObject", {"CDisplayableObject"}},
        {"KPWINColorList", {"CColorList"}},
        {"KPWINSelectRect", {"CSelectRect"}},
        {"KPWINLayout", {"CLayout", "CLayoutLeft", "CLayoutRight", "CLayoutOutline", "CLayoutSquareMM",
                         "CLayoutTD", "CLayoutTimeLine", "CLayoutView"}},
        {"KPWINLayoutLeftRight", {"CLayoutLeftRight"}},
        {"KPWINLayoutMindMap", {"CLayoutMindMap", "CLayoutRound", "CLayoutEllipse"}},
        {"KPWINObjectDot", {"CObjectDot"}},
        {"KPWINBaseView", {"CBaseView"}},
        {"KPWINNodeView", {"CNodeView"}},
        {"KPWINTextView", {"CTextView"}},
        {"KPWINContainerNode", {"ContainerNode"}},
        {"KPWINNode", {"CNode"}},
        {"KPWINBranchView", {"CBranchView", "CMZTMainBranch2", "CStraightLineBranch", "CStraightLineBranch1",
                             "CCurvedLineBranch", "CLRLineBranch", "CCrossCurvedBranchView", "CCrossBranchView",
                             "CCrossRoundBranchView", "CTDMainBranch", "CTimeLineBranch"}},
        {"KPWINMZTLineBranch", {"CMZTLineBranch", "CArrowBranchView", "CArrowBranchView1"}},
        {"KPWINCollapsedView", {"CCollapsedView", "CLRCollapsedView", "CSquareRoundCollapsedView",
                                "CTLCollapsedView", "CTDCollapsedView"}},
        {"KPWINRoundCollapsedView", {"CRoundCollapsedView"}},
        {"KPWINMMCollapsedView", {"CMMCollapsedView"}},
        {"KPWINBoundaryView", {"CBoundaryView", "CBoundaryLines"}},
        {"KPWINTextNote", {"CTextNote"}},
        {"KPWINItemObject", {"CItemObject"}},
        {"KPWINContainerItem", {"CContainerItem"}},
        {"KPWINIconView", {"CIconView"}},
        {"KPWINInfoView", {"CInfoView"}},
        {"KPWINImageView", {"CImageView"}},
        {"KPWINFloatingImageView", {"CFloatingImageView"}},
        {"KPWINNoteTextView", {"CNoteTextView"}},
        {"KPWINSubNode", {"CSubNode", "CShapeSimpleNodeView", "CTimelineSubNode", "CTimeLineImageNode",
                          "CSubNodeHandDrawn", "CTimelineTitleNode", "CTimelineTitleImageNode", "CTDSubNode"}},
        {"KPWINMZTSubNode", {"CMZTSubNode", "CMZTSubImageNode", "SubNodeMM", "SubNodeMM_Image", "SubNodeLR",
                             "SubNodeLR_Image"}},
        {"KPWINMainNode", {"CMainNode", "CMZTMainNode1", "CMMImageNode", "CTDMainNode", "CTDImageNode"}},
        {"KPWINMainNodeShapeSquare", {"CShapeSubSquare"}},
        {"KPFileHandle", {"CFileHandle"}},
        {"KPWINTimeType", {"CTimeType", "CTimeTypeDate", "CTimeTypeWeekly", "CTimeTypeDaily", "CTimeTypeHistoric",
                           "CTimeTypePrehistoric", "CTimeTypeGeological", "CTimeTypeTaskManagement",
                           "CTimeTypeProjectManagement"}},
        {"KPWINObjectRes", {"CObjectRes", "CTextDocObjectRes", "CImageObjectRes", "CSoundObjectRes",
                            "CVideoObjectRes"}},
        {"KPWINInternalTextObjectRes", {"CInternalTextObjectRes"}},
        {"KPWINTextObjectRes", {"CTextObjectRes"}},
        {"KPWINButtonObjectRes", {"CButtonObjectRes"}},
        {"KPWINFlashObjectRes", {"CFlashObjectRes"}},
        {"KPWINBranchRelationObjectRes", {"CBranchRelationObjectRes"}},
        {"KPWINUrlLink", {"CUrlLink"}},
        {"KPWINMailLink", {"CMailLink"}},
        {"KPWINFileLink", {"CFileLink"}},
        {"KPWINRelationLink", {"CRelationLink"}},
        {"KPWINRelationLinkExternal", {"CRelationLinkExternal"}},
    });
    // The root-node labels of the ten map styles: style 2 draws squares,
    // style 4 rounded squares, the others the plain main node.
    static const char *const endings[] = {"MM", "MM_Image", "LR", "LR_Image", "TD", "TD_Image"};
    // Ten styles times six endings give sixty labels. The same endings stand in rootEndings() of
    // the object model, where they build the frame type table. An ending added only here would
    // load, but its frame type would fall back to 0.
    for (int style = 1; style <= 10; ++style) {
        const QString className = style == 2   ? QStringLiteral("KPWINMainNodeShapeSquare")
                                  : style == 4 ? QStringLiteral("KPWINMainNodeShapeSquareRound")
                                               : QStringLiteral("KPWINMainNode");
        // The first arg fills %1 with the style, the second %2 with the ending. Style 2 with LR
        // gives MapStyle2RootNodeLR and KPWINMainNodeShapeSquare, style 4 with TD_Image gives
        // MapStyle4RootNodeTD_Image and KPWINMainNodeShapeSquareRound, and style 7 gives
        // KPWINMainNode with each ending.
        for (const char *ending : endings)
            factory.insert(QStringLiteral("MapStyle%1RootNode%2").arg(style).arg(QLatin1String(ending)), className);
    }
    return factory;
}
