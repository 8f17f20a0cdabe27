/*
 * Draws the program's icon and keeps it in the desktop's notification area. TrayIcon stores
 * picture, tip and shown state itself and creates the QSystemTrayIcon at the first add() that
 * finds a tray, so the setters work before and after that moment. Its clicks come out as two
 * signals.
 */
#include "shell/tray.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace Tray {
namespace {
// -1 leaves the question to the platform; 0 and 1 are forced answers.
int &forcedAvailability()
{
    static int v = -1;
    return v;
}
}

// The measures follow the size: at 16 pixels the corner radius is 2.88 and the letter int(11.52) =
// 11 pixels high.
QImage IconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    f.setPixelSize(int(size * 0.72));
    p.setFont(f);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("Q"));
    p.end();
    return image;
}

QIcon DefaultIcon()
{
    // Built at the first call, since a QPixmap needs the running GUI application.
    static const QIcon icon = [] {
        QIcon ic;
        for (int size : {16, 22, 32, 48, 64})
            ic.addPixmap(QPixmap::fromImage(IconImage(size)));
        return ic;
    }();
    return icon;
}

QString CutTip(const QString &title) { return title.left(TipMaxLength); }

bool IsAvailable()
{
    if (forcedAvailability() >= 0)
        return forcedAvailability() == 1;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SetAvailableForTests(int available) { forcedAvailability() = available; }

TrayIcon::TrayIcon(QObject *parent) : QObject(parent) {}

TrayIcon::~TrayIcon() { remove(); }

void TrayIcon::ensureIcon()
{
    if (m_icon)
        return;
    m_icon = new QSystemTrayIcon(this);
    m_icon->setIcon(m_picture);
    m_icon->setToolTip(m_tip);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger)
            emit doubleClicked();
        else if (r == QSystemTrayIcon::Context)
            emit contextRequested();
    });
}

void TrayIcon::setIcon(const QIcon &icon)
{
    m_picture = icon;
    if (m_icon)
        m_icon->setIcon(icon);
}

void TrayIcon::setTip(const QString &title)
{
    m_tip = CutTip(title);
    if (m_icon)
        m_icon->setToolTip(m_tip);
}

void TrayIcon::add()
{
    m_added = true;
    // The platform is asked again because a forced 1 makes IsAvailable() true even without a tray;
    // isAdded() then still tells true.
    if (!IsAvailable() || !QSystemTrayIcon::isSystemTrayAvailable())
        return; // nothing to draw on; the state is kept for the presentation logic
    ensureIcon();
    m_icon->show();
}

void TrayIcon::remove()
{
    m_added = false;
    if (m_icon)
        m_icon->hide();
}

} // namespace Tray
