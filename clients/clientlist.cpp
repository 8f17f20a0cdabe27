#include "clients/clientlist.h"
#include "clients/contracttypes.h"

#include "core/helpers/general.h"
#include "core/db/textorder.h"

#include <QHash>
#include <charconv>
#include <cstring>
#include <array>
#include <algorithm>

namespace ClientList {

namespace {

using Db::SqlStatement;

const char *const kFixedColumns[] = {"libsoc", "nomcont", "prenomcont", "adrsoc", "cpsoc", "villesoc", "payssoc",
                                     "etatsoc", "telsoc", "mobsoc", "faxsoc", "mailsoc", "commentsoc"};
constexpr int kFixedCount = 13;

const QString kColumns = QStringLiteral(
    "select typesoc,libsoc,nomcont,prenomcont,telsoc,noidsoc,sexecont,nomico,faxsoc,mobsoc,adrsoc,adrcompsoc,cpsoc,villesoc from qx_societes ");

// The free column a field code stands for, with its table; false for any other code.
bool freeColumn(const QString &code, QString *table, QString *column)
{
    bool ok = false;
    const int n = code.mid(2).toInt(&ok);
    if (!ok || QString::number(n) != code.mid(2))
        return false;
    if (code.startsWith(QLatin1String("ch")) && n >= 1 && n <= 11) {
        *table = QStringLiteral("qx_libresoc");
        *column = n <= 7 ? QStringLiteral("ch%1").arg(n) : QStringLiteral("tb%1").arg(n - 7);
        return true;
    }
    if (code.startsWith(QLatin1String("do")) && n >= 1 && n <= 9) {
        *table = QStringLiteral("qx_donneesoc");
        *column = QStringLiteral("ch%1").arg(n);
        return true;
    }
    return false;
}

// The bound pattern of a criterion: the value with the wildcards escaped by "!".
QString pattern(int criterion, const QString &value)
{
    QString v = General::NormalizeSqlText(value);
    v.replace(QLatin1Char('!'), QStringLiteral("!!"));
    v.replace(QLatin1Char('%'), QStringLiteral("!%"));
    v.replace(QLatin1Char('_'), QStringLiteral("!_"));
    const QString w = QStringLiteral("%");
    if (criterion == 1)
        return v + w;
    if (criterion == 2)
        return w + v;
    return w + v + w;
}

SqlStatement &like(SqlStatement &s, const SearchRow &r)
{
    return s.sql(QStringLiteral(" like ")).rawText(pattern(r.criterion, r.value)).sql(QStringLiteral(" escape '!'"));
}

// The " where ..." part of the client statement (empty when nothing filters).
SqlStatement conditions(const Criteria &c, const SqlStatement *sectors)
{
    SqlStatement s;
    bool any = false;
    auto open = [&](const QString &first) {
        s.sql(any ? QStringLiteral(" and ") : first);
        any = true;
    };
    if (!c.allKinds) {
        const bool companies = c.kinds.contains(QStringLiteral("0"));
        const bool persons = c.kinds.contains(QStringLiteral("1"));
        if (companies != persons) {
            open(QStringLiteral(" where "));
            s.sql(companies ? QStringLiteral("typesoc = 0") : QStringLiteral("typesoc = 1"));
        }
    }
    if (!c.allSectors && !c.sectors.isEmpty()) {
        QStringList codes;
        for (const QString &code : c.sectors)
            codes << General::NormalizeSqlText(code);
        open(QStringLiteral(" where "));
        if (sectors)
            s.sql(QStringLiteral(" ")).append(*sectors).sql(QStringLiteral(" "));
        else
            s.sql(QStringLiteral(" secteursoc in ")).inList(codes).sql(QStringLiteral(" "));
    }
    for (const SearchRow &r : c.rows)
        if (r.active() && r.field < kFixedCount) {
            open(QStringLiteral(" where "));
            s.sql(QLatin1String(kFixedColumns[r.field]));
            like(s, r);
        }
    for (const SearchRow &r : c.rows) {
        QString table, column;
        if (r.active() && r.field >= kFixedCount && freeColumn(r.code, &table, &column)) {
            open(QStringLiteral(" where "));
            s.sql(QStringLiteral(" noidsoc in (select noidsoc from ") + table + QStringLiteral(" where  ") + column);
            like(s, r).sql(QStringLiteral(")"));
        }
    }
    if (c.closure == 0 || c.closure == 1) {
        open(QStringLiteral(" where "));
        s.sql(QStringLiteral("cloture = ") + QString::number(c.closure));
    }
    return s;
}

QDate stored(const QDate &d) { return d.isValid() ? d : QDate(1900, 1, 1); }

// The test of one contract against a criterion that is on and asks for a contract (choice 0
// or a type), its type's rank and code made once for every contract tested.
class ContractTest {
public:
    ContractTest(const ContractCriterion &c, const CodeRows::Lookup<int> *types) : m_c(c), m_types(types), m_wanted(Db::textKey(c.code))
    {
        const int *named = types ? types->find(c.code) : nullptr;
        if (named)
            m_wantedRank = c.rank >= 0 ? c.rank : *named;
    }
    bool passes(const StoredContract &k) const
    {
        if (m_c.choice != 0 && !ofType(k.code))
            return false;
        const QDate d1 = m_c.first, d2 = m_c.second;
        const QDate start = stored(k.start), end = stored(k.end);
        switch (m_c.test) {
        case DateTest::ActiveOn:
            return d1.isValid() && start <= d1 && (!k.end.isValid() || d1 <= end);
        case DateTest::StartingBetween:
            return d1.isValid() && d2.isValid() && d1 <= start && start <= d2;
        case DateTest::EndingBetween:
            return d1.isValid() && d2.isValid() && d1 <= end && end <= d2;
        }
        return false;
    }

private:
    bool ofType(const QString &code) const
    {
        if (Db::textKey(code) != m_wanted)
            return false;
        if (m_wantedRank < 0)
            return true;
        const int *t = m_types->find(code);
        return t && *t == m_wantedRank;
    }
    const ContractCriterion &m_c;
    const CodeRows::Lookup<int> *m_types;
    int m_wantedRank = -1;
    QString m_wanted;
};

// Writes the texts of a row one after the other at the end of the read's string; each piece
// gives its span there.
class RowTexts {
public:
    // room: at least the bytes of every piece to come.
    RowTexts(QByteArray &all, qsizetype room) : m_all(all), m_at(all.size())
    {
        all.resize(m_at + room);
        m_begin = all.data();
    }
    Row::Span put(QByteArrayView bytes)
    {
        std::memcpy(m_begin + m_at, bytes.data(), size_t(bytes.size()));
        return advance(bytes.size());
    }
    Row::Span putNumber(qint64 n)
    {
        char *at = m_begin + m_at;
        return advance(std::to_chars(at, at + 24, n).ptr - at);
    }
    QByteArrayView of(Row::Span s) const { return QByteArrayView(m_begin + s.at, s.size); }
    void finish() { m_all.truncate(m_at); }

private:
    Row::Span advance(qsizetype size)
    {
        const Row::Span s{qint32(m_at), qint32(size)};
        m_at += size;
        return s;
    }
    QByteArray &m_all;
    qsizetype m_at;
    char *m_begin = nullptr;
};

// A text column of a row as UTF-8: the bytes the engine holds, or those of its text when it
// holds none.
struct StoredText {
    QByteArrayView bytes;
    QByteArray own;
    void read(const Db::RowView &r, int column)
    {
        if (!r.utf8(column, &bytes)) {
            own = r.text(column).toUtf8();
            bytes = own;
        }
    }
    // "/" stands for an empty cell.
    bool slash() const { return bytes == QByteArrayView("/"); }
};

// The sort keys of many texts, kept in one string.
class SortKeys {
public:
    Row::Span add(QByteArrayView utf8)
    {
        qsizetype at = 0, size = 0;
        Db::appendSortKey(utf8, &m_keys, &at, &size);
        return {qint32(at), qint32(size)};
    }
    int compare(Row::Span a, Row::Span b) const
    {
        return Db::compareSortKeys(QStringView(m_keys).mid(a.at, a.size), QStringView(m_keys).mid(b.at, b.size));
    }

private:
    QString m_keys;
};

// Sorts the positions stably. The rows mostly come in order already (the statement orders them
// by name): the runs they come in are merged rather than sorted again, with the same result.
template <class Less>
void sortPositions(QVector<int> *order, Less less)
{
    const int n = int(order->size());
    std::vector<int> starts{0};
    for (int i = 1; i < n; ++i)
        if (less((*order)[i], (*order)[i - 1]))
            starts.push_back(i);
    if (int(starts.size()) > n / 8 + 1) {
        std::stable_sort(order->begin(), order->end(), less);
        return;
    }
    starts.push_back(n);
    QVector<int> merged(n);
    while (starts.size() > 2) {
        // Each run with the next, left to right: equal rows keep their order.
        const size_t runs = starts.size() - 1;
        std::vector<int> next;
        for (size_t k = 0; k < runs; k += 2) {
            const int a = starts[k], b = starts[k + 1], e = k + 2 <= runs ? starts[k + 2] : b;
            std::merge(order->begin() + a, order->begin() + b, order->begin() + b, order->begin() + e, merged.begin() + a, less);
            next.push_back(a);
        }
        next.push_back(n);
        order->swap(merged);
        starts.swap(next);
    }
}

// The rows in the order of their positions.
void reorder(QVector<Row> *rows, const QVector<int> &order)
{
    QVector<Row> sorted;
    sorted.reserve(rows->size());
    for (int i : order)
        sorted.append(std::move((*rows)[i]));
    *rows = std::move(sorted);
}

// The statement that reads the contracts of the clients the criteria pass, with the contract
// criterion on: "noidsoc,codecontrat,dtdeb,dtfin".
SqlStatement ContractStatement(const Criteria &c, const SqlStatement *sectors)
{
    SqlStatement k(QStringLiteral("select noidsoc,codecontrat,dtdeb,dtfin from qx_contratsoc where noidsoc in (select noidsoc from qx_societes "));
    k.append(conditions(c, sectors)).sql(QStringLiteral(")"));
    return k;
}

} // namespace

QStringList FixedFieldNames()
{
    return {QStringLiteral("Libellé"), QStringLiteral("Nom contact"), QStringLiteral("Prénom contact"), QStringLiteral("Adresse"),
            QStringLiteral("Code Postal"), QStringLiteral("Ville"), QStringLiteral("Pays"), QStringLiteral("Etat"),
            QStringLiteral("Téléphone"), QStringLiteral("Mobile"), QStringLiteral("Fax"), QStringLiteral("Mail"),
            QStringLiteral("commentaire")};
}

QVector<QPair<QString, QString>> FreeSearchFields(Db::Database &db)
{
    QVector<QPair<QString, QString>> out;
    auto take = [&](const SqlStatement &s, const QString &prefix) {
        Db::Recordset rs;
        if (!db.query(s, rs)) {
            db.clearError();
            return;
        }
        if (rs.recordCount() == 0)
            return;
        rs.moveFirst();
        for (int n = 0; n < rs.columnCount(); ++n)
            if (General::NormalizeSqlText(rs.text(n)) != QLatin1String("/"))
                out.append({rs.text(n), prefix + QString::number(n + 1)});
    };
    take(SqlStatement(QStringLiteral("select ch1,ch2,ch3,ch4,ch5,ch6,ch7,tb1,tb2,tb3,tb4 from qx_chlibres where typechlibre = 0")),
         QStringLiteral("ch"));
    take(SqlStatement(QStringLiteral("select ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9 from qx_donneeslibres  where typedonnee = 0")),
         QStringLiteral("do"));
    return out;
}

QStringList CriterionNames() { return {QStringLiteral("Contient"), QStringLiteral("Commence par"), QStringLiteral("Finit par")}; }

bool SearchRow::active() const { return field >= 0 && General::NormalizeSqlText(value) != QLatin1String("/"); }

SqlStatement Statement(const Criteria &c, const SqlStatement *sectors)
{
    SqlStatement s(kColumns);
    s.append(conditions(c, sectors)).sql(QStringLiteral(" order by libsoc,nomcont,noidsoc"));
    return s;
}

bool ContractMatches(const ContractCriterion &c, const QVector<StoredContract> &contracts, const CodeRows::Lookup<int> *types)
{
    if (!c.on)
        return true;
    if (contracts.isEmpty())
        return c.choice == 1;
    if (c.choice == 1)
        return false;
    const ContractTest test(c, types);
    for (const StoredContract &k : contracts)
        if (test.passes(k))
            return true;
    return false;
}

bool Read(Db::Database &db, const Criteria &c, const RowWords &words, QVector<Row> *rows, Db::SqlStatement *failed, bool *contractsFailed)
{
    rows->clear();
    // The sectors, the contracts and the clients of one state of the database.
    const Db::ReadState oneState(&db);
    if (contractsFailed)
        *contractsFailed = false;
    // The sectors ticked reach the clients of their own rows.
    SqlStatement sectors;
    const bool bySector = !c.allSectors && !c.sectors.isEmpty();
    if (bySector) {
        QVector<CodeRows::Chosen> chosen;
        for (int i = 0; i < c.sectors.size(); ++i)
            chosen.append({c.sectors.at(i), c.sectorRanks.value(i, -1)});
        if (!CodeRows::Filter(db, QStringLiteral("qx_secteurs"), QStringLiteral("secteursoc"), chosen, &sectors))
            return false;
    }
    const SqlStatement s = Statement(c, bySector ? &sectors : nullptr);
    CodeRows::Lookup<int> types;
    if (c.contract.on && c.contract.choice >= 2) {
        QVector<ContractTypes::ContractType> all;
        if (ContractTypes::ReadAll(db, &all))
            for (const ContractTypes::ContractType &t : all)
                types.add(t.code, t.rank, t.rank);
        db.clearError();
    }
    // What the contracts of each client read give: 1 it has one, 2 one of them passes.
    QHash<qint64, quint8> contracts;
    if (c.contract.on) {
        // Every contract of the clients read, in one statement, each tested as it comes.
        const SqlStatement k = ContractStatement(c, bySector ? &sectors : nullptr);
        const ContractTest test(c.contract, types.isEmpty() ? nullptr : &types);
        const bool ok = db.queryRows(k, [&](const Db::RowView &r) {
            quint8 &seen = contracts[r.toInt(0)];
            if (c.contract.choice == 1 || (seen & 2))
                return true;
            StoredContract one;
            int secs = 0;
            r.dayTime(2, &one.start, &secs);
            r.dayTime(3, &one.end, &secs);
            if (one.end == QDate(1900, 1, 1))
                one.end = QDate();
            if (one.start == QDate(1900, 1, 1))
                one.start = QDate();
            if (c.contract.choice >= 2)
                one.code = r.text(1);
            seen |= test.passes(one) ? 3 : 1;
            return true;
        });
        if (!ok) {
            if (failed)
                *failed = k;
            if (contractsFailed)
                *contractsFailed = true;
            return false;
        }
    }
    auto contractPasses = [&](qint64 number) {
        if (c.contract.choice == 1)
            return !contracts.contains(number);
        return (contracts.value(number) & 2) != 0;
    };
    std::array<QByteArray, 3> civilitySuffixes;
    for (size_t i = 0; i < 3; ++i)
        civilitySuffixes[i] = (QStringLiteral(" (") + words.civilities[i] + QStringLiteral(")")).toUtf8();
    const QByteArray person = words.person.toUtf8();
    // The text columns, and the cells they fill from the third on (telsoc, faxsoc, mobsoc,
    // adrsoc, adrcompsoc, cpsoc, villesoc).
    constexpr int kCellColumns[] = {4, -1, -1, -1, 8, 9, 10, 11, 12, 13};
    QByteArray all;
    const bool ok = db.queryRows(s, [&](const Db::RowView &r) {
        const qint64 number = r.toInt(5);
        if (c.contract.on && !contractPasses(number))
            return true;
        std::array<StoredText, 14> in;
        qsizetype room = 2 * 24 + person.size();
        for (int column : {1, 2, 4, 8, 9, 10, 11, 12, 13}) {
            in[size_t(column)].read(r, column);
            room += in[size_t(column)].bytes.size();
        }
        Row row;
        row.kind = int(r.toInt(0));
        row.number = number;
        const qint64 sexe = r.toInt(6);
        row.civility = sexe == 1 || sexe == 2 ? int(sexe) : 0;
        if (!r.utf8(7, &in[7].bytes) || in[7].bytes != QByteArrayView("/"))
            if (const QString v = r.text(7); v != QLatin1String("/"))
                row.nomico = v;
        const QByteArray &suffix = civilitySuffixes[size_t(row.civility)];
        room += suffix.size();
        RowTexts out(all, room);
        std::array<Row::Span, 14> &cells = row.spans;
        cells[12] = out.put(in[1].bytes);
        cells[13] = out.put(in[2].bytes);
        // The name: the contact as stored ("/" none) and the civility, written one after the other.
        const Row::Span civility = out.put(suffix);
        cells[1] = in[2].slash() ? civility : Row::Span{cells[13].at, cells[13].size + civility.size};
        if (row.kind == 1)
            cells[0] = words.namePersons ? cells[1] : out.put(person);
        else
            cells[0] = words.namePersons && out.of(cells[12]) == person ? cells[1] : cells[12];
        cells[3] = out.putNumber(number);
        cells[4] = out.putNumber(row.kind);
        for (int cell = 2; cell < 12; ++cell)
            if (const int column = kCellColumns[cell - 2]; column >= 0 && !in[size_t(column)].slash())
                cells[size_t(cell)] = out.put(in[size_t(column)].bytes);
        out.finish();
        rows->append(std::move(row));
        return true;
    });
    if (!ok) {
        rows->clear();
        if (failed)
            *failed = s;
        return false;
    }
    // Every row holds the read's one string.
    for (Row &row : *rows)
        row.texts = all;
    // On the text, then on what the statement ordered by, then on the number, texts compared
    // as the database compares them: the order of the program's other lists, the same on
    // every back-end whatever the engine does with equal texts.
    SortKeys keys;
    std::vector<std::array<Row::Span, 3>> keyOf;
    keyOf.reserve(size_t(rows->size()));
    for (const Row &r : *rows) {
        // A company's text is its name: its key is made once.
        const Row::Span first = keys.add(r.utf8(0));
        keyOf.push_back({first, r.utf8(0) == r.utf8(12) ? first : keys.add(r.utf8(12)), keys.add(r.utf8(13))});
    }
    QVector<int> order(rows->size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    sortPositions(&order, [&](int a, int b) {
        for (size_t f = 0; f < 3; ++f) {
            const int cmp = keys.compare(keyOf[size_t(a)][f], keyOf[size_t(b)][f]);
            if (cmp != 0)
                return cmp < 0;
        }
        return (*rows)[a].number < (*rows)[b].number;
    });
    reorder(rows, order);
    return true;
}

void SortRows(QVector<Row> *rows, int column, bool descending)
{
    if (column < 0 || column >= 12)
        return;
    SortKeys keys;
    std::vector<Row::Span> keyOf;
    keyOf.reserve(size_t(rows->size()));
    for (const Row &r : *rows)
        keyOf.push_back(keys.add(r.utf8(column)));
    QVector<int> order(rows->size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    sortPositions(&order, [&](int a, int b) {
        const int cmp = keys.compare(keyOf[size_t(a)], keyOf[size_t(b)]);
        return descending ? cmp > 0 : cmp < 0;
    });
    reorder(rows, order);
}

QString Title(const Criteria &c, const TitleParts &p)
{
    QString t = QStringLiteral("Liste des ") + p.plural;
    for (int i = 0; i < 3; ++i) {
        const SearchRow &r = c.rows[size_t(i)];
        // A value in a row without a field is shown (and filters nothing).
        if (General::NormalizeSqlText(r.value) == QLatin1String("/"))
            continue;
        t += QStringLiteral(" - ") + p.fieldTexts[size_t(i)] + QLatin1Char(' ') + p.criterionTexts[size_t(i)] + QStringLiteral(" '") + r.value
             + QLatin1Char('\'');
    }
    if (c.contract.on) {
        t += QLatin1Char('\r') + p.contractText + QLatin1Char(' ') + p.testText + p.firstText;
        if (p.secondShown)
            t += QLatin1Char(' ') + p.secondLabel + QLatin1Char(' ') + p.secondText;
    }
    return t;
}

} // namespace ClientList
