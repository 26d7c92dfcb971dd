/*
 * Reads and changes the credit data of a customer: the settings and rights that govern it, the
 * statements the screens open, the checks of what was typed, and the writes. A save compares the
 * edited row with the stored one first, because the differences decide both which rules apply and
 * what the history says. The writes run under a savepoint, so a failing step undoes the steps
 * before it. The edited row's cached updates are cleared only after that piece of work has
 * succeeded.
 */
#include "collection/HistoricoClienteCredito.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <functional>

namespace orlex::collection {

namespace {

// The savepoint is opened on this database, so a missing one raises its error before the action
// has written anything.
TDatabase *BancoCredito()
{
    TDatabase *database = TDatabase::Find(QStringLiteral("Data_Base"));
    if (!database)
        throw EDatabaseError(QStringLiteral("A base de dados Data_Base não está aberta"));
    return database;
}

// One piece of the user's action (see the header).
void NaAcaoCredito(const std::function<void()> &escrita)
{
    // Keep is reached only when the work returns normally. An exception leaves the function before
    // it, and the guard then undoes what the work wrote, without touching what the transaction
    // held earlier.
    TSavepointGuard trabalho(BancoCredito(), QStringLiteral("orlex_credito"));
    escrita();
    trabalho.Keep();
}

// A Null setting or right reads as 0, which the tests for 1 in this code take as switched off.
int InteiroCredito(TDataSet *q, const char *campo)
{
    TField *f = q->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0 : f->AsInteger();
}

double RealCredito(TDataSet *q, const char *campo)
{
    TField *f = q->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0.0 : f->AsFloat();
}

bool MesmoValor(const QVariant &a, const QVariant &b)
{
    const bool nuloA = a.isNull() || !a.isValid(), nuloB = b.isNull() || !b.isValid();
    if (nuloA || nuloB)
        return nuloA == nuloB;
    return std::fabs(a.toDouble() - b.toDouble()) < 0.005;
}

// An empty limit is written as "(vazio)" so that the history keeps it apart from a limit of zero.
// Other values get thousands separators and two decimals.
QString Dinheiro(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QStringLiteral("(vazio)")
                                      : FormatFloat(QStringLiteral(",0.00"), v.toDouble());
}

} // namespace

// The first two queries use the company of the screen and the third the company of the session, so
// the two groups of settings may come from different companies. A company without a row leaves the
// fields at their defaults.
ParametrosCredito LeParametrosCredito(const QVariant &empresaTela)
{
    ParametrosCredito p;
    // In SQL a comparison with NULL matches no row, so a Null company is looked up as company 0.
    const QVariant empresa = empresaTela.isNull() || !empresaTela.isValid() ? QVariant(0)
                                                                            : empresaTela;
    auto fin = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT P.SOLICITA_MOTIVO_ALT_LIMITE_CRE, P.PRAZO_AVALIACAO_CREDITO"),
        QStringLiteral("  FROM ORLEX_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    });
    fin->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    fin->Open();
    if (!fin->IsEmpty()) {
        p.SolicitaMotivo = InteiroCredito(fin.get(), "SOLICITA_MOTIVO_ALT_LIMITE_CRE");
        p.PrazoAvaliacao = InteiroCredito(fin.get(), "PRAZO_AVALIACAO_CREDITO");
    }
    auto ven = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT P.LIMITE_ATRASO_BLOQUEIO, P.DESBLOQUEIO_REDE,"),
        QStringLiteral("       P.VALIDAR_EXISTENCIA_TITULOS_VEN, P.ATIVA_POLITICA_PONTUALIDADE,"),
        QStringLiteral("       P.ATIVAR_CONTROLE_ANALI_CREDITO, P.APROVAR_DESBLOQ_INADIMPLENTE,"),
        QStringLiteral("       P.APROVAR_DESBLOQUEIO_INATIVOS"),
        QStringLiteral("  FROM ORLEX_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    });
    ven->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    ven->Open();
    if (!ven->IsEmpty()) {
        // Kept as a variant, unlike its neighbours, so that a Null stays distinct from a limit of
        // 0.
        p.LimiteAtrasoBloqueio = ven->FieldByName(QStringLiteral("LIMITE_ATRASO_BLOQUEIO"))->AsVariant();
        p.DesbloqueioRede = InteiroCredito(ven.get(), "DESBLOQUEIO_REDE");
        p.ValidarTitulosVencidosRede = InteiroCredito(ven.get(), "VALIDAR_EXISTENCIA_TITULOS_VEN");
        p.AtivaPoliticaPontualidade = InteiroCredito(ven.get(), "ATIVA_POLITICA_PONTUALIDADE");
        p.ControleAnaliseCredito = InteiroCredito(ven.get(), "ATIVAR_CONTROLE_ANALI_CREDITO");
        p.AprovarDesbloqueioInadimplente = InteiroCredito(ven.get(), "APROVAR_DESBLOQ_INADIMPLENTE");
        p.AprovarDesbloqueioInativos = InteiroCredito(ven.get(), "APROVAR_DESBLOQUEIO_INATIVOS");
    }
    auto sessao = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT P.UTILIZA_LIMITE_CREDITO_RPL, P.SITUACAO_CLIENTE_AUTO_BLOQUEIO"),
        QStringLiteral("  FROM ORLEX_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    });
    // PegaEmpresa is inside the try as well, so a failure to get the session's company also ends
    // with the replicated mode off instead of stopping the whole read. The flag is assigned before
    // the second column is read, which is why the handler resets it.
    try {
        sessao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(PegaEmpresa());
        sessao->Open();
        if (!sessao->IsEmpty()) {
            p.UtilizaLimiteCreditoRpl = InteiroCredito(sessao.get(), "UTILIZA_LIMITE_CREDITO_RPL");
            p.SituacaoAutoBloqueio = RealCredito(sessao.get(), "SITUACAO_CLIENTE_AUTO_BLOQUEIO");
        }
    } catch (const Exception &) {
        // The replicated mode is off when its setting cannot be read.
        p.UtilizaLimiteCreditoRpl = 0;
    }
    return p;
}

// USER is the Oracle login of the connection, so the rights follow the login. They are queried on
// every call, and the writing functions call this first, so a changed right counts from the next
// action.
PermissaoCredito LePermissaoCredito()
{
    PermissaoCredito p;
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT F.AJUSTAR_LIMITE_CLIENTE, F.PERMITE_BLOQ_MANUAL_CLIENTE,"),
        QStringLiteral("       F.PERM_AJUSTAR_LIMITE_CONGELADO, F.PERMITE_BLOQUEAR_ENTIDADE"),
        QStringLiteral("  FROM ORLEX_RH.FUNCIONARIO F WHERE F.USERNAME = USER"),
    });
    q->Open();
    if (!q->IsEmpty()) {
        p.AjustarLimite = InteiroCredito(q.get(), "AJUSTAR_LIMITE_CLIENTE");
        p.PermiteBloqueio = InteiroCredito(q.get(), "PERMITE_BLOQ_MANUAL_CLIENTE");
        p.AjustarCongelado = InteiroCredito(q.get(), "PERM_AJUSTAR_LIMITE_CONGELADO");
        p.BloquearEntidade = InteiroCredito(q.get(), "PERMITE_BLOQUEAR_ENTIDADE");
    }
    return p;
}

// The headquarters is found by matching CGC with the customer's CGC_MATRIZ. MIN makes each
// subquery return exactly one value: Null without a match, and no error when several customers
// share the CGC. The 'FC' requests are summed for the customer itself, the 'DM' ones for the
// headquarters when there is one, else for the customer. The left join keeps a customer without a
// situation.
QStringList SqlClienteCredito()
{
    return {
        QStringLiteral("SELECT C.CODIGO_CLIENTE, C.PERCENTUAL_MORA_DIARIA, C.LIMITE_CREDITO,"),
        QStringLiteral("       C.LIMITE_PEDIDO, S.CODIGO_SITUACAO, S.DESCRICAO DESCRICAO_SITUACAO,"),
        QStringLiteral("       C.SEQUENCIAL_SITUACAO_CLIENTE, C.UTILIZA_MORA_DIARIA,"),
        QStringLiteral("       C.QUANTIDADE_DIAS_BLOQUEIO, C.BLOQUEIO_AUTOMATICO, C.BLOQUEIO_LIMITE,"),
        QStringLiteral("       C.PARTICIPA_CREDITO, C.GRAU_RECEBIMENTO, C.CGC_MATRIZ,"),
        QStringLiteral("       C.TIPO_LIMITE_PEDIDO,"),
        QStringLiteral("       CASE WHEN C.TIPO_LIMITE_PEDIDO = 'P' THEN 'Pedido' ELSE 'Dia' END"),
        QStringLiteral("         DEC_TIPO_LIMITE_PEDIDO,"),
        QStringLiteral("       C.USUARIO_ALT_LIMITE_CREDITO, C.MOTIVO_ALT_LIMITE_CREDITO,"),
        QStringLiteral("       C.PRAZO_AVALIACAO_DIAS, C.ISENTA_POLITICA_PONTUALIDADE,"),
        QStringLiteral("       C.IGNORAR_LIMITE_CREDITO_MATRIZ,"),
        QStringLiteral("       (SELECT MIN(M.CODIGO_CLIENTE) FROM ORLEX_FIN.CLIENTE M"),
        QStringLiteral("         WHERE M.CGC = C.CGC_MATRIZ) CODIGO_CLIENTE_MATRIZ,"),
        QStringLiteral("       (SELECT MIN(M.LIMITE_CREDITO) FROM ORLEX_FIN.CLIENTE M"),
        QStringLiteral("         WHERE M.CGC = C.CGC_MATRIZ) LIMITE_CREDITO_MATRIZ,"),
        QStringLiteral("       ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE("),
        QStringLiteral("         C.CODIGO_CLIENTE) SITUACAO_PONTUALIDADE,"),
        QStringLiteral("       NVL((SELECT SUM(L.VALOR_SOLICITADO) FROM ORLEX_FIN.LIMITE_SOLICITACAO L"),
        QStringLiteral("             WHERE L.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
        QStringLiteral("               AND L.ORIGEM = 'FC' AND L.SITUACAO = 'P'), 0) VALOR_SOLICITADO,"),
        QStringLiteral("       NVL((SELECT SUM(L.VALOR_SOLICITADO) FROM ORLEX_FIN.LIMITE_SOLICITACAO L"),
        QStringLiteral("             WHERE L.CODIGO_CLIENTE = NVL((SELECT MIN(M.CODIGO_CLIENTE)"),
        QStringLiteral("                                             FROM ORLEX_FIN.CLIENTE M"),
        QStringLiteral("                                            WHERE M.CGC = C.CGC_MATRIZ),"),
        QStringLiteral("                                          C.CODIGO_CLIENTE)"),
        QStringLiteral("               AND L.ORIGEM = 'DM' AND L.SITUACAO = 'P'), 0)"),
        QStringLiteral("         VALOR_SOLICITADO_DM"),
        QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S"),
        QStringLiteral("    ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"),
        QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CLIENTE"),
    };
}

// The parameters take their names from the columns of SqlClienteCredito, so a column added here
// must also be selected there. The OLD_ prefix asks for the key as it was when the row was read.
// Descriptions, headquarters values and sums are computed by the query and therefore not written.
QStringList SqlAtualizaClienteCredito()
{
    return {
        QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET"),
        QStringLiteral("  LIMITE_CREDITO = :LIMITE_CREDITO,"),
        QStringLiteral("  SEQUENCIAL_SITUACAO_CLIENTE = :SEQUENCIAL_SITUACAO_CLIENTE,"),
        QStringLiteral("  LIMITE_PEDIDO = :LIMITE_PEDIDO,"),
        QStringLiteral("  PERCENTUAL_MORA_DIARIA = :PERCENTUAL_MORA_DIARIA,"),
        QStringLiteral("  UTILIZA_MORA_DIARIA = :UTILIZA_MORA_DIARIA,"),
        QStringLiteral("  QUANTIDADE_DIAS_BLOQUEIO = :QUANTIDADE_DIAS_BLOQUEIO,"),
        QStringLiteral("  BLOQUEIO_AUTOMATICO = :BLOQUEIO_AUTOMATICO,"),
        QStringLiteral("  BLOQUEIO_LIMITE = :BLOQUEIO_LIMITE,"),
        QStringLiteral("  PARTICIPA_CREDITO = :PARTICIPA_CREDITO,"),
        QStringLiteral("  GRAU_RECEBIMENTO = :GRAU_RECEBIMENTO,"),
        QStringLiteral("  TIPO_LIMITE_PEDIDO = :TIPO_LIMITE_PEDIDO,"),
        QStringLiteral("  MOTIVO_ALT_LIMITE_CREDITO = :MOTIVO_ALT_LIMITE_CREDITO,"),
        QStringLiteral("  PRAZO_AVALIACAO_DIAS = :PRAZO_AVALIACAO_DIAS,"),
        QStringLiteral("  USUARIO_ALT_LIMITE_CREDITO = :USUARIO_ALT_LIMITE_CREDITO,"),
        QStringLiteral("  ISENTA_POLITICA_PONTUALIDADE = :ISENTA_POLITICA_PONTUALIDADE,"),
        QStringLiteral("  IGNORAR_LIMITE_CREDITO_MATRIZ = :IGNORAR_LIMITE_CREDITO_MATRIZ"),
        QStringLiteral(" WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"),
    };
}

QStringList SqlCreditoCliente(bool replicado)
{
    // Both forms share these columns, and the last one ends in a comma, so whatever is appended
    // must begin with another column. The state registration loses its dots, hyphens and slashes
    // and is put in capitals: "12.345/6-7" becomes "1234567".
    const QStringList cliente = {
        QStringLiteral("SELECT C.CODIGO_CLIENTE,"),
        QStringLiteral("       UPPER(TRIM(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''),"),
        QStringLiteral("         '-', ''), '/', ''))) INSCRICAO_ESTADUAL,"),
        QStringLiteral("       C.UF, C.TIPO_PESSOA, S.DESCRICAO DESCRICAO_SITUACAO,"),
        QStringLiteral("       C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE,"),
        QStringLiteral("       NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,"),
        QStringLiteral("       NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM ORLEX_FIN.CLIENTE M"),
        QStringLiteral("             WHERE M.CGC = C.CGC_MATRIZ), 0) VALOR_LIMITE_PEDIDO_REDE,"),
    };
    // Without replication the figures are computed by the package at the moment of the query. The
    // two forms return the same column names but in a different order, so their fields must be
    // read by name.
    if (!replicado)
        return QStringList{
                   // The outer query exists because a select list cannot use its own aliases. With
                   // a credit of 1000, a financial debt of 300 and pending orders of 200, the
                   // total debt is 500 and 500 remains available. The fixed observation and the 1
                   // stand in for the refresh columns that the replicated form reads from its
                   // table.
                   QStringLiteral("SELECT X.*,"),
                   QStringLiteral("       X.VALOR_DEBITO_FINANCEIRO + X.VALOR_DEBITO_PEDIDOS_PENDENTES"),
                   QStringLiteral("         VALOR_DEBITO_TOTAL,"),
                   QStringLiteral("       X.VALOR_CREDITO_TOTAL - X.VALOR_DEBITO_FINANCEIRO"),
                   QStringLiteral("         - X.VALOR_DEBITO_PEDIDOS_PENDENTES VALOR_DISPONIVEL,"),
                   QStringLiteral("       ' ' OBSERVACAO_ATUALIZACAO, 1 SITUACAO_ATUALIZACAO"),
                   QStringLiteral("  FROM ("),
               } +
               cliente +
               QStringList{
                   QStringLiteral("       NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)"),
                   QStringLiteral("         VALOR_CREDITO_TOTAL,"),
                   QStringLiteral("       NVL(ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE), 0)"),
                   QStringLiteral("         VALOR_DEBITO_FINANCEIRO,"),
                   QStringLiteral("       NVL(ORLEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE,"),
                   QStringLiteral("         0, 0), 0) VALOR_DEBITO_PEDIDOS_PENDENTES"),
                   QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
                   QStringLiteral("  LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S"),
                   QStringLiteral("    ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"),
                   QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X"),
               };
    // Takes the stored figures from the row with the greatest key among the customer's rows that
    // have a DATA_ATUALIZACAO, since a Null date fails the comparison. A customer without such a
    // row still appears, with zero figures and SITUACAO_ATUALIZACAO 0.
    return cliente +
           QStringList{
               QStringLiteral("       NVL(H.VALOR_CREDITO_TOTAL, 0) VALOR_CREDITO_TOTAL,"),
               QStringLiteral("       NVL(H.VALOR_DEBITO_TOTAL, 0) VALOR_DEBITO_TOTAL,"),
               QStringLiteral("       NVL(H.VALOR_DEBITO_FINANCEIRO, 0) VALOR_DEBITO_FINANCEIRO,"),
               QStringLiteral("       NVL(H.VALOR_DEBITO_PEDIDOS_PENDENTES, 0)"),
               QStringLiteral("         VALOR_DEBITO_PEDIDOS_PENDENTES,"),
               QStringLiteral("       NVL(H.VALOR_DISPONIVEL, 0) VALOR_DISPONIVEL,"),
               QStringLiteral("       H.OBSERVACAO_ATUALIZACAO, NVL(H.SITUACAO_ATUALIZACAO, 0)"),
               QStringLiteral("         SITUACAO_ATUALIZACAO"),
               QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
               QStringLiteral("  LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S"),
               QStringLiteral("    ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"),
               QStringLiteral("  LEFT JOIN ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL H"),
               QStringLiteral("    ON H.ID_HISTORICO_LIMITE_CREDITO ="),
               QStringLiteral("       (SELECT MAX(R.ID_HISTORICO_LIMITE_CREDITO)"),
               QStringLiteral("          FROM ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL R"),
               QStringLiteral("         WHERE R.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
               QStringLiteral("           AND R.DATA_ATUALIZACAO <="),
               QStringLiteral("               (SELECT MAX(U.DATA_ATUALIZACAO)"),
               QStringLiteral("                  FROM ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL U"),
               QStringLiteral("                 WHERE U.CODIGO_CLIENTE = C.CODIGO_CLIENTE))"),
               QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
           };
}

// DESCRICAO_SITUACAO is a number here, 1 for 'C' and 0 for anything else, while the situation's
// text is in DESCRICAO. 'C' is the letter that GravaCreditoCliente treats as frozen. The key in
// the ORDER BY settles rows of the same moment.
QStringList SqlHistoricoPontualidade()
{
    return {
        QStringLiteral("SELECT H.ID_HISTORICO_PONTUALIDADE, H.DATA, H.USUARIO,"),
        QStringLiteral("       H.ID_PARAMETROS_PONTUALIDADE,"),
        QStringLiteral("       CASE WHEN H.SITUACAO = 'C' THEN 1 ELSE 0 END DESCRICAO_SITUACAO,"),
        QStringLiteral("       S.DESCRICAO"),
        QStringLiteral("  FROM ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE H"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S"),
        QStringLiteral("    ON S.SEQUENCIAL_SITUACAO_CLIENTE = H.SEQUENCIAL_SITUACAO_CLIENTE"),
        QStringLiteral(" WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" ORDER BY H.DATA DESC, H.ID_HISTORICO_PONTUALIDADE DESC"),
    };
}

// Lists the rows that GravaCreditoCliente appends. DATA carries a time, so 0.99999 of a day is
// added to the final date to reach 23:59:59 of it; the parameter must therefore be a date at
// midnight, or the period runs into the next day.
QStringList SqlHistoricoAlteracao()
{
    return {
        QStringLiteral("SELECT H.ID_HISTORICO_LIMITE_CREDITO, H.DATA, H.USUARIO, H.HISTORICO,"),
        QStringLiteral("       H.MOTIVO_ALT_LIMITE_CREDITO, H.PRAZO_AVALIACAO_DIAS"),
        QStringLiteral("  FROM ORLEX_FIN.HISTORICO_LIMITE_CREDITO H"),
        QStringLiteral(" WHERE H.CODIGO_CLIENTE = :COD_CLIENTE"),
        QStringLiteral("   AND H.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999"),
        QStringLiteral(" ORDER BY H.DATA DESC, H.ID_HISTORICO_LIMITE_CREDITO DESC"),
    };
}

// Any TIPO other than 'B' shows as unblocked, the same rule as EstadoBloqueio::Bloqueado. The left
// join keeps rows whose reason code has no description, and the observation is cut to its first
// 250 characters.
QStringList SqlBloqueios()
{
    return {
        QStringLiteral("SELECT H.ID_HISTORICO_BLOQUEIO, H.DATA,"),
        QStringLiteral("       CASE WHEN H.TIPO = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END"),
        QStringLiteral("         DESCRICAO_TIPO,"),
        QStringLiteral("       H.MOTIVO, V.MOTIVO_BLOQUEIO DESCRICAO_TIPO_MOTIVO, H.USUARIO,"),
        QStringLiteral("       SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO"),
        QStringLiteral("  FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.V_BLOQUEIO_DESBLOQUEIO_CLIENTE V"),
        QStringLiteral("    ON V.CODIGO_BLOQUEIO = H.TIPO_MOTIVO"),
        QStringLiteral(" WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC"),
    };
}

// The rows of all the partner's roles come in one list, so T.DESCRICAO is what tells which role a
// row blocked or unblocked.
QStringList SqlBloqueiosEntidade()
{
    return {
        QStringLiteral("SELECT H.ID_HISTORICO_BLOQUEIO, H.DATA, T.DESCRICAO,"),
        QStringLiteral("       CASE WHEN H.TIPO = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END"),
        QStringLiteral("         DESCRICAO_TIPO,"),
        QStringLiteral("       H.MOTIVO, H.USUARIO"),
        QStringLiteral("  FROM ORLEX_VEN.HISTORICO_BLOQUEIO_ENTIDADE H"),
        QStringLiteral("  LEFT JOIN ORLEX_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = H.ID_TIPO_ENTIDADE"),
        QStringLiteral(" WHERE H.ID_ENTIDADE = :ID_ENTIDADE"),
        QStringLiteral(" ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC"),
    };
}

// The automatic-block situation is left out, so a user cannot pick it from this list. The
// parameter must not be Null, because a comparison with NULL would empty the list; RealCredito
// reads a Null setting as 0 for that reason to hold. The quoted aliases are the exact field names,
// accents included.
QStringList SqlSituacoes()
{
    return {
        QStringLiteral("SELECT S.DESCRICAO \"Descrição\", S.CODIGO_SITUACAO \"Código\""),
        QStringLiteral("  FROM ORLEX_FIN.SITUACAO_CLIENTE S"),
        QStringLiteral(" WHERE S.SEQUENCIAL_SITUACAO_CLIENTE <> :SITUACAO_AUTO_BLOQUEIO"),
    };
}

// The checks run in order and the first refusal is returned with the field it concerns; a default
// result means accepted. Outer blanks do not count towards the 10 characters, so "  ajuste  " has
// only 6.
RecusaMotivo ValidaMotivoAlteracao(const QString &motivo, double prazo, double hoje)
{
    if (motivo.trimmed().length() < 10)
        return {CampoMotivo::Motivo,
                QStringLiteral("Atenção! O Motivo alteração limite de crédito deverá possuir no "
                               "mínimo 10 caracteres. Por favor verifique.")};
    // A date value of 0 stands for a date that was not filled in. It is tested first, since it
    // would otherwise be refused below as a past date, with the wrong message.
    if (prazo == 0)
        return {CampoMotivo::Data, QStringLiteral("Atenção! É obrigatório informar a Data de "
                                                  "avaliação. Por favor verifique.")};
    // Both sides lose their time, so today is accepted at any hour: 45000.0 against a current
    // moment of 45000.6 passes, 44999 does not.
    if (DateOf(prazo) < DateOf(hoje))
        return {CampoMotivo::Data, QStringLiteral("Atenção! A Data de avaliação não poderá ser "
                                                  "menor que a data atual. Por favor verifique.")};
    return {};
}

// An empty result means accepted. Null passes, as does exactly 100; 100.01 is refused.
QString ValidaPercentual(const QVariant &valor)
{
    if (!valor.isNull() && valor.isValid() && valor.toDouble() > 100)
        return QStringLiteral("O valor digitado não pode ser maior que 100%");
    return QString();
}

namespace {

// The stored side of the comparison. For a customer that is not found the values stay Null, so any
// limit filled in on the screen counts as changed.
struct LinhaGravada {
    QVariant LimiteCredito, LimitePedido, Situacao;
    QString Pontualidade;
};

// Uses a query of its own because the screen's data set already holds the edited values. The
// fields are read by position, so the order of the select list must match the assignments.
LinhaGravada LeLinhaGravada(double codigoCliente)
{
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT C.LIMITE_CREDITO, C.LIMITE_PEDIDO, C.SEQUENCIAL_SITUACAO_CLIENTE,"),
        QStringLiteral("       ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE("),
        QStringLiteral("         C.CODIGO_CLIENTE) SITUACAO_PONTUALIDADE"),
        QStringLiteral("  FROM ORLEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE"),
    });
    q->ParamByName(QStringLiteral("CLIENTE"))->SetAsFloat(codigoCliente);
    q->Open();
    LinhaGravada l;
    if (q->IsEmpty())
        return l;
    l.LimiteCredito = q->Fields(0)->AsVariant();
    l.LimitePedido = q->Fields(1)->AsVariant();
    l.Situacao = q->Fields(2)->AsVariant();
    l.Pontualidade = q->Fields(3)->AsString();
    return l;
}

} // namespace

// Uses the same comparison as GravaCreditoCliente, so both agree on whether a limit changed. A
// changed situation plays no part here.
bool LimitesAlterados(TDataSet *cliente)
{
    const LinhaGravada gravada =
        LeLinhaGravada(cliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat());
    return !MesmoValor(cliente->FieldByName(QStringLiteral("LIMITE_CREDITO"))->AsVariant(),
                       gravada.LimiteCredito) ||
           !MesmoValor(cliente->FieldByName(QStringLiteral("LIMITE_PEDIDO"))->AsVariant(),
                       gravada.LimitePedido);
}

// A blank code is answered without a query. An unknown code and the automatic-block situation both
// give an empty text, in line with the list of SqlSituacoes.
QString DescricaoSituacao(const QVariant &codigoSituacao, double situacaoAutoBloqueio)
{
    if (codigoSituacao.isNull() || !codigoSituacao.isValid() ||
        codigoSituacao.toString().trimmed().isEmpty())
        return QString();
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT S.DESCRICAO FROM ORLEX_FIN.SITUACAO_CLIENTE S"),
        QStringLiteral(" WHERE S.CODIGO_SITUACAO = :CODIGO"),
        QStringLiteral("   AND S.SEQUENCIAL_SITUACAO_CLIENTE <> :AUTO"),
    });
    q->ParamByName(QStringLiteral("CODIGO"))->SetValue(codigoSituacao);
    q->ParamByName(QStringLiteral("AUTO"))->SetAsFloat(situacaoAutoBloqueio);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

// Every refusal is raised before the first write, so a refused save leaves the database and the
// cached edits as they were. The row must be one opened with the columns of SqlClienteCredito.
void GravaCreditoCliente(TQuery *cliente, const QVariant &empresaTela)
{
    const QString usuario = PegaUsuario();
    const PermissaoCredito direito = LePermissaoCredito();
    if (direito.AjustarLimite != 1)
        throw Exception(QStringLiteral("O usuário ") + usuario +
                        QStringLiteral(" não tem permissão para alterar o crédito de clientes!"));
    const double codigo = cliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat();
    // Must be read before ApplyUpdates: afterwards the table holds the new values, no difference
    // would be found, and the old values for the history text would be lost.
    const LinhaGravada gravada = LeLinhaGravada(codigo);
    const QVariant limite = cliente->FieldByName(QStringLiteral("LIMITE_CREDITO"))->AsVariant();
    const QVariant pedido = cliente->FieldByName(QStringLiteral("LIMITE_PEDIDO"))->AsVariant();
    const QVariant situacao =
        cliente->FieldByName(QStringLiteral("SEQUENCIAL_SITUACAO_CLIENTE"))->AsVariant();
    const bool limiteMudou = !MesmoValor(limite, gravada.LimiteCredito);
    const bool pedidoMudou = !MesmoValor(pedido, gravada.LimitePedido);
    const bool situacaoMudou = !MesmoValor(situacao, gravada.Situacao);
    // A frozen customer blocks changes to the credit limit and the situation only; the order limit
    // and the other fields can still be saved.
    if (gravada.Pontualidade == u"C" && direito.AjustarCongelado == 0 &&
        (limiteMudou || situacaoMudou))
        throw Exception(QStringLiteral("Atenção! O limite de crédito do cliente está congelado "
                                       "pela política de pontualidade: o limite e a situação "
                                       "não podem ser alterados."));
    // The settings are read only when the credit limit changed. With the control on, the order
    // limit and the situation stay editable here.
    if (limiteMudou && LeParametrosCredito(empresaTela).ControleAnaliseCredito == 1)
        throw Exception(QStringLiteral("Atenção! Com o controle de análise de crédito ativo, o "
                                       "limite de crédito é alterado pela Solicitação de "
                                       "Crédito."));
    for (const char *campo : {"PERCENTUAL_MORA_DIARIA", "GRAU_RECEBIMENTO"}) {
        const QString recusa =
            ValidaPercentual(cliente->FieldByName(QLatin1String(campo))->AsVariant());
        if (!recusa.isEmpty())
            throw Exception(recusa);
    }
    // The customer's update and its history row share one savepoint, so neither remains without
    // the other.
    NaAcaoCredito([&] {
        cliente->ApplyUpdates();
        // This leaves only the lambda. NaAcaoCredito still keeps the savepoint, so changes to
        // other fields are saved, just without a history row.
        if (!limiteMudou && !pedidoMudou)
            return;
        QStringList historico;
        // A limit raised from 1000 to 1500 gives "Limite de Crédito: 1.000,00 para 1.500,00" with
        // Brazilian separators. When both limits changed, the two texts go into one history row,
        // on separate lines.
        if (limiteMudou)
            historico << QStringLiteral("Limite de Crédito: ") + Dinheiro(gravada.LimiteCredito) +
                             QStringLiteral(" para ") + Dinheiro(limite);
        if (pedidoMudou)
            historico << QStringLiteral("Limite p/ ") +
                             cliente->FieldByName(QStringLiteral("DEC_TIPO_LIMITE_PEDIDO"))
                                 ->AsString() +
                             QStringLiteral(": ") + Dinheiro(gravada.LimitePedido) +
                             QStringLiteral(" para ") + Dinheiro(pedido);
        auto insere = orlex::frame::NovaConsulta({
            QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_LIMITE_CREDITO"),
            QStringLiteral("  (ID_HISTORICO_LIMITE_CREDITO, CODIGO_CLIENTE, DATA, USUARIO,"),
            QStringLiteral("   HISTORICO, MOTIVO_ALT_LIMITE_CREDITO, PRAZO_AVALIACAO_DIAS)"),
            QStringLiteral("VALUES (ORLEX_FIN.SQ_HISTORICO_LIMITE_CREDITO.NEXTVAL, :CLIENTE,"),
            QStringLiteral("  SYSDATE, :USUARIO, :HISTORICO, :MOTIVO, :PRAZO)"),
        });
        insere->ParamByName(QStringLiteral("CLIENTE"))->SetAsFloat(codigo);
        insere->ParamByName(QStringLiteral("USUARIO"))->SetAsString(usuario);
        insere->ParamByName(QStringLiteral("HISTORICO"))->SetAsString(historico.join(u'\n'));
        insere->ParamByName(QStringLiteral("MOTIVO"))
            ->SetValue(cliente->FieldByName(QStringLiteral("MOTIVO_ALT_LIMITE_CREDITO"))->AsVariant());
        // Despite its name the column is handled as a date. Null is bound as Null, so that a
        // missing date is not stored as day zero.
        TField *prazo = cliente->FieldByName(QStringLiteral("PRAZO_AVALIACAO_DIAS"));
        if (prazo->IsNull())
            insere->ParamByName(QStringLiteral("PRAZO"))->SetValue(QVariant());
        else
            insere->ParamByName(QStringLiteral("PRAZO"))->SetAsDateTime(prazo->AsDateTime());
        insere->ExecSQL();
    });
    // Clears the cache only once the writes have been kept. If anything above fails, the edits
    // stay pending in the data set and can be saved again.
    cliente->CommitUpdates();
}

// Binding the parameters and asking for the session's company happen outside the try, so a failure
// there still reaches the caller; only the savepoint and the procedure's run are answered with
// false.
bool TentaAtualizarCreditoReplicado(double codigoCliente)
{
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("BEGIN"),
        QStringLiteral("  ORLEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(P_CODIGO_CLIENTE => :P_CODIGO_CLIENTE,"),
        QStringLiteral("    P_ATUALIZOU => :P_ATUALIZOU, P_EMPRESA_LOCAL => :P_EMPRESA_LOCAL);"),
        QStringLiteral("END;"),
    });
    q->ParamByName(QStringLiteral("P_CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
    q->ParamByName(QStringLiteral("P_ATUALIZOU"))->SetParamType(ptInputOutput);
    // Starts at 0, so a procedure that leaves the parameter alone counts as not refreshed. Only a
    // 1 on return gives true.
    q->ParamByName(QStringLiteral("P_ATUALIZOU"))->SetAsInteger(0);
    q->ParamByName(QStringLiteral("P_EMPRESA_LOCAL"))->SetParamType(ptInputOutput);
    q->ParamByName(QStringLiteral("P_EMPRESA_LOCAL"))->SetValue(PegaEmpresa());
    bool atualizou = false;
    try {
        NaAcaoCredito([&] {
            q->ExecSQL();
            const QVariant v = q->ParamByName(QStringLiteral("P_ATUALIZOU"))->Value();
            atualizou = !v.isNull() && v.isValid() && v.toInt() == 1;
        });
    } catch (const Exception &) {
        // A failed try is undone and answered as "not refreshed": the panel shows the last
        // refreshed figures.
        return false;
    }
    return atualizou;
}

// The right must be exactly 1 and is checked before the call. The package receives 'D' with the
// customer's situation key, the counterpart of the 'C' that blocks a save in GravaCreditoCliente.
void DescongelaLimite(double codigoCliente, const QVariant &sequencialSituacao)
{
    if (LePermissaoCredito().AjustarCongelado != 1)
        throw Exception(QStringLiteral("O usuário ") + PegaUsuario() +
                        QStringLiteral(" não tem permissão para descongelar o limite de crédito!"));
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("BEGIN"),
        QStringLiteral("  ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.INSERIR_HIST_PONTUALIDADE("),
        QStringLiteral("    :CODIGO_CLIENTE, 'D', :SEQUENCIAL_SITUACAO_CLIENTE, NULL);"),
        QStringLiteral("END;"),
    });
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
    q->ParamByName(QStringLiteral("SEQUENCIAL_SITUACAO_CLIENTE"))->SetValue(sequencialSituacao);
    NaAcaoCredito([&] { q->ExecSQL(); });
}

// Gives the same sum as VALOR_SOLICITADO in SqlClienteCredito, read afresh for one customer;
// pending 'DM' requests are not part of it.
double BuscaLimiteSolicitado(double codigoCliente)
{
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT NVL(SUM(L.VALOR_SOLICITADO), 0) FROM ORLEX_FIN.LIMITE_SOLICITACAO L"),
        QStringLiteral(" WHERE L.CODIGO_CLIENTE = :CLIENTE AND L.ORIGEM = 'FC' AND L.SITUACAO = 'P'"),
    });
    q->ParamByName(QStringLiteral("CLIENTE"))->SetAsFloat(codigoCliente);
    q->Open();
    // A SUM without GROUP BY returns one row even when nothing matches, and NVL turns its Null
    // into 0, so no test for an empty result is needed.
    return q->Fields(0)->AsFloat();
}

} // namespace orlex::collection
