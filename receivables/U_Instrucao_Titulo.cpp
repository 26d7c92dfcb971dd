/*
 * Collects collection instructions for open titles in a memory list and writes them together when
 * confirmed. Titles come from a search in Q_Titulo, b_adicionaClick copies the chosen ones into
 * Pendentes, and b_confirmarClick hands these rows to GravaInstrucoes. Between the steps, keys are
 * kept in the table ORLEX.CLAUSULA_IN: list 0 holds titles gathered by searches, list 6 the
 * pending ones and list 5 those confirmed in a return. With devolucao set, the searches are off
 * and the query is filtered in place instead of being rebuilt. valor_total follows Pendentes by
 * hand, so code that adds or removes rows must adjust it and call Botoes.
 */
#include "receivables/U_Instrucao_Titulo.h"
#include "receivables/U_Instrucao_Titulo_Detalhe.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <cmath>

using namespace orlex::receivables;

// FormShow is the one event registered by name; the others are lambdas assigned in Cria.
ORLEX_HANDLERS(TF_Instrucao_Titulo, ORLEX_HANDLER(FormShow))

namespace {

// The quoted aliases are names the rest of the window relies on: grid columns, field reads, the
// key in "Chave" and the wrapped searches. Company 0 means every company the user has permission
// for, and local company 0 switches that condition off. The text ends inside its WHERE, which lets
// BaseDaPesquisa append further "AND T." conditions.
const QString SqlTitulos = QStringLiteral(
    "SELECT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\",\n"
    "       T.CODIGO_EMPRESA \"Codigo Empresa\", T.CODIGO_ESPECIE \"Especie\",\n"
    "       T.DESCRICAO_TITULO \"Favorecido\", T.DATA_VENCIMENTO \"Vencimento\", T.VALOR "
    "\"Valor\",\n"
    "       T.CODIGO_CLIENTE \"Codigo Cliente\", T.DATA_EMISSAO \"Data Emissão\", T.ORIGEM "
    "\"Origem\",\n"
    "       T.CODIGO_BANCO \"Codigo Banco\", T.ABATIMENTO, T.NUMERO_TITULO_BANCO,\n"
    "       T.SEQUENCIAL_BORDERO \"Borderô\",\n"
    "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "  FROM ORLEX_FIN.V_TITULO_RECEBER T\n"
    " WHERE T.DATA_BAIXA IS NULL\n"
    "   AND (T.CODIGO_EMPRESA = :empresa\n"
    "        OR (:empresa = 0 AND ORLEX.PERMISSAO_EMPRESA(T.CODIGO_EMPRESA) = 1))\n"
    "   AND (:codigo_empresa_local = 0 OR T.CODIGO_EMPRESA_LOCAL = :codigo_empresa_local)");

// The closed folders: open titles of orders with an item in a closed packing list, of a title
// species sent to the bank and a bank-collection species, without an instruction that goes to
// the bank's remittance.
const QString SqlPastasFechadas = QStringLiteral(
    "SELECT DISTINCT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\",\n"
    "       T.CODIGO_EMPRESA \"Codigo Empresa\", E.CODIGO_ESPECIE \"Especie\",\n"
    "       SUBSTR(ORLEX_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40)"
    " \"Favorecido\",\n"
    "       T.DATA_VENCIMENTO \"Vencimento\", T.VALOR \"Valor\",\n"
    "       T.CODIGO_CLIENTE \"Codigo Cliente\", T.DATA_EMISSAO \"Data Emissão\", T.ORIGEM "
    "\"Origem\",\n"
    "       T.CODIGO_BANCO \"Codigo Banco\", T.ABATIMENTO, T.NUMERO_TITULO_BANCO,\n"
    "       T.SEQUENCIAL_BORDERO \"Borderô\",\n"
    "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "  FROM ORLEX_FIN.TITULO_RECEBER T\n"
    "  JOIN ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
    "    ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN ORLEX_VEN.ITEM_ROMANEIO IR ON IR.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO\n"
    "  JOIN ORLEX_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = IR.SEQUENCIAL_ROMANEIO\n"
    "  JOIN ORLEX_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
    "T.SEQUENCIAL_ESPECIE_TITULO\n"
    "  JOIN ORLEX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
    " WHERE T.DATA_BAIXA IS NULL\n"
    "   AND RO.DATA_BAIXA IS NOT NULL\n"
    "   AND E.REMESSA_BANCARIA = 1\n"
    "   AND EC.TIPO = 'CO'\n"
    "   AND (T.CODIGO_EMPRESA = :empresa\n"
    "        OR (:empresa = 0 AND ORLEX.PERMISSAO_EMPRESA(T.CODIGO_EMPRESA) = 1))\n"
    "   AND (:codigo_empresa_local = 0 OR T.CODIGO_EMPRESA_LOCAL = :codigo_empresa_local)\n"
    "   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.INSTRUCAO_TITULO I\n"
    "                     JOIN ORLEX_FIN.INSTRUCAO_COBRANCA C\n"
    "                       ON C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n"
    "                    WHERE I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
    "                      AND C.GERA_REMESSA = 1)");

// The parent is also passed as the owner, so the control is freed with it and callers keep plain
// pointers. Coordinates are relative to that parent: a control inside a panel counts from the
// panel's corner, not the window's.
template <class T> T *Cria(TWinControl *pai, const char *nome, int x, int y, int w, int h)
{
    auto *c = new T(pai);
    c->SetName(QString::fromLatin1(nome));
    c->SetParent(pai);
    c->SetBounds(x, y, w, h);
    return c;
}

// For captions that no code touches later, which is why they get no name; labels whose text
// changes are made with Cria and kept in members.
TLabel *Rotulo(TWinControl *pai, const QString &texto, int x, int y, int w = 120)
{
    auto *l = new TLabel(pai);
    l->SetParent(pai);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(texto);
    return l;
}

} // namespace

TF_Instrucao_Titulo::TF_Instrucao_Titulo(TComponent *owner) : TF_Single_Form(owner)
{
    Cria();
}

// Builds the controls first, then the data sets, then the company list, and connects the controls'
// events at the end. That order means that giving a control its initial state, such as ticking a
// radio button, cannot run a handler that reads members not created yet.
void TF_Instrucao_Titulo::Cria()
{
    // The "::" is needed: inside the class the plain name finds the member Cria, which takes no
    // arguments and hides the template.
    Panel_Dados = ::Cria<TPanel>(this, "Panel_Dados", 0, 0, 900, 672);
    Panel_Dados->SetAlign(alClient);
    Panel_Dados->SetBevelOuter(bvNone);
    TWinControl *p = Panel_Dados;

    Rotulo(p, QStringLiteral("Ins&trução"), 8, 8);
    Edit_Instrucao = ::Cria<TEdit>(p, "Edit_Instrucao", 8, 24, 70, 22);
    b_instrucao = ::Cria<TSpeedButton>(p, "b_instrucao", 80, 24, 22, 22);
    b_instrucao->SetCaption(QStringLiteral("..."));
    Lb_Instrucao = ::Cria<TLabel>(p, "Lb_Instrucao", 108, 28, 310, 16);
    Rotulo(p, QStringLiteral("Espécie Co&brança"), 430, 8);
    Edit_Especie = ::Cria<TEdit>(p, "Edit_Especie", 430, 24, 70, 22);
    b_especie = ::Cria<TSpeedButton>(p, "b_especie", 502, 24, 22, 22);
    b_especie->SetCaption(QStringLiteral("..."));
    Lb_Especie = ::Cria<TLabel>(p, "Lb_Especie", 530, 28, 196, 16);
    pnlContaCorrente = ::Cria<TPanel>(p, "pnlContaCorrente", 430, 50, 460, 70);
    pnlContaCorrente->SetBevelOuter(bvNone);
    // The panel's visibility is used as state, not just as layout. While it shows, EmpresaLocal
    // filters the search, an account is required before adding, and its key is stored with the
    // pending row; while it is hidden, the texts in it are ignored.
    pnlContaCorrente->SetVisible(false);
    Rotulo(pnlContaCorrente, QStringLiteral("Local "), 0, 3, 100);
    EdtEmpresaLocal = ::Cria<TEdit>(pnlContaCorrente, "EdtEmpresaLocal", 100, 0, 50, 22);
    b_pesquisaEmpresaLocal =
        ::Cria<TSpeedButton>(pnlContaCorrente, "b_pesquisaEmpresaLocal", 152, 0, 22, 22);
    b_pesquisaEmpresaLocal->SetCaption(QStringLiteral("..."));
    lblDescricaoEmpresaLocal =
        ::Cria<TLabel>(pnlContaCorrente, "lblDescricaoEmpresaLocal", 180, 3, 280, 16);
    Rotulo(pnlContaCorrente, QStringLiteral("Conta Corrente "), 0, 27, 100);
    EdtContaCorrente = ::Cria<TEdit>(pnlContaCorrente, "EdtContaCorrente", 100, 24, 90, 22);
    b_pesquisaContaCorrente =
        ::Cria<TSpeedButton>(pnlContaCorrente, "b_pesquisaContaCorrente", 192, 24, 22, 22);
    b_pesquisaContaCorrente->SetCaption(QStringLiteral("..."));
    lblDescricaoContaCorrente =
        ::Cria<TLabel>(pnlContaCorrente, "lblDescricaoContaCorrente", 220, 27, 240, 16);
    Rotulo(pnlContaCorrente, QStringLiteral("Banco"), 0, 50, 50);
    lblDescricaoBanco = ::Cria<TLabel>(pnlContaCorrente, "lblDescricaoBanco", 50, 50, 180, 16);
    Rotulo(pnlContaCorrente, QStringLiteral("Agência"), 236, 50, 56);
    lblDescricaoAgencia = ::Cria<TLabel>(pnlContaCorrente, "lblDescricaoAgencia", 292, 50, 168, 16);
    pnlMoraMulta = ::Cria<TPanel>(p, "pnlMoraMulta", 730, 4, 160, 46);
    Rotulo(pnlMoraMulta, QStringLiteral("Mora Diária"), 4, 4, 70);
    lblMoraDiaria = ::Cria<TLabel>(pnlMoraMulta, "lblMoraDiaria", 80, 4, 76, 16);
    Rotulo(pnlMoraMulta, QStringLiteral("Multa"), 4, 24, 70);
    lblMulta = ::Cria<TLabel>(pnlMoraMulta, "lblMulta", 80, 24, 76, 16);

    Rotulo(p, QStringLiteral("E&mpresa"), 8, 126);
    DBLookupComboBox1 = ::Cria<TComboBox>(p, "DBLookupComboBox1", 8, 142, 300, 22);
    DBLookupComboBox1->SetStyle(csDropDownList);
    Rotulo(p, QStringLiteral("Filtro"), 320, 126);
    ComboBox1 = ::Cria<TComboBox>(p, "ComboBox1", 320, 142, 150, 22);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox2 = ::Cria<TComboBox>(p, "ComboBox2", 476, 142, 100, 22);
    ComboBox2->SetStyle(csDropDownList);
    // The selected text itself goes to PredicadoInstrucao as the operator, so changing a word here
    // changes more than a caption. FormShow selects by position and expects "Contendo" first.
    ComboBox2->SetItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                         QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                         QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                         QStringLiteral("<>")});
    Word_Search = ::Cria<TEdit>(p, "Word_Search", 582, 142, 200, 22);
    Word_Search->SetCharCase(ecUpperCase);
    B_Pesquisa = ::Cria<TButton>(p, "B_Pesquisa", 790, 140, 100, 26);
    B_Pesquisa->SetCaption(QStringLiteral("&Pesquisar"));
    SpeedButton2 = ::Cria<TButton>(p, "SpeedButton2", 156, 412, 160, 26);
    SpeedButton2->SetCaption(QStringLiteral("Pesquisar e &Incluir"));
    rbMaiusculas = ::Cria<TRadioButton>(p, "rbMaiusculas", 582, 168, 100, 20);
    rbMaiusculas->SetCaption(QStringLiteral("&Maiúsculas"));
    rbMaiusculas->SetChecked(true);
    rbMinusculas = ::Cria<TRadioButton>(p, "rbMinusculas", 684, 168, 100, 20);
    rbMinusculas->SetCaption(QStringLiteral("Mi&núsculas"));
    rbIdentico = ::Cria<TRadioButton>(p, "rbIdentico", 786, 168, 100, 20);
    rbIdentico->SetCaption(QStringLiteral("&Idêntico"));

    CheckBox1 = ::Cria<TCheckBox>(p, "CheckBox1", 8, 170, 80, 20);
    CheckBox1->SetCaption(QStringLiteral("Período"));
    Edit_DataInicial = ::Cria<TDateEdit>(p, "Edit_DataInicial", 90, 168, 100, 22);
    Edit_DataFinal = ::Cria<TDateEdit>(p, "Edit_DataFinal", 196, 168, 100, 22);
    rbVencimento = ::Cria<TRadioButton>(p, "rbVencimento", 304, 170, 100, 20);
    rbVencimento->SetCaption(QStringLiteral("Vencimento"));
    rbVencimento->SetChecked(true);
    rbEmissao = ::Cria<TRadioButton>(p, "rbEmissao", 406, 170, 90, 20);
    rbEmissao->SetCaption(QStringLiteral("Emissão"));
    for (TControl *c : std::initializer_list<TControl *>{Edit_DataInicial, Edit_DataFinal,
                                                         rbVencimento, rbEmissao})
        c->SetVisible(false);
    Rotulo(p, QStringLiteral(" Títulos "), 8, 190, 60);
    CheckBox2 = ::Cria<TCheckBox>(p, "CheckBox2", 90, 188, 260, 18);
    CheckBox2->SetCaption(QStringLiteral("Todos os Títulos de Pastas Fechadas"));
    cbEspecie = ::Cria<TCheckBox>(p, "cbEspecie", 356, 188, 70, 18);
    cbEspecie->SetCaption(QStringLiteral("Espécie"));
    edEspecie = ::Cria<TEdit>(p, "edEspecie", 428, 186, 60, 20);
    SpeedButton1 = ::Cria<TSpeedButton>(p, "SpeedButton1", 490, 186, 20, 20);
    SpeedButton1->SetCaption(QStringLiteral("..."));
    lbEspecie = ::Cria<TLabel>(p, "lbEspecie", 516, 189, 280, 16);
    for (TControl *c :
         std::initializer_list<TControl *>{cbEspecie, edEspecie, SpeedButton1, lbEspecie})
        c->SetVisible(false);
    DBGrid1 = ::Cria<TDBGrid>(p, "DBGrid1", 8, 206, 884, 200);
    b_seleciona = ::Cria<TButton>(p, "b_seleciona", 8, 412, 140, 26);
    b_seleciona->SetCaption(QStringLiteral("Selecionar &Todos"));
    b_adiciona = ::Cria<TButton>(p, "b_adiciona", 680, 412, 100, 26);
    b_adiciona->SetCaption(QStringLiteral("&Adiciona"));
    b_remove = ::Cria<TButton>(p, "b_remove", 790, 412, 100, 26);
    b_remove->SetCaption(QStringLiteral("&Remove"));

    Rotulo(p, QStringLiteral("Instruções"), 8, 444);
    DBGrid2 = ::Cria<TDBGrid>(p, "DBGrid2", 8, 460, 884, 170);
    Rotulo(p, QStringLiteral("Total"), 600, 638, 50);
    Label6 = ::Cria<TLabel>(p, "Label6", 650, 638, 120, 16);
    b_confirmar = ::Cria<TButton>(p, "b_confirmar", 790, 634, 100, 26);
    b_confirmar->SetCaption(QStringLiteral("&Confirmar"));

    Q_Titulo = orlex::frame::NovaConsulta(this, QStringLiteral("Q_Titulo"), {SqlTitulos});
    DS_Titulo = new TDataSource(this);
    DS_Titulo->SetDataSet(Q_Titulo);
    DBGrid1->SetDataSource(DS_Titulo);
    DBGrid1->SetReadOnly(true);
    // Multiple selection by whole rows is what Selecionados reads, so that one instruction can be
    // added to several titles at once.
    DBGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                        dgRowSelect | dgMultiSelect);
    DBGrid1->AddColumn(QStringLiteral("Codigo Empresa"), QStringLiteral("Empresa"), 60);
    DBGrid1->AddColumn(QStringLiteral("Chave"), QStringLiteral("Chave"), 70);
    DBGrid1->AddColumn(QStringLiteral("Especie"), QStringLiteral("Esp."), 50);
    DBGrid1->AddColumn(QStringLiteral("Numero"), QStringLiteral("Número"), 110);
    DBGrid1->AddColumn(QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("No Titulo Banco"),
                       110);
    DBGrid1->AddColumn(QStringLiteral("Favorecido"), QStringLiteral("Favorecido"), 250);
    DBGrid1->AddColumn(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 90);
    DBGrid1->AddColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 100)
        ->SetAlignment(taRightJustify);
    DBGrid1->SetColumnAutoWidth(true);
    // Two texts are kept: sql_anterior_titulo is the base that new searches start from, while
    // sql_apos_pesquisa is the outcome of the last search, which Montar_SQL_Titulo wraps and
    // opens.
    sql_anterior_titulo = SqlTitulos;
    sql_apos_pesquisa = SqlTitulos;

    // Lives in memory, so nothing reaches the database before the confirmation. The text sizes are
    // limits for the code that fills it: b_adicionaClick cuts the payee and the instruction's
    // description to 40 characters to fit these fields.
    Pendentes = new TClientDataSet(this);
    Pendentes->FieldDefs().Add(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), ftFloat);
    Pendentes->FieldDefs().Add(QStringLiteral("NUMERO_TITULO"), ftString, 30);
    Pendentes->FieldDefs().Add(QStringLiteral("NUMERO_TITULO_BANCO"), ftString, 30);
    Pendentes->FieldDefs().Add(QStringLiteral("DATA_VENCIMENTO"), ftDateTime);
    Pendentes->FieldDefs().Add(QStringLiteral("VALOR"), ftFloat);
    Pendentes->FieldDefs().Add(QStringLiteral("FAVORECIDO"), ftString, 40);
    Pendentes->FieldDefs().Add(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), ftFloat);
    Pendentes->FieldDefs().Add(QStringLiteral("DATA"), ftDateTime);
    Pendentes->FieldDefs().Add(QStringLiteral("COMPLEMENTO"), ftString, 30);
    Pendentes->FieldDefs().Add(QStringLiteral("DESCRICAO_INSTRUCAO"), ftString, 40);
    Pendentes->FieldDefs().Add(QStringLiteral("ID_ESPECIE_COBRANCA"), ftFloat);
    Pendentes->FieldDefs().Add(QStringLiteral("OBSERVACAO"), ftString, 1024);
    Pendentes->FieldDefs().Add(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), ftFloat);
    Pendentes->CreateDataSet();
    Pendentes->FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(QStringLiteral(",0.00"));
    // The query is closed, given new text and reopened many times, so the display format is
    // applied after each opening instead of once.
    Q_Titulo->AfterOpen = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("Valor"))->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    DS_Pendentes = new TDataSource(this);
    DS_Pendentes->SetDataSet(Pendentes);
    DBGrid2->SetDataSource(DS_Pendentes);
    DBGrid2->SetReadOnly(true);
    DBGrid2->AddColumn(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("Chave"), 70);
    DBGrid2->AddColumn(QStringLiteral("NUMERO_TITULO"), QStringLiteral("Número"), 110);
    DBGrid2->AddColumn(QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("No Título Banco"),
                       110);
    DBGrid2->AddColumn(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 90);
    DBGrid2->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90)
        ->SetAlignment(taRightJustify);
    DBGrid2->AddColumn(QStringLiteral("DESCRICAO_INSTRUCAO"), QStringLiteral("Instrução"), 180);
    DBGrid2->AddColumn(QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), 100);
    DBGrid2->AddColumn(QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 150);
    DBGrid2->SetColumnAutoWidth(true);

    // The companies the user may see, and "<Todas>".
    auto empresas = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA"),
         QStringLiteral(" WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1")});
    empresas->Open();
    // The entry for all companies carries code 0, the value that the :empresa condition of the
    // searches treats as no single company.
    QList<std::pair<QString, double>> itens = {{QStringLiteral("<Todas>"), 0}};
    for (; !empresas->Eof(); empresas->Next()) {
        const double codigo = empresas->Fields(0)->AsFloat();
        itens.append({QStringLiteral("(") + FormatFloat(QStringLiteral("00"), codigo) +
                          QStringLiteral(") ") + empresas->Fields(1)->AsString(),
                      codigo});
    }
    // Sorting comes before the pairs are split, so that position i of the combo box and of
    // FEmpresas mean the same company. Companies 2 and 1 give "(01) ...", "(02) ...", "<Todas>"
    // and FEmpresas = 1, 2, 0, since "(" sorts before "<".
    std::sort(itens.begin(), itens.end(), [](auto &a, auto &b) { return a.first < b.first; });
    QStringList nomes;
    for (auto &i : itens) {
        nomes << i.first;
        FEmpresas.append(i.second);
    }
    DBLookupComboBox1->SetItems(nomes);
    // Looked up by text because the sort decides where the entry ends up.
    DBLookupComboBox1->SetItemIndex(int(nomes.indexOf(QStringLiteral("<Todas>"))));

    Edit_Instrucao->OnExit = [this](TObject *s) { Edit_InstrucaoExit(s); };
    b_instrucao->OnClick = [this](TObject *s) { b_instrucaoClick(s); };
    // The checks on leaving these edits apply while the panel shows. An empty account is let
    // through here, so the user can move on to the search button or another field; b_adicionaClick
    // is where a missing account stops the work.
    EdtEmpresaLocal->OnExit = [this](TObject *) {
        if (pnlContaCorrente->Visible())
            ValidaEmpresaLocal(false);
    };
    b_pesquisaEmpresaLocal->OnClick = [this](TObject *) { ValidaEmpresaLocal(true); };
    EdtContaCorrente->OnExit = [this](TObject *) {
        if (pnlContaCorrente->Visible() && !EdtContaCorrente->Text().trimmed().isEmpty())
            SelecionaContaCorrente(false);
    };
    b_pesquisaContaCorrente->OnClick = [this](TObject *) { SelecionaContaCorrente(true); };
    b_especie->OnClick = [this](TObject *s) { b_especieClick(s); };
    CheckBox1->OnClick = [this](TObject *s) { CheckBox1Click(s); };
    CheckBox2->OnClick = [this](TObject *s) { CheckBox2Click(s); };
    cbEspecie->OnClick = [this](TObject *s) { cbEspecieClick(s); };
    SpeedButton1->OnClick = [this](TObject *s) { SpeedButton1Click(s); };
    edEspecie->OnExit = [this](TObject *s) { edEspecieExit(s); };
    // F3 stands for the search button beside the edit, and the test of Enabled keeps the key from
    // opening a search the button would refuse.
    edEspecie->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3 && SpeedButton1->Enabled())
            SpeedButton1->Click();
    };
    Edit_Instrucao->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3 && b_instrucao->Enabled())
            b_instrucao->Click();
    };
    Edit_Especie->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3 && b_especie->Enabled())
            b_especie->Click();
    };
    Edit_Especie->OnExit = [this](TObject *s) { Edit_EspecieExit(s); };
    B_Pesquisa->OnClick = [this](TObject *s) { B_PesquisaClick(s); };
    b_seleciona->OnClick = [this](TObject *s) { b_selecionaClick(s); };
    SpeedButton2->OnClick = [this](TObject *s) { SpeedButton2Click(s); };
    DBGrid1->OnTitleClick = [this](TColumn *coluna) { OrdenaTitulos(coluna->FieldName()); };
    // Insert calls the handler itself, not the button, so the handler's own test for a closed or
    // empty list is what protects this path.
    DBGrid1->OnKeyDown = [this](TObject *s, int &key, TShiftState) {
        if (key == VK_INSERT)
            b_adicionaClick(s);
    };
    // Ctrl is required, so a plain Delete in the grid leaves the pending list as it is.
    DBGrid2->OnKeyDown = [this](TObject *s, int &key, TShiftState shift) {
        if (key == VK_DELETE && shift.Contains(ssCtrl))
            b_removeClick(s);
    };
    b_adiciona->OnClick = [this](TObject *s) { b_adicionaClick(s); };
    b_remove->OnClick = [this](TObject *s) { b_removeClick(s); };
    b_confirmar->OnClick = [this](TObject *s) { b_confirmarClick(s); };
    // In a return, closing depends on PodeFecharDevolucao, which may put questions through the
    // lambda; a refusal sets caNone and the window stays open. Outside a return the window closes
    // without this test.
    OnClose = [this](TObject *, TCloseAction &acao) {
        if (devolucao && !PodeFecharDevolucao(Devolucao, [](const QString &texto) {
                return MessageDlg(texto, mtInformation, {mbYes, mbNo}, 0) == mrYes;
            }))
            acao = caNone;
    };
}

// Turns the combo position into a company code through FEmpresas. With nothing selected, or a
// position outside the list, it answers 0, the same as "<Todas>".
double TF_Instrucao_Titulo::EmpresaEscolhida() const
{
    const int i = DBLookupComboBox1->ItemIndex();
    return i >= 0 && i < FEmpresas.size() ? FEmpresas[i] : 0;
}

void TF_Instrucao_Titulo::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    // The key lists are database rows, so they can still hold titles from an earlier showing.
    // Emptying them first keeps those from being hidden by lists 5 and 6 or joined to a new search
    // through list 0.
    LimpaClausulaIn(0);
    LimpaClausulaIn(5);
    LimpaClausulaIn(6);
    ComboBox1->SetItems(ColunasPesquisaInstrucao());
    ComboBox1->SetItemIndex(4); // "Favorecido"
    ComboBox2->SetItemIndex(0); // "Contendo"
    Lb_Especie->SetCaption(QStringLiteral("< Nenhum >"));
    // Emptied before Montar_SQL_Titulo runs, because that method copies the pending keys into list
    // 6 and would otherwise exclude titles of the previous use.
    Pendentes->EmptyDataSet();
    valor_total = 0;
    Label6->SetCaption(FormatFloat(QStringLiteral("0.00"), valor_total));
    // Outside a return the window starts from the base list with no search word. In a return the
    // query is not opened or changed here, and the controls that would search, or select all of
    // the list, are disabled.
    if (!devolucao) {
        Lb_Instrucao->SetCaption(QStringLiteral("< Nenhum >"));
        sql_apos_pesquisa = sql_anterior_titulo;
        FPalavra.clear();
        Montar_SQL_Titulo();
    } else {
        for (TControl *c :
             std::initializer_list<TControl *>{DBLookupComboBox1, ComboBox1, ComboBox2, CheckBox1,
                                               B_Pesquisa, SpeedButton2, b_seleciona})
            c->SetEnabled(false);
    }
    // The session company's highest instruction code, used just by the instruction search; null
    // means no upper bound.
    FCodigoInstrucaoMaximo = PegaValorCampo(
        QStringLiteral("ORLEX_FIN.PARAMETROS"), QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"),
        QStringLiteral("CODIGO_EMPRESA"), QString(), PegaEmpresa());
    Edit_Especie->SetEnabled(InstrucaoAlteraEspecie());
    b_especie->SetEnabled(Edit_Especie->Enabled());
    MostraMoraMultaEspecie(InstrucaoAlteraEspecie(),
                           StrToFloatDef(Edit_Especie->Text().trimmed(), 0));
    Botoes();
}

// Tells whether the typed instruction is one that changes the collection species. Blank text, text
// that is no number, zero and negative codes answer false without a database read, so it can be
// called at any time, including while the edit is empty.
bool TF_Instrucao_Titulo::InstrucaoAlteraEspecie()
{
    double codigo = 0;
    if (!TryStrToFloat(Edit_Instrucao->Text().trimmed(), codigo) || codigo <= 0)
        return false;
    return LeInstrucaoCobranca(codigo).AlteraEspecie();
}

// Shows the daily interest and the fine of a collection species, and hides the panel when the
// instruction does not change the species or no species is given. It is called again whenever
// either of the two edits is left, so the labels are emptied first and cannot keep the previous
// species' rates.
void TF_Instrucao_Titulo::MostraMoraMultaEspecie(bool altera, double especie)
{
    lblMoraDiaria->SetCaption(QString());
    lblMulta->SetCaption(QString());
    if (!altera || especie <= 0) {
        pnlMoraMulta->SetVisible(false);
        return;
    }
    pnlMoraMulta->SetVisible(true);
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT PERCENTUAL_MORA_DIARIA, MULTA FROM ORLEX_FIN.ESPECIE_COBRANCA"),
         QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ESPECIE")});
    q->ParamByName(QStringLiteral("ESPECIE"))->SetAsFloat(especie);
    q->Open();
    // A species that is not found still shows the panel, with zero rates.
    if (q->IsEmpty()) {
        lblMoraDiaria->SetCaption(QStringLiteral("0,00"));
        lblMulta->SetCaption(QStringLiteral("0,00"));
        return;
    }
    // The daily rate is shown with all its decimals, because a small one such as 0.033 would read
    // as 0.03 with two; the fine gets two decimals.
    lblMoraDiaria->SetCaption(FloatToStr(q->Fields(0)->AsFloat()));
    lblMulta->SetCaption(FormatFloat(QStringLiteral(",0.00"), q->Fields(1)->AsFloat()));
}

void TF_Instrucao_Titulo::Edit_InstrucaoExit(TObject *)
{
    // The description is reset before the check, so a refused code does not stand beside the name
    // of the previous instruction.
    Lb_Instrucao->SetCaption(QStringLiteral("< Nenhum >"));
    const QString texto = Edit_Instrucao->Text().trimmed();
    if (texto.isEmpty())
        return;
    // Text that is no number is looked up as code -1.
    const InstrucaoCatalogo i = LeInstrucaoCobranca(StrToFloatDef(texto, -1));
    if (!i.Existe) {
        MessageDlg(MensagemInstrucaoInvalida(), mtError, {mbOK}, 0);
        if (Edit_Instrucao->CanFocus())
            Edit_Instrucao->SetFocus();
        // Abort raises a silent exception, so it also ends a caller such as b_instrucaoClick; the
        // message above is all the user sees.
        Abort();
    }
    if (!i.Permitida()) {
        MessageDlg(MensagemSemPermissao(PegaUsuario(), i.Descricao), mtInformation, {mbOK}, 0);
        Abort();
    }
    Lb_Instrucao->SetCaption(i.Descricao);
    Edit_Especie->SetEnabled(i.AlteraEspecie());
    b_especie->SetEnabled(i.AlteraEspecie());
    // An instruction that changes the species sends the user on to the species edit. Any other one
    // empties species, local company and account, since b_adicionaClick would otherwise go by a
    // panel left open for the previous instruction.
    if (i.AlteraEspecie()) {
        if (Edit_Especie->CanFocus())
            Edit_Especie->SetFocus();
    } else {
        Edit_Especie->Clear();
        Lb_Especie->SetCaption(QStringLiteral("< Nenhum >"));
        EdtEmpresaLocal->Clear();
        lblDescricaoEmpresaLocal->SetCaption(QString());
        // Also resets the stored account key, which hiding the panel alone would leave in place.
        LimpaConta();
        pnlContaCorrente->SetVisible(false);
    }
    MostraMoraMultaEspecie(i.AlteraEspecie(), StrToFloatDef(Edit_Especie->Text().trimmed(), 0));
}

void TF_Instrucao_Titulo::Edit_EspecieExit(TObject *)
{
    // With a disabled edit there is no species to demand, so the instruction needs none and the
    // exit passes.
    if (!Edit_Especie->Enabled())
        return;
    // While the edit is enabled a species is mandatory, and Abort interrupts whatever action made
    // the user leave the field.
    if (Edit_Especie->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário selecionar uma Espécie Cobrança!"), mtWarning,
                   {mbOK}, 0);
        Abort();
    }
    const double especie = StrToFloatDef(Edit_Especie->Text().trimmed(), 0);
    MostraMoraMultaEspecie(InstrucaoAlteraEspecie(), especie);
    const QVariant tipo =
        PegaValorCampo(QStringLiteral("ORLEX_FIN.ESPECIE_COBRANCA"), QStringLiteral("TIPO"),
                       QStringLiteral("ID_ESPECIE_COBRANCA"), QString(), especie);
    // Just a species of type "CO" asks for local company and account. An unknown species gives a
    // null type, which becomes an empty text and hides the panel.
    pnlContaCorrente->SetVisible(tipo.toString().trimmed() == u"CO");
    const QVariant descricao =
        PegaValorCampo(QStringLiteral("ORLEX_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("ID_ESPECIE_COBRANCA"), QString(), especie);
    Lb_Especie->SetCaption(descricao.isNull() ? QString() : descricao.toString());
    if (!devolucao)
        return;
    // The instruction the return proposes for this species.
    const std::optional<QVariant> proposta =
        InstrucaoPropostaDevolucao(Devolucao, especie, PegaEmpresa().toDouble());
    // Two different answers are possible: no value at all leaves the typed instruction untouched,
    // while a value that is null empties the edit and its description.
    if (!proposta)
        return;
    // Setting the text does not go through Edit_InstrucaoExit, so existence and permission of the
    // proposed instruction are checked later, in b_adicionaClick.
    Edit_Instrucao->SetText(proposta->isNull() ? QString() : FloatToStr(proposta->toDouble()));
    const QVariant descricaoInstrucao =
        proposta->isNull() ? QVariant()
                           : PegaValorCampo(QStringLiteral("ORLEX_FIN.INSTRUCAO_COBRANCA"),
                                            QStringLiteral("DESCRICAO"),
                                            QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(),
                                            proposta->toDouble());
    Lb_Instrucao->SetCaption(descricaoInstrucao.isNull() ? QString()
                                                         : descricaoInstrucao.toString());
}

// The word by the case radios, bound; the column from the list's fixed columns.
QString TF_Instrucao_Titulo::BaseDaPesquisa() const
{
    // The period takes precedence: the closed folders are used when they are ticked and the period
    // is not. Their species filter is appended as one more AND with a named parameter, and
    // AbreComParametros binds it when it finds that name in the text.
    if (!CheckBox1->Checked() && CheckBox2->Checked())
        return cbEspecie->Checked()
                   ? SqlPastasFechadas +
                         QStringLiteral("\n   AND E.CODIGO_ESPECIE = :CODIGO_ESPECIE")
                   : SqlPastasFechadas;
    // The date condition names columns of T, so it must be added here, before a caller wraps the
    // text in an outer SELECT where that alias no longer exists.
    QString base = sql_anterior_titulo;
    if (CheckBox1->Checked())
        base +=
            rbEmissao->Checked()
                ? QStringLiteral("\n   AND T.DATA_EMISSAO BETWEEN :data_inicial AND :data_final")
                : QStringLiteral(
                      "\n   AND T.DATA_VENCIMENTO BETWEEN :data_inicial AND :data_final");
    return base;
}

QString TF_Instrucao_Titulo::CondicaoDaPesquisa(QString &palavra) const
{
    // The word is returned through the parameter, already converted, because the predicate and the
    // value bound later to :WORD must come from the same text.
    palavra = Word_Search->Text().trimmed();
    if (rbMaiusculas->Checked())
        palavra = palavra.toUpper();
    else if (rbMinusculas->Checked())
        palavra = palavra.toLower();
    return PredicadoInstrucao(ComboBox1->Text(), ComboBox2->Text(), palavra);
}

// Gives a query new text and opens it with the values its parameters need. Company, local company,
// dates and title species are read from the controls at this moment, whereas the word comes from
// the caller; a list rebuilt later therefore uses the word of the search, not what stands in the
// edit by then.
void TF_Instrucao_Titulo::AbreComParametros(TQuery *q, const QString &sql, const QString &palavra)
{
    q->Close();
    q->SQL()->SetText(sql);
    q->ParamByName(QStringLiteral("empresa"))->SetAsFloat(EmpresaEscolhida());
    q->ParamByName(QStringLiteral("codigo_empresa_local"))->SetAsFloat(EmpresaLocal());
    // Each optional parameter is set just when the text contains it, as ParamByName raises an
    // error for an unknown name. The dates lose their time part: 45000.75 is bound as 45000.
    if (sql.contains(QStringLiteral(":data_inicial"))) {
        q->ParamByName(QStringLiteral("data_inicial"))
            ->SetAsDate(std::floor(Edit_DataInicial->Date()));
        q->ParamByName(QStringLiteral("data_final"))->SetAsDate(std::floor(Edit_DataFinal->Date()));
    }
    if (sql.contains(QStringLiteral(":CODIGO_ESPECIE")))
        q->ParamByName(QStringLiteral("CODIGO_ESPECIE"))->SetAsString(edEspecie->Text().trimmed());
    if (sql.contains(QStringLiteral(":WORD")))
        q->ParamByName(QStringLiteral("WORD"))->SetAsString(palavra);
    q->Open();
}

// The word by the case radios, bound; the column from the list's fixed columns.
void TF_Instrucao_Titulo::B_PesquisaClick(TObject *)
{
    // Needed here as well as on the disabled button, because ValidaEmpresaLocal calls this handler
    // directly in both modes.
    if (devolucao)
        return;
    QString palavra;
    const QString condicao = CondicaoDaPesquisa(palavra);
    // The base is wrapped as P so that the condition can use the column aliases, which a WHERE on
    // the same level could not see. The result is stored, not opened, because Montar_SQL_Titulo
    // still has to exclude the pending titles.
    sql_apos_pesquisa = QStringLiteral("SELECT * FROM (") + BaseDaPesquisa() +
                        QStringLiteral(") P\n/* Clausula WHERE */\nWHERE ") + condicao +
                        QStringLiteral("\n/* Clausula ORDER BY */");
    // Kept so that rebuilding the list after an addition or a removal binds the same word again.
    FPalavra = palavra;
    Montar_SQL_Titulo();
}

// The titles found by this search join those of the earlier ones (key list 0), the list shows
// them all less the pending ones, and the instruction is added to the title under the cursor.
void TF_Instrucao_Titulo::SpeedButton2Click(TObject *)
{
    if (devolucao)
        return;
    QString palavra;
    const QString condicao = CondicaoDaPesquisa(palavra);
    const QString base = BaseDaPesquisa();
    sql_apos_pesquisa2 =
        QStringLiteral("SELECT * FROM (") + base + QStringLiteral(") P\nWHERE ") + condicao;
    // List 6 is refilled from the pending rows first, since the query below excludes its keys; a
    // title already pending is therefore not counted as found.
    LimpaClausulaIn(6);
    for (Pendentes->First(); !Pendentes->Eof(); Pendentes->Next())
        InsereClausulaIn(
            6, Pendentes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value());
    auto busca = orlex::frame::NovaConsulta(QStringList{});
    AbreComParametros(busca.get(),
                      QStringLiteral("SELECT \"Chave\" FROM ( ") + sql_apos_pesquisa2 +
                          QStringLiteral(" ) X\n WHERE \"Chave\" NOT IN (SELECT NUMERO FROM"
                                         " ORLEX.CLAUSULA_IN WHERE CHAVE = 6)"),
                      palavra);
    int achados = 0;
    // List 0 is added to and not emptied here, which is how results pile up: a first search
    // finding 1 and 2 and a second finding 5 leave 1, 2 and 5. FormShow is what empties it.
    for (; !busca->Eof(); busca->Next(), ++achados)
        InsereClausulaIn(0, busca->Fields(0)->Value());
    // The condition on the word is replaced by membership in list 0, while the base with its
    // company, period or folder conditions stays in force. Earlier finds thus show as long as they
    // also satisfy the present base.
    sql_apos_pesquisa =
        QStringLiteral("SELECT * FROM (") + base +
        QStringLiteral(") P\nWHERE \"Chave\" IN (SELECT NUMERO FROM ORLEX.CLAUSULA_IN"
                       " WHERE CHAVE = 0)");
    // The new text has no :WORD, so there is no word left to bind.
    FPalavra.clear();
    Montar_SQL_Titulo();
    // Without a find nothing is added, even though the list may show titles of earlier searches.
    // The call comes after the rebuild, so that it acts on the list now on screen.
    if (achados > 0)
        b_adicionaClick(b_adiciona);
}

// The list of the last search without the pending titles (key list 6).
void TF_Instrucao_Titulo::Montar_SQL_Titulo()
{
    // In a return the query keeps its text, so this just moves the cursor to the title of the
    // current pending row.
    if (devolucao) {
        if (!Pendentes->IsEmpty() && Q_Titulo->Active())
            Q_Titulo->Locate(
                QStringLiteral("Chave"),
                Pendentes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value(), {});
        return;
    }
    // Emptied and filled again on each rebuild instead of being adjusted, so a removed pending row
    // brings its title back without further bookkeeping.
    LimpaClausulaIn(6);
    for (Pendentes->First(); !Pendentes->Eof(); Pendentes->Next())
        InsereClausulaIn(
            6, Pendentes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value());
    // The stored search is wrapped anew each time and is itself left unchanged, so the wrappers do
    // not pile up. The exclusion is added just when something is pending.
    QString sql = QStringLiteral("SELECT * FROM ( ") + sql_apos_pesquisa + QStringLiteral(" ) X");
    if (!Pendentes->IsEmpty())
        sql += QStringLiteral("\n WHERE \"Chave\" NOT IN (SELECT NUMERO FROM ORLEX.CLAUSULA_IN"
                              " WHERE CHAVE = 6)");
    AbreComParametros(Q_Titulo, sql, FPalavra);
    b_adiciona->SetEnabled(!Q_Titulo->IsEmpty());
}

// The permitted instructions by the typed word, up to the company's highest code when it has one.
void TF_Instrucao_Titulo::b_instrucaoClick(TObject *)
{
    if (Edit_Instrucao->CanFocus())
        Edit_Instrucao->SetFocus();
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    QString sql = QStringLiteral(
        "SELECT UPPER(DESCRICAO) \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\"\n"
        "  FROM ORLEX_FIN.INSTRUCAO_COBRANCA\n"
        " WHERE UPPER(DESCRICAO) LIKE :WordSearch\n"
        "   AND ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1");
    // The bound and its parameter are added under the same condition; setting :MAXIMO on a text
    // without it would raise an error.
    if (!FCodigoInstrucaoMaximo.isNull())
        sql += QStringLiteral("\n   AND CODIGO_INSTRUCAO_COBRANCA <= :MAXIMO");
    q->SQL()->SetText(sql + QStringLiteral("\n ORDER BY 1"));
    if (!FCodigoInstrucaoMaximo.isNull())
        q->ParamByName(QStringLiteral("MAXIMO"))->SetAsFloat(FCodigoInstrucaoMaximo.toDouble());
    // The position of the column to return, counted from 1: here the code comes second, while in
    // the collection species search it comes first. Reordering the SELECT means changing this
    // number.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    Edit_Instrucao->SetText(codigo.toString());
    // Setting the text does not count as leaving the edit, so the exit handler is called to run
    // the same checks and follow-up as for a typed code.
    Edit_InstrucaoExit(Edit_Instrucao);
}

void TF_Instrucao_Titulo::b_especieClick(TObject *)
{
    if (!b_especie->Enabled())
        return;
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(
        QStringLiteral("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\"\n"
                       "  FROM ORLEX_FIN.ESPECIE_COBRANCA\n"
                       " WHERE UPPER(DESCRICAO) LIKE :WordSearch\n"
                       " ORDER BY DESCRICAO"));
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant especie = F_PesquisaGlobal->Open();
    if (especie.isNull())
        return;
    Edit_Especie->SetText(especie.toString());
    // The exit handler loads the rates, decides on the account panel and, in a return, may change
    // the instruction.
    Edit_EspecieExit(Edit_Especie);
}

// "Período" shows both dates set to today and the due/issue choice.
void TF_Instrucao_Titulo::CheckBox1Click(TObject *)
{
    const bool periodo = CheckBox1->Checked();
    for (TControl *c : std::initializer_list<TControl *>{Edit_DataInicial, Edit_DataFinal,
                                                         rbVencimento, rbEmissao})
        c->SetVisible(periodo);
    if (periodo) {
        Edit_DataInicial->SetDate(Date());
        Edit_DataFinal->SetDate(Date());
        // Period and closed folders exclude each other. The other handler is called after its box
        // is cleared, so it hides the species filter; with its box clear it does not call back,
        // which ends the exchange.
        if (CheckBox2->Checked()) {
            CheckBox2->SetChecked(false);
            CheckBox2Click(CheckBox2);
        }
    }
}

// The closed folders show the title-species filter (unticked) and leave the period.
void TF_Instrucao_Titulo::CheckBox2Click(TObject *)
{
    const bool pastas = CheckBox2->Checked();
    // Cleared in both directions, so reopening the folder filter does not silently apply a species
    // typed earlier. The handler call then disables the edit and its button.
    cbEspecie->SetChecked(false);
    cbEspecieClick(cbEspecie);
    for (TControl *c :
         std::initializer_list<TControl *>{cbEspecie, edEspecie, SpeedButton1, lbEspecie})
        c->SetVisible(pastas);
    if (pastas && CheckBox1->Checked()) {
        CheckBox1->SetChecked(false);
        CheckBox1Click(CheckBox1);
    }
}

// The box alone decides whether the title species filters the folders. Clearing it leaves the
// typed code in the disabled edit, where BaseDaPesquisa ignores it.
void TF_Instrucao_Titulo::cbEspecieClick(TObject *)
{
    const bool especie = cbEspecie->Checked();
    edEspecie->SetEnabled(especie);
    edEspecie->SetColor(especie ? clWindow : clBtnFace);
    SpeedButton1->SetEnabled(especie);
    if (especie && edEspecie->CanFocus())
        edEspecie->SetFocus();
}

void TF_Instrucao_Titulo::SpeedButton1Click(TObject *)
{
    if (!SpeedButton1->Enabled())
        return;
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\"\n"
                                     "  FROM ORLEX_FIN.ESPECIE_TITULO\n"
                                     " ORDER BY DESCRICAO"));
    F_PesquisaGlobal->ResultField = 2;
    // The SQL has no :WordSearch parameter, so the full list is shown without asking for a word.
    F_PesquisaGlobal->WordSearch = false;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    edEspecie->SetText(codigo.toString());
    edEspecieExit(edEspecie);
}

// Just shows the description. An unknown code leaves the label empty and is not refused; a search
// with it then matches no title.
void TF_Instrucao_Titulo::edEspecieExit(TObject *)
{
    const QVariant descricao =
        PegaValorCampo(QStringLiteral("ORLEX_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("CODIGO_ESPECIE"), QString(), edEspecie->Text().trimmed());
    lbEspecie->SetCaption(descricao.isNull() ? QString() : descricao.toString());
}

// Answers 0, which turns the local-company condition off, when the panel is hidden, the edit is
// empty or its text is no number. A code left in the hidden edit therefore cannot narrow the
// search.
double TF_Instrucao_Titulo::EmpresaLocal() const
{
    if (!pnlContaCorrente->Visible())
        return 0;
    return StrToFloatDef(EdtEmpresaLocal->Text().trimmed(), 0);
}

// FContaCorrente is the key that gets stored, and the texts are what the user sees of it. They are
// emptied together so that neither can describe an account the other no longer holds.
void TF_Instrucao_Titulo::LimpaConta()
{
    FContaCorrente = 0;
    EdtContaCorrente->Clear();
    lblDescricaoContaCorrente->SetCaption(QString());
    lblDescricaoBanco->SetCaption(QString());
    lblDescricaoAgencia->SetCaption(QString());
}

// Serves the search button and the exit of the edit. With pesquisa the chosen code is first put
// into the edit; after that both paths validate the edit's text, so closing the search without a
// choice checks what was already typed.
void TF_Instrucao_Titulo::ValidaEmpresaLocal(bool pesquisa)
{
    if (pesquisa && b_pesquisaEmpresaLocal->Enabled()) {
        TQuery *q = F_PesquisaGlobal->Query;
        q->Close();
        q->SQL()->SetText(
            QStringLiteral("SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\"\n"
                           "  FROM ORLEX_FIS.EMPRESA\n"
                           " WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch\n"
                           " ORDER BY CODIGO_EMPRESA"));
        F_PesquisaGlobal->ResultField = 1;
        F_PesquisaGlobal->WordSearch = true;
        const QVariant codigo = F_PesquisaGlobal->Open();
        if (!codigo.isNull())
            EdtEmpresaLocal->SetText(codigo.toString());
    }
    const QString texto = EdtEmpresaLocal->Text().trimmed();
    if (texto.isEmpty())
        return;
    const QVariant nome =
        PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                       QStringLiteral("CODIGO_EMPRESA"), QString(), StrToFloatDef(texto, -1));
    // Covers unknown codes and also text that is no number, which was looked up as -1.
    if (nome.isNull()) {
        Application->MessageBox(QStringLiteral("Empresa Local não cadastrada!"),
                                QStringLiteral(".:: Atenção ::."), MB_OK | MB_ICONWARNING);
        lblDescricaoEmpresaLocal->SetCaption(QString());
        if (EdtEmpresaLocal->CanFocus())
            EdtEmpresaLocal->SetFocus();
        return;
    }
    lblDescricaoEmpresaLocal->SetCaption(nome.toString());
    // The local company is one of the list's conditions, so an accepted one runs the search again
    // at once. In a return that call does nothing.
    B_PesquisaClick(B_Pesquisa);
}

// Resolves the account for the chosen species and local company, and answers whether
// FContaCorrente now holds a confirmed key. The species gives the bank, bank and company give the
// candidates, and the typed number or a search choice picks one. With pesquisa the search window
// opens first; without it, as on leaving the edit or adding, the typed number is used. Every
// answer of false before the candidate query leaves the previous key as it was.
bool TF_Instrucao_Titulo::SelecionaContaCorrente(bool pesquisa)
{
    auto aviso = [](const QString &texto, int icone = MB_ICONWARNING) {
        Application->MessageBox(texto, QStringLiteral(".:: Atenção ::."), MB_OK | icone);
    };
    const QString especieTexto = Edit_Especie->Text().trimmed();
    if (especieTexto.isEmpty()) {
        aviso(QStringLiteral("Informe a Epécie de Cobrança!"));
        if (Edit_Especie->CanFocus())
            Edit_Especie->SetFocus();
        return false;
    }
    auto especie = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT CODIGO_BANCO FROM ORLEX_FIN.ESPECIE_COBRANCA"),
         QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ESPECIE")});
    especie->ParamByName(QStringLiteral("ESPECIE"))->SetAsFloat(StrToFloatDef(especieTexto, -1));
    especie->Open();
    if (especie->IsEmpty()) {
        aviso(QStringLiteral("Espécie de Cobrança não cadastrada!"));
        return false;
    }
    // The bank limits the candidates, so a species without one cannot lead to an account.
    if (especie->Fields(0)->IsNull()) {
        aviso(QStringLiteral("Banco não informado na Epécie de Cobrança!"));
        return false;
    }
    if (EdtEmpresaLocal->Text().trimmed().isEmpty()) {
        aviso(QStringLiteral("Informe a Empresa Local!"), MB_ICONINFORMATION);
        return false;
    }
    // Shared by the search window, the check and the final read, so all three apply the same
    // limits: the species' bank, and an account of the local company or of a company that FILIAL
    // links to it as a branch. The column order matters, as the search returns its seventh column,
    // "Chave".
    const QString candidatas = QStringLiteral(
        "SELECT CC.NUMERO_CONTA \"Número\", CC.NOME \"Descrição\", B.CODIGO_BANCO \"Banco\",\n"
        "       B.NOME \"Nome Banco\", A.CODIGO_AGENCIA \"Agência\", A.NOME \"Nome Agência\",\n"
        "       CC.SEQUENCIAL_CONTA_CORRENTE \"Chave\"\n"
        "  FROM ORLEX_FIN.CONTA_CORRENTE CC\n"
        "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        "  JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
        " WHERE A.CODIGO_BANCO = :BANCO\n"
        "   AND (CC.CODIGO_EMPRESA = :EMPRESA\n"
        "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F\n"
        "                                  WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))");
    const double banco = especie->Fields(0)->AsFloat();
    const double empresa = StrToFloatDef(EdtEmpresaLocal->Text().trimmed(), -1);
    // Opens the search over the candidates and answers the chosen key, or 0 when it is closed
    // without a choice.
    auto procura = [&](bool comPalavra) {
        TQuery *q = F_PesquisaGlobal->Query;
        q->Close();
        q->SQL()->SetText(QStringLiteral("SELECT * FROM (") + candidatas +
                          QStringLiteral(") X\n WHERE UPPER(\"Descrição\") LIKE :WordSearch\n"
                                         " ORDER BY \"Banco\", \"Número\""));
        q->ParamByName(QStringLiteral("BANCO"))->SetAsFloat(banco);
        q->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(empresa);
        F_PesquisaGlobal->ResultField = 7;
        F_PesquisaGlobal->WordSearch = comPalavra;
        const QVariant chave = F_PesquisaGlobal->Open();
        return chave.isNull() ? 0.0 : chave.toDouble();
    };
    double chave = 0;
    if (pesquisa && b_pesquisaContaCorrente->Enabled())
        chave = procura(true);
    const QString numero = EdtContaCorrente->Text().trimmed();
    // An empty number is refused just on the typed path; after a search the edit may still be
    // empty, because the key identifies the account.
    if (numero.isEmpty() && !pesquisa) {
        aviso(QStringLiteral("Conta Corrente não Informada!\nPreenchimento obrigatório para "
                             "Instruções de alteração de Espécie de Cobrança."));
        if (EdtContaCorrente->CanFocus())
            EdtContaCorrente->SetFocus();
        return false;
    }
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT \"Chave\" FROM (") + candidatas + QStringLiteral(") X"),
         QStringLiteral(" WHERE (:NUMERO = 0 OR \"Número\" = :NUMERO)"),
         QStringLiteral("   AND (:CHAVE = 0 OR \"Chave\" = :CHAVE)")});
    q->ParamByName(QStringLiteral("BANCO"))->SetAsFloat(banco);
    q->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(empresa);
    // A value of 0 switches its condition off, so one query serves both paths. Typing 12345 binds
    // NUMERO = 12345 and CHAVE = 0; choosing key 77 binds NUMERO = 0 and CHAVE = 77. Without the
    // 0, an older number still in the edit would contradict the account just chosen. Typed text
    // that is no number becomes -1.
    q->ParamByName(QStringLiteral("NUMERO"))->SetAsFloat(pesquisa ? 0 : StrToFloatDef(numero, -1));
    q->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(chave);
    q->Open();
    if (q->IsEmpty()) {
        LimpaConta();
        aviso(QStringLiteral("Conta Corrente não cadastrada ou não pertence ao banco da Espécie de "
                             "Cobrança!"));
        if (EdtContaCorrente->CanFocus())
            EdtContaCorrente->SetFocus();
        return false;
    }
    // One match is taken as it is. Several can occur, for instance the same number at two agencies
    // of the bank, and then the user has to choose.
    if (q->RecordCount() == 1)
        chave = q->Fields(0)->AsFloat();
    else
        chave = procura(true);
    // The key is read back through the candidates, not straight from the account table, so the
    // bank and company limits also hold for the final choice.
    auto conta = orlex::frame::NovaConsulta(
        {QStringLiteral(
             "SELECT \"Número\", \"Descrição\", \"Banco\", \"Nome Banco\", \"Agência\","),
         QStringLiteral("       \"Nome Agência\" FROM (") + candidatas + QStringLiteral(") X"),
         QStringLiteral(" WHERE \"Chave\" = :CHAVE")});
    conta->ParamByName(QStringLiteral("BANCO"))->SetAsFloat(banco);
    conta->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(empresa);
    conta->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(chave);
    conta->Open();
    // A search closed without a choice gives key 0. Key and labels are then emptied, so no earlier
    // account can be stored by a later addition.
    if (chave <= 0 || conta->IsEmpty()) {
        LimpaConta();
        return false;
    }
    FContaCorrente = chave;
    EdtContaCorrente->SetText(conta->Fields(0)->AsString());
    lblDescricaoContaCorrente->SetCaption(conta->Fields(1)->AsString());
    lblDescricaoBanco->SetCaption(conta->Fields(2)->AsString() + QStringLiteral(" - ") +
                                  conta->Fields(3)->AsString());
    lblDescricaoAgencia->SetCaption(conta->Fields(4)->AsString() + QStringLiteral(" - ") +
                                    conta->Fields(5)->AsString());
    return true;
}

// The list ordered by a column of its fixed list, ascending, until it is rebuilt.
void TF_Instrucao_Titulo::OrdenaTitulos(const QString &coluna)
{
    // The name is written into the SQL text, where it cannot be bound as a parameter, so just
    // names from the fixed list are accepted.
    if (!ColunasPesquisaInstrucao().contains(coluna) || !Q_Titulo->Active())
        return;
    static const QString marca = QStringLiteral("/* Clausula ORDER BY T */");
    QString sql = Q_Titulo->SQL()->Text();
    // The marker shows where an earlier ordering begins. The first sort wraps the query and adds
    // marker and ORDER BY; the next finds the marker, cuts from there and appends the new column,
    // so repeated clicks do not nest SELECTs. The marker differs from the comment that
    // B_PesquisaClick writes, so that one is not taken for it.
    const qsizetype corte = sql.indexOf(marca);
    if (corte >= 0)
        sql = sql.left(corte);
    else
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") X\n");
    sql += marca + QStringLiteral("\nORDER BY \"") + coluna + QLatin1Char('"');
    TCursor antes = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    // Restores the cursor on every way out, including an error raised by the query.
    TScopeExit volta([&] { Screen->SetCursor(antes); });
    // The values are copied before the text changes, because new SQL brings a new parameter list.
    // They are put back by name, so the sorted list uses the values of the last opening and not
    // what the controls hold now.
    TParams valores;
    valores.Assign(*Q_Titulo->Params());
    Q_Titulo->Close();
    Q_Titulo->SQL()->SetText(sql);
    for (int i = 0; i < valores.Count(); ++i)
        if (TParam *p = Q_Titulo->Params()->FindParam(valores[i]->Name()))
            p->SetValue(valores[i]->Value());
    Q_Titulo->Open();
}

void TF_Instrucao_Titulo::b_selecionaClick(TObject *)
{
    DBGrid1->View()->selectAll();
    Q_Titulo->First();
}

// Translates the selected grid rows into record numbers, sorted and without repeats, so that
// b_adicionaClick walks the list from top to bottom whatever the order of the clicks. Without a
// selection model the result is empty.
QVector<int> TF_Instrucao_Titulo::Selecionados() const
{
    QVector<int> linhas;
    if (auto *selecao = DBGrid1->View()->selectionModel())
        for (const QModelIndex &i : selecao->selectedRows())
            linhas.append(DBGrid1->RecNoAt(i.row()));
    std::sort(linhas.begin(), linhas.end());
    linhas.erase(std::unique(linhas.begin(), linhas.end()), linhas.end());
    return linhas;
}

bool TF_Instrucao_Titulo::DetalhePadrao(InstrucaoPendente &linha, FormaComplemento forma)
{
    // Created on first use with this window as owner, then reused for later additions.
    if (!Detalhe)
        Detalhe = TF_Instrucao_Titulo_Detalhe::Create(this);
    return Detalhe->Edita(linha, forma);
}

// Checks everything before touching the pending list, builds the values common to the addition,
// lets the user complete them, and then appends one row per chosen title. A refusal or a cancelled
// detail thus leaves no partly added selection.
void TF_Instrucao_Titulo::b_adicionaClick(TObject *)
{
    if (!Q_Titulo->Active() || Q_Titulo->IsEmpty())
        return;
    // The account is resolved again here, since species or local company may have changed after it
    // was chosen; without a valid one nothing is added.
    if (pnlContaCorrente->Visible() && !SelecionaContaCorrente(false))
        return;
    // The instruction is read again from the edit and not taken from the exit check, because a
    // code can get there without that check, as the one proposed in a return does.
    const InstrucaoCatalogo i =
        LeInstrucaoCobranca(StrToFloatDef(Edit_Instrucao->Text().trimmed(), -1));
    if (!i.Existe) {
        MessageDlg(MensagemInstrucaoInvalida(), mtError, {mbOK}, 0);
        if (Edit_Instrucao->CanFocus())
            Edit_Instrucao->SetFocus();
        Abort();
    }
    if (!i.Permitida()) {
        MessageDlg(MensagemSemPermissao(PegaUsuario(), i.Descricao), mtInformation, {mbOK}, 0);
        Abort();
    }
    const bool especie = i.AlteraEspecie();
    if (especie && Edit_Especie->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário selecionar uma Espécie Cobrança!"), mtWarning,
                   {mbOK}, 0);
        Abort();
    }
    InstrucaoPendente comum;
    comum.Codigo = i.Codigo;
    comum.Data = std::floor(Date());
    comum.DescricaoInstrucao = i.Descricao;
    // When the species changes, the complement is the species code itself and the detail window is
    // not opened. Typing 12 gives the complement "12" and the species 12.
    if (especie) {
        comum.Complemento = Edit_Especie->Text().trimmed();
        comum.Observacao = QStringLiteral(".");
        comum.Especie = StrToFloatDef(comum.Complemento, 0);
    } else {
        // In a return the complement is proposed from the open amount, the value and the rebate of
        // the current title, before the detail shows it for editing.
        if (devolucao)
            comum.Complemento = ComplementoDevolucao(
                Devolucao, Q_Titulo->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(),
                Q_Titulo->FieldByName(QStringLiteral("Valor"))->AsFloat(),
                Q_Titulo->FieldByName(QStringLiteral("ABATIMENTO"))->AsFloat());
        // PedeDetalhe, when set, takes the place of the standard detail window. Either one edits
        // the row by reference and answers false to cancel.
        const auto pede =
            PedeDetalhe ? PedeDetalhe : [this](InstrucaoPendente &l, FormaComplemento f) {
                return DetalhePadrao(l, f);
            };
        if (!pede(comum, i.Forma())) {
            if (!devolucao)
                Montar_SQL_Titulo();
            return;
        }
    }
    QVector<int> linhas = Selecionados();
    // A selection of fewer than two rows counts as none, so the title under the cursor is used.
    if (linhas.size() < 2)
        linhas = {Q_Titulo->RecNo()};
    for (int recNo : linhas) {
        // The record numbers hold as long as the list is not reopened, which is why
        // Montar_SQL_Titulo waits until after the loop.
        Q_Titulo->SetRecNo(recNo);
        auto campo = [this](const char *n) { return Q_Titulo->FieldByName(QString::fromUtf8(n)); };
        Pendentes->Append();
        auto f = [this](const char *n) { return Pendentes->FieldByName(QString::fromLatin1(n)); };
        f("SEQUENCIAL_TITULO_RECEBER")->SetValue(campo("Chave")->Value());
        f("NUMERO_TITULO")->SetAsString(campo("Numero")->AsString());
        f("NUMERO_TITULO_BANCO")->SetAsString(campo("NUMERO_TITULO_BANCO")->AsString());
        f("DATA_VENCIMENTO")->SetValue(campo("Vencimento")->Value());
        f("VALOR")->SetAsFloat(campo("Valor")->AsFloat());
        f("FAVORECIDO")->SetAsString(campo("Favorecido")->AsString().left(40));
        f("CODIGO_INSTRUCAO_COBRANCA")->SetAsFloat(comum.Codigo);
        f("DATA")->SetAsDateTime(comum.Data);
        f("COMPLEMENTO")->SetAsString(comum.Complemento);
        f("DESCRICAO_INSTRUCAO")->SetAsString(comum.DescricaoInstrucao.left(40));
        // Left null for other instructions; b_confirmarClick tests for null to tell a missing
        // species from a given one. The account key below works the same way.
        if (especie)
            f("ID_ESPECIE_COBRANCA")->SetAsFloat(comum.Especie.toDouble());
        f("OBSERVACAO")->SetAsString(comum.Observacao);
        if (pnlContaCorrente->Visible())
            f("SEQUENCIAL_CONTA_CORRENTE")->SetAsFloat(FContaCorrente);
        Pendentes->Post();
        valor_total += campo("Valor")->AsFloat();
    }
    // The rebuild takes the added titles out of the list. In a return they stay listed until
    // confirmed.
    if (!devolucao)
        Montar_SQL_Titulo();
    Botoes();
}

void TF_Instrucao_Titulo::b_removeClick(TObject *)
{
    if (!Pendentes->IsEmpty()) {
        // Subtracted before the Delete, because afterwards the cursor stands on another row with
        // another value.
        valor_total -= Pendentes->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        Pendentes->Delete();
    }
    if (!devolucao)
        Montar_SQL_Titulo();
    Botoes();
}

// Brings the total and the two buttons in line with the pending list, so it has to follow every
// change to that list.
void TF_Instrucao_Titulo::Botoes()
{
    // Adding and subtracting decimal amounts in floating point can leave a tiny remainder, as
    // after adding 0.10 and 0.20 and removing both. Less than half a cent becomes 0, so an empty
    // list does not show "-0.00".
    if (std::fabs(valor_total) < 0.005)
        valor_total = 0;
    Label6->SetCaption(FormatFloat(QStringLiteral("0.00"), valor_total));
    b_remove->SetEnabled(!Pendentes->IsEmpty());
    b_confirmar->SetEnabled(!Pendentes->IsEmpty());
}

// Every pending row in one piece of work: all written or, on any error, none (the pending list
// stays for another try and the error goes on to the error window).
void TF_Instrucao_Titulo::b_confirmarClick(TObject *)
{
    // The rows are copied out first: GravaInstrucoes works on this copy, and it is still needed
    // for list 5 afterwards.
    QVector<InstrucaoPendente> linhas;
    for (Pendentes->First(); !Pendentes->Eof(); Pendentes->Next()) {
        auto f = [this](const char *n) { return Pendentes->FieldByName(QString::fromLatin1(n)); };
        InstrucaoPendente l;
        l.Titulo = f("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
        l.Codigo = f("CODIGO_INSTRUCAO_COBRANCA")->AsFloat();
        l.Data = f("DATA")->AsDateTime();
        l.Complemento = f("COMPLEMENTO")->AsString();
        l.Observacao = f("OBSERVACAO")->AsString();
        // Species and account are set just when the row has them, so that an absent one is passed
        // on as null and not as 0.
        if (!f("ID_ESPECIE_COBRANCA")->IsNull())
            l.Especie = f("ID_ESPECIE_COBRANCA")->AsFloat();
        if (!f("SEQUENCIAL_CONTA_CORRENTE")->IsNull())
            l.Conta = f("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
        linhas.append(l);
    }
    // For a key handed back by GravaInstrucoes, the opener's RelacionaInstrucao runs if it was
    // set, letting it link the instruction to its own record.
    GravaInstrucoes(linhas, devolucao, [this](double chave) {
        if (RelacionaInstrucao)
            RelacionaInstrucao(chave);
    });
    // Reached after GravaInstrucoes has returned without an error, so a failed attempt does not
    // hide titles from the return's list.
    if (devolucao)
        for (const InstrucaoPendente &l : linhas)
            InsereClausulaIn(5, l.Titulo);
    Atualiza_Dados();
    if (devolucao) {
        QString sql = Q_Titulo->SQL()->Text();
        // The clause reads list 5 at each opening, so it is appended once and later confirmations
        // just reopen the query over the longer list. It begins with AND and names T, so it relies
        // on a text that ends inside a WHERE over that alias.
        if (!sql.contains(QStringLiteral("CHAVE = 5"))) {
            Q_Titulo->Close();
            Q_Titulo->SQL()->SetText(
                sql + QStringLiteral("\nAND T.SEQUENCIAL_TITULO_RECEBER NOT IN(SELECT NUMERO FROM "
                                     "ORLEX.CLAUSULA_IN WHERE CHAVE = 5)"));
        } else {
            Q_Titulo->Close();
        }
        Q_Titulo->Open();
    } else {
        Montar_SQL_Titulo();
        if (Edit_Instrucao->CanFocus())
            Edit_Instrucao->SetFocus();
    }
    MessageDlg(QStringLiteral("Operação confirmada !"), mtInformation, {mbOK}, 0);
}

// Puts the window back to its state before an addition once the rows are written. Pendentes is
// emptied and the total zeroed before Botoes runs, which then disables removal and confirmation.
// In a return the instruction stays for the next title; otherwise it is cleared before the species
// edit is decided, since that decision reads the instruction's text.
void TF_Instrucao_Titulo::Atualiza_Dados()
{
    Pendentes->EmptyDataSet();
    if (!devolucao) {
        Edit_Instrucao->Clear();
        Lb_Instrucao->SetCaption(QStringLiteral("< Nenhum >"));
    }
    pnlContaCorrente->SetVisible(false);
    EdtEmpresaLocal->Clear();
    lblDescricaoEmpresaLocal->SetCaption(QString());
    LimpaConta();
    // The species edit follows the instruction that stays (none in free mode).
    Edit_Especie->SetEnabled(InstrucaoAlteraEspecie());
    b_especie->SetEnabled(Edit_Especie->Enabled());
    Edit_Especie->Clear();
    Lb_Especie->SetCaption(QStringLiteral("< Nenhum >"));
    pnlMoraMulta->SetVisible(false);
    lblMoraDiaria->SetCaption(QString());
    lblMulta->SetCaption(QString());
    valor_total = 0;
    Botoes();
}
