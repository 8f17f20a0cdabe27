#include "core/connection/description.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/dberrors.h"
#include "core/helpers/transaction.h"

namespace Connection {

namespace {
const QString ReadFailed = QStringLiteral("Erreur lors de la lecture de la description de la base");

// The row into the four globals (no row: an empty description, user management on and the
// list offered); false, with nothing changed, when it cannot be read.
bool readRow()
{
    SharedDatabase->clearError();
    SharedSqlText = Db::SqlStatement("select description,geslogin,afflogin,blocauto from qx_description");
    if (!SharedDatabase->query(SharedSqlText, SharedRecordset)) {
        SharedRecordset.close();
        SharedDatabase->clearError();
        return false;
    }
    if (SharedRecordset.recordCount() > 0) {
        SharedRecordset.moveFirst();
        const QString d = SharedRecordset.text(0);
        DatabaseDescription = d == EmptyTextMarker ? QString() : d;
        UserManagementOn = SharedRecordset.toInt(1) != 0;
        OfferUserList = SharedRecordset.toInt(2) != 0;
        AutoLockPastTasks = !SharedRecordset.isNull(3) && SharedRecordset.toInt(3) != 0;
    } else {
        DatabaseDescription = QString();
        OfferUserList = true;
        UserManagementOn = true;
        AutoLockPastTasks = false;
    }
    SharedRecordset.close();
    return true;
}
}

bool ReadDescription()
{
    DatabaseDescription = QStringLiteral("???");
    OfferUserList = true;
    UserManagementOn = true;
    AutoLockPastTasks = false;
    if (!SharedDatabase || !readRow()) {
        Msg::MsgBox(ReadFailed, Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    return true;
}

bool RefreshDescription()
{
    return SharedDatabase && readRow();
}

bool WriteDescription()
{
    if (!SharedDatabase) {
        Msg::MsgBox(ReadFailed);
        return false;
    }
    Db::Database &db = *SharedDatabase;
    db.clearError();
    const int g = UserManagementOn ? 1 : 0;
    const int a = OfferUserList ? 1 : 0;
    const int b = AutoLockPastTasks ? 1 : 0;
    // One transaction, so that a save whose answer is lost is settled like every other, and the
    // writers take turns: two workstations that find no row never both insert one.
    const Tx::Outcome done = Tx::RunSerialised(db, QStringLiteral("qx_description"), [&] {
        Db::Recordset rs;
        if (!db.query(Db::SqlStatement("select description from qx_description"), rs))
            return Tx::Outcome::ReadFailed;
        Db::SqlStatement s;
        if (rs.recordCount() > 0) {
            // The switches are the users window's: what this workstation read of them at its
            // start may be older than what another one stored since.
            s.sql("update qx_description set description = ").text(DialogExchange, EmptyTextMarker);
        } else {
            s.sql("insert into qx_description (description,geslogin,afflogin,blocauto) values ( ").text(DialogExchange, EmptyTextMarker)
                .sql(", ").integer(g).sql(", ").integer(a).sql(", ").integer(b).sql(")");
        }
        if (!db.execute(s)) {
            DbErrors::Log("description write", db, s);
            return Tx::Outcome::WriteFailed;
        }
        return Tx::Outcome::Done;
    });
    if (done == Tx::Outcome::ReadFailed) {
        Msg::MsgBox(ReadFailed);
        return false;
    }
    if (done != Tx::Outcome::Done) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour de la description de la base"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    DatabaseDescription = DialogExchange;
    return true;
}

void PurgeDeletedMessages()
{
    if (!SharedDatabase)
        return;
    SharedDatabase->clearError();
    // The program's own: what one pass leaves, the next one removes.
    const Db::OwnWrites own(*SharedDatabase);
    SharedSqlText = Db::SqlStatement("delete from qx_messages where suppemett = 1 and suppdest = 1");
    if (!SharedDatabase->execute(SharedSqlText))
        SharedDatabase->clearError();
}

} // namespace Connection
