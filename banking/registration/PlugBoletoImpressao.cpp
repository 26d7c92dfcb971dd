// Printing through the boleto-registration service: the PDF of each title requested, downloaded
// by its protocol after one short wait, and stored with the title; or one PDF for a batch,
// saved under a name of its own in the user's private folder and printed or opened.
#include "banking/registration/PlugBoletoInterno.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <cmath>

namespace {

// Shown when there is no message panel. The detailed text with the boleto's id and reason then
// goes to the log through EFalhaMostrada.
const QString AvisoFalhaImpressao = QStringLiteral(
    "Atenção! Boleto em situação de Falha, por favor, verifique os dados do título.");
const QString AvisoLote =
    QStringLiteral("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. ");

// Raises instead of returning null, so the savepoint guard that receives the pointer can count on
// a connection.
TDatabase *BancoImpressaoPlugBoleto()
{
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    if (!banco)
        throw Exception(QStringLiteral("Não há conexão com o banco de dados."));
    return banco;
}

// Looks for the PDF signature at the very first byte. The content decides, not the response's
// declared type, because the same address also answers with JSON while the document is being made.
bool EhPdf(const QByteArray &corpo)
{
    return corpo.startsWith("%PDF-");
}

// A title's failure whose message the user has already seen.
class EFalhaMostrada : public Exception {
public:
    using Exception::Exception;
};

// The PDF of a protocol, after the one wait the service is given to make it.
QByteArray BaixaPdf(TClienteHTTPPlugBoleto &cliente, const TServicosPlugBoleto &servicos,
                    const QString &protocolo, const QString &emProcessamento)
{
    // Blocks the calling thread for a tenth of a second. There is a single attempt and no retry
    // loop: a PDF that is not ready raises emProcessamento and the user prints again later.
    QThread::msleep(100);
    // The protocol becomes one path segment, so it is percent-encoded: "a/b" is sent as "a%2Fb"
    // and cannot change the path.
    const QByteArray corpo =
        cliente
            .Get(servicos.ProtocoloPDF() + QString::fromLatin1(QUrl::toPercentEncoding(protocolo)))
            .Body;
    if (EhPdf(corpo))
        return corpo;
    // Not a PDF: an answer that the PDF is still being made, or something else.
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(corpo, &erro);
    // Any JSON object counts as "still being made", whatever its members say. An array, a web page
    // or an empty body falls through to the invalid-answer message.
    if (erro.error == QJsonParseError::NoError && documento.isObject())
        throw Exception(emProcessamento);
    throw Exception(QStringLiteral("Resposta inválida do serviço de registro de boletos: o "
                                   "documento recebido não é um PDF."));
}

} // namespace

// Names the two situations that block printing and lets the others pass, including an empty or
// missing one. Blanks and letter case do not matter: " falha " becomes "FALHA" and is refused.
bool SituacaoPermiteImpressao(const QString &situacao)
{
    const QString s = situacao.trimmed().toUpper();
    return s != u"FALHA" && s != u"REJEITADO";
}

// Takes "_dados.protocolo" from the answer to the print request. The protocol must be a JSON
// string that is not blank; a number is refused like a missing member, so BaixaPdf does not ask
// for an address without a protocol.
QString PegaProtocoloImpressao(const QByteArray &resposta)
{
    const QJsonValue dados = LeObjetoPlugBoleto(resposta).value(QStringLiteral("_dados"));
    if (!dados.isObject())
        throw Exception(
            QStringLiteral("Atenção boleto não processado! Objeto _dados não encontrado"));
    const QJsonValue protocolo = dados.toObject().value(QStringLiteral("protocolo"));
    if (!protocolo.isString() || protocolo.toString().trimmed().isEmpty())
        throw Exception(QStringLiteral(
            "Atenção boleto não processado! O serviço não informou o protocolo da impressão."));
    return protocolo.toString().trimmed();
}

QString NomeArquivoBoletoPlugBoleto(TDateTime dia, const QString &idIntegracao)
{
    // Backslashes are turned into slashes first, so that QFileInfo cuts off a Windows path on
    // other platforms as well: "C:\tmp\x1" leaves "x1". A text ending in a slash leaves nothing
    // and takes the name "boleto" below.
    QString base = QFileInfo(QString(idIntegracao).replace(u'\\', u'/')).fileName();
    base = NomeArquivoValido(base);
    if (base.isEmpty() || base == u"." || base == u"..")
        base = QStringLiteral("boleto");
    // Both values are given to one arg call, which replaces them in a single pass; a "%1" inside
    // the id therefore stays as it is. For id x1 on 5 March 2024 the name is
    // "pb_05-03-2024_x1.pdf".
    return QStringLiteral("pb_%1_%2.pdf")
        .arg(FormatDateTime(QStringLiteral("dd-mm-yyyy"), dia), base);
}

// Inserts one row and does not commit; the caller wraps it in a savepoint together with the
// deletion that may come before it. The key, the user and the creation time are filled in by the
// database.
void GravaBoletoPlugBoleto(const TDadosBoleto &boleto, const QString &Sistema,
                           const QString &Justificativa)
{
    // For any other Sistema the row is still written, but with an empty origin and without the
    // justification.
    const bool conhecido = Sistema == u"FINANCEIRO" || Sistema == u"GESTAO_VENDAS";
    auto ins = orlex::frame::NovaConsulta(
        {QStringLiteral("INSERT /*PRG# 9070*/ INTO ORLEX_FIN.TITULO_RECEBER_BOLETO"),
         QStringLiteral("  (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO,"),
         QStringLiteral("   BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO,"),
         QStringLiteral("   JUSTIFICATIVA)"),
         QStringLiteral("VALUES (ORLEX_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :TITULO, :NOME,"),
         QStringLiteral("   :BOLETO, USER, SYSDATE, :ORIGEM, :VALOR, :JUSTIFICATIVA)")});
    ins->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(boleto.sequencialTitulo);
    ins->ParamByName(QStringLiteral("NOME"))->SetAsString(boleto.nomeArquivo);
    ins->ParamByName(QStringLiteral("BOLETO"))->SetAsBlob(boleto.arquivoBoleto);
    ins->ParamByName(QStringLiteral("ORIGEM"))
        ->SetAsString(Sistema == u"FINANCEIRO"      ? QStringLiteral("M")
                      : Sistema == u"GESTAO_VENDAS" ? QStringLiteral("A")
                                                    : QString());
    ins->ParamByName(QStringLiteral("VALOR"))->SetAsFloat(boleto.valorBoleto);
    ins->ParamByName(QStringLiteral("JUSTIFICATIVA"))
        ->SetAsString(conhecido ? Justificativa : QString());
    ins->ExecSQL();
}

// Removes every boleto row of the title, not just the latest. It has no transaction of its own, so
// it belongs inside the caller's savepoint, where the new row follows.
void ExcluiBoletosTitulo(double titulo)
{
    auto del = orlex::frame::NovaConsulta(
        {QStringLiteral("DELETE /*PRG# 9070*/ FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")});
    del->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(titulo);
    del->ExecSQL();
}

// Handles the titles one by one: ask for the situation, request the print, download the PDF and
// store it. An ordinary failure is shown and logged for its title, and the loop goes on with the
// next. One client and one environment serve the whole run, and the data set ends up past its last
// row.
void ImprimeBoletoPlugBoleto(TDataSet &Query, const QString &Sistema, const QString &Origem,
                             const QString &Justificativa, TMensagensPlugBoleto *RichEdit)
{
    auto cliente = CriaClienteHTTPPlugBoleto(Query);
    // Kept for the log calls, because the request and response texts recorded there should not
    // carry the token.
    const QStringList segredos = cliente->Segredos();
    TServicosPlugBoleto servicos(LeConfiguracaoPlugBoleto());
    DefineAmbientePlugBoleto(Query, servicos);
    const QString emProcessamento =
        QStringLiteral("O boleto ainda está em processamento no serviço de registro: imprima-o "
                       "novamente em alguns instantes.");
    for (Query.First(); !Query.Eof(); Query.Next()) {
        tLogBoleto log;
        log.sequencial_ttulo_receber =
            Query.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        TField *campoId = Query.FieldByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
        const QString id = campoId->IsNull() ? QString() : campoId->AsString().trimmed();
        // A title without an integration id has nothing to print at the service; it is passed over
        // without a message or a log entry.
        if (id.isEmpty())
            continue;
        try {
            log.json_envio = EnderecoSituacaoPlugBoleto(servicos, {id});
            const THttpResponse situacao = cliente->Get(log.json_envio);
            // Stored before the body is parsed, so an answer that cannot be read still reaches the
            // log.
            log.json_retorno = QString::fromUtf8(situacao.Body);
            const QList<QJsonObject> pedidas =
                SituacoesPedidasPlugBoleto(LeObjetoPlugBoleto(situacao.Body), {id});
            if (!pedidas.isEmpty()) {
                const QString sit = pedidas.first().value(QStringLiteral("situacao")).toString();
                if (!SituacaoPermiteImpressao(sit))
                    throw Exception(QStringLiteral("O boleto %1 está em situação %2 no serviço de "
                                                   "registro e não pode ser impresso.")
                                        .arg(id, sit.trimmed().toUpper()));
                // The data set stands on the current title, so the print options are taken from
                // its row and the id list holds this title alone.
                const THttpResponse pedido =
                    cliente->Post(servicos.SolicitandoPDF(),
                                  MontaJSONImpressao(&Query, ListaCamposImpressao(), {id}));
                // Replaces the situation's answer: from here on the log shows what the print
                // request returned.
                log.json_retorno = QString::fromUtf8(pedido.Body);
                // A case-sensitive search in the raw bytes, made before the body is parsed as
                // JSON, so it works whatever the structure of the answer.
                if (pedido.Body.contains("FALHA")) {
                    QString motivo;
                    // Finding the reason is a courtesy. If this second query fails, the empty
                    // catch lets the discard below go ahead and the message says "motivo não
                    // informado".
                    try {
                        const THttpResponse falha = cliente->Get(
                            EnderecoSituacaoPlugBoleto(servicos, {id}, "idIntegracao"));
                        const QList<QJsonObject> f =
                            SituacoesPedidasPlugBoleto(LeObjetoPlugBoleto(falha.Body), {id});
                        if (!f.isEmpty())
                            motivo = f.first().value(QStringLiteral("motivo")).toString();
                    } catch (const Exception &) {
                    }
                    // Comes before either throw, so the boleto is discarded at the service whether
                    // or not there is a message panel.
                    DescartaBoletoPlugBoleto(Query, id);
                    const QString texto =
                        QStringLiteral("Boleto %1 em situação de Falha no serviço de registro e "
                                       "descartado: %2")
                            .arg(id, motivo.isEmpty() ? QStringLiteral("motivo não informado")
                                                      : motivo);
                    // Without a panel the warning appears here, and the special exception type
                    // stops the handler below from opening a second dialog. With a panel a plain
                    // Exception lets the handler write the detailed text there.
                    if (!RichEdit) {
                        MessageDlg(AvisoFalhaImpressao, mtWarning, {mbOK}, 0);
                        throw EFalhaMostrada(texto);
                    }
                    throw Exception(texto);
                }
                // This note survives only if the download then succeeds; when BaixaPdf raises, the
                // handler overwrites it with the exception's message.
                if (pedido.Body.contains("PROCESSANDO"))
                    log.mensagem = QStringLiteral("Impressão em processamento");
                // The protocol is extracted while the arguments are evaluated, so an answer
                // without one fails before the wait and the download.
                const QByteArray pdf = BaixaPdf(
                    *cliente, servicos, PegaProtocoloImpressao(pedido.Body), emProcessamento);
                if (Origem == u"E-DOC" || Origem == u"TITULOS_RECEBER") {
                    TDadosBoleto boleto;
                    boleto.sequencialTitulo = log.sequencial_ttulo_receber;
                    boleto.valorBoleto = Query.FieldByName(QStringLiteral("VALOR"))->AsFloat();
                    boleto.nomeArquivo = NomeArquivoBoletoPlugBoleto(Date(), id);
                    boleto.arquivoBoleto = pdf;
                    // The title's boletos replaced, or one added, as one piece of work.
                    TSavepointGuard trabalho(BancoImpressaoPlugBoleto(),
                                             QStringLiteral("boleto_plugboleto"));
                    // For "E-DOC" the new PDF takes the place of the title's earlier ones; for
                    // "TITULOS_RECEBER" it is added to them.
                    if (Origem == u"E-DOC")
                        ExcluiBoletosTitulo(boleto.sequencialTitulo);
                    GravaBoletoPlugBoleto(boleto, Sistema, Justificativa);
                    // Reached only when the deletion, if there was one, and the insertion have
                    // both succeeded. An exception in either leaves the guard's scope without
                    // Keep.
                    trabalho.Keep();
                }
            }
            log.resultado = QStringLiteral("Sucesso");
        } catch (const EAbort &) {
            // An abort ends the whole run, not just this title, and skips the log entry. This
            // handler has to stand before the general one.
            throw;
        } catch (const Exception &e) {
            log.resultado = QStringLiteral("Erro");
            log.mensagem = e.Message();
            if (RichEdit)
                ExibeMensagemPlugBoleto(RichEdit, e.Message(), true);
            else if (!dynamic_cast<const EFalhaMostrada *>(&e))
                MessageDlg(e.Message(), mtError, {mbOK}, 0);
        }
        // Outside the try block, so successes and handled failures are both recorded, one entry
        // per title.
        InsereLogPlugBoleto(log, segredos);
        ProcessaMensagensPlugBoleto();
    }
}

// Unlike the title-by-title printing, this makes one request for all the ids and lets failures
// reach the caller. It returns the path of the saved PDF, which nothing here deletes.
QString ImprimeBoletosPlugBoletoLote(TDataSet &Query, const QString &Acao,
                                     TMensagensPlugBoleto *RichEdit, const QString &Pasta)
{
    const QString pasta =
        Pasta.isEmpty() ? PegaDiretorioTemp() : IncludeTrailingPathDelimiter(Pasta);
    // Runs the query again, so the ids gathered below reflect the database's current state and not
    // the rows loaded earlier.
    Query.Close();
    Query.Open();
    TServicosPlugBoleto servicos(LeConfiguracaoPlugBoleto());
    DefineAmbientePlugBoleto(Query, servicos);
    auto cliente = CriaClienteHTTPPlugBoleto(Query);
    QStringList ids;
    for (Query.First(); !Query.Eof(); Query.Next()) {
        TField *campoId = Query.FieldByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
        // Null and blank ids are left out, so the status address has no empty entries between its
        // commas.
        if (!campoId->IsNull() && !campoId->AsString().trimmed().isEmpty())
            ids << campoId->AsString().trimmed();
    }
    QByteArray pdf;
    try {
        const THttpResponse situacao = cliente->Get(EnderecoSituacaoPlugBoleto(servicos, ids));
        const QList<QJsonObject> pedidas =
            SituacoesPedidasPlugBoleto(LeObjetoPlugBoleto(situacao.Body), ids);
        if (RichEdit && pedidas.isEmpty())
            ExibeMensagemPlugBoleto(RichEdit,
                                    QStringLiteral("Não foi possível solicitar os Boletos"), true);
        QStringList impressos;
        // Boletos in a blocked situation are dropped from the request, so one of them does not
        // keep the others from being printed. An element that does not name its id is taken to be
        // the first one asked for.
        for (const QJsonObject &e : pedidas)
            if (SituacaoPermiteImpressao(e.value(QStringLiteral("situacao")).toString()))
                impressos << (e.contains(QStringLiteral("idintegracao"))
                                  ? e.value(QStringLiteral("idintegracao")).toString()
                                  : ids.value(0));
        const THttpResponse pedido =
            cliente->Post(servicos.SolicitandoPDF(),
                          MontaJSONImpressao(&Query, ListaCamposImpressao(), impressos));
        pdf = BaixaPdf(*cliente, servicos, PegaProtocoloImpressao(pedido.Body),
                       QStringLiteral("Os boletos ainda estão em processamento no serviço de "
                                      "registro: imprima-os novamente em alguns instantes."));
    } catch (const EPlugBoletoProtocolo &) {
        // Catches only the service's refusals. A communication failure, a missing protocol or a
        // PDF still in the making goes to the caller with its own message. Abort leaves the
        // function here, so no file is written from an empty pdf.
        MessageDlg(AvisoLote, mtWarning, {mbOK}, 0);
        Abort();
    }
    // A file of its own for each run, open to its owner only.
    QTemporaryFile arquivo(pasta + QStringLiteral("TAVROLENPlugBoleto-XXXXXX.pdf"));
    // The file must outlive this object, because a printer or viewer reads it and the caller
    // receives its name.
    arquivo.setAutoRemove(false);
    // The order matters: open creates the file, the byte count exposes a partial write, and flush
    // brings out errors that buffering would hide, such as a full disk.
    if (!arquivo.open() || arquivo.write(pdf) != pdf.size() || !arquivo.flush())
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo dos boletos em %1.").arg(pasta));
    // Read after open, which is when QTemporaryFile replaces the XXXXXX of the template with the
    // real characters.
    const QString nome = arquivo.fileName();
    // Closed before it is handed over, since some platforms do not let another program open a file
    // that is still held here.
    arquivo.close();
    // Any Acao other than "Print" and "Open" just saves the file and returns its name.
    if (Acao == u"Print")
        ImprimeArquivo(nome);
    else if (Acao == u"Open")
        AbreArquivo(nome);
    return nome;
}
