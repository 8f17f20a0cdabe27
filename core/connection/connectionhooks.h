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

} // namespace ConnectionHooks
