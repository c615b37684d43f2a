/*
 * Converts lengths between centimetres, pixels and EMU, sorts link targets into kinds and edits
 * the nodes that Office documents are built from. linkAttachment takes a kind in the numbering of
 * hyperlinkType and maps it to a location through locationForLinkType.
 */
#include "office/KPIEOffice.h"

#include "model/KPReferenceNode.h"
#include "platform/XMLElement.h"

#include <QFileInfo>

namespace KPIEOffice {

namespace {
    constexpr float emuPerCentimetre = 360000.0f;
    constexpr float centimetresPerInch = 2.54f;
    constexpr float inchesPerCentimetre = 0.39370078f;
} // namespace

float pixelFromSm(float centimetres, float dpi)
{
    return centimetres / centimetresPerInch * dpi;
}

float emuFromPixel(float pixels, float dpi)
{
    // At 96 dpi one pixel is 360000 / 96 * 2.54 = 9525 EMU. The resolution must not be zero.
    return pixels * ((emuPerCentimetre / dpi) * centimetresPerInch);
}

float emuFromSm(float centimetres, float dpi)
{
    // The resolution cancels out apart from rounding: 2.54 cm is 96 pixels at 96 dpi and 914400
    // EMU at any resolution.
    return emuFromPixel(pixelFromSm(centimetres, dpi), dpi);
}

float areaPixelFromAreaSm(float squareCentimetres, float dpi)
{
    const float perCentimetre = dpi / centimetresPerInch;
    // The factor applies once per dimension: at 96 dpi a centimetre is about 37.8 pixels, so a
    // square centimetre is about 1428.
    return squareCentimetres * perCentimetre * perCentimetre;
}

QSizeF sizePixelFromSizeSm(const QSizeF &centimetres, float dpi)
{
    // Multiplies by a rounded reciprocal instead of dividing by 2.54, so the last digits can
    // differ from pixelFromSm.
    const double k = double(dpi * inchesPerCentimetre);
    return { centimetres.width() * k, centimetres.height() * k };
}

QSizeF sizeEMUFromSizeSm(const QSizeF &centimetres, float dpi)
{
    return { double(emuFromSm(float(centimetres.width()), dpi)),
        double(emuFromSm(float(centimetres.height()), dpi)) };
}

int hyperlinkType(const QString &target)
{
    const bool drivePath = target.size() > 2 && target.at(1) == QLatin1Char(':')
        && target.at(2) == QLatin1Char('\\');
    if (target.startsWith(QLatin1String("file:")) || drivePath) {
        const QString path = target.mid(target.indexOf(QLatin1Char(':')) + 1);
        const QFileInfo info(path);
        // Asks the file system, so a folder that does not exist is judged by its suffix like a
        // file.
        if (info.isDir())
            return 1;
        return KPReferenceNode::referenceTypeForFileType(info.suffix());
    }
    if (target.startsWith(QLatin1String("mailto:")))
        return 4;
    if (target.contains(QLatin1String("://")))
        return 3;
    return 0;
}

int locationForLinkType(int type)
{
    return type == 4 ? 3 : type == 3 ? 2 : 1;
}

void linkAttachment(KPReferenceNode &attachment, const QString &link, int subtype, bool wholeLink)
{
    attachment.setSubtype(subtype);
    QString reference = link;
    const qsizetype scheme = link.indexOf(QLatin1String("://"));
    if (!wholeLink && scheme >= 0 && scheme + 3 < link.size())
        reference = link.mid(scheme + 3);
    attachment.setTargetRef(KPReferenceNode::targetRefWithLocation(locationForLinkType(subtype), reference));
}

void replaceChildAtIndex(
    platform::XMLElement &element, int index, const QList<std::shared_ptr<platform::XMLNode>> &nodes)
{
    // Each insertion pushes the old child one place on, so at ends on it: three nodes at index 2
    // take 2, 3 and 4, and the child at 5 is removed. With no nodes the child is simply removed.
    int at = index;
    for (const auto &node : nodes)
        element.insertChild(node, at++);
    element.removeChildAtIndex(at);
}

QList<platform::TextAttachment> attachments(const platform::AttributedString &text)
{
    QList<platform::TextAttachment> result;
    for (const auto &run : text.runs()) {
        const QVariant value = run.attributes.value(platform::AttributedString::Attachment);
        // The exact type is required, so runs without an attachment, or with another type under
        // that key, are passed over.
        if (value.metaType() == QMetaType::fromType<platform::TextAttachment>())
            result.append(value.value<platform::TextAttachment>());
    }
    return result;
}

} // namespace KPIEOffice
