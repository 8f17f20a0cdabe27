#pragma once
// The notification-area icon of the tray presentation. Where the desktop has no tray
// (stock GNOME), IsAvailable() is false and the program keeps its window instead, so that
// it is never an invisible process. A single click acts as the double-click, since many
// Linux trays send only that.

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QSystemTrayIcon;
class QMenu;

namespace Tray {

// The tip field holds 64 characters with its terminating NUL: 63 of text.
constexpr int TipMaxLength = 63;
QString CutTip(const QString &title);

// The picture of the icon (the main window's Image1), drawn so that no file is needed.
QIcon DefaultIcon();
// That picture at one size in pixels: also the icon files that the install puts in the
// desktop's icon theme.
QImage IconImage(int size);

// Whether a system tray exists; tests may force the answer.
bool IsAvailable();
void SetAvailableForTests(int available); // 1 yes, 0 no, -1 ask the platform

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    void setIcon(const QIcon &icon);
    void setTip(const QString &title);   // cut to the field
    QString tip() const { return m_tip; }
    void add();                           // shows the icon
    void remove();                        // removes it
    bool isAdded() const { return m_added; }

signals:
    void doubleClicked();                 // double-click, or a single click
    void contextRequested();              // right button

private:
    void ensureIcon();
    QPointer<QSystemTrayIcon> m_icon;
    QIcon m_picture;
    QString m_tip;
    bool m_added = false;
};

} // namespace Tray
