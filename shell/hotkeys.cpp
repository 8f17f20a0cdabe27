#include "shell/hotkeys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QHash>

// X11 last: its macros (Bool, None, KeyPress ...) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace HotKeys {
namespace {

KeyStateReader &testReader()
{
    static KeyStateReader r;
    return r;
}

const QHash<int, unsigned long> &vkTable()
{
    static const QHash<int, unsigned long> table = [] {
        QHash<int, unsigned long> t;
        t.insert(8, XK_BackSpace);
        t.insert(9, XK_Tab);
        t.insert(12, XK_Clear);
        t.insert(13, XK_Return);
        t.insert(16, XK_Shift_L);
        t.insert(17, XK_Control_L);
        t.insert(18, XK_Alt_L);
        t.insert(19, XK_Pause);
        t.insert(20, XK_Caps_Lock);
        t.insert(27, XK_Escape);
        t.insert(32, XK_space);
        t.insert(33, XK_Prior);
        t.insert(34, XK_Next);
        t.insert(35, XK_End);
        t.insert(36, XK_Home);
        t.insert(37, XK_Left);
        t.insert(38, XK_Up);
        t.insert(39, XK_Right);
        t.insert(40, XK_Down);
        t.insert(44, XK_Print);
        t.insert(45, XK_Insert);
        t.insert(46, XK_Delete);
        for (int i = 0; i <= 9; ++i)
            t.insert(48 + i, XK_0 + i);
        for (int i = 0; i < 26; ++i)
            t.insert(65 + i, XK_a + i);
        t.insert(91, XK_Super_L);
        t.insert(92, XK_Super_R);
        t.insert(93, XK_Menu);
        for (int i = 0; i <= 9; ++i)
            t.insert(96 + i, XK_KP_0 + i);
        t.insert(106, XK_KP_Multiply);
        t.insert(107, XK_KP_Add);
        t.insert(109, XK_KP_Subtract);
        t.insert(110, XK_KP_Decimal);
        t.insert(111, XK_KP_Divide);
        for (int i = 0; i < 24; ++i)
            t.insert(112 + i, XK_F1 + i);
        t.insert(144, XK_Num_Lock);
        t.insert(145, XK_Scroll_Lock);
        t.insert(160, XK_Shift_L);
        t.insert(161, XK_Shift_R);
        t.insert(162, XK_Control_L);
        t.insert(163, XK_Control_R);
        t.insert(164, XK_Alt_L);
        t.insert(165, XK_Alt_R);
        t.insert(186, XK_semicolon);
        t.insert(187, XK_equal);
        t.insert(188, XK_comma);
        t.insert(189, XK_minus);
        t.insert(190, XK_period);
        t.insert(191, XK_slash);
        t.insert(192, XK_grave);
        t.insert(219, XK_bracketleft);
        t.insert(220, XK_backslash);
        t.insert(221, XK_bracketright);
        t.insert(222, XK_apostrophe);
        t.insert(226, XK_less);
        return t;
    }();
    return table;
}

Display *x11Display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool keysymDown(Display *dpy, const char keys[32], unsigned long sym)
{
    KeyCode code = XKeysymToKeycode(dpy, sym);
    if (code == 0)
        return false;
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}

bool x11KeyDown(int vk)
{
    Display *dpy = x11Display();
    if (!dpy)
        return false;
    char keys[32];
    XQueryKeymap(dpy, keys);
    // The generic modifier codes stand for either side of the keyboard.
    if (vk == 16)
        return keysymDown(dpy, keys, XK_Shift_L) || keysymDown(dpy, keys, XK_Shift_R);
    if (vk == 17)
        return keysymDown(dpy, keys, XK_Control_L) || keysymDown(dpy, keys, XK_Control_R);
    if (vk == 18)
        return keysymDown(dpy, keys, XK_Alt_L) || keysymDown(dpy, keys, XK_Alt_R);
    unsigned long sym = KeysymForVirtualKey(vk);
    return sym != 0 && keysymDown(dpy, keys, sym);
}

} // namespace

unsigned long KeysymForVirtualKey(int vk) { return vkTable().value(vk, 0); }
bool IsMappedVirtualKey(int vk) { return KeysymForVirtualKey(vk) != 0; }

int ParseVirtualKey(const QString &text)
{
    bool ok = false;
    int vk = text.trimmed().toInt(&ok);
    if (!ok || !IsMappedVirtualKey(vk))
        return -1;
    return vk;
}

bool PlatformHasGlobalKeyState() { return x11Display() != nullptr; }

bool IsKeyDown(int vk)
{
    if (testReader())
        return testReader()(vk);
    return x11KeyDown(vk);
}

void SetKeyStateReaderForTests(KeyStateReader reader) { testReader() = std::move(reader); }

} // namespace HotKeys
