/*
 * Edits one cheque of the settlement on the dataset the parent dialog hands over. On show it
 * proposes values from the work rows, applies the one-cheque rule and then sets up the reader, in
 * that order, since the rule may close the screen. Bank data is typed, or arrives as a CMC-7 line
 * from the reader's callback or the bar-code edit, and both of those end in RecebeLeitura. The
 * parent, reached through Tela, supplies the operation, the work rows and the cheque list, so Tela
 * must be set before the form is shown.
 */
#include "receivables/U_Recebimento_Titulo_Cheque_Detalhe.h"

#include "collection/LeitorChequeInterface.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/ListaChequeRecebimento.h"
#include "receivables/RecebimentoTitulo.h"
#include "receivables/U_Recebimento_Titulo_Cheque.h"

#include <cmath>

ORLEX_HANDLERS(TF_Recebimento_Titulo_Cheque_Detalhe, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(B_ConfigurarClick), ORLEX_HANDLER(B_CodigoBarraClick),
               ORLEX_HANDLER(B_BancoClick), ORLEX_HANDLER(B_EspecieClick),
               ORLEX_HANDLER(CodigoKeyDown), ORLEX_HANDLER(E_BancoExit),
               ORLEX_HANDLER(E_EspecieExit), ORLEX_HANDLER(E_VencimentoOriginalExit),
               ORLEX_HANDLER(E_VencimentoExit), ORLEX_HANDLER(E_CodigoBarraExit))

namespace {

void FocaCheque(TWinControl *controle)
{
    // SetFocus raises on a control that cannot take the focus, and which edits are usable here
    // depends on the reader setup, so an unusable target is skipped.
    if (controle->Enabled() && controle->Visible() && controle->CanFocus())
        controle->SetFocus();
}

// The shared search over a statement of the screen; the chosen row's column, Null when
// cancelled.
QVariant PesquisaCheque(const QStringList &sql, int coluna, bool palavra)
{
    // The search form and its query are shared with other screens, so statement, result column and
    // word mode are all set on each call; a value left from the previous search would otherwise
    // apply.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(sql.join(u'\n'));
    F_PesquisaGlobal->ResultField = coluna;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

// A CMC-7 line without its separators must be 30 digits.
bool CodigoValido(const QString &codigo)
{
    // The length is tested first and must be exact, because RecebeLeitura cuts the line at fixed
    // positions and a shorter or longer one would put digits into the wrong fields.
    if (codigo.size() != 30)
        return false;
    for (QChar c : codigo)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

TF_Recebimento_Titulo_Cheque_Detalhe::TF_Recebimento_Titulo_Cheque_Detalhe(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    DS_Cheque = new TDataSource(this);
    DS_Cheque->SetName(QStringLiteral("DS_Cheque"));
    // The cheques are savepoint pieces of the settlement's transaction.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    // The reader comes from a registered factory. Without one FLeitor stays null, so each use of
    // it in this form is tested first.
    if (const auto &novo = orlex::collection::LeitorChequeSerialRegistrado()) {
        FLeitor = novo(this);
        // A reading that arrives while another window is in front, such as a message or the
        // search, is dropped instead of changing the cheque behind it.
        FLeitor->OnLeitura = [this](const QString &pacote) {
            if (Screen->ActiveForm() == this)
                RecebeLeitura(pacote);
        };
    }
}

TF_Recebimento_Titulo_Cheque_Detalhe::~TF_Recebimento_Titulo_Cheque_Detalhe()
{
    if (FLeitor)
        FLeitor->Solta();
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::Inserindo() const
{
    // MainTable is null until a record has been opened through the base form, hence the test
    // before its state is read.
    return MainTable && MainTable->State() == dsInsert;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::Escrevivel(TDBEdit *edit, bool escrevivel)
{
    // Lock and colour change together, so a grey edit is one that cannot be typed in. Read-only
    // rather than disabled, so the edit can still take the focus.
    edit->SetReadOnly(!escrevivel);
    edit->SetColor(escrevivel ? clWhite : clBtnFace);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::FormShow(TObject *Sender)
{
    // Set before the base FormShow runs, so that the base already finds it.
    FirstTabField = E_Banco;
    TF_DetailGrid2::FormShow(Sender);
    // Bound on each show, because the dataset is handed over when a record is opened and is not
    // known in the constructor.
    DS_Cheque->SetDataSet(MainTable);
    L_Empenho->SetCaption(PegaConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toDouble() != 0
                              ? QStringLiteral("Conta Contábil")
                              : QStringLiteral("Empenho"));
    Propoe();
    // False means the new cheque was dropped and the form is closing, so the reader is not started
    // and no focus is requested.
    if (!RegraUmCheque())
        return;
    PreparaLeitor();
}

// A cheque being added takes the customer and revenue item of the current work row and, as
// the first cheque, the net total of every work row; the names are looked up.
void TF_Recebimento_Titulo_Cheque_Detalhe::Propoe()
{
    auto campo = [this](const char *nome) { return MainTable->FieldByName(QLatin1String(nome)); };
    TQuery *trabalho = Tela->Contexto.Trabalho;
    // All three conditions matter: with "A" the saved values are kept, and assigning a field is
    // possible only while the record is in insert or edit.
    if (Tela->operacao == u"N" &&
        (MainTable->State() == dsInsert || MainTable->State() == dsEdit)) {
        // An empty code stays Null instead of turning into 0, which would look like a real code; a
        // filled one loses its decimals, so 12.0 is passed on as the whole number 12.
        auto inteiro = [](TField *f) {
            return f->IsNull() ? QVariant() : QVariant(std::trunc(f->AsFloat()));
        };
        campo("CODIGO_CLIENTE")
            ->SetAsVariant(inteiro(trabalho->FieldByName(QStringLiteral("CODIGO_CLIENTE"))));
        campo("CODIGO_EMPENHO")
            ->SetAsVariant(inteiro(trabalho->FieldByName(QStringLiteral("CODIGO_EMPENHO"))));
        campo("NUMERO_COBRANCA")->SetAsInteger(0);
        // Work rows with net values of 100.00, 50.00 and 25.50 propose a cheque of 175.50. Later
        // cheques get no proposal, since the first one may already cover the total.
        if (mostra_valor) {
            double total = 0;
            const TField *liquido = trabalho->FieldByName(QStringLiteral("VALOR_LIQUIDO"));
            for (int i = 1; i <= trabalho->RecordCount(); ++i)
                total += trabalho->RowFloat(i, liquido);
            campo("VALOR")->SetAsFloat(orlex::receivables::Centavos(total));
        }
    }
    // EMPENHO holds the description found for CODIGO_EMPENHO, so it is looked up after the code
    // was proposed above. On a change it refreshes the text for the saved code.
    if (MainTable->State() == dsInsert || MainTable->State() == dsEdit)
        campo("EMPENHO")->SetAsVariant(PegaValorCampo(
            QStringLiteral("ORLEX_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("CODIGO_EMPENHO"), QString(), campo("CODIGO_EMPENHO")->AsVariant()));
    // The caption is set in any state, while the CLIENTE field below needs an editable record.
    const QVariant cliente = PegaValorCampo(
        QStringLiteral("ORLEX_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
        QStringLiteral("CODIGO_CLIENTE"), QString(), campo("CODIGO_CLIENTE")->AsVariant());
    L_NomeCliente->SetCaption(cliente.toString());
    // the name the cheque grid shows as "Sacado" (never written)
    if (MainTable->State() == dsInsert || MainTable->State() == dsEdit)
        campo("CLIENTE")->SetAsVariant(cliente);
}

// A settlement of several titles takes one cheque: once one is in the list, a new cheque is
// dropped (and this screen closes) and no further one can be started.
bool TF_Recebimento_Titulo_Cheque_Detalhe::RegraUmCheque()
{
    // With 2 titles and no cheque the entry goes on; with 2 titles and 1 cheque a new one is
    // refused; with 1 title the number of cheques does not matter.
    if (Tela->Contexto.Trabalho->RecordCount() < 2 || Tela->Cheques->v_total_cheques_inserido < 1) {
        Tela->B_Adiciona->SetEnabled(true);
        B_Novo->SetEnabled(true);
        return true;
    }
    if (MainTable->State() == dsInsert) {
        MainTable->CancelUpdates();
        Tela->B_Adiciona->SetEnabled(false);
        Close();
        return false;
    }
    // The record open here is an existing cheque being changed. That may go on, but this form must
    // not start another one.
    B_Novo->SetEnabled(false);
    return true;
}

// With the suite's reader switch the bank data come from the reader or the bar-code line;
// without it they are typed.
void TF_Recebimento_Titulo_Cheque_Detalhe::PreparaLeitor()
{
    // A setting other than 1 counts as no reader.
    utiliza_leitor_cheque =
        PegaConfiguracao(QStringLiteral("UTILIZA_LEITOR_CHEQUE")).toDouble() == 1 ? 1 : 0;
    const bool leitor = utiliza_leitor_cheque == 1;
    B_Configurar->SetVisible(leitor);
    Led_Leitor->SetVisible(leitor);
    // With the reader on, bank, agency, account and cheque number are filled from the CMC-7 line
    // alone. They are locked so that they cannot drift away from the CODIGO_BARRA saved beside
    // them.
    for (TDBEdit *e : {E_Banco, E_Agencia, E_Conta, E_Cheque})
        Escrevivel(e, !leitor);
    B_Banco->SetEnabled(!leitor);
    if (!leitor) {
        Escrevivel(E_CodigoBarra, false);
        B_CodigoBarra->SetEnabled(false);
        return;
    }
    // Cleared because the form is reused for several cheques: without a reader object the type of
    // an earlier show would remain.
    Tipo_Leitor.clear();
    if (FLeitor) {
        FLeitor->MostraEstadoEm(Led_Leitor);
        FLeitor->Configura(false);
        Tipo_Leitor = FLeitor->TipoLeitor();
    }
    // Type "L" keeps the bar-code edit open for input. For other types, and when no reader is
    // registered, it stays locked until B_CodigoBarra opens it for one reading.
    if (Tipo_Leitor == u"L") {
        Escrevivel(E_CodigoBarra, true);
        B_CodigoBarra->SetEnabled(false);
    } else {
        Escrevivel(E_CodigoBarra, false);
        B_CodigoBarra->SetEnabled(true);
    }
    FocaCheque(E_CodigoBarra);
}

// Takes a raw CMC-7 line and spreads it over the cheque's fields. Validity and record state are
// both tested before the first assignment, so a refused reading leaves the cheque as it was.
void TF_Recebimento_Titulo_Cheque_Detalhe::RecebeLeitura(const QString &pacote)
{
    const QString codigo = LimpaCMC7(pacote);
    if (!CodigoValido(codigo) ||
        !(MainTable->State() == dsInsert || MainTable->State() == dsEdit)) {
        MessageDlg(QStringLiteral("Erro na leitura do cheque!"), mtError, {mbOK}, 0);
        return;
    }
    auto campo = [this](const char *nome) { return MainTable->FieldByName(QLatin1String(nome)); };
    // Positions count from 0. From 999123450180003215000000456789 come bank 999, agency 1234,
    // cheque number 000321 and account 045678; positions 7-10, 17-22 and 29 are kept only in
    // CODIGO_BARRA. The bank name is looked up by number, so a code such as "099" searches for 99.
    const QString banco = codigo.mid(0, 3);
    campo("CODIGO_BANCO")->SetAsString(banco);
    campo("BANCO")->SetAsVariant(
        PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"), QStringLiteral("NOME"),
                       QStringLiteral("CODIGO_BANCO"), QString(), banco.toDouble()));
    campo("CODIGO_AGENCIA")->SetAsString(codigo.mid(3, 4));
    campo("NUMERO_CHEQUE")->SetAsString(codigo.mid(11, 6));
    campo("NUMERO_CONTA")->SetAsString(codigo.mid(23, 6));
    campo("CODIGO_BARRA")->SetAsString(codigo);
    // Moving the focus fires the exit of the edit being left; when that is the bar-code edit,
    // E_CodigoBarraExit is entered again and its flag stops it.
    FocaCheque(E_VencimentoOriginal);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_GravaClick(TObject *Sender)
{
    // If the base save raises, the next line is skipped and the customer name stays on screen with
    // the cheque still being edited.
    TF_DetailGrid2::B_GravaClick(Sender);
    L_NomeCliente->SetCaption(QString());
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_NovoClick(TObject *Sender)
{
    TF_DetailGrid2::B_NovoClick(Sender);
    L_NomeCliente->SetCaption(QString());
    // A new cheque can be started from a change, so the parent's "A" has to become "N".
    Tela->operacao = QStringLiteral("N");
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_ConfigurarClick(TObject *)
{
    if (FLeitor)
        FLeitor->MostraConfiguracao();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_CodigoBarraClick(TObject *)
{
    // Dropping the focus first makes the control being left run its exit while the bar-code edit
    // is still read-only, so E_CodigoBarraExit does not take that exit for a finished reading.
    SetActiveControl(nullptr);
    E_CodigoBarra->SetReadOnly(false);
    E_CodigoBarra->SetColor(clWhite);
    FocaCheque(E_CodigoBarra);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::E_CodigoBarraExit(TObject *)
{
    // The reading moves the focus on, which leaves this edit again: that exit is this one.
    if (FSaindoCodigoBarra)
        return;
    FSaindoCodigoBarra = true;
    // The destructor clears the flag on every way out, including the Abort below. Left set, it
    // would make all later exits of this edit be ignored.
    struct Fim {
        bool &Flag;
        ~Fim() { Flag = false; }
    } fim{FSaindoCodigoBarra};
    // Read-only means nothing was typed or scanned into the edit, so merely passing through it
    // does not start a reading.
    if (utiliza_leitor_cheque == 1 && !E_CodigoBarra->ReadOnly())
        RecebeLeitura(E_CodigoBarra->Text());
    const QString codigo = LimpaCMC7(E_CodigoBarra->Text());
    // The text is measured after LimpaCMC7, so separators do not count: 29 remaining characters
    // are refused, 30 pass and an empty line passes this test. Abort keeps the user from moving
    // on.
    if (Inserindo() && !codigo.isEmpty() && codigo.size() != 30) {
        MessageDlg(QStringLiteral("Quantidade de caracteres inválida para o código de barras !"),
                   mtError, {mbOK}, 0);
        FocaCheque(E_CodigoBarra);
        Abort();
    }
    // An enabled button means the edit was opened for a single reading, so it is locked again. For
    // type "L" the button is disabled and the edit stays open.
    if (B_CodigoBarra->Enabled())
        Escrevivel(E_CodigoBarra, false);
}

// ---- Bank and species ----------------------------------------------------------------------

void TF_Recebimento_Titulo_Cheque_Detalhe::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // The button's state is tested as well, so F3 on the bank does nothing while the reader
    // supplies the bank data.
    if (Sender == E_Banco && B_Banco->Enabled())
        B_BancoClick(B_Banco);
    else if (Sender == E_Especie && B_Especie->Enabled())
        B_EspecieClick(B_Especie);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_BancoClick(TObject *)
{
    // Result column 2 is the code; the first column is just the name the user searches by.
    const QVariant codigo = PesquisaCheque(
        {QStringLiteral("SELECT NOME \"Banco\", CODIGO_BANCO \"Código\""),
         QStringLiteral("  FROM ORLEX_FIN.BANCO"),
         QStringLiteral(" WHERE UPPER(NOME) LIKE :WordSearch"), QStringLiteral(" ORDER BY NOME")},
        2, true);
    if (codigo.isNull())
        return;
    MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetAsVariant(codigo);
    // Assigning the field from code fires no exit event, so the name lookup is called directly.
    E_BancoExit(E_Banco);
    FocaCheque(E_Banco);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::E_BancoExit(TObject *)
{
    // An emptied code clears the name too; otherwise the previous bank's name would stay beside an
    // empty code.
    TField *codigo = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"));
    MainTable->FieldByName(QStringLiteral("BANCO"))
        ->SetAsVariant(codigo->IsNull()
                           ? QVariant()
                           : PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"),
                                            QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                                            QString(), codigo->AsVariant()));
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_EspecieClick(TObject *)
{
    // This statement has no :WordSearch, so word mode is off and the whole list is offered, sorted
    // by description.
    const QVariant codigo = PesquisaCheque(
        {QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\""),
         QStringLiteral("  FROM ORLEX_FIN.ESPECIE_TITULO"), QStringLiteral(" ORDER BY DESCRICAO")},
        2, false);
    if (codigo.isNull())
        return;
    MainTable->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->SetAsVariant(codigo);
    E_EspecieExit(E_Especie);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::E_EspecieExit(TObject *)
{
    // Same rule as for the bank: the description follows the code, and an empty code empties it.
    TField *codigo = MainTable->FieldByName(QStringLiteral("CODIGO_ESPECIE"));
    MainTable->FieldByName(QStringLiteral("DESCRICAO_ESPECIE"))
        ->SetAsVariant(codigo->IsNull() ? QVariant()
                                        : PegaValorCampo(QStringLiteral("ORLEX_FIN.ESPECIE_TITULO"),
                                                         QStringLiteral("DESCRICAO"),
                                                         QStringLiteral("CODIGO_ESPECIE"),
                                                         QString(), codigo->AsVariant()));
}

// ---- Due dates -----------------------------------------------------------------------------

namespace {

// A due date before the server's day: the message and the focus back; the save is not
// stopped.
bool VencimentoPassado(TField *data, TWinControl *edit)
{
    // Only the days are compared: a cheque due today passes even if the server's clock says 15:30.
    // The server's date is used so that a workstation with a wrong clock does not change the
    // answer, and it is not asked for when the field is empty.
    if (data->IsNull() || DateOf(data->AsDateTime()) >= DateOf(PegaDataServidor()))
        return false;
    MessageDlg(QStringLiteral("Data de vencimento não pode ser menor que a data atual!"), mtError,
               {mbOK}, 0);
    FocaCheque(edit);
    return true;
}

} // namespace

void TF_Recebimento_Titulo_Cheque_Detalhe::E_VencimentoOriginalExit(TObject *)
{
    // On a change the current due date may have been moved on purpose, so it is not overwritten
    // from the original one.
    if (!Inserindo())
        return;
    TField *original = MainTable->FieldByName(QStringLiteral("VENCIMENTO_ORIGINAL"));
    // An empty first due date leaves the current one as typed.
    if (original->IsNull())
        return;
    // With the server on 10 March, an original date of 15 March is copied to VENCIMENTO; 5 March
    // brings the message and leaves VENCIMENTO as it was.
    if (!VencimentoPassado(original, E_VencimentoOriginal))
        MainTable->FieldByName(QStringLiteral("VENCIMENTO"))->SetAsVariant(original->AsVariant());
}

void TF_Recebimento_Titulo_Cheque_Detalhe::E_VencimentoExit(TObject *)
{
    // This check also runs on a change, unlike the one above. The answer is not used: the user is
    // told and sent back to the edit, but nothing is aborted.
    VencimentoPassado(MainTable->FieldByName(QStringLiteral("VENCIMENTO")), E_Vencimento);
}
