// The supplier register's tabs of sub-records edited in windows of their own (part of
// TF_Entidade2_Fornecedor, U_Entidade2_Fornecedor.h): "Armazém" (the warehouses, in
// TF_Entidade2_FornecedorArmazemDetalhe), "Dados Financeiros" (the partner's bank accounts
// and PIX keys, in TF_Entidade2_Fornecedor_ContasBancarias, with their rules on post) and
// "Notificações" (the e-mails queued for the supplier, their error and their re-queue). Each
// window's save is one savepoint piece of the entity detail's open transaction.
#include "partners/U_Entidade2_Fornecedor.h"

#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/RegrasFornecedor.h"
#include "partners/U_Entidade2_FornecedorArmazemDetalhe.h"
#include "partners/U_Entidade2_Fornecedor_ContasBancarias.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <memory>

using namespace orlex::partners;

namespace fornecedor_abas {

// The columns of the account table itself, used both for the SELECT and for the three write
// statements. The joined or computed columns (NOME_BANCO, DESCRICAO_ATIVA, DESCRICAO_TIPO_CONTA,
// CODIGO_FORNECEDOR, RAZAO_FAVORECIDO) must stay out, or the INSERT and UPDATE would name columns
// that are not written to this table.
const char *const ColunasConta[] = {"ID_CONTA_CORRENTE_ENTIDADE",
                                    "CODIGO_BANCO",
                                    "ID_ENTIDADE",
                                    "CONTA",
                                    "AGENCIA",
                                    "NOME",
                                    "ATIVA",
                                    "DIGITO_CONTA",
                                    "DIGITO_AGENCIA",
                                    "TIPO_CONTA",
                                    "CNPJ_CPF_FAVORECIDO",
                                    "TIPO_PESSOA_FAVORECIDO",
                                    "ID_ENTIDADE_FAVORECIDO",
                                    "BENEFICIARIO_TERCEIRO",
                                    "TIPO_CHAVE",
                                    "CHAVE_PIX"};

// The same double use for the warehouses; RAZAO_SOCIAL comes from the join with the supplier and
// so is not listed.
const char *const ColunasArmazem[] = {"ID_ARMAZEM",
                                      "CODIGO_FORNECEDOR",
                                      "NOME",
                                      "ENDERECO",
                                      "BAIRRO",
                                      "CEP",
                                      "CIDADE",
                                      "ESTADO",
                                      "FONE",
                                      "OBSERVACAO",
                                      "CAPACIDADE_ARMAZENAMENTO",
                                      "UNIDADE_MEDIDA"};

// The insert, update and delete of a table's row by its key, over the columns.
void Atualizacoes(const QString &tabela, const char *chave, const QStringList &colunas,
                  QString &insere, QString &modifica, QString &exclui)
{
    // Builds two lists in one pass: every column gives a value parameter, but the key gives no
    // assignment, so an UPDATE never changes it. For the columns ID_ARMAZEM and NOME the values
    // are ":ID_ARMAZEM, :NOME" and the assignments just "NOME = :NOME".
    QStringList valores, atribuicoes;
    for (const QString &c : colunas) {
        valores << QLatin1Char(':') + c;
        if (c != QLatin1String(chave))
            atribuicoes << c + QStringLiteral(" = :") + c;
    }
    insere =
        QStringLiteral("INSERT /*PRG # 4371*/ INTO %1 (%2)\nVALUES (%3)")
            .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    // The row is found by the key's value from before the edit, through the OLD_ prefix: with
    // ID_ARMAZEM the text ends in "WHERE ID_ARMAZEM = :OLD_ID_ARMAZEM". Passing the strings in one
    // arg call keeps a percent sign inside one of them from being taken as a placeholder.
    modifica = QStringLiteral("UPDATE /*PRG # 4371*/ %1 SET %2\n WHERE %3 = :OLD_%3")
                   .arg(tabela, atribuicoes.join(QStringLiteral(", ")), QLatin1String(chave));
    exclui = QStringLiteral("DELETE /*PRG # 4371*/ FROM %1 WHERE %2 = :OLD_%2")
                 .arg(tabela, QLatin1String(chave));
}

QStringList Lista(const char *const *colunas, size_t n)
{
    QStringList l;
    for (size_t i = 0; i < n; ++i)
        l << QLatin1String(colunas[i]);
    return l;
}

// Shows the refusal and then leaves by the silent exception of Abort, so callers need no return
// after it. Raised from a BeforePost or BeforeDelete handler, it stops that post or delete.
[[noreturn]] void RecusaConta(const QString &mensagem, TMsgDlgType tipo = mtError)
{
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    Abort();
}

} // namespace fornecedor_abas

using namespace fornecedor_abas;

// Creates the queries, update objects and data sources of the three tabs and ties their events,
// without opening anything. AbreSubregistros, AbreContas and AbreNotificacoes set the parameters
// and open them, so this has to run first.
void TF_Entidade2_Fornecedor::CriaConsultasAbas()
{
    QString insere, modifica, exclui;
    // "Armazém"
    const QStringList armazem = Lista(ColunasArmazem, std::size(ColunasArmazem));
    QStringList selecao;
    // The alias is needed because CODIGO_FORNECEDOR exists in both joined tables and would be
    // ambiguous without it.
    for (const QString &c : armazem)
        selecao << QStringLiteral("A.") + c;
    qryArmazem =
        NovaQuery(this, "qryArmazem",
                  QStringLiteral("SELECT /*PRG # 4371*/ ") + selecao.join(QStringLiteral(", ")) +
                      QStringLiteral(", F.RAZAO_SOCIAL\n"
                                     "  FROM ORLEX_MAT.ARMAZEM A\n"
                                     "  LEFT JOIN ORLEX_MAT.FORNECEDOR F\n"
                                     "    ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR\n"
                                     " WHERE A.CODIGO_FORNECEDOR = :codigo_fornecedor\n"
                                     " ORDER BY A.NOME, A.ID_ARMAZEM"));
    qryArmazem->ParamByName(QStringLiteral("codigo_fornecedor"))->SetDataType(ftFloat);
    Atualizacoes(QStringLiteral("ORLEX_MAT.ARMAZEM"), "ID_ARMAZEM", armazem, insere, modifica,
                 exclui);
    updtArmazem = NovaAtualizacao(this, "updtArmazem", qryArmazem, insere, modifica, exclui);
    dsArmazem = NovaFonte(this, "dsArmazem", qryArmazem);
    qryArmazem->AfterInsert = [this](TDataSet *d) { qryArmazemAfterInsert(d); };
    // Applied at each opening, when the fields are there to be formatted: thousands grouped and
    // three decimals, so 1250.5 shows 1250 grouped and then 500 as its decimals.
    qryArmazem->AfterOpen = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("CAPACIDADE_ARMAZENAMENTO"))
            ->SetDisplayFormat(QStringLiteral("#,##0.000"));
    };

    // "Dados Financeiros"
    const QStringList conta = Lista(ColunasConta, std::size(ColunasConta));
    selecao.clear();
    for (const QString &c : conta)
        selecao << QStringLiteral("CCE.") + c;
    // The outer joins keep an account in the list when it has no bank (a PIX row) or no payee. A
    // TIPO_CONTA other than 1 or 2 reads as PIX, the same rule the BeforePost handler applies.
    // Active accounts come first, and within each group the highest id.
    Q_ContaCorrenteEntidade = NovaQuery(
        this, "Q_ContaCorrenteEntidade",
        QStringLiteral("SELECT /*PRG # 4371*/ ") + selecao.join(QStringLiteral(", ")) +
            QStringLiteral(
                ",\n"
                "       B.NOME NOME_BANCO,\n"
                "       CASE WHEN CCE.ATIVA = 1 THEN 'Sim' ELSE 'Não' END DESCRICAO_ATIVA,\n"
                "       CASE WHEN CCE.TIPO_CONTA = 1 THEN 'Corrente'\n"
                "            WHEN CCE.TIPO_CONTA = 2 THEN 'Poupança' ELSE 'PIX' END"
                " DESCRICAO_TIPO_CONTA,\n"
                "       FV.CODIGO_FORNECEDOR, FV.RAZAO_SOCIAL RAZAO_FAVORECIDO\n"
                "  FROM ORLEX_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
                "  LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = CCE.CODIGO_BANCO\n"
                "  LEFT JOIN ORLEX_VEN.ENTIDADE EF ON EF.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
                "  LEFT JOIN ORLEX_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = EF.ID_ENTIDADE\n"
                " WHERE CCE.ID_ENTIDADE = :ID_ENTIDADE\n"
                " ORDER BY CCE.ATIVA DESC, CCE.ID_CONTA_CORRENTE_ENTIDADE DESC"));
    Q_ContaCorrenteEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
    Atualizacoes(QStringLiteral("ORLEX_FIN.CONTA_CORRENTE_ENTIDADE"), "ID_CONTA_CORRENTE_ENTIDADE",
                 conta, insere, modifica, exclui);
    UPD_ContaCorrenteEntidade = NovaAtualizacao(this, "UPD_ContaCorrenteEntidade",
                                                Q_ContaCorrenteEntidade, insere, modifica, exclui);
    DS_ContaCorrenteEntidade = NovaFonte(this, "DS_ContaCorrenteEntidade", Q_ContaCorrenteEntidade);
    Q_ContaCorrenteEntidade->AfterInsert = [this](TDataSet *d) {
        Q_ContaCorrenteEntidadeAfterInsert(d);
    };
    Q_ContaCorrenteEntidade->BeforePost = [this](TDataSet *d) {
        Q_ContaCorrenteEntidadeBeforePost(d);
    };
    Q_ContaCorrenteEntidade->BeforeDelete = [this](TDataSet *d) {
        Q_ContaCorrenteEntidadeBeforeDelete(d);
    };

    // "Notificações": the marks of the list are never written.
    Q_Notificacoes = NovaQuery(
        this, "Q_Notificacoes",
        QStringLiteral("SELECT /*PRG # 4371*/ 0 SELECIONADO, N.ID_NOTIFICACAO, N.DATA_CRIACAO,\n"
                       "       N.REMETENTE, N.DESTINATARIO, N.ASSUNTO, N.TENTATIVA,\n"
                       "       N.NOTIFICACAO_EXPIRADA, N.MSG_ERRO, N.DATA_ENVIO,\n"
                       "       CASE WHEN N.DATA_ENVIO IS NOT NULL THEN 'Enviado'\n"
                       "            WHEN NVL(N.TENTATIVA, 0) >= 2 THEN 'Erro'\n"
                       "            ELSE 'Aguardando' END SITUACAO\n"
                       "  FROM ORLEX.NOTIFICACAO N\n"
                       " WHERE N.TABELA = 'ORLEX_MAT.FORNECEDOR' AND N.CHAVE = :CHAVE\n"
                       " ORDER BY N.DATA_CRIACAO DESC"));
    // The three statements are empty; the marks live in the dataset until
    // B_ReenviaNotificacaoClick drops them.
    UPD_Notificacoes =
        NovaAtualizacao(this, "UPD_Notificacoes", Q_Notificacoes, QString(), QString(), QString());
    DS_Notificacoes = NovaFonte(this, "DS_Notificacoes", Q_Notificacoes);
    Q_Notificacoes->AfterScroll = [this](TDataSet *d) { Q_NotificacoesAfterScroll(d); };
    // Opening is handled as well as scrolling, so the error button is also right for the first row
    // and for an empty list.
    Q_Notificacoes->AfterOpen = [this](TDataSet *d) { Q_NotificacoesAfterScroll(d); };
}

// Opens the warehouses and accounts for the current supplier and sets up the grids and their menu.
// It can run again, as B_AdicionaArmazemClick does when the supplier's code has changed: the
// handlers are simply assigned anew. The notifications are not opened here.
void TF_Entidade2_Fornecedor::AbreSubregistros()
{
    qryArmazem->Close();
    // The code is 0 while the partner has no supplier row; the first warehouse added then finds
    // the difference and reopens the list.
    qryArmazem->ParamByName(QStringLiteral("codigo_fornecedor"))->SetAsFloat(CodigoFornecedor());
    qryArmazem->Open();
    AbreContas();
    // The pop-up menu of the lists runs the buttons of the tab shown, while enabled.
    dbgArmazem->SetPopupMenu(PopupMenu2);
    dbgContaCorrente->SetPopupMenu(PopupMenu2);
    // Chooses by the page active at the moment of the click, not when the menu is set up, because
    // both grids share one menu. The index is 0 for add, 1 for modify and 2 for delete; another
    // page gives null and the menu item does nothing.
    auto botao = [this](int i) -> TSpeedButton * {
        if (PageControl1->ActivePage() == tsArmazem)
            return i == 0 ? B_AdicionaArmazem : i == 1 ? B_ModificaArmazem : B_ExcluiArmazem;
        if (PageControl1->ActivePage() == TabSheet1)
            return i == 0 ? B_AdicionaConta : i == 1 ? B_ModificaConta : B_ExcluiConta;
        return nullptr;
    };
    // The lambda is copied into each handler, so it outlives this method. Going through the button
    // keeps its enabled state as the single rule for mouse and menu.
    Adiciona1->OnClick = [botao](TObject *) {
        if (TSpeedButton *b = botao(0); b && b->Enabled())
            b->Click();
    };
    Modifica1->OnClick = [botao](TObject *) {
        if (TSpeedButton *b = botao(1); b && b->Enabled())
            b->Click();
    };
    Exclui1->OnClick = [botao](TObject *) {
        if (TSpeedButton *b = botao(2); b && b->Enabled())
            b->Click();
    };
    dbgContaCorrente->OnGetCellColors = [](TObject *, int recNo, TColumn *coluna, bool,
                                           TColor &fundo, TColor &texto) {
        TDBGrid *grade = coluna->Grid();
        // The value is read for the row being painted, not from the dataset's current record,
        // which may be another one.
        if (grade->RowValue(recNo, QStringLiteral("ATIVA")).toInt() == 1) {
            fundo = clWhite;
            texto = clBlack;
            return;
        }
        // Accounts that are not active are greyed, with their status in red.
        fundo = clBtnShadow;
        texto = coluna->FieldName() == u"DESCRICAO_ATIVA" ? clRed : clMenu;
    };
    if (TColumn *marca = dbgNotificacoes->ColumnByField(QStringLiteral("SELECIONADO"))) {
        marca->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
        marca->SetTitle(QStringLiteral(" "));
    }
    // Only the mark can be edited; the other columns show the queue as it is stored.
    for (int i = 0; i < dbgNotificacoes->ColumnCount(); ++i)
        dbgNotificacoes->Columns(i)->SetReadOnly(dbgNotificacoes->Columns(i)->FieldName() !=
                                                 u"SELECIONADO");
}

// Reopens the account list for one partner and then refreshes the buttons, which depend on whether
// it has rows.
void TF_Entidade2_Fornecedor::AbreContas()
{
    Q_ContaCorrenteEntidade->Close();
    // The supplier row's own partner is preferred; the one open in the entity detail stands in
    // while that row is missing or has no partner yet. With neither, the null value becomes 0. The
    // tests run left to right, so Campo is not read from a closed or empty query.
    const QVariant entidade =
        qryFornecedor->Active() && !qryFornecedor->IsEmpty() && !Campo("ID_ENTIDADE")->IsNull()
            ? Campo("ID_ENTIDADE")->Value()
            : DaEntidade("ID_ENTIDADE");
    Q_ContaCorrenteEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))
        ->SetAsFloat(entidade.toDouble());
    Q_ContaCorrenteEntidade->Open();
    AtualizaBotoesAbas();
}

void TF_Entidade2_Fornecedor::AbreNotificacoes()
{
    Q_Notificacoes->Close();
    // CHAVE is compared as text, so the code is written with no decimals and no exponent: the
    // default format would turn 1234567 into "1.23457e+06", which matches no key.
    Q_Notificacoes->ParamByName(QStringLiteral("CHAVE"))
        ->SetAsString(QString::number(CodigoFornecedor(), 'f', 0));
    Q_Notificacoes->Open();
}

// Must be called after anything that can change whether a list is empty. Adding needs no existing
// row, changing and deleting do, and nothing is enabled while the register is not editable.
void TF_Entidade2_Fornecedor::AtualizaBotoesAbas()
{
    // The data can be opened before the window's controls exist; there is then nothing to update.
    if (!B_AdicionaArmazem)
        return;
    const bool armazens = qryArmazem->Active() && !qryArmazem->IsEmpty();
    B_AdicionaArmazem->SetEnabled(FEditavel);
    B_ModificaArmazem->SetEnabled(FEditavel && armazens);
    B_ExcluiArmazem->SetEnabled(FEditavel && armazens);
    const bool contas = Q_ContaCorrenteEntidade->Active() && !Q_ContaCorrenteEntidade->IsEmpty();
    const bool pode = FEditavel && PermiteAlterarContaBancaria();
    B_AdicionaConta->SetEnabled(pode);
    // Changing an account asks for a row but not for the right, so the button alone does not
    // protect the data: the BeforePost handler refuses the save of a user without it. Adding and
    // deleting are already closed here.
    B_ModificaConta->SetEnabled(FEditavel && contas);
    B_ExcluiConta->SetEnabled(pode && contas);
}

// ---- "Armazém" -------------------------------------------------------------------------

void TF_Entidade2_Fornecedor::qryArmazemAfterInsert(TDataSet *DataSet)
{
    // The key is taken from the sequence as soon as the row is inserted, so it is known before the
    // post.
    DataSet->FieldByName(QStringLiteral("ID_ARMAZEM"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_MAT.SQ_ID_ARMAZEM")));
    DataSet->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(CodigoFornecedor());
    // Copied for display, since the join that normally supplies the name has not been run for a
    // new row.
    DataSet->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->SetValue(Campo("RAZAO_SOCIAL")->Value());
}

namespace fornecedor_abas {

// A sub-record window of the register: made owned by it, saving as a piece of the open work,
// released after its operation.
template <class Janela> std::unique_ptr<Janela> NovaJanela(TComponent *dono, Janela *&global)
{
    // The global is set by the callback during creation, so code that reaches the window through
    // it, such as the account's BeforePost, finds it while the window is open. The unique_ptr
    // destroys the window even when an Abort leaves the click handler.
    std::unique_ptr<Janela> janela(
        orlex::ui::TFormFactory::Create<Janela>(dono, [&global](Janela *j) { global = j; }));
    janela->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    return janela;
}

} // namespace fornecedor_abas

using namespace fornecedor_abas;

void TF_Entidade2_Fornecedor::B_AdicionaArmazemClick(TObject *)
{
    // The button is tested before GaranteFornecedor, because that call may store the supplier and
    // must not do so for an action that is not allowed. A warehouse needs the supplier's code, so
    // the supplier has to be stored first.
    if (!B_AdicionaArmazem->Enabled() || !GaranteFornecedor())
        return;
    // If the supplier was only now stored, the list is still open for the old code, for example 0
    // against a new 57. It is reopened so that the new row joins the list it belongs to.
    if (qryArmazem->ParamByName(QStringLiteral("codigo_fornecedor"))->AsFloat() !=
        CodigoFornecedor())
        AbreSubregistros();
    auto janela = NovaJanela(this, F_Entidade2_FornecedorArmazemDetalhe);
    janela->NovoRegistro(qryArmazem);
    // The window is released before the buttons are computed again; a first warehouse enables
    // modify and delete.
    janela.reset();
    AtualizaBotoesAbas();
}

void TF_Entidade2_Fornecedor::B_ModificaArmazemClick(TObject *)
{
    if (!B_ModificaArmazem->Enabled() || qryArmazem->IsEmpty() || !GaranteFornecedor())
        return;
    auto janela = NovaJanela(this, F_Entidade2_FornecedorArmazemDetalhe);
    // No button refresh follows, since changing a row cannot make the list empty or fill it.
    janela->AlteraRegistro(qryArmazem);
}

void TF_Entidade2_Fornecedor::B_ExcluiArmazemClick(TObject *)
{
    if (!B_ExcluiArmazem->Enabled() || qryArmazem->IsEmpty() || !GaranteFornecedor())
        return;
    auto janela = NovaJanela(this, F_Entidade2_FornecedorArmazemDetalhe);
    janela->ExcluiRegistro(qryArmazem);
    janela.reset();
    // Deleting the last warehouse has to disable modify and delete.
    AtualizaBotoesAbas();
}

// ---- "Dados Financeiros" ---------------------------------------------------------------

void TF_Entidade2_Fornecedor::Q_ContaCorrenteEntidadeAfterInsert(TDataSet *DataSet)
{
    // Starts a new account as the supplier's own: active, a current account (TIPO_CONTA 1), with
    // the partner as the favoured party and BENEFICIARIO_TERCEIRO at 0. The values come from the
    // supplier row and the entity detail, so both must be open. ID_ENTIDADE_FAVORECIDO stays null,
    // which lets the duplicate-payee check pass.
    auto campo = [DataSet](const char *c) { return DataSet->FieldByName(QLatin1String(c)); };
    campo("ID_CONTA_CORRENTE_ENTIDADE")
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CONTA_CORRENTE_ENTIDADE")));
    campo("ID_ENTIDADE")->SetValue(Campo("ID_ENTIDADE")->Value());
    campo("NOME")->SetValue(Campo("RAZAO_SOCIAL")->Value());
    campo("ATIVA")->SetAsInteger(1);
    campo("TIPO_CONTA")->SetAsInteger(1);
    campo("CNPJ_CPF_FAVORECIDO")->SetValue(DaEntidade("CPF_CNPJ"));
    campo("TIPO_PESSOA_FAVORECIDO")->SetValue(DaEntidade("TIPO_ENTIDADE"));
    campo("BENEFICIARIO_TERCEIRO")->SetAsInteger(0);
}

namespace fornecedor_abas {

[[noreturn]] void RecusaSemPermissaoConta()
{
    RecusaConta(QStringLiteral("Atenção! Usuário sem permissão para alterar as contas bancárias e "
                               "chaves Pix do fornecedor! Verificar com o Administrador do Sistema "
                               "as permissões no cadastro de Funcionário!"));
}

} // namespace fornecedor_abas

using namespace fornecedor_abas;

// Runs its steps in order and stops at the first refusal, whose Abort prevents the post. The right
// comes first, so a user without it learns nothing about the other rules; the bank fields are
// cleared only after the payment data has been accepted.
void TF_Entidade2_Fornecedor::Q_ContaCorrenteEntidadeBeforePost(TDataSet *DataSet)
{
    // Every account written needs the right: the accounts direct the payments.
    if (!PermiteAlterarContaBancaria())
        RecusaSemPermissaoConta();
    auto campo = [DataSet](const char *c) { return DataSet->FieldByName(QLatin1String(c)); };
    // 1.
    campo("DESCRICAO_ATIVA")
        ->SetAsString(campo("ATIVA")->AsInteger() == 1 ? QStringLiteral("Sim")
                                                       : QStringLiteral("Não"));
    const int tipo = campo("TIPO_CONTA")->AsInteger();
    campo("DESCRICAO_TIPO_CONTA")
        ->SetAsString(tipo == 1   ? QStringLiteral("Corrente")
                      : tipo == 2 ? QStringLiteral("Poupança")
                                  : QStringLiteral("PIX"));
    // 2. and 3.
    TDadosPagamento dados;
    dados.Banco = campo("CODIGO_BANCO")->AsString();
    dados.Agencia = campo("AGENCIA")->AsString();
    dados.Conta = campo("CONTA")->AsString();
    dados.DigitoConta = campo("DIGITO_CONTA")->AsString();
    dados.TipoChave = campo("TIPO_CHAVE")->AsString();
    dados.ChavePix = campo("CHAVE_PIX")->AsString();
    // The rules themselves are in VerificaPagamentoConta; this handler only gathers the fields and
    // acts on the answer.
    const TRecusaPagamento recusa = VerificaPagamentoConta(tipo, dados);
    if (recusa.Recusada()) {
        // The global is null when the row is posted without its window, and then only the message
        // is shown. The focus is moved first, because RecusaConta does not return.
        if (F_Entidade2_Fornecedor_ContasBancarias)
            Foca(F_Entidade2_Fornecedor_ContasBancarias->Controle(recusa.Campo));
        RecusaConta(recusa.Mensagem);
    }
    // A PIX account paid by its key keeps no bank data, so values left from an earlier account
    // type are not stored. Only the key type ChaveDadosBancarios, which needs the bank fields,
    // leaves them in place.
    if (tipo == 3 && dados.TipoChave != ChaveDadosBancarios)
        for (const char *c :
             {"CODIGO_BANCO", "NOME_BANCO", "AGENCIA", "DIGITO_AGENCIA", "DIGITO_CONTA", "CONTA"})
            campo(c)->Clear();
    // 4. One row per payee of the partner.
    TField *favorecido = campo("ID_ENTIDADE_FAVORECIDO");
    // An edit that leaves the payee alone is not checked again, so changing the agency of a stored
    // account runs no query. A new row always counts as changed.
    const bool mudou =
        DataSet->State() == dsInsert || favorecido->OldValue().toString() != favorecido->AsString();
    // A null result means that no other account of this partner has the payee. The row's own id is
    // excluded so it cannot collide with itself: if account 8 is changed from payee 15 to 20, only
    // another account with 20 refuses it. Rows without a payee are skipped.
    if (mudou && !favorecido->IsNull() &&
        !ValorDaConsulta(QStringLiteral("SELECT 1 FROM ORLEX_FIN.CONTA_CORRENTE_ENTIDADE"
                                        " WHERE ID_ENTIDADE = :E AND ID_ENTIDADE_FAVORECIDO = :F"
                                        "   AND ID_CONTA_CORRENTE_ENTIDADE <> :ID"),
                         {{QStringLiteral("E"), campo("ID_ENTIDADE")->AsFloat()},
                          {QStringLiteral("F"), favorecido->AsFloat()},
                          {QStringLiteral("ID"), campo("ID_CONTA_CORRENTE_ENTIDADE")->AsFloat()}})
             .isNull())
        RecusaConta(QStringLiteral("Atenção! Favorecido já cadastrado para essa Entidade."),
                    mtWarning);
    // 5.
    if (campo("BENEFICIARIO_TERCEIRO")->AsInteger() == 1 &&
        campo("CODIGO_FORNECEDOR")->AsFloat() == 0)
        RecusaConta(QStringLiteral("Atenção! É Necessário informar o Favorecido!"), mtWarning);
}

// Guards the delete itself, so the right holds even where the delete does not start from the
// button.
void TF_Entidade2_Fornecedor::Q_ContaCorrenteEntidadeBeforeDelete(TDataSet *)
{
    if (!PermiteAlterarContaBancaria())
        RecusaSemPermissaoConta();
}

void TF_Entidade2_Fornecedor::B_AdicionaContaClick(TObject *)
{
    if (!B_AdicionaConta->Enabled() || !GaranteFornecedor())
        return;
    // The accounts are listed by partner, not by supplier code, so this compares partners. The new
    // row takes ID_ENTIDADE from the supplier row, and the list must be open for that same one.
    if (Q_ContaCorrenteEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->AsFloat() !=
        Campo("ID_ENTIDADE")->AsFloat())
        AbreContas();
    auto janela = NovaJanela(this, F_Entidade2_Fornecedor_ContasBancarias);
    janela->NovoRegistro(Q_ContaCorrenteEntidade);
    janela.reset();
    AtualizaBotoesAbas();
}

void TF_Entidade2_Fornecedor::B_ModificaContaClick(TObject *)
{
    if (!B_ModificaConta->Enabled() || Q_ContaCorrenteEntidade->IsEmpty() || !GaranteFornecedor())
        return;
    auto janela = NovaJanela(this, F_Entidade2_Fornecedor_ContasBancarias);
    janela->AlteraRegistro(Q_ContaCorrenteEntidade);
}

void TF_Entidade2_Fornecedor::B_ExcluiContaClick(TObject *)
{
    if (!B_ExcluiConta->Enabled() || Q_ContaCorrenteEntidade->IsEmpty() || !GaranteFornecedor())
        return;
    auto janela = NovaJanela(this, F_Entidade2_Fornecedor_ContasBancarias);
    janela->ExcluiRegistro(Q_ContaCorrenteEntidade, true, 0);
    janela.reset();
    // The list may now be empty, which disables modify and delete.
    AtualizaBotoesAbas();
}

// ---- "Notificações" --------------------------------------------------------------------

void TF_Entidade2_Fornecedor::Q_NotificacoesAfterScroll(TDataSet *DataSet)
{
    if (!B_ErroNotificacao)
        return;
    // The empty test comes first, so no field is read when there is no row.
    B_ErroNotificacao->SetEnabled(!DataSet->IsEmpty() &&
                                  DataSet->FieldByName(QStringLiteral("SITUACAO"))->AsString() ==
                                      u"Erro");
}

void TF_Entidade2_Fornecedor::B_ErroNotificacaoClick(TObject *)
{
    if (Q_Notificacoes->IsEmpty())
        return;
    const QString erro = Q_Notificacoes->FieldByName(QStringLiteral("MSG_ERRO"))->AsString();
    MessageDlg(erro.isEmpty() ? QStringLiteral("Mensagem de erro não disponível") : erro,
               mtInformation, {mbOK}, 0);
}

// The marked notifications not yet sent go back into the queue, all of them or none.
void TF_Entidade2_Fornecedor::B_ReenviaNotificacaoClick(TObject *)
{
    // Posts a mark still being edited, so the last box ticked is counted with the others.
    if (Q_Notificacoes->State() == dsEdit)
        Q_Notificacoes->Post();
    int marcadas = 0;
    {
        // The guard spans the whole loop: Keep is reached only after the last update, and an
        // exception before it leaves the block without keeping the savepoint's work.
        TSavepointGuard trabalho(Q_Notificacoes->Database(), QStringLiteral("orlex_notificacao"));
        for (Q_Notificacoes->First(); !Q_Notificacoes->Eof(); Q_Notificacoes->Next()) {
            if (Q_Notificacoes->FieldByName(QStringLiteral("SELECIONADO"))->AsInteger() != 1)
                continue;
            // Counted before the send date is tested, so the message below appears only if nothing
            // was marked. With three marked and one already sent, the count is 3 and two rows are
            // updated; if all were sent, nothing is updated and no message is shown.
            ++marcadas;
            if (!Q_Notificacoes->FieldByName(QStringLiteral("DATA_ENVIO"))->IsNull())
                continue;
            // With the attempts back at 0 and no send date, the row reads "Aguardando" again when
            // the list is reloaded.
            ExecutaComando(
                QStringLiteral("UPDATE /*PRG # 4371*/ ORLEX.NOTIFICACAO"
                               "   SET TENTATIVA = 0, NOTIFICACAO_EXPIRADA = 0"
                               " WHERE ID_NOTIFICACAO = :ID"),
                {{QStringLiteral("ID"),
                  Q_Notificacoes->FieldByName(QStringLiteral("ID_NOTIFICACAO"))->AsFloat()}});
        }
        trabalho.Keep();
    }
    if (marcadas == 0) {
        MessageDlg(QStringLiteral("É necessário marcar ao menos uma notificação. Por favor "
                                  "verifique!"),
                   mtInformation, {mbOK}, 0);
        return;
    }
    // The pending marks are dropped before the list is closed and reopened; the new SELECT brings
    // each row back unmarked and with its new status.
    Q_Notificacoes->CancelUpdates();
    AbreNotificacoes();
}
