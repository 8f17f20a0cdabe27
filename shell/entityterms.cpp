#include "shell/entityterms.h"

#include "core/database.h"
#include "core/msgbox.h"
#include "core/helpers/coderows.h"
#include "core/db/textorder.h"
#include "core/helpers/dberrors.h"
#include "core/schema/schema.h"

#include <QHash>
#include <algorithm>

namespace EntityTerms {
namespace {
const QString kTable = QStringLiteral("qx_remplacement");
const QString kCodes[EntityCount] = {QStringLiteral("Ressource"), QStringLiteral("Client"), QStringLiteral("Societe"),
                                     QStringLiteral("Particulier"), QStringLiteral("Tache")};

const EntityTermArray kDefaults[EntityCount] = {
    {QStringLiteral("Ressource"), QStringLiteral("Ressources"), QStringLiteral("1"), QStringLiteral("0")},
    {QStringLiteral("Client"), QStringLiteral("Clients"), QStringLiteral("0"), QStringLiteral("0")},
    {QStringLiteral("Société"), QStringLiteral("Sociétés"), QStringLiteral("1"), QStringLiteral("0")},
    {QStringLiteral("Particulier"), QStringLiteral("Particuliers"), QStringLiteral("0"), QStringLiteral("0")},
    {QStringLiteral("Tâche"), QStringLiteral("Tâches"), QStringLiteral("1"), QStringLiteral("0")},
};

QString shownWord(const QString &stored)
{
    return stored == EmptyTextMarker ? QString() : stored;
}

void readFailed()
{
    Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des champs de remplacement"), Msg::Ok | Msg::Critical,
                QStringLiteral("Erreur"));
}

} // namespace

QString Code(Entity e) { return kCodes[e]; }

EntityTermArray &Terms(Entity e)
{
    switch (e) {
    case Resource: return ResourceTerms;
    case Client: return ClientTerms;
    case Company: return CompanyTerms;
    case Person: return PersonTerms;
    case Task: break;
    }
    return TaskTerms;
}

void SetDefaults()
{
    for (int i = 0; i < EntityCount; ++i)
        Terms(Entity(i)) = kDefaults[i];
}

namespace {
// A row as the settings window shows it: the two indexes and the two words as stored.
QStringList rowOf(qint64 genre, qint64 voyelle, const QString &singular, const QString &plural)
{
    return {genre == 1 ? QStringLiteral("1") : QStringLiteral("0"), voyelle == 1 ? QStringLiteral("1") : QStringLiteral("0"),
            ListWrite::StoredText(singular), ListWrite::StoredText(plural)};
}

// A stored row that the key on the code finds equal to an entity's code without being that
// very code ("client" for "Client"): no reader takes its words, but a save writes into it.
struct EqualRow {
    QString code;
    int rank = 0;
};

// The rows of the five codes, by code (exact: case and accents count): as stored (of a code
// stored twice the later, which the index step ranked last), or the built-in words for a code
// without a row, which the settings window shows. ranks, when given, receives the rank of each
// code's row read; equal, the first ranked of the rows equal to a code that has none of its
// own. False when the read failed (error pending).
bool readRows(Db::Database &db, bool forUpdate, ListWrite::Rows *rows, QHash<QString, int> *ranks = nullptr,
              QHash<QString, EqualRow> *equal = nullptr)
{
    rows->clear();
    Db::SqlStatement s(QStringLiteral("select code, genre, voyelle, libsing, libplur") + CodeRows::RankColumn(kTable)
                       + QStringLiteral(" from qx_remplacement"));
    if (Schema::HasRankColumn(kTable))
        s.sql(QStringLiteral(" order by ") + QLatin1String(Schema::DuplicateRankColumn));
    if (forUpdate)
        Tx::ForUpdate(s, db.kind());
    Db::Recordset rs;
    if (!db.query(s, rs))
        return false;
    QHash<QString, int> read;
    QHash<QString, EqualRow> others;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString code = rs.text(0);
        for (int i = 0; i < EntityCount; ++i)
            if (code == kCodes[i]) {
                rows->insert(code, rowOf(rs.toInt(1), rs.toInt(2), shownWord(rs.text(3)), shownWord(rs.text(4))));
                read.insert(code, int(rs.toInt(5)));
            } else if (Db::textKey(code) == Db::textKey(kCodes[i]) && !others.contains(kCodes[i])) {
                others.insert(kCodes[i], {code, int(rs.toInt(5))});
            }
    }
    if (ranks)
        *ranks = read;
    if (equal) {
        for (auto it = others.begin(); it != others.end();)
            it = read.contains(it.key()) ? others.erase(it) : std::next(it);
        *equal = others;
    }
    for (int i = 0; i < EntityCount; ++i)
        if (!rows->contains(kCodes[i])) {
            const EntityTermArray &d = kDefaults[i];
            rows->insert(kCodes[i], rowOf(d[2].toInt(), d[3].toInt(), d[0], d[1]));
        }
    return true;
}
} // namespace

bool Read(ListWrite::Rows *read)
{
    SetDefaults();
    if (!SharedDatabase || !SharedDatabase->isOpen()) {
        readFailed();
        return false;
    }
    SharedDatabase->clearError();
    ListWrite::Rows rows;
    if (!readRows(*SharedDatabase, false, &rows)) {
        SharedDatabase->clearError();
        readFailed();
        return false;
    }
    for (int i = 0; i < EntityCount; ++i) {
        const auto r = rows.constFind(kCodes[i]);
        EntityTermArray &t = Terms(Entity(i));
        t[0] = shownWord(r->at(2));
        t[1] = shownWord(r->at(3));
        t[2] = r->at(0);
        t[3] = r->at(1);
    }
    if (read)
        *read = rows;
    return true;
}

Tx::Outcome Save(const std::array<Row, EntityCount> &rows, const ListWrite::Rows *read, QStringList *conflicts)
{
    if (!SharedDatabase || !SharedDatabase->isOpen())
        return Tx::Outcome::WriteFailed;
    Db::Database &db = *SharedDatabase;
    ListWrite::Rows wanted;
    for (const Row &r : rows)
        wanted.insert(r.code, rowOf(r.genre, r.voyelle, r.singular, r.plural));
    QHash<QString, int> present;
    QHash<QString, EqualRow> equal;
    return ListWrite::Apply(
        read, wanted, [&](ListWrite::Rows *now) { return readRows(db, true, now, &present, &equal); },
        [&](const QVector<ListWrite::Change> &changes) {
            for (const ListWrite::Change &c : changes) {
                const Row &r = *std::find_if(rows.cbegin(), rows.cend(), [&](const Row &x) { return x.code == c.key; });
                Db::SqlStatement write;
                if (present.contains(c.key) || equal.contains(c.key)) {
                    // The key refuses a row beside an equal one: that row takes the very code,
                    // under which every reader finds it.
                    write.sql(QStringLiteral("update qx_remplacement set code = ")).text(r.code);
                    write.sql(QStringLiteral(", genre = ")).integer(r.genre);
                    write.sql(QStringLiteral(", voyelle = ")).integer(r.voyelle);
                    write.sql(QStringLiteral(", libsing = ")).text(r.singular);
                    write.sql(QStringLiteral(", libplur = ")).text(r.plural);
                    // The row read alone: of a code stored twice, the later.
                    const EqualRow target = present.contains(c.key) ? EqualRow{r.code, present.value(c.key)} : equal.value(c.key);
                    write.sql(QStringLiteral(" where code = ")).text(target.code);
                    CodeRows::AndSameText(write, QStringLiteral("code"), target.code);
                    CodeRows::AndRank(write, kTable, target.rank);
                } else {
                    write.sql(QStringLiteral("insert into qx_remplacement (code, genre, voyelle, libsing, libplur) values ("));
                    write.text(r.code).sql(QStringLiteral(", ")).integer(r.genre).sql(QStringLiteral(", ")).integer(r.voyelle);
                    write.sql(QStringLiteral(", ")).text(r.singular).sql(QStringLiteral(", ")).text(r.plural).sql(QStringLiteral(")"));
                }
                if (!db.execute(write)) {
                    DbErrors::Log("entity words write", db, write);
                    return false;
                }
            }
            return true;
        },
        conflicts);
}

bool IsFeminine(const EntityTermArray &t) { return t[2] == QLatin1String("1"); }
bool Elides(const EntityTermArray &t) { return t[3] == QLatin1String("1"); }
QString Singular(const EntityTermArray &t) { return shownWord(t[0]); }
QString Plural(const EntityTermArray &t) { return shownWord(t[1]); }

QString Article(const EntityTermArray &t)
{
    if (Elides(t)) return QStringLiteral("l'");
    return IsFeminine(t) ? QStringLiteral("la ") : QStringLiteral("le ");
}

QString ArticleCapital(const EntityTermArray &t)
{
    if (Elides(t)) return QStringLiteral("L'");
    return IsFeminine(t) ? QStringLiteral("La ") : QStringLiteral("Le ");
}

QString OfArticle(const EntityTermArray &t)
{
    if (Elides(t)) return QStringLiteral("de l'");
    return IsFeminine(t) ? QStringLiteral("de la ") : QStringLiteral("du ");
}

QString Agreement(const EntityTermArray &t, const QString &feminineEnding)
{
    return IsFeminine(t) ? feminineEnding : QString();
}

QString IndefiniteArticle(const EntityTermArray &t)
{
    return IsFeminine(t) ? QStringLiteral("une ") : QStringLiteral("un ");
}

QString TheSingular(const EntityTermArray &t) { return Article(t) + Singular(t); }
QString OfSingular(const EntityTermArray &t) { return OfArticle(t) + Singular(t); }

QString TypeOf(const EntityTermArray &t) { return (Elides(t) ? QStringLiteral("Type d'") : QStringLiteral("Type de ")) + Singular(t); }

} // namespace EntityTerms
