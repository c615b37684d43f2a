#pragma once

#include <QString>

// The program's own clipboard and drag types. Copied topics do not travel
// as data: the clipboard carries a marker and the nodes stay on the local
// pasteboard of the running program (KPLocalPasteboard). The names are the
// types' names as MIME types; the content each carries is a marker or an id.
namespace KPPasteboardTypes {
inline const QString KPSelectionPboardType = QStringLiteral("application/x-KPSelectionPboardType");
inline const QString KPStylesPboardType = QStringLiteral("application/x-KPStylesPboardType");
inline const QString KPAttachmentsPboardType = QStringLiteral("application/x-KPAttachmentsPboardType");
inline const QString KPPictureNodePboardType = QStringLiteral("application/x-KPPictureNodePboardType");
inline const QString KPMCItemPboardType = QStringLiteral("application/x-KPMCItemPboardType");
inline const QString KPMCItemNamePboardType = QStringLiteral("application/x-KPMCItemNamePboardType");
inline const QString KPIconNamePboardType = QStringLiteral("application/x-KPIconNamePboardType");
inline const QString KPIconGroupPboardType = QStringLiteral("application/x-KPIconGroupPboardType");
inline const QString kKPSourceItem = QStringLiteral("application/x-KPSourceItem");
inline const QString KPDraggingLegendType = QStringLiteral("application/x-LegendItemType");
} // namespace KPPasteboardTypes
