/*
 * Builds the SQL that lists, inserts, updates and deletes payable titles, and prepares the list
 * query for a search. The select carries its optional conditions as commented CRITERIO blocks;
 * PreparaListaTitulosPagar switches them on, writes the comparison operator into them and then
 * binds the parameters. A field number ties the captions, operators, parameter table and numbered
 * blocks together, so these must keep the same order. The query must already hold the text of
 * SqlTituloPagar when it is prepared. One column table drives both the insert and the update,
 * which are attached to the list as cached updates. Small helpers cover the user's restriction,
 * audit texts and display formats.
 */
#include "payables/TituloPagar.h"

#include "frame/Consultas.h"
#include "frame/U_ClausulasSQL.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace orlex::payables {

namespace {

// Decodes the literal as UTF-8, which accented text needs: read as Latin-1, the two bytes of "ç"
// would become two characters.
QString L(const char *s) { return QString::fromUtf8(s); }

// How the update object writes a column of the record.
enum QuandoPagar { SempreTP, SoInsercaoTP };
// ZeroNaInsercaoTP and ZeroNaAlteracaoTP replace null by 0 in just one of the two statements and
// bind the plain value in the other; the remaining kinds give the same expression in both.
enum ComoPagar { SimplesTP, ZeroTP, DiaTP, PontoTP, ZeroNaInsercaoTP, ZeroNaAlteracaoTP };
struct ColunaPagar {
    // Serves as the column name and, behind a colon, as the parameter name, so the dataset needs a
    // field of the same name for the update object to fill it.
    const char *Nome;
    // Read by the update alone, which skips SoInsercaoTP rows; the insert takes the whole table.
    QuandoPagar Quando;
    // Chooses the SQL expression that ExpressaoPagar wraps around the parameter.
    ComoPagar Como;
};

// The columns of the insert, in its order (the key first); the modify sets the same columns
// but the key, CODIGO_USUARIO, SEQUENCIAL_NOTA_ENTRADA, ID_ADIANTAMENTO_FORNECEDOR and
// SEQUENCIAL_ROMANEIO.
const ColunaPagar ColunasPagar[] = {
    {"CODIGO_EMPENHO", SempreTP, SimplesTP},
    {"CODIGO_FORNECEDOR", SempreTP, SimplesTP},
    {"DATA_EMISSAO", SempreTP, DiaTP},
    {"DATA_VENCIMENTO_ORIGINAL", SempreTP, DiaTP},
    {"DATA_VENCIMENTO", SempreTP, DiaTP},
    {"VALOR", SempreTP, SimplesTP},
    {"NUMERO_TITULO", SempreTP, SimplesTP},
    {"MULTA", SempreTP, ZeroTP},
    {"MORA_DIARIA", SempreTP, ZeroTP},
    {"DESCONTO", SempreTP, SimplesTP},
    {"DATA_DESCONTO", SempreTP, DiaTP},
    {"SEQUENCIAL_ESPECIE_TITULO", SempreTP, SimplesTP},
    {"ORIGEM", SempreTP, SimplesTP},
    {"ABATIMENTO", SempreTP, ZeroTP},
    {"DESPESAS", SempreTP, ZeroTP},
    {"CODIGO_EMPRESA", SempreTP, SimplesTP},
    {"CODIGO_INDICE", SempreTP, SimplesTP},
    {"NUMERO_TITULO_BANCO", SempreTP, PontoTP},
    {"CODIGO_OBJETO_CUSTO", SempreTP, SimplesTP},
    {"CODIGO_BANCO", SempreTP, SimplesTP},
    {"DESCONTO_DIARIO", SempreTP, ZeroTP},
    {"JUROS_MULTA", SempreTP, ZeroTP},
    {"JUROS_MORA", SempreTP, ZeroTP},
    {"CODIGO_USUARIO", SoInsercaoTP, SimplesTP},
    {"ID_CONTRATO", SempreTP, SimplesTP},
    {"VALOR_JUROS", SempreTP, ZeroTP},
    {"OBSERVACAO", SempreTP, SimplesTP},
    {"USUARIO_CRIACAO", SempreTP, SimplesTP},
    {"CODIGO_EMPRESA_LOCAL", SempreTP, SimplesTP},
    {"MODALIDADE_PAGAMENTO", SempreTP, SimplesTP},
    {"CAMPO_LIVRE", SempreTP, SimplesTP},
    {"CODIGO_AGENCIA_FORNECEDOR", SempreTP, SimplesTP},
    {"DIGITO_AGENCIA_FORNECEDOR", SempreTP, SimplesTP},
    {"CODIGO_BANCO_FORNECEDOR", SempreTP, SimplesTP},
    {"CONTA_CORRENTE_FORNECEDOR", SempreTP, SimplesTP},
    {"DIGITO_CONTA_FORNECEDOR", SempreTP, SimplesTP},
    {"TIPO_DOCUMENTO", SempreTP, SimplesTP},
    {"FINALIDADE_DOC", SempreTP, SimplesTP},
    {"TIPO_CONTA", SempreTP, SimplesTP},
    {"INSTRUCAO", SempreTP, SimplesTP},
    {"CARTEIRA", SempreTP, SimplesTP},
    {"FATOR_VENCIMENTO", SempreTP, SimplesTP},
    {"DIGITO_CODIGO_BARRA", SempreTP, SimplesTP},
    {"NOSSO_NUMERO", SempreTP, SimplesTP},
    {"RAZAO_SOCIAL_FAVORECIDO", SempreTP, SimplesTP},
    {"TIPO_PESSOA_FAVORECIDO", SempreTP, SimplesTP},
    {"CNPJ_CPF_FAVORECIDO", SempreTP, SimplesTP},
    {"VALOR_DOCUMENTO", SempreTP, ZeroNaInsercaoTP},
    {"VALOR_CARTEIRA", SempreTP, SimplesTP},
    {"DOCUMENTO", SempreTP, SimplesTP},
    {"TAXA_BOLETO", SempreTP, SimplesTP},
    {"TIPO_DESCONTO", SempreTP, SimplesTP},
    {"SEQUENCIAL_NOTA_ENTRADA", SoInsercaoTP, SimplesTP},
    {"DATA_FECHAMENTO_CAMBIO", SempreTP, SimplesTP},
    {"VALOR_FECHAMENTO_CAMBIO", SempreTP, ZeroNaAlteracaoTP},
    {"COMPRA_GADO_APROVADA", SempreTP, SimplesTP},
    {"ID_BOLETIM_OCORRENCIA_DEV", SempreTP, SimplesTP},
    {"ID_BOLETIM_OCORRENCIA_GNRE", SempreTP, SimplesTP},
    {"SEQUENCIAL_TRIBUTACAO_ENTRADA", SempreTP, SimplesTP},
    {"CODIGO_FAVORECIDO", SempreTP, SimplesTP},
    {"ID_CTE_VIAGEM", SempreTP, SimplesTP},
    {"ID_ADIANTAMENTO_FORNECEDOR", SoInsercaoTP, SimplesTP},
    {"SEQUENCIAL_ROMANEIO", SoInsercaoTP, SimplesTP},
    {"OBSERVACAO_PAGFOR", SempreTP, SimplesTP},
    {"ID_CONTA_CORRENTE_ENTIDADE", SempreTP, SimplesTP},
    {"ID_CONTRATO_CAMBIO", SempreTP, SimplesTP},
    {"ID_ORDEM_VENDA", SempreTP, SimplesTP},
};

// Returns the right-hand side for one column. For VALOR_DOCUMENTO the insert gets
// NVL(:VALOR_DOCUMENTO, 0) and the update gets :VALOR_DOCUMENTO, which lets a later edit store
// null; VALOR_FECHAMENTO_CAMBIO works the other way round.
QString ExpressaoPagar(const ColunaPagar &c, bool insercao)
{
    const QString bind = QStringLiteral(":") + QLatin1String(c.Nome);
    switch (c.Como) {
    case ZeroTP:
        return QStringLiteral("NVL(") + bind + QStringLiteral(", 0)");
    case ZeroNaInsercaoTP:
        return insercao ? QStringLiteral("NVL(") + bind + QStringLiteral(", 0)") : bind;
    case ZeroNaAlteracaoTP:
        return insercao ? bind : QStringLiteral("NVL(") + bind + QStringLiteral(", 0)");
    // TRUNC drops the time of day, so an issue date of 14:30 on a given day is stored as midnight
    // of that day and compares equal to a plain date.
    case DiaTP:
        // typed as a date, so that no engine takes it for a day count
        return QStringLiteral("TRUNC(CAST(") + bind + QStringLiteral(" AS DATE))");
    // In Oracle the TRIM of a blank text is null and so is its LENGTH; the test is then not true
    // and the ELSE branch supplies the dot. A filled number is stored as typed, since TRIM is used
    // only in the test.
    case PontoTP:
        // an empty bank number is stored as "."
        return QStringLiteral("CASE WHEN LENGTH(TRIM(") + bind + QStringLiteral(")) > 0 THEN ") +
               bind + QStringLiteral(" ELSE '.' END");
    // SimplesTP lands here: the value goes in unchanged and a null stays null.
    default:
        return bind;
    }
}

// The parameter of each field's block and how the word becomes its value.
enum class TipoValorPagar { Texto, Numero, Data, Codigo };
// Parametro is the name bound inside the block; Tipo decides whether the typed word is converted
// to a number or a date before binding, or stays text.
struct CriterioPagar {
    const char *Parametro;
    TipoValorPagar Tipo;
};
// Indexed directly by the field number, so the position matters: entry 9 is VALOR, block
// CRITERIO-09 compares T.VALOR with that parameter, and caption 9 of CamposPesquisaPagar is
// "Valor". Inserting an entry means shifting the blocks, the captions and the Pesquisa constants
// too.
const CriterioPagar CriteriosPagar[] = {
    {"NUMERO_TITULO", TipoValorPagar::Texto},
    {"CHAVE", TipoValorPagar::Numero},
    {"CODIGO_ESPECIE", TipoValorPagar::Texto},
    {"NUMERO_TITULO_BANCO", TipoValorPagar::Texto},
    {"FAVORECIDO", TipoValorPagar::Texto},
    {"NOME_FANTASIA", TipoValorPagar::Texto},
    {"DATA_EMISSAO", TipoValorPagar::Data},
    {"DATA_VENCIMENTO", TipoValorPagar::Data},
    {"DATA_BAIXA", TipoValorPagar::Data},
    {"VALOR", TipoValorPagar::Numero},
    {"CODIGO_FORNECEDOR", TipoValorPagar::Codigo},
    {"NUMERO_ORDEM_VENDA", TipoValorPagar::Texto},
    {"NUMERO_REFERENCIA_FRIGORIFICO", TipoValorPagar::Texto},
    {"NUMERO_REFERENCIA_CLIENTE", TipoValorPagar::Texto},
};

// True for the key, the dates and the amount, which take no partial match. The range test relies
// on the constants from PesquisaDataEmissao to PesquisaValor being consecutive. The supplier code
// is left out although it is a number, because its block can be turned into a text comparison.
bool SoComparacoesPagar(int campo)
{
    return campo == PesquisaChave || (campo >= PesquisaDataEmissao && campo <= PesquisaValor);
}

// The value parameters echoed on every row (P_<name>) and their types when not searched.
struct EcoPagar {
    // Name without the P_ prefix; it matches the Parametro of the search field, which is how the
    // searched value finds its echo.
    const char *Parametro;
    // Gives the null parameter a type, since an unsearched echo has no value from which one could
    // be derived.
    TFieldType Tipo;
};
// Each name here needs a :P_ parameter in the select, because the preparation looks it up by name.
// The key is missing since the select echoes :CHAVE itself, and the supplier code has no echo.
const EcoPagar EcosPagar[] = {
    {"NUMERO_TITULO", ftString},
    {"CODIGO_ESPECIE", ftString},
    {"NUMERO_TITULO_BANCO", ftString},
    {"FAVORECIDO", ftString},
    {"NOME_FANTASIA", ftString},
    {"DATA_EMISSAO", ftDateTime},
    {"DATA_VENCIMENTO", ftDateTime},
    {"DATA_BAIXA", ftDateTime},
    {"VALOR", ftFloat},
    {"NUMERO_ORDEM_VENDA", ftString},
    {"NUMERO_REFERENCIA_FRIGORIFICO", ftString},
    {"NUMERO_REFERENCIA_CLIENTE", ftString},
};

// Keeps at least one digit before the decimal separator and two after it, so zero reads 0.00 and
// 1234.5 reads 1,234.50, with the separators of the current locale.
QString Moeda(double v) { return FormatFloat(QStringLiteral("###,###,##0.00"), v); }

// A field's value as the list shows it.
QString Mostrado(TDataSet *d, const char *campo)
{
    // FindField returns null for a column the dataset lacks, so a missing column gives an empty
    // text instead of an exception.
    TField *f = d->FindField(QLatin1String(campo));
    return f ? f->DisplayText() : QString();
}

} // namespace

// Fragments used in several columns are built first and spliced into the select. The result is a
// template: the optional conditions are still comments, and the numbered ones hold "==" where an
// operator has yet to be written. Run as it stands, it would list the titles of the permitted
// companies with no other filter.
QStringList SqlTituloPagar()
{
    // A foreign title: its currency is not the national one of the configuration.
    const QString estrangeiro = QStringLiteral("T.CODIGO_INDICE <> NVL(CFG.MOEDA_NACIONAL, -1)");
    // Rate of the title's own index on the day bound to :HOJE; it serves as multiplier for foreign
    // titles and as divisor in VALOR_ATUALIZADO_DOLAR.
    const QString indiceHoje = QStringLiteral("ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)");
    // MAX keeps the subselect to one row when a title has several exchange contracts, and gives
    // null when it has none, which the NVL in the next fragment relies on.
    const QString cambio = QStringLiteral("(SELECT MAX(X.VALOR_CAMBIO) FROM ORLEX_FIN.CONTRATO_CAMBIO X"
                                          " WHERE X.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)");
    // Titles of origin 'T' take the contract's rate and fall back on the day's index; the others
    // use the index directly. With a contract at 5.10 and an index of 5.25, an origin 'T' title
    // converts at 5.10 and another at 5.25.
    const QString taxa = QStringLiteral("CASE WHEN T.ORIGEM = 'T' THEN NVL(%1, %2) ELSE %2 END")
                             .arg(cambio, indiceHoje);
    // Settled amount in the title's own index, which is why it can be subtracted from T.VALOR
    // before conversion. A foreign title of 1000 with 400 settled and an index of 5.25 shows (1000
    // - 400) * 5.25 = 3150 in VALOR_ATUALIZADO and 600 in VALOR_ATUALIZADO_DOLAR.
    const QString liquidado = QStringLiteral(
        "ROUND(ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE,"
        " T.CODIGO_INDICE), 2)");
    // Used unconverted in VALOR_ATUALIZADO for titles in the national currency.
    // VALOR_ATUALIZADO_DOLAR divides it by the index, where NULLIF turns a zero rate into a null
    // result instead of a division error.
    const QString atualizado =
        QStringLiteral("ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE)");
    // The payments of the title with their bank movement, account and agency.
    const QString pagamentos = QStringLiteral(
        "  FROM ORLEX_FIN.PAGAMENTO_TITULO PG"
        "  LEFT JOIN ORLEX_FIN.MOVIMENTO_BANCARIO MB"
        "    ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PG.SEQUENCIAL_MOVIMENTO_BANCARIO"
        "  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CCP"
        "    ON CCP.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE"
        "  LEFT JOIN ORLEX_FIN.AGENCIA AGP ON AGP.SEQUENCIAL_AGENCIA = CCP.SEQUENCIAL_AGENCIA"
        " WHERE PG.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)");
    // Builds a column that summarises one value over the title's payments: the shared value if
    // they agree, the given word if they differ. Payments on banks 10 and 20 give DIVERSOS, two on
    // bank 10 give 10, and a title without payments gives null. The callers pass NVL(..., 0), so a
    // payment without a bank account counts as a value of its own instead of being ignored by
    // COUNT(DISTINCT).
    const auto diversos = [&pagamentos](const QString &valor, const char *varios,
                                        const QString &coluna) {
        // The parenthesis opened here is closed at the end of the shared payments fragment.
        // TO_CHAR is needed because both branches of the CASE must be text.
        return QStringLiteral("       (SELECT CASE WHEN COUNT(DISTINCT %1) > 1 THEN '%2'"
                              " ELSE TO_CHAR(MAX(%1)) END")
                   .arg(valor, QLatin1String(varios)) +
               pagamentos + QStringLiteral(" ") + coluna + QStringLiteral(",");
    };
    // Returns either the moment or the user of the latest approval row of one type, according to
    // the last argument, so that the two columns of a pair describe the same event.
    const auto aprovacao = [](const char *tipo, const char *coluna, bool data) {
        // Null when the title has no row of this type; the date column is then null too, and the
        // user lookup matches no row.
        const QString ultima =
            QStringLiteral("(SELECT MAX(A2.DATA) FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO A2"
                           " WHERE A2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
                           " AND A2.TIPO = '%1')")
                .arg(QLatin1String(tipo));
        // Formatted as text in the database so that the time of day reaches the list.
        if (data)
            return QStringLiteral("       TO_CHAR(%1, 'DD/MM/YYYY HH24:MI:SS') %2,")
                .arg(ultima, QLatin1String(coluna));
        // MIN guarantees a single row: two users recorded at the same latest moment would
        // otherwise make the subselect return two rows, which Oracle rejects.
        return QStringLiteral("       (SELECT MIN(A.USUARIO) FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO A"
                              " WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
                              " AND A.TIPO = '%1' AND A.DATA = %2) %3,")
            .arg(QLatin1String(tipo), ultima, QLatin1String(coluna));
    };
    QStringList sql;
    // T.* supplies the title columns that the update statements bind, next to the calculated ones.
    // The joins to index, kind and both companies are inner, so a title without one of them drops
    // out, while a missing supplier, client, bank or payee only leaves nulls. CONFIG_ORLEX is
    // joined on 1 = 1 and must hold at most one row, or each title would repeat. The payee
    // entity's supplier is picked by the lowest code for the same reason: one row per title.
    sql << QStringLiteral("SELECT /*PRG #4043*/ T.*,")
        << QStringLiteral("       CASE WHEN %1 THEN T.VALOR * (%2) ELSE T.VALOR END VALOR_TITULO,")
               .arg(estrangeiro, taxa)
        << QStringLiteral("       %1 VALOR_CAMBIO,").arg(taxa)
        << QStringLiteral("       %1 COTACAO_HOJE,").arg(indiceHoje)
        << QStringLiteral("       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR(%1, 'FM9990D000') COTACAO_DIA,")
               .arg(indiceHoje)
        << QStringLiteral("       %1 VALOR_LIQUIDO,").arg(atualizado)
        << QStringLiteral("       CASE WHEN %1 THEN (T.VALOR - %2) * %3 ELSE %4 END VALOR_ATUALIZADO,")
               .arg(estrangeiro, liquidado, indiceHoje, atualizado)
        << QStringLiteral("       CASE WHEN %1 THEN T.VALOR - %2 ELSE %3 / NULLIF(%4, 0) END VALOR_ATUALIZADO_DOLAR,")
               .arg(estrangeiro, liquidado, atualizado, indiceHoje)
        << QStringLiteral("       %1 VALOR_LIQUIDO_DOLAR,").arg(liquidado)
        << QStringLiteral("       ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO,")
        << QStringLiteral("       T.VALOR VALOR_TOTAL,")
        << QStringLiteral("       E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE_TITULO,")
        << QStringLiteral("       I.MASCARA, I.CIFRA, I.DESCRICAO DESCRICAO_INDICE,")
        << QStringLiteral("       F.RAZAO_SOCIAL FAVORECIDO, F.NOME_FANTASIA NOME_FANTASIA_FORNECEDOR,")
        << QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CGC ELSE C.CGC END CGC_FORNECEDOR,")
        << QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.RAZAO_SOCIAL ELSE C.RAZAO_SOCIAL END RAZAO_SOCIAL_FORNECEDOR,")
        << QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.TIPO_PESSOA ELSE C.TIPO_PESSOA END TIPO_PESSOA_FORNECEDOR,")
        << QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN T.CODIGO_FORNECEDOR ELSE C.CODIGO_CLIENTE END CODIGO_CLIENTE_FORNECEDOR,")
        << QStringLiteral("       F.CODIGO_BANCO CODIGO_BANCO_F, F.CODIGO_AGENCIA CODIGO_AGENCIA_F, F.DIGITO_AGENCIA DIGITO_AGENCIA_F,")
        << QStringLiteral("       F.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,")
        << QStringLiteral("       FV.RAZAO_SOCIAL RAZAO_FAVORECIDO,")
        << QStringLiteral("       EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, LOC.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL,")
        << QStringLiteral("       B.NOME NOME_BANCO,")
        << L("       DECODE(T.SITUACAO_APROVACAO, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado') SITUACAO,")
        << aprovacao("V", "USUARIO_VISTO", false) << aprovacao("V", "DATA_VISTO", true)
        << aprovacao("A", "USUARIO_APROVACAO", false) << aprovacao("A", "DATA_APROVACAO", true)
        << QStringLiteral("       (SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO A"
                          " WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A') EXISTE_APROVACAO,")
        << QStringLiteral("       (SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO A"
                          " WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V') EXISTE_VISTO,")
        // sent to the bank and no return yet; a settled title never waits
        << QStringLiteral("       CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM ORLEX_FIN.ITEM_PAGAMENTO_ELETRONICO IP"
                          " WHERE IP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL)"
                          " THEN 1 ELSE 0 END RETORNO,")
        << QStringLiteral("       TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') DATA_HORA_REDIRECIONAMENTO,")
        << QStringLiteral("       DECODE(T.TIPO_DESCONTO, 'P', '%', 'V', '$') DESC_TIPO_DESCONTO,")
        << QStringLiteral("       (SELECT CASE WHEN COUNT(DISTINCT M.DESCRICAO_MODALIDADE) > 1 THEN 'DIVERSAS'"
                          " ELSE MAX(M.DESCRICAO_MODALIDADE) END FROM ORLEX_FIN.TITULO_PAGAR_MODALIDADE M"
                          " WHERE M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) DESCRICAO_MODALIDADE_PAGAMENTO,")
        << diversos(QStringLiteral("NVL(AGP.CODIGO_BANCO, 0)"), "DIVERSOS", QStringLiteral("CODIGO_BANCO_PAGAMENTO"))
        << diversos(QStringLiteral("NVL(AGP.CODIGO_AGENCIA, 0)"), "DIVERSAS", QStringLiteral("CODIGO_AGENCIA_PAGAMENTO"))
        << diversos(QStringLiteral("NVL(CCP.NUMERO_CONTA, 0)"), "DIVERSAS", QStringLiteral("NUMERO_CONTA_PAGAMENTO"))
        << QStringLiteral("       (SELECT CASE WHEN COUNT(*) = 0 THEN NULL"
                          " WHEN COUNT(DISTINCT TO_CHAR(NVL(MB.CODIGO_ESPECIE_MOVIMENTO, 0)) || '|' || NVL(MB.DOCUMENTO, '0')) > 1"
                          " THEN 'DIVERSOS'"
                          " ELSE '(' || TO_CHAR(MAX(NVL(MB.CODIGO_ESPECIE_MOVIMENTO, 0))) || ') ' || MAX(NVL(MB.DOCUMENTO, '0')) END") +
               pagamentos + QStringLiteral(" DOCUMENTO_PAGAMENTO,")
        << QStringLiteral("       (SELECT COUNT(*) FROM ORLEX_FIN.CONTRATO_CAMBIO X"
                          " WHERE X.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CONTRATO_CAMBIO,")
        // the sales orders behind the title's inbound invoice
        << QStringLiteral("       ORLEX_FIN.PKG_TITULO_PAGAR.ORDENS_VENDA(T.SEQUENCIAL_TITULO_PAGAR, 1) NUMERO_ORDEM_VENDA,")
        << QStringLiteral("       ORLEX_FIN.PKG_TITULO_PAGAR.ORDENS_VENDA(T.SEQUENCIAL_TITULO_PAGAR, 2) NUMERO_REFERENCIA_FRIGORIFICO,")
        << QStringLiteral("       ORLEX_FIN.PKG_TITULO_PAGAR.ORDENS_VENDA(T.SEQUENCIAL_TITULO_PAGAR, 3) NUMERO_REFERENCIA_CLIENTE,")
        // the payee's account, else the payee entity's supplier row
        << QStringLiteral("       NVL(CCE.CNPJ_CPF_FAVORECIDO, FE.CGC) CGC_FAVORECIDO,")
        << QStringLiteral("       NVL(CCE.TIPO_PESSOA_FAVORECIDO, FE.TIPO_PESSOA) TIPO_PESSOA_FAVORECIDO_CCE,")
        << QStringLiteral("       NVL(CCE.CODIGO_BANCO, FE.CODIGO_BANCO) CODIGO_BANCO_FAVORECIDO_CCE,")
        << QStringLiteral("       NVL(CCE.AGENCIA, FE.CODIGO_AGENCIA) AGENCIA_FAVORECIDO_CCE,")
        << QStringLiteral("       NVL(CCE.DIGITO_AGENCIA, FE.DIGITO_AGENCIA) DIGITO_AGENCIA_CCE,")
        << QStringLiteral("       NVL(CCE.CONTA, FE.CONTA_CORRENTE_FORNECEDOR) CONTA_FAVORECIDO_CCE,")
        << QStringLiteral("       NVL(CCE.DIGITO_CONTA, FE.DIGITO_CONTA_CORRENTE) DIGITO_CONTA_FAVORECIDO_CCE,")
        << QStringLiteral("       TO_CHAR(NVL(CCE.CODIGO_BANCO, FV.CODIGO_BANCO)) || '-' || NVL(BCE.NOME, BFV.NOME) BANCO_FAV,")
        << QStringLiteral("       TO_CHAR(NVL(CCE.AGENCIA, FV.CODIGO_AGENCIA)) || '-' || NVL(CCE.DIGITO_AGENCIA, FV.DIGITO_AGENCIA) CODIGO_AGENCIA_FAV,")
        << QStringLiteral("       TO_CHAR(NVL(CCE.CONTA, FV.CONTA_CORRENTE_FORNECEDOR)) || '-' || NVL(CCE.DIGITO_CONTA, FV.DIGITO_CONTA_CORRENTE) CONTA_CORRENTE_FAV,")
        // the parameters, echoed on every row
        << QStringLiteral("       :ABERTO P_ABERTO, :VENCIDO P_VENCIDO, :LIQUIDADO P_LIQUIDADO, CAST(:CHAVE AS NUMBER) P_CHAVE,")
        << QStringLiteral("       CAST(:HOJE AS DATE) P_HOJE, :USUARIO USUARIO, CAST(:EMPRESA AS NUMBER) P_EMPRESA,")
        << QStringLiteral("       :P_NUMERO_TITULO P_NUMERO_TITULO, :P_CODIGO_ESPECIE P_CODIGO_ESPECIE,")
        << QStringLiteral("       :P_NUMERO_TITULO_BANCO P_NUMERO_TITULO_BANCO, :P_FAVORECIDO P_FAVORECIDO,")
        << QStringLiteral("       :P_NOME_FANTASIA P_NOME_FANTASIA, :P_DATA_EMISSAO P_DATA_EMISSAO,")
        << QStringLiteral("       :P_DATA_VENCIMENTO P_DATA_VENCIMENTO, :P_DATA_BAIXA P_DATA_BAIXA, :P_VALOR P_VALOR,")
        << QStringLiteral("       :RETORNO_PAGFOR P_RETORNO_PAGFOR, :P_NUMERO_ORDEM_VENDA P_NUMERO_ORDEM_VENDA,")
        << QStringLiteral("       :P_NUMERO_REFERENCIA_FRIGORIFICO P_NUMERO_REF_FRIGORIFICO,")
        << QStringLiteral("       :P_NUMERO_REFERENCIA_CLIENTE P_NUMERO_REFERENCIA_CLIENTE")
        << QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR T")
        << QStringLiteral("  LEFT JOIN ORLEX.CONFIG_ORLEX CFG ON 1 = 1")
        << QStringLiteral("  JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE")
        << QStringLiteral("  JOIN ORLEX_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO")
        << QStringLiteral("  JOIN ORLEX_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA")
        << QStringLiteral("  JOIN ORLEX_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL")
        << QStringLiteral("  LEFT JOIN ORLEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR")
        << QStringLiteral("  LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE")
        << QStringLiteral("  LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO")
        << QStringLiteral("  LEFT JOIN ORLEX_MAT.FORNECEDOR FV ON FV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO")
        << QStringLiteral("  LEFT JOIN ORLEX_FIN.BANCO BFV ON BFV.CODIGO_BANCO = FV.CODIGO_BANCO")
        << QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE = T.ID_CONTA_CORRENTE_ENTIDADE")
        << QStringLiteral("  LEFT JOIN ORLEX_MAT.FORNECEDOR FE ON FE.CODIGO_FORNECEDOR = (SELECT MIN(F2.CODIGO_FORNECEDOR)"
                          " FROM ORLEX_MAT.FORNECEDOR F2 WHERE F2.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO)")
        << QStringLiteral("  LEFT JOIN ORLEX_FIN.BANCO BCE ON BCE.CODIGO_BANCO = CCE.CODIGO_BANCO")
        << QStringLiteral(" WHERE T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ORLEX.EMPRESAS_PERMITIDAS EP)")
        << QStringLiteral("   AND T.CODIGO_EMPRESA_LOCAL IN (SELECT EP.CODIGO_EMPRESA FROM ORLEX.EMPRESAS_PERMITIDAS EP)")
        << QStringLiteral("   /*CRITERIO-A(R) AND T.DATA_BAIXA IS NULL CRITERIO-A(R)*/")
        << QStringLiteral("   /*CRITERIO-B(R) AND T.DATA_VENCIMENTO >= ::HOJE CRITERIO-B(R)*/")
        << QStringLiteral("   /*CRITERIO-C(R) AND T.DATA_VENCIMENTO < ::HOJE CRITERIO-C(R)*/")
        << QStringLiteral("   /*CRITERIO-D(R) AND T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY') CRITERIO-D(R)*/")
        << QStringLiteral("   /*CRITERIO-F(R) AND (T.DATA_VENCIMENTO >= ::HOJE OR T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY')) CRITERIO-F(R)*/")
        << QStringLiteral("   /*CRITERIO-U(R) AND T.USUARIO_CRIACAO = ::USUARIO CRITERIO-U(R)*/")
        << QStringLiteral("   /*CRITERIO-U2(R) AND EXISTS (SELECT 1 FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO EU"
                          " WHERE EU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = ::USUARIO) CRITERIO-U2(R)*/")
        << QStringLiteral("   /*CRITERIO-E(R) AND T.CODIGO_EMPRESA = ::EMPRESA CRITERIO-E(R)*/")
        << QStringLiteral("   /*CRITERIO-R(R) AND T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM ORLEX_FIN.ITEM_PAGAMENTO_ELETRONICO IP"
                          " WHERE IP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL) CRITERIO-R(R)*/")
        << QStringLiteral("   /*CRITERIO-00(R) AND T.NUMERO_TITULO == ::NUMERO_TITULO CRITERIO-00(R)*/")
        << QStringLiteral("   /*CRITERIO-01(R) AND T.SEQUENCIAL_TITULO_PAGAR == ::CHAVE CRITERIO-01(R)*/")
        << QStringLiteral("   /*CRITERIO-02(R) AND E.CODIGO_ESPECIE == ::CODIGO_ESPECIE CRITERIO-02(R)*/")
        << QStringLiteral("   /*CRITERIO-03(R) AND T.NUMERO_TITULO_BANCO == ::NUMERO_TITULO_BANCO CRITERIO-03(R)*/")
        << QStringLiteral("   /*CRITERIO-04(R) AND F.RAZAO_SOCIAL == ::FAVORECIDO CRITERIO-04(R)*/")
        << QStringLiteral("   /*CRITERIO-05(R) AND F.NOME_FANTASIA == ::NOME_FANTASIA CRITERIO-05(R)*/")
        << QStringLiteral("   /*CRITERIO-06(R) AND T.DATA_EMISSAO == ::DATA_EMISSAO CRITERIO-06(R)*/")
        << QStringLiteral("   /*CRITERIO-07(R) AND T.DATA_VENCIMENTO == ::DATA_VENCIMENTO CRITERIO-07(R)*/")
        << QStringLiteral("   /*CRITERIO-08(R) AND T.DATA_BAIXA == ::DATA_BAIXA CRITERIO-08(R)*/")
        << QStringLiteral("   /*CRITERIO-09(R) AND T.VALOR == ::VALOR CRITERIO-09(R)*/")
        << QStringLiteral("   /*CRITERIO-10(R) AND T.CODIGO_FORNECEDOR == ::CODIGO_FORNECEDOR CRITERIO-10(R)*/")
        << QStringLiteral("   /*CRITERIO-11(R) AND ORLEX_FIN.PKG_TITULO_PAGAR.ORDENS_VENDA(T.SEQUENCIAL_TITULO_PAGAR, 1) == ::NUMERO_ORDEM_VENDA CRITERIO-11(R)*/")
        << QStringLiteral("   /*CRITERIO-12(R) AND ORLEX_FIN.PKG_TITULO_PAGAR.ORDENS_VENDA(T.SEQUENCIAL_TITULO_PAGAR, 2) == ::NUMERO_REFERENCIA_FRIGORIFICO CRITERIO-12(R)*/")
        << QStringLiteral("   /*CRITERIO-13(R) AND ORLEX_FIN.PKG_TITULO_PAGAR.ORDENS_VENDA(T.SEQUENCIAL_TITULO_PAGAR, 3) == ::NUMERO_REFERENCIA_CLIENTE CRITERIO-13(R)*/")
        << QStringLiteral("/* Clausula ORDER BY */");
    // The two filters on permitted companies stand outside the blocks, so they hold whatever
    // search is chosen. Each new block added above must also be listed in BlocosTituloPagar, or
    // the preparation will not switch it off before a new search.
    return sql;
}

// Both loops walk the same table, so the nth value always belongs to the nth column; the key is
// written by hand at the head of each list.
QStringList SqlInsereTituloPagar()
{
    QStringList sql{QStringLiteral("insert /*PRG #4043*/ into ORLEX_FIN.TITULO_PAGAR"),
                    QStringLiteral("  (SEQUENCIAL_TITULO_PAGAR,")};
    // Needed to tell the last column, which closes the parenthesis instead of adding a comma.
    const int n = int(std::size(ColunasPagar));
    for (int i = 0; i < n; ++i)
        sql << QStringLiteral("   ") + QLatin1String(ColunasPagar[i].Nome) +
                   (i + 1 < n ? QStringLiteral(",") : QStringLiteral(")"));
    sql << QStringLiteral("values") << QStringLiteral("  (:SEQUENCIAL_TITULO_PAGAR,");
    // The true argument asks for the insert form of the expressions.
    for (int i = 0; i < n; ++i)
        sql << QStringLiteral("   ") + ExpressaoPagar(ColunasPagar[i], true) +
                   (i + 1 < n ? QStringLiteral(",") : QStringLiteral(")"));
    return sql;
}

// Sets the columns marked SempreTP; those marked SoInsercaoTP keep what the insert stored.
QStringList SqlAlteraTituloPagar()
{
    QStringList sql{QStringLiteral("update /*PRG #4043*/ ORLEX_FIN.TITULO_PAGAR set")};
    // The assignments are collected first because the filter decides which one is last. A comma
    // chosen by table position would be left dangling before the where if the table ended in a
    // SoInsercaoTP row.
    QStringList itens;
    for (const ColunaPagar &c : ColunasPagar)
        if (c.Quando == SempreTP)
            itens << QStringLiteral("   ") + QLatin1String(c.Nome) + QStringLiteral(" = ") +
                         ExpressaoPagar(c, false);
    for (int i = 0; i < itens.size(); ++i)
        sql << itens[i] + (i + 1 < itens.size() ? QStringLiteral(",") : QString());
    // With TUpdateSQL the OLD_ prefix binds the value the field had when it was read, so the row
    // is found by its original key. Other columns are not compared with their old values.
    sql << QStringLiteral(" where SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
    return sql;
}

// Finds the row by its original key alone, as the update does.
QStringList SqlExcluiTituloPagar()
{
    return {QStringLiteral("delete /*PRG #4043*/ from ORLEX_FIN.TITULO_PAGAR"),
            QStringLiteral(" where SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR")};
}

// Creates the update object, gives it the three statements and connects it to the list. The owner
// passed in is responsible for freeing it. The list's own select is not touched and must be set by
// the caller.
TUpdateSQL *NovaAtualizacaoTituloPagar(TComponent *owner, TQuery *lista)
{
    auto *u = new TUpdateSQL(owner);
    // The VCL requires component names to be unique within an owner, so one owner should receive
    // this object once.
    u->SetName(QStringLiteral("UpdateSQL1"));
    u->InsertSQL()->SetText(SqlInsereTituloPagar().join(u'\n'));
    u->ModifySQL()->SetText(SqlAlteraTituloPagar().join(u'\n'));
    u->DeleteSQL()->SetText(SqlExcluiTituloPagar().join(u'\n'));
    // Edits stay in the dataset's cache until they are applied; the update object then supplies
    // the statement for each changed, new or deleted row.
    lista->SetCachedUpdates(true);
    lista->SetUpdateObject(u);
    return u;
}

// The position of a caption is its field number, so a chosen position can be passed straight on as
// Campo. Reordering the captions would make a search use another column.
QStringList CamposPesquisaPagar()
{
    return {QStringLiteral("Numero_Titulo"),
            QStringLiteral("Sequencial_Titulo_Pagar"),
            QStringLiteral("Codigo_Especie"),
            QStringLiteral("Numero_Titulo_Banco"),
            QStringLiteral("Favorecido"),
            QStringLiteral("Nome_Fantasia_Fornecedor"),
            QStringLiteral("Data_Emissao"),
            QStringLiteral("Data_Vencimento"),
            QStringLiteral("Data_Baixa"),
            QStringLiteral("Valor"),
            L("Código Fornecedor"),
            L("No. Ordem Venda"),
            L("No. Referência Frigorifico"),
            L("No. Referência Cliente")};
}

// Pads the number to two digits to match the block names in the select: field 1 gives CRITERIO-01
// and field 10 gives CRITERIO-10.
QString BlocoDoCampo(int campo)
{
    return QStringLiteral("CRITERIO-%1").arg(campo, 2, 10, QLatin1Char('0'));
}

// The first entry is also the default when the search names no operator: "Contendo" for text
// fields and the supplier code, "=" for the key, dates and amount. The same list serves to
// validate the operator.
QStringList OperadoresDoCampo(int campo)
{
    const QStringList comparacoes = {QStringLiteral("="),  QStringLiteral("<"),
                                     QStringLiteral("<="), QStringLiteral(">"),
                                     QStringLiteral(">="), QStringLiteral("<>")};
    if (SoComparacoesPagar(campo))
        return comparacoes;
    return QStringList{QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                       QStringLiteral("Finalizado")} +
           comparacoes;
}

// Names every optional block of the select so that they can be switched off together. The list is
// built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QStringList &BlocosTituloPagar()
{
    static const QStringList blocos = [] {
        QStringList b;
        // The upper bound is the last field number, so the range covers CRITERIO-00 to
        // CRITERIO-13.
        for (int i = 0; i <= PesquisaReferenciaCliente; ++i)
            b << BlocoDoCampo(i);
        for (const char *n : {"A", "B", "C", "D", "E", "U", "U2", "R", "F"})
            b << QStringLiteral("CRITERIO-") + QLatin1String(n);
        return b;
    }();
    return blocos;
}


// Works in a fixed order: switch all blocks off, switch the wanted ones on, write the operators,
// set the text, bind the parameters. The text must still hold its "==" marks, since the operator
// takes their place. An operator the field does not accept raises before the query is changed; an
// empty code, or a word that is no number or date, raises after the new text and the general
// parameters are in place.
void PreparaListaTitulosPagar(TQuery *query, const PesquisaTitulosPagar &p)
{
    const auto simNao = [](bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); };
    // Starts from a clean state, because the query may still have blocks active from an earlier
    // search.
    QString sql = orlex::frame::AtivaBlocosTexto(query->SQL()->Text(), BlocosTituloPagar(), false);
    // Switched on in every search: it limits the list to title kinds registered for the user in
    // ESPECIE_TITULO_USUARIO.
    QStringList ligados{QStringLiteral("CRITERIO-U2")};
    if (p.SoTitulosDoUsuario)
        ligados << QStringLiteral("CRITERIO-U");
    // Zero means no particular company; the list then covers the permitted ones.
    if (p.Empresa != 0)
        ligados << QStringLiteral("CRITERIO-E");
    // Keeps unsettled titles sent for electronic payment whose return is still empty.
    if (p.PagFor)
        ligados << QStringLiteral("CRITERIO-R");
    // A search by key leaves out the status blocks, so the title is found whether it is open,
    // overdue or settled. The user, company and electronic payment conditions still apply.
    const bool porChave = p.Chave != 0;
    if (porChave)
        ligados << BlocoDoCampo(PesquisaChave);
    else
        ligados << orlex::frame::BlocosDeStatusTitulo(p.Abertos, p.Liquidados, p.Vencidos);
    const int campo = p.Campo;
    // The range test protects the later index into CriteriosPagar. A word typed for the key field
    // is ignored when a key is given, because both would use the same block and the same
    // parameter.
    const bool porPalavra = !p.Palavra.isEmpty() && campo >= 0 && campo <= PesquisaReferenciaCliente &&
                            !(porChave && campo == PesquisaChave);
    const QString operador = p.Operador.isEmpty() ? OperadoresDoCampo(campo).value(0) : p.Operador;
    // The operator is written into the SQL text and cannot be bound, so it must come from the
    // field's own list. This also stops "Contendo" from reaching a date or an amount, where the
    // pattern could not be converted.
    if (porPalavra && !OperadoresDoCampo(campo).contains(operador))
        throw EDatabaseError(QStringLiteral("Operador inválido para o campo: %1").arg(operador));
    // These three words are not SQL; each becomes LIKE in the block, and the position of the
    // wildcards in the value tells them apart.
    const bool like =
        operador == u"Contendo" || operador == u"Iniciado" || operador == u"Finalizado";
    if (porPalavra)
        ligados << BlocoDoCampo(campo);
    // Has to precede the operator step, which looks for the (I) and (F) marks around an active
    // block.
    sql = orlex::frame::AtivaBlocosTexto(sql, ligados, true);

    // The key's block compares by "="; the chosen field's by its operator, put only where the
    // block holds "==".
    const auto operadorNoBloco = [&sql](int bloco, const QString &op, bool comoTexto) {
        const QString abre = QStringLiteral("/*") + BlocoDoCampo(bloco) + QStringLiteral("(I)*/");
        const QString fecha = QStringLiteral("/*") + BlocoDoCampo(bloco) + QStringLiteral("(F)*/");
        // Both positions are -1 when the mark is absent; the test below then leaves the SQL
        // unchanged.
        const qsizetype inicio = sql.indexOf(abre);
        const qsizetype fim = sql.indexOf(fecha, inicio);
        if (inicio < 0 || fim <= inicio)
            return;
        // Only the slice between the marks is edited, so the other blocks keep their "==".
        QString texto = sql.mid(inicio, fim - inicio);
        texto.replace(QStringLiteral("=="), op);
        // Must follow the replacement above, since it searches for the LIKE just written. The code
        // is a number, and converting it explicitly lets it be matched against a text pattern.
        if (comoTexto)
            texto.replace(QStringLiteral("T.CODIGO_FORNECEDOR LIKE"),
                          QStringLiteral("TO_CHAR(T.CODIGO_FORNECEDOR) LIKE"));
        sql = sql.left(inicio) + texto + sql.mid(fim);
    };
    if (porChave)
        operadorNoBloco(PesquisaChave, QStringLiteral("="), false);
    // "Iniciado" on the title number writes LIKE, while ">=" on the amount is written as it is.
    if (porPalavra)
        operadorNoBloco(campo, like ? QStringLiteral("LIKE") : operador,
                        like && campo == PesquisaCodigoFornecedor);
    // Comes before the binding because TQuery rebuilds its parameter list from the new text.
    query->SQL()->SetText(sql);

    // The status choices, like the other search settings below, are bound even when no active
    // block uses them, because the select returns them as columns on each row.
    query->ParamByName(QStringLiteral("ABERTO"))->SetAsString(simNao(p.Abertos));
    query->ParamByName(QStringLiteral("VENCIDO"))->SetAsString(simNao(p.Vencidos));
    query->ParamByName(QStringLiteral("LIQUIDADO"))->SetAsString(simNao(p.Liquidados));
    // Zero when no key is given; a word searched in the key field overwrites it further down.
    query->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(p.Chave);
    query->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(p.Empresa);
    query->ParamByName(QStringLiteral("USUARIO"))->SetAsString(p.Usuario.trimmed());
    // Floor removes the time of day, as the stored due dates are whole days. A title due today
    // equals :HOJE, so the >= condition takes it as not yet overdue; with the time left in, it
    // would count as overdue from midnight on.
    query->ParamByName(QStringLiteral("HOJE"))->SetAsDateTime(std::floor(p.Hoje));
    query->ParamByName(QStringLiteral("RETORNO_PAGFOR"))->SetAsInteger(p.PagFor ? 1 : 0);
    // Echoes are reset to typed nulls on each call, so a value from the previous search does not
    // appear on the new rows.
    for (const EcoPagar &e : EcosPagar) {
        TParam *eco = query->ParamByName(QStringLiteral("P_") + QLatin1String(e.Parametro));
        eco->SetDataType(e.Tipo);
        eco->Clear();
    }
    // Without a word no field block is active beyond the key's, and the echoes stay null.
    if (!porPalavra)
        return;

    // The case is changed here in the value alone; the column in the block is compared as stored.
    QString valor = p.Caixa == CaixaPesquisaPagar::Maiusculas   ? p.Palavra.toUpper()
                    : p.Caixa == CaixaPesquisaPagar::Minusculas ? p.Palavra.toLower()
                                                                : p.Palavra;
    // Trimmed before the wildcards are added, so " abc " with "Contendo" becomes %abc% and not a
    // pattern that requires the spaces. A word made of blanks passed the earlier test and becomes
    // empty at this point.
    valor = valor.trimmed();
    // The index is in range here, because porPalavra was true only for a valid field number.
    const CriterioPagar &criterio = CriteriosPagar[campo];
    // a code is always bound, never left blank
    if ((criterio.Tipo == TipoValorPagar::Codigo || campo == PesquisaChave) && valor.isEmpty())
        throw Exception(L("Informe o código a pesquisar!"));
    // For the word 12, "Contendo" gives %12%, "Iniciado" gives 12% and "Finalizado" gives %12.
    // Comparison operators leave the value as it is.
    if (operador == u"Contendo")
        valor = QStringLiteral("%") + valor + QStringLiteral("%");
    else if (operador == u"Iniciado")
        valor += QStringLiteral("%");
    else if (operador == u"Finalizado")
        valor = QStringLiteral("%") + valor;
    const QString nome = QLatin1String(criterio.Parametro);
    TParam *parametro = query->ParamByName(nome);
    // FindParam returns null instead of raising, which is the case for the key and the supplier
    // code, as neither has a P_ parameter.
    TParam *eco = query->Params()->FindParam(QStringLiteral("P_") + nome);
    switch (criterio.Tipo) {
    case TipoValorPagar::Numero:
        // StrToFloat raises on a word that is no number and expects the decimal separator of the
        // current locale.
        parametro->SetAsFloat(StrToFloat(valor));
        break;
    case TipoValorPagar::Data:
        parametro->SetAsDateTime(StrToDate(valor));
        break;
    // A pattern such as %12% is no number, so it is bound as text to match the TO_CHAR put in the
    // block; with a comparison operator the code is bound as a number.
    case TipoValorPagar::Codigo:
        if (like)
            parametro->SetAsString(valor);
        else
            parametro->SetAsFloat(StrToFloat(valor));
        break;
    default:
        parametro->SetAsString(valor);
        break;
    }
    // Copies the converted value, so the echo of a date or an amount carries the same value the
    // filter used.
    if (eco)
        eco->SetValue(parametro->Value());
}

// True when the user may not see titles beyond the restriction. MAX without GROUP BY returns one
// row even for an unknown user name, and NVL makes that row 0, so a user without an employee
// record counts as restricted.
bool RestringeTitulosUsuario(const QString &usuario)
{
    auto consulta = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4043*/ NVL(MAX(VISUALIZAR_TITULO_PAGAR), 0) VISUALIZA"),
         QStringLiteral("  FROM ORLEX_RH.FUNCIONARIO WHERE USERNAME = :USUARIO")});
    consulta->ParamByName(QStringLiteral("USUARIO"))->SetAsString(usuario.trimmed());
    consulta->Open();
    return consulta->FieldByName(QStringLiteral("VISUALIZA"))->AsInteger() == 0;
}

// Describes the current row of the dataset. VALOR and VALOR_PAGO must exist, because FieldByName
// raises for a missing field, while the other columns are left empty if absent. The amounts go
// through Moeda, so they do not depend on the column's display format, and a null amount reads
// 0.00.
QString TextoAuditoriaAbertura(TDataSet *t)
{
    return QStringLiteral("Chave: ") + Mostrado(t, "SEQUENCIAL_TITULO_PAGAR") +
           QStringLiteral("; Emissao: ") + Mostrado(t, "DATA_EMISSAO") +
           QStringLiteral("; Vencimento: ") + Mostrado(t, "DATA_VENCIMENTO") +
           QStringLiteral("; Valor: ") + Moeda(t->FieldByName(QStringLiteral("VALOR"))->AsFloat()) +
           QStringLiteral("; Baixa: ") + Mostrado(t, "DATA_BAIXA") +
           QStringLiteral("; Valor Pago: ") +
           Moeda(t->FieldByName(QStringLiteral("VALOR_PAGO"))->AsFloat()) +
           L("; Local de cobrança: ") + Mostrado(t, "CODIGO_EMPRESA_LOCAL");
}

// Identifies the title by its number instead of its key and leaves out the place of collection. It
// reads the current row, so it has to be called before the record is deleted.
QString TextoAuditoriaExclusao(TDataSet *t)
{
    return L("Número: ") + Mostrado(t, "NUMERO_TITULO") + QStringLiteral("; Emissao: ") +
           Mostrado(t, "DATA_EMISSAO") + QStringLiteral("; Vencimento: ") +
           Mostrado(t, "DATA_VENCIMENTO") + QStringLiteral("; Valor: ") +
           Moeda(t->FieldByName(QStringLiteral("VALOR"))->AsFloat()) +
           QStringLiteral("; Baixa: ") + Mostrado(t, "DATA_BAIXA") +
           QStringLiteral("; Valor Pago: ") +
           Moeda(t->FieldByName(QStringLiteral("VALOR_PAGO"))->AsFloat());
}

// Sets the display format on the fields present and skips the rest, so it can serve a dataset with
// fewer columns. The fields must already exist, which for fields created on opening means calling
// it after the dataset is open. Stored values are not rounded.
void FormataColunasTituloPagar(TDataSet *lista)
{
    // Amounts show two decimals with grouping: 1234.5 reads 1,234.50 under separators of that
    // style.
    static const char *const moeda[] = {
        "VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO",
        "DESCONTO", "MULTA", "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO",
        "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_ATUALIZADO",
        "VALOR_ATUALIZADO_DOLAR", "VALOR_TOTAL", "VALOR_LIQUIDO_DOLAR"};
    // Exchange rates need four decimals, so 5.25 reads 5.2500 and a small change in the rate stays
    // visible.
    static const char *const taxas[] = {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"};
    for (const char *nome : moeda)
        if (TField *campo = lista->FindField(QLatin1String(nome)))
            campo->SetDisplayFormat(QStringLiteral(",0.00"));
    for (const char *nome : taxas)
        if (TField *campo = lista->FindField(QLatin1String(nome)))
            campo->SetDisplayFormat(QStringLiteral(",0.0000"));
}

} // namespace orlex::payables
