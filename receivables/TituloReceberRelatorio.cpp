/*
 * Builds the SQL of a single title's report and stores the finished PDF against that title. The
 * two functions share no state: the caller runs the query with its two parameters, produces the
 * PDF elsewhere and then passes its bytes with the title's key. The query does its work in the
 * database, so texts, the updated value and a proposed file name arrive as columns of the one
 * title. The store tries an update first and inserts when nothing was there to update, both inside
 * one savepoint.
 */
#include "receivables/TituloReceberRelatorio.h"

#include "frame/Consultas.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"

namespace orlex::receivables {

// Returns the text as separate lines, ready for a query's SQL list. :HOJE occurs three times under
// the same name, so binding it once sets the base date for the settled amount, the index rate and
// the updated value alike.
QStringList SqlRelatorioTituloReceber()
{
    // The base date typed as a date, so that every engine reads it as one.
    const QString hoje = QStringLiteral("CAST(:HOJE AS DATE)");
    // The optional names are built under CASE so that a missing bank or client gives null, not a
    // lone " - ". For an index outside the three configured currencies, the updated value is the
    // open amount times the index rate: value 100, settled 30 and rate 2.5 give 70 * 2.5 = 175.
    // The NVL to -1 matters there, since one null inside NOT IN would keep the condition from ever
    // being true. A title without an index falls to the ELSE branch. CONFIG_ORLEX is cross joined,
    // so the result has one row just while that table has one.
    return {
        QStringLiteral("SELECT /*PRG #4049*/ T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.NUMERO_TITULO,"),
        QStringLiteral("       '(' || TO_CHAR(T.CODIGO_EMPRESA_LOCAL, 'FM00') || ') ' || EL.RAZAO_SOCIAL"
                       " RAZAO_SOCIAL_EMPRESA_ORIGEM,"),
        QStringLiteral("       '(' || TO_CHAR(T.CODIGO_EMPRESA, 'FM00') || ') ' || E.RAZAO_SOCIAL"
                       " RAZAO_SOCIAL_EMPRESA,"),
        QStringLiteral("       ET.CODIGO_ESPECIE || ' - ' || ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,"),
        QStringLiteral("       CASE WHEN C.CODIGO_CLIENTE IS NOT NULL THEN"
                       " C.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL END RAZAO_SOCIAL_CLIENTE,"),
        QStringLiteral("       CASE WHEN CE.CODIGO_CLIENTE IS NOT NULL THEN"
                       " CE.CODIGO_CLIENTE || ' - ' || CE.RAZAO_SOCIAL END RAZAO_SOCIAL_EMITENTE,"),
        QStringLiteral("       CASE WHEN R.CODIGO_REPRESENTANTE IS NOT NULL THEN"
                       " R.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL END RAZAO_SOCIAL_REPRESENTANTE,"),
        QStringLiteral("       CASE WHEN EMP.CODIGO_EMPENHO IS NOT NULL THEN"
                       " EMP.CODIGO_EMPENHO || ' - ' || EMP.DESCRICAO END DESCRICAO_EMPENHO,"),
        QStringLiteral("       CASE WHEN B.CODIGO_BANCO IS NOT NULL THEN"
                       " B.CODIGO_BANCO || ' - ' || B.NOME END NOME_BANCO,"),
        QStringLiteral("       CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN"
                       " CC.NUMERO_CONTA || ' - ' || CC.NOME END NOME_CONTA_CORRENTE,"),
        QStringLiteral("       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.DATA_DESCONTO,"),
        QStringLiteral("       I.DESCRICAO DESCRICAO_INDICE,"),
        QStringLiteral("       T.VALOR, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.ABATIMENTO,"),
        QStringLiteral("       CASE WHEN T.CODIGO_INDICE NOT IN (NVL(CFG.MOEDA_NACIONAL, -1),"
                       " NVL(CFG.MOEDA_ESTRANGEIRA1, -1), NVL(CFG.MOEDA_ESTRANGEIRA2, -1))"),
        QStringLiteral("            THEN ROUND(T.VALOR - ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO("
                       "T.SEQUENCIAL_TITULO_RECEBER, ") + hoje + QStringLiteral(", T.CODIGO_INDICE), 2)"),
        QStringLiteral("                 * ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE, TRUNC(") + hoje + QStringLiteral("))"),
        QStringLiteral("            ELSE ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO("
                       "T.SEQUENCIAL_TITULO_RECEBER, ") + hoje + QStringLiteral(") END VALOR_ATUALIZADO,"),
        QStringLiteral("       (SELECT NI.CIFRA FROM ORLEX_FIN.INDICE NI"
                       " WHERE NI.CODIGO_INDICE = CFG.MOEDA_NACIONAL) CIFRA_MOEDA_NACIONAL,"),
        QStringLiteral("       T.USUARIO_CRIACAO || ' ' || TO_CHAR(T.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') CRIACAO,"),
        QStringLiteral("       T.OBSERVACAO,"),
        QStringLiteral("       'TR' || T.SEQUENCIAL_TITULO_RECEBER || '_' || TO_CHAR(SYSDATE,"
                       " 'DDMMYYYY_HH24MISS') ARQUIVO"),
        QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
        QStringLiteral(" CROSS JOIN ORLEX.CONFIG_ORLEX CFG"),
        QStringLiteral("  JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN ORLEX_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE"),
        QStringLiteral("  LEFT JOIN ORLEX_GER.EMPENHO EMP ON EMP.CODIGO_EMPENHO = T.CODIGO_EMPENHO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        QStringLiteral("   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ORLEX.EMPRESAS_PERMITIDAS EP)"),
    };
}

// Tries the update and lets its row count decide whether an insert is needed, so no separate query
// has to look for an existing attachment first. Storing a second report for the same title
// replaces both the name and the bytes.
void GuardaRelatorioTitulo(double chave, const QString &nomeRelatorio, const QByteArray &pdf)
{
    // Opened before the first statement so that the update and the insert fall within the same
    // unit of work. An exception from either one leaves the function before Keep is reached.
    TSavepointGuard trabalho(TDatabase::Find(QStringLiteral("Data_Base")));
    auto altera = orlex::frame::NovaConsulta(
        {QStringLiteral("UPDATE /*PRG #4049*/ ORLEX_FIN.TITULO_RECEBER_ANEXO"),
         QStringLiteral("   SET NOME_RELATORIO = :NOME_RELATORIO, RELATORIO_APROVACAO = :RELATORIO_APROVACAO"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    altera->ParamByName(QStringLiteral("NOME_RELATORIO"))->SetAsString(nomeRelatorio);
    altera->ParamByName(QStringLiteral("RELATORIO_APROVACAO"))->SetAsBlob(pdf);
    altera->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(chave);
    altera->ExecSQL();
    // No row matched the key, so the title has no attachment yet. With a row present this branch
    // is skipped and the sequence is not advanced.
    if (altera->RowsAffected() == 0) {
        auto insere = orlex::frame::NovaConsulta(
            {QStringLiteral("INSERT /*PRG #4049*/ INTO ORLEX_FIN.TITULO_RECEBER_ANEXO"),
             QStringLiteral("  (ID_TITULO_RECEBER_ANEXO, SEQUENCIAL_TITULO_RECEBER, NOME_RELATORIO,"),
             QStringLiteral("   RELATORIO_APROVACAO)"),
             QStringLiteral("VALUES (ORLEX_FIN.SQ_TITULO_RECEBER_ANEXO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER,"),
             QStringLiteral("        :NOME_RELATORIO, :RELATORIO_APROVACAO)")});
        insere->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(chave);
        insere->ParamByName(QStringLiteral("NOME_RELATORIO"))->SetAsString(nomeRelatorio);
        insere->ParamByName(QStringLiteral("RELATORIO_APROVACAO"))->SetAsBlob(pdf);
        insere->ExecSQL();
    }
    // Must stay the last step: it confirms the work once whichever statement was needed has
    // succeeded.
    trabalho.Keep();
}

} // namespace orlex::receivables
