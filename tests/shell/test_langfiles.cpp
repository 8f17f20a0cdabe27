/*
 * Checks how the texts of windows are written to an INI language file and applied back from one,
 * first through the ModLang functions and then through the buttons of the TestLang window. A dump
 * writes one section per window, named after its object name; the tests edit or copy that file,
 * select it by its base name and apply it to a window. The language folder on disk and the current
 * choice of file are shared state, which init resets before each test. Dumps made through TestLang
 * also load windows of the program into global instances, and the tests release these at their
 * end.
 */
#include "tests/support/owndisk.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "app/openers.h"
#include "clients/gessocietes.h"
#include "core/connection/iniprofile.h"
#include "core/connection/choixbase.h"
#include "core/openers.h"
#include "shell/gesgroupeutil.h"
#include "shell/intro.h"
#include "shell/gesutilisateurs.h"
#include "shell/langfiles.h"
#include "shell/login.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A window with the kinds of controls the files deal with: a label array (elements 0 and
// 2), a button, a text box, a tool tip left empty in the design, and a tabbed panel.
class FenTest : public QWidget {
public:
    FenTest()
    {
        // The object name becomes the section of the INI file, which dumped reads back.
        setObjectName(QStringLiteral("FenTest"));
        // The line break in the title cannot stand in a one-line INI value, so it has to be
        // escaped.
        setWindowTitle(QStringLiteral("Fenêtre\r\nde test"));
        // Leaving out index 1 shows that keys follow the qxIndex property and not the position:
        // element 0 gives "Lbl_Caption" and element 2 "Lbl_Caption_2". In the member array i / 2
        // packs them into slots 0 and 1.
        for (int i : {0, 2}) {
            auto *l = new QLabel(QStringLiteral("Libellé %1").arg(i), this);
            l->setObjectName(QStringLiteral("Lbl_%1").arg(i));
            l->setProperty("qxIndex", i);
            lbl[i / 2] = l;
        }
        // The backslash followed by r looks like an escaped carriage return, so this text breaks
        // if backslashes are not doubled.
        ok = new QPushButton(QStringLiteral("C:\\rapports"), this);
        ok->setObjectName(QStringLiteral("Valider"));
        ok->setToolTip(QStringLiteral("Valide"));
        box = new QLineEdit(QStringLiteral("texte"), this);
        box->setObjectName(QStringLiteral("Saisie"));
        tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("Onglets"));
        tabs->addTab(new QWidget, QStringLiteral("Général"));
        tabs->addTab(new QWidget, QStringLiteral("Suite"));
    }
    QLabel *lbl[2];
    QPushButton *ok;
    QLineEdit *box;
    QTabWidget *tabs;
};

QString dumped(const QString &key) { return ModProfile::INIProfileRead(key, QStringLiteral("<none>"), QStringLiteral("FenTest"), ModLang::DumpFile()); }
}

class TestLangFiles : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QxTest::freshSettings();
        ModLang::LanguageFile().clear();
    }

    void escapeRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Valider" << "Valider";
        // A carriage return becomes \r and a line feed becomes \f, not \n.
        QTest::newRow("line break") << "a\r\nb" << "a\\r\\fb";
        QTest::newRow("backslash before r") << "C:\\rapports" << "C:\\\\rapports";
        QTest::newRow("backslash before f") << "\\f" << "\\\\f";
        QTest::newRow("trailing backslash") << "dossier\\" << "dossier\\\\";
        // Two backslashes and an r become four and an r. Reading back has to take the backslashes
        // in pairs from the left; a plain search for \r would find one in the last backslash and
        // the r.
        QTest::newRow("escaped look-alike") << "\\\\r" << "\\\\\\\\r";
    }
    void escapeRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(ModLang::EscapeIniText(text), escaped);
        QCOMPARE(ModLang::UnescapeIniText(escaped), text);
    }

    void dumpThenApply()
    {
        FenTest w;
        w.lbl[1]->setToolTip(QString());
        ModLang::DumpFormTexts(&w);
        ModLang::DumpFormTexts(&w); // a second pass rewrites the same values
        QCOMPARE(dumped(QStringLiteral("Caption")), QStringLiteral("Fenêtre\\r\\fde test"));
        QCOMPARE(dumped(QStringLiteral("Lbl_Caption")), QStringLiteral("Libellé 0"));
        QCOMPARE(dumped(QStringLiteral("Lbl_Caption_2")), QStringLiteral("Libellé 2"));
        QCOMPARE(dumped(QStringLiteral("Valider_Caption")), QStringLiteral("C:\\\\rapports"));
        QCOMPARE(dumped(QStringLiteral("Valider_ttyp")), QStringLiteral("Valide"));
        QCOMPARE(dumped(QStringLiteral("Saisie_Text")), QStringLiteral("texte"));
        QCOMPARE(dumped(QStringLiteral("Onglets_Caption1")), QStringLiteral("Suite"));
        // An empty tool tip is left out of the dump altogether, so the key does not exist.
        QCOMPARE(dumped(QStringLiteral("Lbl_ttyp_2")), QStringLiteral("<none>"));
        QFile f(ModLang::DumpFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Two dumps still give a single section header: the second pass writes into the section
        // that is there.
        QCOMPARE(QString::fromUtf8(f.readAll()).count(QStringLiteral("[FenTest]"), Qt::CaseInsensitive), 1);
        f.close();

        // The translator's edits, applied to a fresh copy of the window.
        const QString file = ModLang::DumpFile();
        ModProfile::WriteIniValue(QStringLiteral("Caption"), QStringLiteral("Test\\r\\fwindow"), QStringLiteral("FenTest"), file);
        ModProfile::WriteIniValue(QStringLiteral("Lbl_Caption_2"), QStringLiteral("Label two"), QStringLiteral("FenTest"), file);
        // The dump wrote no such key; it is added by hand to show that a file cannot give a tool
        // tip to a control designed without one.
        ModProfile::WriteIniValue(QStringLiteral("Lbl_ttyp_2"), QStringLiteral("never shown"), QStringLiteral("FenTest"), file);
        // 300 characters are more than applying a text takes: the box ends up with the first 127.
        ModProfile::WriteIniValue(QStringLiteral("Saisie_Text"), QString(300, QLatin1Char('x')), QStringLiteral("FenTest"), file);
        ModProfile::WriteIniValue(QStringLiteral("Onglets_Caption0"), QStringLiteral("General"), QStringLiteral("FenTest"), file);
        // A language is chosen by the name of its file without the extension, so "default" picks
        // the dump that was just edited.
        QVERIFY(ModLang::SelectLanguageFile(QStringLiteral("default")));
        FenTest fresh;
        fresh.lbl[1]->setToolTip(QString());
        ModLang::ApplyLanguage(&fresh);
        QCOMPARE(fresh.windowTitle(), QStringLiteral("Test\r\nwindow"));
        QCOMPARE(fresh.lbl[0]->text(), QStringLiteral("Libellé 0"));
        QCOMPARE(fresh.lbl[1]->text(), QStringLiteral("Label two"));
        QCOMPARE(fresh.lbl[1]->toolTip(), QString());            // empty in the design: stays empty
        QCOMPARE(fresh.ok->text(), QStringLiteral("C:\\rapports")); // backslashes survive the round trip
        QCOMPARE(fresh.box->text(), QString(127, QLatin1Char('x')));
        QCOMPARE(fresh.tabs->tabText(0), QStringLiteral("General"));
        QCOMPARE(fresh.tabs->tabText(1), QStringLiteral("Suite"));
    }

    void languagesAndChoice()
    {
        // Before any dump the folder offers no language, and choosing one fails.
        QVERIFY(ModLang::ListLanguages().isEmpty());
        QVERIFY(!ModLang::SelectLanguageFile(QStringLiteral("default")));
        FenTest w;
        ModLang::DumpFormTexts(&w);
        QCOMPARE(ModLang::ListLanguages(), QStringList{QStringLiteral("default")});
        QFile::copy(ModLang::DumpFile(), ModLang::UserLanguageFolder() + QStringLiteral("/english.ini"));
        QVERIFY(ModLang::SelectLanguageFile(QStringLiteral("english")));
        const QString chosen = ModLang::LanguageFile();
        QVERIFY(chosen.endsWith(QStringLiteral("/english.ini")));
        // A file deleted after the list was filled keeps the previous choice; no path tricks.
        QFile::remove(ModLang::UserLanguageFolder() + QStringLiteral("/default.ini"));
        QVERIFY(!ModLang::SelectLanguageFile(QStringLiteral("default")));
        QVERIFY(!ModLang::SelectLanguageFile(QStringLiteral("../lang/english")));
        QCOMPARE(ModLang::LanguageFile(), chosen);
        // An empty name also returns false, but unlike the refusals above it clears the choice.
        // The return value alone therefore does not tell whether the former file is still in use.
        QVERIFY(!ModLang::SelectLanguageFile(QString()));
        QCOMPARE(ModLang::LanguageFile(), QString());
    }

    // The README's example of a language file, chosen in the language test window and applied
    // by its first button, shows each of its texts in the company window as the user sees it:
    // shown, its first activation run (which sets some texts of its own after the file).
    void theReadmesExampleShows()
    {
        QString example;
        for (const QString &block : QxTest::readmeBlocks(QStringLiteral("## Language files")))
            if (block.startsWith(QLatin1String("[GesSocietes]")))
                example = block;
        // Without this check a renamed heading or section in the README would leave nothing to
        // test.
        QVERIFY(!example.isEmpty());
        QDir().mkpath(ModLang::UserLanguageFolder());
        QFile f(ModLang::UserLanguageFolder() + QStringLiteral("/english.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(example.toUtf8());
        f.close();
        QVERIFY(QxTest::openFreshSqlite(nullptr, true));
        App::RegisterOpeners();
        QxTest::MsgRecorder rec;
        TestLang languages;
        // The list is filled when the window is built, so the file has to be written before that.
        QCOMPARE(languages.List1->count(), 2); // the blank row, then the file
        languages.List1->setCurrentRow(1);
        QCOMPARE(languages.List1->currentItem()->text(), QStringLiteral("english"));
        bool shown = false;
        {
            // The callback runs while the click below is still waiting on the modal window. Its
            // texts must be dumped there, while the window is open, and the flag proves that the
            // callback ran at all.
            QxTest::ModalDriver drive([&](QWidget *w) {
                QCOMPARE(w->objectName(), QStringLiteral("GesSocietes"));
                QVERIFY(w->isVisible());
                shown = true;
                QxTest::saveWindowPicture(w, QStringLiteral("GesSocietes_english"));
                // What the window shows now, in the file's own keys.
                ModLang::DumpFormTexts(w);
            });
            languages.Command1->click();
        }
        QVERIFY(shown);
        QCOMPARE(rec.texts(), QStringList());
        // Reads the dump and not english.ini, so the comparison is with what the window showed and
        // not with the file that was applied.
        auto shows = [](const QString &key) {
            return ModProfile::INIProfileRead(key, QStringLiteral("<none>"), QStringLiteral("GesSocietes"), ModLang::DumpFile());
        };
        // The first line is the section header and is dropped. The size check that follows keeps
        // the loop from passing on a nearly empty example.
        const QStringList lines = example.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
        QVERIFY(lines.size() > 4);
        for (const QString &line : lines) {
            // Only the first equals sign separates: "A=b=c" gives key "A" and text "b=c". Both
            // sides are compared in their escaped form, so nothing is unescaped here.
            const QString key = line.section(QLatin1Char('='), 0, 0), text = line.section(QLatin1Char('='), 1);
            // The title takes the window's mode after it.
            QCOMPARE(shows(key), key == QLatin1String("Caption") ? text + QStringLiteral(" - CREATION") : text);
        }
        QxTest::closeSharedDatabase();
    }

    // The dump opens its file as the program's files beside others' are: a link planted in its
    // place is never written through (the user is told), and the dump is one write of the file.
    void dumpIsOneWriteNeverThroughALink()
    {
        QDir().mkpath(ModLang::UserLanguageFolder());
        const QString outside = QxTest::freshDir(QStringLiteral("outside")) + QStringLiteral("/voisin.ini");
        // The content of the neighbouring file, compared byte for byte after the refused dump.
        const QByteArray theirs("[Voisin]\nTexte=le sien, 28 o\n");
        QFile o(outside);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write(theirs);
        o.close();
        // The dump's own name now leads to that file, so a plain open for writing would overwrite
        // it.
        QVERIFY(QFile::link(outside, ModLang::DumpFile()));
        {
            QxTest::MsgRecorder rec;
            TestLang t;
            t.Command2->click();
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.messages()[0].text, QStringLiteral("Les textes n'ont pas été écrits dans « ") + ModLang::DumpFile()
                                                 + QStringLiteral(" » : c'est un lien vers un autre fichier."));
        }
        QVERIFY(o.open(QIODevice::ReadOnly));
        QCOMPARE(o.readAll(), theirs);
        o.close();
        // The link itself must survive too: the dump neither follows it nor replaces it with a
        // file.
        QVERIFY(QFileInfo(ModLang::DumpFile()).isSymLink());

        // Without the link: every window's texts in one write.
        QVERIFY(QFile::remove(ModLang::DumpFile()));
        // Non-blocking, so that the read loop below ends when the queue is empty instead of
        // waiting for another event.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // The folder is watched rather than the file, which does not exist yet and arrives by a
        // rename. The watch starts before the click so that no event is missed.
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(ModLang::UserLanguageFolder()).constData(),
                                  IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) >= 0);
        {
            QxTest::MsgRecorder rec;
            TestLang t;
            t.Command2->click();
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("FINI")});
        }
        QStringList events;
        // The bytes are read through inotify_event pointers, so the buffer needs that type's
        // alignment.
        alignas(struct inotify_event) char buffer[65536];
        // One read can return several events. Each is a fixed header followed by len bytes of
        // name, padding included, so the step to the next one is the header size plus len.
        for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (char *p = buffer; p < buffer + got;) {
                const auto *e = reinterpret_cast<const struct inotify_event *>(p);
                // A len of 0 means that no name follows the header, and the name must not be read
                // then.
                events << QStringLiteral("%1 %2").arg(e->mask & IN_CREATE ? "create" : e->mask & IN_MOVED_TO ? "move" : "write",
                                                      QString::fromUtf8(e->len ? e->name : ""));
                p += sizeof(struct inotify_event) + e->len;
            }
        ::close(watch);
        // Written whole beside its name, once, then renamed over it.
        QCOMPARE(events.size(), 3);
        // The temporary name starts with a dot and ends in ".default.ini"; what stands between is
        // left open.
        QVERIFY2(events[0].startsWith(QStringLiteral("create .")) && events[0].endsWith(QStringLiteral(".default.ini")), qPrintable(events[0]));
        // "create " is 7 characters long, so mid(7) is the temporary name: the file written is the
        // one just created. Saving window by window would show up as more than one write.
        QCOMPARE(events[1], QStringLiteral("write ") + events[0].mid(7));
        QCOMPARE(events[2], QStringLiteral("move default.ini"));
        QCOMPARE(ModProfile::INIProfileRead(QStringLiteral("Caption"), QString(), QStringLiteral("GesGroupeUtil"), ModLang::DumpFile()),
                 QStringLiteral("Gestion des Groupes Utilisateurs"));
        // In Qt's permission bits 0x7000 is the owner, 0x0070 the group and 0x0007 the others. The
        // mask leaves out 0x0700, which describes the current user, and the result has to be read
        // and write for the owner alone.
        QCOMPARE(QFileInfo(ModLang::DumpFile()).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        // The dump loaded these windows into their global instances; they are released so that the
        // next test starts without them.
        GesGroupeUtilInstance.release();
        GesUtilisateursInstance.release();
        ChoixBaseInstance.release();
        IntroInstance.release();
    }

    // A dump that cannot be written: a disk with 4 KB left keeps the older file byte for byte, a
    // read-only folder leaves no empty file; each says why.
    void aDumpNotWrittenKeepsTheOlderFile()
    {
        const QString folder = ModLang::UserLanguageFolder();
        QVERIFY(QDir().mkpath(folder));
        // Runs a dump through the button and returns the messages shown. The window and the
        // recorder are new at each call, so texts from an earlier dump never mix in.
        auto dump = [] {
            QxTest::MsgRecorder rec;
            TestLang t;
            t.Command2->click();
            return rec.texts();
        };
        auto leaveWindows = [] {
            GesGroupeUtilInstance.release();
            GesUtilisateursInstance.release();
            ChoixBaseInstance.release();
            IntroInstance.release();
        };
        const QString notWritten = QStringLiteral("Les textes n'ont pas été écrits dans « ") + ModLang::DumpFile() + QStringLiteral(" » : ");
        // With mode 0500 the folder can be entered and listed, but no file can be created in it.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
        QStringList told;
        {
            // Root is not held back by file modes, so those rights are given up for this block,
            // and the test checks that this took effect before relying on it.
            QxTest::WithoutRootsFileRights asAnyUser;
            QVERIFY(asAnyUser.holds());
            // The warning is required as well as silenced: QTest fails a test whose announced
            // message never comes.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^language dump .* not written: ")));
            told = dump();
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        // Compared after the folder is writable again, because a failed comparison leaves the
        // function at once and would otherwise leave the folder locked.
        QCOMPARE(told, QStringList{notWritten + QStringLiteral("le dossier « %1 » est en lecture seule.").arg(folder)});
        QVERIFY(!QFileInfo::exists(ModLang::DumpFile()));

        // Filling a disk needs one of its own, so a small file system is mounted on the language
        // folder. Where mounting is not permitted, the rest of the test is skipped.
        QxTest::OwnFileSystem disk(folder, "256k");
        if (!disk.mounted())
            QSKIP("a file system of its own (a full disk) takes the right to mount, which this run does not have");
        // About 13.8 KB, well above the 4096 bytes left free below, with line ends and multi-byte
        // characters that any rewriting would probably alter.
        const QByteArray older = QByteArray("[Ancien]\r\nCaption=Texte d'avant Ø Ł Ω 中\r\n").repeated(300);
        {
            QFile f(ModLang::DumpFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(older), older.size());
        }
        QVERIFY(QxTest::FillDisk(folder, 4096));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^language dump .* not written: ")));
        QCOMPARE(dump(), QStringList{notWritten + QStringLiteral("le disque est plein.")});
        QFile f(ModLang::DumpFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), older);
        // Hidden files are listed because the temporary file's name starts with a dot: one left
        // behind by the failed dump would appear here. "rempli" is the file that fills the disk.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("default.ini"), QStringLiteral("rempli")}));
        // No file before: none is left, empty or short.
        f.close();
        QVERIFY(QFile::remove(ModLang::DumpFile()));
        // Deleting the older file gave its space back, so the disk has to be filled again.
        QVERIFY(QxTest::FillDisk(folder));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^language dump .* not written: ")));
        QCOMPARE(dump(), QStringList{notWritten + QStringLiteral("le disque est plein.")});
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rempli")});
        leaveWindows();
    }

    void testWindowDumpsRegisteredWindows()
    {
        // A FenTest named like the company window stands in for it, so the expected texts under
        // [GesSocietes] are known here.
        FenTest *company = new FenTest;
        company->setObjectName(QStringLiteral("GesSocietes"));
        // The opener hands out a raw pointer and the test keeps ownership of the window.
        Openers::set<Openers::Kind::LoadedWindow>([company] { return company; }, QStringLiteral("GesSocietes"));
        QxTest::MsgRecorder rec;
        TestLang t;
        QCOMPARE(t.windowTitle(), QStringLiteral("Form1"));
        // No language file exists yet, so the list holds its blank row alone.
        QCOMPARE(t.List1->count(), 1);
        QCOMPARE(t.List1->item(0)->text(), QString());
        QVERIFY(!QxTest::saveWindowPicture(&t, QStringLiteral("testlang")).isEmpty());
        t.Command2->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("FINI")});
        QCOMPARE(ModProfile::INIProfileRead(QStringLiteral("Valider_Caption"), QString(), QStringLiteral("GesSocietes"), ModLang::DumpFile()),
                 QStringLiteral("C:\\\\rapports"));
        QCOMPARE(ModProfile::INIProfileRead(QStringLiteral("Caption"), QString(), QStringLiteral("GesGroupeUtil"), ModLang::DumpFile()),
                 QStringLiteral("Gestion des Groupes Utilisateurs"));
        QVERIFY(!company->isVisible()); // loaded for the dump, not shown
        TestLang again;
        // A window built after the dump lists the blank row and "default".
        QCOMPARE(again.List1->count(), 2);
        // The opener is emptied before the window is deleted, since its lambda still holds the
        // pointer.
        Openers::set<Openers::Kind::LoadedWindow>({}, QStringLiteral("GesSocietes"));
        delete company;
        QCOMPARE(ModProfile::INIProfileRead(QStringLiteral("Caption"), QString(), QStringLiteral("ChoixBase"), ModLang::DumpFile()).isEmpty(), false);
        // The program's own control arrays are keyed as "<array>_Caption_<index>".
        auto intro = [](const char *key) {
            return ModProfile::INIProfileRead(QString::fromLatin1(key), QStringLiteral("<none>"), QStringLiteral("Intro"), ModLang::DumpFile());
        };
        QVERIFY(intro("Lbl_Copyright_Caption_1") != QStringLiteral("<none>"));
        // The index goes after the property: the form with the index inside the control's name
        // must not appear.
        QCOMPARE(intro("Lbl_Copyright_1_Caption"), QStringLiteral("<none>"));

        // A file keyed that way changes the window's texts.
        const QString file = ModLang::DumpFile();
        // Element 0 has no index in its key and element 1 ends in "_1"; these two keys reach
        // Lbl_Panneau[0] and Lbl_Panneau[1].
        ModProfile::WriteIniValue(QStringLiteral("Lbl_Panneau_Caption"), QStringLiteral("User code:"), QStringLiteral("PannConnect"), file);
        ModProfile::WriteIniValue(QStringLiteral("Lbl_Panneau_Caption_1"), QStringLiteral("Password:"), QStringLiteral("PannConnect"), file);
        QVERIFY(ModLang::SelectLanguageFile(QStringLiteral("default")));
        PannConnect panel;
        ModLang::ApplyLanguage(&panel);
        QCOMPARE(panel.Lbl_Panneau[0]->text(), QStringLiteral("User code:"));
        QCOMPARE(panel.Lbl_Panneau[1]->text(), QStringLiteral("Password:"));
        GesGroupeUtilInstance.release();
        GesUtilisateursInstance.release();
        ChoixBaseInstance.release();
        IntroInstance.release();
    }
};
QX_TEST(TestLangFiles)
#include "test_langfiles.moc"
