/*
 * Runs an online search for sources and shows the matches as cards, a page at a time, with a last
 * row that loads more. Return in the search field and the "more" row both lead to startSearch,
 * which asks the engine for the records after those already loaded; the engine answers through
 * received, which appends them and reloads the model. The model's sources and total are the shared
 * state: their difference decides whether there is more to load and how much to ask for. The
 * language and kind choices live in the user defaults, and changing one drops the loaded matches.
 * An added card goes to the source manager.
 */
#include "bibliographyui/KPBibliographySourceWorldCat.h"

#include "bibliography/KPBibliographyEngine.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliographyui/KPBibliographyDocumentDialog.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "widgets/KPTableView.h"
#include "widgets/WidgetHelpers.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Binding a reference reads no string during static initialization, when the engine's own constant
// might not be built yet.
const QString &languageKey = KPBibliographyEngine::languageKey;
const QString typeKey = QStringLiteral("BibliographyType");

QString searchBBText(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, QStringLiteral("BBST_Localizable"));
}

QString searchText(const QString &key)
{
    return platform::Bundle::main().localizedString(key);
}

} // namespace

// Names the size of the next page, not all that is left: 10 loaded of 25 gives "10 items from 25",
// 20 loaded gives "5 items from 25", and 24 loaded gives "Last item from 25". The request itself
// is sized by pageSize in startSearch, so the text holds only while that agrees with the 10 here.
QString KPBibliographySearchResultsModel::moreText(qint64 loaded, qint64 total)
{
    const qint64 remaining = total - loaded;
    if (remaining == 1)
        return searchText(QStringLiteral("Last item from %1")).arg(total);
    return searchText(QStringLiteral("%1 items from %2")).arg(std::min<qint64>(remaining, 10)).arg(total);
}

// Callers change sources and total first and then call this at once; until the reset, views still
// go by the old row count.
void KPBibliographySearchResultsModel::reload()
{
    beginResetModel();
    endResetModel();
}

int KPBibliographySearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(sources.size()) + (hasMoreRow() ? 1 : 0);
}

QVariant KPBibliographySearchResultsModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // Must come before the range check below: the "more" row lies just past the last source and
    // would be turned away there.
    if (isMoreRow(row)) {
        switch (role) {
        case Qt::DisplayRole:
            return searchText(QStringLiteral("Load more"));
        case KPBibliographySourcesModel::SecondLineRole:
            return moreText(sources.size(), total);
        default:
            return {};
        }
    }
    if (row < 0 || row >= sources.size())
        return {};
    KPBibliographySourceNode *source = sources[row].get();
    switch (role) {
    case Qt::DisplayRole:
        return source->shortSourceDescription();
    case KPBibliographySourcesModel::SecondLineRole:
        return source->secondSourceDescription();
    case KPBibliographySourcesModel::TypeRole:
        return source->type();
    case KPBibliographySourcesModel::AddButtonRole:
        return true;
    default:
        return {};
    }
}

const QStringList &KPBibliographySourceWorldCat::supportedTypes()
{
    static const QStringList types { KPBibliographyTypeBook, KPBibliographyTypeJournalArticle,
        KPBibliographyTypeFilm };
    return types;
}

// Three-letter bibliographic codes ("ger", not "deu"). They are stored in the defaults and handed
// to the engine as they stand, and also pick the menu label through keyForLang.
const QStringList &KPBibliographySourceWorldCat::supportedLanguages()
{
    static const QStringList languages { "ger", "fre", "dan", "eng", "spa" };
    return languages;
}

KPBibliographySourceWorldCat::KPBibliographySourceWorldCat(
    KPBibliographySourceManager *manager, QWidget *parent)
    : QWidget(parent)
    , _manager(manager)
{
    setObjectName(QStringLiteral("KPBibliographySourceWorldCat"));
    _searchField = new QLineEdit(this);
    _searchField->setPlaceholderText(searchText(QStringLiteral("Search")));
    _searchField->setClearButtonEnabled(true);
    connect(
        _searchField, &QLineEdit::returnPressed, this, &KPBibliographySourceWorldCat::startSearch);

    auto *options = new QToolButton(this);
    options->setText(searchText(QStringLiteral("Options")));
    options->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(options);
    // Builds one submenu of exclusive choices, with the "all" entry first. The inner helper
    // captures by reference because it runs only during this call; the connected lambdas outlive
    // it and so copy what they need.
    const auto addChoices = [this, menu](const QString &title, const QString &key,
                                const QString &all, const QStringList &values, bool kinds) {
        QMenu *sub = menu->addMenu(searchText(title));
        auto *group = new QActionGroup(sub);
        const auto add = [&](const QString &value, const QString &label) {
            QAction *action = sub->addAction(label);
            action->setCheckable(true);
            action->setData(value);
            group->addAction(action);
            connect(action, &QAction::triggered, this,
                [this, value, kinds] { kinds ? searchType(value) : searchLanguage(value); });
        };
        add(all,
            searchBBText(kinds ? KPBibliographySourceManager::keyForType(all)
                         : KPBibliographySourceManager::keyForLang(all)));
        sub->addSeparator();
        for (const QString &value : values)
            add(value,
                searchBBText(kinds ? KPBibliographySourceManager::keyForType(value)
                             : KPBibliographySourceManager::keyForLang(value)));
        // The check marks are read from the defaults each time the submenu opens, so a choice
        // stored elsewhere shows too. setChecked doesn't emit triggered, so this starts no change
        // of its own.
        connect(sub, &QMenu::aboutToShow, sub, [sub, key, all] {
            const QString stored = platform::UserDefaults::standard().string(key);
            for (QAction *action : sub->actions())
                action->setChecked(action->data().toString() == (stored.isEmpty() ? all : stored));
        });
    };
    addChoices(QStringLiteral("Languages"), languageKey, QStringLiteral("all"),
        supportedLanguages(), false);
    addChoices(QStringLiteral("Types"), typeKey, KPBibliographyTypeAll, supportedTypes(), true);
    options->setMenu(menu);

    _status = new QLabel(this);
    _status->setWordWrap(true);
    _status->hide();

    _results = new KPBibliographySearchResultsModel(this);
    _sourcesTable = KPBibliographyDocumentDialog::makeCardTable(_results, this);
    KPBibliographyDocumentDialog::onCardAction(_sourcesTable, [this](int row) { actionAdd(row); });

    auto *top = new QHBoxLayout;
    top->addWidget(_searchField);
    top->addWidget(options);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(_status);
    layout->addWidget(_sourcesTable);

    const auto &defaults = platform::UserDefaults::standard();
    _engine = new KPBibliographyEngine(defaults.string(KPBibliographyEngine::hostPatternKey), this);
    // The setting is in seconds and the engine takes milliseconds: 30 becomes 30000. Zero or less
    // leaves the engine's own timeout.
    if (const qint64 seconds = defaults.integer(KPBibliographyEngine::timeoutKey); seconds > 0)
        _engine->setTransferTimeout(int(seconds * 1000));
    resize(360, 420);
}

KPBibliographySourceWorldCat::~KPBibliographySourceWorldCat()
{
    // The engine is a child object and is deleted only after this class's members are gone, so its
    // search, whose callback uses this pane, is stopped first.
    _engine->cancel();
}

void KPBibliographySourceWorldCat::hideEvent(QHideEvent *event)
{
    // A search left running would fill a list no one sees; the matches
    // loaded so far stay for the next time the pane shows.
    if (_engine->inProgress()) {
        _engine->cancel();
        SearchFieldProgress::hideProgress(_searchField);
        _status->hide();
    }
    QWidget::hideEvent(event);
}

QString KPBibliographySourceWorldCat::statusText() const
{
    // isHidden tells whether the label itself was hidden; isVisible would also be false while the
    // whole pane is not on screen.
    return _status->isHidden() ? QString() : _status->text();
}

// Clears the matches but not the search field, so after a change of language or kind the user's
// words stay and Return searches again.
void KPBibliographySourceWorldCat::resetCurrentSearch()
{
    _engine->cancel();
    _results->sources.clear();
    _results->total = 0;
    _currentString.clear();
    SearchFieldProgress::hideProgress(_searchField);
    _status->hide();
    _results->reload();
}

// Serves both a new search and the next page. Unchanged words continue after the loaded matches,
// also after a failure; changed words start from zero, even when "Load more" was clicked.
void KPBibliographySourceWorldCat::startSearch()
{
    const QString keywords = _searchField->text().trimmed();
    if (keywords != _currentString) {
        resetCurrentSearch();
        _currentString = keywords;
    }
    if (keywords.isEmpty()) {
        _results->sources.clear();
        _results->reload();
        return;
    }
    const qint64 loaded = _results->sources.size();
    const qint64 remaining = _results->total - loaded;
    // The last page asks only for what is left: with a pageSize of 10, 20 loaded of 23 gives 3. A
    // first search has a total of 0 and so asks for a full page.
    const qint64 length
        = loaded < _results->total && remaining >= 1 && remaining < pageSize ? remaining : pageSize;
    const auto &defaults = platform::UserDefaults::standard();
    const bool started = _engine->startSearch(keywords, defaults.string(languageKey),
        defaults.string(typeKey), loaded, length,
        [this](const QVariantMap &result, const QString &error) { received(result, error); });
    if (started) {
        _status->hide();
        SearchFieldProgress::showProgress(_searchField);
    }
}

void KPBibliographySourceWorldCat::received(const QVariantMap &result, const QString &error)
{
    SearchFieldProgress::hideProgress(_searchField);
    // An answer without a result list counts as a failure even when the error text is empty.
    if (!error.isEmpty() || !result.contains(QStringLiteral("resultList"))) {
        // The matches loaded so far stay; only the "more" row goes.
        _results->total = 0;
        _status->setText(searchText(QStringLiteral("The search failed: %1")).arg(error));
        _status->show();
        _results->reload();
        return;
    }
    // The type must be exactly the one the engine stored in the variant; for any other, value()
    // quietly gives an empty list.
    _results->sources += result.value(QStringLiteral("resultList"))
                             .value<QList<std::shared_ptr<KPBibliographySourceNode>>>();
    _results->total = result.value(QStringLiteral("recordsinsearch")).toLongLong();
    _status->setText(
        _results->sources.isEmpty() ? searchText(QStringLiteral("Nothing was found.")) : QString());
    _status->setVisible(_results->sources.isEmpty());
    _results->reload();
}

void KPBibliographySourceWorldCat::more()
{
    if (_results->sources.size() < _results->total)
        startSearch();
}

// Takes the click on any card of the table; the "more" row has no source, so it is sorted out
// first.
void KPBibliographySourceWorldCat::actionAdd(int row)
{
    if (_results->isMoreRow(row)) {
        more();
        return;
    }
    if (row >= 0 && row < _results->sources.size() && _manager)
        _manager->addSource(_results->sources[row]);
}

void KPBibliographySourceWorldCat::searchLanguage(const QString &language)
{
    auto &defaults = platform::UserDefaults::standard();
    const QString stored = defaults.string(languageKey);
    // No stored language counts as "all". Choosing the current language again returns here and
    // keeps the loaded matches.
    if ((stored.isEmpty() ? QStringLiteral("all") : stored) == language)
        return;
    defaults.setString(languageKey, language);
    resetCurrentSearch();
}

void KPBibliographySourceWorldCat::searchType(const QString &type)
{
    auto &defaults = platform::UserDefaults::standard();
    const QString stored = defaults.string(typeKey);
    if ((stored.isEmpty() ? KPBibliographyTypeAll : stored) == type)
        return;
    // "All" is stored as no choice: the request then says "All" by itself.
    if (type == KPBibliographyTypeAll)
        defaults.removeObject(typeKey);
    else
        defaults.setString(typeKey, type);
    // The loaded matches were found under the old kind; a next page of the new kind must not be
    // appended to them.
    resetCurrentSearch();
}
