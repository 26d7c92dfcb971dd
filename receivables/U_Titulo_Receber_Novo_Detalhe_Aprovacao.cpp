// The approval of manual receivable titles in the title detail: the button and the coloured
// situation panel, sending a title for approval (its one-page report stored for the approver)
// and returning it to editing. The decision itself is taken outside this module.
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Registro.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace titulo_receber_aprovacao {

const QString CaptionEnviar = QStringLiteral("Enviar Aprovação");
const QString CaptionRetornar = QStringLiteral("Retornar Edição");
const QString HintEnviar = QStringLiteral("Enviar Título para Aprovação");
const QString HintRetornar = QStringLiteral("Retornar Enviar Título Edição");

// A colour from its red, green and blue parts.
constexpr TColor Cor(unsigned r, unsigned g, unsigned b)
{
    return TColor(r | (g << 8) | (b << 16));
}

} // namespace titulo_receber_aprovacao

using namespace titulo_receber_aprovacao;

void TF_Titulo_Receber_Novo_Detalhe::AtualizaBotaoAprovacao()
{
    if (!Visible() && !Showing())
        return;
    const bool exige =
        Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName(QStringLiteral("OBRIG_APROV_RECEBER_MANUAIS"))->AsInteger() == 1;
    const bool manual = MainTable->FieldByName(QStringLiteral("MANUAL"))->AsInteger() == 1;
    const bool diversos = RG_Origem->ItemIndex() == 0;
    const bool mostra = exige && manual && diversos;
    B_EnviarAprovacao->SetVisible(mostra);
    pnlSituacaoAprovacao->SetVisible(mostra);
    if (!mostra)
        return;
    PintaSituacaoAprovacao();
    const bool pendente =
        MainTable->FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString() == u"P";
    B_EnviarAprovacao->SetCaption(pendente ? CaptionEnviar : CaptionRetornar);
    B_EnviarAprovacao->SetHint(pendente ? HintEnviar : HintRetornar);
}

void TF_Titulo_Receber_Novo_Detalhe::PintaSituacaoAprovacao()
{
    L_Aprovacao->SetCaption(QStringLiteral("Aprovação"));
    pnlSituacaoAprovacao->Font()->SetColor(clWhite);
    pnlSituacaoAprovacao->SetCaption(
        MainTable->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO"))->AsString());
    const QString situacao = MainTable->FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString();
    if (situacao == u"N") {
        pnlSituacaoAprovacao->SetColor(clYellow);
        pnlSituacaoAprovacao->Font()->SetColor(clBlack);
    } else if (situacao == u"A") {
        pnlSituacaoAprovacao->SetColor(Cor(0, 158, 15));
    } else if (situacao == u"R") {
        pnlSituacaoAprovacao->SetColor(clRed);
        L_Aprovacao->SetCaption(QStringLiteral("Reprovação"));
    } else {
        pnlSituacaoAprovacao->SetColor(Cor(43, 120, 228));
    }
}

// Sending a pending title for approval, or returning an approved or rejected one to editing:
// the title's pending changes saved first (their own user action), then the new situation and,
// when sending, the stored report, in one transaction of their own (inside the return wizard's
// open one, a savepoint piece of it); a failure leaves the database and the screen as they were.
void TF_Titulo_Receber_Novo_Detalhe::B_EnviarAprovacaoClick(TObject *)
{
    if (Editando()) {
        if (!EmDevolucao() && RegistroAlterado(MainTable)) {
            Grava();
            MainTable->Edit();
        }
    }
    if (!MainTable->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull()) {
        MessageDlg(QStringLiteral("Operação não permitida! O Título já foi baixado."), mtError,
                   {mbOK}, 0);
        return;
    }
    const QString situacao = MainTable->FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString();
    if (situacao == u"N") {
        MessageDlg(QStringLiteral("Existem Solicitações Pendentes de Aprovação para este Título! "
                                  "Aguarde passar pelo processo de Aprovação para Reabrir e "
                                  "realizar novas alterações!."),
                   mtError, {mbOK}, 0);
        return;
    }
    const bool envia = B_EnviarAprovacao->Caption() == CaptionEnviar;
    const QString pergunta =
        situacao == u"A"
            ? QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?")
            : QStringLiteral("Deseja ") +
                  (envia ? QStringLiteral("Enviar para Aprovação")
                         : QStringLiteral("Retornar para Edição")) +
                  QStringLiteral(" o Título à Receber?");
    if (MessageDlg(pergunta, mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;

    const QString nova = envia ? QStringLiteral("N") : QStringLiteral("P");
    const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    try {
        TSavepointGuard trabalho(MainTable->Database(), QStringLiteral("orlex_aprovacao_titulo"));
        auto atualiza = orlex::frame::NovaConsulta(
            {QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER"),
             QStringLiteral("   SET SITUACAO_APROVACAO = :SITUACAO,"),
             QStringLiteral("       DATA_APROVACAO = NULL,"),
             QStringLiteral("       USUARIO_APROVACAO = NULL"),
             QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
        atualiza->ParamByName(QStringLiteral("SITUACAO"))->SetAsString(nova);
        atualiza->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
        atualiza->ExecSQL();
        if (envia && RelatorioAprovacao)
            RelatorioAprovacao(std::floor(PegaDataServidor()), chave.toDouble());
        trabalho.Keep();
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: ") +
                       QString::fromUtf8(e.what()),
                   mtError, {mbOK}, 0);
        return;
    }

    // The screen's row in the stored situation, as read, so that a later save writes the same.
    B_EnviarAprovacao->SetCaption(envia ? CaptionRetornar : CaptionEnviar);
    B_EnviarAprovacao->SetHint(envia ? HintRetornar : HintEnviar);
    const bool navegando = MainTable->State() == dsBrowse;
    if (navegando && !MainTable->ReadOnly())
        MainTable->Edit();
    auto comoLido = [this](const char *campo, const QVariant &valor) {
        if (TField *f = MainTable->FindField(QLatin1String(campo)))
            MainTable->SetFieldAsRead(f, valor);
    };
    comoLido("SITUACAO_APROVACAO", nova);
    comoLido("DATA_APROVACAO", QVariant());
    comoLido("USUARIO_APROVACAO", QVariant());
    comoLido("DESCRICAO_SITUACAO_APROVACAO",
             envia ? QStringLiteral("Aguardando Aprovação") : QStringLiteral("Pendente"));
    comoLido("USUARIO_APROVA", QVariant());
    comoLido("DATA_APROVA", QVariant());
    comoLido("SITUACAO_APROVA", nova);
    PintaSituacaoAprovacao();
    HabilitaCabecalho(!envia);
}
