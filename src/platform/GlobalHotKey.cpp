/*
 * Turns a Qt key combination into X11 key grabs on the root window and reports presses as a Qt
 * signal. Registration goes from Qt key to keysym, from keysym to the keycodes of the present
 * keyboard mapping, and then grabs each of them. The stored keycodes and modifier mask are what
 * the event filter compares with and what unregisterKey releases, so they must describe exactly
 * what was grabbed. A non-empty keycode list is the only mark of being registered. Without the xcb
 * headers the class still builds, and registering answers Unsupported.
 */
#include "platform/GlobalHotKey.h"

#include <QGuiApplication>
#include <QHash>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define ZT_HOT_KEYS_FROM_X11 1
#endif

#include <cstdlib>
#include <memory>

namespace platform {

#ifdef ZT_HOT_KEYS_FROM_X11
namespace {
    namespace hotkeydetail {

        // Caps Lock and Num Lock change no shortcut: the grab is made under each
        // of their states.
        constexpr quint16 lockMasks[]
            = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };
        constexpr quint16 ignoredMask = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
        // The error code with which the X server answers a grab that another client already holds.
        constexpr quint8 badAccess = 10;

        struct FreeReply
        {
            // xcb allocates replies and errors with malloc, so they go back through free, not
            // delete.
            void operator()(void *reply) const { std::free(reply); }
        };

        xcb_connection_t *connection()
        {
            // The interface is null when Qt runs on another platform plugin, such as Wayland;
            // callers treat a null connection as no grabs.
            auto *x11
                = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            return x11 ? x11->connection() : nullptr;
        }

        xcb_window_t rootWindow(xcb_connection_t *connection)
        {
            return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        }

        // Alt and Meta are taken as Mod1 and Mod4, the usual X assignment. Control with Shift
        // gives 4 | 1 = 5.
        quint16 modifierMask(Qt::KeyboardModifiers modifiers)
        {
            quint16 mask = 0;
            if (modifiers & Qt::ShiftModifier)
                mask |= XCB_MOD_MASK_SHIFT;
            if (modifiers & Qt::ControlModifier)
                mask |= XCB_MOD_MASK_CONTROL;
            if (modifiers & Qt::AltModifier)
                mask |= XCB_MOD_MASK_1;
            if (modifiers & Qt::MetaModifier)
                mask |= XCB_MOD_MASK_4;
            return mask;
        }

        // The keycodes whose unshifted or shifted symbol is the keysym.
        QVector<quint8> keycodesFor(xcb_connection_t *connection, quint32 keysym)
        {
            const xcb_setup_t *setup = xcb_get_setup(connection);
            // X keycodes lie between 8 and 255, so the count is at most 248 and fits the quint8 of
            // the request.
            const int count = setup->max_keycode - setup->min_keycode + 1;
            const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeReply> mapping(
                xcb_get_keyboard_mapping_reply(connection,
                    xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(count)),
                    nullptr));
            QVector<quint8> keycodes;
            if (!mapping || mapping->keysyms_per_keycode == 0)
                return keycodes;
            const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
            const int perKeycode = mapping->keysyms_per_keycode;
            for (int index = 0; index < count; ++index) {
                // Each keycode has a row of perKeycode symbols, and only the first two columns are
                // compared. Stopping at the first match lists a keycode once even when both
                // columns hold the same symbol.
                for (int column = 0; column < qMin(perKeycode, 2); ++column) {
                    if (symbols[index * perKeycode + column] == keysym) {
                        keycodes << quint8(setup->min_keycode + index);
                        break;
                    }
                }
            }
            return keycodes;
        }

    } // namespace hotkeydetail
} // namespace
#endif

GlobalHotKey::GlobalHotKey(int key, Qt::KeyboardModifiers modifiers, QObject *parent)
    : QObject(parent)
    , _key(key)
    , _modifiers(modifiers)
{
}

GlobalHotKey::~GlobalHotKey()
{
    unregisterKey();
}

quint32 GlobalHotKey::keysymForKey(int key)
{
    // Letters use the lower-case keysym, the one found in the unshifted column. The other
    // printable Latin-1 characters have keysyms equal to their codes, and function keys count up
    // from F1, so F4 is 0xffbe + 3 = 0xffc1.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32(key - Qt::Key_A + 'a');
    if ((key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) || (key >= 0xa0 && key <= 0xff))
        return quint32(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + quint32(key - Qt::Key_F1);
    static const QHash<int, quint32> named {
        { Qt::Key_Escape, 0xff1b },
        { Qt::Key_Tab, 0xff09 },
        { Qt::Key_Backspace, 0xff08 },
        { Qt::Key_Return, 0xff0d },
        { Qt::Key_Enter, 0xff8d },
        { Qt::Key_Insert, 0xff63 },
        { Qt::Key_Delete, 0xffff },
        { Qt::Key_Pause, 0xff13 },
        { Qt::Key_Print, 0xff61 },
        { Qt::Key_Home, 0xff50 },
        { Qt::Key_End, 0xff57 },
        { Qt::Key_Left, 0xff51 },
        { Qt::Key_Up, 0xff52 },
        { Qt::Key_Right, 0xff53 },
        { Qt::Key_Down, 0xff54 },
        { Qt::Key_PageUp, 0xff55 },
        { Qt::Key_PageDown, 0xff56 },
    };
    return named.value(key, 0);
}

GlobalHotKey::Result GlobalHotKey::registerKey()
{
    // Earlier grabs go first: the keycode list is overwritten below, and keycodes lost from it
    // could no longer be released.
    unregisterKey();
#ifdef ZT_HOT_KEYS_FROM_X11
    using namespace hotkeydetail;
    xcb_connection_t *x11 = connection();
    const quint32 keysym = keysymForKey(_key);
    if (!x11 || keysym == 0)
        return Result::Unsupported;
    const QVector<quint8> keycodes = keycodesFor(x11, keysym);
    if (keycodes.isEmpty())
        return Result::Unsupported;
    const xcb_window_t root = rootWindow(x11);
    const quint16 mask = modifierMask(_modifiers);
    // All requests are sent before any answer is awaited. A key found on two keycodes makes eight
    // grabs, four lock states for each.
    QVector<xcb_void_cookie_t> grabs;
    for (quint8 keycode : keycodes) {
        for (quint16 locks : lockMasks)
            grabs << xcb_grab_key_checked(
                x11, 1, root, mask | locks, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool taken = false;
    for (const xcb_void_cookie_t &grab : std::as_const(grabs)) {
        // Each cookie is checked, even after one has failed, so that the error of each checked
        // request is collected and freed.
        const std::unique_ptr<xcb_generic_error_t, FreeReply> error(xcb_request_check(x11, grab));
        taken = taken || (error && error->error_code == badAccess);
    }
    // Stored before the outcome is judged, since unregisterKey works from these members and
    // returns at once when the list is empty. On the taken path the filter is not installed yet,
    // and Qt ignores the removal of a filter it does not know.
    _keycodes = keycodes;
    _modifierMask = mask;
    if (taken) {
        // What was grabbed besides the taken combination goes back.
        unregisterKey();
        return Result::Taken;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    return Result::Registered;
#else
    return Result::Unsupported;
#endif
}

void GlobalHotKey::unregisterKey()
{
    if (_keycodes.isEmpty())
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
#ifdef ZT_HOT_KEYS_FROM_X11
    using namespace hotkeydetail;
    if (xcb_connection_t *x11 = connection()) {
        const xcb_window_t root = rootWindow(x11);
        for (quint8 keycode : std::as_const(_keycodes)) {
            // The same lock states as in registerKey, as each was a grab of its own. Releasing a
            // combination that another client holds leaves that client's grab alone.
            for (quint16 locks : lockMasks)
                xcb_ungrab_key(x11, keycode, root, _modifierMask | locks);
        }
        // xcb only queues requests; without the flush the keys could stay grabbed until something
        // else is sent.
        xcb_flush(x11);
    }
#endif
    _keycodes.clear();
}

bool GlobalHotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef ZT_HOT_KEYS_FROM_X11
    using namespace hotkeydetail;
    if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events that a client sent with SendEvent, so it is masked off before
    // the type is compared.
    const quint8 type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    // Presses delivered through the grab name the root window as event window, unlike those going
    // to the program's own windows. State bits above the low eight are mouse buttons. With Num
    // Lock on, Control and Shift give 0x15, and clearing the lock bits 0x12 leaves 0x05, the
    // stored mask.
    if (press->event != press->root || !_keycodes.contains(press->detail)
        || (press->state & 0xff & ~ignoredMask) != _modifierMask)
        return false;
    // Told from the application's loop: the capture it starts may run one of its own.
    if (type == XCB_KEY_PRESS)
        QMetaObject::invokeMethod(this, &GlobalHotKey::pressed, Qt::QueuedConnection);
    // Press and release are both consumed, so Qt handles neither as ordinary typing; only the
    // press raises the signal.
    return true;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}

} // namespace platform
