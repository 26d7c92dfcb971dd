// "Distribuição Financeira": the dialog that edits one cost line of a payable title (amount,
// commitment or ledger account, cost object, accounting history, observation), with the
// searches and the field exits that keep the user on a commitment or cost object the lookups do
// not find, the ledger account fixing or clearing the cost object under the unified chart, and
// the save through the data layer's checks (a refusal keeps the dialog open with nothing
// written). The detail window hosts it for its cost tab: NovaLinha and AlteraLinha.
#pragma once

#include "frame/C_Filter.h"
#include "payables/RateioCustoPagar.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QStringList>

namespace orlex::payables {

// The search SQL of the cost objects the session's user may use on the line: paired with the
// commitment for the company (not unified), listed for the account (unified, more than one
// object), or all of them (unified otherwise). Numbers only go into the text.
QString SqlPesquisaObjetoCustoPagar(bool unificado, const ContaContabilEmpenhoPagar &conta, double empenho,
                                    double empresa);
// The search SQL of the commitments (not unified) or ledger accounts (unified) of the company.
QString SqlPesquisaEmpenhoPagar(bool unificado, double empresa);
// The cost object is found by the search's rules; its plain description, empty when not found.
std::optional<QString> ObjetoCustoPermitidoPagar(bool unificado, const ContaContabilEmpenhoPagar &conta,
                                                  double objeto, double empenho, double empresa);
// The commitment is found by the search's rules; "(code) description" when it is.
std::optional<QString> EmpenhoPermitidoPagar(bool unificado, double empenho, double empresa);
// "CONTA - DESCRICAO" of the commitment's ledger account for the company, empty when none.
QString ContaDoEmpenhoPagar(double empenho, double empresa);
// The description of an accounting history by its code, empty when none.
QString DescricaoHistoricoPagar(const QVariant &codigoHistorico);

} // namespace orlex::payables

class TF_Titulo_Pagar_Detalhe_Custo : public TFilter {
    ORLEX_FORM(TF_Titulo_Pagar_Detalhe_Custo, TFilter)
public:
    ORLEX_COMPONENT(TPanel, Panel1);
    ORLEX_COMPONENT(TLabel, Label1);
    ORLEX_COMPONENT(TEdit, DBEdit1); // VALOR
    ORLEX_COMPONENT(TGroupBox, GroupBox1); // "Destino"
    ORLEX_COMPONENT(TLabel, Label2);
    ORLEX_COMPONENT(TEdit, DBEdit2); // CODIGO_OBJETO_CUSTO
    ORLEX_COMPONENT(TSpeedButton, b_objeto);
    ORLEX_COMPONENT(TLabel, L_DescricaoObjeto);
    ORLEX_COMPONENT(TLabel, Label3); // "Empenho" / "Conta Contábil"
    ORLEX_COMPONENT(TEdit, DBEdit3); // CODIGO_EMPENHO
    ORLEX_COMPONENT(TSpeedButton, b_empenho);
    ORLEX_COMPONENT(TLabel, L_DescricaoEmpenho);
    ORLEX_COMPONENT(TLabel, L_Conta_Contabil);
    ORLEX_COMPONENT(TLabel, Label4);
    ORLEX_COMPONENT(TMemo, DBMemo1); // OBSERVACAO
    ORLEX_COMPONENT(TPanel, Panelhistorico);
    ORLEX_COMPONENT(TLabel, Label5);
    ORLEX_COMPONENT(TEdit, DBEdit4); // CODIGO_HISTORICO
    ORLEX_COMPONENT(TSpeedButton, btn_historico);
    ORLEX_COMPONENT(TLabel, L_DescricaoHistorico);
    ORLEX_COMPONENT(TLabel, Label6);
    ORLEX_COMPONENT(TLabel, L_Distribuido);
    ORLEX_COMPONENT(TLabel, Label7);
    ORLEX_COMPONENT(TLabel, L_ADistribuir);

    int plano_contas_unificado = 0;
    double Empresa = 0;
    QString OrigemLinha; // the line's ORIGEM ('A': commitment and object fixed)
    orlex::payables::LinhaCustoPagar Linha;
    orlex::payables::ContaContabilEmpenhoPagar Conta;

    // A new line of the title, proposing what remains to distribute; true when it was stored.
    bool NovaLinha(double sequencialTitulo);
    // The stored line; true when it was stored again.
    bool AlteraLinha(double idCusto);

    void verifica_conta_contabil(double empenho);
    void FormShow(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void b_objetoClick(TObject *Sender);
    void b_empenhoClick(TObject *Sender);
    void btn_historicoClick(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);

protected:
    using inherited::inherited;

private:
    bool Edita();
    void AtualizaTotais();
    void LeCampos();
};
