#pragma once

// Numbers in files take the point as their decimal separator whatever the
// user's language, and the C library's readers and writers (strtod, the
// printf family, libxml2's and libxslt's numbers) follow the C locale's
// numeric category, which Qt's application object sets from the user's
// environment: a German desktop read a stored "1.5" days as 1. Programs call
// this right after making their application object. What users read keeps
// their own separators, since it is formatted through QLocale.
namespace CLNumericLocale {

void useFileNumberFormat();

} // namespace CLNumericLocale
