#pragma once
// The code-table editor: every code of one small table (code, label), a new code or a new
// label for an existing one, and a code handed back to the opener by a double-click.
// Opened modally through Open(), whose table name must be one of CodeTables::KnownTables().

#include "core/helpers/listwrite.h"
#include "core/widgets/cataloguewindow.h"
#include <QDialog>

class QLineEdit;

class SaisTables : public QDialog, public CatalogueWindow {
    Q_OBJECT
public:
    explicit SaisTables(QWidget *parent = nullptr);

    // The calling contract: DialogResult emptied, the table in Tag, a modal show over
    // owner, the instance released. Returns DialogResult: the code double-clicked, or empty.
    static QString Open(QWidget *owner, const QString &table);

    QString Tag;          // the table name, set by the opener before the show
    QString TableName;    // copied from Tag at the first activation
    bool LoadFailed = false;

    // ListView1's columns: "Code", "Libellé".
    QLineEdit *code = nullptr;
    QLineEdit *libelle = nullptr;
    // The label as the entry read it for the code ReadCode (empty: a code not found), what
    // Valider compares with; another code typed since is a new one.
    ListWrite::Rows ReadEntry;
    QString ReadEntryCode;

    void LoadCodeTable();
    void ReadCode();
    void SaveCode();
    void UpdateValidateButton();

    void ListView1_Click();             // a click or Enter in the list: the code in the entry
    void ListView1_DblClick();          // the code handed back
    void Valider_Click() override { SaveCode(); }
    void ResetForm() override { LoadCodeTable(); }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void codeLeft();
};

inline WindowRef<SaisTables> SaisTablesInstance;
