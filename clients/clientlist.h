#pragma once
// The client list's search without a window: the criteria the list window's controls hold,
// the statement they give, the contract test, and the rows of the list, read with a bounded
// number of statements (the clients, then the contracts of those clients at once) whatever
// the number of clients.

#include "core/database.h"
#include "core/helpers/coderows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QPair>
#include <QVector>
#include <array>

namespace ClientList {

// The thirteen fixed search fields, in the order of the field lists.
QStringList FixedFieldNames();
// The labelled free fields (codes "ch1".."ch11") then the labelled free-data columns
// ("do1".."do9") of the clients, as (label as stored, code); an unreadable or missing
// definition row offers none of its fields, without a message.
QVector<QPair<QString, QString>> FreeSearchFields(Db::Database &db);
// The criteria, in the order of their lists.
QStringList CriterionNames();   // "Contient", "Commence par", "Finit par"

struct SearchRow {
    int field = -1;      // position in the field list; -1 when none is chosen
    QString code;        // its code: "/" for a fixed field, "ch1".."ch11", "do1".."do9"
    int criterion = 0;   // 0 contains, 1 begins with, 2 ends with
    QString value;       // as typed
    // Counts when a field is chosen and the value, trimmed, is neither empty nor "/".
    bool active() const;
};

enum class DateTest { ActiveOn = 0, StartingBetween = 1, EndingBetween = 2 };

struct ContractCriterion {
    bool on = false;
    int choice = 0;      // 0 any contract, 1 no contract, 2 and up a contract type
    QString code;        // the type's code for choice >= 2
    int rank = -1;       // the rank of its row among equal codes (-1: the row the code names)
    DateTest test = DateTest::ActiveOn;
    QDate first, second; // second only for the two range tests
};

struct Criteria {
    bool allKinds = true;
    QStringList kinds;      // ticked kind codes ("0" companies, "1" persons)
    bool allSectors = true;
    QStringList sectors;    // ticked sector codes
    QVector<int> sectorRanks; // the ranks of their rows among equal codes (none: the rows the codes name)
    std::array<SearchRow, 3> rows;
    int closure = 0;        // 0 not closed, 1 closed, 2 all
    ContractCriterion contract;
};

// The client statement: the fourteen columns, the conditions, "order by libsoc,nomcont".
// Every typed value and code is bound; a typed "%" or "_" matches itself. sectors, when given,
// is the condition of the sectors ticked (CodeRows::Filter), else their codes are listed.
Db::SqlStatement Statement(const Criteria &c, const Db::SqlStatement *sectors = nullptr);

struct StoredContract {
    QString code;
    QDate start, end;    // an invalid date stands for EmptyDate (an open end)
};
// Whether the client's contracts pass the contract criterion (true when it is off). A contract
// is of the type its stored code names among types (the type codes, each with its rank as its
// value, see CodeRows): the row of the criterion's code and rank; without types, of every type
// whose code is equal.
bool ContractMatches(const ContractCriterion &c, const QVector<StoredContract> &contracts, const CodeRows::Lookup<int> *types = nullptr);

// One client as the list shows it: the twelve cells, the kind, the civility and the picture.
struct Row {
    qint64 number = 0;
    int kind = 0;
    int civility = 0;
    QString nomico;      // "" for none
    // Cell `column` (0 to 11) as the list shows it.
    QString cell(int column) const { return text(column); }
    // The name and the contact as stored, for the order of equal texts.
    QString libsoc() const { return text(12); }
    QString nomcont() const { return text(13); }

    // The row's texts as the engine holds them (UTF-8), one after the other in a string the
    // rows of one read share, and where each lies: the twelve cells, then the name and the
    // contact as stored. A text is made only when asked for: a list of ten thousand rows shows
    // a screenful.
    struct Span {
        qint32 at = 0, size = 0;
    };
    QByteArray texts;
    std::array<Span, 14> spans{};
    QByteArrayView utf8(int piece) const { return QByteArrayView(texts).sliced(spans[size_t(piece)].at, spans[size_t(piece)].size); }
    QString text(int piece) const
    {
        const QByteArrayView b = utf8(piece);
        return b.isEmpty() ? QString() : Db::textFromUtf8(b.data(), b.size());
    }
};
// The words and forms the rows are built with.
struct RowWords {
    QString person;                       // the private-person word
    bool namePersons = true;              // AffNomP
    std::array<QString, 3> civilities;    // short forms
};

// Reads the clients that pass the criteria, in list order (sorted on their text, then as the
// statement reads them). False when a read failed: *failed holds the statement that failed,
// *contractsFailed tells which one.
bool Read(Db::Database &db, const Criteria &c, const RowWords &words, QVector<Row> *rows, Db::SqlStatement *failed = nullptr,
          bool *contractsFailed = nullptr);

// Sorts the rows on a column as text (case-blind, the French order), keeping the order of
// equal texts.
void SortRows(QVector<Row> *rows, int column, bool descending);

// The list's title: "Liste des " + plural, each active search row, and the contract line.
struct TitleParts {
    QString plural;
    std::array<QString, 3> fieldTexts, criterionTexts;
    QString contractText, testText, firstText, secondLabel, secondText;
    bool secondShown = false;
};
QString Title(const Criteria &c, const TitleParts &parts);

} // namespace ClientList
