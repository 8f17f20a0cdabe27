#include "core/schema/schema.h"

namespace Connection {
bool CreateOrUpgradeSchema() { return true; }
}
