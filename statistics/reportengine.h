#pragma once
// The statistics report builders behind the two statistics windows (per resource and per
// client). A builder reads the window's criteria, reads the matching rows in a bounded number
// of statements (the main statement, then one statement per kind of look-up for all rows at
// once), and fills a result list row by row while the window's gauge advances; the user may
// abandon the run between two rows. Builders never open a window and never write.
//
//   Statistics::Criteria c;
//   c.entity = Statistics::Entity::Resource;
//   c.entityCodes = {4, 7, 9};            // the resources the window offers, in list order
//   c.entityChoiceIndex = 1;              // 1 = every entity of the list, k = the (k-1)-th code
//   c.from = QDate(2026, 3, 1); c.to = QDate(2026, 3, 31);
//   Statistics::ResultList rows;
//   Statistics::RunContext ctx;           // the window's gauge, status line and abort button
//   bool ok = Statistics::RunReport(Statistics::KindOf(c.entity, typeEtatIndex), c, rows, ctx);

#include "core/database.h"
#include "planning/periodicity/occurrences.h"
#include "output/preview/tableau.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Statistics {

// The entity the window makes its statistics on.
enum class Entity { Resource, Client };

// The criteria of one run, as the window holds them.
struct Criteria {
    Entity entity = Entity::Resource;
    // 1-based index of the entry chosen in the entity choice list: 1 is the first entry, which
    // stands for every entity of the list; k > 1 the entity of entityCodes[k - 2].
    int entityChoiceIndex = 1;
    // The record numbers of the entities the choice list offers, in list order.
    QVector<qint64> entityCodes;
    QString company;       // client window: the company name chosen; empty = no company filter
    QString commentLike;   // comment pattern; empty, blank or "/" = no filter
    QString projectCode;   // empty = every project
    int projectRank = -1;  // the rank of its row among equal codes (-1: the row the code names)
    // The condition on the tasks' project that reaches that row's tasks alone, made by
    // RunReport (CodeRows::Filter); empty: the tasks of every equal code.
    Db::SqlStatement projectCondition;
    QDate from, to;        // the period, both days included
    int taskState = 0;     // 0 every task, 1 done, any other not done
    // The company's working weekdays (Periodicity::LoadWorkingDays), for the daily rules
    // "every working day" of the periodic tasks.
    Periodicity::WorkingDays workingDays = Periodicity::DefaultWorkingDays();
};

// The rows a builder adds, in order. Row i (from 0) has the key "C" + (i + 1); cell 0 is the
// item's text and cell k its sub-item k. Texts are final: dates "dd/mm/yyyy", times "hh:nn",
// amounts with two decimals in the regional separator.
//
// A year's report holds 100,000 rows and more that repeat a few thousand texts: the list keeps
// the characters of each text added once, one after the other, and a row is its cells'
// positions among those texts, every row of a list as wide as its first. A builder adds a text
// it shows in many rows once and gives its Text to each of them; a text given as a cell is
// added for that cell. A cell's view lasts until the next text is added.
class ResultList {
public:
    // A text of the list; the default one is the null text.
    struct Text {
        quint32 index = 0;
    };

    ResultList() : m_texts(1) {}

    static QString key(int row) { return QStringLiteral("C") + QString::number(row + 1); }
    int count() const { return m_columns ? int(m_cells.size() / m_columns) : 0; }
    int columns() const { return m_columns; }
    // Cell `column` of a row; both in range.
    QStringView cell(int row, int column) const { return text(Text{m_cells[qsizetype(row) * m_columns + column]}); }
    // A row's cells; none for a row out of range.
    QStringList row(int row) const;
    QStringView text(Text t) const
    {
        if (t.index == 0)
            return QStringView();
        const Span &s = m_texts[t.index];
        return QStringView(m_chars.constData() + s.offset, s.size);
    }
    void clear();

    // --- Building ---
    // Adds a text (not one of this list's own views).
    Text add(QStringView text)
    {
        m_texts.append(Span{m_chars.size(), text.size()});
        m_chars.append(text);
        return Text{quint32(m_texts.size() - 1)};
    }
    // Adds the text its pieces make, one after the other (none of them this list's own views).
    Text addJoined(std::initializer_list<QStringView> pieces)
    {
        const qsizetype at = m_chars.size();
        for (QStringView p : pieces)
            m_chars.append(p);
        m_texts.append(Span{at, m_chars.size() - at});
        return Text{quint32(m_texts.size() - 1)};
    }
    // Adds a text from the UTF-8 bytes an engine holds, read as Db::textFromUtf8 reads them.
    Text addUtf8(QByteArrayView bytes);
    // Adds one of this list's texts followed by a number on `digits` decimal digits, zeros first
    // (its lowest digits when it has more).
    Text addNumbered(Text own, quint32 number, int digits);
    void reserve(int rows, int columns) { m_cells.reserve(qsizetype(rows) * columns); }
    // A row of the given cells, each a Text of this list or a text to add (a null one is the
    // null text).
    template <class... Cells>
    void addRow(const Cells &...cells)
    {
        if (m_columns == 0)
            m_columns = int(sizeof...(cells));
        Q_ASSERT(m_columns == int(sizeof...(cells)));
        (m_cells.append(cellOf(cells).index), ...);
    }
    void setCell(int row, int column, Text t) { m_cells[qsizetype(row) * m_columns + column] = t.index; }
    // The rows of another list after these.
    void append(const ResultList &more);
    // Keeps the rows at the given positions, in that order.
    void reorder(const QVector<int> &rows);

private:
    struct Span {
        qsizetype offset, size;
    };
    static Text cellOf(Text t) { return t; }
    Text cellOf(QStringView t) { return t.isNull() ? Text() : add(t); }

    int m_columns = 0;
    QString m_chars;          // the texts' characters, one text after the other
    QVector<Span> m_texts;    // text 0 is the null text
    QVector<quint32> m_cells; // row by row
};

// The window's side of a run: its gauge, status line, event turns and abort button. The
// default does nothing and never abandons (tests, batch use).
class RunContext {
public:
    virtual ~RunContext() = default;
    virtual int gaugeWidth() const { return 100; }   // inner width of the gauge, in its units
    virtual void clearGauge() {}
    // Draws the gauge from x = from to x = to (both rounded, both included), then lets
    // pending window events run, which is when the abort button is handled.
    virtual void drawGauge(double from, double to) { (void)from; (void)to; }
    virtual void setStatus(const QString &text) { (void)text; }
    virtual void letEventsRun() {}
    virtual bool abortRequested() const { return false; }
};

// The gauge's colour at x of a gauge of the given width: from yellow (255, 255, 0) at x = 0
// to (255, 0, 128) at x = width.
QColor GaugeColourAt(double x, int width);

// The report kinds of the two windows' report-type lists.
enum class ReportKind {
    None,
    TaskList,       // resource 0, client 0
    TaskDetail,     // resource 1, client 1
    CostList,       // resource 2: charge lines per resource
    TaskTypeStats,  // resource 3, client 2
    LeaveList,      // resource 4
    LeaveStats,     // resource 5
    CostCharges,    // resource 6, client 3
    CostReceipts,   // resource 7, client 4
    CostBalance,    // resource 8, client 5
};
ReportKind KindOf(Entity entity, int typeEtatIndex);

// Runs the builder of a kind (None runs nothing and returns true). rows is emptied first.
bool RunReport(ReportKind kind, const Criteria &criteria, ResultList &rows, RunContext &context);

// The builders. Each returns true when the run reached its end (with or without rows, or
// abandoned by the user, after "Abandon du traitement") and false after a read failure, once
// its messages are shown; the rows added stay. They read SharedDatabase.

// Task list: entity, task type, the other side, "Du", "Au", "Jours", "Heures", "Tri" (sort
// key yyyymmddhhnn); one row per task, entity and slice; periodic masters replaced by their
// occurrences in the period; sorted on the key.
bool BuildTaskList(const Criteria &criteria, ResultList &rows, RunContext &context);
// Task detail: per task, entity and slice, a header row and a dates row per party of the other
// side; columns text, "Détail", "O" mark, "Commentaire", completion, "Tri".
bool BuildTaskDetail(const Criteria &criteria, ResultList &rows, RunContext &context);
// Counts per task type: type label, count, days, hours.
bool BuildTaskTypeStats(const Criteria &criteria, ResultList &rows, RunContext &context);
// Cost reports (costKind 1 charges, 0 receipts, -1 balance with the charges negated), then a
// "Total :" row.
bool BuildCostReport(int costKind, const Criteria &criteria, ResultList &rows, RunContext &context);
// Resource window: the lines of the items of costKind charged to the chosen resources, then a
// "Total :" row.
bool BuildCostList(int costKind, const Criteria &criteria, ResultList &rows, RunContext &context);
// Resource window: leave entries of the chosen resources; resource, leave label, "Du", "Au",
// "Jours", "Heures".
bool BuildLeaveList(const Criteria &criteria, ResultList &rows, RunContext &context);
// Resource window: counts per leave type; label, count, days, hours.
bool BuildLeaveStats(const Criteria &criteria, ResultList &rows, RunContext &context);

// --- Texts of the reports --------------------------------------------------------------

// A stored number as text before the two-decimal cut: 15 significant digits, "." as the
// separator, never an exponent; null gives "0"; a text is taken as it stands.
QString NumberText(const QVariant &value);
// A day or hour amount: NumberText through General::FormatDecimalText with 2 decimals.
QString AmountText(const QVariant &value);

// Money in exact decimal: integer ten-thousandths.
qint64 MoneyFromText(const QString &text);   // "12,34", "-3.5", "" -> 0
QString MoneyText(qint64 tenThousandths);    // two decimals, regional separator, fraction cut

// The first column of a client row: a company's name; a private person's short civility and
// names, or "????" when both names are "/".
QString ClientRowLabel(qint64 typesoc, const QString &libsoc, const QVariant &sexecont, const QString &nomcont,
                       const QString &prenomcont);
// The name of one client among the task's clients: a company's name; a private person's
// surname and first name, or the one present, or "?".
QString TaskClientName(qint64 typesoc, const QString &libsoc, const QString &nomcont, const QString &prenomcont);

} // namespace Statistics
