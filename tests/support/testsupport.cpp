#include "tests/support/testsupport.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include "core/helpers/qtfrench.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace QxTest {
namespace {
struct Entry { QString name; Factory factory; };
QList<Entry> &registry() { static QList<Entry> r; return r; }
QString &runRoot() { static QString root; return root; }
int g_strayFailures = 0; // raised outside any test function

void failNow(const QString &what)
{
    if (QTest::currentTestFunction()) {
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    } else {
        ++g_strayFailures;
        qCritical("%s", qPrintable(what));
    }
}

Msg::Result unexpectedBox(const Msg::Message &m)
{
    failNow(QStringLiteral("unexpected message box \"%1\": %2").arg(m.title, m.text));
    switch (m.buttons) {
    case Msg::YesNo: return Msg::ResNo;
    case Msg::AbortRetryIgnore: return Msg::ResAbort;
    case Msg::OkCancel: case Msg::YesNoCancel: case Msg::RetryCancel: return Msg::ResCancel;
    default: return Msg::ResOk;
    }
}

// A modal window or box that stays up this long has nobody working it: the test fails
// with its name and the window is closed, well before QTest's own time-out.
constexpr int kModalPatienceMs = EventWaitMs;

void watchModalWindows(QObject *owner)
{
    auto *timer = new QTimer(owner);
    auto seen = std::make_shared<std::pair<QPointer<QWidget>, QElapsedTimer>>();
    QObject::connect(timer, &QTimer::timeout, owner, [seen] {
        // Only a window that holds a local loop counts: a real box, or Modal::exec with no driver.
        QWidget *w = QApplication::activeModalWidget();
        if (w && !qobject_cast<QMessageBox *>(w) && (ModalDepth == 0 || Modal::hasDriver()))
            w = nullptr;
        if (w != seen->first) {
            seen->first = w;
            seen->second.start();
            return;
        }
        if (!w || seen->second.elapsed() < kModalPatienceMs)
            return;
        QString what = QStringLiteral("modal window %1 \"%2\" left open with nobody to answer it")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
        if (auto *box = qobject_cast<QMessageBox *>(w))
            what += QStringLiteral(": ") + box->text();
        failNow(what);
        seen->first = nullptr;
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    timer->start(1000);
}
}

namespace {
bool waitShown(QWidget *w, bool active)
{
    QPointer<QWidget> window(w ? w->window() : nullptr);
    const auto there = [&] {
        if (!window || !window->isVisible())
            return false;
        QWindow *handle = window->windowHandle();
        return handle && (active ? handle->isActive() : handle->isExposed());
    };
    // A window that closes itself as it opens (a refusal, a box instead of it) ends the wait.
    bool shown = false;
    (void)QTest::qWaitFor([&] {
        if (there())
            return true;
        shown = shown || (window && window->isVisible());
        return !window || (shown && !window->isVisible());
    }, EventWaitMs);
    const bool seen = there();
    if (!seen && window && window->isVisible())
        qWarning("the window %s \"%s\" was not %s", window->metaObject()->className(), qPrintable(window->windowTitle()),
                 active ? "active" : "exposed");
    return seen;
}
} // namespace

bool waitActive(QWidget *w) { return waitShown(w, true); }
bool waitExposed(QWidget *w) { return waitShown(w, false); }

void guardMessageBoxes() { Msg::setAnswerer(unexpectedBox); }
RealMessageBoxes::RealMessageBoxes() { Msg::setAnswerer({}); }
RealMessageBoxes::~RealMessageBoxes() { guardMessageBoxes(); }

void registerTest(const char *name, Factory factory) { registry().append({QString::fromLatin1(name), std::move(factory)}); }

QString freshDir(const QString &hint)
{
    QString dir = runRoot() + QLatin1Char('/') + hint + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QDir().mkpath(dir);
    return dir;
}

void freshSettings()
{
    QString base = freshDir(QStringLiteral("home"));
    QDir().mkpath(base + QStringLiteral("/config"));
    QDir().mkpath(base + QStringLiteral("/data"));
    QDir().mkpath(base + QStringLiteral("/runtime"));
    QFile::setPermissions(base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("QX_TEST_HOME", base.toLocal8Bit());
}

LocalZone::LocalZone(const char *zone) : m_previous(qgetenv("TZ")), m_wasSet(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

LocalZone::~LocalZone()
{
    if (m_wasSet)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    tzset();
}

MsgRecorder::MsgRecorder()
{
    Msg::setAnswerer([this](const Msg::Message &m) {
        m_messages.append(m);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        switch (m.buttons) {
        case Msg::YesNo: case Msg::YesNoCancel: return Msg::ResYes;
        case Msg::RetryCancel: return Msg::ResRetry;
        case Msg::AbortRetryIgnore: return Msg::ResAbort;
        default: return Msg::ResOk;
        }
    });
}
MsgRecorder::~MsgRecorder() { guardMessageBoxes(); }

QStringList MsgRecorder::texts() const
{
    QStringList t;
    for (const auto &m : m_messages) t << m.text;
    return t;
}
bool MsgRecorder::contains(const QString &fragment) const
{
    for (const auto &m : m_messages) if (m.text.contains(fragment)) return true;
    return false;
}

QString saveWindowPicture(QWidget *w, const QString &name)
{
    QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    if (!w)
        return QString();
    if (!w->isVisible())
        w->show();
    QCoreApplication::processEvents();
    const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return w->grab().save(file) ? file : QString();
}

QStringList controlValues(QWidget *w)
{
    QStringList out;
    if (!w)
        return out;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (c->window() != w->window())
            continue; // a window of its own (a picker it owns), not one of its controls
        const QString name = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
        QString value;
        if (auto *e = qobject_cast<QLineEdit *>(c)) {
            if (qobject_cast<QComboBox *>(e->parentWidget()))
                continue; // an editable combo's box: the combo tells its text
            value = e->text();
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(c)) {
            value = p->toPlainText();
        } else if (auto *t = qobject_cast<QTextEdit *>(c)) {
            value = t->toPlainText();
        } else if (auto *b = qobject_cast<QComboBox *>(c)) {
            value = QString::number(b->currentIndex()) + QLatin1Char(':') + b->currentText();
        } else if (auto *s = qobject_cast<QAbstractSpinBox *>(c)) {
            value = s->text();
        } else if (auto *k = qobject_cast<QAbstractButton *>(c)) {
            if (!k->isCheckable())
                continue;
            value = k->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        } else if (auto *tree = qobject_cast<QTreeWidget *>(c)) {
            QStringList rows;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QStringList cells;
                for (int col = 0; col < tree->columnCount(); ++col)
                    cells << tree->topLevelItem(i)->text(col);
                rows << cells.join(QLatin1Char('|'));
            }
            value = rows.join(QLatin1Char('/'));
        } else if (auto *list = qobject_cast<QListWidget *>(c)) {
            QStringList rows;
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
            value = rows.join(QLatin1Char('/'));
        } else {
            continue;
        }
        out << name + QLatin1Char('=') + value;
    }
    return out;
}

bool choose(QComboBox *box, const QString &text)
{
    const int i = box ? box->findText(text) : -1;
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    emit box->activated(i);
    return true;
}

QString sourceFile(const QString &relativePath)
{
    QFile f(QStringLiteral(QX_SOURCE_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList readmeBlocks(const QString &heading, const QString &page)
{
    const QStringList lines = sourceFile(page).split(QLatin1Char('\n'));
    QStringList blocks;
    const qsizetype start = lines.indexOf(heading);
    if (start < 0)
        return blocks;
    const qsizetype level = heading.indexOf(QLatin1Char(' '));
    QStringList block;
    qsizetype indent = 0;
    bool afterBlank = false;
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const bool blank = line.trimmed().isEmpty();
        const qsizetype spaces = blank ? 0 : line.indexOf(line.trimmed());
        if (line.startsWith(QLatin1Char('#')) && line.indexOf(QLatin1Char(' ')) <= level)
            break; // the next section of this level or above
        if (!block.isEmpty() && !blank && spaces >= indent) {
            block << line.mid(indent);
            continue;
        }
        if (!block.isEmpty()) {
            blocks << block.join(QLatin1Char('\n')) + QLatin1Char('\n');
            block.clear();
        }
        // Markdown's rule: a code block follows a blank line, indented by four or more.
        if (afterBlank && spaces >= 4) {
            indent = spaces;
            block << line.mid(indent);
        }
        afterBlank = blank;
    }
    if (!block.isEmpty())
        blocks << block.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return blocks;
}

ScriptRun runBash(const QString &script, const QStringList &environment, const QByteArray &input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &kv : environment)
        env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    ScriptRun r;
    if (!p.waitForStarted())
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The ODBC data sources of the run's own, never the machine's: scripts/run-tests gives every
// program its folder (QX_TEST_ODBC); a program run by ctest, or alone, makes one the same way.
void isolateOdbc()
{
    if (!qEnvironmentVariableIsEmpty("QX_TEST_ODBC"))
        return;
    const ScriptRun run = runBash(QStringLiteral(". \"$ISOLATE\" \"$FOLDER\" && printf '%s\\n' \"$ODBCSYSINI\" \"$ODBCINI\" \"$QX_TEST_ODBC\""),
                                  {QStringLiteral("ISOLATE=" QX_SOURCE_DIR "/scripts/test-odbc-env"),
                                   QStringLiteral("FOLDER=") + freshDir(QStringLiteral("odbc"))});
    const QStringList values = run.out.split(QLatin1Char('\n'));
    if (run.exitCode != 0 || values.size() < 3) {
        qCritical("the tests' own ODBC files could not be made: %s", qPrintable(run.err));
        return;
    }
    qputenv("ODBCSYSINI", QFile::encodeName(values[0]));
    qputenv("ODBCINI", QFile::encodeName(values[1]));
    qputenv("QX_TEST_ODBC", QFile::encodeName(values[2]));
}

void closeNextBox(SeenBox *seen, const QString &pictureName)
{
    QTimer::singleShot(0, [seen, pictureName] {
        auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(b);
        seen->owner = b->parentWidget();
        seen->frame = b->frameGeometry();
        seen->text = b->windowTitle() + QLatin1Char('|') + b->text();
        seen->picture = saveWindowPicture(b, pictureName);
        QTest::keyClick(b, Qt::Key_Return);
    });
}

ModalDriver::ModalDriver(std::function<void(QWidget *)> driver) { Modal::setDriver(std::move(driver)); }
ModalDriver::~ModalDriver() { Modal::setDriver({}); }

} // namespace QxTest

namespace {
// The rows of one class in Qt Test's order, each as Qt Test takes it on its command line
// ("function" or "function:tag"), read from the program itself run with -datatags, which lists
// them and ends.
QStringList rowsOfClass(const QString &program, const QString &name)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, {QStringLiteral("-class"), name, QStringLiteral("-datatags")});
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return {};
    QStringList rows;
    const QString prefix = name + QLatin1Char(' ');
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(prefix))
            continue;
        const QString rest = line.mid(prefix.size());
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        rows << (blank < 0 ? rest : rest.left(blank) + QLatin1Char(':') + rest.mid(blank + 1));
    }
    return rows;
}
} // namespace

int main(int argc, char **argv)
{
    // "-entries" lists the classes, one a line, for the build to make a ctest entry of each.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-entries") == 0) {
            for (const auto &e : QxTest::registry())
                printf("%s\n", qPrintable(e.name));
            return 0;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // One function (one row of its data) may run long on a loaded machine: Qt Test's own guard,
    // 5 minutes, would end the program in the middle of a wait that was to succeed; ctest's
    // limit of the entry stays the last guard.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(15 * 60 * 1000));
    // Secrets go to the settings file, never to the tester's own keyring.
    qputenv("QX_NO_KEYRING", "1");
    // A class that loses cluster nodes on purpose runs on a cluster of its own, when the run
    // started one (scripts/run-tests), so that no other class meets a node gone.
    if (qEnvironmentVariable("QX_TEST_GALERA_SET") == QLatin1String("kills") && !qEnvironmentVariableIsEmpty("QX_TEST_GALERA_KILLS_DSNS")) {
        for (const char *part : {"DSNS", "USER", "PASSWORD", "DIR"})
            qputenv((QByteArray("QX_TEST_GALERA_") + part).constData(), qgetenv((QByteArray("QX_TEST_GALERA_KILLS_") + part).constData()));
    }
    // A zone whose clock changes twice a year, unless TZ names another: a machine in UTC would
    // hide what a change does to a date and time. The programs the tests start inherit it.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "Europe/Paris");
    tzset();
    QString base = qEnvironmentVariable("QX_TEST_TMP", QDir::tempPath());
    QTemporaryDir root(base + QStringLiteral("/run-XXXXXX"));
    QxTest::runRoot() = root.path();
    QxTest::freshSettings();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quibrix"));
    General::InstallQtFrench(); // as the program starts: Qt's own texts in French
    QxTest::watchModalWindows(&app);
    QxTest::isolateOdbc();

    // "-class Name" runs one class, and "-part i/n" with it the i-th of n shares of its rows,
    // dealt in turn in Qt Test's order, so that ctest spreads a long class over the processors;
    // other arguments go to QTest.
    QStringList args = app.arguments();
    QString only;
    int at = args.indexOf(QStringLiteral("-class"));
    if (at > 0 && at + 1 < args.size()) { only = args[at + 1]; args.remove(at, 2); }
    int part = 0, parts = 0;
    at = args.indexOf(QStringLiteral("-part"));
    if (at > 0 && at + 1 < args.size()) {
        const QStringList p = args[at + 1].split(QLatin1Char('/'));
        part = p.value(0).toInt();
        parts = p.size() == 2 ? p.value(1).toInt() : 0;
        args.remove(at, 2);
        if (only.isEmpty() || parts < 1 || part < 1 || part > parts) {
            fprintf(stderr, "-part i/n takes a share of one class's rows (-class Name), 1 <= i <= n\n");
            return 2;
        }
    }
    if (!only.isEmpty() && std::none_of(QxTest::registry().cbegin(), QxTest::registry().cend(),
                                        [&](const auto &e) { return e.name == only; })) {
        fprintf(stderr, "no test class %s in this program\n", qPrintable(only));
        return 2;
    }
    if (parts > 0) {
        const QStringList rows = rowsOfClass(QCoreApplication::applicationFilePath(), only);
        if (rows.isEmpty()) {
            fprintf(stderr, "the rows of %s could not be listed\n", qPrintable(only));
            return 2;
        }
        QStringList share;
        for (qsizetype i = part - 1; i < rows.size(); i += parts)
            share << rows[i];
        if (share.isEmpty()) // fewer rows than shares: this one has none
            return 0;
        args << share;
    }

    int failures = 0;
    for (const auto &e : QxTest::registry()) {
        if (!only.isEmpty() && e.name != only)
            continue;
        QxTest::freshSettings();
        QxTest::guardMessageBoxes();
        std::unique_ptr<QObject> obj(e.factory());
        failures += QTest::qExec(obj.get(), args);
    }
    return failures == 0 && QxTest::g_strayFailures == 0 ? 0 : 1;
}
