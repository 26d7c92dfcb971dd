// The follow-up desk's block, unblock and negativation of the current row's customer, and its
// transfers of the row's document to legal, commercial loss and doubtful credit.
#include "collection/AcompanhamentoCampos.h"
#include "collection/BloqueioCliente.h"
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Titulo_Receber_Novo_Ocorrencia.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Login_Confirmacao.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <memory>

using orlex::collection::Inteiro;
using orlex::collection::Real;

// ---- Block, unblock, negativate --------------------------------------------------------------

namespace {

// Whether the user may act: the permission row of the employee, else the warning.
bool Permite(TQuery *permissao, const QString &acao)
{
    // Closing first forces the query to run again, so the answer reflects the permission as it
    // stands now and not as it stood at an earlier click.
    permissao->Close();
    permissao->Open();
    // Two things must hold: the query returned a row, and its AJUSTAR_LIMITE_CLIENTE is exactly 1.
    // A missing row counts as a refusal, the same as any other value.
    if (!permissao->IsEmpty() && Inteiro(permissao, "AJUSTAR_LIMITE_CLIENTE") == 1)
        return true;
    // The name is taken from the permission row itself, so when there is no row the warning
    // appears with the name left blank.
    const QString usuario = permissao->IsEmpty()
                                ? QString()
                                : permissao->FieldByName(QStringLiteral("USERNAME"))->AsString();
    MessageDlg(QStringLiteral("O usuário ") + usuario + QStringLiteral(" não tem permissão para ") +
                   acao + QStringLiteral(" clientes!"),
               mtWarning, {mbOK}, 0);
    return false;
}

} // namespace

// Unlike block and unblock, this asks a question without the customer's name, and a "no" returns
// at once without reading the list again. After the write it goes through the search button's
// handler instead of ReabreLista().
void TF_Consulta_Acompanhamento_Operacional::BloquerCliente1Click(TObject *)
{
    TQuery *q = Q_Acompanhamento_Operacional;
    if (!q->Active() || q->IsEmpty())
        return;
    // The right is checked before the question, so a user without it sees only the warning and is
    // never asked to confirm.
    if (!Permite(Q_PermissaoBloqueioDesbloqueio, QStringLiteral("negativar")))
        return;
    if (MessageDlg(QStringLiteral("Cliente será negativado. Confirma ?"), mtConfirmation,
                   {mbYes, mbNo}, 0) != mrYes)
        return;
    orlex::collection::GravaBloqueioAcompanhamento(
        Real(q, "CODIGO_CLIENTE"), orlex::collection::AcaoAcompanhamento::Negativar);
    b_LocalizaClick(b_Localiza);
}

void TF_Consulta_Acompanhamento_Operacional::Bloquear1Click(TObject *)
{
    bloquear_cliente();
}

// The verb serves two texts in BloqueioConfirmado: the refusal ("não tem permissão para bloquear
// clientes!") and the question ("Deseja bloquear o cliente ... ?"). It must therefore stay an
// infinitive that fits both.
void TF_Consulta_Acompanhamento_Operacional::bloquear_cliente()
{
    BloqueioConfirmado(QStringLiteral("bloquear"), orlex::collection::AcaoAcompanhamento::Bloquear);
}

void TF_Consulta_Acompanhamento_Operacional::Desbloquear1Click(TObject *)
{
    BloqueioConfirmado(QStringLiteral("desbloquear"),
                       orlex::collection::AcaoAcompanhamento::Desbloquear);
}

// Block or unblock after the question "Deseja <verbo> o cliente ... ?"; the list is read again
// whatever the answer.
void TF_Consulta_Acompanhamento_Operacional::BloqueioConfirmado(
    const QString &verbo, orlex::collection::AcaoAcompanhamento acao)
{
    // The question and the write both read the current row, so a closed or empty list ends here
    // without a message.
    TQuery *q = Q_Acompanhamento_Operacional;
    if (!q->Active() || q->IsEmpty())
        return;
    if (!Permite(Q_PermissaoBloqueioDesbloqueio, verbo))
        return;
    if (MessageDlg(QStringLiteral("Deseja ") + verbo + QStringLiteral(" o cliente ") +
                       q->FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE"))->AsString() +
                       QStringLiteral(" ?"),
                   mtConfirmation, {mbYes, mbNo}, 0) == mrYes)
        orlex::collection::GravaBloqueioAcompanhamento(Real(q, "CODIGO_CLIENTE"), acao);
    // Reached after "yes" and after "no", but not when the permission is refused, since that
    // returns above.
    ReabreLista();
}

// The list read again with its text and parameters, back on the row it stood on.
void TF_Consulta_Acompanhamento_Operacional::ReabreLista()
{
    // The caller must have checked that the list is open and has a row. The keys of that row are
    // read now because they are gone once the set is closed.
    TQuery *q = Q_Acompanhamento_Operacional;
    const double titulo = Real(q, "SEQUENCIAL_TITULO_RECEBER");
    const double cheque = Real(q, "SEQUENCIAL_CHEQUE_PRE");
    // Copied before the close, so the band put back below is the one in force at the start even if
    // reopening changes the field.
    const QString faixa = FFaixaFiltrada;
    {
        // The inner braces limit the life of this guard: the close, open, filter and locate happen
        // with the bound controls disconnected, and they are connected again before the scroll
        // handler is called below.
        TControlsDisabled controles(q);
        q->Close();
        q->Open();
        // The band is filtered again before the row is sought, so the search runs over the rows
        // the user will see. An empty text means that no band was filtered.
        if (!faixa.isEmpty())
            FiltraFaixa(faixa);
        // Both keys are compared, since a title and a cheque are numbered in separate columns and
        // could carry the same number. The result is not tested: a document no longer in the list
        // raises no error here.
        q->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER;SEQUENCIAL_CHEQUE_PRE"),
                  QVariantList{titulo, cheque});
    }
    // Run by hand for the row finally reached, once the controls are connected again.
    Q_Acompanhamento_OperacionalAfterScroll(q);
}

// ---- Transfers -------------------------------------------------------------------------------

void TF_Consulta_Acompanhamento_Operacional::EnviarJurdico1Click(TObject *)
{
    // The item's own Enabled state is checked here too, so a call that does not come from a click
    // on the menu obeys it as well. The number passed on ends up in sender_titulo: 1 legal, 2
    // commercial loss, 3 doubtful credit.
    if (EnviarJurdico1->Enabled())
        Transfere(1);
}

void TF_Consulta_Acompanhamento_Operacional::EnviarPerdasMercantis1Click(TObject *)
{
    if (EnviarPerdasMercantis1->Enabled())
        Transfere(2);
}

void TF_Consulta_Acompanhamento_Operacional::EnviarDuvidoso1Click(TObject *)
{
    if (EnviarDuvidoso1->Enabled())
        Transfere(3);
}

// A document already written off is left alone, silently; then the list is searched again.
void TF_Consulta_Acompanhamento_Operacional::Transfere(int tipo)
{
    TQuery *q = Q_Acompanhamento_Operacional;
    if (!q->Active() || q->IsEmpty())
        return;
    // Only the exact text "TIT" is a title; any other ESPECIE is handled as a cheque, here and in
    // QfornecedorNewRecord.
    const bool titulo = q->FieldByName(QStringLiteral("ESPECIE"))->AsString() == u"TIT";
    // The database is asked, not the row on the screen, because the document may have been written
    // off since the list was read. A title carries the write-off date itself, while a cheque
    // counts as written off once it has a receipt line with a date. Both texts name their
    // parameter CHAVE, so one binding below serves either.
    auto baixado = orlex::frame::NovaConsulta(
        titulo ? QStringList{QStringLiteral("SELECT 1 FROM ORLEX_FIN.TITULO_RECEBER T"),
                             QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                             QStringLiteral("   AND T.DATA_BAIXA IS NOT NULL")}
               : QStringList{QStringLiteral("SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA F"),
                             QStringLiteral(" WHERE F.SEQUENCIAL_CHEQUE_PRE = :CHAVE"),
                             QStringLiteral("   AND F.DATA IS NOT NULL")});
    baixado->ParamByName(QStringLiteral("CHAVE"))
        ->SetAsFloat(Real(q, titulo ? "SEQUENCIAL_TITULO_RECEBER" : "SEQUENCIAL_CHEQUE_PRE"));
    baixado->Open();
    if (baixado->IsEmpty()) {
        // Must be set before login(), which picks the permission check from it, and before
        // QfornecedorNewRecord, which turns it into the occurrence type.
        sender_titulo = tipo;
        login();
    }
    // The search runs on each path past the first guard: transfer made, login cancelled,
    // permission refused or document already written off.
    b_LocalizaClick(b_Localiza);
}

void TF_Consulta_Acompanhamento_Operacional::login()
{
    // The unique_ptr frees the dialog when login() ends, so repeated transfers do not pile up
    // dialogs owned by this form. It must outlive the reads of its edit fields below.
    std::unique_ptr<TF_Login_Confirmacao> confirmacao(TF_Login_Confirmacao::Create(this));
    confirmacao->ShowModal();
    // Going on takes both a filled password and conectou equal to 1; otherwise the transfer ends
    // without a message from here.
    if (confirmacao->Senha->Text().isEmpty() || confirmacao->conectou != 1)
        return;
    // Normalised because PermissaoBaixa compares the name for equality in SQL: " maria " is looked
    // up as "MARIA". The same form is later stored as the confirming user.
    const QString usuario = confirmacao->Usuario->Text().trimmed().toUpper();
    const QVariant empresa =
        Q_Acompanhamento_Operacional->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsVariant();
    // The check does more than answer: on success it also stores the write-off type in
    // codigo_tipo_baixa, and on failure it has already shown its error. Type 3 matches neither
    // test and goes on with the login alone, leaving codigo_tipo_baixa as it was.
    if (sender_titulo == 2 && !permissao_baixa_perda_mercantil(usuario, empresa)) {
        cxGridPrincipalDBTableView1->SetFocus();
        return;
    }
    if (sender_titulo == 1 && !permissao_baixa_juridico(usuario, empresa)) {
        cxGridPrincipalDBTableView1->SetFocus();
        return;
    }
    // Stored only after the checks, so a refused user does not replace the last confirmed one. It
    // has to be in place before the new occurrence starts, because QfornecedorNewRecord copies it
    // into the record.
    usuario_confirmacao = usuario;
    std::unique_ptr<TF_Titulo_Receber_Novo_Ocorrencia> ocorrencia(
        TF_Titulo_Receber_Novo_Ocorrencia::Create(this));
    Qfornecedor->Close();
    Qfornecedor->Open();
    ocorrencia->NovoRegistro(Qfornecedor);
}

namespace {

// Finds the write-off type that a company's parameters name in the given column, provided that the
// user is linked to that type. codigo is written only on success, so a refusal leaves the caller's
// earlier value untouched.
bool PermissaoBaixa(const QVariant &usuario, const QVariant &empresa, const char *coluna,
                    QVariant &codigo)
{
    // A column name cannot be a bound parameter, so it is put into the text with arg(); both
    // callers pass fixed literals. User and company are bound as values.
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT U.CODIGO_TIPO_BAIXA"),
        QStringLiteral("  FROM ORLEX_FIN.TIPO_BAIXA_USUARIO U"),
        QStringLiteral("  JOIN ORLEX_FIN.PARAMETROS P ON P.%1 = U.CODIGO_TIPO_BAIXA")
            .arg(QLatin1String(coluna)),
        QStringLiteral(" WHERE U.USUARIO = :USUARIO"),
        QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    });
    q->ParamByName(QStringLiteral("USUARIO"))->SetAsString(usuario.toString());
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    q->Open();
    // An empty result has several causes that share one message: the user is not linked to the
    // type, the company has no parameter row, or the column there is null and so joins with
    // nothing.
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("O usuário ") + usuario.toString() +
                       QStringLiteral(" não tem permissão para esta operação"),
                   mtError, {mbOK}, 0);
        return false;
    }
    codigo = q->Fields(0)->AsVariant();
    return true;
}

} // namespace

bool TF_Consulta_Acompanhamento_Operacional::permissao_baixa_perda_mercantil(
    const QVariant &usuario, const QVariant &codigo_empresa)
{
    // codigo_tipo_baixa is passed by reference and filled here; baixa_titulo() and baixa_cheque()
    // later write it into the receipt line.
    return PermissaoBaixa(usuario, codigo_empresa, "TIPO_BAIXA_PERDA_MERCANTIL", codigo_tipo_baixa);
}

bool TF_Consulta_Acompanhamento_Operacional::permissao_baixa_juridico(
    const QVariant &usuario, const QVariant &codigo_empresa)
{
    // Shares codigo_tipo_baixa with the commercial loss check, so the field holds the type of
    // whichever check last succeeded.
    return PermissaoBaixa(usuario, codigo_empresa, "TIPO_BAIXA_JURIDICO", codigo_tipo_baixa);
}

// Fills a new occurrence from the list's current row, so the list must stay on the document being
// transferred until this has run. It also relies on sender_titulo and usuario_confirmacao, set by
// Transfere() and login().
void TF_Consulta_Acompanhamento_Operacional::QfornecedorNewRecord(TDataSet *ds)
{
    TQuery *q = Q_Acompanhamento_Operacional;
    // The key is drawn when the record is started, not when it is posted.
    ds->FieldByName(QStringLiteral("ID_OCORRENCIA_TITULO_RECEBER"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_OCORRENCIA_TITULO_RECEBER")));
    // Only one of the two document keys is set, according to the kind of row, so the occurrence
    // points to either a cheque or a title.
    if (q->FieldByName(QStringLiteral("ESPECIE"))->AsString() != u"TIT")
        ds->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))
            ->SetAsFloat(Real(q, "SEQUENCIAL_CHEQUE_PRE"));
    else
        ds->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
            ->SetAsFloat(Real(q, "SEQUENCIAL_TITULO_RECEBER"));
    // 1 gives "J", 2 gives "P", and any other value falls through to "D", not only 3. A fourth
    // kind of transfer would need its own branch here.
    ds->FieldByName(QStringLiteral("TIPO_OCORRENCIA"))
        ->SetAsString(sender_titulo == 1   ? QStringLiteral("J")
                      : sender_titulo == 2 ? QStringLiteral("P")
                                           : QStringLiteral("D"));
    ds->FieldByName(QStringLiteral("DATA_OCORRENCIA"))->SetAsDateTime(PegaDataServidor());
    // This is the user of the session; USUARIO_CONFIRMACAO below is the one who signed in to the
    // confirmation dialog, and the two may differ.
    ds->FieldByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
    ds->FieldByName(QStringLiteral("STATUS"))->SetAsString(QStringLiteral("A"));
    ds->FieldByName(QStringLiteral("USUARIO_CONFIRMACAO"))->SetAsString(usuario_confirmacao);
}

// The write-off line of the current title: its open value, today's updated value, the
// increments and discounts of the local company's settlement parameters.
void TF_Consulta_Acompanhamento_Operacional::baixa_titulo()
{
    // Needs the list on a title row and codigo_tipo_baixa already filled by a permission check.
    // All values are read and worked out first; the insert at the end is the only write, so an
    // exception on the way leaves no receipt line.
    TQuery *q = Q_Acompanhamento_Operacional;
    auto p = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT * FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E")});
    p->ParamByName(QStringLiteral("E"))
        ->SetValue(q->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->AsVariant());
    p->Open();
    // The title is read afresh from the view of open titles, with fine, interest and updated value
    // worked out by the database for the base date. An EMPRESA of 0 switches the company test off,
    // while the local company must always match.
    auto t = orlex::frame::NovaConsulta({
        QStringLiteral(
            "SELECT V.VALOR_ABERTO, V.DIAS_ATRASO, V.DATA_DESCONTO, V.DESCONTO, V.DESCONTO1,"),
        QStringLiteral("       V.DESCONTO2, V.ABATIMENTO,"),
        QStringLiteral(
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER, "
            ":DATA_BASE) VALOR_MULTA,"),
        QStringLiteral(
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER, "
            ":DATA_BASE) VALOR_MORA,"),
        QStringLiteral(
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER, "
            ":DATA_BASE) VALOR_ATUALIZADO"),
        QStringLiteral("  FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO V"),
        QStringLiteral(" WHERE V.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        QStringLiteral("   AND (:EMPRESA = 0 OR V.CODIGO_EMPRESA = :EMPRESA)"),
        QStringLiteral("   AND V.CODIGO_EMPRESA_LOCAL = :LOCAL"),
        QStringLiteral("   AND ORLEX.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1"),
    });
    // Taken once and used for the database's calculations, the discount test and the receipt date,
    // so they agree even if midnight passes in between.
    const TDateTime hoje = Date();
    t->ParamByName(QStringLiteral("DATA_BASE"))->SetAsDateTime(hoje);
    t->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(Real(q, "SEQUENCIAL_TITULO_RECEBER"));
    t->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Real(q, "CODIGO_EMPRESA"));
    t->ParamByName(QStringLiteral("LOCAL"))->SetAsFloat(Real(q, "CODIGO_EMPRESA_LOCAL"));
    t->Open();
    // Also reached when the title was settled in the meantime or its company is not permitted to
    // the user, as the query filters on both.
    if (t->IsEmpty())
        throw Exception(QStringLiteral("Título não encontrado em aberto."));
    // A missing parameter row makes each flag false, so increments and rebate are then left out
    // instead of raising an error.
    const auto flag = [&](const char *coluna) {
        return !p->IsEmpty() && Inteiro(p.get(), coluna) == 1;
    };
    const double multa = Real(t.get(), "VALOR_MULTA"), mora = Real(t.get(), "VALOR_MORA");
    const bool atrasado = Real(t.get(), "DIAS_ATRASO") > 0;
    // Each increment column gathers the parts flagged for it, and only when the title is overdue.
    // With a fine of 20 and interest of 5, flagging the fine for the first column and the interest
    // for the second gives 20 and 5. The flags are independent: a part flagged for both columns
    // counts in both, and one flagged for neither appears in neither.
    const double acrescimo1 = atrasado ? (flag("REC_ACRESCIMO1_MULTA") ? multa : 0) +
                                             (flag("REC_ACRESCIMO1_MORA") ? mora : 0)
                                       : 0;
    const double acrescimo2 = atrasado ? (flag("REC_ACRESCIMO2_MULTA") ? multa : 0) +
                                             (flag("REC_ACRESCIMO2_MORA") ? mora : 0)
                                       : 0;
    const double aberto = Real(t.get(), "VALOR_ABERTO");
    // The discount date itself still counts, and DateOf drops its time of day because hoje has
    // none. A null date means no early-payment discount.
    const bool comDesconto =
        !t->FieldByName(QStringLiteral("DATA_DESCONTO"))->IsNull() &&
        hoje <= DateOf(t->FieldByName(QStringLiteral("DATA_DESCONTO"))->AsDateTime());
    // DESCONTO is a percentage of the open value: 1000 open at 2 gives 20.
    const double descontoAte = aberto * Real(t.get(), "DESCONTO") / 100.0;
    const double abatimento = Real(t.get(), "ABATIMENTO");
    // The early-payment discount only up to the discount date; the rebate whatever the
    // dates, as the settle action adds it.
    const auto desconto = [&](const char *base, const char *ate, const char *abat) {
        // Example with a fixed discount of 5, a percentage part of 20, a rebate of 10 and both
        // flags on: 5 + 20 + 10 = 35 up to the discount date, and only 10 after it.
        double d = 0.0;
        // The fixed discount of the column needs no flag, only the date; the percentage part needs
        // both.
        if (comDesconto) {
            d += Real(t.get(), base);
            if (flag(ate))
                d += descontoAte;
        }
        if (flag(abat))
            d += abatimento;
        return d;
    };
    auto insere = orlex::frame::NovaConsulta({
        QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA"),
        QStringLiteral(
            "  (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO,"),
        QStringLiteral("   ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO1,"),
        QStringLiteral("   CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)"),
        QStringLiteral("VALUES (:SEQUENCIAL_TITULO_RECEBER, :CODIGO_TIPO_BAIXA, :VALOR_BRUTO,"),
        QStringLiteral(
            "   :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :DATA,"),
        QStringLiteral(
            "   :CONTA_ACRESCIMO1, :CONTA_ACRESCIMO2, :CONTA_DESCONTO1, :CONTA_DESCONTO2)"),
    });
    insere->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        ->SetAsFloat(Real(q, "SEQUENCIAL_TITULO_RECEBER"));
    insere->ParamByName(QStringLiteral("CODIGO_TIPO_BAIXA"))->SetValue(codigo_tipo_baixa);
    // Gross is the open value and net is the updated value as the database returns it. The net is
    // not recomputed from the increments and discounts written beside it.
    insere->ParamByName(QStringLiteral("VALOR_BRUTO"))->SetAsFloat(aberto);
    insere->ParamByName(QStringLiteral("VALOR_LIQUIDO"))
        ->SetAsFloat(Real(t.get(), "VALOR_ATUALIZADO"));
    insere->ParamByName(QStringLiteral("ACRESCIMO1"))->SetAsFloat(acrescimo1);
    insere->ParamByName(QStringLiteral("ACRESCIMO2"))->SetAsFloat(acrescimo2);
    insere->ParamByName(QStringLiteral("DESCONTO1"))
        ->SetAsFloat(
            desconto("DESCONTO1", "REC_DESCONTO1_DESCONTO_ATE", "REC_DESCONTO1_ABATIMENTO"));
    insere->ParamByName(QStringLiteral("DESCONTO2"))
        ->SetAsFloat(
            desconto("DESCONTO2", "REC_DESCONTO2_DESCONTO_ATE", "REC_DESCONTO2_ABATIMENTO"));
    insere->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(hoje);
    // Each name builds both ends of the copy: REC_ACRESCIMO1 of the parameters goes to the
    // parameter CONTA_ACRESCIMO1, and so on. Without a parameter row the accounts are bound as
    // null values.
    for (const char *conta : {"ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"}) {
        const QVariant v =
            p->IsEmpty()
                ? QVariant()
                : p->FieldByName(QStringLiteral("REC_%1").arg(QLatin1String(conta)))->AsVariant();
        insere->ParamByName(QStringLiteral("CONTA_%1").arg(QLatin1String(conta)))->SetValue(v);
    }
    insere->ExecSQL();
}

// The write-off line of the current cheque.
void TF_Consulta_Acompanhamento_Operacional::baixa_cheque()
{
    // The cheque's counterpart of baixa_titulo(), with the same need for a current row and a
    // filled codigo_tipo_baixa. It is simpler because a cheque has a single surcharge and no
    // discounts.
    TQuery *q = Q_Acompanhamento_Operacional;
    auto p = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT * FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E")});
    p->ParamByName(QStringLiteral("E"))
        ->SetValue(q->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->AsVariant());
    p->Open();
    // The inner query names the two package results so that the outer one can subtract them: 1050
    // updated less 1000 open gives a VALOR_MORA of 50. A cheque without a local company is matched
    // by its own company through NVL.
    auto c = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT X.*, X.VALOR_ATUALIZADO - X.VALOR_ABERTO VALOR_MORA"),
        QStringLiteral("  FROM (SELECT CH.SEQUENCIAL_CHEQUE_PRE,"),
        QStringLiteral(
            "               ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CH.SEQUENCIAL_CHEQUE_PRE, :HOJE) "
            "VALOR_ABERTO,"),
        QStringLiteral(
            "               ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(CH.SEQUENCIAL_CHEQUE_PRE, "
            ":HOJE) VALOR_ATUALIZADO"),
        QStringLiteral("          FROM ORLEX_FIN.CHEQUE_PRE CH"),
        QStringLiteral("         WHERE CH.SEQUENCIAL_CHEQUE_PRE = :CHAVE"),
        QStringLiteral("           AND CH.DATA_BAIXA IS NULL"),
        QStringLiteral("           AND (:EMPRESA = 0 OR CH.CODIGO_EMPRESA = :EMPRESA)"),
        QStringLiteral("           AND NVL(CH.CODIGO_EMPRESA_LOCAL, CH.CODIGO_EMPRESA) = :LOCAL"),
        QStringLiteral("           AND ORLEX.PERMISSAO_EMPRESA(CH.CODIGO_EMPRESA) = 1) X"),
    });
    const TDateTime hoje = Date();
    c->ParamByName(QStringLiteral("HOJE"))->SetAsDateTime(hoje);
    c->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(Real(q, "SEQUENCIAL_CHEQUE_PRE"));
    c->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Real(q, "CODIGO_EMPRESA"));
    // Mirrors the NVL in the query: when the row's local company reads as 0, the company is bound
    // instead. For company 3 without a local one, both sides of the comparison are 3.
    c->ParamByName(QStringLiteral("LOCAL"))
        ->SetAsFloat(Real(q, "CODIGO_EMPRESA_LOCAL") != 0 ? Real(q, "CODIGO_EMPRESA_LOCAL")
                                                          : Real(q, "CODIGO_EMPRESA"));
    c->Open();
    if (c->IsEmpty())
        throw Exception(QStringLiteral("Cheque não encontrado em aberto."));
    const double mora = Real(c.get(), "VALOR_MORA");
    // Decides which increment column takes the whole surcharge. Without a parameter row, or with
    // the flag off, it goes to the second.
    const bool noPrimeiro = !p->IsEmpty() && Inteiro(p.get(), "REC_ACRESCIMO1_MORA") == 1;
    // The key comes from the sequence inside the statement, and both discounts are written as
    // fixed zeros, so neither has a parameter to bind.
    auto insere = orlex::frame::NovaConsulta({
        QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA"),
        QStringLiteral(
            "  (ID_RECEBIMENTO_CHEQUE_FATURA, SEQUENCIAL_CHEQUE_PRE, CODIGO_TIPO_BAIXA,"),
        QStringLiteral(
            "   VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2,"),
        QStringLiteral(
            "   DATA, CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)"),
        QStringLiteral(
            "VALUES (ORLEX_FIN.SQ_RECEBIMENTO_CHEQUE_FATURA.NEXTVAL, :SEQUENCIAL_CHEQUE_PRE,"),
        QStringLiteral(
            "   :CODIGO_TIPO_BAIXA, :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, 0, 0,"),
        QStringLiteral(
            "   :DATA, :CONTA_ACRESCIMO1, :CONTA_ACRESCIMO2, :CONTA_DESCONTO1, :CONTA_DESCONTO2)"),
    });
    insere->ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))
        ->SetAsFloat(Real(q, "SEQUENCIAL_CHEQUE_PRE"));
    insere->ParamByName(QStringLiteral("CODIGO_TIPO_BAIXA"))->SetValue(codigo_tipo_baixa);
    insere->ParamByName(QStringLiteral("VALOR_BRUTO"))->SetAsFloat(Real(c.get(), "VALOR_ABERTO"));
    insere->ParamByName(QStringLiteral("VALOR_LIQUIDO"))
        ->SetAsFloat(Real(c.get(), "VALOR_ATUALIZADO"));
    // The two conditions exclude each other, so a surcharge is never counted twice: 50 is written
    // as 50 and 0 with the flag on, as 0 and 50 with it off. An updated value at or below the open
    // one gives 0 in both.
    insere->ParamByName(QStringLiteral("ACRESCIMO1"))
        ->SetAsFloat(mora > 0 && noPrimeiro ? mora : 0);
    insere->ParamByName(QStringLiteral("ACRESCIMO2"))
        ->SetAsFloat(mora > 0 && !noPrimeiro ? mora : 0);
    insere->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(hoje);
    // The discount accounts are filled as well, although the discounts themselves are zero.
    for (const char *conta : {"ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"}) {
        const QVariant v =
            p->IsEmpty()
                ? QVariant()
                : p->FieldByName(QStringLiteral("REC_%1").arg(QLatin1String(conta)))->AsVariant();
        insere->ParamByName(QStringLiteral("CONTA_%1").arg(QLatin1String(conta)))->SetValue(v);
    }
    insere->ExecSQL();
}
