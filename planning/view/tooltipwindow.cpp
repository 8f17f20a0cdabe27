/*
 * Shows a custom frameless bubble in place of Qt's own tooltip for an owner widget. Create()
 * builds the hidden bubble from the current title, text and colours, then installs an event filter
 * on the owner. From then on the owner's events drive showAt() and hide(), until destroyTip()
 * detaches the filter and deletes the bubble.
 */
#include "planning/view/tooltipwindow.h"
#include "core/helpers/boardsettings.h"

#include <QEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

CTooltip::CTooltip() = default;

CTooltip::~CTooltip() { destroyTip(); }

void CTooltip::destroyTip()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    if (m_tip)
        delete m_tip.data();
    m_tip = nullptr;
}

bool CTooltip::Create()
{
    destroyTip();
    // Having no owner counts as success, but leaves no bubble, so showAt() and hide() do nothing.
    if (!m_parent)
        return true;
    // The frame has no parent widget to delete it, so destroyTip() must.
    auto *tip = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setObjectName(QStringLiteral("TipWindow"));
    tip->setFrameShape(QFrame::Box);
    tip->setAttribute(Qt::WA_ShowWithoutActivating);
    auto *lay = new QVBoxLayout(tip);
    lay->setContentsMargins(6, 4, 6, 4);
    lay->setSpacing(2);
    auto *title = new QLabel(tip);
    title->setObjectName(QStringLiteral("TipTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setText(m_title);
    title->setVisible(!m_title.isEmpty());
    auto *text = new QLabel(tip);
    text->setObjectName(QStringLiteral("TipText"));
    text->setTextFormat(Qt::PlainText);
    // Line breaks are kept and nothing else breaks a line.
    QString t = m_text;
    // This must precede the single-line replacement: "a\r\nb" then ends as "a b", with no stray
    // carriage return.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!m_multiLine)
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text->setText(t);
    text->setWordWrap(false);
    lay->addWidget(title);
    lay->addWidget(text);
    QPalette pal = tip->palette();
    const QColor back = Board::colourFromLong(m_back, pal), fore = Board::colourFromLong(m_fore, pal);
    const QColor sysBack = pal.color(QPalette::ToolTipBase), sysFore = pal.color(QPalette::ToolTipText);
    // The raw stored value is compared, so the default setting takes the palette's tooltip colour
    // instead of the converted one.
    pal.setColor(QPalette::Window, m_back == SystemToolTipBackColor() ? sysBack : back);
    pal.setColor(QPalette::WindowText, m_fore == SystemToolTipForeColor() ? sysFore : fore);
    tip->setPalette(pal);
    tip->setAutoFillBackground(true);
    m_tip = tip;
    m_tipTitle = title;
    m_tipText = text;
    // The bubble reacts over the owner's area as it is now.
    m_toolRect = m_parent->rect();
    m_watched = m_parent;
    m_parent->installEventFilter(this);
    m_parent->setAttribute(Qt::WA_AlwaysShowToolTips);
    return true;
}

void CTooltip::showAt(const QPoint &globalPos)
{
    // A title without text shows nothing.
    if (!m_tip || (m_text.isEmpty() && m_title.isEmpty()) || m_text.isEmpty())
        return;
    // The centring below needs the final width.
    m_tip->adjustSize();
    QPoint at = globalPos + QPoint(12, 16);
    // Centred placement ignores the cursor: for an owner 200 wide and a bubble 80 wide, x is 100 -
    // 40 = 60, at the owner's bottom edge.
    if (m_centered && m_watched)
        at = m_watched->mapToGlobal(QPoint(m_watched->width() / 2 - m_tip->width() / 2, m_watched->height()));
    m_tip->move(at);
    m_tip->show();
    m_tip->raise();
}

void CTooltip::hide()
{
    if (m_tip)
        m_tip->hide();
}

bool CTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched) {
        if (event->type() == QEvent::ToolTip) {
            auto *he = static_cast<QHelpEvent *>(event);
            if (m_toolRect.contains(he->pos()))
                showAt(he->globalPos());
            // Consumed even outside the rectangle, so the owner's standard tooltip handling never
            // runs.
            return true;
        }
        // These events only hide the bubble and still reach the owner.
        if (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Hide)
            hide();
    }
    return QObject::eventFilter(watched, event);
}
