/*
 * Keeps the requests to change a customer's credit limit: a list filtered by customer and period,
 * and a detail dialog that edits one request and shows the customer's credit figures. The list
 * creates the detail, hands it its own MainTable and deletes it at the end; the detail finds the
 * list through the global pointer. Other subsystems enter through the function that
 * RegistraSolicitaLimiteCredito installs, which builds a list without showing it and runs
 * DadosCliente on its detail. On both roads PermiteSolicitacao decides whether the user may go on.
 */
#include "partners/U_Solicita_Alteracao_Limite_Credito.h"

#include "partners/LimiteCreditoInterface.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QTimer>

#include <memory>

ORLEX_HANDLERS(TF_Solicita_Alteracao_Limite_Credito, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_AlteraClick),
               ORLEX_HANDLER(B_ExcluiClick), ORLEX_HANDLER(B_LocalizaClick),
               ORLEX_HANDLER(Localiza1Click), ORLEX_HANDLER(B_PrintClick),
               ORLEX_HANDLER(B_ClienteSolicitaLimiteClick), ORLEX_HANDLER(edtClienteExit),
               ORLEX_HANDLER(edtClienteKeyDown),
               ORLEX_HANDLER(gridManutencaoCreditoDBBandedTableView1CellDblClick))
ORLEX_HANDLERS(TF_Solicita_Alteracao_Limite_Credito_Detalhe, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_GravaClick),
               ORLEX_HANDLER(B_ProcuraClienteClick), ORLEX_HANDLER(DBE_CodigoExit),
               ORLEX_HANDLER(DBE_CodigoKeyDown))

TF_Solicita_Alteracao_Limite_Credito *F_Solicita_Alteracao_Limite_Credito = nullptr;
// Set by the list's FormCreate and cleared by its FormDestroy, so it is null while no list exists.
TF_Solicita_Alteracao_Limite_Credito_Detalhe *F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

namespace orlex::partners {

// A code not in the table gives an empty text. The list's SELECT holds the same pairs in its
// DECODE for INFO_SITUACAO, so a new situation has to be added in both places.
QString TextoSituacaoSolicitacao(const QString &codigo)
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("P"), QStringLiteral("Pendente")},
        {QStringLiteral("E"), QString::fromUtf8("Em Avaliação")},
        {QStringLiteral("A"), QStringLiteral("Aprovada")},
        {QStringLiteral("C"), QStringLiteral("Recusada")}};
    return textos.value(codigo);
}

// An unknown origin gives an empty text. The same pairs stand in the DECODE for ORIGEM_SOLICITACAO
// in the list's SELECT and must be kept equal to these.
QString TextoOrigemSolicitacao(const QString &codigo)
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("MA"), QStringLiteral("Manual")},
        {QStringLiteral("TE"), QStringLiteral("Telemarketing")},
        {QStringLiteral("EN"), QStringLiteral("Entidade Novo")},
        {QStringLiteral("ES"), QString::fromUtf8("Entidade Solicitação")},
        {QStringLiteral("PD"), QStringLiteral("Pedido Desktop")},
        {QStringLiteral("PW"), QStringLiteral("Pedido Web")},
        {QStringLiteral("FC"), QStringLiteral("Perfil Cliente")}};
    return textos.value(codigo);
}

} // namespace orlex::partners

namespace {

const QString FormatoValor = QStringLiteral("###,###,##0.00");
const QString FormatoSituacao = QStringLiteral("#,###,###,##0.00");

// The situations in which a request may still be changed, and so deleted: all but approved.
bool SituacaoAlteravel(const QString &situacao)
{
    // Refused requests ("C") and those under evaluation ("E") therefore still count as changeable.
    return situacao != u"A";
}

} // namespace

// ---- The list ---------------------------------------------------------------------------

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(TComponent *owner)
    : TF_EntryGrid5(owner)
{
    // With customer 0 the DECODE compares the code with itself, so all customers pass. The + 1
    // takes in the whole last day: with a final date of the 10th, a request made on the 10th at
    // 15:30 is still listed, because the upper bound is the 11th at 00:00.
    MainTable->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG# 9086*/ L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO,\n"
        "       L.VALOR_SOLICITADO, L.SITUACAO, L.DATA_SITUACAO, L.VALOR_ANTERIOR, L.MOTIVO,\n"
        "       L.VALOR_APROVADO, L.VALOR_RECOMENDADO, L.OBSERVACAO,\n"
        "       L.SEQUENCIAL_SITUACAO_CLIENTE, L.DATA_APROVACAO, L.USUARIO_APROVACAO, L.ORIGEM,\n"
        "       DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada',\n"
        "              'C', 'Recusada') INFO_SITUACAO,\n"
        "       DECODE(L.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing', 'EN', 'Entidade Novo',\n"
        "              'ES', 'Entidade Solicitação', 'PD', 'Pedido Desktop', 'PW', 'Pedido Web',\n"
        "              'FC', 'Perfil Cliente') ORIGEM_SOLICITACAO,\n"
        "       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA\n"
        "  FROM ORLEX_FIN.LIMITE_SOLICITACAO L\n"
        "  JOIN ORLEX_FIN.CLIENTE C ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
        " WHERE C.CODIGO_CLIENTE = DECODE(:codigo_cliente, 0, C.CODIGO_CLIENTE, :codigo_cliente)\n"
        "   AND L.DATA BETWEEN :DATA_INICIO AND :DATA_FINAL + 1\n"
        "/* Clausula WHERE */\n"
        " ORDER BY L.DATA\n"
        "/* Clausula ORDER BY */"));
    // The types are declared ahead of the values, which DaParametros fills only once the list is
    // being shown.
    MainTable->ParamByName(QStringLiteral("codigo_cliente"))->SetDataType(ftFloat);
    MainTable->ParamByName(QStringLiteral("DATA_INICIO"))->SetDataType(ftDateTime);
    MainTable->ParamByName(QStringLiteral("DATA_FINAL"))->SetDataType(ftDateTime);
    // Writes the columns filled by MainTableAfterInsert and by the dialog. The approval columns,
    // such as VALOR_APROVADO and USUARIO_APROVACAO, are read by the SELECT, but none of the three
    // statements writes them.
    UPD_MainTable->InsertSQL()->SetText(QStringLiteral(
        "INSERT /*PRG# 9086*/ INTO ORLEX_FIN.LIMITE_SOLICITACAO\n"
        "  (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO, VALOR_SOLICITADO,\n"
        "   SITUACAO, ORIGEM)\n"
        "VALUES (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :MOTIVO,\n"
        "        :VALOR_SOLICITADO, :SITUACAO, :ORIGEM)"));
    // An approved request is no longer changed nor deleted, however the write is reached.
    UPD_MainTable->ModifySQL()->SetText(QStringLiteral(
        "UPDATE /*PRG# 9086*/ ORLEX_FIN.LIMITE_SOLICITACAO\n"
        "   SET MOTIVO = :MOTIVO, VALOR_SOLICITADO = :VALOR_SOLICITADO\n"
        " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO AND SITUACAO <> 'A'"));
    // If a request was approved after the list was read, the test on SITUACAO matches no row and
    // the request stays.
    UPD_MainTable->DeleteSQL()->SetText(QStringLiteral(
        "DELETE /*PRG# 9086*/ FROM ORLEX_FIN.LIMITE_SOLICITACAO\n"
        " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO AND SITUACAO <> 'A'"));
    MainTable->AfterInsert = [this](TDataSet *d) { MainTableAfterInsert(d); };
    MainTable->AfterOpen = [this](TDataSet *d) { MainTableAfterOpen(d); };

    Q_ValidaUsuario = new TQuery(this);
    Q_ValidaUsuario->SetName(QStringLiteral("Q_ValidaUsuario"));
    Q_ValidaUsuario->SetDatabaseName(QStringLiteral("Data_Base"));
    // Gives a row only when the company has sales parameters and the user has a permission row for
    // that same company.
    Q_ValidaUsuario->SQL()->SetText(
        QStringLiteral("SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO\n"
                       "  FROM ORLEX_VEN.PARAMETROS P\n"
                       "  JOIN ORLEX_VEN.PERMISSAO_ANALISE_CREDITO AC\n"
                       "    ON AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                       " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND AC.USUARIO = :USER"));
}

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(TObject *)
{
    // The detail's FormShow and DadosCliente reach the list through this pointer, so it has to be
    // set before either runs.
    F_Solicita_Alteracao_Limite_Credito = this;
    // Although Application is passed as the owner, the list deletes the detail itself in
    // FormDestroy.
    FDetalhe = TF_Solicita_Alteracao_Limite_Credito_Detalhe::Create(Application);
    F_Solicita_Alteracao_Limite_Credito_Detalhe = FDetalhe;
    // Both ends start at today, so the period first covers the current day alone.
    edtDataInicial->SetDate(Date());
    edtDataFinal->SetDate(Date());
    // The colour handler is not among the ORLEX_HANDLERS above, so it is connected by hand.
    gridManutencaoCredito->OnGetCellColors = [this](TObject *s, int r, TColumn *c, bool sel,
                                                    TColor &fundo, TColor &texto) {
        gridManutencaoCreditoDBBandedTableView1CustomDrawCell(s, r, c, sel, fundo, texto);
    };
}

// The detail serves this list only: it goes with it.
void TF_Solicita_Alteracao_Limite_Credito::FormDestroy(TObject *Sender)
{
    TF_EntryGrid5::FormDestroy(Sender);
    // Each global is cleared only if it still points at this list or its detail, so destroying one
    // list does not cut off another created after it.
    if (F_Solicita_Alteracao_Limite_Credito_Detalhe == FDetalhe)
        F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;
    delete FDetalhe;
    FDetalhe = nullptr;
    if (F_Solicita_Alteracao_Limite_Credito == this)
        F_Solicita_Alteracao_Limite_Credito = nullptr;
}

// An open query keeps the rows it has read, so it is closed and opened again for new filter values
// to take effect.
void TF_Solicita_Alteracao_Limite_Credito::AbreLista()
{
    MainTable->Close();
    DaParametros();
    MainTable->Open();
}

// Copies the three filters from the screen into the query; it does not open it, so a change shows
// only after the next open.
void TF_Solicita_Alteracao_Limite_Credito::DaParametros()
{
    MainTable->ParamByName(QStringLiteral("codigo_cliente"))->SetAsFloat(edtCliente->Value());
    MainTable->ParamByName(QStringLiteral("DATA_INICIO"))->SetAsDateTime(edtDataInicial->Date());
    MainTable->ParamByName(QStringLiteral("DATA_FINAL"))->SetAsDateTime(edtDataFinal->Date());
}

void TF_Solicita_Alteracao_Limite_Credito::FormShow(TObject *Sender)
{
    DaParametros(); // the base's first open reads them
    TF_EntryGrid5::FormShow(Sender);
    // Reads the list again after the base's show, with the filters as they stand by then.
    AbreLista();
    VerificaPermissaoSolicitacao();
}

// Tells whether the current user may request credit in the current company, and shows the reason
// itself when not. The query is run afresh at each call, so a change of company, user or
// permission counts at once.
bool TF_Solicita_Alteracao_Limite_Credito::PermiteSolicitacao()
{
    Q_ValidaUsuario->Close();
    Q_ValidaUsuario->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(PegaEmpresa());
    Q_ValidaUsuario->ParamByName(QStringLiteral("USER"))->SetAsString(PegaUsuario());
    Q_ValidaUsuario->Open();
    // Closes the query on each way out, the early returns after a message included.
    TScopeExit fecha([this] { Q_ValidaUsuario->Close(); });
    // An empty answer is treated like a control that is turned off; it covers a company without
    // parameters and a user without a permission row.
    if (Q_ValidaUsuario->IsEmpty() ||
        Q_ValidaUsuario->FieldByName(QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO"))->AsFloat() ==
            0) {
        MessageDlg(QString::fromUtf8(
                       "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas "
                       "\"Ativar Controle de Análise de Crédito\" estiver marcado. Por favor, "
                       "verifique!"),
                   mtError, {mbOK}, 0);
        return false;
    }
    // Reached only with the control turned on, so a 0 here is about the user's own permission.
    if (Q_ValidaUsuario->FieldByName(QStringLiteral("SOLICITAR_CREDITO"))->AsFloat() == 0) {
        MessageDlg(QString::fromUtf8(
                       "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! "
                       "Por favor, verifique em Parâmetros de Vendas, abas Crédito e Cobrança, "
                       "Análise de Crédito."),
                   mtError, {mbOK}, 0);
        return false;
    }
    return true;
}

void TF_Solicita_Alteracao_Limite_Credito::VerificaPermissaoSolicitacao()
{
    // PermiteSolicitacao has already shown its message, so the list closes without another one.
    if (PermiteSolicitacao())
        return;
    // The list closes as soon as its show has finished.
    QTimer::singleShot(0, Widget(), [this] { Close(); });
}

// Reopens the list with the filters on the screen. B_NovoClick ends here too, to bring in the
// request just made.
void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(TObject *Sender)
{
    TF_EntryGrid5::B_LocalizaClick(Sender);
    AbreLista();
    // Brings the name shown into line with the code, even when the focus never left the customer
    // field.
    edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::Localiza1Click(TObject *Sender)
{
    B_LocalizaClick(Sender);
}

// Shows the name that belongs to the customer code: 0 stands for all customers, a known code gives
// the company name, and an unknown one gives a warning and resets the filter to all. It does not
// reopen the list.
void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(TObject *)
{
    if (edtCliente->Value() == 0) {
        lblCliente->SetCaption(QStringLiteral("< Todos >"));
        return;
    }
    const QVariant nome =
        PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                       QStringLiteral("CODIGO_CLIENTE"), QString(), edtCliente->Value());
    if (!nome.isNull()) {
        lblCliente->SetCaption(nome.toString());
        return;
    }
    MessageDlg(QString::fromUtf8("Cliente não Cadastrado no Sistema!"), mtWarning, {mbOK}, 0);
    // The value goes back to 0, the code for all customers, and the text is then emptied so that
    // the field looks blank.
    edtCliente->SetValue(0);
    edtCliente->SetText(QString());
    lblCliente->SetCaption(QStringLiteral("< Todos >"));
    if (edtCliente->CanFocus())
        edtCliente->SetFocus();
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        B_ClienteSolicitaLimite->Click();
}

void TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick(TObject *)
{
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QString::fromUtf8("SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL "
                          "\"Razão Social\", C.CGC \"CNPJ\" FROM ORLEX_FIN.CLIENTE C ORDER BY "
                          "C.RAZAO_SOCIAL"),
        1, 2, 3, pgWordSearch, QString());
    // A null answer means that nothing was chosen; the filter stays as it was.
    if (codigo.isNull())
        return;
    edtCliente->SetValue(codigo.toDouble());
    edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(TObject *Sender)
{
    F_Solicita_Alteracao_Limite_Credito_Detalhe->NovoRegistro(MainTable);
    // The new request appears only if its customer and date fall within the current filters.
    B_LocalizaClick(Sender);
}

// An approved request can be opened as well; the detail's FormShow then locks its fields and the
// save button.
void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(TObject *Sender)
{
    TF_EntryGrid5::B_AlteraClick(Sender);
    F_Solicita_Alteracao_Limite_Credito_Detalhe->AlteraRegistro(MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid5::B_ExcluiClick(Sender);
    // This test uses the row as last read and serves to give a message; the DELETE statement
    // repeats it in the database.
    if (!SituacaoAlteravel(MainTable->FieldByName(QStringLiteral("SITUACAO"))->AsString())) {
        MessageDlg(QString::fromUtf8("Atenção! Uma solicitação aprovada não pode ser excluída."),
                   mtWarning, {mbOK}, 0);
        return;
    }
    F_Solicita_Alteracao_Limite_Credito_Detalhe->ExcluiRegistro(MainTable, true, mrNone);
}

void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CellDblClick(
    TObject *Sender)
{
    // The double click follows the button's state, so it opens nothing that the button would not.
    if (B_Altera->Enabled())
        B_AlteraClick(Sender);
}

void TF_Solicita_Alteracao_Limite_Credito::B_PrintClick(TObject *Sender)
{
    // Set first, so that the grid is in place when the base's print runs.
    Grid = gridManutencaoCredito;
    TF_EntryGrid5::B_PrintClick(Sender);
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(TObject *Sender, TCloseAction &Action)
{
    TF_EntryGrid5::FormClose(Sender, Action);
    MainTable->Close();
}

// Fills what a new request needs and the dialog does not ask for. Runs on each insert into
// MainTable, both from the list and from DadosCliente.
void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(TDataSet *DataSet)
{
    // The number is taken as soon as the insert starts, not when the request is saved.
    DataSet->FieldByName(QStringLiteral("ID_LIMITE_SOLICITACAO"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_LIMITE_SOLICITACAO")));
    DataSet->FieldByName(QStringLiteral("DATA"))->SetAsDateTime(PegaDataServidor());
    DataSet->FieldByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
    DataSet->FieldByName(QStringLiteral("SITUACAO"))->SetAsString(QStringLiteral("P"));
    // The SELECT computes this text, so a row not yet read from the database has none. It is set
    // here because the detail's FormShow and the grid's colours go by it.
    DataSet->FieldByName(QStringLiteral("INFO_SITUACAO"))->SetAsString(QStringLiteral("Pendente"));
    // The default origin; DadosCliente replaces it with its caller's after the insert.
    DataSet->FieldByName(QStringLiteral("ORIGEM"))->SetAsString(QStringLiteral("MA"));
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen(TDataSet *DataSet)
{
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    // Done after the open, when the query's fields are there to take a format.
    for (const char *campo : {"VALOR_SOLICITADO", "VALOR_APROVADO"})
        DataSet->FieldByName(QLatin1String(campo))->SetDisplayFormat(FormatoValor);
    // The customer's columns and the texts are read, never written.
    for (const char *campo : {"TIPO_PESSOA", "CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA",
                              "INFO_SITUACAO", "ORIGEM_SOLICITACAO"})
        DataSet->FieldByName(QLatin1String(campo))->SetRequired(false);
}

// Chooses the colours of one cell: white on dark blue for the selected row, red text for a pending
// request, and the colours as passed in for the rest.
void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CustomDrawCell(
    TObject *, int RecNo, TColumn *, bool Selected, TColor &Background, TColor &TextColor)
{
    if (Selected) {
        TextColor = clWhite;
        // The bytes stand in the order blue, green, red: 6A is 106, 24 is 36 and 0A is 10.
        Background = TColor(0x6A240A); // RGB (10, 36, 106)
        return;
    }
    // Reads the row being drawn, which need not be the current record. The text compared must stay
    // equal to the one the SELECT and MainTableAfterInsert give.
    if (MainTable->RowValue(RecNo, MainTable->FieldByName(QStringLiteral("INFO_SITUACAO")))
            .toString() == u"Pendente")
        TextColor = clRed;
}

// ---- The detail -------------------------------------------------------------------------

TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(
    TComponent *owner)
    : TF_DetailGrid5(owner)
{
    // An example of the balance: a limit of 10000, a category tolerance of 5 percent, a debt of
    // 3000 and pending orders of 2000 give 10000 + 500 - 3000 - 2000 = 5500.
    Q_Situacao_Cliente = new TQuery(this);
    Q_Situacao_Cliente->SetName(QStringLiteral("Q_Situacao_Cliente"));
    Q_Situacao_Cliente->SetDatabaseName(QStringLiteral("Data_Base"));
    // The figures are read once per customer: the available balance is the credit limit and
    // the order category's tolerance less the open debt and the pending orders.
    Q_Situacao_Cliente->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG# 9087*/ X.*,\n"
        "       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG\n"
        "         - NVL(X.VALOR_DEBITO_FINANCEIRO, 0) - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0)\n"
        "         VALOR_DISPONIVEL_EXIBICAO\n"
        "  FROM (SELECT S.DESCRICAO DESCRICAO_SITUACAO, C.CGC_MATRIZ,\n"
        "               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,\n"
        "               NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM ORLEX_FIN.CLIENTE M\n"
        "                     WHERE M.CGC = C.CGC_MATRIZ), 0) VALOR_LIMITE_PEDIDO_REDE,\n"
        "               ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) "
        "VALOR_CREDITO_TOTAL,\n"
        "               NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) *\n"
        "               NVL((SELECT CP.TOLERANCIA / 100 FROM ORLEX_VEN.CATEGORIA_PEDIDO CP\n"
        "                     WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = "
        ":SEQUENCIAL_CATEGORIA_PEDIDO),\n"
        "                   0) VALOR_TOLERANCIA_CTG,\n"
        "               ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE)\n"
        "                 VALOR_DEBITO_FINANCEIRO,\n"
        "               ORLEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0)\n"
        "                 VALOR_DEBITO_PED_EXIBICAO\n"
        "          FROM ORLEX_FIN.CLIENTE C\n"
        "          LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S\n"
        "            ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
        "         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X"));
    Q_Situacao_Cliente->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))
        ->SetDataType(ftFloat);
    Q_Situacao_Cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    Q_Situacao_Cliente->AfterOpen = [this](TDataSet *d) { Q_Situacao_ClienteAfterOpen(d); };
    DS_Situacao_Cliente = new TDataSource(this);
    DS_Situacao_Cliente->SetName(QStringLiteral("DS_Situacao_Cliente"));
    DS_Situacao_Cliente->SetDataSet(Q_Situacao_Cliente);
}

// Picks the money columns by their prefix: VALOR_CREDITO_TOTAL gets the format, DESCRICAO_SITUACAO
// and CGC_MATRIZ do not. A new amount in the query needs the prefix to be formatted.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::Q_Situacao_ClienteAfterOpen(TDataSet *DataSet)
{
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        if (DataSet->Fields(i)->FieldName().startsWith(u"VALOR_"))
            DataSet->Fields(i)->SetDisplayFormat(FormatoSituacao);
}

// Prepares the dialog for the row it is given: locks what may not change, loads the customer's
// figures and sets labels, colours and focus. The locks made here last until FormClose lifts them.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(TObject *Sender)
{
    FirstTabField = DBE_Codigo;
    TF_DetailGrid5::FormShow(Sender);
    // Drops the figures of the customer shown before and lets the parameters below take new
    // values.
    Q_Situacao_Cliente->Close();
    TQuery *lista = F_Solicita_Alteracao_Limite_Credito
                        ? F_Solicita_Alteracao_Limite_Credito->MainTable
                        : nullptr;
    ConfiguraTipoPessoa(MainTable->FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString());
    // The edit state marks an existing request; a new one comes in the insert state and keeps its
    // customer field open here.
    if (lista && lista->State() == dsEdit) {
        // The focus moves away before the code field is disabled, so it does not rest on a control
        // that cannot take input.
        if (gbSituacaoCliente->CanFocus())
            gbSituacaoCliente->SetFocus();
        // The customer of an existing request is fixed: the UPDATE statement does not write
        // CODIGO_CLIENTE.
        for (TControl *c : std::initializer_list<TControl *>{DBE_Codigo, B_ProcuraCliente, B_Novo})
            c->SetEnabled(false);
        Novo1->SetEnabled(false);
        if (MainTable->FieldByName(QStringLiteral("SITUACAO"))->AsString() == u"A") {
            // An approved request cannot be changed.
            for (TControl *c :
                 std::initializer_list<TControl *>{DBE_LimiteSolicitado, DBM_Motivo, B_Grava})
                c->SetEnabled(false);
            Grava1->SetEnabled(false);
        }
    }
    // A new request may have no customer yet; its null code is passed as 0.
    const TField *codigo = MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"));
    Q_Situacao_Cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
        ->SetAsFloat(codigo->IsNull() ? 0 : codigo->AsFloat());
    // With a null category the subquery finds no tolerance and NVL makes it 0, so the balance
    // shown here is the limit less the debt and the pending orders.
    Q_Situacao_Cliente->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Clear();
    Q_Situacao_Cliente->Open();
    // A new request counts as pending too, since MainTableAfterInsert has set this text.
    const bool pendente =
        MainTable->FieldByName(QStringLiteral("INFO_SITUACAO"))->AsString() == u"Pendente";
    DBT_Situacao->Font()->SetColor(pendente ? clRed : clNavy);
    ExibeColunasRede();
    if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus())
        DBE_Codigo->SetFocus();
    // In the browse state the exit handler rereads the customer and puts the row into edit; a row
    // already in edit or insert is not touched here.
    if (MainTable->State() == dsBrowse)
        DBE_CodigoExit(DBE_Codigo);
    // Comes last, because putting the row into edit makes the controls show it again, which would
    // replace the formatted text.
    ConfiguraMascaraValorSolicitado();
}

// The network's figures show only for a customer with a CGC_MATRIZ. The open and not-empty tests
// come first, so the field is read only when there is a row.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ExibeColunasRede()
{
    const bool rede = Q_Situacao_Cliente->Active() && !Q_Situacao_Cliente->IsEmpty() &&
                      !Q_Situacao_Cliente->FieldByName(QStringLiteral("CGC_MATRIZ"))->IsNull();
    for (TDBText *t : {DBT_LimitePedidoRede, DBT_CreditoTotalRede, DBT_ToleranciaRede,
                       DBT_DebitoRede, DBT_PedidosPendentesRede, DBT_SaldoRede})
        t->SetVisible(rede);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::AjustaRotulosDocumento(const QString &documento,
                                                                          const QString &nome,
                                                                          const QString &mascara)
{
    lblDocumento->SetCaption(documento);
    lblNome->SetCaption(nome);
    MainTable->FieldByName(QStringLiteral("CGC"))->SetEditMask(mascara);
}

// Sets labels and mask for a person ("F") or a company ("J"). Any other type, such as the empty
// one of a new row, leaves them as they were. The 0 in the mask's second part keeps the
// punctuation out of the value, so eleven digits are stored and shown as 999.999.999-99.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraTipoPessoa(const QString &tipoPessoa)
{
    if (tipoPessoa == u"F")
        AjustaRotulosDocumento(QStringLiteral("CPF "), QStringLiteral("Nome "),
                               QStringLiteral("999.999.999-99;0;_"));
    else if (tipoPessoa == u"J")
        AjustaRotulosDocumento(QStringLiteral("CNPJ "), QString::fromUtf8("Razão Social "),
                               QStringLiteral("99.999.999/9999-99;0;_"));
}

// A null value leaves the field blank instead of showing 0.00.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraMascaraValorSolicitado()
{
    const TField *valor = MainTable->FieldByName(QStringLiteral("VALOR_SOLICITADO"));
    DBE_LimiteSolicitado->SetText(valor->IsNull() ? QString()
                                                  : FormatFloat(FormatoValor, valor->AsFloat()));
}

// Looks up the customer of the row's code and copies document and names into the row, so that they
// match a code just typed. These columns are for display: neither the INSERT nor the UPDATE writes
// them.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(TObject *)
{
    TQuery cliente;
    cliente.SetDatabaseName(QStringLiteral("Data_Base"));
    cliente.SQL()->SetText(
        QStringLiteral("SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA"
                       "  FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    const TField *codigo = MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"));
    cliente.ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    cliente.ParamByName(QStringLiteral("CODIGO_CLIENTE"))
        ->SetAsFloat(codigo->IsNull() ? 0 : codigo->AsFloat());
    cliente.Open();
    if (MainTable->State() == dsBrowse)
        MainTable->Edit(); // the controls show the row as it is put into edit
    // A code without a customer clears the three fields. Otherwise a field is written only when
    // its value differs.
    for (const char *campo : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"}) {
        TField *f = MainTable->FieldByName(QLatin1String(campo));
        if (cliente.IsEmpty())
            f->Clear();
        else if (f->Value() != cliente.FieldByName(QLatin1String(campo))->Value())
            f->SetValue(cliente.FieldByName(QLatin1String(campo))->Value());
    }
    ConfiguraTipoPessoa(cliente.IsEmpty()
                            ? QString()
                            : cliente.FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString());
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoKeyDown(TObject *, int &Key,
                                                                     TShiftState)
{
    // The key works only while the button does, so F3 cannot change the customer of an existing
    // request.
    if (Key == VK_F3 && B_ProcuraCliente->Enabled())
        B_ProcuraCliente->Click();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick(TObject *)
{
    if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus())
        DBE_Codigo->SetFocus();
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QString::fromUtf8("SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL "
                          "\"Razão Social\", C.CGC \"CNPJ\" FROM ORLEX_FIN.CLIENTE C ORDER BY "
                          "C.RAZAO_SOCIAL"),
        1, 2, 3, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    // A field can be set only in edit or insert, so a row that is merely being viewed is put into
    // edit first.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(codigo);
    DBE_CodigoExit(DBE_Codigo);
}

// Opens the dialog on a new request for one customer, with the origin the caller names. The list
// must exist already, as its MainTable and permission check are used. It returns nothing, so a
// refused permission and a cancelled dialog look the same to the caller.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(double ACodigoCliente,
                                                                const QString &AOrigem)
{
    // The credit right holds on every road, not only when the list is shown.
    if (!F_Solicita_Alteracao_Limite_Credito->PermiteSolicitacao())
        return;
    MainTable = F_Solicita_Alteracao_Limite_Credito->MainTable;
    MainTable->Close();
    // A list that was never shown has not run DaParametros, so parameters still null get a value
    // here before the open.
    for (const char *p : {"DATA_INICIO", "DATA_FINAL"})
        if (MainTable->ParamByName(QLatin1String(p))->IsNull())
            MainTable->ParamByName(QLatin1String(p))->SetAsDateTime(0);
    // The code is -1 and not 0, because 0 would select all customers; the dataset is opened here
    // to take an insert, not to list requests.
    if (MainTable->ParamByName(QStringLiteral("codigo_cliente"))->IsNull())
        MainTable->ParamByName(QStringLiteral("codigo_cliente"))->SetAsFloat(-1);
    MainTable->Open();
    // From the customer register the request is one piece of the register's open work: saved
    // in a savepoint of its transaction, which the register commits or rolls back.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    // Runs on each way out, an exception included: later saves commit their own transaction again
    // and an unsaved insert is dropped. It is set up right after FimEscrita changes, so that no
    // step below can leave the changed mode behind.
    TScopeExit devolve([this] {
        FimEscrita = orlex::frame::TFimEscrita::ConfirmaTransacao;
        CancelaPendente();
    });
    ExigeDireito(orlex::frame::TDireito::Inclusao);
    // The insert runs MainTableAfterInsert, which sets the origin to "MA"; customer and origin are
    // therefore assigned after it.
    MainTable->Insert();
    MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(ACodigoCliente);
    MainTable->FieldByName(QStringLiteral("ORIGEM"))->SetAsString(AOrigem);
    // Fills in the customer's document and names, as the code was not typed.
    DBE_CodigoExit(DBE_Codigo);
    // The caller has fixed the customer, so neither another customer nor a further request can be
    // chosen; FormClose enables these controls again.
    for (TControl *c : std::initializer_list<TControl *>{B_Novo, DBE_Codigo, B_ProcuraCliente})
        c->SetEnabled(false);
    Novo1->SetEnabled(false);
    // Blocks until the dialog closes; only then does the guard above run.
    ShowModal();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_GravaClick(TObject *Sender)
{
    TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    TF_DetailGrid5::FormClose(Sender, Action);
    // With caNone the dialog stays open, so its locks must stay too.
    if (Action == caNone)
        return;
    // The same dialog serves the next request, so the locks set by FormShow and DadosCliente are
    // lifted here. A control newly locked in either place has to be added to this list.
    for (TControl *c : std::initializer_list<TControl *>{DBE_Codigo, B_ProcuraCliente, B_Novo,
                                                         DBE_LimiteSolicitado, DBM_Motivo, B_Grava})
        c->SetEnabled(true);
    B_ProcuraCliente->SetVisible(true);
    Novo1->SetEnabled(true);
    Grava1->SetEnabled(true);
}

// ---- The opening other subsystems call -------------------------------------------------------

namespace orlex::partners {

// Has to run before another subsystem asks for a credit request, since it puts the function in the
// place they call.
void RegistraSolicitaLimiteCredito()
{
    SolicitaLimiteCreditoRegistrada() = [](TComponent *, double codigoCliente,
                                           const QString &origem) {
        // Creating the list also runs its FormCreate, which creates the detail used below.
        Application->CreateForm(F_Solicita_Alteracao_Limite_Credito);
        // The list belongs to this call and is deleted when it ends, and its FormDestroy takes the
        // detail with it.
        std::unique_ptr<TF_Solicita_Alteracao_Limite_Credito> lista(
            F_Solicita_Alteracao_Limite_Credito);
        // Declared after the pointer that owns the list, so it runs first: the global is null
        // before the list is destroyed.
        TScopeExit esquece([] { F_Solicita_Alteracao_Limite_Credito = nullptr; });
        F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(codigoCliente, origem);
    };
}

} // namespace orlex::partners
