/*
 * Builds four dialogs of the customer credit pages in code and collects what the user enters in
 * them: the reason for a credit-limit change, the reason for a customer block, a manual unblock
 * with a requested limit, and the role of an entity to block. In each, Cria makes the form and
 * Monta lays out its controls, so no control exists before Cria returns. The block and
 * manual-unblock dialogs also need Prepara, which opens their reason list and sets the proposed
 * values, before they are shown; Escolha then hands back the entries as one EscolhaMotivo. The
 * handlers here only validate and set the modal result, and the database is only read, so acting
 * on the choice is left to the caller. The helpers at the top are shared, which keeps reason texts
 * and situation codes handled alike.
 */
#include "collection/U_Historico_Cliente_Detalhe_Dialogos.h"

#include "collection/HistoricoClienteCredito.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/Consultas.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"

using orlex::collection::EscolhaMotivo;

namespace {

// The container is both owner and parent, so the control is freed with it and nobody deletes it by
// hand. The name goes through fromLatin1, so pass plain ASCII names.
template <class T>
T *ControleDialogoHist(TWinControl *pai, const char *nome, int x, int y, int w, int h)
{
    auto *c = new T(pai);
    c->SetName(QString::fromLatin1(nome));
    c->SetParent(pai);
    c->SetBounds(x, y, w, h);
    return c;
}

TLabel *RotuloDialogoHist(TWinControl *pai, const QString &texto, int x, int y, int w = 140,
                          bool negrito = false)
{
    auto *l = new TLabel(pai);
    l->SetParent(pai);
    if (negrito)
        l->Font()->SetStyle(fsBold); // before the caption, which sizes the label
    l->SetBounds(x, y, w, 16);
    l->SetCaption(texto);
    return l;
}

// Reads the form's client size, so call it after SetClientWidth and SetClientHeight. The bounds
// leave the top 40 pixels free; alClient then makes the panel follow the space the other aligned
// controls leave.
TPanel *CorpoDialogoHist(TForm *form)
{
    auto *corpo = ControleDialogoHist<TPanel>(form, "Panel_Dados", 0, 40, form->ClientWidth(),
                                              form->ClientHeight() - 40);
    corpo->SetAlign(alClient);
    corpo->SetBevelOuter(bvNone);
    return corpo;
}

// The reasons of the view, all of them or those of one class.
void AbreMotivosHist(TQuery *q, bool soClasse1)
{
    q->Close();
    // The ordering matters beyond display: the manual unblock takes the first row as its fixed
    // reason, which is therefore the lowest CODIGO_BLOQUEIO of class 1.
    q->SQL()->SetText(QStringLiteral("SELECT V.CODIGO_BLOQUEIO, V.MOTIVO_BLOQUEIO, V.TIPO_MOTIVO\n"
                                     "  FROM ORLEX_FIN.V_BLOQUEIO_DESBLOQUEIO_CLIENTE V\n") +
                      (soClasse1 ? QStringLiteral(" WHERE V.TIPO_MOTIVO = 1\n") : QString()) +
                      QStringLiteral(" ORDER BY V.CODIGO_BLOQUEIO"));
    q->Open();
}

// Gives an empty text when the list is closed, the code is Null or no row has it. Otherwise the
// reason is cut to 30 characters, the same length the reason edits accept, and put in upper case
// as they do.
QString TextoMotivoHist(TQuery *q, const QVariant &codigo)
{
    if (!q->Active() || codigo.isNull() || !codigo.isValid())
        return QString();
    const QVariant texto = q->Lookup(QStringLiteral("CODIGO_BLOQUEIO"), codigo,
                                     QStringLiteral("MOTIVO_BLOQUEIO"));
    return texto.isNull() ? QString() : texto.toString().left(30).toUpper();
}

// The situation search: the code of the chosen situation, Null when cancelled.
QVariant PesquisaSituacaoHist()
{
    return F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT S.DESCRICAO \"Descrição\", S.CODIGO_SITUACAO \"Código\""
                       " FROM ORLEX_FIN.SITUACAO_CLIENTE S"),
        2, 1, 1, pgWordSearch);
}

// Turns a typed code into the caption beside it. Blanks around the number are ignored, so " 12 "
// looks up 12; an empty text or "12a" does not convert and gives an empty caption without a
// lookup.
QString DescricaoCodigoHist(const QString &texto)
{
    bool ok = false;
    const qlonglong codigo = texto.trimmed().toLongLong(&ok);
    return ok ? orlex::collection::DescricaoSituacao(codigo, -1) : QString();
}

} // namespace

// ---- TF_Historico_Cliente_Detalhe_Motivo -------------------------------------------------

ORLEX_HANDLERS(TF_Historico_Cliente_Detalhe_Motivo, ORLEX_HANDLER(B_ConfirmarClick))

TF_Historico_Cliente_Detalhe_Motivo *TF_Historico_Cliente_Detalhe_Motivo::Cria(TComponent *owner,
                                                                              TDateTime hoje)
{
    auto *f = Create(owner);
    // The reference date comes from the caller and is kept for B_ConfirmarClick, which checks the
    // evaluation date against it instead of reading the clock.
    f->FHoje = hoje;
    f->Monta();
    return f;
}

void TF_Historico_Cliente_Detalhe_Motivo::Monta()
{
    SetName(QStringLiteral("F_Historico_Cliente_Detalhe_Motivo"));
    SetCaption(QStringLiteral("Motivo Alteração Limite Crédito"));
    SetClientWidth(460);
    SetClientHeight(230);
    SetPosition(poScreenCenter);
    // Placed in the same parent as the inherited B_Sair, so that the two buttons sit together
    // outside the body panel.
    B_Confirmar = ControleDialogoHist<TSpeedButton>(B_Sair->Parent(), "B_Confirmar", 0, 0, 90, 25);
    B_Confirmar->SetCaption(QStringLiteral("&Confirmar"));
    B_Confirmar->OnClick = [this](TObject *s) { B_ConfirmarClick(s); };
    TPanel *p = CorpoDialogoHist(this);
    RotuloDialogoHist(p, QStringLiteral("Motivo"), 8, 8);
    edtMotivo = ControleDialogoHist<TMemo>(p, "edtMotivo", 8, 26, 440, 90);
    edtMotivo->SetMaxLength(100);
    RotuloDialogoHist(p, QStringLiteral("Em avaliação até"), 8, 126);
    edtPrazoAvaliacao = ControleDialogoHist<TDateEdit>(p, "edtPrazoAvaliacao", 8, 144, 120, 22);
}

// A speed button does not take the focus when clicked, so the field being typed in would get no
// exit event by itself; that is why the focus is moved before the values are read.
void TF_Historico_Cliente_Detalhe_Motivo::B_ConfirmarClick(TObject *)
{
    // The focus moves between the two fields first, so that the one being typed is taken.
    if (edtMotivo->Focused() && edtPrazoAvaliacao->CanFocus())
        edtPrazoAvaliacao->SetFocus();
    else if (edtPrazoAvaliacao->Focused() && edtMotivo->CanFocus())
        edtMotivo->SetFocus();
    // Must stay below the focus change, or Prazo() could be read before the typed date is taken.
    // The result names both the message and the field at fault; Nenhum means accepted.
    const orlex::collection::RecusaMotivo recusa =
        orlex::collection::ValidaMotivoAlteracao(edtMotivo->Text(), Prazo(), FHoje);
    if (recusa.Campo != orlex::collection::CampoMotivo::Nenhum) {
        Application->MessageBox(recusa.Mensagem, QStringLiteral("Aviso"), MB_OK | MB_ICONWARNING);
        // The cast gives both branches of the conditional one pointer type, as TMemo and TDateEdit
        // are different classes.
        TWinControl *campo = recusa.Campo == orlex::collection::CampoMotivo::Motivo
                                 ? static_cast<TWinControl *>(edtMotivo)
                                 : edtPrazoAvaliacao;
        if (campo->CanFocus())
            campo->SetFocus();
        // Leaving without a modal result keeps the dialog open with the entries as typed.
        return;
    }
    SetModalResult(mrOk);
}

// ---- TF_Motivo_Bloqueio_Cliente ------------------------------------------------------------

ORLEX_HANDLERS(TF_Motivo_Bloqueio_Cliente, ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick),
               ORLEX_HANDLER(b_situacaoClick))

TF_Motivo_Bloqueio_Cliente *TF_Motivo_Bloqueio_Cliente::Cria(TComponent *owner)
{
    auto *f = Create(owner);
    f->Monta();
    return f;
}

void TF_Motivo_Bloqueio_Cliente::Monta()
{
    SetName(QStringLiteral("F_Motivo_Bloqueio_Cliente"));
    SetCaption(QStringLiteral("Informe o motivo..."));
    SetClientWidth(440);
    SetClientHeight(300);
    // Created without SQL: the list stays empty until Prepara opens it through AbreMotivosHist.
    Q_Motivos = orlex::frame::NovaConsulta(this, QStringLiteral("Q_Motivos"));
    DS_Motivos = new TDataSource(this);
    DS_Motivos->SetDataSet(Q_Motivos);
    TPanel *p = CorpoDialogoHist(this);
    RotuloDialogoHist(p, QStringLiteral("Motivo"), 8, 8);
    cbBloqueioCliente = ControleDialogoHist<TDBLookupComboBox>(p, "cbBloqueioCliente", 8, 26, 420, 22);
    cbBloqueioCliente->SetListSource(DS_Motivos);
    cbBloqueioCliente->SetKeyField(QStringLiteral("CODIGO_BLOQUEIO"));
    cbBloqueioCliente->SetListField(QStringLiteral("MOTIVO_BLOQUEIO"));
    // Choosing from the list always replaces the reason text, whereas merely leaving the combo
    // fills it only when blank. A text the user has adapted thus survives tabbing through the
    // combo, but not a new choice.
    cbBloqueioCliente->OnCloseUp = [this](TObject *) { CopiaMotivo(); };
    cbBloqueioCliente->OnExit = [this](TObject *) {
        if (edit_motivo->Text().trimmed().isEmpty())
            CopiaMotivo();
    };
    edit_motivo = ControleDialogoHist<TEdit>(p, "edit_motivo", 8, 54, 420, 22);
    edit_motivo->SetCharCase(ecUpperCase);
    edit_motivo->SetMaxLength(30);
    RotuloDialogoHist(p, QStringLiteral("Situação"), 8, 84);
    edit_situacao = ControleDialogoHist<TEdit>(p, "edit_situacao", 8, 102, 70, 22);
    edit_situacao->SetText(QStringLiteral("0"));
    // L_situacao is created further down. That works because the lambda captures this and reads
    // the member only when the event fires, after Monta has finished.
    edit_situacao->OnExit = [this](TObject *) {
        L_situacao->SetCaption(DescricaoCodigoHist(edit_situacao->Text()));
    };
    // F3 does the same as the "..." button and respects its enabled state, so disabling the button
    // also closes the keyboard way in.
    edit_situacao->OnKeyDown = [this](TObject *s, int &key, TShiftState) {
        if (key == VK_F3 && b_situacao->Enabled())
            b_situacaoClick(s);
    };
    b_situacao = ControleDialogoHist<TSpeedButton>(p, "b_situacao", 80, 102, 22, 22);
    b_situacao->SetCaption(QStringLiteral("..."));
    b_situacao->OnClick = [this](TObject *s) { b_situacaoClick(s); };
    L_situacao = ControleDialogoHist<TLabel>(p, "L_situacao", 108, 105, 320, 16);
    RotuloDialogoHist(p, QStringLiteral("Observação"), 8, 132);
    edtObservacao = ControleDialogoHist<TMemo>(p, "edtObservacao", 8, 150, 420, 70);
    cxCheckBox1 = ControleDialogoHist<TCheckBox>(p, "cxCheckBox1", 8, 228, 300, 20);
    cxCheckBox1->SetCaption(QStringLiteral("Bloqueio em Rede de Lojas"));
}

// Null is shown as "0" here, while the manual unblock shows an empty field, so the two dialogs
// return different codes for "no situation". The caption is set by hand because changing the text
// from code does not raise OnExit.
void TF_Motivo_Bloqueio_Cliente::SetSituacaoAtual(const QVariant &codigoSituacao)
{
    edit_situacao->SetText(codigoSituacao.isNull() || !codigoSituacao.isValid()
                               ? QStringLiteral("0")
                               : codigoSituacao.toString());
    L_situacao->SetCaption(DescricaoCodigoHist(edit_situacao->Text()));
}

void TF_Motivo_Bloqueio_Cliente::Prepara(const orlex::collection::PreparoMotivo &preparo)
{
    v_tipo = preparo.VTipo;
    edit_motivo->Clear();
    // Opened before the key is set, so that the combo can find the preselected reason in its list.
    // Reasons of all classes are offered here.
    AbreMotivosHist(Q_Motivos, false);
    // Setting the key from code does not raise OnCloseUp, so edit_motivo stays blank at this point
    // and is filled when the user leaves the combo or picks a reason.
    cbBloqueioCliente->SetKeyValue(preparo.MotivoPreSelecionado);
    cxCheckBox1->SetVisible(preparo.RedeVisivel);
    // The network option starts ticked whenever it is offered; hidden, it is also unticked, so
    // nothing left from an earlier Prepara can carry over.
    cxCheckBox1->SetChecked(preparo.RedeVisivel);
    if (preparo.RedeVisivel)
        cxCheckBox1->SetCaption(preparo.CaptionRede);
    SetSituacaoAtual(preparo.SituacaoProposta);
}

void TF_Motivo_Bloqueio_Cliente::CopiaMotivo()
{
    edit_motivo->SetText(TextoMotivoHist(Q_Motivos, cbBloqueioCliente->KeyValue()));
}

// Reads the controls as they stand. A situation text that is not a whole number, such as "" or
// "12a", becomes a Null code; "0" converts and is returned as the number 0, not as Null.
EscolhaMotivo TF_Motivo_Bloqueio_Cliente::Escolha() const
{
    EscolhaMotivo e;
    e.CodigoMotivo = cbBloqueioCliente->KeyValue();
    e.Motivo = edit_motivo->Text();
    bool ok = false;
    const qlonglong codigo = edit_situacao->Text().trimmed().toLongLong(&ok);
    e.CodigoSituacao = ok ? QVariant(codigo) : QVariant();
    e.Observacao = edtObservacao->Text();
    // The network block counts only when the option was offered and ticked.
    e.Rede = cxCheckBox1->Visible() && cxCheckBox1->Checked();
    return e;
}

void TF_Motivo_Bloqueio_Cliente::B_OKClick(TObject *)
{
    SetModalResult(mrOk);
}

void TF_Motivo_Bloqueio_Cliente::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_Motivo_Bloqueio_Cliente::b_situacaoClick(TObject *)
{
    const QVariant codigo = PesquisaSituacaoHist();
    // Null means the search was cancelled; the code already entered is then kept.
    if (!codigo.isNull())
        SetSituacaoAtual(codigo);
}

// ---- TF_Historico_Cliente_Detalhe_Desbloqueio_Manual -----------------------------------------

ORLEX_HANDLERS(TF_Historico_Cliente_Detalhe_Desbloqueio_Manual, ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(Sb_SituacaoClick))

TF_Historico_Cliente_Detalhe_Desbloqueio_Manual *
TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::Cria(TComponent *owner)
{
    auto *f = Create(owner);
    f->Monta();
    return f;
}

void TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::Monta()
{
    SetName(QStringLiteral("F_Historico_Cliente_Detalhe_Desbloqueio_Manual"));
    SetCaption(QStringLiteral("Desbloqueio Manual de Clientes"));
    SetClientWidth(460);
    SetClientHeight(360);
    Q_Motivos = orlex::frame::NovaConsulta(this, QStringLiteral("Q_Motivos"));
    DS_Motivos = new TDataSource(this);
    DS_Motivos->SetDataSet(Q_Motivos);
    TPanel *p = CorpoDialogoHist(this);
    auto *aviso = ControleDialogoHist<TPanel>(p, "pnlAviso", 8, 6, 440, 44);
    aviso->SetColor(TColor(0x00C0FFFF));
    RotuloDialogoHist(aviso, QStringLiteral("Atenção o Cliente será liberado,"), 8, 5, 420, true);
    RotuloDialogoHist(aviso,
                      QStringLiteral("porém ficará sem limite de crédito até que este seja aprovado"),
                      8, 23, 420, true);
    RotuloDialogoHist(p, QStringLiteral("Motivo"), 8, 56);
    CbBloqueioCliente = ControleDialogoHist<TDBLookupComboBox>(p, "CbBloqueioCliente", 8, 74, 440, 22);
    CbBloqueioCliente->SetListSource(DS_Motivos);
    CbBloqueioCliente->SetKeyField(QStringLiteral("CODIGO_BLOQUEIO"));
    CbBloqueioCliente->SetListField(QStringLiteral("MOTIVO_BLOQUEIO"));
    Edt_Motivo = ControleDialogoHist<TEdit>(p, "Edt_Motivo", 8, 100, 440, 22);
    Edt_Motivo->SetCharCase(ecUpperCase);
    Edt_Motivo->SetMaxLength(30);
    RotuloDialogoHist(p, QStringLiteral("Situação"), 8, 128);
    Edt_Situacao = ControleDialogoHist<TEdit>(p, "Edt_Situacao", 8, 146, 70, 22);
    Edt_Situacao->OnExit = [this](TObject *) {
        Lbl_Situacao->SetCaption(DescricaoCodigoHist(Edt_Situacao->Text()));
    };
    Edt_Situacao->OnKeyDown = [this](TObject *s, int &key, TShiftState) {
        if (key == VK_F3 && Sb_Situacao->Enabled())
            Sb_SituacaoClick(s);
    };
    Sb_Situacao = ControleDialogoHist<TSpeedButton>(p, "Sb_Situacao", 80, 146, 22, 22);
    Sb_Situacao->SetCaption(QStringLiteral("..."));
    Sb_Situacao->OnClick = [this](TObject *s) { Sb_SituacaoClick(s); };
    Lbl_Situacao = ControleDialogoHist<TLabel>(p, "Lbl_Situacao", 108, 149, 340, 16);
    RotuloDialogoHist(p, QStringLiteral("Observação Liberação"), 8, 174);
    edtObservacao = ControleDialogoHist<TMemo>(p, "edtObservacao", 8, 192, 440, 60);
    RotuloDialogoHist(p, QStringLiteral("Limite Solicitado"), 8, 260);
    Edt_LimiteSolicitado =
        ControleDialogoHist<TCurrencyEdit>(p, "Edt_LimiteSolicitado", 8, 278, 140, 22);
    // The format has a positive and a negative section: 1234.5 is shown with a thousands separator
    // and two decimals, and -1234.5 likewise with a leading minus. The separators follow the
    // locale settings.
    Edt_LimiteSolicitado->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    Lbl_LimiteAguardandoAprovacao =
        ControleDialogoHist<TLabel>(p, "Lbl_LimiteAguardandoAprovacao", 156, 281, 290, 16);
    Lbl_LimiteAguardandoAprovacao->Font()->SetColor(clRed);
}

// Null leaves the field empty, and Escolha then returns a Null situation rather than 0.
void TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::SetSituacaoAtual(const QVariant &codigo)
{
    Edt_Situacao->SetText(codigo.isNull() || !codigo.isValid() ? QString() : codigo.toString());
    Lbl_Situacao->SetCaption(DescricaoCodigoHist(Edt_Situacao->Text()));
}

void TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::Prepara(
    const orlex::collection::PreparoDesbloqueioManual &preparo)
{
    Edt_Motivo->Clear();
    // Only the reasons with TIPO_MOTIVO 1 are loaded, and the user does not choose among them: the
    // first is taken and both reason controls are disabled below.
    AbreMotivosHist(Q_Motivos, true);
    // With no such reason in the view, the key is not touched and the reason text stays empty,
    // although the controls are disabled all the same.
    if (!Q_Motivos->IsEmpty()) {
        Q_Motivos->First();
        CbBloqueioCliente->SetKeyValue(Q_Motivos->FieldByName(QStringLiteral("CODIGO_BLOQUEIO"))->AsVariant());
        // Copied explicitly, since this combo has no close-up handler to do it.
        Edt_Motivo->SetText(TextoMotivoHist(Q_Motivos, CbBloqueioCliente->KeyValue()));
    }
    CbBloqueioCliente->SetEnabled(false);
    Edt_Motivo->SetEnabled(false);
    Edt_LimiteSolicitado->SetValue(preparo.LimiteProposto);
    Lbl_LimiteAguardandoAprovacao->SetCaption(preparo.Label);
    Lbl_LimiteAguardandoAprovacao->SetVisible(preparo.LabelVisivel);
    Edt_LimiteSolicitado->SetEnabled(preparo.LimiteEditavel);
    SetSituacaoAtual(preparo.SituacaoProposta);
}

EscolhaMotivo TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::Escolha() const
{
    EscolhaMotivo e;
    e.CodigoMotivo = CbBloqueioCliente->KeyValue();
    e.Motivo = Edt_Motivo->Text();
    bool ok = false;
    const qlonglong codigo = Edt_Situacao->Text().trimmed().toLongLong(&ok);
    e.CodigoSituacao = ok ? QVariant(codigo) : QVariant();
    e.Observacao = edtObservacao->Text();
    // This dialog has no network option, so the choice is always reported for the whole network.
    // The requested limit is not part of EscolhaMotivo and stays in Edt_LimiteSolicitado.
    e.Rede = true;
    return e;
}

void TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::B_OKClick(TObject *)
{
    // An empty text means the limit is accepted. Otherwise the message is shown and the dialog
    // stays open.
    const QString recusa = orlex::collection::ValidaLimiteSolicitado(Edt_LimiteSolicitado->Value());
    if (!recusa.isEmpty()) {
        Application->MessageBox(recusa, QStringLiteral("Aviso"), MB_OK | MB_ICONWARNING);
        // Prepara may have disabled the field when the limit is not editable, and a disabled
        // control cannot take the focus, hence the test.
        if (Edt_LimiteSolicitado->CanFocus())
            Edt_LimiteSolicitado->SetFocus();
        return;
    }
    SetModalResult(mrOk);
}

void TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::Sb_SituacaoClick(TObject *)
{
    const QVariant codigo = PesquisaSituacaoHist();
    if (!codigo.isNull())
        SetSituacaoAtual(codigo);
}

// ---- TF_Historico_Cliente_Detalhe_Bloqueio_Entidade ------------------------------------------

ORLEX_HANDLERS(TF_Historico_Cliente_Detalhe_Bloqueio_Entidade, ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(DBLookupComboBox1Exit))

TF_Historico_Cliente_Detalhe_Bloqueio_Entidade *
TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::Cria(TComponent *owner, double idEntidade)
{
    auto *f = Create(owner);
    f->Monta(idEntidade);
    return f;
}

void TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::Monta(double idEntidade)
{
    // Kept first because the handler called at the end of this method already needs it to look up
    // the block state.
    FIdEntidade = idEntidade;
    SetName(QStringLiteral("F_Historico_Cliente_Detalhe_Bloqueio_Entidade"));
    SetCaption(QStringLiteral("Detalhes Bloqueio"));
    SetClientWidth(400);
    SetClientHeight(190);
    // Lists the roles the entity holds through its relationships. Being sorted by description, the
    // role preselected below is the alphabetically first one.
    Q_Papeis = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_Papeis"),
        {QStringLiteral("SELECT T.ID_TIPO_ENTIDADE, T.DESCRICAO"),
         QStringLiteral("  FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"),
         QStringLiteral("  JOIN ORLEX_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE"),
         QStringLiteral(" WHERE R.ID_ENTIDADE = :ID_ENTIDADE"),
         QStringLiteral(" ORDER BY T.DESCRICAO")});
    DS_Papeis = new TDataSource(this);
    DS_Papeis->SetDataSet(Q_Papeis);
    TPanel *p = CorpoDialogoHist(this);
    RotuloDialogoHist(p, QStringLiteral("Tipo Entidade"), 8, 8);
    DBLookupComboBox1 = ControleDialogoHist<TDBLookupComboBox>(p, "DBLookupComboBox1", 8, 26, 380, 22);
    DBLookupComboBox1->SetListSource(DS_Papeis);
    DBLookupComboBox1->SetKeyField(QStringLiteral("ID_TIPO_ENTIDADE"));
    DBLookupComboBox1->SetListField(QStringLiteral("DESCRICAO"));
    // The same handler serves both events: close-up updates the action at once after a choice with
    // the mouse, and exit catches a role changed from the keyboard.
    DBLookupComboBox1->OnCloseUp = [this](TObject *s) { DBLookupComboBox1Exit(s); };
    DBLookupComboBox1->OnExit = [this](TObject *s) { DBLookupComboBox1Exit(s); };
    RotuloDialogoHist(p, QStringLiteral("Motivo"), 8, 56);
    edMotivo = ControleDialogoHist<TEdit>(p, "edMotivo", 8, 74, 380, 22);
    lbAcao = ControleDialogoHist<TLabel>(p, "lbAcao", 8, 106, 380, 18);
    lbAcao->Font()->SetStyle(fsBold);
    Q_Papeis->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(idEntidade);
    Q_Papeis->Open();
    if (!Q_Papeis->IsEmpty()) {
        Q_Papeis->First();
        DBLookupComboBox1->SetKeyValue(
            Q_Papeis->FieldByName(QStringLiteral("ID_TIPO_ENTIDADE"))->AsVariant());
    }
    // Setting the key raises no event, so the first action text is asked for here. It has to come
    // after lbAcao is created, and it also covers an entity without roles.
    DBLookupComboBox1Exit(DBLookupComboBox1);
}

// Shows what confirming would do for the chosen role. The state is fetched anew for the entity and
// role at each call and turned into the action text; with no role chosen the lookup is skipped and
// an empty state is passed on.
void TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::DBLookupComboBox1Exit(TObject *)
{
    const QVariant papel = DBLookupComboBox1->KeyValue();
    const QString estado = papel.isNull() || !papel.isValid()
                               ? QString()
                               : orlex::collection::EstadoBloqueioEntidade(FIdEntidade,
                                                                           papel.toDouble());
    lbAcao->SetCaption(orlex::collection::AcaoBloqueioEntidade(estado));
}

void TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::B_OKClick(TObject *)
{
    SetModalResult(mrOk);
}

void TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}
