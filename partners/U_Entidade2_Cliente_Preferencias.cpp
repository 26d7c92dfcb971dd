// The customer register's preferences, collection species and instructions, fixed due days,
// freight, credit requests and documents: the group's tabs, their data sets at the steps of the
// window's life, their handlers.
//
// The species, instruction, request and document rows are written when their record window
// saves, when "Exclui" confirms or when "Registrar" stamps a delivery: each write a savepoint
// piece of the entity detail's open transaction, which the detail commits or rolls back. A
// child row is written only for a customer that is in the database: a customer still being
// edited is saved first, and the action stops when that save fails.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Registro.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_Detalhe_Especie_Cobranca.h"
#include "partners/U_Entidade2_Cliente_Documento_Credito.h"
#include "partners/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"
#include "partners/U_Entidade2_Cliente_Solicitacao_Credito.h"
#include "partners/U_Tipo_Tabela.h"
#include "platform/rtl/ScopeGuard.h"

#include <QComboBox>
#include <QLineEdit>

#include <memory>

using namespace orlex::partners;

namespace cliente_preferencias {

using orlex::frame::TFimEscrita;

// A species row whose TIPO is none of 'CO', 'CA' or 'CH', null included, reads 'À Vista', and a
// PADRAO other than 1 reads 'Não'. The joined and decoded columns are for display: the insert and
// update of Upd_Especie_Cobranca write none of them, so code that changes EC.PADRAO in the row has
// to bring DESCRICAO_PADRAO into line itself.
const char *const SqlEspecie =
    "SELECT /*PRG#4358*/ EC.ID_ESPECIE_COBRANCA_CLIENTE, EC.CODIGO_CLIENTE,\n"
    "       EC.ID_ESPECIE_COBRANCA, EC.PADRAO,\n"
    "       E.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
    "       DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'À Vista')"
    " TIPO_COBRANCA,\n"
    "       DECODE(EC.PADRAO, 1, 'Sim', 'Não') DESCRICAO_PADRAO\n"
    "  FROM ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE EC\n"
    "  JOIN ORLEX_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA\n"
    " WHERE EC.CODIGO_CLIENTE = :codigo_cliente\n"
    " ORDER BY E.DESCRICAO";

// There is no ORDER BY, so the order of the instructions is whatever the database returns. Both
// joins are inner: an instruction whose customer or collection instruction has no row does not
// appear at all. I.ID_INSTRUCAO_CLIENTE must stay in the list, since the update and the delete
// find the row by its old value.
const char *const SqlInstrucao =
    "SELECT /*PRG#4358*/ C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, I.CODIGO_INSTRUCAO_COBRANCA,\n"
    "       IC.DESCRICAO, I.COMPLEMENTO, I.ID_INSTRUCAO_CLIENTE\n"
    "  FROM ORLEX_FIN.INSTRUCAO_CLIENTE I\n"
    "  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = I.CODIGO_CLIENTE\n"
    "  JOIN ORLEX_FIN.INSTRUCAO_COBRANCA IC\n"
    "    ON IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n"
    " WHERE I.CODIGO_CLIENTE = :codigo_cliente";

// The code and the description are glued for display, as in "1 - ...", and cut at 100 characters.
// This DECODE has no default, so a TIPO_TRANSPORTE outside 'P', 'T' and 'X' gives null. The
// statement takes no parameter: the list is the same for every customer.
const char *const SqlModalidadeFrete =
    "SELECT /*PRG#4358*/ M.CODIGO_MODALIDADE_FRETE,\n"
    "       SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || DESCRICAO, 1, 100)"
    " DESCRICAO_MODALIDADE,\n"
    "       DECODE(M.TIPO_TRANSPORTE, 'P', 'Próprio', 'T', 'Terceiro', 'X', '-')"
    " TIPO_TRANSPORTE\n"
    "  FROM ORLEX_FIS.MODALIDADE_FRETE_NFE M\n"
    " ORDER BY M.CODIGO_MODALIDADE_FRETE";

// The descending key order is a rule, not a matter of looks: BotoesLimite reads row 1 as the
// newest request. The left join keeps requests that name no customer situation. L.SITUACAO is the
// request's own progress letter, while S.CODIGO_SITUACAO is the code of the situation asked for
// the customer.
const char *const SqlLimite =
    "SELECT /*PRG#4358*/ L.*, S.CODIGO_SITUACAO, S.DESCRICAO,\n"
    "       DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em avaliação', 'A', 'Aprovada',\n"
    "              'C', 'Recusada') DESC_SITUACAO\n"
    "  FROM ORLEX_FIN.LIMITE_SOLICITACAO L\n"
    "  LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S\n"
    "    ON S.SEQUENCIAL_SITUACAO_CLIENTE = L.SEQUENCIAL_SITUACAO_CLIENTE\n"
    " WHERE L.CODIGO_CLIENTE = :CLIENTE\n"
    " ORDER BY L.ID_LIMITE_SOLICITACAO DESC";

// The left join keeps a document in the list even when its type has no row, with DESCRICAO null.
// D.* also brings DATA_ENTREGA, whose being null is what BotoesDocumento and the delete handler
// take as "pending".
const char *const SqlDocumentacao =
    "SELECT /*PRG#4358*/ D.*, T.DESCRICAO\n"
    "  FROM ORLEX_FIN.CLIENTE_DOCUMENTOS D\n"
    "  LEFT JOIN ORLEX_FIN.TIPO_CADASTRO_DOCUMENTO T\n"
    "    ON T.ID_TIPO_CADASTRO_DOCUMENTO = D.ID_TIPO_CADASTRO_DOCUMENTO\n"
    " WHERE D.CODIGO_CLIENTE = :CLIENTE\n"
    " ORDER BY D.ID_CLIENTE_DOCUMENTO";

// Works on whichever data set is passed, unlike the class's EmEdicao() without arguments. Inside a
// method of the class the member hides this name, so a call from there has to be qualified with
// the namespace.
bool EmEdicao(const TDataSet *d)
{
    return d->State() == dsEdit || d->State() == dsInsert;
}

// Closes first so that the new parameter value takes effect and the rows are fetched again even
// for the same customer. The parameter's name is an argument because the statements differ:
// "codigo_cliente" for species and instructions, "CLIENTE" for requests and documents.
void Reabre(TQuery *q, const char *parametro, double codigo)
{
    q->Close();
    q->ParamByName(QLatin1String(parametro))->SetAsFloat(codigo);
    q->Open();
}

} // namespace cliente_preferencias

using cliente_preferencias::TFimEscrita;

// ---- The group's data sets -----------------------------------------------------------------

bool TF_Entidade2_Cliente::CriaConsultasPreferencias()
{
    namespace cp = cliente_preferencias;
    // The queries are built closed; PassoPreferencias opens most of them later with the customer's
    // code. This method therefore has to run before any step that opens a query or hands one to a
    // window.
    Q_Especie_Cobranca = NovaQuery(this, "Q_Especie_Cobranca", QString::fromUtf8(cp::SqlEspecie));
    // The :OLD_ parameters carry the key as it was read, so the statements find the row even if
    // the field changed in memory. CODIGO_CLIENTE is missing from the UPDATE: a species row stays
    // with the customer it was inserted for.
    Upd_Especie_Cobranca = NovaAtualizacao(
        this, "Upd_Especie_Cobranca", Q_Especie_Cobranca,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE"
                       " (ID_ESPECIE_COBRANCA_CLIENTE, CODIGO_CLIENTE, ID_ESPECIE_COBRANCA, PADRAO)"
                       " VALUES (:ID_ESPECIE_COBRANCA_CLIENTE, :CODIGO_CLIENTE,"
                       " :ID_ESPECIE_COBRANCA, :PADRAO)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE"
                       "   SET ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA, PADRAO = :PADRAO"
                       " WHERE ID_ESPECIE_COBRANCA_CLIENTE = :OLD_ID_ESPECIE_COBRANCA_CLIENTE"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE"
                       " WHERE ID_ESPECIE_COBRANCA_CLIENTE = :OLD_ID_ESPECIE_COBRANCA_CLIENTE"));
    dsEspecieCobranca = NovaFonte(this, "dsEspecieCobranca", Q_Especie_Cobranca);
    // Without automatic editing, typing in a control bound to this source does not start an edit.
    // Changes begin where the code asks for them, here through the record window that EspecieClick
    // opens.
    dsEspecieCobranca->SetAutoEdit(false);
    // The key is fetched when the new row starts, not when it is written, so a row given up
    // halfway leaves a gap in the sequence. CODIGO_CLIENTE comes from the customer on screen,
    // which EspecieClick has had saved before the row is begun. A new species starts as not
    // default.
    Q_Especie_Cobranca->OnNewRecord = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA_CLIENTE"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.sq_especie_cobranca_cliente")));
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetValue(Campo("CODIGO_CLIENTE")->Value());
        d->FieldByName(QStringLiteral("PADRAO"))->SetAsInteger(0);
    };
    // PADRAO leaves here as 0 or 1: null or 2, for instance, becomes 0. DESCRICAO_PADRAO was
    // computed by the SELECT and would keep its old text until the next reading, so it is set by
    // hand from the same test: 1 gives "Sim", the rest "Não".
    Q_Especie_Cobranca->BeforePost = [](TDataSet *d) {
        TField *padrao = d->FieldByName(QStringLiteral("PADRAO"));
        const bool ehPadrao = padrao->AsInteger() == 1;
        if (!ehPadrao)
            padrao->SetAsInteger(0);
        d->FieldByName(QStringLiteral("DESCRICAO_PADRAO"))
            ->SetAsString(ehPadrao ? QStringLiteral("Sim") : QStringLiteral("Não"));
        const QVariant especie = d->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value();
        // The description and the permission are read from the species register at the moment of
        // the post, because the row itself carries no PERMITE_PADRAO. The result is a pointer that
        // may be empty, hence the test of dados before it is used.
        const std::unique_ptr<TParams> dados =
            PegaValoresCampos(QStringLiteral("ORLEX_FIN.ESPECIE_COBRANCA"),
                              QStringLiteral("DESCRICAO,PERMITE_PADRAO"),
                              QStringLiteral("ID_ESPECIE_COBRANCA"), QString(), especie);
        // The permission matters just for a row marked as default; others pass whatever it says.
        // The comparison is with the text "1", so a null or blank PERMITE_PADRAO refuses the
        // default as a 0 does.
        if (dados && ehPadrao &&
            dados->ParamByName(QStringLiteral("PERMITE_PADRAO"))->AsString() != u"1") {
            MessageDlg(
                QStringLiteral("A Espécie de cobrança %1 - %2, não possui permissão para ser "
                               "utilizada como padrão! Por favor, verifique!")
                    .arg(d->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsString(),
                         dados->ParamByName(QStringLiteral("DESCRICAO"))->AsString()),
                mtError, {mbOK}, 0);
            // The user has already read the reason, so the post is stopped by the silent
            // exception. Returning normally from BeforePost would let the row be posted.
            Abort();
        }
    };
    // A second default refused: the save stops with the row back in editing.
    Q_Especie_Cobranca->AfterPost = [this](TDataSet *) {
        // The count runs after the post so that it takes in the row just saved together with the
        // others. Run from BeforePost, it would judge the list before the change was part of it.
        if (!ValidaEspeciePadrao())
            Abort();
    };

    Q_Instrucao_Cliente =
        NovaQuery(this, "Q_Instrucao_Cliente", QString::fromUtf8(cp::SqlInstrucao));
    // COMPLEMENTO and the instruction's code can be changed later, the customer cannot. DESCRICAO
    // and RAZAO_SOCIAL belong to the joined tables, so no statement here writes them.
    UPD_Instrucao_Cliente = NovaAtualizacao(
        this, "UPD_Instrucao_Cliente", Q_Instrucao_Cliente,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIN.INSTRUCAO_CLIENTE"
                       " (ID_INSTRUCAO_CLIENTE, CODIGO_CLIENTE, CODIGO_INSTRUCAO_COBRANCA,"
                       " COMPLEMENTO) VALUES (:ID_INSTRUCAO_CLIENTE, :CODIGO_CLIENTE,"
                       " :CODIGO_INSTRUCAO_COBRANCA, :COMPLEMENTO)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.INSTRUCAO_CLIENTE"
                       "   SET CODIGO_INSTRUCAO_COBRANCA = :CODIGO_INSTRUCAO_COBRANCA,"
                       "       COMPLEMENTO = :COMPLEMENTO"
                       " WHERE ID_INSTRUCAO_CLIENTE = :OLD_ID_INSTRUCAO_CLIENTE"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_FIN.INSTRUCAO_CLIENTE"
                       " WHERE ID_INSTRUCAO_CLIENTE = :OLD_ID_INSTRUCAO_CLIENTE"));
    dsInstrucaoCliente = NovaFonte(this, "dsInstrucaoCliente", Q_Instrucao_Cliente);
    dsInstrucaoCliente->SetAutoEdit(false);
    // RAZAO_SOCIAL is not stored with the instruction: it comes from the join, which a row that
    // has not been read back has not been through. Copying it from the customer on screen keeps
    // the new row from showing a blank name.
    Q_Instrucao_Cliente->OnNewRecord = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_INSTRUCAO_CLIENTE"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_INSTRUCAO_CLIENTE")));
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetValue(Campo("CODIGO_CLIENTE")->Value());
        d->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->SetValue(Campo("RAZAO_SOCIAL")->Value());
    };

    Q_ModalidadeFrete =
        NovaQuery(this, "Q_ModalidadeFrete", QString::fromUtf8(cp::SqlModalidadeFrete));
    dsModalidadeFrete = NovaFonte(this, "dsModalidadeFrete", Q_ModalidadeFrete);
    // Reads the whole customer table, not the current customer, and leaves nulls out so that the
    // list has no blank entry. P_HorarioRecebimento opens it, copies the values and closes it
    // again, so it needs no data source.
    Q_HorarioRecebimento = NovaQuery(
        this, "Q_HorarioRecebimento",
        QStringLiteral("SELECT /*PRG#4358*/ DISTINCT HORARIO_RECEBIMENTO FROM ORLEX_FIN.CLIENTE"
                       " WHERE HORARIO_RECEBIMENTO IS NOT NULL ORDER BY HORARIO_RECEBIMENTO"));

    Q_Limite = NovaQuery(this, "Q_Limite", QString::fromUtf8(cp::SqlLimite));
    // VALOR_APROVADO comes with L.* and is shown, but neither the insert nor the update writes it:
    // a value set in that field on this side would not reach the table. The same holds for the
    // situation's code and description, which come from the join.
    Upd_Limite = NovaAtualizacao(
        this, "Upd_Limite", Q_Limite,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIN.LIMITE_SOLICITACAO"
                       " (ID_LIMITE_SOLICITACAO, DATA, USUARIO, VALOR_SOLICITADO, SITUACAO,"
                       " DATA_SITUACAO, VALOR_ANTERIOR, MOTIVO, CODIGO_CLIENTE, OBSERVACAO,"
                       " SEQUENCIAL_SITUACAO_CLIENTE) VALUES (:ID_LIMITE_SOLICITACAO, :DATA,"
                       " :USUARIO, :VALOR_SOLICITADO, :SITUACAO, :DATA_SITUACAO, :VALOR_ANTERIOR,"
                       " :MOTIVO, :CODIGO_CLIENTE, :OBSERVACAO, :SEQUENCIAL_SITUACAO_CLIENTE)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.LIMITE_SOLICITACAO"
                       "   SET DATA = :DATA, USUARIO = :USUARIO,"
                       "       VALOR_SOLICITADO = :VALOR_SOLICITADO, SITUACAO = :SITUACAO,"
                       "       DATA_SITUACAO = :DATA_SITUACAO, VALOR_ANTERIOR = :VALOR_ANTERIOR,"
                       "       MOTIVO = :MOTIVO, CODIGO_CLIENTE = :CODIGO_CLIENTE,"
                       "       OBSERVACAO = :OBSERVACAO,"
                       "       SEQUENCIAL_SITUACAO_CLIENTE = :SEQUENCIAL_SITUACAO_CLIENTE"
                       " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                       " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"));
    dsLimite = NovaFonte(this, "dsLimite", Q_Limite);
    dsLimite->SetAutoEdit(false);
    // The format is applied at each opening, when the fields of the result exist. It groups
    // thousands and forces two decimals, so 1234.5 shows both decimals and 0 still shows a digit
    // before the separator.
    Q_Limite->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"VALOR_SOLICITADO", "VALOR_APROVADO"})
            d->FieldByName(QLatin1String(c))->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    };
    // A request is born pending: 'P' is the letter that BotoesLimite and B_ExcluiLimiteClick test,
    // and another initial value would make the new request impossible to delete here. Both dates
    // come from the server, so a wrong clock on the workstation does not reach the table.
    Q_Limite->OnNewRecord = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_LIMITE_SOLICITACAO"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_LIMITE_SOLICITACAO")));
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetValue(Campo("CODIGO_CLIENTE")->Value());
        d->FieldByName(QStringLiteral("DATA"))->SetAsFloat(PegaDataServidor());
        d->FieldByName(QStringLiteral("DATA_SITUACAO"))->SetAsFloat(PegaDataServidor());
        d->FieldByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
        d->FieldByName(QStringLiteral("SITUACAO"))->SetAsString(QStringLiteral("P"));
    };
    // The situation asked for, by its code; a code of no situation is refused with its text.
    Q_Limite->BeforePost = [](TDataSet *d) {
        // The user types CODIGO_SITUACAO, but the table stores SEQUENCIAL_SITUACAO_CLIENTE. This
        // handler turns one into the other before the row is posted; without it the typed code
        // would be lost, as it is a column of the joined table.
        const QString codigo =
            d->FieldByName(QStringLiteral("CODIGO_SITUACAO"))->AsString().trimmed();
        // A request need not name a situation. Blanks alone count as empty, because the code is
        // trimmed first, and the lookup is skipped.
        if (codigo.isEmpty())
            return;
        const QVariant sequencial =
            PegaValorCampo(QStringLiteral("ORLEX_FIN.SITUACAO_CLIENTE"),
                           QStringLiteral("SEQUENCIAL_SITUACAO_CLIENTE"),
                           QStringLiteral("CODIGO_SITUACAO"), QString(), codigo);
        if (sequencial.isNull()) {
            MessageDlg(QStringLiteral("Situação %1 não cadastrada!").arg(codigo), mtError, {mbOK},
                       0);
            Abort();
        }
        // Reached with a key that was found, since Abort leaves the handler above. This is the
        // column that the insert and the update send.
        d->FieldByName(QStringLiteral("SEQUENCIAL_SITUACAO_CLIENTE"))
            ->SetAsFloat(sequencial.toDouble());
    };

    Q_Documentacao = NovaQuery(this, "Q_Documentacao", QString::fromUtf8(cp::SqlDocumentacao));
    // The document's type and customer are fixed by the insert. Afterwards the update changes the
    // two dates and the user, which covers what B_RegistrarDocumentoClick stamps.
    Upd_Documentacao = NovaAtualizacao(
        this, "Upd_Documentacao", Q_Documentacao,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIN.CLIENTE_DOCUMENTOS"
                       " (ID_CLIENTE_DOCUMENTO, CODIGO_CLIENTE, ID_TIPO_CADASTRO_DOCUMENTO,"
                       " DATA_VENCIMENTO, DATA_ENTREGA, USUARIO) VALUES (:ID_CLIENTE_DOCUMENTO,"
                       " :CODIGO_CLIENTE, :ID_TIPO_CADASTRO_DOCUMENTO, :DATA_VENCIMENTO,"
                       " :DATA_ENTREGA, :USUARIO)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.CLIENTE_DOCUMENTOS"
                       "   SET DATA_VENCIMENTO = :DATA_VENCIMENTO, DATA_ENTREGA = :DATA_ENTREGA,"
                       "       USUARIO = :USUARIO"
                       " WHERE ID_CLIENTE_DOCUMENTO = :OLD_ID_CLIENTE_DOCUMENTO"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_FIN.CLIENTE_DOCUMENTOS"
                       " WHERE ID_CLIENTE_DOCUMENTO = :OLD_ID_CLIENTE_DOCUMENTO"));
    dsDocumentacao = NovaFonte(this, "dsDocumentacao", Q_Documentacao);
    dsDocumentacao->SetAutoEdit(false);
    // DATA_ENTREGA is not filled here, so unless the record window sets it the new document is
    // pending and can still be registered or deleted.
    Q_Documentacao->OnNewRecord = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_CLIENTE_DOCUMENTO"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CLIENTE_DOCUMENTOS")));
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetValue(Campo("CODIGO_CLIENTE")->Value());
    };
    // The buttons depend on the current document, so they are worked out again at each move. The
    // opening is hooked as well: when the new list is empty both buttons go off, and whoever
    // reopens the query need not call BotoesDocumento.
    Q_Documentacao->AfterScroll = [this](TDataSet *) { BotoesDocumento(); };
    Q_Documentacao->AfterOpen = [this](TDataSet *) { BotoesDocumento(); };
    return true;
}

// Runs this group's part of each step in the window's life; a step that does not concern the group
// falls to the default and does nothing. The caller decides the order, which matters: the queries
// must exist before the steps that open them, and the two record windows before their buttons are
// used.
void TF_Entidade2_Cliente::PassoPreferencias(TPassoCliente passo)
{
    switch (passo) {
    case TPassoCliente::CriaSolicitacaoCredito:
        // The window is created once and kept for all requests of this form, unlike the species
        // and instruction windows, which are made for each click. Its data source is pointed at
        // this form's Q_Limite, so both work on the same rows. The request handlers use the
        // pointer without testing it, so this step has to come first.
        F_Entidade2_Cliente_Solicitacao_Credito =
            TF_Entidade2_Cliente_Solicitacao_Credito::Create(Application);
        F_Entidade2_Cliente_Solicitacao_Credito->dsLimite->SetDataSet(Q_Limite);
        break;
    case TPassoCliente::CriaDocumentoCredito:
        // Kept and shared in the same way as the credit request window, with Q_Documentacao as the
        // common data set. LiberaSubformularios has to delete it, because its owner is the
        // application and not this form.
        F_Entidade2_Cliente_Documento_Credito =
            TF_Entidade2_Cliente_Documento_Credito::Create(Application);
        F_Entidade2_Cliente_Documento_Credito->dsDocumentacao->SetDataSet(Q_Documentacao);
        break;
    case TPassoCliente::AbreInstrucaoCliente:
        cliente_preferencias::Reabre(Q_Instrucao_Cliente, "codigo_cliente", CodigoCliente());
        break;
    case TPassoCliente::AbreEspecieCobranca:
        cliente_preferencias::Reabre(Q_Especie_Cobranca, "codigo_cliente", CodigoCliente());
        break;
    case TPassoCliente::AbreLimite:
        ReabreLimite();
        break;
    case TPassoCliente::AbreDocumentacao:
        ReabreDocumentacao();
        break;
    case TPassoCliente::BotoesCredito:
        // Meant to follow the opening of the two lists, whose rows it reads. On closed or empty
        // queries it still gives a definite state: "Adiciona" for requests on, "Exclui" off, and
        // both document buttons off.
        BotoesLimite(true);
        BotoesDocumento();
        break;
    case TPassoCliente::AbreModalidadeFrete:
        // Closing first forces a new reading, since opening a query that is already open would
        // fetch nothing. Reabre does not serve here, as the statement has no parameter to set.
        Q_ModalidadeFrete->Close();
        Q_ModalidadeFrete->Open();
        break;
    case TPassoCliente::HorarioRecebimento:
        P_HorarioRecebimento();
        break;
    case TPassoCliente::RegrasPreferencias:
        // Showing a row does not necessarily click the boxes, so the states that their handlers
        // would set are worked out here from what the controls show now.
        HabilitaLayoutExpedicao(DBCHK_enviaemail->Checked());
        RegraDiasFixos();
        MostraDiasSemana();
        break;
    case TPassoCliente::MudancaDados:
        // A change in the customer's data may bring other week days, so the boxes are drawn again.
        // FMostrandoDiasSemana stops this from running in the middle of DiaSemanaClick's own
        // write.
        MostraDiasSemana();
        break;
    case TPassoCliente::EntraPreferencias:
        // Taken from the field and not from the check box. A null reads as 0 and leaves the reason
        // disabled.
        HabilitaMotivoAntecipacao(Campo("CALCULA_ICMSST_ANTECIPADO")->AsInteger() == 1);
        break;
    case TPassoCliente::LiberaSubformularios:
        // The pointers are global and outlive the windows, so each is cleared after the delete. As
        // deleting a null pointer does nothing, this step may run twice, or without the windows
        // having been created.
        delete F_Entidade2_Cliente_Solicitacao_Credito;
        F_Entidade2_Cliente_Solicitacao_Credito = nullptr;
        delete F_Entidade2_Cliente_Documento_Credito;
        F_Entidade2_Cliente_Documento_Credito = nullptr;
        break;
    default:
        break;
    }
}

// The distinct receiving hours of every customer, for the combo's list.
void TF_Entidade2_Cliente::P_HorarioRecebimento()
{
    // Each call reads the table again, so hours saved since the last reading join the list. A
    // table with no hours gives an empty list, not an error.
    Q_HorarioRecebimento->Close();
    Q_HorarioRecebimento->Open();
    QStringList horarios;
    for (; !Q_HorarioRecebimento->Eof(); Q_HorarioRecebimento->Next())
        horarios << Q_HorarioRecebimento->Fields(0)->AsString();
    // The strings have been copied to the list, so the query need not stay open behind the combo.
    Q_HorarioRecebimento->Close();
    cxDBCB_HorarioRecebimento->SetItems(horarios);
    // At most what the column holds is typed.
    if (QLineEdit *texto = cxDBCB_HorarioRecebimento->ComboBox()->lineEdit())
        texto->setMaxLength(50);
}

// ---- The code pickers ------------------------------------------------------------------------

void TF_Entidade2_Cliente::PreferenciaKeyDown(TObject *Sender, int &Key, TShiftState)
{
    // F3 in a code box does what a click on its picker button does. Going through Click() keeps
    // one path for both, and a disabled button is respected: with the shipping e-mail unticked, F3
    // in the shipping layout box opens nothing.
    if (Key != VK_F3)
        return;
    const std::pair<TObject *, TSpeedButton *> botoes[] = {
        {DBETIPOTAB, b_tipo_tabela},
        {dbeTipoFaturamento, b_TipoFaturamento},
        {edtArquivoExportarFaturamento, btnArquivoExportarFaturamento},
        {DBE_LayoutEtiqueta, Btn_LayoutEtiqueta},
        {DBEditFormaAnaliseCredito, b_formaAnaliseCredito},
        {DBEdit_LayoutExpedicao, btn_LayoutExpedicao}};
    for (const auto &[edit, botao] : botoes)
        if (edit == Sender && botao->Enabled())
            botao->Click();
}

// The search window's query is shared with the other pickers, so it is closed and given its own
// statement each time; nothing may be assumed about what the previous picker left there. The
// choice goes to EscolheCodigo with the target field, the box and its exit handler, so a picked
// code gets its description by the same method as a typed one.
void TF_Entidade2_Cliente::b_tipo_tabelaClick(TObject *)
{
    Foca(DBETIPOTAB->Name());
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT /*PRG#4358*/ Descricao \"Descrição\","
                                     " Id_Tipo_Tabela \"Código\" FROM ORLEX_VEN.Tipo_Tabela"
                                     " WHERE Descricao like :wordsearch "));
    // ResultField counts the columns of the SELECT: 2 is Id_Tipo_Tabela, the code. Swapping the
    // columns without changing this number would send the description to ID_TIPO_TABELA.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    EscolheCodigo(F_PesquisaGlobal->Open(), "ID_TIPO_TABELA", &TF_Entidade2_Cliente::DBETIPOTABExit,
                  DBETIPOTAB);
}

// Fills the description from the code when the box is left. Outside editing it returns at once,
// since the fields cannot be written then. A code with no row gives a null description and no
// message.
void TF_Entidade2_Cliente::DBETIPOTABExit(TObject *)
{
    TField *codigo = Campo("ID_TIPO_TABELA");
    if (!EmEdicao() || codigo->IsNull())
        return;
    Campo("DESCRICAO_TIPO_TABELA")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_VEN.TIPO_TABELA"),
                                  QStringLiteral("DESCRICAO"), QStringLiteral("ID_TIPO_TABELA"),
                                  QString(), codigo->Value()));
}

void TF_Entidade2_Cliente::b_cad_tipo_tabelaClick(TObject *)
{
    Application->CreateForm(F_Tipo_Tabela);
    // Two owners of one address need care at the end: the window belongs to lista, while
    // F_Tipo_Tabela is the global that CreateForm filled. Locals are destroyed in reverse order,
    // so the global is cleared first and the window deleted next, also when ShowModal throws.
    std::unique_ptr<TF_Tipo_Tabela> lista(F_Tipo_Tabela);
    TScopeExit esquece([] { F_Tipo_Tabela = nullptr; });
    lista->ShowModal();
}

void TF_Entidade2_Cliente::b_TipoFaturamentoClick(TObject *)
{
    Foca(dbeTipoFaturamento->Name());
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(
        QStringLiteral("SELECT /*PRG#4358*/ Descricao \"Descrição\","
                       " Id_Tipo_Faturamento \"Código\" FROM ORLEX_VEN.Tipo_Faturamento"
                       " WHERE Descricao like :wordsearch "));
    // Again the code is the second column of the SELECT, and both properties are set anew because
    // the search window is shared and may hold another picker's values.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    EscolheCodigo(F_PesquisaGlobal->Open(), "ID_TIPO_FATURAMENTO",
                  &TF_Entidade2_Cliente::dbeTipoFaturamentoExit, dbeTipoFaturamento);
}

// Same rule as for the price table type: the description column belongs to the screen's row and is
// refreshed from the register whenever a non-null code is left in the box during editing.
void TF_Entidade2_Cliente::dbeTipoFaturamentoExit(TObject *)
{
    TField *codigo = Campo("ID_TIPO_FATURAMENTO");
    if (!EmEdicao() || codigo->IsNull())
        return;
    Campo("DESCRICAO_TIPO_FATURAMENTO")
        ->SetValue(PegaValorCampo(
            QStringLiteral("ORLEX_VEN.TIPO_FATURAMENTO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("ID_TIPO_FATURAMENTO"), QString(), codigo->Value()));
}

void TF_Entidade2_Cliente::btnArquivoExportarFaturamentoClick(TObject *)
{
    Foca(edtArquivoExportarFaturamento->Name());
    // In this search window the statement is an argument, and the code is the first column with
    // the description second, the reverse of the two pickers above. Keep that order together with
    // the numbers that follow the statement.
    EscolheCodigo(
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG#4358*/ ID_ARQUIVO_FATURAMENTO"
                                               " \"Código\", DESCRICAO \"Descrição\""
                                               "  FROM ORLEX_VEN.ARQUIVO_FATURAMENTO"
                                               " ORDER BY DESCRICAO"),
                                1, 1, 2, pgWordSearch),
        "ID_ARQUIVO_FATURAMENTO", &TF_Entidade2_Cliente::edtArquivoExportarFaturamentoExit,
        edtArquivoExportarFaturamento);
}

void TF_Entidade2_Cliente::edtArquivoExportarFaturamentoExit(TObject *)
{
    if (!EmEdicao())
        return;
    // An emptied code empties the description too: the null QVariant is written in its place, with
    // no trip to the database.
    TField *codigo = Campo("ID_ARQUIVO_FATURAMENTO");
    Campo("DESCRICAO_ARQUIVO_FATURAMENTO")
        ->SetValue(codigo->IsNull()
                       ? QVariant()
                       : PegaValorCampo(QStringLiteral("ORLEX_VEN.ARQUIVO_FATURAMENTO"),
                                        QStringLiteral("DESCRICAO"),
                                        QStringLiteral("ID_ARQUIVO_FATURAMENTO"), QString(),
                                        codigo->Value()));
}

void TF_Entidade2_Cliente::Btn_LayoutEtiquetaClick(TObject *)
{
    Foca(DBE_LayoutEtiqueta->Name());
    // The list offers active layouts, but a code may also be typed by hand. That is why
    // DBE_LayoutEtiquetaExit checks existence and activity again instead of relying on this
    // filter.
    EscolheCodigo(F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG#4358*/ id_layout_exp"
                                                         " \"Código\", descricao \"Descrição\""
                                                         "  FROM ORLEX_VEN.LAYOUT_EXP"
                                                         " WHERE ativo = 1"),
                                          1, 1, 2, pgWordSearch),
                  "LAYOUT_ETQ_CLIENTE_EXPEDICAO", &TF_Entidade2_Cliente::DBE_LayoutEtiquetaExit,
                  DBE_LayoutEtiqueta);
}

// A label layout that does not exist, or is inactive, is refused.
void TF_Entidade2_Cliente::DBE_LayoutEtiquetaExit(TObject *)
{
    if (!EmEdicao())
        return;
    TField *descricao = Campo("LAYOUT_ETQ_CLIENTE_DESCRICAO");
    // The code is taken from the box's text and not from the field, and trimmed, so blanks count
    // as no layout: the description is cleared and nothing is refused.
    const QString codigo = DBE_LayoutEtiqueta->Text().trimmed();
    if (codigo.isEmpty()) {
        descricao->Clear();
        return;
    }
    const QVariant achada =
        PegaValorCampo(QStringLiteral("ORLEX_VEN.LAYOUT_EXP"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("ID_LAYOUT_EXP"), QString(), codigo);
    // Stays empty for a layout that may be used. Existence is tested first and the activity just
    // for a layout that was found, so a missing code gets the "inexistente" text and not the
    // "inativo" one.
    QString recusa;
    if (achada.isNull())
        recusa = QStringLiteral("Layout (%1) inexistente! Por favor, verifique!").arg(codigo);
    else if (LayoutExportacaoAtivo(codigo.toDouble()) == 0)
        recusa =
            QStringLiteral("O Layout (%1) encontra-se inativo! Por favor, verifique! ").arg(codigo);
    if (!recusa.isEmpty()) {
        // The description is cleared before Recusa because the method counts on Recusa not
        // returning: if it did, the line after this block would put the refused layout's
        // description back. The typed code is left alone here.
        descricao->Clear();
        Recusa(recusa, mtError, DBE_LayoutEtiqueta);
    }
    descricao->SetValue(achada);
}

void TF_Entidade2_Cliente::b_formaAnaliseCreditoClick(TObject *)
{
    Foca(DBEditFormaAnaliseCredito->Name());
    EscolheCodigo(
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG#4358*/ ID_TIPO_ANALISE_CREDITO"
                                               " \"Código\", DESCRICAO \"Descrição\""
                                               "  FROM ORLEX_FIN.TIPO_ANALISE_CREDITO"
                                               " ORDER BY ID_TIPO_ANALISE_CREDITO"),
                                1, 1, 2, pgWordSearch),
        "FORMA_ANALISE_CREDITO", &TF_Entidade2_Cliente::DBEditFormaAnaliseCreditoExit,
        DBEditFormaAnaliseCredito);
}

void TF_Entidade2_Cliente::DBEditFormaAnaliseCreditoExit(TObject *)
{
    if (!EmEdicao())
        return;
    // The names differ on the two sides: FORMA_ANALISE_CREDITO in the customer's row holds an
    // ID_TIPO_ANALISE_CREDITO of the register. A null code clears the description, and an unknown
    // one gives a null description without a refusal.
    TField *codigo = Campo("FORMA_ANALISE_CREDITO");
    Campo("DESC_FORMA_ANALISE_CREDITO")
        ->SetValue(codigo->IsNull()
                       ? QVariant()
                       : PegaValorCampo(QStringLiteral("ORLEX_FIN.TIPO_ANALISE_CREDITO"),
                                        QStringLiteral("DESCRICAO"),
                                        QStringLiteral("ID_TIPO_ANALISE_CREDITO"), QString(),
                                        codigo->Value()));
}

void TF_Entidade2_Cliente::btn_LayoutExpedicaoClick(TObject *)
{
    Foca(DBEdit_LayoutExpedicao->Name());
    // The filter, shipping and active, is the same pair of conditions that
    // DBEdit_LayoutExpedicaoExit checks for a typed code. If one of them changes, the other place
    // must follow, or the list would offer layouts that are refused on leaving the box.
    EscolheCodigo(
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG#4358*/ id_layout_arquivo_exp_rec"
                                               " \"Código\", descricao \"Descrição\""
                                               "  FROM ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC"
                                               " WHERE expedicao = 1 AND ativo = 1"),
                                1, 1, 2, pgWordSearch),
        "ID_LAYOUT_ARQUIVO_EXP_REC", &TF_Entidade2_Cliente::DBEdit_LayoutExpedicaoExit,
        DBEdit_LayoutExpedicao);
}

// A shipping-file layout must exist, be active and be a shipping one; a refused one is
// cleared from the row.
void TF_Entidade2_Cliente::DBEdit_LayoutExpedicaoExit(TObject *)
{
    if (!EmEdicao())
        return;
    TField *codigo = Campo("ID_LAYOUT_ARQUIVO_EXP_REC");
    TField *descricao = Campo("DESCRICAO_LAYOUT");
    // Emptiness is judged by the box's text, while the lookups below use the field's value. A box
    // with nothing but blanks clears the description and ends here.
    if (DBEdit_LayoutExpedicao->Text().trimmed().isEmpty()) {
        descricao->Clear();
        return;
    }
    const QVariant achada = PegaValorCampo(
        QStringLiteral("ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC"), QStringLiteral("DESCRICAO"),
        QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), QString(), codigo->Value());
    if (achada.isNull()) {
        // Both fields are cleared before the refusal, since Recusa is not expected to return.
        // Without that, the row would keep a code that has no layout.
        codigo->Clear();
        descricao->Clear();
        Recusa(QStringLiteral("O Layout Arquivo escolhido não existe ou ainda não foi cadastrado!"),
               mtError, DBEdit_LayoutExpedicao);
    }
    // The reason for a refusal comes as a letter, and no row means the layout is accepted. The two
    // halves exclude each other through ATIVO: a layout with ATIVO 0 and EXPEDICAO 0 gives 'A',
    // one with ATIVO 1 and EXPEDICAO 0 gives 'B', and one with both at 1 gives nothing. The
    // parameter appears twice in the text but is supplied once.
    const QVariant motivo = ValorDaConsulta(
        QStringLiteral("SELECT /*PRG#4358*/ 'A' MOTIVO FROM ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC"
                       " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :id_layout_parameto AND ATIVO = 0"
                       " UNION"
                       " SELECT 'B' MOTIVO FROM ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC"
                       " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :id_layout_parameto AND ATIVO = 1"
                       "   AND EXPEDICAO = 0"
                       " ORDER BY 1"),
        {{QStringLiteral("id_layout_parameto"), codigo->Value()}});
    if (!motivo.isNull()) {
        codigo->Clear();
        descricao->Clear();
        Recusa(motivo.toString() == u"A"
                   ? QStringLiteral("O Layout Arquivo escolhido não está Ativo!  Por favor, "
                                    "verifique o Cadastro de Layout Arquivo Expedição/Recepção!")
                   : QStringLiteral("O Layout Arquivo escolhido não é do Tipo \"Expedição\"!  "
                                    "Por favor, verifique o Cadastro de Layout Arquivo "
                                    "Expedição/Recepção!"),
               mtError, DBEdit_LayoutExpedicao);
    }
    // Written last, when the layout has passed the tests of existence, activity and kind, so a
    // refused layout's description does not reach the row.
    descricao->SetValue(achada);
}

// ---- Shipping e-mail, ICMS-ST reason, fixed due days ---------------------------------------

void TF_Entidade2_Cliente::HabilitaLayoutExpedicao(bool habilita)
{
    // The grey background marks the box as closed, and the picker button copies the box's state so
    // that the two cannot disagree. Disabling changes the controls alone: a layout code already in
    // the row stays there.
    DBEdit_LayoutExpedicao->SetColor(habilita ? clWindow : clBtnFace);
    DBEdit_LayoutExpedicao->SetEnabled(habilita);
    btn_LayoutExpedicao->SetEnabled(DBEdit_LayoutExpedicao->Enabled());
}

void TF_Entidade2_Cliente::DBCHK_enviaemailClick(TObject *)
{
    HabilitaLayoutExpedicao(DBCHK_enviaemail->Checked());
}

void TF_Entidade2_Cliente::HabilitaMotivoAntecipacao(bool habilita)
{
    RdG_MotivoAntecipacaoICMSST->SetEnabled(habilita);
}

void TF_Entidade2_Cliente::DBCkB_Calcula_Icmsst_AntecipadoClick(TObject *)
{
    // The reason group follows the box in every case, even with the data set closed; the row is
    // touched further down, and just when the box is unticked.
    const bool marcado = DBCkB_Calcula_Icmsst_Antecipado->Checked();
    HabilitaMotivoAntecipacao(marcado);
    // The box also follows the row when the customer's data set closes or opens again (a list
    // that reloads the row): there is no row to change then.
    if (!qryCliente->Active())
        return;
    TField *motivo = Campo("MOTIVO_ICMSST_ANTECIPADO");
    // Unticking resets a reason that was filled in, for example 2 to 0. A blank reason is left
    // blank, so a customer who never had one is not put into editing by the box following the row.
    if (!marcado && !motivo->AsString().trimmed().isEmpty()) {
        if (!EmEdicao())
            qryCliente->Edit();
        motivo->SetAsInteger(0);
    }
}

void TF_Entidade2_Cliente::RegraDiasFixos()
{
    // Ends by calling the kind's handler directly, because enabling the group does not by itself
    // settle which of the two day controls is open. Called both when a row is shown and when the
    // box is clicked.
    grbDiasFixos->SetEnabled(chkDiasFixos->Checked());
    rdgTipoMesClick(rdgTipoMes);
}

void TF_Entidade2_Cliente::chkDiasFixosClick(TObject *)
{
    RegraDiasFixos();
}

// The kind's own control is enabled; the other kind's values stay.
void TF_Entidade2_Cliente::rdgTipoMesClick(TObject *)
{
    // With nothing chosen the index is negative and Value() is not asked; the empty text matches
    // neither "M" nor "S", so both controls are disabled. "M" opens the list of days of the month
    // and "S" the week days.
    const QString tipo = rdgTipoMes->ItemIndex() < 0 ? QString() : rdgTipoMes->Value();
    edtDiasPermitidos->SetEnabled(tipo == u"M");
    rdgDiasSemana->SetEnabled(tipo == u"S");
}

void TF_Entidade2_Cliente::edtDiasPermitidosKeyPress(TObject *, QChar &Key)
{
    // Lets through backspace (8), Enter (13), the comma and the digits, so that a list such as
    // "5,10,20" can be typed. Any other key is replaced by the null character, which drops it.
    if (Key != QChar(8) && Key != QChar(13) && Key != u',' && !(Key >= u'0' && Key <= u'9'))
        Key = QChar();
}

void TF_Entidade2_Cliente::MostraDiasSemana()
{
    // Two cases have nothing to show: a closed customer query, and a call that arrives while the
    // boxes or the field are already being set by this method or by DiaSemanaClick.
    if (FMostrandoDiasSemana || !qryCliente->Active())
        return;
    // Ticking a box from code can fire its click handler. With the flag up DiaSemanaClick returns
    // at once; otherwise showing a customer would put the row into editing and write a half-drawn
    // set of days over the stored one.
    FMostrandoDiasSemana = true;
    // "1,3" ticks chkDiaSemana1 and chkDiaSemana3 and unticks the other five. A null or empty
    // field gives an empty list, so all seven are cleared and no day of the previous customer
    // remains.
    const QStringList dias =
        Campo("DIAS_SEMANA_PERMITIDOS")->AsString().split(u',', Qt::SkipEmptyParts);
    for (int d = 0; d < 7; ++d)
        if (auto *c =
                dynamic_cast<TCheckBox *>(FindComponent(QStringLiteral("chkDiaSemana%1").arg(d))))
            c->SetChecked(dias.contains(QString::number(d)));
    FMostrandoDiasSemana = false;
}

// The ticked days' positions, "Dom" = 0 to "Sab" = 6, joined by commas.
void TF_Entidade2_Cliente::DiaSemanaClick(TObject *)
{
    if (FMostrandoDiasSemana)
        return;
    // The whole set is rebuilt from the boxes at each click instead of adding or removing one day.
    // The text therefore comes out in week order whatever the order of the clicks: Friday ticked
    // before Monday still gives "1,5".
    QStringList dias;
    for (int d = 0; d < 7; ++d)
        if (auto *c =
                dynamic_cast<TCheckBox *>(FindComponent(QStringLiteral("chkDiaSemana%1").arg(d)));
            c && c->Checked())
            dias << QString::number(d);
    // Entering editing and writing the field can both report a data change, which leads back to
    // MostraDiasSemana. The flag keeps it from redrawing the boxes from the old value before the
    // new one is stored.
    FMostrandoDiasSemana = true;
    if (!EmEdicao())
        qryCliente->Edit();
    // No day ticked is stored as null rather than as empty text.
    if (dias.isEmpty())
        Campo("DIAS_SEMANA_PERMITIDOS")->Clear();
    else
        Campo("DIAS_SEMANA_PERMITIDOS")->SetAsString(dias.join(u','));
    FMostrandoDiasSemana = false;
}

// ---- Collection species and instructions ---------------------------------------------------

bool TF_Entidade2_Cliente::ClienteGravadoParaFilho(bool especie)
{
    // A customer that is not being edited has nothing waiting to be saved, so the child row may be
    // written at once.
    if (!EmEdicao())
        return true;
    // The two flags tell "a save was tried and failed" from "no save was tried". The first stops
    // the caller, while the second still lets an existing customer's rows be written, as decided
    // at the end.
    bool tentou = false, gravou = false;
    // For instructions, credit requests and documents the customer is saved directly. The species
    // path first checks the collection CEP and the CNPJ of the head office, and skips the save
    // when they do not pass.
    if (!especie) {
        tentou = true;
        gravou = GravaCliente();
    } else if (ValidaCEPCobranca(Campo("CEP_COBRANCA")->AsString())) {
        // With a valid CEP and a refused CNPJ no save is tried. With a refused CEP there is still
        // one way to a save, in the branch below: an entity of type 'E' that is being inserted and
        // whose CNPJ check passes.
        if (ValidaCNPJMatriz()) {
            tentou = true;
            gravou = GravaCliente();
        }
    } else if (ValorEntidade("TIPO_ENTIDADE").toString() == u"E" &&
               qryCliente->State() == dsInsert && ValidaCNPJMatriz()) {
        tentou = true;
        gravou = GravaCliente();
    }
    // A save may end the editing, so it is started again and the user goes on with the customer as
    // before the click. When the save failed or was not tried, the row is normally still being
    // edited and this does nothing.
    if (!EmEdicao())
        qryCliente->Edit();
    // When a save was tried its result decides. The final test needs both halves: a new customer
    // that was posted in memory and then edited again has the state dsEdit, yet its UpdateStatus
    // is still usInserted, so it is not in the database.
    if (tentou)
        return gravou;
    // Not saved now: an existing customer's rows may still be written, a new one's not.
    return qryCliente->State() != dsInsert && qryCliente->UpdateStatus() != usInserted;
}

// Goes through the rows by number, from 1, so the current row does not move and the last lines can
// still read it. With PADRAO at 1, 0, 1 the counter reaches 2 on the third row and the method
// answers false. An empty list, or one without a default, passes.
bool TF_Entidade2_Cliente::ValidaEspeciePadrao()
{
    TField *padrao = Q_Especie_Cobranca->FieldByName(QStringLiteral("PADRAO"));
    int padroes = 0;
    for (int r = 1; r <= Q_Especie_Cobranca->RecordCount(); ++r)
        if (Q_Especie_Cobranca->RowValue(r, padrao).toInt() == 1 && ++padroes > 1) {
            MessageDlg(QStringLiteral("ATENÇÃO: É permitido informar apenas 1 (uma) Espécie de "
                                      "Cobrança como padrão! Por favor verifique."),
                       mtWarning, {mbOK}, 0);
            return false;
        }
    // Remembers the species of the current row, and just when the check has passed; after a
    // refusal vIdEspecieCobranca keeps its earlier value.
    vIdEspecieCobranca =
        Q_Especie_Cobranca->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat();
    return true;
}

// One handler for the three buttons, told apart by Sender. The order counts: the buttons' state
// first, then the customer's save, then the test for a row to act on, so no record window opens
// for a customer whose save failed.
void TF_Entidade2_Cliente::EspecieClick(TObject *Sender)
{
    // Stops when all three buttons are disabled, before the customer is saved for nothing. One
    // enabled button is enough to go on, so the state of a single button is left to whoever clicks
    // it, as MenuEspecieClick does.
    if (!B_AdicionaEspecie->Enabled() && !B_ModificaEspecie->Enabled() &&
        !B_ExcluiEspecie->Enabled())
        return;
    if (!ClienteGravadoParaFilho(true))
        return;
    // Changing and deleting need a current row; adding is the one action that makes sense on an
    // empty list.
    if (Sender != B_AdicionaEspecie && Q_Especie_Cobranca->IsEmpty())
        return;
    if (Sender == B_ExcluiEspecie) {
        if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo},
                       0) == mrYes)
            orlex::frame::ExcluiRegistro(Q_Especie_Cobranca, nullptr,
                                         TFimEscrita::NoTrabalhoAberto);
        return;
    }
    // The window lives for this one click and is deleted on leaving the method, also when the save
    // throws. NovoRegistro and AlteraRegistro must therefore be finished with it when they return.
    const std::unique_ptr<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca> janela(
        TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::Create(this));
    if (Sender == B_AdicionaEspecie)
        janela->NovoRegistro(Q_Especie_Cobranca);
    else
        janela->AlteraRegistro(Q_Especie_Cobranca);
}

void TF_Entidade2_Cliente::MenuEspecieClick(TObject *Sender)
{
    // The menu item is turned into a click on its button instead of a direct call to EspecieClick,
    // because that method compares Sender with the buttons: a menu item passed as Sender would be
    // taken for a change. An item other than the first two means delete.
    TSpeedButton *botao = Sender == AdicionaEspecie1   ? B_AdicionaEspecie
                          : Sender == ModificaEspecie1 ? B_ModificaEspecie
                                                       : B_ExcluiEspecie;
    if (botao->Enabled())
        botao->Click();
}

void TF_Entidade2_Cliente::DBGrid7DblClick(TObject *)
{
    if (B_ModificaEspecie->Enabled())
        B_ModificaEspecie->Click();
}

void TF_Entidade2_Cliente::DBGrid7TitleClick(TColumn *Column)
{
    OrdenaGridPesquisa(DBGrid7, Column);
}

void TF_Entidade2_Cliente::InstrucaoClick(TObject *Sender)
{
    if (!B_AdicionaInstrucao->Enabled() && !B_ModificaInstrucao->Enabled() &&
        !B_ExcluiInstrucao->Enabled())
        return;
    // The false argument takes the path without the CEP and CNPJ checks that a species requires. A
    // failed save still stops the action here, before a window opens or a question is asked.
    if (!ClienteGravadoParaFilho(false))
        return;
    if (Sender != B_AdicionaInstrucao && Q_Instrucao_Cliente->IsEmpty())
        return;
    if (Sender == B_ExcluiInstrucao) {
        if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo},
                       0) == mrYes)
            orlex::frame::ExcluiRegistro(Q_Instrucao_Cliente, nullptr,
                                         TFimEscrita::NoTrabalhoAberto);
        return;
    }
    // Made for each click, as the species window is, and working on this form's
    // Q_Instrucao_Cliente, so the grid and the window share the same current row.
    const std::unique_ptr<TF_Entidade2_Cliente_Itens_Instrucao_Cobranca> janela(
        TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::Create(this));
    if (Sender == B_AdicionaInstrucao)
        janela->NovoRegistro(Q_Instrucao_Cliente);
    else
        janela->AlteraRegistro(Q_Instrucao_Cliente);
}

void TF_Entidade2_Cliente::MenuInstrucaoClick(TObject *Sender)
{
    // As in the species menu, the click goes through the button so that InstrucaoClick receives a
    // Sender it can compare, and a disabled button is not pressed.
    TSpeedButton *botao = Sender == AdicionaInstrucao1   ? B_AdicionaInstrucao
                          : Sender == ModificaInstrucao1 ? B_ModificaInstrucao
                                                         : B_ExcluiInstrucao;
    if (botao->Enabled())
        botao->Click();
}

void TF_Entidade2_Cliente::DBGrid6DblClick(TObject *)
{
    if (B_ModificaInstrucao->Enabled())
        B_ModificaInstrucao->Click();
}

void TF_Entidade2_Cliente::DBGrid6TitleClick(TColumn *Column)
{
    OrdenaGridPesquisa(DBGrid6, Column);
}

// ---- Credit requests -------------------------------------------------------------------------

void TF_Entidade2_Cliente::ReabreLimite()
{
    // Reading again restores the order with the newest request first, which BotoesLimite relies
    // on, so callers run this before asking for the buttons.
    cliente_preferencias::Reabre(Q_Limite, "CLIENTE", CodigoCliente());
}

// At the opening: "Adiciona" while the newest request is not pending, "Exclui" while it is.
// After an addition, a pending newest request disables "Adiciona" (while approval is on).
void TF_Entidade2_Cliente::BotoesLimite(bool aoAbrir)
{
    // Looks at row 1, the newest request, wherever the cursor stands. A closed or empty query
    // counts as not pending, and testing that first keeps RowValue from asking for a row that is
    // not there.
    const bool pendente =
        Q_Limite->Active() && !Q_Limite->IsEmpty() &&
        Q_Limite->RowValue(1, Q_Limite->FieldByName(QStringLiteral("SITUACAO"))).toString() == u"P";
    // With aoAbrir true the setting is not consulted. With it false, a pending newest request and
    // the setting at 1 turn "Adiciona" off and "Exclui" on; in the other cases both buttons keep
    // the state they had.
    if (aoAbrir ||
        (PegaConfiguracao(QStringLiteral("APROVACAO_LIMITE_CREDITO")).toInt() == 1 && pendente)) {
        B_AdicionaLimite->SetEnabled(!pendente);
        B_ExcluiLimite->SetEnabled(pendente);
    }
}

void TF_Entidade2_Cliente::B_AdicionaLimiteClick(TObject *)
{
    // The button is tested first, so a disabled "Adiciona" does not cause the customer to be
    // saved.
    if (!B_AdicionaLimite->Enabled() || !ClienteGravadoParaFilho(false))
        return;
    F_Entidade2_Cliente_Solicitacao_Credito->NovoRegistro(Q_Limite);
    // The description texts of the new row come from the SELECT, so the list is read again after
    // the window. It is done whether or not the user saved, and before BotoesLimite, which needs
    // the new first row.
    ReabreLimite();
    BotoesLimite(false);
}

void TF_Entidade2_Cliente::B_ModificaLimiteClick(TObject *)
{
    // No customer save is asked for here, unlike in the addition: a request that can be changed is
    // already a row of a customer in the database.
    if (!B_ModificaLimite->Enabled() || Q_Limite->IsEmpty())
        return;
    F_Entidade2_Cliente_Solicitacao_Credito->AlteraRegistro(Q_Limite);
}

void TF_Entidade2_Cliente::B_ExcluiLimiteClick(TObject *)
{
    if (!B_ExcluiLimite->Enabled() || Q_Limite->IsEmpty())
        return;
    // "Exclui" is enabled by the newest request, but the one deleted is the current row. The user
    // may stand on an older request that has been decided, so its own letter is checked again.
    if (Q_Limite->FieldByName(QStringLiteral("SITUACAO"))->AsString() != u"P") {
        MessageDlg(QStringLiteral("Solicitação não está pendente, não pode ser excluída!"),
                   mtInformation, {mbOK}, 0);
        return;
    }
    F_Entidade2_Cliente_Solicitacao_Credito->ExcluiRegistro(Q_Limite);
    ReabreLimite();
    // "Adiciona" again once the pending request is gone (it stays when the delete was declined).
    BotoesLimite(true);
}

// ---- Credit documents ------------------------------------------------------------------------

void TF_Entidade2_Cliente::ReabreDocumentacao()
{
    // Opening fires AfterOpen, which sets the document buttons, so callers need not do it after
    // this.
    cliente_preferencias::Reabre(Q_Documentacao, "CLIENTE", CodigoCliente());
}

// A pending document may be registered or deleted, a delivered one neither.
void TF_Entidade2_Cliente::BotoesDocumento()
{
    // Judged on the current document and not on the first one, as is done for credit requests:
    // each document has its own delivery. A closed or empty list disables both buttons.
    const bool pendente = Q_Documentacao->Active() && !Q_Documentacao->IsEmpty() &&
                          Q_Documentacao->FieldByName(QStringLiteral("DATA_ENTREGA"))->IsNull();
    B_RegistrarDocumento->SetEnabled(pendente);
    B_ExcluiDocumento->SetEnabled(pendente);
}

void TF_Entidade2_Cliente::B_AdicionaDocumentoClick(TObject *)
{
    // Unlike the instruction handler, this one does not save an existing customer that is being
    // edited: the save is asked for just when the customer is new, either still being inserted or
    // posted in memory.
    if (!B_AdicionaDocumento->Enabled())
        return;
    // A new customer is written first: a document needs its customer in the database.
    if ((qryCliente->State() == dsInsert || qryCliente->UpdateStatus() == usInserted) &&
        !ClienteGravadoParaFilho(false))
        return;
    // The window outlives one addition, so the register type and the customer's code are handed
    // over each time; otherwise it would still hold those of the previous customer. They must be
    // set before NovoRegistro, which runs the window.
    F_Entidade2_Cliente_Documento_Credito->IdTipoCadastro = Campo("ID_TIPO_CADASTRO")->Value();
    F_Entidade2_Cliente_Documento_Credito->CodigoCliente = Campo("CODIGO_CLIENTE")->Value();
    F_Entidade2_Cliente_Documento_Credito->NovoRegistro(Q_Documentacao);
    ReabreDocumentacao();
}

// The delivery stamped with the server's clock and the user, written at once.
void TF_Entidade2_Cliente::B_RegistrarDocumentoClick(TObject *)
{
    if (!B_RegistrarDocumento->Enabled() || Q_Documentacao->IsEmpty())
        return;
    // The namespace is spelled out because the plain name would find the class's own EmEdicao,
    // which takes no data set. A field can be written just in editing, and the source does not
    // start it by itself.
    if (!cliente_preferencias::EmEdicao(Q_Documentacao))
        Q_Documentacao->Edit();
    Q_Documentacao->FieldByName(QStringLiteral("DATA_ENTREGA"))->SetAsFloat(PegaDataServidor());
    Q_Documentacao->FieldByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
    // The stamp is already in the row in memory when the write is tried, so a failure has to undo
    // it on this side as well.
    try {
        orlex::frame::GravaRegistro(Q_Documentacao, nullptr, TFimEscrita::NoTrabalhoAberto);
    } catch (...) {
        // Nothing was written: the stamp is not shown as if it were.
        Q_Documentacao->Cancel();
        // Cancel drops an edit still open, and CancelUpdates drops a change that was posted in
        // memory but not written: the failure may come at either stage. The exception is then
        // thrown on, so the error is not swallowed.
        Q_Documentacao->CancelUpdates();
        throw;
    }
    // Turned off before the list is read again, so the delivery cannot be registered twice in
    // between. The reopening then decides anew for the row that becomes current, which may be
    // another pending document.
    B_RegistrarDocumento->SetEnabled(false);
    ReabreDocumentacao();
}

void TF_Entidade2_Cliente::B_ExcluiDocumentoClick(TObject *)
{
    if (!B_ExcluiDocumento->Enabled() || Q_Documentacao->IsEmpty())
        return;
    // The date is checked on the row itself and not just through the button's state, so a
    // delivered document is refused with a message even if the button was left enabled.
    if (!Q_Documentacao->FieldByName(QStringLiteral("DATA_ENTREGA"))->IsNull()) {
        MessageDlg(QStringLiteral("Documentação já foi entregue, não pode ser excluída!"),
                   mtInformation, {mbOK}, 0);
        return;
    }
    F_Entidade2_Cliente_Documento_Credito->ExcluiRegistro(Q_Documentacao);
    // Read again whether or not the row was deleted; the opening also settles the two buttons for
    // the document that is now current, or turns them off when none is left.
    ReabreDocumentacao();
}
