// "Detalhes Recebimento Título": one settlement line edited in place on the current row of the
// caller's work-row list (gross and net value, increments and discounts with their ledger
// accounts, date and remark), as cached updates saved inside the caller's open transaction.
// Which amounts and accounts may change comes from the company's settlement parameters; a
// settled line opened for its accounts only keeps every amount read-only.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "receivables/CompletaBaixa.h"

class TF_Recebimento_Titulo_Banco_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Recebimento_Titulo_Banco_Detalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Especie);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Numero);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Vencimento);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Valor);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Valor_Aberto);
    ORLEX_COMPONENT(TDBDateEdit, DBEdit_Data);
    ORLEX_COMPONENT(TRadioButton, RB_Bruto);
    ORLEX_COMPONENT(TRadioButton, RB_Liquido);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Bruto);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Liquido);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Acrescimo1);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Conta_CA1);
    ORLEX_COMPONENT(TSpeedButton, B_Conta_CA1);
    ORLEX_COMPONENT(TLabel, L_Conta_CA1);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Acrescimo2);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Conta_CA2);
    ORLEX_COMPONENT(TSpeedButton, B_Conta_CA2);
    ORLEX_COMPONENT(TLabel, L_Conta_CA2);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Desconto1);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Conta_CD1);
    ORLEX_COMPONENT(TSpeedButton, B_Conta_CD1);
    ORLEX_COMPONENT(TLabel, L_Conta_CD1);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Desconto2);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Conta_CD2);
    ORLEX_COMPONENT(TSpeedButton, B_Conta_CD2);
    ORLEX_COMPONENT(TLabel, L_Conta_CD2);
    ORLEX_COMPONENT(TDBMemo, DBMemo_Observacao);

    // How the caller opened the line (date enabled, accounts only, return mode, company).
    orlex::receivables::OpcoesDetalheLinha Opcoes;

    // Binds every data-aware control to the caller's data source over the work-row list.
    void LigaDados(TDataSource *lista);
    // VALOR_LIQUIDO from the gross value (Bruto) or VALOR_BRUTO from the net value (Líquido),
    // with the increments and discounts, to the cent.
    void Atualiza_Valor();

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void RB_BrutoClick(TObject *Sender);
    void ValorExit(TObject *Sender);
    void ContaExit(TObject *Sender);
    void ContaKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_ContaClick(TObject *Sender);

protected:
    using inherited::inherited;

private:
    // Checks and saves the line and reports it saved ("&Grava", and "&Sair" answered Yes).
    void GravaLinha();
    struct TConta {
        TDBEdit *Valor;
        TDBEdit *Conta;
        TSpeedButton *Botao;
        TLabel *Descricao;
        const char *Campo;      // the account number shown (CONTA_CA1 ...)
        const char *CampoValor; // its amount (ACRESCIMO1 ...)
    };
    std::vector<TConta> ContasLinha() const;
    void AplicaEscolha();
    void AplicaPermissoes();
    void MostraDescricao(const TConta &conta);
    void EmEdicao();
    bool ContaExiste(TField *numero) const;
};

namespace orlex::receivables {

// Creates the line detail owned by `dono` on the current row of the list behind `lista`, opens
// it for change (Altera: answers whether the user saved with "&Grava") or deletes the row after
// "Deseja excluir registro?" (Exclui: answers whether it was deleted), and frees it. The row is
// written inside the connection's open transaction, never committing it.
bool EditaLinhaBaixa(TComponent *dono, TDataSource *lista, AcaoDetalheLinha acao,
                     const OpcoesDetalheLinha &opcoes);

} // namespace orlex::receivables
