// The sub-record tabs of the resource card: skills, work contracts, memos and dependants.

#include "resources/gesressources.h"
#include "core/helpers/coderows.h"

#include "core/codetables/saistables.h"
#include "core/codetables/codetables.h"
#include "core/clock.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/helpers/storedchoice.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "output/apercu.h"
#include "output/liste.h"
#include "resources/resourcetexts.h"
#include "shell/entityterms.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace Resources;
using namespace ResourceTexts;

namespace {
const QString kErr = QStringLiteral("Erreur");
// An invalid date gives an empty text, so an editor field stays blank. 3 April 2021 gives
// "03/04/2021", the day-first form that typedDate reads back.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QDate typedDate(const QLineEdit *e) { return General::ParseDayFirstDate(e->text()); }

// A skill row whose skill no longer exists: marked (the card keeps it unless it is removed)
// and named.
void markSkillGone(QTreeWidgetItem *row, qint64 id, StoredChoice::Missing &missing)
{
    // Column 1 is the skill's label; the number in column 2 stays, so the row can still be
    // identified.
    StoredChoice::MarkGone(row, 1, StoredChoice::NumberText(id));
    missing.add(QStringLiteral("Compétence"), StoredChoice::NumberText(id));
}
} // namespace

// --- Code pairs (labels shown, codes hidden at the same positions, "/" first) ---------------

bool GesRessources::fillCodePair(QComboBox *labels, QComboBox *codes, const QString &table, const QString &error)
{
    // The choice is noted before the combos are cleared. Position 0 ("/") and no selection both
    // give an empty text, meaning there is nothing to restore.
    const QString kept = labels->currentIndex() >= 1 ? chosenCode(labels, codes) : QString();
    labels->clear();
    codes->clear();
    // "/" takes position 0 in both combos, and each row then adds one item to each. With codes A
    // and B the hidden combo holds "/", A, B, so position 2 means B on both sides. Adding to one
    // side only would shift every later code.
    labels->addItem(QStringLiteral("/"));
    codes->addItem(QStringLiteral("/"));
    QVector<CodeTables::CodeRow> rows;
    QString errorText;
    // On failure both combos are left with "/" alone. Callers that run after a table editor close
    // the card in that case.
    if (!CodeTables::ReadAll(*SharedDatabase, table, &rows, &errorText, true)) {
        SharedDatabase->clearError();
        Msg::MsgBox(error, Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    for (const CodeTables::CodeRow &r : rows) {
        labels->addItem(r.label);
        // The rank travels with the label so that codeLabel can choose between codes that differ
        // only in case.
        StoredChoice::SetRank(labels, labels->count() - 1, r.rank);
        codes->addItem(r.code);
    }
    labels->setCurrentIndex(0);
    if (!kept.isEmpty())
        selectCode(labels, codes, kept);
    return true;
}

void GesRessources::selectCode(QComboBox *labels, QComboBox *codes, const QString &code)
{
    StoredChoice::Choose(labels, StoredChoice::ItemTexts(codes), code);
}

void GesRessources::chooseAfterEdit(QComboBox *labels, QComboBox *codes, const StoredChoice::Held &held, const QString &picked,
                                    const QString &field)
{
    held.restore(labels, StoredChoice::ItemTexts(codes), field, Qt::CaseInsensitive, picked);
}

void GesRessources::showStoredCode(QComboBox *labels, QComboBox *codes, const QString &code, StoredChoice::Missing &missing,
                                   const QString &field)
{
    // A blank code is treated as "/", so it selects the first entry and is not reported missing.
    // The comparison ignores case: a stored "cdi" finds "CDI".
    const QString stored = code.trimmed().isEmpty() ? QStringLiteral("/") : code;
    StoredChoice::Select(labels, StoredChoice::ItemTexts(codes), stored, &missing, field, Qt::CaseInsensitive);
}

QString GesRessources::chosenCode(QComboBox *labels, QComboBox *codes) const
{
    return StoredChoice::Value(labels, StoredChoice::ItemTexts(codes), QStringLiteral("/"));
}

QString GesRessources::codeLabel(QComboBox *labels, QComboBox *codes, const QString &code) const
{
    // Looked up in memory as the back-ends find a code's row.
    const int at = StoredChoice::Find(StoredChoice::ItemTexts(codes), code, Qt::CaseInsensitive, StoredChoice::Ranks(labels));
    return at >= 1 ? labels->itemText(at) : QString();
}

bool GesRessources::labelMissingForSubRecord()
{
    // True means the message has been shown and the caller must stop. Contracts, memos and
    // dependants are written through SaveResource, together with the resource itself, so its label
    // is required even when only a sub-record changed.
    if (General::QuoteSqlText(CodeRessource->text(), QStringLiteral("/")) != QLatin1String("/"))
        return false;
    Msg::MsgBox(LabelFirstText(), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
    return true;
}

// --- Skills -----------------------------------------------------------------------------------

void GesRessources::addSkillRow(const QString &domain, const QString &label, qint64 id)
{
    // Column 2 carries the skill number as text; the refresh and the search for duplicates read it
    // back from there.
    auto *it = new QTreeWidgetItem(ListView2, {domain, label, QString::number(id)});
    // Keys run C1, C2, C3 and so on. Removing a row does not lower the counter, so a key is not
    // given twice until ListSkills starts again.
    it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(++SkillRowCounter));
}

bool GesRessources::ListSkills()
{
    SkillRowCounter = 0;
    ListView2->clear();
    // A resource that was never saved has no skills to read. This false comes without a message,
    // unlike the one after a failed read.
    if (NoRessource->text().isEmpty())
        return false;
    QVector<SkillRow> rows;
    if (!LoadSkills(*SharedDatabase, resourceNumber(), &rows)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des compétences"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // A skill deleted since stays, marked: the card keeps it unless it is removed.
    for (const SkillRow &s : rows) {
        addSkillRow(s.domain, s.label, s.id);
        // Gathered in OpeningMissing instead of being told here; RefreshSkillRows, which runs
        // later, tells its own findings at once.
        if (s.gone)
            markSkillGone(ListView2->topLevelItem(ListView2->topLevelItemCount() - 1), s.id, OpeningMissing);
    }
    Supp_Ress->setEnabled(ListView2->topLevelItemCount() > 0);
    return true;
}

void GesRessources::Ajout_Ress_Click()
{
    // The list window is set up through a shared structure, which also brings back the chosen row.
    // It is replaced as a whole first, so nothing from an earlier list remains in it.
    General::ListWindowParams = General::NewListWindowSetup();
    auto &p = General::ListWindowParams;
    p.Caption = QStringLiteral("Liste des Compétences");
    p.Used[0] = p.Used[1] = p.Used[2] = true;
    p.Title[0] = QStringLiteral("Domaine");
    p.Width[0] = 2500;
    p.Title[1] = QStringLiteral("Libellé");
    p.Width[1] = 3500;
    // The skill number has width 0: the user does not see the column, yet the chosen row returns
    // it in Result[2].
    p.Title[2] = QStringLiteral("Noid");
    p.Width[2] = 0;
    p.Icon = 3;
    // The numbers pass through toLongLong before they are joined into the statement, so only
    // integers reach the SQL text. Rows 12 and 15 give "not in (12,15)".
    QStringList ids;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
        ids << QString::number(ListView2->topLevelItem(i)->text(2).toLongLong());
    // The two tables are joined strictly, so a skill whose domain no longer exists is not offered
    // here, although RefreshSkillRows still accepts one already on the card.
    QString sql = QStringLiteral("Select d.libelle as libdom,c.libelle as libcomp,c.noid  from qx_competences c,qx_domaines d "
                                 " where ")
                  + CodeRows::JoinOn(QStringLiteral("qx_domaines"), QStringLiteral("d"), QStringLiteral("code"), QStringLiteral("c.codedomaine"));
    // Left out for an empty list, since "not in ()" is not valid SQL.
    if (!ids.isEmpty())
        sql += QStringLiteral(" and c.noid not in (") + ids.join(QLatin1Char(',')) + QStringLiteral(")");
    sql += QStringLiteral(" order by d.libelle,c.libelle,c.noid ");
    p.Sql = Db::SqlStatement(sql);
    if (Liste::Pick(this)) {
        // The query already leaves out the skills on the card; this second look at column 2 keeps
        // a number from being listed twice in any case.
        const QString id = General::ListWindowParams.Result[2];
        bool there = false;
        for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
            there = there || ListView2->topLevelItem(i)->text(2) == id;
        if (!there)
            addSkillRow(General::ListWindowParams.Result[0], General::ListWindowParams.Result[1], id.toLongLong());
    }
    // Also runs after a cancelled choice: the first row becomes current again and the delete
    // button follows the number of rows.
    Supp_Ress->setEnabled(ListView2->topLevelItemCount() > 0);
    if (ListView2->topLevelItemCount() > 0)
        ListView2->setCurrentItem(ListView2->topLevelItem(0));
}

void GesRessources::Supp_Ress_Click()
{
    QTreeWidgetItem *it = ListView2->currentItem();
    if (!it)
        return;
    if (Msg::MsgBox(QStringLiteral("Confirmez vous la suppression de cette compétence ?"), Msg::YesNo | Msg::Question | Msg::Default2,
                    QStringLiteral("Confirmation")) != Msg::ResYes)
        return;
    // Deleting the item also takes it out of the tree. Only the row goes; nothing is written to
    // the database here.
    delete it;
    Supp_Ress->setEnabled(ListView2->topLevelItemCount() > 0);
    if (ListView2->topLevelItemCount() > 0)
        ListView2->setCurrentItem(ListView2->topLevelItem(0));
}

void GesRessources::DeroutComp_Click()
{
    // The depth object lives only in the inner block, so it is released before the rows are
    // refreshed and before the card may be closed.
    bool opened = false;
    {
        Modal::ScopedDepth depth;
        opened = Openers::open<Openers::Kind::SkillsEditor>(this);
    }
    if (!opened)
        return;
    // The skills may have been renamed or deleted in the editor. RefreshSkillRows has already told
    // a failed read, so the card just closes.
    if (!RefreshSkillRows()) {
        closeCard();
        return;
    }
    Supp_Ress->setEnabled(ListView2->topLevelItemCount() > 0);
    if (ListView2->topLevelItemCount() > 0)
        ListView2->setCurrentItem(ListView2->topLevelItem(0));
}

bool GesRessources::RefreshSkillRows()
{
    // The rows on the card are kept and only their texts are renewed, so skills added but not yet
    // saved survive the refresh, which a new ListSkills would lose.
    QVector<qint64> ids;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
        ids << ListView2->topLevelItem(i)->text(2).toLongLong();
    // Nothing to refresh, and the "in" list must not be empty.
    if (ids.isEmpty())
        return true;
    // As the card's load reads them: a skill whose domain was deleted is still a skill.
    Db::SqlStatement s(QStringLiteral("select c.noid,d.libelle as libdom,c.libelle as libcomp from qx_competences c left join qx_domaines d on ")
                       + CodeRows::JoinOn(QStringLiteral("qx_domaines"), QStringLiteral("d"), QStringLiteral("code"), QStringLiteral("c.codedomaine")) + QStringLiteral(" where c.noid in "));
    s.inList(ids);
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des compétences"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // Should the join give a skill more than once, its first row wins.
    QHash<qint64, QPair<QString, QString>> found;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (!found.contains(rs.toInt(0)))
            found.insert(rs.toInt(0), qMakePair(rs.text(1), rs.text(2)));
    // A skill deleted meanwhile stays, as the card's load shows one.
    StoredChoice::Missing missing;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = ListView2->topLevelItem(i);
        const qint64 id = it->text(2).toLongLong();
        const auto f = found.constFind(id);
        if (f == found.constEnd()) {
            // A row marked earlier has already been named to the user, so it is not reported
            // again.
            if (!StoredChoice::IsGone(it))
                markSkillGone(it, id, missing);
            continue;
        }
        it->setText(0, f->first);
        it->setText(1, f->second);
    }
    // Told once after the loop, so several vanished skills do not give a message each.
    missing.tell();
    return true;
}

// --- Work contracts ---------------------------------------------------------------------------

bool GesRessources::FillContractTypeCombo()
{
    return fillCodePair(LibContrat, CodeContrat, QStringLiteral("qx_contrattravail"), QStringLiteral("Erreur lors de la lecture des contrats"));
}

// The contracts page: the card's list and editor on the shared sub-record behaviour.
GesRessources::ContractsPage::ContractsPage(GesRessources *card)
    : SubRecordTab(card, card->pageHost(), 2, card->Frm_Contrat[0], card->Frm_Contrat[1], 3), Card(card)
{
    // The page works on the card's own widgets, and the base class has already received the
    // frames. It can therefore only be created once the professional tab has been built.
    List = card->ListViewContrat;
    RowLabel = card->RgContrat;
    CurrentRowEnough = true;
}

void GesRessources::ContractsPage::ClearEditor()
{
    Card->DateDebContrat->clear();
    Card->DateFinContrat->clear();
    Card->CommentContrat->clear();
    // Position 0 is "/", no type chosen; -1 covers a combo that has not been filled yet.
    Card->LibContrat->setCurrentIndex(Card->LibContrat->count() > 0 ? 0 : -1);
}

bool GesRessources::ContractsPage::FillList()
{
    List->clear();
    QVector<ContractRow> rows;
    if (!Resources::ListContracts(*SharedDatabase, Card->resourceNumber(), &rows)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des contrats"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // Read once, so all rows are judged by the same day even if midnight passes during the loop.
    const QDate today = Clock::today();
    for (const ContractRow &c : rows) {
        const QString label = Card->codeLabel(Card->LibContrat, Card->CodeContrat, c.code);
        const QString start = c.start.isValid() ? dateText(c.start) : QStringLiteral(" ");
        const QString end = c.end.isValid() ? dateText(c.end) : QStringLiteral(" ");
        // The end date itself already counts as ended: with an end on 30/06 the contract changes
        // its icon on 30/06, not on 01/07. A contract without an end date never counts as ended.
        const bool ended = c.end.isValid() && today >= c.end;
        AddIconRow({label.isEmpty() ? QStringLiteral("????") : label, start, end}, c.nocontrat, 0,
                   Pictures::icon(ended ? Pictures::Kind::Item : Pictures::Kind::Contract));
    }
    return true;
}

bool GesRessources::ContractsPage::ReadRow(qint64 rank)
{
    ContractRow c;
    // The contract is read again instead of being taken from the list, as another user may have
    // changed or deleted it. The editor is filled only after a successful read, so the two
    // failures below leave its fields untouched.
    const ReadResult r = Resources::LoadContract(*SharedDatabase, Card->resourceNumber(), rank, &c);
    // The outcome is already in r, so the database error can be cleared whatever it was.
    SharedDatabase->clearError();
    if (r == ReadResult::Failed) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des contrats"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    if (r == ReadResult::Missing) {
        Msg::MsgBox(QStringLiteral("Quelqu'un a supprimé ce contrat !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Disparu"));
        return false;
    }
    Card->DateDebContrat->setText(dateText(c.start));
    Card->DateFinContrat->setText(dateText(c.end));
    Card->CommentContrat->setPlainText(c.comment);
    // A type no longer in the list is named and leaves none chosen: an unchanged save writes it back.
    StoredChoice::Missing missing;
    Card->showStoredCode(Card->LibContrat, Card->CodeContrat, c.code, missing, QStringLiteral("Type de Contrat"));
    missing.tell();
    return true;
}

QWidget *GesRessources::ContractsPage::FirstField() const { return Card->LibContrat; }
QAbstractButton *GesRessources::ContractsPage::DeleteButton() const { return Card->Supp_Contrat; }

void GesRessources::RefreshContractsTab() { Contracts->RefreshOrClose(); }

void GesRessources::ListViewContrat_DblClick() { Contracts->OpenSelected(); }

void GesRessources::Valid_Contrat_Click()
{
    // The type is tested before the resource's label, and the first missing item stops the save
    // with its own message; nothing has been written by then.
    if (!StoredChoice::HasValue(LibContrat)) {
        Msg::MsgBox(QStringLiteral("Vous devez saisir un type de contrat"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
        return;
    }
    if (labelMissingForSubRecord())
        return;
    ContractRow c;
    // RgContrat names the contract open in the editor. When it is empty the conversion gives 0, so
    // no existing contract is meant.
    c.nocontrat = General::KeepDigits(RgContrat->text()).toLongLong();
    c.code = chosenCode(LibContrat, CodeContrat);
    // The dates are not required: an empty one stays an invalid date and shows as blank in the
    // list.
    c.start = typedDate(DateDebContrat);
    c.end = typedDate(DateFinContrat);
    c.comment = CommentContrat->toPlainText();
    bool contractFailed = false;
    // The contract is written inside the resource's save, with the number that save passes in.
    // That is what lets a contract be entered on a card that has no number yet. contractFailed
    // tells a failure of this write from one of the resource itself.
    const bool ok = SaveResource([&](Db::Database &db, qint64 noid) { return WriteContract(db, noid, c, ComputerName); }, false, &contractFailed);
    if (!ok) {
        // SaveResource reports its own failures, so only the contract's is told here and the user
        // sees one message. The editor keeps what was typed.
        if (contractFailed)
            Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des contrats"), Msg::Ok | Msg::Critical, kErr);
        return;
    }
    RefreshContractsTab();
}

void GesRessources::Supp_Contrat_Click()
{
    // The page asks the question, runs the deletion and shows the result; the card supplies the
    // texts and the statement. The failure text is chosen beforehand: without CardRights[1] it
    // speaks of the missing right, not of a database error.
    Contracts->DeleteRow(RgContrat, QStringLiteral("Voulez-vous supprimer ce contrat ?"),
                         [this](qint64 rank) { return DeleteContract(*SharedDatabase, resourceNumber(), rank, CardRights) == Tx::Outcome::Done; },
                         CardRights[1] ? QStringLiteral("Erreur lors de la suppression du contrat") : NoRightText(1),
                         QStringLiteral("Contrat effacé"), true);
}

void GesRessources::DetContrat_Click()
{
    // The choice must be taken before the editor opens, because refilling the combos clears them.
    // It also serves to name the type if it was deleted in the editor.
    const StoredChoice::Held held(LibContrat, StoredChoice::ItemTexts(CodeContrat));
    const QString picked = SaisTables::Open(this, QStringLiteral("qx_contrattravail"));
    if (!FillContractTypeCombo()) {
        closeCard();
        return;
    }
    // The refill has already tried to select the earlier code again; this call has the last word
    // and prefers the code picked in the editor.
    chooseAfterEdit(LibContrat, CodeContrat, held, picked, QStringLiteral("Type de Contrat"));
}

// --- Memos ------------------------------------------------------------------------------------

bool GesRessources::FillMemoTypeCombo()
{
    return fillCodePair(LibMemo, CodeMemo, QStringLiteral("qx_typememo"), QStringLiteral("Erreur lors de la lecture des mémos"));
}

// The memos page: the card's list and editor on the shared sub-record behaviour, in the
// stored order that the arrows change.
GesRessources::MemosPage::MemosPage(GesRessources *card)
    : SubRecordTab(card, card->pageHost(), 3, card->Frm_Memo[0], card->Frm_Memo[1], 3), Card(card)
{
    // As on the contracts page, the widgets belong to the card and must exist before the page
    // does.
    List = card->ListViewMemo;
    RowLabel = card->RgMemo;
    CurrentRowEnough = true;
}

void GesRessources::MemosPage::ClearEditor()
{
    Card->LibMemo->setCurrentIndex(Card->LibMemo->count() > 0 ? 0 : -1);
    Card->DateMemo->clear();
    Card->TitreMemo->clear();
    Card->CommentMemo->clear();
}

bool GesRessources::MemosPage::FillList()
{
    List->clear();
    QVector<MemoRow> rows;
    if (!Resources::ListMemos(*SharedDatabase, Card->resourceNumber(), &rows)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des mémos"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    for (const MemoRow &m : rows) {
        // "/" means no type and shows as blank. A code that is not in the combo is shown as it is,
        // so the memo can still be recognised.
        QString type = m.code == QLatin1String("/") ? QStringLiteral(" ") : Card->codeLabel(Card->LibMemo, Card->CodeMemo, m.code);
        if (type.isEmpty())
            type = m.code;
        // The column order matters beyond this list: ImprMemo_Click reads date, type, title and
        // comment from columns 0, 1, 2 and 4. A memo without a date shows 01/01/1900.
        AddListRow({m.date.isValid() ? dateText(m.date) : QStringLiteral("01/01/1900"), type,
                    m.title == QLatin1String("/") ? QStringLiteral(" ") : m.title, QString::number(m.rgmemo), Shown(m.comment)},
                   m.rgmemo, m.hierar);
    }
    // The stored order follows the shown one; only the memos whose place changed are written.
    RenumberListed();
    return true;
}

bool GesRessources::MemosPage::WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored)
{
    // The result is compared before the error is cleared. No message is shown here; the caller
    // gets only true or false.
    const bool written = SetMemoOrder(*SharedDatabase, Card->resourceNumber(), ranks, stored) == Tx::Outcome::Done;
    SharedDatabase->clearError();
    return written;
}

bool GesRessources::MemosPage::ReadRow(qint64 rank)
{
    MemoRow m;
    const ReadResult r = LoadMemo(*SharedDatabase, Card->resourceNumber(), rank, &m);
    SharedDatabase->clearError();
    // Both cases stop before any field is changed: a failed read shows an error, a memo deleted
    // meanwhile a plain notice.
    if (r != ReadResult::Found) {
        if (r == ReadResult::Failed)
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des Mémos"), Msg::Ok | Msg::Critical, kErr);
        else
            Msg::MsgBox(QStringLiteral("Ce mémo a été supprimé !!"), Msg::Ok | Msg::Exclamation, QStringLiteral("Disparu"));
        return false;
    }
    Card->DateMemo->setText(dateText(m.date));
    Card->TitreMemo->setText(m.title);
    Card->CommentMemo->setPlainText(m.comment);
    StoredChoice::Missing missing;
    Card->showStoredCode(Card->LibMemo, Card->CodeMemo, m.code, missing, QStringLiteral("Type Mémo"));
    missing.tell();
    return true;
}

QWidget *GesRessources::MemosPage::FirstField() const { return Card->LibMemo; }
QAbstractButton *GesRessources::MemosPage::DeleteButton() const { return Card->Supp_Memo; }

void GesRessources::RefreshMemosTab() { Memos->RefreshOrClose(); }

void GesRessources::ListViewMemo_DblClick() { Memos->OpenSelected(); }

void GesRessources::MoveMemo(int step) { Memos->MoveSelected(step); }

void GesRessources::Valid_Memo_Click()
{
    // Type, date and resource label are tested in this order, and the first one missing ends the
    // save, so only one message appears.
    if (!StoredChoice::HasValue(LibMemo)) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner au moins le type de mémo !"), Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
        return;
    }
    // Text that cannot be read as a day-first date is treated like an empty field, so a memo saved
    // here has a date, which a contract need not have.
    if (!typedDate(DateMemo).isValid()) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner la date !"), Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
        return;
    }
    if (labelMissingForSubRecord())
        return;
    MemoRow m;
    // Gives 0 when no memo is open in the editor, the same value that makes Supp_Memo_Click do
    // nothing.
    m.rgmemo = General::KeepDigits(RgMemo->text()).toLongLong();
    m.code = chosenCode(LibMemo, CodeMemo);
    m.date = typedDate(DateMemo);
    m.title = TitreMemo->text();
    m.comment = CommentMemo->toPlainText();
    bool memoFailed = false;
    // Same path as for a contract: the memo is written within the resource's save, under the
    // number passed in, which may have just been given to a new resource.
    const bool ok = SaveResource([&](Db::Database &db, qint64 noid) { return WriteMemo(db, noid, m, ComputerName); }, false, &memoFailed);
    if (!ok) {
        // Told once (the resource's failure by its save, the memo's here); the card stays as typed.
        if (memoFailed)
            Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des mémos"), Msg::Ok | Msg::Critical, kErr);
        return;
    }
    RefreshMemosTab();
}

void GesRessources::Supp_Memo_Click()
{
    const qint64 rank = General::KeepDigits(RgMemo->text()).toLongLong();
    // No memo is open in the editor, so there is nothing to delete and no question is asked.
    if (rank == 0)
        return;
    if (Msg::MsgBox(QStringLiteral("Voulez-vous supprimer ce mémo ?"), Msg::YesNo | Msg::Question | Msg::Default2,
                    QStringLiteral("Suppression")) != Msg::ResYes)
        return;
    // Tested here because the statement below is run directly. The deletions of contracts and
    // dependants hand CardRights to the function that does the work.
    if (!CardRights[1]) {
        Msg::MsgBox(NoRightText(1), Msg::Ok | Msg::Exclamation, QStringLiteral("Droits"));
        return;
    }
    const Tx::Outcome r = Tx::Run(*SharedDatabase, [&]() {
        // All three conditions are needed: rgmemo alone does not say whose memo it is, and noidsoc
        // = 0 restricts the deletion to rows without a value there.
        Db::SqlStatement s(QStringLiteral("delete from qx_memosoc where noidsoc = 0 and noressource = "));
        s.integer(resourceNumber()).sql(QStringLiteral(" and rgmemo = ")).integer(rank);
        // The outcome returned here is the one the transaction works with; anything but Done is
        // told below and leaves the list as it was.
        return SharedDatabase->execute(s) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
    if (r != Tx::Outcome::Done) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression du mémo"), Msg::Ok | Msg::Critical, kErr);
        return;
    }
    RefreshMemosTab();
}

void GesRessources::DetMemo_Click()
{
    const StoredChoice::Held held(LibMemo, StoredChoice::ItemTexts(CodeMemo));
    // The memo types can be changed in this editor, so the combos are read again below whether or
    // not a code was picked.
    const QString picked = SaisTables::Open(this, QStringLiteral("qx_typememo"));
    if (!FillMemoTypeCombo()) {
        closeCard();
        return;
    }
    chooseAfterEdit(LibMemo, CodeMemo, held, picked, QStringLiteral("Type Mémo"));
}

void GesRessources::ImprMemo_Click()
{
    if (ListViewMemo->topLevelItemCount() == 0) {
        Msg::MsgBox(QStringLiteral("Rien à imprimer"), Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
        return;
    }
    // Each memo takes two rows: type and title first, then date and comment. The widths 3000 and
    // 7500 leave the wide column to the title and the comment.
    Preview::Tableau t;
    t.setCols(2);
    t.setRows(1);
    t.setColWidth(0, 3000);
    t.setColWidth(1, 7500);
    for (int i = 0; i < ListViewMemo->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = ListViewMemo->topLevelItem(i);
        t.addRow({it->text(1) + QStringLiteral("|BO"), it->text(2) + QStringLiteral("|BO")});
        // Column 4 is the comment as the list shows it. The print is made from the rows on screen,
        // in their order, without reading the database again.
        t.addRow({it->text(0), it->text(4)});
    }
    apercu::ShowTable(this, QStringLiteral("Mémos pour ") + CodeRessource->text(), t, true, true);
}

// --- Dependants -------------------------------------------------------------------------------

bool GesRessources::FillRelationshipCombo()
{
    return fillCodePair(LibParente, CodeParente, QStringLiteral("qx_parentes"), QStringLiteral("Erreur lors de la lecture des parentés"));
}

void GesRessources::RefreshDependantsTab()
{
    // The editor is emptied before the list is read, so it never shows a dependant who is no
    // longer listed. This tab does by hand what the contracts and memos pages get from
    // SubRecordTab.
    CivAyant->setCurrentIndex(CivAyant->count() > 0 ? 0 : -1);
    ListViewAyant->clear();
    NomAyant->clear();
    PrenomAyant->clear();
    DtNaissAyant->clear();
    LibParente->setCurrentIndex(LibParente->count() > 0 ? 0 : -1);
    // With no rank here the next save is not addressed to the dependant edited before. Deletion
    // stays disabled until another one is opened.
    RgAyant->clear();
    Supp_Ayant->setEnabled(false);
    // A resource without a number has no dependants to read; the list stays empty and the method
    // goes on normally.
    if (!NoRessource->text().isEmpty() && !ListDependants()) {
        // The request is recorded in both cases, but the card closes here only once it has been
        // activated.
        CloseRequested = true;
        if (Activated)
            closeCard();
        return;
    }
    const bool rows = ListViewAyant->topLevelItemCount() > 0;
    // The focus moves only while this tab is the one shown; a refresh from elsewhere must not pull
    // it to a hidden control.
    if (SSTab1->currentIndex() == 4) {
        if (rows) {
            if (Frm_Perso[0]->isEnabled())
                ListViewAyant->setFocus();
            // Finds the dependant opened last by the rank in column 3. If that row has been
            // deleted, no row matches and the selection is left alone.
            for (int i = 0; i < ListViewAyant->topLevelItemCount() && !SelectedDependantRank.isEmpty(); ++i)
                if (ListViewAyant->topLevelItem(i)->text(3) == SelectedDependantRank)
                    ListViewAyant->setCurrentItem(ListViewAyant->topLevelItem(i));
        } else if (Frm_Perso[1]->isEnabled()) {
            // With no dependants yet, the cursor goes straight to the first field of the editor.
            CivAyant->setFocus();
        }
    }
    setTabMark(4, rows);
}

bool GesRessources::ListDependants()
{
    ListViewAyant->clear();
    QVector<DependantRow> rows;
    if (!Resources::ListDependants(*SharedDatabase, resourceNumber(), &rows)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des Ayants"), Msg::Ok | Msg::Information, kErr);
        return false;
    }
    for (const DependantRow &d : rows) {
        // The relationship comes from the combos, so FillRelationshipCombo has to run before this
        // list is filled. An unknown code is shown as it is.
        QString kin = codeLabel(LibParente, CodeParente, d.codeparente);
        if (kin.isEmpty())
            kin = d.codeparente;
        const bool noName = d.nom == QLatin1String("/"), noFirst = d.prenom == QLatin1String("/");
        const QString who = noName && noFirst ? QStringLiteral("????")
                            : noName          ? d.prenom
                            : noFirst         ? d.nom
                                              : d.nom + QLatin1Char(' ') + d.prenom;
        // The rank goes into column 3, where the double click and the search for the selected row
        // read it back.
        QTreeWidgetItem *it = ClientWidgets::AddRow(ListViewAyant, {kin, who, d.naissance.isValid() ? dateText(d.naissance) : QStringLiteral(" "),
                                                                    QString::number(d.rgayant)});
        it->setIcon(0, Pictures::icon(Pictures::civilityPortrait(d.sexe)));
    }
    return true;
}

void GesRessources::ListViewAyant_DblClick()
{
    QTreeWidgetItem *it = ListViewAyant->currentItem();
    if (!it)
        return;
    // Noted before the read, so the refresh after a failed read can select the same row again if
    // it still exists.
    SelectedDependantRank = it->text(3);
    DependantRow d;
    const ReadResult r = LoadDependant(*SharedDatabase, resourceNumber(), it->text(3).toLongLong(), &d);
    SharedDatabase->clearError();
    if (r != ReadResult::Found) {
        Msg::MsgBox(r == ReadResult::Failed ? QStringLiteral("Erreur lors de la lecture de l'ayant") : QStringLiteral("Cet ayant a disparu"),
                    Msg::Ok | Msg::Critical, kErr);
        // The refresh empties the editor and reads the list again, which drops a dependant deleted
        // by someone else.
        RefreshDependantsTab();
        return;
    }
    // From here on the editor stands for this dependant: saving and deleting both take the rank
    // from RgAyant.
    RgAyant->setText(QString::number(d.rgayant));
    NomAyant->setText(d.nom);
    PrenomAyant->setText(d.prenom);
    DtNaissAyant->setText(dateText(d.naissance));
    Supp_Ayant->setEnabled(true);
    StoredChoice::Missing missing;
    // This combo has no hidden code list: the position itself is the stored value, so sexe 1
    // selects the second entry. A value outside the three positions is reported together with a
    // missing relationship, in one message.
    StoredChoice::Select(CivAyant, StoredChoice::Positions(3), QString::number(d.sexe), &missing, QStringLiteral("Civilité"));
    showStoredCode(LibParente, CodeParente, d.codeparente, missing, QStringLiteral("Parenté"));
    missing.tell();
    CivAyant->setFocus();
}

void GesRessources::Valid_Ayant_Click()
{
    // The resource's label is the only thing required. Names, relationship and birth date may stay
    // empty, which is why the list has texts for missing names.
    if (labelMissingForSubRecord())
        return;
    DependantRow d;
    d.rgayant = General::KeepDigits(RgAyant->text()).toLongLong();
    d.nom = NomAyant->text();
    d.prenom = PrenomAyant->text();
    // With no title chosen the value falls back to 0, the first position.
    d.sexe = StoredChoice::Value(CivAyant, StoredChoice::Positions(3), QStringLiteral("0")).toInt();
    d.codeparente = chosenCode(LibParente, CodeParente);
    d.naissance = typedDate(DtNaissAyant);
    bool ayantFailed = false;
    // The resource is saved along with the dependant, who is written under the number the save
    // passes in; ayantFailed tells which of the two failed.
    const bool ok = SaveResource([&](Db::Database &db, qint64 noid) { return WriteDependant(db, noid, d, ComputerName); }, false, &ayantFailed);
    if (!ok) {
        // As for a memo: told once, and the card keeps what was typed.
        if (ayantFailed)
            Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des ayants"), Msg::Ok | Msg::Critical, kErr);
        return;
    }
    RefreshDependantsTab();
}

void GesRessources::Supp_Ayant_Click()
{
    const qint64 rank = General::KeepDigits(RgAyant->text()).toLongLong();
    // The rank is 0 until a dependant has been opened by double click.
    if (rank == 0)
        return;
    if (Msg::MsgBox(QStringLiteral("Voulez-vous supprimer cet ayant ?"), Msg::YesNo | Msg::Question | Msg::Default2,
                    QStringLiteral("Suppression")) != Msg::ResYes)
        return;
    // DeleteDependant receives the rights and any outcome but Done ends here. The message depends
    // on CardRights[1]: missing right, or database error. The editor is left as it was.
    if (DeleteDependant(*SharedDatabase, resourceNumber(), rank, CardRights) != Tx::Outcome::Done) {
        Msg::MsgBox(CardRights[1] ? QStringLiteral("Erreur lors de la suppression de l'ayant") : NoRightText(1), Msg::Ok | Msg::Critical, kErr);
        return;
    }
    // Refreshed before the confirmation, so the row is already gone from the list while the
    // message is open.
    RefreshDependantsTab();
    Msg::MsgBox(QStringLiteral("Ayant effacé"), Msg::Ok | Msg::Information, QStringLiteral("Supprimé"));
}

void GesRessources::DetParente_Click()
{
    // Taken before the combos are cleared by the refill, as for the contract and memo types.
    const StoredChoice::Held held(LibParente, StoredChoice::ItemTexts(CodeParente));
    const QString picked = SaisTables::Open(this, QStringLiteral("qx_parentes"));
    if (!FillRelationshipCombo()) {
        closeCard();
        return;
    }
    // Prefers the relationship picked in the editor and otherwise returns to the one held; the
    // name and date typed for the dependant are not touched.
    chooseAfterEdit(LibParente, CodeParente, held, picked, QStringLiteral("Parenté"));
}
