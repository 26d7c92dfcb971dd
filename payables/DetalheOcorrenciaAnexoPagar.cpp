/*
 * Runs two modal dialogs of a payable title, one recording an occurrence and one storing an
 * attachment. The entry methods fill the edits and the title key, then ShowModal runs FormShow,
 * and the answer is true when OK has saved. An occurrence code, typed or picked in the global
 * search, passes through DBEdit1Exit, which prepares the complement edit. OK hands the values to
 * the data layer: a refusal shows its message and leaves the dialog open, while success keeps the
 * resulting key and closes with mrOk.
 */
#include "payables/DetalheOcorrenciaAnexoPagar.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

ORLEX_HANDLERS(TF_Titulo_Pagar_Detalhe_Ocorrencia, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(b_ocorrenciaClick), ORLEX_HANDLER(DBEdit1Exit))
ORLEX_HANDLERS(TF_Titulo_Pagar_Detalhe_Anexos, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(B_AnexoClick))

using namespace orlex::payables;
using orlex::frame::NovaConsulta;

namespace {

// Leaves the focus where it is when the control is disabled or cannot take it, instead of calling
// SetFocus on it.
void FocaOcorrenciaAnexoPagar(TWinControl *controle)
{
    if (controle->Enabled() && controle->CanFocus())
        controle->SetFocus();
}

} // namespace

// ---- Occurrence -------------------------------------------------------------------------------

bool TF_Titulo_Pagar_Detalhe_Ocorrencia::NovaOcorrencia(double sequencialTitulo)
{
    Titulo = sequencialTitulo;
    Id = 0;
    auto q = NovaConsulta({QStringLiteral("SELECT NUMERO_TITULO, NUMERO_TITULO_BANCO FROM ORLEX_FIN.TITULO_PAGAR"
                                          " WHERE SEQUENCIAL_TITULO_PAGAR = :titulo")});
    q->ParamByName(QStringLiteral("titulo"))->SetAsFloat(sequencialTitulo);
    q->Open();
    // A title that is not found gives empty numbers and the dialog still opens; DBEdit1Exit passes
    // both numbers on when it prepares the complement.
    NumeroTitulo = q->Eof() ? QString() : q->Fields(0)->AsString();
    NumeroTituloBanco = q->Eof() ? QString() : q->Fields(1)->AsString();
    DBEdit1->SetText(QString());
    L_DescricaoOcorrencia->SetCaption(QString());
    DBMemo1->SetText(QString());
    return ShowModal() == mrOk;
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow(TObject *)
{
    DBDateEdit1->SetText(DateToStr(DateOf(PegaDataServidor())));
    DBDateEdit1->SetEnabled(false);
    edtComplemento->SetEditMask(QString());
    edtComplemento->SetText(QString());
    DBEdit1->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3 && b_ocorrencia->Enabled())
            b_ocorrencia->Click();
    };
    FocaOcorrenciaAnexoPagar(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick(TObject *)
{
    FocaOcorrenciaAnexoPagar(DBEdit1);
    if (!F_PesquisaGlobal)
        F_PesquisaGlobal = TF_PesquisaGlobal::Create(Application);
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(SqlPesquisaTipoOcorrenciaPagar().join(u'\n'));
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    // Going through a whole number avoids Qt's short form for doubles: 1234567.0 becomes
    // "1234567", not "1.23457e+06".
    DBEdit1->SetText(QString::number(qint64(std::llround(escolha.toDouble()))));
    // Called directly so that a picked code gets the same checks and complement as a typed one; an
    // EAbort thrown there ends this click too.
    DBEdit1Exit(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit(TObject *)
{
    // Empty text skips the parse and is looked up as 0. Other text that is not a number is
    // reported, and EAbort cuts the exit short once the focus is back on the edit.
    double id = 0;
    const QString texto = DBEdit1->Text().trimmed();
    if (!texto.isEmpty() && !TryStrToFloat(texto, id)) {
        MessageDlg(QStringLiteral("\"%1\" não é um código de ocorrência válido.").arg(texto), mtError, {mbOK}, 0);
        FocaOcorrenciaAnexoPagar(DBEdit1);
        throw EAbort();
    }
    const TipoOcorrenciaPagar tipo = LeTipoOcorrenciaPagar(id);
    // A code without a type returns right after this without a message, leaving mask and
    // complement as they were; OK still sends such a code to the data layer.
    L_DescricaoOcorrencia->SetCaption(tipo.Descricao);
    if (!tipo.Existe)
        return;
    edtComplemento->SetEditMask(QString());
    if (!tipo.Permitido) {
        MessageDlg(MensagemTipoNaoPermitidoPagar(PegaUsuario(), tipo.Descricao), mtError, {mbOK}, 0);
        FocaOcorrenciaAnexoPagar(DBEdit1);
        throw EAbort();
    }
    const ComplementoOcorrenciaPagar c = ComplementoDoTipoPagar(tipo, NumeroTitulo, NumeroTituloBanco);
    // The mask goes in before the text so that a proposed text is set under the new type's mask.
    // Without a proposal, the text already in the edit is not replaced here.
    edtComplemento->SetEditMask(c.Mascara);
    if (c.Proposto)
        edtComplemento->SetText(c.Texto);
    edtComplemento->SetEnabled(c.Habilitado);
    // A disabled complement is clBtnFace when the type asks for one and clMenu when it does not.
    edtComplemento->SetColor(c.Habilitado ? clWindow : (tipo.PedeComplemento ? clBtnFace : clMenu));
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_OKClick(TObject *Sender)
{
    double tipo = 0;
    if (!TryStrToFloat(DBEdit1->Text().trimmed(), tipo)) {
        MessageDlg(QStringLiteral("Ocorrência não cadastrada!"), mtWarning, {mbOK}, 0);
        FocaOcorrenciaAnexoPagar(DBEdit1);
        return;
    }
    const GravacaoOcorrenciaPagar g =
        GravaOcorrenciaPagar({Titulo, tipo, edtComplemento->Text().trimmed(), DBMemo1->Text()});
    if (g.Recusa) {
        MessageDlg(g.Recusa.Mensagem, g.Recusa.Tipo, {mbOK}, 0);
        FocaOcorrenciaAnexoPagar(DBEdit1);
        return;
    }
    // Reached only past the refusal. The modal result is set after the inherited handler so that
    // mrOk is the last value written.
    Id = g.Id;
    inherited::B_OKClick(Sender);
    SetModalResult(mrOk);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_CancelaClick(TObject *Sender)
{
    inherited::B_CancelaClick(Sender);
    SetModalResult(mrCancel);
}

// ---- Attachment -------------------------------------------------------------------------------

bool TF_Titulo_Pagar_Detalhe_Anexos::NovoAnexo(double sequencialTitulo)
{
    Anexo = AnexoPagar{};
    Anexo.Titulo = sequencialTitulo;
    edtArquivo->SetText(QString());
    DBMemo1->SetText(QString());
    return ShowModal() == mrOk;
}

bool TF_Titulo_Pagar_Detalhe_Anexos::AlteraAnexo(double idAnexo)
{
    auto q = NovaConsulta({QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO"
                                          " FROM ORLEX_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :id")});
    q->ParamByName(QStringLiteral("id"))->SetAsFloat(idAnexo);
    q->Open();
    if (q->Eof())
        return false;
    // The fresh record drops what an earlier showing left in it; filling Id with the stored key is
    // what sets this apart from NovoAnexo.
    Anexo = AnexoPagar{};
    Anexo.Id = idAnexo;
    Anexo.Titulo = q->Fields(0)->AsFloat();
    DBMemo1->SetText(q->Fields(1)->AsString());
    edtArquivo->SetText(q->Fields(2)->AsString());
    return ShowModal() == mrOk;
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow(TObject *)
{
    // Only the path is cleared, not the name in the edit: when altering, the stored name stays
    // visible while the empty path tells the save that no file was chosen in this showing.
    arquivoAnexado.clear();
    edtArquivo->SetReadOnly(true);
    edtArquivo->SetColor(clMenu);
    edtArquivo->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3)
            B_Anexo->Click();
    };
    FocaOcorrenciaAnexoPagar(edtArquivo);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick(TObject *)
{
    const QString escolhido = orlex::frame::EscolheArquivoAbrir(QStringLiteral("Anexar Arquivo"), QStringLiteral("(*.*)"));
    if (escolhido.isEmpty())
        return;
    arquivoAnexado = escolhido;
    edtArquivo->SetText(ExtractFileName(escolhido));
    FocaOcorrenciaAnexoPagar(DBMemo1);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_OKClick(TObject *Sender)
{
    Anexo.Descricao = DBMemo1->Text();
    Anexo.NomeArquivo = edtArquivo->Text();
    Anexo.Arquivo = arquivoAnexado;
    const GravacaoAnexoPagar g = GravaAnexoPagar(Anexo);
    if (g.Recusa) {
        MessageDlg(g.Recusa.Mensagem, g.Recusa.Tipo, {mbOK}, 0);
        return;
    }
    Anexo.Id = g.Id;
    arquivoAnexado.clear();
    inherited::B_OKClick(Sender);
    SetModalResult(mrOk);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_CancelaClick(TObject *Sender)
{
    inherited::B_CancelaClick(Sender);
    SetModalResult(mrCancel);
}
