#pragma once
// Hands the working-time windows to the windows that open them: the board's settings menu
// (company hours, leave types, holidays) and the board's editing (the leave entry window).

namespace WorkTime {
void RegisterWindows();
}
