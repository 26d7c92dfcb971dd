// The record screen of one received cheque (caption "Detalhes Cheque", program 3481): it edits
// the record query of the cheque list; its controls follow the record's state (changed,
// inserted, or shown read-only), its code fields look their names up on exit and refuse a
// blocked customer, and while a cheque is inserted the CMC-7 reader fills bank, agency,
// account, number and code.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Cheque;
class TLeitorCheque;

class TF_Cheque_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Cheque_Detalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TDBEdit, E_Chave);
    ORLEX_COMPONENT(TDBEdit, E_Empresa);
    ORLEX_COMPONENT(TDBEdit, E_NomeEmpresa);
    ORLEX_COMPONENT(TDBEdit, E_Banco);
    ORLEX_COMPONENT(TDBEdit, E_NomeBanco);
    ORLEX_COMPONENT(TDBEdit, E_Agencia);
    ORLEX_COMPONENT(TDBEdit, E_Conta);
    ORLEX_COMPONENT(TDBEdit, E_Cheque);
    ORLEX_COMPONENT(TDBEdit, E_Cliente);
    ORLEX_COMPONENT(TDBEdit, E_NomeCliente);
    ORLEX_COMPONENT(TLabel, L_Empenho);
    ORLEX_COMPONENT(TDBEdit, E_Empenho);
    ORLEX_COMPONENT(TDBEdit, E_Agente);
    ORLEX_COMPONENT(TDBEdit, E_NomeAgente);
    ORLEX_COMPONENT(TDBEdit, E_Emitente);
    ORLEX_COMPONENT(TDBEdit, E_CodigoBarra);
    ORLEX_COMPONENT(TButton, B_CodigoBarra);
    ORLEX_COMPONENT(TDBEdit, E_Data);
    ORLEX_COMPONENT(TDBEdit, E_VencimentoOriginal);
    ORLEX_COMPONENT(TDBEdit, E_Vencimento);
    ORLEX_COMPONENT(TDBEdit, E_Valor);
    ORLEX_COMPONENT(TDBEdit, E_Portador);
    ORLEX_COMPONENT(TDBEdit, E_Moeda);
    ORLEX_COMPONENT(TDBEdit, E_NomeMoeda);
    ORLEX_COMPONENT(TLabel, L_Cotacao);
    ORLEX_COMPONENT(TDBEdit, E_Cotacao);
    ORLEX_COMPONENT(TButton, B_Configurar);
    ORLEX_COMPONENT(TPanel, Led_Leitor);

    TF_Cheque *Lista = nullptr;
    TLeitorCheque *Leitor = nullptr;
    int utiliza_leitor_cheque = 0;
    int plano_contas_unificado = 0;
    QString Tipo_Leitor;

    // A packet of the reader or a typed line, taken only while a cheque is inserted.
    void RecebeLeitura(const QString &pacote);

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_GravaClick(TObject *Sender);
    void B_ConfigurarClick(TObject *Sender);
    void B_CodigoBarraClick(TObject *Sender);
    void E_BancoExit(TObject *Sender);
    void E_ClienteExit(TObject *Sender);
    void E_AgenteExit(TObject *Sender);
    void E_MoedaExit(TObject *Sender);
    void E_ValorExit(TObject *Sender);
    void E_VencimentoOriginalExit(TObject *Sender);
    void E_CodigoBarraExit(TObject *Sender);

protected:
    explicit TF_Cheque_Detalhe(TComponent *owner);

private:
    bool Editando() const;
    bool Inserindo() const;
    void Escrevivel(TDBEdit *edit, bool escrevivel);
    void MostraCotacao();
};
