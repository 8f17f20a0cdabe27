#include "shell/intro.h"
#include "core/helpers/general.h"
#include "core/helpers/images.h"
#include "core/helpers/readfile.h"
#include "core/connection/registry.h"
#include "core/sharedstate.h"
#include "shell/tray.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace IntroBranding {
namespace {
QString &folderSlot()
{
    static QString f;
    return f;
}
}

QString Folder()
{
    if (!folderSlot().isEmpty())
        return folderSlot();
    return QCoreApplication::applicationDirPath();
}

void SetFolder(const QString &folder) { folderSlot() = folder; }

QString DefaultLink() { return QStringLiteral("https://www.quibrix.fr"); }

int SplashDelayMs(const QString &pan)
{
    QString t = pan.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double secs = t.toDouble(&ok);
    if (!ok || secs <= 0)
        secs = 1;
    if (secs >= 5)
        secs = 5;
    return qRound(secs * 1000);
}

bool IsOpenableLink(const QString &address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

} // namespace IntroBranding

namespace {
QLabel *clickable(QLabel *l)
{
    l->setCursor(Qt::PointingHandCursor);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// Runs a function when the label is clicked.
class ClickFilter : public QObject {
public:
    ClickFilter(QLabel *l, std::function<void()> f) : QObject(l), m_f(std::move(f)) { l->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            m_f();
        return false;
    }
private:
    std::function<void()> m_f;
};
}

Intro::Intro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Intro"));
    setWindowTitle(QStringLiteral("Quibrix"));
    auto *grid = new QGridLayout(this);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Tray::DefaultIcon().pixmap(32, 32));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(Tray::DefaultIcon().pixmap(64, 64));
    Label1 = new QLabel(QStringLiteral("QUIBRIX"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Times New Roman"), 24, QFont::Bold);
    Label1->setFont(f);

    const QStringList credits = {QStringLiteral("© Quibrix"), QStringLiteral("All rights reserved"), QString()};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(credits[i], this);
        General::NameArrayElement(l, QStringLiteral("Lbl_Copyright"), i);
        Lbl_Copyright.append(l);
    }
    Label2 = clickable(new QLabel(QStringLiteral("www.quibrix.fr"), this));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = clickable(new QLabel(QStringLiteral("Site web"), this));
    Label3->setObjectName(QStringLiteral("Label3"));
    new ClickFilter(Label2, [this] { Label2_Click(); });
    new ClickFilter(Label3, [this] { Label2_Click(); });

    Quitter = new QPushButton(QStringLiteral("Quitter"), this);
    Quitter->setObjectName(QStringLiteral("Quitter"));
    connect(Quitter, &QPushButton::clicked, this, &Intro::Quitter_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &Intro::Timer1_Timer);

    grid->addWidget(Image1, 0, 0, 2, 1);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Image2, 1, 1);
    for (int i = 0; i < 3; ++i)
        grid->addWidget(Lbl_Copyright[i], 2 + i, 0, 1, 2);
    grid->addWidget(Label2, 5, 0, 1, 2);
    grid->addWidget(Label3, 6, 0);
    grid->addWidget(Quitter, 6, 1, Qt::AlignRight);

    Form_Load();
}

void Intro::Form_Load()
{
    m_activated = false;
    const QStringList v = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    auto part = [&](int i) { return i < v.size() && !v[i].isEmpty() ? v[i] : QStringLiteral("0"); };
    Lbl_Copyright[2]->setText(QStringLiteral("V ") + part(0) + QLatin1Char('.') + part(1) + QLatin1Char('.') + part(2));

    IntroLink = IntroBranding::DefaultLink();
    const QString folder = IntroBranding::Folder();
    // Read as any file of the program's folder that someone may put there: a pipe or a
    // device at the name holds nothing, and the start never waits on it.
    const QImage logo = Images::LoadPicture(folder + QStringLiteral("/logo.jpg"));
    if (!logo.isNull()) {
        Image2->setPixmap(QPixmap::fromImage(logo));
        m_logoLoaded = true;
    }
    const ReadFile::Reading txt = ReadFile::Whole(folder + QStringLiteral("/logo.txt"), 64 << 10);
    if (txt.ok()) {
        QByteArray bytes = txt.bytes;
        QTextStream in(&bytes, QIODevice::ReadOnly | QIODevice::Text);
        if (!in.atEnd())
            Lbl_Copyright[0]->setText(in.readLine().trimmed());
        if (!in.atEnd())
            Label2->setText(in.readLine().trimmed());
        if (!in.atEnd())
            IntroLink = in.readLine().trimmed();
    }
}

void Intro::Form_Activate()
{
    if (Tag.isEmpty())
        Quitter->hide();
    Timer1->stop();
    const int ms = IntroBranding::SplashDelayMs(Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan"), QStringLiteral("2")));
    if (Tag.isEmpty()) {
        Timer1->setInterval(ms);
        Timer1->start();
    }
    m_activated = true;
}

void Intro::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_activated)
        Form_Activate();
}

void Intro::closeEvent(QCloseEvent *e)
{
    IntroPanelOpen = false;
    Timer1->stop();
    QDialog::closeEvent(e);
}

void Intro::Timer1_Timer()
{
    Timer1->stop();
    close();
}

void Intro::Quitter_Click() { close(); }

void Intro::Label2_Click()
{
    if (IntroBranding::IsOpenableLink(IntroLink))
        QDesktopServices::openUrl(QUrl(IntroLink.trimmed()));
}
