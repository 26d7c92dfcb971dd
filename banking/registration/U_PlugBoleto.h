// The client of the outside boleto-registration service: the addresses of its operations, its
// settings, the HTTP client with the identification headers, the call log, the status query,
// the inclusion (registration) of the boletos of receivable titles, the discard, the check of
// the beneficiary's certificate, the JSON bodies, and printing through the service (the PDF of
// one title stored with it, or the PDF of a batch saved and handed to the desktop).
#pragma once

#include "banking/registration/UDeDadosParaJSON.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TDataSet;

// The settings of the client ("registro_boleto/..." in the installation's settings file; the
// token in a file that only its owner can read).
struct TConfiguracaoPlugBoleto {
    QString HostRegistroProducao, HostRegistroSandbox;   // "https://host[:port]"
    QString HostDocumentoProducao, HostDocumentoSandbox; // "https://host[:port]"
    QString CnpjSoftwareHouse, TokenSoftwareHouse, CnpjCedente;
    QString ArquivoCA; // extra trusted authorities (PEM); empty: the system's
    int TempoConexaoMs = 15000;
    int TempoTotalMs = 60000;
    qint64 TamanhoMaximoResposta = 20 * 1024 * 1024;
};
TConfiguracaoPlugBoleto LeConfiguracaoPlugBoleto();

// The addresses of the service's operations; "1" selects production, anything else the
// sandbox. Operations without a caller in this system answer the sandbox in both modes.
class TServicosPlugBoleto {
public:
    explicit TServicosPlugBoleto(const TConfiguracaoPlugBoleto &configuracao);
    void SetProducao(const QString &valor) { FProducao = valor; }
    bool Producao() const { return FProducao == u"1"; }

    QString IncluiServicoBoleto() const;
    QString ConsultaBoleto() const;
    QString DescartaServicoBoleto() const;
    QString SolicitandoPDF() const;
    QString ProtocoloPDF() const;
    QString ConsultaRemessaAlteracao() const;
    QString ConsultaRemessaBaixa() const;
    QString GeraArquivoRemessa() const;
    QString GeraArquivoRemessaAlteracao() const;
    QString GeraArquivoRemessaBaixa() const;
    QString IncluiContaCorrente() const;
    QString AlteraContaCorrente() const;
    QString IncluiConvenioConta() const;
    QString AlteraConvenioConta() const;
    QString UploadArquivoRetornoRemessa() const;
    QString ConsultaArquivoRetornoRemessa() const;

private:
    QString Registro(bool producao) const;
    QString Documento(bool producao) const;
    TConfiguracaoPlugBoleto FConfiguracao;
    QString FProducao;
};

// A status of 400 or above: the status and the body the service answered.
class EPlugBoletoProtocolo : public Exception {
public:
    EPlugBoletoProtocolo(int status, const QByteArray &corpo);
    QString ClassName() const override { return QStringLiteral("EPlugBoletoProtocolo"); }
    int Status() const { return FStatus; }
    const QByteArray &Corpo() const { return FCorpo; }

private:
    int FStatus;
    QByteArray FCorpo;
};

// The transport ended without a whole answer: time-out, refused TLS, oversized answer, no
// connection, or a redirect refused. The message says why in the user's words.
class EPlugBoletoComunicacao : public Exception {
public:
    EPlugBoletoComunicacao(const QString &mensagem, bool resultadoDesconhecido)
        : Exception(mensagem), FTempoEsgotado(resultadoDesconhecido)
    {
    }
    QString ClassName() const override { return QStringLiteral("EPlugBoletoComunicacao"); }
    // The request may have reached the service: its outcome there is unknown.
    bool ResultadoDesconhecido() const { return FTempoEsgotado; }

private:
    bool FTempoEsgotado;
};

// The HTTP client of one operation: the identification headers, TLS verified against the
// settings' authorities, connect and total time limits and an answer size cap. A call runs
// off the user-interface thread while the screen keeps painting (user input waits), and
// cannot be cancelled halfway. Redirects are followed on https only; leaving the origin drops
// the identification headers.
class TClienteHTTPPlugBoleto {
public:
    TClienteHTTPPlugBoleto(const TConfiguracaoPlugBoleto &configuracao, const QString &cnpjCedente);
    // The answer of a status below 400; EPlugBoletoProtocolo above, EPlugBoletoComunicacao when
    // the transport failed.
    THttpResponse Get(const QString &url);
    THttpResponse Post(const QString &url, const QByteArray &corpoJson);
    const THttpHeaders &Cabecalhos() const { return FCabecalhos; }
    // The texts a log must never hold (the token).
    QStringList Segredos() const;

private:
    THttpResponse Envia(const QByteArray &metodo, const QString &url, const QByteArray *corpo);
    THttpSettings FAjustes;
    THttpHeaders FCabecalhos;
    QString FToken;
};

// The answer of a status query.
struct tplugBoleto {
    QString id_integracao; // empty when the service does not know the boleto
    QString situacao;
};

// One call-log row; a field a call does not fill is written empty.
struct tLogBoleto {
    double sequencial_ttulo_receber = 0;
    QString json_envio, json_retorno, resultado, mensagem;
};

// The rich-text box a caller may hand over: the outcome lines in their colours.
struct TMensagensPlugBoleto {
    struct Linha {
        QString Texto;
        bool Falha; // red, else green
    };
    QList<Linha> Linhas;
    QString Texto() const;
};

// ---- JSON bodies ---------------------------------------------------------------------------

// The JSON value of one entry for the current row of the data set (nullptr: the entry's column
// is absent). Raises the data set's conversion error for a value its type cannot take.
QJsonValue ValorCampoJSON(TDataSet *dados, const TDeDadosParaJSON &campo, bool boleto);
// The boleto objects of every row of query (one per row), with the message lines of the
// observation that consultaObservacao gives for each row; query ends after its last row.
QJsonArray MontaObjetosBoletos(TDataSet &query, const TListaCampos &lista,
                               TDataSet &consultaObservacao);
// The inclusion body of all rows as compact JSON text in UTF-8; empty without a query.
QByteArray MontaJSONBoletos(TDataSet *query, const TListaCampos &lista,
                            TDataSet *consultaObservacao);
// The print request of the ids, its other members from the current row of query.
QByteArray MontaJSONImpressao(TDataSet *query, const TListaCampos &lista,
                              const QStringList &idsIntegracao);
// The observation with its placeholders replaced for the current row of query.
QString SubstituiMarcadoresObservacao(const QString &observacao, TDataSet &query);
// The message lines (at most eight, of at most 70 US-ASCII characters) of an observation.
QStringList LinhasMensagem(const QString &observacao);

// ---- The client's operations ---------------------------------------------------------------

std::unique_ptr<TClienteHTTPPlugBoleto> CriaClienteHTTPPlugBoleto(TDataSet &Query);
void DefineAmbientePlugBoleto(TDataSet &Query, TServicosPlugBoleto &Servicos);
// Writes one call-log row through the suite's history package, its texts without the token;
// never fails.
void InsereLogPlugBoleto(const tLogBoleto &log, const QStringList &segredos = {});
// Raises when the inclusion must not go on; warns when the certificate expires soon.
void VerificaCertificadoPlugBoleto(TDataSet &Query);
QString PegaTipoRemessaConta(double conta);
void GravaIntegracaoTitulo(const QString &idIntegracao, double titulo, const QString &tipoRemessa);
void ExibeMensagemPlugBoleto(TMensagensPlugBoleto *RichEdit, const QString &texto, bool falha);

// Readers of an inclusion answer.
QString PegaResultadoInclusao(const QJsonObject &resposta);
QString PegaIdIntegracaoSucesso(const QJsonObject &resposta);
QString PegaIdIntegracaoFalha(const QJsonObject &resposta);
QString PegaErrosInclusao(const QJsonObject &resposta);

tplugBoleto ConsultaSituacaoPlugBoleto(TDataSet &Query);
void IncluiBoletosPlugBoleto(TDataSet &Query, TDataSet &ConsultaObservacao,
                             TMensagensPlugBoleto *RichEdit = nullptr);
void DescartaBoletoPlugBoleto(TDataSet &Query, const QString &IdIntegracao);

// ---- Printing through the service ----------------------------------------------------------

struct TDadosBoleto {
    double sequencialTitulo = 0;
    double valorBoleto = 0;
    QString nomeArquivo;
    QString origem, justificativa;
    QByteArray arquivoBoleto;
};

// Whether a boleto in that situation at the service is printed.
bool SituacaoPermiteImpressao(const QString &situacao);
QString PegaProtocoloImpressao(const QByteArray &resposta);
// "pb_dd-mm-yyyy_<id>.pdf", the id reduced to its base name.
QString NomeArquivoBoletoPlugBoleto(TDateTime dia, const QString &idIntegracao);
void GravaBoletoPlugBoleto(const TDadosBoleto &boleto, const QString &Sistema,
                           const QString &Justificativa);
void ExcluiBoletosTitulo(double titulo);
void ImprimeBoletoPlugBoleto(TDataSet &Query, const QString &Sistema, const QString &Origem,
                             const QString &Justificativa,
                             TMensagensPlugBoleto *RichEdit = nullptr);
// The batch PDF saved in the user's private folder (or Pasta) under a name of its own, and
// printed ("Print") or opened ("Open"); the file's path.
QString ImprimeBoletosPlugBoletoLote(TDataSet &Query, const QString &Acao,
                                     TMensagensPlugBoleto *RichEdit = nullptr,
                                     const QString &Pasta = QString());

namespace orlex::banking {
// Makes the client the one the receivable-title screens reach.
void RegistraRegistroBoletoApi();
} // namespace orlex::banking
