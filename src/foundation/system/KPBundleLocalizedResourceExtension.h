#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class Bundle;
}

// Localized resources of a bundle.
namespace KPBundleLocalizedResourceExtension {

// The bundle's localizations (its "<name>.lproj" folders) that the user's
// languages ask for, in the order of those languages, then "en".
QStringList preferredLocalizations(const platform::Bundle &bundle);

// The path of "<name>.<type>" in the folder of the first preferred
// localization that holds it, else the bundle's unlocalized resource; empty
// when there is none.
QString localizedPathForResource(const platform::Bundle &bundle, const QString &name,
    const QString &type, const QString &directory = {});

} // namespace KPBundleLocalizedResourceExtension
