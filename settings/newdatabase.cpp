/*
 * Builds the starter rows of a new database and checks or tidies what is typed for it. Fill drives
 * the writing: it opens a transaction on SharedDatabase, sends resources, clients, task types,
 * urgencies and one row of working hours through the Row builder, then commits. A single success
 * flag runs through every step, so the first failed insert stops the later ones and leads to the
 * rollback and the message. The remaining functions touch no database and work on their arguments
 * alone.
 */
#include "settings/newdatabase.h"

#include "core/clock.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

namespace NewDatabase {

namespace {

// Stands for "no text" in the columns, and is also what NormalizeSqlText results are compared with
// below to recognise a blank entry.
const QString kEmpty = QStringLiteral("/");

// Column values of one row, in order.
struct Row {
    // Both members grow together through add: the nth name must match the nth value, since insert
    // joins them into one statement.
    QStringList columns;
    Db::SqlStatement values;
    Row &text(const char *column, const QString &value)
    {
        add(column).text(value);
        return *this;
    }
    Row &number(const char *column, qint64 value)
    {
        add(column).integer(value);
        return *this;
    }
    Row &date(const char *column, const QDate &value)
    {
        add(column).date(value);
        return *this;
    }
    // Registers the column and returns the value list, to which the caller must append exactly one
    // value; none or two would shift the columns that follow.
    Db::SqlStatement &add(const char *column)
    {
        if (!columns.isEmpty())
            values.sql(QStringLiteral(","));
        columns << QString::fromLatin1(column);
        return values;
    }
    // Table and column names go into the statement as plain text, so they must be fixed names from
    // the code, never typed input.
    bool insert(const QString &table) const
    {
        Db::SqlStatement st(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                            + QStringLiteral(") values ("));
        st.append(values).sql(QStringLiteral(")"));
        return SharedDatabase->execute(st);
    }
};

// The audit columns of a sample row.
void audit(Row &r)
{
    const QString computer = General::NormalizeSqlText(ComputerName);
    r.date("dtsaisie", Clock::today()).text("ordisaisie", computer).date("dtmodif", Clock::today()).text("ordimodif", computer);
}

bool resource(qint64 noid, const QString &label, int type, qint64 colour)
{
    Row r;
    r.number("noid", noid).text("libelle", label).number("typeressource", type).number("civilite", 0).text("nomressource", label);
    for (const char *c : {"prenomressource", "adrressource", "compressource", "cpressource", "villeressource", "paysressource",
                          "etatressource", "telressource", "mobressource", "faxressource", "mailressource"})
        r.text(c, kEmpty);
    r.date("annivressource", QDate(1900, 1, 1)).number("coulfond", colour).number("coultexte", 0).text("icone", kEmpty);
    r.number("noidprofil", 0);
    audit(r);
    r.text("nomico", kEmpty);
    return r.insert(QStringLiteral("qx_ressources"));
}

// A company (type 0) carries its label in libsoc; a person (type 1) gets "/" there and is named by
// nomcont.
bool client(qint64 noidsoc, int type, const QString &name, const QString &contact, qint64 colour)
{
    Row r;
    r.number("noidsoc", noidsoc).number("typesoc", type).text("libsoc", name).text("groupesoc", kEmpty).text("secteursoc", kEmpty);
    r.number("sexecont", 0).text("nomcont", contact).text("prenomcont", kEmpty).date("dtnaisscont", QDate(1900, 1, 1));
    for (const char *c : {"adrsoc", "adrcompsoc", "cpsoc", "villesoc", "payssoc", "etatsoc", "telsoc", "mobsoc", "faxsoc", "mailsoc",
                          "websoc", "commentsoc"})
        r.text(c, kEmpty);
    audit(r);
    r.number("coulfond", colour).number("coultexte", 0).text("nomico", kEmpty).number("cloture", 0);
    return r.insert(QStringLiteral("qx_societes"));
}

} // namespace

QString DaysMask(const std::array<bool, 7> &days)
{
    QString mask;
    for (bool d : days)
        mask += d ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

bool Fill(const Sample &s)
{
    SharedDatabase->clearError();
    bool ok = SharedDatabase->beginTrans();
    // Humans and equipment share this counter, so 5 and 2 give noid 1 to 7; it restarts for
    // clients and again for tasks.
    qint64 number = 0;
    for (int n = 1; ok && n <= s.humans; ++n)
        ok = resource(++number, QStringLiteral("Ressource %1").arg(n), 0, 0xC0C0FF);
    for (int n = 1; ok && n <= s.equipment; ++n)
        ok = resource(++number, QStringLiteral("Matériel %1").arg(n), 1, 0xC0FFC0);
    number = 0;
    for (int n = 1; ok && n <= s.companies; ++n)
        ok = client(++number, 0, QStringLiteral("Société %1").arg(n), QStringLiteral("Contact"), 0xFFC0C0);
    for (int n = 1; ok && n <= s.persons; ++n)
        ok = client(++number, 1, kEmpty, QStringLiteral("Contact %1").arg(n), 0xC0FFFF);
    number = 0;
    for (const QString &task : s.tasks) {
        if (!ok || General::NormalizeSqlText(task) == kEmpty)
            continue;
        // The number is taken only after the blank test, so skipped tasks leave no gap: with the
        // second of three blank, the others get 1 and 2.
        Row r;
        r.number("noidtache", ++number).text("libtache", task).number("coulfond", 0xFFC0FF).number("coultexte", 0);
        r.number("typehor", 0).text("duree", QStringLiteral("00:00")).text("durde", QStringLiteral("00:00")).text("dura", QStringLiteral("00:00"));
        ok = r.insert(QStringLiteral("qx_taches"));
    }
    const qint64 urgencyColours[2] = {0x00FF00, 0x0000FF};
    for (int i = 0; i < 2; ++i) {
        if (!ok || General::NormalizeSqlText(s.urgencies[i]) == kEmpty)
            continue;
        Row r;
        // The code follows the slot, unlike the task numbers: with the first urgency blank, the
        // second is still D2.
        r.text("code", QStringLiteral("D%1").arg(i + 1)).text("libelle", s.urgencies[i]).number("coulfond", urgencyColours[i]).number("coultexte", 0);
        ok = r.insert(QStringLiteral("qx_urgences"));
    }
    if (ok) {
        Row r;
        // The order must match that of Sample::times, as the two arrays are paired by index.
        const char *columns[9] = {"hordeb", "horfin", "durjour", "hordmatmens", "horfmatmens", "hordapmens", "horfapmens", "hordmatann", "horfapann"};
        for (int i = 0; i < 9; ++i)
            r.text(columns[i], s.times[i]);
        r.text("jourstrav", DaysMask(s.days));
        ok = r.insert(QStringLiteral("qx_paramplan"));
    }
    ok = ok && SharedDatabase->commitTrans();
    if (ok)
        return true;
    // Also reached when the transaction could not begin or the commit failed.
    SharedDatabase->rollback();
    SharedDatabase->clearError();
    Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour de la base"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
    return false;
}

bool NameIsUsable(const QString &name)
{
    if (General::NormalizeSqlText(name) == kEmpty || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Separators are refused anywhere in the name, so it cannot point into another folder.
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString NormalisedTime(const QString &text, int limit)
{
    QString d = General::KeepDigits(text);
    bool ok = false;
    // Beyond 12 digits the conversion is skipped and ok stays false, which the next test turns
    // into the maximum. An empty box also fails to convert, but falls through with v at 0 and
    // becomes "00".
    const qint64 v = d.size() <= 12 ? d.toLongLong(&ok) : limit;
    if (!ok && !d.isEmpty())
        d = QString::number(limit - 1);
    else if (v >= limit)
        d = QString::number(limit - 1);
    else if (v == 0)
        d = QStringLiteral("00");
    // Pads and trims at once: "7" becomes "007", then "07"; "75" with limit 60 was already
    // replaced by "59".
    return (QStringLiteral("00") + d).right(2);
}

QString SteppedTime(const QString &text, int limit, int step)
{
    int i = 0;
    // Only the leading digits count, and stopping at nine keeps the number within an int; a text
    // without any counts as 0.
    while (i < text.size() && text[i].isDigit() && i < 9)
        ++i;
    const int n = text.left(i).toInt() + step;
    // With limit 24, "23" stepped up gives "00" and "00" stepped down gives "23".
    if (n >= limit)
        return QStringLiteral("00");
    if (n < 0)
        return QString::number(limit - 1);
    return (QStringLiteral("00") + QString::number(n)).right(2);
}

} // namespace NewDatabase
