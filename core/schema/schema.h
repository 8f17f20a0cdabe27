#pragma once
// The schema routine: every table of the system, created or upgraded by an ordered list of
// steps, each probing for its table or column and writing only what is missing.

#include "core/database.h"
#include <QString>
#include <QVector>

namespace Connection {
// Sets the per-connection words and formats, creates the missing tables and columns of the
// open database, reads the civilities and stamps the version. Shows its own message and
// returns false when a step failed.
bool CreateOrUpgradeSchema();
}

namespace Schema {

// The version a complete run stamps. Versioned steps run while the stored number is below it.
// 1 = every step pending (a new or old database); 2 = the layout of the first release;
// 4 = the file's texts compared as the server's (its text indexes built again); 5 = the change
// stamp row numbered; 6 = what each undo snapshot's change left, beside it.
constexpr int CurrentVersion = 6;

// The six classes of column type, written with the back-end's word. IntegerWord is a column
// whose statement spells "integer" itself.
enum class ColumnClass { ShortText, LongText, Money, SmallInt, Integer, DateTime, IntegerWord };

struct ColumnDef {
    QString name;
    ColumnClass cls = ColumnClass::ShortText;
    int size = 0;               // short text only
    bool nullable = false;
    bool extraBlank = false;    // two blanks before " not null" in its statement
};

// How a CREATE statement lays out its text: "create table " name [" "] "(" then, per column,
// prefix name gap type " not null", joined by ",", then ")".
struct TableDef {
    QString name;
    QVector<ColumnDef> columns;
    bool blankBeforeBracket = false;
    QString columnPrefix;       // "" or " "
    QString nameGap = QStringLiteral(" ");
};

enum class StepKind {
    Version,        // step 1: the version table and its row
    Create,         // create a missing table
    AddColumn,      // add a missing column, optionally followed by a fill
    Civility,       // read one civility row, seed it when missing
    Recreate,       // drop and create again a table of an older layout
    Widen,          // a small-integer column of an older server database becomes an integer
    Reindex,        // the file's indexes on text built again under today's text comparison
};

struct Step {
    int number = 0;
    StepKind kind = StepKind::Create;
    bool versioned = true;      // runs only while the stored version is below CurrentVersion
    int doneBy = 0;             // versioned: a stored version from this one on has it already (0: CurrentVersion)
    QString probe;
    const TableDef *table = nullptr;   // Version, Create, Recreate
    // AddColumn: statement = alterPrefix + type word of column + null words.
    QString alterPrefix;
    ColumnDef column;
    QString tableName;          // AddColumn: the table that receives the column
    bool notNullDefaultZero = false; // " not null default 0" in place of " null"
    QString fill;               // AddColumn: UPDATE run after the column is there
    // Civility
    int civility = -1;
    QString seedInsert, seedShort, seedLong;
    // Messages: {ressource} {ressources} {client} {clients} {societe} {societes} {tache} {taches}
    // stand for the entity words in memory when the step runs.
    QString message;
    QString title;
    QString dropMessage;        // Recreate: when the drop fails
    QString dropStatement;
};

// Every step in the order it runs (the version row first, the index step excluded).
const QVector<Step> &steps();
// All tables the steps create, in order.
QVector<const TableDef *> tables();

// The back-end words of one dialect.
struct TypeWords {
    QString shortText, longText, money, smallInt, integer;
    QString textCollation;      // appended to every text column ("" when the table's own applies)
    QString tableOptions;       // appended after a CREATE statement's closing bracket
};
TypeWords wordsFor(Db::BackendKind kind);
QString typeText(const ColumnDef &c, const TypeWords &w);
QString createStatement(const TableDef &t, const TypeWords &w);
QString addColumnStatement(const Step &s, const TypeWords &w);
QString expandTerms(const QString &message);

// The indexes of the index step: on the columns that the board, the statistics and the
// look-ups filter or join on, and the keys of the numbered rows.
struct IndexDef {
    QString name;
    QString table;
    QStringList columns;
    // A key: no two rows share the columns' values, so that two workstations (on one server or
    // on two nodes of a cluster) never store one number twice. Rows that older workstations
    // stored with one number are all kept: every row of such a number but the first gets a
    // rank of its own in the column DuplicateRankColumn, which the key then takes in.
    bool unique = false;
    QString replaces; // an index of the same columns that the key makes needless, dropped
    // A unique index on text: what its rows are, as the user knows them ("types de congé").
    QString label;
    // The key of copies of another table's rows (the undo snapshots of a task): while that
    // table's key takes in the rank, so does this one, so that a copy of a number held twice
    // keeps both rows apart.
    QString copiesOf;
    // A key of numbered rows whose every window, write and delete goes by the number: of rows
    // that an older database stored under one key, all but the first stored get a free number
    // of their own in the column own (the highest plus one among the rows that share the
    // columns within, and of the table alsoIn), instead of a rank. What hangs on the number
    // stays with the row that keeps it. The writers of the rows take the turn turn (the
    // table's name when empty).
    QString own;
    QStringList within;
    QString alsoIn;
    QString turn;
    // How the message names such a row: what it is ("{client}", "contact"), the columns of its
    // label, and for a row numbered within another, what that other is ("{client}", "fiche").
    // scrambled: the label, or the codes of a key on text, are stored scrambled (user codes and
    // group names): the message decodes a label, and never shows a code.
    QString what;
    QStringList shown;
    bool scrambled = false;
    QString parent;
};
const QVector<IndexDef> &indexes();
// The column that tells apart the rows of a number that an older database holds twice.
inline constexpr const char *DuplicateRankColumn = "nodoublon";
// Creates the indexes and keys that are missing on existing tables, and gives a key that took in
// the rank its columns alone again once no two rows share them. Never stops the open: a failure
// is shown and the run goes on. What it changed in the rows (numbers given, codes ranked), with
// what the text indexes' rebuild of the same open found, is told in one message at its end.
// Returns the number of indexes created.
int EnsureIndexes();
// Whether the table holds the rank column, as the index step of this connection's open left it:
// reads that tell its rows apart read the rank, and writes of one row name it.
bool HasRankColumn(const QString &table);
// Whether the table's primary key begins with the column (lower case), as the index step of this
// connection's open found it on a server: a read may then name that key, which reaches the rows
// in one look-up where another index of the column takes two.
bool PrimaryKeyLeadsWith(const QString &table, const QString &column);
// Forgets what an earlier connection's index step found, and what an earlier open left to tell
// (the schema routine's start).
void ForgetRankColumns();
// The reindex step on the file: every index on text built again under today's comparison, in
// one transaction. A unique index whose rows have become equal is dropped first, every row
// kept, and named in the index step's message; the index step then makes it again over the
// rows ranked as it ranks any older duplicates. False when the rebuild failed (nothing changed).
bool RebuildTextIndexes();

} // namespace Schema
