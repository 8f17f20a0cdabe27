#pragma once
// Language files: one ".ini" file per language (section = window name, one key per text of a
// control) that replaces the visible texts of a window, and the dump of the current texts
// of windows into "default.ini" for a translator. Read from the "lang" folder of the
// program and of the user's data folder; the dump is written to the user's data folder.
//
// Controls are found by objectName. An element of a control array is named by
// General::NameArrayElement ("<array>_<index>", the index in General::ControlIndexProperty)
// and keyed "<array>_Caption_<index>"; element 0 and a single control share one key.

#include "core/sharedstate.h"
#include "core/windowref.h"
#include <QStringList>
#include <QWidget>
#include <functional>

namespace ModLang {

// The chosen language file (full path); empty: windows keep their design texts.
QString &LanguageFile();

// The program's language folder, the user's one (where the dump goes), and the dump file.
QString ProgramLanguageFolder();
QString UserLanguageFolder();
QString DumpFile();

// The language names (file names without ".ini"): the user's folder, then the program's
// (a name in both is listed once, the user's file winning).
QStringList ListLanguages();
// Chooses the language name. False when no such file exists: then an empty name clears
// the choice and any other keeps the previous one.
bool SelectLanguageFile(const QString &name);

// Applies LanguageFile to a loaded window: only texts that are not empty in the window
// and not empty in the file change. Errors are ignored.
void ApplyLanguage(QWidget *form);
// Writes the current texts of the windows into the dump file, all in one write; the file is
// opened as the program's files beside others' are (never through a link, only a plain file of
// this user's). False, with why (a French clause), when it was not written.
bool DumpTexts(const QList<QWidget *> &forms, QString *why = nullptr);
inline bool DumpFormTexts(QWidget *form) { return DumpTexts({form}); }

// "\" -> "\\", CR -> "\r", LF -> "\f"; and its exact inverse (one left-to-right scan).
QString EscapeIniText(const QString &text);
QString UnescapeIniText(const QString &text);

// The windows the dump visits, by name, in order. WindowByName returns the window, loading it
// hidden when it is not loaded yet: those of this folder and below directly, those of the
// folders above through the openers (LoadedWindow); null for a window this run does not
// have, which the dump skips.
QStringList DumpWindowNames();
QWidget *WindowByName(const QString &name);

} // namespace ModLang

// The language test window: the languages, applying one to the company window, the dump.
class QCalendarWidget;
class QListWidget;
class QPushButton;

class TestLang : public QWidget {
    Q_OBJECT
public:
    explicit TestLang(QWidget *parent = nullptr);

    QListWidget *List1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QCalendarWidget *MonthView1 = nullptr;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    void closeEvent(QCloseEvent *e) override;
};

// Opened modeless from the main window's menu; LanguageTestOpen is its open flag.
inline WindowRef<TestLang> TestLangInstance(&LanguageTestOpen);

