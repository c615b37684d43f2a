#include "app/KPSuggestionSources.h"

#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QUuid>

const QString KPSuggestionSources::SystemSourceUID = QStringLiteral("KPSuggestionSystem");
const QString KPSuggestionSources::SystemSourceType = QStringLiteral("KPSystemSuggestionSource");
const QString KPSuggestionSources::SourcesDidChangeNotification
    = QStringLiteral("SuggestionSourcesDidChangeNotification");
const QString KPSuggestionSources::SourcePropertyDidChangeNotification
    = QStringLiteral("KPSuggestionSourcePropertyDidChange");
const QString KPSuggestionSources::SourcesKey = QStringLiteral("KPSuggestionSources");

namespace {
namespace suggestionsourcesdetail {

    QString ssTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    KPSuggestionSource systemSource()
    {
        return { KPSuggestionSources::SystemSourceUID, ssTr("System"),
            KPSuggestionSources::SystemSourceType, { { QStringLiteral("enabled"), true } } };
    }

} // namespace suggestionsourcesdetail
} // namespace

using namespace suggestionsourcesdetail;

QVariantMap KPSuggestionSource::dictionary() const
{
    return { { QStringLiteral("uid"), uid }, { QStringLiteral("name"), name },
        { QStringLiteral("type"), type }, { QStringLiteral("settings"), settings } };
}

KPSuggestionSource KPSuggestionSource::fromDictionary(const QVariantMap &dictionary)
{
    return { dictionary.value(QStringLiteral("uid")).toString(),
        dictionary.value(QStringLiteral("name")).toString(),
        dictionary.value(QStringLiteral("type")).toString(),
        dictionary.value(QStringLiteral("settings")).toMap() };
}

KPSuggestionSources &KPSuggestionSources::shared()
{
    static KPSuggestionSources sources;
    return sources;
}

QStringList KPSuggestionSources::customSuggestionTypes()
{
    return { QStringLiteral("ZIPXMLSuggestionSource"), QStringLiteral("XMLSuggestionSource"),
        QStringLiteral("InternetSuggestionSource") };
}

QString KPSuggestionSources::nameForType(const QString &type)
{
    if (type == QLatin1String("ZIPXMLSuggestionSource"))
        return ssTr("Zipped XML Word List");
    if (type == QLatin1String("XMLSuggestionSource"))
        return ssTr("XML Word List");
    if (type == QLatin1String("InternetSuggestionSource"))
        return ssTr("Internet Word List");
    if (type == SystemSourceType)
        return ssTr("System");
    return type;
}

const QList<KPSuggestionSource> &KPSuggestionSources::suggestionSources()
{
    if (!_sources) {
        QList<KPSuggestionSource> read;
        const QVariantList stored = platform::UserDefaults::standard().array(SourcesKey);
        for (const QVariant &entry : stored) {
            KPSuggestionSource source = KPSuggestionSource::fromDictionary(entry.toMap());
            // An entry without an identity cannot be told apart: dropped.
            if (!source.uid.isEmpty())
                read.append(source);
        }
        if (read.isEmpty())
            read.append(systemSource());
        _sources = read;
    }
    return *_sources;
}

void KPSuggestionSources::postListChange()
{
    platform::NotificationCenter::defaultCenter().post(SourcesDidChangeNotification, this);
}

void KPSuggestionSources::removeSourceWithUID(const QString &uid)
{
    suggestionSources();
    const auto found = std::find_if(_sources->begin(), _sources->end(),
        [&uid](const KPSuggestionSource &source) { return source.uid == uid; });
    if (found == _sources->end())
        return;
    _sources->erase(found);
    postListChange();
}

int KPSuggestionSources::addSourceWithType(const QString &type, int index)
{
    suggestionSources();
    KPSuggestionSource source { QUuid::createUuid().toString(QUuid::WithoutBraces), nameForType(type),
        type, { { QStringLiteral("enabled"), true } } };
    const int at = index >= 0 && index < _sources->size() ? index : int(_sources->size());
    _sources->insert(at, source);
    postListChange();
    return at;
}

void KPSuggestionSources::replaceSourceAtIndex(int index, const KPSuggestionSource &source)
{
    if (!isValidIndex(index))
        return;
    (*_sources)[index] = source;
    postListChange();
}

void KPSuggestionSources::setEnable(int index, bool enable)
{
    if (!isValidIndex(index) || (*_sources)[index].enable() == enable)
        return;
    (*_sources)[index].settings.insert(QStringLiteral("enabled"), enable);
    platform::NotificationCenter::defaultCenter().post(SourcePropertyDidChangeNotification, this,
        { { QStringLiteral("uid"), (*_sources)[index].uid } });
}

void KPSuggestionSources::reload()
{
    _sources.reset();
    postListChange();
}

void KPSuggestionSources::synchronize()
{
    QVariantList stored;
    for (const KPSuggestionSource &source : suggestionSources())
        stored.append(source.dictionary());
    platform::UserDefaults::standard().setObject(SourcesKey, stored);
}

void KPSuggestionSources::toggleSourceAtIndex(int index)
{
    if (isValidIndex(index))
        setEnable(index, !(*_sources)[index].enable());
    const bool otherOn = std::any_of(_sources->cbegin(), _sources->cend(),
        [](const KPSuggestionSource &source) {
            return source.uid != SystemSourceUID && source.enable();
        });
    if (otherOn)
        return;
    for (int i = 0; i < _sources->size(); ++i) {
        if ((*_sources)[i].uid == SystemSourceUID)
            setEnable(i, true);
    }
}

bool KPSuggestionSources::canToggleSourceAtIndex(int index)
{
    if (!isValidIndex(index))
        return false;
    if ((*_sources)[index].uid != SystemSourceUID)
        return true;
    return std::any_of(_sources->cbegin(), _sources->cend(), [](const KPSuggestionSource &source) {
        return source.uid != SystemSourceUID && source.enable();
    });
}

void KPSuggestionSources::setEditorForType(const QString &type, Editor editor)
{
    if (editor)
        _editors.insert(type, std::move(editor));
    else
        _editors.remove(type);
}

QStringList KPSuggestionSources::addableTypes() const
{
    QStringList types;
    for (const QString &type : customSuggestionTypes()) {
        if (hasEditorForType(type))
            types << type;
    }
    return types;
}

bool KPSuggestionSources::editSourceAtIndex(int index, QWidget *parent)
{
    if (!isValidIndex(index))
        return false;
    const KPSuggestionSource copy = (*_sources)[index];
    const auto editor = _editors.constFind(copy.type);
    if (editor == _editors.cend() || !canEditSource(copy.uid))
        return false;
    const std::optional<KPSuggestionSource> edited = (*editor)(copy, parent);
    // The list may have changed while the editor ran: the edit lands only
    // on the source it was made from.
    if (!edited || !isValidIndex(index) || (*_sources)[index].uid != copy.uid)
        return false;
    replaceSourceAtIndex(index, *edited);
    return true;
}
