/*
 * Runs the modal dialog that closes a settlement paid with cheques. Completa takes the caller's
 * context, opens the cheque list above a fresh sequence number and keeps one cheque entry form
 * alive while the dialog is shown. Title changes go through the context's EditaLinha and cheque
 * changes through the entry form, and both sides refresh their totals and the one-cheque rule
 * afterwards. B_OKClick compares the two totals and, for a new settlement, has GravaLinhas write
 * the lines and links. Contexto is shared with the cheque list and the entry form, so it must be
 * filled before either is used.
 */
#include "receivables/U_Recebimento_Titulo_Cheque.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/ListaChequeRecebimento.h"
#include "receivables/RecebimentoTitulo.h"
#include "receivables/U_Recebimento_Titulo_Cheque_Detalhe.h"

#include <memory>

ORLEX_HANDLERS(TF_Recebimento_Titulo_Cheque, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormKeyDown),
               ORLEX_HANDLER(Edit3Exit), ORLEX_HANDLER(Edit3KeyDown), ORLEX_HANDLER(b_contaClick),
               ORLEX_HANDLER(B_ModificaTituloClick), ORLEX_HANDLER(B_ExcluiTituloClick),
               ORLEX_HANDLER(B_AdicionaClick), ORLEX_HANDLER(B_ModificaChequeClick),
               ORLEX_HANDLER(B_ExcluiChequeClick), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick))

using orlex::frame::NovaConsulta;
using namespace orlex::receivables;

namespace {

void FocaRecebimento(TWinControl *controle)
{
    // SetFocus raises on a control that is disabled, hidden or not yet on a visible window.
    // ContaValida can get here from FormShow, so the request is dropped in those cases.
    if (controle->Enabled() && controle->Visible() && controle->CanFocus())
        controle->SetFocus();
}

// The active accounts with their agency and bank that the type may move; with the local
// company in use, only those of the settlement's company or of a company it is a branch of.
QStringList SqlContas(bool empresaLocal)
{
    // The statement must end inside its WHERE clause, because ContaValida and b_contaClick each
    // append an AND of their own. Sharing it means the search offers the same accounts the
    // validation accepts. "Conta" has to stay the first column: b_contaClick asks for the result
    // by position.
    QStringList sql{
        QStringLiteral("SELECT CC.NUMERO_CONTA \"Conta\", CC.NOME \"Nome\","
                       " AG.CODIGO_AGENCIA \"Agência\", B.CODIGO_BANCO \"Banco\","),
        QStringLiteral("       CC.SEQUENCIAL_CONTA_CORRENTE, AG.NOME NOME_AGENCIA,"
                       " B.NOME NOME_BANCO"),
        QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE CC"),
        QStringLiteral(
            "  JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = AG.CODIGO_BANCO"),
        QStringLiteral(" WHERE CC.ATIVA = 1"),
        QStringLiteral("   AND ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:TIPO_BAIXA,"
                       " CC.SEQUENCIAL_CONTA_CORRENTE) = 1")};
    // With :EMPRESA = 12 and a FILIAL row pairing CODIGO_EMPRESA 5 with CODIGO_EMPRESA_FILIAL 12,
    // the accounts of companies 12 and 5 qualify. The :EMPRESA parameter exists just in this
    // variant, so the callers bind it under the same condition.
    if (empresaLocal)
        sql << QStringLiteral("   AND (CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN"
                              " (SELECT F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F"
                              " WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))");
    return sql;
}

// Formatting to two decimals absorbs binary rounding noise: a sum of 0.30000000000000004 and a
// stored 0.3 both read "0.30" and compare equal.
QString TextoCentavos(double valor)
{
    return FormatFloat(QStringLiteral(",##0.00"), valor);
}

} // namespace

TF_Recebimento_Titulo_Cheque::TF_Recebimento_Titulo_Cheque(TComponent *owner) : TFilter(owner)
{
    DS_Titulos = new TDataSource(this);
    DS_Titulos->SetName(QStringLiteral("DS_Titulos"));
    // The sum comes from the work table and not from the rows held in memory, so a changed line
    // shows in it once it has been written there and AbreTotal has reopened the query.
    Q_Total = NovaConsulta(this, QStringLiteral("Q_Total"),
                           {QStringLiteral("SELECT SUM(VALOR_LIQUIDO) VALOR_LIQUIDO"),
                            QStringLiteral("  FROM ORLEX_FIN.WORK_RECEBIMENTO")});
    Cheques = new TListaChequeRecebimento(this);
    DS_Cheques = new TDataSource(this);
    DS_Cheques->SetName(QStringLiteral("DS_Cheques"));
    DS_Cheques->SetDataSet(Cheques->Q_Cheque_Pre);
    // These callbacks read Contexto when they are called, not now, so they can be installed before
    // Completa fills it. For the company, a Devolucao with EmpresaTitulo 7 and Empresa 3 gives 7;
    // with EmpresaTitulo 0, or without Devolucao, it gives 3.
    Cheques->EmpresaLocal = [this] {
        return Contexto.Devolucao && Contexto.EmpresaTitulo != 0 ? Contexto.EmpresaTitulo
                                                                 : Contexto.Empresa;
    };
    Cheques->DataBase = [this] { return Contexto.DataBase; };
    Cheques->Representante = [this] {
        return Contexto.Trabalho->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->AsVariant();
    };
    Cheques->NumeroConta = [this] { return QVariant(Edit3->Text().trimmed()); };
    Cheques->FocaConta = [this] { FocaRecebimento(Edit3); };
}

bool TF_Recebimento_Titulo_Cheque::Completa(const ContextoBaixa &contexto)
{
    Contexto = contexto;
    DS_Titulos->SetDataSet(Contexto.Trabalho);
    // FindField answers null for a column the work query does not carry, so the display format is
    // applied to those present and the others are passed over.
    for (const char *campo : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMOS", "DESCONTOS"})
        if (TField *f = Contexto.Trabalho->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    // The cheques entered from now on: those above the marker.
    Cheques->Abre(Contexto.DataBase, PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CHEQUE_PRE")));
    // One entry form serves every add, change and delete of this run. Tela must be set before it
    // is first shown, since its FormShow reads the context, the operation and the cheque list
    // through that pointer. The dialog also owns the form, so it is still freed if ShowModal
    // raises.
    F_Recebimento_Titulo_Cheque_Detalhe = TF_Recebimento_Titulo_Cheque_Detalhe::Create(this);
    F_Recebimento_Titulo_Cheque_Detalhe->Tela = this;
    // mrOk is set in B_OKClick alone, after the totals matched and the lines were written; another
    // way of closing answers false.
    const bool completou = ShowModal() == mrOk;
    delete F_Recebimento_Titulo_Cheque_Detalhe;
    F_Recebimento_Titulo_Cheque_Detalhe = nullptr;
    return completou;
}

void TF_Recebimento_Titulo_Cheque::FormShow(TObject *)
{
    // Outside "N" the set of titles and cheques is fixed: rows can be corrected but not added or
    // removed, and B_OKClick skips writing the lines.
    const bool novo = operacao_cheque == u"N";
    for (TControl *c :
         {static_cast<TControl *>(B_Adiciona), static_cast<TControl *>(B_ExcluiTitulo),
          static_cast<TControl *>(B_ExcluiCheque)})
        c->SetEnabled(novo);
    // The popup items repeat the buttons and have to be switched along with them, or the menu
    // would still offer a disabled action.
    for (TMenuItem *m : {AdicionaCheque1, ExcluiTitulo1, ExcluiCheque1})
        m->SetEnabled(novo);
    AbreTotal();
    Valor_Total_Cheque();
    // The left join keeps the settlement type's row even when it has no account, so
    // PERMITE_ALTERAR_CONTA is still read and the number just comes back empty.
    std::unique_ptr<TQuery> tipo = NovaConsulta(
        {QStringLiteral("SELECT CC.NUMERO_CONTA, TB.PERMITE_ALTERAR_CONTA"),
         QStringLiteral("  FROM ORLEX_FIN.TIPO_BAIXA TB"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC"
                        " ON CC.SEQUENCIAL_CONTA_CORRENTE = TB.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral(" WHERE TB.CODIGO_TIPO_BAIXA = :TIPO_BAIXA")});
    tipo->ParamByName(QStringLiteral("TIPO_BAIXA"))->SetAsInteger(Contexto.TipoBaixa);
    tipo->Open();
    Edit3->SetText(tipo->IsEmpty() ? QString()
                                   : tipo->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString());
    // A type without a valid account leaves the account empty of names, to be chosen.
    ContaValida(false);
    // An unknown settlement type counts as not allowed to change the account. The edit and its
    // search button are locked together, because F3 and the button would otherwise get around a
    // read-only edit.
    const bool altera =
        !tipo->IsEmpty() &&
        tipo->FieldByName(QStringLiteral("PERMITE_ALTERAR_CONTA"))->AsInteger() != 0;
    Edit3->SetReadOnly(!altera);
    Edit3->SetColor(altera ? clWhite : clBtnFace);
    b_conta->SetEnabled(altera);
    // Runs last because the loop above enabled the add button by operation alone; the one-cheque
    // rule may have to take that back.
    RegraUmCheque();
}

void TF_Recebimento_Titulo_Cheque::FormKeyDown(TObject *, int &Key, TShiftState)
{
    // Zeroing Key consumes F4. The shift state is not looked at, so Alt+F4 is swallowed too when
    // the key arrives here.
    if (Key == VK_F4)
        Key = 0;
}

// ---- The account of the settlement --------------------------------------------------------

bool TF_Recebimento_Titulo_Cheque::ContaValida(bool avisa)
{
    const bool empresaLocal =
        PegaConfiguracao(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toDouble() == 1;
    QStringList sql = SqlContas(empresaLocal);
    sql << QStringLiteral("   AND CC.NUMERO_CONTA = :NUMERO_CONTA");
    std::unique_ptr<TQuery> q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("TIPO_BAIXA"))->SetAsInteger(Contexto.TipoBaixa);
    if (empresaLocal)
        q->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Contexto.Empresa);
    // Text that is not a number is bound as Null. In SQL a comparison with Null is never true, so
    // such input finds no row and takes the same path as an unknown account.
    bool numero = false;
    const double conta = Edit3->Text().trimmed().toDouble(&numero);
    q->ParamByName(QStringLiteral("NUMERO_CONTA"))->SetValue(numero ? QVariant(conta) : QVariant());
    q->Open();
    if (q->IsEmpty()) {
        // The old account's key and names are cleared before the message, so a rejected number is
        // never shown beside the bank and agency of the previous one.
        SequencialConta = QVariant();
        for (TLabel *l : {L_NomeConta, L_Banco, L_Agencia})
            l->SetCaption(QString());
        if (avisa)
            MessageDlg(QStringLiteral("Número de Conta Corrente Inválido !"), mtError, {mbOK}, 0);
        FocaRecebimento(Edit3);
        return false;
    }
    // The column alias "Agência" has an accented letter, so the name is converted from UTF-8; read
    // as Latin-1 it would not match the field.
    auto texto = [&q](const char *nome) {
        return q->FieldByName(QString::fromUtf8(nome))->AsString();
    };
    SequencialConta = q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsVariant();
    L_NomeConta->SetCaption(texto("Nome"));
    L_Banco->SetCaption(QStringLiteral("Banco: ") + texto("Banco") + QStringLiteral(" - ") +
                        texto("NOME_BANCO"));
    L_Agencia->SetCaption(QStringLiteral("Agência: ") + texto("Agência") + QStringLiteral(" - ") +
                          texto("NOME_AGENCIA"));
    return true;
}

// Abort raises the silent exception, which ends the action under way without a second message.
// b_contaClick calls this method directly and is stopped in the same way.
void TF_Recebimento_Titulo_Cheque::Edit3Exit(TObject *)
{
    if (!ContaValida(true))
        Abort();
}

void TF_Recebimento_Titulo_Cheque::Edit3KeyDown(TObject *, int &Key, TShiftState)
{
    // The button's state carries the permission set in FormShow, so F3 opens nothing when the type
    // fixes the account.
    if (Key == VK_F3 && b_conta->Enabled())
        b_contaClick(b_conta);
}

void TF_Recebimento_Titulo_Cheque::b_contaClick(TObject *)
{
    const bool empresaLocal =
        PegaConfiguracao(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toDouble() == 1;
    QStringList sql = SqlContas(empresaLocal);
    sql << QStringLiteral("   AND UPPER(CC.NOME) LIKE :WordSearch")
        << QStringLiteral(" ORDER BY CC.NOME");
    // The query belongs to the shared search form and may still hold another screen's statement.
    // It is closed before its text is replaced, and the parameters are bound afterwards because
    // they come from the new text.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(sql.join(u'\n'));
    q->ParamByName(QStringLiteral("TIPO_BAIXA"))->SetAsInteger(Contexto.TipoBaixa);
    if (empresaLocal)
        q->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Contexto.Empresa);
    // Columns count from 1 here, so this returns "Conta", the account number, and not the
    // sequential key.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant conta = F_PesquisaGlobal->Open();
    if (conta.isNull())
        return;
    // Setting the text from code does not fire the exit event, so it is called by hand to validate
    // the number and fill the bank and agency labels.
    Edit3->SetText(conta.toString());
    Edit3Exit(Edit3);
}

// ---- Title lines ---------------------------------------------------------------------------

void TF_Recebimento_Titulo_Cheque::AbreTotal()
{
    // Closing first is what makes the statement run again; opening a query that is already open
    // would keep the old sum.
    Q_Total->Close();
    Q_Total->Open();
    lbTotalTitulo->SetCaption(FormatFloat(
        QStringLiteral(",0.00"), Q_Total->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat()));
}

void TF_Recebimento_Titulo_Cheque::B_ModificaTituloClick(TObject *)
{
    // EditaLinha is a callback supplied by the caller and may be empty, in which case title lines
    // cannot be edited from this dialog.
    if (Contexto.Trabalho->IsEmpty() || !Contexto.EditaLinha)
        return;
    OpcoesDetalheLinha opcoes;
    opcoes.Devolucao = Contexto.Devolucao;
    opcoes.Empresa = Contexto.Empresa;
    Contexto.EditaLinha(this, DS_Titulos, AcaoDetalheLinha::Altera, opcoes);
    AbreTotal();
}

void TF_Recebimento_Titulo_Cheque::B_ExcluiTituloClick(TObject *)
{
    // The menu item and the button can share this handler, so the button's state is tested again
    // here.
    if (!B_ExcluiTitulo->Enabled() || Contexto.Trabalho->IsEmpty() || !Contexto.EditaLinha)
        return;
    OpcoesDetalheLinha opcoes;
    opcoes.Devolucao = Contexto.Devolucao;
    opcoes.Empresa = Contexto.Empresa;
    Contexto.EditaLinha(this, DS_Titulos, AcaoDetalheLinha::Exclui, opcoes);
    AbreTotal();
    // Deleting a title can bring the settlement down to one row, which lifts the one-cheque limit.
    RegraUmCheque();
}

// ---- Cheques -------------------------------------------------------------------------------

// Several titles take exactly one cheque; a single title may take several.
void TF_Recebimento_Titulo_Cheque::RegraUmCheque()
{
    // With 3 titles and 1 cheque adding is off; with 3 titles and no cheque, or 1 title and 4
    // cheques, it stays on. The result changes with either list, so this must run again after a
    // title is deleted or a cheque is added or deleted.
    const bool um = Contexto.Trabalho->RecordCount() > 1 && !Cheques->Q_Cheque_Pre->IsEmpty();
    B_Adiciona->SetEnabled(!um && operacao_cheque == u"N");
    AdicionaCheque1->SetEnabled(B_Adiciona->Enabled());
}

void TF_Recebimento_Titulo_Cheque::Valor_Total_Cheque()
{
    lbTotalCheque->SetCaption(FormatFloat(QStringLiteral(",0.00"), Cheques->Total()));
}

void TF_Recebimento_Titulo_Cheque::B_AdicionaClick(TObject *)
{
    if (!B_Adiciona->Enabled())
        return;
    // Set before the entry form opens: its FormShow fills in customer, revenue item and value only
    // when it finds "N" here. mostra_valor is true just for the first cheque, so a second one does
    // not propose the full total again.
    operacao = QStringLiteral("N");
    F_Recebimento_Titulo_Cheque_Detalhe->mostra_valor = Cheques->Q_Cheque_Pre->IsEmpty();
    // The entry can leave by an exception after cheques were already saved in the same visit. The
    // button and total are brought up to date on that path too, then the exception goes on.
    try {
        F_Recebimento_Titulo_Cheque_Detalhe->NovoRegistro(Cheques->Q_Cheque_Pre);
    } catch (...) {
        RegraUmCheque();
        Valor_Total_Cheque();
        throw;
    }
    RegraUmCheque();
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::B_ModificaChequeClick(TObject *)
{
    if (Cheques->Q_Cheque_Pre->IsEmpty())
        return;
    // "A" keeps the entry form from overwriting the saved customer and revenue item with those of
    // the current work row.
    operacao = QStringLiteral("A");
    F_Recebimento_Titulo_Cheque_Detalhe->B_Novo->SetEnabled(operacao_cheque == u"N");
    F_Recebimento_Titulo_Cheque_Detalhe->AlteraRegistro(Cheques->Q_Cheque_Pre);
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::B_ExcluiChequeClick(TObject *)
{
    if (!B_ExcluiCheque->Enabled() || Cheques->Q_Cheque_Pre->IsEmpty())
        return;
    F_Recebimento_Titulo_Cheque_Detalhe->ExcluiRegistro(Cheques->Q_Cheque_Pre);
    // Removing the last cheque of a settlement with several titles makes adding possible again.
    RegraUmCheque();
    Valor_Total_Cheque();
}

// ---- OK and Cancel -------------------------------------------------------------------------

void TF_Recebimento_Titulo_Cheque::B_OKClick(TObject *)
{
    // The total is added up from the rows by number, 1 to RecordCount, which leaves the grid's
    // current row where it is.
    TQuery *trabalho = Contexto.Trabalho;
    double titulos = 0;
    const TField *liquido = trabalho->FieldByName(QStringLiteral("VALOR_LIQUIDO"));
    for (int i = 1; i <= trabalho->RecordCount(); ++i)
        titulos += trabalho->RowFloat(i, liquido);
    // Compared as the user reads them: two decimals each.
    if (TextoCentavos(titulos) != TextoCentavos(Cheques->Total())) {
        MessageDlg(QStringLiteral("Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser"
                                  " diferentes !\nProcessamento Cancelado."),
                   mtWarning, {mbOK}, 0);
        // The modal result is still unset, so the dialog stays open with its data and the user can
        // correct either side.
        Abort();
    }
    if (operacao_cheque == u"N")
        GravaLinhas();
    // Reached only when GravaLinhas returned normally; an exception from it leaves the dialog
    // open.
    SetModalResult(mrOk);
}

// One cheque line per work row and its links to every cheque, as one piece of the
// settlement's transaction: a failed insert undoes the lines and links written so far and
// goes on to the error window; the cheques saved stay.
void TF_Recebimento_Titulo_Cheque::GravaLinhas()
{
    TQuery *trabalho = Contexto.Trabalho;
    TQuery *cheques = Cheques->Q_Cheque_Pre;
    // The guard undoes the work back to the savepoint unless Keep is reached, so leaving early by
    // an exception needs no handling of its own.
    TSavepointGuard pedaco(trabalho->Database(), QStringLiteral("BAIXA_CHEQUE_LINHAS"));
    std::unique_ptr<TQuery> linha = NovaConsulta(
        {QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"),
         QStringLiteral("  (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER,"
                        " CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO,"),
         QStringLiteral("   ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2,"
                        " CONTA_DESCONTO1, CONTA_DESCONTO2)"),
         QStringLiteral("VALUES (:ID_RECEBIMENTO_TITULO_CHEQUE, :SEQUENCIAL_TITULO_RECEBER,"
                        " :CONTA_ACRESCIMO1, :CODIGO_TIPO_BAIXA, :VALOR_BRUTO, :VALOR_LIQUIDO,"),
         QStringLiteral("   :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :DATA,"
                        " :CONTA_ACRESCIMO2, :CONTA_DESCONTO1, :CONTA_DESCONTO2)")});
    std::unique_ptr<TQuery> link =
        NovaConsulta({QStringLiteral("INSERT INTO ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE"),
                      QStringLiteral("  (ID_LINK_RECEBIMENTO_CHEQUE, ID_RECEBIMENTO_TITULO_CHEQUE,"
                                     " SEQUENCIAL_CHEQUE_PRE)"),
                      QStringLiteral("VALUES (ORLEX_FIN.SQ_LINK_RECEBIMENTO_CHEQUE.NEXTVAL,"
                                     " :ID_RECEBIMENTO_TITULO_CHEQUE, :SEQUENCIAL_CHEQUE_PRE)")});
    // Each name serves both as a parameter of the INSERT and as a column of the work row, so it
    // must exist under the same spelling in both. The line's id and DATA are bound apart because
    // they are not copied as plain numbers.
    const char *const numeros[] = {"SEQUENCIAL_TITULO_RECEBER",
                                   "CONTA_ACRESCIMO1",
                                   "CODIGO_TIPO_BAIXA",
                                   "VALOR_BRUTO",
                                   "VALOR_LIQUIDO",
                                   "ACRESCIMO1",
                                   "ACRESCIMO2",
                                   "DESCONTO1",
                                   "DESCONTO2",
                                   "CONTA_ACRESCIMO2",
                                   "CONTA_DESCONTO1",
                                   "CONTA_DESCONTO2"};
    const TField *chequeChave = cheques->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"));
    trabalho->CommitUpdates();
    // Detached controls keep the grid from following the cursor through the loop. The scope exit
    // attaches them again on an exception as well; being declared after the savepoint guard it
    // runs before it, so the screen is restored before the undo.
    trabalho->DisableControls();
    TScopeExit mostra([trabalho] {
        trabalho->First();
        trabalho->EnableControls();
    });
    for (trabalho->First(); !trabalho->Eof(); trabalho->Next()) {
        // The id is fetched before the insert because the links written below need it. A sequence
        // is not rolled back, so an undone attempt leaves a gap in the numbers.
        const double id = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_RECEBIMENTO_TITULO_CHEQUE"));
        linha->ParamByName(QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"))->SetAsFloat(id);
        // Every number is sent as a number: an empty account or amount is written as 0.
        for (const char *nome : numeros) {
            const QString c = QLatin1String(nome);
            linha->ParamByName(c)->SetAsFloat(trabalho->FieldByName(c)->AsFloat());
        }
        linha->ParamByName(QStringLiteral("DATA"))
            ->SetAsDateTime(trabalho->FieldByName(QStringLiteral("DATA"))->AsDateTime());
        linha->ExecSQL();
        // One title with 3 cheques gives 1 line and 3 links; 3 titles with 1 cheque give 3 lines
        // and 3 links. The cheques are read by row number, so their cursor does not move.
        for (int j = 1; j <= cheques->RecordCount(); ++j) {
            link->ParamByName(QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"))->SetAsFloat(id);
            link->ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))
                ->SetAsFloat(cheques->RowFloat(j, chequeChave));
            link->ExecSQL();
        }
    }
    // Must remain the last step: reached earlier, it would let a later failure leave some titles
    // with lines and others without.
    pedaco.Keep();
}

void TF_Recebimento_Titulo_Cheque::B_CancelaClick(TObject *)
{
    // The cheques saved here are pieces of the settlement's transaction: leaving without OK
    // undoes them with the rest of the settlement.
    Cheques->Q_Cheque_Pre->CancelUpdates();
    // Completa turns this into false, which is how the caller learns that the settlement was not
    // completed.
    SetModalResult(mrCancel);
}

namespace orlex::receivables {

bool CompletaBaixaCheque(const ContextoBaixa &contexto)
{
    // Created without an owner, so the unique_ptr alone frees the dialog, and with it the queries,
    // data sources and cheque list it owns.
    std::unique_ptr<TF_Recebimento_Titulo_Cheque> tela(
        TF_Recebimento_Titulo_Cheque::Create(nullptr));
    return tela->Completa(contexto);
}

} // namespace orlex::receivables
