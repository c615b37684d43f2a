/*
 * Tests global shortcuts against a real X server. The fixture installs a recording capture
 * controller, collects alert texts in place of showing them, and opens a second X connection that
 * plays another program: it takes the focus, types keys or grabs one first. A test stores key
 * settings, lets the app controller register them, types through the second connection and looks
 * at the recorded calls. Settings, responder and capture controller are process-wide and are reset
 * in TearDown.
 */
#include "app/KPAppController.h"
#include "app/KPCaptureController.h"
#include "platform/AlertPresenter.h"
#include "platform/GlobalHotKey.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

// Records the two commands that have global shortcuts here; the other overrides do nothing.
class HotKeyCapture : public KPCaptureController
{
public:
    QStringList calls;
    void captureScreenshot(QObject *) override { calls << QStringLiteral("screen"); }
    void captureScreenshotRegion(QObject *) override { calls << QStringLiteral("region"); }
    void captureScreenshotAndHide(QObject *) override { }
    void captureScreenshotRegionAndHide(QObject *) override { }
    void capturePhoto(QObject *) override { }
    void captureText(QObject *) override { }
    void captureTextFromPasteboard(const QString &, const QVariantMap &) override { }
    void captureImages(const QList<QImage> &, const QStringList &) override { }
};

// Another program on the same X server: it has a window of its own with the
// keyboard focus, and types through the XTEST extension, as a real keyboard
// would (an event merely sent to a window never sets off a grab).
class OtherClient
{
public:
    OtherClient()
        : _connection(xcb_connect(nullptr, nullptr))
    {
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(_connection); }
    Q_DISABLE_COPY_MOVE(OtherClient)

    bool connected() const { return !xcb_connection_has_error(_connection); }

    void takeFocus()
    {
        const xcb_window_t window = xcb_generate_id(_connection);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, window, _root, 0, 0, 100, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // X gives the focus to viewable windows only, so the window is mapped before the focus is
        // set.
        xcb_map_window(_connection, window);
        sync();
        xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        sync();
    }

    quint8 keycode(quint32 keysym) const
    {
        const xcb_setup_t *setup = xcb_get_setup(_connection);
        // Both ends count: keycodes 8 to 255 would give 248, which still fits the one-byte count
        // of the request.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        // xcb hands out replies allocated with malloc, and the caller has to free them.
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(_connection,
                xcb_get_keyboard_mapping(_connection, setup->min_keycode, quint8(count)), nullptr),
            &std::free);
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int index = 0; index < count; ++index) {
            // The table holds keysyms_per_keycode entries for each key, and this looks at the
            // first, the one without modifiers. With 7 entries per key, the key at index 2 starts
            // at symbol 14.
            if (symbols[index * mapping->keysyms_per_keycode] == keysym)
                return quint8(setup->min_keycode + index);
        }
        // X keycodes start at 8, so 0 can mean that no key has the symbol.
        return 0;
    }

    // Ctrl and Shift held as asked, the key pressed and everything let go.
    void type(int key, Qt::KeyboardModifiers modifiers)
    {
        QList<quint8> held;
        if (modifiers & Qt::ControlModifier)
            held << keycode(0xffe3);
        if (modifiers & Qt::ShiftModifier)
            held << keycode(0xffe1);
        // The modifiers go down before the key and come up after it, since the server compares a
        // grab with the modifiers held at the moment of the press.
        for (quint8 modifier : held)
            fakeKey(XCB_KEY_PRESS, modifier);
        const quint8 code = keycode(platform::GlobalHotKey::keysymForKey(key));
        fakeKey(XCB_KEY_PRESS, code);
        fakeKey(XCB_KEY_RELEASE, code);
        for (quint8 modifier : held)
            fakeKey(XCB_KEY_RELEASE, modifier);
        sync();
    }

    void grab(int key, Qt::KeyboardModifiers modifiers)
    {
        quint16 mask = 0;
        if (modifiers & Qt::ControlModifier)
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & Qt::ShiftModifier)
            mask |= XCB_MOD_MASK_SHIFT;
        // The server grants a key and modifier combination on a window to one client and refuses
        // it to the next. Grabbing it on the root window here makes a later registration by the
        // program fail. The asynchronous modes keep the keyboard from freezing while the grab is
        // active.
        xcb_grab_key(_connection, 1, _root, mask,
            keycode(platform::GlobalHotKey::keysymForKey(key)), XCB_GRAB_MODE_ASYNC,
            XCB_GRAB_MODE_ASYNC);
        sync();
    }

private:
    void sync()
    {
        // A round trip: the server handles one connection's requests in order, so once this reply
        // is here the earlier requests have been processed. The focus itself is of no interest,
        // and the reply is freed at once.
        std::free(
            xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr));
    }

    void fakeKey(quint8 type, quint8 keycode)
    {
        // The XTEST FakeInput request; its library is not one the program needs.
        struct
        {
            quint8 majorOpcode;
            quint8 minorOpcode;
            quint16 length;
            quint8 type;
            quint8 detail;
            quint8 pad0[2];
            quint32 time;
            xcb_window_t root;
            quint8 pad1[8];
            qint16 rootX;
            qint16 rootY;
            quint8 pad2[7];
            quint8 deviceId;
        } request {};
        // The fields are laid out by hand, and padding added between them would shift what the
        // server reads. xcb fills in the opcodes and the length itself.
        static_assert(sizeof(request) == 36);
        request.type = type;
        request.detail = keycode;
        request.root = XCB_NONE;
        // Static because xcb keeps the number it assigns to the extension in this object and uses
        // it again on later calls.
        static xcb_extension_t xtest { "XTEST", 0 };
        const xcb_protocol_request_t protocol { 2, &xtest, 2, 1 };
        // xcb_send_request uses the two entries in front of the vector it is given, hence four
        // parts and the offset of 2. The last part is for padding and stays empty, as 36 bytes are
        // already a multiple of 4.
        iovec parts[4] {};
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof(request);
        xcb_send_request(_connection, 0, parts + 2, &protocol);
    }

    xcb_connection_t *_connection;
    xcb_window_t _root = 0;
};

// Runs on a real X server only (the ctest entry starts one under xvfb-run).
class GlobalHotKeyX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping leaves the test body out, but TearDown still runs, so it must cope with a SetUp
        // that stopped here.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(other.connected());
        KPCaptureController::install(&capture);
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts << request.messageText + QLatin1Char('\n') + request.informativeText;
                // Answering at once keeps an alert from waiting for a user; the text is kept for
                // the checks.
                return 0L;
            });
    }
    void TearDown() override
    {
        // The responder holds a pointer to this fixture and must not outlive it.
        platform::AlertPresenter::setScriptedResponder({});
        KPCaptureController::install(nullptr);
        for (const char *key : { "HotKeyScreenShot", "ModCodeScreenShot", "HotKeyScreenRegion",
                 "ModCodeScreenRegion" })
            defaults.removeObject(QString::fromLatin1(key));
    }
    void store(const char *keySetting, const char *modifierSetting, int key,
        Qt::KeyboardModifiers modifiers)
    {
        defaults.setInteger(QString::fromLatin1(keySetting), key);
        defaults.setInteger(QString::fromLatin1(modifierSetting), qint64(modifiers.toInt()));
    }
    bool waitForCapture()
    {
        // Runs the event loop, so that the key event can arrive, and returns as soon as a call is
        // recorded, after three seconds at the latest.
        return QTest::qWaitFor([this] { return !capture.calls.isEmpty(); }, 3000);
    }

    HotKeyCapture capture;
    OtherClient other;
    QStringList alerts;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
};

TEST_F(GlobalHotKeyX11, KeysCaptureWhileAnotherProgramHasTheFocus)
{
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    store("HotKeyScreenRegion", "ModCodeScreenRegion", Qt::Key_F7, ctrlShift);
    // With the key at -999 no shortcut is registered for the screen command, as the check below
    // expects.
    defaults.setInteger(QStringLiteral("HotKeyScreenShot"), -999);
    KPAppController controller;
    controller.registerGlobalShortcuts();
    ASSERT_TRUE(controller.screenRegionHotKey());
    EXPECT_FALSE(controller.screenHotKey());
    other.takeFocus();

    // The key alone, or with other modifiers, is not the shortcut.
    other.type(Qt::Key_F7, Qt::ControlModifier);
    other.type(Qt::Key_F7, {});
    // That nothing happens cannot be waited for, so the event loop gets a fixed time in which a
    // wrong capture could arrive.
    QTest::qWait(300);
    EXPECT_TRUE(capture.calls.isEmpty());
    other.type(Qt::Key_F7, ctrlShift);
    ASSERT_TRUE(waitForCapture());
    EXPECT_EQ(capture.calls, QStringList { QStringLiteral("region") });

    // A key stored without modifiers is taken as it is; the menus show no
    // shortcut for it, as it would take the key from typing.
    store("HotKeyScreenShot", "ModCodeScreenShot", Qt::Key_F8, {});
    // Registering again reads the settings anew, which is how the key stored just now takes
    // effect.
    controller.registerGlobalShortcuts();
    ASSERT_TRUE(controller.screenHotKey());
    EXPECT_TRUE(KPAppController::captureKeyEquivalent(
        QStringLiteral("HotKeyScreenShot"), QStringLiteral("ModCodeScreenShot"))
                    .isEmpty());
    // Without this the earlier "region" would end the wait at once and spoil the comparison.
    capture.calls.clear();
    other.type(Qt::Key_F8, {});
    ASSERT_TRUE(waitForCapture());
    EXPECT_EQ(capture.calls, QStringList { QStringLiteral("screen") });

    // Gone with the controller's registration: the key is the desktop's again.
    controller.unregisterGlobalShortcuts();
    capture.calls.clear();
    other.type(Qt::Key_F8, {});
    QTest::qWait(300);
    EXPECT_TRUE(capture.calls.isEmpty());
    // Covers the whole test: none of the registrations led to a message.
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'|').toStdString();
}

TEST_F(GlobalHotKeyX11, AKeyAnotherProgramHoldsIsLeftToItWithAMessage)
{
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The grab has to come before the program registers, as the first client to ask gets the key.
    other.grab(Qt::Key_F9, ctrlShift);
    store("HotKeyScreenShot", "ModCodeScreenShot", Qt::Key_F9, ctrlShift);
    KPAppController controller;
    controller.registerGlobalShortcuts();

    EXPECT_FALSE(controller.screenHotKey());
    ASSERT_EQ(alerts.size(), 1);
    // The message has to name both the shortcut and the command it was meant for, so the user
    // knows which setting to change.
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("Ctrl+Shift+F9")))
        << alerts.first().toStdString();
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("“Screen”")))
        << alerts.first().toStdString();
    // The key now belongs to the other connection, so typing it must not start a capture.
    other.type(Qt::Key_F9, ctrlShift);
    QTest::qWait(300);
    EXPECT_TRUE(capture.calls.isEmpty());
}

} // namespace
