/*
 * Builds and reads flat sets of export options kept in a QVariantMap. The builders hand key and
 * value pairs to one function that leaves out missing values, and each picture reader looks its
 * key up through a typed reader. Builder and reader share only the spelling of a key, so both must
 * change together: a key that does not match raises no error and just reads as the default.
 */
#include "model/KPPictureExportOptions.h"

namespace KPExportOptions {

QVariantMap optionsFromPairs(std::initializer_list<std::pair<const char *, QVariant>> pairs)
{
    QVariantMap options;
    for (const auto &[key, value] : pairs) {
        // A null QString inside a QVariant still counts as valid, so it needs a test of its own.
        // An empty string that is not null passes and keeps its key.
        const bool missingString
            = value.typeId() == QMetaType::QString && value.toString().isNull();
        // insert() replaces, so of two pairs with the same key the later usable one stays.
        if (value.isValid() && !missingString)
            options.insert(QString::fromUtf8(key), value);
    }
    return options;
}

bool optionBool(const QVariantMap &options, const char *key)
{
    return options.value(QString::fromUtf8(key)).toBool();
}

int optionInt(const QVariantMap &options, const char *key)
{
    return options.value(QString::fromUtf8(key)).toInt();
}

double optionDouble(const QVariantMap &options, const char *key)
{
    return options.value(QString::fromUtf8(key)).toDouble();
}

QString optionString(const QVariantMap &options, const char *key)
{
    return options.value(QString::fromUtf8(key)).toString();
}

QVariantMap pictureExportOptions()
{
    return pictureExportOptionsWithIncludeBranchConnections(
        true, true, true, true, true, PictureFormatJPEG, 70.0);
}

QVariantMap pictureExportOptionsWithIncludeBranchConnections(bool includeBranchConnections,
    bool includeFloatingPictures, bool includeFloatingComments, bool includeObjectIndicator,
    bool includeCommentIndicator, int pictureFormat, double pictureQuality,
    const QString &rootBranch)
{
    return optionsFromPairs({
        { "PictureExport_IncludeBranchConnections", includeBranchConnections },
        { "PictureExport_IncludeFloatingPictures", includeFloatingPictures },
        { "PictureExport_IncludeFloatingComments", includeFloatingComments },
        { "PictureExport_IncludeObjectIndicator", includeObjectIndicator },
        { "PictureExport_IncludeCommentIndicator", includeCommentIndicator },
        { "PictureExport_PictureFormat", pictureFormat },
        { "PictureExport_PictureQuality", pictureQuality },
        { "PictureExport_RootBranch", rootBranch },
    });
}

bool pictureExportOption_IncludeBranchConnections(const QVariantMap &options)
{
    return optionBool(options, "PictureExport_IncludeBranchConnections");
}

bool pictureExportOption_IncludeFloatingPictures(const QVariantMap &options)
{
    return optionBool(options, "PictureExport_IncludeFloatingPictures");
}

bool pictureExportOption_IncludeFloatingComments(const QVariantMap &options)
{
    return optionBool(options, "PictureExport_IncludeFloatingComments");
}

bool pictureExportOption_IncludeObjectIndicator(const QVariantMap &options)
{
    return optionBool(options, "PictureExport_IncludeObjectIndicator");
}

bool pictureExportOption_IncludeCommentIndicator(const QVariantMap &options)
{
    return optionBool(options, "PictureExport_IncludeCommentIndicator");
}

// A set without the format reads as 0, the same number as PictureFormatTIFF, so the result alone
// cannot tell the two apart.
int pictureExportOption_Format(const QVariantMap &options)
{
    return optionInt(options, "PictureExport_PictureFormat");
}

double pictureExportOption_Quality(const QVariantMap &options)
{
    return optionDouble(options, "PictureExport_PictureQuality");
}

// A missing root branch comes back as a null string, so handing it to the builder leaves the key
// out again.
QString pictureExportOption_RootBranch(const QVariantMap &options)
{
    return optionString(options, "PictureExport_RootBranch");
}

} // namespace KPExportOptions
