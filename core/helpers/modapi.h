#pragma once
// Window measures, list-header locking and the mouse-wheel hook of the planning board.

#include <functional>

class QWidget;

namespace ModAPI {

// Height of what lies outside the form's client area (frame, caption and, for a main
// window, its menu bar), in twips.
int GetNonClientHeight(const QWidget *form);
// Caption height in pixels: outer height - client height - half the side borders (halves
// to even). control is not used.
int GetCaptionHeight(const QWidget *window, const QWidget *control = nullptr);
// Twips per pixel vertically on the widget's screen (15 at 96 dpi).
double TwipsPerPixelY(const QWidget *widget);
double TwipsPerPixelX(const QWidget *widget);
// Horizontal measures of a window's layout given in twips (column widths), and back.
int TwipsToPixelsX(const QWidget *widget, int twips);
int PixelsToTwipsX(const QWidget *widget, int pixels);

// The column headers of a list view (tree or table view) can no longer be clicked, resized
// or moved; lock false gives them back. Locking twice leaves them locked.
void LockListViewHeader(QWidget *listView, bool lock = true);

// The board's key handler, called as if an arrow key had been pressed: key 37 left,
// 38 up, 39 right, 40 down, shift 0 or 1. The board plugs in its own when it opens.
using WheelKeyHandler = std::function<void(int &keyCode, int &shift)>;
void SetWheelKeyHandler(WheelKeyHandler handler);

// The key and shift one wheel message stands for (movement 0 counts as rolled away).
void WheelKeyFor(int movement, bool wheelMovesDates, int fastScroll, int &keyCode, int &shift);

// Watches the wheel messages of window: each vertical wheel message delivered to it (or to
// a widget inside it) also calls the key handler once, while PlanningOpen is true. The
// window still receives the message. One hook at a time: hooking again moves it.
void HookWheel(QWidget *window);
void UnhookWheel();
bool IsWheelHooked();

} // namespace ModAPI
