/*
 * Reads and writes a page template's settings through text keys. A table built once gives each key
 * a getter, a setter and an optional guard, which work on a Parts looked up for that one call.
 * setValue records the value in the caller's map, then applies it to the template if there is a
 * generator and the guard agrees, with change signals around both steps. A new generator or a new
 * map makes applyCustomizations replay the recorded values through setValue. Reading goes to the
 * template, not to the map.
 */
#include "html/template/KPHTMLTemplateOptions.h"

#include "foundation/graphics/ColorStrings.h"
#include "foundation/text/QNFontAttributes.h"
#include "html/template/KPItemDefs.h"
#include "html/ui/KPEHTButtonsDrawer.h"

#include <QColor>
#include <QImage>

namespace htmloptionsdetail {

const QString kPrefix = QStringLiteral("HTMLTemplateOption_");
// Marks a recorded text as a colour. setValue writes it and applyCustomizations looks for it, so
// changing it would make colours recorded earlier come back as plain text.
const QString kColorPrefix = QStringLiteral("NSColor::");

// The members the keys reach, found afresh for every use.
struct Parts
{
    explicit Parts(const KPPageDefinitionGenerator *generator)
    {
        // Whatever is missing stays null. The pointers are borrowed from the page, so a Parts must
        // not be kept beyond the call it was made for.
        page = generator ? generator->page() : nullptr;
        if (!page)
            return;
        top = page->topBar();
        left = page->leftBar();
        area = page->contentArea();
        if (top) {
            title = qobject_cast<KPTextDef *>(top->childItemAtIndex(0));
            topGroup = qobject_cast<KPPageItemGroupDef *>(top->childItemAtIndex(1));
        }
        if (left) {
            // The same side bar child is tried as three kinds. A cast that does not fit gives
            // null, and that turns off the keys of that kind.
            sideGroup = qobject_cast<KPPageItemGroupDef *>(left->childItemAtIndex(1));
            levelList = qobject_cast<KPLevelListDef *>(left->childItemAtIndex(1));
            treeList = qobject_cast<KPTreeListDef *>(left->childItemAtIndex(1));
        }
    }
    static KPLinkDef *linksOf(KPPageItemGroupDef *group)
    {
        // Link colours are read and set on the group's definition item, the model its items are
        // copied from.
        return group ? qobject_cast<KPLinkDef *>(group->childItemDefinitionObject()) : nullptr;
    }

    KPPageDef *page = nullptr;
    KPBarDef *top = nullptr;
    KPBarDef *left = nullptr;
    KPContentAreaDef *area = nullptr;
    KPTextDef *title = nullptr;
    KPPageItemGroupDef *topGroup = nullptr;
    KPPageItemGroupDef *sideGroup = nullptr;
    KPLevelListDef *levelList = nullptr;
    KPTreeListDef *treeList = nullptr;
};

// A flag as a stored value gives it: numbers by value, texts as their
// leading "y", "t" or non-zero digit say.
bool flagValue(const QVariant &value)
{
    // Texts are not left to QVariant::toBool, which takes "no" as true. Here " Yes", "true" and
    // "1" are true, while "no", "0", "on" and an empty text are false.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text.isEmpty())
            return false;
        const QChar first = text.at(0);
        return first == QLatin1Char('y') || first == QLatin1Char('t')
               || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
    }
    return value.toBool();
}

QColor colorValue(const QVariant &value)
{
    // A text must come without the NSColor:: mark; applyCustomizations cuts it off beforehand.
    if (value.canConvert<QColor>() && value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    return NSColorFromString(value.toString());
}

QVariant fontAttributes(const KPTemplateFont &font)
{
    return QNFontAttributes::attributesFromFont(font.qfont());
}

KPTemplateFont templateFont(const QVariant &value)
{
    const QFont font = QNFontAttributes::fontFromAttributes(value.toMap(), QFont());
    KPTemplateFont result;
    result.family = font.family();
    // Fractions are cut off, so 10.5 points become 10.
    result.pointSize = int(font.pointSizeF() > 0 ? font.pointSizeF() : font.pointSize());
    // Qt 6 weights use the same scale as Windows, where 400 is normal and 700 is bold. Underlining
    // is not carried over here; it has keys of its own.
    result.weight = KPTemplateFont::weightFromWindows(font.weight());
    result.italic = font.italic();
    return result;
}

} // namespace htmloptionsdetail

using namespace htmloptionsdetail;

// A setter with a guard may use its target unchecked, because setValue asks the guard first. An
// entry with an empty guard has its setter called whenever there is a generator, so that setter
// must check for a missing target itself.
struct KPHTMLTemplateOptions::Option
{
    std::function<QVariant(const Parts &, const KPHTMLTemplateOptions &)> get;
    std::function<void(const Parts &, const QVariant &)> set;
    // Guarded keys change nothing, silently, without their target.
    std::function<bool(const Parts &)> guard;
};

const KPHTMLTemplateOptions::Option *KPHTMLTemplateOptions::option(const QString &key) const
{
    using P = const Parts &;
    using V = const QVariant &;
    // Built on the first call and shared by every instance, so the entries hold no instance: the
    // getters receive it as an argument. The stored lambdas may capture by value only, since add
    // and the other helpers are gone once the table is built.
    static const QHash<QString, Option> table = [] {
        QHash<QString, Option> t;
        const auto add = [&t](const char *name, Option entry) { t.insert(kPrefix + QLatin1String(name), entry); };
        // Read-only keys: nothing to change, no one to tell.
        const auto none = [](P, V) {};
        // With this guard setValue skips setter and delegate, but still records the value and
        // emits its signals.
        const auto never = [](P) { return false; };
        // Page and site.
        add("EnableHomeButton", {[](P, const KPHTMLTemplateOptions &o) {
                return QVariant(o._generator && o._generator->determineTemplateType() < 3);
            }, none, never});
        // The number's low byte decides: 1 is on, 0 and 256 are off. A text such as "yes" converts
        // to 0 and so means off, unlike with the keys that use flagValue. Without a page the
        // getter gives an invalid variant.
        add("IncludeHomeButton", {[](P p, auto &) { return p.page ? QVariant(p.page->showHomeButton()) : QVariant(); },
                                  [](P p, V v) { if (p.page) p.page->setShowHomeButton(quint8(v.toInt()) != 0); }, {}});
        add("IncludeSiteMapButton", {[](P p, auto &) { return p.page ? QVariant(p.page->showSiteMapButton()) : QVariant(); },
                                     [](P p, V v) { if (p.page) p.page->setShowSiteMapButton(quint8(v.toInt()) != 0); }, {}});
        add("IncludeYouAreHereButton", {[](P p, auto &) { return p.area ? QVariant(p.area->showWhereAmILocator()) : QVariant(); },
                                        [](P p, V v) { if (p.area) p.area->setShowWhereAmILocator(quint8(v.toInt()) != 0); }, {}});
        add("SiteMetadataDescription", {[](P p, auto &) { return p.page ? QVariant(p.page->siteDescriptionMetaData()) : QVariant(); },
                                        [](P p, V v) { if (p.page) p.page->setSiteDescriptionMetaData(v.toString()); }, {}});
        add("SiteMetadataKeywords", {[](P p, auto &) { return p.page ? QVariant(p.page->siteKeywordsMetaData()) : QVariant(); },
                                     [](P p, V v) { if (p.page) p.page->setSiteKeywordsMetaData(v.toString()); }, {}});
        // Top bar.
        add("TopBarTitleFont", {[](P p, auto &) { return p.title ? fontAttributes(p.title->font()) : QVariant(); },
                                [](P p, V v) { if (p.title) p.title->setFont(templateFont(v)); }, {}});
        add("TopBarTitleColor", {[](P p, auto &) { return p.title ? QVariant(p.title->textColor()) : QVariant(); },
                                 [](P p, V v) { if (p.title) p.title->setTextColor(colorValue(v)); }, {}});
        add("TopBarSameTitleOnAllPages", {[](P p, auto &) { return QVariant(p.title && p.title->textIsFixed()); },
                                          [](P p, V v) { if (p.title) p.title->setTextIsFixed(flagValue(v)); }, {}});
        add("TopBarContentOfTheSameTitleOnAllPages", {[](P p, auto &) { return p.title ? QVariant(p.title->text()) : QVariant(); },
                                                      [](P p, V v) { if (p.title) p.title->setText(v.toString(), true); }, {}});
        // Registers the same three keys for either bar. The bar is passed as a pointer to a member
        // of Parts, so it is looked up in the Parts of each call and not fixed while the table is
        // built.
        const auto barKeys = [&add](const char *background, const char *useImage, const char *imagePath,
                                    KPBarDef *Parts::*bar) {
            add(background, {[bar](P p, auto &) { return p.*bar ? QVariant((p.*bar)->backgroundColor()) : QVariant(); },
                             [bar](P p, V v) { if (p.*bar) (p.*bar)->setBackgroundColor(colorValue(v)); }, {}});
            add(useImage, {[bar](P p, auto &) { return QVariant(p.*bar && (p.*bar)->hasBackgroundImage()); },
                           [bar](P p, V v) { if (p.*bar) (p.*bar)->useBackgroundImage(flagValue(v)); }, {}});
            add(imagePath, {[bar](P p, const KPHTMLTemplateOptions &o) {
                                // A bar is found only through the generator's page, so the
                                // generator exists whenever the bar does. The getter gives the
                                // full path, while the setter hands on the text as it comes.
                                return p.*bar ? QVariant(o._generator->makeFullImagePath((p.*bar)->backgroundImage())) : QVariant();
                            },
                            [bar](P p, V v) { if (p.*bar) (p.*bar)->setBackgroundImage(v.toString()); }, {}});
        };
        barKeys("TopBarBackgroundColor", "TopBarUseBackgroundImage", "TopBarBackgroundImagePath", &Parts::top);
        barKeys("SideBarBackgroundColor", "SideBarUseBackgroundImage", "SideBarBackgroundImagePath", &Parts::left);
        // Link groups of both bars.
        const auto linkKeys = [&add](const char *normal, const char *pressed, const char *hovered,
                                     KPPageItemGroupDef *Parts::*group) {
            // The guard asks only for the group. Its definition item may still be something other
            // than a link, so getter and setter check linksOf as well.
            const auto guard = [group](P p) { return p.*group != nullptr; };
            using Getter = const QColor &(KPLinkDef::*)() const;
            using Setter = void (KPLinkDef::*)(const QColor &);
            const auto colourKey = [&](const char *name, Getter get, Setter set) {
                add(name, {[group, get](P p, auto &) {
                               const KPLinkDef *links = Parts::linksOf(p.*group);
                               return links ? QVariant((links->*get)()) : QVariant();
                           },
                           [group, set](P p, V v) {
                               if (KPLinkDef *links = Parts::linksOf(p.*group))
                                   (links->*set)(colorValue(v));
                           }, guard});
            };
            colourKey(normal, &KPLinkDef::textColor, &KPLinkDef::setTextColor);
            colourKey(pressed, &KPLinkDef::pressedTextColor, &KPLinkDef::setPressedTextColor);
            colourKey(hovered, &KPLinkDef::hoveredTextColor, &KPLinkDef::setHoveredTextColor);
        };
        linkKeys("TopBarLinksTextColorNormal", "TopBarLinksTextColorPressed", "TopBarLinksTextColorHovered", &Parts::topGroup);
        linkKeys("SideBarLinksColorNormal", "SideBarLinksColorPressed", "SideBarLinksColorHovered", &Parts::sideGroup);
        // The setter uses the group unchecked and relies on the guard; the getter runs without one
        // and gives false when there is no group.
        add("TopBarLinksMakeAllLinksSameWidth",
            {[](P p, auto &) { return QVariant(p.topGroup && p.topGroup->makeAllChildItemsSameWidth()); },
             [](P p, V v) { p.topGroup->setMakeAllChildItemsSameWidth(flagValue(v)); },
             [](P p) { return p.topGroup != nullptr; }});
        // Level list.
        const auto level = [](P p) { return p.levelList != nullptr; };
        add("SideBarLevelListNumberOfLevels", {[](P p, auto &) { return QVariant(p.levelList ? p.levelList->maxLevels() : 0); },
                                               [](P p, V v) { p.levelList->setMaxLevels(v.toInt()); }, level});
        // Setting writes one font to every level, while reading asks level 0 alone. If the levels
        // differ in the template, the value read does not speak for the others.
        add("SideBarLevelListFont", {[](P p, auto &) { return p.levelList ? fontAttributes(p.levelList->fontForLevel(0)) : QVariant(); },
                                     [](P p, V v) {
                                         const KPTemplateFont font = templateFont(v);
                                         for (int l = 0; l < KPLevelListDef::kLevels; ++l)
                                             p.levelList->setFont(font, l);
                                     }, level});
        add("SideBarLevelListColorNormal", {[](P p, auto &) { return p.levelList ? QVariant(p.levelList->textColor()) : QVariant(); },
                                            [](P p, V v) { p.levelList->setTextColor(colorValue(v)); }, level});
        add("SideBarLevelListColorPressed", {[](P p, auto &) { return p.levelList ? QVariant(p.levelList->pressedTextColor()) : QVariant(); },
                                             [](P p, V v) { p.levelList->setPressedTextColor(colorValue(v)); }, level});
        add("SideBarLevelListColorHovered", {[](P p, auto &) { return p.levelList ? QVariant(p.levelList->hoveredTextColor()) : QVariant(); },
                                             [](P p, V v) { p.levelList->setHoveredTextColor(colorValue(v)); }, level});
        // Tree list.
        const auto tree = [](P p) { return p.treeList != nullptr; };
        add("SideBarTreeListFont", {[](P p, auto &) { return p.treeList ? fontAttributes(p.treeList->font()) : QVariant(); },
                                    [](P p, V v) { p.treeList->setFont(templateFont(v)); }, tree});
        add("SideBarTreeListFontUnderline", {[](P p, auto &) { return QVariant(p.treeList && p.treeList->fontUnderline()); },
                                             [](P p, V v) { p.treeList->setFontUnderline(flagValue(v)); }, tree});
        add("SideBarTreeListColor", {[](P p, auto &) { return p.treeList ? QVariant(p.treeList->textColor()) : QVariant(); },
                                     [](P p, V v) { p.treeList->setTextColor(colorValue(v)); }, tree});
        // Content area.
        add("ContentAreaBackgroundColor", {[](P p, auto &) { return p.area ? QVariant(p.area->backgroundColor()) : QVariant(); },
                                           [](P p, V v) { if (p.area) p.area->setBackgroundColor(colorValue(v)); }, {}});
        add("ContentAreaUseBackgroundImage", {[](P p, auto &) { return QVariant(p.area && p.area->useBackgroundImage()); },
                                              [](P p, V v) { if (p.area) p.area->setUseBackgroundImage(flagValue(v)); }, {}});
        add("ContentAreaBackgroundImagePath", {[](P p, const KPHTMLTemplateOptions &o) {
                                                   return p.area ? QVariant(o._generator->makeFullImagePath(p.area->backgroundImage())) : QVariant();
                                               },
                                               [](P p, V v) { if (p.area) p.area->setBackgroundImage(v.toString()); }, {}});
        add("ContentAreaImagePlacement", {[](P p, auto &) { return QVariant(p.area ? p.area->backgroundImagePlacement() : 0); },
                                          [](P p, V v) { if (p.area) p.area->setBackgroundImagePlacement(v.toInt()); }, {}});
        using AreaGet = bool (KPContentAreaDef::*)() const;
        using AreaSet = void (KPContentAreaDef::*)(bool);
        // The key speaks of hypertext and the member of buttons, so the flag is turned round both
        // ways: setting "yes" stores false, which reads back as true. Without an area the getter
        // gives false, not the inverse of a missing flag.
        const auto inverse = [&add](const char *name, AreaGet get, AreaSet set) {
            add(name, {[get](P p, auto &) { return QVariant(p.area && !(p.area->*get)()); },
                       [set](P p, V v) { if (p.area) (p.area->*set)(!flagValue(v)); }, {}});
        };
        inverse("ContentAreaLinkTypePlaceBranchConnectionsOnHypertext", &KPContentAreaDef::placeBranchConnectionsOnButtons,
                &KPContentAreaDef::setPlaceBranchConnectionsOnButtons);
        inverse("ContentAreaLinkTypePlaceSoundsOnHypertext", &KPContentAreaDef::placeSoundOnButtons,
                &KPContentAreaDef::setPlaceSoundOnButtons);
        inverse("ContentAreaLinkTypePlaceTextDocumentsOnHypertext", &KPContentAreaDef::placeTextDocumentsOnButtons,
                &KPContentAreaDef::setPlaceTextDocumentsOnButtons);
        add("ContentAreaLinkStyleHypertextFont", {[](P p, auto &) { return p.area ? fontAttributes(p.area->linkDefinitionObject()->font()) : QVariant(); },
                                                  [](P p, V v) { if (p.area && p.area->linkDefinitionObject()) p.area->linkDefinitionObject()->setFont(templateFont(v)); }, {}});
        add("ContentAreaLinkStyleHypertextUnderline", {[](P p, auto &) { return QVariant(p.area && p.area->linkDefinitionObject() && p.area->linkDefinitionObject()->fontUnderline()); },
                                                       [](P p, V v) { if (p.area && p.area->linkDefinitionObject()) p.area->linkDefinitionObject()->setFontUnderline(flagValue(v)); }, {}});
        using LinkGet = const QColor &(KPLinkDef::*)() const;
        using LinkSet = void (KPLinkDef::*)(const QColor &);
        const auto areaColour = [&add](const char *name, LinkGet get, LinkSet set) {
            add(name, {[get](P p, auto &) {
                           // The area may lack a link definition, so both steps are checked before
                           // the colour is touched.
                           KPLinkDef *link = p.area ? p.area->linkDefinitionObject() : nullptr;
                           return link ? QVariant((link->*get)()) : QVariant();
                       },
                       [set](P p, V v) {
                           if (KPLinkDef *link = p.area ? p.area->linkDefinitionObject() : nullptr)
                               (link->*set)(colorValue(v));
                       }, {}});
        };
        areaColour("ContentAreaLinkStyleHypertextColorNormal", &KPLinkDef::textColor, &KPLinkDef::setTextColor);
        areaColour("ContentAreaLinkStyleHypertextColorPressed", &KPLinkDef::pressedTextColor, &KPLinkDef::setPressedTextColor);
        areaColour("ContentAreaLinkStyleHypertextColorHovered", &KPLinkDef::hoveredTextColor, &KPLinkDef::setHoveredTextColor);
        add("ContentAreaButtonTypeFilePath", {[](P p, auto &) {
                                                  if (!p.area)
                                                      return QVariant();
                                                  // With no file chosen, the first name the drawer
                                                  // knows stands in, and without names the result is
                                                  // an invalid variant. The preview and index keys
                                                  // read this key and so get the same default.
                                                  if (p.area->btnFile())
                                                      return QVariant(*p.area->btnFile());
                                                  const QStringList names = KPEHTButtonsDrawer::sharedButtonsDrawer().buttonNames();
                                                  return names.isEmpty() ? QVariant() : QVariant(names.first());
                                              },
                                              [](P p, V v) { if (p.area) p.area->setBtnFile(v.toString()); }, {}});
        add("ContentAreaButtonStylePreview", {[](P, const KPHTMLTemplateOptions &o) {
                                                  // This looks up another key in the same table. It
                                                  // works because getters run only after the table is
                                                  // complete; a lookup while it is being built would
                                                  // enter its own initialisation.
                                                  const QString file = o.valueForKey(kPrefix + QStringLiteral("ContentAreaButtonTypeFilePath")).toString();
                                                  return QVariant(KPEHTButtonsDrawer::sharedButtonsDrawer().drawButton(file, QStringLiteral("Button"), 100, 0));
                                              }, none, never});
        add("ContentAreaButtonStylesIndex", {[](P, const KPHTMLTemplateOptions &o) {
                                                 const QString file = o.valueForKey(kPrefix + QStringLiteral("ContentAreaButtonTypeFilePath")).toString();
                                                 // indexOf gives -1 for a file the drawer does not
                                                 // know, which is shown as index 0. Writing this key
                                                 // is handled in setValue, which turns the index into
                                                 // a file name.
                                                 return QVariant(int(qMax<qsizetype>(0, KPEHTButtonsDrawer::sharedButtonsDrawer().buttonNames().indexOf(file))));
                                             }, none, never});
        add("ContentAreaButtonStylesCount", {[](P, auto &) { return QVariant(int(KPEHTButtonsDrawer::sharedButtonsDrawer().buttonNames().size())); },
                                             none, never});
        return t;
    }();
    const auto it = table.constFind(key);
    // The table does not change after it is built, so the pointer stays valid. Null means an
    // unknown key.
    return it == table.cend() ? nullptr : &*it;
}

KPHTMLTemplateOptions::KPHTMLTemplateOptions(std::shared_ptr<KPPageDefinitionGenerator> generator)
    : _generator(std::move(generator))
{
}

KPHTMLTemplateOptions::~KPHTMLTemplateOptions() = default;

void KPHTMLTemplateOptions::setPageDefGenerator(const std::shared_ptr<KPPageDefinitionGenerator> &generator)
{
    if (generator == _generator)
        return;
    // The generator is stored first, because the replay writes to the template through it.
    _generator = generator;
    applyCustomizations();
}

void KPHTMLTemplateOptions::setCustomizedOptions(QVariantMap *options)
{
    if (options == _customized)
        return;
    // The map stays the caller's: it is written to by setValue and must live until another one, or
    // null, is set here.
    _customized = options;
    applyCustomizations();
}

void KPHTMLTemplateOptions::applyCustomizations()
{
    if (!_customized)
        return;
    // setValue inserts into the same map, so the loop walks a copy. The copy also keeps the
    // recorded button file: its key sorts after the styles index, whose replay overwrites the file
    // in the live map, and then the file from the copy is set again and wins.
    const QVariantMap snapshot = *_customized;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        QVariant value = it.value();
        // Turned back into a real colour, so that setValue records it with its mark again and the
        // setters get a QColor.
        if (value.typeId() == QMetaType::QString && value.toString().startsWith(kColorPrefix))
            value = NSColorFromString(value.toString().mid(kColorPrefix.size()));
        setValue(value, it.key());
    }
}

QVariant KPHTMLTemplateOptions::valueForKey(const QString &key) const
{
    const Option *entry = option(key);
    // An unknown key gives an invalid variant, even if the map holds a value recorded under it.
    if (!entry)
        return {};
    return entry->get(Parts(_generator.get()), *this);
}

void KPHTMLTemplateOptions::setValue(const QVariant &value, const QString &key)
{
    Q_EMIT willChangeValueForKey(key);
    // Recorded before the key, the guard or the generator is looked at. A value the present
    // template has no place for is thus kept, and can be applied when another generator is set.
    if (_customized) {
        if (value.typeId() == QMetaType::QColor)
            _customized->insert(key, QString(kColorPrefix + NSStringFromColor(value.value<QColor>())));
        else
            _customized->insert(key, value);
    }
    const Parts parts(_generator.get());
    const Option *entry = option(key);
    // The delegate is told only if a setter runs. Unknown and guarded keys pass by it, but the two
    // signals still go out, so this method must not return early.
    if (entry && _generator && (!entry->guard || entry->guard(parts))) {
        if (_delegate)
            _delegate->valueWillChange();
        entry->set(parts, value);
        if (_delegate)
            _delegate->valueDidChange();
    }
    if (key == kPrefix + QStringLiteral("ContentAreaButtonStylesIndex")) {
        const QStringList names = KPEHTButtonsDrawer::sharedButtonsDrawer().buttonNames();
        if (!names.isEmpty()) {
            // Out of range numbers go to the nearest end: with 5 names, 7 gives index 4 and -1
            // gives 0. The nested call also records the file and emits its own signals; its key
            // differs, so it does not come back here.
            const int index = qBound(0, value.toInt(), int(names.size()) - 1);
            setValue(names.at(index), kPrefix + QStringLiteral("ContentAreaButtonTypeFilePath"));
        }
        // The preview is computed from the file and not set itself, so its change has to be
        // announced by hand.
        const QString preview = kPrefix + QStringLiteral("ContentAreaButtonStylePreview");
        Q_EMIT willChangeValueForKey(preview);
        Q_EMIT didChangeValueForKey(preview);
    }
    Q_EMIT didChangeValueForKey(key);
}

bool KPHTMLTemplateOptions::includeHomeButton() const
{
    // Without a generator or page the value is an invalid variant, which toBool turns into false.
    return valueForKey(kPrefix + QStringLiteral("IncludeHomeButton")).toBool();
}

bool KPHTMLTemplateOptions::includeSiteMapButton() const
{
    // Reads the template's present state, so a value recorded while there was no page does not
    // show here.
    return valueForKey(kPrefix + QStringLiteral("IncludeSiteMapButton")).toBool();
}
