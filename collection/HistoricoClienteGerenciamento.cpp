/*
 * Builds the management page of a customer's history and fills its three sub-pages: CISP alerts,
 * Serasa portfolio monitoring and the SCPC Boa Vista returns. Cria must run first, since it makes
 * the queries, grids and event handlers that the other methods use. DepoisDoPeriodo then loads the
 * alerts, while the other two queries are opened when their tab is selected. The customer code,
 * and for Serasa the period, are read from the detail window at each opening. In the Serasa
 * sub-page the current block's raw text is cut into fields by a layout read from the database, and
 * shown as a one-record data set that is discarded and rebuilt as the current record changes.
 */
#include "collection/HistoricoClienteGerenciamento.h"

#include "collection/U_Historico_Cliente_DetalheBoaVista.h"
#include "frame/C_EntryGrid2.h"
#include "frame/Consultas.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

namespace orlex::collection {

namespace {

// Alerts are stored by CNPJ, so the customer code reaches them through CLIENTE.CGC. SITUACAO is
// selected raw beside its wording SITUACAO1 because the grid's colour handler compares the letter.
// In the wording, whatever is not 'I' reads EXCLUSÃO, and a TIPO other than 'E' reads SÓCIO.
// cbInclusaoClick binds one parameter per check box.
const char *const kSqlCispAlerta =
    "SELECT I.ID_CISP_ALERTA_INFORMACAO, I.CODIGO_ASSOCIADO, A.CODIGO_ALERTA, A.DESCRICAO,"
    "       I.DATA_GERACAO, I.SITUACAO,"
    "       CASE WHEN I.SITUACAO = 'I' THEN 'INCLUSÃO' ELSE 'EXCLUSÃO' END SITUACAO1,"
    "       CASE WHEN I.TIPO = 'E' THEN 'EMPRESA' ELSE 'SÓCIO' END TIPO"
    "  FROM ORLEX_FIN.CISP_ALERTA_INFORMACAO I"
    "  JOIN ORLEX_FIN.CISP_ALERTA A ON A.ID_CISP_ALERTA = I.ID_CISP_ALERTA"
    "  JOIN ORLEX_FIN.CLIENTE C ON C.CGC = I.CNPJ"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    "   AND (I.SITUACAO = :INCLUSAO OR I.SITUACAO = :EXCLUSAO)"
    " ORDER BY I.CODIGO_ASSOCIADO, A.CODIGO_ALERTA, I.DATA_GERACAO DESC";

// TRUNC drops the time of day, so an entry made at 15:00 on the last day of the period still falls
// within it. INFORMACAO_BLOCO is limited to its first 254 characters, and MontaCamposSerasa cuts
// its fields out of that: an item of 10 characters starting at position 250 gets only the 5
// characters from 250 to 254. Blocks whose VISUALIZA is not 1 are left out.
const char *const kSqlCarteiraSerasa =
    "SELECT DISTINCT M.ID_SERASA_MONITORAMENTO, M.DATA_REFERENCIA, M.TIPO_PROCESSAMENTO,"
    "       CASE WHEN M.TIPO_PROCESSAMENTO = 'D' THEN 'Diário' ELSE 'Semanal' END"
    "         DESC_PROCESSAMENTO,"
    "       I.ID_SERASA_MONITORAMENTO_ITEM, SUBSTR(I.INFORMACAO_BLOCO, 1, 254) INFORMACAO_BLOCO,"
    "       B.ID_BLOCO_SERASA_MONITORAMENTO, B.INDICADOR_INFORMACAO, B.BLOCO, B.TIPO_INFORMACAO,"
    "       B.ID_BLOCO_SERASA_MONITORAMENTO || ' - ' || B.DESCRICAO_BLOCO_SERASA GRUPO,"
    "       B.INDICADOR_INFORMACAO || ' - ' || B.DESCRICAO_INDICADOR DESC_INDICADOR_INFORMACAO,"
    "       B.BLOCO || ' - ' || B.DESCRICAO_BLOCO DESC_BLOCO,"
    "       B.TIPO_INFORMACAO || ' - ' || B.DESCRICAO_TIPO_INFORMACAO DESC_TIPO_INFORMACAO"
    "  FROM ORLEX_FIN.SERASA_MONITORAMENTO M"
    "  JOIN ORLEX_FIN.SERASA_MONITORAMENTO_ITEM I"
    "    ON I.ID_SERASA_MONITORAMENTO = M.ID_SERASA_MONITORAMENTO"
    "  JOIN ORLEX_FIN.BLOCO_SERASA_MONITORAMENTO B"
    "    ON B.ID_BLOCO_SERASA_MONITORAMENTO = I.ID_BLOCO_SERASA_MONITORAMENTO"
    " WHERE I.CODIGO_CLIENTE = :codigo_cliente"
    "   AND TRUNC(M.DATA_REFERENCIA) BETWEEN :data_ini AND :data_fim"
    "   AND B.VISUALIZA = 1"
    " ORDER BY M.DATA_REFERENCIA DESC, M.TIPO_PROCESSAMENTO, B.ID_BLOCO_SERASA_MONITORAMENTO,"
    "          I.ID_SERASA_MONITORAMENTO_ITEM";

// The layout items of one block. EXISTS only tests that the customer has an entry of that block,
// so several entries do not multiply the items as a join would before DISTINCT. The order by
// position becomes the order of the detail grid's columns, and an item without a description is
// titled with its field name.
const char *const kSqlCarteiraSerasaDetalhe =
    "SELECT DISTINCT LI.ID_LAYOUT_SERASA_MONITORA_ITEM, LI.ID_LAYOUT_SERASA_MONITORA, LI.CAMPO,"
    "       LI.TIPO, LI.POSICAO_INICIAL, LI.TAMANHO, LI.FORMATO,"
    "       NVL(LI.DESCRICAO, LI.CAMPO) DESCRICAO"
    "  FROM ORLEX_FIN.LAYOUT_SERASA_MONITORA L"
    "  JOIN ORLEX_FIN.LAYOUT_SERASA_MONITORA_ITEM LI"
    "    ON LI.ID_LAYOUT_SERASA_MONITORA = L.ID_LAYOUT_SERASA_MONITORA"
    " WHERE L.ID_BLOCO_SERASA_MONITORAMENTO = :id_bloco_serasa_monitoramento"
    "   AND EXISTS (SELECT 1 FROM ORLEX_FIN.SERASA_MONITORAMENTO_ITEM I"
    "                WHERE I.ID_BLOCO_SERASA_MONITORAMENTO = L.ID_BLOCO_SERASA_MONITORAMENTO"
    "                  AND I.CODIGO_CLIENTE = :codigo_cliente)"
    " ORDER BY LI.POSICAO_INICIAL, LI.ID_LAYOUT_SERASA_MONITORA_ITEM";

// QTDE_ITEM adds up the detail rows of three tables, for example 2 companies, 0 portfolio rows and
// 1 partner give 3. Separate subqueries keep the counts from multiplying one another, and a return
// without details stays in the list with 0. The detail button is enabled by this number.
const char *const kSqlItemRetornoBoaVista =
    "SELECT I.ID_ITEM_RETORNO_BOA_VISTA, I.ID_RETORNO_BOA_VISTA, R.DATA, I.CODIGO_CLIENTE,"
    "       I.CNPJ, I.RAZAO_SOCIAL, I.CARTEIRA, I.CODIGO_INTERNO, I.RATING_ANTERIOR,"
    "       I.RATING_ATUAL, I.ALTERACAO_RATING, I.ALTERACAO_RESTRICAO, I.ALTERACAO_CADASTRAL,"
    "       I.ACOMPANHAMENTO_RATING, I.ACOMPANHAMENTO_RESTRICAO, I.ACOMPANHAMENTO_CADASTRAL,"
    "       (SELECT COUNT(*) FROM ORLEX_FIN.PARTICIPACAO_OUTRAS_EMPRESAS P"
    "         WHERE P.ID_ITEM_RETORNO_BOA_VISTA = I.ID_ITEM_RETORNO_BOA_VISTA)"
    "     + (SELECT COUNT(*) FROM ORLEX_FIN.RETORNO_BOA_VISTA_GERENC_CART G"
    "         WHERE G.ID_ITEM_RETORNO_BOA_VISTA = I.ID_ITEM_RETORNO_BOA_VISTA)"
    "     + (SELECT COUNT(*) FROM ORLEX_FIN.SOCIOS_ADMINISTRADORES S"
    "         WHERE S.ID_ITEM_RETORNO_BOA_VISTA = I.ID_ITEM_RETORNO_BOA_VISTA) QTDE_ITEM"
    "  FROM ORLEX_FIN.ITEM_RETORNO_BOA_VISTA I"
    "  JOIN ORLEX_FIN.RETORNO_BOA_VISTA R ON R.ID_RETORNO_BOA_VISTA = I.ID_RETORNO_BOA_VISTA"
    " WHERE I.CODIGO_CLIENTE = :codigo_cliente"
    " ORDER BY R.DATA DESC, I.ID_ITEM_RETORNO_BOA_VISTA DESC";

// The window passed as dono owns the sheet, while the page control only displays it.
TTabSheet *SubPagina(TComponent *dono, TPageControl *paginas, const char *nome,
                     const QString &titulo)
{
    auto *folha = new TTabSheet(dono);
    folha->SetName(QLatin1String(nome));
    folha->SetCaption(titulo);
    folha->SetPageControl(paginas);
    return folha;
}

// Position and size are in the coordinates of pai, the sub-page, not of the window. The columns
// are added by the caller, and the grid is read-only because the lists are for consultation.
TDBGrid *GradeGerenciamento(TComponent *dono, TWinControl *pai, const char *nome, int x, int y,
                            int w, int h)
{
    auto *g = new TDBGrid(dono);
    g->SetName(QLatin1String(nome));
    g->SetParent(pai);
    g->SetBounds(x, y, w, h);
    g->SetReadOnly(true);
    return g;
}

// The source is owned by dono and not by the grid that is given it, so callers may drop the
// returned pointer.
TDataSource *FonteGerenciamento(TComponent *dono, const char *nome, TDataSet *dados)
{
    auto *f = new TDataSource(dono);
    f->SetName(QLatin1String(nome));
    f->SetDataSet(dados);
    return f;
}

// Read from the window's customer data set at each call, so a query opened later uses the customer
// current at that time. Without a window, a data set or the field, the result is an empty QVariant
// and no error is raised.
QVariant CodigoCliente(IHistoricoClienteDetalhe *detalhe)
{
    TDataSet *cliente = detalhe ? detalhe->Cliente() : nullptr;
    TField *f = cliente ? cliente->FindField(QStringLiteral("CODIGO_CLIENTE")) : nullptr;
    return f ? f->AsVariant() : QVariant();
}

} // namespace

// Works on the text alone, by moving pieces and adding slashes, without converting to a date.
// Values of other types, and dates with no format, come back as they were.
QString TPaginaGerenciamento::Formata_Campo_Serasa(const QString &tipo, const QString &formato,
                                                   const QString &valor)
{
    // The type is compared without regard to case, but the formats below must match exactly:
    // "ddmmaaaa" would leave the value unchanged.
    if (tipo.toUpper() != u"D" || formato.trimmed().isEmpty())
        return valor;
    // "25122023" becomes "25/12/2023".
    if (formato == u"DDMMAAAA")
        return valor.mid(0, 2) + u'/' + valor.mid(2, 2) + u'/' + valor.mid(4, 4);
    // The year stays in front: "20231225" becomes "2023/12/25".
    if (formato == u"AAAAMMDD")
        return valor.mid(0, 4) + u'/' + valor.mid(4, 2) + u'/' + valor.mid(6, 2);
    return valor;
}

// Creates the controls and queries and connects the events, but opens no query. If the window has
// no such sheet it stops before creating anything, which is why DepoisDoPeriodo and Filtrou test
// FFolha first.
void TPaginaGerenciamento::Cria(IHistoricoClienteDetalhe &detalhe)
{
    FDetalhe = &detalhe;
    FFolha = detalhe.Pagina(QStringLiteral("TbSGerenciamento"));
    if (!FFolha)
        return;
    // Everything of the page is owned by the detail window, as its own layout's components
    // are: the window frees the nested page control and its sheets in their order.
    TComponent *dono = detalhe.Janela();
    pcGerenciamento = new TPageControl(dono);
    pcGerenciamento->SetName(QStringLiteral("pcGerenciamento"));
    pcGerenciamento->SetParent(FFolha);
    pcGerenciamento->SetAlign(alClient);
    // Kept as the first sub-page because DepoisDoPeriodo loads the alerts and then selects index
    // 0.
    TbS_CispAlerta =
        SubPagina(dono, pcGerenciamento, "TbS_CispAlerta", QStringLiteral("CISP Alerta"));
    TbS_GerenciamentoCarteiraSerasa =
        SubPagina(dono, pcGerenciamento, "TbS_GerenciamentoCarteiraSerasa",
                  QStringLiteral("Gerenciamento Carteira Serasa"));
    TbS_SCPC_BoaVista =
        SubPagina(dono, pcGerenciamento, "TbS_SCPC_BoaVista", QStringLiteral("SCPC Boa Vista"));
    // The Serasa and Boa Vista queries run again each time their tab is chosen, so they pick up
    // the current customer and period without being loaded in advance. The alerts need no branch
    // here, as DepoisDoPeriodo and the check boxes load them.
    pcGerenciamento->OnChange = [this](TObject *) {
        TTabSheet *ativa = pcGerenciamento->ActivePage();
        if (ativa == TbS_GerenciamentoCarteiraSerasa)
            TbS_GerenciamentoCarteiraSerasaShow();
        else if (ativa == TbS_SCPC_BoaVista)
            TbS_SCPC_BoaVistaShow();
    };

    // CISP alerts.
    Q_Cisp_Alerta = orlex::frame::NovaConsulta(dono, QStringLiteral("Q_Cisp_Alerta"),
                                               {QString::fromUtf8(kSqlCispAlerta)});
    auto *tipo = new TGroupBox(dono);
    tipo->SetParent(TbS_CispAlerta);
    tipo->SetBounds(8, 4, 220, 48);
    tipo->SetCaption(QStringLiteral("Tipo"));
    cbInclusao = new TCheckBox(dono);
    cbInclusao->SetName(QStringLiteral("cbInclusao"));
    cbInclusao->SetParent(tipo);
    cbInclusao->SetBounds(10, 20, 90, 20);
    cbInclusao->SetCaption(QStringLiteral("Inclusão"));
    cbInclusao->SetChecked(true);
    cbExclusao = new TCheckBox(dono);
    cbExclusao->SetName(QStringLiteral("cbExclusao"));
    cbExclusao->SetParent(tipo);
    cbExclusao->SetBounds(110, 20, 90, 20);
    cbExclusao->SetCaption(QStringLiteral("Exclusão"));
    cbExclusao->SetChecked(true);
    // Connected after both boxes have been checked, so setting their initial state cannot run the
    // query. One handler serves both because it reads the two boxes together.
    cbInclusao->OnClick = [this](TObject *) { cbInclusaoClick(); };
    cbExclusao->OnClick = [this](TObject *) { cbInclusaoClick(); };
    auto *maior = new TGroupBox(dono);
    maior->SetParent(TbS_CispAlerta);
    maior->SetBounds(236, 4, 260, 48);
    maior->SetCaption(QStringLiteral("Maior Acúmulo"));
    dbtMaiorAcumuloCisp = new TDBText(dono);
    dbtMaiorAcumuloCisp->SetName(QStringLiteral("dbtMaiorAcumuloCisp"));
    dbtMaiorAcumuloCisp->SetParent(maior);
    dbtMaiorAcumuloCisp->SetBounds(10, 22, 120, 16);
    // Only the field name is set here. The data source comes later from DepoisDoPeriodo, because
    // the statistics page's query may not exist yet.
    dbtMaiorAcumuloCisp->SetDataField(QStringLiteral("MAIOR_ACUMULO_CISP"));
    dbtDataMaiorAcumuloCisp = new TDBText(dono);
    dbtDataMaiorAcumuloCisp->SetName(QStringLiteral("dbtDataMaiorAcumuloCisp"));
    dbtDataMaiorAcumuloCisp->SetParent(maior);
    dbtDataMaiorAcumuloCisp->SetBounds(140, 22, 110, 16);
    dbtDataMaiorAcumuloCisp->SetDataField(QStringLiteral("DATA_MAIOR_ACUMULO_CISP"));
    DBGrid10 = GradeGerenciamento(dono, TbS_CispAlerta, "DBGrid10", 8, 58, 1000, 280);
    DBGrid10->SetDataSource(FonteGerenciamento(dono, "DS_Cisp_Alerta", Q_Cisp_Alerta));
    DBGrid10->AddColumn(QStringLiteral("CODIGO_ASSOCIADO"), QStringLiteral("Associado"), 80);
    DBGrid10->AddColumn(QStringLiteral("CODIGO_ALERTA"), QStringLiteral("Código Alerta"), 90);
    DBGrid10->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420);
    DBGrid10->AddColumn(QStringLiteral("DATA_GERACAO"), QStringLiteral("Data Geração"), 100);
    DBGrid10->AddColumn(QStringLiteral("SITUACAO1"), QStringLiteral("Situação"), 90);
    DBGrid10->AddColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 80);
    // Inclusions in black, exclusions in red.
    DBGrid10->OnGetCellColors = [this](TObject *, int RecNo, TColumn *, bool Selected, TColor &,
                                       TColor &texto) {
        // A selected row keeps the grid's own selection colours.
        if (Selected)
            return;
        // The value is taken by the number of the row being painted. The current record would give
        // each row the colour of the one under the cursor.
        TField *situacao = Q_Cisp_Alerta->FindField(QStringLiteral("SITUACAO"));
        if (situacao)
            texto = Q_Cisp_Alerta->RowValue(RecNo, situacao).toString() == u"E" ? clRed : clBlack;
    };

    // Serasa portfolio monitoring.
    Q_CarteiraSerasa = orlex::frame::NovaConsulta(dono, QStringLiteral("Q_CarteiraSerasa"),
                                                  {QString::fromUtf8(kSqlCarteiraSerasa)});
    Q_CarteiraSerasaDetalhe =
        orlex::frame::NovaConsulta(dono, QStringLiteral("Q_CarteiraSerasaDetalhe"),
                                   {QString::fromUtf8(kSqlCarteiraSerasaDetalhe)});
    grdSerasaBlocoTableView = GradeGerenciamento(dono, TbS_GerenciamentoCarteiraSerasa,
                                                 "grdSerasaBlocoTableView", 8, 8, 420, 330);
    grdSerasaBlocoTableView->SetDataSource(
        FonteGerenciamento(dono, "DS_CarteiraSerasa", Q_CarteiraSerasa));
    // A click on a column title orders the blocks by it, as on the history's other lists.
    grdSerasaBlocoTableView->OnTitleClick = [this](TColumn *c) {
        OrdenaGrid(grdSerasaBlocoTableView, c);
    };
    grdSerasaBlocoTableView->AddColumn(QStringLiteral("DATA_REFERENCIA"),
                                       QStringLiteral("Data Referência"), 100);
    grdSerasaBlocoTableView->AddColumn(QStringLiteral("DESC_PROCESSAMENTO"),
                                       QStringLiteral("Tipo Processamento"), 125);
    grdSerasaBlocoTableView->AddColumn(QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 180);
    // The separate codes and the raw text are added as hidden columns. MontaCamposSerasa reads the
    // query's fields and not these columns, so hiding or showing them does not affect the detail
    // grid.
    for (const auto &[campo, titulo] :
         {std::pair{"ID_BLOCO_SERASA_MONITORAMENTO", "ID Bloco"},
          std::pair{"INDICADOR_INFORMACAO", "Indicador Informação"}, std::pair{"BLOCO", "Bloco"},
          std::pair{"TIPO_INFORMACAO", "Tipo Informação"},
          std::pair{"INFORMACAO_BLOCO", "Informação Bloco"}})
        grdSerasaBlocoTableView->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), 80)
            ->SetVisible(false);
    grdSerasaCarteiraDetalheTableView =
        GradeGerenciamento(dono, TbS_GerenciamentoCarteiraSerasa,
                           "grdSerasaCarteiraDetalheTableView", 436, 8, 572, 330);
    // Scrolling rebuilds the detail for the new block, and opening covers a result without rows,
    // where the old detail must be cleared. One opening may run both handlers without harm, since
    // each rebuild first discards the previous one.
    Q_CarteiraSerasa->AfterScroll = [this](TDataSet *) { MontaCamposSerasa(); };
    Q_CarteiraSerasa->AfterOpen = [this](TDataSet *) { MontaCamposSerasa(); };

    // SCPC Boa Vista.
    Qr_ItemRetornoBoaVista =
        orlex::frame::NovaConsulta(dono, QStringLiteral("Qr_ItemRetornoBoaVista"),
                                   {QString::fromUtf8(kSqlItemRetornoBoaVista)});
    View_ImportacaoArquivoRetorno = GradeGerenciamento(
        dono, TbS_SCPC_BoaVista, "View_ImportacaoArquivoRetorno", 8, 8, 950, 330);
    View_ImportacaoArquivoRetorno->SetDataSource(
        FonteGerenciamento(dono, "DS_ItemRetornoBoaVista", Qr_ItemRetornoBoaVista));
    for (const auto &[campo, titulo, largura] :
         {std::tuple{"ID_RETORNO_BOA_VISTA", "Retorno: ID Retorno", 110},
          std::tuple{"DATA", "Retorno: Data", 90}, std::tuple{"CNPJ", "Cliente: CNPJ", 120},
          std::tuple{"RAZAO_SOCIAL", "Cliente: Razão Social", 200},
          std::tuple{"CARTEIRA", "Cliente: Carteira", 90},
          std::tuple{"CODIGO_INTERNO", "Cliente: Código Interno", 110},
          std::tuple{"RATING_ATUAL", "Rating: Atual", 80},
          std::tuple{"RATING_ANTERIOR", "Rating: Anterior", 90},
          std::tuple{"ALTERACAO_RATING", "Alteração: Rating", 100},
          std::tuple{"ALTERACAO_RESTRICAO", "Alteração: Restrição", 110},
          std::tuple{"ALTERACAO_CADASTRAL", "Alteração: Cadastral", 110},
          std::tuple{"ACOMPANHAMENTO_RATING", "Acompanhamento: Rating", 130},
          std::tuple{"ACOMPANHAMENTO_RESTRICAO", "Acompanhamento: Restrição", 140},
          std::tuple{"ACOMPANHAMENTO_CADASTRAL", "Acompanhamento: Cadastral", 140}})
        View_ImportacaoArquivoRetorno->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo),
                                                 largura);
    BtnDetalheGeranciamentoCarteira = new TButton(dono);
    BtnDetalheGeranciamentoCarteira->SetName(QStringLiteral("BtnDetalheGeranciamentoCarteira"));
    BtnDetalheGeranciamentoCarteira->SetParent(TbS_SCPC_BoaVista);
    BtnDetalheGeranciamentoCarteira->SetBounds(966, 8, 40, 30);
    BtnDetalheGeranciamentoCarteira->SetCaption(QStringLiteral("..."));
    BtnDetalheGeranciamentoCarteira->SetHint(QStringLiteral("Detalhe Gerenciador de Carteira"));
    // Stays disabled until Qr_ItemRetornoBoaVistaAfterScroll finds a current return with details.
    BtnDetalheGeranciamentoCarteira->SetEnabled(false);
    BtnDetalheGeranciamentoCarteira->OnClick = [this](TObject *) {
        BtnDetalheGeranciamentoCarteiraClick();
    };
    // A double click goes through the button, so a return without details does not open the window
    // this way either.
    View_ImportacaoArquivoRetorno->OnDblClick = [this](TObject *) {
        if (BtnDetalheGeranciamentoCarteira->Enabled())
            BtnDetalheGeranciamentoCarteira->Click();
    };
    // Connected to the opening as well, so the button is also updated when the result has no rows.
    Qr_ItemRetornoBoaVista->AfterScroll = [this](TDataSet *) {
        Qr_ItemRetornoBoaVistaAfterScroll();
    };
    Qr_ItemRetornoBoaVista->AfterOpen = [this](TDataSet *) { Qr_ItemRetornoBoaVistaAfterScroll(); };
}

// Reloads the alerts for the current customer and the state of both boxes. DepoisDoPeriodo calls
// it too, so it serves as the general refresh and not only as a click handler.
void TPaginaGerenciamento::cbInclusaoClick()
{
    if (!Q_Cisp_Alerta)
        return;
    Q_Cisp_Alerta->Close();
    Q_Cisp_Alerta->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(CodigoCliente(FDetalhe));
    // A checked box binds its letter and an unchecked one an empty text in its place. With only
    // Exclusão checked, EXCLUSAO is "E" and the letter "I" is no longer asked for.
    Q_Cisp_Alerta->ParamByName(QStringLiteral("INCLUSAO"))
        ->SetAsString(cbInclusao->Checked() ? QStringLiteral("I") : QString());
    Q_Cisp_Alerta->ParamByName(QStringLiteral("EXCLUSAO"))
        ->SetAsString(cbExclusao->Checked() ? QStringLiteral("E") : QString());
    Q_Cisp_Alerta->Open();
}

// Refreshes the alerts, links the greatest-debt texts to the statistics query and returns to the
// first sub-page.
void TPaginaGerenciamento::DepoisDoPeriodo()
{
    if (!FFolha)
        return;
    cbInclusaoClick();
    // The greatest accumulated debt of the statistics (blank until they were opened).
    if (!FFonteEstatisticas) {
        // The query belongs to another page and is looked up by component name, so renaming
        // Q_DadosCredito or TabSheet7 there would leave these texts blank. A failed search leaves
        // FFonteEstatisticas null and is repeated at the next call; once found, the same source is
        // kept.
        TTabSheet *estatisticas = FDetalhe->Pagina(QStringLiteral("TabSheet7"));
        auto *dados = estatisticas ? dynamic_cast<TDataSet *>(estatisticas->FindComponent(
                                         QStringLiteral("Q_DadosCredito")))
                                   : nullptr;
        if (dados) {
            FFonteEstatisticas = FonteGerenciamento(FDetalhe->Janela(), "DS_DadosCredito", dados);
            dbtMaiorAcumuloCisp->SetDataSource(FFonteEstatisticas);
            dbtDataMaiorAcumuloCisp->SetDataSource(FFonteEstatisticas);
        }
    }
    // The other two sub-pages are not reloaded here; OnChange does it when the user selects them.
    pcGerenciamento->SetActivePageIndex(0);
}

// Closes the query, binds the customer and period, and reopens it. Its opening event then builds
// the detail grid, so callers need not call MontaCamposSerasa.
void TPaginaGerenciamento::TbS_GerenciamentoCarteiraSerasaShow()
{
    Q_CarteiraSerasa->Close();
    Q_CarteiraSerasa->ParamByName(QStringLiteral("codigo_cliente"))
        ->SetValue(CodigoCliente(FDetalhe));
    const QDate ini = FDetalhe->DataInicial();
    const QDate fim = FDetalhe->DataFinal();
    // Both limits are bound as plain days without a time, matching the TRUNC in the statement; the
    // first and last days are included.
    Q_CarteiraSerasa->ParamByName(QStringLiteral("data_ini"))
        ->SetAsDateTime(EncodeDate(ini.year(), ini.month(), ini.day()));
    Q_CarteiraSerasa->ParamByName(QStringLiteral("data_fim"))
        ->SetAsDateTime(EncodeDate(fim.year(), fim.month(), fim.day()));
    Q_CarteiraSerasa->Open();
    // Applied after each opening, once the result's field can be found.
    if (TField *f = Q_CarteiraSerasa->FindField(QStringLiteral("DATA_REFERENCIA")))
        f->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
}

// Runs the query again only while the Serasa sub-page is in view. The statements of the other two
// sub-pages do not depend on the period, so they are not repeated.
void TPaginaGerenciamento::Filtrou()
{
    if (!FFolha || FDetalhe->Paginas()->ActivePage() != FFolha ||
        pcGerenciamento->ActivePage() != TbS_GerenciamentoCarteiraSerasa)
        return;
    // Detaches the detail grid before the reopening replaces the data set it shows.
    grdSerasaCarteiraDetalheTableView->SetDataSource(nullptr);
    TbS_GerenciamentoCarteiraSerasaShow();
}

// The grid refers to the source and the source to the data set, so they are taken apart in that
// order; deleting the data set first would leave the others pointing at freed memory. Both have
// the window as owner, but are deleted here because each block makes new ones. The pointers are
// cleared so that a second call does nothing more.
void TPaginaGerenciamento::LiberaCamposSerasa()
{
    if (!grdSerasaCarteiraDetalheTableView)
        return;
    grdSerasaCarteiraDetalheTableView->SetDataSource(nullptr);
    grdSerasaCarteiraDetalheTableView->ClearColumns();
    delete dsrDataSet;
    dsrDataSet = nullptr;
    delete DataSet;
    DataSet = nullptr;
}

// The fields of the current block: one text field per layout item, in order of position, each
// cut out of the block's text (1-based start, shorter when the text ends first) and shown as
// Formata_Campo_Serasa gives it. Two items of the same name: the second field (and its
// column) is named with a trailing "1".
void TPaginaGerenciamento::MontaCamposSerasa()
{
    if (!Q_CarteiraSerasa || !grdSerasaCarteiraDetalheTableView)
        return;
    // Done before the early returns below, so an empty list or a block without a layout leaves the
    // detail grid blank instead of showing the previous block.
    LiberaCamposSerasa();
    Q_CarteiraSerasaDetalhe->Close();
    if (!Q_CarteiraSerasa->Active() || Q_CarteiraSerasa->IsEmpty())
        return;
    Q_CarteiraSerasaDetalhe->ParamByName(QStringLiteral("id_bloco_serasa_monitoramento"))
        ->SetValue(Q_CarteiraSerasa->FieldByName(QStringLiteral("ID_BLOCO_SERASA_MONITORAMENTO"))
                       ->AsVariant());
    Q_CarteiraSerasaDetalhe->ParamByName(QStringLiteral("codigo_cliente"))
        ->SetValue(CodigoCliente(FDetalhe));
    Q_CarteiraSerasaDetalhe->Open();
    if (Q_CarteiraSerasaDetalhe->IsEmpty())
        return;
    // Nome is the unique field name, possibly with the added "1", while Titulo is the layout's
    // description and takes no suffix.
    struct CampoSerasa {
        QString Nome;
        QString Titulo;
        QString Valor;
    };
    // Values wait here because the data set cannot hold a record until all its fields are defined
    // and CreateDataSet has run.
    std::vector<CampoSerasa> campos;
    const QString texto =
        Q_CarteiraSerasa->FieldByName(QStringLiteral("INFORMACAO_BLOCO"))->AsString();
    DataSet = new TClientDataSet(FDetalhe->Janela());
    for (Q_CarteiraSerasaDetalhe->First(); !Q_CarteiraSerasaDetalhe->Eof();
         Q_CarteiraSerasaDetalhe->Next()) {
        TDataSet *d = Q_CarteiraSerasaDetalhe;
        QString nome = d->FieldByName(QStringLiteral("CAMPO"))->AsString().trimmed();
        // Names must differ because each value is later stored through FieldByName.
        if (DataSet->FieldDefs().IndexOf(nome) >= 0)
            nome += u'1';
        const int tamanho = d->FieldByName(QStringLiteral("TAMANHO"))->AsInteger();
        const int inicio = d->FieldByName(QStringLiteral("POSICAO_INICIAL"))->AsInteger();
        // Layout positions count from 1 and QString from 0: start 3 and length 8 take characters 3
        // to 10, as mid(2, 8). A start below 1 or a length of 0 or less gives an empty value, but
        // the field and its column are still created.
        const QString valor = Formata_Campo_Serasa(
            d->FieldByName(QStringLiteral("TIPO"))->AsString(),
            d->FieldByName(QStringLiteral("FORMATO"))->AsString(),
            inicio >= 1 && tamanho > 0 ? texto.mid(inicio - 1, tamanho) : QString());
        // A formatted date is two characters longer than its place in the text.
        DataSet->FieldDefs().Add(nome, ftString, qMax(qMax(1, tamanho), int(valor.size())));
        campos.push_back({nome, d->FieldByName(QStringLiteral("DESCRICAO"))->AsString(), valor});
    }
    // The structure is complete at this point. The data set holds a single record, with one field
    // per layout item.
    DataSet->CreateDataSet();
    DataSet->Append();
    for (const CampoSerasa &c : campos) {
        DataSet->FieldByName(c.Nome)->SetAsString(c.Valor);
        grdSerasaCarteiraDetalheTableView->AddColumn(c.Nome, c.Titulo, 150);
    }
    DataSet->Post();
    // The grid is connected last, when its columns and the posted record are complete.
    dsrDataSet = new TDataSource(FDetalhe->Janela());
    dsrDataSet->SetDataSet(DataSet);
    grdSerasaCarteiraDetalheTableView->SetDataSource(dsrDataSet);
}

// Lists the customer's returns from all dates, since the statement takes no period.
void TPaginaGerenciamento::TbS_SCPC_BoaVistaShow()
{
    Qr_ItemRetornoBoaVista->Close();
    Qr_ItemRetornoBoaVista->ParamByName(QStringLiteral("codigo_cliente"))
        ->SetValue(CodigoCliente(FDetalhe));
    Qr_ItemRetornoBoaVista->Open();
}

void TPaginaGerenciamento::Qr_ItemRetornoBoaVistaAfterScroll()
{
    // While controls are disabled, as when code walks through the records, the button keeps its
    // state instead of being updated at each step.
    if (Qr_ItemRetornoBoaVista->ControlsDisabled())
        return;
    // The order of the tests matters: QTDE_ITEM is read only when the query is open and has a
    // current record.
    BtnDetalheGeranciamentoCarteira->SetEnabled(
        Qr_ItemRetornoBoaVista->Active() && !Qr_ItemRetornoBoaVista->IsEmpty() &&
        Qr_ItemRetornoBoaVista->FieldByName(QStringLiteral("QTDE_ITEM"))->AsInteger() > 0);
}

// Checks the query again instead of relying on the button's state, because the identifier is read
// from the current record.
void TPaginaGerenciamento::BtnDetalheGeranciamentoCarteiraClick()
{
    if (!Qr_ItemRetornoBoaVista->Active() || Qr_ItemRetornoBoaVista->IsEmpty())
        return;
    // The window is loaded before it is shown, and ShowModal holds this method until it closes.
    // The unique_ptr then frees it, so a new window is made for each consultation.
    std::unique_ptr<TF_Historico_Cliente_DetalheBoaVista> janela(
        TF_Historico_Cliente_DetalheBoaVista::Create(FDetalhe->Janela()));
    janela->Abre(Qr_ItemRetornoBoaVista->FieldByName(QStringLiteral("ID_ITEM_RETORNO_BOA_VISTA"))
                     ->AsVariant());
    janela->ShowModal();
}

// Discards only the fields built for the current block; the queries and controls remain with the
// window that owns them.
void TPaginaGerenciamento::Fecha()
{
    LiberaCamposSerasa();
}

// Registers a maker and not a page, so each call of it gives a separate object with its own
// pointers and state. The name registered here differs from the sheet name "TbSGerenciamento" that
// Cria looks up.
void RegistraPaginaGerenciamento()
{
    RegistraPaginaHistorico(QStringLiteral("Gerenciamento"),
                            [] { return std::make_unique<TPaginaGerenciamento>(); });
}

} // namespace orlex::collection
