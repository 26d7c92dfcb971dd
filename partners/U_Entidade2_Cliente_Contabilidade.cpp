// The customer register's "Contabilidade" and "Informações Comerciais" tabs: the ledger
// accounts of the customer (its own, per company, per sales-order category, and the analytic
// account the database makes for it) and its commercial classification (type, size, service
// type with the floor area, staff, level and "Bandejado" it allows, sales public and channel).
//
// Everything here writes inside the transaction the entity detail keeps open: the lists that
// write "at once" apply their cache as a savepoint piece of that transaction, the category
// record window saves as one (FimEscrita::NoTrabalhoAberto), and the database's account and
// price-table routines run inside it; nothing commits it.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "partners/ContabilidadePapel.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2ClienteContaCategoria.h"
#include "partners/U_Entidade2_Cliente.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"

using namespace orlex::partners;

namespace cliente_contabilidade {

// A company's chart of accounts: its own and its head companies' (:EMPRESA bound).
const char *const PlanoDaEmpresa = " (SELECT :EMPRESA FROM DUAL UNION SELECT F.CODIGO_EMPRESA"
                                   " FROM ORLEX_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL ="
                                   " :EMPRESA)";

// The names of the account types of the automatic panel.
QString NomeTipoConta(const QString &tipo)
{
    return orlex::partners::NomeTipoContaContabil(tipo);
}

// The data set's cached changes written at once, as one piece of the open transaction; the
// cache is emptied once the piece was kept.
void EscreveJa(TQuery *q)
{
    // The per-company list comes here with its row already changed in the cache: from its
    // AfterPost and from its delete button.
    orlex::partners::EscreveCacheJa(q, QStringLiteral("orlex_cliente_contabilidade"));
}

// The shared search on a statement whose codes are bound: the values stay with the dialog's
// query through the search's own changes of its text (they keep their names).
QVariant Pesquisa5(const QString &sql, const QHash<QString, QVariant> &valores, int resultado,
                   int coluna, int operador)
{
    TQuery *q = F_PesquisaGlobal5->Query;
    // The statement is set before the values are bound because the parameters are found by the
    // names in its text. Open then gets the same text, so the names it looks for and the names
    // bound here agree.
    q->Close();
    q->SQL()->SetText(sql);
    for (auto v = valores.cbegin(); v != valores.cend(); ++v)
        q->ParamByName(v.key())->SetValue(v.value());
    return F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch);
}

} // namespace cliente_contabilidade

using cliente_contabilidade::EscreveJa;

// ---- The group's data sets and steps --------------------------------------------------------

void TF_Entidade2_Cliente::CriaConsultasContabilidade()
{
    // The company name, account number and account description come from the joined tables, for
    // display and typing; the table itself keeps the keys. A typed CONTA must therefore be turned
    // into CODIGO_CONTA_CONTABIL before the row is written, which SaiColunaConta, the F3 search
    // and Q_ParametroContaBeforePost do.
    Q_ParametroConta = NovaQuery(
        this, "Q_ParametroConta",
        QStringLiteral(
            "SELECT /*PRG#4358*/ P.ID_PARAMETRO_CLIENTE, P.CODIGO_CLIENTE, P.CODIGO_EMPRESA,"
            " P.CODIGO_CONTA_CONTABIL, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, C.CONTA,"
            " C.DESCRICAO DESCRICAO_CONTA"
            "  FROM ORLEX_FIS.PARAMETRO_CLIENTE P"
            "  JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
            "  JOIN ORLEX_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL ="
            " P.CODIGO_CONTA_CONTABIL"
            " WHERE P.CODIGO_CLIENTE = :codigo_cliente"
            " ORDER BY P.CODIGO_EMPRESA, P.ID_PARAMETRO_CLIENTE"));
    Q_ParametroConta->ParamByName(QStringLiteral("codigo_cliente"))->SetDataType(ftFloat);
    // The three statements write PARAMETRO_CLIENTE alone. Update and delete find the row by the
    // OLD_ value of its key, the one it was read with. The update leaves CODIGO_CLIENTE out, so
    // editing a row cannot move it to another customer.
    Upd_ParametroConta = NovaAtualizacao(
        this, "Upd_ParametroConta", Q_ParametroConta,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIS.PARAMETRO_CLIENTE"
                       " (ID_PARAMETRO_CLIENTE, CODIGO_CLIENTE, CODIGO_EMPRESA,"
                       " CODIGO_CONTA_CONTABIL) VALUES (:ID_PARAMETRO_CLIENTE, :CODIGO_CLIENTE,"
                       " :CODIGO_EMPRESA, :CODIGO_CONTA_CONTABIL)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIS.PARAMETRO_CLIENTE"
                       "   SET CODIGO_EMPRESA = :CODIGO_EMPRESA,"
                       "       CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL"
                       " WHERE ID_PARAMETRO_CLIENTE = :OLD_ID_PARAMETRO_CLIENTE"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_FIS.PARAMETRO_CLIENTE"
                       " WHERE ID_PARAMETRO_CLIENTE = :OLD_ID_PARAMETRO_CLIENTE"));
    DS_ParametroConta = NovaFonte(this, "DS_ParametroConta", Q_ParametroConta);
    // A new row passes through BeforeInsert (was it asked for by the button), AfterInsert (its key
    // and customer) and BeforePost (checks and resolved keys). AfterPost then writes the cache, so
    // a posted row does not wait for the customer's own save.
    Q_ParametroConta->BeforeInsert = [this](TDataSet *d) { Q_ParametroContaBeforeInsert(d); };
    Q_ParametroConta->AfterInsert = [this](TDataSet *d) { Q_ParametroContaAfterInsert(d); };
    Q_ParametroConta->BeforePost = [this](TDataSet *d) { Q_ParametroContaBeforePost(d); };
    Q_ParametroConta->AfterPost = [this](TDataSet *) { EscreveJa(Q_ParametroConta); };
    // The delete button follows the list at each change of its data, and is off while the list is
    // closed or empty.
    DS_ParametroConta->OnDataChange = [this](TObject *, TField *) {
        SpeedButton22->SetEnabled(Q_ParametroConta->Active() && !Q_ParametroConta->IsEmpty());
    };

    // Account, history and company are left joins, so a row without a history or a company is
    // still listed. The category is an inner join: a row whose category is not found is left out.
    Q_CategoriaSaida = NovaQuery(
        this, "Q_CategoriaSaida",
        QStringLiteral(
            "SELECT CC.SEQUENCIAL_CONTA_CATEGORIA, CC.SEQUENCIAL_CATEGORIA_PEDIDO,"
            " CC.CODIGO_CLIENTE, CC.CODIGO_CONTA_CONTABIL, CC.ID_HISTORICO, CC.CODIGO_EMPRESA,"
            " C.DESCRICAO DESC_CONTA_CONTABIL, C.CONTA NUMERO_CONTA,"
            " CP.DESCRICAO DESC_CATEGORIA, H.CODIGO_HISTORICO, H.DESCRICAO DESC_HISTORICO,"
            " E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA"
            "  FROM ORLEX_VEN.CONTA_CATEGORIA CC"
            "  JOIN ORLEX_VEN.CATEGORIA_PEDIDO CP"
            "    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = CC.SEQUENCIAL_CATEGORIA_PEDIDO"
            "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL C"
            "    ON C.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
            "  LEFT JOIN ORLEX_FIS.HISTORICO H ON H.ID_HISTORICO = CC.ID_HISTORICO"
            "  LEFT JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = CC.CODIGO_EMPRESA"
            " WHERE CC.CODIGO_CLIENTE = :CODIGO_CLIENTE"
            " ORDER BY CC.SEQUENCIAL_CONTA_CATEGORIA"));
    Q_CategoriaSaida->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // Unlike the per-company list, this one gets no AfterPost that writes its cache, since saving
    // belongs to the record window. The update sets the listed columns except the key, which is
    // matched by its OLD_ value.
    Upd_CategoriaSaida = NovaAtualizacao(
        this, "Upd_CategoriaSaida", Q_CategoriaSaida,
        QStringLiteral("INSERT INTO ORLEX_VEN.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA,"
                       " SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_CONTA_CONTABIL,"
                       " ID_HISTORICO, CODIGO_EMPRESA) VALUES (:SEQUENCIAL_CONTA_CATEGORIA,"
                       " :SEQUENCIAL_CATEGORIA_PEDIDO, :CODIGO_CLIENTE, :CODIGO_CONTA_CONTABIL,"
                       " :ID_HISTORICO, :CODIGO_EMPRESA)"),
        QStringLiteral("UPDATE ORLEX_VEN.CONTA_CATEGORIA"
                       "   SET SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO,"
                       "       CODIGO_CLIENTE = :CODIGO_CLIENTE,"
                       "       CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL,"
                       "       ID_HISTORICO = :ID_HISTORICO, CODIGO_EMPRESA = :CODIGO_EMPRESA"
                       " WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA"),
        QStringLiteral("DELETE FROM ORLEX_VEN.CONTA_CATEGORIA"
                       " WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA"));
    DS_CategoriaSaida = NovaFonte(this, "DS_CategoriaSaida", Q_CategoriaSaida);
    Q_CategoriaSaida->AfterInsert = [this](TDataSet *d) { Q_CategoriaSaidaAfterInsert(d); };
    Q_CategoriaSaida->BeforePost = [this](TDataSet *d) { Q_CategoriaSaidaBeforePost(d); };
    Q_CategoriaSaida->OnUpdateError = [this](TDataSet *d, EDatabaseError &e, TUpdateKind k,
                                             TUpdateAction &a) {
        Q_CategoriaSaidaUpdateError(d, e, k, a);
    };
    DS_CategoriaSaida->OnDataChange = [this](TObject *, TField *) {
        Sb_ExcluiContaCategoria->SetEnabled(Q_CategoriaSaida->Active() &&
                                            !Q_CategoriaSaida->IsEmpty());
    };

    // The channel of the type for the service type, else the type's own.
    Q_BuscaCanalVendas = NovaQuery(
        this, "Q_BuscaCanalVendas",
        QStringLiteral("SELECT /*PRG#4358*/ NVL(TCC.ID_CANAL_VENDAS, TC.ID_CANAL_VENDAS)"
                       " ID_CANAL_VENDAS, CV.DESCRICAO DESCRICAO_CANAL_VENDAS"
                       "  FROM ORLEX_FIN.TIPO_CLIENTE TC"
                       "  LEFT JOIN ORLEX_FIN.TIPO_CLIENTE_CANAL TCC"
                       "    ON TCC.SEQUENCIAL_TIPO_CLIENTE = TC.SEQUENCIAL_TIPO_CLIENTE"
                       "   AND TCC.ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO"
                       "  LEFT JOIN ORLEX_VEN.CANAL_VENDAS CV"
                       "    ON CV.ID_CANAL_VENDAS = NVL(TCC.ID_CANAL_VENDAS, TC.ID_CANAL_VENDAS)"
                       " WHERE TC.CODIGO_TIPO_CLIENTE = :CODIGO_TIPO_CLIENTE"
                       "   AND NVL(TCC.ID_CANAL_VENDAS, TC.ID_CANAL_VENDAS) IS NOT NULL"));
    // Both codes are declared as floats, the type RefrescaCanalVendas binds them with.
    for (const char *p : {"ID_TIPO_ATENDIMENTO", "CODIGO_TIPO_CLIENTE"})
        Q_BuscaCanalVendas->ParamByName(QLatin1String(p))->SetDataType(ftFloat);

    DBGrid15->SetDataSource(DS_ParametroConta);
    DBGrid18->SetDataSource(DS_CategoriaSaida);
    // Both lists are still closed here, so their delete buttons start off; the data-change
    // handlers above turn them on once rows are read.
    SpeedButton22->SetEnabled(false);
    Sb_ExcluiContaCategoria->SetEnabled(false);
}

// The customer window's steps arrive here and this group takes the ones that concern it, leaving
// the others untouched through the default case. CriaContaCategoria has to come first: the opening
// and entering steps use the queries it makes without testing for them.
void TF_Entidade2_Cliente::PassoContabilidade(TPassoCliente passo)
{
    switch (passo) {
    case TPassoCliente::CriaContaCategoria:
        // The queries come before the record window because Liga needs DS_CategoriaSaida, which
        // CriaConsultasContabilidade creates. The window is kept in the global pointer until
        // LiberaSubformularios deletes it.
        CriaConsultasContabilidade();
        F_Entidade2ClienteContaCategoria = TF_Entidade2ClienteContaCategoria::Create(Application);
        F_Entidade2ClienteContaCategoria->Liga(DS_CategoriaSaida);
        break;
    case TPassoCliente::AbreParametroConta:
        // The list is closed before the customer's code is bound, so that the next Open runs the
        // statement with the new value. SpB_ConfirmaContaAnaliticaClick also runs this step, to
        // show what the database routine wrote.
        Q_ParametroConta->Close();
        Q_ParametroConta->ParamByName(QStringLiteral("codigo_cliente"))
            ->SetAsFloat(CodigoCliente());
        Q_ParametroConta->Open();
        break;
    case TPassoCliente::AbreCategoriaSaida:
        Q_CategoriaSaida->Close();
        Q_CategoriaSaida->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetAsFloat(CodigoCliente());
        Q_CategoriaSaida->Open();
        break;
    case TPassoCliente::EntraContabilidade: {
        // The delete buttons by their lists' rows, in a window that may be changed.
        if (SpeedButton21->Enabled())
            SpeedButton22->SetEnabled(!Q_ParametroConta->IsEmpty());
        // SpeedButton23, the button that adds, serves as the sign that the category accounts may
        // be changed. When it is off, the delete button is left as it was.
        if (SpeedButton23->Enabled())
            Sb_ExcluiContaCategoria->SetEnabled(!Q_CategoriaSaida->IsEmpty());
        // The automatic panel appears when the current company, or a head company of it, is set to
        // create analytic accounts. Its controls are prepared only then, which spares the query on
        // the customer's account when the panel stays hidden.
        const bool painel = EmpresaCriaContaAnalitica(PegaEmpresa().toDouble());
        Pnl_ContaAnaliticaAutomatica->SetVisible(painel);
        if (painel)
            PreparaContaAnaliticaAutomatica();
        break;
    }
    case TPassoCliente::PostaTabelaPreco:
        // A new customer whose type imposes its table: its tables come with the save (again
        // after a save that failed).
        if (ClienteNovo() && V_UtilizaTabelaPrecoPadrao &&
            !Campo("SEQUENCIAL_TIPO_CLIENTE")->IsNull())
            TabelasComOCliente();
        break;
    case TPassoCliente::LiberaSubformularios:
        // The pointer is cleared after the delete, so running the step again finds nothing to
        // free.
        if (F_Entidade2ClienteContaCategoria) {
            delete F_Entidade2ClienteContaCategoria;
            F_Entidade2ClienteContaCategoria = nullptr;
        }
        break;
    default:
        break;
    }
}

bool TF_Entidade2_Cliente::GravaClienteSeEditando()
{
    // Without pending edits the answer is true and nothing is saved; otherwise it is the result of
    // GravaCliente. The buttons that add or change account rows call this first, because those
    // rows carry the customer's code, and they stop on false.
    return !EmEdicao() || GravaCliente();
}

void TF_Entidade2_Cliente::ContabilidadeKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // F3 in an edit acts as a click on the search button paired with it here, so key and mouse
    // share one path. The button's own state is tested, which keeps F3 quiet where the search is
    // switched off. The F3 of the per-company grid has its own handler, DBGrid15KeyDown.
    const std::pair<TObject *, TSpeedButton *> botoes[] = {
        {DBEdit2, sbPesquisaContaContabil},
        {Edt_ContaSintetica, SpB_ContaSintetica},
        {edtTipoCliente, btnTipoCliente},
        {edtTamanho, btnTamanho},
        {edtTipoAtendimento, btnTipoAtendimento},
        {edtMetragem, btnMetragem},
        {edtFuncionarios, btnFuncionarios},
        {edtPublico, btnPublico},
        {edtNivel, btnNivel}};
    for (const auto &[edit, botao] : botoes)
        if (Sender == edit && botao->Enabled())
            botao->Click();
}

// ---- Routines of the tab ----------------------------------------------------------------

void TF_Entidade2_Cliente::VerificaContasCliente(double Empresa)
{
    // Counts the active accounts that are marked as customer accounts and have no sub-accounts. A
    // count of zero brings a message but no abort, so the caller goes on to open its search, which
    // may then be empty.
    QString sql = QStringLiteral(
        "SELECT /*PRG#4358*/ COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL CC"
        "  JOIN ORLEX_FIS.CONTA_CONTABIL_CLIENTE CL"
        "    ON CL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
        " WHERE CC.ATIVA = 1"
        "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0");
    // The company condition and its parameter are added together, so a value is bound only when
    // the statement names it. Empresa 0 means no company filter: the count then runs over the
    // charts of all companies.
    QHash<QString, QVariant> p;
    if (Empresa != 0) {
        sql += QStringLiteral(" AND CC.CODIGO_EMPRESA = :EMPRESA");
        p.insert(QStringLiteral("EMPRESA"), Empresa);
    }
    if (ValorDaConsulta(sql, p).toInt() <= 0)
        MessageDlg(QStringLiteral("Atenção: Usuário sem permissão, Por Favor verifique nos "
                                  "parâmetros contábeis Aba \"Contas de Entidades\"."),
                   mtInformation, {mbOK}, 0);
}

bool TF_Entidade2_Cliente::EmpresaCriaContaAnalitica(double Empresa)
{
    // The query returns 1 or no row, and no row reads as Null, hence false. The settings looked at
    // are those of F.CODIGO_EMPRESA in the matching FILIAL rows. With one row of head 1 and branch
    // 5, asking for 5 reads the settings of company 1, and asking for 1 reads those of 1 as well.
    // A company that appears in no FILIAL row gets false.
    return !ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ 1 FROM ORLEX_FIS.PARAMETROS P"
                                           " WHERE P.CRIAR_CONTA_ANALIT_CLIENTE = 1"
                                           "   AND P.UTILIZA_CONTAS_ANALITICAS = 1"
                                           "   AND P.CODIGO_EMPRESA IN"
                                           "       (SELECT F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F"
                                           "         WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA"
                                           "            OR F.CODIGO_EMPRESA = :EMPRESA)"),
                            {{QStringLiteral("EMPRESA"), Empresa}})
                .isNull();
}

bool TF_Entidade2_Cliente::PossuiContaCliente(double Empresa, double Cliente)
{
    // The package answers with a text, and nothing but "S" counts as yes; a Null answer becomes an
    // empty text and so means no. PreparaContaAnaliticaAutomatica uses this result to decide
    // whether the panel may be used.
    return ValorDaConsulta(
               QStringLiteral("SELECT /*PRG#4358*/"
                              " ORLEX_FIS.PKG_PARAMETRO_CLIENTE.EXISTE_CONTA_CONTABIL_CLIENTE("
                              ":p_codigo_empresa, :p_codigo_cliente) resultado FROM ORLEX.DUAL"),
               {{QStringLiteral("p_codigo_empresa"), Empresa},
                {QStringLiteral("p_codigo_cliente"), Cliente}})
               .toString() == u"S";
}

bool TF_Entidade2_Cliente::PossuiContaVinculada(double Empresa, double Cliente)
{
    // Read in the same way as PossuiContaCliente, but from another routine of the package, and
    // used for another decision: whether SpB_ConfirmaContaAnaliticaClick must ask before an
    // account already linked is replaced.
    return ValorDaConsulta(
               QStringLiteral("SELECT /*PRG#4358*/"
                              " ORLEX_FIS.PKG_PARAMETRO_CLIENTE.EXISTE_CONTA_VINCULADA("
                              ":p_codigo_empresa, :p_codigo_cliente) resultado FROM ORLEX.DUAL"),
               {{QStringLiteral("p_codigo_empresa"), Empresa},
                {QStringLiteral("p_codigo_cliente"), Cliente}})
               .toString() == u"S";
}

// The account is made inside the open transaction, as one piece of it: the entity detail
// commits it with the rest of the partner's work.
void TF_Entidade2_Cliente::IncluiContaAnalitica(double ContaSintetica, double Empresa,
                                                double Cliente)
{
    // Keep is reached only when the routine has returned without an exception. A failure leaves
    // through the guard before that, and SpB_ConfirmaContaAnaliticaClick adds its own words to the
    // error.
    TSavepointGuard trabalho(qryCliente->Database(), QStringLiteral("orlex_conta_analitica"));
    ExecutaComando(QStringLiteral("BEGIN /*PRG#4358*/"
                                  " ORLEX_FIS.PKG_PARAMETRO_CLIENTE.INSERE_CONTA_ANALITICA_CLIENTE("
                                  ":codigo_empresa, :codigo_cliente, :codigo_conta_sintetica);"
                                  " END;"),
                   {{QStringLiteral("codigo_empresa"), Empresa},
                    {QStringLiteral("codigo_cliente"), Cliente},
                    {QStringLiteral("codigo_conta_sintetica"), ContaSintetica}});
    trabalho.Keep();
}

bool TF_Entidade2_Cliente::ValidaTipoContaSintetica(const QString &Tipo, double Empresa)
{
    // The account types set for the company and its head companies, found through FILIAL as in
    // EmpresaCriaContaAnalitica. The rows are ordered because the first one is the type compared
    // below.
    const std::unique_ptr<TQuery> tipos = AbreConsulta(
        QStringLiteral("SELECT /*PRG#4358*/ DISTINCT P.TIPO_CLASSIFICACAO_CLIENTE"
                       "  FROM ORLEX_FIS.PARAMETROS P"
                       " WHERE P.CRIAR_CONTA_ANALIT_CLIENTE = 1"
                       "   AND P.UTILIZA_CONTAS_ANALITICAS = 1"
                       "   AND P.CODIGO_EMPRESA IN"
                       "       (SELECT F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F"
                       "         WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA"
                       "            OR F.CODIGO_EMPRESA = :EMPRESA)"
                       " ORDER BY P.TIPO_CLASSIFICACAO_CLIENTE"),
        {{QStringLiteral("EMPRESA"), Empresa}});
    // With no such setting there is no type to compare with, so the account passes.
    if (tipos->IsEmpty())
        return true;
    // Both sides are trimmed, so padding in a fixed-length column does not make equal types
    // differ.
    const QString parametrizado = tipos->Fields(0)->AsString().trimmed();
    if (parametrizado == Tipo.trimmed())
        return true;
    // The warning is shown here, so a caller that gets false has only to clean up and abort. The
    // type names in it come from NomeTipoConta, as the codes mean little to the user.
    MessageDlg(QStringLiteral("Atenção! O Tipo da Conta Sintética Informada \"%1\" não é o mesmo "
                              "tipo de conta parametrizado em Parâmetros Contábil, Aba Contas "
                              "Contábeis/Conta Analítica Automática/Cliente \"%2\".")
                   .arg(cliente_contabilidade::NomeTipoConta(Tipo),
                        cliente_contabilidade::NomeTipoConta(parametrizado)),
               mtWarning, {mbOK}, 0);
    return false;
}

void TF_Entidade2_Cliente::AtualizaContaCliente(double Cliente)
{
    // Reads the account that the customer's row in the database now points to. It has to run after
    // IncluiContaAnalitica and in the same transaction, as the new key is not yet committed.
    // Without an account nothing on the window changes.
    const std::unique_ptr<TQuery> conta = AbreConsulta(
        QStringLiteral("SELECT /*PRG#4358*/ CC.CONTA, CC.DESCRICAO, CC.CODIGO_CONTA_CONTABIL"
                       "  FROM ORLEX_FIN.CLIENTE C"
                       "  JOIN ORLEX_FIS.CONTA_CONTABIL CC"
                       "    ON CC.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL"
                       " WHERE C.CODIGO_CLIENTE = :CLIENTE"),
        {{QStringLiteral("CLIENTE"), Cliente}});
    if (conta->IsEmpty())
        return;
    if (!EmEdicao())
        qryCliente->Edit();
    // The database's routine wrote the account's key: the row reads it as its own.
    qryCliente->SetFieldAsRead(Campo("CODIGO_CONTA_CONTABIL"), conta->Fields(2)->Value());
    Campo("CONTA")->SetValue(conta->Fields(0)->Value());
    Campo("DESCRICAO_CONTA")->SetValue(conta->Fields(1)->Value());
    // Once the save worked, the row goes back into editing, the state
    // SpB_ConfirmaContaAnaliticaClick had put it in before the account was made. After a failed
    // save the state is left as GravaCliente left it.
    if (GravaCliente())
        qryCliente->Edit();
}

// Empties the panel and decides whether it may be used: the window must allow changes and the
// customer must have no account in the current company. It also runs after an account was created,
// and the same test then turns the edit and both buttons off. The window's state is tested first,
// which spares the database call when it is read-only.
void TF_Entidade2_Cliente::PreparaContaAnaliticaAutomatica()
{
    Edt_ContaSintetica->SetText(QString());
    Lbl_ContaAnalitica->SetCaption(QString());
    // Not in a window opened read-only (its list buttons are off then).
    const bool habilita = SpeedButton23->Enabled() &&
                          !PossuiContaCliente(PegaEmpresa().toDouble(), CodigoCliente());
    Edt_ContaSintetica->SetEnabled(habilita);
    Edt_ContaSintetica->SetColor(habilita ? clWindow : clBtnFace);
    SpB_ContaSintetica->SetEnabled(habilita);
    SpB_ConfirmaContaAnalitica->SetEnabled(habilita);
}

// ---- The customer's own account --------------------------------------------------------

void TF_Entidade2_Cliente::sbPesquisaContaContabilClick(TObject *)
{
    // 0 asks about the accounts of all companies, since the customer's own account is not tied to
    // one. The message does not stop the search that follows.
    VerificaContasCliente(0);
    Foca(DBEdit2->Name());
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG#4358*/ DISTINCT CC.DESCRICAO \"Descrição\", CC.CONTA \"Conta\","
        " CC.CLASSIFICACAO \"Classificação\""
        "  FROM ORLEX_FIS.CONTA_CONTABIL CC"
        "  JOIN ORLEX_FIS.CONTA_CONTABIL_CLIENTE CL"
        "    ON CL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
        " WHERE CC.ATIVA = 1"
        "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"
        "   AND ORLEX.PERMISSAO_EMPRESA(CC.CODIGO_EMPRESA) = 1"
        "   AND CC.DESCRICAO LIKE :WordSearch"
        " ORDER BY CC.CLASSIFICACAO"));
    // The second column, the account number, is the result, although the user searches by the
    // description in the first. The dialog supplies the value of :WordSearch.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        qryCliente->Edit();
    // The number is cut to a whole one before it goes into the field. Setting the field from code
    // does not leave the edit, so the exit handler is called by hand: a chosen account passes the
    // same check as a typed one and gets its description there.
    Campo("CONTA")->SetAsFloat(std::trunc(escolha.toDouble()));
    DBEdit2Exit(DBEdit2);
}

void TF_Entidade2_Cliente::DBEdit2Exit(TObject *)
{
    // Leaving the edit while the customer is just being viewed must not check or change anything.
    if (!EmEdicao())
        return;
    TField *conta = Campo("CONTA");
    // An emptied account is valid: the description goes with it and no lookup is made.
    if (conta->IsNull()) {
        Campo("DESCRICAO_CONTA")->Clear();
        return;
    }
    // The same account number can exist in the charts of several companies, and the first row
    // gives the description. The order puts the current company first: with account 1010 in
    // companies 2 and 7 and 7 current, the description of company 7 is shown. If 7 has no such
    // account, that of company 2 is.
    const QVariant descricao = ValorDaConsulta(
        QStringLiteral("SELECT /*PRG#4358*/ CC.DESCRICAO FROM ORLEX_FIS.CONTA_CONTABIL CC"
                       "  JOIN ORLEX_FIS.CONTA_CONTABIL_CLIENTE CL"
                       "    ON CL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
                       " WHERE CC.CONTA = :CONTA AND CC.ATIVA = 1"
                       "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS("
                       "CC.CODIGO_CONTA_CONTABIL) = 0"
                       " ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :EMPRESA THEN 0 ELSE 1 END"),
        {{QStringLiteral("CONTA"), conta->AsFloat()}, {QStringLiteral("EMPRESA"), PegaEmpresa()}});
    if (descricao.isNull()) {
        MessageDlg(QStringLiteral("Conta não parametrizada, ou não existe no Tavrolen"), mtWarning,
                   {mbOK}, 0);
        // The focus returns to the edit and Abort stops the exit, so the wrong number stays there
        // to be corrected and the description keeps its former value.
        Foca(DBEdit2->Name());
        Abort();
    }
    Campo("DESCRICAO_CONTA")->SetValue(descricao);
}

// ---- Accounts per company ----------------------------------------------------------------

void TF_Entidade2_Cliente::SpeedButton21Click(TObject *)
{
    // A customer has either one account of its own or accounts per company. While CONTA is filled,
    // the button explains this and aborts before the customer is saved or a row is opened.
    if (!Campo("CONTA")->IsNull()) {
        MessageDlg(QStringLiteral("Para adicionar as contas por Empresa o campo \"Conta Contábil\" "
                                  "não pode conter informação."),
                   mtWarning, {mbOK}, 0);
        Abort();
    }
    if (!SpeedButton21->Enabled())
        return;
    // With no customer row at all one is inserted, which puts the query into editing, so that the
    // next step saves it and the account row has a customer to belong to.
    if (qryCliente->IsEmpty() && !EmEdicao())
        qryCliente->Insert();
    if (!GravaClienteSeEditando())
        return;
    // The tag is a one-time pass for the Append that follows. Q_ParametroContaBeforeInsert lets
    // the row in because it finds 1, and Q_ParametroContaAfterInsert sets it back to 0; a later
    // append by the grid itself, such as the down arrow on the last row, finds 0 and is aborted.
    Q_ParametroConta->SetTag(1);
    Q_ParametroConta->Append();
    if (DBGrid15->CanFocus())
        DBGrid15->SetFocus();
    DBGrid15->SetSelectedIndex(0);
    // DBGrid15ColEnter learns the column being left from this field. It is set by hand because
    // selecting the first column need not raise the event, for instance when that column was
    // already the current one.
    FColunaParametro = QStringLiteral("CODIGO_EMPRESA");
}

void TF_Entidade2_Cliente::Q_ParametroContaBeforeInsert(TDataSet *)
{
    // Only "Adiciona" adds a row: the grid's own appending adds none.
    if (Q_ParametroConta->Tag() != 1)
        Abort();
    Q_ParametroConta->Last();
}

void TF_Entidade2_Cliente::Q_ParametroContaAfterInsert(TDataSet *)
{
    // The key is drawn as soon as the row opens, so a row that is cancelled later leaves a gap in
    // the sequence. The customer's code can be copied here because SpeedButton21Click saved the
    // customer before it appended.
    Q_ParametroConta->FieldByName(QStringLiteral("ID_PARAMETRO_CLIENTE"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("orlex_fis.sq_parametro_cliente")));
    Q_ParametroConta->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    // The pass is used up, and the next insert needs the button again.
    Q_ParametroConta->SetTag(0);
}

namespace cliente_contabilidade {

// The company exists, the user may use it, and it has a chart of accounts: its name, else Null.
QVariant EmpresaComPlano(const QVariant &empresa)
{
    // An empty company matches no row and so gives Null, the same answer as an unknown company,
    // one the user may not use, or one without accounts. Callers therefore show one message for
    // all these cases.
    return ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ E.RAZAO_SOCIAL"
                                          "  FROM ORLEX_FIS.EMPRESA E"
                                          " WHERE E.CODIGO_EMPRESA = :EMPRESA"
                                          "   AND ORLEX.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"
                                          "   AND EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL C"
                                          "                WHERE C.CODIGO_EMPRESA ="
                                          " E.CODIGO_EMPRESA)"),
                           {{QStringLiteral("EMPRESA"), empresa}});
}

// The account of that number in the company's chart (its description, key, active flag and
// whether it has sub-accounts), only a customer account when asked.
std::unique_ptr<TQuery> ContaDaEmpresa(const QVariant &empresa, const QVariant &conta,
                                       bool deCliente)
{
    // SaiColunaConta and Q_ParametroContaBeforePost read the first two columns by position, 0 for
    // the description and 1 for the key, so their order in the statement must stay. A missing
    // ATIVA is read as 0, that is, inactive. The link to the customer accounts is tested with
    // EXISTS, which cannot multiply the row.
    return AbreConsulta(
        QStringLiteral("SELECT /*PRG#4358*/ CC.DESCRICAO, CC.CODIGO_CONTA_CONTABIL,"
                       " NVL(CC.ATIVA, 0) ATIVA,"
                       " ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL)"
                       " POSSUI_FILHOS"
                       "  FROM ORLEX_FIS.CONTA_CONTABIL CC"
                       " WHERE CC.CONTA = :CONTA AND CC.CODIGO_EMPRESA = :EMPRESA") +
            (deCliente ? QStringLiteral(" AND EXISTS (SELECT 1 FROM"
                                        " ORLEX_FIS.CONTA_CONTABIL_CLIENTE CL WHERE"
                                        " CL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL)")
                       : QString()),
        {{QStringLiteral("CONTA"), conta}, {QStringLiteral("EMPRESA"), empresa}});
}

[[noreturn]] void Erro(const QString &texto)
{
    // Abort raises the silent exception, so the message shown here is the only one the user sees.
    // Callers rely on not getting control back: the lines after a call assume that the check
    // passed.
    MessageDlg(texto, mtError, {mbOK}, 0);
    Abort();
}

// The account's checks of the per-company grid: its error, else the account's row.
void ConfereConta(TQuery &conta)
{
    // Emptiness is tested first because the other two checks read the row. An account with
    // sub-accounts only groups others, so it is refused even when it is active.
    if (conta.IsEmpty())
        Erro(QStringLiteral("Conta inexistente ou não cadastrada para esta empresa!"));
    if (conta.FieldByName(QStringLiteral("POSSUI_FILHOS"))->AsFloat() > 0)
        Erro(QStringLiteral("A conta não é do último nível !"));
    if (conta.FieldByName(QStringLiteral("ATIVA"))->AsInteger() == 0)
        Erro(QStringLiteral("Conta Contábil informada está desativada!"));
}

} // namespace cliente_contabilidade

void TF_Entidade2_Cliente::SaiColunaEmpresa()
{
    TQuery *q = Q_ParametroConta;
    TField *empresa = q->FieldByName(QStringLiteral("CODIGO_EMPRESA"));
    // Leaving the company empty is how the user gives up a row: a new one disappears and an edited
    // one gets its old values back.
    if (empresa->IsNull()) {
        q->Cancel();
        return;
    }
    const QVariant razao = cliente_contabilidade::EmpresaComPlano(empresa->Value());
    // The error aborts before the name is set, and the row stays in editing with the code as
    // typed.
    if (razao.isNull())
        cliente_contabilidade::Erro(
            QStringLiteral("Empresa inexistente ou não possui Plano de Contas cadastrado!"));
    q->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))->SetValue(razao);
}

void TF_Entidade2_Cliente::SaiColunaConta()
{
    TQuery *q = Q_ParametroConta;
    TField *conta = q->FieldByName(QStringLiteral("CONTA"));
    // The account may be left empty while moving about the grid; the row simply stays in editing.
    // It is at the post that an empty account drops the row.
    if (conta->IsNull())
        return;
    // The lookup needs the company as well as the number, since each company has its own chart.
    // True limits it to customer accounts, as the F3 search of this column does.
    const std::unique_ptr<TQuery> c = cliente_contabilidade::ContaDaEmpresa(
        q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value(), conta->Value(), true);
    cliente_contabilidade::ConfereConta(*c);
    q->FieldByName(QStringLiteral("DESCRICAO_CONTA"))->SetValue(c->Fields(0)->Value());
    q->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->SetValue(c->Fields(1)->Value());
    // Leaving a valid account finishes the row. The post runs Q_ParametroContaBeforePost, which
    // checks it again, and then the AfterPost that writes it to the database.
    q->Post();
}

void TF_Entidade2_Cliente::DBGrid15ColEnter(TObject *)
{
    // The grid reports the column entered, but the checks belong to the one left, so the last
    // column is remembered between calls. Going from company to account, the remembered name is
    // CODIGO_EMPRESA and the company is checked; going back, it is CONTA and the row is posted.
    const QString deixada = FColunaParametro;
    TField *campo = DBGrid15->SelectedField();
    // The new column is stored before the state is tested. Otherwise moves made while merely
    // viewing would be missed, and a later edit would run the check of an outdated column.
    FColunaParametro = campo ? campo->FieldName().toUpper() : QString();
    if (Q_ParametroConta->State() != dsEdit && Q_ParametroConta->State() != dsInsert)
        return;
    if (deixada == u"CODIGO_EMPRESA")
        SaiColunaEmpresa();
    else if (deixada == u"CONTA")
        SaiColunaConta();
}

void TF_Entidade2_Cliente::DBGrid15KeyDown(TObject *, int &Key, TShiftState)
{
    TQuery *q = Q_ParametroConta;
    // The search acts on a row already in editing; F3 in the list at rest neither opens one nor
    // changes anything.
    if (Key != VK_F3 || (q->State() != dsEdit && q->State() != dsInsert))
        return;
    TField *campo = DBGrid15->SelectedField();
    const QString coluna = campo ? campo->FieldName().toUpper() : QString();
    if (coluna == u"CODIGO_EMPRESA") {
        // The list has the same conditions as EmpresaComPlano, permission and an existing chart,
        // so a company chosen here also passes the check on leaving the column and the one at the
        // post. The first column, the code, is returned.
        const QVariant escolha = F_PesquisaGlobal5->Open(
            QStringLiteral("SELECT /*PRG#4358*/ E.CODIGO_EMPRESA \"Código\","
                           " E.RAZAO_SOCIAL \"Razão Social\""
                           "  FROM ORLEX_FIS.EMPRESA E"
                           " WHERE ORLEX.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"
                           "   AND EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL C"
                           "                WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"
                           " ORDER BY E.RAZAO_SOCIAL"),
            1, 2, 1, pgWordSearch);
        if (escolha.isNull())
            return;
        q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(escolha);
        // The name is filled at once, for the user is still in the column and its exit check has
        // not run.
        q->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))
            ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"),
                                      QStringLiteral("RAZAO_SOCIAL"),
                                      QStringLiteral("CODIGO_EMPRESA"), QString(), escolha));
    } else if (coluna == u"CONTA") {
        const QVariant empresa = q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
        VerificaContasCliente(empresa.toDouble());
        // A row without a company finds no account.
        const QVariant escolha = cliente_contabilidade::Pesquisa5(
            QStringLiteral("SELECT /*PRG#4358*/ CC.CONTA \"Código\","
                           " CC.CLASSIFICACAO \"Classificação\", CC.DESCRICAO \"Descrição\""
                           "  FROM ORLEX_FIS.CONTA_CONTABIL CC"
                           "  JOIN ORLEX_FIS.CONTA_CONTABIL_CLIENTE CL"
                           "    ON CL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
                           " WHERE ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS("
                           "CC.CODIGO_CONTA_CONTABIL) = 0"
                           "   AND CC.CODIGO_EMPRESA = :EMPRESA"
                           " ORDER BY CC.CLASSIFICACAO"),
            {{QStringLiteral("EMPRESA"), empresa.isNull() ? QVariant(0.0) : empresa}}, 1, 2, 1);
        if (escolha.isNull())
            return;
        q->FieldByName(QStringLiteral("CONTA"))->SetValue(escolha);
        // The search returns the account number alone. Number and company together lead to the key
        // that is stored, for the same number in another company's chart is another account.
        const std::unique_ptr<TQuery> c = AbreConsulta(
            QStringLiteral("SELECT /*PRG#4358*/ DESCRICAO, CODIGO_CONTA_CONTABIL"
                           "  FROM ORLEX_FIS.CONTA_CONTABIL"
                           " WHERE CONTA = :CONTA AND CODIGO_EMPRESA = :EMPRESA"),
            {{QStringLiteral("CONTA"), escolha}, {QStringLiteral("EMPRESA"), empresa}});
        // When the lookup finds nothing, description and key are set to Null, so that values from
        // an earlier account do not remain beside the new number.
        q->FieldByName(QStringLiteral("DESCRICAO_CONTA"))
            ->SetValue(c->IsEmpty() ? QVariant() : c->Fields(0)->Value());
        q->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))
            ->SetValue(c->IsEmpty() ? QVariant() : c->Fields(1)->Value());
        // A chosen account completes the row just as leaving the column does, with the same checks
        // and the same write to the database.
        q->Post();
        // The selection returns to the company column, and the remembered column is set to match.
        // The row has just been posted, so a ColEnter raised by this move finds no editing state
        // and checks nothing.
        DBGrid15->SetSelectedIndex(0);
        FColunaParametro = QStringLiteral("CODIGO_EMPRESA");
    }
}

void TF_Entidade2_Cliente::Q_ParametroContaBeforePost(TDataSet *)
{
    // The gate for each way a row can be posted: by SaiColunaConta, by the F3 search or by the
    // grid when the user moves to another row. The last way can skip the column exits, so company
    // and account are checked again here and their names and key are filled from the database.
    TQuery *q = Q_ParametroConta;
    TField *empresa = q->FieldByName(QStringLiteral("CODIGO_EMPRESA"));
    if (empresa->IsNull()) {
        // A row without a company is dropped without a message. Abort must follow Cancel, because
        // the post under way would otherwise go on with a row that no longer is in editing.
        q->Cancel();
        Abort();
    }
    const QVariant razao = cliente_contabilidade::EmpresaComPlano(empresa->Value());
    if (razao.isNull())
        cliente_contabilidade::Erro(
            QStringLiteral("Empresa inexistente ou não possui Plano de Contas cadastrado!"));
    q->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))->SetValue(razao);
    TField *conta = q->FieldByName(QStringLiteral("CONTA"));
    // The same for a row without an account: company alone is not worth keeping, and the row goes
    // silently.
    if (conta->IsNull()) {
        q->Cancel();
        Abort();
    }
    // The key is looked up again from the company and number now in the row. If the company was
    // changed after the account was chosen, the old key would point into another chart; this
    // replaces it or refuses the row.
    const std::unique_ptr<TQuery> c =
        cliente_contabilidade::ContaDaEmpresa(empresa->Value(), conta->Value(), false);
    cliente_contabilidade::ConfereConta(*c);
    q->FieldByName(QStringLiteral("DESCRICAO_CONTA"))->SetValue(c->Fields(0)->Value());
    q->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->SetValue(c->Fields(1)->Value());
}

void TF_Entidade2_Cliente::SpeedButton22Click(TObject *)
{
    // The conditions are tested from left to right, so the question appears only when the button
    // is on and there is a row to delete. Any answer but yes leaves the list as it is.
    if (!SpeedButton22->Enabled() || Q_ParametroConta->IsEmpty() ||
        Application->MessageBox(QStringLiteral("Deseja excluir o registro?"),
                                QStringLiteral("Mensagem"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Delete takes the row out of the list and its cache. The list has no handler that writes
    // after a delete, so the cache is written here explicitly.
    Q_ParametroConta->Delete();
    EscreveJa(Q_ParametroConta);
}

// ---- Accounts per sales-order category ------------------------------------------------------

void TF_Entidade2_Cliente::SpeedButton23Click(TObject *)
{
    // The same preparation as for an account per company: a missing customer is inserted and
    // pending edits are saved, because the category row carries the customer's code. The
    // difference is that the row is filled in the record window and not in the grid, and an
    // account of the customer's own does not prevent it.
    if (!SpeedButton23->Enabled())
        return;
    if (qryCliente->IsEmpty() && !EmEdicao())
        qryCliente->Insert();
    if (!GravaClienteSeEditando())
        return;
    F_Entidade2ClienteContaCategoria->NovoRegistro(Q_CategoriaSaida);
}

void TF_Entidade2_Cliente::SpeedButton19Click(TObject *)
{
    // The state of SpeedButton23 is used here too, as the sign that the lists of the window may be
    // changed.
    if (!SpeedButton23->Enabled() || Q_CategoriaSaida->IsEmpty())
        return;
    // Pending edits of the customer are saved before the record window opens; if that fails, the
    // category row is not touched.
    if (!GravaClienteSeEditando())
        return;
    F_Entidade2ClienteContaCategoria->AlteraRegistro(Q_CategoriaSaida);
}

void TF_Entidade2_Cliente::Sb_ExcluiContaCategoriaClick(TObject *)
{
    // Unlike adding and changing, deleting does not save the customer's pending edits first.
    if (!Sb_ExcluiContaCategoria->Enabled() || Q_CategoriaSaida->IsEmpty())
        return;
    F_Entidade2ClienteContaCategoria->ExcluiRegistro(Q_CategoriaSaida, true, mrNone);
}

void TF_Entidade2_Cliente::Q_CategoriaSaidaAfterInsert(TDataSet *)
{
    // Customer and key are filled as soon as the record window opens a new row, so the user has to
    // supply just the category, account, history and company. SpeedButton23Click has saved the
    // customer by then.
    Q_CategoriaSaida->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    Q_CategoriaSaida->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CATEGORIA"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_CONTA_CATEGORIA")));
}

void TF_Entidade2_Cliente::Q_CategoriaSaidaBeforePost(TDataSet *)
{
    // Checks the row in the order of the numbers below and turns typed codes into the keys that
    // are stored. The first failure stops the post, so the user sees one message at a time and the
    // row stays in the record window.
    TQuery *q = Q_CategoriaSaida;
    TF_Entidade2ClienteContaCategoria *janela = F_Entidade2ClienteContaCategoria;
    // Shows the reason, puts the focus on the edit concerned if it can take it, and ends with
    // Abort. The checks below have no else branch because nothing after a refusal runs.
    auto recusa = [janela](const QString &texto, TWinControl *foco) {
        MessageDlg(texto, mtError, {mbOK}, 0);
        if (foco && foco->CanFocus())
            foco->SetFocus();
        Abort();
    };
    auto campo = [q](const char *nome) { return q->FieldByName(QLatin1String(nome)); };
    // 1. and 2.
    if (campo("SEQUENCIAL_CATEGORIA_PEDIDO")->IsNull())
        recusa(QStringLiteral("É necessário informar a categoria do pedido!"), janela->DBEdit1);
    // A filled category still has to exist: the field can hold a typed code that the table does
    // not know.
    if (ValorDaConsulta(QStringLiteral("SELECT /*PRG # 4358*/ 1 FROM ORLEX_VEN.CATEGORIA_PEDIDO"
                                       " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"),
                        {{QStringLiteral("CATEGORIA"),
                          campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsFloat()}})
            .isNull())
        recusa(QStringLiteral("Categoria do pedido não cadastrada!"), janela->DBEdit1);
    // 3. and 4.
    if (campo("NUMERO_CONTA")->IsNull())
        recusa(QStringLiteral("A conta contábil deve ser informada!"), janela->DBEdit2);
    // A row without a company is checked against the chart of the current company. The choice
    // serves the lookup alone; CODIGO_EMPRESA in the row stays empty.
    const QVariant empresa =
        campo("CODIGO_EMPRESA")->IsNull() ? PegaEmpresa() : campo("CODIGO_EMPRESA")->Value();
    // The account may come from the company's own chart or from that of a head company, the
    // company's own coming first. With company 5 under head 1, account 2001 present in both gives
    // the key of company 5; present in 1 alone, it gives that of 1. :EMPRESA occurs several times
    // in the statement and is bound once by name.
    const std::unique_ptr<TQuery> conta = AbreConsulta(
        QStringLiteral("SELECT /*PRG # 4358*/ CC.CODIGO_CONTA_CONTABIL, NVL(CC.ATIVA, 0),"
                       " ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL)"
                       "  FROM ORLEX_FIS.CONTA_CONTABIL CC"
                       "  JOIN ORLEX_FIS.CONTA_CONTABIL_CLIENTE CL"
                       "    ON CL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
                       " WHERE CC.CONTA = :CONTA AND CC.CODIGO_EMPRESA IN") +
            QLatin1String(cliente_contabilidade::PlanoDaEmpresa) +
            QStringLiteral(" ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :EMPRESA THEN 0 ELSE 1 END"),
        {{QStringLiteral("CONTA"), campo("NUMERO_CONTA")->AsFloat()},
         {QStringLiteral("EMPRESA"), empresa}});
    if (conta->IsEmpty())
        recusa(QStringLiteral("Conta Contábil não cadastrada para empresa informada, ou esta "
                              "incorreta!!"),
               janela->DBEdit2);
    // The columns are read by position: 0 the key, 1 the active flag, 2 the answer on
    // sub-accounts.
    if (conta->Fields(1)->AsInteger() == 0)
        recusa(QStringLiteral("Conta Contábil informada está desativada!!"), janela->DBEdit2);
    if (conta->Fields(2)->AsInteger() == 1)
        recusa(QStringLiteral("Conta Contábil informada não é de último nível!!"),
               janela->DBEdit2);
    // The key follows the number in the row at the moment of the post, so a number changed after a
    // search does not keep the former account's key.
    campo("CODIGO_CONTA_CONTABIL")->SetValue(conta->Fields(0)->Value());
    // 5. Without a history code the row keeps its history.
    if (!campo("CODIGO_HISTORICO")->IsNull()) {
        // The user types the history code, while the row stores its ID. An unknown code is
        // refused, so the ID does not stay behind from another history.
        const QVariant historico =
            ValorDaConsulta(QStringLiteral("SELECT /*PRG # 4358*/ ID_HISTORICO"
                                           "  FROM ORLEX_FIS.HISTORICO"
                                           " WHERE CODIGO_HISTORICO = :CODIGO"),
                            {{QStringLiteral("CODIGO"), campo("CODIGO_HISTORICO")->AsFloat()}});
        if (historico.isNull())
            recusa(QStringLiteral("Histórico não cadastrado!!"), janela->DBEdit3);
        campo("ID_HISTORICO")->SetValue(historico);
    }
    // 6.
    if (!campo("CODIGO_EMPRESA")->IsNull() &&
        cliente_contabilidade::EmpresaComPlano(campo("CODIGO_EMPRESA")->Value()).isNull())
        recusa(QStringLiteral("A Empresa informada não possui plano de contas cadastrado ou o "
                              "usuário não tem permissão para usá-la!!"),
               nullptr);
}

void TF_Entidade2_Cliente::Q_CategoriaSaidaUpdateError(TDataSet *, EDatabaseError &e,
                                                       TUpdateKind, TUpdateAction &action)
{
    // The database names the violated constraint in its error text, and that name tells a category
    // entered twice from other failures, which get the general message.
    Application->MessageBox(e.Message().contains(QLatin1String("ORLEX_VEN.VEN1755_0007"))
                                ? QStringLiteral("Esta Categoria de Entrada já está cadastrada.")
                                : QStringLiteral("Erro durante a gravação dos dados."),
                            QStringLiteral("Mensagem"), MB_OK | MB_ICONWARNING);
    // The user has been told already, so the update is ended with an abort instead of raising the
    // database error a second time.
    action = uaAbort;
}

// ---- The automatic analytic account ----------------------------------------------------------

void TF_Entidade2_Cliente::SpB_ContaSinteticaClick(TObject *)
{
    // Offers active accounts that have sub-accounts, the opposite of the other account searches,
    // because the new analytic account is placed under the chosen one. Their type must be one set
    // for the company or its head companies, found through the same FILIAL condition as in
    // EmpresaCriaContaAnalitica.
    Foca(Edt_ContaSintetica->Name());
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG#4358*/ DISTINCT CC.DESCRICAO \"Descrição\", CC.CONTA \"Conta\","
        " CC.CLASSIFICACAO \"Classificação\""
        "  FROM ORLEX_FIS.CONTA_CONTABIL CC"
        " WHERE CC.ATIVA = 1"
        "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 1"
        "   AND CC.TIPO_CLASSIFICACAO IN"
        "       (SELECT P.TIPO_CLASSIFICACAO_CLIENTE FROM ORLEX_FIS.PARAMETROS P"
        "         WHERE P.CRIAR_CONTA_ANALIT_CLIENTE = 1 AND P.UTILIZA_CONTAS_ANALITICAS = 1"
        "           AND P.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F"
        "                                     WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA"
        "                                        OR F.CODIGO_EMPRESA = :EMPRESA))"
        "   AND CC.DESCRICAO LIKE :WordSearch"
        " ORDER BY CC.CLASSIFICACAO"));
    // The company is bound here, before the dialog opens, since the dialog supplies just the
    // searched word.
    q->ParamByName(QStringLiteral("EMPRESA"))->SetValue(PegaEmpresa());
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    // The cast to an integer keeps the digits. QString::number on a double uses six significant
    // digits by default, so 1234567 would become 1.23457e+06 and would not be found as an account
    // number.
    Edt_ContaSintetica->SetText(QString::number(qint64(escolha.toDouble())));
    // The chosen number takes the same checks as a typed one and gets its description from them.
    Edt_ContaSinteticaExit(Edt_ContaSintetica);
}

void TF_Entidade2_Cliente::Edt_ContaSinteticaExit(TObject *)
{
    const QString texto = Edt_ContaSintetica->Text().trimmed();
    // An empty edit is accepted on leaving and just clears the description; it is the confirm
    // button that insists on an account.
    if (texto.isEmpty()) {
        Lbl_ContaAnalitica->SetCaption(QString());
        return;
    }
    // Shows the reason, returns the focus and clears the description, so no text of an earlier
    // account stands beside a refused number. Abort ends the exit, and the checks below count on
    // not being continued.
    auto recusa = [this](const QString &mensagem) {
        MessageDlg(mensagem, mtWarning, {mbOK}, 0);
        Foca(Edt_ContaSintetica->Name());
        Lbl_ContaAnalitica->SetCaption(QString());
        Abort();
    };
    const double empresa = PegaEmpresa().toDouble();
    // The number is looked up in all charts and the first row is used, with the current company
    // sorted to the front. The fields are read below by position.
    const std::unique_ptr<TQuery> conta = AbreConsulta(
        QStringLiteral("SELECT /*PRG#4358*/ codigo_conta_contabil, descricao, conta,"
                       " NVL(ativa, 0) ativa, tipo_classificacao,"
                       " ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(codigo_conta_contabil)"
                       " possui_filhos"
                       "  FROM ORLEX_FIS.CONTA_CONTABIL"
                       " WHERE conta = :CONTA"
                       " ORDER BY CASE WHEN codigo_empresa = :EMPRESA THEN 0 ELSE 1 END"),
        {{QStringLiteral("CONTA"), TextoParaNumero(texto, 0)},
         {QStringLiteral("EMPRESA"), empresa}});
    if (conta->IsEmpty())
        recusa(QStringLiteral("Atenção! Conta não cadastrada."));
    if (conta->Fields(3)->AsInteger() == 0)
        recusa(QStringLiteral("Atenção! Conta cadastrada e não ativa."));
    // No sub-accounts means an account of the last level, under which nothing can be created. This
    // check is the reverse of the one made for the customer's own account.
    if (conta->Fields(5)->AsFloat() == 0)
        recusa(QStringLiteral("Atenção! A conta não é Sintética."));
    // ValidaTipoContaSintetica has already shown its warning, so the clean-up is repeated here
    // without `recusa`, which would bring a second message.
    if (!ValidaTipoContaSintetica(conta->Fields(4)->AsString(), empresa)) {
        Foca(Edt_ContaSintetica->Name());
        Lbl_ContaAnalitica->SetCaption(QString());
        Abort();
    }
    // The description appears after the last check, so a text beside the number means that the
    // account was accepted.
    Lbl_ContaAnalitica->SetCaption(conta->Fields(1)->AsString());
}

void TF_Entidade2_Cliente::SpB_ConfirmaContaAnaliticaClick(TObject *)
{
    // 4. The customer is saved first: no account is made for a customer that is not.
    if (!EmEdicao())
        qryCliente->Edit();
    // A failed save ends the action before any question is asked.
    if (!GravaCliente())
        return;
    // The save ended the editing, so it is resumed: the steps that follow, and the user
    // afterwards, find the row as it was when the button was pressed.
    qryCliente->Edit();
    // 5.
    const QString texto = Edt_ContaSintetica->Text().trimmed();
    // The empty edit passed its exit check, so it has to be caught here. The customer's save above
    // stays in force even when this aborts.
    if (texto.isEmpty()) {
        MessageDlg(QStringLiteral("Conta Sintética não foi informada. Por Favor Verifique."),
                   mtError, {mbOK}, 0);
        Abort();
    }
    // 6. and 7.
    if (MessageDlg(QStringLiteral("Deseja incluir Conta Contábil Automaticamente?"),
                   mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    const double empresa = PegaEmpresa().toDouble();
    const double cliente = CodigoCliente();
    // The second question is asked only when an account is already linked. Declining it aborts, so
    // the existing link stays.
    if (PossuiContaVinculada(empresa, cliente) &&
        MessageDlg(
            QStringLiteral("Já existe Conta Contábil vinculada a este Cliente! Deseja substituir?"),
            mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        Abort();
    // 8.
    try {
        // EAbort is itself an Exception, so its handler must stand first; it passes unchanged and
        // thus stays silent. Other errors are raised again with the action's name before the
        // original message, and the success message below is not reached.
        IncluiContaAnalitica(TextoParaNumero(texto, 0), empresa, cliente);
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        throw Exception(QStringLiteral("Ocorreu erro ao incluir Conta Contábil Automaticamente \r") +
                        e.Message());
    }
    MessageDlg(QStringLiteral("Processo realizado com sucesso."), mtInformation, {mbOK}, 0);
    // 9. and 10.
    AtualizaContaCliente(cliente);
    PassoContabilidade(TPassoCliente::AbreParametroConta);
    PreparaContaAnaliticaAutomatica();
}

// ---- "Informações Comerciais" ----------------------------------------------------------------

namespace cliente_contabilidade {

// The code chosen in a commercial search (Null when cancelled).
QVariant PesquisaComercial(const QString &sql)
{
    // The commercial lists have no parameters to bind. The result is the first column, which holds
    // the code in each of these statements.
    return Pesquisa5(sql, {}, 1, 2, 3);
}

} // namespace cliente_contabilidade

namespace cliente_contabilidade {

void ReconstroiTabelas(double cliente, double sequencialTipoCliente)
{
    // This function takes the customer first, while the database routine takes the type first.
    // Both are doubles, so swapped arguments would compile; binding by name keeps the two apart
    // here.
    ExecutaComando(QStringLiteral("BEGIN /*PRG#4358*/"
                                  " ORLEX_FIN.PKG_TIPO_CLIENTE.ATUALIZAR_TABELA_PRECO_CLIENTE("
                                  ":SEQUENCIAL_TIPO_CLIENTE, :CODIGO_CLIENTE); END;"),
                   {{QStringLiteral("SEQUENCIAL_TIPO_CLIENTE"), sequencialTipoCliente},
                    {QStringLiteral("CODIGO_CLIENTE"), cliente}});
}

} // namespace cliente_contabilidade

bool TF_Entidade2_Cliente::ClienteNovo() const
{
    // Two states count as new: the row still being typed, and the row already posted but with its
    // insert still waiting in the cache. Testing the state alone would miss the second.
    return qryCliente->State() == dsInsert || qryCliente->UpdateStatus() == usInserted;
}

// The customer's tables are rebuilt with its save while it is new (it has no code of its own
// before); the rebuild is the same however often it runs.
void TF_Entidade2_Cliente::TabelasComOCliente()
{
    // The code and the type are read when the customer is saved, not now. A type changed again
    // before the save is therefore the one whose tables are built.
    GravaComCliente([this] {
        cliente_contabilidade::ReconstroiTabelas(CodigoCliente(),
                                                 Campo("SEQUENCIAL_TIPO_CLIENTE")->AsFloat());
    });
}

void TF_Entidade2_Cliente::AtualizaTabelaPrecoTipoCliente(double Cliente,
                                                          double SequencialTipoCliente)
{
    // For a new customer both arguments are left unused: the work is put off to the save, which
    // reads the values from the row at that time.
    if (ClienteNovo()) {
        TabelasComOCliente();
        return;
    }
    {
        // The inner block ends the guard's life before the price-table list is read again, so the
        // rebuild is a closed piece by then. If the rebuild raises, neither Keep nor the new
        // reading of the list is reached.
        TSavepointGuard trabalho(qryCliente->Database(), QStringLiteral("orlex_tabela_tipo"));
        cliente_contabilidade::ReconstroiTabelas(Cliente, SequencialTipoCliente);
        trabalho.Keep();
    }
    // The price-table list read again for the customer.
    Passo(TPassoCliente::AbreTabelaPreco);
}

void TF_Entidade2_Cliente::RefrescaCanalVendas()
{
    // Both exits, of the customer type and of the service type, come here because the channel
    // depends on the pair. Take a type whose own channel is 3 and which has channel 5 for service
    // type 2: service 2 gives 5, service 7 gives 3. An empty service type is read as 0 and,
    // matching no such row, also gives 3.
    TQuery *q = Q_BuscaCanalVendas;
    q->Close();
    q->ParamByName(QStringLiteral("ID_TIPO_ATENDIMENTO"))
        ->SetAsFloat(Campo("ID_TIPO_ATENDIMENTO")->AsFloat());
    q->ParamByName(QStringLiteral("CODIGO_TIPO_CLIENTE"))
        ->SetAsFloat(Campo("CODIGO_TIPO_CLIENTE")->AsFloat());
    q->Open();
    // The statement returns no row when neither the pair nor the type has a channel. Code and
    // description are then cleared, so the channel of a former type does not stay.
    if (q->IsEmpty()) {
        Campo("ID_CANAL_VENDAS")->Clear();
        Campo("DESCRICAO_CANAL_VENDAS")->Clear();
    } else {
        Campo("ID_CANAL_VENDAS")->SetValue(q->Fields(0)->Value());
        Campo("DESCRICAO_CANAL_VENDAS")->SetValue(q->Fields(1)->Value());
    }
    q->Close();
}

namespace cliente_contabilidade {

// A commercial check that fails: the warning, the focus back on the edit, the exit aborted.
[[noreturn]] void Aviso(TF_Entidade2_Cliente *janela, const QString &texto, TDBEdit *edit)
{
    // With a null edit the focus stays where it is; callers do this when the missing value belongs
    // to another edit. Abort means that the code after a call may assume the check passed.
    MessageDlg(texto, mtWarning, {mbOK}, 0);
    if (edit && edit->CanFocus())
        edit->SetFocus();
    (void)janela;
    Abort();
}

// The description of a code of a look-up table (Null when none).
QVariant Descricao(const char *tabela, const char *chave, double codigo)
{
    // Table and column names cannot be bound as parameters, so they are put into the text; the
    // callers pass fixed names. The code, which comes from the user, is bound.
    return ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ DESCRICAO FROM %1 WHERE %2 = :ID")
                               .arg(QLatin1String(tabela), QLatin1String(chave)),
                           {{QStringLiteral("ID"), codigo}});
}

} // namespace cliente_contabilidade

// A code of the commercial information chosen in its search from the button (the service
// type asked for first when `exigeAtendimento`); true when a code was chosen (and set).
bool TF_Entidade2_Cliente::EscolheComercial(TDBEdit *edit, const char *chave, const QString &sql,
                                            bool exigeAtendimento)
{
    // The row enters editing before the search opens, so it stays in editing even if the search is
    // cancelled.
    if (!EmEdicao())
        qryCliente->Edit();
    Foca(edit->Name());
    // The test comes before the search, so the user is not led to choose a value that the edit's
    // exit would refuse for want of a service type.
    if (exigeAtendimento && Campo("ID_TIPO_ATENDIMENTO")->AsFloat() == 0)
        cliente_contabilidade::Aviso(
            this, QStringLiteral("É Necessário Informar o Tipo de Atendimento!"), nullptr);
    const QVariant escolha = cliente_contabilidade::PesquisaComercial(sql);
    if (escolha.isNull())
        return false;
    // Only the code is set here. The button that gets true calls the edit's exit handler, which
    // checks the code and fills its description and whatever depends on it.
    Campo(chave)->SetValue(escolha);
    return true;
}

void TF_Entidade2_Cliente::btnTipoClienteClick(TObject *)
{
    // The exit handler runs after a choice because setting the field from code does not leave the
    // edit; without it the new type would have neither its description nor its price tables. The
    // other search buttons of this tab work the same way.
    if (EscolheComercial(
            edtTipoCliente, "CODIGO_TIPO_CLIENTE",
            QStringLiteral(
                "SELECT /*PRG#4358*/ CODIGO_TIPO_CLIENTE \"Código\", DESCRICAO \"Descrição\""
                "  FROM ORLEX_FIN.TIPO_CLIENTE ORDER BY CODIGO_TIPO_CLIENTE")))
        edtTipoClienteExit(edtTipoCliente);
}

void TF_Entidade2_Cliente::edtTipoClienteExit(TObject *)
{
    // The type decides the sales channel and possibly the price tables, so its exit does three
    // things: it reads the data of a changed type, clears everything tied to an emptied one, and
    // then has the tables rebuilt if the type imposes them. An empty field and a typed 0 both read
    // as 0.
    if (!EmEdicao())
        qryCliente->Edit();
    const double codigo = Campo("CODIGO_TIPO_CLIENTE")->AsFloat();
    // 1. and 2.
    if (codigo != 0) {
        // The last code handled is remembered, so passing through the edit without a change costs
        // no query and overwrites nothing.
        if (codigo != vCodigoTipoClienteOld) {
            vCodigoTipoClienteOld = codigo;
            const std::unique_ptr<TQuery> tipo = AbreConsulta(
                QStringLiteral("SELECT /*PRG#4358*/ DESCRICAO, SEQUENCIAL_TIPO_CLIENTE, DETALHES,"
                               " NVL(UTILIZA_TABELA_PRECO_PADRAO, 0), SEQUENCIAL_TABELA_PRECO"
                               "  FROM ORLEX_FIN.TIPO_CLIENTE"
                               " WHERE CODIGO_TIPO_CLIENTE = :CODIGO"),
                {{QStringLiteral("CODIGO"), codigo}});
            if (tipo->IsEmpty())
                cliente_contabilidade::Aviso(this, QStringLiteral("Tipo Cliente não Cadastrado!"),
                                             edtTipoCliente);
            Campo("DESCRICAO_TIPO_CLIENTE")->SetValue(tipo->Fields(0)->Value());
            Campo("SEQUENCIAL_TIPO_CLIENTE")->SetValue(tipo->Fields(1)->Value());
            Campo("DETALHE_TIPO_CLIENTE")->SetValue(tipo->Fields(2)->Value());
            Campo("UTILIZA_TABELA_PRECO_PADRAO")->SetValue(tipo->Fields(3)->Value());
            Campo("TIPO_CLIENTE_SEQ_TABELA_PRECO")->SetValue(tipo->Fields(4)->Value());
            // Without a service type the channel is left for later: edtTipoAtendimentoExit looks
            // it up once that type is given.
            if (Campo("ID_TIPO_ATENDIMENTO")->AsFloat() != 0)
                RefrescaCanalVendas();
        }
    } else {
        // The code is cleared as well, so a typed 0 is stored as Null and not as a type that does
        // not exist. The remembered code goes to 0, which makes a later choice of the same type
        // count as a change.
        for (const char *c : {"DESCRICAO_TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE",
                              "CODIGO_TIPO_CLIENTE", "ID_CANAL_VENDAS", "DESCRICAO_CANAL_VENDAS"})
            Campo(c)->Clear();
        vCodigoTipoClienteOld = 0;
        // This has to precede the reading of the flag below: set to 0, it keeps a customer without
        // a type from having tables rebuilt.
        Campo("UTILIZA_TABELA_PRECO_PADRAO")->SetAsInteger(0);
    }
    // 3.
    V_UtilizaTabelaPrecoPadrao = Campo("UTILIZA_TABELA_PRECO_PADRAO")->AsInteger() == 1;
    // The tables are rebuilt when the type's key changed and the type uses the standard table.
    // From 3 to 8 with the flag on, they are rebuilt; leaving the edit again compares 8 with 8 and
    // does nothing. Clearing the type makes the remembered key 0, so choosing 8 once more rebuilds
    // them.
    const double sequencial = Campo("SEQUENCIAL_TIPO_CLIENTE")->AsFloat();
    if (sequencial != V_SequencialTipoCliente_OLD && V_UtilizaTabelaPrecoPadrao)
        AtualizaTabelaPrecoTipoCliente(CodigoCliente(), sequencial);
    // The key is remembered even when nothing was rebuilt, so the next comparison is made with the
    // type the customer had last, whether that used the standard table or not.
    V_SequencialTipoCliente_OLD = sequencial;
}

void TF_Entidade2_Cliente::btnTamanhoClick(TObject *)
{
    // The size stands on its own, so no service type is asked for before the search.
    if (EscolheComercial(
            edtTamanho, "ID_CLIENTE_TAMANHO",
            QStringLiteral(
                "SELECT /*PRG#4358*/ ID_CLIENTE_TAMANHO \"Código\", DESCRICAO \"Descrição\""
                "  FROM ORLEX_FIN.CLIENTE_TAMANHO ORDER BY ID_CLIENTE_TAMANHO")))
        edtTamanhoExit(edtTamanho);
}

void TF_Entidade2_Cliente::edtTamanhoExit(TObject *)
{
    // An empty field reads as 0. For 0 both code and description are cleared, which turns a typed
    // 0 into Null; any other code must exist in the size table, or the exit is aborted with the
    // focus on the edit.
    if (!EmEdicao())
        qryCliente->Edit();
    const double id = Campo("ID_CLIENTE_TAMANHO")->AsFloat();
    if (id == 0) {
        Campo("DESCRICAO_CLIENTE_TAMANHO")->Clear();
        Campo("ID_CLIENTE_TAMANHO")->Clear();
        return;
    }
    const QVariant d = cliente_contabilidade::Descricao("ORLEX_FIN.CLIENTE_TAMANHO",
                                                        "ID_CLIENTE_TAMANHO", id);
    if (d.isNull())
        cliente_contabilidade::Aviso(this, QStringLiteral("Tamanho Cliente não Cadastrado!"),
                                     edtTamanho);
    Campo("DESCRICAO_CLIENTE_TAMANHO")->SetValue(d);
}

void TF_Entidade2_Cliente::btnTipoAtendimentoClick(TObject *)
{
    // A service type can be chosen here before there is a customer type; it is the exit handler
    // called next that asks for one.
    if (EscolheComercial(
            edtTipoAtendimento, "ID_TIPO_ATENDIMENTO",
            QStringLiteral(
                "SELECT /*PRG#4358*/ ID_TIPO_ATENDIMENTO \"Código\", DESCRICAO \"Descrição\""
                "  FROM ORLEX_VEN.TIPO_ATENDIMENTO ORDER BY ID_TIPO_ATENDIMENTO")))
        edtTipoAtendimentoExit(edtTipoAtendimento);
}

void TF_Entidade2_Cliente::edtTipoAtendimentoExit(TObject *)
{
    // The service type limits floor area and staff and proposes a full combination of area, staff,
    // level and BANDEJADO. Emptying it therefore empties what depends on it, and changing it
    // replaces those values.
    if (!EmEdicao())
        qryCliente->Edit();
    const double atendimento = Campo("ID_TIPO_ATENDIMENTO")->AsFloat();
    if (atendimento == 0) {
        // The three codes are cleared before their exit handlers run below. Each handler then
        // finds 0 and clears its description; with a code still present it would demand the
        // service type that has just been removed.
        for (const char *c : {"DESCRICAO_TIPO_ATENDIMENTO", "ID_CLIENTE_NIVEIS",
                              "ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS"})
            Campo(c)->Clear();
        vIdTipoAtendimentoOld = 0;
        Campo("ID_TIPO_ATENDIMENTO")->Clear();
        // Without a service type the channel falls back to the customer type's own, or is cleared
        // if that has none.
        RefrescaCanalVendas();
        edtMetragemExit(edtMetragem);
        edtFuncionariosExit(edtFuncionarios);
        edtNivelExit(edtNivel);
        return;
    }
    // The customer type must come first because the sales channel is found from both. The focus
    // goes to the type's edit, where the missing value is entered.
    if (Campo("CODIGO_TIPO_CLIENTE")->AsFloat() == 0)
        cliente_contabilidade::Aviso(this,
                                     QStringLiteral("É Necessário informar o Tipo de Cliente!"),
                                     edtTipoCliente);
    // An unchanged service type must not put the proposed combination back. If it proposed area 1
    // and the user then chose area 2, passing through this edit again leaves area 2 in place.
    if (atendimento == vIdTipoAtendimentoOld)
        return;
    vIdTipoAtendimentoOld = atendimento;
    const QVariant descricao = PegaValorCampo(QStringLiteral("ORLEX_VEN.TIPO_ATENDIMENTO"),
                                              QStringLiteral("DESCRICAO"),
                                              QStringLiteral("ID_TIPO_ATENDIMENTO"), QString(),
                                              atendimento);
    if (descricao.isNull())
        return;
    Campo("DESCRICAO_TIPO_ATENDIMENTO")->SetValue(descricao);
    // The first allowed combination, by its key.
    const std::unique_ptr<TQuery> item = AbreConsulta(
        QStringLiteral("SELECT /*PRG#4358*/ ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS,"
                       " ID_CLIENTE_NIVEIS, BANDEJADO FROM ORLEX_VEN.TIPO_ATENDIMENTO_ITEM"
                       " WHERE ID_TIPO_ATENDIMENTO = :ID ORDER BY ID_TIPO_ATENDIMENTO_ITEM"),
        {{QStringLiteral("ID"), atendimento}});
    // A service type without any allowed combination cannot be used: there would be nothing to
    // propose, and the area and staff edits would refuse every code.
    if (item->IsEmpty())
        cliente_contabilidade::Aviso(
            this, QStringLiteral("Itens do Tipo de Atendimento não Cadastrado!"),
            edtTipoAtendimento);
    // The proposal overwrites area, staff, level and BANDEJADO together, so no value allowed by
    // the former service type alone is left. The fields are read in the order of the statement's
    // columns.
    Campo("ID_CLIENTE_METRAGEM")->SetValue(item->Fields(0)->Value());
    Campo("ID_CLIENTE_FUNCIONARIOS")->SetValue(item->Fields(1)->Value());
    Campo("ID_CLIENTE_NIVEIS")->SetValue(item->Fields(2)->Value());
    Campo("BANDEJADO")->SetValue(item->Fields(3)->Value());
    // The exit handlers are called after the codes are in the row, to check them and fill their
    // descriptions. They read ID_TIPO_ATENDIMENTO from the row, which already holds the new
    // service type.
    edtMetragemExit(edtMetragem);
    edtFuncionariosExit(edtFuncionarios);
    edtNivelExit(edtNivel);
    RefrescaCanalVendas();
}

namespace cliente_contabilidade {

// The search of a class the service type allows (floor area or staff size), the service type
// bound.
QVariant PesquisaClasses(const char *tabela, const char *chave, double atendimento)
{
    // EXISTS lists a class once however many combinations contain it; with area 3 in two items, a
    // join would show it twice. The two names are inserted wherever %1 and %2 occur, while the
    // service type stays a bound parameter.
    return Pesquisa5(QStringLiteral("SELECT /*PRG#4358*/ T.%2 \"Código\", T.DESCRICAO"
                                    " \"Descrição\" FROM %1 T"
                                    " WHERE EXISTS (SELECT 1 FROM ORLEX_VEN.TIPO_ATENDIMENTO_ITEM I"
                                    " WHERE I.%2 = T.%2 AND I.ID_TIPO_ATENDIMENTO = :ATENDIMENTO)"
                                    " ORDER BY T.%2")
                         .arg(QLatin1String(tabela), QLatin1String(chave)),
                     {{QStringLiteral("ATENDIMENTO"), atendimento}}, 1, 2, 3);
}

// The description of a class only when the service type allows it (Null when not).
QVariant DescricaoDoAtendimento(const char *tabela, const char *chave, double id,
                                double atendimento)
{
    // Null covers both a code that does not exist and one that exists but occurs in no combination
    // of this service type. The condition matches that of PesquisaClasses, so what the search
    // offers is accepted here.
    return ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ T.DESCRICAO FROM %1 T"
                                          " WHERE T.%2 = :ID AND EXISTS (SELECT 1 FROM"
                                          " ORLEX_VEN.TIPO_ATENDIMENTO_ITEM I WHERE I.%2 = T.%2"
                                          " AND I.ID_TIPO_ATENDIMENTO = :ATENDIMENTO)")
                               .arg(QLatin1String(tabela), QLatin1String(chave)),
                           {{QStringLiteral("ID"), id},
                            {QStringLiteral("ATENDIMENTO"), atendimento}});
}

} // namespace cliente_contabilidade

// A class the service type allows: the search from its button, the service type asked for
// first; true when a code was chosen (and set).
bool TF_Entidade2_Cliente::EscolheClasseAtendimento(TDBEdit *edit, const char *tabela,
                                                    const char *chave)
{
    // The counterpart of EscolheComercial for classes that depend on the service type. The type
    // has to be known before the search, because it is bound into the statement as the filter.
    if (!EmEdicao())
        qryCliente->Edit();
    Foca(edit->Name());
    const double atendimento = Campo("ID_TIPO_ATENDIMENTO")->AsFloat();
    if (atendimento == 0)
        cliente_contabilidade::Aviso(
            this, QStringLiteral("É Necessário Informar o Tipo de Atendimento!"), nullptr);
    const QVariant escolha = cliente_contabilidade::PesquisaClasses(tabela, chave, atendimento);
    if (escolha.isNull())
        return false;
    // As with the other searches, just the code is set, and the caller runs the exit handler for
    // the description.
    Campo(chave)->SetValue(escolha);
    return true;
}

// The exit of a class's edit: 0 clears the code and its description; a code the service type
// does not allow is refused with `naoCadastrada`.
void TF_Entidade2_Cliente::SaiClasseAtendimento(TDBEdit *edit, const char *tabela,
                                                const char *chave, const char *descricao,
                                                const QString &naoCadastrada)
{
    // Shared by floor area and staff. It is reached by leaving the edit, after a search, and from
    // edtTipoAtendimentoExit when the service type was changed or cleared.
    if (!EmEdicao())
        qryCliente->Edit();
    const double id = Campo(chave)->AsFloat();
    // The empty case comes before the test of the service type, so a class can be cleared while no
    // service type is set.
    if (id == 0) {
        Campo(descricao)->Clear();
        Campo(chave)->Clear();
        return;
    }
    const double atendimento = Campo("ID_TIPO_ATENDIMENTO")->AsFloat();
    // A null edit leaves the focus alone, for the value that is missing is not the one of this
    // edit.
    if (atendimento == 0)
        cliente_contabilidade::Aviso(
            this, QStringLiteral("É Necessário Informar o Tipo de Atendimento!"), nullptr);
    const QVariant d =
        cliente_contabilidade::DescricaoDoAtendimento(tabela, chave, id, atendimento);
    if (d.isNull())
        cliente_contabilidade::Aviso(this, naoCadastrada, edit);
    Campo(descricao)->SetValue(d);
}

void TF_Entidade2_Cliente::btnMetragemClick(TObject *)
{
    // The table and key named here must be the same as in edtMetragemExit: the search sets the
    // code and the exit checks it against its own arguments.
    if (EscolheClasseAtendimento(edtMetragem, "ORLEX_FIN.CLIENTE_METRAGEM", "ID_CLIENTE_METRAGEM"))
        edtMetragemExit(edtMetragem);
}

void TF_Entidade2_Cliente::edtMetragemExit(TObject *)
{
    // The area's code is checked on its own against the service type; its combination with staff
    // and level is not compared.
    SaiClasseAtendimento(
        edtMetragem, "ORLEX_FIN.CLIENTE_METRAGEM", "ID_CLIENTE_METRAGEM",
        "DESCRICAO_CLIENTE_METRAGEM",
        QStringLiteral("Metragem Cliente não Cadastrada para este Tipo de Atendimento!"));
}

void TF_Entidade2_Cliente::btnFuncionariosClick(TObject *)
{
    // The staff size follows the same path as the floor area: filtered search, code into the row,
    // then the exit handler.
    if (EscolheClasseAtendimento(edtFuncionarios, "ORLEX_FIN.CLIENTE_FUNCIONARIOS",
                                 "ID_CLIENTE_FUNCIONARIOS"))
        edtFuncionariosExit(edtFuncionarios);
}

void TF_Entidade2_Cliente::edtFuncionariosExit(TObject *)
{
    // The description's field name is in the singular while table and key are in the plural, so it
    // cannot be derived from them and is passed separately.
    SaiClasseAtendimento(edtFuncionarios, "ORLEX_FIN.CLIENTE_FUNCIONARIOS",
                         "ID_CLIENTE_FUNCIONARIOS", "DESCRICAO_CLIENTE_FUNCIONARIO",
                         QStringLiteral("Funcionário Cliente não Cadastrado!"));
}

void TF_Entidade2_Cliente::btnPublicoClick(TObject *)
{
    // The sales public does not depend on the service type, so its search opens without asking for
    // one.
    if (EscolheComercial(
            edtPublico, "ID_PUBLICO_VENDAS",
            QStringLiteral(
                "SELECT /*PRG#4358*/ ID_PUBLICO_VENDAS \"Código\", DESCRICAO \"Descrição\""
                "  FROM ORLEX_VEN.PUBLICO_VENDAS ORDER BY ID_PUBLICO_VENDAS")))
        edtPublicoExit(edtPublico);
}

void TF_Entidade2_Cliente::edtPublicoExit(TObject *)
{
    // Works like edtTamanhoExit for a filled code: it must exist in its table, and an unknown one
    // aborts the exit with the focus on the edit. An empty field reads as 0 and takes the branch
    // below.
    if (!EmEdicao())
        qryCliente->Edit();
    const double id = Campo("ID_PUBLICO_VENDAS")->AsFloat();
    // 0 clears only the description: the code stays.
    if (id == 0) {
        Campo("DESCRICAO_PUBLICO_VENDAS")->Clear();
        return;
    }
    const QVariant d =
        cliente_contabilidade::Descricao("ORLEX_VEN.PUBLICO_VENDAS", "ID_PUBLICO_VENDAS", id);
    if (d.isNull())
        cliente_contabilidade::Aviso(this, QStringLiteral("Publico Vendas não Cadastrado!"),
                                     edtPublico);
    Campo("DESCRICAO_PUBLICO_VENDAS")->SetValue(d);
}

void TF_Entidade2_Cliente::btnNivelClick(TObject *)
{
    // The last argument asks for a service type first, yet the list itself shows all levels:
    // unlike area and staff, they are not filtered by the combinations allowed.
    if (EscolheComercial(
            edtNivel, "ID_CLIENTE_NIVEIS",
            QStringLiteral(
                "SELECT /*PRG#4358*/ ID_CLIENTE_NIVEIS \"Código\", DESCRICAO \"Descrição\""
                "  FROM ORLEX_FIN.CLIENTE_NIVEIS ORDER BY ID_CLIENTE_NIVEIS"),
            true))
        edtNivelExit(edtNivel);
}

// The level does not put the row into editing; it only acts while the row is in editing.
void TF_Entidade2_Cliente::edtNivelExit(TObject *)
{
    // After btnNivelClick the row is in editing already, because EscolheComercial put it there, so
    // a chosen level is checked here as well.
    if (!EmEdicao())
        return;
    const double id = Campo("ID_CLIENTE_NIVEIS")->AsFloat();
    // An empty level is cleared before the service type is tested, which lets
    // edtTipoAtendimentoExit call this after it has removed that type.
    if (id == 0) {
        Campo("ID_CLIENTE_NIVEIS")->Clear();
        Campo("NIVEL")->Clear();
        return;
    }
    if (Campo("ID_TIPO_ATENDIMENTO")->AsFloat() == 0)
        cliente_contabilidade::Aviso(
            this, QStringLiteral("É Necessário Informar o Tipo de Atendimento!"), nullptr);
    // The level is checked against the table of levels alone, in line with its unfiltered search.
    // Its description goes into the field NIVEL, not into one named after the table as with the
    // other classes.
    const QVariant d =
        cliente_contabilidade::Descricao("ORLEX_FIN.CLIENTE_NIVEIS", "ID_CLIENTE_NIVEIS", id);
    if (d.isNull())
        cliente_contabilidade::Aviso(this, QStringLiteral("Níveis Cliente não Cadastrado!"),
                                     edtNivel);
    Campo("NIVEL")->SetValue(d);
}
