/*
 * Turns the typed fields of each bar into the text cells of the grid and back, and holds small
 * lookups over rows, holidays and filter clauses. Reading goes through cellText(), writing through
 * setCellText(). A bar's texts come from its BarOwnTexts when it has one, otherwise from the text
 * source through textRecord; the first write to a text column creates that BarOwnTexts. Labels and
 * bubbles are built from their phrases at each read unless one was given. A stored end at 00:00 is
 * shown as 24:00 of the day before, and reading and writing both apply that rule.
 */
#include "planning/board/tabplanning.h"
#include "planning/board/bartexts.h"
#include "core/helpers/clocktime.h"

namespace BoardData {

namespace {
void twoDigits(QChar *out, int v)
{
    out[0] = QLatin1Char(char('0' + (v / 10) % 10));
    out[1] = QLatin1Char(char('0' + v % 10));
}
QString dateText(const QDate &d) { return BoardDateText(d); }
QString timeText(const QDateTime &t) { return t.isValid() ? BoardTimeText(t.time()) : QString(); }
// Nine significant digits are enough for a float to come back unchanged through toFloat() in
// setCellText().
QString floatText(float v) { return QString::number(double(v), 'g', 9); }
// Zero stands for an empty cell; setCellText() reads an empty text back as 0.
QString idText(qint64 v) { return v == 0 ? QString() : QString::number(v); }
bool endsAtMidnight(const QDateTime &end) { return end.isValid() && end.time() == QTime(0, 0); }

// Dates written into columns 3-6 keep the time of the other column of the pair.
QDateTime withDate(const QDateTime &dt, const QDate &d)
{
    return ClockTime::at(d, dt.isValid() ? dt.time() : QTime(0, 0));
}
QDateTime withTime(const QDateTime &dt, const QString &hhmm)
{
    const QStringList parts = hhmm.trimmed().split(QLatin1Char(':'));
    const int h = parts.value(0).toInt();
    const int m = parts.value(1).toInt();
    // Without a valid date, 01/01/1900 carries the time, so that withDate() can keep it when the
    // date is written afterwards.
    const QDate d = dt.isValid() ? dt.date() : QDate(1900, 1, 1);
    // QTime cannot hold 24:00, so it becomes 00:00 of the next day: 12/03/2024 with "24:00" gives
    // 13/03/2024 00:00.
    if (h >= 24)
        return ClockTime::at(d.addDays(1), QTime(0, m));
    return ClockTime::at(d, QTime(h, m));
}
} // namespace

bool WriteBoardDate(QChar *out, const QDate &d)
{
    // One conversion from the day number for the three parts (each getter makes its own).
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (!d.isValid() || year < 0 || year > 9999)
        return false;
    twoDigits(out, day);
    out[2] = QLatin1Char('/');
    twoDigits(out + 3, month);
    out[5] = QLatin1Char('/');
    // The year goes out as two pairs, 2024 as 20 and 24, which is why it may not exceed 9999.
    twoDigits(out + 6, year / 100);
    twoDigits(out + 8, year % 100);
    return true;
}

QString BoardDateText(const QDate &d)
{
    // The characters start uninitialised: WriteBoardDate() either fills all ten or returns false,
    // and then s is dropped.
    QString s(10, Qt::Uninitialized);
    if (WriteBoardDate(s.data(), d))
        return s;
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString BoardTimeText(const QTime &t)
{
    if (!t.isValid())
        return QString();
    QString s(5, QLatin1Char(':'));
    twoDigits(s.data(), t.hour());
    twoDigits(s.data() + 3, t.minute());
    return s;
}

QDate BoardBar::shownEndDate() const
{
    // A bar stored as ending 13/03/2024 00:00 shows 12/03/2024, the last day it covers.
    if (endsAtMidnight(end))
        return end.date().addDays(-1);
    return end.date();
}

QString BoardBar::shownEndTime() const
{
    if (endsAtMidnight(end))
        return QStringLiteral("24:00");
    return timeText(end);
}

// Callers make sure that m_texts is set and textRecord is not negative. Bars sharing a record can
// have different dates, so the dates are taken from the bar itself, and just when the phrase names
// A or B.
QString TabPlanning::builtText(const BoardBar &b, const QString &phrase, quint32 letters) const
{
    BarTextPieces p;
    m_texts->pieces(b.textRecord, p, letters);
    if (letters & (PieceLetter('A') | PieceLetter('B')))
        SetBarDateTexts(b, p);
    return BuildPhraseText(phrase, p);
}

bool IsLeaveCode(const QString &code)
{
    const QString t = code.trimmed();
    return t != QLatin1String("/") && !t.isEmpty();
}

QString TabPlanning::label(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const BoardBar &b = m_rows[row];
    // Having own texts does not by itself replace the phrase: a loaded bar whose comment was
    // written still builds its label until labelGiven is set. The flag also lets an empty label
    // stand.
    if (b.own && (b.own->labelGiven || !m_texts || b.textRecord < 0))
        return b.own->label;
    return m_texts && b.textRecord >= 0 ? builtText(b, m_labelPhrase, m_labelLetters) : QString();
}

QString TabPlanning::bubble(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const BoardBar &b = m_rows[row];
    if (b.own && (b.own->bubbleGiven || !m_texts || b.textRecord < 0))
        return b.own->bubble;
    return m_texts && b.textRecord >= 0 ? builtText(b, m_bubblePhrase, m_bubbleLetters) : QString();
}

QString TabPlanning::givenLabel(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].own ? m_rows[row].own->label : QString();
}

QString TabPlanning::text(const BoardBar &b, int col) const
{
    if (b.own) {
        switch (col) {
        case ColRowLabel: return b.own->rowLabel;
        case ColUrgency: return b.own->urgency;
        case ColProject: return b.own->project;
        case ColComment: return b.own->comment;
        case ColLeaveCode: return b.own->leaveCode;
        default: return QString();
        }
    }
    if (m_texts && b.textRecord >= 0)
        return m_texts->text(b.textRecord, col);
    return col == ColLeaveCode ? QStringLiteral("/") : QString();
}

BarOwnTexts &TabPlanning::ownTexts(BoardBar &b) const
{
    if (!b.own) {
        // Written cells start from the texts the bar had.
        auto *own = new BarOwnTexts;
        // text() answers from b.own once that is set, so the five texts are read first and the
        // pointer is assigned last; the other order would copy the new object's defaults.
        own->rowLabel = text(b, ColRowLabel);
        own->urgency = text(b, ColUrgency);
        own->project = text(b, ColProject);
        own->comment = text(b, ColComment);
        own->leaveCode = text(b, ColLeaveCode);
        b.own = own;
    }
    // Dereferencing the non-const shared pointer detaches it, so an earlier copy of the bar keeps
    // its own texts.
    return *b.own;
}

QString TabPlanning::cellText(int row, int col) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const BoardBar &b = m_rows[row];
    switch (col) {
    case ColTask: return QString::number(b.task);
    case ColRowKey: return QString::number(b.rowKey);
    case ColRowLabel: case ColUrgency: case ColProject: case ColComment: case ColLeaveCode: return text(b, col);
    case ColStartDate: return dateText(b.start.date());
    case ColStartTime: return timeText(b.start);
    case ColEndDate: return dateText(b.shownEndDate());
    case ColEndTime: return b.end.isValid() ? b.shownEndTime() : QString();
    case ColTaskType: return QString::number(b.taskType);
    case ColBackColour: return QString::number(b.backColour);
    case ColTextColour: return QString::number(b.textColour);
    case ColLabel: return label(row);
    case ColLeft: return floatText(b.left);
    case ColRight: return floatText(b.right);
    case ColTop: return floatText(b.top);
    case ColBottom: return floatText(b.bottom);
    case ColBubble: return bubble(row);
    case ColContinuation:
        if (b.continuation < 0)
            return QString();
        // The start flag comes first, then the end flag: 1 gives "10", 2 gives "01" and 3 gives
        // "11".
        return QString(b.continuation & 1 ? QLatin1Char('1') : QLatin1Char('0')) + (b.continuation & 2 ? QLatin1Char('1') : QLatin1Char('0'));
    case ColLane: return QString::number(b.lane);
    case ColLaneMax: return b.laneMax < 0 ? QString() : QString::number(b.laneMax);
    case ColOverlaps: {
        QString s;
        for (int r : overlaps(row))
            s += QString::number(r) + QLatin1Char('*');
        return s;
    }
    case ColSlice: return QString::number(b.slice);
    case ColStartX: return floatText(b.startX);
    case ColEndX: return floatText(b.endX);
    case ColInSelection: return b.inSelection ? QStringLiteral("1") : QStringLiteral("0");
    case ColLock: return QString::number(b.lock);
    case ColMaster: return idText(b.master);
    case ColOccurrence: return b.occurrence <= 0 ? QString() : QString::number(b.occurrence);
    case ColPeriodic: return b.periodic < 0 ? QString() : QString::number(b.periodic);
    case ColAlert: return idText(b.alert);
    case ColOwnBar: return b.ownBar ? QStringLiteral("1") : QStringLiteral("0");
    default: return QString();
    }
}

void TabPlanning::setCellText(int row, int col, const QString &text)
{
    if (row < 0 || row >= m_rows.size())
        return;
    BoardBar &b = m_rows[row];
    // Numbers, dates and flags are parsed from the trimmed text, while the text columns store it
    // with its blanks. A number that cannot be parsed becomes 0, as Qt's conversions return.
    const QString t = text.trimmed();
    switch (col) {
    case ColTask: b.task = t.toLongLong(); break;
    case ColRowKey: b.rowKey = t.toLongLong(); break;
    case ColRowLabel: ownTexts(b).rowLabel = text; break;
    case ColStartDate: b.start = withDate(b.start, QDate::fromString(t, QStringLiteral("dd/MM/yyyy"))); break;
    case ColStartTime: b.start = withTime(b.start, t); break;
    case ColEndDate: {
        // The shown end date is the day before a midnight end: keep that rule on the way back.
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        // With a stored end of 13/03/2024 00:00, writing 15/03/2024 stores 16/03/2024 00:00, which
        // reads back as 15/03/2024 and 24:00.
        b.end = endsAtMidnight(b.end) ? ClockTime::at(d.addDays(1), QTime(0, 0)) : withDate(b.end, d);
        break;
    }
    case ColEndTime: {
        // The time applies to the shown day, not the stored one: from 13/03/2024 00:00, "17:30"
        // gives 12/03/2024 17:30 and "24:00" gives 13/03/2024 00:00 again.
        const QDate shown = b.shownEndDate();
        b.end = withTime(ClockTime::at(shown, QTime(0, 0)), t);
        break;
    }
    case ColTaskType: b.taskType = t.toLongLong(); break;
    case ColUrgency: ownTexts(b).urgency = text; break;
    case ColProject: ownTexts(b).project = text; break;
    case ColComment: ownTexts(b).comment = text; break;
    case ColBackColour: b.backColour = t.toLongLong(); break;
    case ColTextColour: b.textColour = t.toLongLong(); break;
    case ColLabel: {
        BarOwnTexts &own = ownTexts(b);
        own.label = text;
        own.labelGiven = true;
        break;
    }
    case ColLeft: b.left = t.toFloat(); break;
    case ColRight: b.right = t.toFloat(); break;
    case ColTop: b.top = t.toFloat(); break;
    case ColBottom: b.bottom = t.toFloat(); break;
    case ColBubble: {
        BarOwnTexts &own = ownTexts(b);
        own.bubble = text;
        own.bubbleGiven = true;
        break;
    }
    case ColContinuation:
        b.continuation = t.isEmpty() ? qint8(-1)
                                     : qint8((t.startsWith(QLatin1Char('1')) ? 1 : 0) | (t.mid(1, 1) == QLatin1String("1") ? 2 : 0));
        break;
    case ColLane: b.lane = t.toInt(); break;
    // Empty becomes -1 here because 0 is a lane number of its own.
    case ColLaneMax: b.laneMax = t.isEmpty() ? -1 : t.toInt(); break;
    case ColOverlaps: {
        // The index operator creates the entry even for an empty text, so overlaps() then returns
        // an empty list instead of asking the source.
        QVector<int> &rows = m_givenOverlaps[row];
        rows.clear();
        for (const QString &p : t.split(QLatin1Char('*'), Qt::SkipEmptyParts))
            rows.append(p.toInt());
        break;
    }
    case ColLeaveCode:
        ownTexts(b).leaveCode = text;
        // The flag behind isLeave() is kept apart from the text, so the two have to change
        // together.
        b.leave = IsLeaveCode(text);
        break;
    case ColSlice: b.slice = t.toLongLong(); break;
    case ColStartX: b.startX = t.toFloat(); break;
    case ColEndX: b.endX = t.toFloat(); break;
    case ColInSelection: b.inSelection = (t == QLatin1String("1")); break;
    case ColLock: b.lock = qint8(t.toInt()); break;
    case ColMaster: b.master = t.toLongLong(); break;
    case ColOccurrence: b.occurrence = t.toInt(); break;
    case ColPeriodic: b.periodic = qint8(t.isEmpty() ? -1 : t.toInt()); break;
    case ColAlert: b.alert = t.toLongLong(); break;
    case ColOwnBar: b.ownBar = (t == QLatin1String("1")); break;
    default: break;
    }
}

QVector<int> TabPlanning::overlaps(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const auto given = m_givenOverlaps.constFind(row);
    if (given != m_givenOverlaps.constEnd())
        return *given;
    return m_overlapSource ? m_overlapSource(row) : QVector<int>();
}

// Walks over runs of equal keys: rows with keys 5, 5, 8 give [0, 2) for 5 and [2, 3) for 8. If a
// key came back later, just its first run would be kept, so the rows must stay grouped by key.
QHash<qint64, QPair<int, int>> TabPlanning::rowKeyRanges() const
{
    QHash<qint64, QPair<int, int>> ranges;
    int i = 0;
    while (i < m_rows.size()) {
        const qint64 key = m_rows[i].rowKey;
        int j = i + 1;
        while (j < m_rows.size() && m_rows[j].rowKey == key)
            ++j;
        if (!ranges.contains(key))
            ranges.insert(key, qMakePair(i, j));
        i = j;
    }
    return ranges;
}

// Scans from the top and returns the first row on which all four values agree, so the cost grows
// with the grid.
int TabPlanning::findBar(qint64 task, qint64 slice, qint64 rowKey, int occurrence) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const BoardBar &b = m_rows[i];
        if (b.task == task && b.slice == slice && b.rowKey == rowKey && b.occurrence == occurrence)
            return i;
    }
    return -1;
}

int BoardRowList::indexOf(qint64 recordNo) const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].recordNo == recordNo)
            return i;
    return -1;
}

bool HolidayList::isHoliday(const QDate &day) const
{
    for (const PublicHoliday &h : items) {
        // An invalid QDate has day 0 and month 0, so an annual entry without a date would match an
        // invalid day.
        if (!h.date.isValid())
            continue;
        // An annual entry ignores the year: 14/07/2000 matches 14/07/2024.
        if (h.annual ? (h.date.day() == day.day() && h.date.month() == day.month()) : h.date == day)
            return true;
    }
    return false;
}

// Resets the members by name, so a fragment added to BoardFilterClauses must be listed here too,
// or its old condition stays in place after a clear.
void BoardFilterClauses::clear()
{
    for (Db::SqlStatement *s : {&ResourceTypeClause, &TaskTypeClause, &ResourceClause, &ProjectClause,
                                &ClientTypeClause, &SectorClause, &ClosureClause, &ZoneClause,
                                &DoneStateClause, &UrgencyClause, &CompanyClause, &StepClientCondition})
        s->clear();
    stepApplied = false;
    StepClients.clear();
    StepClientList.clear();
    FilterSummary.clear();
}

} // namespace BoardData
