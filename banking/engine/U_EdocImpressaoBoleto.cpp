/*
 * Holds the queries, settings and helper methods from which boletos are generated for open
 * receivable titles. The constructor gives the queries their text without opening them; FormCreate
 * then keeps the original title texts, reads the billing settings and installs two hooks, one for
 * the boleto's e-mail and one for the homologation check. The helpers work on the current row of
 * Q_Impressao_Boleto_Laser or on a number passed in. Drawing a bank number runs and commits in a
 * second session kept by the engine, apart from the caller's transaction.
 */
#include "banking/engine/U_EdocImpressaoBoleto.h"

#include "banking/engine/BoletoEmail.h"
#include "banking/engine/HomologacaoBoleto.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <memory>

ORLEX_HANDLERS(TF_eDocImpressaoBoleto, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(b_SairClick), ORLEX_HANDLER(B_ImpressaoLaserClick))

using orlex::banking::EnviaEmailBoleto;
using orlex::banking::EnvioEmailBoleto;
using orlex::banking::ExisteDivergenciaHomologacao;
using orlex::banking::LeTituloHomologacao;
using orlex::frame::NovaConsulta;

namespace {

// The title query: an outer query over one row per open title of a collection species, with
// its bank, account, species, wallet, customer and company. CRITERIO-00 keeps the titles under
// key 10 of ORLEX.CLAUSULA_IN, CRITERIO-01 those of the invoices under key 9; OPCAO_VALOR 0
// prints the title's value, 1 its open value, any other its value updated at DATA_BASE (which
// is then also the due date). "account" is the title's own account, else its bank's default.
const QStringList TextoTitulos = {
    QStringLiteral("SELECT /*PRG# 9070*/ T.*,"),
    QStringLiteral("       CASE WHEN NVL(T.DIAS_PROTESTO, 0) > 0"),
    QStringLiteral("            THEN TO_CHAR(T.DATA_VENCIMENTO + T.DIAS_PROTESTO, 'DD/MM/YYYY')"),
    QStringLiteral("       END DATA_PROTESTO,"),
    QStringLiteral("       ROUND(T.VALOR * NVL(T.DESCONTO, 0) / 100, 2) VALOR_DESCONTO,"),
    QStringLiteral("       TO_CHAR(T.DATA_VENCIMENTO, 'DDD') ||"),
    QStringLiteral("       SUBSTR(TO_CHAR(T.DATA_VENCIMENTO, 'YYYY'), 4, 1) VENCIMENTO_JULIANO,"),
    // the beneficiary code as the homologation key compares it: the code and its digit
    QStringLiteral("       T.CODIGO_CEDENTE || T.DIGITO_CEDENTE CODIGO_CEDENTE_FORMATADO"),
    QStringLiteral("  FROM (SELECT DISTINCT TR.SEQUENCIAL_TITULO_RECEBER, TR.DATA_EMISSAO,"),
    QStringLiteral("               TR.NUMERO_TITULO_BANCO, TR.DESCONTO, TR.DATA_DESCONTO,"),
    QStringLiteral("               TR.MORA_DIARIA, TR.SEQ_CONTA_CORRESPONDENTE,"),
    QStringLiteral("               TR.BANCO_CORRESPONDENTE, TR.SUPPLIER_CODIGO_AUTORIZACAO,"),
    QStringLiteral("               TR.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL,"),
    QStringLiteral("               NVL(DECODE(B.NUMERO_DOCUMENTO_BOLETO,"),
    QStringLiteral("                          'P', TO_CHAR(PE.NUMERO_PEDIDO),"),
    QStringLiteral("                          'N', TO_CHAR(NS.NOTA_SAIDA),"),
    QStringLiteral("                          TR.NUMERO_TITULO), TR.NUMERO_TITULO) NUMERO_TITULO,"),
    QStringLiteral("               NVL(DECODE(B.NUMERO_DOCUMENTO_BOLETO,"),
    QStringLiteral("                          'P', TO_CHAR(PE.NUMERO_PEDIDO),"),
    QStringLiteral("                          'N', TO_CHAR(NS.NOTA_SAIDA),"),
    QStringLiteral(
        "                          TR.NUMERO_TITULO), TR.NUMERO_TITULO) NUMERO_DOCUMENTO,"),
    QStringLiteral("               CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE"),
    QStringLiteral("                    WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O'"),
    QStringLiteral("                    THEN TR.DATA_VENCIMENTO_ORIGINAL"),
    QStringLiteral("                    ELSE TR.DATA_VENCIMENTO END DATA_VENCIMENTO,"),
    QStringLiteral("               NVL(CASE WHEN :OPCAO_VALOR = 0 THEN TR.VALOR"),
    QStringLiteral("                        WHEN :OPCAO_VALOR = 1"),
    QStringLiteral("                        THEN ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("),
    QStringLiteral("                               TR.SEQUENCIAL_TITULO_RECEBER,"),
    QStringLiteral("                               CASE WHEN NVL(TR.CODIGO_INDICE, 1) = 1"),
    QStringLiteral("                                    THEN SYSDATE ELSE :DATA_BASE END)"),
    QStringLiteral("                        ELSE ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO("),
    QStringLiteral("                               TR.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)"),
    QStringLiteral("                   END, 0) VALOR,"),
    QStringLiteral("               C.RAZAO_SOCIAL, C.RAZAO_SOCIAL NOME_CLIENTE,"),
    QStringLiteral("               REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', '')"),
    QStringLiteral("                 CNPJ_CLIENTE,"),
    QStringLiteral("               C.TIPO_PESSOA TIPO_INSCRICAO,"),
    QStringLiteral("               CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL"),
    QStringLiteral("                    THEN C.ENDERECO_COBRANCA ||"),
    QStringLiteral(
        "                         NVL2(C.NUMERO_COBRANCA, ', ' || C.NUMERO_COBRANCA, '')"),
    QStringLiteral("                    ELSE C.ENDERECO || NVL2(C.NUMERO, ', ' || C.NUMERO, '')"),
    QStringLiteral("               END ENDERECO,"),
    QStringLiteral("               CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL"),
    QStringLiteral("                    THEN C.BAIRRO_COBRANCA ELSE C.BAIRRO END BAIRRO,"),
    QStringLiteral(
        "               ORLEX.SO_NUMERO(CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL"),
    QStringLiteral("                                    THEN C.CEP_COBRANCA ELSE C.CEP END) CEP,"),
    QStringLiteral("               CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL"),
    QStringLiteral("                    THEN NVL(CIC.DESCRICAO, C.CIDADE_COBRANCA)"),
    QStringLiteral("                    ELSE NVL(CIP.DESCRICAO, C.CIDADE) END CIDADE,"),
    QStringLiteral("               CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL"),
    QStringLiteral(
        "                    THEN NVL(CIC.UF, C.UF_COBRANCA) ELSE NVL(CIP.UF, C.UF) END UF,"),
    QStringLiteral("               TR.CODIGO_CLIENTE, PE.CODIGO_REPRESENTANTE,"),
    QStringLiteral("               TR.CODIGO_CLIENTE || '/' || PE.CODIGO_REPRESENTANTE"),
    QStringLiteral("                 CODIGO_CLIENTE_REPRESENTANTE,"),
    QStringLiteral("               TR.CODIGO_EMPRESA, EM.CGC CNPJ, EM.RAZAO_SOCIAL NOME_EMPRESA,"),
    QStringLiteral("               CASE WHEN TRIM(EC.CEP) IS NOT NULL"),
    QStringLiteral("                    THEN EC.CEP || ' ' || EC.CIDADE || ' ' || EC.UF"),
    QStringLiteral("                    ELSE EM.CEP || ' ' || EM.CIDADE || ' ' || EM.UF"),
    QStringLiteral("               END COMPLEMENTO_CEDENTE,"),
    QStringLiteral("               E.VALOR_MINIMO VALOR_MINIMO_BOLETO, E.TAXA_ADICIONAL, E.MULTA,"),
    QStringLiteral("               E.PERCENTUAL_MORA_DIARIA, E.IMPRESSAO_VENCIMENTO_FAT,"),
    QStringLiteral("               E.ID_ESPECIE_COBRANCA,"),
    QStringLiteral("               NVL(E.NAO_EMITE_BOLETO_FATURAMENTO, 0)"),
    QStringLiteral("                 NAO_EMITE_BOLETO_FATURAMENTO,"),
    QStringLiteral("               NVL(E.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO,"),
    QStringLiteral("               NVL(E.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA,"),
    QStringLiteral("               TR.CODIGO_BANCO, B.NUMERO_DOCUMENTO_BOLETO,"),
    QStringLiteral("               CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL"),
    QStringLiteral("                    THEN BCC.LOCAL_PAGAMENTO ELSE B.LOCAL_PAGAMENTO"),
    QStringLiteral("               END LOCAL_PAGAMENTO,"),
    QStringLiteral("               E.CODIGO_CARTEIRA CARTEIRA, CA.CARTEIRA_IMPRESSAO,"),
    QStringLiteral("               CA.ESPECIE_BOLETO, CA.DIAS_PROTESTO,"),
    QStringLiteral("               NVL(CA.TIPO_COBRANCA, 0) TIPO_COBRANCA_CARTEIRA,"),
    QStringLiteral("               CT.NOME NOME_CEDENTE, CT.IMPRIME_ENDERECO_CEDENTE,"),
    QStringLiteral("               CT.USO_BANCO_COBRANCA, CT.IMPRIME_DIGITO_VERIFICADOR,"),
    QStringLiteral("               CT.NOSSO_NUMERO_REGRA_PADRAO, CT.ACEITE_COBRANCA,"),
    QStringLiteral("               CT.CODIGO_EMPRESA_BANCO, CT.IDENTIFICACAO_EMPRESA_COBRANCA,"),
    QStringLiteral("               CT.UTILIZA_COBREBEMX, CT.LINHA_DIGITAVEL_RECIB_PAGADOR,"),
    QStringLiteral(
        "               CT.NOME_BENEFICIARIO, CT.NOSSO_NUMERO_INI, CT.NOSSO_NUMERO_FIM,"),
    QStringLiteral("               CT.PREFIXO_BOLETO, CT.QUANTIDADE_RESTA_MSG, CT.FLAG_MENSAGEM,"),
    QStringLiteral("               CT.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT,"),
    QStringLiteral("               CT.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,"),
    QStringLiteral("               CT.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT,"),
    QStringLiteral("               CT.ID_TIPO_CONTA TIPO_CONTA, NVL(CT.CIP, '000') CIP,"),
    QStringLiteral("               CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B'"),
    QStringLiteral("                    THEN B.CODIGO_EMPRESA_BANCO ELSE CT.CODIGO_CEDENTE"),
    QStringLiteral("               END CODIGO_CEDENTE,"),
    QStringLiteral("               CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B'"),
    QStringLiteral("                    THEN B.DIGITO_EMPRESA_BANCO ELSE CT.DIGITO_CEDENTE"),
    QStringLiteral("               END DIGITO_CEDENTE,"),
    QStringLiteral("               CASE WHEN CT.IMPRIME_ENDERECO_CEDENTE = 1"),
    QStringLiteral(
        "                    THEN CT.ENDERECO || ',' || CT.NUMERO || ' - ' || CT.BAIRRO ||"),
    QStringLiteral(
        "                         ' - ' || CT.CIDADE || ' - ' || CT.UF || ' - CEP: ' ||"),
    QStringLiteral("                         CT.CEP"),
    QStringLiteral("                    WHEN TRIM(EC.ENDERECO) IS NOT NULL"),
    QStringLiteral("                    THEN EC.ENDERECO || ', ' || EC.NUMERO || ' ' || EC.BAIRRO"),
    QStringLiteral("                    ELSE EM.ENDERECO || ', ' || EM.NUMERO || ' ' || EM.BAIRRO"),
    QStringLiteral("               END ENDERECO_CEDENTE,"),
    QStringLiteral("               NVL(CC.IMPRIME_SACADOR_AVALISTA, CT.IMPRIME_SACADOR_AVALISTA)"),
    QStringLiteral("                 IMPRIME_SACADOR_AVALISTA,"),
    QStringLiteral("               CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL"),
    QStringLiteral("                    THEN CC.SACADOR_AVALISTA ELSE CT.SACADOR_AVALISTA"),
    QStringLiteral("               END SACADOR_AVALISTA,"),
    QStringLiteral("               NVL(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL"),
    QStringLiteral(
        "                        THEN CC.CPF_CNPJ_AVALISTA ELSE CT.CPF_CNPJ_AVALISTA END,"),
    QStringLiteral("                   EM.CGC) SACADOR_AVALISTA_CNPJ,"),
    QStringLiteral("               CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL"),
    QStringLiteral("                    THEN CC.BOLETO_RESPONSABILIDADE"),
    QStringLiteral("                    ELSE NVL(CT.BOLETO_RESPONSABILIDADE, 'B')"),
    QStringLiteral("               END BOLETO_RESPONSABILIDADE,"),
    QStringLiteral(
        "               CO.CODIGO_CONVENIO_PAGAMENTO, CO.CIDADE_CEDENTE, CO.CEP_CEDENTE,"),
    QStringLiteral("               CO.UF_CEDENTE, CO.CODIGO_OPERACAO OPERACAO_DAYCOVAL,"),
    QStringLiteral("               NVL(CO.CODIGO_CEDENTE_DAYCOVAL, CD.CODIGO_CEDENTE_DAYCOVAL)"),
    QStringLiteral("                 CODIGO_CEDENTE_DAYCOVAL,"),
    QStringLiteral("               NVL(CO.DIGITO_CEDENTE_DAYCOVAL, CD.DIGITO_CEDENTE_DAYCOVAL)"),
    QStringLiteral("                 DIGITO_CEDENTE_DAYCOVAL,"),
    QStringLiteral("               NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA, IC.COMPLEMENTO,"),
    QStringLiteral("               NVL((SELECT SUM(DECODE(ICO.TIPO_MODIFICACAO, 'S', -1, 1) *"),
    QStringLiteral(
        "                               CASE WHEN REGEXP_LIKE(REPLACE(IT.COMPLEMENTO, ' ', ''),"),
    QStringLiteral("                                                     '^[0-9]+([.,][0-9]+)?$')"),
    QStringLiteral("                                    THEN TO_NUMBER(REPLACE(REPLACE("),
    QStringLiteral(
        "                                           IT.COMPLEMENTO, ' ', ''), ',', '.'))"),
    QStringLiteral("                                    ELSE 0 END)"),
    QStringLiteral("                      FROM ORLEX_FIN.INSTRUCAO_TITULO IT"),
    QStringLiteral("                      JOIN ORLEX_FIN.INSTRUCAO_COBRANCA ICO"),
    QStringLiteral("                        ON ICO.CODIGO_INSTRUCAO_COBRANCA ="),
    QStringLiteral("                           IT.CODIGO_INSTRUCAO_COBRANCA"),
    QStringLiteral("                     WHERE IT.SEQUENCIAL_TITULO_RECEBER ="),
    QStringLiteral("                           TR.SEQUENCIAL_TITULO_RECEBER"),
    QStringLiteral("                       AND ICO.CAMPO_MODIFICACAO = 'A'"),
    QStringLiteral("                       AND ICO.TIPO_COMPLEMENTO = 'N'"),
    QStringLiteral(
        "                       AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.INSTRUCAO_BANCO IB"),
    QStringLiteral("                                        WHERE IB.CODIGO_INSTRUCAO_COBRANCA ="),
    QStringLiteral("                                              ICO.CODIGO_INSTRUCAO_COBRANCA"),
    QStringLiteral(
        "                                          AND IB.CODIGO_BANCO = TR.CODIGO_BANCO"),
    QStringLiteral("                                          AND IB.NAO_ENVIAR = 1)), 0)"),
    QStringLiteral("                 DESCONTO_ABATIMENTO,"),
    QStringLiteral("               CASE WHEN TR.CODIGO_BANCO = 756 THEN '001'"),
    QStringLiteral("                    ELSE ORLEX_FIN.PARCELA(TR.SEQUENCIAL_TITULO_RECEBER)"),
    QStringLiteral("               END PARCELA,"),
    QStringLiteral("               ROUND(TR.VALOR * NVL(TR.MULTA, 0) / 100, 2) VALOR_MULTA,"),
    QStringLiteral("               NVL(TR.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO,"),
    QStringLiteral("               TR.QR_CODE_ID_TX, TR.QR_CODE_ID_LOCATION, TR.QR_CODE_LOCATION"),
    QStringLiteral("          FROM ORLEX_FIN.TITULO_RECEBER TR"),
    QStringLiteral("          JOIN ORLEX_FIN.ESPECIE_COBRANCA E"),
    QStringLiteral(
        "            ON E.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA AND E.TIPO = 'CO'"),
    QStringLiteral("          JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = TR.CODIGO_CLIENTE"),
    QStringLiteral("          JOIN ORLEX_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = TR.CODIGO_EMPRESA"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = TR.CODIGO_BANCO"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CD"),
    QStringLiteral("            ON CD.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CO"),
    QStringLiteral("            ON CO.SEQUENCIAL_CONTA_CORRENTE = TR.SEQUENCIAL_CONTA_CORRENTE"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CT"),
    QStringLiteral("            ON CT.SEQUENCIAL_CONTA_CORRENTE ="),
    QStringLiteral("               NVL(TR.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC"),
    QStringLiteral("            ON CC.SEQUENCIAL_CONTA_CORRENTE = TR.SEQ_CONTA_CORRESPONDENTE"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.AGENCIA ACC"),
    QStringLiteral("            ON ACC.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
    QStringLiteral(
        "          LEFT JOIN ORLEX_FIN.BANCO BCC ON BCC.CODIGO_BANCO = ACC.CODIGO_BANCO"),
    QStringLiteral(
        "          LEFT JOIN ORLEX_FIS.EMPRESA EC ON EC.CODIGO_EMPRESA = CO.CODIGO_EMPRESA"),
    QStringLiteral(
        "          LEFT JOIN ORLEX_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = E.CODIGO_CARTEIRA"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.INSTRUCAO_CLIENTE IC"),
    QStringLiteral("            ON IC.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CEP CEPP ON CEPP.CEP = ORLEX.SO_NUMERO(C.CEP)"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CIDADE CIP ON CIP.CODIGO = CEPP.CODIGO_CIDADE"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CEP CEPC"),
    QStringLiteral("            ON CEPC.CEP = ORLEX.SO_NUMERO(C.CEP_COBRANCA)"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CIDADE CIC ON CIC.CODIGO = CEPC.CODIGO_CIDADE"),
    QStringLiteral("          LEFT JOIN ORLEX_MAT.NOTA_SAIDA NS"),
    QStringLiteral("            ON NS.SEQUENCIAL_NOTA_SAIDA ="),
    QStringLiteral("               (SELECT MIN(R.SEQUENCIAL_NOTA_SAIDA)"),
    QStringLiteral("                  FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
    QStringLiteral(
        "                 WHERE R.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER)"),
    QStringLiteral("          LEFT JOIN ORLEX_VEN.PEDIDO PE"),
    QStringLiteral("            ON PE.SEQUENCIAL_PEDIDO ="),
    QStringLiteral("               (SELECT MIN(R.SEQUENCIAL_PEDIDO)"),
    QStringLiteral("                  FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
    QStringLiteral(
        "                 WHERE R.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER)"),
    QStringLiteral("         WHERE TR.DATA_BAIXA IS NULL"),
    QStringLiteral("/*CRITERIO-00(R)"),
    QStringLiteral("           AND TR.SEQUENCIAL_TITULO_RECEBER IN"),
    QStringLiteral("               (SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 10)"),
    QStringLiteral("CRITERIO-00(R)*/"),
    QStringLiteral("/*CRITERIO-01(R)"),
    QStringLiteral(
        "           AND EXISTS (SELECT 1 FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R9"),
    QStringLiteral("                        WHERE R9.SEQUENCIAL_TITULO_RECEBER ="),
    QStringLiteral("                              TR.SEQUENCIAL_TITULO_RECEBER"),
    QStringLiteral("                          AND R9.SEQUENCIAL_NOTA_SAIDA IN"),
    QStringLiteral("                              (SELECT NUMERO FROM ORLEX.CLAUSULA_IN"),
    QStringLiteral("                                WHERE CHAVE = 9))"),
    QStringLiteral("CRITERIO-01(R)*/"),
    QStringLiteral("       ) T"),
};

} // namespace

// Builds the query components with their text only: none is opened and no parameter is set here.
// FormCreate reads the SQL of both title queries, so they must exist before it runs.
// LeTituloHomologacao later finds its columns by name in three of these queries, so an alias used
// in the homologation key cannot be renamed here alone.
TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(TComponent *owner) : inherited(owner)
{
    // The outer SELECT derives values from each inner row. A due date of 10/02/2025 gives
    // VENCIMENTO_JULIANO "0415", day 041 followed by the last digit of the year. With
    // DIAS_PROTESTO 5 the same date gives DATA_PROTESTO "15/02/2025", while zero or null days
    // leave it null. A VALOR of 1000 with a DESCONTO of 2.5 gives VALOR_DESCONTO 25. These
    // expressions use the inner aliases DATA_VENCIMENTO and VALOR, not the table's columns, so
    // they follow the due date and value that OPCAO_VALOR selects.
    Q_Impressao_Boleto_Laser =
        NovaConsulta(this, QStringLiteral("Q_Impressao_Boleto_Laser"), TextoTitulos);
    // The stand-alone text serves a host's document monitor, which this module never attaches:
    // it is the standard one here.
    Q_Impressao_Boleto_Avulsa_Laser =
        NovaConsulta(this, QStringLiteral("Q_Impressao_Boleto_Avulsa_Laser"), TextoTitulos);
    // A null DESCONTO_ABATIMENTO_BOLETO is read as 0. The column is part 52 of the homologation
    // key, so a company whose row leaves it null gives a zero there, while a company without a row
    // gives a blank part.
    Q_Parametros = NovaConsulta(
        this, QStringLiteral("Q_Parametros"),
        {QStringLiteral("SELECT /*PRG# 9070*/ VALOR_MINIMO_BOLETO, TAXA_ADICIONAL,"),
         QStringLiteral("       NVL(DESCONTO_ABATIMENTO_BOLETO, 0) DESCONTO_ABATIMENTO_BOLETO"),
         QStringLiteral("  FROM ORLEX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa")});
    // Supplies part 41 of the homologation key. There is no NVL on this column, so a null setting
    // and a missing company row both end as a blank part.
    Q_ParametrosFinanceiro = NovaConsulta(
        this, QStringLiteral("Q_ParametrosFinanceiro"),
        {QStringLiteral("SELECT /*PRG# 9070*/ IMPRIME_COMPROVANTE_ENTREGA"),
         QStringLiteral("  FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    // Under METODO_E companies 1 and 2 are replaced by 3 and 4 and the others stay as they are:
    // EMPRESA 2 reads company 4, and EMPRESA 5 reads 5. With another method, or none, EMPRESA
    // itself is read. MAX makes the subquery give a single value however many rows CONFIG_ORLEX
    // holds; with no row it gives null, which falls into the ELSE.
    Q_DadosCedente = NovaConsulta(
        this, QStringLiteral("Q_DadosCedente"),
        {QStringLiteral("SELECT /*PRG# 9070*/ RAZAO_SOCIAL CEDENTE, CGC, ENDERECO, CEP, BAIRRO,"),
         QStringLiteral("       CIDADE, UF"), QStringLiteral("  FROM ORLEX_FIS.EMPRESA"),
         QStringLiteral(" WHERE CODIGO_EMPRESA ="),
         QStringLiteral(
             "       CASE WHEN (SELECT MAX(CALCULO_FATURAMENTO) FROM ORLEX.CONFIG_ORLEX)"),
         QStringLiteral("                 = 'METODO_E'"),
         QStringLiteral(
             "            THEN DECODE(:EMPRESA, 1, 3, 2, 4, :EMPRESA) ELSE :EMPRESA END")});
    // The account's note takes the place of the bank's only when UTILIZA_OBSERVACAO_BOLETO is 1.
    // In that case an empty account note stays empty, with no return to the bank's text.
    // GERAR_OBS_PADRAO_VARIAVEIS follows the same choice and is 0 whenever the bank's note is
    // used. The LEFT JOIN keeps the bank's row when the account is null or not found.
    Q_Observacao_Banco = NovaConsulta(
        this, QStringLiteral("Q_Observacao_Banco"),
        {QStringLiteral("SELECT /*PRG# 9070*/"),
         QStringLiteral("       CASE WHEN C.UTILIZA_OBSERVACAO_BOLETO = 1"),
         QStringLiteral("            THEN C.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO"),
         QStringLiteral("       END OBSERVACAO_BOLETO,"),
         QStringLiteral("       CASE WHEN C.UTILIZA_OBSERVACAO_BOLETO = 1"),
         QStringLiteral("            THEN NVL(C.GERAR_OBS_PADRAO_VARIAVEIS, 0) ELSE 0"),
         QStringLiteral("       END GERAR_OBS_PADRAO_VARIAVEIS"),
         QStringLiteral("  FROM ORLEX_FIN.BANCO B"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE C"),
         QStringLiteral("    ON C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral(" WHERE B.CODIGO_BANCO = :BANCO")});
    // Folds two accounts into one row. The first SELECT fills the DEFAULT columns and the second
    // the CORRESPONDENTE ones, each leaving nulls in the other's columns, and MAX skips those
    // nulls. UNION ALL matches columns by position, so a column added to one SELECT needs its
    // counterpart at the same place in the other. POSTO_AGENCIA is filled by both, and the greater
    // text wins. Being an aggregate without GROUP BY, the query gives one row even when neither
    // account exists, with its columns null.
    Q_AgenciaBoleto = NovaConsulta(
        this, QStringLiteral("Q_AgenciaBoleto"),
        {QStringLiteral("SELECT /*PRG# 9070*/ MAX(CODIGO_AGENCIA_DEFAULT) CODIGO_AGENCIA_DEFAULT,"),
         QStringLiteral("       MAX(DIGITO_AGENCIA_DEFAULT) DIGITO_AGENCIA_DEFAULT,"),
         QStringLiteral("       MAX(NUMERO_CONTA_DEFAULT) NUMERO_CONTA_DEFAULT,"),
         QStringLiteral("       MAX(DIGITO_CONTA_DEFAULT) DIGITO_CONTA_DEFAULT,"),
         QStringLiteral("       MAX(PREFIXO_BOLETO_DEFAULT) PREFIXO_BOLETO_DEFAULT,"),
         QStringLiteral("       MAX(CODIGO_AGENCIA_CORRESPONDENTE) CODIGO_AGENCIA_CORRESPONDENTE,"),
         QStringLiteral("       MAX(DIGITO_AGENCIA_CORRESPONDENTE) DIGITO_AGENCIA_CORRESPONDENTE,"),
         QStringLiteral("       MAX(NUMERO_CONTA_CORRESPONDENTE) NUMERO_CONTA_CORRESPONDENTE,"),
         QStringLiteral("       MAX(DIGITO_CONTA_CORRESPONDENTE) DIGITO_CONTA_CORRESPONDENTE,"),
         QStringLiteral("       MAX(PREFIXO_BOLETO_CORRESPONDENTE) PREFIXO_BOLETO_CORRESPONDENTE,"),
         QStringLiteral("       MAX(POSTO_AGENCIA) POSTO_AGENCIA"),
         QStringLiteral("  FROM (SELECT TO_CHAR(A.CODIGO_AGENCIA) CODIGO_AGENCIA_DEFAULT,"),
         QStringLiteral("               TO_CHAR(A.DIGITO_AGENCIA) DIGITO_AGENCIA_DEFAULT,"),
         QStringLiteral("               TO_CHAR(C.NUMERO_CONTA) NUMERO_CONTA_DEFAULT,"),
         QStringLiteral("               TO_CHAR(C.DIGITO) DIGITO_CONTA_DEFAULT,"),
         QStringLiteral("               C.PREFIXO_BOLETO PREFIXO_BOLETO_DEFAULT,"),
         QStringLiteral("               TO_CHAR(NULL) CODIGO_AGENCIA_CORRESPONDENTE,"),
         QStringLiteral("               TO_CHAR(NULL) DIGITO_AGENCIA_CORRESPONDENTE,"),
         QStringLiteral("               TO_CHAR(NULL) NUMERO_CONTA_CORRESPONDENTE,"),
         QStringLiteral("               TO_CHAR(NULL) DIGITO_CONTA_CORRESPONDENTE,"),
         QStringLiteral("               TO_CHAR(NULL) PREFIXO_BOLETO_CORRESPONDENTE,"),
         QStringLiteral("               C.POSTO_AGENCIA"),
         QStringLiteral("          FROM ORLEX_FIN.CONTA_CORRENTE C"),
         QStringLiteral("          LEFT JOIN ORLEX_FIN.AGENCIA A"),
         QStringLiteral("            ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
         QStringLiteral("         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral("        UNION ALL"),
         QStringLiteral(
             "        SELECT TO_CHAR(NULL), TO_CHAR(NULL), TO_CHAR(NULL), TO_CHAR(NULL),"),
         QStringLiteral("               TO_CHAR(NULL), TO_CHAR(A.CODIGO_AGENCIA),"),
         QStringLiteral("               TO_CHAR(A.DIGITO_AGENCIA), TO_CHAR(C.NUMERO_CONTA),"),
         QStringLiteral("               TO_CHAR(C.DIGITO), C.PREFIXO_BOLETO, C.POSTO_AGENCIA"),
         QStringLiteral("          FROM ORLEX_FIN.CONTA_CORRENTE C"),
         QStringLiteral("          LEFT JOIN ORLEX_FIN.AGENCIA A"),
         QStringLiteral("            ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
         QStringLiteral(
             "         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE) X")});
    // The settings belong to one combination of company, account and species, and the three must
    // match together. There is no fallback to a wider setting: a null or different value in one of
    // them gives no row, so emptiness has to be tested before a field is used.
    Q_ParametrosCobranca = NovaConsulta(
        this, QStringLiteral("Q_ParametrosCobranca"),
        {QStringLiteral("SELECT /*PRG# 9070*/ QR_CODE_GERAR, QR_CODE_CLIENT_ID,"),
         QStringLiteral("       QR_CODE_CLIENT_SECRET, QR_CODE_CAMINHO_CERTIFICADO,"),
         QStringLiteral("       QR_CODE_CAMINHO_ARQ_KEY, QR_CODE_CHAVE_PIX, IMPRIME_BOLETO"),
         QStringLiteral("  FROM ORLEX_FIN.PARAMETROS_COBRANCA"),
         QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
         QStringLiteral("   AND SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA"),
         QStringLiteral("   AND ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA")});
    blBoleto = new TblTitulo(this);
}

// ---- Creation and handlers -------------------------------------------------------------------

void TF_eDocImpressaoBoleto::FormCreate(TObject *)
{
    // This handler overwrites these three values, so settings given from outside, such as those of
    // TMotorBoleto's setters, hold only when made after it has run.
    ID_SERASA_PEFIN_ITEM = 0;
    Imprimir = 1;
    Faturamento = 0;
    // Both texts are kept as first written. In them the CRITERIO-00 and CRITERIO-01 blocks are
    // still inside SQL comments, so the captured text filters neither by title nor by invoice and
    // would select every open title of a collection species.
    sql_boleto_laser = Q_Impressao_Boleto_Laser->SQL()->Text();
    sql_boleto_avulso = Q_Impressao_Boleto_Avulsa_Laser->SQL()->Text();
    {
        // The block limits the life of this query, which is released before the remaining settings
        // are read.
        auto q = NovaConsulta(
            {QStringLiteral("SELECT /*PRG# 9070*/ calculo_faturamento FROM orlex.config_orlex")});
        q->Open();
        // IsEmpty is tested before the field is touched. A missing row or a null leaves
        // Metodo_Faturamento with the value it had, so an absent setting is not an error here.
        if (!q->IsEmpty() && !q->Fields(0)->IsNull())
            Metodo_Faturamento = q->Fields(0)->AsString();
    }
    // Both settings are taken as text when the form is created. A configuration changed later is
    // therefore not picked up by this handler for an engine that already exists.
    Calculo_Mora = PegaConfiguracao(QStringLiteral("calculo_mora")).toString();
    Calculo_Multa = PegaConfiguracao(QStringLiteral("calculo_multa")).toString();

    // The boleto's e-mail goes through the notification queue of the title's company; the PDF
    // is the one just generated or, without one, the title's newest stored boleto.
    GerarNotificacaoEnvioBoleto = [](TF_eDocImpressaoBoleto &engine, double SequencialTitulo,
                                     const QString &Caminho, bool Enviar) {
        // Find returns a pointer that may be null, and EnviaEmailBoleto takes a reference, so a
        // missing database is turned into an EDatabaseError before the pointer is dereferenced.
        TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
        if (!banco)
            throw EDatabaseError(QStringLiteral("Banco de dados \"Data_Base\" não encontrado"), 0);
        // Gathers what the sender needs from the engine, so that it works from this struct and not
        // from the form itself. An empty Caminho is a valid value: TMotorBoleto passes one when it
        // asks for the e-mail of a boleto that is already stored.
        EnvioEmailBoleto envio;
        envio.SequencialTitulo = SequencialTitulo;
        envio.Caminho = Caminho;
        envio.Enviar = Enviar;
        // This is the same flag that makes Para throw instead of opening a dialog; the sender
        // receives it as it stands at this moment.
        envio.ImpressaoBoletoPelaTelaTituloReceber = engine.ImpressaoBoletoPelaTelaTituloReceber;
        // The callback holds the engine by reference, so it may be called only while the engine
        // lives. That is the case during the EnviaEmailBoleto call below; a copy kept for later
        // use would have to be dropped before the engine is destroyed.
        envio.CarregarBoleto = [&engine](double titulo) { return engine.carregarBoleto(titulo); };
        // The sender's result goes back unchanged, and TMotorBoleto::GerarNotificacaoEnvioBoleto
        // returns it to its own caller.
        return EnviaEmailBoleto(*banco, envio);
    };
    // The homologation comparison of the current title against its account's stored key.
    VerificaHomologacaoBoleto = [](TF_eDocImpressaoBoleto &engine) {
        // The full qualification is needed: inside this method the bare name
        // VerificaHomologacaoBoleto finds the member being assigned here, not the function of the
        // namespace. The three queries must already stand on the current title, and the three V_
        // fields must already belong to it, since they are copied into the key as they are.
        orlex::banking::VerificaHomologacaoBoleto(LeTituloHomologacao(
            engine.Q_Impressao_Boleto_Laser, engine.Q_ParametrosFinanceiro, engine.Q_Parametros,
            engine.V_ObservacaoBoleto, engine.V_PostoAgencia, engine.V_DadosAgenciaBoleto));
        // The check itself returns nothing, so the answer is read from the divergence table. True
        // means that settings differ from the stored key. A title whose account is still in
        // homologation gives false, because the table is emptied and only the key is stored.
        return ExisteDivergenciaHomologacao();
    };
}

void TF_eDocImpressaoBoleto::FormShow(TObject *)
{
    // Reset whenever the form is shown, not in FormCreate, so a value left from one showing does
    // not carry over to the next.
    ObservacaoDiasProtesto = 0;
}

void TF_eDocImpressaoBoleto::b_SairClick(TObject *)
{
    Close();
}

// Ends the running route with an error message. Neither path is meant to return, so callers can
// treat the code after a call as reached only when the condition was fine. Which path is taken
// depends on who started the print.
void TF_eDocImpressaoBoleto::Para(const QString &Mensagem)
{
    // For the title screen the message travels in the exception, so the caller decides how to show
    // it and no dialog interrupts a batch of titles.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw Exception(Mensagem);
    // Outside that screen the user is told here, and the exception that follows needs to carry no
    // text.
    MessageDlg(Mensagem, mtError, {mbOK}, 0);
    // Abort raises the silent exception of Delphi-style runtimes: the route unwinds as with any
    // error, but the message just shown is not followed by a second one.
    Abort();
}

// ---- Small methods of the routes -------------------------------------------------------------

QString TF_eDocImpressaoBoleto::GerarNossoNumero()
{
    // The draw commits in a session of its own: another desk may draw the next number at once,
    // so a drawn number is never given back, and the work of this session (the caller's open
    // transaction included) is neither committed nor rolled back here. The session is kept for
    // the engine's later titles.
    const double chave =
        Q_Impressao_Boleto_Laser->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
            ->AsFloat();
    // Opened on the first draw only. The title's number was read from the current row of the title
    // query above, so that query must be open and placed on the right title before this method is
    // called.
    if (!FSessaoNossoNumero) {
        TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
        // The second session is opened from the handle of the first, so "Data_Base" must both
        // exist and be connected. The test comes before OpenAnother because a null at either point
        // would otherwise be dereferenced.
        if (!banco || !banco->Handle())
            throw EDatabaseError(QStringLiteral("Banco de dados \"Data_Base\" não conectado"), 0);
        // As a session of its own it sees only committed data: a title that the caller has
        // inserted but not yet committed is not visible to the draw.
        FSessaoNossoNumero = banco->Handle()->OpenAnother();
    }
    orlex::engine::Connection &sessao = *FSessaoNossoNumero;
    // Started outside the try block, so a failure to start goes straight to the caller, with no
    // transaction of this draw to roll back.
    sessao.StartTransaction();
    try {
        // The call has no output parameter. The number is left in the title's row, and the SELECT
        // that follows fetches it from there in the same transaction, so it is read before other
        // sessions can see it.
        sessao.Execute(QStringLiteral("BEGIN /*PRG# 9070*/"
                                      " ORLEX_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO("
                                      "p_sequencial_titulo_receber => :SEQ); END;"),
                       {{QStringLiteral("SEQ"), chave}});
        auto st = sessao.Prepare(QStringLiteral("SELECT /*PRG# 9070*/ NUMERO_TITULO_BANCO"
                                                "  FROM ORLEX_FIN.TITULO_RECEBER"
                                                " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQ"));
        // The statement is reset before its parameter is bound, so the binding starts from a clean
        // state.
        st->Reset();
        st->Bind(QStringLiteral("SEQ"), chave);
        QString numero;
        // A title that is not found and a title whose number is still null both give an empty
        // text. No error is raised here for either, so a caller that needs a number has to test
        // for empty.
        if (st->Step() && !st->IsNull(0))
            numero = st->ValueText(0);
        // The cursor is finished with before the commit, so no read is left open on a session that
        // stays in use for later titles.
        st->Reset();
        // From here on the number is permanent, even if the caller later rolls back its own work.
        // The title query is not refreshed by this method, so the returned text is how the new
        // number reaches the caller.
        sessao.Commit();
        return numero;
    } catch (...) {
        // The session outlives this call, so a transaction left open would still be there when the
        // next draw calls StartTransaction. The test skips the rollback when the failure has
        // already ended the transaction.
        if (sessao.InTransaction()) {
            // A second exception, raised by the rollback, is held inside this inner block;
            // otherwise it would leave the handler in place of the first.
            try {
                sessao.Rollback();
            } catch (...) {
                // The draw's own error is the one to report.
            }
        }
        // Rethrows the exception of the outer try with its original type, since the inner handler
        // has already finished.
        throw;
    }
}

// True when at least one generated boleto is stored for the title. It only tells that a row
// exists: nothing is read of its contents, and several stored boletos count the same as one.
bool TF_eDocImpressaoBoleto::BoletoJaGerado(double SequencialTitulo)
{
    auto q = NovaConsulta({QStringLiteral("SELECT 1 FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"),
                           QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQ_BOLETO")});
    q->ParamByName(QStringLiteral("SEQ_BOLETO"))->SetValue(SequencialTitulo);
    q->Open();
    // The constant 1 in the SELECT is never read; whether the result is empty is the whole answer.
    return !q->IsEmpty();
}

// Returns the HTML receipt layout stored for a bank. The IS NOT NULL condition makes a bank
// without a layout look the same as an unknown bank, so callers have a single case to handle: an
// empty text.
QString TF_eDocImpressaoBoleto::HtmlReciboBanco(double Banco)
{
    auto q = NovaConsulta({QStringLiteral("SELECT HTML_BOLETO_COBREBEMX FROM ORLEX_FIN.BANCO"),
                           QStringLiteral(" WHERE CODIGO_BANCO = :BANCO"),
                           QStringLiteral("   AND HTML_BOLETO_COBREBEMX IS NOT NULL")});
    q->ParamByName(QStringLiteral("BANCO"))->SetValue(Banco);
    q->Open();
    // The first field is read only when there is a row, as an empty result has no value to give.
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

// Reduces a CPF or CNPJ to its digits and pads it on the left to at least fourteen.
// "12.345.678/0001-95" gives "12345678000195", and the eleven digits of "123.456.789-09" give
// "00012345678909". Only the form is changed: check digits are not verified.
QString TF_eDocImpressaoBoleto::FormataCPFCNPJ(const QString &Texto)
{
    QString digitos;
    // Only the characters 0 to 9 are kept. QChar::isDigit would also accept decimal digits of
    // other scripts, which have no place in a document number.
    for (QChar c : Texto)
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    // Text without digits, including an empty one, leaves here with a fixed run of zeros and skips
    // the trimming and padding below.
    if (digitos.isEmpty())
        return QStringLiteral("000000000000000");
    // "#00000000000000" of the number: at least 14 digits, a longer one keeps all its digits
    // (leading zeros beyond the fourteen dropped, as the number has none).
    while (digitos.size() > 14 && digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    // rightJustified pads but does not cut unless told to, so a number still longer than fourteen
    // digits passes whole. For example, "0012345678901234" was trimmed above to "12345678901234"
    // and gets no padding, while fifteen digits starting with 1 stay fifteen.
    return digitos.rightJustified(14, u'0');
}
