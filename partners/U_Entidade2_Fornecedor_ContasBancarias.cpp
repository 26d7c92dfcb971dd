/*
 * Edits one row of a supplier's payment accounts in place, through MainTable, which the handlers
 * share. FormShow reads the user's right into FPode, applies the state of the payee and account
 * controls, and sets FMostrado last; until then the click handlers do nothing. Both search buttons
 * write the chosen code to the row and then call the exit handler of the matching edit, so a
 * picked code and a typed one take the same path. Values that depend on others (bank name, tax
 * number mask, enabled fields) are recomputed by direct calls after the fields they depend on are
 * written.
 */
#include "partners/U_Entidade2_Fornecedor_ContasBancarias.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Fornecedor.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QPlainTextEdit>

ORLEX_HANDLERS(TF_Entidade2_Fornecedor_ContasBancarias, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(ckTerceiroClick),
               ORLEX_HANDLER(dbeFavorecidoExit), ORLEX_HANDLER(sbPesquisaFavorecidoClick),
               ORLEX_HANDLER(dbeBancoExit), ORLEX_HANDLER(sbPesquisaBancoClick),
               ORLEX_HANDLER(rgTipoPessoaClick), ORLEX_HANDLER(rgTipoContaClick),
               ORLEX_HANDLER(mmChavePixKeyPress), ORLEX_HANDLER(mmChavePixExit),
               ORLEX_HANDLER(CodigoKeyDown))

TF_Entidade2_Fornecedor_ContasBancarias *F_Entidade2_Fornecedor_ContasBancarias = nullptr;

using namespace orlex::partners;

TField *TF_Entidade2_Fornecedor_ContasBancarias::Campo(const char *nome) const
{
    return MainTable->FieldByName(QLatin1String(nome));
}

// False in browse state and without a dataset. The exit handlers return early on false, while the
// search buttons and the key press call Edit first when they have something to write.
bool TF_Entidade2_Fornecedor_ContasBancarias::Editando() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

// Nenhum falls out of the switch and gives nullptr, so a caller must be ready for a refusal that
// has no control to focus.
TWinControl *TF_Entidade2_Fornecedor_ContasBancarias::Controle(TCampoPagamento campo) const
{
    switch (campo) {
    case TCampoPagamento::Banco:
        return dbeBanco;
    case TCampoPagamento::Agencia:
        return dbeAgencia;
    case TCampoPagamento::Conta:
        return dbeConta;
    case TCampoPagamento::DigitoConta:
        return dbeDigitoConta;
    case TCampoPagamento::TipoChave:
        return rgTipoChave;
    case TCampoPagamento::ChavePix:
        return mmChavePix;
    case TCampoPagamento::Nenhum:
        break;
    }
    return nullptr;
}

// FPode must be read before the two Estado calls, which stop short of the controls when it is
// false. FMostrado goes last: set earlier, it would let EstadoFavorecido clear the payee columns
// of a row that has only been opened.
void TF_Entidade2_Fornecedor_ContasBancarias::FormShow(TObject *Sender)
{
    FirstTabField = ckTerceiro;
    TF_DetailGrid5::FormShow(Sender);
    rgTipoChave->SetTabStop(false);
    dbeNomeBanco->SetReadOnly(true);
    // Without the right to change the accounts the window only shows them.
    FPode = TF_Entidade2_Fornecedor::PermiteAlterarContaBancaria();
    // This state lasts while the window is open, because EstadoFavorecido and EstadoTipoConta
    // return before enabling controls when FPode is false.
    if (!FPode) {
        HabilitaControles(pnlFavorecido, false);
        HabilitaControles(pnlConta, false);
        for (TWinControl *c : std::initializer_list<TWinControl *>{
                 ckTerceiro, dbeFavorecido, dbeRazao, dbeDocumento, rgTipoPessoa, dbeBanco,
                 dbeAgencia, dbeDigitoAgencia, dbeConta, dbeDigitoConta, rgTipoConta, rgAtiva,
                 rgTipoChave, mmChavePix})
            c->SetEnabled(false);
        sbPesquisaFavorecido->SetEnabled(false);
        sbPesquisaBanco->SetEnabled(false);
        B_Grava->SetEnabled(false);
        Grava1->SetEnabled(false);
    }
    EstadoFavorecido();
    setarMascara();
    EstadoTipoConta();
    FMostrado = true;
}

void TF_Entidade2_Fornecedor_ContasBancarias::EstadoFavorecido()
{
    // For the supplier's own account (value other than 1) the link to another supplier is dropped,
    // but just in a row being edited and after the window has been shown.
    const bool terceiro = Campo("BENEFICIARIO_TERCEIRO")->AsInteger() == 1;
    if (!terceiro && Editando() && FMostrado)
        for (const char *c : {"ID_ENTIDADE_FAVORECIDO", "RAZAO_FAVORECIDO", "CODIGO_FORNECEDOR"})
            Campo(c)->Clear();
    if (!FPode)
        return;
    // The two ways of naming the payee exclude each other: for a third party the supplier code is
    // open and name and document are read-only, filled by the lookup; otherwise they are typed by
    // hand and the code is closed.
    for (TDBEdit *e : {dbeRazao, dbeDocumento}) {
        e->SetReadOnly(terceiro);
        e->SetColor(terceiro ? clBtnFace : clWindow);
    }
    rgTipoPessoa->SetEnabled(!terceiro);
    dbeFavorecido->SetEnabled(terceiro);
    sbPesquisaFavorecido->SetEnabled(terceiro);
}

void TF_Entidade2_Fornecedor_ContasBancarias::ckTerceiroClick(TObject *)
{
    if (FMostrado)
        EstadoFavorecido();
}

// Turns the typed supplier code into the payee's identity and payment data. The numbered steps
// follow the cases, not the order of execution: a blank or zero code is handled first, and drops
// the link while leaving name and bank data as they are.
void TF_Entidade2_Fornecedor_ContasBancarias::dbeFavorecidoExit(TObject *)
{
    if (!Editando())
        return;
    TField *codigo = Campo("CODIGO_FORNECEDOR");
    // 4.
    if (codigo->IsNull() || codigo->AsFloat() == 0) {
        for (const char *c : {"CODIGO_FORNECEDOR", "ID_ENTIDADE_FAVORECIDO", "RAZAO_FAVORECIDO"})
            Campo(c)->Clear();
        return;
    }
    // 1.
    const std::unique_ptr<TQuery> q = AbreConsulta(
        QStringLiteral("SELECT /*PRG # 4371*/ ID_ENTIDADE, RAZAO_SOCIAL, CGC, TIPO_PESSOA,"
                       " CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR,"
                       " DIGITO_CONTA_CORRENTE, FORMA_LANCAMENTO, TIPO_CHAVE, CHAVE_PIX"
                       "  FROM ORLEX_MAT.FORNECEDOR"
                       " WHERE SITUACAO = 'A' AND CODIGO_FORNECEDOR = :CODIGO"),
        {{QStringLiteral("CODIGO"), codigo->AsFloat()}});
    // 2.
    if (q->IsEmpty()) {
        // An unknown or inactive supplier also takes the bank data off the row, so that an earlier
        // payee's account does not stay beside a refused code. Abort then leaves by exception, and
        // the copying below does not run.
        for (const char *c : {"CODIGO_FORNECEDOR", "ID_ENTIDADE_FAVORECIDO", "RAZAO_FAVORECIDO",
                              "TIPO_PESSOA_FAVORECIDO", "CODIGO_BANCO", "NOME_BANCO", "AGENCIA",
                              "CONTA", "DIGITO_AGENCIA", "DIGITO_CONTA"})
            Campo(c)->Clear();
        MessageDlg(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"), mtWarning,
                   {mbOK}, 0);
        Abort();
    }
    // 3.
    auto de = [&q](const char *c) { return q->FieldByName(QLatin1String(c))->Value(); };
    Campo("ID_ENTIDADE_FAVORECIDO")->SetValue(de("ID_ENTIDADE"));
    Campo("RAZAO_FAVORECIDO")->SetValue(de("RAZAO_SOCIAL"));
    Campo("NOME")->SetValue(de("RAZAO_SOCIAL"));
    Campo("CNPJ_CPF_FAVORECIDO")->SetValue(de("CGC"));
    Campo("TIPO_PESSOA_FAVORECIDO")->SetValue(de("TIPO_PESSOA"));
    Campo("CODIGO_BANCO")->SetValue(de("CODIGO_BANCO"));
    Campo("AGENCIA")->SetValue(de("CODIGO_AGENCIA"));
    Campo("DIGITO_AGENCIA")->SetValue(de("DIGITO_AGENCIA"));
    Campo("CONTA")->SetValue(de("CONTA_CORRENTE_FORNECEDOR"));
    Campo("DIGITO_CONTA")->SetValue(de("DIGITO_CONTA_CORRENTE"));
    // "P" becomes 3, the value EstadoTipoConta reads as PIX; any other text, or null, becomes 1. A
    // supplier with "B" therefore arrives here as 1.
    Campo("TIPO_CONTA")->SetAsInteger(de("FORMA_LANCAMENTO").toString() == u"P" ? 3 : 1);
    Campo("TIPO_CHAVE")->SetValue(de("TIPO_CHAVE"));
    Campo("CHAVE_PIX")->SetValue(de("CHAVE_PIX"));
    // These run after the copy because they read the copied columns. With TIPO_CONTA 1 and a key
    // type left on the supplier, EstadoTipoConta clears the TIPO_CHAVE just copied.
    dbeBancoExit(dbeBanco);
    setarMascara();
    EstadoTipoConta();
}

void TF_Entidade2_Fornecedor_ContasBancarias::sbPesquisaFavorecidoClick(TObject *)
{
    if (dbeFavorecido->CanFocus())
        dbeFavorecido->SetFocus();
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QString::fromUtf8("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\""
                          "  FROM ORLEX_MAT.FORNECEDOR WHERE SITUACAO = 'A'"
                          " ORDER BY CODIGO_FORNECEDOR"),
        1, 2, 1, pgWordSearch, QString());
    // Null means nothing was chosen. Edit is called after this test, so a cancelled search leaves
    // the row in the state it had.
    if (codigo.isNull())
        return;
    if (!Editando())
        MainTable->Edit();
    Campo("CODIGO_FORNECEDOR")->SetValue(codigo);
    dbeFavorecidoExit(dbeFavorecido);
}

// NOME_BANCO is derived from CODIGO_BANCO, so whatever changes the code has to call this
// afterwards.
void TF_Entidade2_Fornecedor_ContasBancarias::dbeBancoExit(TObject *)
{
    if (!Editando())
        return;
    Campo("NOME_BANCO")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"), QStringLiteral("NOME"),
                                  QStringLiteral("CODIGO_BANCO"), QString(),
                                  Campo("CODIGO_BANCO")->Value()));
}

void TF_Entidade2_Fornecedor_ContasBancarias::sbPesquisaBancoClick(TObject *)
{
    if (dbeBanco->CanFocus())
        dbeBanco->SetFocus();
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QString::fromUtf8("SELECT CODIGO_BANCO \"Código\", NOME \"Descrição\""
                          "  FROM ORLEX_FIN.BANCO ORDER BY CODIGO_BANCO"),
        1, 2, 1, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    if (!Editando())
        MainTable->Edit();
    Campo("CODIGO_BANCO")->SetValue(codigo);
    dbeBancoExit(dbeBanco);
}

void TF_Entidade2_Fornecedor_ContasBancarias::setarMascara()
{
    // Only "J" selects the CNPJ; a null or other person type gets the CPF caption and mask.
    const bool juridica = Campo("TIPO_PESSOA_FAVORECIDO")->AsString() == u"J";
    lblDocumento->SetCaption(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    Campo("CNPJ_CPF_FAVORECIDO")
        ->SetEditMask(PegaConfiguracao(juridica ? QStringLiteral("MASCARA_CNPJ")
                                                : QStringLiteral("MASCARA_CPF"))
                          .toString());
}

void TF_Entidade2_Fornecedor_ContasBancarias::rgTipoPessoaClick(TObject *)
{
    if (FMostrado)
        setarMascara();
}

// Three outcomes. An account type other than 3 opens the bank fields and closes key type and key;
// 3 with ChaveDadosBancarios opens bank fields and key type; 3 with another or an empty key type
// opens key type and key and closes the bank fields.
void TF_Entidade2_Fornecedor_ContasBancarias::EstadoTipoConta()
{
    const bool pix = Campo("TIPO_CONTA")->AsInteger() == 3;
    const QString chave = Campo("TIPO_CHAVE")->AsString();
    bool banco = true, tipoChave = false, memo = false;
    if (!pix) {
        // Done before the FPode test and without looking at FMostrado, so the call from FormShow
        // already clears it in a row under edit.
        if (Editando() && !chave.isEmpty())
            Campo("TIPO_CHAVE")->Clear();
    } else if (chave == ChaveDadosBancarios) {
        tipoChave = true;
    } else {
        banco = false;
        tipoChave = true;
        memo = true;
    }
    if (!FPode)
        return;
    for (TDBEdit *e : {dbeBanco, dbeAgencia, dbeDigitoAgencia, dbeConta, dbeDigitoConta}) {
        e->SetEnabled(banco);
        e->SetColor(banco ? clWindow : clBtnFace);
    }
    sbPesquisaBanco->SetEnabled(banco);
    rgTipoChave->SetEnabled(tipoChave);
    mmChavePix->SetEnabled(memo);
}

void TF_Entidade2_Fornecedor_ContasBancarias::rgTipoContaClick(TObject *)
{
    if (FMostrado)
        EstadoTipoConta();
}

void TF_Entidade2_Fornecedor_ContasBancarias::mmChavePixKeyPress(TObject *, QChar &Key)
{
    // DigitaChave decides two things apart: the text the memo should now hold, and whether the
    // pressed key may still be added to it.
    const TTeclaChave tecla = DigitaChave(Campo("TIPO_CHAVE")->AsString(), mmChavePix->Text(), Key);
    if (tecla.Texto != mmChavePix->Text()) {
        if (!Editando())
            MainTable->Edit();
        // Memo and field are written together to stay alike. Replacing the text moves the caret,
        // so it is put at the end, where an accepted key is then inserted.
        mmChavePix->SetText(tecla.Texto);
        Campo("CHAVE_PIX")->SetAsString(tecla.Texto);
        mmChavePix->Editor()->moveCursor(QTextCursor::End);
    }
    if (!tecla.Aceita)
        Key = QChar();
}

void TF_Entidade2_Fornecedor_ContasBancarias::mmChavePixExit(TObject *)
{
    // An empty message means the key fits its type. Otherwise focus returns to the memo before the
    // message, and Abort ends the exit.
    const QString mensagem =
        VerificaFormatoChave(Campo("TIPO_CHAVE")->AsString(), mmChavePix->Text());
    if (mensagem.isEmpty())
        return;
    if (mmChavePix->CanFocus())
        mmChavePix->SetFocus();
    MessageDlg(mensagem, mtError, {mbOK}, 0);
    Abort();
}

void TF_Entidade2_Fornecedor_ContasBancarias::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    TSpeedButton *botao = Sender == dbeFavorecido ? sbPesquisaFavorecido
                          : Sender == dbeBanco    ? sbPesquisaBanco
                                                  : nullptr;
    // Testing Enabled makes F3 obey the same right and payee or account state as a click on the
    // button.
    if (botao && botao->Enabled())
        botao->Click();
}

void TF_Entidade2_Fornecedor_ContasBancarias::FormDestroy(TObject *)
{
    // The global is reset just when it points to this instance, so destroying one window does not
    // lose the pointer to another.
    if (F_Entidade2_Fornecedor_ContasBancarias == this)
        F_Entidade2_Fornecedor_ContasBancarias = nullptr;
}
