/*
 * Carries a chosen set of feature switches from a chooser to the shared profile manager. choose()
 * tries the installed page runner first and opens the plain dialog when there is none or it
 * answers false. Both the page's reply and the dialog's OK take the form of a map of switches for
 * applyResponse(), which works out the level, makes it current and saves it. The other functions
 * compute the page's data, size and address and change no state.
 */
#include "app/KPSkillLevel.h"

#include "app/KPProfileManager.h"
#include "platform/Bundle.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QStyleHints>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
namespace skillleveldetail {

    QString slTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    // Gives the switches the same map form that applyResponse() accepts, so data served to a page
    // and data coming back look alike.
    QVariantMap switches(const QNProfileManager::Features &features)
    {
        QVariantMap map;
        for (auto it = features.cbegin(); it != features.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }

    std::function<bool(QWidget *)> &pageRunner()
    {
        static std::function<bool(QWidget *)> runner;
        return runner;
    }

} // namespace skillleveldetail
} // namespace

using namespace skillleveldetail;

QVariantMap KPSkillLevel::dialogData()
{
    KPProfileManager &manager = KPProfileManager::sharedManager();
    return { { QStringLiteral("features"), switches(manager.profileFeaturesForProfile(manager.profile())) },
        { QStringLiteral("advanced"), switches(manager.profileFeaturesForProfile(KPProfileAdvanced)) },
        { QStringLiteral("intermediate"), switches(manager.profileFeaturesForProfile(KPProfileIntermediate)) },
        { QStringLiteral("beginner"), switches(manager.profileFeaturesForProfile(KPProfileBeginner)) },
        { QStringLiteral("showCustom"), 0 } };
}

bool KPSkillLevel::applyResponse(const QVariant &response)
{
    // The type is tested before toMap(), which turns other types into an empty map; that would
    // then be taken for a real set of switches.
    if (response.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = response.toMap();
    QNProfileManager::Features features;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        features.insert(it.key(), it.value().toBool());
    KPProfileManager &manager = KPProfileManager::sharedManager();
    // The level is derived from the switches and not sent by the caller, so a page's mix that
    // equals a level's defaults becomes that level and not a custom one.
    const int level = manager.profileFromFeatures(features);
    if (level == KPProfileCustom) {
        // The custom level is the user's own mix: taking a level's defaults
        // instead would lose it.
        manager.profileWillChange();
        manager.loadProfileFromDictionary(map);
        // The two announcements enclose the load, so an observer of this one finds the new
        // switches in the manager. saveProfile() comes after both, so observers should ask the
        // manager and not the user default.
        manager.profileDidChange();
    } else {
        manager.setProfile(level);
    }
    manager.saveProfile();
    return true;
}

QSize KPSkillLevel::resizeValue(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() == 2) {
        bool wide = false;
        bool high = false;
        const int width = parts[0].trimmed().toInt(&wide);
        const int height = parts[1].trimmed().toInt(&high);
        // Both flags are needed because toInt() gives 0 on failure: "800, 500" yields 800 by 500,
        // while "800" and "800,x" fall back to the default. Zero and negative numbers pass here
        // and are raised by the minimum in resizedFrame().
        if (wide && high)
            return { width, height };
    }
    return { 600, 400 };
}

QRect KPSkillLevel::resizedFrame(const QRect &frame, QSize content, QSize minimum)
{
    // Width and height are raised separately: content of 800 by 300 with a minimum of 400 by 350
    // becomes 800 by 350.
    const QSize size = content.expandedTo(minimum);
    QRect resized(QPoint(0, frame.top()), size);
    // Half the difference in width goes to each side. A frame at left 200 and 600 wide that grows
    // to 800 moves to 200 + (600 - 800) / 2 = 100, so its centre stays at 500.
    resized.moveLeft(frame.left() + (frame.width() - size.width()) / 2);
    return resized;
}

QUrl KPSkillLevel::pageURL(const QUrl &index, const QString &language, bool dark, const QString &webRevision)
{
    QUrl address = index;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("component"), QStringLiteral("featureLevel"));
    // setQuery() below replaces the whole query, so the index's own items have to be copied over.
    // addQueryItem() appends without replacing: an index that already has a "theme" item ends up
    // with two.
    for (const auto &[name, value] : QUrlQuery(index).queryItems(QUrl::FullyDecoded))
        query.addQueryItem(name, value);
    query.addQueryItem(QStringLiteral("platform"), QStringLiteral("linux"));
    query.addQueryItem(QStringLiteral("lan"), language.isEmpty() ? QStringLiteral("en") : language);
    query.addQueryItem(QStringLiteral("theme"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
    query.addQueryItem(QStringLiteral("rev"), webRevision);
    address.setQuery(query);
    return address;
}

void KPSkillLevel::setPageRunner(std::function<bool(QWidget *)> runner)
{
    // Passing an empty function removes the runner and brings back the plain dialog.
    pageRunner() = std::move(runner);
}

void KPSkillLevel::choose(QWidget *parent)
{
    // The first test is needed because calling an empty std::function throws.
    if (pageRunner() && pageRunner()(parent))
        return;
    // Every window follows the level, so no window is used meanwhile; the
    // dialog goes when it closes, or with its parent window.
    auto *dialog = new KPSkillLevelDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // show() returns at once, so choose() ends before the user has decided; the choice is applied
    // later in accept().
    dialog->show();
}

KPSkillLevelDialog::KPSkillLevelDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(slTr("Skill Level"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(slTr("Choose the features the program shows:"), this));
    _levels = new QButtonGroup(this);
    const struct
    {
        int level;
        const char *title;
    } levels[] = { { KPProfileBeginner, "Beginner" }, { KPProfileIntermediate, "Intermediate" },
        { KPProfileAdvanced, "Advanced" } };
    for (const auto &level : levels) {
        auto *button = new QRadioButton(slTr(level.title), this);
        // The level serves as the button's id, which lets chosenLevel() and setChosenLevel() work
        // without a table of their own.
        _levels->addButton(button, level.level);
        layout->addWidget(button);
    }
    const int current = KPProfileManager::sharedManager().profile();
    // The custom level has no button, so Advanced is preselected for it; pressing OK without
    // another choice then applies the advanced defaults in place of the user's mix.
    setChosenLevel(current == KPProfileCustom ? KPProfileAdvanced : current);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int KPSkillLevelDialog::chosenLevel() const
{
    // Gives -1 while no button is checked.
    return _levels->checkedId();
}

void KPSkillLevelDialog::setChosenLevel(int level)
{
    // A level without a button leaves the current choice as it is.
    if (QAbstractButton *button = _levels->button(level))
        button->setChecked(true);
}

void KPSkillLevelDialog::accept()
{
    const int level = chosenLevel();
    // Relies on the three levels being numbered in order from beginner to advanced. A value
    // outside that range applies nothing, yet the dialog still closes as accepted.
    if (level >= KPProfileBeginner && level <= KPProfileAdvanced)
        KPSkillLevel::applyResponse(switches(KPProfileManager::sharedManager().profileFeaturesForProfile(level)));
    QDialog::accept();
}
