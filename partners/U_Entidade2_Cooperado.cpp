/*
 * Edits the member row of the partner that is open in the entity detail. FormCreate takes the
 * partner's id from F_Entidade2_Detalhe and opens QryCooperado; edits stay in its cache until
 * GravaCooperado applies them inside a savepoint and adds the role link when it is missing. The
 * searches and exit handlers keep the displayed bank and account texts in step with the typed
 * codes, and the before-post handler turns the account number into its key. Saving needs the
 * detail and its Q_Parametro_Setup to stay open, and leaves the commit to the detail.
 */
#include "partners/U_Entidade2_Cooperado.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Entidade2_Cooperado, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormCloseQuery), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(AdrockDBRadioGroup1Click), ORLEX_HANDLER(b_bancoClick),
               ORLEX_HANDLER(DBEdit2Exit), ORLEX_HANDLER(DBEdit2KeyDown),
               ORLEX_HANDLER(b_contaClick), ORLEX_HANDLER(DBEdit19Exit),
               ORLEX_HANDLER(DBEdit19KeyDown))

TF_Entidade2_Cooperado *F_Entidade2_Cooperado = nullptr;

namespace {

// The columns from which the INSERT and the UPDATE are built. The joined texts of the query
// (NOME_BANCO, NUMERO_CONTA, RAZAO_SOCIAL and the like) are left out on purpose: they can be
// changed on screen but belong to other tables, so naming one here would break both statements.
const char *const ColunasCooperado[] = {"ID_COOPERADO",
                                        "CODIGO_COOPERADO",
                                        "ID_ENTIDADE",
                                        "DATA_ADMISSAO",
                                        "DATA_DESLIGAMENTO",
                                        "SEQUENCIAL_TRANSPORTADORA",
                                        "TIPO_CARRETO",
                                        "CODIGO_ANTIGO",
                                        "FORNECEDOR_NAO_COOPERADO",
                                        "FORMA_PAGAMENTO",
                                        "CODIGO_BANCO",
                                        "AGENCIA",
                                        "CODIGO_AGENCIA",
                                        "CONTA_CORRENTE",
                                        "CODIGO_CONTA_CONTABIL",
                                        "FAVORECIDO",
                                        "NUMERO_MATRICULA",
                                        "NUMERO_LIVRO",
                                        "NUMERO_FOLHA",
                                        "VALOR_COTA_CAPITAL_SOCIAL",
                                        "OBSERVACAO",
                                        "TIPO_PESSOA"};

// The query belongs to dono, which frees it. The shared database name puts it on the same
// connection as the detail's work, which the savepoint in GravaCooperado counts on.
TQuery *QueryCooperado(TComponent *dono, const char *nome, const QString &sql)
{
    auto *q = new TQuery(dono);
    q->SetName(QLatin1String(nome));
    q->SetDatabaseName(QStringLiteral("Data_Base"));
    q->SQL()->SetText(sql);
    return q;
}

// A field of the partner open in the entity detail (Null while none is open).
QVariant DaEntidadeCooperado(const char *campo)
{
    // Callers rely on the Null: FormCreate turns it into id 0, and FormShow reads a missing ATIVA
    // as 0, so the window then opens as for an inactive partner.
    if (!F_Entidade2_Detalhe || !F_Entidade2_Detalhe->qryEntidade->Active() ||
        F_Entidade2_Detalhe->qryEntidade->IsEmpty())
        return {};
    return F_Entidade2_Detalhe->qryEntidade->FieldByName(QLatin1String(campo))->Value();
}

} // namespace

TF_Entidade2_Cooperado::TF_Entidade2_Cooperado(TComponent *owner) : TF_DetailGrid2(owner)
{
    // An account may exist for several companies. The MIN subselect joins only the lowest
    // company's row: with companies 1 and 3 the member appears once, with the text of company 1.
    // Without it the member would come back once per company. The LEFT JOINs keep a member who has
    // no carrier, bank or account.
    QryCooperado = QueryCooperado(
        this, "QryCooperado",
        QStringLiteral("SELECT /*PRG # 4369*/ C.*, T.RAZAO_SOCIAL, B.NOME NOME_BANCO,\n"
                       "       CC.CONTA NUMERO_CONTA, CC.DESCRICAO DESCRICAO_CONTA_CONTABIL\n"
                       "  FROM ORLEX_COOP.COOPERADO C\n"
                       "  LEFT JOIN ORLEX_VEN.TRANSPORTADORA T\n"
                       "    ON T.SEQUENCIAL_TRANSPORTADORA = C.SEQUENCIAL_TRANSPORTADORA\n"
                       "  LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO\n"
                       "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL CC\n"
                       "    ON CC.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL\n"
                       "   AND CC.CODIGO_EMPRESA = (SELECT MIN(X.CODIGO_EMPRESA) FROM "
                       "ORLEX_FIS.CONTA_CONTABIL X\n"
                       "                             WHERE X.CODIGO_CONTA_CONTABIL = "
                       "C.CODIGO_CONTA_CONTABIL)\n"
                       " WHERE C.ID_ENTIDADE = :ID_ENTIDADE"));
    QryCooperado->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
    // A post only changes the cached row; the database is written when ApplyUpdates runs the
    // statements of UpdQryCooperado. A joined result needs those explicit statements.
    QryCooperado->SetCachedUpdates(true);
    UpdQryCooperado = new TUpdateSQL(this);
    UpdQryCooperado->SetName(QStringLiteral("UpdQryCooperado"));
    // Each column gives three pieces: AGENCIA becomes "AGENCIA", ":AGENCIA" and "AGENCIA =
    // :AGENCIA". One loop keeps names and values in the same order.
    QStringList colunas, valores, atribuicoes;
    for (const char *c : ColunasCooperado) {
        colunas << QLatin1String(c);
        valores << QLatin1Char(':') + QLatin1String(c);
        atribuicoes << QLatin1String(c) + QStringLiteral(" = :") + QLatin1String(c);
    }
    UpdQryCooperado->InsertSQL()->SetText(
        QStringLiteral("INSERT /*PRG # 4369*/ INTO ORLEX_COOP.COOPERADO (%1)\nVALUES (%2)")
            .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The OLD_ parameter carries the key as it was read, so the row is found by its stored id.
    UpdQryCooperado->ModifySQL()->SetText(
        QStringLiteral("UPDATE /*PRG # 4369*/ ORLEX_COOP.COOPERADO SET %1\n"
                       " WHERE ID_COOPERADO = :OLD_ID_COOPERADO")
            .arg(atribuicoes.join(QStringLiteral(", "))));
    UpdQryCooperado->DeleteSQL()->SetText(
        QStringLiteral("DELETE /*PRG # 4369*/ FROM ORLEX_COOP.COOPERADO"
                       " WHERE ID_COOPERADO = :OLD_ID_COOPERADO"));
    QryCooperado->SetUpdateObject(UpdQryCooperado);
    QryCooperado->AfterInsert = [this](TDataSet *d) { QryCooperadoAfterInsert(d); };
    QryCooperado->AfterOpen = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("VALOR_COTA_CAPITAL_SOCIAL"))
            ->SetDisplayFormat(QStringLiteral("#,##0.00"));
    };
    QryCooperado->BeforePost = [this](TDataSet *d) { QryCooperadoBeforePost(d); };
    DsqryCooperado = new TDataSource(this);
    DsqryCooperado->SetName(QStringLiteral("DsqryCooperado"));
    DsqryCooperado->SetDataSet(QryCooperado);
    DsqryCooperado->OnDataChange = [this](TObject *s, TField *f) {
        DsqryCooperadoDataChange(s, f);
    };
    // A change of state moves no field, so it is passed on with a null field; both events end in
    // the same refresh of the save button.
    DsqryCooperado->OnStateChange = [this](TObject *s) { DsqryCooperadoDataChange(s, nullptr); };

    qryRelacEntidade = QueryCooperado(
        this, "qryRelacEntidade",
        QStringLiteral(
            "SELECT ID_RELACIONAMENTO_ENTIDADE FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
            " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"));
    qryInsRelacEntidade = QueryCooperado(
        this, "qryInsRelacEntidade",
        QStringLiteral("INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                       " (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE)"
                       " VALUES (:ID_RELACIONAMENTO_ENTIDADE, :ID_ENTIDADE, :ID_TIPO_ENTIDADE)"));
    // The types are fixed here because these queries are given their values only at save time,
    // some of them as variants.
    for (TQuery *q : {qryRelacEntidade, qryInsRelacEntidade})
        for (const char *p : {"ID_ENTIDADE", "ID_TIPO_ENTIDADE"})
            q->ParamByName(QLatin1String(p))->SetDataType(ftFloat);
    qryInsRelacEntidade->ParamByName(QStringLiteral("ID_RELACIONAMENTO_ENTIDADE"))
        ->SetDataType(ftFloat);
}

bool TF_Entidade2_Cooperado::Editando() const
{
    return QryCooperado->State() == dsEdit || QryCooperado->State() == dsInsert;
}

void TF_Entidade2_Cooperado::FormCreate(TObject *)
{
    IniciaGanchos();
    MainTable = QryCooperado;
    B_Novo->SetVisible(false);
    B_Novo->SetWidth(0);
    // With no partner open the query runs for id 0 instead of a Null parameter.
    const QVariant entidade = DaEntidadeCooperado("ID_ENTIDADE");
    QryCooperado->ParamByName(QStringLiteral("ID_ENTIDADE"))
        ->SetAsFloat(entidade.isNull() ? 0 : entidade.toDouble());
    QryCooperado->Open();
}

void TF_Entidade2_Cooperado::FormShow(TObject *Sender)
{
    // The bank controls must follow the payment form already when the window appears, before the
    // user touches the radio group.
    AdrockDBRadioGroup1Click(Sender);
    const bool ativa = DaEntidadeCooperado("ATIVA").toDouble() != 0;
    // This sets the controls as a whole, so the buttons are corrected after it: the save button
    // follows the edit state of an active partner, and an inactive one keeps a working exit.
    HabilitaControles(this, ativa);
    if (ativa) {
        B_Grava->SetEnabled(Editando());
        if (DBDataAdmissao->CanFocus())
            DBDataAdmissao->SetFocus();
    } else {
        B_Sair->SetEnabled(true);
    }
}

void TF_Entidade2_Cooperado::DsqryCooperadoDataChange(TObject *, TField *)
{
    // The data source is wired in the constructor, so the event does not count on the button being
    // there.
    if (B_Grava)
        B_Grava->SetEnabled(Editando());
}

void TF_Entidade2_Cooperado::B_NovoClick(TObject *) {}

void TF_Entidade2_Cooperado::QryCooperadoAfterInsert(TDataSet *DataSet)
{
    // Defaults of a new member. The key is drawn from the sequence at once, so an abandoned insert
    // leaves a gap in the numbers. The code starts as the partner's own code, and a partner type
    // other than "J" gives "F".
    DataSet->FieldByName(QStringLiteral("TIPO_CARRETO"))->SetAsString(QStringLiteral("C"));
    DataSet->FieldByName(QStringLiteral("FORNECEDOR_NAO_COOPERADO"))->SetAsInteger(0);
    DataSet->FieldByName(QStringLiteral("ID_COOPERADO"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_COOP.SQ_COOPERADO")));
    DataSet->FieldByName(QStringLiteral("ID_ENTIDADE"))
        ->SetValue(DaEntidadeCooperado("ID_ENTIDADE"));
    DataSet->FieldByName(QStringLiteral("CODIGO_COOPERADO"))
        ->SetValue(DaEntidadeCooperado("CODIGO_ENTIDADE"));
    DataSet->FieldByName(QStringLiteral("FORMA_PAGAMENTO"))->SetAsString(QStringLiteral("C"));
    DataSet->FieldByName(QStringLiteral("TIPO_PESSOA"))
        ->SetAsString(DaEntidadeCooperado("TIPO_ENTIDADE").toString() == u"J"
                          ? QStringLiteral("J")
                          : QStringLiteral("F"));
}

// The account must be of the last level; an account number of no account (or none) leaves the
// member without one.
void TF_Entidade2_Cooperado::QryCooperadoBeforePost(TDataSet *DataSet)
{
    // A Null old code stays Null; only a filled one is written back in capitals.
    TField *antigo = DataSet->FieldByName(QStringLiteral("CODIGO_ANTIGO"));
    if (!antigo->IsNull())
        antigo->SetAsString(antigo->AsString().toUpper());
    TQuery conta;
    conta.SetDatabaseName(QStringLiteral("Data_Base"));
    conta.SQL()->SetText(QStringLiteral(
        "SELECT CODIGO_CONTA_CONTABIL,"
        "       ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) POSSUI_FILHOS"
        "  FROM ORLEX_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA"));
    const TField *numero = DataSet->FieldByName(QStringLiteral("NUMERO_CONTA"));
    conta.ParamByName(QStringLiteral("CONTA"))->SetDataType(ftFloat);
    // NUMERO_CONTA is a joined text, so it is converted here. A text that is no number, an empty
    // one included, is searched as -1 and so takes the branch that clears the account.
    bool ehNumero = false;
    const double valor = numero->AsString().trimmed().toDouble(&ehNumero);
    conta.ParamByName(QStringLiteral("CONTA"))->SetAsFloat(ehNumero ? valor : -1);
    conta.Open();
    TField *codigo = DataSet->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"));
    if (conta.IsEmpty()) {
        codigo->Clear();
        return;
    }
    if (conta.FieldByName(QStringLiteral("POSSUI_FILHOS"))->AsFloat() > 0) {
        MessageDlg(QString::fromUtf8("A conta contábil não é do último nível !"), mtError, {mbOK},
                   0);
        // Abort raises, which stops the post: the row stays in edit with what the user typed.
        Abort();
    }
    // What is stored is the account's internal code, not the number the user sees.
    codigo->SetValue(conta.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value());
}

void TF_Entidade2_Cooperado::AdrockDBRadioGroup1Click(TObject *)
{
    const QString forma =
        QryCooperado->Active()
            ? QryCooperado->FieldByName(QStringLiteral("FORMA_PAGAMENTO"))->AsString()
            : QString();
    // Only the forms "B" and "N" need bank details. For the others the controls are hidden and,
    // while the row is being written, the bank fields are emptied, so that no hidden detail is
    // saved. In browse the method changes the display alone, which lets FormShow call it.
    const bool banco = forma == u"B" || forma == u"N";
    for (TControl *c : std::initializer_list<TControl *>{
             DBEdit2, b_banco, DBNomeBanco, DBAgencia, DBCodigoAgencia, DBContaCorrente, lblBanco,
             lblAgencia, lblCodigoAgencia, lblContaCorrente})
        c->SetVisible(banco);
    if (banco || !Editando())
        return;
    for (const char *campo : {"CODIGO_BANCO", "AGENCIA", "CONTA_CORRENTE", "CODIGO_AGENCIA"})
        QryCooperado->FieldByName(QLatin1String(campo))->Clear();
}

void TF_Entidade2_Cooperado::b_bancoClick(TObject *)
{
    if (DBEdit2->CanFocus())
        DBEdit2->SetFocus();
    const QVariant codigo = F_PesquisaGlobal2->Open(
        QString::fromUtf8("SELECT /*PRG # 4369*/ codigo_banco \"Código\", nome \"Nome\"  FROM "
                          "ORLEX_FIN.Banco "),
        1, 2, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    // The search can be used while the row is only being shown; the field needs an edit state
    // before it takes the code.
    if (!Editando())
        QryCooperado->Edit();
    QryCooperado->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetValue(codigo);
    // The exit handler reads the field and not the edit's text, so it can fill the bank's name
    // right after the value is set.
    DBEdit2Exit(DBEdit2);
}

void TF_Entidade2_Cooperado::DBEdit2Exit(TObject *)
{
    // Leaving the edit while browsing must not write to the row.
    if (!Editando())
        return;
    QryCooperado->FieldByName(QStringLiteral("NOME_BANCO"))
        ->SetValue(
            PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"), QStringLiteral("NOME"),
                           QStringLiteral("CODIGO_BANCO"), QString(),
                           QryCooperado->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value()));
}

void TF_Entidade2_Cooperado::DBEdit2KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_banco->Enabled())
        b_banco->Click();
}

void TF_Entidade2_Cooperado::b_contaClick(TObject *)
{
    if (DBEdit19->CanFocus())
        DBEdit19->SetFocus();
    // The search returns the account number, which QryCooperadoBeforePost later exchanges for the
    // key. It lists accounts without children only, but a typed number passes by this filter, so
    // the check before the post is still needed.
    const QVariant numero = F_PesquisaGlobal2->Open(
        QString::fromUtf8("SELECT /*PRG # 4369*/ CONTA \"Código\", DESCRICAO \"Descrição\","
                          " CLASSIFICACAO \"Classificação\" FROM ORLEX_FIS.CONTA_CONTABIL"
                          " WHERE ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS("
                          "CODIGO_CONTA_CONTABIL) = 0"),
        1, 2, 1, pgWordSearch);
    if (numero.isNull())
        return;
    if (!Editando())
        QryCooperado->Edit();
    QryCooperado->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetValue(numero);
    DBEdit19Exit(DBEdit19);
}

void TF_Entidade2_Cooperado::DBEdit19Exit(TObject *)
{
    if (!Editando())
        return;
    const TField *numero = QryCooperado->FieldByName(QStringLiteral("NUMERO_CONTA"));
    bool ehNumero = false;
    const double conta = numero->AsString().trimmed().toDouble(&ehNumero);
    // A text that is no number empties the description instead of leaving that of the former
    // account.
    QryCooperado->FieldByName(QStringLiteral("DESCRICAO_CONTA_CONTABIL"))
        ->SetValue(ehNumero ? PegaValorCampo(QStringLiteral("ORLEX_FIS.CONTA_CONTABIL"),
                                             QStringLiteral("DESCRICAO"), QStringLiteral("CONTA"),
                                             QString(), conta)
                            : QVariant());
}

void TF_Entidade2_Cooperado::DBEdit19KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        b_conta->Click();
}

// One piece of the entity detail's open work: the member row and the role link are written
// together or not at all (a savepoint of the detail's transaction), never committed here.
void TF_Entidade2_Cooperado::GravaCooperado()
{
    try {
        // The right depends on the state, so it is asked before the Edit below can change that
        // state.
        ExigeDireito(QryCooperado->State() == dsInsert ? orlex::frame::TDireito::Inclusao
                                                       : orlex::frame::TDireito::Alteracao);
        // An untouched existing row is put into edit too. It is then posted and applied like a
        // changed one, and the role link is still checked.
        if (QryCooperado->State() == dsBrowse && !QryCooperado->IsEmpty())
            QryCooperado->Edit();
        if (Editando())
            QryCooperado->FieldByName(QStringLiteral("ID_ENTIDADE"))
                ->SetValue(DaEntidadeCooperado("ID_ENTIDADE"));
        // The guard lives inside the try block: on an exception its destructor goes back to the
        // savepoint before a catch body runs. The handlers therefore find the database already
        // undone and only have to deal with the row.
        TSavepointGuard trabalho(QryCooperado->Database(), QStringLiteral("orlex_cooperado"));
        if (Editando())
            QryCooperado->Post();
        // The cache is sent but not yet forgotten. If the link below fails, the changes are still
        // pending and the next save can send them again.
        QryCooperado->ApplyUpdates();
        const QVariant tipo =
            F_Entidade2_Detalhe->Q_Parametro_Setup->FieldByName(QStringLiteral("Cooperado"))
                ->Value();
        // The link is inserted only when none exists, so saving the same member twice does not
        // give the partner the role twice.
        qryRelacEntidade->Close();
        qryRelacEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))
            ->SetValue(DaEntidadeCooperado("ID_ENTIDADE"));
        qryRelacEntidade->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->SetValue(tipo);
        qryRelacEntidade->Open();
        const bool temPapel = !qryRelacEntidade->IsEmpty();
        qryRelacEntidade->Close();
        if (!temPapel) {
            qryInsRelacEntidade->ParamByName(QStringLiteral("ID_RELACIONAMENTO_ENTIDADE"))
                ->SetAsFloat(
                    PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE")));
            qryInsRelacEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))
                ->SetValue(DaEntidadeCooperado("ID_ENTIDADE"));
            qryInsRelacEntidade->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->SetValue(tipo);
            qryInsRelacEntidade->ExecSQL();
        }
        // From here on leaving the block no longer undoes the work.
        trabalho.Keep();
    } catch (const EAbort &) {
        // An Abort during the post leaves the row in edit already; only a row that was posted and
        // is still waiting in the cache has to be reopened.
        if (QryCooperado->State() == dsBrowse && QryCooperado->UpdatesPending())
            QryCooperado->Edit();
        throw;
    } catch (...) {
        // The row goes back into edit, so that the user corrects it.
        if (QryCooperado->State() == dsBrowse && !QryCooperado->IsEmpty())
            QryCooperado->Edit();
        throw;
    }
    // Reached only after both writes succeeded: the cached changes now count as applied.
    QryCooperado->CommitUpdates();
}

void TF_Entidade2_Cooperado::B_GravaClick(TObject *)
{
    ExecutaOnExit();
    // A failure raises out of this call, so the modal result is not set and the window stays open.
    GravaCooperado();
    SetModalResult(mrOk);
}

void TF_Entidade2_Cooperado::B_SairClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_Entidade2_Cooperado::FormCloseQuery(TObject *, bool &CanClose)
{
    // After a successful save, or with nothing being edited, there is no question to ask.
    if (!Editando() || ModalResult() == mrOk)
        return;
    switch (Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                    QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // The exceptions are caught here because the answer to the close must be "no". An EAbort
        // has already had its message; another error is shown now.
        try {
            GravaCooperado();
        } catch (const EAbort &) {
            CanClose = false;
        } catch (const std::exception &) {
            CanClose = false;
            Application->HandleException(this);
        }
        break;
    case IDNO:
        break;
    default:
        CanClose = false;
        break;
    }
}

void TF_Entidade2_Cooperado::FormClose(TObject *, TCloseAction &)
{
    QryCooperado->Close();
}

void TF_Entidade2_Cooperado::FormDestroy(TObject *)
{
    // The pointer is emptied only when it still names this window, so another instance is not
    // lost.
    if (F_Entidade2_Cooperado == this)
        F_Entidade2_Cooperado = nullptr;
}
