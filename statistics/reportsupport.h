#pragma once
// What the report builders share: the criteria as statement fragments (every value bound),
// the reading of the main statement, the look-ups read once for all rows, the gauge, and the
// messages of a run. Internal to statistics/.

#include "statistics/reportengine.h"
#include "core/database.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <utility>

namespace Statistics {
namespace Support {

// --- Fragments, in the order the statements take them ----------------------------------

// " and d.commentaire like ? " with the pattern between two wildcards, or nothing.
void appendComment(Db::SqlStatement &st, const Criteria &c);
// The entity clause on a column: " <column> = ?" for one entity, " <column> in (...)" for
// every entity of the list; allColumn, when given, names the column of the list form. Empty
// when the list offers no entity (emptyForm is then used, usually nothing).
Db::SqlStatement entityClause(const Criteria &c, const QString &column, const QString &allColumn = QString(),
                              const QString &emptyForm = QString());
// " and " + the clause, when it is not empty.
void appendClause(Db::SqlStatement &st, const Db::SqlStatement &clause);
// " and s.libsoc = ?" when a company is chosen (client window).
void appendCompany(Db::SqlStatement &st, const Criteria &c);
// " and d.codeprojet = ? " when a project is chosen.
void appendProject(Db::SqlStatement &st, const Criteria &c);
// " and <column> >= ? and <column> <= ?", the end bound at 23:59:59.
void appendPeriod(Db::SqlStatement &st, const Criteria &c, const QString &column);
// The numbers of every periodic master (a sub-query).
Db::SqlStatement periodicMasters();
// The period of the task lists: a slice starting in the period, or a periodic master whatever
// its dates (its occurrences are computed). Stored occurrences are tested on their own dates.
void appendPeriodOrMaster(Db::SqlStatement &st, const Criteria &c);
// " and d.effect = 1" or " and (d.effect = 0 or d.effect is null)" after the task state.
void appendState(Db::SqlStatement &st, const Criteria &c);

// --- Reading -------------------------------------------------------------------------------

enum class ReadOutcome { Ok, OpenFailed, ReadFailed };
// Streams the rows of a statement; a failure before the first row counts as a failed open.
ReadOutcome readRows(const Db::SqlStatement &st, const Db::RowHandler &handler);

// The messages of a run.
// The engine's words (and the statement) go to the log; the user reads the program's message.
void showOpenFailure(const QString &noun);   // "Erreur lors de la lecture des " + noun
void showReadFailure(bool withDescription);  // "Erreur lors de la lecture des données" (the description logged)
void showLookupFailure(const QString &noun); // "Erreur lors de la lecture des " + noun
void showAbandon();

// The look-ups read once for all rows. On a read failure each shows its message
// ("Erreur lors de la lecture des " + its noun), then the read-error message (with the
// engine's description when withDescription), and returns false.

// Task type labels by number (one statement).
bool readTaskTypes(QHash<qint64, QString> &labels, bool withDescription = false);
// The label of a task type: " " for type 0 or a type without a row.
QString taskTypeLabel(const QHash<qint64, QString> &labels, qint64 type);

// The tasks whose linked parties a report reads (the tasks of its rows), and the statement
// that reads their links: the dense runs of numbers as ranges, the others by their numbers
// (the tasks inside a range that the report does not show are read too, then dropped). The
// parties of those links are read in the same way.
class TaskNumbers {
public:
    static constexpr int MaxStep = 64, MaxRanges = 16;
    explicit TaskNumbers(QVector<qint64> numbers);
    bool contains(qint64 task) const { return std::binary_search(m_numbers.cbegin(), m_numbers.cend(), task); }
    bool isEmpty() const { return m_numbers.isEmpty(); }
    const QVector<qint64> &numbers() const { return m_numbers; }
    // "select lk.noid,lk.<partyColumn> from <linkTable> lk where" those tasks.
    Db::SqlStatement links(const QString &linkTable, const QString &partyColumn) const;
    // "(<column> between a and b or ... or <column> in (...))": the numbers, and the others
    // inside their ranges.
    Db::SqlStatement clause(const QString &column) const;

private:
    QVector<qint64> m_numbers; // sorted, distinct
};

// One client linked to a task, with the texts the reports show of it.
struct LinkedClient {
    qint64 number = 0, typesoc = 0;
    QString libsoc, nomcont, prenomcont, adrsoc, adrcompsoc, cpsoc, villesoc, telsoc, mobsoc;
    QString name;     // TaskClientName
    QString contact;  // the task detail's contact lines, when read
};
// One resource linked to a task.
struct LinkedResource {
    qint64 number = 0;
    QString libelle, telressource, mobressource;
    QString name;     // libelle
    QString contact;
};

// Where the entries of each number start in a list sorted by number: by the number's offset
// from the first, one step, where the numbers fill a good part of their span (a report's tasks
// mostly do); the list's own order otherwise, by halves.
class NumberRuns {
public:
    template <class T, class NumberOf>
    void build(const QVector<T> &list, NumberOf numberOf)
    {
        m_start.clear();
        if (list.isEmpty())
            return;
        m_first = numberOf(list.first());
        const qint64 span = numberOf(list.last()) - m_first + 1;
        if (span > 4 * qint64(list.size()) + 64)
            return;
        m_start.resize(span + 1);
        int at = 0;
        for (qint64 offset = 0; offset <= span; ++offset) {
            while (at < list.size() && numberOf(list[at]) - m_first < offset)
                ++at;
            m_start[offset] = at;
        }
    }
    // The positions [first, last) of the entries of `number`.
    template <class T, class NumberOf>
    QPair<int, int> find(const QVector<T> &list, qint64 number, NumberOf numberOf) const
    {
        if (!m_start.isEmpty()) {
            const qint64 offset = number - m_first;
            if (offset < 0 || offset >= m_start.size() - 1)
                return {0, 0};
            return {m_start[offset], m_start[offset + 1]};
        }
        const auto b = std::lower_bound(list.cbegin(), list.cend(), number,
                                        [&](const T &e, qint64 n) { return numberOf(e) < n; });
        auto e = b;
        while (e != list.cend() && numberOf(*e) == number)
            ++e;
        return {int(b - list.cbegin()), int(e - list.cbegin())};
    }

private:
    qint64 m_first = 0;
    QVector<int> m_start; // by offset, and the end
};

// The parties (clients or resources) linked to the tasks of a set: each party read and
// written once, each task's links in party-number order (a link stored twice counts once).
template <class Party>
struct TaskLinks {
    struct Link {
        qint64 task;
        int party; // position in parties
    };
    QVector<Party> parties;
    QVector<Link> links; // by task, then party number

    // Once the links are all in: the builders look up a task per row, in no order of tasks.
    void index() { m_runs.build(links, taskOf); }
    // The links of one task.
    QPair<const Link *, const Link *> of(qint64 task) const
    {
        const auto [b, e] = m_runs.find(links, task, taskOf);
        return {links.constData() + b, links.constData() + e};
    }
    int count(qint64 task) const
    {
        const auto [b, e] = of(task);
        return int(e - b);
    }
    // The names of a task's parties joined with ",", `none` when it has none.
    QString names(qint64 task, const QString &none) const
    {
        const auto [b, e] = of(task);
        if (b == e)
            return none;
        if (e - b == 1)
            return parties[b->party].name;
        QString out = parties[b->party].name;
        for (const Link *l = b + 1; l != e; ++l)
            out += QLatin1Char(',') + parties[l->party].name;
        return out;
    }

private:
    static qint64 taskOf(const Link &l) { return l.task; }
    NumberRuns m_runs;
};

// A task's parties as the rows show them, each party's name written once into the result list:
// its name where the task has one party, the names joined where it has several (a text of
// their own), `none` where it has none.
template <class Party>
class PartyNames {
public:
    PartyNames(ResultList &rows, const TaskLinks<Party> &links, ResultList::Text none)
        : m_rows(rows), m_links(links), m_none(none), m_made(links.parties.size(), Unmade)
    {
    }
    ResultList::Text of(qint64 task)
    {
        const auto [b, e] = m_links.of(task);
        if (b == e)
            return m_none;
        if (e - b > 1)
            return m_rows.add(m_links.names(task, QString()));
        quint32 &made = m_made[b->party];
        if (made == Unmade) {
            const QString &name = m_links.parties[b->party].name;
            made = name.isNull() ? 0 : m_rows.add(name).index;
        }
        return ResultList::Text{made};
    }

private:
    static constexpr quint32 Unmade = ~quint32(0);
    ResultList &m_rows;
    const TaskLinks<Party> &m_links;
    const ResultList::Text m_none;
    QVector<quint32> m_made; // by party
};

// A stored link: task number, party number (never null).
using StoredLink = QPair<qint64, qint64>;

// The clients of some tasks: the links, then the clients they name (two statements, the
// second only when a task has a client), with their contact lines when `contacts`.
bool readTaskClients(const TaskNumbers &tasks, TaskLinks<LinkedClient> &out, bool contacts, bool withDescription = false);
// The resources of those tasks, in the same way (with their contact lines). `stored`, when
// given, receives the links as stored (sorted, each once), a link to a resource without a row
// included.
bool readTaskResources(const TaskNumbers &tasks, TaskLinks<LinkedResource> &out, bool withDescription = false,
                       QVector<StoredLink> *stored = nullptr);

// --- Texts ---------------------------------------------------------------------------------

// "dd/mm/yyyy" of a day; "" for an invalid day.
QString dayText(const QDate &day);
// "dd/mm/yyyy hh:nn" of a day and its seconds since midnight; "" for an invalid day.
QString dayTimeText(const QDate &day, int seconds);
// The sort key "yyyymmddhhnn" of a "dd/mm/yyyy hh:nn" text (its first 16 characters).
QString keyOfText(const QString &text);
// That key's value when it is 12 digits; -1 otherwise.
qint64 keyValue(const QString &text);

// Appends bytes to a key written for every row, in place: mostly into room it already has.
inline void appendBytes(QByteArray &key, QByteArrayView bytes)
{
    const qsizetype at = key.size();
    key.resize(at + bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(key.data() + at, bytes.data(), size_t(bytes.size()));
}
// A kind, then the bytes of a value.
inline void appendBytes(QByteArray &key, char kind, const void *bytes, qsizetype size)
{
    appendBytes(key, QByteArrayView(&kind, 1));
    appendBytes(key, QByteArrayView(static_cast<const char *>(bytes), size));
}

// Columns of a row as a key: each column as a kind, its length and its bytes, so that no two
// contents read alike.
void appendColumnKey(QByteArray &key, const Db::RowView &row, int column);

// What a report makes from some columns of a row (an entity's label from its stored names, or
// that label's text in the result list), made once per distinct stored content of those
// columns: a long result names the same few entities again and again. Equal contents give the
// one value.
template <class T>
class RowMemo {
public:
    template <class Make>
    T get(const Db::RowView &row, std::initializer_list<int> columns, Make make)
    {
        m_key.resize(0);
        for (int c : columns)
            appendColumnKey(m_key, row, c);
        auto it = m_made.constFind(m_key);
        if (it == m_made.constEnd())
            it = m_made.insert(m_key, make());
        return *it;
    }

private:
    QByteArray m_key;
    QHash<QByteArray, T> m_made;
};
using RowTexts = RowMemo<QString>;

// The order by of a report's main statement, kept by the builder: the engine returns the rows as
// it finds them and the builder puts its records in order on these keys, a fraction of what the
// engine's sort of whole rows costs. A row's keys: a stored date-time as the engine orders its
// column (null first, then numbers, then texts byte by byte; a server's dates by their time), the
// place of its entity (the engine's own order of the entity's order columns, so that its collation
// decides and the names it takes as equal share a place), then numbers. Rows of equal keys keep
// their reading order.
class StatementOrder {
public:
    // The entities: rows of `table`, known by `numberColumn`, in the order of `orderColumns`
    // (the table's columns the statement orders by, in its order). Without a table a row has no
    // entity.
    StatementOrder();
    StatementOrder(const QString &table, const QString &numberColumn, const QStringList &orderColumns);

    // The entity of a row, one per distinct content of `columns` (positions in the row: what the
    // builder shows of it, its order columns, at `orderAt` in their order, and its number, at
    // `numberAt`): its slot, from 0 in the order met; `made` tells a new one.
    int entity(const Db::RowView &row, std::initializer_list<int> columns, std::initializer_list<int> orderAt, int numberAt,
               bool *made = nullptr);
    // The next row's keys.
    void add(const Db::RowView &row, int dateColumn, int entity, qint64 first, qint64 second = 0, qint64 third = 0);
    // Reads the entities' places: a statement, two where names may tie (order columns without
    // the number last), none for a single entity. False after the messages of a failed read.
    bool readPlaces(const QString &noun, bool withDescription);
    // Or, where the entities were met in their rows read in that order (each once), their
    // places are the order they were met in: no statement.
    void placesAsMet();
    // Puts records read in the order of the rows into the statement's order.
    template <class T>
    void apply(QVector<T> &records) const
    {
        QVector<int> at = order();
        if (at.size() != records.size())
            return;
        // In place, cycle by cycle: the record read at at[k] goes to k.
        T *r = records.data();
        for (int k = 0; k < at.size(); ++k) {
            if (at[k] == k || at[k] < 0)
                continue;
            T first = std::move(r[k]);
            for (int j = k;;) {
                const int from = at[j];
                at[j] = -1;
                if (from == k) {
                    r[j] = std::move(first);
                    break;
                }
                r[j] = std::move(r[from]);
                j = from;
            }
        }
    }

private:
    struct Key {
        quint8 kind;         // 0 null, 1 number or server date, 2 text, 3 bytes
        double number;
        qint64 digits;       // a text of the stored form "yyyy-mm-dd hh:mm:ss" as its digits; -1 for another
        quint32 bytes, size; // the text's place among m_bytes
        int place;
        qint64 first, second, third;
        int row;
    };
    // The rows' positions, in the statement's order.
    QVector<int> order() const;

    const bool m_serverDates; // a server's date-time columns hold dates alone
    QString m_table, m_numberColumn;
    QStringList m_orderColumns;
    QVector<Key> m_keys;
    QByteArray m_bytes, m_key;
    QHash<QByteArray, int> m_slots;
    QVector<qint64> m_numbers;        // by slot
    QVector<QByteArray> m_orderKeys;  // by slot
    QVector<int> m_places;            // by slot, once read
};

// The Texts of the strings a builder shows in many rows as copies of one made string: each
// added to the result list once, known by the characters its copies share. The strings are
// kept for the run, so that no other string takes their characters' place.
class SharedTexts {
public:
    explicit SharedTexts(ResultList &rows) : m_rows(rows) {}
    ResultList::Text operator()(const QString &text)
    {
        if (text.isNull())
            return {};
        auto it = m_texts.constFind(text.constData());
        if (it == m_texts.constEnd()) {
            m_kept.append(text);
            it = m_texts.insert(text.constData(), m_rows.add(text));
        }
        return *it;
    }

private:
    ResultList &m_rows;
    QHash<const QChar *, ResultList::Text> m_texts;
    QVector<QString> m_kept;
};

// What a report makes of a stored number (its amount text, its exact money), made once per
// distinct value in a run: a year's rows repeat a few durations and prices. Values that are
// neither null nor numbers are made each time.
template <class T>
class ValueMemo {
public:
    template <class Make>
    T get(const QVariant &value, Make make)
    {
        QHash<quint64, T> *made = nullptr;
        quint64 key = 0;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            made = &m_null;
            break;
        case QMetaType::Double: {
            const double d = value.toDouble();
            std::memcpy(&key, &d, sizeof key);
            made = &m_doubles;
            break;
        }
        case QMetaType::LongLong:
        case QMetaType::Int:
            key = quint64(value.toLongLong());
            made = &m_integers;
            break;
        default:
            return make();
        }
        auto it = made->constFind(key);
        if (it == made->constEnd())
            it = made->insert(key, make());
        return *it;
    }

private:
    QHash<quint64, T> m_null, m_doubles, m_integers;
};

// --- The gauge -----------------------------------------------------------------------------

// Advances in equal steps over a known number of rows, drawing only when its integer
// position changes.
class Gauge {
public:
    Gauge(RunContext &context, qint64 rows);
    void advance();
private:
    RunContext &m_context;
    double m_step = 0, m_current = 1, m_drawn = 1;
};

// Prologue of every run: the gauge is cleared and window events run once.
void startRun(RunContext &context);
// Before the row loop: the status line, then window events run once.
void prepareRows(RunContext &context);

// The row loop of a run: the status line, then per source row one gauge step and its rows;
// stops after the row at which the user abandons. True when abandoned.
template <class Record, class Fill>
bool fillRows(RunContext &context, const QVector<Record> &records, Fill fill)
{
    prepareRows(context);
    Gauge gauge(context, records.size());
    for (const Record &r : records) {
        gauge.advance();
        fill(r);
        if (context.abortRequested())
            return true;
    }
    return false;
}

// After the rows: true when the main read failed part-way, after the read-error message.
bool readFailed(ReadOutcome read, bool withDescription = false);
// The end of a run that reached it: "Abandon du traitement" when abandoned; true.
bool finishRun(bool abandoned);

} // namespace Support
} // namespace Statistics
