#include "shell/langfiles.h"

#include "core/helpers/qtfrench.h"
#include "core/connection/iniprofile.h"
#include "core/helpers/general.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/connection/choixbase.h"
#include "core/openers.h"
#include "core/codetables/saistables.h"
#include "output/liste.h"
#include "output/apercu.h"
#include "output/apercupagede.h"
#include "shell/gesgroupeutil.h"
#include "shell/intro.h"
#include "shell/gesutilisateurs.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ModLang {
namespace {

const QString kExt = QStringLiteral(".ini");

// A window of this folder or below, loaded hidden when it is not loaded; null for another name.
QWidget *ownWindow(const QString &name)
{
    if (name == QLatin1String("GesGroupeUtil")) return GesGroupeUtilInstance.get();
    if (name == QLatin1String("GesUtilisateurs")) return GesUtilisateursInstance.get();
    if (name == QLatin1String("ChoixBase")) return ChoixBaseInstance.get();
    if (name == QLatin1String("Intro")) return IntroInstance.get();
    if (name == QLatin1String("SaisTables")) return SaisTablesInstance.get();
    if (name == QLatin1String("Liste")) return ListeInstance.get();
    if (name == QLatin1String("apercu")) return apercuInstance.get();
    if (name == QLatin1String("apercupagede")) return apercupagedeInstance.get();
    return nullptr;
}

QString fileIn(const QString &folder, const QString &name) { return folder + QLatin1Char('/') + name + kExt; }

// The key name and suffix of a control: "_<index>" for an array element other than 0.
void keyParts(const QObject *o, QString *name, QString *suffix)
{
    *name = o->objectName();
    suffix->clear();
    const QVariant idx = o->property(General::ControlIndexProperty);
    if (!idx.isValid())
        return;
    const int i = idx.toInt();
    const QString tail = QLatin1Char('_') + QString::number(i);
    if (name->endsWith(tail))
        name->chop(tail.size());
    if (i != 0)
        *suffix = tail;
}

// A text property of a control: Caption, Text or ToolTipText. Null access: not present.
struct Property {
    QString key;
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};

QList<Property> propertiesOf(QObject *o)
{
    QList<Property> out;
    QString name, suffix;
    keyParts(o, &name, &suffix);
    auto add = [&](const char *kind, std::function<QString()> get, std::function<void(const QString &)> set) {
        out.append({name + QLatin1String(kind) + suffix, std::move(get), std::move(set)});
    };
    if (auto *l = qobject_cast<QLabel *>(o))
        add("_Caption", [l] { return l->text(); }, [l](const QString &v) { l->setText(v); });
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        add("_Caption", [b] { return b->text(); }, [b](const QString &v) { b->setText(v); });
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        add("_Caption", [g] { return g->title(); }, [g](const QString &v) { g->setTitle(v); });
    else if (auto *a = qobject_cast<QAction *>(o))
        add("_Caption", [a] { return a->text(); }, [a](const QString &v) { a->setText(v); });

    if (auto *e = qobject_cast<QLineEdit *>(o))
        add("_Text", [e] { return e->text(); }, [e](const QString &v) { e->setText(v); });
    else if (auto *c = qobject_cast<QComboBox *>(o)) {
        if (c->isEditable())
            add("_Text", [c] { return c->currentText(); }, [c](const QString &v) { c->setEditText(v); });
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(o))
        add("_Text", [p] { return p->toPlainText(); }, [p](const QString &v) { p->setPlainText(v); });
    else if (auto *t = qobject_cast<QTextEdit *>(o))
        add("_Text", [t] { return t->toPlainText(); }, [t](const QString &v) { t->setPlainText(v); });

    if (auto *w = qobject_cast<QWidget *>(o))
        add("_ttyp", [w] { return w->toolTip(); }, [w](const QString &v) { w->setToolTip(v); });
    else if (auto *a = qobject_cast<QAction *>(o))
        add("_ttyp", [a] { return a->toolTip() == a->text() ? QString() : a->toolTip(); },
            [a](const QString &v) { a->setToolTip(v); });
    return out;
}

// The controls of a window: named widgets and actions, in creation order, Qt's own
// internal children left out.
QList<QObject *> controlsOf(QWidget *form)
{
    QList<QObject *> out;
    for (QObject *o : form->findChildren<QObject *>()) {
        const QString n = o->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QWidget *>(o) || qobject_cast<QAction *>(o))
            out.append(o);
    }
    return out;
}

QString readValue(const QString &section, const QString &key)
{
    return ModProfile::INIProfileRead(key, QString(), section, LanguageFile());
}

} // namespace

QString &LanguageFile()
{
    static QString f;
    return f;
}

QString ProgramLanguageFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/lang"); }
QString UserLanguageFolder() { return General::DataFolder() + QStringLiteral("/lang"); }
QString DumpFile() { return fileIn(UserLanguageFolder(), QStringLiteral("default")); }

QStringList ListLanguages()
{
    QStringList names;
    for (const QString &folder : {UserLanguageFolder(), ProgramLanguageFolder()}) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*") + kExt}, QDir::Files);
        for (const QFileInfo &f : files) {
            const QString n = f.fileName().chopped(kExt.size());
            if (!names.contains(n))
                names.append(n);
        }
    }
    return names;
}

bool SelectLanguageFile(const QString &name)
{
    if (!name.isEmpty() && !name.contains(QLatin1Char('/'))) {
        for (const QString &folder : {UserLanguageFolder(), ProgramLanguageFolder()}) {
            const QString path = fileIn(folder, name);
            if (QFileInfo(path).isFile()) {
                LanguageFile() = path;
                return true;
            }
        }
    }
    if (name.isEmpty())
        LanguageFile().clear();
    return false;
}

void ApplyLanguage(QWidget *form)
{
    if (!form || LanguageFile().isEmpty())
        return;
    const QString section = form->objectName();
    const QString caption = readValue(section, QStringLiteral("Caption"));
    if (!caption.isEmpty())
        form->setWindowTitle(UnescapeIniText(caption));
    for (QObject *o : controlsOf(form)) {
        if (auto *tabs = qobject_cast<QTabWidget *>(o)) {
            for (int t = 0; t < tabs->count(); ++t) {
                if (tabs->tabText(t).isEmpty())
                    continue;
                const QString v = readValue(section, tabs->objectName() + QStringLiteral("_Caption") + QString::number(t));
                if (!v.isEmpty())
                    tabs->setTabText(t, UnescapeIniText(v));
            }
            continue;
        }
        for (const Property &p : propertiesOf(o)) {
            if (p.get().isEmpty())
                continue;
            const QString v = readValue(section, p.key);
            if (!v.isEmpty())
                p.set(UnescapeIniText(v));
        }
    }
}

bool DumpTexts(const QList<QWidget *> &forms, QString *why)
{
    QVector<ModProfile::IniValue> texts;
    for (QWidget *form : forms) {
        if (!form)
            continue;
        const QString section = form->objectName();
        texts.append({section, QStringLiteral("Caption"), EscapeIniText(form->windowTitle())});
        for (QObject *o : controlsOf(form)) {
            if (auto *tabs = qobject_cast<QTabWidget *>(o)) {
                for (int t = 0; t < tabs->count(); ++t)
                    if (!tabs->tabText(t).isEmpty())
                        texts.append({section, tabs->objectName() + QStringLiteral("_Caption") + QString::number(t),
                                      EscapeIniText(tabs->tabText(t))});
                continue;
            }
            for (const Property &p : propertiesOf(o)) {
                const QString v = p.get();
                if (!v.isEmpty())
                    texts.append({section, p.key, EscapeIniText(v)});
            }
        }
    }
    if (texts.isEmpty())
        return true;
    QDir().mkpath(UserLanguageFolder());
    return ModProfile::WriteIniValues(texts, DumpFile(), why);
}

QString EscapeIniText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\f"));
    return out;
}

QString UnescapeIniText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text[i + 1];
            if (n == QLatin1Char('\\')) { out += QLatin1Char('\\'); ++i; continue; }
            if (n == QLatin1Char('r')) { out += QLatin1Char('\r'); ++i; continue; }
            if (n == QLatin1Char('f')) { out += QLatin1Char('\n'); ++i; continue; }
        }
        out += c;
    }
    return out;
}

QStringList DumpWindowNames()
{
    return {QStringLiteral("GesSocietes"), QStringLiteral("apercu"), QStringLiteral("apercupagede"),
            QStringLiteral("ChoixBase"), QStringLiteral("FrmParam"), QStringLiteral("GesCivilites"),
            QStringLiteral("GesCompetences"), QStringLiteral("GesContrats"), QStringLiteral("GesGroupeUtil"),
            QStringLiteral("GesMdpAccess"), QStringLiteral("GesParticuliers"), QStringLiteral("GesRessources"),
            QStringLiteral("GesSocietes"), QStringLiteral("GesUtilisateurs"), QStringLiteral("Intro"),
            QStringLiteral("ListClients"), QStringLiteral("Liste"), QStringLiteral("ListRessources"),
            QStringLiteral("postit"), QStringLiteral("Principal"), QStringLiteral("SaisMotdePasse"),
            QStringLiteral("SaisTables")};
}

QWidget *WindowByName(const QString &name)
{
    // The windows of the folders above come through the openers.
    if (const auto get = Openers::get<Openers::Kind::LoadedWindow>(name))
        return get();
    return ownWindow(name);
}

} // namespace ModLang

// --- TestLang ----------------------------------------------------------------------------

TestLang::TestLang(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TestLang"));
    setWindowTitle(QStringLiteral("Form1"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Command2"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("Command3"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setLocale(General::FrenchLocale());
    MonthView1->setObjectName(QStringLiteral("MonthView1"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addStretch();
    auto *top = new QHBoxLayout(this);
    top->addWidget(List1);
    top->addLayout(buttons);
    top->addWidget(MonthView1);

    List1->addItem(QString());
    List1->addItems(ModLang::ListLanguages());

    connect(Command1, &QPushButton::clicked, this, &TestLang::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &TestLang::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &TestLang::Command3_Click);
}

void TestLang::Command1_Click()
{
    QWidget *company = ModLang::WindowByName(QStringLiteral("GesSocietes"));
    const QListWidgetItem *row = List1->currentItem();
    ModLang::SelectLanguageFile(row && row->isSelected() ? row->text() : QString());
    if (!company)
        return Openers::NotAvailable();
    ModLang::ApplyLanguage(company);
    Modal::exec(company);
    company->close();
    company->deleteLater();
}

void TestLang::Command2_Click()
{
    QList<QWidget *> forms;
    for (const QString &name : ModLang::DumpWindowNames())
        forms.append(ModLang::WindowByName(name));
    QString why;
    if (!ModLang::DumpTexts(forms, &why)) {
        qWarning("language dump %s not written: %s", qPrintable(ModLang::DumpFile()), qPrintable(why));
        Msg::MsgBox(QStringLiteral("Les textes n'ont pas été écrits dans « ") + ModLang::DumpFile() + QStringLiteral(" » : ")
                        + why + QLatin1Char('.'),
                    Msg::Exclamation, QStringLiteral("Erreur"));
        return;
    }
    Msg::MsgBox(QStringLiteral("FINI"), Msg::Ok);
}

void TestLang::Command3_Click()
{
    QWidget *urgencies = ModLang::WindowByName(QStringLiteral("GesUrgences"));
    if (!urgencies)
        return Openers::NotAvailable();
    Modal::exec(urgencies);
    urgencies->close();
    urgencies->deleteLater();
}

void TestLang::closeEvent(QCloseEvent *e)
{
    LanguageTestOpen = false;
    QWidget::closeEvent(e);
}
