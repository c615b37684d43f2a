/*
 * Decides which features are on at start, writes the switches back on request and tells observers
 * about changes. Construction reads the user default and hands the result to the base class, which
 * holds the switches from then on. The layout functions are plain lookups that turn a tag or type
 * number into a feature name, and the inline availability checks pass that name to the base class.
 */
#include "app/KPProfileManager.h"

#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

const QString KPProfileManager::KPProfileWillChangeNotificationName
    = QStringLiteral("KPProfileWillChangeNotification");
const QString KPProfileManager::KPProfileDidChangeNotificationName
    = QStringLiteral("KPProfileDidChangeNotification");
const QString KPProfileManager::KPUserProfileKey = QStringLiteral("KPUserProfileKey");

KPProfileManager::KPProfileManager()
{
    // Virtual dispatch inside a constructor stops at this class, so an override in a further
    // subclass would not run here.
    initProfileManager();
}

KPProfileManager &KPProfileManager::sharedManager()
{
    static KPProfileManager manager;
    return manager;
}

void KPProfileManager::initProfileManager()
{
    const QVariantMap stored = platform::UserDefaults::standard().dictionary(KPUserProfileKey);
    // A missing setting and a stored empty dictionary are treated alike: both select the advanced
    // profile.
    if (stored.isEmpty())
        setProfile(KPProfileAdvanced);
    else
        loadProfileFromDictionary(stored);
}

bool KPProfileManager::saveProfile()
{
    QVariantMap stored;
    saveProfileToDictionary(stored, features(), false);
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(KPUserProfileKey, stored);
    defaults.synchronize();
    return true;
}

void KPProfileManager::profileWillChange()
{
    platform::NotificationCenter::defaultCenter().post(KPProfileWillChangeNotificationName, this);
}

void KPProfileManager::profileDidChange()
{
    platform::NotificationCenter::defaultCenter().post(KPProfileDidChangeNotificationName, this);
}

bool KPProfileManager::isDisabledFeaturesUsedForDocument(KPDocumentNode *document) const
{
    if (QNProfileManager::isDisabledFeaturesUsedForDocument(document))
        return true;
    // The base check gets the pointer untested, so null has to be ruled out here before the legend
    // is read; with no document the base answer stands.
    return document && isFeatureDisabled(QStringLiteral("Legend")) && !document->legend().isEmpty();
}

// Several tags can share one feature: 4, 8, 9 and 300 all give "TimelineView", so a single switch
// governs the four together.
QString KPProfileManager::featureNameForLayoutTag(int tag)
{
    switch (tag) {
    case 2:
        return QStringLiteral("RightView");
    case 6:
        return QStringLiteral("LeftView");
    case 5:
        return QStringLiteral("WBSView");
    case 100:
        return QStringLiteral("OutlineView");
    case 4:
    case 8:
    case 9:
    case 300:
        return QStringLiteral("TimelineView");
    case 200:
        return QStringLiteral("GanttView");
    case 400:
    case 401:
    case 402:
        return QStringLiteral("KanbanView");
    case 500:
    case 501:
        return QStringLiteral("YearWheelView");
    default:
        return {};
    }
}

// Types are numbered apart from tags: 2 is "GanttView" here but "RightView" as a tag, so the two
// lookups cannot stand in for each other.
QString KPProfileManager::featureNameForLayoutType(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("OutlineView");
    case 2:
        return QStringLiteral("GanttView");
    case 3:
        return QStringLiteral("TimelineView");
    case 4:
        return QStringLiteral("KanbanView");
    case 5:
        return QStringLiteral("YearWheelView");
    default:
        return {};
    }
}

QString KPProfileManager::localizedProfileName(int profile)
{
    const QString name = profileNameForProfile(profile);
    // A null name skips the string table and is returned as it is, so a caller can still test it
    // with isNull().
    return name.isNull() ? name : platform::Bundle::main().localizedString(name);
}
