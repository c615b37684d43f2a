#include "foundation/system/NSEventEx.h"

#include "platform/Bundle.h"

#include <QHash>

namespace nseventex {

struct KeyEntry
{
    quint16 code;
    const char *name;
    int qtKey;
    bool keypad;
};

// Built once; function-local statics are initialised safely when two threads
// ask first at the same time.
const std::vector<KeyEntry> &keyTable()
{
    static const std::vector<KeyEntry> table = {
        { 0, "A", Qt::Key_A, false },
        { 1, "S", Qt::Key_S, false },
        { 2, "D", Qt::Key_D, false },
        { 3, "F", Qt::Key_F, false },
        { 4, "H", Qt::Key_H, false },
        { 5, "G", Qt::Key_G, false },
        { 6, "Z", Qt::Key_Z, false },
        { 7, "X", Qt::Key_X, false },
        { 8, "C", Qt::Key_C, false },
        { 9, "V", Qt::Key_V, false },
        { 11, "B", Qt::Key_B, false },
        { 12, "Q", Qt::Key_Q, false },
        { 13, "W", Qt::Key_W, false },
        { 14, "E", Qt::Key_E, false },
        { 15, "R", Qt::Key_R, false },
        { 16, "Y", Qt::Key_Y, false },
        { 17, "T", Qt::Key_T, false },
        { 18, "1", Qt::Key_1, false },
        { 19, "2", Qt::Key_2, false },
        { 20, "3", Qt::Key_3, false },
        { 21, "4", Qt::Key_4, false },
        { 22, "6", Qt::Key_6, false },
        { 23, "5", Qt::Key_5, false },
        { 24, "=", Qt::Key_Equal, false },
        { 25, "9", Qt::Key_9, false },
        { 26, "7", Qt::Key_7, false },
        { 27, "-", Qt::Key_Minus, false },
        { 28, "8", Qt::Key_8, false },
        { 29, "0", Qt::Key_0, false },
        { 30, "]", Qt::Key_BracketRight, false },
        { 31, "O", Qt::Key_O, false },
        { 32, "U", Qt::Key_U, false },
        { 33, "[", Qt::Key_BracketLeft, false },
        { 34, "I", Qt::Key_I, false },
        { 35, "P", Qt::Key_P, false },
        { 37, "L", Qt::Key_L, false },
        { 38, "J", Qt::Key_J, false },
        { 39, "'", Qt::Key_Apostrophe, false },
        { 40, "K", Qt::Key_K, false },
        { 41, ";", Qt::Key_Semicolon, false },
        { 42, "\\", Qt::Key_Backslash, false },
        { 43, ",", Qt::Key_Comma, false },
        { 44, "/", Qt::Key_Slash, false },
        { 45, "N", Qt::Key_N, false },
        { 46, "M", Qt::Key_M, false },
        { 47, ".", Qt::Key_Period, false },
        { 50, "`", Qt::Key_QuoteLeft, false },
        { 65, ".", Qt::Key_Period, true },
        { 67, "*", Qt::Key_Asterisk, true },
        { 69, "+", Qt::Key_Plus, true },
        { 75, "/", Qt::Key_Slash, true },
        { 78, "-", Qt::Key_Minus, true },
        { 81, "=", Qt::Key_Equal, true },
        { 82, "0", Qt::Key_0, true },
        { 83, "1", Qt::Key_1, true },
        { 84, "2", Qt::Key_2, true },
        { 85, "3", Qt::Key_3, true },
        { 86, "4", Qt::Key_4, true },
        { 87, "5", Qt::Key_5, true },
        { 88, "6", Qt::Key_6, true },
        { 89, "7", Qt::Key_7, true },
        { 91, "8", Qt::Key_8, true },
        { 92, "9", Qt::Key_9, true },
        { 71, "CLEAR", Qt::Key_Clear, true },
        { 76, "ENTER", Qt::Key_Enter, true },
        { 36, "RETURN", Qt::Key_Return, false },
        { 48, "TAB", Qt::Key_Tab, false },
        { 49, "SPACE", Qt::Key_Space, false },
        { 51, "DEL", Qt::Key_Backspace, false },
        { 53, "ESC", Qt::Key_Escape, false },
        { 54, "RIGHT COMMAND", 0, false },
        { 55, "LEFT COMMAND", Qt::Key_Meta, false },
        { 56, "LEFT SHIFT", Qt::Key_Shift, false },
        { 57, "CAPS LOCK", Qt::Key_CapsLock, false },
        { 58, "LEFT OPTION", Qt::Key_Alt, false },
        { 59, "LEFT CONTROL", Qt::Key_Control, false },
        { 60, "RIGHT SHIFT", 0, false },
        { 61, "RIGHT OPTION", Qt::Key_AltGr, false },
        { 62, "RIGHT CONTROL", 0, false },
        { 63, "FN", 0, false },
        { 72, "VOL UP", Qt::Key_VolumeUp, false },
        { 73, "VOL DOWN", Qt::Key_VolumeDown, false },
        { 74, "MUTE", Qt::Key_VolumeMute, false },
        { 114, "HELP", Qt::Key_Help, false },
        { 115, "HOME", Qt::Key_Home, false },
        { 116, "PAGE UP", Qt::Key_PageUp, false },
        { 117, "FORWARD DELETE", Qt::Key_Delete, false },
        { 119, "END", Qt::Key_End, false },
        { 121, "PAGE DOWN", Qt::Key_PageDown, false },
        { 123, "LEFT ARROW", Qt::Key_Left, false },
        { 124, "RIGHT ARROW", Qt::Key_Right, false },
        { 125, "DOWN ARROW", Qt::Key_Down, false },
        { 126, "UP ARROW", Qt::Key_Up, false },
        { 122, "F1", Qt::Key_F1, false },
        { 120, "F2", Qt::Key_F2, false },
        { 99, "F3", Qt::Key_F3, false },
        { 118, "F4", Qt::Key_F4, false },
        { 96, "F5", Qt::Key_F5, false },
        { 97, "F6", Qt::Key_F6, false },
        { 98, "F7", Qt::Key_F7, false },
        { 100, "F8", Qt::Key_F8, false },
        { 101, "F9", Qt::Key_F9, false },
        { 109, "F10", Qt::Key_F10, false },
        { 103, "F11", Qt::Key_F11, false },
        { 111, "F12", Qt::Key_F12, false },
        { 105, "F13", Qt::Key_F13, false },
        { 107, "F14", Qt::Key_F14, false },
        { 113, "F15", Qt::Key_F15, false },
        { 106, "F16", Qt::Key_F16, false },
        { 64, "F17", Qt::Key_F17, false },
        { 79, "F18", Qt::Key_F18, false },
        { 80, "F19", Qt::Key_F19, false },
        { 90, "F20", Qt::Key_F20, false },
    };
    return table;
}

const QHash<quint16, const KeyEntry *> &byCode()
{
    static const QHash<quint16, const KeyEntry *> index = [] {
        QHash<quint16, const KeyEntry *> result;
        for (const KeyEntry &entry : keyTable())
            result.insert(entry.code, &entry);
        return result;
    }();
    return index;
}

const QHash<quint16, char16_t> &equivalents()
{
    static const QHash<quint16, char16_t> table = [] {
        QHash<quint16, char16_t> result { { 36, 13 }, { 48, 9 }, { 49, 32 }, { 51, 0xF728 },
            { 53, 27 }, { 76, 3 }, { 115, 0xF729 }, { 119, 0xF72B }, { 116, 0xF72C },
            { 121, 0xF72D }, { 126, 0xF700 }, { 125, 0xF701 }, { 123, 0xF702 }, { 124, 0xF703 } };
        const quint16 functionKeys[]
            = { 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113 };
        for (int i = 0; i < 15; ++i)
            result.insert(functionKeys[i], char16_t(0xF704 + i));
        return result;
    }();
    return table;
}

struct ModifierPair
{
    quint32 cocoa;
    quint32 carbon;
    Qt::KeyboardModifier qt;
};

constexpr ModifierPair modifierPairs[] = {
    { NSEventEx::ShiftKeyMask, 0x200, Qt::ShiftModifier },
    { NSEventEx::ControlKeyMask, 0x1000, Qt::ControlModifier },
    { NSEventEx::AlternateKeyMask, 0x800, Qt::AltModifier },
    { NSEventEx::CommandKeyMask, 0x100, Qt::MetaModifier },
};

// Each bit of one interface that has a counterpart becomes that counterpart.
quint32 translate(quint32 flags, quint32 ModifierPair::*from, quint32 ModifierPair::*to)
{
    quint32 result = 0;
    for (const auto &pair : modifierPairs)
        if (flags & pair.*from)
            result |= pair.*to;
    return result;
}

} // namespace nseventex

namespace NSEventEx {

QString nameForKeyCode(quint16 code)
{
    const auto *entry = nseventex::byCode().value(code);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

QString localizedNameForKeyCode(quint16 code)
{
    return platform::Bundle::main().localizedString(nameForKeyCode(code), QString());
}

QString keyEquivalentForCode(quint16 code)
{
    const auto &table = nseventex::equivalents();
    const auto found = table.constFind(code);
    if (found != table.constEnd())
        return QString(QChar(*found));
    return nameForKeyCode(code);
}

quint32 flagForKeyCode(quint16 code)
{
    switch (code) {
    case 59:
        return 0x1;
    case 56:
        return 0x2;
    case 60:
        return 0x4;
    case 55:
        return 0x8;
    case 54:
        return 0x10;
    case 58:
        return 0x20;
    case 61:
        return 0x40;
    case 62:
        return 0x2000;
    default:
        return 0;
    }
}

quint32 carbonModifiersFromCocoa(quint32 cocoaFlags)
{
    return nseventex::translate(
        cocoaFlags, &nseventex::ModifierPair::cocoa, &nseventex::ModifierPair::carbon);
}

quint32 modifiersFromCarbon(quint16 carbonFlags)
{
    return nseventex::translate(
        carbonFlags, &nseventex::ModifierPair::carbon, &nseventex::ModifierPair::cocoa);
}

int keyCodeForQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (qtKey >= 'a' && qtKey <= 'z')
        qtKey -= 'a' - 'A';
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const nseventex::KeyEntry *fallback = nullptr;
    for (const auto &entry : nseventex::keyTable()) {
        if (entry.qtKey != qtKey || qtKey == 0)
            continue;
        if (entry.keypad == keypad)
            return entry.code;
        if (!fallback)
            fallback = &entry;
    }
    return fallback ? fallback->code : -1;
}

int qtKeyForKeyCode(quint16 code)
{
    const auto *entry = nseventex::byCode().value(code);
    return entry ? entry->qtKey : 0;
}

quint32 cocoaModifiersFromQt(Qt::KeyboardModifiers modifiers)
{
    quint32 result = 0;
    for (const auto &pair : nseventex::modifierPairs)
        if (modifiers.testFlag(pair.qt))
            result |= pair.cocoa;
    return result;
}

Qt::KeyboardModifiers qtModifiersFromCocoa(quint32 cocoaFlags)
{
    Qt::KeyboardModifiers result;
    for (const auto &pair : nseventex::modifierPairs)
        if (cocoaFlags & pair.cocoa)
            result |= pair.qt;
    return result;
}

bool isControlClick(Qt::KeyboardModifiers modifiers)
{
    return (modifiers
               & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        == Qt::MetaModifier;
}

} // namespace NSEventEx
