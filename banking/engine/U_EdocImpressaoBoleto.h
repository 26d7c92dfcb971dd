// The boleto print engine: the window (never shown) that the receivable-title screens create to
// turn titles into boletos: its title query and auxiliary queries, the boleto title it refills
// for every title, the nosso-número draw, the observation placeholders, the filling of a boleto
// from a title, the generation of a batch (PDF, store, e-mail, merged print) and the store.
// Defined by concern in U_EdocImpressaoBoleto.cpp (window, queries, draw), EdocBoletoDados.cpp
// (placeholders and filling) and EdocBoletoGeracao.cpp (generation and store).
#pragma once

#include "banking/boleto/blCobranca.h"
#include "banking/engine/CobreBemX.h"
#include "frame/C_Filter.h"
#include "platform/db/DBTables.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// What a filled boleto leaves for the store beside its PDF.
struct TDadosBoletoArmazenado {
    QString LinhaDigitavel;
    // The place of payment, at most 70 characters.
    QString LocalPagamento;
    // The eight instruction lines, at most 70 characters each.
    QStringList Linhas;
};

// The PIX charge a boleto carries, as stored with it and on its title (all empty without PIX).
struct TPixBoleto {
    QString CopiaCola, IdLocation, Location, IdTX, ChavePIX;
};

// What the automatic generation is asked for.
enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

class TF_eDocImpressaoBoleto : public TFilter {
    ORLEX_FORM(TF_eDocImpressaoBoleto, TFilter)
public:
    ORLEX_COMPONENT(TSpeedButton, b_Sair);
    ORLEX_COMPONENT(TSpeedButton, B_ImpressaoLaser);
    ORLEX_COMPONENT(TPanel, Panel1);

    // The title query of every route and its stand-alone variant (kept for a host's document
    // monitor; the routes of this module use the standard text), and the auxiliary queries.
    TQuery *Q_Impressao_Boleto_Laser;
    TQuery *Q_Impressao_Boleto_Avulsa_Laser;
    TQuery *Q_Parametros;
    TQuery *Q_ParametrosFinanceiro;
    TQuery *Q_DadosCedente;
    TQuery *Q_AgenciaBoleto;
    TQuery *Q_ParametrosCobranca;
    TQuery *Q_Observacao_Banco;
    // The boleto title, refilled for every title.
    TblTitulo *blBoleto;

    // ---- Engine state ----------------------------------------------------------------------
    QString Calculo_Mora, Calculo_Multa, Metodo_Faturamento;
    QString NumeroBoletoTitulo;
    double Seq_Titulo = 0;
    double Codigo_Banco = 0;
    QVariant Banco_Correspondente, conta_correspondente;
    double banco_NN = 0, sequencial_conta = 0;
    int ObservacaoValorAbatimento = 0, ObservacaoDiasProtesto = 0;
    int EnviaBoletoApenasSeNaoExistir = 0;
    int Imprimir = 1;
    int Faturamento = 0;
    double ID_SERASA_PEFIN_ITEM = 0;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    bool VDivergenciaHomologacao = false;
    QString V_PostoAgencia, V_DadosAgenciaBoleto, V_ObservacaoBoleto;
    QString sql_boleto_laser, sql_boleto_avulso;

    // ---- Seams to the routines other units of the engine provide ----------------------------
    // FormCreate connects both to the engine's e-mail and homologation units; a test may replace
    // them. The e-mail of a title's boleto (the PDF's path, empty for the newest stored one;
    // whether to send): its answer; empty: true, nothing queued.
    std::function<bool(TF_eDocImpressaoBoleto &engine, double SequencialTitulo,
                       const QString &Caminho, bool Enviar)>
        GerarNotificacaoEnvioBoleto;
    // The homologation comparison of the current title (it records the divergences it finds)
    // and whether divergences are recorded; empty: no divergence.
    std::function<bool(TF_eDocImpressaoBoleto &engine)> VerificaHomologacaoBoleto;

    // ---- Handlers ----------------------------------------------------------------------------
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void b_SairClick(TObject *Sender);
    void B_ImpressaoLaserClick(TObject *Sender);

    // ---- Small methods of the routes -----------------------------------------------------------
    // Draws the nosso número of the title on the current row of the title query in a session
    // of its own, committed at once (the number is never given back, and nothing of this
    // session's work is committed), and answers the title's NUMERO_TITULO_BANCO as text.
    QString GerarNossoNumero();
    bool BoletoJaGerado(double SequencialTitulo);
    // The digits of a tax number with at least 14 digits; "000000000000000" without digits.
    static QString FormataCPFCNPJ(const QString &Texto);

    // The bank's receipt template for the boleto component; empty when it has none.
    QString HtmlReciboBanco(double Banco);

    // ---- Observation placeholders, in the order they are applied --------------------------------
    QString SubstituiNumeroNota(const QString &Texto, double SequencialTitulo);
    QString SubstituiNumeroPedido(const QString &Texto, double SequencialTitulo);
    QString SubstituiCodigoClienteAgente(const QString &Texto, double SequencialTitulo);
    QString SubstituiValorAbatimento(const QString &Texto, int GerarObsPadraoVariaveis,
                                     double Valor, double OpcaoValor);
    QString SubstituiValorMultaTitulo(const QString &Texto, double ValorMulta);
    QString SubstituiDiasProtesto(const QString &Texto, int GerarObsPadraoVariaveis, double Dias);
    QString SubstituiMulta(const QString &Texto, double ValorMulta, double PercentualMulta);
    QString SubstituiMoraDiaria(const QString &Texto, double ValorMora, double PercentualMora);
    QString SubstituiDesconto(const QString &Texto, double ValorDesconto,
                              double PercentualDesconto);
    QString SubstituiDataDesconto(const QString &Texto, const QString &Data);
    QString SubstituiDataProtesto(const QString &Texto, const QString &Data);

    // ---- A title onto the boleto ---------------------------------------------------------------
    // Fills blBoleto from the current row of the title query (with the auxiliary queries open),
    // every member a title may set started from its default first; answers what the store
    // keeps beside the PDF.
    // The laser print's filling differs in a few rules (the beneficiary's code always of nine
    // digits, its fixed lines).
    TDadosBoletoArmazenado PreencheBoleto(int OpcaoValor, bool Laser = false);
    // The PIX settings of the boleto from Q_ParametrosCobranca and the current row.
    void PreencheEmissaoPix();

    // ---- The boleto component's route --------------------------------------------------------
    // Prints the title on the current row through the account's boleto component (CobreBemX,
    // made for the account of that title): one document filled by PreencheBoletoActiveX.
    void ImprimeBoletoActiveX();
    void PreencheBoletoActiveX();
    // Ends the run after the title on the current row went to the component, telling the user
    // which titles of the run were not printed: the rows after it, or (ATodosOsOutros, the
    // generation, whose merged print never comes) every other row. Silent when there are none.
    [[noreturn]] void TerminaNoComponente(bool ATodosOsOutros);
    std::unique_ptr<TCobreBemX> CobreBemX;

    // ---- Generation and store ------------------------------------------------------------------
    bool GerarBoleto(const QString &Origem, const QString &Operacao, int OpcaoValor,
                     TDateTime DataBase, const QString &Justificativa, bool regerar, bool Enviar,
                     bool SomenteLinhaDigitavel, bool SomenteGerado);
    // The automatic generation from invoicing: GerarBoleto of origin "A" for the invoices under
    // key 9, operation "I" to view and "N" otherwise, the titles' values, today's date, stored
    // boletos reused.
    bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel,
                                bool SomenteGerado);
    // Stores the PDF with its data and writes the title's digitable line and PIX columns, all
    // in one piece of work (a savepoint inside the caller's transaction, else a transaction of
    // its own); a failure undoes the whole store and propagates.
    bool GravaBoletoGerado(const QString &Caminho, const QString &Origem, double SequencialTitulo,
                           double Valor, const QString &Justificativa,
                           const TDadosBoletoArmazenado &Dados, const QStringList &Mensagem,
                           const TPixBoleto &Pix);
    // A copy of the title's newest stored boleto in the user's private temporary folder; empty
    // when there is none or anything fails.
    QString carregarBoleto(double SequencialTitulo);
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    bool ImprimeBoletosGerados(const QStringList &Boletos);

protected:
    explicit TF_eDocImpressaoBoleto(TComponent *owner);

private:
    // A stop of a route: raised for the receivable-title screen, else shown and ended silently.
    [[noreturn]] void Para(const QString &Mensagem);
    // The session of the nosso-número draws, opened at the first one.
    std::shared_ptr<orlex::engine::Connection> FSessaoNossoNumero;
};
