// The record screen of one received cheque (caption "Detalhes Cheque", program 3481): it edits
// the record query of the cheque list; its controls follow the record's state (changed,
// inserted, or shown read-only), its code fields have their searches (F3) and look their names
// up on exit, refusing a blocked customer or agent, an unfit revenue item or currency; while a
// cheque is inserted the CMC-7 reader fills bank, agency, account, number and code. Its pages
// show the cheque's collection instructions (added and deleted here), its settlement history,
// the documents it came from and its cancelled settlements.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_Cheque;
class TF_Cheque_Detalhe_Instrucao;
class TLeitorCheque;

class TF_Cheque_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Cheque_Detalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TDBEdit, E_Chave);
    ORLEX_COMPONENT(TDBEdit, E_Empresa);
    ORLEX_COMPONENT(TSpeedButton, B_Empresa);
    ORLEX_COMPONENT(TDBEdit, E_NomeEmpresa);
    ORLEX_COMPONENT(TDBEdit, E_Local);
    ORLEX_COMPONENT(TSpeedButton, B_Local);
    ORLEX_COMPONENT(TDBEdit, E_NomeLocal);
    ORLEX_COMPONENT(TDBEdit, E_Banco);
    ORLEX_COMPONENT(TSpeedButton, B_Banco);
    ORLEX_COMPONENT(TDBEdit, E_NomeBanco);
    ORLEX_COMPONENT(TDBEdit, E_Agencia);
    ORLEX_COMPONENT(TDBEdit, E_Conta);
    ORLEX_COMPONENT(TDBEdit, E_Cheque);
    ORLEX_COMPONENT(TDBEdit, E_Cliente);
    ORLEX_COMPONENT(TSpeedButton, B_Cliente);
    ORLEX_COMPONENT(TDBEdit, E_NomeCliente);
    ORLEX_COMPONENT(TDBEdit, E_Agente);
    ORLEX_COMPONENT(TSpeedButton, B_Agente);
    ORLEX_COMPONENT(TDBEdit, E_NomeAgente);
    ORLEX_COMPONENT(TLabel, L_Empenho);
    ORLEX_COMPONENT(TDBEdit, E_Empenho);
    ORLEX_COMPONENT(TSpeedButton, B_Empenho);
    ORLEX_COMPONENT(TDBEdit, E_NomeEmpenho);
    ORLEX_COMPONENT(TDBEdit, E_Especie);
    ORLEX_COMPONENT(TSpeedButton, B_Especie);
    ORLEX_COMPONENT(TDBEdit, E_NomeEspecie);
    ORLEX_COMPONENT(TDBEdit, E_Emitente);
    ORLEX_COMPONENT(TSpeedButton, B_Emitente);
    ORLEX_COMPONENT(TDBEdit, E_NomeEmitente);
    ORLEX_COMPONENT(TDBEdit, E_ObjetoCusto);
    ORLEX_COMPONENT(TSpeedButton, B_ObjetoCusto);
    ORLEX_COMPONENT(TDBEdit, E_NomeObjetoCusto);
    ORLEX_COMPONENT(TDBEdit, E_CodigoBarra);
    ORLEX_COMPONENT(TButton, B_CodigoBarra);
    ORLEX_COMPONENT(TDBEdit, E_UsuarioCriacao);
    ORLEX_COMPONENT(TDBEdit, E_DataCriacao);
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, TS_Documento);
    ORLEX_COMPONENT(TDBEdit, E_Data);
    ORLEX_COMPONENT(TDBEdit, E_VencimentoOriginal);
    ORLEX_COMPONENT(TDBEdit, E_Vencimento);
    ORLEX_COMPONENT(TDBEdit, E_Valor);
    ORLEX_COMPONENT(TDBEdit, E_ValorAtualizado);
    ORLEX_COMPONENT(TDBEdit, E_Portador);
    ORLEX_COMPONENT(TDBEdit, E_Moeda);
    ORLEX_COMPONENT(TSpeedButton, B_Moeda);
    ORLEX_COMPONENT(TDBEdit, E_NomeMoeda);
    ORLEX_COMPONENT(TDBEdit, E_DataBaixaPerda);
    ORLEX_COMPONENT(TLabel, L_Cotacao);
    ORLEX_COMPONENT(TDBEdit, E_Cotacao);
    ORLEX_COMPONENT(TButton, B_Configurar);
    ORLEX_COMPONENT(TPanel, Led_Leitor);
    ORLEX_COMPONENT(TDBCheckBox, CB_Custodia);
    ORLEX_COMPONENT(TDBMemo, M_Observacao);
    ORLEX_COMPONENT(TTabSheet, TS_Instrucoes);
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaInstrucao);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiInstrucao);
    ORLEX_COMPONENT(TDBGrid, DBGridInstrucao);
    ORLEX_COMPONENT(TTabSheet, TS_Baixa);
    ORLEX_COMPONENT(TDBGrid, DBGridBaixa);
    ORLEX_COMPONENT(TDBEdit, E_TotalOriginal);
    ORLEX_COMPONENT(TDBEdit, E_TotalAtualizado);
    ORLEX_COMPONENT(TDBEdit, E_TotalLiquidado);
    ORLEX_COMPONENT(TDBEdit, E_TotalAberto);
    ORLEX_COMPONENT(TTabSheet, TS_Origem);
    ORLEX_COMPONENT(TDBMemo, M_Origem);
    ORLEX_COMPONENT(TTabSheet, TS_Cancelamento);
    ORLEX_COMPONENT(TDBGrid, DBGridCancelamento);

    // The cheque (the list's record query, set at every show), its settlement history, its
    // instructions and its cancelled settlements.
    TDataSource *DS_Cheque = nullptr;
    TQuery *Q_Baixa = nullptr;
    TDataSource *DS_Baixa = nullptr;
    TQuery *Q_Instrucao = nullptr;
    TUpdateSQL *UPD_Instrucao = nullptr;
    TDataSource *DS_Instrucao = nullptr;
    TQuery *Q_HistoricoCancelamento = nullptr;
    TDataSource *DS_HistoricoCancelamento = nullptr;
    TQuery *Q_EmpresaAtividade = nullptr;

    TF_Cheque *Lista = nullptr;
    TF_Cheque_Detalhe_Instrucao *F_Cheque_Detalhe_Instrucao = nullptr;
    TLeitorCheque *Leitor = nullptr;
    int utiliza_leitor_cheque = 0;
    int plano_contas_unificado = 0;
    QString Tipo_Leitor;

    // A packet of the reader or a typed line, taken only while a cheque is inserted.
    void RecebeLeitura(const QString &pacote);
    // Whether the session's user may use the instruction (PKG_INSTRUCAO_COBRANCA).
    static bool PermissaoInstrucao(const QVariant &codigoInstrucao);
    // The seven columns that instructions change, re-read from the database into the record.
    void RelerCheque();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_GravaClick(TObject *Sender);
    void B_ConfigurarClick(TObject *Sender);
    void B_CodigoBarraClick(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_EmpresaClick(TObject *Sender);
    void B_LocalClick(TObject *Sender);
    void B_BancoClick(TObject *Sender);
    void B_ClienteClick(TObject *Sender);
    void B_AgenteClick(TObject *Sender);
    void B_EmpenhoClick(TObject *Sender);
    void B_EspecieClick(TObject *Sender);
    void B_EmitenteClick(TObject *Sender);
    void B_ObjetoCustoClick(TObject *Sender);
    void B_MoedaClick(TObject *Sender);
    void E_EmpresaExit(TObject *Sender);
    void E_LocalExit(TObject *Sender);
    void E_BancoExit(TObject *Sender);
    void E_ClienteExit(TObject *Sender);
    void E_AgenteExit(TObject *Sender);
    void E_EmpenhoExit(TObject *Sender);
    void E_EspecieExit(TObject *Sender);
    void E_EmitenteExit(TObject *Sender);
    void E_ObjetoCustoExit(TObject *Sender);
    void E_MoedaExit(TObject *Sender);
    void E_ValorExit(TObject *Sender);
    void E_VencimentoOriginalExit(TObject *Sender);
    void E_CodigoBarraExit(TObject *Sender);
    void B_AdicionaInstrucaoClick(TObject *Sender);
    void B_ExcluiInstrucaoClick(TObject *Sender);
    void Adiciona1Click(TObject *Sender);
    void Exclui1Click(TObject *Sender);

    // The reader's port is left before the controls its light paints go.
    ~TF_Cheque_Detalhe() override;

protected:
    explicit TF_Cheque_Detalhe(TComponent *owner);

private:
    bool Editando() const;
    bool Inserindo() const;
    void Escrevivel(TDBEdit *edit, bool escrevivel);
    void ControlesPorEstado();
    void MostraCotacao();
    void AbrePaginas();
    void NovaInstrucao(TDataSet *DataSet);
    // A code chosen in a search: into the field, then the edit's exit.
    void Escolhe(TDBEdit *edit, const QVariant &valor, void (TF_Cheque_Detalhe::*saida)(TObject *));
};

namespace orlex::collection {

// Who opens a cheque read-only: the collection follow-up or the customer history.
enum class TOrigemConsultaCheque { Acompanhamento, HistoricoCliente };

// The read-only view of one cheque: a cheque list created without being shown, its record
// query opened on the cheque, the record screen made read-only (its exit button enabled again)
// and shown modally for consultation (the record query refuses every edit meanwhile); the list
// is released afterwards. The follow-up also disables the local company, company, species,
// agent, bar code, customer, revenue item and value, the company and species searches and the
// custody box; the customer history hides new and save and clears their shortcuts.
void ConsultaCheque(const QVariant &codigoEmpresa, const QVariant &sequencialCheque,
                    TOrigemConsultaCheque origem);

} // namespace orlex::collection
