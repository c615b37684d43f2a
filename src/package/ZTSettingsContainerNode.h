#pragma once

#include "model/KPNode.h"

namespace platform {
class XMLDocument;
}

// A small named node that keeps string settings of the document's views (the
// columns of the outline and task tables) in the package folder
// "ztsettings", one part per container. Values are stored without undo:
// changing a column width is no edit of the map.
//
//     auto settings = std::make_shared<ZTSettingsContainerNode>(QStringLiteral("setoutline"));
//     settings->setStringValueForName(QStringLiteral("120"), QStringLiteral("width.title"));
class ZTSettingsContainerNode : public KPNode
{
    Q_OBJECT

public:
    explicit ZTSettingsContainerNode(const QString &name);
    explicit ZTSettingsContainerNode(Uninitialised);

    // A container read from a settings part; false with "Error: wrong file
    // format" for another root, false without error when no element of the
    // part belongs to the main container.
    bool initWithParentXMLDocument(
        KPNode *parent, const platform::XMLDocument &document, platform::Error *outError);
    std::shared_ptr<platform::XMLDocument> XMLDocument();
    std::shared_ptr<platform::XMLElement> XMLElement() override;

    const QString &name() const { return _name; }
    // The container's value of the key; a key the shared property table does
    // not know is made a stored value of this node first.
    std::shared_ptr<PMProperty> property(PMReference *ref);
    QString stringValueForName(const QString &name);
    void setStringValueForName(const QString &value, const QString &name);

    const QString &exportDirty() const { return _exportDirty; }
    void setExportDirty(const QString &exportDirty) { _exportDirty = exportDirty; }

private:
    QString _name;
    QString _exportDirty;
};
