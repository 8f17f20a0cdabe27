#pragma once
// The program's part of the openers (core/openers.h): which window each kind opens. Run once
// by the main window as it is built, before any window can ask.

namespace App {

void RegisterOpeners();

} // namespace App
