/*
 * Keeps a map of named switches and works out from it which skill level is in force. The level is
 * not stored with the switches: profile() compares the map with each predefined set, so changing a
 * single switch can turn a predefined level into custom. Blocked names lie in a separate set that
 * overrides the map on lookup and is worked into each set of defaults as it is built. Only
 * setProfile calls the change hooks here; the other setters alter the state silently.
 */
#include "app/QNProfileManager.h"

#include "app/KPProfileManager.h"
#include "model/KPDocumentNode.h"

#include <array>

namespace profiledetail {

// One row of the table: a feature's name and its switch at each predefined level. The names are
// Latin-1 literals, converted to QString on use.
struct DefaultSwitch
{
    const char *name;
    bool beginner;
    bool intermediate;
    bool advanced;
};

// The predefined switches, in the order the skill-level page lists them.
constexpr std::array<DefaultSwitch, 46> defaultSwitches { {
    { "TaskLink", true, true, true },
    { "TopicConnection", true, true, true },
    { "CustomProperties", false, false, true },
    { "Filter", false, true, true },
    { "SelectFilter", false, true, true },
    { "ConditionalFormatting", false, true, true },
    { "Bookmark", false, true, true },
    { "BranchData", false, true, true },
    { "NumberingSchema", true, true, true },
    { "AudioNote", true, true, true },
    { "CaptureTool", true, true, true },
    { "BibliographySources", true, true, true },
    { "SearchReplace", false, true, true },
    { "Statistics", true, true, true },
    { "AI", true, true, true },
    { "FocusMode", false, true, true },
    { "Fit2Screen", true, true, true },
    { "TopicLocking", false, false, true },
    { "TaskSync", false, true, true },
    { "ZentalyDrive", false, true, true },
    { "OnlineWorkSpaces", false, true, true },
    { "PublishPublicMap", false, true, true },
    { "PredictiveSuggestion", true, true, true },
    { "Dictate", true, true, true },
    { "ReadAloud", true, true, true },
    { "Legend", false, true, true },
    { "Overview", false, true, true },
    { "Research", false, true, true },
    { "SmartNavigation", false, true, true },
    { "PresentationMode", false, true, true },
    { "DetailLevel", false, true, true },
    { "TopicFocus", true, true, true },
    { "SubMaps", false, true, true },
    { "ObjectPanel", false, true, true },
    { "PropertiesPanel", false, true, true },
    { "Review", false, false, true },
    { "TaskPanel", false, true, true },
    { "RibbonShare", true, true, true },
    { "OutlineView", true, true, true },
    { "TimelineView", true, true, true },
    { "YearWheelView", false, true, true },
    { "KanbanView", false, true, true },
    { "GanttView", false, false, true },
    { "SetPassword", false, true, true },
    { "PenMode", false, true, true },
    { "SimplifiedRibbon", true, false, false },
} };

// The position in this list is the KPProfileLevel number, so the order must follow the enum:
// "advanced" is at 2, as KPProfileAdvanced is.
const QStringList profileNames { QStringLiteral("beginner"), QStringLiteral("intermediate"),
    QStringLiteral("advanced"), QStringLiteral("custom") };

} // namespace profiledetail

using namespace profiledetail;

QNProfileManager::QNProfileManager()
{
    setDefaultFeaturesForProfile(KPProfileAdvanced);
}

QNProfileManager::~QNProfileManager() = default;

QNProfileManager &QNProfileManager::sharedManager()
{
    return KPProfileManager::sharedManager();
}

const QStringList &QNProfileManager::defaultFeatureNames()
{
    // Built once, on the first call, and shared by later callers through the reference.
    static const QStringList names = [] {
        QStringList list;
        for (const DefaultSwitch &entry : defaultSwitches)
            list.append(QString::fromLatin1(entry.name));
        return list;
    }();
    return names;
}

QNProfileManager::Features QNProfileManager::defaultProfileFeaturesForProfile(int profile)
{
    Features features;
    for (const DefaultSwitch &entry : defaultSwitches) {
        // Beginner and intermediate are tested by number and everything else falls to the last
        // column, so 2, 3 and -1 give the same switches.
        const bool on = profile == KPProfileBeginner ? entry.beginner
            : profile == KPProfileIntermediate       ? entry.intermediate
                                                     : entry.advanced;
        features.insert(QString::fromLatin1(entry.name), on);
    }
    return features;
}

QNProfileManager::Features QNProfileManager::profileFeaturesForProfile(int profile) const
{
    Features features = defaultProfileFeaturesForProfile(profile);
    // insert replaces the default of a name in the table and adds a name that is not there, so a
    // blocked unknown feature becomes an extra entry set to false.
    for (const QString &blocked : _blockedFeatures)
        features.insert(blocked, false);
    return features;
}

void QNProfileManager::setDefaultFeaturesForProfile(int profile)
{
    _features = profileFeaturesForProfile(profile);
}

int QNProfileManager::profileFromFeatures(const Features &features) const
{
    // The maps must match in full, names as well as values: one additional switch, even an enabled
    // one, makes the result custom. The comparison sets include the current blocks, so the answer
    // depends on _blockedFeatures too.
    for (int profile : { KPProfileBeginner, KPProfileIntermediate, KPProfileAdvanced }) {
        if (profileFeaturesForProfile(profile) == features)
            return profile;
    }
    return KPProfileCustom;
}

bool QNProfileManager::setProfile(int profile)
{
    // Asking for the level already in force skips both hooks. Custom is in force when no
    // predefined set matches, and asking for it then leaves the user's own switches as they are
    // instead of loading the advanced defaults.
    if (profile == this->profile())
        return true;
    // The first hook runs while the old switches are still in place, the second once the new ones
    // are.
    profileWillChange();
    setDefaultFeaturesForProfile(profile);
    profileDidChange();
    return true;
}

QString QNProfileManager::profileNameForProfile(int profile)
{
    return profile >= 0 && profile < profileNames.size() ? profileNames.at(profile) : QString();
}

int QNProfileManager::profileForName(const QString &name)
{
    const qsizetype index = profileNames.indexOf(name.toLower());
    // "Advanced" is lowered and found at 2; "expert" is not found, giving -1 and so custom.
    // "custom" itself, at 3, takes the same fallback.
    return index >= 0 && index < KPProfileCustom ? int(index) : KPProfileCustom;
}

bool QNProfileManager::isFeatureEnabled(const QString &name) const
{
    // The block is tested first, so it wins over a switch that is on. A name in neither place
    // counts as enabled.
    if (_blockedFeatures.contains(name))
        return false;
    return _features.value(name, true);
}

bool QNProfileManager::setFeatureState(const QString &name, bool enabled)
{
    // Only a null string is refused; an empty one that is not null is accepted as a name.
    if (name.isNull())
        return false;
    _features.insert(name, enabled);
    return true;
}

bool QNProfileManager::setBlockedFeature(const QString &name, bool blocked)
{
    if (name.isNull())
        return false;
    // The stored switch is left alone, so after unblocking the feature follows whatever _features
    // holds for it.
    if (blocked)
        _blockedFeatures.insert(name);
    else
        _blockedFeatures.remove(name);
    return true;
}

bool QNProfileManager::loadProfileFromDictionary(const QVariantMap &dictionary)
{
    bool loaded = false;
    // The call stands before the "||" so that it runs for every entry; the other way round, the
    // first success would skip the rest.
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
        loaded = setFeatureState(it.key(), it.value().toBool()) || loaded;
    return loaded;
}

void QNProfileManager::saveProfileToDictionary(
    QVariantMap &dictionary, const Features &features, bool saveBlocked) const
{
    for (auto it = features.begin(); it != features.end(); ++it) {
        // A blocked feature is passed over, not removed: if the dictionary already has an entry
        // for it, that entry stays.
        if (saveBlocked || !isFeatureBlocked(it.key()))
            dictionary.insert(it.key(), it.value());
    }
}

void QNProfileManager::clearProfile()
{
    // Blocks survive the clearing and are applied to the fresh defaults; _currentProfile is not
    // touched either.
    setDefaultFeaturesForProfile(KPProfileAdvanced);
    _disabledFeatureIDs.clear();
}

bool QNProfileManager::isDisabledFeaturesUsedForDocument(KPDocumentNode *document) const
{
    if (!document)
        return false;
    // Each switch is asked before the document, so the document's content is looked at only for
    // features that are off, whether by switch or by block.
    return (isFeatureDisabled(QStringLiteral("GanttView")) && document->project())
        || (isFeatureDisabled(QStringLiteral("Filter")) && document->isFilterActive())
        || (isFeatureDisabled(QStringLiteral("BibliographySources"))
            && !document->bibliographySources().isEmpty());
}

void QNProfileManager::initProfileManager()
{
    setDefaultFeaturesForProfile(KPProfileAdvanced);
}
