// "Detalhes Recebimento" of a new title of a conversion: the record window on the conversion's
// destination list, with the searches (F3) and exit handlers of its code fields. Its save and
// delete are savepoint pieces of the settle action's open transaction, never committed here.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QHash>

class TF_Recebimento_Titulo_Conversao_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Recebimento_Titulo_Conversao_Detalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TLabel, L_Chave);
    ORLEX_COMPONENT(TDBText, DBText_Chave);
    ORLEX_COMPONENT(TLabel, L_Origem);
    ORLEX_COMPONENT(TDBEdit, E_Origem);
    ORLEX_COMPONENT(TLabel, L_Local);
    ORLEX_COMPONENT(TDBEdit, E_Local);
    ORLEX_COMPONENT(TSpeedButton, b_local);
    ORLEX_COMPONENT(TDBEdit, E_Nome_Local);
    ORLEX_COMPONENT(TLabel, L_Empresa);
    ORLEX_COMPONENT(TDBEdit, E_Empresa);
    ORLEX_COMPONENT(TSpeedButton, b_empresa);
    ORLEX_COMPONENT(TLabel, lbEmpresa);
    ORLEX_COMPONENT(TLabel, L_Especie);
    ORLEX_COMPONENT(TDBEdit, E_Especie);
    ORLEX_COMPONENT(TSpeedButton, b_especie);
    ORLEX_COMPONENT(TDBEdit, E_Nome_Especie);
    ORLEX_COMPONENT(TLabel, L_Numero);
    ORLEX_COMPONENT(TDBEdit, E_Numero);
    ORLEX_COMPONENT(TLabel, L_Agente);
    ORLEX_COMPONENT(TDBEdit, E_Agente);
    ORLEX_COMPONENT(TSpeedButton, b_agente);
    ORLEX_COMPONENT(TDBEdit, E_Nome_Agente);
    ORLEX_COMPONENT(TLabel, L_Cliente);
    ORLEX_COMPONENT(TDBEdit, E_Cliente);
    ORLEX_COMPONENT(TLabel, lbCliente);
    ORLEX_COMPONENT(TLabel, L_Empenho);
    ORLEX_COMPONENT(TDBEdit, E_Empenho);
    ORLEX_COMPONENT(TSpeedButton, b_empenho);
    ORLEX_COMPONENT(TDBEdit, E_Nome_Empenho);
    ORLEX_COMPONENT(TLabel, L_Especie_Cobranca);
    ORLEX_COMPONENT(TDBEdit, E_Especie_Cobranca);
    ORLEX_COMPONENT(TSpeedButton, b_especie_cobranca);
    ORLEX_COMPONENT(TDBEdit, E_Nome_Especie_Cobranca);
    ORLEX_COMPONENT(TLabel, L_Banco);
    ORLEX_COMPONENT(TDBEdit, E_Banco);
    ORLEX_COMPONENT(TSpeedButton, b_banco);
    ORLEX_COMPONENT(TLabel, lbBanco);
    ORLEX_COMPONENT(TLabel, L_Emissao);
    ORLEX_COMPONENT(TDBEdit, E_Emissao);
    ORLEX_COMPONENT(TLabel, L_Vencimento_Original);
    ORLEX_COMPONENT(TDBEdit, E_Vencimento_Original);
    ORLEX_COMPONENT(TLabel, L_Vencimento);
    ORLEX_COMPONENT(TDBEdit, E_Vencimento);
    ORLEX_COMPONENT(TLabel, L_Moeda);
    ORLEX_COMPONENT(TDBEdit, E_Moeda);
    ORLEX_COMPONENT(TSpeedButton, b_moeda);
    ORLEX_COMPONENT(TDBEdit, E_Nome_Moeda);
    ORLEX_COMPONENT(TLabel, L_Valor);
    ORLEX_COMPONENT(TDBEdit, E_Valor);
    ORLEX_COMPONENT(TLabel, L_Multa);
    ORLEX_COMPONENT(TDBEdit, E_Multa);
    ORLEX_COMPONENT(TLabel, L_Mora);
    ORLEX_COMPONENT(TDBEdit, E_Mora);
    ORLEX_COMPONENT(TLabel, L_Desconto);
    ORLEX_COMPONENT(TDBEdit, E_Desconto);
    ORLEX_COMPONENT(TLabel, L_Data_Desconto);
    ORLEX_COMPONENT(TDBEdit, E_Data_Desconto);
    ORLEX_COMPONENT(TLabel, L_Numero_Banco);
    ORLEX_COMPONENT(TDBEdit, E_Numero_Banco);
    ORLEX_COMPONENT(TLabel, L_Despesas);
    ORLEX_COMPONENT(TDBEdit, E_Despesas);
    ORLEX_COMPONENT(TLabel, L_Observacao);
    ORLEX_COMPONENT(TDBMemo, M_Observacao);

    // The conversion's destination list.
    TDataSource *dsTitulo = nullptr;
    // ORLEX.CONFIG_ORLEX's PLANO_CONTAS_UNIFICADO as the window read it when shown.
    bool PlanoContasUnificado = false;

    void FormShow(TObject *Sender);
    void CampoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void b_localClick(TObject *Sender);
    void b_empresaClick(TObject *Sender);
    void b_especieClick(TObject *Sender);
    void b_agenteClick(TObject *Sender);
    void b_empenhoClick(TObject *Sender);
    void b_especie_cobrancaClick(TObject *Sender);
    void b_bancoClick(TObject *Sender);
    void b_moedaClick(TObject *Sender);
    void E_LocalExit(TObject *Sender);
    void E_EmpresaExit(TObject *Sender);
    void E_EspecieExit(TObject *Sender);
    void E_AgenteExit(TObject *Sender);
    void E_EmpenhoExit(TObject *Sender);
    void E_Especie_CobrancaExit(TObject *Sender);
    void E_BancoExit(TObject *Sender);
    void E_MoedaExit(TObject *Sender);
    void E_Vencimento_OriginalExit(TObject *Sender);
    void E_DescontoEnter(TObject *Sender);
    void E_Data_DescontoEnter(TObject *Sender);

protected:
    explicit TF_Recebimento_Titulo_Conversao_Detalhe(TComponent *owner);

private:
    bool EmEdicao() const;
    TField *Campo(const char *nome) const;
    // The search: the focus to the field, the chosen value into the row, then its exit.
    void Pesquisa(TDBEdit *campo, const QStringList &sql, int coluna, bool palavra,
                  const QHash<QString, QVariant> &parametros,
                  void (TF_Recebimento_Titulo_Conversao_Detalhe::*saida)(TObject *));
};

namespace orlex::receivables {

// The checks of a new or changed title of a conversion before it is posted, in order: the
// species' key from its code; the commitment's group of revenues or non-operating items; with
// the unified chart, an active financial commitment that is an analytic account of the title's
// company or of a company it is listed for as a branch. A refusal shows its message as an error
// and aborts silently.
void ConfereTituloConversao(TDataSet *titulo, bool planoContasUnificado);

} // namespace orlex::receivables
