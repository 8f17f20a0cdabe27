/*
 * Opens the company or person card for a client, modally, and releases it afterwards. The caller
 * gives the kind to Open, or lets OpenStored look it up in qx_societes; RegisterOpeners puts both
 * behind Openers, so that other windows can ask for a card without including these classes.
 */
#include "clients/clientcards.h"

#include "clients/clientrecord.h"
#include "clients/gesparticuliers.h"
#include "clients/gessocietes.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "core/sharedstate.h"

#include <QLabel>

namespace ClientCards {

void Open(QWidget *owner, qint64 number, int kind, const QString &tag)
{
    // The cast gives both branches one pointer type, which the conditional operator needs.
    ClientEditor *w = kind == Clients::CompanyKind ? static_cast<ClientEditor *>(GesSocietesInstance.fresh(owner))
                                                   : GesParticuliersInstance.fresh(owner);
    if (!w)
        return;
    // Set before the card is shown, because the editor reads its client number back from this
    // label.
    w->NumberLabel()->setText(number > 0 ? QString::number(number) : QString());
    w->Tag = tag;
    Modal::exec(w);
    if (kind == Clients::CompanyKind)
        GesSocietesInstance.release();
    else
        GesParticuliersInstance.release();
}

void OpenStored(QWidget *owner, qint64 number, const QString &tag)
{
    Db::Recordset rs;
    Db::SqlStatement s("select typesoc from qx_societes where noidsoc = ");
    s.integer(number);
    if (!SharedDatabase || !SharedDatabase->query(s, rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + ClientTerms[1], Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
    // A typesoc of 0 means a company, another value a person; without a row the count test skips
    // toInt and the company card opens.
    rs.moveFirst();
    // A client that has gone opens on its number, whose load then says so.
    const int kind = rs.recordCount() > 0 && rs.toInt(0) != 0 ? Clients::PersonKind : Clients::CompanyKind;
    Open(owner, number, kind, tag);
}

void RegisterOpeners()
{
    using Openers::Kind;
    Openers::set<Kind::TaskClientCard>([](QWidget *owner, qint64 client) { OpenStored(owner, client, QStringLiteral("pastouche")); });
    // A received message names a company when it carries a contact as well, a person otherwise.
    Openers::set<Kind::MessageClientCard>([](QWidget *owner, qint64 client, bool company) {
        Open(owner, client, company ? Clients::CompanyKind : Clients::PersonKind);
    });
}

} // namespace ClientCards
