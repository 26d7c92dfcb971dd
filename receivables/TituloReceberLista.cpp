/*
 * Builds, narrows and orders the query behind the receivable title list, and formats the columns
 * it returns. The statement carries its filters as dormant comment blocks; preparing a search
 * turns off those listed, turns on the ones the search asks for, writes the operator and the sort
 * into the text, and then fills the parameters. One column number ties together the caption, the
 * block, the accepted operators and the parameter, so these tables must keep the same order. The
 * text has to be set before the parameters, because which parameters exist depends on the blocks
 * left on.
 */
#include "receivables/TituloReceberLista.h"

#include "frame/Consultas.h"
#include "frame/U_ClausulasSQL.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/TituloReceber.h"

#include <QRegularExpression>

#include <cmath>

namespace orlex::receivables {

namespace {

// The blocks of the status boxes, of the company, of the user and of the columns.
const QStringList &TodosOsBlocos()
{
    // Built on the first call and kept. A block missing from this list would not be turned off
    // when a search is prepared, so a filter from the previous search could stay on; a new block
    // in the statement has to be added here too.
    static const QStringList blocos = [] {
        QStringList b;
        // The bound is inclusive, so the period block, CRITERIO-21, is among those turned off.
        for (int i = 0; i <= PesquisaPeriodoVencimento; ++i)
            b << BlocoDaColuna(i);
        b << QStringLiteral("CRITERIO-A") << QStringLiteral("CRITERIO-B")
          << QStringLiteral("CRITERIO-C") << QStringLiteral("CRITERIO-D")
          << QStringLiteral("CRITERIO-F") << QStringLiteral("CRITERIO-E")
          << QStringLiteral("CRITERIO-U");
        return b;
    }();
    return blocos;
}

// Says how the typed word becomes a parameter value. Numero converts the word strictly,
// NumeroOuZero falls back to 0, Gerado is spelled as the statement spells it, and Texto goes as
// typed apart from case and pattern marks. Periodo has no word: its two dates are set apart from
// this table.
enum class TipoValor { Texto, Numero, NumeroOuZero, Data, Periodo, Gerado };

// An entry's position in the table below is its column number: entry 7 is the issue date, served
// by CRITERIO-07 and the eighth caption. Inserting an entry in the middle shifts the later ones
// against their blocks.
struct CriterioColuna {
    // The parameter's name without its colon, as the block writes it. It can differ from the
    // column compared: the block on NOME_FANTASIA_CLIENTE reads NOME_FANTAZIA.
    const char *Parametro;
    TipoValor Tipo;
};

// The parameter of each column's block and how the word becomes its value.
const CriterioColuna Criterios[] = {
    {"NUMERO_TITULO", TipoValor::Texto},
    {"CHAVE", TipoValor::Numero},
    {"CODIGO_ESPECIE", TipoValor::Texto},
    {"NUMERO_TITULO_BANCO", TipoValor::Texto},
    {"FAVORECIDO", TipoValor::Texto},
    {"NOME_FANTAZIA", TipoValor::Texto},
    {"NOTA_SAIDA", TipoValor::Numero},
    {"DATA_EMISSAO", TipoValor::Data},
    {"DATA_VENCIMENTO", TipoValor::Data},
    {"DATA_VENCIMENTO_ORIGINAL", TipoValor::Data},
    {"DATA_BAIXA", TipoValor::Data},
    {"VALOR", TipoValor::Numero},
    {"AGENTE", TipoValor::Texto},
    {"EMPENHO", TipoValor::Texto},
    {"BORDERO", TipoValor::NumeroOuZero},
    {"CODIGO_CLIENTE", TipoValor::Texto},
    {"NUMERO_INVOICE", TipoValor::Texto},
    {"NUMERO_ORDEM_VENDA", TipoValor::NumeroOuZero},
    {"NUMERO_REFERENCIA_FRIGORIFICO", TipoValor::Texto},
    {"NUMERO_REFERENCIA_CLIENTE", TipoValor::Texto},
    {"GERADO", TipoValor::Gerado},
    {"DATA_INICIAL", TipoValor::Periodo},
};

// True for the number and date columns, which take no pattern operator. The search adds the
// percent signs before it converts the word, so a number column left out here could send a text
// such as "%12%" to the number conversion.
bool SoComparacoes(int coluna)
{
    switch (coluna) {
    case PesquisaChave:
    case PesquisaNotaSaida:
    case PesquisaDataEmissao:
    case PesquisaDataVencimento:
    case PesquisaVencimentoOriginal:
    case PesquisaDataBaixa:
    case PesquisaValor:
    case PesquisaBordero:
    case PesquisaOrdemVenda:
        return true;
    default:
        return false;
    }
}

// Reads the literal as UTF-8, which the accented captions and SQL texts need to come out right.
QString L(const char *s) { return QString::fromUtf8(s); }

} // namespace

// The statement with its filters still dormant. The inner query gathers the title and its related
// records; the outer one exists so that the column blocks can compare names that are computed or
// joined inside, such as GERADO or NOTA_SAIDA. The company, user, key and status blocks sit
// inside, on the title's own columns. CONFIG_ORLEX is cross joined, so it must hold exactly one
// row: with none the list is empty, with two each title comes twice.
QStringList SqlTituloReceber()
{
    QStringList sql;
    // The outer select list names six parameters as columns, so they exist whichever blocks are on
    // and can be filled without a check. The name "check" is quoted to keep its lower case, which
    // an unquoted name would lose in Oracle.
    sql << QStringLiteral("/*PRG #4049*/")
        << QStringLiteral("SELECT TITULO_RECEBER.*,")
        << QStringLiteral("       :ABERTO P_ABERTO, :VENCIDO P_VENCIDO, :LIQUIDADO P_LIQUIDADO,")
        << QStringLiteral("       :CHAVE P_CHAVE, :EMPRESA P_EMPRESA, :USUARIO P_USUARIO")
        << QStringLiteral("  FROM (SELECT 0 \"check\", T.*,")
        << QStringLiteral("               T.SEQUENCIAL_TITULO_RECEBER CHAVE,")
        << QStringLiteral("               ET.CODIGO_ESPECIE, ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,")
        << QStringLiteral("               SUBSTR(NVL(C.RAZAO_SOCIAL, EMP.DESCRICAO), 1, 40) DESCRICAO_TITULO,")
        << QStringLiteral("               SUBSTR(NVL(C.RAZAO_SOCIAL, EMP.DESCRICAO), 1, 40) FAVORECIDO,")
        << QStringLiteral("               C.NOME_FANTAZIA NOME_FANTASIA_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,")
        << QStringLiteral("               C.ID_ENTIDADE, C.CGC CLIENTE_CNPJ, CID.DESCRICAO CIDADE_CLIENTE,")
        << QStringLiteral("               CE.RAZAO_SOCIAL EMITENTE, R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,")
        << QStringLiteral("               EMP.DESCRICAO DESCRICAO_EMPENHO, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,")
        << QStringLiteral("               EL.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,")
        << QStringLiteral("               EC.TIPO TIPO_COBRANCA, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,")
        << QStringLiteral("               I.DESCRICAO DESCRICAO_INDICE, I.MASCARA, I.CIFRA,")
        << QStringLiteral("               T.VALOR - NVL(T.VALOR_RECEBIDO, 0) VALOR_LIQUIDO,")
        << QStringLiteral("               ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_CANCELADO,");
    // More columns follow the derived ones, so each entry must end in a comma; it is added where
    // the entry does not already bring one.
    for (const QString &coluna : ColunasDerivadasTitulo())
        sql << QStringLiteral("               ") + coluna + (coluna.endsWith(u',') ? QString() : QStringLiteral(","));
    // The joins are built to keep one row a title. A title with several relations takes the one
    // with the lowest id, and an invoice with several return notes takes the note with the highest
    // key; joining those tables directly would repeat the title. The customer, bank, account and
    // similar records are left joined, so a title without them still shows, while the company and
    // the title type are required.
    sql << QStringLiteral("               CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE,")
        << QStringLiteral("               CCR.NUMERO_CONTA NUMERO_CONTA_CORRES, CCR.NOME NOME_CONTA_CORRES,")
        << QStringLiteral("               B.NOME NOME_BANCO, BR.NOME NOME_BANCO_CORRESPONDENTE,")
        // The related invoice (the title's own, else its relation's), the latest return note
        // of that invoice, and the export references of the related order.
        << QStringLiteral("               NS.NOTA_SAIDA, NS.ESPECIE_NOTA, NS.SERIE_NOTA,")
        << QStringLiteral("               NE.NOTA_ENTRADA, NE.ESPECIE, NE.SERIE,")
        << QStringLiteral("               INV.NUMERO_INVOICE, OV.NUMERO_ORDEM_VENDA,")
        << QStringLiteral("               OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE,")
        << L("               CASE T.SITUACAO_APROVACAO WHEN 'P' THEN 'Pendente' WHEN 'N' THEN 'Aguardando Aprovação'")
        << QStringLiteral("                    WHEN 'R' THEN 'Reprovado' ELSE 'Aprovado' END DESCRICAO_SITUACAO_APROVACAO,")
        << QStringLiteral("               NVL(T.SITUACAO_APROVACAO, 'A') SITUACAO_APROVA,")
        << QStringLiteral("               CASE WHEN T.SITUACAO_APROVACAO IS NULL THEN T.DATA_CRIACAO")
        << QStringLiteral("                    WHEN T.SITUACAO_APROVACAO = 'P' THEN NULL ELSE T.DATA_APROVACAO END DATA_APROVA,")
        << QStringLiteral("               CASE WHEN T.SITUACAO_APROVACAO IS NULL THEN T.USUARIO_CRIACAO")
        << QStringLiteral("                    WHEN T.SITUACAO_APROVACAO = 'P' THEN NULL ELSE T.USUARIO_APROVACAO END USUARIO_APROVA,")
        << QStringLiteral("               NVL(T.RETORNADO_CARTEIRA_COBRANCA, 0) RETORNADO_CARTEIRA_COBRANC,")
        // Generated: a boleto stored and no inconsistency logged by the batch issue.
        << L("               CASE WHEN NOT EXISTS (SELECT 1 FROM ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA TI")
        << QStringLiteral("                                      WHERE TI.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)")
        << QStringLiteral("                     AND EXISTS (SELECT 1 FROM ORLEX_FIN.TITULO_RECEBER_BOLETO TB")
        << QStringLiteral("                                  WHERE TB.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)")
        << L("                    THEN 'Sim' ELSE 'Não' END GERADO,")
        << QStringLiteral("               (SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA TI")
        << QStringLiteral("                 WHERE TI.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) QTDE_INCONSISTENCIAS,")
        << QStringLiteral("               (SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_BOLETO TB")
        << QStringLiteral("                 WHERE TB.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) QTDE_BOLETOS,")
        << QStringLiteral("               SC.DESCRICAO DESCRICAO_SITUACAO_COBRANCA,")
        << QStringLiteral("               E.CGC EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, E.ENDERECO EMPRESA_ENDERECO,")
        << QStringLiteral("               E.CEP EMPRESA_CEP, E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE")
        << QStringLiteral("          FROM ORLEX_FIN.TITULO_RECEBER T")
        << QStringLiteral("         CROSS JOIN ORLEX.CONFIG_ORLEX CFG")
        << QStringLiteral("          JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA")
        << QStringLiteral("          JOIN ORLEX_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO")
        << QStringLiteral("          LEFT JOIN ORLEX_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL")
        << QStringLiteral("          LEFT JOIN ORLEX_GER.EMPENHO EMP ON EMP.CODIGO_EMPENHO = T.CODIGO_EMPENHO")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CCR ON CCR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.BANCO BR ON BR.CODIGO_BANCO = T.BANCO_CORRESPONDENTE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.CEP CP ON CP.CEP = C.CEP")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.CIDADE CID ON CID.ID_CIDADE = CP.CODIGO_CIDADE")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.SITUACAO_COBRANCA SC ON SC.ID_SITUACAO_COBRANCA = T.ID_SITUACAO_COBRANCA")
        << QStringLiteral("          LEFT JOIN ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER REL")
        << QStringLiteral("            ON REL.ID_RELACIONAMENTO_TITULO_RECEB = (SELECT MIN(R2.ID_RELACIONAMENTO_TITULO_RECEB)")
        << QStringLiteral("                 FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R2")
        << QStringLiteral("                WHERE R2.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)")
        << QStringLiteral("          LEFT JOIN ORLEX_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = REL.SEQUENCIAL_PEDIDO")
        << QStringLiteral("          LEFT JOIN ORLEX_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = PED.ID_ORDEM_VENDA")
        << QStringLiteral("          LEFT JOIN ORLEX_VEN.CONTAINER CT ON CT.ID_CONTAINER = PED.ID_CONTAINER")
        << QStringLiteral("          LEFT JOIN ORLEX_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE")
        << QStringLiteral("          LEFT JOIN ORLEX_MAT.NOTA_SAIDA NS")
        << QStringLiteral("            ON NS.SEQUENCIAL_NOTA_SAIDA = NVL(T.SEQUENCIAL_NOTA_SAIDA, REL.SEQUENCIAL_NOTA_SAIDA)")
        << QStringLiteral("          LEFT JOIN ORLEX_MAT.NOTA_ENTRADA NE")
        << QStringLiteral("            ON NE.SEQUENCIAL_NOTA_ENTRADA = (SELECT MAX(N2.SEQUENCIAL_NOTA_ENTRADA)")
        << QStringLiteral("                 FROM ORLEX_MAT.NOTA_ENTRADA N2")
        << QStringLiteral("                WHERE N2.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)")
        << QStringLiteral("         WHERE T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ORLEX.EMPRESAS_PERMITIDAS EP)")
        << QStringLiteral("           /*CRITERIO-E(R) AND T.CODIGO_EMPRESA = ::EMPRESA CRITERIO-E(R)*/")
        << QStringLiteral("           /*CRITERIO-U(R) AND T.USUARIO_CRIACAO = ::USUARIO CRITERIO-U(R)*/")
        << QStringLiteral("           /*CRITERIO-01(R) AND T.SEQUENCIAL_TITULO_RECEBER == ::CHAVE CRITERIO-01(R)*/")
        << QStringLiteral("           /*CRITERIO-A(R) AND T.DATA_BAIXA IS NULL CRITERIO-A(R)*/")
        << QStringLiteral("           /*CRITERIO-B(R) AND T.DATA_VENCIMENTO >= ::HOJE CRITERIO-B(R)*/")
        << QStringLiteral("           /*CRITERIO-C(R) AND T.DATA_VENCIMENTO < ::HOJE CRITERIO-C(R)*/")
        << QStringLiteral("           /*CRITERIO-D(R) AND T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY') CRITERIO-D(R)*/")
        << QStringLiteral("           /*CRITERIO-F(R) AND (T.DATA_VENCIMENTO >= ::HOJE OR")
        << QStringLiteral("                T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY')) CRITERIO-F(R)*/")
        << QStringLiteral("       ) TITULO_RECEBER")
        << QStringLiteral(" WHERE 1 = 1")
        << QStringLiteral("   /*CRITERIO-00(R) AND TITULO_RECEBER.NUMERO_TITULO == ::NUMERO_TITULO CRITERIO-00(R)*/")
        << QStringLiteral("   /*CRITERIO-02(R) AND TITULO_RECEBER.CODIGO_ESPECIE == ::CODIGO_ESPECIE CRITERIO-02(R)*/")
        << QStringLiteral("   /*CRITERIO-03(R) AND TITULO_RECEBER.NUMERO_TITULO_BANCO == ::NUMERO_TITULO_BANCO CRITERIO-03(R)*/")
        << QStringLiteral("   /*CRITERIO-04(R) AND TITULO_RECEBER.RAZAO_SOCIAL_CLIENTE == ::FAVORECIDO CRITERIO-04(R)*/")
        << QStringLiteral("   /*CRITERIO-05(R) AND TITULO_RECEBER.NOME_FANTASIA_CLIENTE == ::NOME_FANTAZIA CRITERIO-05(R)*/")
        << QStringLiteral("   /*CRITERIO-06(R) AND TITULO_RECEBER.NOTA_SAIDA == ::NOTA_SAIDA CRITERIO-06(R)*/")
        << QStringLiteral("   /*CRITERIO-07(R) AND TITULO_RECEBER.DATA_EMISSAO == ::DATA_EMISSAO CRITERIO-07(R)*/")
        << QStringLiteral("   /*CRITERIO-08(R) AND TITULO_RECEBER.DATA_VENCIMENTO == ::DATA_VENCIMENTO CRITERIO-08(R)*/")
        << QStringLiteral("   /*CRITERIO-09(R) AND TITULO_RECEBER.DATA_VENCIMENTO_ORIGINAL == ::DATA_VENCIMENTO_ORIGINAL CRITERIO-09(R)*/")
        << QStringLiteral("   /*CRITERIO-10(R) AND TITULO_RECEBER.DATA_BAIXA == ::DATA_BAIXA CRITERIO-10(R)*/")
        << QStringLiteral("   /*CRITERIO-11(R) AND TITULO_RECEBER.VALOR == ::VALOR CRITERIO-11(R)*/")
        << QStringLiteral("   /*CRITERIO-12(R) AND TITULO_RECEBER.RAZAO_SOCIAL_REPRESENTANTE == ::AGENTE CRITERIO-12(R)*/")
        << QStringLiteral("   /*CRITERIO-13(R) AND TITULO_RECEBER.DESCRICAO_EMPENHO == ::EMPENHO CRITERIO-13(R)*/")
        << QStringLiteral("   /*CRITERIO-14(R) AND TITULO_RECEBER.SEQUENCIAL_BORDERO == ::BORDERO CRITERIO-14(R)*/")
        << QStringLiteral("   /*CRITERIO-15(R) AND TITULO_RECEBER.CODIGO_CLIENTE == ::CODIGO_CLIENTE CRITERIO-15(R)*/")
        << QStringLiteral("   /*CRITERIO-16(R) AND TITULO_RECEBER.NUMERO_INVOICE == ::NUMERO_INVOICE CRITERIO-16(R)*/")
        << QStringLiteral("   /*CRITERIO-17(R) AND TITULO_RECEBER.NUMERO_ORDEM_VENDA == ::NUMERO_ORDEM_VENDA CRITERIO-17(R)*/")
        << QStringLiteral("   /*CRITERIO-18(R) AND TITULO_RECEBER.NUMERO_REFERENCIA_FRIGORIFICO == ::NUMERO_REFERENCIA_FRIGORIFICO CRITERIO-18(R)*/")
        << QStringLiteral("   /*CRITERIO-19(R) AND TITULO_RECEBER.NUMERO_REFERENCIA_CLIENTE == ::NUMERO_REFERENCIA_CLIENTE CRITERIO-19(R)*/")
        << QStringLiteral("   /*CRITERIO-20(R) AND TITULO_RECEBER.GERADO == ::GERADO CRITERIO-20(R)*/")
        << QStringLiteral("   /*CRITERIO-21(R) AND TITULO_RECEBER.DATA_VENCIMENTO BETWEEN ::DATA_INICIAL AND ::DATA_FINAL CRITERIO-21(R)*/")
        << QStringLiteral("/*ORDENACAO*/");
    return sql;
}

// The captions of the search columns. A caption's position is the column number the search
// receives, so the order is that of the parameter table and of the numbered blocks.
QStringList ColunasPesquisaTitulo()
{
    return {L("Numero Titulo"),
            L("Chave"),
            L("Codigo Especie"),
            L("Numero Titulo Banco"),
            L("Favorecido"),
            L("Nome Fantasia Cliente"),
            L("Nota Saida"),
            L("Data Emissao"),
            L("Data Vencimento"),
            L("Vencimento Original"),
            L("Data Baixa"),
            L("Valor"),
            L("Agente"),
            L("Conta Contabil - Empenho"),
            L("Borderô"),
            L("Código Cliente"),
            L("Invoice"),
            L("No. Ordem Venda"),
            L("No. Referência Frigorífico"),
            L("No. Referência Cliente"),
            L("Boleto Gerado"),
            L("Data Vencimento (Período)")};
}

QString BlocoDaColuna(int coluna)
{
    // Padded with a zero to two digits, as the statement writes its markers: column 7 gives
    // CRITERIO-07 and column 21 gives CRITERIO-21. Without the padding the first ten blocks would
    // not be found.
    return QStringLiteral("CRITERIO-%1").arg(coluna, 2, 10, QLatin1Char('0'));
}

// The operators a column accepts. The first one matters: PreparaListaTitulos uses it when the
// search names none, so a text column defaults to "Contendo" and a number or date column to "=".
QStringList OperadoresDaColuna(int coluna)
{
    const QStringList comparacoes = {QStringLiteral("="),  QStringLiteral("<"),
                                     QStringLiteral("<="), QStringLiteral(">"),
                                     QStringLiteral(">="), QStringLiteral("<>")};
    // Tested first because the period is compared by BETWEEN and takes neither a pattern nor a
    // single comparison.
    if (coluna == PesquisaPeriodoVencimento)
        return {QStringLiteral("Entre")};
    if (SoComparacoes(coluna))
        return comparacoes;
    // The pattern operators come before the comparisons to make "Contendo" the default of a text
    // column.
    return QStringList{QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                       QStringLiteral("Finalizado")} +
           comparacoes;
}

// Gives the word the exact spelling that the statement's GERADO column produces, since the
// comparison is made on that text: "SIM" becomes "Sim", and "nao" or "NÃO" becomes "Não".
QString NormalizaBoletoGerado(const QString &palavra)
{
    const QString minusculas = palavra.toLower();
    if (minusculas == u"sim")
        return QStringLiteral("Sim");
    if (minusculas == L("não") || minusculas == u"nao")
        return L("Não");
    // Another word is kept as typed, so a fragment still works with a pattern: "S" with "Iniciado"
    // becomes "S%" and finds "Sim".
    return palavra;
}


// Tells whether the user is limited to the titles he created, the condition that
// SoTitulosDoUsuario turns into block CRITERIO-U. Full sight needs the value 1 in the employee
// record.
bool VeSoTitulosQueCriou(const QString &usuario)
{
    // MAX without grouping returns one row even when no employee has that user name, and NVL turns
    // its NULL into 0. The field can therefore be read without testing for an empty result.
    auto consulta = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4049*/ NVL(MAX(VISUALIZAR_TITULO_RECEBER), 0) VISUALIZA"),
         QStringLiteral("  FROM ORLEX_RH.FUNCIONARIO WHERE USERNAME = :USUARIO")});
    consulta->ParamByName(QStringLiteral("USUARIO"))->SetAsString(usuario.trimmed());
    consulta->Open();
    // An unknown user or an empty setting reads 0 and so gives true: in doubt the list is the
    // restricted one.
    return consulta->FieldByName(QStringLiteral("VISUALIZA"))->AsInteger() != 1;
}

// Logs a message against the title. This also changes how the list shows it: one such row is
// enough for GERADO to read "Não", even with a boleto stored, and QTDE_INCONSISTENCIAS counts it.
void InsereInconsistencia(const QString &msg, double sequencialTituloReceber)
{
    auto insere = orlex::frame::NovaConsulta(
        {QStringLiteral("INSERT /*PRG #4049*/ INTO ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA"),
         QStringLiteral("  (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM)"),
         QStringLiteral("VALUES (ORLEX_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL,"),
         QStringLiteral("        :SEQUENCIAL_TITULO_RECEBER, :MENSAGEM)")});
    insere->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(sequencialTituloReceber);
    insere->ParamByName(QStringLiteral("MENSAGEM"))->SetAsString(msg);
    insere->ExecSQL();
}

// Turns a search into the query's final text and parameter values; it does not open the query. For
// example, the word "abc" on column 0 with no operator and upper case chosen gives "Contendo", so
// the block compares with LIKE and NUMERO_TITULO receives "%ABC%". An operator the column does not
// accept or a malformed sort raises EDatabaseError before the query's text is touched.
void PreparaListaTitulos(TQuery *query, const PesquisaTitulos &p)
{
    const auto simNao = [](bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); };
    // Works on the text the query holds now, which may have blocks on from an earlier search, so
    // the listed ones are turned off first.
    QString sql = orlex::frame::AtivaBlocosTexto(query->SQL()->Text(), TodosOsBlocos(), false);
    QStringList ligados;
    // The user and company limits are added before the kind of search is looked at, so they hold
    // for a search by key as well.
    if (p.SoTitulosDoUsuario)
        ligados << QStringLiteral("CRITERIO-U");
    // Company 0 means no company filter; the list then covers the companies the statement permits.
    if (p.Empresa != 0)
        ligados << QStringLiteral("CRITERIO-E");
    const int coluna = p.Coluna;
    // A key other than 0 overrides the word and the period.
    const bool porChave = p.Chave != 0;
    // A blank word means no column filter and not a search for empty values. The range test also
    // keeps the column number valid as an index into the parameter table further down.
    const bool porPalavra = !porChave && !p.Palavra.trimmed().isEmpty() &&
                            coluna >= 0 && coluna < PesquisaPeriodoVencimento;
    // The period needs no word, since its value is in the two dates; choosing that column is
    // enough.
    const bool porPeriodo = !porChave && coluna == PesquisaPeriodoVencimento;
    // A search by key skips the status blocks, so the title is found whether it is open, overdue
    // or settled. The word and period searches combine with the status boxes.
    if (porChave)
        ligados << BlocoDaColuna(PesquisaChave);
    else
        ligados << orlex::frame::BlocosDeStatusTitulo(p.Abertos, p.Liquidados, p.Vencidos);
    if (porPalavra)
        ligados << BlocoDaColuna(coluna);
    if (porPeriodo)
        ligados << BlocoDaColuna(PesquisaPeriodoVencimento);
    sql = orlex::frame::AtivaBlocosTexto(sql, ligados, true);

    // The operator goes where the column's block holds "==".
    QString operador = p.Operador.isEmpty() ? OperadoresDaColuna(coluna).value(0) : p.Operador;
    // The operator chosen on screen belongs to the word search; a key always asks for equality.
    if (porChave)
        operador = QStringLiteral("=");
    // The key search uses the key column's block whatever column is selected, so the operator
    // check and the replacement below must look at that column.
    const int indiceColuna = porChave ? int(PesquisaChave) : coluna;
    // The operator is written into the statement as text and not as a parameter, so it has to be
    // one the column lists. It is not checked when neither a key nor a word is searched, because
    // then it goes nowhere.
    if ((porChave || porPalavra) && !OperadoresDaColuna(indiceColuna).contains(operador))
        throw EDatabaseError(QStringLiteral("Operador inválido para a coluna: %1").arg(operador));
    // The sort names listed columns only, as OrdenacaoDaGrade writes it.
    if (!p.Ordenacao.isEmpty()) {
        // Each piece must be exactly a listed column and ASC or DESC, in upper case. "VALOR DESC
        // ,CHAVE ASC" passes, since the extra blank is skipped; "VALOR" alone, or an empty piece
        // between two commas, raises.
        for (const QString &parte : p.Ordenacao.split(u',')) {
            const QStringList termos = parte.split(u' ', Qt::SkipEmptyParts);
            // The number of terms is tested first, so that termos[0] and termos[1] are read only
            // when both exist.
            if (termos.size() != 2 || !ColunasOrdenaveisTitulo().contains(termos[0]) ||
                (termos[1] != u"ASC" && termos[1] != u"DESC"))
                throw EDatabaseError(
                    QStringLiteral("Ordenação inválida da lista de títulos: %1").arg(p.Ordenacao));
        }
    }
    // The three pattern operators all become LIKE in the text; what tells them apart is where the
    // percent signs go in the value.
    const bool like = operador == u"Contendo" || operador == u"Iniciado" || operador == u"Finalizado";
    if (porChave || porPalavra) {
        // The markers looked for end in (I) and (F), the form of a block that is on, while a
        // dormant one has (R). The search must therefore come after the blocks were turned on.
        const QString bloco = BlocoDaColuna(indiceColuna);
        const QString abre = QStringLiteral("/*") + bloco + QStringLiteral("(I)*/");
        const QString fecha = QStringLiteral("/*") + bloco + QStringLiteral("(F)*/");
        const qsizetype inicio = sql.indexOf(abre);
        const qsizetype fim = sql.indexOf(fecha, inicio);
        // Without both markers in order the text is left alone and the positions are not used.
        if (inicio >= 0 && fim > inicio) {
            QString texto = sql.mid(inicio, fim - inicio);
            // Confined to the cut-out block, because the other column blocks hold "==" too and
            // must keep it for their own searches. With ">=" on the value column, "VALOR =="
            // becomes "VALOR >=". It takes effect only where the block still reads "==".
            texto.replace(QStringLiteral("=="), like ? QStringLiteral("LIKE") : operador);
            // A customer code searched with a pattern is compared as its text.
            if (like && indiceColuna == PesquisaCodigoCliente)
                texto.replace(QStringLiteral("TITULO_RECEBER.CODIGO_CLIENTE LIKE"),
                              QStringLiteral("TO_CHAR(TITULO_RECEBER.CODIGO_CLIENTE) LIKE"));
            // Both positions refer to the text before the change, so the three parts are joined in
            // one step; the new block may be longer or shorter than the old one.
            sql = sql.left(inicio) + texto + sql.mid(fim);
        }
    }
    // Called for an empty sort too: it then clears an ordering left in the text by an earlier
    // search.
    sql = AplicaOrdenacao(sql, p.Ordenacao);
    query->SQL()->SetText(sql);

    // The three status flags, like the key, company and user after them, are returned as columns
    // of every row, so they are set even when no block uses them.
    query->ParamByName(QStringLiteral("ABERTO"))->SetAsString(simNao(p.Abertos));
    query->ParamByName(QStringLiteral("VENCIDO"))->SetAsString(simNao(p.Vencidos));
    query->ParamByName(QStringLiteral("LIQUIDADO"))->SetAsString(simNao(p.Liquidados));
    // Receives 0 when there is no key. In a word search on the key column this same parameter is
    // set again at the end with the number typed, so that later assignment must stay after this
    // one.
    query->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(p.Chave);
    query->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(p.Empresa);
    query->ParamByName(QStringLiteral("USUARIO"))->SetAsString(p.Usuario.trimmed());
    // HOJE appears only in the blocks B, C and F, so it may be absent. The time is cut off because
    // a due date is stored as a day: at 45000.75 the value bound is 45000, and a title due that
    // day is not yet overdue.
    if (TParam *hoje = query->Params()->FindParam(QStringLiteral("HOJE")))
        hoje->SetAsDateTime(std::floor(p.Hoje));
    if (porPeriodo) {
        // Both ends lose their time and BETWEEN includes both, so titles due on the first and on
        // the last day are listed. Equal dates give a single day.
        query->ParamByName(QStringLiteral("DATA_INICIAL"))->SetAsDateTime(std::floor(p.DataInicial));
        query->ParamByName(QStringLiteral("DATA_FINAL"))->SetAsDateTime(std::floor(p.DataFinal));
    }
    // Key and period searches already have their values here; what follows needs a word and a
    // column within the parameter table.
    if (!porPalavra)
        return;

    const CriterioColuna &criterio = Criterios[coluna];
    QString valor;
    // The chosen letter case is not applied to this column: its values are mixed case, and "SIM"
    // would match none of them.
    if (criterio.Tipo == TipoValor::Gerado) {
        valor = NormalizaBoletoGerado(p.Palavra.trimmed());
    } else {
        // The case is changed on the word alone, whatever the column holds; with neither upper nor
        // lower case chosen, the word goes as typed.
        valor = p.Caixa == CaixaPesquisa::Maiusculas   ? p.Palavra.toUpper()
                : p.Caixa == CaixaPesquisa::Minusculas ? p.Palavra.toLower()
                                                       : p.Palavra;
        valor = valor.trimmed();
    }
    // Added after trimming, so that blanks typed around the word do not end up inside the pattern:
    // " abc " becomes "%abc%", "abc%" or "%abc" according to the operator.
    if (operador == u"Contendo")
        valor = QStringLiteral("%") + valor + QStringLiteral("%");
    else if (operador == u"Iniciado")
        valor += QStringLiteral("%");
    else if (operador == u"Finalizado")
        valor = QStringLiteral("%") + valor;
    TParam *parametro = query->ParamByName(QString::fromLatin1(criterio.Parametro));
    switch (criterio.Tipo) {
    // The columns of this kind accept comparisons only, so the value carries no percent sign when
    // it gets here.
    case TipoValor::Numero:
        parametro->SetAsFloat(StrToFloat(valor));
        break;
    // A word that is no number searches for 0 instead of stopping the search.
    case TipoValor::NumeroOuZero:
        parametro->SetAsFloat(StrToFloatDef(valor, 0));
        break;
    case TipoValor::Data:
        parametro->SetAsDateTime(StrToDate(valor));
        break;
    // Texto and Gerado are bound as text with their pattern marks. Periodo does not get here,
    // because a word search excludes its column.
    default:
        parametro->SetAsString(valor);
        break;
    }
}

// The names a sort may use. The sort is written into the statement as text, and both
// OrdenacaoDaGrade and PreparaListaTitulos check against this list, so a new column that should be
// sortable has to be added here as well as to the statement.
const QStringList &ColunasOrdenaveisTitulo()
{
    // The names are in upper case and compared exactly. The adjacent literals form one string
    // split at blanks, so each piece but the last must end with a blank; otherwise two names would
    // fuse into one that matches nothing.
    static const QStringList colunas = QStringLiteral(
        // the title record's columns
        "SEQUENCIAL_TITULO_RECEBER CODIGO_EMPRESA CODIGO_EMPRESA_LOCAL CODIGO_CLIENTE "
        "CODIGO_REPRESENTANTE DATA_BAIXA DATA_VENCIMENTO VALOR MORA_DIARIA MULTA CODIGO_INDICE "
        "VALOR_RECEBIDO NUMERO_TITULO DATA_EMISSAO SEQUENCIAL_ESPECIE_TITULO ID_ESPECIE_COBRANCA "
        "CODIGO_EMPRESA_ORIGEM ORIGEM MANUAL OBSERVACAO JUSTIFICATIVA CODIGO_CEDENTE "
        "CODIGO_CLIENTE_EMITENTE CODIGO_REPRESENTANTE_BAIXA CODIGO_EMPENHO CODIGO_OBJETO_CUSTO "
        "DATA_VENCIMENTO_ORIGINAL DATA_DESCONTO DATA_LUCRO_PERDA DATA_FECHAMENTO_CAMBIO "
        "DATA_BAIXA_PERDA DATA_REABERTURA DATA_COMISSAO DATA_CRIACAO DATA_APROVACAO "
        "DATA_INTEGRACAO DESCONTO ABATIMENTO DESPESAS ACRESCIMO1 DESCONTO1 VALOR_LUCRO_PERDA "
        "VALOR_FECHAMENTO_CAMBIO VALOR_CAMBIO_FATURAMENTO COMISSAO TERMO_RESPONSABILIDADE "
        "NUMERO_COBRANCA CODIGO_INDICE_LUCRO_PERDA CODIGO_BANCO SEQUENCIAL_CONTA_CORRENTE "
        "BANCO_CORRESPONDENTE SEQ_CONTA_CORRESPONDENTE NUMERO_TITULO_BANCO "
        "NOSSO_NUMERO_BCOCORRESPONDENTE SEQUENCIAL_BORDERO RETORNADO_CARTEIRA_COBRANCA "
        "SEQUENCIAL_COBRANCA ID_INTEGRACAO_PLUGBOLETO TIPO_REMESSA SUPPLIER_CODIGO_AUTORIZACAO "
        "ID_SITUACAO_COBRANCA CODIGO_TIPO_BAIXA USUARIO_BAIXA USUARIO_REABERTURA "
        "SITUACAO_APROVACAO USUARIO_APROVACAO USUARIO_CRIACAO SEQUENCIAL_NOTA_SAIDA "
        "SEQUENCIAL_ROMANEIO SEQUENCIAL_TRANSPORTADORA SEQUENCIAL_TITULO_ANTERIOR SEQUENCIAL_AD "
        "ID_CONTRATO NUMERO_RECNO_DATAFLEX "
        // the list's own
        "CHAVE CODIGO_ESPECIE DESCRICAO_ESPECIE_TITULO DESCRICAO_TITULO FAVORECIDO "
        "NOME_FANTASIA_CLIENTE RAZAO_SOCIAL_CLIENTE ID_ENTIDADE CLIENTE_CNPJ CIDADE_CLIENTE "
        "EMITENTE RAZAO_SOCIAL_REPRESENTANTE DESCRICAO_EMPENHO RAZAO_SOCIAL_EMPRESA "
        "RAZAO_SOCIAL_EMPRESA_ORIGEM TIPO_COBRANCA DESCRICAO_ESPECIE_COBRANCA DESCRICAO_INDICE "
        "MASCARA CIFRA CIFRA_MOEDA_NACIONAL VALOR_LIQUIDO VALOR_CANCELADO VALOR_CONVERTIDO "
        "VALOR_ATUALIZADO VALOR_ABERTO VALOR_ATUALIZADO_DOLAR VALOR_ABERTO_DOLAR VALOR_CAMBIO "
        "COTACAO_HOJE COTACAO_DIA COTACAO_EMISSAO VALOR_TOTAL_CONVERTIDO VALOR_RECEBIDO_GRID "
        "NUMERO_CONTA NOME_CONTA_CORRENTE NUMERO_CONTA_CORRES NOME_CONTA_CORRES NOME_BANCO "
        "NOME_BANCO_CORRESPONDENTE NOTA_SAIDA ESPECIE_NOTA SERIE_NOTA NOTA_ENTRADA ESPECIE SERIE "
        "NUMERO_INVOICE NUMERO_ORDEM_VENDA NUMERO_REFERENCIA_FRIGORIFICO "
        "NUMERO_REFERENCIA_CLIENTE DESCRICAO_SITUACAO_APROVACAO SITUACAO_APROVA DATA_APROVA "
        "USUARIO_APROVA RETORNADO_CARTEIRA_COBRANC GERADO QTDE_INCONSISTENCIAS QTDE_BOLETOS "
        "DESCRICAO_SITUACAO_COBRANCA EMPRESA_CNPJ EMPRESA_RAZAO_SOCIAL EMPRESA_ENDERECO "
        "EMPRESA_CEP EMPRESA_UF EMPRESA_CIDADE")
                                            .split(u' ', Qt::SkipEmptyParts);
    return colunas;
}

// Writes the grid's sort in the form PreparaListaTitulos accepts. The order of the vector is the
// order of precedence: VALOR descending, then CHAVE ascending, gives "VALOR DESC ,CHAVE ASC". An
// empty vector gives an empty text, which means no ordering.
QString OrdenacaoDaGrade(const QVector<OrdemColuna> &colunas)
{
    QStringList partes;
    for (const OrdemColuna &c : colunas) {
        // Upper case before the lookup, so that the grid's field name may come in any case; the
        // message still shows the name as given.
        const QString campo = c.Campo.toUpper();
        if (!ColunasOrdenaveisTitulo().contains(campo))
            throw EDatabaseError(
                QStringLiteral("A lista de títulos não pode ser ordenada pela coluna %1.").arg(c.Campo));
        partes << campo + (c.Descendente ? QStringLiteral(" DESC ") : QStringLiteral(" ASC"));
    }
    return partes.join(u',');
}

// Puts the ordering into the statement and can be repeated on its own result. The first call
// replaces the marker; a later one finds no marker, cuts the old ORDER BY out and puts the marker
// in its place before writing the new ordering. The ordering is not checked here, so the caller
// must pass a validated one.
QString AplicaOrdenacao(const QString &sql, const QString &ordenacao)
{
    const QString marcador = QStringLiteral("/*ORDENACAO*/");
    QString texto = sql;
    if (!texto.contains(marcador)) {
        // The first ORDER BY in the text is taken for the list's own, so a statement given here
        // must not have another one before it, for example inside a subquery.
        const qsizetype orderBy = texto.indexOf(QStringLiteral("ORDER BY"), 0, Qt::CaseInsensitive);
        if (orderBy < 0) {
            // A statement with neither marker nor ordering is sorted at its end.
            texto += marcador;
        } else {
            // A wrapping ") X" after the ordering stays after the marker.
            static const QRegularExpression envolve(QStringLiteral("\\)\\s*[A-Za-z_][A-Za-z0-9_]*"));
            // Searched from the old ordering onwards. In "(SELECT A FROM B ORDER BY A ASC) T" the
            // match is ") T", so "A ASC" goes and the wrapping survives. An ordering that itself
            // held a closing parenthesis followed by a word would be cut there; plain column names
            // have none.
            const QRegularExpressionMatch m = envolve.match(texto, orderBy);
            const QString resto = m.hasMatch() ? texto.mid(m.capturedStart()) : QString();
            texto = texto.left(orderBy) + marcador + resto;
        }
    }
    // With no ordering the marker stays in the text. It is an SQL comment, so the statement runs
    // unsorted and the next call finds its place again.
    if (!ordenacao.isEmpty())
        texto.replace(marcador, QStringLiteral(" ORDER BY ") + ordenacao + QStringLiteral("  "));
    return texto;
}

// The columns shown with two decimals. They are matched by field name, so a name the list does not
// have is passed over.
const QStringList &ColunasMonetariasLista()
{
    static const QStringList colunas = {
        QStringLiteral("VALOR"),           QStringLiteral("VALOR_CONVERTIDO"),
        QStringLiteral("VALOR_CANCELADO"), QStringLiteral("VALOR_RECEBIDO"),
        QStringLiteral("VALOR_LUCRO_PERDA"), QStringLiteral("ABATIMENTO"),
        QStringLiteral("DESCONTO"),        QStringLiteral("MULTA"),
        QStringLiteral("VALOR_ATUALIZADO"), QStringLiteral("VALOR_ABERTO"),
        QStringLiteral("VALOR_RECEBIDO_GRID"), QStringLiteral("VALOR_TOTAL_CONVERTIDO"),
        QStringLiteral("VALOR_ATUALIZADO_DOLAR"), QStringLiteral("VALOR_ABERTO_DOLAR")};
    return colunas;
}

// Rates and daily interest, kept apart from the amounts because two decimals would hide part of
// their value: 5.4321 would show as 5.43.
const QStringList &ColunasTaxasLista()
{
    static const QStringList colunas = {
        QStringLiteral("MORA_DIARIA"), QStringLiteral("VALOR_FECHAMENTO_CAMBIO"),
        QStringLiteral("VALOR_CAMBIO"), QStringLiteral("COTACAO_HOJE")};
    return colunas;
}

// Sets how the list's fields are displayed without changing their values. It works on the fields
// the dataset has at the moment of the call; those not found are skipped.
void FormataColunasLista(TDataSet *lista)
{
    // The leading comma in the format asks for thousands separators, and the zeros keep both
    // decimals even for a whole amount.
    for (const QString &nome : ColunasMonetariasLista())
        if (TField *campo = lista->FindField(nome))
            campo->SetDisplayFormat(QStringLiteral(",0.00"));
    for (const QString &nome : ColunasTaxasLista())
        if (TField *campo = lista->FindField(nome))
            campo->SetDisplayFormat(QStringLiteral(",0.0000"));
    // The approval moment is a choice between two date columns, which the embedded engine
    // gives as a plain number: it is shown as the moment it is.
    if (TField *aprova = lista->FindField(QStringLiteral("DATA_APROVA")))
        if (!orlex::db::IsDateType(aprova->DataType()))
            aprova->OnGetText = [](TField *campo, QString &texto, bool) {
                // NULL is tested first because as a number it could read as 0, which is a valid
                // moment, 30 December 1899. Otherwise the whole part is the day and the fraction
                // the time: 45000.5 is noon of 15 March 2023.
                texto = campo->IsNull() ? QString() : DateTimeToStr(campo->AsFloat());
            };
}

} // namespace orlex::receivables
