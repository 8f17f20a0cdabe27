#pragma once
// What the database windows need of the main window, set by the shell so that core does
// not depend on it.

#include <functional>

namespace ConnectionHooks {

// Principal.JeReviens: reconnect and log in again. Unset: the reconnection alone
// (DatabaseJustCreated cleared, Connection::OpenDatabase(false)).
inline std::function<void()> JeReviens;
// Principal.activer: the main window takes input again once the database choice closes.
inline std::function<void()> activer;
// Principal.ChangeAff and Principal.relire: the presentation and the timers, re-applied when
// the settings window closes.
inline std::function<void()> ChangeAff;
inline std::function<void()> relire;

} // namespace ConnectionHooks
