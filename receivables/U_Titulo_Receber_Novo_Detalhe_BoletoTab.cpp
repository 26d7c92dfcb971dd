// The title detail's pages "Boleto" and "Serasa/PEFIN": the stored boleto opened ("Visualiza")
// or e-mailed ("Envia"), a new boleto issued through the issue dialog ("Atualizar"), the
// authorised-invoice check, and the credit-bureau boleto issued through a temporary title.
#include "banking/ImpressaoBoletoInterface.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include <memory>

namespace {

// Asked by both the view and the e-mail handlers when nothing is stored; mrYes leads straight into
// btnNovoBoletoClick.
const QString SemBoleto = QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?");

// Title keys travel as double through these pages and reach the queries with SetAsFloat; a double
// holds whole numbers exactly up to 2^53.
double Chave(TDataSet *titulo)
{
    return titulo->FieldByName(QStringLiteral("CHAVE"))->AsFloat();
}

} // namespace

// Wires the four boleto buttons through one wrapper, so that they share the same enabled test. A
// handler called directly, as btnVisualizaBoletoClick does with btnNovoBoletoClick, does not pass
// through that test.
void TF_Titulo_Receber_Novo_Detalhe::LigaBoleto()
{
    auto liga = [this](TControl *c, void (TF_Titulo_Receber_Novo_Detalhe::*h)(TObject *)) {
        // The control and the method pointer are captured by value because the parameters of liga
        // no longer exist when the click arrives.
        c->OnClick = [this, c, h](TObject *s) {
            // Tested at click time, not at wiring time, so a button disabled later does nothing
            // even if its event is fired from code.
            if (c->Enabled())
                (this->*h)(s);
        };
    };
    liga(btnVisualizaBoleto, &TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoClick);
    liga(btnEnvia, &TF_Titulo_Receber_Novo_Detalhe::btnEnviaClick);
    liga(btnNovoBoleto, &TF_Titulo_Receber_Novo_Detalhe::btnNovoBoletoClick);
    liga(btnVisualizaBoletoSerasa, &TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoSerasaClick);
}

// An aggregate without GROUP BY always returns one row, so QTDE is read without an IsEmpty test; a
// title without boletos gives 0 and therefore false.
bool TF_Titulo_Receber_Novo_Detalhe::TemBoletoArmazenado(double chave)
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT COUNT(*) QTDE FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(chave);
    q->Open();
    return q->FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0;
}

// Instructions that changed the title's value after a boleto was stored.
bool TF_Titulo_Receber_Novo_Detalhe::ValorAlteradoPorInstrucao(double chave)
{
    // Counts the title's instructions whose type has CAMPO_MODIFICACAO 'V', TIPO_COMPLEMENTO 'N'
    // and ATUALIZA_TITULO 1. No dates are compared: the EXISTS asks just that a boleto be stored,
    // so with no stored boleto the count is 0 whatever the instructions are.
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT COUNT(*) QTDE FROM ORLEX_FIN.INSTRUCAO_TITULO I"),
         QStringLiteral("  JOIN ORLEX_FIN.INSTRUCAO_COBRANCA C"),
         QStringLiteral("    ON C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA"),
         QStringLiteral(" WHERE I.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"),
         QStringLiteral("   AND C.CAMPO_MODIFICACAO = 'V' AND C.TIPO_COMPLEMENTO = 'N'"),
         QStringLiteral("   AND C.ATUALIZA_TITULO = 1"),
         QStringLiteral("   AND EXISTS (SELECT 1 FROM ORLEX_FIN.TITULO_RECEBER_BOLETO B"),
         QStringLiteral("                WHERE B.SEQUENCIAL_TITULO_RECEBER = "
                        "I.SEQUENCIAL_TITULO_RECEBER)")});
    q->ParamByName(QStringLiteral("sequencial_titulo_receber"))->SetAsFloat(chave);
    q->Open();
    return q->FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0;
}

// Returns quietly when the title may go on and otherwise leaves by an exception, so callers test
// no result and simply place the call before the work it has to stop.
void TF_Titulo_Receber_Novo_Detalhe::VerificaSituacaoNota(double p_sequencial_titulo_receber)
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT NF.SITUACAO, NF.NUMERO_DOCUMENTO"),
         QStringLiteral("  FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
         QStringLiteral("  JOIN ORLEX_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = "
                        "R.SEQUENCIAL_NOTA_SAIDA"),
         QStringLiteral("  JOIN ORLEX_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"),
         QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        ->SetAsFloat(p_sequencial_titulo_receber);
    q->Open();
    // A title with no linked outgoing invoice passes, as does situation "A"; IsEmpty comes first
    // so that SITUACAO is read from an existing row.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("SITUACAO"))->AsString() == u"A")
        return;
    const QString texto = QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal ") +
                          q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString() +
                          QStringLiteral(" estiver Autorizada!");
    // The flag chooses how the refusal travels: when true the text goes to the caller inside the
    // exception and no dialog opens here; when false the user sees the dialog and Abort then ends
    // the operation without a second message.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw Exception(texto);
    MessageDlg(texto + QStringLiteral(" Por favor, verifique!"), mtError, {mbOK}, 0);
    Abort();
}

// The newest stored boleto opened; without one, the offer to issue it.
void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoClick(TObject *)
{
    // Cleared before VerificaSituacaoNota runs, so that a refused invoice is shown as a dialog
    // here. The member keeps this value afterwards, and btnVisualizaBoletoSerasaClick later hands
    // it to the engine as it stands.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    const double chave = Chave(MainTable);
    if (!TemBoletoArmazenado(chave)) {
        if (MessageDlg(SemBoleto, mtWarning, {mbYes, mbNo}, 0) == mrYes)
            btnNovoBoletoClick(btnNovoBoleto);
        // Both answers end here: after "yes" the issue dialog has done its own work, and the
        // boleto just issued is not opened by this handler.
        return;
    }
    VerificaSituacaoNota(chave);
    const orlex::banking::TCriaMotorBoleto &cria = orlex::banking::MotorBoletoRegistrado();
    // The registered factory can be empty, so it is tested before the call and the user gets a
    // readable message.
    if (!cria)
        throw Exception(QStringLiteral("O motor de impressão de boletos não está disponível."));
    // The engine belongs to this handler and is destroyed on leaving it, also when printing
    // throws.
    std::unique_ptr<IMotorBoleto> motor = cria();
    motor->SetImpressaoBoletoPelaTelaTituloReceber(false);
    motor->ImprimeBoletoGerado(chave, true);
}

// The newest stored boleto e-mailed to the title's customer (queued by the boleto e-mail);
// without one, the offer to issue it.
void TF_Titulo_Receber_Novo_Detalhe::btnEnviaClick(TObject *)
{
    const double chave = Chave(MainTable);
    if (!TemBoletoArmazenado(chave)) {
        if (MessageDlg(SemBoleto, mtWarning, {mbYes, mbNo}, 0) == mrYes)
            btnNovoBoletoClick(btnNovoBoleto);
        return;
    }
    // Asked after the stored-boleto test, so the user confirms a notification just when there is
    // something to send.
    if (MessageDlg(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"),
                   mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    const orlex::banking::TCriaMotorBoleto &cria = orlex::banking::MotorBoletoRegistrado();
    if (!cria)
        throw Exception(QStringLiteral("O motor de impressão de boletos não está disponível."));
    std::unique_ptr<IMotorBoleto> motor = cria();
    // A false result is an expected outcome and gets its own message about the recipient's
    // address; an exception from the engine is not caught here.
    if (motor->GerarNotificacaoEnvioBoleto(chave, true))
        MessageDlg(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"),
                   mtInformation, {mbOK}, 0);
    else
        MessageDlg(QStringLiteral("Não foi possível gerar a notificação. Verifique se o email "
                                  "do destinatário para o tipo Financeiro está preenchido!"),
                   mtError, {mbOK}, 0);
}

// "Atualizar": a new boleto of the shown title through the issue dialog, after the refusals
// of a title that must be complemented or substituted instead.
void TF_Titulo_Receber_Novo_Detalhe::btnNovoBoletoClick(TObject *)
{
    // The checks below query the database by the title's key, so the page's pending values are
    // stored first. If saving left the table in browse state it is put back into edit, so that the
    // user goes on editing as before the click.
    if (Editando() || Inserindo()) {
        GravaTituloPagina();
        if (MainTable->State() == dsBrowse)
            MainTable->Edit();
    }
    const double chave = Chave(MainTable);
    // The PlugBoleto refusal concerns replacing a boleto: a title without a stored one skips it,
    // so the first boleto of such a species can still be issued.
    if (TemBoletoArmazenado(chave)) {
        const QVariant convenio = PegaValorCampo(
            QStringLiteral("ORLEX_FIN.ESPECIE_COBRANCA"), QStringLiteral("ID_CONVENIO_PLUGBOLETO"),
            QStringLiteral("ID_ESPECIE_COBRANCA"), QString(),
            MainTable->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value());
        // Null and empty text both mean that the species has no convênio; a stored 0 becomes the
        // text "0" and is refused.
        if (!convenio.isNull() && !convenio.toString().isEmpty()) {
            MessageDlg(QStringLiteral("Atenção! Não é permitido atualizar boletos para Espécie de "
                                      "Cobrança que utiliza PlugBoleto! Utilize as opções "
                                      "substituir ou complementar"),
                       mtWarning, {mbOK}, 0);
            Abort();
        }
    }
    // Uses the flag as it stands: false when this handler was reached from
    // btnVisualizaBoletoClick, so the refusal is then a dialog followed by Abort.
    VerificaSituacaoNota(chave);
    // A closed Q_Baixa counts as a title without receipts.
    if (Q_Baixa->Active() && !Q_Baixa->IsEmpty()) {
        MessageDlg(QStringLiteral("Operação não permitida porque o título já possui histórico de "
                                  "recebimento. Por favor utilize a opção Complementar!"),
                   mtInformation, {mbOK}, 0);
        return;
    }
    if (ValorAlteradoPorInstrucao(chave)) {
        MessageDlg(QStringLiteral("Operação não permitida porque o valor original do título já "
                                  "foi modificado. Por favor utilize a opção Substituir ou "
                                  "Complementar!"),
                   mtInformation, {mbOK}, 0);
        return;
    }
    // The correspondent's account wins over the title's own. With SEQ_CONTA_CORRESPONDENTE 45 and
    // SEQUENCIAL_CONTA_CORRENTE 12, conta is 45; with the first null it is 12.
    const TField *correspondente = MainTable->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
    const double conta =
        correspondente->IsNull()
            ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat()
            : correspondente->AsFloat();
    if (!BoletoHomologado(MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString(), true,
                          conta,
                          MainTable->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat()))
        return;
    // Closed before the parameter changes, because an open query keeps the rows of the company it
    // was opened for.
    Q_ParametrosVenda->Close();
    Q_ParametrosVenda->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    Q_ParametrosVenda->Open();
    // No parameter row for the company means no lock; the value must be exactly 1 for trava to be
    // true.
    const bool trava =
        !Q_ParametrosVenda->IsEmpty() &&
        Q_ParametrosVenda->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))->AsInteger() == 1;
    // The window is passed as owner, but the unique_ptr deletes the dialog at the end of the
    // handler, so dialogs do not pile up while the window lives.
    std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(
        TF_Titulo_Receber_Novo_Detalhe_Boleto::Create(this));
    // The key and the option are set before ShowModal, since that call returns just when the
    // dialog is done.
    dialogo->setSequencialTitulo(chave);
    dialogo->habilitaOpcaoValorDocumento(trava);
    dialogo->ShowModal();
    // AbreComplemento judges whether the title has a boleto from this same query while it is open,
    // so the query is read again once a new boleto exists.
    if (dialogo->getNovoBoletoGerado()) {
        qryTituloReceberBoleto->Close();
        qryTituloReceberBoleto->Open();
    }
}


// The credit-bureau boleto: a temporary title made for the item (a copy of the shown title
// with the item's company, species, number, dates and value), committed so that the engine's
// nosso-número session sees it; the engine stores the boleto with the item and opens it; the
// temporary title and the item's link to it are removed afterwards, also after an error, in a
// piece of work of their own. An open transaction of the window is never committed here: the
// boleto is then refused.
void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoSerasaClick(TObject *)
{
    if (!Q_BoletoSerasa->Active() || Q_BoletoSerasa->IsEmpty())
        return;
    // The remittance counts as open just when both closing fields are null; one filled field is
    // enough to let the boleto through.
    if (Q_BoletoSerasa->FieldByName(QStringLiteral("DATA_FECHAMENTO"))->IsNull() &&
        Q_BoletoSerasa->FieldByName(QStringLiteral("USUARIO_FECHAMENTO"))->IsNull()) {
        MessageDlg(QStringLiteral("Atenção! Não é possivel visualizar o boleto pois a remessa ") +
                       Q_BoletoSerasa->FieldByName(QStringLiteral("NUMERO_REMESSA"))->AsString() +
                       QStringLiteral(" ainda não foi fechada. Por favor, verifique!"),
                   mtError, {mbOK}, 0);
        Abort();
    }
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    if (!banco)
        return;
    if (banco->InTransaction())
        throw Exception(QStringLiteral("Grave ou cancele as alterações pendentes antes de "
                                       "visualizar o boleto do Serasa/PEFIN."));
    const double item =
        Q_BoletoSerasa->FieldByName(QStringLiteral("ID_SERASA_PEFIN_ITEM"))->AsFloat();
    // A null base date goes to the engine as 0, the zero TDateTime.
    TField *campoBase = Q_BoletoSerasa->FieldByName(QStringLiteral("DATA_BASE"));
    const TDateTime dataBase = campoBase->IsNull() ? 0 : campoBase->AsDateTime();
    const double origem = Chave(MainTable);
    // Fetched once up front because the insert, the item's link, the engine's clause list and the
    // final delete must all name the same title.
    const double temporario = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_TITULO_RECEBER"));
    auto executa = [](const QStringList &sql, const QList<QPair<QString, QVariant>> &valores) {
        auto q = orlex::frame::NovaConsulta(sql);
        for (const auto &[nome, valor] : valores)
            q->ParamByName(nome)->SetValue(valor);
        q->ExecSQL();
    };
    const QPair<QString, QVariant> pTemporario{QStringLiteral("TEMPORARIO"), temporario};
    const QPair<QString, QVariant> pItem{QStringLiteral("ITEM"), item};
    const QPair<QString, QVariant> pOrigem{QStringLiteral("ORIGEM"), origem};
    // The insert and the link are committed together, so the item never refers to a title that was
    // not stored.
    banco->StartTransaction();
    try {
        // The item's values win and the shown title fills the gaps: an item without a number but
        // due on 10 May gives the title's number with 10 May in both due-date columns. VALOR comes
        // from the item alone, fine and daily interest are 0. The LEFT JOIN keeps the row when the
        // item has no species. The parameter :ORIGEM is the shown title's key, while the column
        // ORIGEM receives 'M'.
        executa(
            {QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"),
             QStringLiteral("  CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO,"),
             QStringLiteral("  NUMERO_TITULO, NUMERO_TITULO_BANCO, ORIGEM, MANUAL, CODIGO_CLIENTE,"),
             QStringLiteral("  CODIGO_CEDENTE, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,"),
             QStringLiteral("  DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA, CODIGO_INDICE,"),
             QStringLiteral("  ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE,"),
             QStringLiteral("  USUARIO_CRIACAO, DATA_CRIACAO)"),
             QStringLiteral("SELECT :TEMPORARIO, NVL(I.CODIGO_EMPRESA, T.CODIGO_EMPRESA),"),
             QStringLiteral("  T.CODIGO_EMPRESA_LOCAL, T.SEQUENCIAL_ESPECIE_TITULO,"),
             QStringLiteral("  NVL(I.NUMERO_TITULO, T.NUMERO_TITULO), I.NUMERO_TITULO_BANCO, 'M', 1,"),
             QStringLiteral("  T.CODIGO_CLIENTE, T.CODIGO_CEDENTE, NVL(I.DATA_EMISSAO, T.DATA_EMISSAO),"),
             QStringLiteral("  NVL(I.DATA_VENCIMENTO, T.DATA_VENCIMENTO),"),
             QStringLiteral("  NVL(I.DATA_VENCIMENTO, T.DATA_VENCIMENTO), I.VALOR_BOLETO, 0, 0,"),
             QStringLiteral("  T.CODIGO_INDICE, NVL(I.ID_ESPECIE_COBRANCA, T.ID_ESPECIE_COBRANCA),"),
             QStringLiteral("  NVL(E.CODIGO_BANCO, T.CODIGO_BANCO), T.SEQUENCIAL_CONTA_CORRENTE,"),
             QStringLiteral("  T.USUARIO_CRIACAO, T.DATA_CRIACAO"),
             QStringLiteral("  FROM ORLEX_FIN.SERASA_PEFIN_ITEM I"),
             QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = :ORIGEM"),
             QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA E"),
             QStringLiteral("    ON E.ID_ESPECIE_COBRANCA = I.ID_ESPECIE_COBRANCA"),
             QStringLiteral(" WHERE I.ID_SERASA_PEFIN_ITEM = :ITEM")},
            {pTemporario, pOrigem, pItem});
        executa({QStringLiteral("UPDATE ORLEX_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO ="),
                 QStringLiteral("  :TEMPORARIO WHERE ID_SERASA_PEFIN_ITEM = :ITEM")},
                {pTemporario, pItem});
        banco->Commit();
    } catch (...) {
        // The cleanup guard is created further down, so after a failure here it does not run; the
        // rollback alone undoes both statements.
        banco->Rollback();
        throw;
    }
    // Whatever happens next, the temporary title and the item's link go.
    TScopeExit remove([&] {
        // This runs while the handler is being left, possibly because of another exception; a
        // second one escaping then would end the program, so database errors of the removal stop
        // here. The link is cleared before the title it refers to is deleted.
        try {
            banco->StartTransaction();
            executa({QStringLiteral("UPDATE ORLEX_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO"),
                     QStringLiteral("  = NULL WHERE ID_SERASA_PEFIN_ITEM = :ITEM")},
                    {pItem});
            executa({QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_RECEBER"),
                     QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :TEMPORARIO")},
                    {pTemporario});
            banco->Commit();
        } catch (...) {
            // StartTransaction itself may have failed, in which case there is nothing to roll
            // back.
            if (banco->InTransaction())
                banco->Rollback();
        }
        Q_BoletoSerasa->Close();
        Q_BoletoSerasa->Open();
    });
    // GerarBoleto receives no title key as an argument; the key is put in clause list 10, emptied
    // first so that keys of an earlier use do not stay beside it.
    LimpaClausulaIn(10);
    InsereClausulaIn(10, temporario);
    const orlex::banking::TCriaMotorBoleto &cria = orlex::banking::MotorBoletoRegistrado();
    if (!cria)
        throw Exception(QStringLiteral("O motor de impressão de boletos não está disponível."));
    // Declared after the guard and therefore destroyed before it: the engine is gone by the time
    // the temporary title is deleted.
    std::unique_ptr<IMotorBoleto> motor = cria();
    motor->SetImpressaoBoletoPelaTelaTituloReceber(ImpressaoBoletoPelaTelaTituloReceber);
    motor->SetIdSerasaPefinItem(item);
    motor->SetImprimir(0);
    motor->GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), 0,
                       dataBase, QString(), true, true, false,
                       false);
}
