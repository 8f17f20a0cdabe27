#pragma once
// The cost and income lines of a task (qx_taches_couts), typed by the items of qx_couts:
// listing, reading one line, writing one (inside the task's save transaction, so that its
// number is taken where it is inserted) and deleting one. No widget here.

#include <QDate>
#include <QString>
#include <QVector>

namespace Tasks::Write { struct Failure; }

namespace Tasks::Costs {

// The kind of a line is its item's typecout: 0 income, any other value a cost.
enum Kind { Income = 0, Cost = 1, Both = 2 };

// One line as stored. Amounts are decimal texts with "." (two decimals), never doubles.
struct Line {
    int rgcout = 0;              // 0: a new line (its number is taken when it is written)
    qint64 noidcout = 0;
    QDate datecout;
    QString libelle;             // "" for none ("/" in the table)
    qint64 noidressource = 0;    // cost lines only; 0 none
    QString nofact;
    qint64 quantity = 0;
    QString unit = QStringLiteral("0.00");
    QString total = QStringLiteral("0.00");
};

// A line as the lists show it.
struct Listed {
    int rgcout = 0;
    int kind = Cost;
    QString item;                // libcout
    QDate datecout;
    QString resource;            // "Aucune", the resource's label, or "????????" when it has gone
    QString libelle;             // "" for none
    qint64 quantity = 0;
    QString unit, total;         // two decimals, regional separator
};

// The lines of task whose item is of kind (Both: every line whose item exists), by number.
// False after "Erreur lors de la lecture des coûts".
bool ListLines(qint64 task, int kind, QVector<Listed> &lines);

enum class ReadResult { Found, Missing, Failed };
// Line rgcout of task; Failed after its message ("... des charges" or "... des coûts"),
// Missing without one.
ReadResult ReadLine(qint64 task, int rgcout, int kind, Line &line);

// Writes line into task inside the running transaction: a new line takes the highest number
// of the task plus one (cost and income lines share the numbering), a read line is updated
// (an income line's resource column is left as it is). A read line that another workstation
// deleted meanwhile is not written again: *vanished is set and the failure holds the message.
// line is left as it is, so that a transaction that runs again writes a new line as new.
bool WriteLineIn(qint64 task, const Line &line, int kind, Write::Failure &f, bool *vanished = nullptr);

// Deletes line rgcout of task in its own transaction; false after "Erreur lors de la suppression".
bool DeleteLine(qint64 task, int rgcout);

// "Cette charge n'est plus définie !" or "Cette recette n'est plus définie !".
QString VanishedText(int kind);

} // namespace Tasks::Costs
