#include "shell/entityterms.h"

#include "core/database.h"
#include "core/msgbox.h"
#include "core/helpers/dberrors.h"

namespace EntityTerms {
namespace {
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

void saveFailed()
{
    Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des champs de remplacement"), Msg::Ok | Msg::Critical,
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

bool Read()
{
    SetDefaults();
    if (!SharedDatabase || !SharedDatabase->isOpen()) {
        readFailed();
        return false;
    }
    SharedDatabase->clearError();
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral(
                                   "select code, genre, voyelle, libsing, libplur from qx_remplacement")),
                               rs)) {
        SharedDatabase->clearError();
        readFailed();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString code = rs.text(0);
        for (int i = 0; i < EntityCount; ++i) {
            if (code == kCodes[i]) { // exact: case and accents count
                EntityTermArray &t = Terms(Entity(i));
                t[0] = shownWord(rs.text(3));
                t[1] = shownWord(rs.text(4));
                t[2] = QString::number(rs.toInt(1));
                t[3] = QString::number(rs.toInt(2));
                break;
            }
        }
    }
    return true;
}

bool Save(const std::array<Row, EntityCount> &rows)
{
    if (!SharedDatabase || !SharedDatabase->isOpen()) {
        saveFailed();
        return false;
    }
    for (int i = 0; i < EntityCount; ++i) {
        const Row &r = rows[i];
        Db::SqlStatement find(QStringLiteral("select code from qx_remplacement where code = "));
        find.text(r.code);
        Db::Recordset rs;
        if (!SharedDatabase->query(find, rs)) {
            SharedDatabase->clearError();
            saveFailed();
            return false;
        }
        Db::SqlStatement write;
        if (rs.recordCount() > 0) {
            write.sql(QStringLiteral("update qx_remplacement set genre = ")).integer(r.genre);
            write.sql(QStringLiteral(", voyelle = ")).integer(r.voyelle);
            write.sql(QStringLiteral(", libsing = ")).text(r.singular);
            write.sql(QStringLiteral(", libplur = ")).text(r.plural);
            write.sql(QStringLiteral(" where code = ")).text(r.code);
        } else {
            write.sql(QStringLiteral("insert into qx_remplacement (code, genre, voyelle, libsing, libplur) values ("));
            write.text(r.code).sql(QStringLiteral(", ")).integer(r.genre).sql(QStringLiteral(", ")).integer(r.voyelle);
            write.sql(QStringLiteral(", ")).text(r.singular).sql(QStringLiteral(", ")).text(r.plural).sql(QStringLiteral(")"));
        }
        if (!SharedDatabase->execute(write)) {
            DbErrors::Log("entity words write", *SharedDatabase, write);
            SharedDatabase->clearError();
            saveFailed();
            return false;
        }
        EntityTermArray &t = Terms(Entity(i));
        t[0] = r.singular;
        t[1] = r.plural;
        t[2] = QString::number(r.genre);
        t[3] = QString::number(r.voyelle);
    }
    return true;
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
