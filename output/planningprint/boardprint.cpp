/*
 * Feeds the drawing window in two ways: from the board, to show it modally, or from a start date
 * and settings, to export HTML without showing it. Batch walks the enabled views and periods and
 * calls ExportOne for each pair. DialogExchange carries the outcome between them: it is empty
 * after a complete export, and the first text left in it stops the batch. The board's command and
 * the silent form share Batch and differ in start date, colours and messages.
 */
#include "output/planningprint/boardprint.h"
#include "output/planningprint/dessineimgpicture.h"
#include "output/planningprint/frm_export.h"
#include "planning/view/periodkinds.h"
#include "planning/view/planning.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace BoardPrint {

namespace {
const QString kUtil = QStringLiteral("UTIL");

QString pluralOf(int view)
{
    switch (view) {
    case 0: return ResourceTerms[1];
    case 1: return ClientTerms[1];
    case 2: return TaskTerms[1];
    default: return QString();
    }
}

QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The days of the period "Nombre de Jours": a value that is not a positive number counts as 1.
int nbDaysOf(const QString &text)
{
    const double v = Board::leadingNumber(text);
    // "0" or a text without a number gives 1, and "2.7" gives 2. The cap is applied before the
    // conversion, so a huge number cannot overflow int.
    return v < 1 ? 1 : int(qMin(v, 100000.0));
}

// The batch of exports shared by the board's item and the silent form.
struct Batch {
    QWidget *owner = nullptr;
    QDate start;
    int colourMode = 0;
    bool boardSeparators = true; // " / " for resources and " /" for the others, as the board writes them
    // Set as soon as one pair is started, even if it then fails. It separates "nothing enabled"
    // from "done", since DialogExchange is empty in both cases.
    bool exported = false;

    void run()
    {
        const QString nbj = Module1::ReadRegistryValue(kUtil, QStringLiteral("HTMLNBJ"), QStringLiteral("4"));
        auto wait = std::make_unique<Frm_Export>(owner);
        wait->LabelAttente->clear();
        wait->picattente->show();
        wait->show();
        const QStringList captions = Board::periodCaptions();
        // A text left by an earlier dialog would end both loops before the first export.
        DialogExchange.clear();
        for (int p = 0; p < 3 && DialogExchange.isEmpty(); ++p) {
            if (Module1::ReadRegistryValue(kUtil, QStringLiteral("HTMLPLAN") + QString::number(p), QStringLiteral("0")) != QLatin1String("1"))
                continue;
            for (int n = 0; n < captions.size() && DialogExchange.isEmpty(); ++n) {
                if (Module1::ReadRegistryValue(kUtil, QStringLiteral("HTML") + QString::number(n), QStringLiteral("0")) != QLatin1String("1"))
                    continue;
                const QString sep = boardSeparators && p != 0 ? QStringLiteral(" /") : QStringLiteral(" / ");
                wait->LabelAttente->setText(pluralOf(p) + sep + captions.value(n));
                // The export below holds the thread, so the new label has to be painted now.
                QApplication::processEvents();
                exported = true;
                ExportOne(owner, start, n, p, colourMode, nbj);
            }
        }
    }
};
} // namespace

void FillDrawingInputs(DessineImgPicture &w, Planning &board, bool withCriteria)
{
    w.DateDeb->setText(dateText(board.PeriodStart));
    // The window expects the day after the last one: a board period from 1 to 7 March is passed as
    // 01/03 and 08/03.
    w.DateFin->setText(dateText(board.PeriodEnd.addDays(1)));
    w.TypeAff->setText(QString::number(board.state.BoardPresentation));
    w.CoulAffTache->setText(QString::number(board.state.BarColourMode));
    if (withCriteria) {
        const BoardData::BoardFilterChoices &f = board.state.filters;
        w.Inputs.clauses = board.state.clauses;
        // SelectedZoneRow counts from 1 and 0 means no row, so row 3 reads entry 2. The size test
        // covers a selection that outlived its list.
        if (!board.state.clauses.ZoneClause.isEmpty() && f.SelectedZoneRow - 1 < f.TableauZone.size() && f.SelectedZoneRow > 0)
            w.Inputs.zoneFilter = f.TableauZone[f.SelectedZoneRow - 1].key.trimmed().toLongLong();
        w.TypeCli->setCurrentIndex(qBound(0, f.clientType.index, 2));
    }
    const QStringList captions = Board::periodCaptions();
    // This text later serves as the base name of saved images and as the proposed PDF name. Ten
    // days give "10J" here, while ExportOne writes "10 J".
    if (board.PeriodKind == captions.value(Board::KindNbDays))
        w.LblPer->setText(QString::number(Board::digitsValue(board.TxtNbJours->text())) + QLatin1Char('J'));
    else
        w.LblPer->setText(board.PeriodKind);
    QString title = QStringLiteral("Planning ") + board.PeriodKind;
    const int view = board.state.BoardPresentation;
    if (view >= 0 && view <= 2)
        title += QStringLiteral(" par ") + pluralOf(view);
    w.Lbl_Titre->setText(title);
    if (withCriteria)
        w.Lbl_Titre2->setText(board.state.clauses.FilterSummary);
}

void OpenPlanningDrawing(Planning *board, bool withCriteria)
{
    if (!board)
        return;
    auto *w = new DessineImgPicture(board);
    // The window is the board's child and goes with it if the board is destroyed during the modal
    // loop; the guard is then null and nothing is deleted twice.
    QPointer<DessineImgPicture> guard(w);
    // Must come before the window is shown, because showing it reads the inputs and loads the data
    // once.
    FillDrawingInputs(*w, *board, withCriteria);
    Modal::exec(w);
    // The next opening starts from a fresh window.
    if (guard)
        guard->deleteLater();
}

void ExportOne(QWidget *owner, const QDate &start, int n, int p, int colourMode, const QString &nbDaysText)
{
    const QStringList captions = Board::periodCaptions();
    const int nbDays = nbDaysOf(nbDaysText);
    const QDate last = Board::periodEndDate(n, start, nbDays);
    DessineImgPicture w(owner);
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.DateDeb->setText(dateText(start));
    w.DateFin->setText(dateText(last.addDays(1)));
    w.TypeAff->setText(QString::number(p));
    w.CoulAffTache->setText(QString::number(colourMode));
    w.Lbl_Titre->setText(QStringLiteral("Planning ") + captions.value(n) + QStringLiteral(" par ") + pluralOf(p));
    // The base name of the files, from the number of days itself for that period.
    w.LblPer->setText(n == Board::KindNbDays ? QString::number(nbDays) + QStringLiteral(" J") : captions.value(n));
    w.DessinHtml->setChecked(true);
    // Loads and writes the export before returning, without the window being shown, and leaves the
    // outcome in DialogExchange.
    w.force_dessin();
    QApplication::processEvents();
}

void RunBoardExportBatch(Planning *board)
{
    if (!board)
        return;
    // The batch processes events while it runs, so an enabled board could be edited or start a
    // second batch.
    board->setEnabled(false);
    Batch batch;
    {
        Modal::ScopedDepth depth;
        batch.owner = board;
        batch.start = board->PeriodStart.isValid() ? board->PeriodStart : Clock::today();
        batch.colourMode = board->state.BarColourMode;
        batch.run();
    }
    board->setEnabled(true);
    if (DialogExchange.isEmpty() && batch.exported)
        Msg::MsgBox(QStringLiteral("Export terminé"), Msg::Ok | Msg::Information, QStringLiteral("Terminé"));
    else if (DialogExchange.isEmpty())
        Msg::MsgBox(QStringLiteral("Vous n'avez paramétré aucun export !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
    else
        Msg::MsgBox(QStringLiteral("Export non réalisé"), Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
    board->raise();
    board->activateWindow();
}

bool RunHtmlExportBatch(QWidget *owner, bool &busy)
{
    // The batch processes events, so a second call can arrive during the first; busy turns it away
    // here.
    if (busy || ModalDepth > 0)
        return true;
    busy = true;
    {
        Modal::ScopedDepth depth;
        Batch batch;
        batch.owner = owner;
        batch.start = Clock::today();
        batch.colourMode = 0;
        batch.boardSeparators = false;
        batch.run();
    }
    busy = false;
    // Says only that the batch ran. Whether the exports succeeded is still to be read in
    // DialogExchange.
    return false;
}

void RegisterBoardCommands()
{
    // This command and the next share one function and differ only in whether the board's filters
    // are carried over.
    Openers::set<Openers::Kind::BoardCommand>([](Planning *b) { OpenPlanningDrawing(b, false); }, QStringLiteral("MenImage"));
    Openers::set<Openers::Kind::BoardCommand>([](Planning *b) { OpenPlanningDrawing(b, true); }, QStringLiteral("MenImpCrit"));
    Openers::set<Openers::Kind::BoardCommand>([](Planning *b) { RunBoardExportBatch(b); }, QStringLiteral("TestEdit"));
}

} // namespace BoardPrint
