/*
 * Lists the partners by role, by active state and by a searched text, and opens the record window
 * to add, change or delete one from the list. The nine role boxes become the query's parameters
 * tipo1 to tipo9, in the order of PapeisLista, which the SQL builder, CaixaPapel and the role
 * dialog must all follow. Q_Tipo_Entidade supplies the role ids and must be open before
 * AtribuiParametros uses them. A box click changes parameters only, through Atualiza_Grid, while a
 * search rebuilds the SQL from the kept original. FMudandoCaixas holds the click handlers back
 * while code sets the boxes.
 */
#include "partners/U_Entidade2.h"

#include "partners/NovosComponentes.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/MascarasLista.h"
#include "frame/U_Funcoes.h"
#include "partners/U_ConsultaPreCadastroEntidade.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScopeGuards.h"

#include <QWidget>

#include <memory>

ORLEX_HANDLERS(TF_Entidade2, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_AlteraClick),
               ORLEX_HANDLER(ListaEntidadesDblClick), ORLEX_HANDLER(B_ExcluiClick),
               ORLEX_HANDLER(B_PrintClick), ORLEX_HANDLER(B_PesquisaClick),
               ORLEX_HANDLER(B_PreCadastroClick), ORLEX_HANDLER(SpeedButton1Click),
               ORLEX_HANDLER(ListaEntidadesTitleClick), ORLEX_HANDLER(CheckBoxClick),
               ORLEX_HANDLER(CheckBox1Click), ORLEX_HANDLER(CheckBox2Click),
               ORLEX_HANDLER(CheckBox3Click), ORLEX_HANDLER(CheckBox4Click),
               ORLEX_HANDLER(CheckBox5Click), ORLEX_HANDLER(CheckBox6Click),
               ORLEX_HANDLER(CheckBox7Click), ORLEX_HANDLER(CheckBox8Click),
               ORLEX_HANDLER(cbxTerceiroClick), ORLEX_HANDLER(ckTodasClick),
               ORLEX_HANDLER(cxRGAtivasClick))
ORLEX_HANDLERS(TF_Pesquisa_Entidade2, ORLEX_HANDLER(B_OKClick))

TF_Entidade2 *F_Entidade2 = nullptr;

namespace orlex::partners {

// Each row holds a role's code, the parameter that carries the code and the column that returns
// its id. The position matters and is not the code: Cliente has code 1 but index 1 too, so it goes
// to CheckBox2 and tipo2, while Assessor has code 6 and goes to CheckBox1 and tipo1. Moving a row
// means moving its box in CaixaPapel and in the dialog's B_OKClick.
const TPapelLista PapeisLista[9] = {
    {6, "CODIGO_TIPO_ASSESSOR", "Assessor"},
    {1, "CODIGO_TIPO_CLIENTE", "Cliente"},
    {3, "CODIGO_TIPO_FORNECEDOR", "Fornecedor"},
    {7, "CODIGO_TIPO_FUNCIONARIO", "Funcionario"},
    {5, "CODIGO_TIPO_PECUARISTA", "Pecuarista"},
    {2, "CODIGO_TIPO_REPRESENTANTE", "Representante"},
    {4, "CODIGO_TIPO_TRANSPORTADORA", "Transportadora"},
    {9, "CODIGO_TIPO_COOPERADO", "Cooperado"},
    {10, "CODIGO_TIPO_TERCEIRO", "Terceiro"},
};

// Changes only the unaccented letters: in upper case ação becomes AçãO. The 32 is the distance
// between the two cases in the character table.
QString CaixaAZ(const QString &texto, bool maiusculas)
{
    QString saida = texto;
    for (QChar &c : saida) {
        if (maiusculas && c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        else if (!maiusculas && c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return saida;
}

} // namespace orlex::partners

using orlex::partners::NovaQuery;
using orlex::partners::PapeisLista;

namespace {

// The marks are found by comparing whole lines, so each must stand alone on its line, with exactly
// this text.
const QString MarcaWhere = QStringLiteral("/*CONTINUACAO DA CLAUSULA WHERE*/");
const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// The role-type ids by the role words, and each role's "Situacao_" flag: one row from nine
// instances of the role types (none when a code is missing).
QString SqlTiposEntidade(bool situacoes)
{
    QStringList colunas, tabelas, condicoes;
    // For i = 1 this adds T2.ID_TIPO_ENTIDADE "Cliente" and the condition T2.CODIGO_TIPO_ENTIDADE
    // = :CODIGO_TIPO_CLIENTE. With situacoes it also adds T2.ATIVADO "Situacao_Cliente", the flag
    // FormShow reads to decide which boxes to show.
    for (int i = 0; i < 9; ++i) {
        const QString t = QStringLiteral("T%1").arg(i + 1);
        const QString palavra = QLatin1String(PapeisLista[i].Coluna);
        colunas.append(QStringLiteral("       %1.ID_TIPO_ENTIDADE \"%2\"").arg(t, palavra));
        if (situacoes)
            colunas.append(QStringLiteral("       %1.ATIVADO \"Situacao_%2\"").arg(t, palavra));
        tabelas.append(QStringLiteral("       ORLEX_VEN.TIPO_ENTIDADE %1").arg(t));
        condicoes.append(QStringLiteral("%1.CODIGO_TIPO_ENTIDADE = :%2")
                             .arg(t, QLatin1String(PapeisLista[i].Parametro)));
    }
    return QStringLiteral("SELECT /*PRG#4369*/\n") + colunas.join(QStringLiteral(",\n")) +
           QStringLiteral("\n  FROM\n") + tabelas.join(QStringLiteral(",\n")) +
           QStringLiteral("\n WHERE ") + condicoes.join(QStringLiteral("\n   AND "));
}

// The hourglass while the work runs, the default cursor afterwards in every case.
template <class F> void ComAmpulheta(F &&trabalho)
{
    TCursorGuard ampulheta;
    trabalho();
}

// The text kept once per module: every search starts again from it.
// The lines of a query's text, without line-break characters.
QStringList Linhas(const QString &texto)
{
    // A trailing carriage return is dropped as well, since with it a line would not equal its
    // mark.
    QStringList linhas = texto.split(u'\n');
    for (QString &l : linhas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return linhas;
}

// Returned by reference so that FormCreate can fill it. The first list does so and later ones find
// it filled, so they share one starting text.
QString &SqlOriginal()
{
    static QString sql;
    return sql;
}

} // namespace

TF_Entidade2::TF_Entidade2(TComponent *owner) : TF_EntryGrid2(owner)
{
    // A partner is listed when one of its roles is among tipo1 to tipo9 or when it has no role at
    // all, so partners without roles appear whatever boxes are ticked. The brackets around the two
    // EXISTS tests keep later AND conditions applying to both. MAX gives a single employee code
    // even when several current employee rows name the partner; dismissed employees are left out,
    // so their code is null.
    QString sql = QStringLiteral(
        "SELECT /*PRG#4369*/ E.ID_ENTIDADE, E.CODIGO_ENTIDADE, E.ID_SETUP_TIPO_CADASTRO, E.NOME,\n"
        "       E.FANTASIA, E.ENDERECO, E.BAIRRO, E.CIDADE, E.CEP, E.UF, E.E_MAIL,\n"
        "       E.CAIXA_POSTAL, E.FONE, E.FAX, E.TIPO_ENTIDADE, E.CPF_CNPJ, E.RG_INSCRICAO,\n"
        "       E.APROVACAO, E.DATA_VALIDADE, E.OBSERVACAO, E.DATA_NASCIMENTO, E.CODIGO_ANTIGO,\n"
        "       E.CELULAR, E.COMPLEMENTO_ENDERECO, E.SIMPLES_NACIONAL, E.NUMERO_RG, E.ATIVA,\n"
        "       (SELECT MAX(F.CODIGO_FUNCIONARIO) FROM ORLEX_RH.FUNCIONARIO F\n"
        "         WHERE F.ID_ENTIDADE = E.ID_ENTIDADE AND F.DATA_DEMISSAO IS NULL)"
        " CODIGO_FUNCIONARIO\n"
        "  FROM ORLEX_VEN.ENTIDADE E\n"
        " WHERE (EXISTS (SELECT 1 FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R\n"
        "                 WHERE R.ID_ENTIDADE = E.ID_ENTIDADE\n"
        "                   AND R.ID_TIPO_ENTIDADE IN (:tipo1, :tipo2, :tipo3, :tipo4, :tipo5,"
        " :tipo6, :tipo7, :tipo8, :tipo9))\n"
        "        OR NOT EXISTS (SELECT 1 FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R\n"
        "                        WHERE R.ID_ENTIDADE = E.ID_ENTIDADE))\n"
        "   AND E.ATIVA = :ativa\n");
    sql += MarcaWhere + u'\n' + MarcaOrderBy;
    qryEntidades = NovaQuery(this, "qryEntidades", sql);
    qryEntidades->SetCachedUpdates(true);
    for (TParam *p : {qryEntidades->ParamByName(QStringLiteral("ativa"))})
        p->SetDataType(ftFloat);
    for (int i = 1; i <= 9; ++i)
        qryEntidades->ParamByName(QStringLiteral("tipo%1").arg(i))->SetDataType(ftFloat);
    orlex::frame::MascaraListas(qryEntidades, {"CPF_CNPJ"}, {});
    dsEntidades = new TDataSource(this);
    dsEntidades->SetName(QStringLiteral("dsEntidades"));
    dsEntidades->SetDataSet(qryEntidades);
    Q_Tipo_Entidade = NovaQuery(this, "Q_Tipo_Entidade", SqlTiposEntidade(true));
    // The row of the database user who is logged in; FormShow takes the pre-registration
    // permission from it.
    Q_PermissaoUsuario =
        NovaQuery(this, "Q_PermissaoUsuario",
                  QStringLiteral("SELECT * FROM ORLEX_RH.FUNCIONARIO WHERE USERNAME = USER"));
    // Despite its OLD_ name, this parameter is filled by B_ExcluiClick and not by a cached update.
    qryExcluiEntidade = NovaQuery(this, "qryExcluiEntidade",
                                  QStringLiteral("DELETE /*PRG#4369*/ FROM ORLEX_VEN.ENTIDADE\n"
                                                 " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"));
}

// Gives the box of the role at the same index in PapeisLista. The index must be 0 to 8 and is not
// checked; 8 is cbxTerceiro, which is not numbered like the others.
TCheckBox *TF_Entidade2::CaixaPapel(int i) const
{
    TCheckBox *const caixas[9] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4,  CheckBox5,
                                  CheckBox6, CheckBox7, CheckBox8, cbxTerceiro};
    return caixas[i];
}

void TF_Entidade2::FormCreate(TObject *)
{
    // Owned by Application and not by this window, which is why FormDestroy deletes it. Lista lets
    // the dialog reach the list's query.
    F_Pesquisa_Entidade2 = TF_Pesquisa_Entidade2::Create(Application);
    F_Pesquisa_Entidade2->Lista = this;
    ComboBox1->SetItemIndex(1);
    ComboBox2->SetItemIndex(0);
    // Taken only when still empty, before a search has changed the query's text.
    if (SqlOriginal().isEmpty())
        SqlOriginal() = qryEntidades->SQL()->Text();
    MainTable = qryEntidades;
}

// Binds the nine role codes and reads their ids again. The query must name every parameter in
// PapeisLista, as the texts from SqlTiposEntidade do.
void TF_Entidade2::AbreTiposEntidade(TQuery *query)
{
    query->Close();
    for (const auto &papel : PapeisLista) {
        TParam *p = query->ParamByName(QLatin1String(papel.Parametro));
        p->SetDataType(ftFloat);
        p->SetAsFloat(papel.Codigo);
    }
    query->Open();
}

void TF_Entidade2::FormShow(TObject *)
{
    // The pre-registration queue: only for users whose employee row allows it.
    Q_PermissaoUsuario->Close();
    Q_PermissaoUsuario->Open();
    // A user without an employee row counts as not permitted, and the button, its divider and the
    // menu item all disappear.
    const bool preCadastro =
        !Q_PermissaoUsuario->IsEmpty() &&
        Q_PermissaoUsuario->FieldByName(QStringLiteral("PERMITE_EFETIVAR_PRE_CAD_ENTID"))
                ->AsInteger() == 1;
    B_PreCadastro->SetVisible(preCadastro);
    B_PreCadastro->SetEnabled(preCadastro);
    Divisor_PreCadastro->SetVisible(preCadastro);
    PreCadastros1->SetVisible(preCadastro);
    PreCadastros1->SetEnabled(preCadastro);

    AbreTiposEntidade(Q_Tipo_Entidade);
    // Without this flag, each box set below could reopen the list.
    FMudandoCaixas = true;
    for (bool &p : posicao)
        p = false;
    // The slots of the row follow each other, each as wide as its box's caption needs.
    int slot = 0, esquerda = 72;
    // Only active roles get a place, so hidden ones leave no gap. Starting at 72, a first box 80
    // wide puts the next at 72 + 80 + 12 = 164. With seven active roles the first seven entries of
    // posicao end up true, whichever roles they are.
    for (int i = 0; i < 9; ++i) {
        TCheckBox *caixa = CaixaPapel(i);
        const QString situacao = QStringLiteral("Situacao_") + QLatin1String(PapeisLista[i].Coluna);
        const bool ativo =
            !Q_Tipo_Entidade->IsEmpty() && Q_Tipo_Entidade->FieldByName(situacao)->AsInteger() != 0;
        caixa->SetChecked(ativo);
        caixa->SetVisible(ativo);
        if (ativo) {
            caixa->SetWidth(caixa->Widget()->sizeHint().width() + 4);
            caixa->SetLeft(esquerda);
            esquerda += caixa->Width() + 12;
            posicao[slot++] = true;
        }
    }
    ckTodas->SetChecked(true);
    // The window starts with no role ticked and "Todas" on, which AtribuiParametros reads as every
    // role.
    for (int i = 0; i < 9; ++i)
        CaixaPapel(i)->SetChecked(false);
    FMudandoCaixas = false;
    Atualiza_Grid();
    try {
        // Runs with FMudandoCaixas off, so the handlers are not held back when the saved choices
        // change the boxes.
        CarregaPreferenciaUsuario(Name(), GroupBox1);
    } catch (const std::exception &) {
        // Preferences that cannot be read leave the role boxes as the window set them.
    }
}

void TF_Entidade2::FormDestroy(TObject *)
{
    try {
        GravaPreferenciaUsuario(Name(), GroupBox1);
    } catch (const std::exception &) {
        // The window closes even when its preferences cannot be kept.
    }
    // Cleared only when it points to this window, so that closing one list does not lose another.
    if (F_Entidade2 == this)
        F_Entidade2 = nullptr;
    // The dialog's destructor reaches back through Lista to clear this window's pointer, so it
    // must run while the window still exists.
    delete F_Pesquisa_Entidade2;
    F_Pesquisa_Entidade2 = nullptr;
    qryEntidades->Close();
}

// Fills every parameter the list always has, and must run before the query is opened. With only
// Cliente ticked, tipo2 gets that role's id and the other eight get 0; with "Todas" all nine get
// their ids. If the role types gave no row, all nine are 0.
void TF_Entidade2::AtribuiParametros()
{
    const bool todas = ckTodas->Checked();
    for (int i = 0; i < 9; ++i) {
        double id = 0;
        if ((todas || CaixaPapel(i)->Checked()) && !Q_Tipo_Entidade->IsEmpty())
            id = Q_Tipo_Entidade->FieldByName(QLatin1String(PapeisLista[i].Coluna))->AsFloat();
        qryEntidades->ParamByName(QStringLiteral("tipo%1").arg(i + 1))->SetAsFloat(id);
    }
    // Item 1 asks for inactive partners; every other index, including none selected, asks for
    // active ones.
    qryEntidades->ParamByName(QStringLiteral("ativa"))
        ->SetAsFloat(cxRGAtivas->ItemIndex() == 1 ? 0 : 1);
}

// Keeps "Todas" ticked exactly when no role box is. The flag is put back to its former value and
// not simply to false, so a caller that already held it keeps holding it.
void TF_Entidade2::AjustaTodas()
{
    bool algum = false;
    for (int i = 0; i < 9; ++i)
        algum = algum || CaixaPapel(i)->Checked();
    const bool mudando = FMudandoCaixas;
    FMudandoCaixas = true;
    ckTodas->SetChecked(!algum);
    FMudandoCaixas = mudando;
}

// With neither case button on, the text is used as typed.
QString TF_Entidade2::TextoPesquisa() const
{
    const QString texto = Word_Search->Text();
    if (RadioMaiuscula->Checked())
        return orlex::partners::CaixaAZ(texto, true);
    if (RadioMinuscula->Checked())
        return orlex::partners::CaixaAZ(texto, false);
    return texto;
}

QString TF_Entidade2::Predicado(const QString &operador, const QString &valor)
{
    QString ligado;
    const QString predicado = orlex::frame::PredicadoPesquisa(operador, valor, ligado);
    // Found only once the query's text contains the condition, so this must run after SetText.
    // Without the parameter nothing is bound.
    TParam *p = qryEntidades->Params()->FindParam(orlex::frame::ParametroPesquisa);
    if (p) {
        p->SetDataType(ftString);
        p->SetAsString(ligado);
    }
    return predicado;
}

void TF_Entidade2::B_PesquisaClick(TObject *)
{
    ComAmpulheta([&] {
        qryEntidades->Close();
        // Starting from the original drops the previous search's condition and also any order
        // chosen by a click on a title.
        QStringList linhas = Linhas(SqlOriginal());
        const bool pesquisa = !Word_Search->Text().isEmpty();
        if (pesquisa) {
            QString ligado;
            const QString predicado =
                orlex::frame::PredicadoPesquisa(ComboBox2->Text(), TextoPesquisa(), ligado);
            // Goes right after the mark, still inside the WHERE clause and before the ORDER BY
            // mark. With NOME chosen the new line begins with AND NOME, followed by the predicate.
            linhas.insert(linhas.indexOf(MarcaWhere) + 1,
                          QStringLiteral("AND ") + ComboBox1->Text() + u' ' + predicado);
        }
        qryEntidades->SQL()->SetText(linhas.join(u'\n'));
        // From here the order matters: the new text decides which parameters exist, so the values
        // come after it and before Open.
        AjustaTodas();
        AtribuiParametros();
        // Called only to bind the searched value; the text it returns is already in the SQL.
        if (pesquisa)
            Predicado(ComboBox2->Text(), TextoPesquisa());
        qryEntidades->Open();
    });
}

// Leaves the SQL text alone, so a search and a chosen order stay in force when a role or the
// active state changes.
void TF_Entidade2::Atualiza_Grid()
{
    // "Todas" follows the role boxes first, so that one opening lists what the boxes say.
    qryEntidades->Close();
    AjustaTodas();
    AtribuiParametros();
    qryEntidades->Open();
}

void TF_Entidade2::CheckBoxClick(TObject *)
{
    if (FMudandoCaixas)
        return;
    Atualiza_Grid();
}

void TF_Entidade2::ckTodasClick(TObject *)
{
    if (FMudandoCaixas)
        return;
    // The nine boxes are cleared under the flag, so the list reopens once and not for each box.
    // Unticking "Todas" with no role ticked does not last: AjustaTodas, called by Atualiza_Grid,
    // ticks it again.
    if (ckTodas->Checked()) {
        FMudandoCaixas = true;
        for (int i = 0; i < 9; ++i)
            CaixaPapel(i)->SetChecked(false);
        FMudandoCaixas = false;
    }
    Atualiza_Grid();
}

void TF_Entidade2::cxRGAtivasClick(TObject *)
{
    if (!FMudandoCaixas && qryEntidades->Params()->FindParam(QStringLiteral("ativa")))
        Atualiza_Grid();
}

// Sorts by the clicked column. Everything from the mark on is cut before the new order is added,
// so a second click replaces the first, while a search condition stands earlier and is kept. The
// name is quoted in upper case because the database stores unquoted names that way. No parameter
// is set again, so this relies on the query keeping their values when its text changes.
void TF_Entidade2::ListaEntidadesTitleClick(TColumn *Column)
{
    ComAmpulheta([&] {
        QStringList linhas = Linhas(qryEntidades->SQL()->Text());
        const qsizetype marca = linhas.indexOf(MarcaOrderBy);
        if (marca >= 0)
            linhas = linhas.mid(0, marca);
        linhas.append(MarcaOrderBy);
        linhas.append(QStringLiteral("ORDER BY \"") + Column->FieldName().toUpper() + u'"');
        qryEntidades->Close();
        qryEntidades->SQL()->SetText(linhas.join(u'\n'));
        qryEntidades->Open();
    });
}

void TF_Entidade2::B_NovoClick(TObject *)
{
    F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(this);
    std::unique_ptr<TF_Entidade2_Detalhe> detalhe(F_Entidade2_Detalhe);
    detalhe->PreparaDetalhe(0, true);
    // N marks a new record and A a change of an existing one; it is set after PreparaDetalhe and
    // before the window is shown.
    detalhe->situacao = QStringLiteral("N");
    detalhe->ShowModal();
}

void TF_Entidade2::B_AlteraClick(TObject *)
{
    const TBookmark marca = qryEntidades->GetBookmark();
    F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(this);
    std::unique_ptr<TF_Entidade2_Detalhe> detalhe(F_Entidade2_Detalhe);
    // The list goes back to the row it showed, after the detail and before it is freed.
    TScopeExit volta([&] {
        // The list may have been reopened while the record window was up, and the row may be gone,
        // so both are checked before moving.
        if (qryEntidades->Active() && qryEntidades->BookmarkValid(marca))
            qryEntidades->GotoBookmark(marca);
    });
    detalhe->PreparaDetalhe(
        qryEntidades->IsEmpty()
            ? 0
            : qryEntidades->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger(),
        false);
    detalhe->situacao = QStringLiteral("A");
    detalhe->ShowModal();
}

void TF_Entidade2::ListaEntidadesDblClick(TObject *Sender)
{
    B_AlteraClick(Sender);
}

namespace {

// The rows that name the partner in other tables (its roles and what it was made of): the
// table's own key would refuse its deletion, as the suite's database does.
bool EntidadeReferenciada(double id)
{
    static const char *const tabelas[] = {
        "ORLEX_VEN.RELACIONAMENTO_ENTIDADE",
        "ORLEX_FIN.CLIENTE",
        "ORLEX_MAT.FORNECEDOR",
        "ORLEX_FIN.REPRESENTANTE",
        "ORLEX_RH.FUNCIONARIO",
        "ORLEX_VEN.TRANSPORTADORA",
        "ORLEX_PEC.PECUARISTA",
        "ORLEX_PEC.ASSESSOR_PECUARIO",
        "ORLEX_COOP.COOPERADO",
        "ORLEX_VEN.ENTIDADE_PRE_CADASTRO",
    };
    // Reads ID_ENTIDADE by its own value: a result that is not null means the table has a row for
    // the partner. The first such table ends the search, and every table listed must have that
    // column.
    for (const char *tabela : tabelas)
        if (!PegaValorCampo(QLatin1String(tabela), QStringLiteral("ID_ENTIDADE"),
                            QStringLiteral("ID_ENTIDADE"), QString(), id)
                 .isNull())
            return true;
    return false;
}

} // namespace

void TF_Entidade2::B_ExcluiClick(TObject *)
{
    const bool vazia = qryEntidades->IsEmpty();
    const QString nome =
        vazia ? QString() : qryEntidades->FieldByName(QStringLiteral("NOME"))->AsString();
    const QString id =
        vazia ? QString() : qryEntidades->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsString();
    // Both values go into one arg call, so a %2 inside a partner's name is not taken for a place
    // to fill.
    if (Application->MessageBox(
            QStringLiteral("Deseja excluir a entidade \"%1\" (código %2)?").arg(nome, id),
            QStringLiteral("Mensagem"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    try {
        const double chave = id.toDouble();
        // Uses the same words the handler below looks for, so this check and the database's own
        // refusal end in the same message.
        if (EntidadeReferenciada(chave))
            throw EDatabaseError(QStringLiteral("Master has detail records."));
        qryExcluiEntidade->ParamByName(QStringLiteral("OLD_ID_ENTIDADE"))->SetAsFloat(chave);
        qryExcluiEntidade->ExecSQL();
        // Reopened so that the deleted row leaves the grid.
        qryEntidades->Close();
        qryEntidades->Open();
    } catch (const std::exception &e) {
        const QString mensagem = QString::fromUtf8(e.what());
        // ORA-02292 is Oracle's refusal to delete a row that others refer to. It covers references
        // from tables that EntidadeReferenciada does not list; other errors are shown as they
        // come.
        if (mensagem.contains(QStringLiteral("Master has detail records")) ||
            mensagem.contains(QStringLiteral("ORA-02292")))
            Application->MessageBox(QStringLiteral("A entidade \"%1\" não pode ser excluída porque "
                                                   "está relacionada a outras informações no "
                                                   "sistema.")
                                        .arg(nome),
                                    QStringLiteral("Mensagem"), MB_OK | MB_ICONERROR);
        else
            Application->MessageBox(mensagem, QStringLiteral("Mensagem"), MB_OK | MB_ICONERROR);
    }
}

void TF_Entidade2::B_PrintClick(TObject *Sender)
{
    Grid = ListaEntidades;
    TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_Entidade2::B_PreCadastroClick(TObject *)
{
    std::unique_ptr<TF_ConsultaPreCadastroEntidade> fila(
        TF_ConsultaPreCadastroEntidade::Create(this));
    fila->ShowModal();
}

void TF_Entidade2::SpeedButton1Click(TObject *)
{
    // Shown without blocking, so the list stays usable while the dialog is open.
    F_Pesquisa_Entidade2->Show();
}

// Opens the partner window for a vehicle's driver, limited to the role Terceiro, and writes the
// resulting employee code into the CODIGO_FUNCIONARIO of table. INSERT makes a new partner; any
// other operation edits the one whose code table already holds. The caller must have table in
// editing or inserting, since the field is written here.
void TF_Entidade2::entidadeTerceiroPeloCadastroVeiculo(const QString &operacao, TQuery *table)
{
    F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(this);
    std::unique_ptr<TF_Entidade2_Detalhe> detalhe(F_Entidade2_Detalhe);
    detalhe->B_Novo->SetEnabled(false);
    detalhe->Novo1->SetEnabled(false);
    detalhe->ativandoDaTelaVeiculos = true;
    detalhe->codigoFuncionarioVeiculo = 0;
    detalhe->Q_Parametro_Setup->Close();
    // Only the parameter for Terceiro gets its code, 10; the other eight get 0.
    for (const auto &papel : PapeisLista)
        detalhe->Q_Parametro_Setup->ParamByName(QLatin1String(papel.Parametro))
            ->SetAsFloat(papel.Codigo == 10 ? 10 : 0);
    detalhe->Q_Parametro_Setup->Open();
    // Called after PreparaDetalhe in both branches, so that its choice of role buttons is the last
    // one made before the window opens.
    auto papeisSoTerceiro = [&] {
        for (TRadioButton *rb :
             {detalhe->rbAssessorPecuario, detalhe->rbCliente, detalhe->rbCooperado,
              detalhe->rbFornecedor, detalhe->rbFuncionario, detalhe->rbPecuarista,
              detalhe->rbRepresentante, detalhe->rbTransportadora})
            rb->SetEnabled(false);
        detalhe->rbTerceiro->SetEnabled(true);
        detalhe->rbTerceiro->SetChecked(true);
    };
    if (operacao == u"INSERT") {
        detalhe->PreparaDetalhe(0, true);
        detalhe->situacao = QStringLiteral("N");
        papeisSoTerceiro();
        detalhe->ShowModal();
    } else {
        // Taken before the list is filtered and reopened, to return to the user's row afterwards
        // if it is still there.
        const TBookmark marca = qryEntidades->GetBookmark();
        cbxTerceiro->SetChecked(true);
        AbreTiposEntidade(Q_Tipo_Entidade);
        Atualiza_Grid();
        const QVariant codigo = table->FieldByName(QStringLiteral("CODIGO_FUNCIONARIO"))->Value();
        // The list's code comes from current employees only, so a dismissed driver is not found.
        // Leaving here skips the write at the end, and the vehicle keeps the code it had.
        if (!qryEntidades->Locate(QStringLiteral("CODIGO_FUNCIONARIO"), codigo)) {
            Application->MessageBox(QStringLiteral("Motorista não Encontrado no Cadastro de "
                                                   "Entidades!"),
                                    QStringLiteral("Aviso"), MB_OK | MB_ICONWARNING);
            if (qryEntidades->BookmarkValid(marca))
                qryEntidades->GotoBookmark(marca);
            return;
        }
        detalhe->PreparaDetalhe(
            qryEntidades->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger(), false);
        detalhe->situacao = QStringLiteral("A");
        // Starts from the code found, so closing the window without a change writes the same code
        // back.
        detalhe->codigoFuncionarioVeiculo =
            qryEntidades->FieldByName(QStringLiteral("CODIGO_FUNCIONARIO"))->AsFloat();
        papeisSoTerceiro();
        detalhe->ShowModal();
        if (qryEntidades->BookmarkValid(marca))
            qryEntidades->GotoBookmark(marca);
    }
    TField *campo = table->FieldByName(QStringLiteral("CODIGO_FUNCIONARIO"));
    // 0 stands for no employee and is stored as null. A new partner starts from 0, so leaving the
    // window without setting a code clears the field.
    if (detalhe->codigoFuncionarioVeiculo != 0)
        campo->SetAsFloat(detalhe->codigoFuncionarioVeiculo);
    else
        campo->Clear();
}

// ---- The role-choice dialog ------------------------------------------------------------

TF_Pesquisa_Entidade2::TF_Pesquisa_Entidade2(TComponent *owner) : TFilter(owner)
{
    // Built without the "Situacao_" flags, since this dialog needs only the ids.
    Q_Tipo_Entidade = NovaQuery(this, "Q_Tipo_Entidade", SqlTiposEntidade(false));
}

TF_Pesquisa_Entidade2::~TF_Pesquisa_Entidade2()
{
    // Keeps the list from holding a freed dialog, whoever deletes it. Lista itself must still
    // exist at this point.
    if (Lista && Lista->F_Pesquisa_Entidade2 == this)
        Lista->F_Pesquisa_Entidade2 = nullptr;
}

void TF_Pesquisa_Entidade2::B_OKClick(TObject *)
{
    if (!Lista)
        return;
    // The dialog's boxes in the order of the list's parameters tipo1 ... tipo9.
    TCheckBox *const caixas[9] = {ckAssessor,       ckCliente,    ckFornecedor,
                                  ckFuncionario,    ckPecuarista, ckRepresentante,
                                  ckTransportadora, ckCooperado,  ckTerceiro};
    Q_Tipo_Entidade->Close();
    for (const auto &papel : PapeisLista) {
        TParam *p = Q_Tipo_Entidade->ParamByName(QLatin1String(papel.Parametro));
        p->SetDataType(ftFloat);
        p->SetAsFloat(papel.Codigo);
    }
    Q_Tipo_Entidade->Open();
    Lista->qryEntidades->Close();
    // Works like AtribuiParametros but from the dialog's own boxes and without "Todas": with
    // nothing ticked all nine are 0, and only partners without a role remain. The list's boxes are
    // not changed, so the next click on one of them replaces this choice. The active state and any
    // search stay as they were.
    for (int i = 0; i < 9; ++i) {
        double id = 0;
        if (caixas[i]->Checked() && !Q_Tipo_Entidade->IsEmpty())
            id = Q_Tipo_Entidade->FieldByName(QLatin1String(PapeisLista[i].Coluna))->AsFloat();
        Lista->qryEntidades->ParamByName(QStringLiteral("tipo%1").arg(i + 1))->SetAsFloat(id);
    }
    Lista->qryEntidades->Open();
}
