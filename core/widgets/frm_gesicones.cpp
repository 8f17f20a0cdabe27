/*
 * Shows the picture files of the images folder in a modal dialog and returns the file name the
 * user picks. The shared DialogResult carries the name both ways: Choose puts the current one
 * there, FillIconList looks it up to select its row, and ListView1_DblClick overwrites it only on
 * a choice, so leaving by Quitter keeps it. The list is filled when the dialog is shown, not in
 * the constructor, and a change of current row leads to ShowPreview.
 */
#include "core/widgets/frm_gesicones.h"

#include "core/helpers/images.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int PathRole = Qt::UserRole + 1;
}

Frm_GesIcones::Frm_GesIcones(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_GesIcones"));
    setWindowTitle(QStringLiteral("Sélection d'icones"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QStringLiteral("Image")});
    ListView1->setIconSize(QSize(32, 32));
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setFixedSize(200, 200);
    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Quitter = new QPushButton(QStringLiteral("Quitter"), this);
    Quitter->setObjectName(QStringLiteral("Quitter"));
    Quitter->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(Picture1);
    right->addStretch();
    right->addWidget(Quitter, 0, Qt::AlignRight);
    auto *main = new QHBoxLayout(this);
    main->addWidget(ListView1, 1);
    main->addLayout(right);
    resize(480, 360);

    connect(ListView1, &QTreeWidget::currentItemChanged, this, &Frm_GesIcones::ShowPreview);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Frm_GesIcones::ListView1_DblClick);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
    ListView1->installEventFilter(this);
}

QString Frm_GesIcones::Choose(QWidget *owner, const QString &current)
{
    Frm_GesIcones *w = Frm_GesIconesInstance.fresh(owner);
    // Must be set before the show: showEvent fills the list, which looks for this name.
    DialogResult = current;
    Modal::exec(w);
    Frm_GesIconesInstance.release();
    return DialogResult;
}

// Width is fitted first, then height, each step scaling the other side by the same factor. A 300 x
// 600 picture in a 200 x 200 box becomes 200 x 400, then 100 x 200, and is placed at (50, 0).
QRect Frm_GesIcones::PreviewRect(const QSize &picture, const QSize &inner)
{
    if (picture.isEmpty() || inner.isEmpty())
        return QRect();
    double w = picture.width();
    double h = picture.height();
    if (w >= inner.width()) {
        h = h * inner.width() / w;
        w = inner.width();
    }
    if (h >= inner.height()) {
        w = w * inner.height() / h;
        h = inner.height();
    }
    // A very flat or narrow picture keeps at least one pixel: 1000 x 2 in a 200 x 200 box gives a
    // height of 0.4, drawn as 1.
    const int iw = qMax(1, int(w));
    const int ih = qMax(1, int(h));
    return QRect(inner.width() / 2 - iw / 2, inner.height() / 2 - ih / 2, iw, ih);
}

void Frm_GesIcones::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (Activated)
        return;
    FillIconList();
    if (LoadFailed) {
        // Closing waits for the event loop, as the dialog is still being shown at this point.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    // Set only after a successful fill, so a dialog shown again keeps its list and a failed one
    // tries anew.
    Activated = true;
}

void Frm_GesIcones::FillIconList()
{
    LoadFailed = false;
    ListView1->clear();
    ImagesFolder = Images::ImagesFolder();
    if (ImagesFolder.isEmpty()) {
        Msg::MsgBox(QStringLiteral("Vous devez aller paramétrer le répertoire image dans le menu 'Paramètres'"),
                    Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
        LoadFailed = true;
        return;
    }
    QStringList names;
    QString error;
    if (!Images::ListPictureFiles(ImagesFolder, &names, &error)) {
        Msg::MsgBox(error, Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur fichier"));
        LoadFailed = true;
        return;
    }
    for (const QString &name : names) {
        const QString path = Images::ResolveFile(ImagesFolder, name);
        QString loadError;
        const QImage icon = path.isEmpty() ? QImage() : Images::LoadPicture(path, &loadError, QSize(32, 32));
        // An unreadable file is reported and left out, and the rest still load. An empty path
        // gives a null image with no loadError, hence the message built from the name.
        if (icon.isNull()) {
            Msg::MsgBox(loadError.isEmpty() ? QStringLiteral("Fichier illisible : ") + name : loadError + QStringLiteral(" : ") + name);
            continue;
        }
        auto *it = new QTreeWidgetItem(ListView1, {name});
        it->setIcon(0, QIcon(QPixmap::fromImage(icon)));
        // The full path stays with the row for ShowPreview, while the column text is the bare name
        // handed back.
        it->setData(0, PathRole, path);
    }
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    if (!DialogResult.isEmpty()) {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = ListView1->topLevelItem(i);
            // Letter case is ignored, so a record holding LOGO.PNG finds logo.png; with no match
            // the first row stays current.
            if (it->text(0).compare(DialogResult, Qt::CaseInsensitive) == 0) {
                ListView1->setCurrentItem(it);
                ListView1->scrollToItem(it);
                break;
            }
        }
    }
    // Needed for an empty list, where no new current row calls it.
    ShowPreview();
}

void Frm_GesIcones::ShowPreview()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it) {
        Image1->clear();
        Image1->hide();
        return;
    }
    const QSize inner = Picture1->contentsRect().size();
    QString error;
    // Never decoded larger than the box: a huge photo costs no more than the preview.
    QImage img = Images::LoadPicture(it->data(0, PathRole).toString(), &error, inner);
    if (img.isNull()) {
        Image1->clear();
        Msg::MsgBox(error);
        return;
    }
    const QRect r = PreviewRect(img.deviceIndependentSize().toSize(), inner);
    Image1->setPixmap(QPixmap::fromImage(img));
    // PreviewRect counts from the inner area, the label's geometry from the frame's outer corner,
    // so the width of the border is added.
    Image1->setGeometry(r.translated(Picture1->contentsRect().topLeft()));
    Image1->show();
}

void Frm_GesIcones::ListView1_DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    // A row can be current without being selected; such a row is not a choice.
    if (!it || !it->isSelected())
        return;
    DialogResult = it->text(0);
    accept();
}

bool Frm_GesIcones::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListView1_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
