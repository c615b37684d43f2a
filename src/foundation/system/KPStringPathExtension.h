#pragma once

#include <QString>

// Paths, file names and e-mail addresses.
namespace KPStringPathExtension {

bool isMMCPath(const QString &text); // begins with "mmc:"
bool isLocalPath(const QString &text); // begins with "local:"
// The relative path resolved against the base folder path.
QString stringByStandardizingPathForBasePath(const QString &path, const QString &base);
// The path relative to the base folder path ("../media/a.png"); "" for "".
QString stringByGeneratingRelativePathForBasePath(const QString &path, const QString &base);
bool isValidAsEmail(const QString &text);
// Runs of white space, line breaks and control characters become one space;
// none is left at either end.
QString stringByReplacingLineEndingsWithSpace(const QString &text);
// Whether one of < > : " / \ | ? * occurs.
bool containsForbiddenCharacters(const QString &text);
// Each of those characters replaced by "_".
QString sanitizeFilename(const QString &text);

} // namespace KPStringPathExtension
