/*
 * Answers questions about toolbar items by building a key from the identifier and a suffix and
 * looking it up in one map of strings. The lookups all pass through string(), and the default each
 * one hands over decides what a missing entry means: the identifier for most texts, an empty
 * string for others. A table is parsed from a bundle's resource and isn't changed by its methods
 * afterwards. Pictures take a second step, from the name found in the table to a file, with a
 * cache shared by all tables.
 */
#include "window/QNToolbarTable.h"

#include "foundation/graphics/NSImageEx.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/StringsTable.h"

#include <QDebug>
#include <QDir>
#include <QHash>

namespace {

// Joins the three parts without a separator: "KPAddBranch", "Caption_" and 2 give
// "KPAddBranchCaption_2".
QString segmentKey(const QString &identifier, const char *entry, int segment)
{
    return identifier + QLatin1String(entry) + QString::number(segment);
}

} // namespace

QString QNToolbarTable::sourceTableName()
{
    return QStringLiteral("toolbar_L");
}

const QNToolbarTable &QNToolbarTable::shared()
{
    // Loaded on the first call and kept until the program ends, so the returned reference can be
    // held. A failed load is kept as well and is not tried again.
    static const QNToolbarTable table = fromBundle(platform::Bundle::main());
    return table;
}

QNToolbarTable QNToolbarTable::fromBundle(const platform::Bundle &bundle)
{
    platform::Error error;
    const QByteArray data
        = bundle.dataForResource(sourceTableName(), QStringLiteral("strings"), {}, &error);
    // Reading and parsing report through the same error, and parsing is tried only after a clean
    // read. A failure in either reaches the warning below.
    if (error.isNull()) {
        QNToolbarTable table = fromData(data, &error);
        if (error.isNull())
            return table;
    }
    qWarning().noquote() << "The toolbar table" << sourceTableName()
                         << "cannot be read; the toolbar items show their identifiers:"
                         << error.localizedFailureReason;
    return QNToolbarTable();
}

QNToolbarTable QNToolbarTable::fromData(const QByteArray &data, platform::Error *outError)
{
    return QNToolbarTable(platform::StringsTable::parse(data, outError));
}

QString QNToolbarTable::string(const QString &key, const QString &defaultValue) const
{
    const auto found = _strings.constFind(key);
    // An entry of another type counts as missing. An entry that is an empty string is present, so
    // it is returned instead of the default.
    if (found == _strings.cend() || found->typeId() != QMetaType::QString)
        return defaultValue;
    return found->toString();
}

QString QNToolbarTable::caption(const QString &identifier) const
{
    return string(identifier + QLatin1String("Caption"), identifier);
}

QString QNToolbarTable::toolTip(const QString &identifier) const
{
    return string(identifier + QLatin1String("ToolTip"), identifier);
}

QString QNToolbarTable::classView(const QString &identifier) const
{
    return string(identifier + QLatin1String("ClassView"), identifier);
}

QString QNToolbarTable::behaviorType(const QString &identifier) const
{
    return string(identifier + QLatin1String("BehaviorType"), identifier);
}

QString QNToolbarTable::imageName(const QString &identifier) const
{
    // No identifier as default here: the empty name leads to a null icon, which
    // QNToolbarItem::setImage() does not put on the control.
    return string(identifier + QLatin1String("Image"));
}

int QNToolbarTable::segmentCount(const QString &identifier) const
{
    // Text that is missing or not a number gives 0, and a negative number is raised to 0: "5"
    // gives 5, "-2" gives 0.
    return std::max(0, string(identifier + QLatin1String("Segments")).toInt());
}

QString QNToolbarTable::segmentCaption(const QString &identifier, int segment) const
{
    // Empty when missing, unlike the tip and the image name below, which fall back to the
    // identifier.
    return string(segmentKey(identifier, "Caption_", segment));
}

QString QNToolbarTable::segmentToolTip(const QString &identifier, int segment) const
{
    return string(segmentKey(identifier, "ToolTip_", segment), identifier);
}

QString QNToolbarTable::segmentImageName(const QString &identifier, int segment) const
{
    return string(segmentKey(identifier, "Image_", segment), identifier);
}

int QNToolbarTable::segmentTag(const QString &identifier, int segment) const
{
    // An identifier read as a number, the default, is 0.
    return string(segmentKey(identifier, "ID_", segment), identifier).toInt();
}

QIcon QNToolbarTable::imageNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    // Keyed by image name alone. The hash has no lock, so calls have to come from one thread.
    static QHash<QString, QIcon> icons;
    const auto cached = icons.constFind(name);
    if (cached != icons.cend())
        return *cached;
    const QString folder
        = QDir(platform::Bundle::main().resourcePath()).filePath(QStringLiteral("Images/toolbar"));
    const QString path = NSImageEx::imagePathNamedInFolder(name, folder, 1.0);
    const QIcon icon = path.isEmpty() ? QIcon() : QIcon(path);
    // A name without a file is remembered too, as a null icon, so the folder is searched once per
    // name and a picture added later isn't noticed.
    icons.insert(name, icon);
    return icon;
}

QIcon QNToolbarTable::imageForIdentifier(const QString &identifier) const
{
    return imageNamed(imageName(identifier));
}

QIcon QNToolbarTable::imageForName(const QString &key) const
{
    // Two lookups: the key gives an image name, and the name gives the picture. A missing key
    // gives an empty name and so a null icon.
    return imageNamed(string(key));
}
