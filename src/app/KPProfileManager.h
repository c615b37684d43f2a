#pragma once

#include "app/QNProfileManager.h"

#include <QString>

// The program's skill-level profile: the switches are kept in the user
// default "KPUserProfileKey" (every feature not blocked) by saveProfile(), a
// change is announced with KPProfileWillChangeNotification and
// KPProfileDidChangeNotification (object: the manager) on the default
// notification centre, and document layouts map to the features that offer
// them. Main thread only.
class KPProfileManager : public QNProfileManager
{
public:
    static const QString KPProfileWillChangeNotificationName; // "KPProfileWillChangeNotification"
    static const QString KPProfileDidChangeNotificationName; // "KPProfileDidChangeNotification"
    static const QString KPUserProfileKey; // "KPUserProfileKey"

    // Loads the stored switches over the advanced defaults; nothing stored
    // gives the advanced profile.
    KPProfileManager();

    // Made on first use, kept for the run.
    static KPProfileManager &sharedManager();

    void initProfileManager() override;
    bool saveProfile() override;
    void profileWillChange() override;
    void profileDidChange() override;
    // The base check, or a legend with entries while "Legend" is off.
    bool isDisabledFeaturesUsedForDocument(KPDocumentNode *document) const override;

    // Null for a layout with no feature of its own (always available).
    static QString featureNameForLayoutTag(int tag);
    static QString featureNameForLayoutType(int type);
    bool isLayoutTagAvailable(int tag) const { return isFeatureEnabled(featureNameForLayoutTag(tag)); }
    bool isLayoutTypeAvailable(int type) const { return isFeatureEnabled(featureNameForLayoutType(type)); }

    // The profile's name from the string table; null above custom.
    static QString localizedProfileName(int profile);
};
