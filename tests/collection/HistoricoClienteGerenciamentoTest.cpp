// The customer history's page "Gerenciamento" on a scratch suite database with a stand-in for
// the detail: the CISP alerts by kind, the Serasa monitoring block cut into fields by its
// stored layout, the Boa Vista items and their detail button, and the run-time fields freed
// at close.
#include "collection/HistoricoClienteGerenciamento.h"
#include "collection/U_Historico_Cliente_DetalheBoaVista.h"

#include "platform/db/DBClient.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "tests/collection/HistoricoClienteTeste.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

using orlex::collection::TPaginaGerenciamento;

namespace {

// The formatter is called without a page object, so these cases need no database. Only type D, in
// either case, combined with one of the two known layouts is cut into three parts joined by
// slashes; any other pairing returns the value unchanged.
TEST(FormataCampoSerasa, DatesByTheirFormatOtherValuesAsTheyStand)
{
    // Each row is type, format, stored value, expected text. The parts keep the order of the
    // format, so AAAAMMDD turns 20261205 into 2026/12/05, not into day first. A short value is not
    // refused: 0512 under DDMMAAAA fills day and month and leaves the year empty, giving 05/12/
    // with its slash, and an empty value leaves just the two slashes. MMDDAAAA is not one of the
    // known layouts, so its digits come back as they were.
    const std::tuple<const char *, const char *, const char *, const char *> casos[] = {
        {"D", "DDMMAAAA", "05122026", "05/12/2026"},
        {"d", "DDMMAAAA", "05122026", "05/12/2026"},
        {"D", "AAAAMMDD", "20261205", "2026/12/05"},
        {"D", "MMDDAAAA", "12052026", "12052026"},
        {"D", "", "20261205", "20261205"},
        {"D", "  ", "20261205", "20261205"},
        {"A", "DDMMAAAA", "05122026", "05122026"},
        {"D", "DDMMAAAA", "0512", "05/12/"},
        {"D", "DDMMAAAA", "", "//"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed type, format and value tell
    // which row failed.
    for (const auto &[tipo, formato, valor, esperado] : casos)
        EXPECT_EQ(TPaginaGerenciamento::Formata_Campo_Serasa(
                      QLatin1String(tipo), QLatin1String(formato), QLatin1String(valor)),
                  QLatin1String(esperado))
            << tipo << '|' << formato << '|' << valor;
}

// A new fixture object serves each test, so rows deleted or added by one test do not reach the
// next. The page is a plain member, not a pointer: it is destroyed with the fixture, after
// TearDown has already released the detail and the database.
class Gerenciamento : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    // The order matters: the database must exist before the inserts, and the detail must exist
    // before Cria, which ties the page to it. The customer and the scope of one customer are set
    // ahead of Cria, so each test starts ready to open a sub-page.
    void SetUp() override
    {
        Db = std::make_unique<orlex::test::TBaseHistoricoTeste>();
        // The block text: name at 1 (10), due date DDMMAAAA at 11, issue date AAAAMMDD at 19,
        // value at 27 (8); 254 characters are read of its 300.
        const QString bloco = QStringLiteral("BANCO XYZ 0512202620261101") +
                              QStringLiteral("00150000") + QString(260, u'.') +
                              QStringLiteral("FIM");
        // The CGC given here is the value that the CISP rows carry in CNPJ; the alerts reach
        // customer 100 through it, since those rows hold no customer code.
        Db->Executa(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL,"
                                   " TIPO_PESSOA, CGC) VALUES (100, 'FAZENDA BOA VISTA', 'J',"
                                   " '11222333000181')"));
        // Rows that others refer to go in first. Alert informations 1 and 2 are the same alert
        // 101, once included (I) and once excluded (E); 3 is of kind S; 4 has another CNPJ and
        // must never be listed. Block type 30 is visible and 40 is not. Layout items 2 and 3 share
        // the field name DATA, and item 3 has no description. Item 5 starts at 298, beyond the 254
        // characters read. Boa Vista item 11 has one partner row and item 12 has none.
        for (
            const char *sql : {
                "INSERT INTO ORLEX_FIN.CISP_ALERTA (ID_CISP_ALERTA, CODIGO_ALERTA, DESCRICAO)"
                " VALUES (1, 101, 'PROTESTO')",
                "INSERT INTO ORLEX_FIN.CISP_ALERTA (ID_CISP_ALERTA, CODIGO_ALERTA, DESCRICAO)"
                " VALUES (2, 202, 'CHEQUE SEM FUNDO')",
                "INSERT INTO ORLEX_FIN.CISP_ALERTA_INFORMACAO (ID_CISP_ALERTA_INFORMACAO,"
                " ID_CISP_ALERTA, CNPJ, CODIGO_ASSOCIADO, DATA_GERACAO, SITUACAO, TIPO)"
                " VALUES (1, 1, '11222333000181', 7, DATE '2026-10-01', 'I', 'E')",
                "INSERT INTO ORLEX_FIN.CISP_ALERTA_INFORMACAO (ID_CISP_ALERTA_INFORMACAO,"
                " ID_CISP_ALERTA, CNPJ, CODIGO_ASSOCIADO, DATA_GERACAO, SITUACAO, TIPO)"
                " VALUES (2, 1, '11222333000181', 7, DATE '2026-11-01', 'E', 'E')",
                "INSERT INTO ORLEX_FIN.CISP_ALERTA_INFORMACAO (ID_CISP_ALERTA_INFORMACAO,"
                " ID_CISP_ALERTA, CNPJ, CODIGO_ASSOCIADO, DATA_GERACAO, SITUACAO, TIPO)"
                " VALUES (3, 2, '11222333000181', 5, DATE '2026-09-01', 'I', 'S')",
                "INSERT INTO ORLEX_FIN.CISP_ALERTA_INFORMACAO (ID_CISP_ALERTA_INFORMACAO,"
                " ID_CISP_ALERTA, CNPJ, CODIGO_ASSOCIADO, DATA_GERACAO, SITUACAO, TIPO)"
                " VALUES (4, 2, '99888777000166', 5, DATE '2026-09-01', 'I', 'E')",
                "INSERT INTO ORLEX_FIN.SERASA_MONITORAMENTO (ID_SERASA_MONITORAMENTO,"
                " DATA_REFERENCIA, TIPO_PROCESSAMENTO) VALUES (1, DATE '2026-12-10', 'D')",
                "INSERT INTO ORLEX_FIN.SERASA_MONITORAMENTO (ID_SERASA_MONITORAMENTO,"
                " DATA_REFERENCIA, TIPO_PROCESSAMENTO) VALUES (2, DATE '2025-01-10', 'S')",
                "INSERT INTO ORLEX_FIN.BLOCO_SERASA_MONITORAMENTO (ID_BLOCO_SERASA_MONITORAMENTO,"
                " INDICADOR_INFORMACAO, DESCRICAO_INDICADOR, BLOCO, DESCRICAO_BLOCO,"
                " TIPO_INFORMACAO, DESCRICAO_TIPO_INFORMACAO, DESCRICAO_BLOCO_SERASA, VISUALIZA)"
                " VALUES (30, 'P', 'PEFIN', 'B30', 'PENDENCIAS', 'I', 'INCLUSAO',"
                " 'PENDENCIA FINANCEIRA', 1)",
                "INSERT INTO ORLEX_FIN.BLOCO_SERASA_MONITORAMENTO (ID_BLOCO_SERASA_MONITORAMENTO,"
                " INDICADOR_INFORMACAO, BLOCO, DESCRICAO_BLOCO_SERASA, VISUALIZA)"
                " VALUES (40, 'X', 'B40', 'OCULTO', 0)",
                "INSERT INTO ORLEX_FIN.LAYOUT_SERASA_MONITORA (ID_LAYOUT_SERASA_MONITORA,"
                " ID_BLOCO_SERASA_MONITORAMENTO, DESCRICAO) VALUES (1, 30, 'PEFIN')",
                "INSERT INTO ORLEX_FIN.LAYOUT_SERASA_MONITORA_ITEM (ID_LAYOUT_SERASA_MONITORA_ITEM,"
                " ID_LAYOUT_SERASA_MONITORA, CAMPO, TIPO, POSICAO_INICIAL, TAMANHO, FORMATO,"
                " DESCRICAO) VALUES (1, 1, 'CREDOR', 'A', 1, 10, NULL, 'Credor')",
                "INSERT INTO ORLEX_FIN.LAYOUT_SERASA_MONITORA_ITEM (ID_LAYOUT_SERASA_MONITORA_ITEM,"
                " ID_LAYOUT_SERASA_MONITORA, CAMPO, TIPO, POSICAO_INICIAL, TAMANHO, FORMATO,"
                " DESCRICAO) VALUES (2, 1, 'DATA', 'D', 11, 8, 'DDMMAAAA', 'Vencimento')",
                "INSERT INTO ORLEX_FIN.LAYOUT_SERASA_MONITORA_ITEM (ID_LAYOUT_SERASA_MONITORA_ITEM,"
                " ID_LAYOUT_SERASA_MONITORA, CAMPO, TIPO, POSICAO_INICIAL, TAMANHO, FORMATO,"
                " DESCRICAO) VALUES (3, 1, 'DATA', 'D', 19, 8, 'AAAAMMDD', NULL)",
                "INSERT INTO ORLEX_FIN.LAYOUT_SERASA_MONITORA_ITEM (ID_LAYOUT_SERASA_MONITORA_ITEM,"
                " ID_LAYOUT_SERASA_MONITORA, CAMPO, TIPO, POSICAO_INICIAL, TAMANHO, FORMATO,"
                " DESCRICAO) VALUES (4, 1, 'VALOR', 'N', 27, 8, NULL, 'Valor')",
                "INSERT INTO ORLEX_FIN.LAYOUT_SERASA_MONITORA_ITEM (ID_LAYOUT_SERASA_MONITORA_ITEM,"
                " ID_LAYOUT_SERASA_MONITORA, CAMPO, TIPO, POSICAO_INICIAL, TAMANHO, FORMATO,"
                " DESCRICAO) VALUES (5, 1, 'FINAL', 'A', 298, 3, NULL, 'Final')",
                "INSERT INTO ORLEX_FIN.RETORNO_BOA_VISTA (ID_RETORNO_BOA_VISTA, DATA)"
                " VALUES (1, DATE '2026-11-30')",
                "INSERT INTO ORLEX_FIN.RETORNO_BOA_VISTA (ID_RETORNO_BOA_VISTA, DATA)"
                " VALUES (2, DATE '2026-12-15')",
                "INSERT INTO ORLEX_FIN.ITEM_RETORNO_BOA_VISTA (ID_ITEM_RETORNO_BOA_VISTA,"
                " ID_RETORNO_BOA_VISTA, CODIGO_CLIENTE, CNPJ, RAZAO_SOCIAL, RATING_ATUAL)"
                " VALUES (11, 1, 100, '11222333000181', 'FAZENDA BOA VISTA', 'B')",
                "INSERT INTO ORLEX_FIN.ITEM_RETORNO_BOA_VISTA (ID_ITEM_RETORNO_BOA_VISTA,"
                " ID_RETORNO_BOA_VISTA, CODIGO_CLIENTE, CNPJ, RAZAO_SOCIAL, RATING_ATUAL)"
                " VALUES (12, 2, 100, '11222333000181', 'FAZENDA BOA VISTA', 'C')",
                "INSERT INTO ORLEX_FIN.SOCIOS_ADMINISTRADORES (ID_SOCIOS_ADMINISTRADORES,"
                " ID_ITEM_RETORNO_BOA_VISTA) VALUES (1, 11)",
            })
            Db->Executa(QString::fromUtf8(sql));
        // The three items carry the same text and customer and differ only in run and block type.
        // Item 1 is in the December 2026 run with visible block 30; item 2 is in the same run with
        // hidden block 40; item 3 has block 30 but belongs to the run of 10 January 2025. With the
        // starting period only item 1 is listed. The values are bound as parameters, so the text
        // needs no quoting.
        for (const auto &[item, monitoramento, blocoTipo] :
             {std::tuple{1, 1, 30}, std::tuple{2, 1, 40}, std::tuple{3, 2, 30}})
            Db->Sessao->Execute(
                QStringLiteral("INSERT INTO ORLEX_FIN.SERASA_MONITORAMENTO_ITEM"
                               " (ID_SERASA_MONITORAMENTO_ITEM, ID_SERASA_MONITORAMENTO,"
                               "  ID_BLOCO_SERASA_MONITORAMENTO, CODIGO_CLIENTE, INFORMACAO_BLOCO)"
                               " VALUES (:I, :M, :B, 100, :T)"),
                {{QStringLiteral("I"), item},
                 {QStringLiteral("M"), monitoramento},
                 {QStringLiteral("B"), blocoTipo},
                 {QStringLiteral("T"), bloco}});
        Detalhe = std::make_unique<orlex::test::TDetalheHistoricoTeste>();
        Detalhe->DefineCliente(100, QStringLiteral("FAZENDA BOA VISTA"),
                               QStringLiteral("11222333000181"), QString());
        Detalhe->PreencheEscopo({100});
        Pagina.Cria(*Detalhe);
    }
    // Released in the reverse order of SetUp: the detail goes while the database still exists.
    void TearDown() override
    {
        Detalhe.reset();
        Db.reset();
    }
    // Reads the rows in the data set's own order, so comparing the result checks sorting as well
    // as content. Each row becomes one string, such as 5|202|INCLUSÃO|SÓCIO. An empty data set
    // gives an empty list. The walk leaves the cursor at the end, so a test that goes on to use
    // the current row has to call First again.
    QStringList Linhas(TDataSet *d, std::initializer_list<const char *> campos)
    {
        QStringList r;
        for (d->First(); !d->Eof(); d->Next()) {
            QStringList l;
            for (const char *c : campos)
                l << d->FieldByName(QLatin1String(c))->AsString();
            r << l.join(u'|');
        }
        return r;
    }
    std::unique_ptr<orlex::test::TBaseHistoricoTeste> Db;
    std::unique_ptr<orlex::test::TDetalheHistoricoTeste> Detalhe;
    TPaginaGerenciamento Pagina;
};

// Goes through the combinations of the two check boxes. Before any click both inclusions and
// exclusions are listed, so both boxes start ticked.
TEST_F(Gerenciamento, CispAlertsByKind)
{
    Pagina.DepoisDoPeriodo();
    EXPECT_EQ(Pagina.pcGerenciamento->ActivePage(), Pagina.TbS_CispAlerta);
    // A lambda, so that each call walks the data set again and sees the effect of the last click.
    // The stored letters come out as words, and the letter E depends on its column: EXCLUSÃO in
    // the situation, EMPRESA in the kind.
    const auto linhas = [&] {
        return Linhas(Pagina.Q_Cisp_Alerta,
                      {"CODIGO_ASSOCIADO", "CODIGO_ALERTA", "SITUACAO1", "TIPO"});
    };
    // Three of the four stored informations: the fourth belongs to CNPJ 99888777000166. Within
    // associate 7 the exclusion of November stands before the inclusion of October.
    EXPECT_EQ(linhas(), (QStringList{"5|202|INCLUSÃO|SÓCIO", "7|101|EXCLUSÃO|EMPRESA",
                                     "7|101|INCLUSÃO|EMPRESA"}));
    Detalhe->PageControl1->SetActivePage(Detalhe->Pagina(QStringLiteral("TbSGerenciamento")));
    orlex::test::SavePicture(Detalhe->Janela(), QStringLiteral("historico-gerenciamento-cisp"));
    Pagina.cbInclusao->SetChecked(false);
    Pagina.cbInclusaoClick();
    EXPECT_EQ(linhas(), QStringList{"7|101|EXCLUSÃO|EMPRESA"});
    // Both boxes go through the same handler, which is why cbInclusaoClick is called after
    // changing the exclusion box too.
    Pagina.cbExclusao->SetChecked(false);
    Pagina.cbInclusaoClick();
    // With both boxes clear the list is empty; no box ticked does not mean no filter.
    EXPECT_TRUE(linhas().isEmpty());
    Pagina.cbInclusao->SetChecked(true);
    Pagina.cbInclusaoClick();
    EXPECT_EQ(linhas(), (QStringList{"5|202|INCLUSÃO|SÓCIO", "7|101|INCLUSÃO|EMPRESA"}));
}

// Follows one block from the list on the left to the columns built for it on the right, then
// filters again over a longer period, sorts by a title click and closes. The steps share one page
// object and build on each other, so their order has to stay.
TEST_F(Gerenciamento, SerasaBlockCutByItsStoredLayout)
{
    Detalhe->PageControl1->SetActivePage(Detalhe->Pagina(QStringLiteral("TbSGerenciamento")));
    // The sub-page has to be the active one for the later call to Filtrou, which reloads the
    // blocks only while they are showing. The Show handler is then called directly.
    Pagina.pcGerenciamento->SetActivePage(Pagina.TbS_GerenciamentoCarteiraSerasa);
    Pagina.TbS_GerenciamentoCarteiraSerasaShow();
    // The run of the period only, the hidden block type left out.
    EXPECT_EQ(Linhas(Pagina.Q_CarteiraSerasa, {"DESC_PROCESSAMENTO", "GRUPO", "DESC_BLOCO"}),
              QStringList{"Diário|30 - PENDENCIA FINANCEIRA|B30 - PENDENCIAS"});
    // Linhas left the cursor at the end, so it is put back on the block before its fields are
    // built.
    Pagina.Q_CarteiraSerasa->First();
    Pagina.MontaCamposSerasa();
    ASSERT_NE(Pagina.DataSet, nullptr);
    TDBGrid *grade = Pagina.grdSerasaCarteiraDetalheTableView;
    // One column for each of the five layout items, including the one that lies past the text
    // read. ASSERT stops here on another count, before the columns are walked.
    ASSERT_EQ(grade->ColumnCount(), 5);
    QStringList colunas;
    // Each entry is field name, title and value. The second item takes 8 characters from position
    // 11, 05122026, and shows 05/12/2026; the third takes 20261101 from position 19 and shows
    // 2026/11/01. The amount has type N and stays 00150000, with no decimal separator, and the
    // creditor keeps the trailing blank of its 10 characters.
    for (int i = 0; i < grade->ColumnCount(); ++i)
        colunas << grade->Columns(i)->FieldName() + u'=' + grade->Columns(i)->Title() + u'=' +
                       grade->Columns(i)->Field()->AsString();
    // The second "DATA" is named "DATA1"; its caption falls back to the field name; the item
    // past the 254 characters read is empty.
    EXPECT_EQ(colunas,
              (QStringList{"CREDOR=Credor=BANCO XYZ ", "DATA=Vencimento=05/12/2026",
                           "DATA1=DATA=2026/11/01", "VALOR=Valor=00150000", "FINAL=Final="}));
    EXPECT_EQ(grade->DataSource()->DataSet(), Pagina.DataSet);
    orlex::test::SavePicture(Detalhe->Janela(), QStringLiteral("historico-gerenciamento-serasa"));
    // "Filtrar" with the sub-page showing reads the period again.
    Detalhe->Inicio = QDate(2024, 1, 1);
    Pagina.Filtrou();
    // Starting in 2024 brings in item 3 of the January 2025 run. Item 2 stays out, because its
    // block type is hidden whatever the period.
    EXPECT_EQ(Pagina.Q_CarteiraSerasa->RecordCount(), 2);
    // A click on the blocks grid's first title orders the runs by reference day, ascending.
    Pagina.Q_CarteiraSerasa->First();
    // Before the click the newest run comes first. This is checked so that the January 2025 date
    // found afterwards can only come from the sorting.
    EXPECT_EQ(
        DateOf(
            Pagina.Q_CarteiraSerasa->FieldByName(QStringLiteral("DATA_REFERENCIA"))->AsDateTime()),
        EncodeDate(2026, 12, 10));
    // The handler is called by hand, so it must be known to be assigned first.
    ASSERT_TRUE(Pagina.grdSerasaBlocoTableView->OnTitleClick);
    Pagina.grdSerasaBlocoTableView->OnTitleClick(Pagina.grdSerasaBlocoTableView->Columns(0));
    Pagina.Q_CarteiraSerasa->First();
    EXPECT_EQ(
        DateOf(
            Pagina.Q_CarteiraSerasa->FieldByName(QStringLiteral("DATA_REFERENCIA"))->AsDateTime()),
        EncodeDate(2025, 1, 10));
    EXPECT_EQ(Pagina.Q_CarteiraSerasa->RecordCount(), 2);
    // Closing frees the run-time columns and data set.
    Pagina.Fecha();
    // The grid itself outlives Fecha and can still be asked. Its link to the data source has to be
    // cleared together with the data set, or the grid would keep pointing at freed objects.
    EXPECT_EQ(grade->ColumnCount(), 0);
    EXPECT_EQ(Pagina.DataSet, nullptr);
    EXPECT_EQ(grade->DataSource(), nullptr);
}

// Only the layout's items are deleted; its heading row for block 30 remains. A layout with no
// items builds no columns, and the data set pointer stays null instead of holding a set without
// fields, so code using DataSet must allow for null.
TEST_F(Gerenciamento, BlockWithoutLayoutLeavesTheRightGridEmpty)
{
    Db->Executa(QStringLiteral("DELETE FROM ORLEX_FIN.LAYOUT_SERASA_MONITORA_ITEM"));
    Pagina.TbS_GerenciamentoCarteiraSerasaShow();
    EXPECT_EQ(Pagina.grdSerasaCarteiraDetalheTableView->ColumnCount(), 0);
    EXPECT_EQ(Pagina.DataSet, nullptr);
}

// The button depends on QTDE_ITEM of the current row: 0 for item 12 disables it, 1 for item 11,
// from its single partner row, enables it. Moving the cursor is enough to update it; the test
// makes no other call between the two checks.
TEST_F(Gerenciamento, BoaVistaDetailButtonFollowsTheItemsLists)
{
    Pagina.pcGerenciamento->SetActivePage(Pagina.TbS_SCPC_BoaVista);
    Pagina.TbS_SCPC_BoaVistaShow();
    TDataSet *q = Pagina.Qr_ItemRetornoBoaVista;
    // Newest return first: item 12 has no partners, participations nor portfolio rows.
    EXPECT_EQ(Linhas(q, {"ID_ITEM_RETORNO_BOA_VISTA", "QTDE_ITEM"}), (QStringList{"12|0", "11|1"}));
    q->First();
    EXPECT_FALSE(Pagina.BtnDetalheGeranciamentoCarteira->Enabled());
    q->Next();
    EXPECT_TRUE(Pagina.BtnDetalheGeranciamentoCarteira->Enabled());
    EXPECT_EQ(Pagina.BtnDetalheGeranciamentoCarteira->Hint(),
              QStringLiteral("Detalhe Gerenciador de Carteira"));
}

// Fills every list of item 11, opens its window through the grid's double click and checks how
// codes, numbers and documents are turned into text.
TEST_F(Gerenciamento, BoaVistaItemDetailWindow)
{
    // The portfolio row holds currency codes 1 and 5, expected below as Real and Dólar. Partner 1
    // becomes a person with a CPF and partner 2 is a company with a CNPJ, so both sides of the
    // combined document column are covered.
    for (const char *sql : {
             "INSERT INTO ORLEX_FIN.RETORNO_BOA_VISTA_GERENC_CART "
             "(ID_RETORNO_BOA_VISTA_GERENC_CART,"
             " ID_ITEM_RETORNO_BOA_VISTA, TITULO_VENCIDOS_QUANTIDADE, TITULO_VENCIDO_MOEDA,"
             " TITULO_VENCIDO_VALOR_TOTAL, PROTESTO_QUANTIDADE, PROTESTO_MOEDA, "
             "PROTESTO_VALOR_TOTAL,"
             " FALENCIA_QUANTIDADE, CONSULTADO_LOGRADOURO, CONSULTADO_ESTADO)"
             " VALUES (1, 11, 3, '1', 12345.6, 1, '5', 800, 0, 'RODOVIA BR 163 KM 10', 'MT')",
             "UPDATE ORLEX_FIN.SOCIOS_ADMINISTRADORES SET SOCIOS_ADMINISTRADORES_QTDE = 2,"
             " TIPO_SOCIO_ADMINISTRADOR = 1, CPF = '52998224725', RAZAO_SOCIAL = 'JOAO DA SILVA',"
             " PARTICIPACAO = 60 WHERE ID_SOCIOS_ADMINISTRADORES = 1",
             "INSERT INTO ORLEX_FIN.SOCIOS_ADMINISTRADORES (ID_SOCIOS_ADMINISTRADORES,"
             " ID_ITEM_RETORNO_BOA_VISTA, SOCIOS_ADMINISTRADORES_QTDE, TIPO_SOCIO_ADMINISTRADOR,"
             " CNPJ, RAZAO_SOCIAL, PARTICIPACAO) VALUES (2, 11, 2, 2, '11444777000161',"
             " 'AGRO SUL', 40)",
             "INSERT INTO ORLEX_FIN.PARTICIPACAO_OUTRAS_EMPRESAS (ID_PARTICIPACAO_OUTRAS_EMPRESAS,"
             " ID_ITEM_RETORNO_BOA_VISTA, QUANTIDADE_PARTICIPACAO, CNPJ, RAZAO_SOCIAL,"
             " TIPO_RELACIONAMENTO, PARTICIPACAO, CARGO) VALUES (1, 11, 1, '99888777000166',"
             " 'ARMAZEM CENTRAL', 2, 0, 'DIRETOR')",
             "INSERT INTO ORLEX_FIN.COMPLEMENTARES_INFORMACOES (ID_COMPLEMENTARES_INFORMACOES,"
             " ID_ITEM_RETORNO_BOA_VISTA, CAMPO_TEXTO) VALUES (1, 11, 'CONSULTA EM 30/11/2026')",
         })
        Db->Executa(QString::fromUtf8(sql));
    Pagina.TbS_SCPC_BoaVistaShow();
    // The list is newest first, so the last row is item 11. On the first row, item 12, the button
    // would be disabled.
    Pagina.Qr_ItemRetornoBoaVista->Last();
    ASSERT_TRUE(Pagina.BtnDetalheGeranciamentoCarteira->Enabled());
    orlex::test::TUiScript script;
    // The callback has to be registered before the double click, because the window is modal and
    // the click does not return until it closes. An ASSERT in here leaves only the callback, not
    // the test.
    script.OnModal([&](TForm *f) {
        auto *j = dynamic_cast<TF_Historico_Cliente_DetalheBoaVista *>(f);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->Caption(), QStringLiteral("Detalhes Arquivo Retorno Boa Vista"));
        EXPECT_EQ(j->PageControl1->ActivePageIndex(), 0);
        EXPECT_EQ(j->PageControl1->Pages(2)->Caption(),
                  QStringLiteral("Endereço do CNPJ Consultado e Sócios e Participação em Outras "
                                 "Empresas"));
        // The item's own CNPJ is shown with its mask, while the partners' documents further down
        // are expected as bare digits.
        EXPECT_EQ(j->Texto(QStringLiteral("CNPJ")), QStringLiteral("11.222.333/0001-81"));
        EXPECT_EQ(j->Texto(QStringLiteral("TITULO_VENCIDO_MOEDA")), QStringLiteral("Real"));
        EXPECT_EQ(j->Texto(QStringLiteral("PROTESTO_MOEDA")), QStringLiteral("Dólar"));
        EXPECT_EQ(j->Texto(QStringLiteral("TITULO_VENCIDO_VALOR_TOTAL")),
                  QStringLiteral("12.345,60"));
        EXPECT_EQ(j->Texto(QStringLiteral("CONSULTADO_ESTADO")), QStringLiteral("MT"));
        EXPECT_EQ(j->Qr_ArquivoRetornoBoaVista->FieldByName(QStringLiteral("CLIENTE"))->AsString(),
                  QStringLiteral("11.222.333/0001-81 - FAZENDA BOA VISTA"));
        TDataSet *socios = j->Qr_SociosAdministradores;
        ASSERT_EQ(socios->RecordCount(), 2);
        socios->First();
        EXPECT_EQ(socios->FieldByName(QStringLiteral("TIPO"))->AsString(),
                  QStringLiteral("Pessoa física"));
        // One column serves both kinds of partner: type 1 gives the CPF, type 2 the CNPJ.
        EXPECT_EQ(socios->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString(),
                  QStringLiteral("52998224725"));
        // DisplayText applies the field's display format, where AsString would not show it. The
        // leading blank belongs to the expected text.
        EXPECT_EQ(socios->FieldByName(QStringLiteral("PARTICIPACAO"))->DisplayText(),
                  QStringLiteral(" 60,00%"));
        socios->Next();
        EXPECT_EQ(socios->FieldByName(QStringLiteral("TIPO"))->AsString(),
                  QStringLiteral("Pessoa jurídica"));
        EXPECT_EQ(socios->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString(),
                  QStringLiteral("11444777000161"));
        EXPECT_EQ(
            j->Qr_ParticipacaoOutrasEmpresas->FieldByName(QStringLiteral("TIPO_RELACIONAMENTO"))
                ->AsString(),
            QStringLiteral("Administrador"));
        EXPECT_EQ(j->Qr_InformacoesComplementares->RecordCount(), 1);
        orlex::test::SavePicture(f, QStringLiteral("historico-boa-vista-detalhe"));
        // Ends the modal window, which lets the double click below return.
        f->SetModalResult(mrOk);
    });
    Pagina.View_ImportacaoArquivoRetorno->OnDblClick(Pagina.View_ImportacaoArquivoRetorno);
    // Proves that exactly one window opened. Without this check, a double click that opened
    // nothing would skip all the expectations in the callback and the test would still pass.
    EXPECT_EQ(script.ModalForms().size(), 1u);
}

} // namespace
