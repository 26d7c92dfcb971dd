/*
 * Copies one receivable title into a run of further instalments. GeraParcelas reads the source
 * title and its company's separator, takes the number apart with DivideNumeroTitulo, then for each
 * copy draws a key, formats the next number, looks for a title that already has it and inserts the
 * row. The insert is a select on the source row, so the source must still be there while the run
 * lasts. All writes sit under one savepoint guard that is kept only after the last copy; leaving
 * earlier undoes them.
 */
#include "receivables/GeracaoParcelas.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"

namespace orlex::receivables {

using orlex::frame::NovaConsulta;

// Both "/" and "-" are first turned into the separator, so "4501/2-A" with separator "-" gives
// prefixo "4501" and parcela 2; what follows the second separator is dropped. When the instalment
// text is no integer the answer is false and parcela is left untouched, but prefixo has already
// been set: "4501-A" leaves "4501" there, and GeraParcelas relies on that.
bool DivideNumeroTitulo(const QString &numero, const QString &separador, QString &prefixo,
                        int &parcela)
{
    QString texto = numero;
    texto.replace(u'/', u'-');
    // The slash became a dash in the step before, so this one replacement covers both signs.
    texto.replace(QStringLiteral("-"), separador);
    QString miolo;
    // An empty separator is treated as not found, because searching for an empty text would match
    // at position 0.
    const qsizetype primeiro = separador.isEmpty() ? -1 : texto.indexOf(separador);
    if (primeiro < 0) {
        prefixo.clear();
        miolo = texto;
    } else {
        prefixo = texto.left(primeiro);
        const QString resto = texto.mid(primeiro + separador.size());
        const qsizetype segundo = resto.indexOf(separador);
        miolo = segundo < 0 ? resto : resto.left(segundo);
    }
    miolo = miolo.trimmed();
    // "4501-" has nothing after its separator and so counts as instalment 1; the next copy is then
    // number 2.
    if (miolo.isEmpty())
        miolo = QStringLiteral("1");
    bool ok = false;
    const int valor = miolo.toInt(&ok);
    if (!ok)
        return false;
    parcela = valor;
    return true;
}

namespace {

// The column list and the select list must stay in the same order, as the database pairs them by
// position. Only the key, the two due dates and the number come from parameters; every other
// column is taken from the source row as it stands. VALOR is therefore repeated in full on each
// copy, not divided among them.
const QStringList &SqlInsereParcela()
{
    static const QStringList sql{
        QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO_ORIGINAL,"),
        QStringLiteral("       DATA_VENCIMENTO, NUMERO_TITULO, SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA,"),
        QStringLiteral("       SEQUENCIAL_TRANSPORTADORA, CODIGO_EMPENHO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO,"),
        QStringLiteral("       CODIGO_TIPO_BAIXA, CODIGO_REPRESENTANTE, CODIGO_EMPRESA, SEQUENCIAL_TITULO_ANTERIOR,"),
        QStringLiteral("       SEQUENCIAL_BORDERO, DATA_EMISSAO, VALOR, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO,"),
        QStringLiteral("       DATA_BAIXA, VALOR_RECEBIDO, ORIGEM, JUSTIFICATIVA, USUARIO_BAIXA, COMISSAO,"),
        QStringLiteral("       TERMO_RESPONSABILIDADE, USUARIO_REABERTURA, DATA_REABERTURA, NUMERO_TITULO_BANCO,"),
        QStringLiteral("       DATA_COMISSAO, ABATIMENTO, DESPESAS, NUMERO_COBRANCA, NUMERO_RECNO_DATAFLEX,"),
        QStringLiteral("       CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD, CODIGO_INDICE, CODIGO_BANCO,"),
        QStringLiteral("       SEQUENCIAL_CONTA_CORRENTE, BANCO_CORRESPONDENTE, OBSERVACAO, DATA_LUCRO_PERDA,"),
        QStringLiteral("       CODIGO_INDICE_LUCRO_PERDA, VALOR_LUCRO_PERDA, ID_CONTRATO, ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE_EMITENTE, CODIGO_OBJETO_CUSTO)"),
        QStringLiteral("SELECT :SEQUENCIAL_TITULO_RECEBER, :DATA_VENCIMENTO, :DATA_VENCIMENTO, :NUMERO_TITULO,"),
        QStringLiteral("       SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TRANSPORTADORA, CODIGO_EMPENHO,"),
        QStringLiteral("       CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_TIPO_BAIXA, CODIGO_REPRESENTANTE,"),
        QStringLiteral("       CODIGO_EMPRESA, SEQUENCIAL_TITULO_ANTERIOR, SEQUENCIAL_BORDERO, DATA_EMISSAO, VALOR,"),
        QStringLiteral("       MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_BAIXA, VALOR_RECEBIDO, ORIGEM,"),
        QStringLiteral("       JUSTIFICATIVA, USUARIO_BAIXA, COMISSAO, TERMO_RESPONSABILIDADE, USUARIO_REABERTURA,"),
        QStringLiteral("       DATA_REABERTURA, NUMERO_TITULO_BANCO, DATA_COMISSAO, ABATIMENTO, DESPESAS,"),
        QStringLiteral("       NUMERO_COBRANCA, NUMERO_RECNO_DATAFLEX, CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD,"),
        QStringLiteral("       CODIGO_INDICE, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, BANCO_CORRESPONDENTE,"),
        QStringLiteral("       OBSERVACAO, DATA_LUCRO_PERDA, CODIGO_INDICE_LUCRO_PERDA, VALOR_LUCRO_PERDA,"),
        QStringLiteral("       ID_CONTRATO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE_EMITENTE,"),
        QStringLiteral("       CODIGO_OBJETO_CUSTO"),
        QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER"),
        QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL"),
    };
    return sql;
}

} // namespace

ResultadoParcelas GeraParcelas(const PedidoParcelas &pedido)
{
    ResultadoParcelas resultado;
    // The left join keeps a title whose company has no PARAMETROS row; TEM_PARAMETRO tells that
    // case from a row with an empty separator.
    auto origem = NovaConsulta(
        {QStringLiteral("SELECT T.NUMERO_TITULO, T.CODIGO_EMPRESA, P.SEPARADOR_SUFIXO_PARCELA,"),
         QStringLiteral("       CASE WHEN P.CODIGO_EMPRESA IS NULL THEN 0 ELSE 1 END TEM_PARAMETRO"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL")});
    origem->ParamByName(QStringLiteral("SEQUENCIAL"))->SetAsFloat(pedido.chaveOrigem);
    origem->Open();
    // A missing source or a count of zero or less ends here with the default result, before a
    // sequence value is used or a savepoint set.
    if (origem->IsEmpty() || pedido.copias <= 0)
        return resultado;
    const double empresa = origem->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    QString prefixo;
    int parcela = 0;
    // Without a parameter row the split is not even called, so prefixo stays empty and the copies
    // are numbered from 1. If the split fails, its prefix is still used and the count also starts
    // at 1: "4501-A" is followed by prefix "4501" with instalment 1.
    if (origem->FieldByName(QStringLiteral("TEM_PARAMETRO"))->AsInteger() == 0 ||
        !DivideNumeroTitulo(origem->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(),
                            origem->FieldByName(QStringLiteral("SEPARADOR_SUFIXO_PARCELA"))->AsString(),
                            prefixo, parcela))
        parcela = 0;
    origem->Close();

    auto chave = NovaConsulta(
        {QStringLiteral("SELECT ORLEX_FIN.SQ_TITULO_RECEBER.NEXTVAL SEQUENCIAL FROM DUAL")});
    // O is the source row, so the keys that make a number a duplicate are compared inside the
    // database and only the new number has to be passed.
    auto existe = NovaConsulta(
        {QStringLiteral("SELECT COUNT(*) QUANTIDADE"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T, ORLEX_FIN.TITULO_RECEBER O"),
         QStringLiteral(" WHERE O.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL"),
         QStringLiteral("   AND T.NUMERO_TITULO = :NUMERO_TITULO"),
         QStringLiteral("   AND T.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral("   AND T.SEQUENCIAL_ESPECIE_TITULO = O.SEQUENCIAL_ESPECIE_TITULO"),
         QStringLiteral("   AND T.DATA_EMISSAO = O.DATA_EMISSAO"),
         QStringLiteral("   AND T.CODIGO_CLIENTE = O.CODIGO_CLIENTE")});
    auto insere = NovaConsulta(SqlInsereParcela());

    // From here every exit that does not reach Keep, by return or by exception, undoes the writes
    // of the run.
    TSavepointGuard trabalho(chave->Database(), QStringLiteral("orlex_parcelas"));
    TDateTime vencimento = pedido.vencimento;
    double ultima = 0;
    for (int k = 1; k <= pedido.copias; ++k) {
        // The days add up from copy to copy: a source due on 1 March with dias 30 gives 31 March,
        // then 30 April. Without the projection all copies share the due date of the request.
        if (pedido.projecaoDias)
            vencimento = IncDay(vencimento, pedido.dias);
        // The query is reopened for each copy, since each execution draws one new sequence value.
        chave->Open();
        const double nova = chave->FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat();
        chave->Close();
        // Numbers go on from the source's instalment: with parcela 2 and three copies they are 3,
        // 4 and 5.
        const QString numero =
            FormataNumeroTituloReceber(empresa, prefixo, parcela + k, QString(), QString());
        existe->ParamByName(QStringLiteral("SEQUENCIAL"))->SetAsFloat(pedido.chaveOrigem);
        existe->ParamByName(QStringLiteral("NUMERO_TITULO"))->SetAsString(numero);
        existe->Open();
        const bool duplicada = existe->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger() > 0;
        existe->Close();
        // The refusal leaves ultimaChave at 0, but escritas still counts the copies written before
        // it, which are undone. Callers must look at duplicada before they use escritas.
        if (duplicada) {
            resultado.duplicada = true;
            resultado.numeroDuplicado = numero;
            return resultado; // the guard undoes the copies of this run
        }
        InsereClausulaIn(33, nova);
        insere->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(nova);
        insere->ParamByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDateTime(vencimento);
        insere->ParamByName(QStringLiteral("NUMERO_TITULO"))->SetAsString(numero);
        insere->ParamByName(QStringLiteral("SEQUENCIAL"))->SetAsFloat(pedido.chaveOrigem);
        insere->ExecSQL();
        ultima = nova;
        ++resultado.escritas;
    }
    trabalho.Keep();
    // The key is handed over only after Keep, so a value other than 0 means that the whole run was
    // kept.
    resultado.ultimaChave = ultima;
    return resultado;
}

} // namespace orlex::receivables
