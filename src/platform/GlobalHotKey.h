#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QVector>

namespace platform {

// A key combination that works while another program has the keyboard: on
// X11 a passive grab of the key on the root window, so the server hands the
// press to this program whichever window has the focus. Other platforms
// (Wayland, the offscreen one) offer no such grab: registering answers
// Unsupported and the desktop's own shortcut settings are the way there.
//
//     GlobalHotKey key(Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier);
//     if (key.registerKey() == GlobalHotKey::Result::Taken)
//         tellTheUser();
//     connect(&key, &GlobalHotKey::pressed, ...);
//
// Main thread only. The grab is released when the object goes.
class GlobalHotKey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalHotKey)

public:
    enum class Result {
        Registered,
        // Another client holds a grab of the same combination.
        Taken,
        // No global grabs on this platform, or no key of the keyboard
        // produces the key.
        Unsupported,
    };

    GlobalHotKey(int key, Qt::KeyboardModifiers modifiers, QObject *parent = nullptr);
    ~GlobalHotKey() override;

    Result registerKey();
    void unregisterKey();
    bool isRegistered() const { return !_keycodes.isEmpty(); }

    // The X keysym a Qt key is typed with; 0 for a key without one.
    static quint32 keysymForKey(int key);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void pressed();

private:
    int _key;
    Qt::KeyboardModifiers _modifiers;
    // Every keycode that types the key (a keyboard may have several), each
    // grabbed under the modifiers with and without the lock keys.
    QVector<quint8> _keycodes;
    quint16 _modifierMask = 0;
};

} // namespace platform
