#pragma once

namespace Connection {
// Creates the missing tables and columns of the open database and stamps its version.
// Shows its own message and returns false on failure.
bool CreateOrUpgradeSchema();
}
