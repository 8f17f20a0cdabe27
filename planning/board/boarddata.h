#pragma once
// Loading the bars of the displayed period into TabPlanning, in two steps:
// - ReadBoardSource reads what the bars are made of for a window of days: the bar statement
//   (one row per slice and row key), the catalogues, the tasks' clients and resources, the
//   prospects, the periodic rules and their exceptions, each in one statement, so that the
//   number of statements does not grow with the number of bars or of periodic masters;
// - BuildBoardGrid makes the grid of a displayed period lying inside that window, in memory:
//   colours, lock states, own-bar flags, periodic occurrences, and the pieces of the texts.
// LoadBoardBars does both for the displayed period. The board window keeps its source so that
// a date step inside what was read needs no statement.

#include "planning/board/tabplanning.h"
#include "planning/board/prospects.h"
#include "planning/periodicity/occurrences.h"
#include "core/helpers/coderows.h"
#include <QHash>
#include <memory>

namespace BoardData {

// What one read of the bar statement is made of: the slices of the window and of the periodic
// masters, the task rows, and the rows of the presentation linked to the tasks. Each row of the
// statement is a slice with a task row and a row link (SourceRecord), kept as their positions.

// A slice of the window, or of a periodic master only (ofWindow false).
struct SliceRow {
    qint64 task = 0, slice = 0;
    qint64 startKey = 0, endKey = 0; // day and time as seconds from a fixed origin; 0: no date
    double days = 0, hours = 0;
    bool hasDays = false, hasHours = false;
    bool ofWindow = false;
    bool sameAs(const SliceRow &o) const; // the same values (ofWindow aside)
};

struct TaskRow {
    qint64 task = 0, taskType = 0;
    qint64 master = 0;          // noidper; 0 when null
    qint64 origin = 0, prospect = 0;
    qint64 alert = 0;           // 0 when null
    // Positions in the source's codes, as stored; null reads as "/".
    int urgency = 0, project = 0, leaveCode = 0;
    int commentAt = 0, commentSize = 0; // the comment's bytes in the source's comments (null: none)
    bool locked = false;        // blocage = 1
    bool originNull = true, hasProspect = false;
    bool adminLocked = false;   // blocadm neither null nor 0
    // A row that the masters' part of the statement keeps.
    bool isSeriesMaster() const { return master > 0 && (originNull || origin == 1); }
    // Stored occurrence (moved alone) rather than the master of a series.
    bool isStoredOccurrence() const { return master != 0 && !originNull && origin != 1; }
};

// A row of the presentation linked to a task: its resource, its client or its task type.
struct RowLink {
    qint64 rowKey = 0, task = 0;
    qint64 zone = 0;   // the client's zone (clients presentation)
    int label = -1;    // the resource's label: a position in the source's row labels; -1: "//"
    int taskRow = -1;  // the task row it comes from (task types); -1: every row of the task
    bool hasZone = true;
};

struct SourceRecord {
    int slice = 0, task = 0, link = 0; // positions in the source's slices, tasks and links
};

} // namespace BoardData
// Their members move as plain bytes: growing lists are reallocated, not copied.
Q_DECLARE_TYPEINFO(BoardData::SliceRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(BoardData::TaskRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(BoardData::RowLink, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(BoardData::SourceRecord, Q_PRIMITIVE_TYPE);
namespace BoardData {

struct CatalogueEntry {
    QString label;
    qint64 back = 0, text = 0;
    bool hasBack = false, hasText = false;
};

// A linked record's colours, read once: has* where the stored value reads as a number (any
// other leaves a bar's colour as it was).
struct LinkedColours {
    qint64 back = 0, text = 0;
    bool hasBack = false, hasText = false;
};

struct LinkedClient {
    qint64 noidsoc = 0;
    qint64 typesoc = 0;
    QString libsoc, nomcont, prenomcont, adrsoc, cpsoc, villesoc;
    QVariant sexecont;
    qint64 zone = 0;      // noidzone
    bool hasZone = false; // noidzone not null
    LinkedColours colours;
};

struct LinkedResource {
    qint64 noid = 0;
    QString libelle, adr, cp, ville;
    LinkedColours colours;
};

// The positions of each task's linked records (clients or resources of a read), in one flat
// list ordered by task number.
class TaskLinks {
public:
    struct Positions {
        const int *first = nullptr, *last = nullptr;
        const int *begin() const { return first; }
        const int *end() const { return last; }
        bool isEmpty() const { return first == last; }
        int size() const { return int(last - first); }
    };
    // (task, position) pairs, in task order; a task's positions keep their order.
    void assign(const QVector<QPair<qint64, int>> &links);
    Positions value(qint64 task) const;
    // value() of each of the numbers, in one walk when they come in ascending order.
    QVector<Positions> values(const QVector<qint64> &tasks) const;
    void clear() { m_tasks.clear(); m_starts.clear(); m_positions.clear(); }

private:
    QVector<qint64> m_tasks;   // distinct, ascending
    QVector<int> m_starts;     // m_tasks[i]'s positions: m_positions[m_starts[i] .. m_starts[i + 1])
    QVector<int> m_positions;
};

// What one read of the board holds. Clients and resources are kept once and referred to by
// position from the tasks that link them. The grids built from it take the pieces of their
// texts from it (shared with them).
struct BoardSource : BarTextSource {
    bool valid = false;
    int presentation = 0;
    QString key;                        // presentation, colour mode and filters it was read for
    QDate from, toExclusive;            // the window of days read
    QVector<SliceRow> slices;           // as read
    QVector<qint64> taskNumbers;        // the tasks of the slices, ascending
    QVector<TaskRow> tasks;             // by task
    QVector<QString> codes;             // the tasks' codes, each distinct one once; "/" first
    QByteArray comments;                // the tasks' comments, as stored (UTF-8), one after the other
    QVector<RowLink> links;             // as read
    QVector<QString> rowLabels;         // the labels of the links' resources, as read
    QVector<SourceRecord> records;      // the statement's rows in board order, duplicates removed
    QHash<qint64, CatalogueEntry> types, zones;        // by number
    CodeRows::Lookup<CatalogueEntry> leaves, urgencies, projects; // by code, as the database matches them
    QVector<LinkedClient> clients;
    TaskLinks taskClients;                      // task -> positions in clients, by client number
    QVector<LinkedResource> resources;
    TaskLinks taskResources;                    // task -> positions in resources
    QHash<qint64, ProspectPieces> prospects;
    bool rulesRead = false;
    QHash<qint64, Periodicity::PeriodicityRule> rules;
    QHash<qint64, Periodicity::ExceptionSet> exceptions;
    Periodicity::WorkingDays workingDays = Periodicity::DefaultWorkingDays();

    void clear() { *this = BoardSource(); }
    // Whether a grid for the state's displayed period can be built from this read.
    bool covers(const BoardState &state) const;
    const SliceRow &slice(int record) const { return slices[records[record].slice]; }
    const TaskRow &task(int record) const { return tasks[records[record].task]; }
    const RowLink &link(int record) const { return links[records[record].link]; }
    QString rowLabel(const RowLink &l) const { return l.label >= 0 ? rowLabels[l.label] : QStringLiteral("//"); }
    QString comment(const TaskRow &d) const; // as shown: a stored "/" is none
    // The pieces of a record's texts but the dates.
    using BarTextSource::pieces;
    void pieces(int record, BarTextPieces &out, quint32 letters) const override;
    QString text(int record, int col) const override;
};

// What the bars are read for, as a text: two states with the same key read the same rows.
QString BoardSourceKey(const BoardState &state);

// Reads the source of the days [from, toExclusive). On failure: the messages of the bar
// loader, false, and the source left invalid.
bool ReadBoardSource(const BoardState &state, const QDate &from, const QDate &toExclusive, BoardSource &source);

// The grid of the state's displayed period from a source that covers it. No statement.
void BuildBoardGrid(const std::shared_ptr<const BoardSource> &source, const BoardState &state, TabPlanning &grid);

// The bar statement's period test on aliases d (task) and t (slice), bound dates: a slice that
// overlaps [from 00:00, to 00:00] (bounds included), or a periodic master whatever its dates.
Db::SqlStatement BoardPeriodTest(const QDate &from, const QDate &to, const QString &d = QStringLiteral("d"),
                                 const QString &t = QStringLiteral("t"));

} // namespace BoardData
