#pragma once
// The two statistics windows: per resource (Frm_Histo) and per client (Frm_HistoClient), one
// behaviour with an entity switch. The user sets the criteria, runs the chosen report into the
// result list while a gauge shows the progress (the run can be abandoned), and prints the list
// through the table preview. Opened modally; an opener may preset one entity:
//
//   auto *w = new Frm_Histo(owner);
//   w->NoRessource->setText("12");       // the one resource to report on
//   w->LblRessource->setText("R12");     // added to the caption
//   Modal::exec(w);

#include "core/helpers/coderows.h"
#include "statistics/reportengine.h"
#include "statistics/statisticslayout.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The drawing area of the progress gauge: one line per unit of its width.
class GaugeArea : public QWidget {
public:
    explicit GaugeArea(QWidget *parent = nullptr);
    void clear();
    void drawLine(int x, const QColor &colour);
    QColor colourAt(int x) const;   // tests
protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
private:
    QImage m_image;
};

class StatisticsWindow : public QWidget {
    Q_OBJECT
public:
    StatisticsWindow(Statistics::Entity entity, QWidget *parent);
    Statistics::Entity entity() const { return m_entity; }

    // --- Controls --------------------------------------------------------------------------
    QGroupBox *Frm_Haut[3] = {};
    QLabel *Lbl_Haut[10] = {};
    QComboBox *EtatTache = nullptr, *TypeDate = nullptr, *TypeEtat = nullptr;
    QComboBox *LibProjet = nullptr, *CodeProjet = nullptr;
    QLineEdit *DtDeb = nullptr, *DtFin = nullptr, *CommentLike = nullptr;
    QPushButton *Valider = nullptr, *Imprimer = nullptr, *Abandonner = nullptr, *Quitter = nullptr;
    QTreeWidget *ListView1 = nullptr, *ListView2 = nullptr;
    QFrame *picattente = nullptr;
    QPushButton *abatrait = nullptr;
    GaugeArea *geauge = nullptr;
    QLabel *Labeletat = nullptr, *LblGeauge = nullptr;
    // The entity choice list (an image combo counted from 1) and its hidden codes.
    QComboBox *EntityList = nullptr, *EntityCodes = nullptr;
    // The opener's preset: the entity's number and the text added to the caption.
    QLabel *PresetNumber = nullptr, *PresetText = nullptr;

    // --- Window state ------------------------------------------------------------------
    bool FenetreActivee = false;
    bool EnChargement = false;
    bool DemandeArret = false;
    bool TraitementEnCours = false;
    int IndexChoix = 0;
    int PositionJauge = 0;
    Periodicity::WorkingDays WorkingDays = Periodicity::DefaultWorkingDays();

    // --- Handlers, callable as the events call them -------------------------------------
    void Form_Activate();
    void Valider_Click();
    void abatrait_Click();
    void Abandonner_Click();
    void Imprimer_Click();
    void Quitter_Click() { close(); }
    void TypeEtat_Click();
    void TypeDate_Click();
    void EntityList_Click();
    void EntityList_TypeAhead(QChar c);
    void EntityList_Validate();
    void InitFilters();
    void SetCriteriaEnabled(bool enabled);
    void DrawGradientGauge(double from, double to);
    void ClearGauge(); // blank, its next line shown at once
    bool LoadWorkingHours();
    bool LoadProjects();
    // LoadResourceChoices / LoadClientChoices.
    virtual bool LoadEntityChoices() = 0;

    // The criteria of a run, as the controls hold them.
    Statistics::Criteria criteria() const;
    // The result list's columns as they stand (widths the user gave included), in twips.
    QVector<Statistics::ListColumn> shownColumns() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    // The group filters and their loaders, run in order by the filter initialisation.
    virtual QList<std::function<bool()>> filterLoaders() = 0;
    // The texts of the chosen filters named in a print title, in the window's order.
    virtual QStringList printFilterPieces() const = 0;
    // The criteria controls that the criteria switch turns on and off.
    virtual QList<QWidget *> criteriaControls() const = 0;
    // The company chosen in the client window; empty for none.
    virtual QString chosenCompany() const { return QString(); }

    // Fills a group or project list and its hidden codes; keeps the chosen code.
    struct CodeListLoad {
        QComboBox *visible, *codes;
        QString sql;
        QString firstShown, firstCode;
        bool clickAfter;          // once the window is set up, the chosen group rebuilds the entity list
        QString openMessage, rowMessage, title;
    };
    bool loadCodeList(const CodeListLoad &load);
    // A group was chosen: the entity list is rebuilt (nothing while the lists are filled).
    void groupChosen();
    // A loader failed: the window closes, at once when it is set up, else at the end of its
    // first activation.
    void loaderFailed();
    // The combo's chosen code when its position is above 0, else empty.
    static QString chosenCode(const QComboBox *visible, const QComboBox *codes);
    // The same with the rank of its row among equal codes (a list whose statement reads it
    // third), as CodeRows::Filter takes it.
    static CodeRows::Chosen chosenRow(const QComboBox *visible, const QComboBox *codes);
    // Restores a remembered code in an entity list, setting IndexChoix.
    void restoreEntity(const QString &code);
    void addEntityItem(const QIcon &icon, const QString &label, const QString &code);

    void buildWindow(const QList<QWidget *> &entityRow, const QList<int> &entityLabels);
    QComboBox *comboBox(const char *name, QWidget *parent);
    QComboBox *hiddenList(const char *name, QWidget *parent);

    bool m_unloaded = false;
    Statistics::ResultList m_results;   // the rows shown, as the builders wrote them
    QElapsedTimer m_gaugeEvents;        // since the gauge last let window events run
    int m_eventsLine = -1;              // the gauge line they last ran at

private:
    void applyLayout(const Statistics::ReportLayout &layout);
    void fillResults(Statistics::ResultList &&rows);
    int twipsToPixels(int twips) const;
    int pixelsToTwips(int pixels) const;

    Statistics::Entity m_entity;
    QSize m_designSize;
};

class Frm_Histo : public StatisticsWindow {
    Q_OBJECT
public:
    explicit Frm_Histo(QWidget *parent = nullptr);
    QComboBox *LibEquipe = nullptr, *CodeEquipe = nullptr, *LibService = nullptr, *CodeService = nullptr;
    QComboBox *&LibRessource = EntityList, *&CodeRessource = EntityCodes;
    QLabel *&NoRessource = PresetNumber, *&LblRessource = PresetText;

    bool LoadTeams();
    bool LoadServices();
    bool LoadResourceChoices() { return LoadEntityChoices(); }
    bool LoadEntityChoices() override;

protected:
    QList<std::function<bool()>> filterLoaders() override;
    QStringList printFilterPieces() const override;
    QList<QWidget *> criteriaControls() const override;
};

class Frm_HistoClient : public StatisticsWindow {
    Q_OBJECT
public:
    explicit Frm_HistoClient(QWidget *parent = nullptr);
    QComboBox *LibSecteur = nullptr, *CodeSecteur = nullptr, *Entreprise = nullptr;
    QComboBox *&LibClient = EntityList, *&CodeClient = EntityCodes;
    QLabel *&NoClient = PresetNumber, *&LblClient = PresetText;

    bool LoadSectors();
    bool LoadClientChoices() { return LoadEntityChoices(); }
    bool LoadEntityChoices() override;

protected:
    QList<std::function<bool()>> filterLoaders() override;
    QStringList printFilterPieces() const override;
    QList<QWidget *> criteriaControls() const override;
    QString chosenCompany() const override;
};

namespace StatisticsWindows {
// Hands the statistics of one resource and of one client to the cards below, which open them
// through the openers (the board, above, opens the two windows itself).
void RegisterOpeners();
}
