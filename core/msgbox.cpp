#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <utility>

namespace Msg {
namespace {
Answerer &answererSlot() { static Answerer a; return a; }
bool g_aboutAnother = false;
// What was left out in a transaction that lost a race, as it was asked for.
struct LeftOut {
    QString text;
    int flags;
    QString title;
};
QList<LeftOut> g_leftOut;
quint64 g_told = 0;
// Shows the message as it stands (the answerer's, or a box over the active window).
Result present(const Message &m);
}

AboutAnotherConnection::AboutAnotherConnection() : m_previous(g_aboutAnother) { g_aboutAnother = true; }
AboutAnotherConnection::~AboutAnotherConnection() { g_aboutAnother = m_previous; }

QString applicationTitle() { return QStringLiteral("Quibrix"); }

void setAnswerer(Answerer answerer) { answererSlot() = std::move(answerer); }
bool hasAnswerer() { return static_cast<bool>(answererSlot()); }

void dropLeftOut() { g_leftOut.clear(); }

quint64 toldCount() { return g_told; }

void showLeftOut()
{
    const QList<LeftOut> shown = std::exchange(g_leftOut, {});
    for (const LeftOut &l : shown)
        MsgBox(l.text, l.flags, l.title);
}

Result MsgBox(const QString &text, int flags, const QString &title)
{
    Message m;
    m.text = text;
    m.title = title.isEmpty() ? applicationTitle() : title;
    m.buttons = flags & 7;
    m.icon = flags & 0x70;
    m.defaultButton = flags & 0x300;
    // While the server's connection is lost, the boxes of the failed operation (plain ones, not
    // questions) would show the engine's text or the statement: one notice per failure stands
    // for them all, and what they said goes to the log.
    // Inside a transaction that lost a race, the transaction helper runs the whole again: what
    // failed in it is not the user's to see, unless the whole fails in the end.
    // Inside a transaction that went with the connection, the same: the helper runs the whole
    // once more, and tells what failed when that fails too.
    const bool leftOut = m.buttons == Ok && SharedDatabase && (SharedDatabase->transactionRaced() || (!g_aboutAnother && SharedDatabase->transactionLost()));
    if (leftOut) {
        qWarning("message left out for a transaction that runs again: %s", qPrintable(m.text));
        if (g_leftOut.size() < 8 && std::none_of(g_leftOut.cbegin(), g_leftOut.cend(), [&](const LeftOut &l) { return l.text == text; }))
            g_leftOut.append({text, flags, title});
        return ResOk;
    }
    ++g_told;
    if (m.buttons == Ok && !g_aboutAnother && SharedDatabase && SharedDatabase->connectionTrouble()) {
        qWarning("message left out for the lost server connection: %s", qPrintable(m.text));
        if (SharedDatabase->troubleTold())
            return ResOk;
        SharedDatabase->markTroubleTold();
        m.text = SharedDatabase->troubleNotice();
        m.title = QStringLiteral("Erreur");
        m.icon = Exclamation;
    }
    return present(m);
}

void TellWhenIdle(const QString &text, int flags, const QString &title, quint64 connection)
{
    Message m;
    m.text = text;
    m.title = title.isEmpty() ? applicationTitle() : title;
    m.buttons = Ok;
    m.icon = flags & 0x70;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        present(m);
        return;
    }
    // Never while a transaction holds the database: the next turn of the loop then.
    struct Teller {
        static void post(QCoreApplication *app, const Message &m, quint64 connection)
        {
            QMetaObject::invokeMethod(app, [app, m, connection] {
                if (connection != 0 && (!SharedDatabase || SharedDatabase->identity() != connection))
                    return;
                if (SharedDatabase && SharedDatabase->transactionDepth() > 0)
                    post(app, m, connection);
                else
                    present(m);
            }, Qt::QueuedConnection);
        }
    };
    Teller::post(app, m, connection);
}

namespace {
Result present(const Message &m)
{
    if (answererSlot())
        return answererSlot()(m);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return m.buttons == YesNo || m.buttons == YesNoCancel ? ResNo : ResOk;

    // Over the window that raised it, and the focus goes back where it was. A box raised
    // before any window is active (the open at start-up) sits over the main window once shown.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    if (!owner)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMainWindow *>(w))
                owner = w;
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(owner);
    box.setWindowTitle(m.title);
    box.setText(m.text);
    box.setTextFormat(Qt::PlainText); // database text is never markup
    switch (m.icon) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { const char *label; Result r; };
    QVector<B> labels;
    switch (m.buttons) {
    case OkCancel: labels = {{"OK", ResOk}, {"Annuler", ResCancel}}; break;
    case AbortRetryIgnore: labels = {{"Abandonner", ResAbort}, {"Réessayer", ResRetry}, {"Ignorer", ResIgnore}}; break;
    case YesNoCancel: labels = {{"Oui", ResYes}, {"Non", ResNo}, {"Annuler", ResCancel}}; break;
    case YesNo: labels = {{"Oui", ResYes}, {"Non", ResNo}}; break;
    case RetryCancel: labels = {{"Réessayer", ResRetry}, {"Annuler", ResCancel}}; break;
    default: labels = {{"OK", ResOk}}; break;
    }
    QVector<QPushButton *> buttons;
    for (const B &b : labels) {
        QMessageBox::ButtonRole role = (b.r == ResCancel || b.r == ResNo) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        buttons.append(box.addButton(QString::fromUtf8(b.label), role));
    }
    int def = m.defaultButton == Default2 ? 1 : m.defaultButton == Default3 ? 2 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def]);
    if (m.buttons == Ok)
        box.setEscapeButton(buttons[0]);
    box.exec();
    if (focus && focus->isVisible()) {
        focus->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
    for (int i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return labels[i].r;
    return m.buttons == Ok ? ResOk : (m.buttons == YesNo ? ResNo : ResCancel);
}
} // namespace

} // namespace Msg
