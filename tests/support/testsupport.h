#pragma once
// Shared test infrastructure: every test program links tests/support. A test class
// registers itself with QX_TEST(Class); the common main runs every registered class,
// each in a fresh settings and data folder (never the user's own).

#include "core/msgbox.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

class QComboBox;
class QWidget;
#include <functional>
#include <memory>

namespace QxTest {

// How long a test waits for an event it needs (a window shown, active or gone, another
// process's line or its end, a server's answer, a mail's arrival): far above the event's time on
// a quiet machine, so that a loaded one meets it late but meets it. A wait that runs out is a
// failure of the event, never a claim on how fast it came.
inline constexpr int EventWaitMs = 60000;

// Waits for the window to be active (exposed), as the user sees it before working it: true when
// it is; false when it did not come within EventWaitMs, or the window closed itself as it opened.
bool waitActive(QWidget *w);
bool waitExposed(QWidget *w);

using Factory = std::function<QObject *()>;
void registerTest(const char *name, Factory factory);

template <typename T> struct Registrar {
    explicit Registrar(const char *name) { registerTest(name, [] { return new T; }); }
};

// A new empty folder under the run's temporary folder; removed at the end of the run.
QString freshDir(const QString &hint = QStringLiteral("t"));

// A file of the source tree, read whole ("README.md", "scripts/server-setup.sql").
QString sourceFile(const QString &relativePath);
// The code blocks of a page's section under the heading line `heading` ("## Name"), each
// without its indent: what a test that follows the README, or a page beside it, runs.
QStringList readmeBlocks(const QString &heading, const QString &page = QStringLiteral("README.md"));
// Runs a bash script with extra environment values and a standard input; its exit code,
// output and error output. The script fails the test if it does not end.
struct ScriptRun { int exitCode = -1; QString out; QString err; };
ScriptRun runBash(const QString &script, const QStringList &environment, const QByteArray &input = QByteArray());

// Points the settings (XDG config) and the data folder at new empty folders.
// The common main does this before each test class; call it in init() for per-function isolation.
void freshSettings();

// Saves a picture of the widget as <name>.png in the screenshots folder (QX_SCREENSHOT_DIR,
// else build/screenshots) and returns the file's path, empty on failure. Windows are
// grabbed as the user sees them: laid out, at their own size, with the installed fonts.
QString saveWindowPicture(QWidget *w, const QString &name);

// The value of every input control of the window (not of the windows it owns) as
// "name=value", in the order of its widget tree: text boxes, combos (position and text), check and option buttons, spin and date
// boxes, the rows of its lists. What the user typed, compared before and after an action
// that must leave it as it was.
QStringList controlValues(QWidget *w);

// Chooses the entry of a combo whose text is given, as a click does (its activated signal
// included); false when the combo offers no such entry.
bool choose(QComboBox *box, const QString &text);

// Outside a MsgRecorder (or another answerer a test installs) a message box fails the
// running test at once with its text and gets the negative answer (No, Cancel, Abort),
// so that no test ever waits for a click. The common main installs this guard before each
// test class; MsgRecorder puts it back when it ends.
void guardMessageBoxes();

// Shows real message boxes for its lifetime (a test that clicks the box itself).
class RealMessageBoxes {
public:
    RealMessageBoxes();
    ~RealMessageBoxes();
};

// The next real message box, as the user sees it, then closed with Enter: its owner, its frame,
// "title|text" and its picture (saveWindowPicture as pictureName). Armed before the action that
// shows it, while real boxes are shown.
struct SeenBox {
    QPointer<QWidget> owner;
    QRect frame;
    QString text, picture;
};
void closeNextBox(SeenBox *seen, const QString &pictureName);

// Records every message box and answers from a queue (then with the default answer:
// Yes/OK for the first button). Installed for its lifetime.
class MsgRecorder {
public:
    MsgRecorder();
    ~MsgRecorder();
    void answer(Msg::Result r) { m_answers.append(r); }
    const QList<Msg::Message> &messages() const { return m_messages; }
    QStringList texts() const;
    bool contains(const QString &fragment) const;
    void clear() { m_messages.clear(); }
    int count() const { return m_messages.size(); }
private:
    QList<Msg::Message> m_messages;
    QList<Msg::Result> m_answers;
};

// Works modal windows shown through Modal::exec with a function, for its lifetime.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget *)> driver);
    ~ModalDriver();
};

// The local zone set for its lifetime (TZ, then tzset), given back after: the program's dates
// and times must read the same whatever the zone does that night.
class LocalZone {
public:
    explicit LocalZone(const char *zone = "Europe/Paris");
    ~LocalZone();
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;
private:
    QByteArray m_previous;
    bool m_wasSet;
};

} // namespace QxTest

// Qt Test's QTRY_* give up after 5 s, which a loaded machine passes: here they wait as every
// other wait for an event does.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, QxTest::EventWaitMs)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, QxTest::EventWaitMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, QxTest::EventWaitMs)

#define QX_TEST(Class) static QxTest::Registrar<Class> qx_test_registrar_##Class(#Class);
