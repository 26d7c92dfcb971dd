// The customer register's window: its data sets, creation, the after-open masks, the show
// sequence, data change, tab change and destruction; the read-only opening of the customer
// history. Personal data and addresses: U_Entidade2_Cliente_Dados.cpp; defaults, checks, save
// and close: U_Entidade2_Cliente_Grava.cpp; the other tabs: one unit per group.
#include "partners/U_Entidade2_Cliente.h"

#include "frame/U_Funcoes.h"
#include "partners/ClienteInterface.h"
#include "partners/NovosComponentes.h"
#include "partners/U_CEP.h"
#include "partners/U_Entidade2.h"
#include "partners/U_Historico_Entidade.h"
#include "partners/U_SEFAZ.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ScopeGuards.h"

#include <memory>

// clang-format off
ORLEX_HANDLERS(TF_Entidade2_Cliente,
    // ==== The window, personal data, addresses, the credit-limit panel and the save ====
    ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormCloseQuery),
    ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(B_GravaClick),
    ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(B_SolicitarCreditoClick),
    ORLEX_HANDLER(PageControl1Change), ORLEX_HANDLER(sbPesquisaRegiaoClick),
    ORLEX_HANDLER(dbeRegiaoVendaExit), ORLEX_HANDLER(sbPesquisaSituacaoClick),
    ORLEX_HANDLER(DBESITUACAOExit), ORLEX_HANDLER(b_SetorClick), ORLEX_HANDLER(DBEdit19Exit),
    ORLEX_HANDLER(btnRotaClick), ORLEX_HANDLER(edtRotaExit), ORLEX_HANDLER(b_JanelaEntregaClick),
    ORLEX_HANDLER(dbeJanelaEntregaExit), ORLEX_HANDLER(b_tipo_cadastroClick),
    ORLEX_HANDLER(DBEdit20Exit), ORLEX_HANDLER(CodigoKeyDown),
    ORLEX_HANDLER(TipoEnteCloseUp), ORLEX_HANDLER(dbeCEPExit),
    ORLEX_HANDLER(dbeCEPKeyDown), ORLEX_HANDLER(sbPesquisaCEPClick),
    ORLEX_HANDLER(btnPesquisaCEPCobrancaClick), ORLEX_HANDLER(CoordenadaKeyPress),
    ORLEX_HANDLER(btnMapsCobrancaClick), ORLEX_HANDLER(btnMapsPrincipalClick),
    // ==== (a) delivery places, network, Suframa, ECF, CND, observations ====
    ORLEX_HANDLER(SpeedButton2Click), ORLEX_HANDLER(SpeedButton4Click),
    ORLEX_HANDLER(SpeedButton5Click), ORLEX_HANDLER(grd_LocalEntregaDblClick),
    ORLEX_HANDLER(grd_LocalEntregaCellClick), ORLEX_HANDLER(popLocalEntregaAdicionaClick),
    ORLEX_HANDLER(popLocalEntregaModificaClick), ORLEX_HANDLER(popLocalEntregaExcluiClick),
    ORLEX_HANDLER(SuframaClick), ORLEX_HANDLER(cbExportarParaModuloPDVClick),
    ORLEX_HANDLER(btnIncluirCNDClick), ORLEX_HANDLER(btnAlterarCNDClick),
    ORLEX_HANDLER(btnExcluiCNDClick), ORLEX_HANDLER(grdCNDDblClick),
    // ==== end (a) ====
    // ==== (b) preferences, species, instructions, due days, freight, credit ====
    ORLEX_HANDLER(b_tipo_tabelaClick), ORLEX_HANDLER(DBETIPOTABExit),
    ORLEX_HANDLER(b_cad_tipo_tabelaClick), ORLEX_HANDLER(b_TipoFaturamentoClick),
    ORLEX_HANDLER(dbeTipoFaturamentoExit), ORLEX_HANDLER(btnArquivoExportarFaturamentoClick),
    ORLEX_HANDLER(edtArquivoExportarFaturamentoExit), ORLEX_HANDLER(Btn_LayoutEtiquetaClick),
    ORLEX_HANDLER(DBE_LayoutEtiquetaExit), ORLEX_HANDLER(b_formaAnaliseCreditoClick),
    ORLEX_HANDLER(DBEditFormaAnaliseCreditoExit), ORLEX_HANDLER(btn_LayoutExpedicaoClick),
    ORLEX_HANDLER(DBEdit_LayoutExpedicaoExit), ORLEX_HANDLER(PreferenciaKeyDown),
    ORLEX_HANDLER(DBCHK_enviaemailClick), ORLEX_HANDLER(DBCkB_Calcula_Icmsst_AntecipadoClick),
    ORLEX_HANDLER(EspecieClick), ORLEX_HANDLER(MenuEspecieClick), ORLEX_HANDLER(DBGrid7DblClick),
    ORLEX_HANDLER(DBGrid7TitleClick), ORLEX_HANDLER(InstrucaoClick),
    ORLEX_HANDLER(MenuInstrucaoClick), ORLEX_HANDLER(DBGrid6DblClick),
    ORLEX_HANDLER(DBGrid6TitleClick), ORLEX_HANDLER(chkDiasFixosClick),
    ORLEX_HANDLER(rdgTipoMesClick), ORLEX_HANDLER(edtDiasPermitidosKeyPress),
    ORLEX_HANDLER(DiaSemanaClick), ORLEX_HANDLER(B_AdicionaLimiteClick),
    ORLEX_HANDLER(B_ExcluiLimiteClick), ORLEX_HANDLER(B_ModificaLimiteClick),
    ORLEX_HANDLER(B_AdicionaDocumentoClick), ORLEX_HANDLER(B_RegistrarDocumentoClick),
    ORLEX_HANDLER(B_ExcluiDocumentoClick),
    // ==== end (b) ====
    // ==== (c) occurrences, blocks, agents, lines, labels, categories, prices, CNAE ====
    ORLEX_HANDLER(OcorrenciaClick), ORLEX_HANDLER(btnAbrirAnexoClick),
    ORLEX_HANDLER(DBGrid8DblClick), ORLEX_HANDLER(MenuDaListaClick),
    ORLEX_HANDLER(ListaTitleClick), ORLEX_HANDLER(btnAdicionaAgenteClick),
    ORLEX_HANDLER(btnModificaAgenteClick), ORLEX_HANDLER(btnExcluiAgenteClick),
    ORLEX_HANDLER(btnDetalhesAgenteClick), ORLEX_HANDLER(DBGrid1DblClick),
    ORLEX_HANDLER(btnAdicionaLinhaClick), ORLEX_HANDLER(btnModificaLinhaClick),
    ORLEX_HANDLER(btnExcluiLinhaClick), ORLEX_HANDLER(btnAdicionaCategoriaClick),
    ORLEX_HANDLER(btnModificaCategoriaClick), ORLEX_HANDLER(btnExcluiCategoriaClick),
    ORLEX_HANDLER(btnAdicionaEtiquetaClick), ORLEX_HANDLER(btnExcluiEtiquetaClick),
    ORLEX_HANDLER(btnAdicionaTabelaPrecoClick), ORLEX_HANDLER(btnExcluiTabelaPrecoClick),
    ORLEX_HANDLER(btnAdicionaCNAEClick), ORLEX_HANDLER(btnExcluiCNAEClick),
    // ==== end (c) ====
    // ==== (d) accounting and commercial information ====
    ORLEX_HANDLER(ContabilidadeKeyDown), ORLEX_HANDLER(sbPesquisaContaContabilClick),
    ORLEX_HANDLER(DBEdit2Exit), ORLEX_HANDLER(SpeedButton21Click),
    ORLEX_HANDLER(SpeedButton22Click), ORLEX_HANDLER(DBGrid15ColEnter),
    ORLEX_HANDLER(DBGrid15KeyDown), ORLEX_HANDLER(SpeedButton23Click),
    ORLEX_HANDLER(SpeedButton19Click), ORLEX_HANDLER(Sb_ExcluiContaCategoriaClick),
    ORLEX_HANDLER(SpB_ContaSinteticaClick), ORLEX_HANDLER(Edt_ContaSinteticaExit),
    ORLEX_HANDLER(SpB_ConfirmaContaAnaliticaClick), ORLEX_HANDLER(btnTipoClienteClick),
    ORLEX_HANDLER(edtTipoClienteExit), ORLEX_HANDLER(btnTamanhoClick),
    ORLEX_HANDLER(edtTamanhoExit), ORLEX_HANDLER(btnTipoAtendimentoClick),
    ORLEX_HANDLER(edtTipoAtendimentoExit), ORLEX_HANDLER(btnMetragemClick),
    ORLEX_HANDLER(edtMetragemExit), ORLEX_HANDLER(btnFuncionariosClick),
    ORLEX_HANDLER(edtFuncionariosExit), ORLEX_HANDLER(btnPublicoClick),
    ORLEX_HANDLER(edtPublicoExit), ORLEX_HANDLER(btnNivelClick), ORLEX_HANDLER(edtNivelExit),
    // ==== end (d) ====
    // ==== (e) information, sections, families, properties, dependants, contacts, owners ====
    ORLEX_HANDLER(B_Adiciona_Info_EspecificasClick), ORLEX_HANDLER(B_modifica_Info_EspecificasClick),
    ORLEX_HANDLER(B_Exclui_Info_EspecificasClick), ORLEX_HANDLER(b_add_secaoClick),
    ORLEX_HANDLER(b_del_secaoClick), ORLEX_HANDLER(DBGrid17KeyDown),
    ORLEX_HANDLER(DBGrid17ColEnter), ORLEX_HANDLER(sbInsFamiliaGrupoClick),
    ORLEX_HANDLER(sbEditFamiliaGrupoClick), ORLEX_HANDLER(sbDelFamiliaGrupoClick),
    ORLEX_HANDLER(dbgGrupoClienteDblClick), ORLEX_HANDLER(b_add_propriedadeClick),
    ORLEX_HANDLER(b_mod_propriedadeClick), ORLEX_HANDLER(b_exclui_propriedadeClick),
    ORLEX_HANDLER(b_adiciona_dependenteClick), ORLEX_HANDLER(b_modifica_dependenteClick),
    ORLEX_HANDLER(b_exclui_dependenteClick), ORLEX_HANDLER(SpeedButton27Click),
    ORLEX_HANDLER(SpeedButton28Click), ORLEX_HANDLER(SpeedButton29Click),
    ORLEX_HANDLER(DBGrid16KeyDown), ORLEX_HANDLER(B_ADICIONA2Click),
    ORLEX_HANDLER(B_MODIFICA2Click), ORLEX_HANDLER(B_EXCLUI2Click),
    ORLEX_HANDLER(B_AnexarArquivoClick), ORLEX_HANDLER(ListaDblClick),
    ORLEX_HANDLER(MenuListaPopup), ORLEX_HANDLER(MenuListaClick),
    ORLEX_HANDLER(DBGrid9GetCellColors),
    // ==== end (e) ====
)
// clang-format on

TF_Entidade2_Cliente *F_Entidade2_Cliente = nullptr;

using namespace orlex::partners;

namespace cliente_janela {

// The columns the customer's update writes, in its order. PONTO_REFERENCIA_COBRANCA, the
// billing reference point the "Endereços" tab edits, is written with them, so that what the
// user types there is kept.
const char *const ColunasGravadas[] = {"SEQUENCIAL_MODELO_ROTULO",
                                       "SEQUENCIAL_REGIAO_VENDA",
                                       "SEQUENCIAL_SITUACAO_CLIENTE",
                                       "CODIGO_CONTA_CONTABIL",
                                       "RAZAO_SOCIAL",
                                       "NOME_FANTAZIA",
                                       "ENDERECO",
                                       "NUMERO",
                                       "BAIRRO",
                                       "CGC",
                                       "INSCRICAO_ESTADUAL",
                                       "E_MAIL",
                                       "FONE",
                                       "FAX",
                                       "CEP_COBRANCA",
                                       "CIDADE",
                                       "CIDADE_COBRANCA",
                                       "CAIXA_POSTAL",
                                       "ENDERECO_COBRANCA",
                                       "NUMERO_COBRANCA",
                                       "BAIRRO_COBRANCA",
                                       "UF_COBRANCA",
                                       "CEP",
                                       "E_MAIL_COBRANCA",
                                       "FONE_COBRANCA",
                                       "FAX_COBRANCA",
                                       "CAIXA_POSTAL_COBRANCA",
                                       "TIPO_PESSOA",
                                       "UF",
                                       "SUFRAMA",
                                       "CGC_MATRIZ",
                                       "SEQUENCIAL_TIPO_CLIENTE",
                                       "CONTATO",
                                       "CARGO_CONTATO",
                                       "TIPO_TROCA",
                                       "SEQUENCIAL_TABELA_PRECO",
                                       "OBSERVACAO",
                                       "PONTO_REFERENCIA",
                                       "CODIGO_CIDADE",
                                       "CODIGO_CIDADE_COBRANCA",
                                       "QUEBRA_NOTA_ITENS",
                                       "QUEBRA_NOTA_LINHA",
                                       "ESPECIE_PAGAMENTO",
                                       "ID_SETOR_ENTREGA",
                                       "QUANTIDADE_DIAS_BLOQUEIO",
                                       "BLOQUEIO_AUTOMATICO",
                                       "TOTAL_ITENS_QUEBRA",
                                       "INCLUIR_TAXA_ADICIONAL",
                                       "PERCENTUAL_MORA_DIARIA",
                                       "ID_TIPO_TABELA",
                                       "ORIGEM",
                                       "ID_TIPO_CADASTRO",
                                       "INSCRICAO_MUNICIPAL",
                                       "CNPJ_COBRANCA",
                                       "PERMITIR_DESCONTO_ESPECIAL",
                                       "ID_TIPO_FATURAMENTO",
                                       "REGIME_RICMS_DECRETO_49113",
                                       "INCLUIR_TELEMARKETING",
                                       "DATA_VALIDADE_SUFRAMA",
                                       "BENEFICIO_PIS_COFINS",
                                       "ALIQUOTA_PIS",
                                       "ALIQUOTA_COFINS",
                                       "CODIGO_EAN",
                                       "UTILIZA_PARAMETRO_EXPORTACAO",
                                       "HORARIO_ENTREGA",
                                       "OBS_PIS_COFINS_BENEFICIO",
                                       "ISENTA_PEPS",
                                       "SEQUENCIA_ENTREGA",
                                       "CONSUMIDOR_FINAL",
                                       "LIMITE_DATA_PRODUCAO",
                                       "ISENTO_SUBSTITUICAO_TRIBUTARIA",
                                       "ORGAO_PUBLICO",
                                       "DESCONTO_VENDA_ECF",
                                       "EXPORTAR_MODULO_PDV",
                                       "ID_ARQUIVO_FATURAMENTO",
                                       "ID_CIDADE_REGIAO",
                                       "ID_CLIENTE_TAMANHO",
                                       "ID_TIPO_ATENDIMENTO",
                                       "ID_CLIENTE_METRAGEM",
                                       "ID_CLIENTE_FUNCIONARIOS",
                                       "BANDEJADO",
                                       "ID_PUBLICO_VENDAS",
                                       "ID_CANAL_VENDAS",
                                       "ID_CLIENTE_NIVEIS",
                                       "EXIGE_INF_PEDIDO_COMPRA_XML",
                                       "LATITUDE",
                                       "LONGITUDE",
                                       "LATITUDE_COBRANCA",
                                       "LONGITUDE_COBRANCA",
                                       "PERMITE_EXPEDIR_PROD_VENCIDO",
                                       "COBRAR_FRETE_VENDA",
                                       "CODIGO_MODALIDADE_FRETE",
                                       "LAYOUT_ETQ_CLIENTE_EXPEDICAO",
                                       "FORMA_ANALISE_CREDITO",
                                       "HORARIO_RECEBIMENTO",
                                       "CALCULA_ICMSST_ANTECIPADO",
                                       "LIMINAR_EXCLUIR_ICMS_BASE_PIS",
                                       "ENVIAR_ARQUIVO_EXPEDICAO_EMAIL",
                                       "ID_LAYOUT_ARQUIVO_EXP_REC",
                                       "DIAS_VENCIMENTO_PERMITIDOS",
                                       "UTILIZA_DIAS_FIXOS_VENCIMENTO",
                                       "TIPO_DIAS_PERMITIDOS",
                                       "DIAS_SEMANA_PERMITIDOS",
                                       "MOTIVO_ICMSST_ANTECIPADO",
                                       "IMPRIMIR_PESO_PADRAO_DANFE",
                                       "ID_JANELA_ENTREGA",
                                       "TPENTEGOV",
                                       "REDUTOR_TPENTE",
                                       "TIPO_OPER_TPENTE",
                                       "PONTO_REFERENCIA_COBRANCA"};
// Written only when the customer is inserted.
const char *const ColunasDaInclusao[] = {
    "CODIGO_CLIENTE",     "ID_ENTIDADE",        "COMPRA_SEG_HORARIO",
    "COMPRA_TER_HORARIO", "COMPRA_QUA_HORARIO", "COMPRA_QUI_HORARIO",
    "COMPRA_SEX_HORARIO", "COMPRA_SAB_HORARIO", "LIMITE_CREDITO_SOLICITADO",
    "STATUS_COMPRA"};

// The bound value of a column in the update: three flags are written as 0 when null, and the
// state registration of a new customer as '0'.
QString Valor(const char *coluna, bool inclusao)
{
    // Column names in the two lists are plain ASCII literals, so the Latin-1 view compares and
    // joins without conversion trouble. The comparison below is exact and case-sensitive, so a
    // column spelled differently in ColunasGravadas falls through to a plain parameter and loses
    // its null handling.
    const QString nome = QLatin1String(coluna);
    // These three flags are wrapped for both the insert and the update. TPENTEGOV, for example,
    // gives "NVL(:TPENTEGOV, 0)", so a row whose check box or list was left untouched stores 0 and
    // not null.
    if (nome == u"IMPRIMIR_PESO_PADRAO_DANFE" || nome == u"TPENTEGOV" || nome == u"REDUTOR_TPENTE")
        return QStringLiteral("NVL(:%1, 0)").arg(nome);
    // The insert alone gets this default; an update binds the field as it is, so a registration
    // cleared later is stored as null. Oracle treats an empty string as null, so a registration
    // left blank on a new customer becomes '0' as well.
    if (inclusao && nome == u"INSCRICAO_ESTADUAL")
        return QStringLiteral("NVL(:INSCRICAO_ESTADUAL, '0')");
    // The remaining columns are bound by a parameter of their own name, for example CEP to ":CEP".
    // TUpdateSQL fills a parameter from the data set's field of the same name, so a column added
    // to the lists must also come out of SqlCliente.
    return u':' + nome;
}

// Builds the update text from ColunasGravadas, one "COLUMN = value" pair per entry. The insert
// reads the same list, so a column added there is written by both statements. Columns in
// ColunasDaInclusao are absent here, which means that a later edit of CODIGO_CLIENTE, ID_ENTIDADE
// or the purchase times does not reach the table through this statement.
QString Modificacao()
{
    QStringList pares;
    for (const char *c : ColunasGravadas)
        pares << QLatin1String(c) + QStringLiteral(" = ") + Valor(c, false);
    // By TUpdateSQL's convention the OLD_ prefix binds the value the field had when the row was
    // read, not what it holds now. The row is found by ID_ENTIDADE alone, so the statement relies
    // on an entity having a single customer row.
    return QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.CLIENTE SET ") +
           pares.join(QStringLiteral(", ")) +
           QStringLiteral("\n WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
}

// Builds the insert text from both lists. Names and values grow in two parallel lists, so each
// name must be added together with its value: Oracle matches them by position, and one entry
// missing on either side would shift all that follow.
QString Inclusao()
{
    QStringList colunas, valores;
    for (const char *c : ColunasGravadas) {
        colunas << QLatin1String(c);
        // Passing true turns on the default for the state registration, which the update leaves
        // out.
        valores << Valor(c, true);
    }
    // The insert-only columns go after the shared ones and are bound directly, without Valor, so a
    // null in LIMITE_CREDITO_SOLICITADO or STATUS_COMPRA is sent as null. A name must not stand in
    // both lists, since Oracle rejects an insert that names a column twice.
    for (const char *c : ColunasDaInclusao) {
        colunas << QLatin1String(c);
        valores << u':' + QLatin1String(c);
    }
    return QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIN.CLIENTE (") +
           colunas.join(QStringLiteral(", ")) + QStringLiteral(")\nVALUES (") +
           valores.join(QStringLiteral(", ")) + u')';
}

// The customer of the entity with the names and states of what it points to; the credit-limit
// request is the one CLIENTE.ID_LIMITE_SOLICITACAO names, among the entity's customers'
// requests reduced to the highest key per customer, value and situation.
const char *const SqlCliente =
    "SELECT /*PRG#4358*/ V.*,\n"
    "       CC.CONTA, CC.DESCRICAO DESCRICAO_CONTA,\n"
    "       TC.CODIGO CODIGO_TIPO_CADASTRO, TC.DESCRICAO DESCRICAO_TIPO_CADASTRO,\n"
    "       TF.DESCRICAO DESCRICAO_TIPO_FATURAMENTO,\n"
    "       TP.DESCRICAO DESCRICAO_TABELA_PRECO, TP.NUMERO_TABELA,\n"
    "       C.LIMITE_CREDITO_SOLICITADO, C.ID_LIMITE_SOLICITACAO,\n"
    "       C.LAYOUT_ETQ_CLIENTE_EXPEDICAO, C.FORMA_ANALISE_CREDITO, C.ID_JANELA_ENTREGA,\n"
    "       LS.VALOR_SOLICITADO, LS.SITUACAO,\n"
    "       DECODE(LS.SITUACAO, 'A', 'Aprovado', 'P', 'Pendente', 'E', 'Em Avaliação',\n"
    "              'C', 'Recusada') INFO_SITUACAO,\n"
    "       AF.DESCRICAO DESCRICAO_ARQUIVO_FATURAMENTO,\n"
    "       LE.DESCRICAO LAYOUT_ETQ_CLIENTE_DESCRICAO,\n"
    "       TA.DESCRICAO DESC_FORMA_ANALISE_CREDITO,\n"
    "       CASE WHEN NVL(V.LIMITE_CREDITO, 0) = 0 AND NVL(LS.VALOR_SOLICITADO, 0) = 0\n"
    "            THEN LS.VALOR_SOLICITADO\n"
    "            WHEN V.LIMITE_CREDITO > 0 THEN V.LIMITE_CREDITO\n"
    "            WHEN LS.VALOR_SOLICITADO > 0 AND NVL(V.LIMITE_CREDITO, 0) = 0\n"
    "            THEN LS.VALOR_SOLICITADO\n"
    "            ELSE NVL(LS.VALOR_SOLICITADO, 0) END LIMITE_CREDITO_AJUSTADO,\n"
    "       LA.DESCRICAO DESCRICAO_LAYOUT,\n"
    "       E.IGNORAR_CONSULTA_SEFAZ,\n"
    "       JE.DESCRICAO DESCRICAO_JANELA_ENTREGA\n"
    "  FROM ORLEX_FIN.V_CLIENTE V\n"
    "  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE\n"
    "  JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = V.ID_ENTIDADE\n"
    "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = "
    "V.CODIGO_CONTA_CONTABIL\n"
    "  LEFT JOIN ORLEX_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = V.ID_TIPO_CADASTRO\n"
    "  LEFT JOIN ORLEX_VEN.TIPO_FATURAMENTO TF ON TF.ID_TIPO_FATURAMENTO = V.ID_TIPO_FATURAMENTO\n"
    "  LEFT JOIN ORLEX_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = "
    "V.SEQUENCIAL_TABELA_PRECO\n"
    "  LEFT JOIN (SELECT MAX(L.ID_LIMITE_SOLICITACAO) ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE,\n"
    "                    L.VALOR_SOLICITADO, L.SITUACAO\n"
    "               FROM ORLEX_FIN.LIMITE_SOLICITACAO L\n"
    "              WHERE L.CODIGO_CLIENTE IN (SELECT X.CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE X\n"
    "                                          WHERE X.ID_ENTIDADE = :ID_ENTIDADE)\n"
    "              GROUP BY L.CODIGO_CLIENTE, L.VALOR_SOLICITADO, L.SITUACAO) LS\n"
    "         ON LS.ID_LIMITE_SOLICITACAO = C.ID_LIMITE_SOLICITACAO\n"
    "  LEFT JOIN ORLEX_VEN.ARQUIVO_FATURAMENTO AF ON AF.ID_ARQUIVO_FATURAMENTO = "
    "V.ID_ARQUIVO_FATURAMENTO\n"
    "  LEFT JOIN ORLEX_VEN.LAYOUT_EXP LE ON LE.ID_LAYOUT_EXP = C.LAYOUT_ETQ_CLIENTE_EXPEDICAO\n"
    "  LEFT JOIN ORLEX_FIN.TIPO_ANALISE_CREDITO TA ON TA.ID_TIPO_ANALISE_CREDITO = "
    "C.FORMA_ANALISE_CREDITO\n"
    "  LEFT JOIN ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC LA ON LA.ID_LAYOUT_ARQUIVO_EXP_REC = "
    "V.ID_LAYOUT_ARQUIVO_EXP_REC\n"
    "  LEFT JOIN ORLEX_VEN.JANELA_ENTREGA JE ON JE.ID_JANELA_ENTREGA = C.ID_JANELA_ENTREGA\n"
    " WHERE V.ID_ENTIDADE = :ID_ENTIDADE\n"
    " ORDER BY V.RAZAO_SOCIAL";

// The customer history's read-only opening, behind the declared interface.
class TConsultaCliente final : public IConsultaCliente {
public:
    // The object holds no data of its own; everything a viewing needs lives in locals of the
    // method. That is why one shared instance, registered at the end of this unit, can serve
    // repeated calls.
    void ConsultaCliente(TComponent *dono, double idEntidade) override;
};

} // namespace cliente_janela

// ---- Creation ---------------------------------------------------------------------------

TF_Entidade2_Cliente::TF_Entidade2_Cliente(TComponent *owner) : TF_DetailGrid2(owner)
{
    // The data sets are made in the constructor because FormCreate already binds and opens
    // qryCliente, and its handlers must be attached before that first opening.
    CriaConsultas();
}

// Creates the queries, update statements and data sources and attaches the events, but opens none
// of them. FormCreate opens qryCliente, FormShow opens the permission, sales-parameter and
// government lists. FormDestroy does not delete these objects; they are created with this form as
// their first argument.
void TF_Entidade2_Cliente::CriaConsultas()
{
    // The select also derives LIMITE_CREDITO_AJUSTADO, the figure shown as limit. With a limit of
    // 500 it is 500, whatever was requested. With no limit and a request of 300 it is 300. With
    // neither, it is the requested value as stored, so null stays null and is not turned into 0.
    qryCliente = NovaQuery(this, "qryCliente", QString::fromUtf8(cliente_janela::SqlCliente));
    // The type is fixed before the first opening, so the parameter is a number even while no value
    // has been set; FormCreate later fills it with SetAsFloat.
    qryCliente->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
    // The insert and update texts are generated from the shared column lists, while the delete is
    // written out by hand. Both update and delete find the row by the entity's old key, so
    // changing how a customer is identified means changing them together.
    upd_Cliente = NovaAtualizacao(
        this, "upd_Cliente", qryCliente, cliente_janela::Inclusao(), cliente_janela::Modificacao(),
        QStringLiteral(
            "DELETE /*PRG#4358*/ FROM ORLEX_FIN.CLIENTE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"));
    dsCliente = NovaFonte(this, "dsCliente", qryCliente);
    // AfterOpen has to be in place before the first Open, because the document masks and number
    // formats are put on the fields there and nowhere in FormCreate. The other handlers reach the
    // defaults, the checks and the error handling of the save.
    qryCliente->AfterOpen = [this](TDataSet *d) { qryClienteAfterOpen(d); };
    qryCliente->AfterInsert = [this](TDataSet *d) { qryClienteAfterInsert(d); };
    qryCliente->BeforePost = [this](TDataSet *d) { qryClienteBeforePost(d); };
    qryCliente->OnUpdateError = [this](TDataSet *d, EDatabaseError &e, TUpdateKind k,
                                       TUpdateAction &a) { qryClienteUpdateError(d, e, k, a); };
    // The data source reports changes as soon as qryCliente opens, so dsClienteDataChange and its
    // MudancaDados step can run before FormShow has. The groups must therefore cope with that step
    // at this early point.
    dsCliente->OnDataChange = [this](TObject *s, TField *f) { dsClienteDataChange(s, f); };

    // The inner join needs a permission row for the company and the current database user. Without
    // one the result is empty, even when the company has credit control switched on, and FormShow
    // then hides the limit panel and keeps the request button disabled. That is why IsEmpty is
    // tested before a field is read.
    Q_ValidaPanel = NovaQuery(
        this, "Q_ValidaPanel",
        QStringLiteral("SELECT /*PRG#4358*/ P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO"
                       "  FROM ORLEX_VEN.PARAMETROS P"
                       "  JOIN ORLEX_VEN.PERMISSAO_ANALISE_CREDITO AC"
                       "    ON AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND AC.USUARIO = USER"
                       " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // Each flag is wrapped in NVL, so a company row with unset parameters reads as 0. If the
    // company has no parameter row at all the result is empty, which NVL cannot cover.
    Q_ParametrosVenda = NovaQuery(
        this, "Q_ParametrosVenda",
        QStringLiteral("SELECT /*PRG#4358*/"
                       " NVL(OBRIG_INF_ADIC_PRE_CADASTRO, 0) OBRIG_INF_ADIC_PRE_CADASTRO,"
                       " NVL(TABELA_PRECO_DESCENTRALIZADA, 0) TABELA_PRECO_DESCENTRALIZADA,"
                       " NVL(OBRIGA_INF_HORARIO_RECEBIMENTO, 0) OBRIGA_INF_HORARIO_RECEBIMENTO"
                       "  FROM ORLEX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // The three optional criteria are stored as null when they do not apply, and the select turns
    // those into 0. The caller has to bind 0 for "not given": a null parameter makes the
    // comparison unknown and finds nothing. BANDEJADO has no such conversion and must match a
    // stored value.
    Q_ValidaTipoAtendimento =
        NovaQuery(this, "Q_ValidaTipoAtendimento",
                  QStringLiteral("SELECT /*PRG#4358*/ ID_TIPO_ATENDIMENTO_ITEM"
                                 "  FROM ORLEX_VEN.TIPO_ATENDIMENTO_ITEM"
                                 " WHERE ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO"
                                 "   AND NVL(ID_CLIENTE_METRAGEM, 0) = :ID_CLIENTE_METRAGEM"
                                 "   AND NVL(ID_CLIENTE_FUNCIONARIOS, 0) = :ID_CLIENTE_FUNCIONARIOS"
                                 "   AND NVL(ID_CLIENTE_NIVEIS, 0) = :ID_CLIENTE_NIVEIS"
                                 "   AND BANDEJADO = :BANDEJADO"));
    // The two government lists are opened at the end of FormShow, not here, so that each show
    // reads them afresh. PERCENTUAL_REDUCAO travels with the entity type so the reduction is at
    // hand without another query.
    Qr_TipoEnteGovernamental =
        NovaQuery(this, "Qr_TipoEnteGovernamental",
                  QStringLiteral("SELECT CODIGO, DESCRICAO, PERCENTUAL_REDUCAO"
                                 "  FROM ORLEX_FIS.V_TIPO_ENTE_GOVERNAMENTAL ORDER BY CODIGO"));
    dsTipoEnteGovernamental = NovaFonte(this, "dsTipoEnteGovernamental", Qr_TipoEnteGovernamental);
    Qr_TipoOperGovernamental =
        NovaQuery(this, "Qr_TipoOperGovernamental",
                  QStringLiteral("SELECT CODIGO, DESCRICAO"
                                 "  FROM ORLEX_FIS.V_TIPO_OPER_GOVERNAMENTAL ORDER BY CODIGO"));
    dsTipoOperGovernamental = NovaFonte(this, "dsTipoOperGovernamental", Qr_TipoOperGovernamental);
    // Returns the code itself and nothing more, so an empty result simply means the postal code is
    // not registered. The city comes from qryCidade, which joins through CODIGO_CIDADE and can be
    // empty for a code that does exist but names no known city.
    qryCEP =
        NovaQuery(this, "qryCEP", QStringLiteral("SELECT CEP FROM ORLEX_FIN.CEP WHERE CEP = :CEP"));
    // The city of a postal code, by the key the postal codes name their city with.
    qryCidade = NovaQuery(this, "qryCidade",
                          QStringLiteral("SELECT C.DESCRICAO, C.UF, C.ID_CIDADE"
                                         "  FROM ORLEX_FIN.CIDADE C"
                                         "  JOIN ORLEX_FIN.CEP P ON P.CODIGO_CIDADE = C.ID_CIDADE"
                                         " WHERE P.CEP = :CEP"));
    // This query and the two after it work as a set for the entity's role link: the first looks
    // for an existing link of the type, the last draws a key from the sequence, and the insert
    // uses that key. Looking first is what keeps a second link of the same type from being added.
    qryRelacEntidade = NovaQuery(
        this, "qryRelacEntidade",
        QStringLiteral("SELECT ID_RELACIONAMENTO_ENTIDADE FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                       " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_TIPO_ENTIDADE = "
                       ":ID_TIPO_ENTIDADE"));
    qryInsRelacEntidade = NovaQuery(
        this, "qryInsRelacEntidade",
        QStringLiteral("INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE,"
                       " ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (:ID_RELACIONAMENTO_ENTIDADE,"
                       " :ID_ENTIDADE, :ID_TIPO_ENTIDADE)"));
    // NEXTVAL advances the sequence at once and is not undone by a rollback, so a save that fails
    // leaves a gap in the keys. Draw a key when a link is about to be inserted, not merely to test
    // something.
    qryProxIdRelacEntidade = NovaQuery(
        this, "qryProxIdRelacEntidade",
        QStringLiteral("SELECT ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL ID FROM DUAL"));
}

// Offers one step to the five tab groups, in this fixed order. No result comes back, so the form
// cannot tell which group acted, and an exception in one group keeps the later ones from seeing
// the step. A new TPassoCliente value must be handled in the group that owns it and be harmless in
// the others.
void TF_Entidade2_Cliente::Passo(TPassoCliente passo)
{
    PassoEntrega(passo);
    PassoPreferencias(passo);
    PassoOcorrencias(passo);
    PassoContabilidade(passo);
    PassoInformacoes(passo);
}

// The sub-forms come first, before qryCliente is opened, because opening it already sends
// data-change events through the groups. The lists opened afterwards, in step 5, follow the
// customer and so come once its row has been read.
void TF_Entidade2_Cliente::FormCreate(TObject *)
{
    // 1. The sub-forms, in their order (each group makes its own).
    for (TPassoCliente p :
         {TPassoCliente::CriaDependente, TPassoCliente::CriaAgente, TPassoCliente::CriaProprietario,
          TPassoCliente::CriaInformacao, TPassoCliente::CriaCND,
          TPassoCliente::CriaSolicitacaoCredito, TPassoCliente::CriaDocumentoCredito,
          TPassoCliente::CriaContaCategoria, TPassoCliente::CriaPropriedadeRural})
        Passo(p);
    // 2.
    B_Novo->SetVisible(false);
    B_Novo->SetWidth(0);
    // The register has no new row of its own: the button's menu twin (Ins) goes with it.
    Novo1->SetVisible(false);
    Novo1->SetEnabled(false);
    PageControl1->SetActivePage(tsDadosPessoais);
    // 3.
    MASK_CNPJ = PegaConfiguracao(QStringLiteral("mascara_cnpj")).toString();
    // Both masks must be read before the Open below: it fires qryClienteAfterOpen, which puts
    // MASK_CNPJ and MASK_CPF on the document fields. Read later, the fields would get empty masks.
    MASK_CPF = PegaConfiguracao(QStringLiteral("mascara_cpf")).toString();
    // 4. The customer of the entity open in the entity detail.
    qryCliente->Close();
    qryCliente->ParamByName(QStringLiteral("ID_ENTIDADE"))
        ->SetAsFloat(ValorEntidade("ID_ENTIDADE").toDouble());
    qryCliente->Open();
    // 5.
    for (TPassoCliente p : {TPassoCliente::AbreLocalEntrega, TPassoCliente::AbreGrupoCliente,
                            TPassoCliente::AbreParametroConta})
        Passo(p);
    // 6.
    SetSolicitouAlteracaoCredito(false);
}

// ---- The row's values -------------------------------------------------------------------

TField *TF_Entidade2_Cliente::Campo(const char *nome) const
{
    // Shorthand for a field of the customer row. The data set has to be open, which is why
    // CodigoCliente tests Active before using it, and an empty data set still gives the field,
    // reading as null.
    return qryCliente->FieldByName(QLatin1String(nome));
}

bool TF_Entidade2_Cliente::EmEdicao() const
{
    // True while a new row is being filled as well as while an existing one is edited. A closed or
    // merely browsed data set gives false, and FormShow uses that to tell whether step 10 has
    // already started an insert.
    return qryCliente->State() == dsEdit || qryCliente->State() == dsInsert;
}

// Without an entity detail open on an entity the register shows no customer.
QVariant TF_Entidade2_Cliente::ValorEntidade(const char *campo) const
{
    // Two conditions are tested because the detail window can exist before its query is open.
    // Callers rely on the empty variant: it converts to an empty string or to 0, so they compare
    // the result without testing it first.
    if (!F_Entidade2_Detalhe || !F_Entidade2_Detalhe->qryEntidade->Active())
        return {};
    return F_Entidade2_Detalhe->qryEntidade->FieldByName(QLatin1String(campo))->Value();
}

// A column of the entity detail's configuration row, else of the configuration (empty when
// null or without the detail).
QString TF_Entidade2_Cliente::TextoConfiguracao(const char *coluna) const
{
    // Without the detail the answer is empty, and PegaConfiguracao is not consulted; that fallback
    // serves columns the configuration row does not have. A column that exists but is null gives
    // an empty text and does not fall back either.
    if (!F_Entidade2_Detalhe)
        return {};
    TQuery *c = F_Entidade2_Detalhe->Q_ConfigOrlex;
    // Opened on first use and left open, so later calls read the row already loaded. It has to be
    // open before FindField, which decides between the row and the general configuration.
    if (!c->Active())
        c->Open();
    if (!c->FindField(QLatin1String(coluna)))
        return PegaConfiguracao(QLatin1String(coluna)).toString();
    return c->IsEmpty() ? QString() : c->FieldByName(QLatin1String(coluna))->AsString();
}

// A number of the entity detail's configuration row (0 when null).
int TF_Entidade2_Cliente::Configuracao(const char *coluna) const
{
    // Converting through double accepts a value written as "1.0", which a direct integer
    // conversion would turn into 0. Text that is not a number gives 0, and a fraction is cut off,
    // so "1.9" becomes 1.
    return int(TextoConfiguracao(coluna).toDouble());
}

bool TF_Entidade2_Cliente::WebServiceCep() const
{
    // An unset option reads as 0 and so counts as off. FormShow uses the same option to decide
    // whether the billing address may be typed in.
    return Configuracao("UTILIZA_WEBSERVICE_CEP") == 1;
}

bool TF_Entidade2_Cliente::Estrangeiro() const
{
    // Looks at TIPO_PESSOA of the customer row, whereas TitulosDocumento takes the legal form from
    // the entity. The two can therefore be asked at different moments: this one needs qryCliente
    // open.
    return Campo("TIPO_PESSOA")->AsString() == u"E";
}

double TF_Entidade2_Cliente::CodigoCliente() const
{
    // Gives 0 both when the data set is closed and when the row has no code yet, as for a customer
    // just being entered, so callers can treat 0 as "no customer stored".
    return qryCliente->Active() ? Campo("CODIGO_CLIENTE")->AsFloat() : 0;
}

void TF_Entidade2_Cliente::Foca(const QString &nome)
{
    // An unknown name, or one that belongs to something other than a windowed control, gives null
    // in the cast and nothing happens. CanFocus is tested because setting the focus on a hidden or
    // disabled control raises an error in the VCL model.
    if (auto *c = dynamic_cast<TWinControl *>(FindComponent(nome)); c && c->CanFocus())
        c->SetFocus();
}

// Brings a tab forward by its component name, together with the tabs that contain it. The walk
// starts at the parent of the page control and climbs to the form, making each enclosing sheet the
// active one of its own page control; the wanted sheet is set last. An unknown name changes
// nothing.
void TF_Entidade2_Cliente::MostraAba(const QString &nome)
{
    auto *aba = dynamic_cast<TTabSheet *>(FindComponent(nome));
    if (!aba || !aba->PageControl())
        return;
    // A sub-tab shows once the tab that holds it does.
    for (TControl *c = aba->PageControl()->Parent(); c; c = c->Parent())
        if (auto *externa = dynamic_cast<TTabSheet *>(c); externa && externa->PageControl())
            externa->PageControl()->SetActivePage(externa);
    aba->PageControl()->SetActivePage(aba);
}

// ---- After opening and the show --------------------------------------------------------

void TF_Entidade2_Cliente::TitulosDocumento(bool comMascaras, const QString &outraForma)
{
    // Sets the document's caption and, if asked, its mask. In Brazil a legal person gets "CNPJ"
    // with MASK_CNPJ and a natural person "CPF" with MASK_CPF. Abroad the configured name and mask
    // replace them; if no name is configured, "CNPJ" or "CPF" stays as caption and the mask is
    // left alone. Other legal forms get outraForma.
    auto texto = [this](const char *c) { return TextoConfiguracao(c); };
    const QString forma = ValorEntidade("TIPO_ENTIDADE").toString();
    const bool brasil = Configuracao("CODIGO_PAIS_EMPRESA") == 55;
    QString titulo = outraForma;
    QString mascara;
    // For a legal form other than J or F the mask stays empty while this remains true, so opening
    // such a customer clears the mask and the document can be typed freely.
    bool poeMascara = comMascaras;
    if (forma == u"J" || forma == u"F") {
        const bool juridica = forma == u"J";
        const QString nomenclatura =
            texto(juridica ? "NOMENCLATURA_REGISTRO_EXTERIOR" : "EXTERIOR_NOMENCLATURA_FISICA");
        titulo = juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
        if (brasil) {
            mascara = juridica ? MASK_CNPJ : MASK_CPF;
        } else if (nomenclatura.isEmpty()) {
            poeMascara = false; // the document keeps the mask it has
        } else {
            titulo = nomenclatura;
            // The foreign mask may be unset while the name is set. The text is then empty and,
            // with masks requested, the fields lose their mask, unlike the case above where no
            // name is configured.
            mascara = texto(juridica ? "EXTERIOR_MASCARA_PESSOA_JURID"
                                     : "EXTERIOR_MASCARA_PESSOA_FISICA");
        }
    }
    Label5->SetCaption(titulo);
    // The grid can still be without columns, and column 0 must not be touched then. The first
    // column is taken to be the document, so it has to stay first for the caption to fit.
    if (dbgRede->ColumnCount() > 0)
        dbgRede->Columns(0)->SetTitle(titulo);
    // The billing document shows as the customer's own document does.
    if (poeMascara) {
        Campo("CGC")->SetEditMask(mascara);
        Campo("CNPJ_COBRANCA")->SetEditMask(mascara);
    }
}

void TF_Entidade2_Cliente::qryClienteAfterOpen(TDataSet *)
{
    // The captions and masks are set at each opening; FormShow calls the same method without
    // masks, so a mask chosen here is not touched by the show and just the caption for other legal
    // forms changes.
    TitulosDocumento(true, QStringLiteral("CNPJ/CPF"));
    Campo("CGC_MATRIZ")->SetEditMask(MASK_CNPJ);
    // In an edit mask ">" turns input to upper case and each "l" allows one letter without
    // requiring it, so "sp" becomes "SP" and the state may also be left empty. The number formats
    // below affect display alone: 1234.5 shows with thousands grouping and two decimals, and 0
    // shows as 0.00.
    Campo("UF_COBRANCA")->SetEditMask(QStringLiteral(">ll"));
    Campo("LIMITE_CREDITO")->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    Campo("LIMITE_CREDITO_AJUSTADO")->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    Campo("DESCONTO_VENDA_ECF")->SetDisplayFormat(QStringLiteral("##0.00"));
}

// Brings the whole window into its state for the customer. The order counts: HabilitaControles
// walks all controls in steps 11 and 24, so exceptions for single controls have to come after the
// walk they correct. Steps 26 and 28 read the permission query opened in step 1, and step 27
// depends on whether step 10 already began an insert. ConsultaCliente also calls this directly.
void TF_Entidade2_Cliente::FormShow(TObject *)
{
    const QVariant empresa = PegaEmpresa();
    // 1.
    Q_ValidaPanel->Close();
    // The row read here is used much later, for the credit panel and the request button, so the
    // query has to stay open until the end of the show.
    Q_ValidaPanel->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    Q_ValidaPanel->Open();
    // 2.
    TitulosDocumento(false, QString::fromUtf8("NºDocumento"));
    // 3.
    const bool dependentes =
        PegaConfiguracao(QStringLiteral("CONTROLA_DEPENDENTE")).toString() == u"1";
    TsDependentes->SetTabVisible(dependentes);
    TsInformacoes->SetTabVisible(
        PegaConfiguracao(QStringLiteral("CLIENTE_FORNECEDOR")).toString() == u"1");
    // The dependants are read from the database just when their tab is visible; with the tab
    // hidden the query is spared.
    if (dependentes)
        Passo(TPassoCliente::AbreDependentes);
    // 4.
    for (TPassoCliente p : {TPassoCliente::AbreBloqueio, TPassoCliente::AbreInstrucaoCliente,
                            TPassoCliente::AbreTipoEntidade, TPassoCliente::AbreEspecieCobranca,
                            TPassoCliente::AbreOcorrencia, TPassoCliente::AbreProprietario,
                            TPassoCliente::AbreFornecedor, TPassoCliente::AbreClienteLinha,
                            TPassoCliente::AbreModeloEtiqueta, TPassoCliente::AbreCategoriaPedido,
                            TPassoCliente::AbreContatoCliente, TPassoCliente::AbreSecao,
                            TPassoCliente::AbreCategoriaSaida, TPassoCliente::AbreCND})
        Passo(p);
    // 5.
    const bool aprovacaoLimite =
        PegaConfiguracao(QStringLiteral("APROVACAO_LIMITE_CREDITO")).toInt() == 1;
    // The same flag decides in step 13 whether the credit tab appears, so the limits and documents
    // are loaded exactly when the user can reach them. An unset option converts to 0 and leaves
    // both out.
    if (aprovacaoLimite) {
        Passo(TPassoCliente::AbreLimite);
        Passo(TPassoCliente::AbreDocumentacao);
    }
    // 6.
    dbeSuframa->SetReadOnly(false);
    dbeSuframa->SetEnabled(true);
    // 7.
    if (Campo("CODIGO_SITUACAO")->AsFloat() != 0)
        DBESITUACAOExit(DBESITUACAO);
    // 8.
    if (VerificaPermissaoRegiao() && dbeRegiaoVenda->Enabled() && dbeRegiaoVenda->Visible() &&
        dbeRegiaoVenda->CanFocus())
        dbeRegiaoVenda->SetFocus();
    // 9.
    PageControl1->SetActivePage(tsDadosPessoais);
    // 10. A new customer: editing the empty data set inserts its row (with the defaults).
    if (Campo("ORIGEM")->AsString().isEmpty()) {
        // On an empty data set Edit starts an insert and fires AfterInsert, so the defaults are in
        // the row before the next line. From here on the state is dsInsert, which step 12 uses to
        // unlock the situation and which makes step 27 pass the new row by.
        qryCliente->Edit();
        // ORIGEM is among the written columns, so this mark is stored with the customer. It also
        // has to be set before step 11, where a value other than C would lock the window.
        Campo("ORIGEM")->SetAsString(QStringLiteral("C"));
    }
    // 11.
    if (Campo("ORIGEM")->AsString() != u"C") {
        // A customer of another origin is shown locked. The walk covers the whole form, so the
        // exit button has to be enabled again after it or the user would have no button left to
        // leave with.
        HabilitaControles(this, false);
        DBCheckBox4->SetEnabled(false);
        B_Sair->SetEnabled(true);
    } else {
        // The walk comes first, because the settings below narrow what it opened. The four address
        // edits are found by name and cast without a type check, so a component carrying one of
        // these names must be a TDBEdit; a name that is not found gives null and is skipped.
        HabilitaControles(this, true);
        // the entity's own address is shown, never typed
        for (TDBEdit *e :
             {static_cast<TDBEdit *>(FindComponent(QStringLiteral("dbeEmailPrincipal"))),
              static_cast<TDBEdit *>(FindComponent(QStringLiteral("dbeFonePrincipal"))),
              static_cast<TDBEdit *>(FindComponent(QStringLiteral("dbeFaxPrincipal"))),
              static_cast<TDBEdit *>(FindComponent(QStringLiteral("dbeCaixaPostalPrincipal")))})
            if (e)
                e->SetReadOnly(true);
        // The walk above has just enabled the search button, so it is switched off again here for
        // a user without the region permission.
        if (!VerificaPermissaoRegiao())
            sbPesquisaRegiao->SetEnabled(false);
        DBCheckBox4->SetEnabled(true);
    }
    // 12.
    if (qryCliente->State() == dsInsert) {
        // A new customer has no stored situation to protect, so its controls are opened directly.
        // For an existing one HabilitaSituacaoCliente decides by the entity.
        for (TControl *c : std::initializer_list<TControl *>{lblSituacao, DBESITUACAO,
                                                             sbPesquisaSituacao, sbNovaSituacao})
            c->SetEnabled(true);
        DBESITUACAO->SetColor(clWhite);
    } else {
        HabilitaSituacaoCliente(ValorEntidade("ID_ENTIDADE").toDouble());
    }
    // 13.
    if (!aprovacaoLimite) {
        TbSCredito->SetTabVisible(false);
    } else {
        // The button states are set before the tab is made visible, so the user does not see them
        // change.
        Passo(TPassoCliente::BotoesCredito);
        TbSCredito->SetTabVisible(true);
    }
    // 14.
    if (PegaRamoAtividade(empresa.toDouble()) == u"AGRI") {
        Passo(TPassoCliente::AbrePropriedade);
        TabPropriedade->SetTabVisible(true);
    } else {
        TabPropriedade->SetTabVisible(false);
    }
    // 15.
    DBCheckBox3->SetEnabled(!DBCheckBox3->Checked());
    // 16.
    const bool juridica = ValorEntidade("TIPO_ENTIDADE").toString() == u"J";
    Label40->SetVisible(juridica);
    DBEdit21->SetVisible(juridica);
    // 17.
    HabilitaEnderecoCobranca(Estrangeiro() || Configuracao("UTILIZA_WEBSERVICE_CEP") == 0);
    // 18. The head-office CNPJ by the user's entity setup for the customer role.
    const bool alteraMatriz =
        ValorDaConsulta(QStringLiteral("SELECT I.ALTERA_CNPJ_MATRIZ"
                                       "  FROM ORLEX_VEN.ITEM_SETUP_ENTIDADE I"
                                       "  JOIN ORLEX_VEN.SETUP_ENTIDADE S"
                                       "    ON S.ID_SETUP_ENTIDADE = I.ID_SETUP_ENTIDADE"
                                       "  JOIN ORLEX_VEN.TIPO_ENTIDADE T"
                                       "    ON T.ID_TIPO_ENTIDADE = I.ID_TIPO_ENTIDADE"
                                       " WHERE S.USERNAME = USER AND T.CODIGO_TIPO_ENTIDADE = 1"))
            .toInt() == 1;
    // Without a setup row for this user the value converts to 0 and the field is locked, so
    // permission must be given explicitly. The colour follows the same flag to show a field that
    // cannot be typed in. Read-only is separate from enabled, which PreparaDetalhe sets by legal
    // form.
    dbeCNPJMatriz->SetReadOnly(!alteraMatriz);
    dbeCNPJMatriz->SetColor(alteraMatriz ? clWhite : clBtnFace);
    // 19.
    tabECF->SetTabVisible(
        !ValorDaConsulta(QStringLiteral("SELECT 1 FROM ORLEX_PDV.PARAMETRO_EMPRESA")).isNull());
    // 20.
    edtRotaExit(edtRota);
    // 21.
    habilitaDesabilitaECF(Campo("EXPORTAR_MODULO_PDV")->AsInteger() == 1);
    // 22.
    vIdTipoAtendimentoOld = Campo("ID_TIPO_ATENDIMENTO")->AsFloat();
    // These two values are the ones the row had when shown, with null held as 0. They must be
    // taken before the user can type, since the field itself gives the new value afterwards.
    vCodigoTipoClienteOld = Campo("CODIGO_TIPO_CLIENTE")->AsFloat();
    // 23.
    Q_ParametrosVenda->Close();
    Q_ParametrosVenda->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    Q_ParametrosVenda->Open();
    // 24. The controls are not walked again for an active entity: the states above stay.
    if (ValorEntidade("ATIVA").toInt() != 0) {
        // The button states here are a starting point: dsClienteDataChange sets B_Grava again from
        // the edit state whenever the row changes.
        cbExportarParaModuloPDV->SetEnabled(true);
        B_Grava->SetEnabled(false);
    } else {
        // An entity that is not active, or no entity at all since the empty value converts to 0,
        // has the window locked once more. This undoes what the earlier steps enabled, and the
        // exit button is given back afterwards for the same reason as in step 11.
        HabilitaControles(this, false);
        cbExportarParaModuloPDV->SetEnabled(false);
        B_Sair->SetEnabled(true);
    }
    // 25.
    Passo(TPassoCliente::AbreTabelaPreco);
    Passo(TPassoCliente::AbreModalidadeFrete);
    // 26.
    const bool painelCredito =
        !Q_ValidaPanel->IsEmpty() &&
        Q_ValidaPanel->FieldByName(QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO"))->AsInteger() ==
            1;
    panLimiteCredito->SetVisible(painelCredito);
    // The panel below moves with the visibility of the credit panel: at 262 it sits 20 units lower
    // than at 242, which makes room for the panel shown above it.
    PNL_LimiteCredHidden->SetTop(painelCredito ? 262 : 242);
    // 27. An existing customer: into editing, its limit's state, the limit not typed here.
    if (!EmEdicao()) {
        // The row goes into editing before INFO_SITUACAO is assigned, as a browsed data set
        // refuses changes. That column is in neither write list, so the text is for display and is
        // not saved.
        qryCliente->Edit();
        TField *limite = Campo("LIMITE_CREDITO");
        // A null limit reads as 0 and so shows "Pendente", replacing whatever state the select had
        // derived from the request; a limit of 500 shows "Aprovado". A negative limit matches
        // neither branch and keeps the text that was loaded.
        if (limite->AsFloat() > 0)
            Campo("INFO_SITUACAO")->SetAsString(QStringLiteral("Aprovado"));
        else if (limite->AsFloat() == 0)
            Campo("INFO_SITUACAO")->SetAsString(QStringLiteral("Pendente"));
        // LIMITE_CREDITO is not among the columns the update or the insert writes, so typing here
        // would not be kept. For an existing customer the field is therefore closed.
        DBE_LimiteCliente->SetEnabled(false);
    }
    // 28.
    const bool podeSolicitar =
        !Q_ValidaPanel->IsEmpty() &&
        Q_ValidaPanel->FieldByName(QStringLiteral("SOLICITAR_CREDITO"))->AsInteger() == 1;
    // Step 27 has to run first, since it fills INFO_SITUACAO. An existing customer with limit 0
    // has "Pendente" there, so with SOLICITAR_CREDITO at 1 the button opens. A new row with state,
    // limit and adjusted limit all null keeps it closed even for a user who may request credit.
    B_SolicitarCredito->SetEnabled(podeSolicitar && (!Campo("INFO_SITUACAO")->IsNull() ||
                                                     !Campo("LIMITE_CREDITO")->IsNull() ||
                                                     !Campo("LIMITE_CREDITO_AJUSTADO")->IsNull()));
    // 29.
    SetGuardaValorCredito(DBE_LimiteCliente->Text());
    // 30.
    const bool analiseTerceiros = Configuracao("ANALISE_CREDITO_TERCEIROS") != 0;
    // The edit and its search button are switched together; enabling one without the other would
    // leave a second way to change the same code.
    DBEditFormaAnaliseCredito->SetEnabled(analiseTerceiros);
    b_formaAnaliseCredito->SetEnabled(analiseTerceiros);
    // 31.
    DBCheckBox10->SetEnabled(
        PegaConfiguracao(QStringLiteral("ATUALIZA_CONSUMIDOR_FINAL")).toString() == u"0");
    // 32.
    for (TPassoCliente p : {TPassoCliente::AbreCNAE, TPassoCliente::HorarioRecebimento,
                            TPassoCliente::RegrasPreferencias})
        Passo(p);
    // 33.
    V_SequencialTipoCliente_OLD = Campo("SEQUENCIAL_TIPO_CLIENTE")->AsFloat();
    // Null and every value other than 1 count as not using the standard price table.
    V_UtilizaTabelaPrecoPadrao = Campo("UTILIZA_TABELA_PRECO_PADRAO")->AsInteger() == 1;
    // 34.
    HabilitaRedutorTpente(Campo("TPENTEGOV")->AsInteger());
    // Closing before opening makes a repeated show read the lists again; opening a data set that
    // is already open would leave the old rows.
    Qr_TipoEnteGovernamental->Close();
    Qr_TipoEnteGovernamental->Open();
    Qr_TipoOperGovernamental->Close();
    Qr_TipoOperGovernamental->Open();
}

void TF_Entidade2_Cliente::dsClienteDataChange(TObject *, TField *)
{
    // This runs for changes of single fields as well as of the record, so whatever a group does
    // for MudancaDados is repeated often and should stay short. The save button follows the edit
    // state, which also turns it off once the row is posted or cancelled.
    B_Grava->SetEnabled(EmEdicao());
    // The guard is a named local so that the busy cursor lasts until the method ends, through the
    // group step, and is restored even if that step raises an error.
    TCursorGuard ampulheta;
    Passo(TPassoCliente::MudancaDados);
}

void TF_Entidade2_Cliente::PageControl1Change(TObject *)
{
    // Loads or refreshes what a tab needs when the user enters it; the remaining tabs need
    // nothing, as FormShow has already filled them.
    TTabSheet *aba = PageControl1->ActivePage();
    if (aba == TbsCliente_Repres) {
        Passo(TPassoCliente::EntraAgentes);
    } else if (aba == tsEnderecoCobranca) {
        // While a customer is being entered, the postal-code exit handler is run for the main
        // address on the way to the billing tab, as if the user had just left that field. An
        // existing customer's address is left as stored.
        if (qryCliente->State() == dsInsert)
            dbeCEPExit(dbeCEP);
    } else if (aba == tsPreferencias) {
        // The first sub-tab is chosen before the group's step, so that EntraPreferencias finds the
        // page already in its starting position.
        MostraAba(QStringLiteral("TsEspecieCobranca"));
        Passo(TPassoCliente::EntraPreferencias);
    } else if (aba == TbsContabilidade) {
        Passo(TPassoCliente::EntraContabilidade);
    }
}

void TF_Entidade2_Cliente::PreparaDetalhe(QChar FormaJuridica, const QString &)
{
    // The head-office number applies to legal persons alone. Being enabled does not make the field
    // writable: FormShow still sets it read-only by the user's setup.
    dbeCNPJMatriz->SetEnabled(FormaJuridica == u'J');
}

void TF_Entidade2_Cliente::FormDestroy(TObject *)
{
    // The sub-forms are released while this window still exists. The current-window pointer is
    // cleared just when it names this window, because a viewing can make another instance current,
    // and destroying one must not forget the other.
    Passo(TPassoCliente::LiberaSubformularios);
    if (F_Entidade2_Cliente == this)
        F_Entidade2_Cliente = nullptr;
}

// ---- Viewing from the customer history --------------------------------------------------

void cliente_janela::TConsultaCliente::ConsultaCliente(TComponent *dono, double idEntidade)
{
    // The windows the caller has open as the current ones are so again once the viewing's
    // windows are gone (a partner detail makes its own postal-code, registry and history
    // windows current and forgets them when it goes).
    TScopeExit restaura([detalhe = F_Entidade2_Detalhe, cliente = F_Entidade2_Cliente, cep = F_CEP,
                         sefaz = F_SEFAZ, historico = F_Historico_Entidade] {
        // This guard is the first local, so it is destroyed last: the customer window goes first,
        // then the savepoint, the detail and the list, and then these pointers are put back.
        // Declared later, it would restore them too early and the windows' own destruction could
        // clear them again.
        F_Entidade2_Detalhe = detalhe;
        F_Entidade2_Cliente = cliente;
        F_CEP = cep;
        F_SEFAZ = sefaz;
        F_Historico_Entidade = historico;
    });
    // The hidden entity list, searched by the entity's id.
    std::unique_ptr<TF_Entidade2> lista(TF_Entidade2::Create(dono));
    // Field and operator are chosen by their position in the combo boxes, so these two indexes
    // must be adjusted whenever entries are inserted or reordered there.
    lista->ComboBox1->SetItemIndex(19);
    lista->ComboBox2->SetItemIndex(3);
    // The conversion to a whole number matters: QString::number on a double keeps six significant
    // digits, so 1234567 would become "1.23457e+06" and the search would not find the entity.
    lista->Word_Search->SetText(QString::number(qint64(idEntidade)));
    lista->B_PesquisaClick(lista.get());
    std::unique_ptr<TF_Entidade2_Detalhe> detalhe(TF_Entidade2_Detalhe::Create(dono));
    // Made current before the customer window is created, because that window reaches the entity
    // through this pointer in ValorEntidade, in FormCreate as well as in FormShow.
    F_Entidade2_Detalhe = detalhe.get();
    // Whatever the viewing touched is given back, however it ends; the caller's own open
    // transaction and its work stay.
    TSavepointGuard visita(detalhe->qryEntidade->Database(),
                           QStringLiteral("orlex_consulta_cliente"));
    // Has to come before the customer window is created, as ValorEntidade yields nothing until
    // qryEntidade is active and the customer would then be searched under entity 0. The id is
    // narrowed to int here, so it must fit that range. Being after the savepoint, whatever this
    // call changes is covered by it.
    detalhe->PreparaDetalhe(int(idEntidade), false);
    std::unique_ptr<TF_Entidade2_Cliente> cliente(TF_Entidade2_Cliente::Create(dono));
    F_Entidade2_Cliente = cliente.get();
    cliente->SomenteConsulta = true;
    // Called by hand because OnShow is replaced just below. It leaves an existing row in editing
    // and some controls open, as for normal use, which the replacement handler then shuts.
    cliente->FormShow(nullptr);
    TF_Entidade2_Cliente *const c = cliente.get();
    // Replacing the handler keeps ShowModal from running FormShow a second time and opening the
    // controls again. The lambda holds a plain pointer, which stays valid because the owning
    // pointer outlives the modal call.
    cliente->OnShow = [c](TObject *) {
        HabilitaControles(c, false);
        c->B_Sair->SetEnabled(true);
    };
    // Blocks until the window is closed. The order in which the locals are destroyed then does the
    // rest: the window goes before its changes are given back, and the detail, whose database the
    // savepoint uses, goes after.
    cliente->ShowModal();
}

namespace orlex::partners {

void RegistraConsultaCliente()
{
    // A static local is built on the first call and lives until the program ends, so the
    // registered pointer stays valid without an owner. Calling this again registers the same
    // object. Until it has been called once, callers of the interface have nothing registered from
    // here.
    static cliente_janela::TConsultaCliente consulta;
    ConsultaClienteRegistrada() = &consulta;
}

} // namespace orlex::partners
