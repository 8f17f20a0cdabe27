/*
 * Loads the rows, display settings and bars for one opening of the drawing and builds the grid's
 * cell texts from them. The calls have an order: rows first, then the settings, since an HTML
 * export takes its rows per page from the row count, then the bars, which need the phrase and
 * colour mode of the settings and the working days. The grid keeps a shared hold on the source its
 * bars were read from. Bar texts and the client and resource lines are put together from that
 * source each time a cell is asked for, not stored.
 */
#include "output/planningprint/printdata.h"
#include "planning/board/boardrows.h"
#include "core/connection/registry.h"
#include "core/sharedstate.h"

#include <QFontMetricsF>

namespace PlanningPrint {

namespace {
// One converter serves every grid in the process; while it is empty, names go out unconverted.
std::function<QString(const QString &)> &htmlConverter()
{
    static std::function<QString(const QString &)> convert;
    return convert;
}

// The board's state that the board's bar reader and grid builder read, for the drawing's inputs.
BoardData::BoardState boardState(const PrintInputs &in, const PrintDisplay &display)
{
    BoardData::BoardState st;
    st.TextDate = in.DateDeb;
    // DateFin is exclusive, so 3 March to 10 March gives 7 days; equal or reversed dates still
    // give 1.
    st.DisplayedDayCount = qMax(1, int(in.DateDeb.daysTo(in.DateFin)));
    st.BoardPresentation = in.TypeAff;
    // A mode outside 0 to 3 leaves the default colours: no look-up colours the bars.
    const int mode = display.colourMode();
    st.BarColourMode = mode >= 0 && mode <= 3 ? mode : -1;
    st.clauses = in.clauses;
    // Zone 0 counts as a filter too; only a negative number leaves the zone list as it is.
    if (in.zoneFilter >= 0) {
        st.filters.TableauZone = {{QStringLiteral("0"), QString(), 0}, {QString::number(in.zoneFilter), QString(), 0}};
        st.filters.SelectedZoneRow = 2;
    }
    return st;
}

QString namesLines(const BoardData::BoardSource &src, qint64 task, bool clients)
{
    // Clients one per line (CR LF), resources with "<BR>" between them; "/" names add nothing.
    QString out;
    const BoardData::TaskLinks::Positions links = clients ? src.taskClients.value(task) : src.taskResources.value(task);
    for (int i : links) {
        QString name;
        if (clients) {
            const BoardData::LinkedClient &c = src.clients[i];
            if (c.typesoc == 0) {
                if (c.libsoc == QLatin1String("/"))
                    continue;
                name = c.libsoc;
            } else {
                // A null or out-of-range value becomes 0, which keeps the index into Civilities
                // within 0 to 2.
                qint64 civ = c.sexecont.isNull() ? 0 : c.sexecont.toLongLong();
                if (civ < 0 || civ > 2)
                    civ = 0;
                const bool noLast = c.nomcont == QLatin1String("/"), noFirst = c.prenomcont == QLatin1String("/");
                name = Civilities[0][civ] + (noLast && noFirst ? QStringLiteral(" ???")
                                             : noLast           ? QLatin1Char(' ') + c.prenomcont
                                                                : QLatin1Char(' ') + c.nomcont);
            }
        } else {
            const BoardData::LinkedResource &r = src.resources[i];
            if (r.libelle == QLatin1String("/"))
                continue;
            name = r.libelle;
        }
        // The separator goes in front of each name but the first that is kept, so skipped "/"
        // names leave no blank line or stray "<BR>".
        if (!out.isEmpty())
            out += clients ? QStringLiteral("\r\n") : QStringLiteral("<BR>");
        // Each name converted alone, so that the separators stay markup.
        out += htmlConverter() ? htmlConverter()(name) : name;
    }
    return out;
}
} // namespace

PrintDisplay LoadDisplaySettings(const Board::SettingReader &read, const PrintInputs &in, int rowCount,
                                 const QString &defaultFont, const Board::FontApplier &applyFont)
{
    PrintDisplay d;
    d.settings = Board::readDisplaySettings(read, in.TypeAff, defaultFont, applyFont);
    d.LabelColumnPercent = d.settings.LargMaxRess;
    d.MaxRowHeight = int(d.settings.HautMaxRess);
    d.RowsPerPage = in.DessinHtml ? rowCount : d.settings.NbRessMax;
    d.CoulAffTache = QString::number(d.settings.CoulAffTache);
    d.BarPhrase = d.settings.PhrAffTache;
    return d;
}

bool LoadBoardRows(const PrintInputs &in, BoardData::BoardRowList &rows, QString *longestRowLabel, const QFont &font)
{
    // Set before anything can fail, so the caller has a usable label even when false comes back.
    if (longestRowLabel)
        *longestRowLabel = QStringLiteral("RESSOURCE");
    if (!SharedDatabase)
        return false;
    SharedDatabase->clearError();
    const QString folder = Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Images"), QString());
    // The statement stays in the shared SharedSqlText after the call, replacing whatever was
    // there.
    SharedSqlText = BoardData::BoardRowStatement(in.TypeAff, in.TypeCli, in.clauses);
    if (!BoardData::ReadBoardRows(SharedSqlText, in.TypeAff, folder, rows))
        return false;
    if (longestRowLabel) {
        // The widest label, the first of equal widths, "RESSOURCE" when none is wider.
        const QFontMetricsF fm(font);
        double widest = fm.horizontalAdvance(*longestRowLabel);
        for (const BoardData::BoardRow &r : rows.rows) {
            const double w = fm.horizontalAdvance(r.text);
            if (w > widest) {
                widest = w;
                *longestRowLabel = r.text;
            }
        }
    }
    return true;
}

// Walks the phrase once, holding back the blank until a next piece really arrives. With E "Pose",
// A empty and B "Martin", the phrase "EACB" gives "Pose", a line break, then "Martin", with no
// blank at the end of the first line.
QString BuildPrintPhraseText(const QString &phrase, const BoardData::BarTextPieces &pieces)
{
    QString text, separator;
    bool lineBreak = false;
    for (const QChar ch : phrase) {
        // A to L map to 0 to 11; a lower-case "a" gives 32 and is ignored like any other
        // character.
        const int letter = ch.unicode() - 'A';
        if (letter < 0 || letter > 11)
            continue;
        if (ch == QLatin1Char('C')) {
            // The flag falls only when a piece is added, so "CAC" with an empty A still gives a
            // single break. It starts false, so a leading C does open the text with a break.
            if (!lineBreak) {
                text += QStringLiteral("\r\n");
                separator.clear();
                lineBreak = true;
            }
            continue;
        }
        const QString *p = pieces.piece(ch);
        const QString trimmed = p ? p->trimmed() : QString();
        if (trimmed.isEmpty() || trimmed == QLatin1String("/"))
            continue;
        // Trimming only decides whether the piece is skipped; the text added keeps its own blanks.
        text += separator + *p;
        separator = QStringLiteral(" ");
        lineBreak = false;
    }
    return text;
}

void PrintGrid::setHtmlConverter(std::function<QString(const QString &)> convert) { htmlConverter() = std::move(convert); }

// Empty in the clients view (presentation 1), where the rows themselves are the clients, and
// before any bars are loaded.
QString PrintGrid::clientLines(int row) const
{
    if (!m_source || row < 0 || row >= m_bars.rowCount() || m_source->presentation == 1)
        return QString();
    return namesLines(*m_source, m_bars.bar(row).task, true);
}

// Mirror of clientLines: empty in the resources view (presentation 0), so the task types view (2)
// fills both columns.
QString PrintGrid::resourceLines(int row) const
{
    if (!m_source || row < 0 || row >= m_bars.rowCount() || m_source->presentation == 0)
        return QString();
    return namesLines(*m_source, m_bars.bar(row).task, false);
}

QString PrintGrid::cellText(int row, int col) const
{
    if (row < 0 || row >= m_bars.rowCount())
        return QString();
    switch (col) {
    case BoardData::ColLabel: {
        const BoardData::BoardBar &b = m_bars.bar(row);
        // A bar without a text record has no pieces to compose, so its given label is shown
        // instead of the phrase.
        if (!m_source || b.textRecord < 0)
            return m_bars.givenLabel(row);
        BoardData::BarTextPieces p;
        m_source->pieces(b.textRecord, p);
        // The other pieces come from the source record, the date texts from the bar itself, so
        // they must be set before the phrase is built.
        BoardData::SetBarDateTexts(b, p);
        return BuildPrintPhraseText(m_phrase, p);
    }
    case 28:
        return clientLines(row);
    case 29:
        return resourceLines(row);
    case BoardData::ColTask: case BoardData::ColRowKey:
    case BoardData::ColStartDate: case BoardData::ColStartTime: case BoardData::ColEndDate: case BoardData::ColEndTime:
    case BoardData::ColComment: case BoardData::ColBackColour: case BoardData::ColTextColour:
    case BoardData::ColLeft: case BoardData::ColRight: case BoardData::ColTop: case BoardData::ColBottom:
    case BoardData::ColContinuation: case BoardData::ColLane: case BoardData::ColLaneMax: case BoardData::ColOverlaps:
    case BoardData::ColStartX: case BoardData::ColEndX: case BoardData::ColOccurrence:
        return m_bars.cellText(row, col);
    default:
        return QString(); // no lock or ownership state, nothing the drawing does not read
    }
}

bool LoadBoardBars(const PrintInputs &in, const PrintDisplay &display, const Board::BoardWorkingHours &hours, PrintGrid &grid)
{
    // The old bars and source go first and the new source is attached last, so a failed read
    // leaves an empty grid, not bars paired with another period's source.
    grid.m_bars.clear();
    grid.m_source.reset();
    grid.m_phrase = display.BarPhrase;
    BoardData::BoardState st = boardState(in, display);
    // Must be set before the read and the grid building, which both take this state.
    st.WorkingDays = hours.WorkingDays;
    auto src = std::make_shared<BoardData::BoardSource>();
    if (!BoardData::ReadBoardSource(st, in.DateDeb, in.DateFin, *src))
        return false;
    BoardData::BuildBoardGrid(src, st, grid.m_bars);
    grid.m_source = src;
    return true;
}

} // namespace PlanningPrint
