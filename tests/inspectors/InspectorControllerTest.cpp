/*
 * Checks the behaviour that inspector panes share: reducing many objects' values to one, delayed
 * refreshes, following a window's selection, pattern names and stacking of subviews. Value, hatch
 * and layout tests mostly call static helpers, while the others drive a pane subclass that counts
 * its callbacks. The refresh test moves a manual clock, whereas the window tests select objects or
 * close the window and then turn the run loop before looking at the pane. The window tests share
 * one fixture that supplies the controller, its document and the selectable objects.
 */
#include "window/WindowTestSupport.h"

#include "foundation/graphics/Hatch.h"
#include "inspectors/KPInspectorController.h"
#include "window/KPBibliographyOpening.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "window/KPWindowServices.h"

#include <QScopeGuard>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

// Makes the pane's hooks observable: each override only bumps a counter, so a test can tell how
// often the base class called it. The using declaration makes _loading public here, letting a test
// set the loading state directly.
class CountingPane : public KPInspectorController
{
public:
    using KPInspectorController::_loading;
    int updates = 0;
    int selectionWills = 0;
    int selectionDids = 0;
    void updateControls() override { ++updates; }

protected:
    void selectionWillChange() override { ++selectionWills; }
    void selectionDidChange() override { ++selectionDids; }
};

// The inspected object of the value tests, reachable through a field, a const getter or a lambda,
// which are the getter forms mixedAttribute() is tried with.
struct Item
{
    double width = 0;
    QString name;
    // Itself a Mixed, so a single object can answer "not applicable" instead of a number.
    Mixed<int> level = 0;
    double widthOf() const { return width; }
};

// Turns a result into text so that results of different value types fit in one table. The value is
// read last, once the three states without a single value are ruled out.
template <class T> QString describe(const Mixed<T> &mixed)
{
    if (mixed.isNoSelection())
        return QStringLiteral("no selection");
    if (mixed.isMultiple())
        return QStringLiteral("multiple");
    if (mixed.isNotApplicable())
        return QStringLiteral("not applicable");
    return QStringLiteral("value ") + QVariant::fromValue(mixed.value()).toString();
}

// The mixed value of items whose field holds the values in turn.
template <class V, class Getter>
QString mixedOver(const std::vector<V> &values, V Item::*field, Getter getter)
{
    // Sized in full before any address is taken: growing the vector inside the loop could move the
    // items and leave dangling pointers in the list.
    std::vector<Item> items(values.size());
    QList<Item *> list;
    for (size_t i = 0; i < values.size(); ++i) {
        items[i].*field = values[i];
        list << &items[i];
    }
    return describe(KPInspectorController::mixedAttribute(list, getter));
}

TEST(InspectorMixedValues, OneValueForManyObjects)
{
    // NaN compares unequal even to itself, so two objects both holding NaN are expected to read as
    // "multiple".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto na = Mixed<int>::notApplicable();
    const auto widths = [](std::vector<double> values) {
        return mixedOver(values, &Item::width, &Item::widthOf);
    };
    // The getter returns a Mixed<int>, and its state is expected to become the state of the
    // result: a lone not-applicable item gives "not applicable", and 3 with 3 gives "value 3".
    const auto levels = [](std::vector<Mixed<int>> values) {
        return mixedOver(values, &Item::level, [](Item *item) { return item->level; });
    };
    Item first { 0, QString::fromLatin1("Paris") };
    // Joined at run time so that the two equal names have separate buffers. The assertion below
    // confirms this, so the "value Paris" row can pass only if strings are compared by content.
    Item second { 0, QStringLiteral("Par") + QStringLiteral("is") };
    ASSERT_NE(first.name.constData(), second.name.constData());

    // Objects are judged in list order and the first decisive one settles the result. For 1, na, 2
    // the second item already gives "not applicable"; for 1, 2, na the 2 differs from 1, and the
    // later na no longer changes "multiple".
    const struct
    {
        const char *name;
        QString result;
        QString expected;
    } cases[] = {
        { "empty list", widths({}), "no selection" },
        { "one object", widths({ 2.5 }), "value 2.5" },
        { "equal doubles", widths({ 2.5, 2.5, 2.5 }), "value 2.5" },
        { "1.5 and NaN", widths({ 1.5, nan }), "multiple" },
        { "NaN and NaN", widths({ nan, nan }), "multiple" },
        { "equal strings, distinct objects",
            describe(KPInspectorController::mixedAttribute(
                QList<Item *> { &first, &second }, &Item::name)),
            "value Paris" },
        { "not applicable before a difference", levels({ 1, na, 2 }), "not applicable" },
        { "not applicable after a difference", levels({ 1, 2, na }), "multiple" },
        { "not applicable alone", levels({ na }), "not applicable" },
        { "common mixed-answering value", levels({ 3, 3 }), "value 3" },
    };
    for (const auto &row : cases)
        EXPECT_EQ(row.result, row.expected) << row.name;

    // A getter typed double keeps its type; a typed request converts.
    QList<Item *> both { &first, &second };
    // Checked at compile time: a double field must yield Mixed<double>, with no type named by the
    // caller.
    static_assert(
        std::is_same_v<decltype(KPInspectorController::mixedAttribute(both, &Item::width)),
            Mixed<double>>);
    EXPECT_TRUE((KPInspectorController::mixedAttribute<qint64>(both, [](Item *) { return 4; })
        == Mixed<qint64>(4)));
    // Held in a typed variable because a bare nullptr would give the template no getter type to
    // deduce.
    double (Item::*none)() const = nullptr;
    EXPECT_THROW(
        KPInspectorController::mixedAttribute(both, none), platform::InternalInconsistency);
}

TEST(InspectorMixedValues, SettersWriteNothingWhileThePaneLoads)
{
    CountingPane pane;
    Item a, b;
    const QList<Item *> items { &a, &b };
    const auto setWidth = [](Item *item, double width) { item->width = width; };
    // While this flag is set, setAttribute() must leave the objects alone. The same call is
    // repeated after clearing it, which shows that the flag alone held the write back.
    pane._loading = true;
    pane.setAttribute(items, setWidth, 7.0);
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(b.width, 0);
    pane._loading = false;
    pane.setAttribute(items, setWidth, 7.0);
    EXPECT_EQ(a.width, 7.0);
    EXPECT_EQ(b.width, 7.0);
    // Tried with loading off, so the exception comes from the null setter and not from the loading
    // state.
    void (*none)(Item *, double) = nullptr;
    EXPECT_THROW(pane.setAttribute(items, none, 1.0), platform::InternalInconsistency);
}

// Ten requests a few milliseconds apart end in one refresh, a tenth of a
// second after the last; a refresh coming due during a drag waits for its end.
TEST(InspectorRefresh, BurstsCoalesceIntoOneRefresh)
{
    // Time moves only through advance(), so both sides of the delay can be checked without
    // sleeping.
    platform::RunLoop::ManualTime time;
    CountingPane pane;
    for (int i = 0; i < 10; ++i) {
        pane.postUpdateControls();
        time.advance(0.005);
    }
    // The last request came at 0.045 s and the loop ended at 0.050 s. Adding 0.094 reaches 0.144
    // s, which is 0.099 s after that request and just short of the delay; the next step of 0.002
    // passes it.
    time.advance(0.099 - 0.005);
    EXPECT_EQ(pane.updates, 0);
    time.advance(0.002);
    EXPECT_EQ(pane.updates, 1);
    // A long further wait shows that the nine earlier requests left no refresh of their own
    // behind.
    time.advance(1);
    EXPECT_EQ(pane.updates, 1);

    QSlider slider;
    // Press and release are emitted by hand below; following the slider is what lets the pane know
    // of the drag.
    KPInspectorController::ControlTracking::follow(&slider);
    Q_EMIT slider.sliderPressed();
    pane.postUpdateControls();
    // Far beyond the tenth of a second, so the refresh is due, yet it must stay pending while the
    // slider is held.
    time.advance(0.5);
    EXPECT_EQ(pane.updates, 1);
    EXPECT_TRUE(pane.isUpdateControlsPending());
    // The count is checked with no advance in between, so the release itself has to run the held
    // refresh, not start a new delay.
    Q_EMIT slider.sliderReleased();
    EXPECT_EQ(pane.updates, 2);
    EXPECT_FALSE(pane.isUpdateControlsPending());
}

// Adds nothing to the window fixture; it only groups these tests under their own suite name.
class InspectorBindingTest : public windowtest::WindowTest
{
};

// Every selection notice of the bound window ends in a full will/did cycle.
TEST_F(InspectorBindingTest, PaneFollowsItsWindowsSelection)
{
    CountingPane pane;
    pane.initWithController(controller.get());
    EXPECT_EQ(pane.selection(), controller->selection());
    select({ a.get(), b.get() });
    windowtest::turnRunLoop();
    EXPECT_EQ(pane.selection(), controller->selection());
    // Binding and selecting may already have raised the counter, so the test compares against this
    // baseline. The notice posted next is counted without turning the run loop, so the pane must
    // react within post().
    const int dids = pane.selectionDids;
    platform::NotificationCenter::defaultCenter().post(
        KPWindowController::SelectionChangedNotification, controller.get());
    EXPECT_EQ(pane.selectionDids, dids + 1);
    // Unbinding must also drop the selection, or the pane would go on showing objects of a window
    // it no longer follows.
    pane.setController(nullptr);
    EXPECT_FALSE(pane.selection());
}

// The panes' citation buttons open the window's citations for the selected
// object, or the document with nothing selected, once the citations window
// is installed; a document without sources gets it as well.
TEST_F(InspectorBindingTest, CitationsOpenForTheSelectionOnceTheWindowIsInstalled)
{
    // Declared before the services scope whose handler refers to it, so it is destroyed after that
    // scope.
    QStringList opened;
    CountingPane pane;
    pane.initWithController(controller.get());
    select({ a.get() });
    windowtest::turnRunLoop();
    {
        // Empty services mean no handler to open citations: the pane must say so, and
        // showCitations() must return quietly. The inner block ends this scope before the next one
        // begins.
        KPWindowServicesScope none { KPWindowServices {} };
        EXPECT_FALSE(pane.canShowCitations());
        pane.showCitations();
    }
    EXPECT_TRUE(opened.isEmpty());

    KPWindowServicesScope services;
    services->openSources = [](KPWindowController *) {};
    services->openCitations = [&opened](KPWindowController *, const QString &target,
                                  const QString &, std::function<void()>) { opened << target; };
    // Establishes that there are no sources, so the following check shows that availability does
    // not depend on them.
    ASSERT_TRUE(node()->bibliographySources().isEmpty());
    ASSERT_TRUE(pane.canShowCitations());
    pane.showCitations();
    // An explicit target wins over the selection: a is still selected here, yet the node's id is
    // expected second. The third call has no argument and no selection and falls back to the node.
    pane.showCitations(node());
    select({});
    windowtest::turnRunLoop();
    pane.showCitations();
    EXPECT_EQ(opened, (QStringList { a->uniqueId(), node()->uniqueId(), node()->uniqueId() }));
}

TEST_F(InspectorBindingTest, ActiveControllerIgnoresOtherWindowsAndClearsOnClose)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    CountingPane pane;
    pane.setTracksActiveController(true);
    QMainWindow *window = controller->window();
    window->activateWindow();
    // The window system activates windows asynchronously, so the test waits before reading the
    // active controller; the same holds for the panel below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(KPInspectorController::activeController(), controller.get());
    EXPECT_EQ(pane.controller(), controller.get());

    // A plain widget without a window controller. Activating it must leave the document window's
    // controller active, so that a pane keeps its content when such a panel is clicked.
    QWidget panel;
    panel.resize(200, 100);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_EQ(KPInspectorController::activeController(), controller.get());
    EXPECT_EQ(pane.controller(), controller.get());

    // Observed only from here on, so the notices from activation are not recorded. Closing must
    // then yield exactly one notice, whose object is null because no controller is active any
    // more.
    QList<const void *> notices;
    platform::NotificationCenter::defaultCenter().addObserver(&pane,
        KPInspectorController::ActiveControllerChangedNotification, nullptr,
        [&notices](const platform::Notification &notice) { notices << notice.object; });
    window->close();
    windowtest::turnRunLoop();
    EXPECT_EQ(notices, QList<const void *> { nullptr });
    EXPECT_EQ(pane.controller(), nullptr);
    EXPECT_EQ(KPInspectorController::activeController(), nullptr);
}

TEST(InspectorHatch, AtMost52TranslatedNames)
{
    QStringList keys;
    // Sixty keys exceed the limit and are cut to 52, while ten stay ten: the list is capped but
    // not padded, and unknown keys still take up an entry.
    for (int i = 0; i < 60; ++i)
        keys << QStringLiteral("hatch_unknown_%1").arg(i);
    EXPECT_EQ(KPInspectorController::hatchPatternNames(keys).size(), 52);
    EXPECT_EQ(KPInspectorController::hatchPatternNames(keys.mid(0, 10)).size(), 10);
}

// The panes' pattern pop-ups store the chosen row as the pattern number: each
// name is that of the pattern drawn under its number.
TEST(InspectorHatch, EachNameIsThePatternDrawnUnderItsNumber)
{
    const QStringList list = KPInspectorController::hatchPatternList();
    ASSERT_EQ(list.size(), 52);
    // Whether some row, or some column, of the tile is drawn whole.
    const auto wholeLines = [](qint32 pattern) {
        const QImage tile = Hatch::imageWithHatchPattern(pattern, Qt::black, Qt::white);
        bool row = false;
        bool column = false;
        for (int y = 0; y < tile.height(); ++y) {
            bool whole = true;
            for (int x = 0; x < tile.width(); ++x)
                whole = whole && qGray(tile.pixel(x, y)) < 128;
            row = row || whole;
        }
        for (int x = 0; x < tile.width(); ++x) {
            bool whole = true;
            for (int y = 0; y < tile.height(); ++y)
                whole = whole && qGray(tile.pixel(x, y)) < 128;
            column = column || whole;
        }
        return std::pair(row, column);
    };
    const struct
    {
        const char *name;
        bool row, column;
    } cases[] = { { "Horizontal", true, false }, { "Vertical", false, true },
        { "Cross", true, true }, { "Forward Diagonal", false, false },
        { "Diagonal Cross", false, false }, { "Dark Horizontal", true, false },
        { "Narrow Vertical", false, true } };
    for (const auto &c : cases) {
        const qint32 pattern = qint32(list.indexOf(QLatin1String(c.name)));
        // indexOf() gives -1 for a missing name; stopping here keeps that from being used as a
        // pattern number.
        ASSERT_GE(pattern, 0) << c.name;
        EXPECT_EQ(wholeLines(pattern), std::pair(c.row, c.column)) << c.name;
    }
    // Pins exact rows as well, since names with the same row and column answers could trade places
    // unnoticed above. A name inserted earlier in the list would shift these and change what
    // stored numbers mean.
    EXPECT_EQ(list.indexOf(QStringLiteral("Diagonal Cross")), 5);
    EXPECT_EQ(list.indexOf(QStringLiteral("Small Checker Board")), 49);
}

TEST(InspectorLayout, ArrangeStacksSubviewsTopDownAtTheWidestWidth)
{
    QWidget container;
    // With no subviews the container must shrink to nothing.
    KPInspectorController::arrangeSubviewsInContainerView(&container);
    EXPECT_EQ(container.size(), QSize(0, 0));

    // The container owns its children, and they are stacked in the order they are created here.
    auto *stretching = new QWidget(&container);
    stretching->resize(100, 20);
    stretching->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *widest = new QWidget(&container);
    // Sets the common width: the expanding view grows from 100 to 150, while the one with a fixed
    // policy keeps its 80.
    widest->resize(150, 30);
    auto *fixed = new QWidget(&container);
    fixed->resize(80, 10);
    fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KPInspectorController::arrangeSubviewsInContainerView(&container);
    // Each top is the sum of the heights above it: 0, then 20, then 20 + 30 = 50. The last height
    // of 10 brings the container to 60.
    EXPECT_EQ(stretching->geometry(), QRect(0, 0, 150, 20));
    EXPECT_EQ(widest->geometry(), QRect(0, 20, 150, 30));
    EXPECT_EQ(fixed->geometry(), QRect(0, 50, 80, 10));
    EXPECT_EQ(container.size(), QSize(150, 60));
}

} // namespace
