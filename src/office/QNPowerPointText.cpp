/*
 * Binds DrawingML link handling to the relationships of one package part; the returned functions
 * keep the bare pointer, so the part must outlive them.
 */
#include "office/QNPowerPointText.h"

#include "core/OfficePartNames.h"
#include "office/QNOfficePackage.h"

namespace QNPowerPointText {

DrawingMLText::LinkMaker linkMaker(QNOfficePackagePart *part)
{
    // Without a part the result is an empty function, not one that returns empty ids.
    if (!part)
        return {};
    return [part](const QString &target) {
        return part
            ->createRelationshipForTarget(target, QNOfficePackageRelationship::External,
                QString::fromLatin1(OfficePartNames::kRelationshipType_Hyperlink))
            .relationshipID;
    };
}

DrawingMLText::LinkResolver linkResolver(QNOfficePackagePart *part)
{
    if (!part)
        return {};
    return [part](const QString &relationshipID) {
        const QNOfficePackageRelationship *relationship = part->relationshipForID(relationshipID);
        return relationship ? relationship->targetPath : QString();
    };
}

} // namespace QNPowerPointText
