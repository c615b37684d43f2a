#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantMap>

class KPDocumentNode;

// The skill levels: predefined sets of feature switches.
enum KPProfileLevel { KPProfileBeginner = 0, KPProfileIntermediate = 1, KPProfileAdvanced = 2, KPProfileCustom = 3 };

// Named feature switches of the user's skill level. Three profiles are
// predefined (beginner, intermediate, advanced); any other set of switches is
// custom. A feature without a switch is enabled, a blocked one never is.
//
//     if (QNProfileManager::sharedManager().isFeatureEnabled(QStringLiteral("Legend")))
//         addLegendItem();
//
// The shared manager is the program's KPProfileManager, which stores the
// switches and announces changes; this base keeps them in memory only.
// Main thread only.
class QNProfileManager
{
    Q_DISABLE_COPY_MOVE(QNProfileManager)

public:
    using Features = QMap<QString, bool>;

    QNProfileManager();
    virtual ~QNProfileManager();

    static QNProfileManager &sharedManager();

    // The feature names of the default table, in its order.
    static const QStringList &defaultFeatureNames();
    // The predefined switches of a profile; any number but 0 and 1 is advanced.
    static Features defaultProfileFeaturesForProfile(int profile);
    // The same with every blocked feature off.
    Features profileFeaturesForProfile(int profile) const;
    void setDefaultFeaturesForProfile(int profile);

    // The first of beginner, intermediate and advanced whose switches these
    // are; custom when none.
    int profile() const { return profileFromFeatures(_features); }
    int profileFromFeatures(const Features &features) const;
    // Loads the profile's defaults, announced before and after; a request for
    // the current profile changes nothing. Custom or any number above 2 loads
    // the advanced defaults. Always true.
    bool setProfile(int profile);
    bool setProfileByName(const QString &name) { return setProfile(profileForName(name)); }
    // "beginner" ... "custom"; null above 3.
    static QString profileNameForProfile(int profile);
    // Any case; custom for any other text.
    static int profileForName(const QString &name);

    bool isFeatureEnabled(const QString &name) const;
    bool isFeatureDisabled(const QString &name) const { return !isFeatureEnabled(name); }
    bool isFeatureBlocked(const QString &name) const { return _blockedFeatures.contains(name); }
    // False for a null name.
    bool setFeatureState(const QString &name, bool enabled);
    bool setBlockedFeature(const QString &name, bool blocked);

    // Sets every switch of the dictionary (values read as booleans), without
    // announcing; true when at least one was set.
    bool loadProfileFromDictionary(const QVariantMap &dictionary);
    // Copies the switches into the dictionary, leaving out blocked features
    // unless asked to keep them.
    void saveProfileToDictionary(QVariantMap &dictionary, const Features &features, bool saveBlocked) const;

    void disableFeatureID(uint identifier) { _disabledFeatureIDs.insert(identifier); }
    bool isFeatureIDDisabled(uint identifier) const { return _disabledFeatureIDs.contains(identifier); }
    // Back to the advanced defaults, with no identifier disabled.
    void clearProfile();

    Features features() const { return _features; }
    QSet<QString> blockedFeatures() const { return _blockedFeatures; }
    QSet<uint> disabledFeatureIDs() const { return _disabledFeatureIDs; }
    int currentProfile() const { return _currentProfile; }
    void setCurrentProfile(int profile) { _currentProfile = profile; }

    // Whether the document uses what the current switches hide: a project
    // without "GanttView", an active filter without "Filter", bibliography
    // sources without "BibliographySources". False for no document.
    virtual bool isDisabledFeaturesUsedForDocument(KPDocumentNode *document) const;

    // The subclass's hooks: what a new manager loads, how switches are kept,
    // and the announcements around a change.
    virtual void initProfileManager();
    virtual bool saveProfile() { return true; }
    virtual void profileWillChange() { }
    virtual void profileDidChange() { }

private:
    Features _features;
    QSet<QString> _blockedFeatures;
    QSet<uint> _disabledFeatureIDs;
    int _currentProfile = 0;
};
