#pragma once
// A bubble attached to one control: while the pointer rests over the control it shows a
// title and a text on several lines. Settings are stored by the setters and take effect
// only at Create(), which replaces the previous bubble window by a new one. Texts are
// always shown as plain text: database content is never read as markup.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;
class QFrame;
class QLabel;

class CTooltip : public QObject {
    Q_OBJECT
public:
    CTooltip();
    ~CTooltip() override;

    bool Create();

    void setHwndParentControl(QWidget *w) { m_parent = w; }
    QWidget *HwndParentControl() const { return m_parent.data(); }
    void setStyle(qint32 s) { m_style = s; }
    qint32 Style() const { return m_style; }
    void setCentered(bool c) { m_centered = c; }
    bool Centered() const { return m_centered; }
    void setForeColor(qint32 c) { m_fore = c; }
    qint32 ForeColor() const { return m_fore; }
    void setBackColor(qint32 c) { m_back = c; }
    qint32 BackColor() const { return m_back; }
    void setTitle(const QString &t) { m_title = t; }
    QString Title() const { return m_title; }
    void setText(const QString &t) { m_text = t; }
    QString Text() const { return m_text; }
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool m) { m_multiLine = m; }
    static qint32 SystemToolTipForeColor() { return qint32(0x80000017); }
    static qint32 SystemToolTipBackColor() { return qint32(0x80000018); }

    // The bubble window built by the last Create(); null when there is none.
    QFrame *TipWindow() const { return m_tip.data(); }
    // Shows the bubble as the pointer would (tests, and the owner's tooltip event).
    void showAt(const QPoint &globalPos);
    void hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void destroyTip();

    QPointer<QWidget> m_parent;
    qint32 m_style = 0;
    bool m_centered = false;
    qint32 m_fore = qint32(0x80000017);
    qint32 m_back = qint32(0x80000018);
    QString m_title, m_text;
    bool m_multiLine = true;
    QPointer<QFrame> m_tip;
    QPointer<QLabel> m_tipTitle, m_tipText;
    QPointer<QWidget> m_watched;
    QRect m_toolRect;
};
