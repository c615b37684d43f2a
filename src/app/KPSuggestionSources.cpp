/*
 * Keeps the ordered list of suggestion sources in memory and moves it to and from the user
 * defaults. suggestionSources() fills _sources on the first request, completing short stored
 * entries from the shipped XML list, and the methods that search or index _sources first call it,
 * directly or through isValidIndex(). Changes to the list or to a switch post a notification but
 * store nothing; synchronize() writes the whole list out. Editors are plain callbacks kept by
 * type, so this code builds no dialogs itself.
 */
#include "app/KPSuggestionSources.h"

#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QUuid>
#include <QXmlStreamReader>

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

    // Rebuilt on each call, so the name is looked up in the bundle's strings at that moment; once
    // stored, it is read back from the defaults like any other name.
    KPSuggestionSource systemSource()
    {
        return { KPSuggestionSources::SystemSourceUID, ssTr("System"),
            KPSuggestionSources::SystemSourceType, { { QStringLiteral("enabled"), true } } };
    }

    const QString uidKey = QStringLiteral("uid");
    const QString nameKey = QStringLiteral("name");
    const QString typeKey = QStringLiteral("type");

    // Decides which stored records survive: fromDictionary() refuses a type that is empty or
    // outside these, and the entry is then left out of the list.
    bool isKnownType(const QString &type)
    {
        return type == KPSuggestionSources::SystemSourceType
            || KPSuggestionSources::customSuggestionTypes().contains(type);
    }

    // Accepts two spellings, both without regard to case: an element named after the list itself,
    // or a PSElist element whose type attribute gives the name without its ending. A PSElist of
    // type "properties" gives "properties.list" and so matches that list.
    bool isListNamed(const QXmlStreamReader &xml, QLatin1String list)
    {
        const QStringView name = xml.name();
        if (name.compare(QLatin1String("PSElist"), Qt::CaseInsensitive) == 0)
            return QString(xml.attributes().value(QLatin1String("type")) + QLatin1String(".list"))
                       .compare(list, Qt::CaseInsensitive)
                == 0;
        return name.compare(list, Qt::CaseInsensitive) == 0;
    }

    // One shipped source: the element's name is its type, the "p" elements
    // of its property list its settings, by name and text.
    QVariantMap readSourceElement(QXmlStreamReader &xml)
    {
        // The element's name goes in first, so a "p" element that is itself named "type" would
        // replace it.
        QVariantMap source { { typeKey, xml.name().toString() } };
        while (xml.readNextStartElement()) {
            if (!isListNamed(xml, QLatin1String("properties.list"))) {
                // Moves the reader past the end of the unwanted element; without it the next
                // readNextStartElement() would step into that element's children.
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("p")) {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    // Values stay text, switches too. enable() relies on QVariant's conversion,
                    // where an empty string, "0" and "false" are false and other text is true.
                    source.insert(attributes.value(QLatin1String("n")).toString(),
                        attributes.value(QLatin1String("v")).toString());
                }
                xml.skipCurrentElement();
            }
        }
        return source;
    }

    // None means the file could not be opened, has another root, holds no source list or is
    // malformed; an empty list means the source list is there without entries. defaultSources()
    // keeps the second answer but tries again after the first.
    std::optional<QList<QVariantMap>> readDefaultSources(const QString &path)
    {
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QXmlStreamReader xml(&file);
        if (!xml.readNextStartElement() || xml.name() != QLatin1String("TQDocument3"))
            return std::nullopt;
        std::optional<QList<QVariantMap>> found;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("SuggestionManager")) {
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("AvailableSuggestionSources.list")) {
                    xml.skipCurrentElement();
                    continue;
                }
                // The last list counts.
                QList<QVariantMap> sources;
                while (xml.readNextStartElement()) {
                    QVariantMap source = readSourceElement(xml);
                    // A source without a uid is numbered by its place, counted from 1: the third
                    // entry is met when two are in the list and gets "3". Short stored entries
                    // find their source by uid, so reordering such entries in the file would point
                    // them at other sources.
                    if (!source.contains(uidKey))
                        source.insert(uidKey, QString::number(sources.size() + 1));
                    sources.append(source);
                }
                found = sources;
            }
        }
        // An error met while reading, even past a complete list, throws away what was found, so a
        // damaged file does not pass for a shorter one.
        if (xml.hasError())
            return std::nullopt;
        return found;
    }

} // namespace suggestionsourcesdetail
} // namespace

using namespace suggestionsourcesdetail;

QVariantMap KPSuggestionSource::dictionary() const
{
    // The settings go in first so that the three identity keys win over settings of the same name.
    QVariantMap flat = settings;
    flat.insert(uidKey, uid);
    flat.insert(nameKey, name);
    flat.insert(typeKey, type);
    return flat;
}

std::optional<KPSuggestionSource> KPSuggestionSource::fromDictionary(const QVariantMap &dictionary)
{
    const QString type = dictionary.value(typeKey).toString();
    if (!isKnownType(type))
        return std::nullopt;
    const QString nested = QStringLiteral("settings");
    // In the flat form the whole record serves as settings, so the identity keys are taken out
    // below; left in, they would be held twice, as members and as settings.
    QVariantMap settings
        = dictionary.contains(nested) ? dictionary.value(nested).toMap() : dictionary;
    for (const QString &key : { uidKey, nameKey, typeKey })
        settings.remove(key);
    QString uid = dictionary.value(uidKey).toString();
    // A record without a uid gets a new one at each reading; it lasts only once the list is
    // synchronized.
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return KPSuggestionSource { uid, dictionary.value(nameKey).toString(), type, settings };
}

KPSuggestionSources &KPSuggestionSources::shared()
{
    static KPSuggestionSources sources;
    return sources;
}

// The order here is also the order in which addableTypes() answers.
QStringList KPSuggestionSources::customSuggestionTypes()
{
    return { QStringLiteral("ZIPXMLSuggestionSource"), QStringLiteral("XMLSuggestionSource"),
        QStringLiteral("InternetSuggestionSource") };
}

// A type without a display name is answered as it stands. addSourceWithType() uses the result as
// the new source's first name.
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
            QVariantMap dictionary = entry.toMap();
            // A short entry (a uid and a switch) names a shipped source and
            // takes the rest from it.
            if (dictionary.size() <= 2) {
                if (const auto shipped = defSourceForUID(dictionary.value(uidKey).toString())) {
                    // Stored values win, as only missing keys are copied: an entry with uid "2"
                    // and "enabled" false stays off even when the shipped source is on.
                    for (auto it = shipped->cbegin(); it != shipped->cend(); ++it) {
                        if (!dictionary.contains(it.key()))
                            dictionary.insert(it.key(), it.value());
                    }
                }
            }
            if (const auto source = KPSuggestionSource::fromDictionary(dictionary))
                read.append(*source);
        }
        _sources = read;
        if (stored.isEmpty()) {
            // _sources has to be set before synchronize(), which calls suggestionSources() again;
            // while it held nothing, that call would come back here without end.
            _sources = QList<KPSuggestionSource> { systemSource() };
            synchronize();
        }
    }
    return *_sources;
}

QList<QVariantMap> KPSuggestionSources::defaultSources()
{
    if (!_defaultSources)
        _defaultSources = readDefaultSources(
            platform::Bundle::main().pathForResource(QStringLiteral("suggestionsources_at"),
                QStringLiteral("xml"), QStringLiteral("SuggestionSamples")));
    return _defaultSources.value_or(QList<QVariantMap> {});
}

std::optional<QVariantMap> KPSuggestionSources::defSourceForUID(const QString &uid)
{
    for (const QVariantMap &source : defaultSources()) {
        if (source.value(uidKey).toString() == uid)
            return source;
    }
    return std::nullopt;
}

void KPSuggestionSources::postListChange()
{
    platform::NotificationCenter::defaultCenter().post(SourcesDidChangeNotification, this);
}

void KPSuggestionSources::removeSourceWithUID(const QString &uid)
{
    // Called for its effect: it fills _sources, which is dereferenced below.
    suggestionSources();
    const auto found = std::find_if(_sources->begin(), _sources->end(),
        [&uid](const KPSuggestionSource &source) { return source.uid == uid; });
    // An unknown uid leaves the list alone and posts nothing.
    if (found == _sources->end())
        return;
    _sources->erase(found);
    postListChange();
}

int KPSuggestionSources::addSourceWithType(const QString &type, int index)
{
    suggestionSources();
    KPSuggestionSource source { QUuid::createUuid().toString(QUuid::WithoutBraces),
        nameForType(type), type, { { QStringLiteral("enabled"), false } } };
    // In a list of three, index 1 inserts before the second source, while -1 and 3 both append at
    // 3.
    const int at = index >= 0 && index < _sources->size() ? index : int(_sources->size());
    _sources->insert(at, source);
    postListChange();
    return at;
}

// The record is replaced whole, its uid included; an index outside the list is ignored without a
// notification.
void KPSuggestionSources::replaceSourceAtIndex(int index, const KPSuggestionSource &source)
{
    if (!isValidIndex(index))
        return;
    (*_sources)[index] = source;
    postListChange();
}

void KPSuggestionSources::setEnable(int index, bool enable)
{
    // A switch that already has the wanted value returns here, so observers hear only of real
    // changes.
    if (!isValidIndex(index) || (*_sources)[index].enable() == enable)
        return;
    (*_sources)[index].settings.insert(QStringLiteral("enabled"), enable);
    platform::NotificationCenter::defaultCenter().post(SourcePropertyDidChangeNotification, this,
        { { QStringLiteral("uid"), (*_sources)[index].uid } });
}

// Changes not yet synchronized are lost. The list is dropped before the post, so an observer that
// asks for it gets the stored state.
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
    // Counted after the switch. If the only other source has just gone off, the system source
    // comes on; if the system source was switched off while alone, it goes straight back on.
    // isValidIndex() has filled _sources by now, even for an index it refuses.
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
    // The system source's own switch plays no part: while another source is on, its box may be
    // clicked in either direction.
    return std::any_of(_sources->cbegin(), _sources->cend(), [](const KPSuggestionSource &source) {
        return source.uid != SystemSourceUID && source.enable();
    });
}

void KPSuggestionSources::setEditorForType(const QString &type, Editor editor)
{
    // An empty function takes the kind's editor away, and addableTypes() then stops offering the
    // kind.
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
    // A copy, because the list may change while the editor runs and a reference into it could then
    // dangle.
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
