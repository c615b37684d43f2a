#pragma once

#include "model/KPReferenceNode.h"

#include <QImage>

// An icon of the user's embedded in the document: known by the icon's id
// (its unique id, the name branches list it under), titled by its name, its
// bytes an embedded resource of the package.
//
//     auto icon = std::make_shared<KPIconNode>(QStringLiteral("{ICON-ID}"));
//     icon->addPictureData(png, QStringLiteral("star.png"));
//     document->addIconItem(icon);
class KPIconNode : public KPReferenceNode
{
    Q_OBJECT

public:
    KPIconNode();
    explicit KPIconNode(const QString &iconId);
    explicit KPIconNode(Uninitialised);

    // A copy is the same icon: it keeps the id.
    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    bool isPicture() const override { return true; }
    QString p_title() const override;
    QString defaultTitle() const override;

    // The decoded icon (its own orientation applied); null when the bytes
    // do not decode. No placeholder.
    QImage image();

    // Attached: the icon's bytes; detached: what the node keeps.
    QVariantMap dependedResources() override;
    void notifyChange(const QString &key) override;
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

    // "iconitem" with "name" and "id" beside the file handle; no "OId" and
    // no property list.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

private:
    QImage _image;
};
