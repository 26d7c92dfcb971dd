// "Conta Categoria": the ledger account (with the accounting history and the company, both
// optional) of a supplier for one entry-invoice category (ORLEX_MAT.CONTA_CATEGORIA), added or
// changed from the supplier register's "Contabilidade" tab on a query of the window's own, with
// its checks on post, saved as one piece of the open work when the window saves.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TF_Entidade2_Fornecedor_Conta_Categoria : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Fornecedor_Conta_Categoria, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1); // SEQUENCIAL_CATEGORIA_ENTRADA
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TLabel, lblCategoria);
    ORLEX_COMPONENT(TDBEdit, DBEdit2); // NUMERO_CONTA
    ORLEX_COMPONENT(TSpeedButton, SpeedButton2);
    ORLEX_COMPONENT(TLabel, lblConta);
    ORLEX_COMPONENT(TDBEdit, DBEdit3); // CODIGO_HISTORICO
    ORLEX_COMPONENT(TSpeedButton, SpeedButton3);
    ORLEX_COMPONENT(TDBText, DBText3); // DESCRICAO_HISTORICO
    ORLEX_COMPONENT(TDBEdit, DBEdit4); // CODIGO_EMPRESA
    ORLEX_COMPONENT(TSpeedButton, SpeedButton4);
    ORLEX_COMPONENT(TDBText, DBText4); // RAZAO_SOCIAL_EMPRESA

    TQuery *qryContaCategoria = nullptr;
    TUpdateSQL *usqlContaCategoria = nullptr;
    TDataSource *dsContaCategoria = nullptr;
    // Called after each successful save with the supplier (the register reopens its list).
    std::function<void(double)> AtualizaGridContabilidade;

    void PreparaDetalhe(double CFornec, double CSequencial, bool Insere);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void EditKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void SpeedButton1Click(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);

protected:
    explicit TF_Entidade2_Fornecedor_Conta_Categoria(TComponent *owner);

private:
    double FFornecedor = 0;
    bool FAtualizando = false;
    TField *Campo(const char *nome) const;
    QVariant EmpresaDaLinha() const;
    bool GravaDetalhe();
    void AtualizaEstado();
    void AntesDeGravar();
    void Escolhe(const QVariant &escolha, const char *campo, TDBEdit *edit,
                 void (TF_Entidade2_Fornecedor_Conta_Categoria::*saida)(TObject *));
};

extern TF_Entidade2_Fornecedor_Conta_Categoria *F_Entidade2_Fornecedor_Conta_Categoria;
