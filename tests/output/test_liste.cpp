/*
 * Tests the list window, which runs an SQL request, shows its rows and hands the chosen one back.
 * General::ListWindowParams is the shared state: request fills it with caption, statement and
 * columns, Liste::Pick reads it, and a choice puts the row's texts into Result. Pick blocks while
 * the window is open, so a Drive passed to a ModalDriver records the rows and works the window
 * from inside. The tests cover display texts, choosing and cancelling, failures, images, sorting
 * and the printed table.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/shell/test_users_fixture.h"
#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/helpers/pictures.h"
#include "core/sharedstate.h"
#include "output/apercu.h"
#include "output/liste.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>

using General::ListWindowParams;

namespace {

// The second call names deferred deletions, because sendPostedEvents without a type may leave
// objects given to deleteLater for a later event loop.
void flush() { QCoreApplication::sendPostedEvents(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A request of n used columns (title, kind, width), icon 3.
void request(const QString &caption, const Db::SqlStatement &sql, const QList<std::tuple<QString, QString, int>> &cols)
{
    // Starting from a new setup keeps columns of an earlier request from showing up in this one. A
    // test that presets Result has to do so after calling request.
    ListWindowParams = General::NewListWindowSetup();
    ListWindowParams.Caption = caption;
    ListWindowParams.Sql = sql;
    for (int i = 0; i < cols.size(); ++i) {
        ListWindowParams.Used[i] = true;
        ListWindowParams.Title[i] = std::get<0>(cols[i]);
        ListWindowParams.Kind[i] = std::get<1>(cols[i]);
        ListWindowParams.Width[i] = std::get<2>(cols[i]);
    }
    ListWindowParams.Icon = 3;
}

// Works the next list window: records its rows (all columns), then runs act on it.
struct Drive {
    // This may be left empty to record the rows alone. It runs after the recording, so rows and
    // images show the list as it was before the action.
    std::function<void(Liste *)> act;
    QList<QStringList> rows;
    QList<int> images;
    bool shown = false;
    QString preview; // the title and rows of a preview opened from the list
    void operator()(QWidget *w)
    {
        // Printing from the list opens a preview, which reaches the same driver. Its title and row
        // count are noted and the function returns before it touches rows and images, so the
        // record of the list survives.
        if (auto *p = qobject_cast<apercu *>(w)) {
            preview = p->windowTitle() + QLatin1Char('|') + QString::number(p->Tableau.rows());
            return;
        }
        shown = true;
        auto *l = qobject_cast<Liste *>(w);
        QVERIFY(l);
        rows.clear();
        images.clear();
        for (int r = 0; r < l->ListView1->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < l->ListView1->columnCount(); ++c)
                cells << l->ListView1->topLevelItem(r)->text(c);
            rows << cells;
            // The image number is stored one role above the row key, so images can be compared by
            // number without looking at pixels.
            images << l->ListView1->topLevelItem(r)->data(0, Qt::UserRole + 1).toInt();
        }
        if (act)
            act(l);
    }
};

void selectRow(Liste *l, int r)
{
    l->ListView1->setCurrentItem(l->ListView1->topLevelItem(r));
}

// The conversion to one format matters because images of different formats do not compare equal
// even when they look the same.
QImage iconImage(const QTreeWidgetItem *it) { return it->icon(0).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

bool addClient(qint64 id, int kind, const QString &name, int civility, const QString &last, const QString &first, const QString &icon)
{
    // Kind 0 is a company, shown by libsoc; kind 1 is a person, shown by title and contact name. A
    // text of "/" stands for an empty field.
    return UsersFixture::insertRow(QStringLiteral("qx_societes"),
                                   {{QStringLiteral("noidsoc"), id}, {QStringLiteral("typesoc"), kind}, {QStringLiteral("libsoc"), name},
                                    {QStringLiteral("sexecont"), civility}, {QStringLiteral("nomcont"), last},
                                    {QStringLiteral("prenomcont"), first}, {QStringLiteral("nomico"), icon}});
}

} // namespace

class TestListe : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { flush(); }
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    void displayKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // For the kinds L, R and C a lone "/" means empty and is not shown. The double "//"
        // further down is ordinary text and stays.
        QTest::newRow("L marker") << "L" << "/" << "";
        QTest::newRow("R marker") << "R" << "/" << "";
        QTest::newRow("C marker") << "C" << "/" << "";
        QTest::newRow("L double marker") << "L" << "//" << "//";
        QTest::newRow("I digits") << "I" << "n° 12-3" << "123";
        QTest::newRow("M decimals") << "M" << "12.5" << "12,50";
        QTest::newRow("D stored") << "D" << "2026-03-05 00:00:00" << "05/03/2026";
        // The stored value is encoded here with Codage::EncodeText, and the star kind has to
        // decode it for display.
        QTest::newRow("star") << "*" << Codage::EncodeText(QStringLiteral("Bureau Ø")) << "Bureau Ø";
        QTest::newRow("special kept") << "SPECLI" << "/" << "/";
        QTest::newRow("other kind") << "X" << "/" << "/";
    }
    void displayKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        // The expected texts depend on a decimal comma, so the separator and the locale are set
        // for this check. The default locale goes back to C afterwards, as it holds for the whole
        // process.
        DecimalSeparator = QStringLiteral(",");
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(ListWindow::DisplayText(kind, value), shown);
        QLocale::setDefault(QLocale::c());
    }

    // A key column of width 0 is hidden and still handed back; Enter chooses, Esc and
    // "Quitter" leave nothing chosen; typed codes to exclude are bound, never spliced.
    void choiceAndKeyColumn_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void choiceAndKeyColumn()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(UsersFixture::insertRow(QStringLiteral("qx_services"), {{QStringLiteral("code"), QStringLiteral("AT")}, {QStringLiteral("libelle"), QStringLiteral("Atelier")}}));
        QVERIFY(UsersFixture::insertRow(QStringLiteral("qx_services"), {{QStringLiteral("code"), QStringLiteral("O'B")}, {QStringLiteral("libelle"), QStringLiteral("O'Brien 中")}}));
        QVERIFY(UsersFixture::insertRow(QStringLiteral("qx_services"), {{QStringLiteral("code"), QStringLiteral("ZZ")}, {QStringLiteral("libelle"), QStringLiteral("Zone")}}));
        QxTest::MsgRecorder rec;
        // The second excluded code contains quotes and a parenthesis that would alter the
        // condition if they became part of the SQL text. As a value it matches no row, so ZZ alone
        // is missing from the result. The code O'B checks a quote in stored data.
        Db::SqlStatement sql("select libelle, code from qx_services where code not in ");
        sql.inList(QStringList{QStringLiteral("ZZ"), QStringLiteral("x') or ('1'='1")}).sql(QStringLiteral(" order by libelle"));
        request(QStringLiteral("Liste des Services"), sql, {{"Libellé", "L", 3500}, {"Code", "L", 0}});

        Drive d;
        d.act = [](Liste *l) {
            QCOMPARE(l->windowTitle(), QStringLiteral("Liste des Services"));
            QCOMPARE(l->ColumnCount, 2);
            QVERIFY(!l->ListView1->isColumnHidden(0));
            QVERIFY(l->ListView1->isColumnHidden(1));
            // The key of a row is the letter C and its number counted from 1, so the row at index
            // 1 has C2.
            QCOMPARE(l->ListView1->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("C2"));
            selectRow(l, 1);
            QTest::keyClick(l->ListView1, Qt::Key_Return);
        };
        {
            // std::ref is needed because the rows are read from d afterwards; a copy inside the
            // driver would keep them to itself. The braces end this driver before the next one is
            // made.
            QxTest::ModalDriver drive(std::ref(d));
            QVERIFY(Liste::Pick(nullptr));
        }
        QCOMPARE(d.rows, (QList<QStringList>{{QStringLiteral("Atelier"), QStringLiteral("AT")}, {QStringLiteral("O'Brien 中"), QStringLiteral("O'B")}}));
        QCOMPARE(ListWindowParams.Result[0], QStringLiteral("O'Brien 中"));
        QCOMPARE(ListWindowParams.Result[1], QStringLiteral("O'B"));

        // The three ways out are Esc, the Command2 button and closing the window. A row is
        // selected each time, so the test shows that selecting is not yet choosing: Pick returns
        // false and Result keeps the text put there beforehand.
        for (int way = 0; way < 3; ++way) {
            request(QStringLiteral("Liste"), Db::SqlStatement("select libelle, code from qx_services"), {{"Libellé", "L", 3500}, {"Code", "L", 0}});
            ListWindowParams.Result[0] = QStringLiteral("avant");
            Drive esc;
            esc.act = [way](Liste *l) {
                selectRow(l, 0);
                if (way == 0)
                    QTest::keyClick(l->ListView1, Qt::Key_Escape);
                else if (way == 1)
                    l->Command2->click();
                else
                    l->close();
            };
            QxTest::ModalDriver drive(std::ref(esc));
            QVERIFY(!Liste::Pick(nullptr));
            QCOMPARE(ListWindowParams.Result[0], QStringLiteral("avant"));
        }
        QCOMPARE(rec.count(), 0);
    }

    void emptyRequestAndFailures_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void emptyRequestAndFailures()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        Drive d;
        d.act = [](Liste *l) { QVERIFY(l->LoadFailed); };
        // One driver serves the three requests below. Should a list window come up for one of
        // them, it must already have LoadFailed set.
        QxTest::ModalDriver drive(std::ref(d));

        // A blank statement ends quietly, with no window and no message, unlike a query without
        // rows, which tells the user so.
        request(QStringLiteral("Vide"), Db::SqlStatement(), {{"A", "L", 1500}});
        QVERIFY(!Liste::Pick(nullptr));
        QVERIFY(!d.shown);
        QCOMPARE(rec.count(), 0);

        request(QStringLiteral("Rien"), Db::SqlStatement("select code from qx_services where 1 = 0"), {{"A", "L", 1500}});
        QVERIFY(!Liste::Pick(nullptr));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Aucune réponse à votre demande")});
        QCOMPARE(rec.messages().last().title, QStringLiteral("Désolé"));
        QCOMPARE(rec.messages().last().icon, int(Msg::Information));

        request(QStringLiteral("Faux"), Db::SqlStatement("select code from qx_pas_de_table"), {{"A", "L", 1500}});
        QVERIFY(!Liste::Pick(nullptr));
        QVERIFY(rec.texts().last().startsWith(QStringLiteral("Erreur lors de la lecture\rMessage : ")));
        QCOMPARE(rec.messages().last().title, QStringLiteral("Erreur de lecture"));
        QCOMPARE(rec.messages().last().icon, int(Msg::Critical));
        // The failed query must not leave its error on the shared connection, where later code
        // would take it for its own.
        QVERIFY(!SharedDatabase->hasError());
    }

    // Client, resource and recipient rows: texts, images, pictures from the folder.
    void specialRows()
    {
        QVERIFY(QxTest::openFreshSqlite());
        const QString folder = QxTest::freshDir(QStringLiteral("images"));
        QImage red(32, 32, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(folder + QStringLiteral("/photo.jpg"), "JPG"));
        // The folder of the pictures comes from the registry, so it is written before the list is
        // filled.
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Images"), folder);
        // Civility 1 takes its title from this table, which gives Mme Dupont below.
        Civilities[0][1] = QStringLiteral("Mme");

        QVERIFY(addClient(1, 0, QStringLiteral("Acme"), 0, QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("PHOTO.JPG")));
        QVERIFY(addClient(2, 1, QStringLiteral("/"), 1, QStringLiteral("Dupont"), QStringLiteral("/"), QStringLiteral("photo.jpg")));
        QVERIFY(addClient(3, 1, QStringLiteral("/"), 5, QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("absent.gif")));
        QVERIFY(addClient(4, 1, QStringLiteral("/"), 2, QStringLiteral("Martin"), QStringLiteral("Léa"), QStringLiteral("../photo.jpg")));
        request(QStringLiteral("Liste des Sociétés/Particuliers"),
                Db::SqlStatement("select libsoc, noidsoc, typesoc, sexecont, nomcont, prenomcont, nomico from qx_societes order by noidsoc"),
                {{"Libellé", "SPECLI", 3500}, {"NoID", "L", 0}, {"Type", "L", 0}, {"sexe", "L", 0}, {"nom", "L", 0}, {"prenom", "L", 0}, {"nomico", "L", 0}});
        Drive d;
        QList<QImage> icons;
        // The icons are taken while the window is open, because its items are gone once Pick has
        // returned. The list grows with each run, so it must be cleared before its indexes are
        // used again.
        d.act = [&icons](Liste *l) {
            for (int r = 0; r < l->ListView1->topLevelItemCount(); ++r)
                icons << iconImage(l->ListView1->topLevelItem(r));
            QTest::keyClick(l->ListView1, Qt::Key_Escape);
        };
        {
            QxTest::ModalDriver drive(std::ref(d));
            Liste::Pick(nullptr);
        }
        QCOMPARE(d.rows.size(), 4);
        QCOMPARE(d.rows[0][0], QStringLiteral("Acme"));
        QCOMPARE(d.rows[1][0], QStringLiteral("Mme Dupont"));
        QCOMPARE(d.rows[2][0], QStringLiteral("Mr ???"));
        QCOMPARE(d.rows[3][0], QStringLiteral("Mle Martin Léa"));
        QCOMPARE(d.rows[1][5], QString()); // a "/" of kind L shows empty
        // The company has image 11. For persons the civility decides: 1 gives 9, 2 gives 10, and
        // the unknown 5 gives 8, the image that goes with Mr. The icon 3 set by request is not
        // used for this kind.
        QCOMPARE(d.images, (QList<int>{11, 9, 8, 10}));
        // The same file named in two letter cases shows on both rows; a missing file and a
        // name that leaves the folder keep the built-in image.
        auto isRed = [](const QImage &i) { const QColor c = i.pixelColor(16, 16); return c.red() > 240 && c.green() < 16 && c.blue() < 16; };
        // JPEG loses some precision, so the pixel in the middle is tested for nearly pure red and
        // not for the exact colour.
        QVERIFY(isRed(icons[0]));
        QVERIFY(isRed(icons[1]));
        QCOMPARE(icons[2], Liste::BuiltInImage(8).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(icons[3], Liste::BuiltInImage(10).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));

        // Without a folder, no picture is read.
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Images"), QString());
        // The request is still in ListWindowParams after the cancelled list, so Pick can run again
        // without a new one. Only the folder has changed, and the first row now falls back to
        // image 11.
        icons.clear();
        {
            QxTest::ModalDriver drive(std::ref(d));
            Liste::Pick(nullptr);
        }
        QCOMPARE(icons[0], Liste::BuiltInImage(11).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));

        // Groups and users, resources by type.
        request(QStringLiteral("Liste des Groupes"),
                Db::SqlStatement("select 'GROUPE', 'g', 1 union all select 'UTILISATEUR', 'u', 2 union all select 'utile', 'x', 3"),
                {{"Type", "SPEGROUPE", 2000}, {"Libellé", "L", 3500}, {"No", "L", 0}});
        {
            // GROUPE gets image 5 and UTILISATEUR image 4. The word utile begins like the second
            // but is not equal to it, so it is treated like a group.
            QxTest::ModalDriver drive(std::ref(d));
            Liste::Pick(nullptr);
        }
        QCOMPARE(d.images, (QList<int>{5, 4, 5}));
        request(QStringLiteral("Liste des Ressources"),
                Db::SqlStatement("select 'Marie', 1, 0, '/' union all select 'Camion', 2, 1, '/' union all select 'A définir', 3, 2, '/'"),
                {{"Libellé", "SPERESS", 3500}, {"No", "L", 0}, {"T", "L", 0}, {"I", "L", 0}});
        {
            QxTest::ModalDriver drive(std::ref(d));
            Liste::Pick(nullptr);
        }
        // The third column decides here: type 0 gives image 7, type 1 gives 6 and type 2 gives 2.
        QCOMPARE(d.images, (QList<int>{7, 6, 2}));
    }

    // Sorting by header, each column its own direction, and the printed table follows it.
    void sortAndPrintTable()
    {
        QVERIFY(QxTest::openFreshSqlite());
        request(QStringLiteral("Tri"),
                Db::SqlStatement("select 'b', '10', 'k1' union all select 'a', '9', 'k2' union all select 'c', '2', 'k3'"),
                {{"Nom", "L", 1500}, {"Nombre", "R", 1200}, {"Cle", "I", 0}});
        Drive d;
        QStringList order;
        Preview::Tableau table;
        d.act = [&](Liste *l) {
            auto col = [l](int c) {
                QStringList out;
                for (int r = 0; r < l->ListView1->topLevelItemCount(); ++r)
                    out << l->ListView1->topLevelItem(r)->text(c);
                return out;
            };
            // Emitting the header's signal has the same effect as a click on the column. The first
            // click sorts upwards and the second downwards, which gives abc and then cba.
            l->ListView1->header()->sectionClicked(0);
            order << col(0).join(QString());
            l->ListView1->header()->sectionClicked(0);
            order << col(0).join(QString());
            // Column 1 starts upwards although column 0 was last sorted downwards, so the
            // direction is not shared. The values are compared as texts, where 10 comes first.
            l->ListView1->header()->sectionClicked(1); // texts: "10" < "2" < "9"
            order << col(1).join(QLatin1Char(' '));
            // The table is built after the last sort, so its first data row is the one with 10,
            // whose name is b.
            table = l->printTable();
            l->Command1->click();
            QVERIFY(l->isVisible()); // the list stays, not filled again
            QCOMPARE(l->ListView1->topLevelItemCount(), 3);
            l->Command2->click();
        };
        {
            QxTest::ModalDriver drive(std::ref(d));
            Liste::Pick(nullptr);
        }
        QCOMPARE(order, (QStringList{QStringLiteral("abc"), QStringLiteral("cba"), QStringLiteral("10 2 9")}));
        // The preview counts 4 rows because the heading is a row of the table beside the three
        // data rows.
        QCOMPARE(d.preview, QStringLiteral("Tri|4"));
        auto row = [&table](int r) {
            QStringList cells;
            for (int c = 0; c < table.cols(); ++c)
                cells << table.text(r, c);
            return cells;
        };
        QCOMPARE(table.rows(), 4);
        QCOMPARE(row(0), (QStringList{QStringLiteral("Nom|B"), QStringLiteral("Nombre|B"), QStringLiteral("Cle|B")}));
        QCOMPARE(row(1), (QStringList{QStringLiteral("b"), QStringLiteral("10|R"), QStringLiteral("1|R")}));
        // The hidden key column stays in the printed table with width 0, so the column numbers are
        // the same as in the list.
        QCOMPARE((QVector<int>{table.colWidth(0), table.colWidth(1), table.colWidth(2)}), (QVector<int>{1500, 1200, 0}));
        // The first column never carries "|R".
        const Preview::Tableau right = ListWindow::BuildPrintTable({QStringLiteral("N")}, {QStringLiteral("R")}, {900}, {{QStringLiteral("5")}});
        // Kind R is given to column 0 here, and the 5 still comes out without a mark. Row 1 is
        // read because row 0 is the heading.
        QCOMPARE(right.text(1, 0), QStringLiteral("5"));
    }

    void pictureOfTheWindow()
    {
        QVERIFY(QxTest::openFreshSqlite());
        request(QStringLiteral("Liste des Compétences"),
                Db::SqlStatement("select 'Électricité', 'Câblage des armoires', 1 union all select 'Mécanique', 'Soudure', 2"),
                {{"Domaine", "L", 2500}, {"Libellé", "L", 3500}, {"Noid", "L", 0}});
        Drive d;
        // The picture is taken before Command2 closes the window, and an empty result from
        // saveWindowPicture counts as a failure.
        d.act = [](Liste *l) {
            QVERIFY(!QxTest::saveWindowPicture(l, QStringLiteral("liste")).isEmpty());
            l->Command2->click();
        };
        QxTest::ModalDriver drive(std::ref(d));
        Liste::Pick(nullptr);
    }
};
QX_TEST(TestListe)

#include "test_liste.moc"
