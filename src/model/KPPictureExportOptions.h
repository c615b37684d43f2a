#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

// The picture part of the export option sets, and the reading and building
// every option set shares. It sits with the document model, which keeps the
// sets, because the window's map previews make and read picture sets while
// the other sets belong to the export library above (KPExportOptions.h).
//
//     QVariantMap options = KPExportOptions::pictureExportOptions();
//     options.insert(QStringLiteral("PictureExport_PictureFormat"), 2);
//     if (KPExportOptions::pictureExportOption_Format(options) == 2) ...
//
// A set is a flat property-list dictionary; a key that is missing reads as
// false, 0 or an empty string.
namespace KPExportOptions {

// A value that is not valid (a missing string, given as a null QString) is
// left out with its key; every other pair goes in.
QVariantMap optionsFromPairs(std::initializer_list<std::pair<const char *, QVariant>> pairs);

bool optionBool(const QVariantMap &options, const char *key);
int optionInt(const QVariantMap &options, const char *key);
double optionDouble(const QVariantMap &options, const char *key);
QString optionString(const QVariantMap &options, const char *key);

enum PictureFormat {
    PictureFormatTIFF = 0,
    PictureFormatJPEG = 1,
    PictureFormatPNG = 2,
    PictureFormatPDF = 3
};

// Everything drawn, JPEG at quality 70, no root branch.
QVariantMap pictureExportOptions();
// Without a root branch (a null string) the set has no "PictureExport_RootBranch".
QVariantMap pictureExportOptionsWithIncludeBranchConnections(bool includeBranchConnections,
    bool includeFloatingPictures, bool includeFloatingComments, bool includeObjectIndicator,
    bool includeCommentIndicator, int pictureFormat, double pictureQuality,
    const QString &rootBranch = QString());

bool pictureExportOption_IncludeBranchConnections(const QVariantMap &options);
bool pictureExportOption_IncludeFloatingPictures(const QVariantMap &options);
bool pictureExportOption_IncludeFloatingComments(const QVariantMap &options);
bool pictureExportOption_IncludeObjectIndicator(const QVariantMap &options);
bool pictureExportOption_IncludeCommentIndicator(const QVariantMap &options);
int pictureExportOption_Format(const QVariantMap &options);
// 0 to 100; a JPEG's compression factor is the quality / 100.
double pictureExportOption_Quality(const QVariantMap &options);
QString pictureExportOption_RootBranch(const QVariantMap &options);

} // namespace KPExportOptions
