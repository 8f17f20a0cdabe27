#include "planning/boarddata.h"
#include "core/sharedstate.h"

namespace BoardData {

QHash<qint64, MasterOccurrences> ExpandBoardMasters(const QVector<qint64> &masters, const QDate &first,
                                                    const QDate &lastExclusive)
{
    // Expansion is wired to the occurrence engine once it is available.
    Q_UNUSED(masters);
    Q_UNUSED(first);
    Q_UNUSED(lastExclusive);
    return {};
}

} // namespace BoardData
