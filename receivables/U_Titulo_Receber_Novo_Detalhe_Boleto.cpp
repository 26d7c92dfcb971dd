/*
 * Runs the modal dialog that issues the boleto of one receivable title and can e-mail it.
 * EmiteBoleto creates the dialog, gives it the title and shows it; the buttons then check the base
 * date and justification and choose a route from TipoRemessaTitulo. Types PM, PA and PB go through
 * EmitePlugBoleto and the registration API client, the others through the print engine that Motor
 * creates on first use. NovoBoletoGerado remembers that the engine has produced a boleto, so later
 * clicks reopen or e-mail it. ImpressaoBoletoPelaTelaTituloReceber marks batch use, where a failed
 * issue is recorded and the dialog closes itself. The queries read the title and the inputs each
 * time they open, so the title must be set before any of them is opened.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include "banking/ImpressaoBoletoInterface.h"
#include "banking/RegistroBoletoApiInterface.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceberLista.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <cmath>

// B_VisualizaClick serves more than one button and tells them apart by its Sender, so a change to
// it affects viewing and printing alike.
ORLEX_HANDLERS(TF_Titulo_Receber_Novo_Detalhe_Boleto, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_VisualizaClick),
               ORLEX_HANDLER(B_EnviaClick), ORLEX_HANDLER(rdgValorDocumentoClick))

TF_Titulo_Receber_Novo_Detalhe_Boleto *F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;

namespace {

const QString AvisoDataBase =
    QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.");
const QString AvisoJustificativa = QStringLiteral(
    "ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
const QString AvisoJustificativaEnvio = QStringLiteral(
    "ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
// Raised by B_EnviaClick when the title's remittance type is PM, PA or PB. B_VisualizaClick does
// not use it: there the same types are issued by EmitePlugBoleto.
const QString RotaApi =
    QStringLiteral("O registro de boletos pela API ainda não está disponível nesta versão.");

// One row per open title with a collection parameter of type "P" for its account (the
// correspondent account when it has one) and species: the boleto data the registration API
// client maps to its request. "account" (CT) is the title's own account, else its bank's
// default account (CD); CO is the title's own account alone, CC its correspondent account.
// VALOR by OPCAO_VALOR: 0 the title's value, 1 its open value (today, or DATA_BASE for a title
// of another index), 2 its value updated at DATA_BASE, which is then also the due date.
const QStringList TextoParametrosPlugBoleto = {
    QStringLiteral("SELECT /*PRG# 9070*/ T.*,"),
    QStringLiteral("       ROUND(T.VALOR * NVL(T.DESCONTO, 0) / 100, 2) VALOR_DESCONTO,"),
    QStringLiteral("       TO_CHAR(T.DATA_VENCIMENTO, 'DDD') ||"),
    QStringLiteral("       SUBSTR(TO_CHAR(T.DATA_VENCIMENTO, 'YYYY'), 4, 1) VENCIMENTO_JULIANO,"),
    QStringLiteral("       T.CODIGO_CEDENTE || T.DIGITO_CEDENTE CODIGO_CEDENTE_FORMATADO"),
    QStringLiteral("  FROM (SELECT DISTINCT TR.SEQUENCIAL_TITULO_RECEBER, TR.DATA_EMISSAO,"),
    QStringLiteral("               NVL(DECODE(B.NUMERO_DOCUMENTO_BOLETO,"),
    QStringLiteral("                          'P', TO_CHAR(PE.NUMERO_PEDIDO),"),
    QStringLiteral("                          'N', TO_CHAR(NS.NOTA_SAIDA),"),
    QStringLiteral("                          TR.NUMERO_TITULO), TR.NUMERO_TITULO) NUMERO_TITULO,"),
    QStringLiteral("               TR.NUMERO_TITULO_BANCO,"),
    QStringLiteral("               CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE"),
    QStringLiteral("                    WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN "
                   "TR.DATA_VENCIMENTO_ORIGINAL"),
    QStringLiteral("                    ELSE TR.DATA_VENCIMENTO END DATA_VENCIMENTO,"),
    QStringLiteral("               TO_CHAR(CASE WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O'"),
    QStringLiteral("                            THEN TR.DATA_VENCIMENTO_ORIGINAL"),
    QStringLiteral(
        "                            ELSE TR.DATA_VENCIMENTO END, 'DDMMYY') DATA_VENCIMENTO_HSBC,"),
    QStringLiteral("               NVL(CASE WHEN :OPCAO_VALOR = 0 THEN TR.VALOR"),
    QStringLiteral("                        WHEN :OPCAO_VALOR = 1"),
    QStringLiteral("                        THEN ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("),
    QStringLiteral("                               TR.SEQUENCIAL_TITULO_RECEBER,"),
    QStringLiteral("                               CASE WHEN NVL(TR.CODIGO_INDICE, 1) = 1"),
    QStringLiteral("                                    THEN TRUNC(SYSDATE) ELSE :DATA_BASE END)"),
    QStringLiteral("                        WHEN :OPCAO_VALOR = 2"),
    QStringLiteral("                        THEN ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO("),
    QStringLiteral("                               TR.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)"),
    QStringLiteral("                   END, 0) VALOR,"),
    QStringLiteral("               TR.DESCONTO, TR.DATA_DESCONTO, TR.MORA_DIARIA,"),
    QStringLiteral("               TR.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL,"),
    QStringLiteral("               C.RAZAO_SOCIAL,"),
    QStringLiteral(
        "               REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', '') CNPJ_CLIENTE,"),
    QStringLiteral("               C.ENDERECO || ' ' || C.NUMERO || ' - ' || C.BAIRRO "
                   "ENDERECO_BAIRRO_CLIENTE,"),
    QStringLiteral("               'CEP: ' || C.CEP_COBRANCA || ' - ' || NVL(CIC.DESCRICAO, "
                   "C.CIDADE_COBRANCA)"),
    QStringLiteral("                 CEP_CIDADE_CLIENTE,"),
    QStringLiteral("               CASE WHEN TRIM(EC.CEP) IS NOT NULL"),
    QStringLiteral("                    THEN EC.CEP || ' ' || EC.CIDADE || ' ' || EC.UF"),
    QStringLiteral("                    ELSE EM.CEP || ' ' || EM.CIDADE || ' ' || EM.UF"),
    QStringLiteral("               END COMPLEMENTO_CEDENTE,"),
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
    QStringLiteral("               C.TIPO_PESSOA TIPO_INSCRICAO,"),
    QStringLiteral("               C.RAZAO_SOCIAL NOME_CLIENTE,"),
    QStringLiteral("               TR.CODIGO_CLIENTE || '/' || PE.CODIGO_REPRESENTANTE"),
    QStringLiteral("                 CODIGO_CLIENTE_REPRESENTANTE,"),
    QStringLiteral("               CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL"),
    QStringLiteral("                    THEN NVL(UFC.UF, NVL(CIC.UF, C.UF_COBRANCA))"),
    QStringLiteral("                    ELSE NVL(UFP.UF, NVL(CIP.UF, C.UF)) END UF,"),
    QStringLiteral("               TR.CODIGO_EMPRESA, EM.CGC CNPJ, EM.RAZAO_SOCIAL NOME_EMPRESA,"),
    QStringLiteral("               PE.CODIGO_REPRESENTANTE, TR.CODIGO_CLIENTE,"),
    QStringLiteral("               CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL"),
    QStringLiteral("                    THEN NVL(CIC.DESCRICAO, C.CIDADE_COBRANCA)"),
    QStringLiteral("                    ELSE NVL(CIP.DESCRICAO, C.CIDADE) END CIDADE,"),
    QStringLiteral("               E.VALOR_MINIMO VALOR_MINIMO_BOLETO,"),
    QStringLiteral(
        "               NVL(E.NAO_EMITE_BOLETO_FATURAMENTO, 0) NAO_EMITE_BOLETO_FATURAMENTO,"),
    QStringLiteral("               E.TAXA_ADICIONAL,"),
    QStringLiteral("               ' ' INSTRUCAO, ' ' OBSERVACAO_ESPECIE,"),
    QStringLiteral(
        "               CASE WHEN C.UTILIZA_MORA_DIARIA = 1 THEN C.PERCENTUAL_MORA_DIARIA"),
    QStringLiteral("                    ELSE E.PERCENTUAL_MORA_DIARIA END / 100 MORA,"),
    QStringLiteral("               LPAD(TO_CHAR(TR.CODIGO_BANCO), 3, '0') CODIGO_BANCO,"),
    QStringLiteral("               CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL"),
    QStringLiteral("                    THEN BCC.LOCAL_PAGAMENTO ELSE B.LOCAL_PAGAMENTO"),
    QStringLiteral("               END LOCAL_PAGAMENTO,"),
    QStringLiteral(
        "               E.CODIGO_CARTEIRA CARTEIRA, CA.CARTEIRA_IMPRESSAO, CA.ESPECIE_BOLETO,"),
    QStringLiteral("               CT.NOME NOME_CEDENTE, CT.IMPRIME_ENDERECO_CEDENTE,"),
    QStringLiteral("               CASE WHEN CT.IMPRIME_ENDERECO_CEDENTE = 1"),
    QStringLiteral(
        "                    THEN CT.ENDERECO || ',' || CT.NUMERO || ' - ' || CT.BAIRRO ||"),
    QStringLiteral(
        "                         ' - ' || CT.CIDADE || ' - ' || CT.UF || ' - CEP: ' || CT.CEP"),
    QStringLiteral("                    WHEN TRIM(EC.ENDERECO) IS NOT NULL"),
    QStringLiteral("                    THEN EC.ENDERECO || ', ' || EC.NUMERO || ' ' || EC.BAIRRO"),
    QStringLiteral("                    ELSE EM.ENDERECO || ', ' || EM.NUMERO || ' ' || EM.BAIRRO"),
    QStringLiteral("               END ENDERECO_CEDENTE,"),
    QStringLiteral("               CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL"),
    QStringLiteral(
        "                    THEN CC.IMPRIME_SACADOR_AVALISTA ELSE CT.IMPRIME_SACADOR_AVALISTA"),
    QStringLiteral("               END IMPRIME_SACADOR_AVALISTA,"),
    QStringLiteral("               CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL"),
    QStringLiteral("                    THEN CC.SACADOR_AVALISTA ELSE CT.SACADOR_AVALISTA"),
    QStringLiteral("               END SACADOR_AVALISTA,"),
    QStringLiteral("               CT.USO_BANCO_COBRANCA, CT.IMPRIME_DIGITO_VERIFICADOR,"),
    QStringLiteral("               CT.NOSSO_NUMERO_REGRA_PADRAO, CT.ACEITE_COBRANCA,"),
    QStringLiteral("               CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B'"),
    QStringLiteral("                    THEN B.CODIGO_EMPRESA_BANCO ELSE CT.CODIGO_CEDENTE"),
    QStringLiteral("               END CODIGO_CEDENTE,"),
    QStringLiteral("               CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B'"),
    QStringLiteral("                    THEN B.DIGITO_EMPRESA_BANCO ELSE CT.DIGITO_CEDENTE"),
    QStringLiteral("               END DIGITO_CEDENTE,"),
    QStringLiteral("               CT.CODIGO_EMPRESA_BANCO, CT.IDENTIFICACAO_EMPRESA_COBRANCA,"),
    QStringLiteral("               CT.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT,"),
    QStringLiteral("               CT.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,"),
    QStringLiteral("               CT.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT,"),
    QStringLiteral("               CT.ID_TIPO_CONTA TIPO_CONTA,"),
    QStringLiteral(
        "               NVL(CD.TIPO_IMPRESSAO_PLUGBOLETO, 0) TIPO_IMPRESSAO_PLUGBOLETO,"),
    QStringLiteral("               E.MULTA,"),
    QStringLiteral("               NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA,"),
    QStringLiteral("               TR.SEQ_CONTA_CORRESPONDENTE, TR.BANCO_CORRESPONDENTE,"),
    QStringLiteral("               IC.COMPLEMENTO,"),
    QStringLiteral("               'Brasil' SacadoEnderecoPais,"),
    QStringLiteral("               TR.ID_INTEGRACAO_PLUGBOLETO,"),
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
    QStringLiteral(
        "                        ON ICO.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA"),
    QStringLiteral(
        "                     WHERE IT.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER"),
    QStringLiteral("                       AND ICO.CAMPO_MODIFICACAO = 'A'"),
    QStringLiteral("                       AND ICO.TIPO_COMPLEMENTO = 'N'"),
    QStringLiteral(
        "                       AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.INSTRUCAO_BANCO IB"),
    QStringLiteral("                                        WHERE IB.CODIGO_INSTRUCAO_COBRANCA ="),
    QStringLiteral("                                              ICO.CODIGO_INSTRUCAO_COBRANCA"),
    QStringLiteral(
        "                                          AND IB.CODIGO_BANCO = TR.CODIGO_BANCO"),
    QStringLiteral("                                          AND IB.NAO_ENVIAR = 1)), 0) "
                   "DESCONTO_ABATIMENTO,"),
    QStringLiteral("               NVL(E.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO,"),
    QStringLiteral("               NVL(E.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA,"),
    QStringLiteral("               CASE WHEN TR.CODIGO_BANCO = 756 THEN '001'"),
    QStringLiteral("                    ELSE ORLEX_FIN.PARCELA(TR.SEQUENCIAL_TITULO_RECEBER)"),
    QStringLiteral("               END PARCELA,"),
    QStringLiteral("               NVL(CA.TIPO_COBRANCA, 0) TIPO_COBRANCA_CARTEIRA,"),
    QStringLiteral("               CT.UTILIZA_COBREBEMX,"),
    QStringLiteral("               E.ID_ESPECIE_COBRANCA,"),
    QStringLiteral("               EM.EMAIL_FINANCEIRO,"),
    QStringLiteral("               NVL(CT.CIP, '000') CIP,"),
    QStringLiteral("               NVL(DECODE(B.NUMERO_DOCUMENTO_BOLETO,"),
    QStringLiteral("                          'P', (SELECT TO_CHAR(MIN(PD.NUMERO_PEDIDO))"),
    QStringLiteral(
        "                                  FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER RD"),
    QStringLiteral("                                  JOIN ORLEX_VEN.PEDIDO PD"),
    QStringLiteral(
        "                                    ON PD.SEQUENCIAL_PEDIDO = RD.SEQUENCIAL_PEDIDO"),
    QStringLiteral("                                 WHERE RD.SEQUENCIAL_TITULO_RECEBER ="),
    QStringLiteral("                                       TR.SEQUENCIAL_TITULO_RECEBER),"),
    QStringLiteral("                          'N', (SELECT TO_CHAR(MIN(ND.NOTA_SAIDA))"),
    QStringLiteral(
        "                                  FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER RD"),
    QStringLiteral("                                  JOIN ORLEX_MAT.NOTA_SAIDA ND"),
    QStringLiteral("                                    ON ND.SEQUENCIAL_NOTA_SAIDA = "
                   "RD.SEQUENCIAL_NOTA_SAIDA"),
    QStringLiteral("                                 WHERE RD.SEQUENCIAL_TITULO_RECEBER ="),
    QStringLiteral("                                       TR.SEQUENCIAL_TITULO_RECEBER),"),
    QStringLiteral(
        "                          TR.NUMERO_TITULO), TR.NUMERO_TITULO) NUMERO_DOCUMENTO,"),
    QStringLiteral("               ROUND(TR.VALOR * NVL(TR.MULTA, 0) / 100, 2) VALOR_MULTA,"),
    QStringLiteral("               CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL"),
    QStringLiteral("                    THEN NVL(CC.BOLETO_RESPONSABILIDADE, 'B')"),
    QStringLiteral("                    ELSE NVL(CT.BOLETO_RESPONSABILIDADE, 'B')"),
    QStringLiteral("               END BOLETO_RESPONSABILIDADE,"),
    QStringLiteral("               CA.DIAS_PROTESTO,"),
    QStringLiteral("               CA.CODIGO_PROTESTO codigo_protesto,"),
    QStringLiteral("               CO.CODIGO_CONVENIO_PAGAMENTO,"),
    QStringLiteral("               CT.LINHA_DIGITAVEL_RECIB_PAGADOR,"),
    QStringLiteral("               'true' hibrido,"),
    QStringLiteral("               (SELECT MAX(H.HOMOLOGADO) FROM ORLEX_FIN.HOMOLOGACAO_BOLETO H"),
    QStringLiteral("                 WHERE H.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA"),
    QStringLiteral("                   AND H.SEQUENCIAL_CONTA_CORRENTE ="),
    QStringLiteral(
        "                       NVL(TR.SEQ_CONTA_CORRESPONDENTE, TR.SEQUENCIAL_CONTA_CORRENTE))"),
    QStringLiteral("                 conta_homologada,"),
    QStringLiteral(
        "               PC.CERTIFICADO_BOLETO_VENCIMENTO certificado_boleto_vencimento,"),
    QStringLiteral(
        "               PC.CERTIFICADO_BOLETO_DIAS_AVISO certificado_boleto_dias_aviso,"),
    QStringLiteral("               TR.MULTA TituloValorMultaTaxa,"),
    QStringLiteral("               CASE WHEN NVL(TR.MULTA, 0) = 0 THEN 0"),
    QStringLiteral(
        "                    WHEN (SELECT MAX(CF.CALCULO_MULTA) FROM ORLEX.CONFIG_ORLEX CF)"),
    QStringLiteral("                         = 'METODO_A' THEN 2"),
    QStringLiteral("                    ELSE 1 END TituloCodigoMulta,"),
    QStringLiteral("               CASE WHEN NVL(TR.MULTA, 0) = 0 THEN NULL"),
    QStringLiteral("                    ELSE TR.DATA_VENCIMENTO END TituloDataMulta,"),
    QStringLiteral(
        "               CASE WHEN CA.ESPECIE_BOLETO = 'DM' THEN 1 ELSE 99 END TituloDocEspecie,"),
    QStringLiteral("               TR.MORA_DIARIA TituloValorJuros,"),
    QStringLiteral("               CASE WHEN NVL(TR.MORA_DIARIA, 0) = 0 THEN NULL ELSE 1 END "
                   "TituloCodigoJuros,"),
    QStringLiteral("               CASE WHEN NVL(TR.MORA_DIARIA, 0) = 0 THEN NULL"),
    QStringLiteral("                    ELSE TR.DATA_VENCIMENTO END TituloDataJuros"),
    QStringLiteral("          FROM ORLEX_FIN.TITULO_RECEBER TR"),
    QStringLiteral("          JOIN ORLEX_FIN.ESPECIE_COBRANCA E"),
    QStringLiteral("            ON E.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA"),
    QStringLiteral("          JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = TR.CODIGO_CLIENTE"),
    QStringLiteral("          JOIN ORLEX_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = TR.CODIGO_EMPRESA"),
    QStringLiteral("          JOIN ORLEX_FIN.PARAMETROS_COBRANCA PC"),
    QStringLiteral("            ON PC.SEQUENCIAL_CONTA_CORRENTE ="),
    QStringLiteral("               NVL(TR.SEQ_CONTA_CORRESPONDENTE, TR.SEQUENCIAL_CONTA_CORRENTE)"),
    QStringLiteral("           AND PC.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA"),
    QStringLiteral("           AND PC.TIPO_COBRANCA_CONTA = 'P'"),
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
    QStringLiteral("          LEFT JOIN ORLEX_FIN.AGENCIA ACC ON ACC.SEQUENCIAL_AGENCIA = "
                   "CC.SEQUENCIAL_AGENCIA"),
    QStringLiteral(
        "          LEFT JOIN ORLEX_FIN.BANCO BCC ON BCC.CODIGO_BANCO = ACC.CODIGO_BANCO"),
    QStringLiteral(
        "          LEFT JOIN ORLEX_FIS.EMPRESA EC ON EC.CODIGO_EMPRESA = CO.CODIGO_EMPRESA"),
    QStringLiteral(
        "          LEFT JOIN ORLEX_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = E.CODIGO_CARTEIRA"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.INSTRUCAO_CLIENTE IC ON IC.CODIGO_CLIENTE = "
                   "C.CODIGO_CLIENTE"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CEP CEPP ON CEPP.CEP = ORLEX.SO_NUMERO(C.CEP)"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CIDADE CIP ON CIP.CODIGO = CEPP.CODIGO_CIDADE"),
    QStringLiteral(
        "          LEFT JOIN ORLEX_FIN.CEP CEPC ON CEPC.CEP = ORLEX.SO_NUMERO(C.CEP_COBRANCA)"),
    QStringLiteral("          LEFT JOIN ORLEX_FIN.CIDADE CIC ON CIC.CODIGO = CEPC.CODIGO_CIDADE"),
    QStringLiteral("          LEFT JOIN ORLEX_MAT.ESTADO UFP ON UFP.UF = CIP.UF"),
    QStringLiteral("          LEFT JOIN ORLEX_MAT.ESTADO UFC ON UFC.UF = CIC.UF"),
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
    QStringLiteral("         WHERE TR.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER"),
    QStringLiteral("           AND TR.DATA_BAIXA IS NULL) T"),
};

} // namespace

namespace orlex::receivables {

// The caller must bind OPCAO_VALOR, DATA_BASE and TITULO_RECEBER before opening this query. A
// settled title gives no row. VENCIMENTO_JULIANO is the day of the year followed by the last digit
// of the year: 10 February 2025 gives 041 and 5, so 0415. VALOR_DESCONTO is a percentage of the
// chosen VALOR: 5 on 1000 gives 50.
const QStringList &TextoParametrosBoletoApi()
{
    // DESCONTO_ABATIMENTO in this text adds up the numeric complements of the title's
    // instructions, with type S subtracted: 12 and an S of 3 give 9. A complement that is not a
    // plain number counts as 0, and instructions marked NAO_ENVIAR for the title's bank are left
    // out. The list is a namespace-scope object, so the function must not be called from another
    // source file's static initialiser, where the list may not be built yet.
    return TextoParametrosPlugBoleto;
}

// Reads the note printed for the bank. The account's own note replaces the bank's when the account
// has UTILIZA_OBSERVACAO_BOLETO = 1, even if that note is empty. The account is outer joined, so
// an unknown account, such as the 0 bound when there is no title data, still returns the bank's
// note.
const QStringList &TextoObsBancoBoletoApi()
{
    static const QStringList texto = {
        QStringLiteral("SELECT /*PRG# 9070*/"),
        QStringLiteral("       CASE WHEN C.UTILIZA_OBSERVACAO_BOLETO = 1"),
        QStringLiteral("            THEN C.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO"),
        QStringLiteral("       END OBSERVACAO_BOLETO"),
        QStringLiteral("  FROM ORLEX_FIN.BANCO B"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE C"),
        QStringLiteral("    ON C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral(" WHERE B.CODIGO_BANCO = :BANCO")};
    return texto;
}

// Identifies the title for the print request to the API client. Unlike the parameter query it does
// not filter on DATA_BAIXA, and its VALOR is the title's stored value whatever value option was
// chosen. The CNPJ is that of the company owning the collection account, the correspondent account
// coming before the title's own, and may be null because both joins are outer.
const QStringList &TextoSolicitaBoletoApi()
{
    static const QStringList texto = {
        QStringLiteral("SELECT /*PRG# 9070*/ T.SEQUENCIAL_TITULO_RECEBER, T.VALOR,"),
        QStringLiteral("       T.ID_INTEGRACAO_PLUGBOLETO, E.CGC CNPJ,"),
        QStringLiteral("       (SELECT MAX(H.HOMOLOGADO) FROM ORLEX_FIN.HOMOLOGACAO_BOLETO H"),
        QStringLiteral("         WHERE H.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
        QStringLiteral("           AND H.SEQUENCIAL_CONTA_CORRENTE ="),
        QStringLiteral(
            "               NVL(T.SEQ_CONTA_CORRESPONDENTE, T.SEQUENCIAL_CONTA_CORRENTE))"),
        QStringLiteral("         conta_homologada"),
        QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE C"),
        QStringLiteral("    ON C.SEQUENCIAL_CONTA_CORRENTE ="),
        QStringLiteral("       NVL(T.SEQ_CONTA_CORRESPONDENTE, T.SEQUENCIAL_CONTA_CORRENTE)"),
        QStringLiteral("  LEFT JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER")};
    return texto;
}

} // namespace orlex::receivables

// Creates the three queries and hangs their parameter binding on BeforeOpen. Closing and reopening
// a query is therefore enough to make it follow the dialog's current title, value option and base
// date; no caller binds parameters by hand. The handlers capture this form, so the queries must
// not be opened after it is gone.
TF_Titulo_Receber_Novo_Detalhe_Boleto::TF_Titulo_Receber_Novo_Detalhe_Boleto(TComponent *owner)
    : TF_Print_Form5(owner)
{
    Q_ParametrosPlugBoleto =
        orlex::frame::NovaConsulta(this, QStringLiteral("Q_ParametrosPlugBoleto"),
                                   orlex::receivables::TextoParametrosBoletoApi());
    Q_ParametrosPlugBoleto->BeforeOpen = [this](TDataSet *) {
        // The radio group's position is itself the OPCAO_VALOR code tested in the SQL: 0, 1 or 2.
        // Reordering the items on the form would change which value goes on the boleto.
        Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("OPCAO_VALOR"))
            ->SetAsInteger(rdgValorDocumento->ItemIndex());
        TParam *base = Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("DATA_BASE"));
        base->SetAsDate(0);
        // An empty date field goes to the query as null, not as day 0, which would be a real date
        // to the SQL. A filled one loses its time of day, so DATA_BASE is a whole day both as due
        // date and as the date for the value calculations.
        if (edtDataBase->IsEmpty())
            base->Clear();
        else
            base->SetAsDate(std::floor(edtDataBase->Date()));
        Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("TITULO_RECEBER"))
            ->SetAsFloat(SequencialTitulo);
    };
    Q_Obs_Banco = orlex::frame::NovaConsulta(this, QStringLiteral("Q_Obs_Banco"),
                                             orlex::receivables::TextoObsBancoBoletoApi());
    Q_Obs_Banco->BeforeOpen = [this](TDataSet *) {
        // This handler depends on the parameter query's current row, so that query has to be
        // opened first. If it is closed or empty, both parameters become 0 instead of the field
        // reads failing.
        const bool dados = Q_ParametrosPlugBoleto->Active() && !Q_ParametrosPlugBoleto->IsEmpty();
        // CODIGO_BANCO comes from the SQL as text padded to three digits, while the parameter is a
        // number: "033" becomes 33. Text that does not convert, including an empty one from a
        // title with no bank, becomes 0.
        Q_Obs_Banco->ParamByName(QStringLiteral("BANCO"))
            ->SetAsFloat(dados ? StrToFloatDef(Q_ParametrosPlugBoleto
                                                   ->FieldByName(QStringLiteral("CODIGO_BANCO"))
                                                   ->AsString(),
                                               0)
                               : 0);
        // This field holds the title's own account or, failing that, the bank's default one. A
        // correspondent account plays no part in choosing the note.
        Q_Obs_Banco->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
            ->SetAsFloat(dados ? Q_ParametrosPlugBoleto
                                     ->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))
                                     ->AsFloat()
                               : 0);
    };
    Q_SolicitaPlugBoleto = orlex::frame::NovaConsulta(this, QStringLiteral("Q_SolicitaPlugBoleto"),
                                                      orlex::receivables::TextoSolicitaBoletoApi());
    Q_SolicitaPlugBoleto->BeforeOpen = [this](TDataSet *) {
        // Binds the title alone; the value option and base date do not affect the print request.
        Q_SolicitaPlugBoleto->ParamByName(QStringLiteral("TITULO_RECEBER"))
            ->SetAsFloat(SequencialTitulo);
    };
}

TF_Titulo_Receber_Novo_Detalhe_Boleto::~TF_Titulo_Receber_Novo_Detalhe_Boleto()
{
    // The global may already point to a newer dialog, since FormCreate overwrites it. Clearing it
    // without this test would make the newer instance unreachable through the global when an older
    // one is destroyed.
    if (F_Titulo_Receber_Novo_Detalhe_Boleto == this)
        F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
}

// Climbs the owner chain from the direct owner and returns the nearest title detail. The result is
// null when the dialog was created under some other component, so callers test it before use. The
// owner handed to EmiteBoleto thus decides whether the detail is refreshed and told of
// homologation divergences.
TF_Titulo_Receber_Novo_Detalhe *TF_Titulo_Receber_Novo_Detalhe_Boleto::Detalhe() const
{
    for (TComponent *c = Owner(); c; c = c->Owner())
        if (auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(c))
            return d;
    return nullptr;
}

// Prefers the list that the detail itself points to, because that list need not be among this
// dialog's owners. Without a detail, or when the detail has no list, it searches the owner chain
// for one. Null means that the dialog works without a list, and B_VisualizaClick then skips
// handing over its choices.
TF_Titulo_Receber_Novo *TF_Titulo_Receber_Novo_Detalhe_Boleto::Lista() const
{
    if (TF_Titulo_Receber_Novo_Detalhe *d = Detalhe(); d && d->Lista)
        return d->Lista;
    for (TComponent *c = Owner(); c; c = c->Owner())
        if (auto *l = dynamic_cast<TF_Titulo_Receber_Novo *>(c))
            return l;
    return nullptr;
}

// Creates the engine on the first call and keeps it in FMotor for the dialog's lifetime, so what
// one call sets on it, such as the batch flag, is still there for the next. The concrete engine
// comes from a registered factory, which keeps this form independent of the printing code. With no
// factory registered it throws and FMotor stays empty, so a later call tries again.
IMotorBoleto &TF_Titulo_Receber_Novo_Detalhe_Boleto::Motor()
{
    if (!FMotor) {
        const orlex::banking::TCriaMotorBoleto &cria = orlex::banking::MotorBoletoRegistrado();
        if (!cria)
            throw Exception(QStringLiteral("O motor de impressão de boletos não está disponível."));
        FMotor = cria();
    }
    return *FMotor;
}

// Sets the starting state of a new dialog. The parameter query must already exist, because its SQL
// is copied here. The batch flag is cleared too, which is why EmiteBoleto assigns it after Create
// and not before.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormCreate(TObject *Sender)
{
    TF_Print_Form5::FormCreate(Sender);
    F_Titulo_Receber_Novo_Detalhe_Boleto = this;
    NovoBoletoGerado = false;
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (TF_Titulo_Receber_Novo_Detalhe *d = Detalhe())
        d->vMostrouTelaImpressaoBoleto = false;
    // Keeps the parameter query's text as first built, so that RestauraSQLPlugBoleto can go back
    // to it if the text is altered while the dialog lives.
    FSQLPlugBoleto = Q_ParametrosPlugBoleto->SQL()->Text();
}

// Puts the original SQL back and reopens the query, leaving it open on its first row. Reopening
// runs BeforeOpen again, so it also serves as a refresh after the title's row has changed in the
// database. An empty saved text means that FormCreate has not stored one, and the current SQL then
// stays in place.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::RestauraSQLPlugBoleto()
{
    Q_ParametrosPlugBoleto->Close();
    if (!FSQLPlugBoleto.isEmpty())
        Q_ParametrosPlugBoleto->SQL()->SetText(FSQLPlugBoleto);
    Q_ParametrosPlugBoleto->Open();
}

// Closes before opening, so that a query still open from an earlier click does not keep the old
// title, option or date. The parameter query comes first because the bank note query takes its
// bank and account from that row. The final restore opens the parameter query once more, so
// callers find it on its first row with its original text.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::AbreDadosPlugBoleto()
{
    Q_ParametrosPlugBoleto->Close();
    Q_ParametrosPlugBoleto->Open();
    Q_Obs_Banco->Close();
    Q_Obs_Banco->Open();
    Q_SolicitaPlugBoleto->Close();
    Q_SolicitaPlugBoleto->Open();
    RestauraSQLPlugBoleto();
}

// Asks the database package to give the title its bank number. This is a best effort: without the
// database connection, or when the procedure fails, it returns normally and the caller learns
// nothing. A caller that needs to know must read the title again, as EmitePlugBoleto does. An
// EAbort still passes through.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::GeraNossoNumero(double sequencialTitulo)
{
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    if (!banco)
        return;
    try {
        // The savepoint confines a failure to this call: work already open in the same transaction
        // survives, and the procedure's partial changes do not. Leaving the block before Keep
        // counts as failure.
        TSavepointGuard trabalho(banco, QStringLiteral("orlex_nosso_numero"));
        auto bloco = orlex::frame::NovaConsulta(
            {QStringLiteral("BEGIN"),
             QStringLiteral("  ORLEX_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO("
                            "p_sequencial_titulo_receber => :p_sequencial_titulo_receber);"),
             QStringLiteral("END;")});
        // Title keys travel through the form as doubles. Rounding, where a plain cast would
        // truncate, protects a key such as 1234 held as 1233.9999999. The parameter is an int, so
        // the key must fit in one.
        bloco->ParamByName(QStringLiteral("p_sequencial_titulo_receber"))
            ->SetAsInteger(int(std::llround(sequencialTitulo)));
        bloco->ExecSQL();
        trabalho.Keep();
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &) {
        // Undone by the guard; the issue goes on without a new nosso número.
    }
}

// Issues the boleto through the registration API: load the data, make sure there is a bank number,
// register, ask for the print, then show or print the result. The order matters, since each step
// reads what the one before it stored. NovoBoletoGerado is not touched, so another click on this
// route runs the whole sequence again. Errors are left to B_VisualizaClick, which shows or records
// them.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::EmitePlugBoleto(bool visualiza)
{
    AbreDadosPlugBoleto();
    const orlex::banking::TCriaRegistroBoletoApi &cria =
        orlex::banking::RegistroBoletoApiRegistrado();
    if (!cria)
        throw Exception(QStringLiteral("O cliente de registro de boletos não está disponível."));
    std::unique_ptr<IRegistroBoletoApi> cliente = cria();
    // No row means that the title is settled or has no type P collection parameter for its account
    // and species. That skips just the numbering; the client calls below still run with the empty
    // query.
    if (!Q_ParametrosPlugBoleto->IsEmpty()) {
        const QString nossoNumero =
            Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))
                ->AsString()
                .trimmed();
        // A lone dot counts as no number, just like a blank. The test looks at the first row
        // alone, but the numbering below covers every row returned.
        if (nossoNumero.isEmpty() || nossoNumero == u".") {
            // The keys are gathered before any number is generated, so the scan of the query is
            // over when the procedure starts changing titles.
            QVector<double> titulos;
            for (Q_ParametrosPlugBoleto->First(); !Q_ParametrosPlugBoleto->Eof();
                 Q_ParametrosPlugBoleto->Next())
                titulos.append(
                    Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                        ->AsFloat());
            for (double t : titulos)
                GeraNossoNumero(t);
            // Rereads the row so that the client registers the number just generated and not the
            // blank one loaded earlier. It also brings the cursor back to the first row, as the
            // scan above left it at the end.
            RestauraSQLPlugBoleto();
        }
    }
    cliente->IncluiBoletosPlugBoleto(*Q_ParametrosPlugBoleto, *Q_Obs_Banco);
    // This query was opened before the registration, so its ID_INTEGRACAO_PLUGBOLETO may be out of
    // date by now. Reopening it gives the print request the value currently stored.
    Q_SolicitaPlugBoleto->Close();
    Q_SolicitaPlugBoleto->Open();
    cliente->ImprimeBoletoPlugBoleto(*Q_SolicitaPlugBoleto, QStringLiteral("FINANCEIRO"),
                                     QStringLiteral("TITULOS_RECEBER"), mmJustificativa->Text());
    // The detail's boleto query is reread so that the new boleto appears behind the dialog. It is
    // skipped when the detail is absent, not showing or without that query.
    if (TF_Titulo_Receber_Novo_Detalhe *d = Detalhe();
        d && d->Showing() && d->qryTituloReceberBoleto) {
        d->qryTituloReceberBoleto->Close();
        d->qryTituloReceberBoleto->Open();
    }
    Motor().ImprimeBoletoGerado(SequencialTitulo, visualiza);
}

// The server's current day with the time removed, so that it compares equal to the other whole-day
// dates: 45000.75 becomes 45000. Using the server's date keeps a wrong workstation clock out of
// the base date rules.
TDateTime TF_Titulo_Receber_Novo_Detalhe_Boleto::HojeServidor() const
{
    return std::floor(PegaDataServidor());
}

// Must run before the dialog is shown, because FormShow and the queries' BeforeOpen handlers read
// SequencialTitulo. Entry 10 of the in-clause is cleared before the insert, so that the field and
// the clause refer to the same title.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::setSequencialTitulo(double vSequencialTitulo)
{
    SequencialTitulo = vSequencialTitulo;
    LimpaClausulaIn(10);
    InsereClausulaIn(10, vSequencialTitulo);
}

// The argument works the other way round from what it suggests: true empties the date and locks
// the value choice, false fills in today and unlocks both. Either way the choice returns to option
// 0, the title's own value. The true branch leaves the date's ReadOnly as it was, so a caller
// wanting it locked must set that itself.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::habilitaOpcaoValorDocumento(bool habilitar)
{
    if (habilitar) {
        edtDataBase->SetText(QString());
        edtDataBase->SetColor(clBtnFace);
        edtDataBase->SetTabStop(false);
    } else {
        edtDataBase->SetDate(HojeServidor());
        edtDataBase->SetReadOnly(false);
        edtDataBase->SetColor(clWindow);
        edtDataBase->SetTabStop(true);
    }
    rdgValorDocumento->SetItemIndex(0);
    rdgValorDocumento->SetEnabled(!habilitar);
}

// Here true does mean editable, hence the negation in the first call. Setting ReadOnly afterwards
// completes the locked case, which that call leaves open. ConfereEntradas later takes a read-only
// date as the sign that the inputs are locked and need no check.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::HabilitaDesabilitaComponentes(bool habilitar)
{
    habilitaOpcaoValorDocumento(!habilitar);
    edtDataBase->SetReadOnly(!habilitar);
    mmJustificativa->SetEnabled(habilitar);
    mmJustificativa->SetColor(habilitar ? clWindow : clBtnFace);
}

// The base date of an editable date starts at today; a locked value choice keeps its empty
// date. The e-mail button shows when the company sends boletos by e-mail.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormShow(TObject *)
{
    if (rdgValorDocumento->Enabled() && !edtDataBase->ReadOnly())
        edtDataBase->SetDate(HojeServidor());
    // The justification and value option start afresh at each showing, so text typed for one title
    // is not carried over to another.
    mmJustificativa->SetText(QString());
    rdgValorDocumento->SetItemIndex(0);
    auto parametros = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT P.ENVIAR_EMAIL_BOLETO FROM ORLEX_FIN.PARAMETROS P"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    parametros->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        ->SetAsFloat(SequencialTitulo);
    parametros->Open();
    // A title that is not found, or whose company has no parameter row, counts as not sending by
    // e-mail.
    const bool envia =
        !parametros->IsEmpty() &&
        parametros->FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO"))->AsInteger() == 1;
    B_Envia->SetEnabled(envia);
    B_Envia->SetVisible(envia);
    // Closes the gap left by a hidden button by placing the visible ones side by side from the
    // left edge of B_Visualiza. With that edge at 10 and buttons 80 wide, a hidden B_Envia gives
    // 10, 90 and 170 for the other three. The e-mail button's visibility must be settled before
    // this loop.
    int x = B_Visualiza->Left();
    for (TSpeedButton *b : {B_Visualiza, B_Imprime, B_Envia, B_Sair}) {
        if (!b->Visible())
            continue;
        b->SetLeft(x);
        x += b->Width();
    }
}

// Returns the code that selects the issuing route. An API agreement on the title's species wins
// over whatever the account says and gives PB. Otherwise it is the TIPO_REMESSA of the title's own
// account; the correspondent and the bank's default account are not consulted. An empty result,
// for an unknown title or one without an account, sends the caller down the print engine route.
QString TF_Titulo_Receber_Novo_Detalhe_Boleto::TipoRemessaTitulo(double sequencialTitulo)
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT E.ID_CONVENIO_PLUGBOLETO, C.TIPO_REMESSA,"),
         QStringLiteral("       T.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA E"),
         QStringLiteral("    ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE C"),
         QStringLiteral("    ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(sequencialTitulo);
    q->Open();
    if (q->IsEmpty())
        return QString();
    if (!q->FieldByName(QStringLiteral("ID_CONVENIO_PLUGBOLETO"))->IsNull())
        return QStringLiteral("PB");
    if (q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->IsNull())
        return QString();
    // Trimmed because callers compare the code exactly, and a padded "PM " would miss the API
    // route.
    return q->FieldByName(QStringLiteral("TIPO_REMESSA"))->AsString().trimmed();
}

// Falls back on the current due date when the title has no original one. A missing title gives 0,
// which lies before any present day, so the callers treat it as overdue and take today as the
// earliest base date.
TDateTime TF_Titulo_Receber_Novo_Detalhe_Boleto::VencimentoOriginal() const
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT NVL(DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO) VENCIMENTO"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(SequencialTitulo);
    q->Open();
    return q->IsEmpty() ? 0
                        : std::floor(q->FieldByName(QStringLiteral("VENCIMENTO"))->AsDateTime());
}

// A warning of the inputs: shown and the click ended silently, or in batch mode the click
// just stops.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::Recusa(const QString &mensagem, TMsgDlgType tipo)
{
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    // Abort leaves by a silent exception, so the code after a call to this method runs in batch
    // mode alone. That is why ConfereEntradas still returns false after each refusal.
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        Abort();
}

// Checks the base date first and then the justification, stopping at the first refusal. Nine
// characters are refused and ten pass. In batch mode a refusal comes back as false; otherwise it
// leaves by Abort. The caller supplies the justification text because the two buttons use
// different ones.
bool TF_Titulo_Receber_Novo_Detalhe_Boleto::ConfereEntradas(bool sempre,
                                                            const QString &avisoJustificativa)
{
    // With the date locked neither input can be asked of the user, so the justification goes
    // unchecked as well. B_EnviaClick passes sempre as true and so requires both in any case.
    if (!sempre && edtDataBase->ReadOnly())
        return true;
    if (edtDataBase->IsEmpty() || edtDataBase->Date() <= 0) {
        Recusa(AvisoDataBase, mtWarning);
        return false;
    }
    // The memo's text as typed: spaces and line breaks count.
    if (mmJustificativa->Text().size() < 10) {
        Recusa(avisoJustificativa, mtWarning);
        return false;
    }
    return true;
}

// With the updated value, the base date may not fall before today for an overdue title, nor
// before its first due date (VENCIMENTO_ORIGINAL) for one not yet due.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ValidaDataBase()
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const TDateTime hoje = HojeServidor();
    const TDateTime vencimento = VencimentoOriginal();
    const TDateTime base = std::floor(edtDataBase->Date());
    // With today 10 March, a title due on 1 March refuses 9 March and accepts 10 March, while one
    // due on 20 March refuses 15 March and accepts 20 March. A title due today takes the second
    // branch, with today as its earliest date. The exceptions are raised inside B_VisualizaClick's
    // try, which shows or records them.
    if (vencimento < hoje) {
        if (base < hoje)
            throw Exception(QStringLiteral("A Data Base não pode ser menor que a data corrente!"));
    } else if (base < vencimento) {
        throw Exception(QStringLiteral("A Data Base não pode ser menor que a data de vencimento!"));
    }
}

// Choosing the updated value proposes the earliest base date that ValidaDataBase accepts: today
// for an overdue title, otherwise its original due date. Any date typed before is replaced. Going
// back to another option leaves the date as it stands.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::rdgValorDocumentoClick(TObject *)
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const TDateTime hoje = HojeServidor();
    const TDateTime vencimento = VencimentoOriginal();
    edtDataBase->SetDate(vencimento < hoje ? hoje : vencimento);
}

// "&Visualiza" and "&Imprime": the boleto issued through the route of the title's remittance
// type; a boleto already generated in this showing is only opened or printed again.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_VisualizaClick(TObject *Sender)
{
    const bool lote = ImpressaoBoletoPelaTelaTituloReceber;
    const bool visualiza = Sender == B_Visualiza;
    IMotorBoleto &motor = Motor();
    motor.SetImpressaoBoletoPelaTelaTituloReceber(lote);
    // A batch run must issue its own boleto, so a result left from an earlier click may not turn
    // this one into a mere reprint.
    if (lote)
        NovoBoletoGerado = false;
    if (!ConfereEntradas(false, AvisoJustificativa))
        return;
    // Hands the user's answers to the list window before anything is issued, so they are there
    // even if the issue then fails. An empty date is handed over as 0.
    if (TF_Titulo_Receber_Novo *lista = Lista()) {
        lista->ImprimeVisualiza = QStringLiteral("V");
        lista->ImpressaoBoletoDataBase = edtDataBase->IsEmpty() ? 0 : edtDataBase->Date();
        lista->ImpressaoBoletoJustificativa = mmJustificativa->Text();
        lista->ImpressaoBoletoValorDocumento = rdgValorDocumento->ItemIndex();
    }
    motor.SetImprimir(0);
    TF_Titulo_Receber_Novo_Detalhe *detalhe = Detalhe();
    try {
        ValidaDataBase();
        const QString tipo = TipoRemessaTitulo(SequencialTitulo);
        // The API types are tested before NovoBoletoGerado, so the shortcut of reopening an
        // existing boleto belongs to the print engine route alone.
        if (tipo == u"PM" || tipo == u"PA" || tipo == u"PB") {
            EmitePlugBoleto(visualiza);
        } else if (NovoBoletoGerado) {
            motor.ImprimeBoletoGerado(SequencialTitulo, visualiza);
        } else {
            // The engine's answer is stored directly: true makes the next click reopen this boleto
            // and lets B_EnviaClick e-mail it without generating another, false leaves the next
            // click to generate again.
            NovoBoletoGerado = motor.GerarBoleto(
                QStringLiteral("M"), visualiza ? QStringLiteral("V") : QStringLiteral("I"),
                rdgValorDocumento->ItemIndex(),
                edtDataBase->IsEmpty() ? 0 : std::floor(edtDataBase->Date()),
                mmJustificativa->Text(), true, true, false, false);
        }
        // Once either route has finished without an exception the value option is locked, so what
        // the dialog displays stays in step with what was issued.
        rdgValorDocumento->SetEnabled(false);
        if (lote) {
            // The detail must receive the engine's divergence result before the dialog closes,
            // since the engine belongs to this dialog. The two batch error paths below do the
            // same.
            if (detalhe)
                detalhe->vErroHomologacao = motor.DivergenciaHomologacao();
            Close();
        }
    } catch (const EAbort &) {
        // EAbort has its own handler ahead of the general one, so that a silent stop is not shown
        // or recorded as an error. In batch mode the dialog also closes before the exception goes
        // on, otherwise it would stay open waiting for a user.
        if (lote) {
            if (detalhe)
                detalhe->vErroHomologacao = motor.DivergenciaHomologacao();
            Close();
        }
        throw;
    } catch (const Exception &e) {
        if (!lote) {
            MessageDlg(e.Message(), mtError, {mbOK}, 0);
            // Ends the click silently once the message has been shown. The EAbort raised here is
            // not caught by the handler above, as handlers of the same try do not see each other's
            // exceptions.
            Abort();
        }
        if (detalhe)
            detalhe->vErroHomologacao = motor.DivergenciaHomologacao();
        // In batch mode the error is recorded against the title without a message box, and the
        // click ends normally instead of rethrowing. One failing title therefore does not stop the
        // caller with an exception.
        RegistraInconsistencia(e.Message(), SequencialTitulo);
        Close();
    }
}

// "&Envia": the boleto generated in this showing e-mailed, else one generated first and then
// e-mailed.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_EnviaClick(TObject *)
{
    if (!B_Envia->Enabled())
        return;
    IMotorBoleto &motor = Motor();
    // The boleto already exists, so the inputs and the route are not checked again; all that is
    // left is to create the e-mail notification.
    if (NovoBoletoGerado) {
        if (motor.GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
            MessageDlg(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"),
                       mtInformation, {mbOK}, 0);
        else
            MessageDlg(QStringLiteral("Não foi possível gerar a notificação. Verifique se o email "
                                      "do destinatário para o tipo Financeiro está preenchido!"),
                       mtError, {mbOK}, 0);
        return;
    }
    const bool lote = ImpressaoBoletoPelaTelaTituloReceber;
    // The batch flag is lowered during the check so that Recusa ends the click by Abort. In batch
    // mode it would return instead, and the ignored result would let the issue go on with bad
    // inputs. Both the normal and the exception path put the flag back.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    try {
        ConfereEntradas(true, AvisoJustificativaEnvio);
    } catch (...) {
        ImpressaoBoletoPelaTelaTituloReceber = lote;
        throw;
    }
    ImpressaoBoletoPelaTelaTituloReceber = lote;
    try {
        const QString tipo = TipoRemessaTitulo(SequencialTitulo);
        if (tipo == u"PM" || tipo == u"PA" || tipo == u"PB")
            throw Exception(RotaApi);
        NovoBoletoGerado = motor.GerarBoleto(
            QStringLiteral("M"), QStringLiteral("N"), rdgValorDocumento->ItemIndex(),
            std::floor(edtDataBase->Date()), mmJustificativa->Text(), true, true, false, false);
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        Abort();
    }
    // The engine can decline without an exception. There is then no boleto to send, and the click
    // ends with no further message from here.
    if (!NovoBoletoGerado)
        return;
    rdgValorDocumento->SetEnabled(false);
    if (motor.GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
        MessageDlg(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"),
                   mtInformation, {mbOK}, 0);
    else
        MessageDlg(QStringLiteral("Falha ao gerar Notificação de Envio de E-mail."), mtError,
                   {mbOK}, 0);
}

// Shows the dialog for one title and blocks until it closes. Title, unlocked inputs and batch flag
// are set before ShowModal, because FormShow already uses the first two. The unique_ptr destroys
// the dialog on return, even after an exception, so callers must keep no pointer to it.
bool TF_Titulo_Receber_Novo_Detalhe_Boleto::EmiteBoleto(TComponent *owner, double sequencialTitulo,
                                                        bool lote)
{
    std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(
        TF_Titulo_Receber_Novo_Detalhe_Boleto::Create(owner));
    dialogo->setSequencialTitulo(sequencialTitulo);
    dialogo->habilitaOpcaoValorDocumento(false);
    dialogo->ImpressaoBoletoPelaTelaTituloReceber = lote;
    dialogo->ShowModal();
    // Read while the dialog still exists. On the API route NovoBoletoGerado is not set, so a
    // boleto issued there does not change the flag.
    return dialogo->getNovoBoletoGerado();
}
