// "Contabilidade" of the supplier register (PaginasFornecedor.h): the supplier row's account
// and history, its accounts per company and per entry-invoice category, and its automatic
// analytic account. The per-company rows are written at once and the analytic account is
// made as pieces of the open work: nothing here commits the partner window's transaction.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "partners/ContabilidadePapel.h"
#include "partners/DadosFornecedorAbas.h"
#include "partners/NovosComponentes.h"
#include "partners/PaginasFornecedor.h"
#include "partners/PaginasFornecedorControles.h"
#include "partners/U_Entidade2_Fornecedor_Conta_Categoria.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <memory>

using namespace orlex::partners;

namespace pagina_contabilidade {

// The active analytic accounts that may receive supplier postings.
const char *const ContasFornecedor =
    " FROM ORLEX_FIS.CONTA_CONTABIL CC"
    " JOIN ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR CF"
    "   ON CF.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
    " WHERE CC.ATIVA = 1"
    "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0";

// The accounting parameters of the current company's group that make analytic accounts.
const char *const ParametrosDoGrupo =
    " FROM ORLEX_FIS.PARAMETROS P"
    " WHERE P.CRIAR_CONTA_ANALIT_FORNECEDOR = 1 AND P.UTILIZA_CONTAS_ANALITICAS = 1"
    "   AND P.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F"
    "        WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA OR F.CODIGO_EMPRESA = :EMPRESA)";

// Used for the two type names in the refusal text of edtContaSinteticaExit, the type typed and the
// type parametrised.
QString NomeTipoConta(const QString &tipo)
{
    return orlex::partners::NomeTipoContaContabil(tipo);
}

// The data set's cached changes written at once, as one piece of the open work.
void EscreveJa(TQuery *q)
{
    // Hooked to AfterPost and AfterDelete of Q_ParametroConta, so a row of "Por Empresa" reaches
    // the database as soon as it is posted or deleted and does not wait for the supplier's own
    // save.
    orlex::partners::EscreveCacheJa(q, QStringLiteral("orlex_parametro_fornecedor"));
}

// "Atenção: Usuário sem permissão ..." when no account may receive supplier postings (of the
// company, when one is given); the action goes on.
void VerificaContasFornecedor(double empresa)
{
    // The shared text ends inside its WHERE clause, so a caller puts its own select list in front
    // and can go on with " AND ..." behind it. Adding an ORDER BY or a closing bracket to
    // ContasFornecedor would break the statements built this way.
    QString sql =
        QStringLiteral("SELECT /*PRG # 4371*/ COUNT(*)") + QLatin1String(ContasFornecedor);
    QHash<QString, QVariant> p;
    // Company 0 stands for no filter. The EMPRESA parameter goes into the hash together with the
    // text that names it, because VinculaParametros looks up each key of the hash in the
    // statement.
    if (empresa != 0) {
        sql += QStringLiteral(" AND CC.CODIGO_EMPRESA = :EMPRESA");
        p.insert(QStringLiteral("EMPRESA"), empresa);
    }
    // COUNT(*) answers one row even when nothing matches, so the value compared is 0 and not Null.
    // There is no Abort after the message: both searches that call this still open their list.
    if (ValorDaConsulta(sql, p).toInt() <= 0)
        MessageDlg(
            QStringLiteral(
                "Atenção: Usuário sem permissão, Por Favor verifique nos parâmetros contábeis Aba "
                "\"Contas de Entidades\"."),
            mtInformation, {mbOK}, 0);
}

// Asks a yes/no function of the package for the current company and the supplier. A function name
// cannot be a bind variable, so it is spliced in through %1; callers pass fixed names from the
// code, and the two values stay bound. Callers compare the answer with "S", so a Null, which turns
// into an empty text here, counts as no.
QString SimNaoDoPacote(const char *funcao, double fornecedor)
{
    return ValorDaConsulta(
               QStringLiteral("SELECT /*PRG # 4371*/ ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.%1("
                              ":p_codigo_empresa, :p_codigo_fornecedor) RESULTADO FROM ORLEX.DUAL")
                   .arg(QLatin1String(funcao)),
               {{QStringLiteral("p_codigo_empresa"), PegaEmpresa()},
                {QStringLiteral("p_codigo_fornecedor"), fornecedor}})
        .toString();
}

} // namespace pagina_contabilidade

namespace pc = pagina_contabilidade;

// Makes the controls, the two grid queries and the handlers, but opens no data. The handlers read
// the Fornecedor member when they fire, so it can be filled after construction; the controls are
// tied to the supplier's row later, in Abre.
TPaginaContabilidadeFornecedor::TPaginaContabilidadeFornecedor(TComponent *owner,
                                                               TWinControl *pagina)
    : FOwner(owner)
{
    // The supplier row's account and history.
    RotuloNaPagina(owner, pagina, QString::fromUtf8("Conta Contábil"), 8, 8);
    dbeConta = CriaNaPagina<TDBEdit>(owner, pagina, "dbeConta", 8, 24, 110, 22);
    B_PesquisaConta = CriaNaPagina<TSpeedButton>(owner, pagina, "B_PesquisaConta", 120, 24, 22, 22);
    B_PesquisaConta->SetGlyph(QStringLiteral(":/images/Pesquisa.svg"));
    dbtDescricaoConta = CriaNaPagina<TDBText>(owner, pagina, "dbtDescricaoConta", 146, 27, 300, 16);
    RotuloNaPagina(owner, pagina, QString::fromUtf8("Histórico"), 8, 52);
    dbeHistorico = CriaNaPagina<TDBEdit>(owner, pagina, "dbeHistorico", 8, 68, 110, 22);
    B_PesquisaHistorico =
        CriaNaPagina<TSpeedButton>(owner, pagina, "B_PesquisaHistorico", 120, 68, 22, 22);
    B_PesquisaHistorico->SetGlyph(QStringLiteral(":/images/Pesquisa.svg"));
    dbtDescricaoHistorico =
        CriaNaPagina<TDBText>(owner, pagina, "dbtDescricaoHistorico", 146, 71, 300, 16);

    // "Por Empresa".
    Q_ParametroConta = NovaQuery(
        owner, "Q_ParametroConta",
        QStringLiteral("SELECT /*PRG # 4371*/ P.ID_PARAMETRO_FORNECEDOR, P.CODIGO_FORNECEDOR,"
                       " P.CODIGO_EMPRESA, P.CODIGO_CONTA_CONTABIL,"
                       " E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, C.CONTA, C.DESCRICAO DESCRICAO_CONTA"
                       "  FROM ORLEX_FIS.PARAMETRO_FORNECEDOR P"
                       "  JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
                       "  JOIN ORLEX_FIS.CONTA_CONTABIL C"
                       "    ON C.CODIGO_CONTA_CONTABIL = P.CODIGO_CONTA_CONTABIL"
                       " WHERE P.CODIGO_FORNECEDOR = :codigo_fornecedor"
                       " ORDER BY P.CODIGO_EMPRESA, P.ID_PARAMETRO_FORNECEDOR"));
    // The type is declared now because the value arrives later, in Abre. B_AdicionaEmpresaClick
    // also reads this parameter back to learn which supplier the list was opened for.
    Q_ParametroConta->ParamByName(QStringLiteral("codigo_fornecedor"))->SetDataType(ftFloat);
    // The table stores the account's key, CODIGO_CONTA_CONTABIL, while the user types its number,
    // CONTA. CONTA and the two descriptions come from joins and are in none of these statements,
    // so the key must be resolved before a post. The OLD_ parameters carry the value as it was
    // read, which is how the row is found again. The supplier's code is written on insert and left
    // alone on update.
    Upd_ParametroConta = NovaAtualizacao(
        owner, "Upd_ParametroConta", Q_ParametroConta,
        QStringLiteral(
            "INSERT /*PRG # 4371*/ INTO ORLEX_FIS.PARAMETRO_FORNECEDOR (ID_PARAMETRO_FORNECEDOR,"
            " CODIGO_FORNECEDOR, CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL) VALUES "
            "(:ID_PARAMETRO_FORNECEDOR,"
            " :CODIGO_FORNECEDOR, :CODIGO_EMPRESA, :CODIGO_CONTA_CONTABIL)"),
        QStringLiteral("UPDATE /*PRG # 4371*/ ORLEX_FIS.PARAMETRO_FORNECEDOR SET CODIGO_EMPRESA = "
                       ":CODIGO_EMPRESA,"
                       " CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL"
                       " WHERE ID_PARAMETRO_FORNECEDOR = :OLD_ID_PARAMETRO_FORNECEDOR"),
        QStringLiteral("DELETE /*PRG # 4371*/ FROM ORLEX_FIS.PARAMETRO_FORNECEDOR"
                       " WHERE ID_PARAMETRO_FORNECEDOR = :OLD_ID_PARAMETRO_FORNECEDOR"));
    DS_ParametroConta = NovaFonte(owner, "DS_ParametroConta", Q_ParametroConta);
    // A new row passes through these events in order: BeforeInsert lets it in, AfterInsert gives
    // it its key and supplier, BeforePost checks the account and resolves its key, and AfterPost
    // writes it. Each step relies on the one before.
    Q_ParametroConta->BeforeInsert = [this](TDataSet *d) { Q_ParametroContaBeforeInsert(d); };
    Q_ParametroConta->AfterInsert = [this](TDataSet *d) { Q_ParametroContaAfterInsert(d); };
    Q_ParametroConta->BeforePost = [this](TDataSet *d) { Q_ParametroContaBeforePost(d); };
    Q_ParametroConta->AfterPost = [this](TDataSet *) { pc::EscreveJa(Q_ParametroConta); };
    Q_ParametroConta->AfterDelete = [this](TDataSet *) { pc::EscreveJa(Q_ParametroConta); };
    RotuloNaPagina(owner, pagina, QStringLiteral("Por Empresa"), 8, 100);
    dbgParametroConta = CriaNaPagina<TDBGrid>(owner, pagina, "dbgParametroConta", 8, 116, 560, 110);
    dbgParametroConta->SetDataSource(DS_ParametroConta);
    dbgParametroConta->SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                                  dgRowLines | dgTabs | dgAlwaysShowSelection);
    // The order of these columns is a contract: the handlers test positions, 0 for the company, 2
    // for the account number and 3 for its description. A column added or moved here means
    // changing OnColEnter, PesquisaNaGrade and the SetSelectedIndex calls as well.
    dbgParametroConta->AddColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 60);
    dbgParametroConta
        ->AddColumn(QStringLiteral("RAZAO_SOCIAL_EMPRESA"), QString::fromUtf8("Razão Social"), 200)
        ->SetReadOnly(true);
    dbgParametroConta->AddColumn(QStringLiteral("CONTA"), QStringLiteral("Conta"), 90);
    dbgParametroConta
        ->AddColumn(QStringLiteral("DESCRICAO_CONTA"), QString::fromUtf8("Descrição"), 200)
        ->SetReadOnly(true);
    B_AdicionaEmpresa =
        BotaoNaPagina(owner, pagina, "B_AdicionaEmpresa", QStringLiteral("Adiciona"), 576, 116);
    B_ExcluiEmpresa =
        BotaoNaPagina(owner, pagina, "B_ExcluiEmpresa", QStringLiteral("Exclui"), 576, 144);
    B_AdicionaEmpresa->OnClick = [this](TObject *s) { B_AdicionaEmpresaClick(s); };
    B_ExcluiEmpresa->OnClick = [this](TObject *s) { B_ExcluiEmpresaClick(s); };
    // The null pointer takes the place of a modify button: these rows are edited in the grid's own
    // cells.
    MenuDaGrade(owner, dbgParametroConta, B_AdicionaEmpresa, nullptr, B_ExcluiEmpresa);
    // Runs again as the current row or its data changes, so the button follows the list. An
    // Editavel callback that was not given counts as editable, here and in the other places that
    // ask.
    DS_ParametroConta->OnDataChange = [this](TObject *, TField *) {
        B_ExcluiEmpresa->SetEnabled((!Fornecedor.Editavel || Fornecedor.Editavel()) &&
                                    Q_ParametroConta->Active() && !Q_ParametroConta->IsEmpty());
    };
    // The grid tells which column is entered, while the checks belong to the one being left.
    // FColuna remembers the earlier position: going from 0 to 1 finds anterior = 0 and checks the
    // company, going from 2 to 3 finds anterior = 2, checks the account and posts the row. FColuna
    // is updated before the checks, so it already holds the new column when one of them aborts.
    dbgParametroConta->OnColEnter = [this](TObject *) {
        const int anterior = FColuna;
        FColuna = dbgParametroConta->SelectedIndex();
        // A row that is merely being browsed is not checked, so moving through the columns costs
        // no queries.
        if (!EmEdicao(Q_ParametroConta))
            return;
        if (anterior == 0)
            SaiColunaEmpresa();
        else if (anterior == 2 || anterior == 3)
            SaiColunaConta();
    };
    // Leaving the grid posts a row still being edited, so it is not left half done while the user
    // works elsewhere on the page.
    dbgParametroConta->OnExit = [this](TObject *) { PostaPendente(); };
    // F3 searches only while a row is in insert or edit, because the value chosen is written
    // straight into that row.
    dbgParametroConta->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3 && EmEdicao(Q_ParametroConta))
            PesquisaNaGrade();
    };

    // "Por Categoria de Entrada".
    qryContaCategoria = NovaQuery(
        owner, "qryContaCategoria",
        QStringLiteral(
            "SELECT /*PRG # 4371*/ CC.SEQUENCIAL_CONTA_CATEGORIA, CC.SEQUENCIAL_CATEGORIA_ENTRADA,"
            " CC.CODIGO_FORNECEDOR, CC.CODIGO_EMPRESA, CNE.DESCRICAO DESCRICAO_CATEGORIA_ENTRADA,"
            " C.CONTA NUMERO_CONTA, C.DESCRICAO DESCRICAO_CONTA,"
            " SUBSTR(H.DESCRICAO, 1, 40) DESCRICAO_HISTORICO"
            "  FROM ORLEX_MAT.CONTA_CATEGORIA CC"
            "  JOIN ORLEX_MAT.CATEGORIA_NOTA_ENTRADA CNE"
            "    ON CNE.SEQUENCIAL_CATEGORIA_ENTRADA = CC.SEQUENCIAL_CATEGORIA_ENTRADA"
            "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = "
            "CC.CODIGO_CONTA_CONTABIL"
            "  LEFT JOIN ORLEX_FIS.HISTORICO H ON H.ID_HISTORICO = CC.ID_HISTORICO"
            " WHERE CC.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
            " ORDER BY CC.SEQUENCIAL_CONTA_CATEGORIA"));
    // This query gets no update object. Its lines change through the detail window or the delete
    // statement in B_ExcluiCategoriaClick, and the list is then read again. The LEFT JOINs in its
    // text keep lines that have no account or no history.
    qryContaCategoria->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetDataType(ftFloat);
    dsContaCategoria = NovaFonte(owner, "dsContaCategoria", qryContaCategoria);
    RotuloNaPagina(owner, pagina, QStringLiteral("Por Categoria de Entrada"), 8, 234, 200);
    dbgContaCategoria = CriaNaPagina<TDBGrid>(owner, pagina, "dbgContaCategoria", 8, 250, 560, 110);
    dbgContaCategoria->SetDataSource(dsContaCategoria);
    dbgContaCategoria->SetReadOnly(true);
    dbgContaCategoria->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines |
                                  dgRowLines | dgRowSelect | dgAlwaysShowSelection);
    dbgContaCategoria->AddColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 55);
    dbgContaCategoria->AddColumn(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
                                 QStringLiteral("Categoria Entrada"), 105);
    dbgContaCategoria->AddColumn(QStringLiteral("DESCRICAO_CATEGORIA_ENTRADA"),
                                 QString::fromUtf8("Descrição"), 120);
    dbgContaCategoria->AddColumn(QStringLiteral("NUMERO_CONTA"),
                                 QString::fromUtf8("Conta Contábil"), 95);
    dbgContaCategoria->AddColumn(QStringLiteral("DESCRICAO_CONTA"), QString::fromUtf8("Descrição"),
                                 120);
    dbgContaCategoria->AddColumn(QStringLiteral("DESCRICAO_HISTORICO"),
                                 QString::fromUtf8("Histórico"), 120);
    B_AdicionaCategoria =
        BotaoNaPagina(owner, pagina, "B_AdicionaCategoria", QStringLiteral("Adiciona"), 576, 250);
    B_ModificaCategoria =
        BotaoNaPagina(owner, pagina, "B_ModificaCategoria", QStringLiteral("Modifica"), 576, 278);
    B_ExcluiCategoria =
        BotaoNaPagina(owner, pagina, "B_ExcluiCategoria", QStringLiteral("Exclui"), 576, 306);
    B_AdicionaCategoria->OnClick = [this](TObject *s) { B_AdicionaCategoriaClick(s); };
    B_ModificaCategoria->OnClick = [this](TObject *s) { B_ModificaCategoriaClick(s); };
    B_ExcluiCategoria->OnClick = [this](TObject *s) { B_ExcluiCategoriaClick(s); };
    // A double click takes the button's path and so meets the same checks for a disabled button
    // and an empty list.
    dbgContaCategoria->OnDblClick = [this](TObject *s) { B_ModificaCategoriaClick(s); };
    MenuDaGrade(owner, dbgContaCategoria, B_AdicionaCategoria, B_ModificaCategoria,
                B_ExcluiCategoria);
    // Modifica depends on there being a line, even when the supplier cannot be edited; Exclui
    // needs both a line and an editable supplier. Adiciona does not depend on the lines, so Abre
    // sets it.
    dsContaCategoria->OnDataChange = [this](TObject *, TField *) {
        const bool linhas = qryContaCategoria->Active() && !qryContaCategoria->IsEmpty();
        const bool editavel = !Fornecedor.Editavel || Fornecedor.Editavel();
        B_ModificaCategoria->SetEnabled(linhas);
        B_ExcluiCategoria->SetEnabled(editavel && linhas);
    };

    // "Criar Conta Analítica Automaticamente".
    pnlContaAnalitica = CriaNaPagina<TPanel>(owner, pagina, "pnlContaAnalitica", 8, 368, 560, 64);
    RotuloNaPagina(owner, pnlContaAnalitica,
                   QString::fromUtf8("Criar Conta Analítica Automaticamente"), 8, 4, 300);
    RotuloNaPagina(owner, pnlContaAnalitica, QString::fromUtf8("Conta Sintética"), 8, 32, 100);
    edtContaSintetica =
        CriaNaPagina<TEdit>(owner, pnlContaAnalitica, "edtContaSintetica", 110, 28, 100, 22);
    B_PesquisaContaSintetica = CriaNaPagina<TSpeedButton>(
        owner, pnlContaAnalitica, "B_PesquisaContaSintetica", 212, 28, 22, 22);
    B_PesquisaContaSintetica->SetGlyph(QStringLiteral(":/images/Pesquisa.svg"));
    lblContaSintetica = RotuloNaPagina(owner, pnlContaAnalitica, QString(), 238, 32, 220);
    B_ConfirmaContaAnalitica = BotaoNaPagina(owner, pnlContaAnalitica, "B_ConfirmaContaAnalitica",
                                             QStringLiteral("Confirma"), 466, 28, 86);
    B_ConfirmaContaAnalitica->SetHint(
        QString::fromUtf8("Criar Conta Analítica de Fornecedor automaticamente."));

    B_PesquisaConta->OnClick = [this](TObject *s) { B_PesquisaContaClick(s); };
    dbeConta->OnExit = [this](TObject *s) { dbeContaExit(s); };
    dbeConta->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3)
            B_PesquisaConta->Click();
    };
    B_PesquisaHistorico->OnClick = [this](TObject *s) { B_PesquisaHistoricoClick(s); };
    dbeHistorico->OnExit = [this](TObject *s) { dbeHistoricoExit(s); };
    dbeHistorico->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3)
            B_PesquisaHistorico->Click();
    };
    B_PesquisaContaSintetica->OnClick = [this](TObject *s) { B_PesquisaContaSinteticaClick(s); };
    edtContaSintetica->OnExit = [this](TObject *s) { edtContaSinteticaExit(s); };
    edtContaSintetica->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        // The enabled test matters here because PreparaContaAnaliticaAutomatica switches this
        // button off when the supplier cannot be edited or the package answers "S".
        if (key == VK_F3 && B_PesquisaContaSintetica->Enabled())
            B_PesquisaContaSintetica->Click();
    };
    B_ConfirmaContaAnalitica->OnClick = [this](TObject *s) { B_ConfirmaContaAnaliticaClick(s); };
}

// Ties the page to the supplier's row and loads both lists for its current code. It can be called
// again on an open page: B_AdicionaEmpresaClick does so when the supplier's code is no longer the
// one the list was opened with.
void TPaginaContabilidadeFornecedor::Abre()
{
    // Bound at each opening and not in the constructor, so the controls take the data source that
    // Fornecedor holds at that moment.
    for (TDBEdit *e : {dbeConta, dbeHistorico})
        e->SetDataSource(Fornecedor.dsFornecedor);
    dbeConta->SetDataField(QStringLiteral("CONTA"));
    dbeHistorico->SetDataField(QStringLiteral("CODIGO_HISTORICO"));
    dbtDescricaoConta->SetDataSource(Fornecedor.dsFornecedor);
    dbtDescricaoConta->SetDataField(QStringLiteral("DESCRICAO_CONTA"));
    dbtDescricaoHistorico->SetDataSource(Fornecedor.dsFornecedor);
    dbtDescricaoHistorico->SetDataField(QStringLiteral("DESCRICAO_HISTORICO"));
    const double fornecedor = Fornecedor.CodigoFornecedor ? Fornecedor.CodigoFornecedor() : 0;
    // A new parameter value takes effect when the query is opened, so the old result is closed
    // first. Reopening AtualizaGridContabilidade's query follows the same pattern.
    Q_ParametroConta->Close();
    Q_ParametroConta->ParamByName(QStringLiteral("codigo_fornecedor"))->SetAsFloat(fornecedor);
    Q_ParametroConta->Open();
    AtualizaGridContabilidade(fornecedor);
    const bool editavel = !Fornecedor.Editavel || Fornecedor.Editavel();
    B_AdicionaEmpresa->SetEnabled(editavel);
    B_AdicionaCategoria->SetEnabled(editavel);
    // The grid is blocked along with the buttons; otherwise cells of existing rows could still be
    // edited for a supplier opened for reading.
    dbgParametroConta->SetReadOnly(!editavel);
}

void TPaginaContabilidadeFornecedor::Entra()
{
    // The query selects the constant 1, so a Null can only mean that no parameter row matched. The
    // panel then stays hidden, and PreparaContaAnaliticaAutomatica with its package call is
    // skipped.
    const bool painel = !ValorDaConsulta(QStringLiteral("SELECT /*PRG # 4371*/ 1") +
                                             QLatin1String(pc::ParametrosDoGrupo),
                                         {{QStringLiteral("EMPRESA"), PegaEmpresa()}})
                             .isNull();
    pnlContaAnalitica->SetVisible(painel);
    if (painel)
        PreparaContaAnaliticaAutomatica();
}

// Post brings in the whole chain: BeforePost checks the account and AfterPost writes the row. A
// refusal there aborts, and the exception passes through here to the caller.
void TPaginaContabilidadeFornecedor::PostaPendente()
{
    if (EmEdicao(Q_ParametroConta))
        Q_ParametroConta->Post();
}

// A row still in insert or edit is dropped, not posted. Rows posted earlier are already written as
// part of the open work and are not undone by closing the page.
void TPaginaContabilidadeFornecedor::Fecha()
{
    if (Q_ParametroConta->Active() && EmEdicao(Q_ParametroConta))
        Q_ParametroConta->Cancel();
    Q_ParametroConta->Close();
    qryContaCategoria->Close();
}

// Reads the category list again for the supplier given. It is also handed to the detail window as
// its callback. The reopened query no longer stands on the line it had, so a caller that cares
// about the position must restore it.
void TPaginaContabilidadeFornecedor::AtualizaGridContabilidade(double CFornec)
{
    qryContaCategoria->Close();
    qryContaCategoria->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(CFornec);
    qryContaCategoria->Open();
}

// ---- The supplier row's account and history -------------------------------------------------

void TPaginaContabilidadeFornecedor::B_PesquisaContaClick(TObject *)
{
    // With 0 the warning looks at the accounts of all companies, since the supplier's own account
    // is not tied to one of them.
    pc::VerificaContasFornecedor(0);
    if (dbeConta->CanFocus())
        dbeConta->SetFocus();
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    // The search window and its query are shared, so each caller replaces the text, the result
    // column and the mode before opening it. DISTINCT shows an account once when several companies
    // have it with the same number, description and classification.
    q->SQL()->SetText(
        QStringLiteral(
            "SELECT /*PRG # 4371*/ DISTINCT CC.CONTA \"Conta\", CC.DESCRICAO \"Descrição\","
            " CC.CLASSIFICACAO \"Classificação\"") +
        QLatin1String(pc::ContasFornecedor) +
        QStringLiteral(" AND CC.DESCRICAO LIKE :WordSearch ORDER BY CC.CLASSIFICACAO"));
    // Counts the columns from 1: here "Conta" is the first. In the history search the code comes
    // second, hence 2 there. Changing the order of a select list means changing this number too.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    TQuery *f = Fornecedor.qryFornecedor;
    if (escolha.isNull() || !f)
        return;
    // The row must be in edit before the field is set, and dbeContaExit returns at once for a row
    // that is not, which would leave the description unfilled.
    if (!EmEdicao(f))
        f->Edit();
    f->FieldByName(QStringLiteral("CONTA"))->SetAsFloat(escolha.toDouble());
    // Setting the field from code does not make the control lose focus, so the exit check is run
    // by hand. It validates the choice and fills in the description.
    dbeContaExit(dbeConta);
}

void TPaginaContabilidadeFornecedor::dbeContaExit(TObject *)
{
    TQuery *f = Fornecedor.qryFornecedor;
    if (!EmEdicao(f))
        return;
    // An empty account is accepted. The description is cleared with it, so the text of the
    // previous account does not stay beside an empty field.
    if (f->FieldByName(QStringLiteral("CONTA"))->IsNull()) {
        f->FieldByName(QStringLiteral("DESCRICAO_CONTA"))->Clear();
        return;
    }
    // The number is looked up without a company, so it passes when any company has it as an active
    // account without children that is enabled for suppliers. The description shown is that of the
    // first row found.
    const QVariant descricao = ValorDaConsulta(
        QStringLiteral("SELECT /*PRG # 4371*/ CC.DESCRICAO") + QLatin1String(pc::ContasFornecedor) +
            QStringLiteral(" AND CC.CONTA = :CONTA"),
        {{QStringLiteral("CONTA"), f->FieldByName(QStringLiteral("CONTA"))->AsFloat()}});
    // Null covers several cases under one message: the number does not exist, the account is
    // inactive, it has child accounts, or it is not among the supplier accounts. Abort then leaves
    // silently, and when the call came from the search it ends that click too.
    if (descricao.isNull()) {
        MessageDlg(QStringLiteral("Conta não parametrizada, ou não existe no Tavrolen"), mtWarning,
                   {mbOK}, 0);
        if (dbeConta->CanFocus())
            dbeConta->SetFocus();
        Abort();
    }
    f->FieldByName(QStringLiteral("DESCRICAO_CONTA"))->SetValue(descricao);
}

void TPaginaContabilidadeFornecedor::B_PesquisaHistoricoClick(TObject *)
{
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG # 4371*/ Descricao \"Descrição\", Codigo_Historico \"Código\""
        "  FROM ORLEX_FIS.HISTORICO WHERE Descricao LIKE :WordSearch ORDER BY Descricao"));
    // The code is the second column of this search, after the description.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    TQuery *f = Fornecedor.qryFornecedor;
    if (escolha.isNull() || !f)
        return;
    if (!EmEdicao(f))
        f->Edit();
    f->FieldByName(QStringLiteral("CODIGO_HISTORICO"))->SetAsFloat(escolha.toDouble());
    dbeHistoricoExit(dbeHistorico);
}

void TPaginaContabilidadeFornecedor::dbeHistoricoExit(TObject *)
{
    TQuery *f = Fornecedor.qryFornecedor;
    if (!EmEdicao(f))
        return;
    TField *descricao = f->FieldByName(QStringLiteral("DESCRICAO_HISTORICO"));
    // Cleared before the lookup, so an emptied code leaves no old text behind. Unlike the
    // account's check, this one shows no message and does not abort.
    descricao->Clear();
    if (!f->FieldByName(QStringLiteral("CODIGO_HISTORICO"))->IsNull())
        descricao->SetValue(
            PegaValorCampo(QStringLiteral("ORLEX_FIS.HISTORICO"), QStringLiteral("Descricao"),
                           QStringLiteral("Codigo_Historico"), QString(),
                           f->FieldByName(QStringLiteral("CODIGO_HISTORICO"))->Value()));
}

// ---- "Por Empresa" --------------------------------------------------------------------------

void TPaginaContabilidadeFornecedor::B_AdicionaEmpresaClick(TObject *)
{
    TQuery *f = Fornecedor.qryFornecedor;
    // The supplier's general account and new rows per company exclude each other: with an account
    // number in CONTA the addition is refused, with the field blank it goes on. The test reads the
    // row in memory, so an account cleared but not yet saved already counts as blank.
    if (f && f->Active() && !f->IsEmpty() &&
        !f->FieldByName(QStringLiteral("CONTA"))->AsString().trimmed().isEmpty()) {
        MessageDlg(
            QString::fromUtf8(
                "Para adicionar as contas por Empresa o campo \"Conta Contábil\" não pode conter "
                "informação."),
            mtWarning, {mbOK}, 0);
        Abort();
    }
    // GaranteFornecedor comes before the Append because the new row needs the supplier's code.
    // When it answers false nothing has been inserted yet.
    if (!B_AdicionaEmpresa->Enabled() ||
        (Fornecedor.GaranteFornecedor && !Fornecedor.GaranteFornecedor()))
        return;
    // The code can change between the page's opening and this click. If the list was opened with 0
    // and the supplier now has code 57, 0 differs from 57 and Abre reopens the list for 57 before
    // the row is added.
    if (Q_ParametroConta->ParamByName(QStringLiteral("codigo_fornecedor"))->AsFloat() !=
        Fornecedor.CodigoFornecedor())
        Abre();
    // The flag opens the gate in Q_ParametroContaBeforeInsert for this one Append. The catch
    // closes it again before passing the error on; left open, it would let the grid insert rows by
    // itself.
    FAdicionando = true;
    try {
        Q_ParametroConta->Append();
    } catch (...) {
        FAdicionando = false;
        throw;
    }
    FAdicionando = false;
    if (dbgParametroConta->CanFocus())
        dbgParametroConta->SetFocus();
    // FColuna is set along with the position because it may still hold the column from earlier
    // work in the grid. With 0 in it, the first move away checks the company.
    dbgParametroConta->SetSelectedIndex(0);
    FColuna = 0;
}

void TPaginaContabilidadeFornecedor::Q_ParametroContaBeforeInsert(TDataSet *)
{
    // Rows come only through "Adiciona".
    if (!FAdicionando)
        Abort();
    Q_ParametroConta->Last();
}

void TPaginaContabilidadeFornecedor::Q_ParametroContaAfterInsert(TDataSet *)
{
    // The row's key is drawn at insert time, since the INSERT statement binds it and Post follows
    // later. The supplier's code is filled in here as well, because the grid has no column for it.
    Q_ParametroConta->FieldByName(QStringLiteral("ID_PARAMETRO_FORNECEDOR"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("orlex_fis.sq_parametro_fornecedor")));
    Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))
        ->SetAsFloat(Fornecedor.CodigoFornecedor());
}

// Runs when the company column is left and after an F3 choice in it. It gives the row its company
// name for display or refuses the code.
void TPaginaContabilidadeFornecedor::SaiColunaEmpresa()
{
    TField *empresa = Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_EMPRESA"));
    // An empty company gives up the whole row, which is the way out of an "Adiciona" the user no
    // longer wants. On an existing row the Cancel brings back the values it had.
    if (empresa->IsNull()) {
        Q_ParametroConta->Cancel();
        return;
    }
    // A company qualifies only when it exists and has at least one account of its own. One query
    // tests both, and so one message covers both.
    const QVariant razao = ValorDaConsulta(
        QStringLiteral("SELECT /*PRG # 4371*/ E.razao_social FROM ORLEX_FIS.EMPRESA E"
                       " WHERE E.CODIGO_EMPRESA = :EMPRESA AND EXISTS (SELECT 1"
                       " FROM ORLEX_FIS.CONTA_CONTABIL C"
                       " WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"),
        {{QStringLiteral("EMPRESA"), empresa->Value()}});
    if (razao.isNull()) {
        MessageDlg(QStringLiteral("Empresa inexistente ou não possui Plano de Contas cadastrado!"),
                   mtError, {mbOK}, 0);
        Abort();
    }
    Q_ParametroConta->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))->SetValue(razao);
}

// The check of the account within the row's company. It demands a supplier account of that very
// company, stores its key and posts the row, so leaving the account column is what saves the row.
void TPaginaContabilidadeFornecedor::SaiColunaConta()
{
    if (Q_ParametroConta->FieldByName(QStringLiteral("CONTA"))->IsNull()) {
        Q_ParametroConta->Cancel();
        return;
    }
    // ATIVA and POSSUI_FILHOS are read as columns instead of being filtered in the WHERE clause,
    // so that each refusal can say what is wrong. A Null in ATIVA becomes 0 and counts as
    // deactivated.
    const std::unique_ptr<TQuery> conta = AbreConsulta(
        QStringLiteral(
            "SELECT /*PRG # 4371*/ CC.CODIGO_CONTA_CONTABIL, CC.DESCRICAO, NVL(CC.ATIVA, 0) ATIVA,"
            " ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) POSSUI_FILHOS"
            "  FROM ORLEX_FIS.CONTA_CONTABIL CC"
            "  JOIN ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR CF ON CF.CODIGO_CONTA_CONTABIL = "
            "CC.CODIGO_CONTA_CONTABIL"
            " WHERE CC.CODIGO_EMPRESA = :EMPRESA AND CC.CONTA = :CONTA"),
        {{QStringLiteral("EMPRESA"),
          Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat()},
         {QStringLiteral("CONTA"),
          Q_ParametroConta->FieldByName(QStringLiteral("CONTA"))->AsFloat()}});
    // Abort raises, so this lambda does not return to the line that called it. The tests below
    // rely on that: they need no else, and an empty result is not read further.
    auto recusa = [](const QString &mensagem) {
        MessageDlg(mensagem, mtError, {mbOK}, 0);
        Abort();
    };
    if (conta->IsEmpty())
        recusa(QStringLiteral("Conta inexistente ou não cadastrada para esta empresa!"));
    // The order decides the message: an account that both has children and is deactivated is
    // reported as not being of the last level.
    if (conta->FieldByName(QStringLiteral("POSSUI_FILHOS"))->AsInteger() != 0)
        recusa(QStringLiteral("A conta não é do último nível !"));
    if (conta->FieldByName(QStringLiteral("ATIVA"))->AsInteger() != 1)
        recusa(QStringLiteral("Conta Contábil informada está desativada!"));
    Q_ParametroConta->FieldByName(QStringLiteral("DESCRICAO_CONTA"))
        ->SetValue(conta->FieldByName(QStringLiteral("DESCRICAO"))->Value());
    Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))
        ->SetValue(conta->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value());
    // The key has to be in the row before this call. Post then runs Q_ParametroContaBeforePost,
    // which checks the number once more, and the row is written after it.
    Q_ParametroConta->Post();
}

// The F3 search for the company (column 0) or the account (column 2); in the two description
// columns nothing opens.
void TPaginaContabilidadeFornecedor::PesquisaNaGrade()
{
    // The window is made at its first use, kept in the global pointer and owned by Application, so
    // later searches use the same one.
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = TF_PesquisaGlobal2::Create(Application);
    const int coluna = dbgParametroConta->SelectedIndex();
    if (coluna == 0) {
        const QVariant escolha = F_PesquisaGlobal2->Open(
            QStringLiteral(
                "SELECT /*PRG # 4371*/ E.CODIGO_EMPRESA \"Código\", E.RAZAO_SOCIAL \"Razão Social\""
                "  FROM ORLEX_FIS.EMPRESA E WHERE EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL C"
                " WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA) ORDER BY E.RAZAO_SOCIAL"),
            1, 2, 3, pgWordSearch);
        if (escolha.isNull())
            return;
        Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(escolha);
        // The cursor is still in the same column after a choice, so no column change would run the
        // check; it is called directly.
        SaiColunaEmpresa();
    } else if (coluna == 2) {
        const double empresa =
            Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
        pc::VerificaContasFornecedor(empresa);
        // The list is narrowed to the row's company, so that column should be filled first. The
        // code is put into the text as a whole number: a double given to arg would be written with
        // six significant digits, 1234567 becoming "1.23457e+06".
        const QVariant escolha = F_PesquisaGlobal2->Open(
            QStringLiteral(
                "SELECT /*PRG # 4371*/ CC.Conta \"Código\", CC.CLASSIFICACAO \"Classificação\","
                " CC.DESCRICAO \"Descrição\"") +
                QLatin1String(pc::ContasFornecedor) +
                QStringLiteral(" AND CC.CODIGO_EMPRESA = %1 ORDER BY CC.CLASSIFICACAO")
                    .arg(qint64(empresa)),
            1, 2, 3, pgWordSearch);
        if (escolha.isNull())
            return;
        Q_ParametroConta->FieldByName(QStringLiteral("CONTA"))->SetValue(escolha);
        // As this check ends with a Post, choosing an account with F3 also saves the row.
        SaiColunaConta();
    }
}

// Every post of the list passes here, whether it comes from SaiColunaConta, from leaving the grid
// or from the grid itself, so the checks hold even when the column's own check did not run.
void TPaginaContabilidadeFornecedor::Q_ParametroContaBeforePost(TDataSet *)
{
    TField *conta = Q_ParametroConta->FieldByName(QStringLiteral("CONTA"));
    // The key and the description are cleared with the number, so that no key of an earlier
    // account is written for a row that shows none.
    if (conta->IsNull()) {
        Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Clear();
        Q_ParametroConta->FieldByName(QStringLiteral("DESCRICAO_CONTA"))->Clear();
        return;
    }
    // The first of two lookups. This one leaves the company out and asks whether the number is an
    // active supplier account without children anywhere; the next one looks at the row's own
    // company.
    const QVariant descricao = ValorDaConsulta(
        QStringLiteral("SELECT /*PRG # 4371*/ CC.DESCRICAO") + QLatin1String(pc::ContasFornecedor) +
            QStringLiteral(" AND CC.CONTA = :CONTA"),
        {{QStringLiteral("CONTA"), conta->AsFloat()}});
    if (descricao.isNull()) {
        MessageDlg(QStringLiteral("Conta não parametrizada, ou não existe no Tavrolen"), mtWarning,
                   {mbOK}, 0);
        dbgParametroConta->SetSelectedIndex(2);
        Abort();
    }
    Q_ParametroConta->FieldByName(QStringLiteral("DESCRICAO_CONTA"))->SetValue(descricao);
    const std::unique_ptr<TQuery> daEmpresa = AbreConsulta(
        QStringLiteral(
            "SELECT /*PRG # 4371*/ CC.CODIGO_CONTA_CONTABIL, NVL(CC.ATIVA, 0) ATIVA,"
            " ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) POSSUI_FILHOS"
            "  FROM ORLEX_FIS.CONTA_CONTABIL CC WHERE CC.CODIGO_EMPRESA = :EMPRESA AND CC.CONTA = "
            ":CONTA"),
        {{QStringLiteral("EMPRESA"),
          Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat()},
         {QStringLiteral("CONTA"), conta->AsFloat()}});
    if (daEmpresa->IsEmpty())
        return;
    // Does the same as the lambda in SaiColunaConta and also puts the cursor on the account
    // column, because a post can start while another column, or another control, is current.
    auto recusa = [this](const QString &mensagem) {
        MessageDlg(mensagem, mtError, {mbOK}, 0);
        dbgParametroConta->SetSelectedIndex(2);
        Abort();
    };
    if (daEmpresa->FieldByName(QStringLiteral("POSSUI_FILHOS"))->AsInteger() != 0)
        recusa(QStringLiteral("A conta não é do último nível !"));
    if (daEmpresa->FieldByName(QStringLiteral("ATIVA"))->AsInteger() != 1)
        recusa(QStringLiteral("Conta Contábil informada está desativada!"));
    // The number alone does not identify the account. Number 1203 may exist in companies 1 and 2
    // under different keys, so the key is taken again from the row's company, which also covers a
    // company changed after the account was chosen.
    Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))
        ->SetValue(daEmpresa->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value());
}

// The delete goes through the cached updates like a post does: AfterDelete writes it at once as
// part of the open work.
void TPaginaContabilidadeFornecedor::B_ExcluiEmpresaClick(TObject *)
{
    if (!B_ExcluiEmpresa->Enabled() || !Q_ParametroConta->Active() || Q_ParametroConta->IsEmpty())
        return;
    if (Application->MessageBox(QStringLiteral("Deseja excluir o registro ?"),
                                QStringLiteral("Mensagem"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (EmEdicao(Q_ParametroConta))
        Q_ParametroConta->Cancel();
    if (!Q_ParametroConta->IsEmpty())
        Q_ParametroConta->Delete();
}

// ---- "Por Categoria de Entrada" -------------------------------------------------------------

void TPaginaContabilidadeFornecedor::B_AdicionaCategoriaClick(TObject *)
{
    // The supplier is made sure of before the window is created, because the new line is prepared
    // with its code.
    if (!B_AdicionaCategoria->Enabled() ||
        (Fornecedor.GaranteFornecedor && !Fornecedor.GaranteFornecedor()))
        return;
    // The unique_ptr destroys the window at the end of the routine, although FOwner is given as
    // its owner. The global pointer is valid while the window is shown and is cleared before the
    // window goes away.
    std::unique_ptr<TF_Entidade2_Fornecedor_Conta_Categoria> f(
        TF_Entidade2_Fornecedor_Conta_Categoria::Create(FOwner));
    F_Entidade2_Fornecedor_Conta_Categoria = f.get();
    // Lets the detail window refresh this page's list while it is still open.
    f->AtualizaGridContabilidade = [this](double c) { AtualizaGridContabilidade(c); };
    // A key of 0 with true asks for a new line; B_ModificaCategoriaClick passes the line's own key
    // with false.
    f->PreparaDetalhe(Fornecedor.CodigoFornecedor(), 0, true);
    f->ShowModal();
    F_Entidade2_Fornecedor_Conta_Categoria = nullptr;
}

void TPaginaContabilidadeFornecedor::B_ModificaCategoriaClick(TObject *)
{
    if (!B_ModificaCategoria->Enabled() || !qryContaCategoria->Active() ||
        qryContaCategoria->IsEmpty())
        return;
    // The supplier and the position are read before the window opens, since its callback can
    // reopen this query and move it off the current line.
    const double fornecedor =
        qryContaCategoria->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat();
    const int linha = qryContaCategoria->RecNo();
    {
        std::unique_ptr<TF_Entidade2_Fornecedor_Conta_Categoria> f(
            TF_Entidade2_Fornecedor_Conta_Categoria::Create(FOwner));
        F_Entidade2_Fornecedor_Conta_Categoria = f.get();
        f->AtualizaGridContabilidade = [this](double c) { AtualizaGridContabilidade(c); };
        f->PreparaDetalhe(
            fornecedor,
            qryContaCategoria->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CATEGORIA"))->AsFloat(),
            false);
        f->ShowModal();
        F_Entidade2_Fornecedor_Conta_Categoria = nullptr;
    }
    // The list is read again after the window has been destroyed, and this is where the line the
    // user was on gets lost.
    AtualizaGridContabilidade(fornecedor);
    if (linha > 0 && linha <= qryContaCategoria->RecordCount())
        qryContaCategoria->SetRecNo(linha);
}

void TPaginaContabilidadeFornecedor::B_ExcluiCategoriaClick(TObject *)
{
    if (!B_ExcluiCategoria->Enabled() || !qryContaCategoria->Active() ||
        qryContaCategoria->IsEmpty())
        return;
    if (Application->MessageBox(QStringLiteral("Deseja excluir esta linha?"),
                                QStringLiteral("Mensagem"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Read now because it is needed again after the delete, for the refresh.
    const double fornecedor =
        qryContaCategoria->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat();
    {
        // Makes the delete one piece of the open work, undone if the statement raises. The inner
        // block ends the guard before the list is read again.
        TSavepointGuard trabalho(qryContaCategoria->Database(),
                                 QStringLiteral("orlex_conta_categoria"));
        ExecutaComando(
            QStringLiteral("DELETE /*PRG # 4371*/ FROM ORLEX_MAT.CONTA_CATEGORIA"
                           " WHERE SEQUENCIAL_CONTA_CATEGORIA = :SEQUENCIAL_CONTA_CATEGORIA"
                           "   AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"
                           "   AND CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
            {{QStringLiteral("SEQUENCIAL_CONTA_CATEGORIA"),
              qryContaCategoria->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CATEGORIA"))
                  ->AsFloat()},
             {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
              qryContaCategoria->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
                  ->AsFloat()},
             {QStringLiteral("CODIGO_FORNECEDOR"), fornecedor}});
        // Reached only when the delete raised nothing; an exception leaves the block without it.
        trabalho.Keep();
    }
    AtualizaGridContabilidade(fornecedor);
}

// ---- "Criar Conta Analítica Automaticamente" ------------------------------------------------

void TPaginaContabilidadeFornecedor::PreparaContaAnaliticaAutomatica()
{
    // The fields start empty at each entry and after each account made, so a number typed for one
    // supplier is not carried over to the next.
    edtContaSintetica->SetText(QString());
    lblContaSintetica->SetCaption(QString());
    const double fornecedor = Fornecedor.CodigoFornecedor ? Fornecedor.CodigoFornecedor() : 0;
    // The package is asked only when the supplier can be edited, as the && stops before the call
    // otherwise. "S" means the panel has nothing more to offer and is disabled; any other answer,
    // an empty one included, leaves it enabled.
    const bool habilita = (!Fornecedor.Editavel || Fornecedor.Editavel()) &&
                          pc::SimNaoDoPacote("EXISTE_CONTA_CONTABIL_FORNEC", fornecedor) != u"S";
    edtContaSintetica->SetEnabled(habilita);
    edtContaSintetica->SetColor(habilita ? clWindow : clBtnFace);
    B_PesquisaContaSintetica->SetEnabled(habilita);
    B_ConfirmaContaAnalitica->SetEnabled(habilita);
}

void TPaginaContabilidadeFornecedor::B_PesquisaContaSinteticaClick(TObject *)
{
    if (edtContaSintetica->CanFocus())
        edtContaSintetica->SetFocus();
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    // The opposite of the ContasFornecedor filter: here the account must have children, because
    // the new analytic account goes under it. ParametrosDoGrupo closes a subselect, so the
    // accounts offered are of the classification types that the group's parameters name for
    // suppliers.
    q->SQL()->SetText(
        QStringLiteral(
            "SELECT /*PRG#4358*/ DISTINCT CC.DESCRICAO \"Descrição\", CC.CONTA \"Conta\","
            " CC.CLASSIFICACAO \"Classificação\""
            "  FROM ORLEX_FIS.CONTA_CONTABIL CC"
            " WHERE CC.ATIVA = 1"
            "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 1"
            "   AND CC.TIPO_CLASSIFICACAO IN (SELECT P.TIPO_CLASSIFICACAO_FORNEC") +
        QLatin1String(pc::ParametrosDoGrupo) +
        QStringLiteral(")   AND CC.DESCRICAO LIKE :WordSearch ORDER BY CC.CLASSIFICACAO"));
    // Bound after the text is set, since the parameters come from the text. EMPRESA appears twice
    // in it and is bound once by name; WordSearch is left to the search window.
    q->ParamByName(QStringLiteral("EMPRESA"))->SetValue(PegaEmpresa());
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    // The conversion to a whole number keeps all the digits. QString::number on the double 1234567
    // would give "1.23457e+06", which is not the account's number.
    edtContaSintetica->SetText(QString::number(qint64(escolha.toDouble())));
    edtContaSinteticaExit(edtContaSintetica);
}

// Checks the synthetic account typed or chosen and shows its description. The caption is set after
// all the checks, so a description beside the number means that it passed them.
void TPaginaContabilidadeFornecedor::edtContaSinteticaExit(TObject *)
{
    const QString texto = edtContaSintetica->Text().trimmed();
    // Empty is accepted on leaving the field, so the user can walk past the panel;
    // B_ConfirmaContaAnaliticaClick is where an empty account is refused.
    if (texto.isEmpty()) {
        lblContaSintetica->SetCaption(QString());
        return;
    }
    // Besides the message it takes the focus back and clears the description of an earlier
    // account. Abort raises, so the tests below do not go on after a refusal.
    auto recusa = [this](const QString &mensagem) {
        MessageDlg(mensagem, mtWarning, {mbOK}, 0);
        if (edtContaSintetica->CanFocus())
            edtContaSintetica->SetFocus();
        lblContaSintetica->SetCaption(QString());
        Abort();
    };
    const QVariant empresa = PegaEmpresa();
    // The same number can exist in several companies, and the checks read the first row. The CASE
    // puts the current company first: if it is 2 and the account exists in 1 and 2, the row of 2
    // sorts with 0 and that of 1 with 1. Without a row in the current company, one of another
    // company is used.
    const std::unique_ptr<TQuery> conta = AbreConsulta(
        QStringLiteral(
            "SELECT /*PRG#4358*/ descricao, NVL(ativa, 0) ativa, tipo_classificacao,"
            " ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(codigo_conta_contabil) possui_filhos"
            "  FROM ORLEX_FIS.CONTA_CONTABIL WHERE conta = :CONTA"
            " ORDER BY CASE WHEN codigo_empresa = :EMPRESA THEN 0 ELSE 1 END"),
        {{QStringLiteral("CONTA"), TextoParaNumero(texto, 0)},
         {QStringLiteral("EMPRESA"), empresa}});
    if (conta->IsEmpty())
        recusa(QStringLiteral("Atenção! Conta não cadastrada."));
    if (conta->FieldByName(QStringLiteral("ativa"))->AsInteger() != 1)
        recusa(QStringLiteral("Atenção! Conta cadastrada e não ativa."));
    // An account without children is analytic and cannot take the new account under it.
    if (conta->FieldByName(QStringLiteral("possui_filhos"))->AsInteger() == 0)
        recusa(QStringLiteral("Atenção! A conta não é Sintética."));
    // ValidaTipoContaSintetica.
    const QString tipo =
        conta->FieldByName(QStringLiteral("tipo_classificacao"))->AsString().trimmed();
    const std::unique_ptr<TQuery> tipos =
        AbreConsulta(QStringLiteral("SELECT /*PRG#4358*/ DISTINCT P.TIPO_CLASSIFICACAO_FORNEC") +
                         QLatin1String(pc::ParametrosDoGrupo) + QStringLiteral(" ORDER BY 1"),
                     {{QStringLiteral("EMPRESA"), empresa}});
    // Without parameter rows there is nothing to compare with, so the type is not checked. Both
    // types are trimmed, so trailing blanks do not make them differ.
    if (!tipos->IsEmpty()) {
        const QString parametrizado = tipos->Fields(0)->AsString().trimmed();
        if (parametrizado != tipo)
            recusa(QString::fromUtf8(
                       "Atenção! O Tipo da Conta Sintética Informada \"%1\" não é o mesmo tipo de "
                       "conta "
                       "parametrizado em Parâmetros Contábil, Aba Contas Contábeis/Conta Analítica "
                       "Automática/Fornecedor \"%2\".")
                       .arg(pc::NomeTipoConta(tipo), pc::NomeTipoConta(parametrizado)));
    }
    lblContaSintetica->SetCaption(conta->FieldByName(QStringLiteral("descricao"))->AsString());
}

// Saves the supplier, asks for confirmation, has the package make the account and then reads back
// what it wrote. The supplier's save comes before the questions, so answering No leaves the
// supplier saved and no account made.
void TPaginaContabilidadeFornecedor::B_ConfirmaContaAnaliticaClick(TObject *)
{
    if (!B_ConfirmaContaAnalitica->Enabled())
        return;
    // The supplier saved first.
    TQuery *f = Fornecedor.qryFornecedor;
    // Puts the row in edit, so that GravaFornecedor finds it in that state whether or not the user
    // had changed anything.
    if (f && f->Active() && !f->IsEmpty() && !EmEdicao(f))
        f->Edit();
    if (Fornecedor.GravaFornecedor && !Fornecedor.GravaFornecedor())
        return;
    const QString texto = edtContaSintetica->Text().trimmed();
    if (texto.isEmpty()) {
        MessageDlg(QStringLiteral("Conta Sintética não foi informada. Por Favor Verifique."),
                   mtError, {mbOK}, 0);
        Abort();
    }
    if (MessageDlg(QStringLiteral("Deseja incluir Conta Contábil Automaticamente?"), mtConfirmation,
                   {mbYes, mbNo}, 0) != mrYes)
        return;
    const double fornecedor = Fornecedor.CodigoFornecedor();
    // The second question appears only when the package reports an account already linked.
    // Refusing it aborts before anything is replaced.
    if (pc::SimNaoDoPacote("EXISTE_CONTA_VINCULADA", fornecedor) == u"S" &&
        MessageDlg(QStringLiteral(
                       "Já existe Conta Contábil vinculada a este Fornecedor! Deseja substituir?"),
                   mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        Abort();
    // An error of the package is raised from here, so the success message and the reloads below
    // run only after the account was made.
    InsereContaAnaliticaFornecedor(PegaEmpresa().toDouble(), fornecedor, TextoParaNumero(texto, 0));
    MessageDlg(QStringLiteral("Processo realizado com sucesso."), mtInformation, {mbOK}, 0);
    // The supplier's row, the list per company and the panel are refreshed in turn, as the package
    // writes to the database behind all three. The list's parameter keeps its value across Close
    // and Open. The panel comes last, so its package call sees the new account and can disable the
    // button.
    RecarregaContaContabil();
    Q_ParametroConta->Close();
    Q_ParametroConta->Open();
    PreparaContaAnaliticaAutomatica();
}

// Brings the account that the package gave to the supplier into the row held in memory, which
// would otherwise still show the old one.
void TPaginaContabilidadeFornecedor::RecarregaContaContabil()
{
    TQuery *f = Fornecedor.qryFornecedor;
    if (!f)
        return;
    const std::unique_ptr<TQuery> conta = AbreConsulta(
        QStringLiteral("SELECT /*PRG # 4371*/ F.CODIGO_CONTA_CONTABIL, CC.CONTA, CC.DESCRICAO"
                       "  FROM ORLEX_MAT.FORNECEDOR F"
                       "  JOIN ORLEX_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = "
                       "F.CODIGO_CONTA_CONTABIL"
                       " WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
        {{QStringLiteral("CODIGO_FORNECEDOR"), Fornecedor.CodigoFornecedor()}});
    // The inner join gives no row when the supplier has no general account, and the row in memory
    // is then left as it is.
    if (conta->IsEmpty())
        return;
    if (!EmEdicao(f))
        f->Edit();
    // The package wrote the account's key: the row reads it as its own.
    f->SetFieldAsRead(f->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")),
                      conta->Fields(0)->Value());
    // The number and the description are plain values of the row for display; they come from the
    // same query as the key, so the three agree.
    f->FieldByName(QStringLiteral("CONTA"))->SetValue(conta->Fields(1)->Value());
    f->FieldByName(QStringLiteral("DESCRICAO_CONTA"))->SetValue(conta->Fields(2)->Value());
    // Saves the refreshed row and returns it to edit, so the user can go on working in it. The
    // Edit is skipped when there is no save callback, when the save answers false or when no row
    // is open afterwards.
    if (Fornecedor.GravaFornecedor && Fornecedor.GravaFornecedor() && f->Active() && !f->IsEmpty())
        f->Edit();
}
