// "Título a Receber Detalhe - Boleto Complementar" (or "... - Boleto Substituto"): a new
// receivable title that takes over what is due on the title detail's current title, whose
// boleto can no longer simply be issued again. The dialog proposes the new title's number,
// accounting account, collection species, bank, account, due date and value basis;
// "&Gravar" has the title package generate it (and becomes "&Desfazer", which removes it
// again while it has no boleto), "&Imprime" issues or shows its boleto and "&Detalhes" shows
// it read-only. The detail's "Complementar" and "Substituir" buttons of the "Boleto" tab
// check the title and open it (bound by the detail's LigaComplementar, in this unit's .cpp).
#pragma once

#include "frame/C_Consult_Form5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include <QString>
#include <QVariant>

#include <functional>

class TF_Titulo_Receber_Novo_Detalhe;

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar : public TF_Consult_Form5 {
    ORLEX_FORM(TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar, TF_Consult_Form5)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Gravar);
    ORLEX_COMPONENT(TLabel, txtCliente);
    ORLEX_COMPONENT(TEdit, edtTitulo);
    ORLEX_COMPONENT(TEdit, edtContaContabil);
    ORLEX_COMPONENT(TSpeedButton, btnContaContabil);
    ORLEX_COMPONENT(TLabel, txtDescricaoContaContabil);
    ORLEX_COMPONENT(TEdit, edtEspecieCobranca);
    ORLEX_COMPONENT(TSpeedButton, btnEspecieCobranca);
    ORLEX_COMPONENT(TLabel, txtDescricaoEspecieCobranca);
    ORLEX_COMPONENT(TEdit, edtBanco);
    ORLEX_COMPONENT(TSpeedButton, btnBanco);
    ORLEX_COMPONENT(TLabel, txtDescricaoBanco);
    ORLEX_COMPONENT(TEdit, edtContaCorrente);
    ORLEX_COMPONENT(TSpeedButton, btnContaCorrente);
    ORLEX_COMPONENT(TLabel, txtDescricaoContaCorrente);
    ORLEX_COMPONENT(TDateEdit, edtDataVencimento);
    ORLEX_COMPONENT(TLabel, txtValor);
    ORLEX_COMPONENT(TRadioGroup, cxRadioGroupValor);

    // "C" complementary, "S" substitute; set by the opener.
    QString v_origem_processo = QStringLiteral("C");
    // Issues the generated title's boleto (the boleto issue dialog); empty: "&Imprime" says
    // that the issue is not available in this version.
    std::function<void(double sequencialTitulo)> ImprimeBoleto;
    // Opens the generated title's stored boleto (the boleto engine); empty: the same message.
    std::function<void(double sequencialTitulo)> VisualizaBoletoGerado;

    TF_Titulo_Receber_Novo_Detalhe *Detalhe = nullptr;

    // The API route of a generated title with a stored boleto: the boleto issue dialog's three
    // queries, opened for the generated title with its own value (OPCAO_VALOR 0) and the
    // workstation's date as DATA_BASE; closed when the dialog closes.
    TQuery *Q_ParametrosPlugBoleto = nullptr;
    TQuery *Q_Obs_Banco = nullptr;
    TQuery *Q_SolicitaPlugBoleto = nullptr;

    // The title worked on and the one generated in this showing (0: none).
    double TituloTrabalhado() const;
    double TituloGerado() const { return FGerado; }

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_GravarClick(TObject *Sender);
    void b_imprimeClick(TObject *Sender);
    void b_detalheClick(TObject *Sender);
    void edtContaContabilExit(TObject *Sender);
    void edtEspecieCobrancaExit(TObject *Sender);
    void edtBancoEnter(TObject *Sender);
    void edtBancoExit(TObject *Sender);
    void edtContaCorrenteEnter(TObject *Sender);
    void edtContaCorrenteExit(TObject *Sender);
    void btnContaContabilClick(TObject *Sender);
    void btnEspecieCobrancaClick(TObject *Sender);
    void btnBancoClick(TObject *Sender);
    void btnContaCorrenteClick(TObject *Sender);
    void cxRadioGroupValorClick(TObject *Sender);
    void EditKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(TComponent *owner);

private:
    QString v_numero_titulo;
    double v_sequencial_conta_corrente = 0;
    double NewCodBanco = 0;
    double OldCodBanco = 0;
    double FGerado = 0;
    double FTituloApi = 0; // the title the API route's queries are opened for

    // Registers the generated title's boleto at the registration service (a boleto already
    // registered is not sent again) and prints the PDF of its registered boleto.
    void EmitePlugBoleto(double gerado);

    QVariant Campo(const char *nome) const;
    double Numero(TEdit *edit) const;
    void MostraValor();
    void Estado(bool gerado);
    void Grava();
    void Desfaz();
    void HabilitaBanco(bool habilitado);
    void LimpaConta();
    bool ContaDoBanco(double banco, double numeroConta, double *chave, QString *nome) const;
    int ContasDoNumero(double banco, double numeroConta) const;
    QString FiltroEmpresaConta() const;
};

extern TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar
    *F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
