/*
 * Two constant tables, one per entity, describe each report type by its position, and typeRow is
 * the range check that LayoutOf, PrintStyleOf and PrintTitleOf go through first. LayoutOf turns
 * the chosen row into columns, and PrintStyleOf derives from the same row how the cells are marked
 * on paper. PrintTable then combines such columns with the result rows, matching them by index
 * only, so column order here has to agree with the order in which the reports add their cells.
 * PrintTitle, FirstWeekday and PresetPeriod work from their arguments alone, apart from the task
 * word that PrintTitle reads. No function keeps state between calls.
 */
#include "statistics/statisticslayout.h"
#include "core/helpers/general.h"
#include "core/sharedstate.h"

namespace Statistics {

namespace {

bool feminine(const EntityTermArray &t) { return t[2] == QLatin1String("1"); }

// "de " or "d'" before the task word.
QString ofTasks() { return TaskTerms[3] == QLatin1String("1") ? QStringLiteral("d'") : QStringLiteral("de "); }

// Both return references to the shared term arrays, so nothing is copied and the words are those
// of the moment. An entity other than Resource is taken as the client.
const EntityTermArray &own(Entity e) { return e == Entity::Resource ? ResourceTerms : ClientTerms; }
const EntityTermArray &other(Entity e) { return e == Entity::Resource ? ClientTerms : ResourceTerms; }

enum class Shape { TaskList, TaskDetail, CostLines, Counts, LeaveList };

struct TypeRow {
    Shape shape;
    // A column of width 0 still exists: hiding the entity column does not shift the ones after it.
    int firstWidth;      // -1: by choice (1830 for every entity, 0 for one)
    // Read only for CostLines and Counts, which is why the other shapes may leave it null; a
    // Counts row needs at least "" because LayoutOf dereferences it.
    const char *header;  // cost header, or the counts' category ("" = the task word)
    bool stateShown;
};

// The position in this table is the report type number, so the rows must stay in the order of
// ReportTypeEntries and of the cases in PrintTitleOf. A row added here also needs the bound in
// typeRow raised, since the 9 and the 6 are written out there.
const TypeRow kResourceTypes[] = {
    {Shape::TaskList, -1, nullptr, true},      {Shape::TaskDetail, 2500, nullptr, true},
    {Shape::CostLines, -1, "Type de Frais", true}, {Shape::Counts, 2500, "", true},
    {Shape::LeaveList, -1, nullptr, false},    {Shape::Counts, 2500, "Congé", false},
    {Shape::CostLines, 1830, "Frais/Recette", true}, {Shape::CostLines, 1830, "Frais/Recette", true},
    {Shape::CostLines, 1830, "Frais/Recette", true},
};
const TypeRow kClientTypes[] = {
    {Shape::TaskList, -1, nullptr, true},          {Shape::TaskDetail, 2500, nullptr, true},
    {Shape::Counts, 2500, "", true},               {Shape::CostLines, -1, "Type de Frais", true},
    {Shape::CostLines, -1, "Type de Recette", true}, {Shape::CostLines, -1, "Frais/Recette", true},
};

// Null for a negative or too large position, which callers must test before using the row.
const TypeRow *typeRow(Entity e, int type)
{
    if (e == Entity::Resource)
        return type >= 0 && type < 9 ? &kResourceTypes[type] : nullptr;
    return type >= 0 && type < 6 ? &kClientTypes[type] : nullptr;
}

} // namespace

QStringList ReportTypeEntries(Entity entity)
{
    const QString tasks = TaskTerms[1];
    const QString perType = QStringLiteral("Statistiques/Type ") + ofTasks() + tasks;
    if (entity == Entity::Resource)
        return {QStringLiteral("Liste des ") + tasks,
                QStringLiteral("Détail des ") + tasks,
                QStringLiteral("Liste des charges"),
                perType,
                QStringLiteral("Liste des congés"),
                QStringLiteral("Statistiques congés"),
                QStringLiteral("Charges globales par ") + ResourceTerms[0],
                QStringLiteral("Recettes globales par ") + ResourceTerms[0],
                QStringLiteral("Solde global par ") + ResourceTerms[1]};
    return {QStringLiteral("Liste des ") + tasks, QStringLiteral("Détail des ") + tasks, perType,
            QStringLiteral("Liste des charges"), QStringLiteral("Liste des recettes"),
            QStringLiteral("Solde ") + ClientTerms[0]};
}

QStringList TaskStateEntries()
{
    const QString e = feminine(TaskTerms) ? QStringLiteral("e") : QString();
    // The order matters: position 2, the tasks not done, is the value LayoutOf tests to hide the
    // end-of-task column. With a feminine task word the entries read "Toutes", "Effectuées", "Non
    // Effectuées".
    return {feminine(TaskTerms) ? QStringLiteral("Toutes") : QStringLiteral("Tous"), QStringLiteral("Effectué") + e + QStringLiteral("s"),
            QStringLiteral("Non Effectué") + e + QStringLiteral("s")};
}

QStringList PeriodPresetEntries()
{
    return {QStringLiteral("Aujourd'hui"),   QStringLiteral("Semaine en cours"), QStringLiteral("2 Semaines en cours"),
            QStringLiteral("Mois en cours"), QStringLiteral("2 Mois en cours"),  QStringLiteral("Année en cours")};
}

ReportLayout LayoutOf(Entity entity, int reportType, int entityChoice, int taskState)
{
    ReportLayout l;
    const TypeRow *t = typeRow(entity, reportType);
    if (!t)
        return l;
    l.known = true;
    l.stateFilterShown = t->stateShown;
    // A fixed width wins over the choice: type 1 gives 2500 whatever the entity, while type 0
    // gives 1830 for entityChoice 1 and 0 for entityChoice 3.
    const int first = t->firstWidth >= 0 ? t->firstWidth : entityChoice == 1 ? 1830 : 0;
    const QString ownWord = own(entity)[0], otherWord = other(entity)[0], task = TaskTerms[0];
    // Call order is column order. In the task list "Tri" lands at index 7 and in the task detail
    // at index 5, the very cells BuildTaskList and BuildTaskDetail sort on; a column inserted
    // before them would have to be followed there.
    auto add = [&l](const QString &title, int width, bool right = false) { l.columns.append({title, width, right}); };
    switch (t->shape) {
    case Shape::TaskList:
        add(ownWord, first);
        add(task, 1640);
        add(otherWord, 1580);
        add(QStringLiteral("Du"), 1580);
        add(QStringLiteral("Au"), 1580);
        add(QStringLiteral("Jours"), 850, true);
        add(QStringLiteral("Heures"), 850, true);
        add(QStringLiteral("Tri"), 0, true);
        break;
    case Shape::TaskDetail:
        add(ownWord, first);
        add(QStringLiteral("Détail"), 4500);
        // Untitled and hidden, this column carries the "O" mark of block heading rows, which
        // PrintTable looks up at index 2.
        add(QString(), 0);
        add(QStringLiteral("Commentaire"), 4000);
        add(QStringLiteral("Fin ") + (TaskTerms[3] == QLatin1String("1") ? QStringLiteral("d'") : QStringLiteral("de ")) + task,
            taskState == 2 ? 0 : 4000);
        add(QStringLiteral("Tri"), 0, true);
        break;
    case Shape::CostLines:
        add(ownWord, first);
        add(task, 1640);
        add(otherWord, 1580);
        add(QStringLiteral("Date"), 1200);
        add(QString::fromUtf8(t->header), 1580);
        add(QStringLiteral("Nbre"), 800, true);
        add(QStringLiteral("Mt Unit"), 900, true);
        add(QStringLiteral("Mt Tot"), 900, true);
        break;
    case Shape::Counts:
        add(*t->header ? QString::fromUtf8(t->header) : task, first);
        add(QStringLiteral("Nbre"), 1640, true);
        add(QStringLiteral("Jours"), 1100, true);
        add(QStringLiteral("Heures"), 1100, true);
        break;
    case Shape::LeaveList:
        add(ownWord, first);
        add(QStringLiteral("Congé"), 1640);
        add(QStringLiteral("Du"), 1580);
        add(QStringLiteral("Au"), 1580);
        add(QStringLiteral("Jours"), 850, true);
        add(QStringLiteral("Heures"), 850, true);
        break;
    }
    return l;
}

PrintStyle PrintStyleOf(Entity entity, int reportType)
{
    const TypeRow *t = typeRow(entity, reportType);
    if (!t)
        return PrintStyle::Plain;
    if (t->shape == Shape::TaskDetail)
        return PrintStyle::TaskDetail;
    return t->shape == Shape::CostLines ? PrintStyle::CostLines : PrintStyle::Plain;
}

QString PrintTitleOf(Entity entity, int reportType)
{
    // This test also bounds the index into the client titles below and leaves 8 as the only value
    // reaching the last default.
    if (!typeRow(entity, reportType))
        return QString();
    const QString tasks = TaskTerms[1];
    switch (reportType) {
    case 0: return QStringLiteral("Liste des ") + tasks;
    case 1: return QStringLiteral("Détail des ") + tasks;
    default: break;
    }
    if (entity == Entity::Client) {
        // The first two entries are placeholders that keep the index equal to the report type;
        // types 0 and 1 have already returned above.
        static const char *const titles[] = {"", "", "Statistiques", "Liste des charges", "Liste des recettes", "Bilan"};
        return QString::fromUtf8(titles[reportType]);
    }
    const QString resources = ResourceTerms[1];
    switch (reportType) {
    case 2: return QStringLiteral("Liste des charges");
    case 3: return QStringLiteral("Statistiques");
    case 4: return QStringLiteral("Liste des congés");
    case 5: return QStringLiteral("Statistique des congés");
    case 6: return QStringLiteral("Charges Globales par ") + resources;
    case 7: return QStringLiteral("Recettes Globales par ") + resources;
    default: return QStringLiteral("Solde Global par ") + resources;
    }
}

QString PrintTitle(const PrintHeading &h)
{
    QString title = h.title;
    for (const QString &piece : h.filterPieces)
        title += QStringLiteral(" - ") + piece;
    const QChar cr(13);
    const bool hasFrom = !h.from.isEmpty(), hasTo = !h.to.isEmpty();
    const QString state = h.stateText.isEmpty() ? QString() : TaskTerms[1] + QLatin1Char(' ') + h.stateText;
    // With a start date only and a state, the second line reads "Depuis le 01/03/2024 - " followed
    // by the task word and the state. Without dates the state stands alone on that line, and with
    // neither no carriage return is added.
    if (hasFrom || hasTo) {
        title += cr;
        if (hasFrom && hasTo)
            title += QStringLiteral("Du ") + h.from + QStringLiteral(" au ") + h.to;
        else if (hasFrom)
            title += QStringLiteral("Depuis le ") + h.from;
        else
            title += QStringLiteral("Jusqu'au ") + h.to;
        if (!state.isEmpty())
            title += QStringLiteral(" - ") + state;
    } else if (!state.isEmpty()) {
        title += cr + state;
    }
    return title;
}

Preview::Tableau PrintTable(const QVector<ListColumn> &columns, const ResultList &rows, PrintStyle style)
{
    Preview::Tableau t;
    const int n = columns.size();
    t.setCols(n);
    QStringList header;
    for (int c = 0; c < n; ++c) {
        header << columns[c].title + QStringLiteral("|B");
        t.setColWidth(c, 2 * columns[c].width);
    }
    t.addRow(header);
    // Becomes -1 for an empty result, so the loop is skipped and the table holds just its header
    // row.
    const int last = rows.count() - 1;
    for (int r = 0; r <= last; ++r) {
        // A result with fewer columns than the layout prints empty cells instead of being read
        // past its end.
        auto cellOf = [&rows, r](int c) { return c < rows.columns() ? rows.cell(r, c).toString() : QString(); };
        const bool shadedTotal = style == PrintStyle::CostLines && r == last;
        const bool heading = style == PrintStyle::TaskDetail && cellOf(2) == QLatin1String("O");
        QStringList cells;
        cells.reserve(n);
        for (int c = 0; c < n; ++c) {
            QString cell = cellOf(c);
            // The first cell gets neither "|R" nor "|O", even in the totals row.
            if (c > 0) {
                if (columns[c].right)
                    cell += shadedTotal ? QStringLiteral("|RO") : QStringLiteral("|R");
                else if (shadedTotal)
                    cell += QStringLiteral("|O");
            }
            // Outside the test above, so a heading row is marked from its first cell on; a
            // right-aligned cell there ends in "|R|BO".
            if (heading)
                cell += QStringLiteral("|BO");
            cells << cell;
        }
        t.addRow(cells);
    }
    return t;
}

int FirstWeekday(const QString &premJour)
{
    const QString digits = General::KeepDigits(premJour);
    bool ok = false;
    const qint64 v = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    // No digits, or a number too long for 64 bits, also falls back to 0. Thus "6" gives 7
    // (Sunday), while "9" and an empty setting give 1.
    const int day = (digits.isEmpty() || (ok && v >= 0 && v <= 6)) ? int(v) : 0;
    return day + 1;
}

bool PresetPeriod(int position, const QDate &today, int firstWeekday, QDate &from, QDate &to)
{
    const QDate monthStart(today.year(), today.month(), 1);
    switch (position) {
    case 0: from = to = today; return true;
    case 1:
    case 2:
        // Adding 7 before the remainder keeps the step back between 0 and 6 days, provided
        // firstWeekday is from 1 to 7. On a Wednesday (3) with weeks starting on Sunday (7), (3 -
        // 7 + 7) % 7 goes back 3 days to that Sunday.
        from = today.addDays(-((today.dayOfWeek() - firstWeekday + 7) % 7));
        // Both ends belong to the period, hence 6 and 13 days for one and two weeks.
        to = from.addDays(position == 1 ? 6 : 13);
        return true;
    // Going to the first of the next month and back one day finds the month's length: in February
    // 2024, 1 March less a day is the 29th.
    case 3: from = monthStart; to = monthStart.addMonths(1).addDays(-1); return true;
    // May run into the next year: from any day of December it covers 1 December to 31 January.
    case 4: from = monthStart; to = monthStart.addMonths(2).addDays(-1); return true;
    case 5: from = QDate(today.year(), 1, 1); to = QDate(today.year(), 12, 31); return true;
    // from and to are left untouched here.
    default: return false;
    }
}

} // namespace Statistics
