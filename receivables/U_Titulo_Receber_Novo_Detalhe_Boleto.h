// "Impressão Boleto": the boleto of one receivable title issued with a base date, a
// justification of ten characters or more and the value it carries, then opened, printed or
// e-mailed. A title whose species or account is served by the boleto-registration API has its
// boleto data built (one row of Q_ParametrosPlugBoleto, the bank's observation, the request of
// its PDF) and handed to the API client; while no client is registered it stops with a message
// before anything is written. Every other title goes to the boleto print engine, which draws
// the nosso número, stores the PDF and queues its e-mail.
// In batch mode (the title list's batch issue) errors become the title's inconsistency rows.
#pragma once

#include "frame/C_Print_Form5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include <memory>

class IMotorBoleto;
class TF_Titulo_Receber_Novo;
class TF_Titulo_Receber_Novo_Detalhe;

class TF_Titulo_Receber_Novo_Detalhe_Boleto : public TF_Print_Form5 {
    ORLEX_FORM(TF_Titulo_Receber_Novo_Detalhe_Boleto, TF_Print_Form5)
public:
    ORLEX_COMPONENT(TDateEdit, edtDataBase);
    ORLEX_COMPONENT(TMemo, mmJustificativa);
    ORLEX_COMPONENT(TRadioGroup, rdgValorDocumento);

    // The API route's data of the title: every datum the registration client maps to its
    // request (parameters OPCAO_VALOR, DATA_BASE and TITULO_RECEBER, bound before it opens), the
    // observation of the title's account or bank, and the request of the stored PDF.
    TQuery *Q_ParametrosPlugBoleto = nullptr;
    TQuery *Q_Obs_Banco = nullptr;
    TQuery *Q_SolicitaPlugBoleto = nullptr;

    // Batch mode: refusals and errors are written to the title's inconsistency rows.
    bool ImpressaoBoletoPelaTelaTituloReceber = false;

    void setSequencialTitulo(double vSequencialTitulo);
    double getSequencialTitulo() const { return SequencialTitulo; }
    bool getNovoBoletoGerado() const { return NovoBoletoGerado; }
    // true: the value choice locked on "Valor Original" and the base date empty and greyed
    // (still writable); false: today's date, editable, every value option.
    void habilitaOpcaoValorDocumento(bool habilitar);
    // false: as habilitaOpcaoValorDocumento(true) with the base date read-only and the
    // justification disabled (the issue then checks neither); true: everything editable.
    void HabilitaDesabilitaComponentes(bool habilitar);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void B_VisualizaClick(TObject *Sender);
    void B_EnviaClick(TObject *Sender);
    void rdgValorDocumentoClick(TObject *Sender);

    // One title's boleto through the dialog, shown modally; answers whether a boleto was
    // generated. In batch mode the inputs are editable and errors are logged for the title.
    static bool EmiteBoleto(TComponent *owner, double sequencialTitulo, bool lote = false);

    // The remittance type of a title: "PB" when its species has an API agreement, else its
    // own account's TIPO_REMESSA; empty without an account.
    static QString TipoRemessaTitulo(double sequencialTitulo);

    // One inconsistency row of the title, written inside the open transaction or in one of
    // its own (never left to the connection's autocommit).
    static void RegistraInconsistencia(const QString &mensagem, double sequencialTitulo);

    // The three queries of the API route reopened for the title, Q_ParametrosPlugBoleto from its
    // text as created.
    void AbreDadosPlugBoleto();
    void RestauraSQLPlugBoleto();
    // The title's nosso número drawn in a piece of work of its own (a savepoint inside an open
    // transaction); a failure is undone and not reported, so the issue goes on.
    static void GeraNossoNumero(double sequencialTitulo);

    ~TF_Titulo_Receber_Novo_Detalhe_Boleto() override;

protected:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto(TComponent *owner);

private:
    IMotorBoleto &Motor();
    TF_Titulo_Receber_Novo_Detalhe *Detalhe() const;
    TF_Titulo_Receber_Novo *Lista() const;
    // The refusals before an issue; false after a warning (outside batch mode the warning
    // ends the click silently).
    bool ConfereEntradas(bool sempre, const QString &avisoJustificativa);
    void ValidaDataBase();
    // The API route of an issue: data built, nosso número drawn when the title has none,
    // boleto registered, its PDF fetched and stored, then opened or printed.
    void EmitePlugBoleto(bool visualiza);
    void Recusa(const QString &mensagem, TMsgDlgType tipo);
    TDateTime HojeServidor() const;
    TDateTime VencimentoOriginal() const;

    double SequencialTitulo = 0;
    bool NovoBoletoGerado = false;
    QString FSQLPlugBoleto;
    std::unique_ptr<IMotorBoleto> FMotor;
};

extern TF_Titulo_Receber_Novo_Detalhe_Boleto *F_Titulo_Receber_Novo_Detalhe_Boleto;

namespace orlex::receivables {
// The texts of the API route's three queries, which the complementary title dialog opens too:
// the title's boleto data (parameters OPCAO_VALOR, DATA_BASE and TITULO_RECEBER), the
// observation of its account or bank (BANCO, SEQUENCIAL_CONTA_CORRENTE) and the request of its
// PDF (TITULO_RECEBER).
const QStringList &TextoParametrosBoletoApi();
const QStringList &TextoObsBancoBoletoApi();
const QStringList &TextoSolicitaBoletoApi();
} // namespace orlex::receivables
