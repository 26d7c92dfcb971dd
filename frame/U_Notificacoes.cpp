// The notification queue's record classes and its writer.
#include "frame/U_Notificacoes.h"

#include "frame/Consultas.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <memory>
#include <vector>

namespace orlex::frame {

TEntidade::TEntidade() : ListaTags(new TStringList) {}

// The string list does not free the objects attached to it, so the tags are deleted one by one
// before the list itself.
TEntidade::~TEntidade()
{
    if (!ListaTags)
        return;
    for (int i = 0; i < ListaTags->Count(); ++i)
        delete ListaTags->Objects(i);
    delete ListaTags;
}

// The entity takes ownership: the tag must be non-null, created with new, and added to one entity
// only, or it would be deleted twice.
bool TEntidade::adicionarTag(TTag *tag)
{
    if (!ListaTags)
        ListaTags = new TStringList;
    ListaTags->AddObject(tag->variavel.toString(), tag);
    return true;
}

bool TEntidade::adicionarTag(const QVariant &variavel, const QVariant &valor)
{
    auto *tag = new TTag;
    tag->variavel = variavel;
    tag->valor = valor;
    return adicionarTag(tag);
}

// Notificar reads ListaAnexos without a null check, so the list made here must stay in place;
// Entidade may be null there.
TNotificacoes::TNotificacoes() : ListaAnexos(new TStringList), Entidade(new TEntidade) {}

// Attachments are freed like the tags of an entity, and deleting the entity frees its tags in
// turn.
TNotificacoes::~TNotificacoes()
{
    for (int i = 0; i < ListaAnexos->Count(); ++i)
        delete ListaAnexos->Objects(i);
    delete ListaAnexos;
    delete Entidade;
}

namespace {

QString TextoDe(const std::exception &e)
{
    if (auto *erro = dynamic_cast<const Exception *>(&e))
        return erro->Message();
    return QString::fromUtf8(e.what());
}

// A key held as a number (a whole number written without decimals) or as a text.
QString TextoChave(const QVariant &valor)
{
    bool numero = false;
    const double d = valor.toDouble(&numero);
    // A numeric 1234567 becomes "1234567", while the text "00123" skips this branch and keeps its
    // leading zeros, and 12.5 goes to toString. The bound of 1e15 stays below 2^53, where a double
    // still holds every whole number exactly, and well inside the range of qint64.
    if (numero && valor.typeId() != QMetaType::QString && std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return valor.toString();
}

// An attachment for every recipient (no partner, or 0) or for this notification's partner.
bool AnexoDaEntidade(const TAnexo *anexo, const TEntidade *entidade)
{
    // Unset, null and blank partners all mean every recipient; this is tested before the
    // conversion, which would report a blank text as no number.
    if (!anexo->idEntidade.isValid() || anexo->idEntidade.isNull() ||
        anexo->idEntidade.toString().trimmed().isEmpty())
        return true;
    bool numero = false;
    const double id = anexo->idEntidade.toDouble(&numero);
    if (numero && id == 0)
        return true;
    if (!entidade)
        return false;
    bool outro = false;
    const double idEntidade = entidade->idEntidade.toDouble(&outro);
    // The keys are compared as numbers, so the text "15" matches the number 15. A key that is not
    // numeric on either side matches nothing.
    return numero && outro && id == idEntidade;
}

void MostraErro(const QString &texto)
{
    MessageDlg(texto, mtError, {mbOK}, 0);
}

TDatabase *BaseDados(const QString &nome)
{
    // Raises for an unknown name, so callers can use the result without a null check.
    TDatabase *base = TDatabase::Find(nome);
    if (!base)
        throw EDatabaseError(QStringLiteral("Banco de dados \"%1\" não encontrado").arg(nome));
    return base;
}

std::unique_ptr<TQuery> Consulta(const QString &base, const QStringList &linhas)
{
    auto q = NovaConsulta(linhas);
    q->SetDatabaseName(base);
    return q;
}

void GravaNotificacao(const QString &base, const TNotificacoes &n, double id,
                      const QString &assunto, const QString &mensagem)
{
    auto q = Consulta(
        base,
        {
            QStringLiteral(
                "INSERT INTO ORLEX.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, "
                "DATA_CRIACAO, USUARIO_CRIACAO, TIPO,"),
            QStringLiteral("                               REMETENTE, DESTINATARIO, ASSUNTO, "
                           "MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)"),
            QStringLiteral(
                "VALUES (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, SYSDATE, TRIM(USER), "
                "'E',"),
            QStringLiteral("        :REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, "
                           ":CHAVE, :CODIGO_EMPRESA)"),
        });
    // Hands the variant over as it is, where the text parameters below are first turned into
    // strings.
    auto valor = [&](const char *nome, const QVariant &v) {
        q->ParamByName(QString::fromLatin1(nome))->SetAsVariant(v);
    };
    q->ParamByName(QStringLiteral("ID_NOTIFICACAO"))->SetAsFloat(id);
    valor("ID_PROCESSO_NOTIFICACAO", n.idProcesso);
    q->ParamByName(QStringLiteral("REMETENTE"))->SetAsString(n.remetente.toString());
    q->ParamByName(QStringLiteral("DESTINATARIO"))->SetAsString(n.destinatario.toString());
    q->ParamByName(QStringLiteral("ASSUNTO"))->SetAsString(assunto);
    q->ParamByName(QStringLiteral("MENSAGEM"))->SetAsString(mensagem);
    q->ParamByName(QStringLiteral("TABELA"))->SetAsString(n.tabela.toString());
    q->ParamByName(QStringLiteral("CHAVE"))->SetAsString(TextoChave(n.chave));
    valor("CODIGO_EMPRESA", n.codigoEmpresa);
    q->ExecSQL();
}

void GravaAnexo(const QString &base, double idNotificacao, const QByteArray &conteudo,
                const QString &nome)
{
    auto q = Consulta(
        base,
        {
            QStringLiteral("INSERT INTO ORLEX.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, "
                           "ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)"),
            QStringLiteral("VALUES (ORLEX.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, "
                           ":NOME_ARQUIVO)"),
        });
    q->ParamByName(QStringLiteral("ID_NOTIFICACAO"))->SetAsFloat(idNotificacao);
    q->ParamByName(QStringLiteral("ANEXO"))->SetAsBlob(conteudo);
    q->ParamByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(nome);
    q->ExecSQL();
}

// The next notification key; any failure raises as PegaSequencial's does.
double ProximaChave(const QString &base)
{
    // Whatever the cause, the caller sees the same message about the sequence; the database's own
    // reason is dropped.
    try {
        auto q = Consulta(
            base, {QStringLiteral("SELECT ORLEX.SQ_NOTIFICACAO.NEXTVAL SEQUENCIAL FROM DUAL")});
        q->Open();
        return q->Fields(0)->AsFloat();
    } catch (const std::exception &) {
        throw Exception(QStringLiteral("Sequence ORLEX.SQ_NOTIFICACAO não existe!"));
    }
}

} // namespace

QString SubstituiVariavelMensagem(const TStrings *listaTags, const QString &mensagemOriginal)
{
    QString texto = mensagemOriginal;
    if (!listaTags)
        return texto;
    // Each tag works on the result of the ones before it, so a value may itself contain a later
    // placeholder: with "<A>" giving "<B>" and then "<B>" giving "x", the text "<A>" ends as "x".
    // In the reverse list order it would end as "<B>".
    for (int i = 0; i < listaTags->Count(); ++i) {
        auto *tag = dynamic_cast<TTag *>(listaTags->Objects(i));
        if (!tag)
            continue;
        const QString variavel = tag->variavel.toString();
        // QString::replace with an empty search text would insert the value between all
        // characters, so such a tag is skipped.
        if (!variavel.isEmpty())
            texto.replace(variavel, tag->valor.toString(), Qt::CaseInsensitive);
    }
    return texto;
}

qint64 TamanhoArquivoBytes(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    // A folder gives -1 as well, not only a path that does not exist.
    return info.exists() && info.isFile() ? info.size() : -1;
}

QString FormataTamanhoArquivo(qint64 bytes)
{
    const qint64 kb = 1024, mb = 1048576, gb = 1073741824;
    // The limits are exclusive, so a size exactly on one is shown in the smaller unit: 1048576 is
    // formatted as 1024 Kb and 1024 as 1024 bytes, while 1536 becomes 1.5 Kb. The byte case is
    // tested before the kilobyte one and also takes 0 and negative sizes.
    if (bytes > gb)
        return FormatFloat(QStringLiteral("#.## Gb"), double(bytes) / double(gb));
    if (bytes > mb)
        return FormatFloat(QStringLiteral("#.## Mb"), double(bytes) / double(mb));
    if (bytes <= kb)
        return FormatFloat(QStringLiteral("#.## bytes"), double(bytes));
    return FormatFloat(QStringLiteral("#.## Kb"), double(bytes) / double(kb));
}

QString TamanhoArquivoFormatado(const QString &caminho)
{
    return FormataTamanhoArquivo(TamanhoArquivoBytes(caminho));
}

bool Notificar(const TStrings &pListaNotificacoes, const QString &nomeBase)
{
    bool resultado = pListaNotificacoes.Count() > 0;
    // Looked up before the loop, so an unknown database name raises before anything is written,
    // even for an empty list.
    TDatabase *base = BaseDados(nomeBase);
    for (int i = 0; i < pListaNotificacoes.Count(); ++i) {
        auto *n = dynamic_cast<TNotificacoes *>(pListaNotificacoes.Objects(i));
        // An entry without a notification object is skipped and makes the result false, but the
        // rest are still queued.
        if (!n) {
            resultado = false;
            continue;
        }
        // Drawn before the savepoint and outside any try block, so a failure leaves the whole
        // function; notifications kept in earlier rounds are not undone by this one. A sequence
        // does not go back on a rollback, so a notification that fails later leaves a gap in the
        // keys.
        const double id = ProximaChave(nomeBase);

        // The attachments are chosen before the texts are filled, because their names go into the
        // message. The same selection is used again for the rows below, so the names listed and
        // the files written come from one list.
        std::vector<const TAnexo *> anexos;
        QStringList nomes;
        for (int a = 0; a < n->ListaAnexos->Count(); ++a) {
            auto *anexo = dynamic_cast<TAnexo *>(n->ListaAnexos->Objects(a));
            if (anexo && AnexoDaEntidade(anexo, n->Entidade)) {
                anexos.push_back(anexo);
                nomes << anexo->nomeArquivo.toString();
            }
        }
        TStrings *tags = n->Entidade ? n->Entidade->ListaTags : nullptr;
        if (tags) {
            for (int t = 0; t < tags->Count(); ++t) {
                auto *tag = dynamic_cast<TTag *>(tags->Objects(t));
                if (tag && tag->variavel.toString().compare(QStringLiteral("<LISTA_ANEXO>"),
                                                            Qt::CaseInsensitive) == 0) {
                    // This changes the caller's tag object, overwriting any value it had. Only the
                    // first matching tag is set, and with no matching attachment it becomes an
                    // empty text.
                    tag->valor = nomes.join(QStringLiteral("; "));
                    break;
                }
            }
        }
        // Must come after the attachment tag is set, or the message would carry that tag's old
        // value.
        const QString mensagem = SubstituiVariavelMensagem(tags, n->mensagem.toString());
        const QString assunto = SubstituiVariavelMensagem(tags, n->assunto.toString());

        // Everything written from here to Keep is undone when the guard goes out of scope without
        // it.
        TSavepointGuard trabalho(base, QStringLiteral("orlex_notificacao"));
        try {
            GravaNotificacao(nomeBase, *n, id, assunto, mensagem);
        } catch (const std::exception &e) {
            MostraErro(QStringLiteral("Erro ao gerar Notificação. Erro: ") + TextoDe(e));
            resultado = false;
            continue; // the guard undoes the notification
        }
        for (const TAnexo *anexo : anexos) {
            QFile arquivo(anexo->caminhoArquivo.toString());
            // The break leaves only the attachment loop, so control still reaches Keep: the
            // notification and the attachments already written stay.
            if (!arquivo.open(QIODevice::ReadOnly)) {
                MostraErro(QStringLiteral("Erro ao gerar Notificação. Erro: ") +
                           QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                               .arg(anexo->caminhoArquivo.toString(), arquivo.errorString()));
                resultado = false;
                break;
            }
            // The whole file is held in memory until its row is written.
            const QByteArray conteudo = arquivo.readAll();
            // The inner savepoint limits a failed insert to its own row; the notification and the
            // other attachments are untouched by the undo.
            TSavepointGuard linha(base, QStringLiteral("orlex_notificacao_anexo"));
            try {
                GravaAnexo(nomeBase, id, conteudo, anexo->nomeArquivo.toString());
                linha.Keep();
            } catch (const std::exception &e) {
                MostraErro(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ") + TextoDe(e));
                resultado = false;
            }
        }
        // Also reached after attachment errors, so a false result does not mean that nothing was
        // queued.
        trabalho.Keep();
    }
    return resultado;
}

} // namespace orlex::frame
