/*
 * Matches the user's interface languages against the bundle's ".lproj" folders and looks a
 * resource up in the matching folders, best language first. The list is worked out anew for each
 * lookup.
 */
#include "foundation/system/KPBundleLocalizedResourceExtension.h"

#include "platform/Bundle.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace KPBundleLocalizedResourceExtension {

namespace {
    namespace localizeddetail {

        const QString developmentLocalization = QStringLiteral("en");

        // "de-DE" asks for "de-DE", "de_DE" and "de", in that order.
        QStringList namesForLanguage(const QString &language)
        {
            // "zh-Hant-TW" also tries "zh_Hant_TW" and "zh". A plain "de" gives the same name
            // three times, which the caller reduces to one.
            QString underscored = language;
            underscored.replace(u'-', u'_');
            return { language, underscored, language.section(u'-', 0, 0) };
        }

    } // namespace localizeddetail
} // namespace

QStringList preferredLocalizations(const platform::Bundle &bundle)
{
    QStringList available;
    const QDir root(bundle.resourcePath());
    // An empty path would make QDir list the current folder.
    if (!bundle.resourcePath().isEmpty()) {
        const auto folders = root.entryList({ QStringLiteral("*.lproj") }, QDir::Dirs);
        // Cuts off ".lproj", six characters.
        for (const QString &folder : folders)
            available << folder.chopped(6);
    }
    QStringList preferred;
    // The first mention of a name fixes its place. Names are compared with case.
    const auto addIfAvailable = [&](const QString &name) {
        if (available.contains(name) && !preferred.contains(name))
            preferred << name;
    };
    const auto languages = QLocale().uiLanguages();
    for (const QString &language : languages) {
        for (const QString &name : localizeddetail::namesForLanguage(language))
            addIfAvailable(name);
    }
    // Added last, so it serves as the fallback, unless a language has already asked for it and
    // given it an earlier place.
    addIfAvailable(localizeddetail::developmentLocalization);
    return preferred;
}

QString localizedPathForResource(const platform::Bundle &bundle, const QString &name,
    const QString &type, const QString &directory)
{
    for (const QString &localization : preferredLocalizations(bundle)) {
        // For example "de.lproj", or "de.lproj/Templates" with a directory.
        const QString folder = localization + QStringLiteral(".lproj")
            + (directory.isEmpty() ? QString() : QString(u'/' + directory));
        const QString path = bundle.pathForResource(name, type, folder);
        if (!path.isEmpty())
            return path;
    }
    return bundle.pathForResource(name, type, directory);
}

} // namespace KPBundleLocalizedResourceExtension
