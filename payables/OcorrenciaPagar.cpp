/*
 * Reads, records and deletes the occurrences of payable titles, answering a refused operation with
 * a RecusaPagar value that carries the message. Both writes go through LeTipoOcorrenciaPagar,
 * which reads the type's settings together with the session user's right, using the same predicate
 * that filters the search of types. They make their checks first and open the savepoint only
 * afterwards, so a refusal changes no row. No state is kept between calls: each write reads the
 * type and the right to it again from the database.
 */
#include "payables/OcorrenciaPagar.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace orlex::payables {

using orlex::frame::NovaConsulta;

namespace {

// Runs a query that has a single numeric parameter and hands it over already open, on its first
// row. The caller owns it, and fields taken from it are usable only while the returned pointer
// lives.
std::unique_ptr<TQuery> AbreOcorrenciaPagar(const QStringList &sql, const char *param, double valor)
{
    auto q = NovaConsulta(sql);
    q->ParamByName(QString::fromLatin1(param))->SetAsFloat(valor);
    q->Open();
    return q;
}

} // namespace

// A type without rows in OCORRENCIA_PAGAR_USUARIO is open to everyone; the first row added for it
// closes it to all users but those listed. The alias replaces both %1 marks as plain text, so it
// must be the one the outer query gives the type's table, and not pu, which the subqueries use
// themselves. The outer parentheses keep the OR together when the predicate follows an AND.
QString PermissaoTipoOcorrenciaPagarSql(const QString &alias)
{
    return QStringLiteral("(NOT EXISTS (SELECT 1 FROM ORLEX_FIN.OCORRENCIA_PAGAR_USUARIO pu"
                          " WHERE pu.ID_OCORRENCIA_PAGAR = %1.ID_OCORRENCIA_PAGAR)"
                          " OR EXISTS (SELECT 1 FROM ORLEX_FIN.OCORRENCIA_PAGAR_USUARIO pu"
                          " WHERE pu.ID_OCORRENCIA_PAGAR = %1.ID_OCORRENCIA_PAGAR AND pu.USUARIO = TRIM(USER)))")
        .arg(alias);
}

// The description is compared in upper case, so the caller must bind :wordsearch in upper case
// too, with whatever wildcards the search needs.
QStringList SqlPesquisaTipoOcorrenciaPagar()
{
    return {QStringLiteral("SELECT descricao \"Descrição\", id_ocorrencia_pagar \"Código\" FROM ORLEX_FIN.ocorrencia_pagar o"),
            QStringLiteral(" WHERE UPPER(descricao) LIKE :wordsearch"),
            QStringLiteral("   AND ") + PermissaoTipoOcorrenciaPagarSql(QStringLiteral("o")),
            QStringLiteral(" ORDER BY descricao")};
}

// The left join keeps occurrences that have no logistics row, with ID_OCORRENCIA_LOGISTICA null.
// OBSERVACAO_MOSTRAR is the first 250 characters for display, while h.* still brings the whole
// observation.
QStringList SqlHistoricoOcorrenciaPagar()
{
    return {QStringLiteral("SELECT /*PRG #4044*/ h.*, o.DESCRICAO DESCRICAO_OCORRENCIA, o.CAMPO_MODIFICACAO,"),
            QStringLiteral("       SUBSTR(h.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, l.ID_OCORRENCIA_LOGISTICA"),
            QStringLiteral("  FROM ORLEX_FIN.HISTORICO_OCORRENCIA h"),
            QStringLiteral("  JOIN ORLEX_FIN.OCORRENCIA_PAGAR o ON o.ID_OCORRENCIA_PAGAR = h.ID_OCORRENCIA_PAGAR"),
            QStringLiteral("  LEFT JOIN ORLEX_FIN.OCORRENCIA_LOGISTICA l ON l.ID_HISTORICO_OCORRENCIA = h.ID_HISTORICO_OCORRENCIA"),
            QStringLiteral(" WHERE h.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar"),
            QStringLiteral(" ORDER BY h.DATA_CRIACAO, h.SEQUENCIAL_TITULO_PAGAR")};
}

// Answers a type with Existe false, and every other flag false, when the key is not found; callers
// must test Existe before relying on Permitido. The right is worked out by the database in the
// same row, as 1 or 0. Null COMPLEMENTO and ATUALIZA_TITULO count as 0, that is, as no.
TipoOcorrenciaPagar LeTipoOcorrenciaPagar(double idOcorrenciaPagar)
{
    TipoOcorrenciaPagar t;
    auto q = AbreOcorrenciaPagar(
        {QStringLiteral("SELECT o.TIPO_COMPLEMENTO, o.DESCRICAO, o.CAMPO_MODIFICACAO, NVL(o.COMPLEMENTO, 0) COMPLEMENTO,"),
         QStringLiteral("       NVL(o.ATUALIZA_TITULO, 0) ATUALIZA_TITULO,"),
         QStringLiteral("       CASE WHEN ") + PermissaoTipoOcorrenciaPagarSql(QStringLiteral("o")) +
             QStringLiteral(" THEN 1 ELSE 0 END PERMISSAO_USUARIO"),
         QStringLiteral("  FROM ORLEX_FIN.OCORRENCIA_PAGAR o WHERE o.ID_OCORRENCIA_PAGAR = :id")},
        "id", idOcorrenciaPagar);
    if (q->Eof())
        return t;
    t.Existe = true;
    t.Id = idOcorrenciaPagar;
    t.Descricao = q->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    t.TipoComplemento = q->FieldByName(QStringLiteral("TIPO_COMPLEMENTO"))->AsString();
    t.CampoModificacao = q->FieldByName(QStringLiteral("CAMPO_MODIFICACAO"))->AsString();
    t.PedeComplemento = q->FieldByName(QStringLiteral("COMPLEMENTO"))->AsInteger() == 1;
    t.AtualizaTitulo = q->FieldByName(QStringLiteral("ATUALIZA_TITULO"))->AsInteger() == 1;
    t.Permitido = q->FieldByName(QStringLiteral("PERMISSAO_USUARIO"))->AsInteger() == 1;
    return t;
}

// Works only from its arguments, without reading the database. For instance, a 'C' type with field
// 'U' and title number 4512 proposes "4512" in an enabled edit, while the same type with 'G' gives
// a fixed "." in a disabled one.
ComplementoOcorrenciaPagar ComplementoDoTipoPagar(const TipoOcorrenciaPagar &tipo, const QString &numeroTitulo,
                                                  const QString &numeroTituloBanco)
{
    ComplementoOcorrenciaPagar c;
    // The "." stands in for a complement that is not asked for; GravaOcorrenciaPagar stores the
    // same mark for these types.
    if (!tipo.PedeComplemento) {
        c.Habilitado = false;
        c.Texto = QStringLiteral(".");
        c.Proposto = true;
        return c;
    }
    // A date type only gets its mask: Proposto stays false, so what the edit already holds is not
    // replaced.
    if (tipo.TipoComplemento == u"D") {
        c.Mascara = QStringLiteral("!99/99/0000;0;");
    } else if (tipo.TipoComplemento == u"C") {
        // Proposto is set before the field is looked at, so a 'C' type with another
        // CampoModificacao proposes an empty text, which clears the edit and leaves it enabled for
        // typing.
        c.Proposto = true;
        if (tipo.CampoModificacao == u"U") {
            c.Texto = numeroTitulo;
        } else if (tipo.CampoModificacao == u"R") {
            c.Texto = numeroTituloBanco;
        } else if (tipo.CampoModificacao == u"G") {
            c.Texto = QStringLiteral(".");
            c.Habilitado = false;
        }
    } else if (tipo.TipoComplemento == u"V") {
        c.Texto = QStringLiteral(".");
        c.Proposto = true;
        c.Habilitado = false;
    }
    return c;
}

QString MensagemTipoNaoPermitidoPagar(const QString &usuario, const QString &descricao)
{
    return QStringLiteral("Operação não permitida! Usuário: \"") + usuario +
           QStringLiteral("\", não tem permissão na oocorrencia a pagar: \"") + descricao +
           QStringLiteral("\".  Por favor, verifique!");
}

// The refusals come in a fixed order: unknown type, type not permitted, blank complement. On any
// of them Id stays 0 and no sequence number is taken.
GravacaoOcorrenciaPagar GravaOcorrenciaPagar(const NovaOcorrenciaPagar &o)
{
    GravacaoOcorrenciaPagar r;
    const TipoOcorrenciaPagar tipo = LeTipoOcorrenciaPagar(o.Tipo);
    if (!tipo.Existe) {
        r.Recusa = RecusaPagar{QStringLiteral("Ocorrência não cadastrada!"), mtWarning};
        return r;
    }
    if (!tipo.Permitido) {
        r.Recusa = RecusaPagar{MensagemTipoNaoPermitidoPagar(PegaUsuario(), tipo.Descricao), mtError};
        return r;
    }
    // A type that asks for no complement gets "." whatever the caller sent, and so passes the
    // blank test below; for the others, a text of spaces only is refused.
    const QString complemento = tipo.PedeComplemento ? o.Complemento : QStringLiteral(".");
    if (complemento.trimmed().isEmpty()) {
        r.Recusa = RecusaPagar{QStringLiteral("Por Favor informe o Complemento!"), mtWarning};
        return r;
    }
    auto insere = NovaConsulta(
        {QStringLiteral("INSERT INTO /*PRG #4044*/ ORLEX_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA,"),
         QStringLiteral("       ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO,"),
         QStringLiteral("       DATA_CRIACAO) VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR,"),
         QStringLiteral("       :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)")});
    TSavepointGuard trabalho(insere->Database(), QStringLiteral("orlex_ocorrencia_pagar"));
    const double id = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_HISTORICO_OCORRENCIA"));
    // The server's clock is read once and serves both date columns, so they cannot fall on
    // different days around midnight. DATA keeps the day alone; DATA_CRIACAO keeps the time as
    // well, which the history's order and the deletion rule depend on.
    const TDateTime agora = PegaDataServidor();
    insere->ParamByName(QStringLiteral("ID_HISTORICO_OCORRENCIA"))->SetAsFloat(id);
    insere->ParamByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->SetAsFloat(o.Tipo);
    insere->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(o.Titulo);
    insere->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(DateOf(agora));
    insere->ParamByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
    insere->ParamByName(QStringLiteral("COMPLEMENTO"))->SetAsString(complemento);
    const QString observacao = o.Observacao.left(1024);
    // An empty observation is bound as a null value rather than as an empty string.
    insere->ParamByName(QStringLiteral("OBSERVACAO"))->SetValue(observacao.isEmpty() ? QVariant() : QVariant(observacao));
    insere->ParamByName(QStringLiteral("DATA_CRIACAO"))->SetAsDateTime(agora);
    insere->ExecSQL();
    // Reached only when the insert did not throw. Nothing here commits: the row stands or falls
    // with the caller's transaction.
    trabalho.Keep();
    r.Id = id;
    return r;
}

// Answers an empty RecusaPagar when the row was deleted. The row is read first, with its logistics
// link, because the later checks need its type, origin, title and creation time.
RecusaPagar ExcluiOcorrenciaPagar(double idHistorico)
{
    auto linha = AbreOcorrenciaPagar(
        {QStringLiteral("SELECT h.SEQUENCIAL_TITULO_PAGAR, h.ID_OCORRENCIA_PAGAR, h.DATA_CRIACAO, h.SEQUENCIAL_NOTA_ENTRADA,"),
         QStringLiteral("       h.ORIGEM, h.OBSERVACAO, l.ID_OCORRENCIA_LOGISTICA"),
         QStringLiteral("  FROM ORLEX_FIN.HISTORICO_OCORRENCIA h"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.OCORRENCIA_LOGISTICA l ON l.ID_HISTORICO_OCORRENCIA = h.ID_HISTORICO_OCORRENCIA"),
         QStringLiteral(" WHERE h.ID_HISTORICO_OCORRENCIA = :id")},
        "id", idHistorico);
    if (linha->Eof())
        return RecusaPagar{QStringLiteral("Ocorrência não encontrada!"), mtWarning};
    auto f = [&](const char *c) { return linha->FieldByName(QString::fromLatin1(c)); };
    auto direito = NovaConsulta({QStringLiteral("SELECT PERMITE_EXCLUIR_OCORRENCIA FROM ORLEX_RH.FUNCIONARIO"),
                                 QStringLiteral(" WHERE USERNAME = TRIM(USER)")});
    direito->Open();
    // A user with no employee row is refused in the same way as one whose flag is 0.
    if (direito->Eof() || direito->Fields(0)->AsInteger() == 0)
        return RecusaPagar{QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"), mtInformation};
    const TipoOcorrenciaPagar tipo = LeTipoOcorrenciaPagar(f("ID_OCORRENCIA_PAGAR")->AsFloat());
    // Only a type that was found can refuse here; when it is missing, the remaining checks still
    // apply, except the order rule, since AtualizaTitulo is then false.
    if (tipo.Existe && !tipo.Permitido)
        return RecusaPagar{QStringLiteral("Operação não permitida! Usuário: \"") + PegaUsuario() +
                               QStringLiteral("\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"),
                           mtError};
    const double logistica = f("ID_OCORRENCIA_LOGISTICA")->AsFloat();
    if (logistica > 0)
        return RecusaPagar{QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (") +
                               QString::number(qint64(std::llround(logistica))) +
                               QStringLiteral("). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."),
                           mtInformation};
    // All three signs must hold together: an entry note on the row, origin 'A', and an observation
    // that starts with exactly "(CVF)". An observation typed by hand with that prefix is therefore
    // not enough by itself.
    if (!f("SEQUENCIAL_NOTA_ENTRADA")->IsNull() && f("ORIGEM")->AsString() == u"A" &&
        f("OBSERVACAO")->AsString().left(5) == u"(CVF)")
        return RecusaPagar{QStringLiteral("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra "
                                          "de Vencimento em dias Fixo. Por favor verifique."),
                           mtError};
    // Title-updating occurrences come off last in, first out; the other types may be deleted in
    // any order. MAX answers one row even when it finds nothing, hence the null test.
    if (tipo.AtualizaTitulo) {
        auto ultima = AbreOcorrenciaPagar(
            {QStringLiteral("SELECT /*PRG #4044*/ MAX(h.DATA_CRIACAO) ULTIMA FROM ORLEX_FIN.HISTORICO_OCORRENCIA h"),
             QStringLiteral("  JOIN ORLEX_FIN.OCORRENCIA_PAGAR o ON o.ID_OCORRENCIA_PAGAR = h.ID_OCORRENCIA_PAGAR"),
             QStringLiteral(" WHERE h.SEQUENCIAL_TITULO_PAGAR = :titulo AND o.ATUALIZA_TITULO = 1")},
            "titulo", f("SEQUENCIAL_TITULO_PAGAR")->AsFloat());
        // Date-times are fractions of a day held in floating point, so they are compared with a
        // tolerance of half a second, 1/86400/2 or about 0.0000058. A row created at 10:00:00 when
        // the last is from 10:00:01 differs by about 0.0000116 and is refused.
        if (!ultima->Eof() && !ultima->Fields(0)->IsNull() &&
            std::abs(ultima->Fields(0)->AsDateTime() - f("DATA_CRIACAO")->AsDateTime()) > 1.0 / 86400 / 2)
            return RecusaPagar{QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para "
                                              "atualizar dados do titulo devem ser excluídas de acordo com a ordem de "
                                              "criação das mesmas, a última criada deverá ser a primeira a ser excluída."),
                               mtError};
    }
    auto apaga = NovaConsulta({QStringLiteral("DELETE /*PRG #4044*/ FROM ORLEX_FIN.HISTORICO_OCORRENCIA"),
                               QStringLiteral(" WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA")});
    apaga->ParamByName(QStringLiteral("OLD_ID_HISTORICO_OCORRENCIA"))->SetAsFloat(idHistorico);
    TSavepointGuard trabalho(apaga->Database(), QStringLiteral("orlex_ocorrencia_pagar"));
    apaga->ExecSQL();
    trabalho.Keep();
    return {};
}

// Reads the title again from the database, so the text shows its values as they are at the time of
// the call. A title that is not found gives an empty text.
QString TextoAuditoriaOcorrenciaPagar(double sequencialTitulo)
{
    auto q = AbreOcorrenciaPagar(
        {QStringLiteral("SELECT DATA_EMISSAO, DATA_VENCIMENTO, VALOR, DATA_BAIXA, VALOR_PAGO, CODIGO_EMPRESA_LOCAL"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :titulo")},
        "titulo", sequencialTitulo);
    if (q->Eof())
        return {};
    auto f = [&](const char *c) { return q->FieldByName(QString::fromLatin1(c)); };
    const QString formato = QStringLiteral("###,###,##0.00");
    // The key is rounded to an integer before printing, because QString::number would write a
    // double such as 1234567 as "1.23457e+06".
    return QStringLiteral("Chave: ") + QString::number(qint64(std::llround(sequencialTitulo))) +
           QStringLiteral("; Emissao: ") + f("DATA_EMISSAO")->AsString() + QStringLiteral("; Vencimento: ") +
           f("DATA_VENCIMENTO")->AsString() + QStringLiteral("; Valor: ") + FormatFloat(formato, f("VALOR")->AsFloat()) +
           QStringLiteral("; Baixa: ") + f("DATA_BAIXA")->AsString() + QStringLiteral("; Valor Pago: ") +
           FormatFloat(formato, f("VALOR_PAGO")->AsFloat()) + QStringLiteral("; Local de cobrança: ") +
           f("CODIGO_EMPRESA_LOCAL")->AsString();
}

} // namespace orlex::payables
