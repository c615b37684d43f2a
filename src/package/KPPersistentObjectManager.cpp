#include "package/KPPersistentObjectManager.h"

#include "package/KPFileHandle.h"
#include "package/KPPersistentObject.h"

#include <QMetaObject>
#include "foundation/text/NSStringUUID.h"

#include <initializer_list>

namespace {

QHash<QString, const QMetaObject *> &classTable()
{
    static QHash<QString, const QMetaObject *> table = [] {
        QHash<QString, const QMetaObject *> base;
        base.insert(QStringLiteral("KPPersistentObject"), &KPPersistentObject::staticMetaObject);
        base.insert(QStringLiteral("KPFileHandle"), &KPFileHandle::staticMetaObject);
        return base;
    }();
    return table;
}

struct ClassLabels
{
    const char *className;
    std::initializer_list<const char *> labels;
};

void addLabels(KPPersistentObjectManager::Factory &factory, std::initializer_list<ClassLabels> rows)
{
    for (const ClassLabels &row : rows) {
        for (const char *label : row.labels)
            factory.insert(QString::fromLatin1(label), QString::fromLatin1(row.className));
    }
}

} // namespace

KPPersistentObjectManager::KPPersistentObjectManager(std::optional<Factory> factory)
    : _factoryDictionary(std::move(factory))
{
    _mapROT.reserve(128);
}

KPPersistentObjectManager::~KPPersistentObjectManager()
{
    // Objects let go of what they own before any of them is destroyed, so
    // no object reaches a child that is already gone.
    for (const auto &object : std::as_const(_mapROT))
        object->removeAllChildren();
}

QString KPPersistentObjectManager::createObjectId()
{
    return NSStringUUID::bracketedUUID();
}

void KPPersistentObjectManager::registerClass(const QMetaObject &metaObject)
{
    classTable().insert(QString::fromLatin1(metaObject.className()), &metaObject);
}

const QMetaObject *KPPersistentObjectManager::classNamed(const QString &className)
{
    return classTable().value(className);
}

std::shared_ptr<KPPersistentObject> KPPersistentObjectManager::createObjectWithStorageLabel(
    const QString &storageLabel, const QString &objectId)
{
    QString className = classNameForStorageLabel(storageLabel);
    // A class the factory names but no library registered yet (the HTML
    // template classes until HTML publishing exists) makes a plain object.
    if (_factoryDictionary && !classNamed(className))
        className = QStringLiteral("KPPersistentObject");
    auto object = createObjectWithType(className, objectId);
    if (object)
        object->setOriginalStorageLabel(storageLabel);
    return object;
}

std::shared_ptr<KPPersistentObject> KPPersistentObjectManager::createObjectWithType(
    const QString &className, const QString &objectId)
{
    const QMetaObject *metaObject = classNamed(className);
    if (!metaObject)
        return {};
    std::shared_ptr<KPPersistentObject> object(
        qobject_cast<KPPersistentObject *>(metaObject->newInstance()));
    if (!object)
        return {};
    object->initWithPOM(this, objectId);
    addObject(object);
    return object;
}

QString KPPersistentObjectManager::classNameForStorageLabel(const QString &storageLabel) const
{
    if (_factoryDictionary)
        return _factoryDictionary->value(storageLabel, QStringLiteral("KPPersistentObject"));
    return storageLabel.isEmpty() ? QStringLiteral("KPPersistentObject") : storageLabel;
}

QString KPPersistentObjectManager::storageLabelForClassName(const QString &className) const
{
    if (!_factoryDictionary)
        return className;
    // The last of the labels in key order, so the answer does not change
    // from run to run.
    QString found;
    for (auto it = _factoryDictionary->cbegin(); it != _factoryDictionary->cend(); ++it) {
        if (it.value() == className && (found.isEmpty() || it.key() > found))
            found = it.key();
    }
    return found;
}

bool KPPersistentObjectManager::addObject(const std::shared_ptr<KPPersistentObject> &object)
{
    if (!object || _mapROT.contains(object->objectId()))
        return false;
    _mapROT.insert(object->objectId(), object);
    return true;
}

bool KPPersistentObjectManager::removeObject(const KPPersistentObject *object)
{
    if (!object)
        return false;
    return _mapROT.remove(object->objectId()) > 0;
}

KPPersistentObject *KPPersistentObjectManager::getObjectById(const QString &objectId) const
{
    return _mapROT.value(objectId).get();
}

QList<KPPersistentObject *> KPPersistentObjectManager::getAllObjects() const
{
    QList<KPPersistentObject *> objects;
    objects.reserve(_mapROT.size());
    for (const auto &object : _mapROT)
        objects.append(object.get());
    return objects;
}

QList<KPPersistentObject *> KPPersistentObjectManager::getObjectsByType(const QMetaObject &metaObject) const
{
    QList<KPPersistentObject *> objects;
    for (const auto &object : _mapROT) {
        if (object->metaObject()->inherits(&metaObject))
            objects.append(object.get());
    }
    return objects;
}

KPPersistentObjectManager::Factory KPPersistentObjectManager::htmlExportFactory()
{
    Factory factory;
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

KPPersistentObjectManager::Factory KPPersistentObjectManager::winDocumentImportFactory()
{
    Factory factory;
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
    for (int style = 1; style <= 10; ++style) {
        const QString className = style == 2   ? QStringLiteral("KPWINMainNodeShapeSquare")
                                  : style == 4 ? QStringLiteral("KPWINMainNodeShapeSquareRound")
                                               : QStringLiteral("KPWINMainNode");
        for (const char *ending : endings)
            factory.insert(QStringLiteral("MapStyle%1RootNode%2").arg(style).arg(QLatin1String(ending)), className);
    }
    return factory;
}
