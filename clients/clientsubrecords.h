#pragma once
// What hangs off a client besides its own record: its memos (qx_memosoc), its document
// references (qx_documents) and, for a private person, its dependants (qx_ayants), with the
// display order of the memos and documents. No widget here: the client windows' tabs fill
// these records from their controls.
//
// Memos of both kinds of client are keyed by noidsoc (noressource 0); a company's documents
// by noidsoc (noressource 0) and a private person's by noressource (noidsoc 0), as stored
// databases hold them; a person's dependants by noidsoc with noidressource 0. Each write is
// one transaction with its row number (the client's highest plus one) read inside it.

#include "core/database.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace Clients {

// The highest row number the tabs keep for one client (16-bit columns and lists).
constexpr qint64 MaxSubRowNumber = 32767;

enum class RowRead { Found, Missing, Failed };
enum class RowWrite { Done, ReadFailed, WriteFailed, TooMany };

// "/" (or null) read back as empty, any other text as stored.
QString ShownText(const QString &stored);

// --- Memos ----------------------------------------------------------------------------------

struct MemoRow {
    qint64 rgmemo = 0;       // 0: a new memo (the save numbers it)
    QString code;            // memo type, "/" or "" for none
    QString label;           // listed: the type's label, the code when it has gone, "" for none
    QDate date;              // invalid = none
    QString title;
    QString comment;
    qint64 hierar = 0;
};
// In display order (hierar, then the newest first among equal positions), with the labels
// of their types looked up in one read. False when the memos cannot be read.
bool ListMemos(Db::Database &db, qint64 client, QVector<MemoRow> *rows);
RowRead LoadMemo(Db::Database &db, qint64 client, qint64 rgmemo, MemoRow *row);
// Updates memo row->rgmemo, inserts it again under that number when it has gone, or inserts
// a new one (rgmemo 0) under the next number with hierar 0; on Done row->rgmemo holds it.
RowWrite SaveMemo(Db::Database &db, qint64 client, MemoRow *row, const QString &computerName, const QDate &today);
bool DeleteMemo(Db::Database &db, qint64 client, qint64 rgmemo);

// --- Documents ------------------------------------------------------------------------------

struct DocumentRow {
    qint64 rgdoc = 0;
    QDate date;
    QString code;            // document type
    QString label;           // listed: as for memos
    QString path;            // relative to the documents folder, subfolders joined by "\"
    QString comment;
    qint64 hierar = 0;
};
// kind: CompanyKind or PersonKind, which says the column that carries the client.
bool ListDocuments(Db::Database &db, qint64 client, int kind, QVector<DocumentRow> *rows);
RowRead LoadDocument(Db::Database &db, qint64 client, int kind, qint64 rgdoc, DocumentRow *row);
RowWrite SaveDocument(Db::Database &db, qint64 client, int kind, DocumentRow *row);
bool DeleteDocument(Db::Database &db, qint64 client, int kind, qint64 rgdoc);

// --- Dependants of a private person ------------------------------------------------------------

struct DependantRow {
    qint64 rgayant = 0;
    QString nom, prenom;
    int sexe = 0;            // civility 0..2
    QString code;            // kinship, "/" for none
    QString label;           // listed: the kinship's label, or the code itself ("/" for none)
    QDate birth;             // invalid = none
};
bool ListDependants(Db::Database &db, qint64 person, QVector<DependantRow> *rows);
RowRead LoadDependant(Db::Database &db, qint64 person, qint64 rgayant, DependantRow *row);
RowWrite SaveDependant(Db::Database &db, qint64 person, DependantRow *row, const QString &computerName, const QDate &today);
bool DeleteDependant(Db::Database &db, qint64 person, qint64 rgayant);
// The "Nom Prénom" cell of a dependant: both joined by a space, either alone, "????" for none.
QString DependantName(const DependantRow &row);

// --- Display order ---------------------------------------------------------------------------

enum class OrderedRows { Memos, Documents };
// Gives the row listed at position i (ranks[i]) the position i + 1, writing only the rows
// whose stored position (current[i]) differs, in one transaction. False when a statement or
// the commit failed: nothing of the pass stays.
bool WriteOrder(Db::Database &db, OrderedRows which, qint64 client, int kind, const QVector<qint64> &ranks,
                const QVector<qint64> &current);

} // namespace Clients
