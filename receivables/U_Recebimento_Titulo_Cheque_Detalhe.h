// "Detalhe Recebimento Cheque": one cheque of a settlement by cheques entered or changed on the
// settlement's cheque list. A new cheque takes the customer and revenue item of the current
// work row and, for the first cheque, the whole net total; bank, agency, account and number
// come from typing or, with the suite's reader switch on, from the CMC-7 reader or the
// bar-code line. Each cheque is saved at once, inside the settlement's transaction.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

class TF_Recebimento_Titulo_Cheque;
class ILeitorChequeSerial;

class TF_Recebimento_Titulo_Cheque_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Recebimento_Titulo_Cheque_Detalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, E_Banco);
    ORLEX_COMPONENT(TSpeedButton, B_Banco);
    ORLEX_COMPONENT(TDBEdit, E_NomeBanco);
    ORLEX_COMPONENT(TDBEdit, E_Agencia);
    ORLEX_COMPONENT(TDBEdit, E_Conta);
    ORLEX_COMPONENT(TDBEdit, E_Especie);
    ORLEX_COMPONENT(TSpeedButton, B_Especie);
    ORLEX_COMPONENT(TDBEdit, E_NomeEspecie);
    ORLEX_COMPONENT(TDBEdit, E_Cheque);
    ORLEX_COMPONENT(TDBEdit, E_CodigoBarra);
    ORLEX_COMPONENT(TButton, B_CodigoBarra);
    ORLEX_COMPONENT(TDBEdit, E_VencimentoOriginal);
    ORLEX_COMPONENT(TDBEdit, E_Vencimento);
    ORLEX_COMPONENT(TDBEdit, E_Portador);
    ORLEX_COMPONENT(TDBEdit, E_Valor);
    ORLEX_COMPONENT(TDBEdit, E_Cliente);
    ORLEX_COMPONENT(TLabel, L_NomeCliente);
    ORLEX_COMPONENT(TLabel, L_Empenho);
    ORLEX_COMPONENT(TDBEdit, E_Empenho);
    ORLEX_COMPONENT(TDBEdit, E_NomeEmpenho);
    ORLEX_COMPONENT(TButton, B_Configurar);
    ORLEX_COMPONENT(TPanel, Led_Leitor);

    TDataSource *DS_Cheque = nullptr;
    // The cheque settlement screen that opened this one.
    TF_Recebimento_Titulo_Cheque *Tela = nullptr;
    int utiliza_leitor_cheque = 0;
    QString Tipo_Leitor;
    // The cheque list was empty when the settlement screen started the new cheque.
    bool mostra_valor = false;

    // A packet of the reader or a typed line: bank (and its name), agency, number, account
    // and code filled; taken only while this screen is the active window.
    void RecebeLeitura(const QString &pacote);
    // The reader, made through what the collection subsystem registered (null without it).
    ILeitorChequeSerial *Leitor() const { return FLeitor.get(); }

    void FormShow(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_ConfigurarClick(TObject *Sender);
    void B_CodigoBarraClick(TObject *Sender);
    void B_BancoClick(TObject *Sender);
    void B_EspecieClick(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void E_BancoExit(TObject *Sender);
    void E_EspecieExit(TObject *Sender);
    void E_VencimentoOriginalExit(TObject *Sender);
    void E_VencimentoExit(TObject *Sender);
    void E_CodigoBarraExit(TObject *Sender);

    ~TF_Recebimento_Titulo_Cheque_Detalhe() override;

protected:
    explicit TF_Recebimento_Titulo_Cheque_Detalhe(TComponent *owner);

private:
    bool Inserindo() const;
    void Escrevivel(TDBEdit *edit, bool escrevivel);
    void Propoe();
    // False when the new cheque was dropped and the screen closes.
    bool RegraUmCheque();
    void PreparaLeitor();
    std::unique_ptr<ILeitorChequeSerial> FLeitor;
    bool FSaindoCodigoBarra = false;
};
