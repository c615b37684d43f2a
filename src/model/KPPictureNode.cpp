/*
 * Loads, sizes, copies and stores a picture that either belongs to a branch or floats on the map.
 * The reference base class supplies the bytes; image() decodes them into _image, and
 * notifyChange() empties that cache when the target changes. The sizing methods fit a requested
 * size to the image's proportions as far as the limits of 16 and 1000 allow. In documents from old
 * builds, decoding can also write rotation, width and height properties.
 */
#include "model/KPPictureNode.h"

#include "foundation/QNBroadcaster.h"
#include "foundation/graphics/NSImageEXIF.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceMediaCatalog.h"
#include "platform/Bundle.h"
#include "platform/XMLElement.h"
#include "properties/PMReference.h"
#include "styles/PMFloatingStyle.h"

#include <QFile>
#include <QPainter>
#include <cmath>

namespace {
namespace picturedetail {

    const QString branchPrefix = QStringLiteral("branchpicture");
    const QString floatingPrefix = QStringLiteral("floatingpicture");
    const QString mediaFolderMark = QStringLiteral("$MMCDIR");
    // The last build whose documents kept EXIF orientations to the reader.
    constexpr quint64 lastEXIFBuild = 701;

    qint32 roundHalfAway(double value)
    {
        return qint32(std::round(value));
    }

    qint32 clampSide(qint32 side)
    {
        return qBound(KPPictureNode::minimumSide, side, KPPictureNode::maximumSide);
    }

} // namespace picturedetail
} // namespace

KPPictureNode::KPPictureNode()
{
    registerPictureProperties();
    _type = KindPicture;
}

KPPictureNode::KPPictureNode(Uninitialised)
    : KPFloatingNode(Uninitialised {})
{
    registerPictureProperties();
    _type = KindPicture;
}

KPPictureNode::~KPPictureNode() = default;

void KPPictureNode::registerPictureProperties()
{
    // Both constructors come here, but the keys are registered once per process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    for (const QString &prefix : { picturedetail::floatingPrefix, picturedetail::branchPrefix }) {
        PMReference::registerProperty(prefix + QStringLiteral(".export"), self, "includeInExport");
        PMReference::registerProperty(prefix + QStringLiteral(".text"), self, "title");
    }
    PMReference::registerProperty(QStringLiteral("branchpicture.filepath"), self, "uniqueId");
}

void KPPictureNode::initWithNode(const KPNode &node)
{
    KPFloatingNode::initWithNode(node);
    auto *source = qobject_cast<KPPictureNode *>(const_cast<KPNode *>(&node));
    if (!source || !source->_connection)
        return;
    // The copy gets a connection of its own with itself as parent; sharing the pointer would let a
    // new target on one picture move the other's link too.
    _connection = std::static_pointer_cast<KPConnectionNode>(source->_connection->copy());
    _connection->setParentNode(this);
}

std::shared_ptr<KPNode> KPPictureNode::copy() const
{
    auto picture = std::make_shared<KPPictureNode>(Uninitialised {});
    picture->initWithNode(*this);
    return picture;
}

std::shared_ptr<PMPictureStyle> KPPictureNode::pictureStyle()
{
    return PMStyle::styleWithContext<PMPictureStyle>(context(), this);
}

QString KPPictureNode::stylePrefix() const
{
    // The parent decides here, not isFloating(): a picture without a parent gets the floating
    // prefix.
    const KPNode *parent = parentNode();
    return parent && parent->isBranch() ? picturedetail::branchPrefix
                                        : picturedetail::floatingPrefix;
}

QString KPPictureNode::initialNodeName() const
{
    return isFloating() ? picturedetail::floatingPrefix : picturedetail::branchPrefix;
}

QString KPPictureNode::p_title() const
{
    return (isFloating() ? picturedetail::floatingPrefix : picturedetail::branchPrefix)
        + QStringLiteral(".text");
}

QString KPPictureNode::p_export() const
{
    return (isFloating() ? picturedetail::floatingPrefix : picturedetail::branchPrefix)
        + QStringLiteral(".export");
}

QImage KPPictureNode::placeholderImage()
{
    static const QImage placeholder = [] {
        const QString path = platform::Bundle::main().pathForResource(
            QStringLiteral("notfound"), QStringLiteral("png"));
        QImage image(path);
        // Without the bundled file a grey square with a cross is drawn, so there is an image to
        // show either way.
        if (!image.isNull())
            return image;
        image = QImage(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::lightGray);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::darkGray, 2));
        painter.drawRect(1, 1, 30, 30);
        painter.drawLine(4, 4, 28, 28);
        painter.drawLine(28, 4, 4, 28);
        return image;
    }();
    return placeholder;
}

bool KPPictureNode::documentNeedsEXIFFix() const
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return false;
    return document->documentGenerator() == 1
        && document->generatorVersion() <= picturedetail::lastEXIFBuild;
}

QImage KPPictureNode::image()
{
    if (!_image.isNull())
        return _image;
    QByteArray data = targetData();
    if (data.isEmpty() && _location == LocationLocal
        && _filepath.startsWith(picturedetail::mediaFolderMark)) {
        // Old documents name media-catalog pictures by a path below the catalog.
        const QString embedded = _targetRef;
        const QString reference = KPReferenceMediaCatalog::shared()->mmcPathFromWindowsPath(
            _filepath, QStringLiteral("\\"));
        if (!reference.isEmpty()) {
            // The reference and its location are switched as a pair before the bytes are asked for
            // again, and put back as a pair when the catalog has none, so a failed try leaves the
            // node as it was.
            _targetRef = targetRefWithLocation(LocationMediaCatalog, reference);
            _location = LocationMediaCatalog;
            data = targetData();
            if (data.isEmpty()) {
                _targetRef = embedded;
                _location = LocationLocal;
            }
        }
    }
    if (!data.isEmpty()) {
        int32_t rotation = 0;
        const bool fix = documentNeedsEXIFFix();
        const QImage decoded = fix ? EXIF::imageWithDataIgnoringOrientationRotation(data, &rotation)
                                   : EXIF::imageWithDataIgnoringOrientationExif(data);
        if (decoded.width() > 0 && decoded.height() > 0)
            _image = decoded;
        // A decoded picture is in the cache before this step, so code that asks for image() while
        // the properties are being set gets it without a second decoding.
        if (fix && rotation != 0)
            fixEXIFRotation();
    }
    if (!_image.isNull())
        return _image;
    return data.isEmpty() && _targetRef.isEmpty() ? QImage() : placeholderImage();
}

QSizeF KPPictureNode::styleImageSize() const
{
    // Decoding only fills the cache, which is no change a reader would see.
    return QSizeF(const_cast<KPPictureNode *>(this)->image().size());
}

// A 200x100 image asked for at 100x100 has the factors 0.5 and 1, mean 0.75, and comes out at
// 150x75: the result may be larger than the request.
QSize KPPictureNode::adjustSizeImageSize(QSize size, QSize imageSize)
{
    const qint32 w = picturedetail::clampSide(size.width());
    const qint32 h = picturedetail::clampSide(size.height());
    // No usable image size means no proportions to keep, and the divisions below would be by zero.
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return { w, h };
    const float iw = float(imageSize.width());
    const float ih = float(imageSize.height());
    const float scale = (float(w) / iw + float(h) / ih) / 2.0f;
    const qint32 width = picturedetail::roundHalfAway(scale * iw);
    const qint32 height = picturedetail::roundHalfAway(scale * ih);
    // A 400x10 image asked for at 100x16 has the mean factor 0.925, giving 370x9. The height is
    // under 16, so the width becomes 16 * 400 / 10 = 640; the 9 is raised to 16 by the limits at
    // the end.
    const qint32 fittedWidth
        = height < minimumSide ? picturedetail::roundHalfAway(minimumSide * iw / ih) : width;
    const qint32 fittedHeight
        = fittedWidth < minimumSide ? picturedetail::roundHalfAway(minimumSide * ih / iw) : height;
    // A side beyond the limits would make a topic as wide as a wall.
    return sizeWithinLimits(QSizeF(fittedWidth, fittedHeight)).toSize();
}

// A size of 2000x20 is halved to 1000x10, then the short side is raised to 16; the result,
// 1000x16, no longer has the same proportions.
QSizeF KPPictureNode::sizeWithinLimits(QSizeF size)
{
    double width = size.width();
    double height = size.height();
    const double longer = std::max(width, height);
    if (longer > maximumSide) {
        // Rounding can leave the quotient a hair over 1000, which ceil() would lift to 1001; the
        // outer min() holds it at the limit.
        width = std::min(std::ceil(width * maximumSide / longer), double(maximumSide));
        height = std::min(std::ceil(height * maximumSide / longer), double(maximumSide));
    }
    return QSizeF(std::max(width, double(minimumSide)), std::max(height, double(minimumSide)));
}

QSize KPPictureNode::adjustSize(QSize size)
{
    const QSize clamped(
        picturedetail::clampSide(size.width()), picturedetail::clampSide(size.height()));
    const QImage picture = image();
    // image() can answer the placeholder while _image stays null. Testing _image keeps the
    // placeholder's proportions from shaping the size of a picture that did not decode.
    if (picture.isNull() || _image.isNull())
        return clamped;
    return adjustSizeImageSize(clamped, picture.size());
}

bool KPPictureNode::fixEXIFRotationForImageWithPath(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    int32_t rotation = 0;
    // The size is taken upright, as the picture cell shows a turned picture.
    const QImage decoded = EXIF::imageWithDataRotation(file.readAll(), &rotation);
    if (rotation == 0 || decoded.isNull())
        return false;
    const QString prefix = stylePrefix();
    setValueForPropertyName(rotation, prefix + QStringLiteral(".rotatefliptype"));
    QSize size = decoded.size();
    // A 400x200 picture is fitted to 100x100 and gets 150x75; an 8x32 one is fitted to 16x16 and
    // gets 16x64; one with both sides from 16 to 100 keeps its size.
    if (size.width() > 100 || size.height() > 100)
        size = adjustSizeImageSize({ 100, 100 }, size);
    else if (size.width() < minimumSide || size.height() < minimumSide)
        size = adjustSizeImageSize(minSize(), size);
    setValueForPropertyName(size.width(), prefix + QStringLiteral(".width"));
    setValueForPropertyName(size.height(), prefix + QStringLiteral(".height"));
    return true;
}

bool KPPictureNode::fixEXIFRotation()
{
    if (_location != LocationFile && _location != LocationLocal)
        return false;
    return fixEXIFRotationForImageWithPath(targetValueWithDocumentNode(documentNode()).toString());
}

void KPPictureNode::setFloatingTargetNode(KPNode *target)
{
    if (target)
        addConnection()->setTargetNode(target);
    else if (_connection)
        _connection->setTargetNode(nullptr);
}

void KPPictureNode::notifyChange(const QString &key)
{
    // The cache goes before the base class and the observers hear of the change, so an observer
    // that asks for image() does not get the old target's picture.
    if (key == QLatin1String("targetRef"))
        _image = QImage();
    KPReferenceNode::notifyChange(key);
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::PictureNodeChange::notifiedOfPictureNodeChange, this, key);
}

std::shared_ptr<platform::XMLElement> KPPictureNode::XMLElement()
{
    // The element name carries the floating state: initWithParentXMLElement() looks at it to tell
    // a floating picture from a branch's.
    const QString name = isFloating() ? picturedetail::floatingPrefix : picturedetail::branchPrefix;
    return addPropertyListToXMLElement(elementRenamed(KPReferenceNode::XMLElement(), name));
}

bool KPPictureNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPReferenceNode::initWithParentXMLElement(parent, element, outError))
        return false;
    _type = KindPicture;
    if (element.name() == picturedetail::floatingPrefix) {
        setNodeName(picturedetail::floatingPrefix);
        // A floating picture may be stored inside the branch it is linked to. It is moved up to
        // the document and the branch becomes its connection's target, so the link survives
        // although the branch is no longer the parent.
        if (parent && parent->isBranch()) {
            setParentNode(parent->documentNode());
            setFloatingTargetNode(parent);
        }
    }
    return true;
}
