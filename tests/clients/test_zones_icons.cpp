/*
 * Drives the zone editor, the image name lookup and the icon picker as a user would, then checks
 * the widgets, the recorded messages and the qx_zones table. The modal windows block the call that
 * opens them, so a ModalDriver holding the clicks is set up before DefZones::Open or
 * Frm_GesIcones::Choose, and its lambda has to leave the window closed unless that window closes
 * by itself. The tests share process-wide state: the current user, the user management switch, the
 * colour chooser and the stored images folder. cleanup() resets the first three, and iconPicker
 * empties the last one itself.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/clients/clientsfixture.h"
#include "core/widgets/clientwidgets.h"
#include "clients/defzones.h"
#include "core/widgets/frm_gesicones.h"
#include "clients/zones.h"
#include "core/connection/registry.h"
#include "core/helpers/images.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ClientsFixture;

namespace {

QStringList rows(QTreeWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        out << l->topLevelItem(i)->text(0);
    return out;
}

// Compares the whole text of column 0, case included. Without a match the current item stays as it
// was; with equal labels the last one wins, since the loop does not stop.
void pick(QTreeWidget *l, const QString &first)
{
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(0) == first)
            l->setCurrentItem(l->topLevelItem(i));
}

// Writes straight to the table, past the editor and its rights, which gives a row that an open
// window has not read yet. zonesEditor relies on the background of 255 when it opens zone 7.
bool addZone(qint64 n, const QString &label)
{
    return insertRow(QStringLiteral("qx_zones"), {{QStringLiteral("noidzone"), n}, {QStringLiteral("libzone"), label},
                                                  {QStringLiteral("coulfond"), 255}, {QStringLiteral("coultexte"), 0}});
}

// Earlier rights are deleted first, so the three flags are all that group 1 holds afterwards. The
// caller has to have created group 1 with the user lea in it. A failing QVERIFY leaves this
// helper, not the test that called it.
void setRights(bool create, bool modify, bool remove)
{
    // The rights of a user of group 1 only.
    UserManagementOn = true;
    CurrentUserCode = QStringLiteral("lea");
    QVERIFY(exec(Db::SqlStatement("delete from qx_autgroupe")));
    QVERIFY(UsersFixture::grant(1, QStringLiteral("DEFZONES"), create, modify, remove));
}

void savePicture(const QString &path, const QColor &c, const QSize &size = QSize(8, 8))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    QVERIFY(img.save(path));
}

} // namespace

class TestZonesIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PasswordHash::SetDefaultIterations(50); }
    // Qt Test runs this after each test function and each data row, failed ones included. A
    // chooser left in place would answer the colour clicks of the next test.
    void cleanup()
    {
        flush();
        UserManagementOn = false;
        CurrentUserCode.clear();
        ClientWidgets::ColourBox::chooser() = {};
    }
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    void zonesEditor_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void zonesEditor()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        // Runs while DefZones::Open below is blocked. A check that fails here returns from the
        // lambda alone, and the test goes on after Open.
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *z = qobject_cast<DefZones *>(w);
            QVERIFY(z);
            QCOMPARE(z->ListView1->topLevelItemCount(), 0);
            // Colours are whole numbers with red in the lowest byte: 12640511 is 0xC0E0FF, so red
            // 255, green 224 and blue 192, the background found on the list row below.
            QCOMPARE(z->PicFond->value(), 12640511);
            // The first zone gets number 1; a label of blanks keeps Valider off.
            z->LibZone->setText(QStringLiteral("   "));
            QVERIFY(!z->Valider->isEnabled());
            z->LibZone->setText(QStringLiteral("  L'Île-de-France Ø "));
            ClientWidgets::ColourBox::chooser() = [](const QColor &, QWidget *) { return QColor(0, 0, 255); };
            QTest::mouseClick(z->PicTexte, Qt::LeftButton);
            QCOMPARE(z->PicTexte->value(), 0xFF0000);
            ClientWidgets::ColourBox::chooser() = [](const QColor &, QWidget *) { return QColor(); }; // cancelled
            QTest::mouseClick(z->PicFond, Qt::LeftButton);
            QCOMPARE(z->PicFond->value(), 12640511);
            z->Valider->click();
            QCOMPARE(rows(z->ListView1), QStringList{QStringLiteral("L'Île-de-France Ø")});
            QVERIFY(!QxTest::saveWindowPicture(z, QStringLiteral("defzones")).isEmpty());
            QCOMPARE(z->ListView1->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 255));
            QCOMPARE(z->ListView1->topLevelItem(0)->background(0).color(), QColor(255, 224, 192));
            // After a gap the next zone is the highest plus one.
            QVERIFY(addZone(7, QStringLiteral("Nord")));
            z->LibZone->setText(QStringLiteral("Est"));
            z->Valider->click();
            // Saving reloads the list from the table, so Nord, inserted behind the window, shows
            // up too. Rows are in label order while their numbers are 8, 1 and 7: Est took 7 + 1.
            QCOMPARE(rows(z->ListView1), (QStringList{QStringLiteral("Est"), QStringLiteral("L'Île-de-France Ø"), QStringLiteral("Nord")}));
            QCOMPARE(z->ListView1->topLevelItem(0)->text(1), QStringLiteral("8"));
            // Opening a zone and saving it rewrites the same row.
            pick(z->ListView1, QStringLiteral("Nord"));
            QTest::keyClick(z->ListView1, Qt::Key_Return);
            QCOMPARE(z->NoZone->text(), QStringLiteral("7"));
            QCOMPARE(z->LibZone->text(), QStringLiteral("Nord"));
            QCOMPARE(z->PicFond->value(), 255);
            z->LibZone->setText(QStringLiteral("Nord-Ouest"));
            z->Valider->click();
            QCOMPARE(count(Db::SqlStatement("select count(*) from qx_zones where noidzone = 7")), 1);
            QCOMPARE(text(Db::SqlStatement("select libzone from qx_zones where noidzone = 7")), QStringLiteral("Nord-Ouest"));
            // A zone deleted meanwhile: said, and the list reloaded.
            QVERIFY(exec(Db::SqlStatement("delete from qx_zones where noidzone = 8")));
            pick(z->ListView1, QStringLiteral("Est"));
            z->OpenSelectedZone();
            QCOMPARE(rec.texts().last(), QStringLiteral("Cette zone n'existe plus !"));
            QCOMPARE(rows(z->ListView1).size(), 2);
            // With the delete right, Supprimer changes nothing.
            z->Supprimer->click();
            QCOMPARE(count(Db::SqlStatement("select count(*) from qx_zones")), 2);
            QTest::keyClick(z->ListView1, Qt::Key_Escape);
        });
        DefZones::Open(nullptr);
        QCOMPARE(text(Db::SqlStatement("select libzone from qx_zones where noidzone = 1")), QStringLiteral("L'Île-de-France Ø"));
        QCOMPARE(count(Db::SqlStatement("select coultexte from qx_zones where noidzone = 1")), 0xFF0000);
        // The missing zone gave the one message; the saves and the cancelled colour said nothing.
        QCOMPARE(rec.count(), 1);
    }

    // Walks the same window twice as lea with different rights. Valider with no zone opened needs
    // the create right, OpenSelectedZone the modify right. Each half first tries what it lacks,
    // then what it has.
    void zoneRights()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(UsersFixture::addGroup(1, QStringLiteral("Bureau")));
        QVERIFY(UsersFixture::addUser(QStringLiteral("lea"), QStringLiteral("Léa"), {1}));
        QVERIFY(addZone(1, QStringLiteral("Sud")));
        QxTest::MsgRecorder rec;
        // Modify only: changes zones, cannot add one.
        setRights(false, true, false);
        {
            QxTest::ModalDriver drive([&](QWidget *w) {
                auto *z = static_cast<DefZones *>(w);
                z->LibZone->setText(QStringLiteral("Nouvelle"));
                z->Valider->click();
                QCOMPARE(rec.texts().last(), QStringLiteral("Vous n'avez pas le droit de créer des zones"));
                z->Supprimer->click();
                QCOMPARE(rec.texts().last(), QStringLiteral("Vous n'avez pas le droit de supprimer les zones"));
                pick(z->ListView1, QStringLiteral("Sud"));
                z->OpenSelectedZone();
                z->LibZone->setText(QStringLiteral("Sud-Est"));
                z->Valider->click();
                z->Quitter->click();
            });
            DefZones::Open(nullptr);
        }
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_zones")), 1);
        QCOMPARE(text(Db::SqlStatement("select libzone from qx_zones")), QStringLiteral("Sud-Est"));
        // Create only: adds zones, cannot open one.
        setRights(true, false, false);
        {
            QxTest::ModalDriver drive([&](QWidget *w) {
                auto *z = static_cast<DefZones *>(w);
                pick(z->ListView1, QStringLiteral("Sud-Est"));
                z->OpenSelectedZone();
                QCOMPARE(rec.texts().last(), QStringLiteral("Vous n'avez pas le droit de modifier les zones"));
                // The refusal comes at opening and leaves NoZone empty, so the label typed next is
                // saved as a new zone.
                QVERIFY(z->NoZone->text().isEmpty());
                z->LibZone->setText(QStringLiteral("Ouest"));
                z->Valider->click();
                // Esc in the label of a window with zones goes back a field.
                QTest::keyClick(z->LibZone, Qt::Key_Escape);
                QVERIFY(z->isVisible());
                z->Quitter->click();
            });
            DefZones::Open(nullptr);
        }
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_zones")), 2);
    }

    void zonesFromTwoStations_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Two stations save 8 zones each with number 0, which asks for a new number. Numbering starts
    // at 1, so 16 different numbers with a maximum of 16 are 1 to 16 without a gap. Two stations
    // taking the same number would show as a failure or a smaller distinct count.
    void zonesFromTwoStations()
    {
        QX_OPEN_BACKEND(true);
        const int failures = raceTwoStations(8, [](Db::Database &db, int station, int i) {
            return Zones::Save(db, 0, QStringLiteral("Z%1-%2").arg(station).arg(i), 0, 0, nullptr) == Tx::Outcome::Done;
        });
        QCOMPARE(failures, 0);
        QCOMPARE(count(Db::SqlStatement("select count(distinct noidzone) from qx_zones")), 16);
        QCOMPARE(count(Db::SqlStatement("select max(noidzone) from qx_zones")), 16);
    }

    // Names from the database or typed never reach a file outside the images folder.
    void imageNames()
    {
        const QString root = QxTest::freshDir(QStringLiteral("imgroot"));
        const QString folder = root + QStringLiteral("/images");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        savePicture(root + QStringLiteral("/secret.jpg"), Qt::black);
        savePicture(folder + QStringLiteral("/Photo.JPG"), Qt::red);
        QVERIFY(QFile::link(root + QStringLiteral("/secret.jpg"), folder + QStringLiteral("/lien.jpg")));
        // Letter case is ignored in the lookup, and the result carries the name as it is on disk,
        // which a case-sensitive file system needs.
        QCOMPARE(Images::ResolveFile(folder, QStringLiteral("photo.jpg")), folder + QStringLiteral("/Photo.JPG"));
        // Refused are a step up with either slash, an absolute path, a link leading outside, a
        // directory, an empty name and an absent file. lien.jpg is a plain name, so looking at the
        // text is not enough: the link has to be followed.
        for (const QString &bad : {QStringLiteral("../secret.jpg"), root + QStringLiteral("/secret.jpg"), QStringLiteral("..\\secret.jpg"),
                                   QStringLiteral("lien.jpg"), QStringLiteral("sub"), QStringLiteral(".."), QString(), QStringLiteral("absent.gif")})
            QVERIFY2(Images::ResolveFile(folder, bad).isEmpty(), qPrintable(bad));
        QVERIFY(Images::ResolveFile(QString(), QStringLiteral("Photo.JPG")).isEmpty());
    }

    void previewPlacement_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("placed");
        // The frame is 200 x 200. A picture that fits keeps its size and is centred: (200 - 50) /
        // 2 = 75 and (200 - 20) / 2 = 90.
        QTest::newRow("small, centred") << QSize(50, 20) << QRect(75, 90, 50, 20);
        QTest::newRow("wide, to the width") << QSize(400, 100) << QRect(0, 75, 200, 50);
        QTest::newRow("tall, to the height") << QSize(100, 400) << QRect(75, 0, 50, 200);
        // The width fits exactly but the height does not: 200 * 200 / 300 gives 133, and the 67
        // pixels left over are split as 34 on the left and 33 on the right.
        QTest::newRow("equal side reduced") << QSize(200, 300) << QRect(34, 0, 133, 200);
        QTest::newRow("empty") << QSize() << QRect();
    }
    void previewPlacement()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, placed);
        QCOMPARE(Frm_GesIcones::PreviewRect(picture, QSize(200, 200)), placed);
    }

    void iconPicker()
    {
        const QString root = QxTest::freshDir(QStringLiteral("icons"));
        const QString folder = root + QStringLiteral("/images");
        // A directory with a picture suffix, which must not appear among the files offered.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/dossier.jpg")));
        {
            // Qt reads GIF files but does not write them: a 1 x 1 GIF written by hand.
            QFile gif(folder + QStringLiteral("/b.gif"));
            QVERIFY(gif.open(QIODevice::WriteOnly));
            gif.write(QByteArray::fromHex("47494638396101000100800000ff000000000021f90401000000002c00000000010001000002024401003b"));
        }
        // At 640 x 320 the picture is wider than the frame, so the preview is reduced until it
        // fills the width, as checked below.
        savePicture(folder + QStringLiteral("/Photo.JPG"), Qt::red, QSize(640, 320));
        savePicture(folder + QStringLiteral("/c.ico"), Qt::blue, QSize(32, 32));
        QFile broken(folder + QStringLiteral("/abime.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        // A readable picture, yet its suffix is not among those offered: the list expected below
        // has the gif, the ico and the jpg.
        savePicture(folder + QStringLiteral("/notes.png"), Qt::gray);
        QxTest::MsgRecorder rec;

        // No folder set: said, and the window closes with the current name kept.
        QStringList offered;
        // One driver serves the three Choose calls. The first two have no usable folder, so
        // LoadFailed is set and the window is left to close by itself. offered holds the rows of
        // the latest window.
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *p = static_cast<Frm_GesIcones *>(w);
            offered = rows(p->ListView1);
            if (p->LoadFailed)
                return;
            QCOMPARE(p->ListView1->currentItem()->text(0), QStringLiteral("Photo.JPG")); // current name, any case
            QVERIFY(p->Image1->isVisible());
            QCOMPARE(p->Image1->geometry().width(), p->Picture1->contentsRect().width());
            QVERIFY(!QxTest::saveWindowPicture(p, QStringLiteral("frm_gesicones")).isEmpty());
            pick(p->ListView1, QStringLiteral("b.gif"));
            p->ListView1_DblClick();
        });
        QCOMPARE(Frm_GesIcones::Choose(nullptr, QStringLiteral("old.jpg")), QStringLiteral("old.jpg"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous devez aller paramétrer le répertoire image dans le menu 'Paramètres'")});

        // A folder that is set but does not exist is told as a file error, and the name passed in
        // still comes back.
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Images"), root + QStringLiteral("/absent"));
        QCOMPARE(Frm_GesIcones::Choose(nullptr, QString()), QString());
        QCOMPARE(rec.messages().last().title, QStringLiteral("Erreur fichier"));

        // The pictures of the folder, any letter case; a damaged one said once and left out.
        rec.clear();
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Images"), folder);
        QCOMPARE(Frm_GesIcones::Choose(nullptr, QStringLiteral("photo.jpg")), QStringLiteral("b.gif"));
        QCOMPARE(offered, (QStringList{QStringLiteral("b.gif"), QStringLiteral("c.ico"), QStringLiteral("Photo.JPG")}));
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.texts().first().contains(QStringLiteral("abime.jpg")));
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Images"), QString());
    }
};
QX_TEST(TestZonesIcons)
#include "test_zones_icons.moc"
