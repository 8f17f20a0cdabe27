#include "messaging/messagepoll.h"

#include "core/clock.h"
#include "core/connection/description.h"
#include "core/connection/scrambler.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "messaging/messagestore.h"
#include "messaging/postit.h"
#include "core/helpers/boardsettings.h"
#include "core/helpers/dberrors.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScreen>

namespace MessagePoll {

namespace {

bool g_running = false;

postit *windowOf(int slot) { return qobject_cast<postit *>(General::PostitWindows[slot].data()); }

// The post-it already showing a message, if any.
postit *onScreen(qint64 number)
{
    const QString n = QString::number(number);
    for (int i = 0; i < General::PostitSlotCount; ++i)
        if (General::PostitSlotInUse[i])
            if (postit *w = windowOf(i))
                if (w->NoIdMess->text() == n)
                    return w;
    return nullptr;
}

int freeSlot()
{
    for (int i = 0; i < General::PostitSlotCount; ++i)
        if (!General::PostitSlotInUse[i])
            return i;
    return -1;
}

void fill(postit *w, const Messages::MessageRow &r)
{
    using Messages::Shown;
    w->NoIdMess->setText(QString::number(r.noidmessage));
    w->setWindowTitle(QStringLiteral("Message numéro : ") + QString::number(r.noidmessage));
    w->RecipientStored = r.utildest;
    w->Emetteur->setText(Codage::DecodeText(r.utilemett));
    w->Destinataire->setText(Codage::DecodeText(r.utildest));
    w->DtEnvoi->setText(r.dtemett.toString(QStringLiteral("dd/MM/yyyy")));
    const QTime sent = QTime::fromString(r.hemett, QStringLiteral("HH:mm"));
    w->Henvoi->setText(sent.isValid() ? sent.toString(QStringLiteral("HH:mm:ss")) : r.hemett);
    w->Titre->setText(Shown(r.titre));
    w->Message->setPlainText(Shown(r.message));
    w->ClientTag.clear();
    w->ContactTag.clear();
    // A random place wholly on the screen, from the size before the client frame goes.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const double r1 = QRandomGenerator::global()->generateDouble();
        const double r2 = QRandomGenerator::global()->generateDouble();
        w->move(area.left() + int(r1 * qMax(0, area.width() - w->width())), area.top() + int(r2 * qMax(0, area.height() - w->height())));
    }
    if (r.noidsoc == 0) {
        w->HideClientFrame();
    } else {
        const Messages::PostitClient pc = Messages::LoadPostitClient(*SharedDatabase, r.noidsoc, r.noidcontact);
        w->Client->setText(pc.client);
        w->Contact->setText(pc.contact);
        w->ClientTag = pc.clientTag;
        w->ContactTag = pc.contactTag;
    }
    w->ApplyColours(Board::colourFromLong(qint32(r.coulfond)), Board::colourFromLong(qint32(r.coulpol)));
    w->ApplyFont(r.gras == 1, r.italique == 1);
    w->Clignote->setChecked(r.clignote == 1);
}

void notUpdated(qint64 number)
{
    Msg::MsgBox(QStringLiteral("Impossible de mettre à jour le message ") + QString::number(number), Msg::Ok | Msg::Critical,
                QStringLiteral("Erreur"));
}

} // namespace

void ReceiveMessages()
{
    // A message box of a pass runs the timers: a second pass waits for the next tick.
    if (g_running || !SharedDatabase || !SharedDatabase->isOpen())
        return;
    // While the server does not answer, a pass tries to open its connection again and
    // otherwise waits for the next one without a message.
    if (SharedDatabase->connectionTrouble() && !SharedDatabase->reconnect())
        return;
    g_running = true;
    Connection::PurgeDeletedMessages();
    const QString me = Codage::EncodeText(CurrentUserCode);
    QVector<Messages::MessageRow> rows;
    if (CurrentUserCode.isEmpty()) {
        g_running = false;
        return;
    }
    if (!Messages::ReadUndelivered(*SharedDatabase, me, Clock::today(), &rows)) {
        DbErrors::Log("message poll", *SharedDatabase);
        SharedDatabase->clearError();
        // A server that went away meanwhile is the poll's own trouble: the next pass tries again.
        if (!SharedDatabase->connectionTrouble())
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des messages"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        g_running = false;
        return;
    }
    // Shown inside the claim's transaction: false rolls the claim back.
    auto showing = [](postit *w) {
        return [w] {
            w->show();
            w->raise();
            return w->isVisible();
        };
    };
    for (const Messages::MessageRow &r : rows) {
        if (postit *open = onScreen(r.noidmessage)) {
            open->raise();
            if (!open->ClaimUnsettled)
                continue;
            // Its claim went unanswered: claimed again in the window shown, which stores it only
            // when the first did not land.
            const Messages::ClaimResult c = Messages::ClaimDelivery(*SharedDatabase, r, me, ComputerName, Clock::now(), showing(open));
            if (c.outcome == Messages::ClaimOutcome::Unanswered)
                break;
            open->ClaimUnsettled = false;
            if (c.outcome == Messages::ClaimOutcome::Failed)
                notUpdated(r.noidmessage);
            continue;
        }
        // Deleted by its reader from a post-it shown while its claim went unanswered, a claim
        // that did not land: read, so claimed without a window.
        if (r.suppdest == 1) {
            const Messages::ClaimResult c = Messages::ClaimDelivery(*SharedDatabase, r, me, ComputerName, Clock::now());
            if (c.outcome == Messages::ClaimOutcome::Unanswered)
                break;
            if (c.outcome == Messages::ClaimOutcome::Failed)
                notUpdated(r.noidmessage);
            continue;
        }
        if (!Messages::IsDue(r, Clock::now()))
            continue;
        const int slot = freeSlot();
        if (slot < 0)
            continue; // waits for a post-it to close
        auto *w = new postit;
        w->Tag = QString::number(slot);
        fill(w, r);
        General::PostitWindows[slot] = w;
        General::PostitSlotInUse[slot] = true;
        const Messages::ClaimResult c = Messages::ClaimDelivery(*SharedDatabase, r, me, ComputerName, Clock::now(), showing(w));
        if (c.outcome == Messages::ClaimOutcome::Claimed)
            continue;
        const bool unanswered = c.outcome == Messages::ClaimOutcome::Unanswered;
        // A message shown while its claim went unanswered stays on screen: the claim may have
        // landed, and closing the window would hide a message delivered unread. The passes that
        // follow settle it; this one waits for the server like the rest of the pass.
        if (unanswered && w->isVisible()) {
            w->ClaimUnsettled = true;
            break;
        }
        // Not delivered here: the window goes, the row stays as it is.
        General::PostitSlotInUse[slot] = false;
        General::PostitWindows[slot] = nullptr;
        w->Tag.clear();
        w->close();
        w->deleteLater();
        if (unanswered)
            break;
        if (c.outcome == Messages::ClaimOutcome::Failed)
            notUpdated(r.noidmessage);
    }
    g_running = false;
}

} // namespace MessagePoll
