// The boleto-registration client's inclusion side: the client and mode of an operation, the
// call log, the certificate check, the status query, the inclusion and the discard.
#include "banking/registration/PlugBoletoInterno.h"

#include "frame/Consultas.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/net/SecretMask.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QUrl>

#include <cmath>

namespace {

TDatabase *BancoPlugBoleto()
{
    // The connection is looked up by name on each call, so none is cached here. Throwing on a
    // missing one lets callers hand the result straight to a savepoint guard without a null test.
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    if (!banco)
        throw Exception(QStringLiteral("Não há conexão com o banco de dados."));
    return banco;
}

QString TextoCampo(TDataSet &query, const char *coluna)
{
    // A missing column reads as an empty string, so optional columns need no test by the caller.
    // Columns the work can't do without are read with FieldByName instead.
    TField *f = query.FindField(QString::fromLatin1(coluna));
    return f ? f->AsString() : QString();
}

} // namespace

// ---- Shared with the printing side ---------------------------------------------------------

QJsonObject LeObjetoPlugBoleto(const QByteArray &resposta)
{
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(resposta, &erro);
    // Two different failures share this message. Text that doesn't parse gives the parser's own
    // reason, while valid JSON of another shape, such as [1], gives "outro tipo de valor". Callers
    // can therefore read members from the result without checking its type again.
    if (erro.error != QJsonParseError::NoError || !documento.isObject())
        throw Exception(QStringLiteral("Resposta inválida do serviço de registro de boletos: o "
                                       "conteúdo recebido não é um objeto JSON (%1).")
                            .arg(erro.error != QJsonParseError::NoError
                                     ? erro.errorString()
                                     : QStringLiteral("outro tipo de valor")));
    return documento.object();
}

QString EnderecoSituacaoPlugBoleto(const TServicosPlugBoleto &servicos, const QStringList &ids,
                                   const char *parametro)
{
    QStringList codificados;
    // Each id is encoded on its own and the commas are added afterwards. Encoding the joined text
    // would turn the separators into %2C. For example, the ids A/1 and B with the parameter x end
    // in ?x=A%2F1,B.
    for (const QString &id : ids)
        codificados << QString::fromLatin1(QUrl::toPercentEncoding(id));
    return servicos.ConsultaBoleto() + u'?' + QLatin1String(parametro) + u'=' +
           codificados.join(u',');
}

QList<QJsonObject> SituacoesPedidasPlugBoleto(const QJsonObject &resposta, const QStringList &ids)
{
    // A status answer carries _dados as an array, unlike an inclusion answer, where it is an
    // object. A missing member fails this test too, so an odd answer is never mistaken for "no
    // boleto found".
    const QJsonValue dados = resposta.value(QStringLiteral("_dados"));
    if (!dados.isArray())
        throw Exception(QStringLiteral("Resposta inválida do serviço de registro de boletos: a "
                                       "consulta não trouxe a lista _dados."));
    QList<QJsonObject> pedidas;
    for (const QJsonValue &v : dados.toArray()) {
        const QJsonObject e = v.toObject();
        const QJsonValue id = e.value(QStringLiteral("idintegracao"));
        // An entry without an id is accepted only when a single id was asked for, since it can't
        // then belong to another boleto; with two ids it is dropped. Otherwise the id must match
        // exactly, letter case included. An id that isn't a JSON string reads as empty and so
        // matches none of the usual ids.
        if (id.isUndefined() ? ids.size() == 1 : ids.contains(id.toString()))
            pedidas.append(e);
    }
    return pedidas;
}

QString TextoLogPlugBoleto(const QString &texto, const QStringList &segredos)
{
    // Masks in two passes: first by the name token-sh, then by the client's own secret values,
    // which may also turn up elsewhere, for instance echoed in an error text.
    return MaskValues(MaskSecrets(texto, {QStringLiteral("token-sh")}), segredos);
}

void ProcessaMensagensPlugBoleto()
{
    // Lets the window repaint during a long run, but holds back clicks and keys so the user can't
    // start a second operation from inside the loop. Without an application object there is no
    // event loop to serve, and the call does nothing.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- Client, mode, log ---------------------------------------------------------------------

std::unique_ptr<TClienteHTTPPlugBoleto> CriaClienteHTTPPlugBoleto(TDataSet &Query)
{
    const TConfiguracaoPlugBoleto configuracao = LeConfiguracaoPlugBoleto();
    TField *cnpj = Query.FindField(QStringLiteral("CNPJ"));
    // Only a missing CNPJ column falls back to the configured beneficiary. A column that exists is
    // used as it is, even when it is blank.
    return std::make_unique<TClienteHTTPPlugBoleto>(configuracao, cnpj ? cnpj->AsString()
                                                                       : configuracao.CnpjCedente);
}

void DefineAmbientePlugBoleto(TDataSet &Query, TServicosPlugBoleto &Servicos)
{
    TField *homologada = Query.FindField(QStringLiteral("conta_homologada"));
    // A data set without the column counts as "0". Callers run this before they ask Servicos for
    // an address, so that the mode is set by then.
    Servicos.SetProducao(homologada ? homologada->AsString().trimmed() : QStringLiteral("0"));
}

void InsereLogPlugBoleto(const tLogBoleto &log, const QStringList &segredos)
{
    try {
        // The connection lookup is inside the try as well, so even a missing database can't stop
        // the inclusion. The separate savepoint confines a failed insert to the log row and leaves
        // the caller's pending work alone.
        TSavepointGuard trabalho(BancoPlugBoleto(), QStringLiteral("log_plugboleto"));
        auto bloco = orlex::frame::NovaConsulta(
            {QStringLiteral("BEGIN"),
             QStringLiteral("  ORLEX_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG("
                            "p_sequencial_titulo_receber => :p_sequencial_titulo_receber,"),
             QStringLiteral("    p_json => :p_json, p_json_retorno => :p_json_retorno,"),
             QStringLiteral("    p_resultado => :p_resultado, p_mensagem => :p_mensagem);"),
             QStringLiteral("END;")});
        bloco->ParamByName(QStringLiteral("p_sequencial_titulo_receber"))
            ->SetAsFloat(log.sequencial_ttulo_receber);
        bloco->ParamByName(QStringLiteral("p_json"))
            ->SetAsString(TextoLogPlugBoleto(log.json_envio, segredos));
        bloco->ParamByName(QStringLiteral("p_json_retorno"))
            ->SetAsString(TextoLogPlugBoleto(log.json_retorno, segredos));
        // The result goes in unmasked because it holds only the fixed words Sucesso or Erro, or
        // nothing. The request, the answer and the message can carry secrets and go through
        // TextoLogPlugBoleto.
        bloco->ParamByName(QStringLiteral("p_resultado"))->SetAsString(log.resultado);
        bloco->ParamByName(QStringLiteral("p_mensagem"))
            ->SetAsString(TextoLogPlugBoleto(log.mensagem, segredos));
        bloco->ExecSQL();
        trabalho.Keep();
    } catch (const EAbort &) {
        // A log row never stops the work.
    } catch (const std::exception &) {
        // Undone by the guard: a log row never stops the work.
    }
}

void VerificaCertificadoPlugBoleto(TDataSet &Query)
{
    // A missing column means the caller's query lacks a required field and stops the work. A
    // column that is present but null is normal and merely switches its part of the check off.
    TField *aviso = Query.FindField(QStringLiteral("certificado_boleto_dias_aviso"));
    if (!aviso)
        throw Exception(QStringLiteral("Atenção! Campo [certificado_boleto_dias_aviso] não "
                                       "informado no processo de Inclusão do PlugBoleto"));
    TField *vencimento = Query.FindField(QStringLiteral("certificado_boleto_vencimento"));
    if (!vencimento)
        throw Exception(QStringLiteral("Atenção! Campo [certificado_boleto_vencimento] não "
                                       "informado no processo de Inclusão do PlugBoleto"));
    // Dates are day counts with the time as the fraction, so floor leaves whole days and the hour
    // can't affect the comparison. Null becomes 0, which means that no expiry date is registered.
    const double venceEm = vencimento->IsNull() ? 0 : std::floor(vencimento->AsFloat());
    if (venceEm <= 0)
        return;
    const double hoje = std::floor(double(Date()));
    // The expiry day itself already counts as expired. The exception leaves before the inclusion
    // has created a client or sent anything.
    if (hoje >= venceEm)
        throw Exception(QStringLiteral("O Certificado está Vencido desde ") + DateToStr(venceEm) +
                        QStringLiteral("! É necessário atualizá-lo na Plataforma PlugBoleto e "
                                       "também nos Parâmetros de Cobrança! "));
    const double dias = aviso->IsNull() ? 0 : aviso->AsFloat();
    // The warning doesn't stop the work. With expiry on day 46000, today 45990 and a notice of 15
    // days, 10 <= 15 holds and the dialog says 10 days are left; with a notice of 5 nothing is
    // shown. A null or zero notice turns the warning off.
    if (dias > 0 && venceEm - hoje <= dias)
        MessageDlg(QStringLiteral("Faltam ") + QString::number(qint64(venceEm - hoje)) +
                       QStringLiteral(" dias para o vencimento do Certificado! É necessário "
                                      "atualizá-lo na Plataforma PlugBoleto e também nos "
                                      "Parâmetros de Cobrança antes do vencimento que é ") +
                       DateToStr(venceEm) + QStringLiteral(" !"),
                   mtWarning, {mbOK}, 0);
}

QString PegaTipoRemessaConta(double conta)
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT /*PRG# 9070*/ TIPO_REMESSA FROM ORLEX_FIN.CONTA_CORRENTE"),
         QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA")});
    q->ParamByName(QStringLiteral("CONTA"))->SetAsFloat(conta);
    q->Open();
    // An unknown account gives an empty string rather than an error, and GravaIntegracaoTitulo
    // then receives that as the remittance type. This also covers account 0, which the inclusion
    // passes when its data set has no account column.
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

void GravaIntegracaoTitulo(const QString &idIntegracao, double titulo, const QString &tipoRemessa)
{
    // Committed at once (unless the caller holds a transaction): the service keeps the boleto.
    TSavepointGuard trabalho(BancoPlugBoleto(), QStringLiteral("integracao_plugboleto"));
    auto u = orlex::frame::NovaConsulta(
        {QStringLiteral("UPDATE /*PRG# 9070*/ ORLEX_FIN.TITULO_RECEBER"),
         QStringLiteral("   SET ID_INTEGRACAO_PLUGBOLETO = :ID, TIPO_REMESSA = :TIPO"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")});
    u->ParamByName(QStringLiteral("ID"))->SetAsString(idIntegracao);
    u->ParamByName(QStringLiteral("TIPO"))->SetAsString(tipoRemessa);
    // The title key travels as a floating-point number, so it is rounded, not cut: 1233.9999
    // becomes 1234. It must fit in an int.
    u->ParamByName(QStringLiteral("TITULO"))->SetAsInteger(int(std::llround(titulo)));
    u->ExecSQL();
    // Must remain the last step: if the update throws, the guard is left without Keep and undoes
    // the work.
    trabalho.Keep();
}

namespace {

// Clears the id on the titles that hold it (one title, or every title of a discarded boleto).
void LimpaIntegracao(const QString &coluna, const QVariant &valor)
{
    TSavepointGuard trabalho(BancoPlugBoleto(), QStringLiteral("integracao_plugboleto"));
    // A column name can't be bound as a parameter, so it is joined into the SQL text and must be a
    // fixed name from the code, as both callers pass. The value is bound. Only the id is cleared;
    // TIPO_REMESSA keeps its value.
    auto u = orlex::frame::NovaConsulta(
        {QStringLiteral("UPDATE /*PRG# 9070*/ ORLEX_FIN.TITULO_RECEBER"),
         QStringLiteral("   SET ID_INTEGRACAO_PLUGBOLETO = NULL"),
         QStringLiteral(" WHERE ") + coluna + QStringLiteral(" = :VALOR")});
    u->ParamByName(QStringLiteral("VALOR"))->SetValue(valor);
    u->ExecSQL();
    trabalho.Keep();
}

} // namespace

void ExibeMensagemPlugBoleto(TMensagensPlugBoleto *RichEdit, const QString &texto, bool falha)
{
    // The list is optional, and without one the text is dropped. A caller that must report a
    // failure in that case has to do so another way, as the inclusion does with its final
    // exception.
    if (!RichEdit)
        return;
    // Each line becomes an entry of its own with the same failure flag, and blank lines are
    // skipped: "a\n\nb" adds two entries.
    for (const QString &linha : texto.split(u'\n', Qt::SkipEmptyParts))
        RichEdit->Linhas.append({linha, falha});
}

QString TMensagensPlugBoleto::Texto() const
{
    // Rebuilds the text without a trailing line break. The failure flags are lost, so code that
    // needs them must read Linhas.
    QStringList textos;
    for (const Linha &l : Linhas)
        textos << l.Texto;
    return textos.join(u'\n');
}

// ---- Readers of an inclusion answer ------------------------------------------------------------

namespace {

QJsonObject DadosInclusao(const QJsonObject &resposta)
{
    const QJsonValue dados = resposta.value(QStringLiteral("_dados"));
    if (!dados.isObject())
        throw Exception(QStringLiteral("Resposta inválida do serviço de registro de boletos: a "
                                       "inclusão não trouxe o objeto _dados."));
    return dados.toObject();
}

QJsonObject PrimeiraFalha(const QJsonObject &resposta)
{
    // The first failure is enough because the inclusion posts one boleto per request. A _falha
    // that is missing or isn't an array reads as empty and ends in the same exception.
    const QJsonArray falhas = DadosInclusao(resposta).value(QStringLiteral("_falha")).toArray();
    if (falhas.isEmpty() || !falhas.first().isObject())
        throw Exception(QStringLiteral("Resposta inválida do serviço de registro de boletos: a "
                                       "inclusão não trouxe o sucesso nem a falha do boleto."));
    return falhas.first().toObject();
}

} // namespace

QString PegaResultadoInclusao(const QJsonObject &resposta)
{
    // Anything but a non-empty _sucesso array counts as ERRO, even when the member is missing.
    // Such an answer is then read as a failure, and PrimeiraFalha throws if it holds no failure
    // either.
    return DadosInclusao(resposta).value(QStringLiteral("_sucesso")).toArray().isEmpty()
               ? QStringLiteral("ERRO")
               : QStringLiteral("SUCESSO");
}

QString PegaIdIntegracaoSucesso(const QJsonObject &resposta)
{
    // Every step of the chain yields an empty value when its member is missing, so the single test
    // at the end covers all the ways the answer can be malformed. A blank id is refused because,
    // once stored, it would look like "not included yet" and the title would be sent again.
    const QJsonValue id = DadosInclusao(resposta)
                              .value(QStringLiteral("_sucesso"))
                              .toArray()
                              .first()
                              .toObject()
                              .value(QStringLiteral("idintegracao"));
    if (!id.isString() || id.toString().trimmed().isEmpty())
        throw Exception(QStringLiteral("Resposta inválida do serviço de registro de boletos: a "
                                       "inclusão aceita não trouxe o idintegracao do boleto."));
    return id.toString().trimmed();
}

QString PegaIdIntegracaoFalha(const QJsonObject &resposta)
{
    // A failure without an id is ordinary, so this returns an empty string where the success
    // reader throws. It still throws when the answer has no failure entry at all.
    return PrimeiraFalha(resposta)
        .value(QStringLiteral("_dados"))
        .toObject()
        .value(QStringLiteral("idintegracao"))
        .toString()
        .trimmed();
}

QString PegaErrosInclusao(const QJsonObject &resposta)
{
    const QJsonObject erros = PrimeiraFalha(resposta)
                                  .value(QStringLiteral("_erro"))
                                  .toObject()
                                  .value(QStringLiteral("erros"))
                                  .toObject();
    // Turns the error object into one line of text: {"CEP":"invalido"} becomes "CEP":"invalido".
    // Every brace is removed, including those of nested objects or inside a message. Without an
    // erros object the result is an empty string.
    return QString::fromUtf8(QJsonDocument(erros).toJson(QJsonDocument::Compact))
        .remove(u'{')
        .remove(u'}');
}

// ---- Status query, inclusion, discard
// ------------------------------------------------------------

tplugBoleto ConsultaSituacaoPlugBoleto(TDataSet &Query)
{
    auto cliente = CriaClienteHTTPPlugBoleto(Query);
    TServicosPlugBoleto servicos(LeConfiguracaoPlugBoleto());
    DefineAmbientePlugBoleto(Query, servicos);
    const QString id = TextoCampo(Query, "id_integracao_plugboleto").trimmed();
    const THttpResponse resposta = cliente->Get(EnderecoSituacaoPlugBoleto(servicos, {id}));
    const QList<QJsonObject> situacoes =
        SituacoesPedidasPlugBoleto(LeObjetoPlugBoleto(resposta.Body), {id});
    // The empty result tells the caller that the service doesn't know the id, and the inclusion
    // then clears it and sends the boleto again. An unreadable answer throws instead, so it can't
    // lead to a second inclusion.
    if (situacoes.isEmpty())
        return {};
    return {id, situacoes.first().value(QStringLiteral("situacao")).toString()};
}

namespace {

QString SituacaoDesconhecida(const QString &nossoNumero, const QString &motivo)
{
    // Both values go in through one arg call, so a percent sequence such as %2 inside the first
    // value isn't taken for a placeholder.
    return QStringLiteral("Boleto com título nosso número %1: %2 A situação do registro é "
                          "desconhecida: verifique no serviço de registro antes de emitir o "
                          "boleto novamente.")
        .arg(nossoNumero, motivo);
}

} // namespace

void IncluiBoletosPlugBoleto(TDataSet &Query, TDataSet &ConsultaObservacao,
                             TMensagensPlugBoleto *RichEdit)
{
    // Runs first, so an expired certificate stops the whole batch before any title is sent or
    // changed.
    VerificaCertificadoPlugBoleto(Query);
    auto cliente = CriaClienteHTTPPlugBoleto(Query);
    const QStringList segredos = cliente->Segredos();
    // All objects are built before the first request, so an exception while building leaves
    // nothing sent.
    const QJsonArray boletos = MontaObjetosBoletos(Query, ListaCamposBoleto(), ConsultaObservacao);
    QStringList sucessos, falhas;
    // Rewinds the data set so that the loop can walk rows and boletos in step. The n-th object
    // must belong to the n-th row, because the title key and the stored id are read from the
    // current row while the JSON comes from the array.
    Query.First();
    TServicosPlugBoleto servicos(LeConfiguracaoPlugBoleto());
    DefineAmbientePlugBoleto(Query, servicos);
    for (const QJsonValue &boleto : boletos) {
        const double titulo =
            Query.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        const QString nossoNumero = TextoCampo(Query, "NUMERO_TITULO_BANCO");
        QString id = TextoCampo(Query, "ID_INTEGRACAO_PLUGBOLETO").trimmed();
        // A title that already has an id is checked at the service first. If it is known there,
        // the row is skipped without a log row or message, which makes repeating a batch harmless
        // for it. If not, the id is cleared and the boleto is sent as new. The query is outside
        // the try below, so its failure ends the batch without a log row.
        if (!id.isEmpty()) {
            id = ConsultaSituacaoPlugBoleto(Query).id_integracao;
            if (id.isEmpty()) // the service does not know the stored id
                LimpaIntegracao(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo);
        }
        if (id.isEmpty()) {
            tLogBoleto log;
            log.sequencial_ttulo_receber = titulo;
            // The array holds just this boleto, so the answer concerns one title and the readers
            // need only the first success or failure.
            const QByteArray envio =
                QJsonDocument(QJsonArray{boleto}).toJson(QJsonDocument::Compact);
            log.json_envio = QString::fromUtf8(envio);
            try {
                const THttpResponse resposta = cliente->Post(servicos.IncluiServicoBoleto(), envio);
                // Stored before parsing, so the log keeps the raw answer even when it can't be
                // read.
                log.json_retorno = QString::fromUtf8(resposta.Body);
                if (resposta.StatusCode == 200) {
                    QJsonObject lida;
                    QString resultado;
                    // Failing to read an answer with status 200 doesn't prove that the boleto was
                    // refused. The new exception goes to the outer handler, which logs it and ends
                    // the batch, and the user is told to check before issuing again.
                    try {
                        lida = LeObjetoPlugBoleto(resposta.Body);
                        resultado = PegaResultadoInclusao(lida);
                        if (resultado == u"SUCESSO")
                            id = PegaIdIntegracaoSucesso(lida);
                    } catch (const Exception &e) {
                        // The service may have kept the boleto: its outcome is unknown.
                        throw Exception(SituacaoDesconhecida(nossoNumero, e.Message()));
                    }
                    TField *campoConta =
                        Query.FindField(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"));
                    const double conta = campoConta ? campoConta->AsFloat() : 0;
                    if (resultado == u"SUCESSO") {
                        const QString linha = QStringLiteral("Boleto com título nosso número ") +
                                              nossoNumero + QStringLiteral(" foi incluído.");
                        sucessos << linha;
                        log.resultado = QStringLiteral("Sucesso");
                        log.mensagem = linha;
                        GravaIntegracaoTitulo(id, titulo, PegaTipoRemessaConta(conta));
                    } else {
                        QString idFalha;
                        // An unreadable id merely means there is none to store. The error text is
                        // read separately below, so one failure doesn't hide the other.
                        try {
                            idFalha = PegaIdIntegracaoFalha(lida);
                        } catch (const Exception &) {
                        }
                        QString erros;
                        try {
                            erros = PegaErrosInclusao(lida);
                        } catch (const Exception &e) {
                            // When the error list can't be read, the reason for that takes its
                            // place, so the log row still has a message.
                            erros = e.Message();
                        }
                        log.resultado = QStringLiteral("Erro");
                        log.mensagem = erros;
                        // A refused boleto can already have an id at the service. It is then
                        // linked to the title and its errors go only to the log; the next run
                        // finds the id and queries the status instead of posting again. Without an
                        // id, the errors are reported to the user.
                        if (!idFalha.isEmpty())
                            GravaIntegracaoTitulo(idFalha, titulo, PegaTipoRemessaConta(conta));
                        else
                            falhas << QStringLiteral("Ocorreu um erro:") + erros;
                    }
                }
            } catch (const EPlugBoletoProtocolo &e) {
                // The service answered with an error status, so only this title failed and the
                // loop goes on with the next row. The log gets the raw body of the answer, while
                // the user gets a text chosen by the status.
                log.resultado = QStringLiteral("Erro");
                log.mensagem = QString::fromUtf8(e.Corpo());
                if (e.Status() == 400) {
                    // With a message list the text waits for the end of the batch. Without one the
                    // dialog appears at once and falhas stays untouched, so the final exception
                    // doesn't report the same title twice.
                    if (RichEdit)
                        falhas << QStringLiteral("Boleto com o título nosso número ") +
                                      nossoNumero + QStringLiteral(" não foi incluído. ")
                               << QStringLiteral(
                                      "Verifique os campos Cedente Conta Número, Cedente "
                                      "Código Banco e/ou Cedente Convenio Número. Campos "
                                      "Obrigatórios. ");
                    else
                        MessageDlg(QStringLiteral(" Boleto ") + nossoNumero +
                                       QStringLiteral(" não Gerado, Verifique os campos Cedente "
                                                      "Conta Número, Cedente Código Banco e/ou "
                                                      "Cedente Convenio Número. Campos "
                                                      "Obrigatórios."),
                                   mtWarning, {mbOK}, 0);
                } else if (e.Status() == 403) {
                    if (RichEdit)
                        falhas << QStringLiteral("Boleto com título nosso número ") + nossoNumero +
                                      QStringLiteral(" não foi incluído. ")
                               << QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador "
                                                 "Inválidos. ");
                    else
                        MessageDlg(QStringLiteral(" Boleto ") + nossoNumero +
                                       QStringLiteral(" não Gerado, Número do Banco, Conta e/ou "
                                                      "Dígito Verificador Inválidos. "),
                                   mtWarning, {mbOK}, 0);
                } else {
                    // Other codes always go to falhas, so they reach the user through the list or
                    // the final exception.
                    falhas << QStringLiteral("Boleto com título nosso número %1 não foi incluído: "
                                             "o serviço de registro respondeu com o código %2.")
                                  .arg(nossoNumero)
                                  .arg(e.Status());
                }
            } catch (const EPlugBoletoComunicacao &e) {
                log.resultado = QStringLiteral("Erro");
                // If the request may have reached the service, the message says that the state is
                // unknown, not that the inclusion failed. The batch ends here, and the log row
                // must be written before the throw because the normal call after the handlers is
                // skipped.
                log.mensagem = e.ResultadoDesconhecido()
                                   ? SituacaoDesconhecida(nossoNumero, e.Message())
                                   : e.Message();
                InsereLogPlugBoleto(log, segredos);
                throw Exception(log.mensagem);
            } catch (const Exception &e) {
                log.resultado = QStringLiteral("Erro");
                log.mensagem = e.Message();
                InsereLogPlugBoleto(log, segredos);
                // Rethrows the same exception after logging it, so the caller sees the original
                // message and the remaining titles aren't sent.
                throw;
            }
            InsereLogPlugBoleto(log, segredos);
        }
        ProcessaMensagensPlugBoleto();
        // Every pass that doesn't throw must get here. A continue that skipped this step would
        // pair the next boleto with the wrong title and store its id there.
        Query.Next();
    }
    // Reports only after all rows are done, with failures ahead of successes. Without a list the
    // joined failures become one exception, but the ids already stored remain: if one of three
    // titles gets a 500, the other two are still registered. Successes are then not announced.
    if (RichEdit) {
        for (const QString &l : falhas)
            ExibeMensagemPlugBoleto(RichEdit, l, true);
        for (const QString &l : sucessos)
            ExibeMensagemPlugBoleto(RichEdit, l, false);
    } else if (!falhas.isEmpty()) {
        throw Exception(falhas.join(u'\n') + u'\n');
    }
}

void DescartaBoletoPlugBoleto(TDataSet &Query, const QString &IdIntegracao)
{
    auto cliente = CriaClienteHTTPPlugBoleto(Query);
    TServicosPlugBoleto servicos(LeConfiguracaoPlugBoleto());
    DefineAmbientePlugBoleto(Query, servicos);
    // The body is an array holding the bare id, such as ["abc"]. Query supplies only the CNPJ and
    // the mode, so the id doesn't have to be that of its current row.
    const THttpResponse resposta =
        cliente->Post(servicos.DescartaServicoBoleto(),
                      QJsonDocument(QJsonArray{IdIntegracao}).toJson(QJsonDocument::Compact));
    // Called for its exception alone: an answer that isn't a JSON object leaves the stored ids in
    // place.
    LeObjetoPlugBoleto(resposta.Body);
    // Comes after the service has answered, because clearing first would lose the id of a boleto
    // that still exists there if the request failed. It matches by id, so every title sharing the
    // boleto is released.
    LimpaIntegracao(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"), IdIntegracao);
}
