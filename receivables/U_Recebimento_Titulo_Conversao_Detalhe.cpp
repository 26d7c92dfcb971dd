/*
 * Fills in, describes and checks a new title while the user edits it. The constructor ties
 * dsTitulo to the owner's destination list, and FormShow loads the captions and the chart setting
 * before the base window's own FormShow runs. A search button builds a query and hands it to
 * Pesquisa, which writes the chosen code into the row and then calls that field's exit handler to
 * refresh the name beside it. ConfereTituloConversao stands apart from the window: it works on the
 * dataset it is given, fills the species' key and refuses a commitment that does not fit.
 */
#include "receivables/U_Recebimento_Titulo_Conversao_Detalhe.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_Recebimento_Titulo_Conversao.h"

ORLEX_HANDLERS(TF_Recebimento_Titulo_Conversao_Detalhe, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(CampoKeyDown), ORLEX_HANDLER(b_localClick),
               ORLEX_HANDLER(b_empresaClick), ORLEX_HANDLER(b_especieClick),
               ORLEX_HANDLER(b_agenteClick), ORLEX_HANDLER(b_empenhoClick),
               ORLEX_HANDLER(b_especie_cobrancaClick), ORLEX_HANDLER(b_bancoClick),
               ORLEX_HANDLER(b_moedaClick), ORLEX_HANDLER(E_LocalExit),
               ORLEX_HANDLER(E_EmpresaExit), ORLEX_HANDLER(E_EspecieExit),
               ORLEX_HANDLER(E_AgenteExit), ORLEX_HANDLER(E_EmpenhoExit),
               ORLEX_HANDLER(E_Especie_CobrancaExit), ORLEX_HANDLER(E_BancoExit),
               ORLEX_HANDLER(E_MoedaExit), ORLEX_HANDLER(E_Vencimento_OriginalExit),
               ORLEX_HANDLER(E_DescontoEnter), ORLEX_HANDLER(E_Data_DescontoEnter))

namespace {

using Parametros = QHash<QString, QVariant>;

// Runs a one-value query: the first column of the first row, or a null QVariant when there is no
// row or the column is null, so callers cannot tell these two cases apart. Each key of parametros
// must name a parameter of the sql.
QVariant Valor(const QStringList &sql, const Parametros &parametros)
{
    auto q = orlex::frame::NovaConsulta(sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q->ParamByName(it.key())->SetValue(it.value());
    q->Open();
    return q->IsEmpty() || q->Fields(0)->IsNull() ? QVariant() : q->Fields(0)->AsVariant();
}

// Looks up one column of a table by its code. Both the row's name fields and the window's captions
// are filled through it, so a null result ends up as an emptied field or caption.
QVariant Descricao(const char *tabela, const char *campo, const char *chave, const QVariant &valor)
{
    // A null or blank code makes no query and gives null; this is how clearing a code also clears
    // the name shown for it.
    if (valor.isNull() || valor.toString().trimmed().isEmpty())
        return {};
    return PegaValorCampo(QString::fromLatin1(tabela), QString::fromLatin1(campo),
                          QString::fromLatin1(chave), QString(), valor);
}

// Abort leaves by an exception, so nothing after a refusal runs and the callers need no return of
// their own. The message has to come first, because the abort itself shows nothing.
[[noreturn]] void Recusa(const QString &mensagem)
{
    MessageDlg(mensagem, mtError, {mbOK}, 0);
    Abort();
}

} // namespace

namespace orlex::receivables {

// Changes the row as well as checking it, so the dataset must be in edit or insert state when this
// is called. The key is written before the checks and stays in the row's buffer even when a later
// check refuses.
void ConfereTituloConversao(TDataSet *titulo, bool unificado)
{
    const auto campo = [titulo](const char *nome) {
        return titulo->FieldByName(QString::fromLatin1(nome));
    };
    // 1. The species' key from the code the row shows.
    campo("SEQUENCIAL_ESPECIE_TITULO")
        ->SetAsVariant(Descricao("ORLEX_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO",
                                 "CODIGO_ESPECIE", campo("CODIGO_ESPECIE")->AsVariant()));
    // 2. The commitment belongs to a group of revenues or non-operating items.
    const QVariant empenho = campo("CODIGO_EMPENHO")->AsVariant();
    // A null commitment makes no query and leaves the type empty, as does a code with no matching
    // group; the test below then refuses both.
    const QString tipoGrupo =
        empenho.isNull()
            ? QString()
            : Valor({QStringLiteral("SELECT /*PRG# 8004*/ G.TIPO FROM ORLEX_GER.EMPENHO E"),
                     QStringLiteral("  JOIN ORLEX_GER.GRUPO_EMPENHO G"),
                     QStringLiteral("    ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"),
                     QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO")},
                    {{QStringLiteral("CODIGO_EMPENHO"), empenho}})
                  .toString();
    // Just 'R' and 'I' pass. The setting changes the wording of the message, not the rule.
    if (tipoGrupo != u"R" && tipoGrupo != u"I")
        Recusa(unificado ? QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo "
                                          "'Receitas' ou 'Não Operacionais' !")
                         : QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo "
                                          "'Receitas' ou 'Não Operacionais' !"));
    // 3. With the unified chart: an active financial commitment that is an analytic account
    // of the title's company or of a company it is listed for as a branch.
    if (unificado && !empenho.isNull()) {
        // Counts the accounts that satisfy every condition; one is enough. POSSUI_FILHOS = 0 keeps
        // accounts without children. FILIAL is read from branch to parent: if the title's company
        // is 5 and FILIAL lists 5 as a branch of 1, accounts of 5 and of 1 count, while those of 2
        // do not.
        const QVariant contas = Valor(
            {QStringLiteral("SELECT /*PRG# 8004*/ COUNT(*) FROM ORLEX_GER.EMPENHO E"),
             QStringLiteral("  JOIN ORLEX_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO"),
             QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO"),
             QStringLiteral("   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
             QStringLiteral("   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
             QStringLiteral("        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA"
                            " FROM ORLEX_FIS.FILIAL F"),
             QStringLiteral("                                  WHERE F.CODIGO_EMPRESA_FILIAL ="
                            " :CODIGO_EMPRESA))"),
             QStringLiteral("   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS("
                            "CC.CODIGO_CONTA_CONTABIL) = 0")},
            {{QStringLiteral("CODIGO_EMPENHO"), empenho},
             {QStringLiteral("CODIGO_EMPRESA"), campo("CODIGO_EMPRESA")->AsVariant()}});
        // A null result converts to 0 as well, so it is refused like a count of zero.
        if (contas.toDouble() == 0)
            Recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não "
                                  "visível no Módulo Financeiro! É necessário configurá-la no "
                                  "cadastro de Plano de Contas! "));
    }
}

} // namespace orlex::receivables

// The dataset pointer is copied here once, so the owner must have created Q_Titulo_Destino before
// it creates this window. With an owner of another class dsTitulo stays without a dataset, and
// Campo could not be used.
TF_Recebimento_Titulo_Conversao_Detalhe::TF_Recebimento_Titulo_Conversao_Detalhe(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    dsTitulo = new TDataSource(this);
    dsTitulo->SetName(QStringLiteral("dsTitulo"));
    if (auto *conversao = dynamic_cast<TF_Recebimento_Titulo_Conversao *>(owner))
        dsTitulo->SetDataSet(conversao->Q_Titulo_Destino);
    // The settle action's transaction stays open: each save and delete is a piece of it.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
}

// Guards the writes to the row made by the exit handlers: a dataset refuses field assignments
// outside edit and insert state, and a user may tab through the fields while just looking at a
// title. Without a MainTable the answer is false.
bool TF_Recebimento_Titulo_Conversao_Detalhe::EmEdicao() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

// Reads through dsTitulo, whereas EmEdicao and Pesquisa use the base window's MainTable; the
// handlers rely on both being the same list on the same row. An unknown name raises an exception.
TField *TF_Recebimento_Titulo_Conversao_Detalhe::Campo(const char *nome) const
{
    return dsTitulo->DataSet()->FieldByName(QString::fromLatin1(nome));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::FormShow(TObject *Sender)
{
    FirstTabField = E_Local;
    // Customer, company and bank names are plain captions, not fields of the row, so they do not
    // follow the dataset by themselves and have to be looked up again at each showing.
    lbCliente->SetCaption(Descricao("ORLEX_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE",
                                    Campo("CODIGO_CLIENTE")->AsVariant())
                              .toString());
    lbEmpresa->SetCaption(Descricao("ORLEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                                    Campo("CODIGO_EMPRESA")->AsVariant())
                              .toString());
    lbBanco->SetCaption(
        Descricao("ORLEX_FIN.BANCO", "NOME", "CODIGO_BANCO", Campo("CODIGO_BANCO")->AsVariant())
            .toString());
    // Read again at each showing, so a changed setting takes effect the next time the window
    // opens. It chooses the label here and the extra account filter in b_empenhoClick.
    PlanoContasUnificado = PegaConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() != 0;
    L_Empenho->SetCaption(PlanoContasUnificado ? QStringLiteral("Conta Contábil")
                                               : QStringLiteral("Empenho"));
    // Both date fields can be left disabled by the exit and enter handlers further down; enabling
    // them here keeps that state from carrying over to the next title shown.
    E_Vencimento->SetEnabled(true);
    E_Data_Desconto->SetEnabled(true);
    TF_DetailGrid2::FormShow(Sender);
}

// F3 in a code field clicks its search button when that button is enabled.
void TF_Recebimento_Titulo_Conversao_Detalhe::CampoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // Pairs each code field with its button, and Sender is matched by identity. A new searchable
    // field needs an entry here or F3 does nothing in it.
    const std::pair<TObject *, TSpeedButton *> pares[] = {
        {E_Local, b_local},   {E_Empresa, b_empresa}, {E_Especie, b_especie},
        {E_Agente, b_agente}, {E_Empenho, b_empenho}, {E_Especie_Cobranca, b_especie_cobranca},
        {E_Banco, b_banco},   {E_Moeda, b_moeda}};
    for (const auto &[campo, botao] : pares)
        if (campo == Sender && botao->Enabled())
            botao->Click();
}

// The parameter coluna counts from 1 and names the select column that holds the code: 2 for a
// query of description then code, 1 when the code comes first. Set palavra to true for a query
// with :WordSearch, which the search window handles; it is not among parametros.
void TF_Recebimento_Titulo_Conversao_Detalhe::Pesquisa(
    TDBEdit *campo, const QStringList &sql, int coluna, bool palavra, const Parametros &parametros,
    void (TF_Recebimento_Titulo_Conversao_Detalhe::*saida)(TObject *))
{
    if (campo->CanFocus())
        campo->SetFocus();
    // The query belongs to the shared search window and may still hold the previous search, so it
    // is closed before its sql is replaced. The parameters come from the new text and can be set
    // after that.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(sql.join(u'\n'));
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q->ParamByName(it.key())->SetValue(it.value());
    F_PesquisaGlobal->ResultField = coluna;
    F_PesquisaGlobal->WordSearch = palavra;
    const QVariant escolha = F_PesquisaGlobal->Open();
    // A null choice leaves the row and its state untouched, so giving up a search does not put the
    // title into edit.
    if (escolha.isNull() || !MainTable)
        return;
    if (!EmEdicao())
        MainTable->Edit();
    // A value written by code does not make the control lose focus, so the exit handler is called
    // by hand to bring the name into line with the new code.
    MainTable->FieldByName(campo->DataField())->SetValue(escolha);
    (this->*saida)(campo);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_localClick(TObject *)
{
    // Lists the companies for which PERMISSAO_EMPRESA returns 1.
    Pesquisa(E_Local,
             {QStringLiteral("SELECT /*PRG# 8004*/ RAZAO_SOCIAL \"Empresa\", CODIGO_EMPRESA"
                             " \"Código\""),
              QStringLiteral("  FROM ORLEX_FIS.EMPRESA"),
              QStringLiteral(" WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"),
              QStringLiteral("   AND ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1")},
             2, true, {}, &TF_Recebimento_Titulo_Conversao_Detalhe::E_LocalExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_empresaClick(TObject *)
{
    Pesquisa(E_Empresa,
             {QStringLiteral("SELECT /*PRG# 8004*/ RAZAO_SOCIAL \"Empresa\", CODIGO_EMPRESA"
                             " \"Código\""),
              QStringLiteral("  FROM ORLEX_FIS.EMPRESA"),
              QStringLiteral(" WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"),
              QStringLiteral("   AND ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1")},
             2, true, {}, &TF_Recebimento_Titulo_Conversao_Detalhe::E_EmpresaExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_especieClick(TObject *)
{
    // No :WordSearch in this query, hence palavra is false and the whole list is shown by
    // description. The row receives CODIGO_ESPECIE; ConfereTituloConversao later turns it into the
    // species' key.
    Pesquisa(E_Especie,
             {QStringLiteral("SELECT /*PRG# 8004*/ DESCRICAO \"Descrição\", CODIGO_ESPECIE"
                             " \"Código\""),
              QStringLiteral("  FROM ORLEX_FIN.ESPECIE_TITULO"), QStringLiteral(" ORDER BY 1")},
             2, false, {}, &TF_Recebimento_Titulo_Conversao_Detalhe::E_EspecieExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_agenteClick(TObject *)
{
    Pesquisa(E_Agente,
             {QStringLiteral("SELECT /*PRG# 8004*/ RAZAO_SOCIAL \"Razão Social\","
                             " CODIGO_REPRESENTANTE \"Código\""),
              QStringLiteral("  FROM ORLEX_FIN.REPRESENTANTE"),
              QStringLiteral(" WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch")},
             2, true, {}, &TF_Recebimento_Titulo_Conversao_Detalhe::E_AgenteExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_empenhoClick(TObject *)
{
    // Offers the same group types, 'R' and 'I', that ConfereTituloConversao accepts on saving;
    // change the two together.
    QStringList sql = {
        QStringLiteral("SELECT /*PRG# 8004*/ E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO"
                       " \"Código\""),
        QStringLiteral("  FROM ORLEX_GER.EMPENHO E"),
        QStringLiteral("  JOIN ORLEX_GER.GRUPO_EMPENHO G"
                       " ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"),
        QStringLiteral(" WHERE G.TIPO IN ('R', 'I')"),
        QStringLiteral("   AND UPPER(E.DESCRICAO) LIKE :WordSearch")};
    Parametros parametros;
    // The account filter follows the company in the row at the moment of the click, so the company
    // should be filled in first. The parameter appears twice in the sql but is bound once, by
    // name.
    if (PlanoContasUnificado) {
        sql << QStringLiteral("   AND EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL CC")
            << QStringLiteral("                WHERE CC.CONTA = E.CODIGO_EMPENHO")
            << QStringLiteral("                  AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA")
            << QStringLiteral("                       OR CC.CODIGO_EMPRESA IN (SELECT"
                              " F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F")
            << QStringLiteral("                        WHERE F.CODIGO_EMPRESA_FILIAL ="
                              " :CODIGO_EMPRESA))")
            << QStringLiteral("                  AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS("
                              "CC.CODIGO_CONTA_CONTABIL) = 0)");
        parametros.insert(QStringLiteral("CODIGO_EMPRESA"), Campo("CODIGO_EMPRESA")->AsVariant());
    }
    sql << QStringLiteral(" ORDER BY 2");
    Pesquisa(E_Empenho, sql, 2, true, parametros,
             &TF_Recebimento_Titulo_Conversao_Detalhe::E_EmpenhoExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_especie_cobrancaClick(TObject *)
{
    // Here the code is the first select column, so coluna is 1 rather than the 2 of the other
    // searches.
    Pesquisa(E_Especie_Cobranca,
             {QStringLiteral("SELECT /*PRG# 8004*/ ID_ESPECIE_COBRANCA \"Código\", DESCRICAO"
                             " \"Descrição\""),
              QStringLiteral("  FROM ORLEX_FIN.ESPECIE_COBRANCA"),
              QStringLiteral(" WHERE UPPER(DESCRICAO) LIKE :WordSearch")},
             1, true, {}, &TF_Recebimento_Titulo_Conversao_Detalhe::E_Especie_CobrancaExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_bancoClick(TObject *)
{
    Pesquisa(E_Banco,
             {QStringLiteral("SELECT /*PRG# 8004*/ NOME \"Nome\", CODIGO_BANCO \"Código\""),
              QStringLiteral("  FROM ORLEX_FIN.BANCO"),
              QStringLiteral(" WHERE UPPER(NOME) LIKE :WordSearch")},
             2, true, {}, &TF_Recebimento_Titulo_Conversao_Detalhe::E_BancoExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_moedaClick(TObject *)
{
    Pesquisa(E_Moeda,
             {QStringLiteral("SELECT /*PRG# 8004*/ DESCRICAO \"Descricao\", CODIGO_INDICE"
                             " \"Código\""),
              QStringLiteral("  FROM ORLEX_FIN.INDICE")},
             2, false, {}, &TF_Recebimento_Titulo_Conversao_Detalhe::E_MoedaExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_LocalExit(TObject *)
{
    // The name is a field of the row, hence the edit-state guard; a blank code writes null and
    // empties it.
    if (EmEdicao())
        Campo("RAZAO_SOCIAL_EMPRESA_ORIGEM")
            ->SetAsVariant(Descricao("ORLEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                                     Campo("CODIGO_EMPRESA_LOCAL")->AsVariant()));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_EmpresaExit(TObject *)
{
    // Sets a caption and not a field, so it needs no edit state and works on a title that is just
    // being viewed.
    lbEmpresa->SetCaption(Descricao("ORLEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                                    Campo("CODIGO_EMPRESA")->AsVariant())
                              .toString());
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_EspecieExit(TObject *)
{
    if (EmEdicao())
        Campo("DESCRICAO_ESPECIE_TITULO")
            ->SetAsVariant(Descricao("ORLEX_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE",
                                     Campo("CODIGO_ESPECIE")->AsVariant()));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_AgenteExit(TObject *)
{
    if (EmEdicao())
        Campo("RAZAO_SOCIAL_REPRESENTANTE")
            ->SetAsVariant(Descricao("ORLEX_FIN.REPRESENTANTE", "RAZAO_SOCIAL",
                                     "CODIGO_REPRESENTANTE",
                                     Campo("CODIGO_REPRESENTANTE")->AsVariant()));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_EmpenhoExit(TObject *)
{
    if (EmEdicao() && !E_Empenho->Text().trimmed().isEmpty())
        Campo("DESCRICAO_EMPENHO")
            ->SetAsVariant(Descricao("ORLEX_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO",
                                     Campo("CODIGO_EMPENHO")->AsVariant()));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_Especie_CobrancaExit(TObject *)
{
    if (!Campo("ID_ESPECIE_COBRANCA")->IsNull() && EmEdicao())
        Campo("DESCRICAO_ESPECIE_COBRANCA")
            ->SetAsVariant(Descricao("ORLEX_FIN.ESPECIE_COBRANCA", "DESCRICAO",
                                     "ID_ESPECIE_COBRANCA",
                                     Campo("ID_ESPECIE_COBRANCA")->AsVariant()));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_BancoExit(TObject *)
{
    lbBanco->SetCaption(
        Descricao("ORLEX_FIN.BANCO", "NOME", "CODIGO_BANCO", Campo("CODIGO_BANCO")->AsVariant())
            .toString());
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_MoedaExit(TObject *)
{
    const QVariant indice = Campo("CODIGO_INDICE")->AsVariant();
    if (EmEdicao())
        Campo("DESCRICAO_INDICE")
            ->SetAsVariant(Descricao("ORLEX_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", indice));
    // The mask is a display format: it changes how the three amounts are shown, not the values
    // stored. It is applied outside edit state too, since it does not touch the row.
    const QString mascara =
        Descricao("ORLEX_FIN.INDICE", "MASCARA", "CODIGO_INDICE", indice).toString();
    for (const char *nome : {"VALOR", "MULTA", "DESPESAS"})
        Campo(nome)->SetDisplayFormat(mascara);
}

// While inserting, the due date follows the first due date ("Vencimento Original") and is not typed.
void TF_Recebimento_Titulo_Conversao_Detalhe::E_Vencimento_OriginalExit(TObject *)
{
    // An existing title under edit keeps its own due date, which stays open for typing.
    if (!MainTable || MainTable->State() != dsInsert)
        return;
    Campo("DATA_VENCIMENTO")->SetAsVariant(Campo("DATA_VENCIMENTO_ORIGINAL")->AsVariant());
    // Stays disabled until the next FormShow. The focus is sent on to the currency because it
    // could otherwise be heading for the field just closed.
    E_Vencimento->SetEnabled(false);
    if (E_Moeda->CanFocus())
        E_Moeda->SetFocus();
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_DescontoEnter(TObject *)
{
    // Reopens the date that E_Data_DescontoEnter closes for a zero discount; otherwise a discount
    // typed afterwards could not be given its date.
    E_Data_Desconto->SetEnabled(true);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::E_Data_DescontoEnter(TObject *)
{
    // A discount date makes sense just with a discount. With 10 in DESCONTO the user stays in the
    // date field; with 0 or null, which reads as 0, the date is cleared and the focus moves on.
    if (Campo("DESCONTO")->AsFloat() != 0)
        return;
    if (EmEdicao())
        Campo("DATA_DESCONTO")->Clear();
    // The focus leaves before the field is disabled, because at this point the date field is the
    // one that holds it.
    if (E_Despesas->CanFocus())
        E_Despesas->SetFocus();
    E_Data_Desconto->SetEnabled(false);
}
