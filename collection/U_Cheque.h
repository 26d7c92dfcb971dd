// The received cheques' list (caption "Cheque", program 3479): the company's cheques searched
// by key, by bank, agency, account and number, or by CMC-7 code, with the open / settled /
// overdue filter; the record query that the cheque record screen edits, with its insert
// defaults and the checks before a post; and the CMC-7 reader that fills the search.
#pragma once

#include "frame/C_EntryGrid2.h"
#include "platform/ui/StdCtrls.h"

#include <QString>
#include <QVariant>
#include <vector>

class TLeitorCheque;
class TF_Cheque_Detalhe;

class TF_Cheque : public TF_EntryGrid2 {
    ORLEX_FORM(TF_Cheque, TF_EntryGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Criterio);
    ORLEX_COMPONENT(TComboBox, Combo_Empresa);
    ORLEX_COMPONENT(TComboBox, ComboBox1);
    ORLEX_COMPONENT(TEdit, Edit1);
    ORLEX_COMPONENT(TLabel, lbBanco);
    ORLEX_COMPONENT(TLabel, lbAgencia);
    ORLEX_COMPONENT(TLabel, lbConta);
    ORLEX_COMPONENT(TLabel, lbCheque);
    ORLEX_COMPONENT(TEdit, edBanco);
    ORLEX_COMPONENT(TEdit, edAgencia);
    ORLEX_COMPONENT(TEdit, edConta);
    ORLEX_COMPONENT(TEdit, edCheque);
    ORLEX_COMPONENT(TEdit, Edit8);
    ORLEX_COMPONENT(TCheckBox, CheckBox1);
    ORLEX_COMPONENT(TCheckBox, CheckBox2);
    ORLEX_COMPONENT(TCheckBox, CheckBox3);
    ORLEX_COMPONENT(TSpeedButton, B_Pesquisa);
    ORLEX_COMPONENT(TSpeedButton, B_Porta);
    ORLEX_COMPONENT(TPanel, Led_Leitor);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);

    TQuery *Q_Grid = nullptr;   // the list
    TQuery *Q_Cheque = nullptr; // one cheque, edited by the record screen
    TUpdateSQL *UPD_Cheque = nullptr;
    TQuery *Q_Empresa = nullptr;
    TDataSource *DS_Grid = nullptr;
    TDataSource *DS_Cheque = nullptr;
    TLeitorCheque *Leitor = nullptr;
    TF_Cheque_Detalhe *F_Cheque_Detalhe = nullptr;

    int utiliza_leitor_cheque = 0;
    QString sql_anterior;  // the list query's text as designed
    QString CriterioExtra; // the criterion of the current search (SQL of the screen)

    // The company chosen in Combo_Empresa (0 when none).
    double EmpresaEscolhida() const;
    // Runs the search with the current criterion and status boxes.
    void Pesquisa();
    // Opens the record query on a cheque, with the current criterion.
    void AbreCheque(const QVariant &sequencial, const QVariant &empresa);
    // A packet of the reader or a typed line, as the reader's contract delivers it: fills the
    // criterion's fields and runs the search.
    void RecebeLeitura(const QString &pacote);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_PesquisaClick(TObject *Sender);
    void B_PortaClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void ComboBox1Change(TObject *Sender);
    void Combo_EmpresaChange(TObject *Sender);
    void CheckBoxClick(TObject *Sender);
    void CriterioExit(TObject *Sender);

    // The reader's port is left before the controls its light paints go.
    ~TF_Cheque() override;

protected:
    explicit TF_Cheque(TComponent *owner);

private:
    void PreencheEmpresas();
    void AplicaCriterio(TQuery *query);
    void AtualizaBotoes();
    void NovoCheque(TDataSet *DataSet);
    void AntesDeGravar(TDataSet *DataSet);

    // The values of the criterion's parameters, by name.
    std::vector<std::pair<QString, QVariant>> FValoresCriterio;
    QVariantList FCodigosEmpresa;
    QString FSqlCheque;
    bool FMarcando = false;
};
