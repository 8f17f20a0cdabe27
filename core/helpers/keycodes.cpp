/*
 * Translates keys and modifiers between Qt and Windows numbering, in both directions. Letters,
 * digits and function keys run consecutively in both systems and are shifted by an offset; the
 * remaining keys are found by scanning two small tables. The trip is not lossless: several Qt keys
 * share one number, and the keypad flag is not given back.
 */
#include "core/helpers/keycodes.h"

namespace KeyCodes {
namespace {

struct Pair { int qt; int vk; };

// Keys whose number is not derived from a range.
const Pair kTable[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Menu, VK_APPS}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Equal, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
};

// Keypad keys other than digits.
const Pair kKeypad[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD}, {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

} // namespace

int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The keypad must be tried first, because Qt gives its keys the same codes as the main ones:
    // Key_5 is 96 + 5 = 101 here but 53 below, and Key_Minus is 109 here but 189 in kTable. Keypad
    // keys without a special number, such as Enter, fall through to the general rules.
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return VK_NUMPAD0 + (qtKey - Qt::Key_0);
        for (const Pair &p : kKeypad)
            if (p.qt == qtKey)
                return p.vk;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return VK_A + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return VK_0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const Pair &p : kTable)
        if (p.qt == qtKey)
            return p.vk;
    return 0;
}

int QtKeyFromVirtualKey(int vk)
{
    if (vk >= VK_A && vk <= VK_Z)
        return Qt::Key_A + (vk - VK_A);
    if (vk >= VK_0 && vk <= VK_9)
        return Qt::Key_0 + (vk - VK_0);
    // Keypad digits lose their origin: 101 gives Key_5, which maps back to 53 unless the caller
    // adds Qt::KeypadModifier.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + (vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + (vk - VK_F1);
    for (const Pair &p : kKeypad)
        if (p.vk == vk)
            return p.qt;
    // The first row with the number wins, so the order of rows matters in both tables: 9 gives
    // Key_Tab, not Key_Backtab, 13 gives Key_Return, not Key_Enter, and 110 above gives
    // Key_Period, not Key_Comma.
    for (const Pair &p : kTable)
        if (p.vk == vk)
            return p.qt;
    return 0;
}

// Modifiers other than these three, such as Meta or the keypad flag, are dropped. Ctrl with Alt
// gives 2 + 4 = 6.
int ShiftMaskFromQt(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= ShiftMaskShift;
    if (modifiers & Qt::ControlModifier) mask |= ShiftMaskCtrl;
    if (modifiers & Qt::AltModifier) mask |= ShiftMaskAlt;
    return mask;
}

// Bits above 4 are ignored, so 9 gives Shift alone.
Qt::KeyboardModifiers QtModifiersFromShiftMask(int shiftMask)
{
    Qt::KeyboardModifiers m;
    if (shiftMask & ShiftMaskShift) m |= Qt::ShiftModifier;
    if (shiftMask & ShiftMaskCtrl) m |= Qt::ControlModifier;
    if (shiftMask & ShiftMaskAlt) m |= Qt::AltModifier;
    return m;
}

} // namespace KeyCodes
