#include "clients/clientrecord.h"

#include "core/helpers/coderows.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"

namespace Clients {
namespace {

// A stored "/" is shown empty; anything else as stored, untrimmed.
QString shown(const Db::Recordset &rs, int c)
{
    const QString t = rs.text(c);
    return t == QLatin1String("/") ? QString() : t;
}

const char *const kClientColumns =
    "select noidsoc,typesoc,libsoc,groupesoc,sexecont,nomcont,prenomcont,dtnaisscont,adrsoc,adrcompsoc,"
    " cpsoc,villesoc,payssoc,etatsoc,telsoc,mobsoc,faxsoc,mailsoc,"
    " websoc,commentsoc,secteursoc,coulfond,coultexte,nomico,cloture,noidzone from qx_societes ";

Db::SqlStatement &texts(Db::SqlStatement &s, std::initializer_list<const QString *> values)
{
    bool first = true;
    for (const QString *v : values) {
        if (!first)
            s.sql(QStringLiteral(","));
        s.text(*v);
        first = false;
    }
    return s;
}

Db::SqlStatement insertClient(const ClientRecord &r, qint64 n, const QString &computer, const QDate &today)
{
    Db::SqlStatement s("insert into qx_societes (noidsoc,typesoc,libsoc,groupesoc,secteursoc,"
                       " sexecont,nomcont,prenomcont,dtnaisscont,adrsoc,adrcompsoc,cpsoc,villesoc,"
                       " payssoc,etatsoc,telsoc,mobsoc,faxsoc,mailsoc,websoc,commentsoc,"
                       " dtsaisie,ordisaisie,dtmodif,ordimodif,coulfond,coultexte,nomico,cloture,noidzone) "
                       " values (");
    const bool person = r.kind != CompanyKind;
    const QString group = person ? QString() : r.groupesoc;
    s.integer(n).sql(",").integer(person ? PersonKind : CompanyKind).sql(",");
    texts(s, {&r.libsoc, &group, &r.secteursoc}).sql(",").integer(r.sexecont).sql(",");
    texts(s, {&r.nomcont, &r.prenomcont}).sql(",").date(person ? r.birthday : QDate()).sql(",");
    texts(s, {&r.adrsoc, &r.adrcompsoc, &r.cpsoc, &r.villesoc, &r.payssoc, &r.etatsoc, &r.telsoc, &r.mobsoc,
              &r.faxsoc, &r.mailsoc, &r.websoc, &r.commentsoc});
    s.sql(",").date(today).sql(",").text(computer).sql(",").date(today).sql(",").text(computer);
    s.sql(",").integer(r.coulfond).sql(",").integer(r.coultexte).sql(",").text(r.nomico);
    s.sql(",").integer(r.cloture == 1 ? 1 : 0).sql(",").integer(r.noidzone).sql(")");
    return s;
}

// The company keeps its stored dtnaisscont, the person its stored groupesoc.
Db::SqlStatement updateClient(const ClientRecord &r, qint64 n, const QString &computer, const QDate &today)
{
    const bool person = r.kind != CompanyKind;
    Db::SqlStatement s("update qx_societes set ");
    s.sql("libsoc = ").text(r.libsoc);
    if (!person)
        s.sql(",groupesoc = ").text(r.groupesoc);
    s.sql(",secteursoc = ").text(r.secteursoc).sql(",sexecont = ").integer(r.sexecont);
    s.sql(",nomcont = ").text(r.nomcont).sql(",prenomcont = ").text(r.prenomcont);
    if (person)
        s.sql(",dtnaisscont = ").date(r.birthday);
    s.sql(",adrsoc = ").text(r.adrsoc).sql(",adrcompsoc = ").text(r.adrcompsoc).sql(",cpsoc = ").text(r.cpsoc);
    s.sql(",villesoc = ").text(r.villesoc).sql(",payssoc = ").text(r.payssoc).sql(",etatsoc = ").text(r.etatsoc);
    s.sql(",telsoc = ").text(r.telsoc).sql(",mobsoc = ").text(r.mobsoc).sql(",faxsoc = ").text(r.faxsoc);
    s.sql(",mailsoc = ").text(r.mailsoc).sql(",websoc = ").text(r.websoc).sql(",commentsoc = ").text(r.commentsoc);
    s.sql(",dtmodif = ").date(today).sql(",ordimodif = ").text(computer);
    s.sql(",coulfond = ").integer(r.coulfond).sql(",coultexte = ").integer(r.coultexte).sql(",nomico = ").text(r.nomico);
    s.sql(",cloture = ").integer(r.cloture == 1 ? 1 : 0).sql(",noidzone = ").integer(r.noidzone);
    s.sql(" where  noidsoc = ").integer(n);
    return s;
}

Db::SqlStatement freeStatement(const ClientRecord &r, qint64 n, bool update)
{
    Db::SqlStatement s;
    if (update) {
        s.sql("update qx_libresoc set ");
        for (int i = 0; i < FreeTextCount; ++i)
            s.sql(i ? QStringLiteral(",ch%1 = ").arg(i + 1) : QStringLiteral("ch1 = ")).text(r.freeTexts[i]);
        for (int i = 0; i < FreeCodeCount; ++i)
            s.sql(QStringLiteral(",tb%1 = ").arg(i + 1)).text(r.freeCodes[i]);
        s.sql(" where noidsoc = ").integer(n);
        // Of the free rows an older database holds for the number, the one the card shows.
        return CodeRows::AndRank(s, QStringLiteral("qx_libresoc"), 0);
    }
    s.sql("insert into qx_libresoc (noidsoc,ch1,ch2,ch3,ch4,ch5,ch6,ch7,tb1,tb2,tb3,tb4) values (").integer(n);
    for (const QString &t : r.freeTexts)
        s.sql(",").text(t);
    for (const QString &t : r.freeCodes)
        s.sql(",").text(t);
    s.sql(")");
    return s;
}

} // namespace

qint64 NumberFromText(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

LoadOutcome Load(Db::Database &db, qint64 number, ClientRecord *rec)
{
    db.clearError();
    Db::Recordset rs;
    Db::SqlStatement s(kClientColumns);
    s.sql(" where noidsoc = ").integer(number);
    if (!db.query(s, rs)) {
        db.clearError();
        return LoadOutcome::ClientReadFailed;
    }
    if (rs.recordCount() == 0)
        return LoadOutcome::Missing;
    rs.moveFirst();
    ClientRecord &r = *rec;
    r.number = rs.toInt(0);
    r.kind = rs.toInt(1) == CompanyKind ? CompanyKind : PersonKind;
    r.libsoc = shown(rs, 2);
    r.groupesoc = shown(rs, 3);
    r.sexecont = rs.toInt(4);
    r.nomcont = shown(rs, 5);
    r.prenomcont = shown(rs, 6);
    r.birthday = rs.toDate(7);
    if (r.birthday == QDate(1900, 1, 1))
        r.birthday = QDate();
    QString *fields[] = {&r.adrsoc, &r.adrcompsoc, &r.cpsoc, &r.villesoc, &r.payssoc, &r.etatsoc, &r.telsoc,
                         &r.mobsoc, &r.faxsoc, &r.mailsoc, &r.websoc, &r.commentsoc, &r.secteursoc};
    int c = 8;
    for (QString *f : fields)
        *f = shown(rs, c++);
    r.coulfond = qint32(rs.toInt(21));
    r.coultexte = qint32(rs.toInt(22));
    r.nomico = shown(rs, 23);           // null reads as ""
    r.cloture = rs.toInt(24) == 1 ? 1 : 0;
    r.noidzone = rs.toInt(25);          // null reads as 0

    Db::SqlStatement f("select ch1,ch2,ch3,ch4,ch5,ch6,ch7,tb1,tb2,tb3,tb4 from qx_libresoc where ");
    f.sql(" noidsoc = ").integer(number);
    CodeRows::AndRank(f, QStringLiteral("qx_libresoc"), 0);
    Db::Recordset fr;
    if (!db.query(f, fr)) {
        db.clearError();
        return LoadOutcome::FreeReadFailed;
    }
    r.hasFreeRow = fr.recordCount() > 0;
    if (r.hasFreeRow) {
        fr.moveFirst();
        for (int i = 0; i < FreeTextCount; ++i)
            r.freeTexts[i] = shown(fr, i);
        for (int i = 0; i < FreeCodeCount; ++i)
            r.freeCodes[i] = shown(fr, FreeTextCount + i);
    }
    return LoadOutcome::Done;
}

SaveResult Save(Db::Database &db, const ClientRecord &rec, bool ensureOnly, const Rights &rights,
                const QString &computerName, const QDate &today)
{
    SaveResult res;
    qint64 n = 0;
    // On a server, client numbering takes turns: row locks on the highest number would let two
    // sessions take gap locks together and deadlock at their inserts.
    const Tx::Outcome out = Tx::RunSerialised(db, QStringLiteral("qx_societes"), [&]() -> Tx::Outcome {
        res.failed = SaveStep::None;
        res.written = false;
        n = rec.number;
        if (n < 1) {
            if (!Tx::NextNumber(db, QStringLiteral("qx_societes"), QStringLiteral("noidsoc"), &n)) {
                res.failed = SaveStep::Number;
                return Tx::Outcome::ReadFailed;
            }
        }
        Db::SqlStatement exists("select noidsoc from qx_societes ");
        exists.sql(" where noidsoc = ").integer(n);
        Tx::ForUpdate(exists, db.kind());
        Db::Recordset rs;
        if (!db.query(exists, rs)) {
            res.failed = SaveStep::Exists;
            return Tx::Outcome::ReadFailed;
        }
        const bool stored = rs.recordCount() > 0;
        if (stored && ensureOnly)
            return Tx::Outcome::Done;
        if (stored && !rights[1]) {
            res.failed = SaveStep::NoModifyRight;
            return Tx::Outcome::Refused;
        }
        // A new client needs the create right; one whose row has gone from under its open
        // window comes back with either right.
        if (!stored && !rights[0] && !(rec.number > 0 && rights[1])) {
            res.failed = SaveStep::NoCreateRight;
            return Tx::Outcome::Refused;
        }
        res.statement = stored ? updateClient(rec, n, computerName, today) : insertClient(rec, n, computerName, today);
        if (!db.execute(res.statement)) {
            res.failed = SaveStep::ClientWrite;
            return Tx::Outcome::WriteFailed;
        }
        res.written = true;
        if (ensureOnly)
            return Tx::Outcome::Done;
        Db::SqlStatement free("select ch1 from qx_libresoc where noidsoc = ");
        free.integer(n);
        Db::Recordset fr;
        if (!db.query(free, fr)) {
            res.failed = SaveStep::FreeRead;
            return Tx::Outcome::ReadFailed;
        }
        if (!db.execute(freeStatement(rec, n, fr.recordCount() > 0))) {
            res.failed = SaveStep::FreeWrite;
            return Tx::Outcome::WriteFailed;
        }
        return Tx::Outcome::Done;
    }, &res.error, 20);
    res.ok = out == Tx::Outcome::Done;
    if (res.ok) {
        res.number = n;
    } else if (res.failed == SaveStep::None) {
        // The transaction could not begin, or its commit failed.
        res.failed = out == Tx::Outcome::ReadFailed ? SaveStep::Number : SaveStep::FreeWrite;
    }
    return res;
}

DeleteOutcome Delete(Db::Database &db, qint64 number, const QString &computerName)
{
    if (number < 1)
        return DeleteOutcome::Failed;
    bool locked = false;
    // In the task writers' turn: a task given this client meanwhile either commits before its
    // links are deleted, or finds the client gone.
    const Tx::Outcome out = Tx::RunSerialised(db, QLatin1String(lecturesbase::TaskWritersTurn), [&]() -> Tx::Outcome {
        locked = false;
        Db::SqlStatement lock("select nomordi from qx_verrou where typeverrou = 1 and noid = ");
        lock.integer(number);
        Tx::ForUpdate(lock, db.kind());
        Db::Recordset rs;
        if (!db.query(lock, rs))
            return Tx::Outcome::ReadFailed;
        const QString me = computerName.trimmed().toUpper();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (rs.text(0).trimmed().toUpper() != me) {
                locked = true;
                return Tx::Outcome::Refused;
            }
        static const char *const tables[] = {"qx_libresoc", "qx_ayants", "qx_contactsoc", "qx_contratsoc", "qx_memosoc",
                                             "qx_donneesoc", "qx_documents", "qx_societes", "qx_taches_clients",
                                             "histo_taches_clients"};
        for (const char *t : tables) {
            Db::SqlStatement s(QStringLiteral("delete from ") + QLatin1String(t) + QStringLiteral(" where noidsoc = "));
            s.integer(number);
            if (!db.execute(s))
                return Tx::Outcome::WriteFailed;
        }
        // A private person's documents carry its number in noressource.
        Db::SqlStatement docs("delete from qx_documents where noidsoc = 0 and noressource = ");
        docs.integer(number);
        if (!db.execute(docs))
            return Tx::Outcome::WriteFailed;
        return Tx::Outcome::Done;
    });
    if (out == Tx::Outcome::Done)
        return DeleteOutcome::Done;
    return locked ? DeleteOutcome::Locked : DeleteOutcome::Failed;
}

bool EmployerNames(Db::Database &db, QStringList *names)
{
    names->clear();
    db.clearError();
    Db::Recordset rs;
    if (!db.query(Db::SqlStatement("select distinct libsoc from qx_societes order by libsoc"), rs)) {
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (!rs.isNull(0) && General::NormalizeSqlText(rs.text(0)) != QLatin1String("/"))
            names->append(rs.text(0));
    return true;
}

} // namespace Clients
