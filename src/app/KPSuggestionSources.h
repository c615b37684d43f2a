#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWidget;

// One source of word-completion suggestions: the built-in system source or
// one the user added. Its switch lives in its settings under "enabled".
// Stored as one flat dictionary: "uid", "name", "type" beside the settings.
struct KPSuggestionSource
{
    QString uid;
    QString name;
    QString type;
    QVariantMap settings;

    bool enable() const { return settings.value(QStringLiteral("enabled")).toBool(); }
    QVariantMap dictionary() const;
    // None for a type outside the four kinds. Also reads the nested record
    // of earlier versions ("settings" beside "uid", "name" and "type").
    static std::optional<KPSuggestionSource> fromDictionary(const QVariantMap &dictionary);
    bool operator==(const KPSuggestionSource &other) const = default;
};

// The user's ordered list of suggestion sources, kept in the user default
// "KPSuggestionSources". When none is stored the system source alone is
// there, switched on. Changing the list posts
// "SuggestionSourcesDidChangeNotification"; switching a source posts
// "KPSuggestionSourcePropertyDidChange". Nothing is stored until
// synchronize(), which the preferences window calls after each change.
//
//     KPSuggestionSources &sources = KPSuggestionSources::shared();
//     const int at = sources.addSourceWithType(QStringLiteral("XMLSuggestionSource"), 1);
//     sources.synchronize();
//
// The editors of the added kinds belong to the suggestion services; a kind
// is offered only once its editor is installed. Main thread only.
class KPSuggestionSources
{
public:
    static const QString SystemSourceUID; // "KPSuggestionSystem"
    static const QString SystemSourceType; // "KPSystemSuggestionSource"
    static const QString SourcesDidChangeNotification; // "SuggestionSourcesDidChangeNotification"
    static const QString SourcePropertyDidChangeNotification; // "KPSuggestionSourcePropertyDidChange"
    static const QString SourcesKey; // "KPSuggestionSources"

    static KPSuggestionSources &shared();

    // The sources the program ships ("SuggestionSamples/suggestionsources_at.xml"),
    // as stored dictionaries; read again on each call while the file is
    // missing or damaged. The first of a uid, or none.
    QList<QVariantMap> defaultSources();
    std::optional<QVariantMap> defSourceForUID(const QString &uid);

    // The kinds a user can add, and a kind's display name.
    static QStringList customSuggestionTypes();
    static QString nameForType(const QString &type);
    // The built-in source can be neither removed nor edited.
    static bool canRemoveSource(const QString &uid) { return uid != SystemSourceUID; }
    static bool canEditSource(const QString &uid) { return uid != SystemSourceUID; }

    const QList<KPSuggestionSource> &suggestionSources();
    int count() { return int(suggestionSources().size()); }
    bool isValidIndex(int index) { return index >= 0 && index < count(); }

    void removeSourceWithUID(const QString &uid);
    // A new source of the kind at the index (appended when the index is not
    // inside the list); answers its index.
    int addSourceWithType(const QString &type, int index);
    void replaceSourceAtIndex(int index, const KPSuggestionSource &source);
    void setEnable(int index, bool enable);
    // Forgets the list; it is read again on the next request.
    void reload();
    void synchronize();

    // A click on the source's check box: switches it, then switches the
    // system source on when no other source is left on, so suggestions
    // never all go.
    void toggleSourceAtIndex(int index);
    // Whether the check box of the source may be clicked: not the system
    // source's while it is the only one on.
    bool canToggleSourceAtIndex(int index);

    // Edits a copy of a source: the edited source, or none when the user
    // cancelled.
    using Editor = std::function<std::optional<KPSuggestionSource>(
        const KPSuggestionSource &source, QWidget *parent)>;
    void setEditorForType(const QString &type, Editor editor);
    bool hasEditorForType(const QString &type) const { return _editors.contains(type); }
    // The kinds a user can add now: those with an editor.
    QStringList addableTypes() const;
    // Runs the editor of the source's kind on a copy; a confirmed edit
    // replaces the source when it is still in the list. False when the kind
    // has no editor or the user cancelled.
    bool editSourceAtIndex(int index, QWidget *parent);

private:
    KPSuggestionSources() = default;
    void postListChange();

    std::optional<QList<KPSuggestionSource>> _sources;
    std::optional<QList<QVariantMap>> _defaultSources;
    QMap<QString, Editor> _editors;
};
