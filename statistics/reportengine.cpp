/*
 * Runs one statistics report into a ResultList and holds the tools that the report builders share.
 * RunReport resolves the project condition, picks the builder from the ReportKind and hands it the
 * criteria, the rows and the RunContext. Cells are indexes into one store of texts, so appending
 * and reordering rows move numbers rather than strings. The Support functions add clauses to a
 * statement, read the clients and resources linked to tasks in one pass, and report failures.
 * StatementOrder sorts rows in memory: entity and add are called while rows arrive, then
 * readPlaces or placesAsMet, and order last.
 */
#include "statistics/reportengine.h"
#include "statistics/reportsupport.h"
#include "core/helpers/clocktime.h"
#include "core/helpers/coderows.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "planning/board/tabplanning.h"
#include "core/helpers/dberrors.h"
#include "core/helpers/sortednumbers.h"
#include "core/helpers/unshownrows.h"

#include <QStringDecoder>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace Statistics {

// Blends linearly from (255, 255, 0) at the left edge to (255, 0, 128) at the full width; halfway
// gives (255, 128, 64).
QColor GaugeColourAt(double x, int width)
{
    // A gauge without width takes the start colour instead of dividing by zero.
    const double f = width > 0 ? x / width : 0;
    // The clamp keeps an x left of 0 or beyond the width within the valid channel range.
    auto channel = [f](int start, int span) { return qBound(0, int(std::lround(start + span * f)), 255); };
    return QColor(channel(255, 0), channel(255, -255), channel(0, 128));
}

// Maps a position in the report choice, counted from 0, to its kind. The two windows number their
// choices differently: position 2 is CostList for a resource but TaskTypeStats for a client. A
// position outside the table, such as -1, gives None.
ReportKind KindOf(Entity entity, int i)
{
    if (entity == Entity::Resource) {
        static const ReportKind kinds[] = {ReportKind::TaskList,   ReportKind::TaskDetail,   ReportKind::CostList,
                                           ReportKind::TaskTypeStats, ReportKind::LeaveList, ReportKind::LeaveStats,
                                           ReportKind::CostCharges, ReportKind::CostReceipts, ReportKind::CostBalance};
        // The bound repeats the length of the table above, so adding a kind means changing both.
        return i >= 0 && i < 9 ? kinds[i] : ReportKind::None;
    }
    static const ReportKind kinds[] = {ReportKind::TaskList, ReportKind::TaskDetail, ReportKind::TaskTypeStats,
                                       ReportKind::CostCharges, ReportKind::CostReceipts, ReportKind::CostBalance};
    return i >= 0 && i < 6 ? kinds[i] : ReportKind::None;
}

// Returns false when the project look-up fails, otherwise what the builder returns. None, and a
// kind that belongs to resources alone asked for a client, return true with no rows.
bool RunReport(ReportKind kind, const Criteria &criteria, ResultList &rows, RunContext &ctx)
{
    rows.clear();
    // A builder reads its rows and their look-ups in several statements: a task that another
    // workstation deletes meanwhile is listed whole or not at all.
    const Db::ReadState oneState(SharedDatabase.get());
    // The project chosen reaches the tasks of its own row.
    Criteria c = criteria;
    // Filter writes c.projectCondition, which appendProject prefers to the bare code. It works on
    // the copy, so the caller's criteria stay as they were. A failure ends the run before a
    // builder has started, with the rows still empty.
    if (!c.projectCode.isEmpty() && kind != ReportKind::None
        && !CodeRows::Filter(*SharedDatabase, QStringLiteral("qx_projets"), QStringLiteral("d.codeprojet"), {{c.projectCode, c.projectRank}},
                             &c.projectCondition)) {
        SharedDatabase->clearError();
        Support::showLookupFailure(QStringLiteral("projets"));
        return false;
    }
    // For a client the || below stops at true, so the resource builders are not entered.
    const bool client = c.entity == Entity::Client;
    switch (kind) {
    case ReportKind::None: return true;
    case ReportKind::TaskList: return BuildTaskList(c, rows, ctx);
    case ReportKind::TaskDetail: return BuildTaskDetail(c, rows, ctx);
    case ReportKind::TaskTypeStats: return BuildTaskTypeStats(c, rows, ctx);
    case ReportKind::CostCharges: return BuildCostReport(1, c, rows, ctx);
    case ReportKind::CostReceipts: return BuildCostReport(0, c, rows, ctx);
    case ReportKind::CostBalance: return BuildCostReport(-1, c, rows, ctx);
    // The resource window's own kinds.
    case ReportKind::CostList: return client || BuildCostList(1, c, rows, ctx);
    case ReportKind::LeaveList: return client || BuildLeaveList(c, rows, ctx);
    case ReportKind::LeaveStats: return client || BuildLeaveStats(c, rows, ctx);
    }
    return true;
}

// --- The result list --------------------------------------------------------------------

QStringList ResultList::row(int row) const
{
    // A row out of range gives an empty list, not a list of empty cells.
    QStringList cells;
    if (row < 0 || row >= count())
        return cells;
    cells.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        cells.append(cell(row, c).toString());
    return cells;
}

void ResultList::clear()
{
    // The column count goes back to 0 with the cells, so the next report can have another width.
    m_columns = 0;
    m_chars.clear();
    // Entry 0 is the shared null text that a cell value of 0 refers to; it has to survive the
    // clearing.
    m_texts.resize(1);
    m_cells.clear();
}

// Appends the decoded text to the common buffer and returns its index. Spans hold offsets rather
// than pointers because the buffer may move whenever it grows.
ResultList::Text ResultList::addUtf8(QByteArrayView bytes)
{
    // Decoded in place, without a string of its own; a leading U+FEFF is part of the text.
    const qsizetype at = m_chars.size();
    // UTF-8 never yields more UTF-16 units than it has bytes, so the byte count is room enough;
    // the surplus is cut off once the decoder has told where it ended.
    m_chars.resize(at + bytes.size());
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar *end = decode.appendToBuffer(m_chars.data() + at, bytes);
    m_chars.truncate(end - m_chars.constData());
    m_texts.append(Span{at, m_chars.size() - at});
    return Text{quint32(m_texts.size() - 1)};
}

// Makes a new text from an existing one followed by the number, padded with zeros to exactly
// `digits` places: "T" with 42 and 5 gives "T00042". Higher digits that do not fit are dropped, so
// 123456 in 5 places gives "T23456".
ResultList::Text ResultList::addNumbered(Text own, quint32 number, int digits)
{
    const Span from = m_texts[own.index];
    const qsizetype at = m_chars.size();
    m_chars.resize(at + from.size + digits);
    QChar *out = m_chars.data() + at;
    // The source is addressed again after the resize, since both texts live in the same buffer and
    // the resize may have moved it.
    std::copy_n(m_chars.constData() + from.offset, from.size, out);
    // Written from the last digit backwards, until the end of the copied text is reached.
    for (QChar *d = out + from.size + digits; d != out + from.size; number /= 10)
        *--d = QLatin1Char(char('0' + number % 10));
    m_texts.append(Span{at, from.size + digits});
    return Text{quint32(m_texts.size() - 1)};
}

// Adds the other list's rows after these. Both must have the same number of columns, except that
// an empty list on either side is accepted.
void ResultList::append(const ResultList &more)
{
    if (more.count() == 0)
        return;
    // An empty list takes over the other one whole, its column count included.
    if (count() == 0) {
        *this = more;
        return;
    }
    Q_ASSERT(more.m_columns == m_columns);
    // Their texts after these, the null text shared.
    const quint32 shift = quint32(m_texts.size() - 1);
    // The old length is taken before the characters are added, because the copied spans are moved
    // by it. With 3 texts after the null one here, the shift is 3 and the other list's text 1
    // becomes text 4.
    const qsizetype chars = m_chars.size();
    m_chars.append(more.m_chars);
    for (qsizetype t = 1; t < more.m_texts.size(); ++t)
        m_texts.append(Span{more.m_texts[t].offset + chars, more.m_texts[t].size});
    m_cells.reserve(m_cells.size() + more.m_cells.size());
    for (quint32 t : more.m_cells)
        m_cells.append(t == 0 ? 0 : t + shift);
}

// `rows` gives, for each new position, the old row to put there: {2, 0, 1} brings the third row to
// the top. A row left out disappears and one named twice is shown twice. The numbers are not
// checked, so they must lie within the list; the texts stay where they are.
void ResultList::reorder(const QVector<int> &rows)
{
    QVector<quint32> cells(qsizetype(rows.size()) * m_columns);
    quint32 *to = cells.data();
    for (int r : rows) {
        const quint32 *from = m_cells.constData() + qsizetype(r) * m_columns;
        to = std::copy(from, from + m_columns, to);
    }
    m_cells = std::move(cells);
}

// --- Texts ---------------------------------------------------------------------------------

QString NumberText(const QVariant &v)
{
    // Null and invalid values read as zero, so the callers get a text for a missing amount too.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("0");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return QStringLiteral("0");
        // 15 significant digits, so that 0.7 + 0.1 reads "0.8" before the cut.
        QString s = QString::number(d, 'g', 15);
        // The 'g' format turns to an exponent for very large or small values, and these are
        // written again in fixed notation with about 15 digits in all. 1e15 has 16 digits before
        // the point, so no decimals: "1000000000000000". 0.00001 counts one digit before the point
        // and gets 14 decimals.
        if (s.contains(QLatin1Char('e'))) {
            const int intDigits = d == 0 ? 1 : qMax(1, int(std::floor(std::log10(std::fabs(d)))) + 1);
            s = QString::number(d, 'f', qBound(0, 15 - intDigits, 15));
        }
        return s;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // A stored text is passed on trimmed but not checked to be a number; only a blank one
        // becomes "0".
        const QString s = v.toString().trimmed();
        return s.isEmpty() ? QStringLiteral("0") : s;
    }
    default:
        return QString::number(v.toLongLong());
    }
}

QString AmountText(const QVariant &v) { return General::FormatDecimalText(2, NumberText(v)); }

// Reads an amount as a whole number of ten-thousandths, so that sums stay exact: "12,345" gives
// 123450. Comma and point both start the decimals, a minus anywhere makes the result negative, and
// other characters such as spaces are skipped.
qint64 MoneyFromText(const QString &text)
{
    const QString t = text.trimmed();
    bool negative = false;
    qint64 whole = 0, fraction = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (QChar ch : t) {
        if (ch == QLatin1Char('-')) {
            negative = true;
        } else if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            inFraction = true;
        } else if (ch.isDigit()) {
            const int d = ch.digitValue();
            if (!inFraction) {
                if (whole < 100000000000000LL)
                    whole = whole * 10 + d;
            } else if (fractionDigits < 4) {
                // Decimals after the fourth are cut, not rounded: "0,12349" gives 1234.
                fraction = fraction * 10 + d;
                ++fractionDigits;
            }
        }
    }
    // Missing decimals are filled up, so "1,5" becomes 1 and 5000, which is 15000.
    for (; fractionDigits < 4; ++fractionDigits)
        fraction *= 10;
    const qint64 v = whole * 10000 + fraction;
    return negative ? -v : v;
}

// The reverse of MoneyFromText, through General::FormatDecimalText: 15000 is handed over as
// "1.5000". The sign is written apart because the whole part of -5000 is 0 and would lose it.
QString MoneyText(qint64 v)
{
    const bool negative = v < 0;
    // The lowest 64-bit value has no positive counterpart; adding 1 before negating and again
    // afterwards avoids the overflow.
    const quint64 a = negative ? quint64(-(v + 1)) + 1 : quint64(v);
    const QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(a / 10000) + QLatin1Char('.')
                         + QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
    return General::FormatDecimalText(2, text);
}

QString ClientRowLabel(qint64 typesoc, const QString &libsoc, const QVariant &sexecont, const QString &nomcont,
                       const QString &prenomcont)
{
    if (typesoc != 1)
        return libsoc;
    const QString slash = QStringLiteral("/");
    if (nomcont == slash && prenomcont == slash)
        return QStringLiteral("????");
    // A null or any value other than 1 and 2 takes the civility at position 0.
    const qint64 sex = sexecont.isNull() ? 0 : sexecont.toLongLong();
    QString label = Civilities[0][sex == 1 ? 1 : sex == 2 ? 2 : 0];
    if (nomcont == slash)
        return label + QLatin1Char(' ') + prenomcont;
    if (prenomcont == slash)
        return label + QLatin1Char(' ') + nomcont;
    return label + QLatin1Char(' ') + nomcont + QLatin1Char(' ') + prenomcont;
}

// The client's name for a task: like ClientRowLabel but without a civility, with "?" when both
// names are absent. Here the names go through NormalizeSqlText before they are compared with "/",
// but are returned as they were stored.
QString TaskClientName(qint64 typesoc, const QString &libsoc, const QString &nomcont, const QString &prenomcont)
{
    if (typesoc != 1)
        return libsoc;
    const bool hasName = General::NormalizeSqlText(nomcont) != QLatin1String("/");
    const bool hasFirst = General::NormalizeSqlText(prenomcont) != QLatin1String("/");
    if (hasName && hasFirst)
        return nomcont + QLatin1Char(' ') + prenomcont;
    if (hasName)
        return nomcont;
    if (hasFirst)
        return prenomcont;
    return QStringLiteral("?");
}

// --- Support -------------------------------------------------------------------------------

namespace Support {

void appendComment(Db::SqlStatement &st, const Criteria &c)
{
    // A pattern that normalises to "/" counts as no filter. Otherwise the comment must contain it,
    // since a wildcard stands on both sides.
    const QString pattern = General::NormalizeSqlText(c.commentLike);
    if (pattern == QLatin1String("/"))
        return;
    st.sql(QStringLiteral(" and d.commentaire like ")).rawText(LikeWildcard + pattern + LikeWildcard).sql(QStringLiteral(" "));
}

// Builds the condition on the chosen entity without a leading "and"; appendClause adds that.
// Choice 1 means the whole list, and the entries start at 2, so choice 4 reads entityCodes[2].
Db::SqlStatement entityClause(const Criteria &c, const QString &column, const QString &allColumn, const QString &emptyForm)
{
    Db::SqlStatement s;
    if (c.entityChoiceIndex != 1) {
        const int i = c.entityChoiceIndex - 2;
        // An index outside the list chooses nothing.
        s.sql(QLatin1Char(' ') + column + QStringLiteral(" = ")).integer(i >= 0 && i < c.entityCodes.size() ? c.entityCodes[i] : -1);
        return s;
    }
    // The whole list is chosen but holds nothing: the caller's own form decides what the statement
    // does, and it may be empty to add no condition.
    if (c.entityCodes.isEmpty())
        return Db::SqlStatement(emptyForm);
    // The list only filters: "+" keeps the file's planner from driving the join by it, which
    // loops over every entity of a long list.
    s.sql(QStringLiteral(" +") + (allColumn.isEmpty() ? column : allColumn) + QStringLiteral(" in ")).inList(c.entityCodes);
    return s;
}

// An empty clause adds nothing, not even the "and", so the statement stays valid.
void appendClause(Db::SqlStatement &st, const Db::SqlStatement &clause)
{
    if (!clause.isEmpty())
        st.sql(QStringLiteral(" and ")).append(clause);
}

// Applies to clients only, and the statement must give the company table the alias s.
void appendCompany(Db::SqlStatement &st, const Criteria &c)
{
    if (c.entity == Entity::Client && !c.company.isEmpty())
        st.sql(QStringLiteral(" and s.libsoc = ")).text(c.company);
}

// The condition prepared by RunReport comes first; the code alone is compared only when there is
// none. Both forms need the alias d in the statement.
void appendProject(Db::SqlStatement &st, const Criteria &c)
{
    if (!c.projectCondition.isEmpty())
        st.sql(QStringLiteral(" and ")).append(c.projectCondition).sql(QStringLiteral(" "));
    else if (!c.projectCode.isEmpty())
        st.sql(QStringLiteral(" and d.codeprojet = ")).text(c.projectCode).sql(QStringLiteral(" "));
}

namespace {
// The last second of the day, so that a slice starting during the closing day still counts.
QDateTime endBound(const QDate &to) { return ClockTime::at(to, QTime(23, 59, 59)); }
}

// Each bound is optional: an invalid date leaves that side of the period open.
void appendPeriod(Db::SqlStatement &st, const Criteria &c, const QString &column)
{
    if (c.from.isValid())
        st.sql(QStringLiteral(" and ") + column + QStringLiteral(" >= ")).date(c.from);
    if (c.to.isValid())
        st.sql(QStringLiteral(" and ") + column + QStringLiteral(" <= ")).date(endBound(c.to));
}

// Sorted and without duplicates from here on; clause depends on it to find its runs by comparing
// neighbours.
TaskNumbers::TaskNumbers(QVector<qint64> numbers) : m_numbers(std::move(numbers))
{
    std::sort(m_numbers.begin(), m_numbers.end());
    m_numbers.erase(std::unique(m_numbers.begin(), m_numbers.end()), m_numbers.end());
}

// Selects the task number in column 0 and the party number in column 1. Because clause may use
// ranges, tasks that were not asked for can come back too, and readLinks drops them.
Db::SqlStatement TaskNumbers::links(const QString &linkTable, const QString &partyColumn) const
{
    Db::SqlStatement s(QStringLiteral("select lk.noid,lk.") + partyColumn + QStringLiteral(" from ") + linkTable
                       + QStringLiteral(" lk where "));
    s.append(clause(QStringLiteral("lk.noid")));
    return s;
}

// Writes a condition in parentheses that covers all the numbers but may let others through, so
// whoever reads the rows has to test them again.
Db::SqlStatement TaskNumbers::clause(const QString &column) const
{
    // Runs of numbers less than MaxStep apart that fill at least a quarter of their span are
    // read as ranges (the MaxRanges longest runs), every other number by the list: a range
    // reads at most four times the tasks it holds, and each range costs the engine a test of
    // every row it reads.
    struct Run {
        int first, last; // positions in m_numbers
    };
    QVector<Run> runs;
    for (int i = 0; i < m_numbers.size();) {
        int j = i;
        while (j + 1 < m_numbers.size() && m_numbers[j + 1] - m_numbers[j] <= MaxStep)
            ++j;
        const qint64 span = m_numbers[j] - m_numbers[i] + 1;
        // A single number is no run. 10, 11, 12, 14 span 5 for 4 numbers, well under the limit of
        // 16, so they are read as one range if a step of 2 is within MaxStep. 10, 20, 30 span 21
        // for a limit of 12 and go to the list.
        if (j > i && span <= 4 * qint64(j - i + 1))
            runs.append({i, j});
        i = j + 1;
    }
    // The longest runs are kept, then put back in ascending order: the loop below walks the
    // numbers from left to right and takes what lies between two runs as listed. The numbers of
    // the dropped runs end up in the list that way.
    if (runs.size() > MaxRanges) {
        std::stable_sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.last - a.first > b.last - b.first; });
        runs.resize(MaxRanges);
        std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.first < b.first; });
    }
    QVector<qint64> listed;
    int next = 0;
    for (const Run &r : runs) {
        listed.append(m_numbers.mid(next, r.first - next));
        next = r.last + 1;
    }
    listed.append(m_numbers.mid(next));

    Db::SqlStatement s(QStringLiteral("("));
    for (const Run &r : runs) {
        if (&r != runs.constData())
            s.sql(QStringLiteral(" or "));
        s.sql(column + QStringLiteral(" between ")).integer(m_numbers[r.first]).sql(QStringLiteral(" and ")).integer(m_numbers[r.last]);
    }
    // Without a run the list is written even when it is empty, so the parentheses always hold a
    // condition.
    if (!listed.isEmpty() || runs.isEmpty())
        s.sql((runs.isEmpty() ? QString() : QStringLiteral(" or ")) + column + QStringLiteral(" in ")).inList(listed);
    s.sql(QStringLiteral(")"));
    return s;
}

// The series numbers (noidper above 0) that have a master, which is a row whose origine is null or
// 1.
Db::SqlStatement periodicMasters()
{
    return Db::SqlStatement("select d3.noidper from qx_taches_desc d3 where d3.noidper > 0 and (d3.origine is null or d3.origine = 1)");
}

// Unlike appendPeriod this does not test the dates, so both must be valid. Masters pass whatever
// the date of their slice. The statement needs the aliases da and d.
void appendPeriodOrMaster(Db::SqlStatement &st, const Criteria &c)
{
    // Occurrences moved alone (origine other than 1) are not masters: they are listed only when
    // their own slice starts in the period.
    st.sql(QStringLiteral(" and ((da.datedeb >= ")).date(c.from).sql(QStringLiteral(" and da.datedeb <= ")).date(endBound(c.to));
    st.sql(QStringLiteral(") or (d.noidper > 0 and (d.origine is null or d.origine = 1)))"));
}

// State 0 adds no condition. 1 keeps the rows with effect = 1, and every other value those with 0
// or null.
void appendState(Db::SqlStatement &st, const Criteria &c)
{
    if (c.taskState == 1)
        st.sql(QStringLiteral(" and d.effect = 1"));
    else if (c.taskState > 1 || c.taskState < 0)
        st.sql(QStringLiteral(" and (d.effect = 0 or d.effect is null)"));
}

// Tells a statement that failed before its first row (OpenFailed) from one that broke off later
// (ReadFailed), because the two are reported differently. The flag is set before the handler runs,
// so a failure during the first row already counts as ReadFailed.
ReadOutcome readRows(const Db::SqlStatement &st, const Db::RowHandler &handler)
{
    bool any = false;
    SharedDatabase->clearError();
    const bool ok = SharedDatabase->queryRows(st, [&](const Db::RowView &r) {
        any = true;
        return handler(r);
    });
    if (ok)
        return ReadOutcome::Ok;
    return any ? ReadOutcome::ReadFailed : ReadOutcome::OpenFailed;
}

// The log entry is written before the error is cleared, while its details are still there.
void showOpenFailure(const QString &noun)
{
    DbErrors::Log("report read", *SharedDatabase, SharedSqlText);
    SharedDatabase->clearError();
    showLookupFailure(noun);
}

// withDescription decides only whether the error is logged; the user sees the same message either
// way.
void showReadFailure(bool withDescription)
{
    const QString text = QStringLiteral("Erreur lors de la lecture des données");
    if (withDescription && SharedDatabase->hasError())
        DbErrors::Log("report read", *SharedDatabase);
    SharedDatabase->clearError();
    Msg::MsgBox(text, Msg::Critical, QStringLiteral("Erreur"));
}

void showLookupFailure(const QString &noun)
{
    Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + noun, Msg::Critical, QStringLiteral("Erreur"));
}

void showAbandon() { Msg::MsgBox(QStringLiteral("Abandon du traitement"), Msg::Information, QStringLiteral("Abandon")); }

namespace {
// A failed look-up shows two messages, the one naming the records and then the general one. The
// result is passed through, so a reader can end with this call.
bool lookupRead(bool ok, const QString &noun, bool withDescription)
{
    if (!ok) {
        showLookupFailure(noun);
        showReadFailure(withDescription);
    }
    return ok;
}
} // namespace

// Fills the labels by task type number. If a number occurs twice, the first row read wins.
bool readTaskTypes(QHash<qint64, QString> &labels, bool withDescription)
{
    labels.clear();
    NestedSqlText = Db::SqlStatement("select noidtache,libtache from qx_taches");
    const bool ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
        const qint64 k = r.toInt(0);
        if (!labels.contains(k))
            labels.insert(k, r.text(1));
        return true;
    });
    return lookupRead(ok, TaskTerms[1], withDescription);
}

// Type 0 and a type without a record both give a single space, not an empty text.
QString taskTypeLabel(const QHash<qint64, QString> &labels, qint64 type)
{
    if (type == 0)
        return QStringLiteral(" ");
    const auto it = labels.constFind(type);
    return it == labels.constEnd() ? QStringLiteral(" ") : *it;
}

namespace {

// A contact's text: its lines, then its phone and mobile lines, without the last line break.
QString contactText(QString t, const QString &phone, const QString &mobile)
{
    // Each part ends with its own line break, so parts can be left out freely; the last break is
    // removed at the end. When every part is "/", the text stays empty.
    const QString slash = QStringLiteral("/"), nl = QStringLiteral("\r\n");
    if (phone != slash)
        t += QStringLiteral("Tel : ") + phone + nl;
    if (mobile != slash)
        t += QStringLiteral("Mobile : ") + mobile + nl;
    if (t.endsWith(nl))
        t.chop(2);
    return t;
}

// The town is written only behind a postcode. Address "A", postcode "1000", town "B" and phone "5"
// give the lines "A", "1000 B" and "Tel : 5"; without the postcode the second line is missing.
QString clientContact(const LinkedClient &l)
{
    const QString slash = QStringLiteral("/"), nl = QStringLiteral("\r\n");
    QString t;
    if (l.adrsoc != slash)
        t += l.adrsoc + nl;
    if (l.adrcompsoc != slash)
        t += l.adrcompsoc + nl;
    if (l.cpsoc != slash) {
        t += l.cpsoc;
        if (l.villesoc != slash)
            t += QLatin1Char(' ') + l.villesoc;
        t += nl;
    }
    return contactText(t, l.telsoc, l.mobsoc);
}

QString resourceContact(const LinkedResource &l) { return contactText(QString(), l.telressource, l.mobressource); }

// Reads the links of the tasks, then the parties they name (`parties` followed by the clause on
// their numbers in `partyColumn`; `read` fills a party from the party number on), each party
// once.
template <class Party, class Read>
bool readLinks(const TaskNumbers &tasks, const Db::SqlStatement &links, const QString &parties, const QString &partyColumn,
               TaskLinks<Party> &out, QVector<StoredLink> *stored, Read read)
{
    using Link = typename TaskLinks<Party>::Link;
    // Both results are emptied first, so a failed read leaves nothing from an earlier call in
    // them.
    out = TaskLinks<Party>();
    if (stored)
        stored->clear();
    // Party numbers first, then positions.
    QVector<QPair<qint64, qint64>> pairs;
    NestedSqlText = links;
    // The clause may have read whole ranges, so each row is checked against the tasks really asked
    // for.
    SortedNumbers asked(tasks.numbers());
    if (!SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
            const qint64 task = r.toInt(0);
            if (asked.contains(task)) {
                // A number no record can have (a fraction, beyond 64 bits) names no party.
                if (!r.isWholeNumber(1))
                    UnshownRows::Note(QStringLiteral("tâche %1, lien %2").arg(task).arg(r.text(1)),
                                      QStringLiteral("le numéro lié %1 n'est celui d'aucun enregistrement").arg(UnshownRows::Quoted(r.text(1))));
                pairs.append({task, r.toInt(1)});
                // `stored` takes the links as the table has them, including those whose party has
                // no record; only a null number is left out. `out` drops the links without a
                // party.
                if (stored && !r.isNull(1))
                    stored->append({task, pairs.last().second});
            }
            return true;
        }))
        return false;
    // The links come mostly in task order already.
    if (stored) {
        if (!std::is_sorted(stored->cbegin(), stored->cend()))
            std::sort(stored->begin(), stored->end());
        stored->erase(std::unique(stored->begin(), stored->end()), stored->end());
    }
    // The parties, each once (a few for many links), a dense run of them as a range (the others
    // in it read, then dropped).
    QVector<qint64> numbers;
    {
        QHash<qint64, char> distinct;
        for (const auto &p : pairs)
            if (!distinct.contains(p.second)) {
                distinct.insert(p.second, 0);
                numbers.append(p.second);
            }
    }
    // The constructor sorts the numbers, which clause needs, so the order in which they were met
    // does not matter.
    const TaskNumbers named(std::move(numbers));
    // No links is a success with empty results, and the second statement is not run.
    if (named.isEmpty())
        return true;

    QHash<qint64, int> position;
    position.reserve(named.numbers().size());
    SortedNumbers namedAsked(named.numbers());
    NestedSqlText = Db::SqlStatement(parties);
    NestedSqlText.append(named.clause(partyColumn));
    out.parties.reserve(named.numbers().size());
    if (!SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
            const qint64 number = r.toInt(0);
            // The range may bring parties that no link names, and these are skipped; a repeated
            // number keeps its first record. The position is noted before the append, while the
            // size is still the index of the new party.
            if (namedAsked.contains(number) && !position.contains(number)) {
                position.insert(number, out.parties.size());
                Party p;
                p.number = number;
                read(r, p);
                out.parties.append(p);
            }
            return true;
        }))
        return false;

    // Each task's links in party-number order, a link once; links to no party dropped.
    if (!std::is_sorted(pairs.cbegin(), pairs.cend()))
        std::sort(pairs.begin(), pairs.end());
    // Removes equal neighbours, so the pairs must be sorted first. (7,3), (7,2), (7,3), (7,9)
    // become (7,2), (7,3), (7,9), and if 9 has no record, task 7 keeps the parties 2 and 3.
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    out.links.reserve(pairs.size());
    for (const auto &p : pairs) {
        const auto it = position.constFind(p.second);
        if (it != position.constEnd())
            out.links.append(Link{p.first, *it});
    }
    // Called last, once the links are complete and in task order.
    out.index();
    return true;
}

} // namespace

// Reads the clients of the tasks, working out name and contact once per client however many tasks
// share it. The column positions in the reader follow the select list, so both must change
// together.
bool readTaskClients(const TaskNumbers &tasks, TaskLinks<LinkedClient> &out, bool contacts, bool withDescription)
{
    const QString parties = QStringLiteral("select ls.noidsoc,ls.libsoc,ls.typesoc,ls.nomcont,ls.prenomcont")
                            + (contacts ? QStringLiteral(",ls.adrsoc,ls.adrcompsoc,ls.cpsoc,ls.villesoc,ls.telsoc,ls.mobsoc") : QString())
                            + QStringLiteral(" from qx_societes ls where ");
    const bool ok = readLinks(tasks, tasks.links(QStringLiteral("qx_taches_clients"), QStringLiteral("noidsoc")), parties,
                              QStringLiteral("ls.noidsoc"), out, nullptr,
                              [contacts](const Db::RowView &r, LinkedClient &l) {
        l.libsoc = r.text(1);
        l.typesoc = r.toInt(2);
        l.nomcont = r.text(3);
        l.prenomcont = r.text(4);
        l.name = TaskClientName(l.typesoc, l.libsoc, l.nomcont, l.prenomcont);
        // Columns 5 to 10 are in the statement only when contacts are wanted, so they must not be
        // read otherwise.
        if (!contacts)
            return;
        l.adrsoc = r.text(5);
        l.adrcompsoc = r.text(6);
        l.cpsoc = r.text(7);
        l.villesoc = r.text(8);
        l.telsoc = r.text(9);
        l.mobsoc = r.text(10);
        l.contact = clientContact(l);
    });
    return lookupRead(ok, QStringLiteral("clients"), withDescription);
}

// As readTaskClients, for resources and with their contact lines in every case. `stored`, which
// may be null, receives the links as they stand in the table.
bool readTaskResources(const TaskNumbers &tasks, TaskLinks<LinkedResource> &out, bool withDescription,
                       QVector<StoredLink> *stored)
{
    const QString parties = QStringLiteral("select le.noid,le.libelle,le.telressource,le.mobressource from qx_ressources le where ");
    const bool ok = readLinks(tasks, tasks.links(QStringLiteral("qx_taches_ressources"), QStringLiteral("noidressource")), parties,
                              QStringLiteral("le.noid"), out, stored, [](const Db::RowView &r, LinkedResource &l) {
        l.libelle = r.text(1);
        l.telressource = r.text(2);
        l.mobressource = r.text(3);
        l.name = l.libelle;
        l.contact = resourceContact(l);
    });
    return lookupRead(ok, ResourceTerms[1], withDescription);
}

QString dayText(const QDate &day) { return BoardData::BoardDateText(day); }

// Gives a fixed layout, as in "05/03/2024 09:30" for 34200 seconds; keyOfText and keyValue pick
// their digits by position from it. Seconds beyond the minute are dropped, and an invalid day
// gives an empty text.
QString dayTimeText(const QDate &day, int seconds)
{
    if (!day.isValid())
        return QString();
    QString s(16, Qt::Uninitialized);
    QChar *c = s.data();
    // When the date does not fit the ten places, its full text is used with six blanks behind it.
    // Counting back 16 from the end puts c[10] on the first blank, so the writes below fill in the
    // time without touching the date.
    if (!BoardData::WriteBoardDate(c, day)) {
        s = dayText(day) + QStringLiteral("      ");
        c = s.data() + s.size() - 16;
    }
    const int h = seconds / 3600, m = seconds / 60 % 60;
    c[10] = QLatin1Char(' ');
    c[11] = QLatin1Char(char('0' + h / 10));
    c[12] = QLatin1Char(char('0' + h % 10));
    c[13] = QLatin1Char(':');
    c[14] = QLatin1Char(char('0' + m / 10));
    c[15] = QLatin1Char(char('0' + m % 10));
    return s;
}

// Turns the shown date and time into a text that sorts by time: "05/03/2024 09:30" gives
// "202403050930". A text without a time gives a shorter key, "20240305", which sorts before the
// timed ones of that day.
QString keyOfText(const QString &text)
{
    if (text.size() < 16)
        return text.mid(6, 4) + text.mid(3, 2) + text.mid(0, 2) + text.mid(11, 2) + text.mid(14, 2);
    QString key(12, Qt::Uninitialized);
    const QChar *t = text.constData();
    QChar *k = key.data();
    for (int i : {6, 7, 8, 9, 3, 4, 0, 1, 11, 12, 14, 15})
        *k++ = t[i];
    return key;
}

// The same key as a number, 202403050930 for the example of keyOfText. A text that is too short or
// has something else where a digit belongs gives -1, lower than any real key.
qint64 keyValue(const QString &text)
{
    if (text.size() < 16)
        return -1;
    const QChar *t = text.constData();
    qint64 v = 0;
    for (int i : {6, 7, 8, 9, 3, 4, 0, 1, 11, 12, 14, 15}) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return -1;
        v = v * 10 + (t[i].unicode() - '0');
    }
    return v;
}

// Appends one column so that two keys are equal only if type and content agree. The length keeps
// neighbouring columns apart, "ab" and "c" from "a" and "bc", and the letter keeps the number 1
// from the text "1".
void appendColumnKey(QByteArray &key, const Db::RowView &row, int column)
{
    auto add = [&key](char kind, const char *bytes, qsizetype size) {
        const qint32 n = qint32(size);
        appendBytes(key, kind, &n, sizeof n);
        appendBytes(key, QByteArrayView(bytes, size));
    };
    QByteArrayView bytes;
    if (row.utf8(column, &bytes)) {
        add('t', bytes.data(), bytes.size());
        return;
    }
    const QVariant v = row.value(column);
    switch (v.typeId()) {
    case QMetaType::UnknownType: add('0', nullptr, 0); break;
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qint64 i = v.toLongLong();
        add('i', reinterpret_cast<const char *>(&i), sizeof i);
        break;
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        add('d', reinterpret_cast<const char *>(&d), sizeof d);
        break;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        add(v.isNull() ? 'n' : 's', b.constData(), b.size());
    }
    }
}


StatementOrder::StatementOrder(const QString &table, const QString &numberColumn, const QStringList &orderColumns)
    : StatementOrder()
{
    m_table = table;
    m_numberColumn = numberColumn;
    m_orderColumns = orderColumns;
}

// The kind of database decides how add understands a date column: as a server's date-time, or as
// whatever value a file holds.
StatementOrder::StatementOrder() : m_serverDates(SharedDatabase && SharedDatabase->kind() != Db::BackendKind::SqliteFile) {}

// Returns the slot of the entity that the given columns identify, creating it at the first
// meeting; `made` reports that. orderAt must name the columns in the sequence of m_orderColumns,
// because readPlaces compares these keys with those it reads back.
int StatementOrder::entity(const Db::RowView &row, std::initializer_list<int> columns, std::initializer_list<int> orderAt,
                           int numberAt, bool *made)
{
    m_key.resize(0);
    for (int c : columns)
        appendColumnKey(m_key, row, c);
    auto it = m_slots.constFind(m_key);
    if (made)
        *made = it == m_slots.constEnd();
    if (it != m_slots.constEnd())
        return *it;
    QByteArray orderKey;
    for (int c : orderAt)
        appendColumnKey(orderKey, row, c);
    // The two lists run in parallel, and the slot is the index into both.
    m_orderKeys.append(orderKey);
    m_numbers.append(row.toInt(numberAt));
    return *m_slots.insert(m_key, int(m_numbers.size() - 1));
}

// Stores the sort key of one row; its row number is the count of earlier calls. The kinds follow
// the order in which SQLite sorts values: 0 null, 1 number, 2 text, 3 bytes. The place field holds
// the entity's slot until order() exchanges it for the place.
void StatementOrder::add(const Db::RowView &row, int dateColumn, int entity, qint64 first, qint64 second, qint64 third)
{
    Key k{0, 0.0, -1, 0, 0, entity, first, second, third, int(m_keys.size())};
    QByteArrayView bytes;
    if (row.isNull(dateColumn)) {
        k.kind = 0;
    } else if (row.utf8(dateColumn, &bytes)) {
        k.kind = 2;
        k.bytes = quint32(m_bytes.size());
        k.size = quint32(bytes.size());
        appendBytes(m_bytes, bytes);
        // Two texts of the stored form compare as their digits do, at a fraction of the cost.
        if (bytes.size() == 19) {
            // "2024-03-05 09:30:00" becomes 20240305093000. One character out of form sets -1,
            // which ends the loop and leaves the comparison to the bytes.
            qint64 digits = 0;
            for (int i = 0; i < 19 && digits >= 0; ++i) {
                const char ch = bytes[i];
                if (i == 4 || i == 7)
                    digits = ch == '-' ? digits : -1;
                else if (i == 10)
                    digits = ch == ' ' ? digits : -1;
                else if (i == 13 || i == 16)
                    digits = ch == ':' ? digits : -1;
                else
                    digits = ch >= '0' && ch <= '9' ? digits * 10 + (ch - '0') : -1;
            }
            k.digits = digits;
        }
    } else if (m_serverDates) {
        // A server's date-time; one it cannot read (a zero date) comes before every other.
        QDate day;
        int seconds = 0;
        // Days times 86400 plus seconds stay well within the whole numbers a double holds exactly.
        k.kind = 1;
        k.number = row.dayTime(dateColumn, &day, &seconds) ? double(day.toJulianDay()) * 86400.0 + seconds
                                                           : -std::numeric_limits<double>::infinity();
    } else {
        // A file's column holds what was written into it.
        const QVariant v = row.value(dateColumn);
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double:
            k.kind = 1;
            k.number = v.toDouble();
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            k.kind = 3;
            k.bytes = quint32(m_bytes.size());
            k.size = quint32(b.size());
            m_bytes.append(b);
            break;
        }
        default: {
            const QByteArray b = v.toString().toUtf8();
            k.kind = 2;
            k.bytes = quint32(m_bytes.size());
            k.size = quint32(b.size());
            m_bytes.append(b);
        }
        }
    }
    m_keys.append(k);
}

// Asks the database for the order of the entities instead of comparing their names here, so its
// own collation decides. When the read fails the messages are shown and false is returned.
bool StatementOrder::readPlaces(const QString &noun, bool withDescription)
{
    m_places.fill(0, m_numbers.size());
    bool several = false;
    for (int s = 1; s < m_orderKeys.size() && !several; ++s)
        several = m_orderKeys[s] != m_orderKeys[0];
    // With one entity, or the same order columns in all, every place stays 0 and nothing has to be
    // read.
    if (!several)
        return true;
    QVector<qint64> numbers = m_numbers;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    const QString columns = m_orderColumns.join(QLatin1Char(','));
    Db::SqlStatement from(QStringLiteral(" from ") + m_table + QStringLiteral(" where "));
    from.append(TaskNumbers(std::move(numbers)).clause(m_numberColumn));
    const int n = int(m_orderColumns.size());
    // Without the number last, names the engine takes as equal (another case, another accent)
    // tie in its order by: its groups of them, in its order, give how many rows of the ordered
    // entities share each place.
    QVector<int> tied;
    bool ok = true;
    if (m_orderColumns.last() != m_numberColumn) {
        NestedSqlText = Db::SqlStatement(QStringLiteral("select ") + columns + QStringLiteral(",count(*)"));
        NestedSqlText.append(from).sql(QStringLiteral(" group by ") + columns + QStringLiteral(" order by ") + columns);
        ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
            tied.append(int(r.toInt(n)));
            return true;
        });
    }
    QVector<QByteArray> ordered;
    if (ok) {
        NestedSqlText = Db::SqlStatement(QStringLiteral("select ") + columns);
        NestedSqlText.append(from).sql(QStringLiteral(" order by ") + columns);
        ok = SharedDatabase->queryRows(NestedSqlText, [&](const Db::RowView &r) {
            QByteArray &key = ordered.emplaceBack();
            for (int c = 0; c < n; ++c)
                appendColumnKey(key, r, c);
            return true;
        });
    }
    if (!lookupRead(ok, noun, withDescription))
        return false;
    // Groups that do not add up to the rows (the table changed between the reads) are left
    // aside: each row then has a place of its own.
    qint64 inGroups = 0;
    for (int t : tied)
        inGroups += t;
    if (inGroups != ordered.size())
        tied.clear();
    QHash<QByteArray, int> places;
    int group = 0, left = tied.value(0);
    for (int at = 0; at < ordered.size(); ++at) {
        // A row stored twice keeps its first place.
        if (!places.contains(ordered[at]))
            places.insert(ordered[at], tied.isEmpty() ? at : group);
        // With groups of 2 and 1, the first two rows share place 0 and the third gets place 1:
        // `left` counts down the current group and is loaded again from the next one.
        if (!tied.isEmpty() && --left == 0 && ++group < tied.size())
            left = tied[group];
    }
    // An entity changed since the main read comes after the others.
    for (int s = 0; s < m_orderKeys.size(); ++s)
        m_places[s] = places.value(m_orderKeys[s], std::numeric_limits<int>::max());
    return true;
}

// The alternative to readPlaces, without a statement: entities rank in the order in which they
// were first met.
void StatementOrder::placesAsMet()
{
    m_places.resize(m_numbers.size());
    std::iota(m_places.begin(), m_places.end(), 0);
}

// Returns the row numbers given by add, in sorted order: by date, then by the entity's place, then
// by the three numbers. It works on a copy of the keys, so the slots in m_keys remain.
QVector<int> StatementOrder::order() const
{
    QVector<Key> keys = m_keys;
    // From here on place is the rank of the entity, no longer its slot. A slot without a place
    // gets -1 and comes first among equal dates.
    for (Key &k : keys)
        k.place = k.place >= 0 && k.place < m_places.size() ? m_places[k.place] : -1;
    const char *bytes = m_bytes.constData();
    std::sort(keys.begin(), keys.end(), [bytes](const Key &a, const Key &b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.kind == 1 && a.number != b.number)
            return a.number < b.number;
        if (a.kind == 2 && a.digits >= 0 && b.digits >= 0) {
            if (a.digits != b.digits)
                return a.digits < b.digits;
        } else if (a.kind >= 2) {
            // Where one text begins with the whole of the other, the shorter comes first, so
            // "2024-03" stands before "2024-03-05".
            const int c = std::memcmp(bytes + a.bytes, bytes + b.bytes, std::min(a.size, b.size));
            if (c != 0 || a.size != b.size)
                return c != 0 ? c < 0 : a.size < b.size;
        }
        if (a.place != b.place)
            return a.place < b.place;
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second != b.second)
            return a.second < b.second;
        if (a.third != b.third)
            return a.third < b.third;
        // std::sort does not keep equal elements in order; the row number settles the last ties,
        // so the same rows always come out the same way.
        return a.row < b.row;
    });
    QVector<int> at;
    at.reserve(keys.size());
    for (const Key &k : keys)
        at.append(k.row);
    return at;
}


Gauge::Gauge(RunContext &context, qint64 rows) : m_context(context)
{
    // The share of the width that one row stands for. Without rows it is 0, and advance then draws
    // nothing.
    m_step = rows > 0 ? double(context.gaugeWidth()) / double(rows) : 0;
}

// Called once per row, but draws only when a whole unit is crossed. With a width of 300 and 1000
// rows the step is 0.3, so starting from 0 the fourth call, at 1.2, is the first to draw.
void Gauge::advance()
{
    m_current += m_step;
    if (std::floor(m_current) != std::floor(m_drawn)) {
        m_context.drawGauge(m_drawn, m_current);
        m_drawn = m_current;
    }
}

// Drops an error left by earlier work, so that it is not taken for one of this run, and blanks the
// gauge.
void startRun(RunContext &context)
{
    SharedDatabase->clearError();
    context.clearGauge();
    context.letEventsRun();
}

void prepareRows(RunContext &context)
{
    context.setStatus(QStringLiteral("Préparation des données"));
    // Events get a turn after the text is set, so the status can appear before the next long step.
    context.letEventsRun();
}

// True, with the message shown, only for a read that broke off between rows. OpenFailed gives
// false and no message, so the caller has to deal with it separately.
bool readFailed(ReadOutcome read, bool withDescription)
{
    if (read != ReadOutcome::ReadFailed)
        return false;
    showReadFailure(withDescription);
    return true;
}

// Abandoning is not a failure: the user is told and the run still ends with true.
bool finishRun(bool abandoned)
{
    if (abandoned)
        showAbandon();
    return true;
}

} // namespace Support
} // namespace Statistics
