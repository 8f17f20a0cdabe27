// The messaging windows, headless, found by their control names: the composer and its send,
// the poll with its post-its (slots, receipts, two workstations of one user), the mailbox,
// the confirmation mail window on the real SMTP server, the slot monitor.

#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/modal.h"
#include "messaging/form1.h"
#include "messaging/frm_gesboitelettres.h"
#include "messaging/frm_sendmail.h"
#include "messaging/frm_sendmessage.h"
#include "messaging/messagepoll.h"
#include "messaging/messagestore.h"
#include "messaging/modulemail.h"
#include "messaging/postit.h"
#include "app/principal.h"
#include "tests/messaging/messagingfixture.h"
#include "tests/messaging/smtpsink.h"
#include "core/msgbox.h"
#include "tests/shell/test_principal_fixture.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QUrl>

using MsgFixture::enc;

namespace {

// Collects the post-its in slot order. A slot marked in use whose window is gone, or is no postit,
// is left out, because qobject_cast then gives null. The list is a copy, so the slots may change
// while a caller walks through it.
QList<postit *> openPostits()
{
    QList<postit *> out;
    for (int i = 0; i < General::PostitSlotCount; ++i)
        if (General::PostitSlotInUse[i])
            if (auto *p = qobject_cast<postit *>(General::PostitWindows[i].data()))
                out << p;
    return out;
}

// Quitter_Click frees the post-it's slot, which is why the loop runs over a copied list. A window
// closed through deleteLater still exists until its deferred delete is handled, so those events
// are delivered here and no post-it reaches the next step or test.
void closeAllPostits()
{
    for (postit *p : openPostits())
        p->Quitter_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window belongs to the caller, who deletes it. It may close itself while the events run, so a
// test that expects this holds it in a QPointer.
Frm_SendMessage *openComposer()
{
    auto *w = new Frm_SendMessage;
    w->show();
    QApplication::processEvents();
    return w;
}

// The sender is given as a plain name and encoded here, but the recipients have to come as codes:
// "U" and the encoded name for a user, "G" and a number for a group. A failing QVERIFY leaves only
// this helper, not the test that called it.
void send(const QString &from, const QStringList &to, Messages::Outgoing m)
{
    QVERIFY(Messages::Send(*SharedDatabase, m, enc(from), to).outcome == Messages::SendOutcome::Sent);
}

// Sets the title and text only; client, receipt, colour and kept copy stay at the defaults of
// Outgoing until a test sets them.
Messages::Outgoing message(const QString &title, const QString &text)
{
    Messages::Outgoing m;
    m.title = title;
    m.text = text;
    return m;
}

} // namespace

// The windows work on global state: SharedDatabase, the current user, the post-it slots, the open
// flags and the clock. init and cleanup run around every test and every data row, so that one case
// does not start with the leftovers of another.
class TestMessagingWindows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QxTest::freshSettings();
        // Expected texts are built on this moment: the sending date 14/12/2026 and time 09:40:00
        // in the post-its, and the 10:40 proposed for a delayed message.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 40)));
    }
    void cleanup()
    {
        // The post-its go while SharedDatabase is still open, so closing one never meets a
        // database that has gone.
        closeAllPostits();
        Clock::setFixed(QDateTime());
        QxTest::closeSharedDatabase();
        MessageComposerOpen = false;
    }

    void composerWithoutUsersCloses()
    {
        // A fresh database without the messaging fixture, so there is no user to send to.
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        QPointer<Frm_SendMessage> w = openComposer();
        // The composer may only be hidden, or already deleted; the QPointer covers both, and
        // deleting a null pointer at the end does nothing.
        QTRY_VERIFY(!w || !w->isVisible());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Aucun utilisateur défini")});
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Incomplet"));
        delete w;
    }

    void composerListsAndSend_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void composerListsAndSend()
    {
        MSG_OPEN_BACKEND();
        QxTest::MsgRecorder rec;
        // Set by hand as the menu would do it. A successful send has to put it back to false,
        // which is checked further down.
        MessageComposerOpen = true;
        Frm_SendMessage *w = openComposer();
        QCOMPARE(w->windowTitle(), QStringLiteral("Envoi d'un message - Utilisateur : jd"));
        QCOMPARE(w->Lbl_Haut[1]->text(), QStringLiteral("Client :"));
        // Groups first, then users.
        QCOMPARE(w->LibUtil->itemText(0), QStringLiteral("Techniciens"));
        // CodeUtil runs parallel to the rows of LibUtil: row i shows a text and CodeUtil[i] holds
        // its code. The first letter tells a group (G) from a user (U), and CodeClient marks a
        // company with S in the same way.
        QCOMPARE(w->CodeUtil.value(1), QStringLiteral("G9"));
        QVERIFY(w->CodeUtil.contains(QStringLiteral("U") + enc("martin")));
        QCOMPARE(w->LibClient->itemText(0), QStringLiteral("Sans lien avec un Client"));
        QVERIFY(!w->LibContact->isVisible());
        // Defaults with an empty settings section.
        QCOMPARE(w->backColour(), QColor(255, 255, 192));
        QVERIFY(!w->CheckGras->isChecked());
        // A company shows its contacts, main contact included, sorted by name.
        const int company = int(w->CodeClient.indexOf(QStringLiteral("S31")));
        w->LibClient->setCurrentIndex(company);
        // Changing the index by code does not emit the combo box's activated signal, as a user's
        // pick does, so the test calls the handler itself.
        w->ClientChoice();
        QVERIFY(w->LibContact->isVisible());
        QCOMPARE(w->LibContact->count(), 2);
        QCOMPARE(w->LibContact->itemText(0), QStringLiteral("Dupont Ω"));
        QCOMPARE(w->CodeContact, (QStringList{QStringLiteral("0"), QStringLiteral("3")}));
        w->LibContact->setCurrentIndex(1);
        // The Current...Item fields count from 1 while combo box indexes count from 0: index 1 is
        // item 2. That row's code is "3", the contact number found in the saved message below.
        w->CurrentContactItem = 2;
        QxTest::saveWindowPicture(w, QStringLiteral("messaging_composer"));

        // Recipient martin, look pink and bold, then send.
        const int martin = int(w->CodeUtil.indexOf(QStringLiteral("U") + enc("martin")));
        w->LibUtil->setCurrentIndex(martin);
        w->CurrentRecipientItem = martin + 1;
        w->ObjMessage->setText(QStringLiteral("Chantier Ø"));
        w->TxtMessage->setPlainText(QStringLiteral("Appeler 中 Ł"));
        w->setBackColour(QColor(255, 192, 255));
        w->CheckGras->setChecked(true);
        w->ConservMessage->setChecked(true);
        // A successful Valider_Click closes the window and may delete it, so from that call on
        // only guard may be used, not w.
        QPointer<Frm_SendMessage> guard(w);
        w->Valider_Click();
        QCOMPARE(rec.count(), 0);
        QTRY_VERIFY(!guard || !guard->isVisible());
        QVERIFY(!MessageComposerOpen);
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query("select utildest, titre, message, noidsoc, noidcontact, coulfond, gras, suppemett from qx_messages", rs));
        QCOMPARE(rs.recordCount(), 1);
        rs.moveFirst();
        QCOMPARE(rs.text(0), enc("martin"));
        QCOMPARE(rs.text(1), QStringLiteral("Chantier Ø"));
        QCOMPARE(rs.text(2), QStringLiteral("Appeler 中 Ł"));
        QCOMPARE(rs.toInt(3), 31);
        QCOMPARE(rs.toInt(4), 3);
        // The colour is stored with red in the low byte and blue in the high one: 255 + 192 * 256
        // + 255 * 65536 = 16761087 for this pink.
        QCOMPARE(rs.toInt(5), 255 + (192 << 8) + (255 << 16));
        QCOMPARE(rs.toInt(6), 1);
        // ConservMessage was ticked, so the row is not marked as deleted for the sender and stays
        // in the sender's mailbox.
        QCOMPARE(rs.toInt(7), 0);
        delete guard;
        // The look of this message is the next composer's default.
        Frm_SendMessage *again = openComposer();
        QCOMPARE(again->backColour(), QColor(255, 192, 255));
        QVERIFY(again->CheckGras->isChecked());
        QVERIFY(again->ConservMessage->isChecked());
        QVERIFY(!again->CheckAccuse->isChecked());
        delete again;
    }

    // Enter moves on and Esc back in the composer's fields (the message text keeps its Enter);
    // Esc in the recipient closes the composer, Esc in the mailbox's list closes the mailbox.
    void keys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after"); // the control with the focus, or "closed"
        // Key_Return is the main key and Key_Enter the one on the keypad; the rows use both, as
        // either must move the focus on.
        QTest::newRow("composer Enter in title") << "composer" << "ObjMessage" << int(Qt::Key_Return) << "TxtMessage";
        QTest::newRow("composer Esc in title") << "composer" << "ObjMessage" << int(Qt::Key_Escape) << "EnvoiTardif";
        QTest::newRow("composer Enter in text") << "composer" << "TxtMessage" << int(Qt::Key_Return) << "TxtMessage";
        // EnvoiTardif is reached by Enter from the client and by Esc from the title, so it stands
        // between the two. The contact list is not a stop here, being hidden while no client is
        // chosen.
        QTest::newRow("composer Enter in client") << "composer" << "LibClient" << int(Qt::Key_Enter) << "EnvoiTardif";
        QTest::newRow("composer Esc in recipient") << "composer" << "LibUtil" << int(Qt::Key_Escape) << "closed";
        // The row fixes only that the focus leaves the list, not which control gets it.
        QTest::newRow("mailbox Enter in list") << "mailbox" << "ListView1" << int(Qt::Key_Return) << "not ListView1";
        QTest::newRow("mailbox Esc in list") << "mailbox" << "ListView1" << int(Qt::Key_Escape) << "closed";
    }
    void keys()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, after);
        QVERIFY(MsgFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        MessageComposerOpen = window == QLatin1String("composer");
        QPointer<QWidget> w;
        if (window == QLatin1String("composer"))
            w = openComposer();
        else {
            w = new Frm_GesBoiteLettres;
            w->show();
        }
        QApplication::processEvents();
        QWidget *from = w->findChild<QWidget *>(field);
        QVERIFY(from && from->isVisible());
        from->setFocus(Qt::OtherFocusReason);
        // focusWidget() of a window gives the child that last took the focus even if the window is
        // not the active one, so this works without a real desktop.
        QCOMPARE(w->focusWidget(), from);
        QTest::keyClick(from, Qt::Key(key));
        // A window that closes by deleteLater is really deleted here, after which w is null. The
        // checks below accept both a deleted and a hidden window as closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        if (after == QLatin1String("closed")) {
            QVERIFY(!w || !w->isVisible());
        } else {
            QVERIFY(w && w->isVisible());
            QVERIFY(w->focusWidget());
            if (after.startsWith(QLatin1String("not ")))
                QVERIFY(w->focusWidget()->objectName() != after.mid(4));
            else
                QCOMPARE(w->focusWidget()->objectName(), after);
        }
        delete w;
    }

    void composerQuestionsAndRefusals()
    {
        QVERIFY(MsgFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        Frm_SendMessage *w = openComposer();
        // Empty text: No ends the click without the second question.
        rec.answer(Msg::ResNo);
        // The answer has to be set beforehand, because the question is asked and answered inside
        // this call.
        w->Valider_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous n'avez pas indiqué de message\nEnvoyer quand même ?")});
        QVERIFY(w->isVisible());
        // Only the sender chosen: nobody.
        rec.clear();
        const int jd = int(w->CodeUtil.indexOf(QStringLiteral("U") + enc("jd")));
        // The sender is taken out of the recipients, so choosing only oneself leaves an empty
        // list. The message is refused, and the window stays open with its fields as they were.
        w->LibUtil->setCurrentIndex(jd);
        w->CurrentRecipientItem = jd + 1;
        w->ObjMessage->setText(QStringLiteral("t"));
        w->TxtMessage->setPlainText(QStringLiteral("x"));
        w->Valider_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous n'allez envoyer le message à personne !!!")});
        QVERIFY(w->isVisible());
        QCOMPARE(w->ObjMessage->text(), QStringLiteral("t"));
        // A delayed message needs a date.
        rec.clear();
        w->EnvoiTardif->setChecked(true);
        // Ticking the box proposes today's date and a time one hour ahead: the clock stands at
        // 09:40, so the fields show 10 and 40.
        QCOMPARE(w->DateEnvoi->text(), QStringLiteral("14/12/2026"));
        QCOMPARE(w->TxtHeures->text(), QStringLiteral("10"));
        QCOMPARE(w->TxtMinutes->text(), QStringLiteral("40"));
        QVERIFY(w->DateEnvoi->isEnabled());
        w->DateEnvoi->clear();
        w->Valider_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Date d'envoi obligatoire")});
        QCOMPARE(MsgFixture::count(), 0);
        // The spin bar wraps the hours; the caption label toggles the box.
        w->TxtHeures->setText(QStringLiteral("23"));
        // 0 puts the hour field under the spin bar. One step up from 23 gives 00, written with two
        // digits, and not 24.
        w->TimeFieldInFocus = 0;
        w->VscrollHeure_Change(0);
        QCOMPARE(w->TxtHeures->text(), QStringLiteral("00"));
        w->Lbl_Haut_Click(3);
        QVERIFY(!w->EnvoiTardif->isChecked());
        QVERIFY(!w->DateEnvoi->isEnabled());
        delete w;
    }

    void composerSeveralRecipients()
    {
        QVERIFY(MsgFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        Frm_SendMessage *w = openComposer();
        const int martin = int(w->CodeUtil.indexOf(QStringLiteral("U") + enc("martin")));
        w->LibUtil->setCurrentIndex(martin);
        w->CurrentRecipientItem = martin + 1;
        // The pick list offers what is not chosen yet; choose group 3.
        QxTest::ModalDriver driver([](QWidget *list) {
            // This runs while AjoutGroupe_Click is waiting for its list to be closed, which is why
            // it is set up before that call. The Enter key at its end confirms the current row and
            // lets the call return.
            auto *tree = list->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
            QVERIFY(tree);
            QList<QTreeWidgetItem *> rows;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                rows << tree->topLevelItem(i);
            // Martin is already the chosen recipient, so the list must not offer him a second
            // time.
            QVERIFY(std::none_of(rows.begin(), rows.end(), [](QTreeWidgetItem *r) { return r->text(1) == QLatin1String("Martin"); }));
            for (QTreeWidgetItem *r : rows)
                if (r->text(1) == QLatin1String("Techniciens"))
                    tree->setCurrentItem(r);
            QTest::keyClick(tree, Qt::Key_Return);
        });
        w->AjoutGroupe_Click();
        // The first choice moves from the combo box to the head of the list and the group is added
        // after it. ListUtil then takes the place of LibUtil on the window.
        QCOMPARE(w->CodeListUtil, (QStringList{QStringLiteral("U") + enc("martin"), QStringLiteral("G3")}));
        QVERIFY(w->MultipleRecipients);
        QVERIFY(w->ListUtil->isVisible());
        QVERIFY(!w->LibUtil->isVisible());
        QxTest::saveWindowPicture(w, QStringLiteral("messaging_composer_recipients"));
        w->ObjMessage->setText(QStringLiteral("t"));
        w->TxtMessage->setPlainText(QStringLiteral("x"));
        // Sends without closing the window, unlike Valider_Click, so the recipient list can still
        // be looked at and shortened afterwards.
        QVERIFY(w->SendInternalMessage());
        // martin once, zoé from the group, the sender none.
        QCOMPARE(w->ListEnvoi, (QStringList{enc("martin"), enc("zoé")}));
        // Each recipient gets a row of its own in the table.
        QCOMPARE(MsgFixture::count(), 2);
        // Removing one of two rows returns to one recipient.
        w->ListUtil->setCurrentItem(w->ListUtil->topLevelItem(1));
        w->SuppGroupe_Click();
        QVERIFY(!w->MultipleRecipients);
        // The recipient who is left goes back into the combo box, again as a position counted from
        // 1.
        QCOMPARE(w->CurrentRecipientItem, martin + 1);
        delete w;
    }

    // The poll: post-its in slots, their fields and colours, the read receipt, the reply.
    void pollShowsPostits_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void pollShowsPostits()
    {
        MSG_OPEN_BACKEND();
        QxTest::MsgRecorder rec;
        Messages::Outgoing m = message(QStringLiteral("Rappel Ω"), QStringLiteral("<b>pas du HTML</b> 中"));
        m.noidsoc = 31;
        m.receipt = true;
        m.blink = true;
        // In hexadecimal this is C0C0FF with red in the low byte: red 255, green 192, blue 192,
        // the colour expected from currentBackColour() below.
        m.backColour = 12632319; // &HC0C0FF
        // The two messages are opposites: this one has a client, a receipt, blinking and a colour,
        // the next has none of them and no title either. They fill slots 0 and 1 in the order they
        // were sent.
        send(QStringLiteral("martin"), {QStringLiteral("U") + enc("jd")}, m);
        send(QStringLiteral("zoé"), {QStringLiteral("U") + enc("jd")}, message(QString(), QStringLiteral("sans client")));
        MessagePoll::ReceiveMessages();
        QCOMPARE(rec.count(), 0);
        const QList<postit *> shown = openPostits();
        QCOMPARE(shown.size(), 2);
        postit *p = qobject_cast<postit *>(General::PostitWindows[0].data());
        QVERIFY(p);
        QCOMPARE(p->Tag, QStringLiteral("0"));
        QCOMPARE(p->windowTitle(), QStringLiteral("Message numéro : 1"));
        QCOMPARE(p->Emetteur->text(), QStringLiteral("martin"));
        QCOMPARE(p->Destinataire->text(), QStringLiteral("jd"));
        QCOMPARE(p->DtEnvoi->text(), QStringLiteral("14/12/2026"));
        QCOMPARE(p->Henvoi->text(), QStringLiteral("09:40:00"));
        // The tags must show as typed: a message text is plain text, even if it looks like HTML.
        QCOMPARE(p->Message->toPlainText(), QStringLiteral("<b>pas du HTML</b> 中"));
        QCOMPARE(p->Client->text(), QStringLiteral("Atelier 中"));
        QCOMPARE(p->Contact->text(), QStringLiteral("Mme Dupont Ω"));
        QCOMPARE(p->ContactTag, QStringLiteral("0"));
        QCOMPARE(p->currentBackColour(), QColor(255, 192, 192));
        QVERIFY(p->Timer1->isActive());
        QxTest::saveWindowPicture(p, QStringLiteral("messaging_postit"));
        // Blinking: five inversions, ending in its own colours.
        for (int i = 1; i <= 10; ++i) {
            // The timer's handler is called directly, so the test does not wait for real time. Odd
            // ticks show black and even ones the message's own colour, so ten ticks make five
            // inversions and end in the right colour.
            p->Timer1_Timer();
            QCOMPARE(p->currentBackColour(), i % 2 ? QColor(Qt::black) : QColor(255, 192, 192));
        }
        // The eleventh tick changes no colour but stops the timer.
        p->Timer1_Timer();
        QVERIFY(!p->Timer1->isActive());
        postit *q = qobject_cast<postit *>(General::PostitWindows[1].data());
        QVERIFY(q->clientFrameHidden());
        // Without a client the frame for it is hidden and the window is shorter by exactly the
        // height of that frame.
        QCOMPARE(q->height(), postit::DesignHeight() - postit::ClientFrameHeight());
        QCOMPARE(q->Titre->text(), QString());
        QVERIFY(!q->Timer1->isActive());
        QxTest::saveWindowPicture(q, QStringLiteral("messaging_postit_noclient"));
        // Showing a message sets archivedest on its row, which keeps the next poll from opening it
        // again.
        QCOMPARE(MsgFixture::count(QStringLiteral("archivedest = 1")), 2);
        // A receipt is itself a message whose noidmessageori names the message that was read. Only
        // the first message asked for one.
        QCOMPARE(MsgFixture::count(QStringLiteral("noidmessageori = 1")), 1);

        // A second pass opens nothing twice.
        MessagePoll::ReceiveMessages();
        QCOMPARE(openPostits().size(), 2);
        // Detail without a client, and the reply preselecting the sender, client and contact.
        q->Detail_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Pas de Client correspondant")});
        QString preset;
        {
            // Repondre_Click shows the composer as a modal window and returns only once it is
            // closed, so the checks are made in here and end with close(). A failing QVERIFY
            // leaves only this function; the comparison of preset after the block then fails too.
            QxTest::ModalDriver driver([&](QWidget *w) {
                auto *c = qobject_cast<Frm_SendMessage *>(w);
                QVERIFY(c);
                QVERIFY(c->feuillemodale->isChecked());
                preset = c->Memo_Code_Util->text() + QLatin1Char('|') + c->Memo_Code_Client->text() + QLatin1Char('|') + c->Memo_Code_Contact->text();
                QCOMPARE(c->CodeUtil.value(c->LibUtil->currentIndex()), QStringLiteral("U") + enc("martin"));
                QCOMPARE(c->CodeClient.value(c->LibClient->currentIndex()), QStringLiteral("S31"));
                QVERIFY(ModalDepth > 0);
                c->close();
            });
            MessageComposerOpen = true;
            p->Repondre_Click();
            QVERIFY(MessageComposerOpen); // an answer leaves the menu's composer alone
        }
        // Sender, client and contact of the message answered; the contact 0 is the company's main
        // contact, not a missing one.
        QCOMPARE(preset, QStringLiteral("U") + enc("martin") + QStringLiteral("|S31|0"));
        // Delete for the reader closes the post-it and frees slot 0.
        p->Supprimer_Click();
        // The post-it's deferred delete is carried out before the slots are looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!General::PostitSlotInUse[0]);
        QVERIFY(General::PostitSlotInUse[1]);
        QCOMPARE(MsgFixture::count(QStringLiteral("noidmessage = 1 and suppdest = 1")), 1);
    }

    void thirtyOneSlots()
    {
        QVERIFY(MsgFixture::open(QStringLiteral("sqlite")));
        // 35 messages for 31 slots: the last 4 get no window and keep archivedest at 0, so they
        // are not lost but wait in the database for a free slot.
        for (int i = 0; i < 35; ++i)
            send(QStringLiteral("martin"), {QStringLiteral("U") + enc("jd")}, message(QString::number(i), QStringLiteral("x")));
        MessagePoll::ReceiveMessages();
        QCOMPARE(openPostits().size(), 31);
        QCOMPARE(MsgFixture::count(QStringLiteral("archivedest = 1")), 31);
        // Closing the post-it of slot 5 frees slot 5 only; the next pass fills it.
        qobject_cast<postit *>(General::PostitWindows[5].data())->Quitter_Click();
        // The slot is free as soon as Quitter_Click returns, although no event has run yet to
        // delete the window.
        QVERIFY(!General::PostitSlotInUse[5]);
        Form1 monitor;
        // The monitor's timer handler is called directly to fill its labels from the slot table;
        // slot 4 is checked as well, to show that its neighbour was not touched.
        monitor.Timer1_Timer();
        QCOMPARE(monitor.EstOuvert[5]->text(), QStringLiteral("False"));
        QCOMPARE(monitor.EstOuvert[4]->text(), QStringLiteral("True"));
        QCOMPARE(monitor.NoLbl[12]->text(), QStringLiteral("12"));
        QxTest::saveWindowPicture(&monitor, QStringLiteral("messaging_form1"));
        MessagePoll::ReceiveMessages();
        QVERIFY(General::PostitSlotInUse[5]);
        // One slot was free, so this pass delivers exactly one of the 4 waiting messages: 31 + 1.
        QCOMPARE(MsgFixture::count(QStringLiteral("archivedest = 1")), 32);
    }

    // Two workstations logged in as jd: one post-it and one receipt.
    void twoWorkstationsOnePostit_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void twoWorkstationsOnePostit()
    {
        MSG_OPEN_BACKEND();
        Messages::Outgoing m = message(QStringLiteral("t"), QStringLiteral("x"));
        m.receipt = true;
        send(QStringLiteral("martin"), {QStringLiteral("U") + enc("jd")}, m);
        auto other = QxTest::openSecondConnection();
        QVERIFY(other);
        MessagePoll::ReceiveMessages();
        QCOMPARE(openPostits().size(), 1);
        // The first workstation's post-it is closed first, so any post-it counted after the second
        // pass would have come from that pass.
        closeAllPostits();
        // The second workstation's pass on its own connection.
        std::swap(SharedDatabase, other);
        // The poll works on the global SharedDatabase, so exchanging it for the second connection
        // and changing the computer name makes this process act as the other workstation. The
        // connections are swapped back before the receipt is counted.
        ComputerName = QStringLiteral("POSTE-2");
        MessagePoll::ReceiveMessages();
        QCOMPARE(openPostits().size(), 0);
        std::swap(SharedDatabase, other);
        QCOMPARE(MsgFixture::count(QStringLiteral("noidmessageori = 1")), 1);
    }

    void mailbox_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void mailbox()
    {
        MSG_OPEN_BACKEND();
        QxTest::MsgRecorder rec;
        Messages::Outgoing kept = message(QStringLiteral("Réunion"), QStringLiteral("Réunion Ø lundi"));
        kept.keepCopy = true;
        kept.noidsoc = 40;
        // One message to two users: it has a single noidmessage, shared by one row per recipient.
        // The mailbox therefore shows it as one line, with the recipients in the second list.
        send(QStringLiteral("jd"), {QStringLiteral("U") + enc("martin"), QStringLiteral("U") + enc("zoé")}, kept);
        send(QStringLiteral("lukasz"), {QStringLiteral("U") + enc("jd")}, message(QStringLiteral("Ł"), QStringLiteral("<i>texte</i> 中")));
        MessagePoll::ReceiveMessages();
        closeAllPostits();
        // martin reads his.
        CurrentUserCode = QStringLiteral("martin");
        MessagePoll::ReceiveMessages();
        closeAllPostits();
        CurrentUserCode = QStringLiteral("jd");

        auto *w = new Frm_GesBoiteLettres;
        w->show();
        QApplication::processEvents();
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion de la boîte aux lettres - Utilisateur : jd"));
        QVERIFY(w->EnvRec->isChecked());
        QCOMPARE(w->ListView1->topLevelItemCount(), 2);
        // The order of the two rows is not fixed by the test: isSentRow tells which one was sent,
        // and the other is 1 - sentRow.
        int sentRow = w->isSentRow(0) ? 0 : 1;
        QTreeWidgetItem *sent = w->ListView1->topLevelItem(sentRow);
        QCOMPARE(sent->text(2), QStringLiteral("Mme Durand Anne"));
        QCOMPARE(sent->text(3), QStringLiteral("Réunion Ø lundi"));
        // The old selection is cleared first so that the detail is that of one message only.
        w->ListView1->clearSelection();
        sent->setSelected(true);
        w->ShowMessageDetail();
        QCOMPARE(w->ListView2->topLevelItemCount(), 2);
        QCOMPARE(w->Lbl_Bas[0]->text(), QStringLiteral("Emis le :"));
        QStringList dates;
        for (int i = 0; i < 2; ++i)
            dates << w->ListView2->topLevelItem(i)->text(0) + QLatin1Char('=') + w->ListView2->topLevelItem(i)->text(1);
        // Sorted before comparing, as the order of the recipients in the list does not matter.
        dates.sort();
        QCOMPARE(dates, (QStringList{QStringLiteral("martin=14/12/2026"), QStringLiteral("zoé=Non reçu")}));
        QCOMPARE(w->Titre->text(), QStringLiteral("Réunion"));
        QxTest::saveWindowPicture(w, QStringLiteral("messaging_mailbox"));
        // The received one, as plain text.
        QTreeWidgetItem *received = w->ListView1->topLevelItem(1 - sentRow);
        w->ListView1->clearSelection();
        received->setSelected(true);
        w->ShowMessageDetail();
        QCOMPARE(w->Message->toPlainText(), QStringLiteral("<i>texte</i> 中"));
        QCOMPARE(w->ListView2->headerItem()->text(0), QStringLiteral("Emetteur"));
        // Delete: No changes nothing; Yes marks jd's own row only.
        rec.answer(Msg::ResNo);
        w->Supprimer_Click();
        QCOMPARE(MsgFixture::count(QStringLiteral("suppdest = 1")), 0);
        rec.answer(Msg::ResYes);
        w->Supprimer_Click();
        QCOMPARE(MsgFixture::count(QStringLiteral("noidmessage = 2")), 0); // no kept copy: purged
        // The sent message is left. The next click restricts the list to received messages, and as
        // the only one was deleted, it becomes empty.
        QCOMPARE(w->ListView1->topLevelItemCount(), 1);
        w->RecSeul->click();
        QCOMPARE(w->ListView1->topLevelItemCount(), 0);
        delete w;
    }

    // The reader's copy deleted in the mailbox of another workstation of the same user (a
    // process of its own) while this one shows it: deleted here too, it is done, and nothing is
    // said, whether the row was purged (no copy kept) or stays marked for the sender.
    void deletedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("window");  // where this workstation deletes it
        QTest::addColumn<bool>("copyKept");
        // Four rows for each backend: two windows, each with and without a kept copy, named like
        // "sqlite/mailbox/purged".
        for (const QString &b : QxTest::backends())
            for (const char *window : {"post-it", "mailbox"})
                for (bool kept : {false, true})
                    QTest::newRow(qPrintable(b + QLatin1Char('/') + QLatin1String(window) + (kept ? QStringLiteral("/copy kept") : QStringLiteral("/purged"))))
                        << b << QString::fromLatin1(window) << kept;
    }
    void deletedOnAnotherWorkstation()
    {
        QFETCH(QString, backend);
        QFETCH(QString, window);
        QFETCH(bool, copyKept);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        // The database is also handed back through db, because the second workstation is another
        // process and has to open the same one.
        QVERIFY(MsgFixture::open(backend, &db));
        Messages::Outgoing m = message(QStringLiteral("Réunion Ø"), QStringLiteral("lundi 中"));
        m.keepCopy = copyKept;
        send(QStringLiteral("martin"), {QStringLiteral("U") + enc("jd")}, m);
        QxTest::MsgRecorder rec;
        MessagePoll::ReceiveMessages();
        QCOMPARE(openPostits().size(), 1);
        // Used later to see that the post-it is gone. In the mailbox case it is already null after
        // closeAllPostits.
        QPointer<postit> note = openPostits().first();
        std::unique_ptr<Frm_GesBoiteLettres> mailbox;
        if (window == QLatin1String("mailbox")) {
            closeAllPostits();
            mailbox = std::make_unique<Frm_GesBoiteLettres>();
            mailbox->show();
            QApplication::processEvents();
            QCOMPARE(mailbox->ListView1->topLevelItemCount(), 1);
            // The row is selected before the other workstation deletes the message, so this
            // mailbox goes on showing a message that no longer exists for the reader.
            mailbox->ListView1->topLevelItem(0)->setSelected(true);
        }

        QxTest::Workstation other(QStringLiteral("POSTE-2"), db);
        QVERIFY2(other.ready(), qPrintable(other.failure()));
        // The other process logs in as the same user, picks the message by its text and deletes it
        // there.
        QVERIFY2(other.run({QStringLiteral("user jd"), QStringLiteral("open Frm_GesBoiteLettres"), QStringLiteral("pick ListView1 lundi 中"),
                            QStringLiteral("click Supprimer")}),
                 qPrintable(other.failure()));
        QCOMPARE(other.messages(), QStringList());
        QCOMPARE(MsgFixture::count(QStringLiteral("noidmessage = 1")), copyKept ? 1 : 0);

        rec.clear();
        if (mailbox) {
            mailbox->Supprimer->click();
            // The usual question is the only text: the second delete finds nothing left to do and
            // reports no error. The row still leaves the list.
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Attention vous allez supprimer le message sélectionné\nContinuer ?")});
            QCOMPARE(mailbox->ListView1->topLevelItemCount(), 0);
        } else {
            // A post-it deletes without asking, so here no message at all is expected.
            note->Supprimer->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(rec.texts(), QStringList());
            QVERIFY(!note);
        }
        QCOMPARE(MsgFixture::count(QStringLiteral("noidmessage = 1")), copyKept ? 1 : 0);
        // Holds in both cases: either the row is gone, or it is there and marked as deleted for
        // the reader.
        QCOMPARE(MsgFixture::count(QStringLiteral("noidmessage = 1 and suppdest = 0")), 0);
    }

    void confirmationMailOverSmtp()
    {
        QX_REQUIRE_SMTP(false);
        QxTest::MsgRecorder rec;
        // The settings are written before the window is created, since it takes them over when it
        // opens. TypeMess 1 sends through the SMTP server; confirmationMailByLink runs on empty
        // settings, gets 0 and opens a link instead.
        Module1::WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("TypeMess"), QStringLiteral("1"));
        Module1::WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("ServSMTP"), QStringLiteral("127.0.0.1"));
        Module1::WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("PortSMTP"), QString::number(SmtpSink::plainPort()));
        Module1::WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("MailFROM"), QStringLiteral("planning@exemple.fr"));
        // The recipients reach the window through this global, so it has to be set before the
        // window is made.
        DialogResult = QStringLiteral("martin@exemple.fr;zoe@exemple.fr");
        auto *w = new Frm_SendMail;
        w->txtMailBody->setPlainText(QStringLiteral("Intervention du 14/12 à 9h Ω"));
        w->show();
        QApplication::processEvents();
        QCOMPARE(w->TxtEmett->text(), QStringLiteral("planning@exemple.fr"));
        QCOMPARE(w->TxtDest->text(), QStringLiteral("martin@exemple.fr;zoe@exemple.fr"));
        QVERIFY(w->TxtSujet->text().isEmpty());
        QVERIFY(!w->chkHTMLFormat->isChecked());
        QVERIFY(w->findChildren<QLabel *>(QStringLiteral("PasseSMTP")).isEmpty());
        w->TxtSujet->setText(QStringLiteral("Confirmation Ł 中"));
        w->chkHTMLFormat->setChecked(true);
        const QString att = QxTest::freshDir() + QStringLiteral("/bon Ø.txt");
        { QFile f(att); f.open(QIODevice::WriteOnly); f.write("bon"); }
        // FileChooser() gives access to a replaceable function, here one that returns the path
        // without a dialog. It captures att by reference, so it must be taken out again before the
        // test ends.
        Frm_SendMail::FileChooser() = [&](QWidget *) { return att; };
        w->btnAddAttachement_Click();
        Frm_SendMail::FileChooser() = nullptr;
        QCOMPARE(w->lstAttachment->count(), 1);
        QxTest::saveWindowPicture(w, QStringLiteral("messaging_sendmail"));
        const QStringList before = SmtpSink::files(false);
        QPointer<Frm_SendMail> guard(w);
        w->SendMail_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Le message a été envoyé.")});
        QTRY_VERIFY(!guard || !guard->isVisible());
        const QJsonObject mail = SmtpSink::parse(SmtpSink::waitForNew(false, before));
        // The semicolon in the recipient field, without a blank after it, separates two envelope
        // addresses.
        QCOMPARE(mail.value("envelope_to").toArray().size(), 2);
        QCOMPARE(mail.value("headers").toObject().value("subject").toArray().at(0).toString(), QStringLiteral("Confirmation Ł 中"));
        QCOMPARE(mail.value("body_type").toString(), QStringLiteral("text/html"));
        QCOMPARE(mail.value("attachments").toArray().at(0).toObject().value("name").toString(), QStringLiteral("bon Ø.txt"));
        delete guard;
        // The format box is remembered.
        QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("Mail"), QStringLiteral("HTML")), QStringLiteral("1"));

        // A refused send keeps the window open with its fields.
        Module1::WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("PortSMTP"), QStringLiteral("1"));
        rec.clear();
        auto *again = new Frm_SendMail;
        again->show();
        QApplication::processEvents();
        QVERIFY(again->chkHTMLFormat->isChecked());
        again->TxtSujet->setText(QStringLiteral("s"));
        // Nothing is expected to answer on port 1, so the send fails. The user gets one error
        // message and can correct the fields, which are all kept.
        again->SendMail_Click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Erreur"));
        QVERIFY(again->isVisible());
        QCOMPARE(again->TxtSujet->text(), QStringLiteral("s"));
        // Empty recipients are refused; "/" too.
        rec.clear();
        // A slash between blanks counts as no recipient. The refusal comes before any connection
        // is tried, so this is the only message even though the port is still wrong.
        again->TxtDest->setText(QStringLiteral(" / "));
        again->SendMail_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous devez entrer l'adresse d'un destinataire !")});
        delete again;
    }

    // The main window: its poll delivers, its menu opens one composer and one mailbox, and
    // its unload closes them with the post-its.
    void mainWindowWiring()
    {
        QVERIFY(MsgFixture::open(QStringLiteral("sqlite")));
        ShellFixture::quietStart(QStringLiteral("0"), false);
        Principal *m = ShellFixture::newMain();
        PresentationMode = 0;
        m->ChangeAff();
        QVERIFY(m->isTrayFallback());
        QVERIFY(!m->TrayEventsBlocked); // the window stands in for the tray: messages still come
        send(QStringLiteral("martin"), {QStringLiteral("U") + enc("jd")}, message(QStringLiteral("t"), QStringLiteral("x")));
        // One round of the main window's own poll, called directly, is enough to bring the waiting
        // message up as a post-it.
        m->zyva();
        QCOMPARE(openPostits().size(), 1);
        m->MenSendMessage_Click();
        QApplication::processEvents();
        QVERIFY(MessageComposerOpen);
        Frm_SendMessage *c = Frm_SendMessageInstance.peek();
        QVERIFY(c && c->isVisible());
        m->MenSendMessage_Click();
        // The same pointer as before: the second click finds the open composer and makes no new
        // one.
        QCOMPARE(Frm_SendMessageInstance.peek(), c);
        m->MenBoite_Click();
        QApplication::processEvents();
        QVERIFY(MailboxOpen);
        QVERIFY(Frm_GesBoiteLettresInstance.peek()->isVisible());
        // Has to close the windows and also clear their open flags; a flag left at true would make
        // the menu believe that its window still exists.
        m->UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(openPostits().size(), 0);
        QVERIFY(!MessageComposerOpen);
        QVERIFY(!MailboxOpen);
        delete m;
        // PresentationMode is global and not touched by cleanup, so the test sets it back itself
        // once the main window is gone.
        PresentationMode = 1;
        Tray::SetAvailableForTests(-1);
    }

    void confirmationMailByLink()
    {
        QxTest::MsgRecorder rec;
        QList<QUrl> opened;
        auto previous = ModuleMail::UrlOpener();
        // Catches the link instead of starting a mail program; returning true reports it as
        // opened. It captures opened by reference, so the previous opener is put back before the
        // test ends.
        ModuleMail::UrlOpener() = [&](const QUrl &u) { opened << u; return true; };
        DialogResult = QStringLiteral("martin@exemple.fr");
        auto *w = new Frm_SendMail;
        w->show();
        QApplication::processEvents();
        QCOMPARE(w->TypeMESS, QStringLiteral("0"));
        w->TxtSujet->setText(QStringLiteral("Deux mots"));
        w->SendMail_Click();
        QCOMPARE(opened.size(), 1);
        // Spaces in the subject have to be written as %20: mail programs may show a "+" literally.
        QVERIFY(opened[0].toEncoded().startsWith("mailto:martin@exemple.fr?Subject=Deux%20mots"));
        // Opening the link only prepares a mail in another program. The window therefore stays
        // open and does not say that the message was sent, unlike after an SMTP send.
        QVERIFY(w->isVisible());
        QCOMPARE(rec.count(), 0);
        ModuleMail::UrlOpener() = previous;
        delete w;
    }
};

QX_TEST(TestMessagingWindows)
#include "test_windows.moc"
