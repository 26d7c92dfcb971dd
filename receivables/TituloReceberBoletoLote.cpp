// The title list's batch boleto issue over the marked titles: each title's inconsistency rows
// replaced by what fails this time, the first issued title through the issue dialog (shown
// once per run), the later ones with its inputs; the homologation divergence report at the end.
#include "banking/DivergenciaHomologacaoInterface.h"
#include "banking/ImpressaoBoletoInterface.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceberLista.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include <QVector>

#include <memory>

namespace {

// A copy of what the run needs from one marked row, taken before any work starts, so that issuing
// boletos does not depend on where the list's cursor stands.
struct TTituloLote {
    double Chave = 0;
    QString TipoCobranca;
    bool Liquidado = false;
    bool TemBoleto = false;
    double Conta = 0;
    double ContaHomologacao = 0;
    QString NumeroConta;
    double Especie = 0;
    double Empresa = 0;
};

// One piece of work on the database: inside the open transaction, else in one of its own.
void NoTrabalho(const std::function<void()> &acao)
{
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    // With a transaction already open, the caller keeps control of commit and rollback. The same
    // path is taken when no database component is found: the action simply runs.
    if (!banco || banco->InTransaction()) {
        acao();
        return;
    }
    banco->StartTransaction();
    try {
        acao();
        banco->Commit();
    } catch (...) {
        // Undoes the partial work, then passes the error on, so the caller still learns of the
        // failure.
        banco->Rollback();
        throw;
    }
}

// Runs as its own piece of work, apart from the inserts that follow, so outside an open
// transaction the old rows are gone for good even if the title fails later.
void LimpaInconsistencias(double chave)
{
    NoTrabalho([&] {
        auto apaga = orlex::frame::NovaConsulta(
            {QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA"),
             QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
        apaga->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(chave);
        apaga->ExecSQL();
    });
}

} // namespace

void TF_Titulo_Receber_Novo_Detalhe_Boleto::RegistraInconsistencia(const QString &mensagem,
                                                                   double sequencialTitulo)
{
    NoTrabalho([&] { orlex::receivables::InsereInconsistencia(mensagem, sequencialTitulo); });
}

QString TF_Titulo_Receber_Novo::PerguntaGeracaoBoletos(int marcados)
{
    // One suffix serves every word. For 1 the text is "Confirma a geração do boleto do Título
    // selecionado?", for 2 "Confirma a geração dos boletos dos Títulos selecionados?".
    const QString s = marcados >= 2 ? QStringLiteral("s") : QString();
    return QStringLiteral("Confirma a geração do") + s + QStringLiteral(" boleto") + s +
           QStringLiteral(" do") + s + QStringLiteral(" Título") + s +
           QStringLiteral(" selecionado") + s + QStringLiteral("?");
}

void TF_Titulo_Receber_Novo::B_BoletoClick(TObject *)
{
    if (!Q_Titulo_Receber->Active())
        return;
    // The marked rows, read once in the list's order.
    QVector<TTituloLote> titulos;
    {
        const TBookmark linha = Q_Titulo_Receber->GetBookmark();
        Q_Titulo_Receber->DisableControls();
        // Restores the row and the controls even when reading a field raises. The enclosing block
        // ends before the first message box, so the list is already live again when the user is
        // asked.
        TScopeExit volta([&] {
            Q_Titulo_Receber->GotoBookmark(linha);
            Q_Titulo_Receber->EnableControls();
        });
        auto campo = [this](const char *nome) {
            return Q_Titulo_Receber->FieldByName(QLatin1String(nome));
        };
        for (Q_Titulo_Receber->First(); !Q_Titulo_Receber->Eof(); Q_Titulo_Receber->Next()) {
            if (campo("check")->AsFloat() != 1)
                continue;
            TTituloLote t;
            t.Chave = campo("CHAVE")->AsFloat();
            t.TipoCobranca = campo("TIPO_COBRANCA")->AsString();
            t.Liquidado = !campo("DATA_BAIXA")->IsNull();
            t.TemBoleto = campo("QTDE_BOLETOS")->AsInteger() != 0;
            t.Conta = campo("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
            // Without a corresponding account the title's own account is the one checked for
            // homologation. With account 12 and corresponding account 30 the check uses 30; with a
            // null there it uses 12.
            t.ContaHomologacao = campo("SEQ_CONTA_CORRESPONDENTE")->IsNull()
                                     ? t.Conta
                                     : campo("SEQ_CONTA_CORRESPONDENTE")->AsFloat();
            t.NumeroConta = campo("NUMERO_CONTA")->AsString();
            t.Especie = campo("ID_ESPECIE_COBRANCA")->AsFloat();
            t.Empresa = campo("CODIGO_EMPRESA")->AsFloat();
            titulos.append(t);
        }
    }
    if (titulos.isEmpty()) {
        MessageDlg(QStringLiteral("Nenhum título foi selecionado."), mtWarning, {mbOK}, 0);
        return;
    }
    if (MessageDlg(PerguntaGeracaoBoletos(int(titulos.size())), mtConfirmation, {mbYes, mbNo},
                   0) != mrYes)
        return;

    TF_Titulo_Receber_Novo_Detalhe *detalhe = Detalhe;
    // Counts the marked titles that have no boleto yet, before any of them is checked, so titles
    // refused later are included. It decides below how the dialog's components are enabled.
    BoletosNovos = 0;
    for (const TTituloLote &t : titulos)
        BoletosNovos += t.TemBoleto ? 0 : 1;
    bool mostrou = false;
    bool erroHomologacao = false;
    // The detail form may be absent, so each use of it is guarded. Its flags are cleared here
    // because they would otherwise carry over from an earlier run.
    if (detalhe) {
        detalhe->vMostrouTelaImpressaoBoleto = false;
        detalhe->vErroHomologacao = false;
        detalhe->ImpressaoBoletoPelaTelaTituloReceber = true;
    }
    std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo;
    // Also runs when an exception leaves the function. The dialog is destroyed first, while its
    // possible owner still has the title-list flag set; then the list is reopened to read the rows
    // again after the issue.
    TScopeExit fim([&] {
        dialogo.reset();
        if (detalhe)
            detalhe->ImpressaoBoletoPelaTelaTituloReceber = false;
        Q_Titulo_Receber->Close();
        Q_Titulo_Receber->Open();
    });
    // The detail form owns the dialog when it exists, otherwise the list does. The cast gives both
    // branches of the conditional a common pointer type.
    TComponent *dono = detalhe ? static_cast<TComponent *>(detalhe) : this;
    for (const TTituloLote &t : titulos) {
        // Stands outside the try, so a failure to clear the old rows ends the whole run instead of
        // being recorded against the title.
        LimpaInconsistencias(t.Chave);
        try {
            // These two refusals are thrown so that the handler at the end of the loop records
            // them. Only the first that applies is stored, and the run goes on with the next
            // title.
            if (t.TipoCobranca != u"CO")
                throw Exception(QStringLiteral("Somente é permitido gerar boletos para títulos de "
                                               "Espécie Cobrança do Tipo Cobrança!"));
            if (t.Liquidado)
                throw Exception(
                    QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"));
            // Titles that already have a boleto skip the invoice, account and homologation checks.
            if (!t.TemBoleto) {
                bool falhou = false;
                if (detalhe) {
                    // The failure is recorded here rather than left to the outer handler, so the
                    // account is still checked and one title can get two rows in the same run.
                    try {
                        detalhe->VerificaSituacaoNota(t.Chave);
                    } catch (const EAbort &) {
                        // Must come before the general handler, which would otherwise record a
                        // silent abort as an inconsistency. Rethrown, it reaches the outer EAbort
                        // handler and the title is left without a row for it.
                        throw;
                    } catch (const Exception &e) {
                        TF_Titulo_Receber_Novo_Detalhe_Boleto::RegistraInconsistencia(e.Message(),
                                                                                     t.Chave);
                        falhou = true;
                    }
                }
                if (t.Conta == 0) {
                    TF_Titulo_Receber_Novo_Detalhe_Boleto::RegistraInconsistencia(
                        QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"),
                        t.Chave);
                    falhou = true;
                } else if (!BoletoHomologado(t.NumeroConta, false, t.ContaHomologacao,
                                             t.Especie)) {
                    erroHomologacao = true;
                    // The species is padded to five digits, so 7 appears as 00007.
                    TF_Titulo_Receber_Novo_Detalhe_Boleto::RegistraInconsistencia(
                        QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para "
                                       "a conta \" ") +
                            t.NumeroConta + QStringLiteral(" \", espécie de cobrança ") +
                            QString::number(qint64(t.Especie)).rightJustified(5, u'0') +
                            QStringLiteral(" e não será possível a emissão do boleto, por favor, "
                                           "contacte o administrador do sistema!"),
                        t.Chave);
                    falhou = true;
                }
                if (falhou)
                    continue;
            }
            // The first title that reaches this point goes through the dialog even if it has a
            // boleto; only later ones are printed directly from storage.
            if (mostrou && t.TemBoleto) {
                // A title that has boletos, once the dialog was shown: its stored boleto.
                const orlex::banking::TCriaMotorBoleto &cria =
                    orlex::banking::MotorBoletoRegistrado();
                // The engine is created through a registered factory that may be empty. The error
                // raised then becomes this title's inconsistency.
                if (!cria)
                    throw Exception(
                        QStringLiteral("O motor de impressão de boletos não está disponível."));
                std::unique_ptr<IMotorBoleto> motor = cria();
                motor->SetImpressaoBoletoPelaTelaTituloReceber(true);
                motor->ImprimeBoletoGerado(t.Chave, ImprimeVisualiza == u"V");
                continue;
            }
            // Created on first need and reused for the following titles, until an error discards
            // it.
            if (!dialogo) {
                dialogo.reset(TF_Titulo_Receber_Novo_Detalhe_Boleto::Create(dono));
            }
            dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
            dialogo->setSequencialTitulo(t.Chave);
            if (!mostrou) {
                dialogo->HabilitaDesabilitaComponentes(BoletosNovos > 0);
                // Set before ShowModal, so a dialog that ends in an exception is not shown again
                // for the next title.
                mostrou = true;
                if (detalhe)
                    detalhe->vMostrouTelaImpressaoBoleto = true;
                dialogo->ShowModal();
            } else {
                // The later titles do not ask again: the base date, justification and document
                // value are filled from the kept inputs, and the button's handler is called
                // directly.
                dialogo->edtDataBase->SetDate(ImpressaoBoletoDataBase);
                dialogo->mmJustificativa->SetText(ImpressaoBoletoJustificativa);
                dialogo->rdgValorDocumento->SetItemIndex(ImpressaoBoletoValorDocumento);
                // Anything other than "V" means printing. Both choices go through the same
                // handler, which receives the button as its sender.
                TSpeedButton *botao =
                    ImprimeVisualiza != u"V" ? dialogo->B_Imprime : dialogo->B_Visualiza;
                dialogo->B_VisualizaClick(botao);
            }
            // Gathered after each title into a local flag, so one divergence anywhere in the run
            // is enough for the report.
            if (detalhe && detalhe->vErroHomologacao)
                erroHomologacao = true;
        } catch (const EAbort &) {
            // A refusal the dialog showed: nothing more for this title.
        } catch (const Exception &e) {
            TF_Titulo_Receber_Novo_Detalhe_Boleto::RegistraInconsistencia(e.Message(), t.Chave);
            // The next title gets a fresh dialog instead of one left half way through a failed
            // issue. The shown mark stays set, so the new one is filled from the kept inputs and
            // not opened.
            dialogo.reset();
        }
    }
    // Gives the detail form the result of the whole run, including failures found here before the
    // dialog was involved.
    if (detalhe)
        detalhe->vErroHomologacao = erroHomologacao;
    if (erroHomologacao) {
        if (IDivergenciaHomologacao *divergencia =
                orlex::banking::DivergenciaHomologacaoRegistrada())
            divergencia->ImprimeDivergenciaHomologacao(this);
    }
}
