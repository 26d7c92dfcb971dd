/*
 * Builds a read-only window over one returned item from a table of column names and labels.
 * Grupos() drives the select list, the field labels on the three pages and the money formats, so a
 * column is added there and not in several places. FormCreate makes the queries, controls and data
 * bindings, and must have run before Abre can be used. Abre opens the main query with the item's
 * key; that query's AfterOpen handler then passes the key of the opened row to the three list
 * queries and opens them. The labels read the main query through one shared data source, and each
 * grid has a source of its own.
 */
#include "collection/U_Historico_Cliente_DetalheBoaVista.h"

#include "frame/Consultas.h"
#include "platform/db/Fields.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

ORLEX_HANDLERS(TF_Historico_Cliente_DetalheBoaVista, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow))

namespace {

// Select expression that turns a stored currency code into its name. Both %1 marks receive the
// same column, so the result keeps the column's own name and the label bound to it still finds its
// field. Code '3', for example, shows as "Cruzeiro Real"; a code outside the three listed gives
// null, since the CASE has no ELSE.
QString MoedaBoaVista(const char *coluna)
{
    return QStringLiteral("CASE G.%1 WHEN '1' THEN 'Real' WHEN '3' THEN 'Cruzeiro Real'"
                          " WHEN '5' THEN 'Dólar' END %1")
        .arg(QLatin1String(coluna));
}

// One labelled value: the column of the management row, which also names the label and its field,
// and the UTF-8 text shown beside it.
struct CampoBoaVista {
    const char *Coluna;
    const char *Titulo;
};
// One captioned box of values. Pagina is the index of its page, 0 to 2, and indexes the page, x
// and y arrays of FormCreate without a check.
struct GrupoBoaVista {
    int Pagina;
    const char *Titulo;
    std::vector<CampoBoaVista> Campos;
};

// The catalogue of boxes, built on the first call and shared by reference afterwards. Its order is
// the placing order: boxes of the same page stack downwards in the sequence listed here. A column
// may appear once, because its name becomes part of a component name, and it must exist in the
// table joined as G.
const std::vector<GrupoBoaVista> &Grupos()
{
    static const std::vector<GrupoBoaVista> grupos = {
        {0,
         "Títulos Vencidos e Não Pagos",
         {{"TITULO_VENCIDOS_QUANTIDADE", "Quantidade"},
          {"TITULO_VENCIDO_MOEDA", "Moeda"},
          {"TITULO_VENCIDO_VALOR_TOTAL", "Valor total"},
          {"TITULO_VENCIDO_CREDORES", "Número total de credores"},
          {"TITULO_VENCIDO_DATA_PRIMEIRO", "Data do primeiro título"},
          {"TITULO_VENCIDO_VALOR_PRIMEIRO", "Valor do primeiro título"},
          {"TITULO_VENCIDO_DATA_MAIOR", "Data do maior título vencido e não pago"},
          {"TITULO_VENCIDO_VALOR_MAIOR", "Valor do maior título vencido e não pago"}}},
        {0,
         "Protestos",
         {{"PROTESTO_QUANTIDADE", "Quantidade de protestos acumulados"},
          {"PROTESTO_MOEDA", "Moeda dos protestos"},
          {"PROTESTO_VALOR_TOTAL", "Valor total de protestos acumulados"},
          {"PROTESTO_DATA_PRIMEIRO", "Data do primeiro protesto"},
          {"PROTESTO_VALOR_PRIMEIRO", "Valor do primeiro protesto"},
          {"PROTESTO_DATA_MAIOR", "Data do maior protesto"},
          {"PROTESTO_VALOR_MAIOR", "Valor do maior protesto"}}},
        {0,
         "Cheques sem Fundo",
         {{"CHEQUE_SEM_FUNDO_DATA", "Data da última atualização"},
          {"CHEQUE_SEM_FUNDO_QUANTIDADE", "Quantidade de cheques sem fundo"},
          {"CHEQUE_SEM_FUNDO_ULTIMA_DATA", "Data do último cheque sem fundo"},
          {"CHEQUE_SEM_FUNDO_BANCO", "Banco do último cheque sem fundo"},
          {"CHEQUE_SEM_FUNDO_AGENCIA", "Agencia do último cheque sem fundo"}}},
        {1,
         "Pedido de Falência",
         {{"FALENCIA_QUANTIDADE", "Quantidade de pedidos de falência"},
          {"FALENCIA_DATA_ULTIMO_PEDIDO", "Data do último pedido de falência"},
          {"FALENCIA_CIDADE_ULTIMO_PEDIDO", "Cidade do último pedido de falência"},
          {"FALENCIA_CODIGO_CIDADE_PEDIDO",
           "Cidade do último pedido de falência junto à Receita Federal"},
          {"FALENCIA_ESTADO_ULTIMO_PEDIDO", "Estado do último pedido de falência"}}},
        {1,
         "Ações Judiciais",
         {{"ACAO_EXECUTIVA_QUANTIDADE", "Quantidade de ações executivas"},
          {"ACAO_EXECUTIVA_DATA_ULTIMA", "Data da última ação executiva"},
          {"ACAO_ESPEJO_QUANTIDADE", "Quantidade de ações de despejo"},
          {"ACAO_ESPEJO_DATA_ULTIMA", "Data da última ação de despejo"},
          {"ACOES_EXEC_MUNICIPAL_QTDE", "Qtde ações executivas Faz. Municipal"},
          {"ACOES_EXEC_MUNICIPAL_DATA", "Data última ação executiva Faz. Municipal"},
          {"ACOES_EXEC_ESTADUAL_QTDE", "Qtde ações executivas Faz. Estadual"},
          {"ACOES_EXEC_ESTADUAL_DATA", "Data última ação executiva Faz. Estadual"},
          {"ACOES_EXEC_FEDERAL_QUANTIDADE", "Qtde ações executivas Faz. Federal"},
          {"ACOES_EXEC_FEDERAL_DATA", "Data última ação executiva Faz. Federal"}}},
        {1,
         "Falência Decretada",
         {{"FALENCIA_DECRETADA_DATA", "Data da falência decretada"},
          {"FALENCIA_DECRETADA_CIDADE", "Cidade da falência decretada junto à Receita Federal"},
          {"FALENCIA_DECRETADA_ESTADO", "Estado da falência decretada"},
          {"FALENCIA_DECRETADA_VARA", "Vara da falência decretada"}}},
        {1,
         "Liquidação Extra Judicial e Concordatas",
         {{"LIQUIDACAO_EXTRAJUD_DATA", "Data Liquidação Extra Judicial"},
          {"PEDIDO_CONCORDATA_DATA", "Data do pedido de concordata"},
          {"PEDIDO_CONCORDATA_ESTADO", "Estado do pedido de concordata"},
          {"CONCORDATA_DEFERIDA_DATA", "Data da concordara deferida"},
          {"CONCORDATA_DEFERIDA_ESTADO", "Estado da concordara deferida"},
          {"CONCORDATA_SUSP_DATA", "Data da concordata suspensiva"},
          {"CONCORDATA_SUSP_ESTADO", "Estado da concordata suspensiva"}}},
        {2,
         "Endereço",
         {{"CONSULTADO_TIPO_ENDERECO", "Tipo"},
          {"CONSULTADO_LOGRADOURO", "Logradouro"},
          {"CONSULTADO_NUMERO_LOGRADOURO", "Número"},
          {"CONSULTADO_COMPLEMENTO", "Complemento"},
          {"CONSULTADO_CEP", "CEP"},
          {"CONSULTADO_CIDADE", "Cidade"},
          {"CONSULTADO_ESTADO", "UF"}}},
    };
    return grupos;
}

// Builds the main statement from the fixed item columns plus the columns of the catalogue. The
// join is a left one, so an item without a management row still opens, with the catalogue's values
// empty.
QString SqlArquivoRetorno()
{
    QStringList colunas;
    for (const GrupoBoaVista &g : Grupos())
        for (const CampoBoaVista &c : g.Campos) {
            const QString coluna = QLatin1String(c.Coluna);
            // Columns ending in _MOEDA hold a currency code and go through the translation; here
            // these are TITULO_VENCIDO_MOEDA and PROTESTO_MOEDA. The others are read as they are,
            // prefixed with G because the key column exists in both tables.
            colunas << (coluna.endsWith(QStringLiteral("_MOEDA")) ? MoedaBoaVista(c.Coluna)
                                                                  : QStringLiteral("G.") + coluna);
        }
    return QStringLiteral(
               "SELECT I.ID_ITEM_RETORNO_BOA_VISTA, I.CODIGO_CLIENTE, I.RAZAO_SOCIAL,"
               "       SUBSTR(ORLEX.FORMATA_CNPJ(I.CNPJ), 1, 20) || ' - ' || I.RAZAO_SOCIAL "
               "CLIENTE,"
               "       ORLEX.FORMATA_CNPJ(I.CNPJ) CNPJ, I.CODIGO_INTERNO, I.CARTEIRA,"
               "       I.ALTERACAO_RATING, I.ALTERACAO_RESTRICAO, I.ALTERACAO_CADASTRAL, %1"
               "  FROM ORLEX_FIN.ITEM_RETORNO_BOA_VISTA I"
               "  LEFT JOIN ORLEX_FIN.RETORNO_BOA_VISTA_GERENC_CART G"
               "    ON G.ID_ITEM_RETORNO_BOA_VISTA = I.ID_ITEM_RETORNO_BOA_VISTA"
               " WHERE I.ID_ITEM_RETORNO_BOA_VISTA = :ID_ITEM_RETORNO_BOA_VISTA")
        .arg(colunas.join(QStringLiteral(", ")));
}

} // namespace

// The dialog base's layout binds no create or show handler: this window's run after it.
TF_Historico_Cliente_DetalheBoaVista::TF_Historico_Cliente_DetalheBoaVista(TComponent *owner)
    : TCF_Dialog_Form7(owner)
{
    // The lambdas only forward to the methods, which need the queries and the page control:
    // FormCreate makes them and FormShow uses them, so create has to come first.
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
}

void TF_Historico_Cliente_DetalheBoaVista::FormCreate(TObject *)
{
    SetCaption(QStringLiteral("Detalhes Arquivo Retorno Boa Vista"));
    SetClientWidth(900);
    SetClientHeight(600);
    // The three list queries below use the same parameter name as this one, which lets a single
    // loop in the AfterOpen handler fill them.
    Qr_ArquivoRetornoBoaVista = orlex::frame::NovaConsulta(
        this, QStringLiteral("Qr_ArquivoRetornoBoaVista"), {SqlArquivoRetorno()});
    Qr_InformacoesComplementares = orlex::frame::NovaConsulta(
        this, QStringLiteral("Qr_InformacoesComplementares"),
        {QStringLiteral("SELECT ID_COMPLEMENTARES_INFORMACOES, ID_ITEM_RETORNO_BOA_VISTA,"
                        "       CAMPO_TEXTO FROM ORLEX_FIN.COMPLEMENTARES_INFORMACOES"
                        " WHERE ID_ITEM_RETORNO_BOA_VISTA = :ID_ITEM_RETORNO_BOA_VISTA"
                        " ORDER BY ID_COMPLEMENTARES_INFORMACOES")});
    // NVL gives one document column: the CPF when there is one, otherwise the CNPJ. A type other
    // than 1, null included, is shown as "Pessoa jurídica".
    Qr_SociosAdministradores = orlex::frame::NovaConsulta(
        this, QStringLiteral("Qr_SociosAdministradores"),
        {QStringLiteral(
            "SELECT S.SOCIOS_ADMINISTRADORES_QTDE,"
            "       CASE WHEN S.TIPO_SOCIO_ADMINISTRADOR = 1 THEN 'Pessoa física'"
            "            ELSE 'Pessoa jurídica' END TIPO,"
            "       NVL(S.CPF, S.CNPJ) CPF_CNPJ, S.RAZAO_SOCIAL, S.PARTICIPACAO, S.DATA_ENTRADA,"
            "       S.DATA_SAIDA FROM ORLEX_FIN.SOCIOS_ADMINISTRADORES S"
            " WHERE S.ID_ITEM_RETORNO_BOA_VISTA = :ID_ITEM_RETORNO_BOA_VISTA"
            " ORDER BY S.ID_SOCIOS_ADMINISTRADORES")});
    // As with the partners, the CASE has a single test: relationship 1 reads "Sócio" and whatever
    // else is stored, null included, reads "Administrador".
    Qr_ParticipacaoOutrasEmpresas = orlex::frame::NovaConsulta(
        this, QStringLiteral("Qr_ParticipacaoOutrasEmpresas"),
        {QStringLiteral(
            "SELECT P.QUANTIDADE_PARTICIPACAO, P.CNPJ, P.RAZAO_SOCIAL,"
            "       CASE WHEN P.TIPO_RELACIONAMENTO = 1 THEN 'Sócio' ELSE 'Administrador' END"
            "         TIPO_RELACIONAMENTO,"
            "       P.PARTICIPACAO, P.CARGO, P.DATA_ENTRADA, P.DATA_SAIDA"
            "  FROM ORLEX_FIN.PARTICIPACAO_OUTRAS_EMPRESAS P"
            " WHERE P.ID_ITEM_RETORNO_BOA_VISTA = :ID_ITEM_RETORNO_BOA_VISTA"
            " ORDER BY P.ID_PARTICIPACAO_OUTRAS_EMPRESAS")});
    // Makes a data source owned by the window for one dataset. It is called once for the main item
    // and once for each grid.
    auto fonte = [this](TDataSet *d) {
        auto *f = new TDataSource(this);
        f->SetDataSet(d);
        return f;
    };
    TDataSource *item = fonte(Qr_ArquivoRetornoBoaVista);
    auto rotulo = [this](TWinControl *pai, const QString &texto, int x, int y, int w) {
        auto *l = new TLabel(this);
        l->SetParent(pai);
        l->SetBounds(x, y, w, 16);
        l->SetCaption(texto);
        return l;
    };
    // Adds a label bound to a column of the item. The component name is "dbt_" plus the column,
    // which is how Texto finds it later, so the same column must not be placed twice in this
    // window.
    auto valor = [this, item](TWinControl *pai, const QString &coluna, int x, int y, int w) {
        auto *t = new TDBText(this);
        t->SetName(QStringLiteral("dbt_") + coluna);
        t->SetParent(pai);
        t->SetBounds(x, y, w, 16);
        t->SetDataSource(item);
        t->SetDataField(coluna);
        return t;
    };
    // Header.
    auto *cabecalho = new TPanel(this);
    cabecalho->SetParent(this);
    cabecalho->SetAlign(alTop);
    cabecalho->SetHeight(70);
    cabecalho->SetBevelOuter(bvNone);
    rotulo(cabecalho, QStringLiteral("Cliente"), 8, 8, 60);
    valor(cabecalho, QStringLiteral("CODIGO_CLIENTE"), 70, 8, 60);
    valor(cabecalho, QStringLiteral("RAZAO_SOCIAL"), 136, 8, 300);
    rotulo(cabecalho, QStringLiteral("CNPJ"), 450, 8, 40);
    valor(cabecalho, QStringLiteral("CNPJ"), 494, 8, 150);
    rotulo(cabecalho, QStringLiteral("Cód. Interno"), 660, 8, 80);
    valor(cabecalho, QStringLiteral("CODIGO_INTERNO"), 744, 8, 140);
    rotulo(cabecalho, QStringLiteral("Carteira"), 8, 32, 60);
    valor(cabecalho, QStringLiteral("CARTEIRA"), 70, 32, 120);
    rotulo(cabecalho, QStringLiteral("Rating"), 200, 32, 50);
    valor(cabecalho, QStringLiteral("ALTERACAO_RATING"), 254, 32, 40);
    rotulo(cabecalho, QStringLiteral("Restrição"), 300, 32, 60);
    valor(cabecalho, QStringLiteral("ALTERACAO_RESTRICAO"), 364, 32, 40);
    rotulo(cabecalho, QStringLiteral("Cadastral"), 410, 32, 60);
    valor(cabecalho, QStringLiteral("ALTERACAO_CADASTRAL"), 474, 32, 40);

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(this);
    PageControl1->SetAlign(alClient);
    // Page captions, in the order that the Pagina index of the catalogue refers to. They are UTF-8
    // literals and therefore converted with fromUtf8, unlike the column names, which are plain
    // Latin text.
    const char *const titulos[] = {
        "Pendências; Restrições Financeiras; Cheques Sem Fundo e Protestos",
        "Recuperação; Falência e Ações Judiciais",
        "Endereço do CNPJ Consultado e Sócios e Participação em Outras Empresas"};
    TTabSheet *paginas[3] = {};
    for (int i = 0; i < 3; ++i) {
        paginas[i] = new TTabSheet(this);
        paginas[i]->SetCaption(QString::fromUtf8(titulos[i]));
        paginas[i]->SetPageControl(PageControl1);
    }
    // Next free position on each page, kept separately because the boxes of a page fill it from
    // top to bottom and then go on in a second column.
    int y[3] = {4, 4, 4};
    int x[3] = {4, 4, 4};
    for (const GrupoBoaVista &g : Grupos()) {
        // 24 pixels for the frame and caption plus 20 for each field: eight fields give 184, five
        // give 124.
        const int altura = 24 + int(g.Campos.size()) * 20;
        // A box that would end below 470 starts a new column 440 to the right. On page 0 the first
        // two boxes, 184 and 164 high, leave y at 364; the third needs 124, and 364 + 124 = 488 is
        // too much, so it goes to x 444, y 4. On page 1 the third box ends at 468 and still fits,
        // while the fourth moves over.
        if (y[g.Pagina] + altura > 470) {
            y[g.Pagina] = 4;
            x[g.Pagina] += 440;
        }
        auto *caixa = new TGroupBox(this);
        caixa->SetParent(paginas[g.Pagina]);
        caixa->SetBounds(x[g.Pagina], y[g.Pagina], 430, altura);
        caixa->SetCaption(QString::fromUtf8(g.Titulo));
        int linha = 20;
        for (const CampoBoaVista &c : g.Campos) {
            rotulo(caixa, QString::fromUtf8(c.Titulo), 8, linha, 300);
            valor(caixa, QLatin1String(c.Coluna), 312, linha, 110);
            linha += 20;
        }
        // Leaves a gap of 6 before the next box of the page, so the first box of page 0 moves y
        // from 4 to 194.
        y[g.Pagina] += altura + 6;
    }
    // The lists of the item.
    auto grade = [this](TWinControl *pai, TDataSource *f, int gx, int gy, int w, int h) {
        auto *g = new TDBGrid(this);
        g->SetParent(pai);
        g->SetBounds(gx, gy, w, h);
        g->SetReadOnly(true);
        g->SetDataSource(f);
        return g;
    };
    // The complementary texts take what is left of the second column on page 0. With the present
    // catalogue x[0] is 444 and y[0] is 134, so the grid starts at 134 and is 326 high, ending at
    // 460. If the boxes ever fit in one column, the grid would start at 4 with a height of 200.
    TDBGrid *complementares = grade(paginas[0], fonte(Qr_InformacoesComplementares), 444,
                                    x[0] > 4 ? y[0] : 4, 430, x[0] > 4 ? 460 - y[0] : 200);
    complementares->AddColumn(QStringLiteral("CAMPO_TEXTO"),
                              QStringLiteral("Informações Complementares"), 400);
    // The two grids of page 2 have fixed places in the second column. They rely on the catalogue's
    // boxes for that page staying in the first one, as the single address box does now.
    TDBGrid *socios = grade(paginas[2], fonte(Qr_SociosAdministradores), 444, 4, 430, 220);
    rotulo(paginas[2], QStringLiteral("Sócio / Administrador"), 444, 228, 300);
    for (const auto &[campo, titulo] :
         {std::pair{"SOCIOS_ADMINISTRADORES_QTDE", "Quantidade Sócios/Administradores"},
          std::pair{"TIPO", "Tipo"}, std::pair{"CPF_CNPJ", "CPF ou CNPJ"},
          std::pair{"RAZAO_SOCIAL", "Razão Social ou Nome"},
          std::pair{"PARTICIPACAO", "Participação"}, std::pair{"DATA_ENTRADA", "Data Entrada"},
          std::pair{"DATA_SAIDA", "Data Saída"}})
        socios->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), 100);
    TDBGrid *participacoes =
        grade(paginas[2], fonte(Qr_ParticipacaoOutrasEmpresas), 444, 250, 430, 220);
    for (const auto &[campo, titulo] :
         {std::pair{"QUANTIDADE_PARTICIPACAO", "Quantidade de participação"},
          std::pair{"CNPJ", "CNPJ"}, std::pair{"RAZAO_SOCIAL", "Razão Social"},
          std::pair{"TIPO_RELACIONAMENTO", "Tipo de relacionamento"},
          std::pair{"PARTICIPACAO", "Participação"}, std::pair{"CARGO", "Cargo"},
          std::pair{"DATA_ENTRADA", "Data Entrada"}, std::pair{"DATA_SAIDA", "Data Saída"}})
        participacoes->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), 100);
    // Runs after each open of the main query. The formats are set here because the fields are
    // reached by name in the opened result.
    Qr_ArquivoRetornoBoaVista->AfterOpen = [this](TDataSet *d) {
        for (const GrupoBoaVista &g : Grupos())
            for (const CampoBoaVista &c : g.Campos) {
                const QString coluna = QLatin1String(c.Coluna);
                // Money columns are recognised by "_VALOR_" inside the name, so
                // TITULO_VENCIDO_VALOR_TOTAL is formatted and TITULO_VENCIDOS_QUANTIDADE is not. A
                // new amount column needs that pattern in its name to get the two decimals.
                if (coluna.contains(QStringLiteral("_VALOR_")))
                    d->FieldByName(coluna)->SetDisplayFormat(QStringLiteral(",0.00"));
            }
        for (TQuery *lista : {Qr_InformacoesComplementares, Qr_SociosAdministradores,
                              Qr_ParticipacaoOutrasEmpresas}) {
            // The list is closed before its parameter changes, so that opening it runs the
            // statement for the new item and does not keep the rows of the previous one.
            lista->Close();
            lista->ParamByName(QStringLiteral("ID_ITEM_RETORNO_BOA_VISTA"))
                ->SetValue(
                    d->FieldByName(QStringLiteral("ID_ITEM_RETORNO_BOA_VISTA"))->AsVariant());
            lista->Open();
        }
        // A separate loop, because the complementary texts have no PARTICIPACAO column. The format
        // has two sections: the first for positive values and zero, the second for negative ones.
        for (TQuery *lista : {Qr_SociosAdministradores, Qr_ParticipacaoOutrasEmpresas})
            lista->FieldByName(QStringLiteral("PARTICIPACAO"))
                ->SetDisplayFormat(QStringLiteral(" ,0.00%;- ,0.00%"));
    };
}

// Can be called again for another item: the close makes the following open run with the new key,
// and that open refreshes the three lists through the AfterOpen handler.
void TF_Historico_Cliente_DetalheBoaVista::Abre(const QVariant &idItem)
{
    Qr_ArquivoRetornoBoaVista->Close();
    Qr_ArquivoRetornoBoaVista->ParamByName(QStringLiteral("ID_ITEM_RETORNO_BOA_VISTA"))
        ->SetValue(idItem);
    Qr_ArquivoRetornoBoaVista->Open();
}

QString TF_Historico_Cliente_DetalheBoaVista::Texto(const QString &coluna) const
{
    // The cast gives null when no component has that name or when it is not a bound label. A
    // column that is not on the window therefore returns an empty text, the same result as a label
    // with an empty caption.
    auto *t = dynamic_cast<TDBText *>(FindComponent(QStringLiteral("dbt_") + coluna));
    return t ? t->Caption() : QString();
}

void TF_Historico_Cliente_DetalheBoaVista::FormShow(TObject *)
{
    // Returns to the first page at each show, whatever page was active before.
    PageControl1->SetActivePageIndex(0);
}
