// The boleto e-mail notification of a receivable title.
#include "banking/engine/BoletoEmail.h"

#include "frame/Consultas.h"
#include "frame/U_Notificacoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>

#include <exception>
#include <memory>

namespace orlex::banking {

using orlex::frame::TAnexo;
using orlex::frame::TEntidade;
using orlex::frame::TNotificacoes;

namespace {

const QString SemParametros =
    QStringLiteral("Esta empresa não está com parâmetros de Notificação configurados.");

// The query comes back bound to the database but not opened, so that each caller can set its
// parameters first.
std::unique_ptr<TQuery> Consulta(TDatabase &database, const QStringList &linhas)
{
    auto q = orlex::frame::NovaConsulta(linhas);
    q->SetDatabaseName(database.DatabaseName());
    return q;
}

// The existence of a row is the answer: a company without parameters and one whose flag is not 1
// both count as switched off.
bool EnvioLigado(TDatabase &database, double codigoEmpresa)
{
    auto q = Consulta(database, {
                                    QStringLiteral("SELECT /*PRG# 9070*/ 1"),
                                    QStringLiteral("  FROM ORLEX_FIN.PARAMETROS P"),
                                    QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                    QStringLiteral("   AND P.ENVIAR_EMAIL_BOLETO = 1"),
                                });
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(codigoEmpresa);
    q->Open();
    return !q->IsEmpty();
}

// qryDadosEmail: the settings, customer, company and title of the e-mail (one row).
std::unique_ptr<TQuery> DadosEmail(TDatabase &database, double sequencialTitulo)
{
    // All joins are inner, so a title whose company has no linked text or notification process
    // gives no row, which the caller reports as missing parameters. The subquery with MIN keeps
    // the result to one row per title when several invoices are linked: of 118 and 120 it gives
    // 118, and with none it gives null.
    auto q = Consulta(
        database,
        {
            QStringLiteral(
                "SELECT /*PRG# 9070*/ A.ASSUNTO, A.MENSAGEM, A.ID_PROCESSO_NOTIFICACAO,"),
            QStringLiteral("       PN.REMETENTE_DEFAULT,"),
            QStringLiteral("       C.ID_ENTIDADE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC "
                           "CGC_CLIENTE,"),
            QStringLiteral("       E.CGC CGC_EMPRESA, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, "
                           "E.ENDERECO, E.CEP, E.UF, E.CIDADE,"),
            QStringLiteral("       T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, "
                           "T.DATA_VENCIMENTO,"),
            QStringLiteral("       (SELECT MIN(NS.NOTA_SAIDA)"),
            QStringLiteral("          FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
            QStringLiteral("         INNER JOIN ORLEX_MAT.NOTA_SAIDA NS ON "
                           "NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"),
            QStringLiteral("         WHERE R.SEQUENCIAL_TITULO_RECEBER = "
                           "T.SEQUENCIAL_TITULO_RECEBER) NOTA_SAIDA"),
            QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
            QStringLiteral(" INNER JOIN ORLEX_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = "
                           "T.CODIGO_EMPRESA"),
            QStringLiteral(" INNER JOIN ORLEX.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO"),
            QStringLiteral(" INNER JOIN ORLEX.PROCESSO_NOTIFICACAO PN ON "
                           "PN.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO"),
            QStringLiteral(" INNER JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = "
                           "T.CODIGO_CLIENTE"),
            QStringLiteral(" INNER JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = "
                           "T.CODIGO_EMPRESA"),
            QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
        });
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(sequencialTitulo);
    q->Open();
    return q;
}

// qryEntidade: the customer's financial ("FI") addresses joined by ";", in key order.
QString Destinatarios(TDatabase &database, const QVariant &idEntidade)
{
    auto q = Consulta(database, {
                                    QStringLiteral("SELECT /*PRG# 9070*/ EM.EMAIL"),
                                    QStringLiteral("  FROM ORLEX_VEN.ENTIDADE EN"),
                                    QStringLiteral(" INNER JOIN ORLEX_VEN.ENTIDADE_EMAIL EM ON "
                                                   "EM.ID_ENTIDADE = EN.ID_ENTIDADE"),
                                    QStringLiteral(" WHERE EN.ID_ENTIDADE = :id_entidade"),
                                    QStringLiteral("   AND EM.TIPO_MAIL = 'FI'"),
                                    QStringLiteral(" ORDER BY EM.ID_ENTIDADE_EMAIL"),
                                });
    q->ParamByName(QStringLiteral("id_entidade"))->SetAsVariant(idEntidade);
    q->Open();
    QStringList emails;
    for (; !q->Eof(); q->Next()) {
        const QString email = q->Fields(0)->AsString();
        // Empty addresses are left out so that the joined text has no stray separators: three rows
        // with an empty middle one give two addresses and a single ";". With no address at all the
        // result is empty, which later stops the sending.
        if (!email.isEmpty())
            emails << email;
    }
    return emails.join(u';');
}

QString Texto(TQuery *q, const char *campo)
{
    return q->FieldByName(QString::fromLatin1(campo))->AsString();
}

} // namespace

// True means that the notification was passed on with success or that there was nothing to send.
// False means that the recipient or sender is missing, or that Notificar itself returned false.
// Failing queries are not caught here and reach the caller.
bool EnviaEmailBoleto(TDatabase &database, const EnvioEmailBoleto &envio)
{
    if (!envio.Enviar)
        return true;
    // A company code above zero is taken as given. With 0 or less it is read from the title, and a
    // title that does not exist leaves it at 0 for the check that follows.
    double empresa = envio.CodigoEmpresa;
    if (empresa <= 0) {
        auto titulo = Consulta(database, {QStringLiteral("SELECT /*PRG# 9070*/ CODIGO_EMPRESA"),
                                          QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER"),
                                          QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = "
                                                         ":SEQUENCIAL_TITULO_RECEBER")});
        titulo->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
            ->SetAsFloat(envio.SequencialTitulo);
        titulo->Open();
        empresa = titulo->IsEmpty() ? 0 : titulo->Fields(0)->AsFloat();
    }
    // Tested before the larger query and the loading of the boleto, so a company with the sending
    // switched off costs little and counts as success.
    if (!EnvioLigado(database, empresa))
        return true;

    auto dados = DadosEmail(database, envio.SequencialTitulo);
    // The parameters row exists at this point, since EnvioLigado found it; what is missing is one
    // of the records joined to it, or the title.
    if (dados->IsEmpty()) {
        // From the receivable-title screen the problem is raised as an exception for the caller to
        // handle. Elsewhere a warning is shown and true is returned, so the caller carries on as
        // if the e-mail were dealt with.
        if (envio.ImpressaoBoletoPelaTelaTituloReceber)
            throw Exception(QStringLiteral("ATENÇÃO! ") + SemParametros);
        MessageDlg(QStringLiteral("ATENÇÃO! ") + SemParametros, mtWarning, {mbOK}, 0);
        return true;
    }
    const QVariant idEntidade = dados->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsVariant();
    const QString destinatarios = Destinatarios(database, idEntidade);
    const QString remetente = Texto(dados.get(), "REMETENTE_DEFAULT");

    TStringList lista;
    // The unique_ptr owns the notification. The list receives a bare pointer to it at the end, so
    // the object has to stay alive until Notificar has returned.
    auto notificacao = std::make_unique<TNotificacoes>();
    TNotificacoes &n = *notificacao;
    n.chave = dados->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    n.tabela = QStringLiteral("ORLEX_FIN.TITULO_RECEBER");
    n.remetente = remetente;
    n.destinatario = destinatarios;
    n.assunto = Texto(dados.get(), "ASSUNTO");
    // Subject and message are the stored texts, taken as they are. No marker is replaced in this
    // function; the values for them are gathered as tags below.
    n.mensagem = Texto(dados.get(), "MENSAGEM");
    n.nome = Texto(dados.get(), "RAZAO_SOCIAL_CLIENTE");
    n.codigoEmpresa = dados->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsVariant();
    n.idProcesso = dados->FieldByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO"))->AsVariant();
    n.Entidade->idEntidade = idEntidade;

    TEntidade &e = *n.Entidade;
    // Each tag pairs a marker with its value from the single row read above, so the marker's
    // spelling has to match the one used in the stored texts.
    e.adicionarTag(QStringLiteral("<EMPRESA_CNPJ>"), Texto(dados.get(), "CGC_EMPRESA"));
    e.adicionarTag(QStringLiteral("<EMPRESA_RAZAO_SOCIAL>"),
                   Texto(dados.get(), "RAZAO_SOCIAL_EMPRESA"));
    e.adicionarTag(QStringLiteral("<EMPRESA_ENDERECO>"), Texto(dados.get(), "ENDERECO"));
    e.adicionarTag(QStringLiteral("<EMPRESA_CEP>"), Texto(dados.get(), "CEP"));
    e.adicionarTag(QStringLiteral("<EMPRESA_UF>"), Texto(dados.get(), "UF"));
    e.adicionarTag(QStringLiteral("<EMPRESA_CIDADE>"), Texto(dados.get(), "CIDADE"));
    e.adicionarTag(QStringLiteral("<CLIENTE_CNPJ>"), Texto(dados.get(), "CGC_CLIENTE"));
    e.adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"),
                   Texto(dados.get(), "RAZAO_SOCIAL_CLIENTE"));
    // These markers belong to totals and lists that the query above does not read. They are
    // registered with an empty value, so each still has an entry.
    for (const char *vazia :
         {"<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>", "<CLIENTE_LISTA_VENCER>",
          "<CLIENTE_TOTAL_VENCER>", "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>",
          "<CLIENTE_LIMITE_CREDITO>", "<CLIENTE_SALDO_LIMITE_CREDITO>"})
        e.adicionarTag(QString::fromLatin1(vazia), QString());
    // A title without a due date gets an empty text, as formatting a null field would print a date
    // that the title does not have.
    TField *vencimento = dados->FieldByName(QStringLiteral("DATA_VENCIMENTO"));
    e.adicionarTag(QStringLiteral("<TITULO_DATA_VENCIMENTO>"),
                   vencimento->IsNull()
                       ? QString()
                       : FormatDateTime(QStringLiteral("dd/mm/yyyy"), vencimento->AsDateTime()));
    e.adicionarTag(QStringLiteral("<TITULO_NUMERO_NOTA>"), Texto(dados.get(), "NOTA_SAIDA"));

    QString caminho = envio.Caminho;
    // A path given by the caller wins. The loader is asked only when there is none, and it may
    // itself be unset, in which case the e-mail goes without an attachment.
    if (caminho.isEmpty() && envio.CarregarBoleto) {
        try {
            caminho = envio.CarregarBoleto(envio.SequencialTitulo);
        } catch (const std::exception &) {
            caminho.clear(); // a boleto the store cannot give back goes unattached
        }
    }
    if (!caminho.isEmpty()) {
        auto *anexo = new TAnexo;
        // The attachment is shown under the bare file name, so a path such as
        // "/tmp/boletos/12.pdf" appears as "12.pdf", while caminhoArquivo keeps the full path for
        // reading the file.
        const QString nome = QFileInfo(caminho).fileName();
        anexo->nomeArquivo = nome;
        anexo->caminhoArquivo = caminho;
        anexo->tamanhoArquivo = orlex::frame::TamanhoArquivoFormatado(caminho);
        n.ListaAnexos->AddObject(nome, anexo);
        // Added only along with an attachment, so without a boleto this marker has no entry,
        // unlike the empty ones registered above.
        e.adicionarTag(QStringLiteral("<LISTA_ANEXO>"), nome);
    }

    // A text of blanks counts as missing. No message is shown, so the false result is the caller's
    // only sign that the e-mail was not sent.
    if (destinatarios.trimmed().isEmpty() || remetente.trimmed().isEmpty())
        return false;
    // Notificar works on a list, so the single notification is wrapped in one, with the title's
    // key as its text and the object attached.
    lista.AddObject(n.chave.toString(), &n);
    return orlex::frame::Notificar(lista, database.DatabaseName());
}

} // namespace orlex::banking
