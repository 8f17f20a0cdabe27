#pragma once
// The one message box of the program. Tests install an answerer that records each
// message and returns a chosen button; no window calls QMessageBox itself.

#include <QString>
#include <functional>

class QWidget;

namespace Msg {

enum Buttons { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum Icon { NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum DefaultButton { Default1 = 0, Default2 = 256, Default3 = 512 };
enum Result { ResOk = 1, ResCancel = 2, ResAbort = 3, ResRetry = 4, ResIgnore = 5, ResYes = 6, ResNo = 7 };

struct Message {
    QString text;
    QString title;
    int buttons = Ok;
    int icon = NoIcon;
    int defaultButton = Default1;
};

// flags: Buttons | Icon | DefaultButton, as the original's message box took them.
// An empty title gives the application's title.
Result MsgBox(const QString &text, int flags = Ok, const QString &title = QString());

// A message about nothing the user is doing now (what became of an operation left in doubt on
// a connection): shown as it stands once the event loop turns, outside any transaction, while
// that connection (its identity; 0 for any) is still the shared one.
void TellWhenIdle(const QString &text, int flags, const QString &title, quint64 connection);

// The messages left out inside a transaction that lost a race or went with the server's
// connection (see MsgBox): the transaction helper drops them when it runs the transaction
// again, and shows them when it gives it up, so that a failure is told.
void dropLeftOut();
void showLeftOut();

// Grows with each message the user is told through MsgBox: shown, or folded into the notice of
// the lost server connection already shown for the same failure (not a message left out, which
// counts once it is shown). A writer compares it before and after its work, so that a failure
// nothing told yet is told once.
quint64 toldCount();

using Answerer = std::function<Result(const Message &)>;
// Installs an answerer (tests); an empty function restores the real box.
void setAnswerer(Answerer answerer);
bool hasAnswerer();

QString applicationTitle(); // "Quibrix"

// For its lifetime, the boxes speak of a connection of their own (a data source under test),
// not of the shared one: a loss of the shared connection does not stand in for them.
class AboutAnotherConnection {
public:
    AboutAnotherConnection();
    ~AboutAnotherConnection();
    AboutAnotherConnection(const AboutAnotherConnection &) = delete;
    AboutAnotherConnection &operator=(const AboutAnotherConnection &) = delete;
private:
    bool m_previous;
};

} // namespace Msg
