#pragma once
// The cost and income items window: the items of one type (its mode, in Tag: "1" costs,
// "0" income) and one entry for an item's label and unit amount. Opened modally (Open) by
// the task window's cost and income tabs; it hands nothing back. Items are never deleted:
// task cost lines refer to them by number.

#include "core/helpers/listwrite.h"
#include "core/widgets/cataloguewindow.h"
#include <QDialog>

class QLabel;
class QLineEdit;

class GesCouts : public QDialog, public CatalogueWindow {
    Q_OBJECT
public:
    explicit GesCouts(QWidget *parent = nullptr);

    // Shows a fresh window for the mode ("1" or "0") modally over owner and releases it.
    static void Open(QWidget *owner, const QString &mode);

    QString Tag;                         // the mode, set by the opener before the show
    // ListView1's columns: "Type", "Libellé", "Montant", "NoId" (hidden).
    QLineEdit *LibCout = nullptr;
    QLineEdit *MtCout = nullptr;
    QLabel *RgCout = nullptr;            // hidden: the item being edited, empty for a new one
    QLabel *Image1 = nullptr;            // the mode's picture

    bool CloseRequested = false;
    // The item as the entry read it, what Valider compares with.
    ListWrite::Rows ReadEntry;

    int Mode() const;                    // 0 income, 1 costs
    void ResetForm() override;
    bool FillCostItemList();
    bool LoadCostItem();
    bool SaveCostItem();
    void UpdateValidateButton();
    void NormaliseAmount();              // the amount box is left
    void Valider_Click() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

inline WindowRef<GesCouts> GesCoutsInstance;
