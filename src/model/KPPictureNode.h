#pragma once

#include "model/KPFloatingNode.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

class KPConnectionNode;
class PMPictureStyle;

// A picture: the picture of a branch, or a floating picture on the map (a
// child of the document node) that a connection may link to a branch. Its
// bytes are usually embedded in the package ("local:Resources/<name>"),
// otherwise a file or a media-catalog item; they are decoded on first use.
//
//     auto picture = branch->addPicture();
//     picture->addPictureData(png, QStringLiteral("logo.png"));
//     picture->image();                         // decoded once, until the target changes
class KPPictureNode : public KPFloatingNode
{
    Q_OBJECT

public:
    static constexpr qint32 minimumSide = 16;
    static constexpr qint32 maximumSide = 1000;

    KPPictureNode();
    explicit KPPictureNode(Uninitialised);
    ~KPPictureNode() override;

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    bool isPicture() const override { return true; }
    QString p_title() const override;
    QString p_export() const override;
    // "floatingpicture" or "branchpicture": the prefix of the picture's keys.
    QString stylePrefix() const;
    // Size, rotation and flip, opacity and aspect lock under that prefix.
    std::shared_ptr<PMPictureStyle> pictureStyle();

    // The decoded picture; the placeholder when the picture has bytes or a
    // target that do not decode (tried again next time); null with neither.
    QImage image();
    // The style facades derive a picture's default size from its image.
    QSizeF styleImageSize() const override;
    static QSize minSize() { return { minimumSide, minimumSide }; }
    static QSize maxSize() { return { maximumSide, maximumSide }; }
    // The requested size kept within the limits and fitted to the image.
    QSize adjustSize(QSize size);
    // The mean of the two scale factors applied to the image size; a side
    // that falls below the minimum grows the other one. The result is kept
    // within the limits.
    static QSize adjustSizeImageSize(QSize size, QSize imageSize);
    // A fitted size within the limits: a very long picture has its longer
    // side brought down to the maximum, then the shorter one up to the minimum.
    static QSizeF sizeWithinLimits(QSizeF size);

    // Turns the EXIF orientation of the file into the picture's rotation and
    // size; false when there is nothing to turn or the file cannot be read.
    bool fixEXIFRotationForImageWithPath(const QString &path);
    bool fixEXIFRotation();

    // No target only clears an existing connection's target.
    void setFloatingTargetNode(KPNode *target) override;

    void notifyChange(const QString &key) override;

    // "floatingpicture" for a floating picture, "branchpicture" otherwise.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

    // The images of pictures that are missing or do not decode.
    static QImage placeholderImage();

protected:
    QString connectionUndoName() const override { return QStringLiteral("_pictureConnection"); }
    // "floatingpicture" when floating, else "branchpicture".
    QString initialNodeName() const override;

private:
    static void registerPictureProperties();
    // Whether the document was written by an old build of this program,
    // which left EXIF orientations to the reader.
    bool documentNeedsEXIFFix() const;

    QImage _image;
};
