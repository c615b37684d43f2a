#pragma once

#include <QString>
#include <Qt>

// Names and conversions of macOS's virtual key codes (the hardware-independent
// codes of the ANSI layout) and of its modifier bits (shift 0x20000, control
// 0x40000, option 0x80000, command 0x100000, and the older hot-key form):
// the functions below name them, give the character a menu shows for them,
// and translate Qt's keys and modifiers to and from them. The program's own
// capture shortcuts are stored as Qt keys and need none of this. Safe on any
// thread.
namespace NSEventEx {

enum ModifierFlag : quint32 {
    ShiftKeyMask = 0x20000,
    ControlKeyMask = 0x40000,
    AlternateKeyMask = 0x80000,
    CommandKeyMask = 0x100000,
};

// "A", "RETURN", "F1" ...; empty for codes without a name.
QString nameForKeyCode(quint16 code);
// The name looked up as a key of the main string table (empty when absent).
QString localizedNameForKeyCode(quint16 code);
// One character for keys that have one (return, tab, function and arrow keys,
// as the menu's private-use function-key characters), else the key name.
QString keyEquivalentForCode(quint16 code);
// The side-specific bit of the device-dependent modifier flags, 0 for others.
quint32 flagForKeyCode(quint16 code);

quint32 carbonModifiersFromCocoa(quint32 cocoaFlags);
quint32 modifiersFromCarbon(quint16 carbonFlags);

// Qt's key (Qt::Key_A, Qt::Key_F5 ...) as a virtual key code; -1 when the
// key has none. Keypad keys are told apart by Qt::KeypadModifier.
int keyCodeForQtKey(int qtKey, Qt::KeyboardModifiers modifiers = {});
// The Qt key of a virtual key code; 0 when there is none.
int qtKeyForKeyCode(quint16 code);
// The platform's Control-click, which opens a context menu: the click with
// Meta alone. Control is the command key here (Ctrl+click adds to the
// selection), and Qt names the key beside it Meta.
bool isControlClick(Qt::KeyboardModifiers modifiers);
// Shift, Control, Alt and Meta map to shift, control, option and command.
quint32 cocoaModifiersFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiersFromCocoa(quint32 cocoaFlags);

} // namespace NSEventEx
