/*
 * Maintains a business partner: its main row, e-mails, phones and the roles it holds.
 * PreparaDetalhe opens the partner with its role sets and starts a transaction; the exit handlers
 * fill and check fields, and GravaEntidade posts, applies and updates the rows of the held roles.
 * The role registers opened from here work in that same transaction, which Confirma commits. The
 * table PapeisDetalhe ties each role's code, button, box and data set together, and most role
 * methods loop over it. Refusals go through Recusa, which raises, so code after such a call runs
 * only when the check passed.
 */
#include "partners/U_Entidade2_Detalhe.h"
#include "partners/U_Entidade2_Cooperado.h"

#include "partners/NovosComponentes.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/MascarasLista.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "frame/U_Login_Confirmacao.h"
#include "partners/U_CEP.h"
#include "partners/U_CepCadastro.h"
#include "partners/U_Entidade2_AssessorPecuario.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_EnderecoR.h"
#include "partners/U_Entidade2_Pecuarista.h"
#include "partners/U_Entidade2_Fornecedor.h"
#include "partners/U_Historico_Entidade.h"
#include "partners/U_SEFAZ.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"

#include <memory>

ORLEX_HANDLERS(TF_Entidade2_Detalhe, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormCloseQuery), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(B_HistoricoClick), ORLEX_HANDLER(B_BloquearClick),
               ORLEX_HANDLER(dbrgFormaJuridicaClick), ORLEX_HANDLER(dbrgFormaJuridicaExit),
               ORLEX_HANDLER(dbeCPF_CNPJExit), ORLEX_HANDLER(dbeRG_IEExit),
               ORLEX_HANDLER(DocumentoKeyPress), ORLEX_HANDLER(dbeRazaoSocialExit),
               ORLEX_HANDLER(sbPesquisaCPF_CNPJClick), ORLEX_HANDLER(dbeCEPExit),
               ORLEX_HANDLER(dbeCEPKeyDown), ORLEX_HANDLER(sbPesquisaCEPClick),
               ORLEX_HANDLER(sbCadastroCepClick), ORLEX_HANDLER(b_paisClick),
               ORLEX_HANDLER(DBEPaisExit), ORLEX_HANDLER(DBEPaisKeyDown),
               ORLEX_HANDLER(TelefoneExit), ORLEX_HANDLER(SpeedButton1Click),
               ORLEX_HANDLER(rbPapelClick), ORLEX_HANDLER(bbEditTipoEntidadeClick),
               ORLEX_HANDLER(bbDelTipoEntidadeClick), ORLEX_HANDLER(SpeedButton24Click),
               ORLEX_HANDLER(SpeedButton25Click), ORLEX_HANDLER(B_AdicionaClick),
               ORLEX_HANDLER(B_ExcluiTelefoneClick), ORLEX_HANDLER(PnlNovoTelefoneClick))

TF_Entidade2_Detalhe *F_Entidade2_Detalhe = nullptr;

using namespace orlex::partners;

namespace {

// Five digits, a hyphen and three digits, the same shape as the "00000-000" that
// dbrgFormaJuridicaClick stores for a foreign party.
const QString MascaraCep = QStringLiteral("00000\\-000;1;_");

// The columns of ORLEX_VEN.ENTIDADE that the window writes. SENHA_EMAIL_REMETENTE is left
// out: the window neither reads nor writes the partner's sender credential, so that no save
// shows it or writes it back.
const char *const ColunasEntidade[] = {
    "ID_ENTIDADE",
    "CODIGO_ENTIDADE",
    "ID_SETUP_TIPO_CADASTRO",
    "NOME",
    "FANTASIA",
    "ENDERECO",
    "NUMERO",
    "COMPLEMENTO_ENDERECO",
    "BAIRRO",
    "CIDADE",
    "CEP",
    "UF",
    "E_MAIL",
    "CAIXA_POSTAL",
    "FONE",
    "FAX",
    "CELULAR",
    "CONTATO",
    "OBSERVACAO",
    "TIPO_ENTIDADE",
    "CPF_CNPJ",
    "RG_INSCRICAO",
    "INSCRICAO_MUNICIPAL",
    "NUMERO_RG",
    "APROVACAO",
    "DATA_VALIDADE",
    "IERG",
    "COMISSAO",
    "CODIGO_ANTIGO",
    "DATA_NASCIMENTO",
    "DATA_CADASTRO",
    "USUARIO",
    "REGIME_ESPECIAL",
    "DOCUMENTO_TEMPORARIO",
    "SIMPLES_NACIONAL",
    "NAO_CONTRIBUINTE_ICMS",
    "PARTE_RELACIONADA",
    "ID_PAIS",
    "CODIGO_CNAE",
    "ATIVA",
    "IGNORAR_CONSULTA_SEFAZ",
};

// Builds the column part of a statement from the one list above. An empty prefix gives plain
// names; ":%1" turns NOME into ":NOME", and "%1 = :%1" gives "NOME = :NOME", because each
// occurrence of the mark is replaced. The prefix is copied first since replace changes the string
// it works on.
QString ListaColunas(const QString &prefixo, const QString &separador)
{
    QStringList partes;
    for (const char *c : ColunasEntidade)
        partes.append(prefixo.isEmpty()
                          ? QLatin1String(c)
                          : QString(prefixo).replace(QStringLiteral("%1"), QLatin1String(c)));
    return partes.join(separador);
}

// The city of a postal code of the tables, joined by the city's CODIGO (Null when none).
QVariant CidadeDoCep(const QString &cep)
{
    return ValorDaConsulta(
        QStringLiteral("SELECT /*PRG#4370*/ C.DESCRICAO FROM ORLEX_FIN.CIDADE C\n"
                       "  JOIN ORLEX_FIN.CEP CEP ON C.CODIGO = CEP.CODIGO_CIDADE\n"
                       " WHERE CEP.CEP = :CEP"),
        {{QStringLiteral("CEP"), cep}});
}

// A text of blanks counts as empty, like Null.
bool TextoVazio(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// One role of the window: its code, its radio button and check box, its data set.
struct TF_Entidade2_Detalhe::TPapel {
    // Compared with TIPO_ENTIDADE.CODIGO_TIPO_ENTIDADE to find the role's type id. The code
    // branches on these numbers as well (1, 3, 4, 5, 6, 7, 9, 10), so they cannot be renumbered
    // here alone.
    int Codigo;
    const char *Coluna; // of Q_Parametro_Setup
    const char *Nome;   // as the information boxes name it
    // Pointers to members, not to controls: the table is shared and constant, and "this->*p.Botao"
    // picks the control of the window at hand.
    TRadioButton *TF_Entidade2_Detalhe::*Botao;
    TCheckBox *TF_Entidade2_Detalhe::*Caixa;
    // An open set with at least one row means that the partner holds the role; MarcaPapeisEntidade
    // ticks the box from it.
    TQuery *TF_Entidade2_Detalhe::*Dados;
    const char *Pergunta;
};

using D = TF_Entidade2_Detalhe;
// In the order in which HabilitaPapeis looks for the selected button.
static const TF_Entidade2_Detalhe::TPapel PapeisDetalhe[9] = {
    {6, "Assessor", "Assessor Pecuário", &D::rbAssessorPecuario, &D::cbAssessorPecuario,
     &D::qryAssessorPecuario, "Deseja excluir os dados de assessor pecuário?"},
    {1, "Cliente", "Cliente", &D::rbCliente, &D::cbCliente, &D::qryCliente,
     "Deseja excluir os dados de cliente?"},
    {3, "Fornecedor", "Fornecedor", &D::rbFornecedor, &D::cbFornecedor, &D::qryFornecedor,
     "Deseja excluir os dados de fornecedor?"},
    {7, "Funcionario", "Funcionário", &D::rbFuncionario, &D::cbFuncionario, &D::qryFuncionario,
     "Deseja excluir os dados de funcionario?"},
    {5, "Pecuarista", "Pecuarista", &D::rbPecuarista, &D::cbPecuarista, &D::qryPecuarista,
     "Deseja excluir os dados de pecuarista?"},
    {2, "Representante", "Agente", &D::rbRepresentante, &D::cbRepresentante, &D::qryRepresentante,
     "Deseja excluir os dados de representante?"},
    {4, "Transportadora", "Transportadora", &D::rbTransportadora, &D::cbTransportadora,
     &D::qryTransportadora, "Deseja excluir os dados de transportadora?"},
    {10, "Terceiro", "Terceiro", &D::rbTerceiro, &D::cbTerceiro, &D::qryTerceiro,
     "Deseja excluir os dados de Terceiro?"},
    {9, "Cooperado", "Cooperado", &D::rbCooperado, &D::cbCooperado, &D::qry_Cooperado,
     "Deseja excluir os dados do Cooperado?"},
};

// ---- Creation --------------------------------------------------------------------------

TF_Entidade2_Detalhe::TF_Entidade2_Detalhe(TComponent *owner) : TF_DetailGrid2(owner)
{
    // The constructor only builds the data sets and wires their events. The configuration is
    // opened by FormCreate and the partner by PreparaDetalhe.
    CriaConsultas();
    CriaPapeis();
}

void TF_Entidade2_Detalhe::CriaConsultas()
{
    // The fields after the list (DESCRICAO_ENTIDADE, CADASTRO, country, employee code) are for
    // display and are not in ColunasEntidade, so writing them on screen never reaches the table.
    // The country is an outer join, so a partner without one still opens, and MAX keeps the
    // employee subselect to one value.
    qryEntidade = NovaQuery(
        this, "qryEntidade",
        QStringLiteral("SELECT /*PRG#4370*/ ") +
            ListaColunas(QStringLiteral("E.%1"), QStringLiteral(", ")) +
            QStringLiteral(
                ",\n"
                "       E.CODIGO_ENTIDADE || ' - ' || E.NOME DESCRICAO_ENTIDADE,\n"
                "       E.USUARIO || ' - ' || TO_CHAR(E.DATA_CADASTRO, 'DD/MM/YYYY') CADASTRO,\n"
                "       P.DESCRICAO DESCRICAO_PAIS, P.CODIGO_PAIS,\n"
                "       (SELECT MAX(F.CODIGO_FUNCIONARIO) FROM ORLEX_RH.FUNCIONARIO F\n"
                "         WHERE F.ID_ENTIDADE = E.ID_ENTIDADE) CODIGO_FUNCIONARIO\n"
                "  FROM ORLEX_VEN.ENTIDADE E\n"
                "  LEFT JOIN ORLEX_FIS.PAIS P ON E.ID_PAIS = P.ID_PAIS\n"
                " WHERE E.ID_ENTIDADE = :ID_ENTIDADE"));
    qryEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
    // The three statements come from the same column list as the select, so a new column has to be
    // added in one place. The row is found by the id as it was read.
    usqlEntidade = NovaAtualizacao(
        this, "usqlEntidade", qryEntidade,
        QStringLiteral("INSERT /*PRG#4370*/ INTO ORLEX_VEN.ENTIDADE (") +
            ListaColunas(QString(), QStringLiteral(", ")) + QStringLiteral(")\nVALUES (") +
            ListaColunas(QStringLiteral(":%1"), QStringLiteral(", ")) + QStringLiteral(")"),
        QStringLiteral("UPDATE /*PRG#4370*/ ORLEX_VEN.ENTIDADE SET ") +
            ListaColunas(QStringLiteral("%1 = :%1"), QStringLiteral(", ")) +
            QStringLiteral("\n WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"),
        QStringLiteral("DELETE /*PRG#4370*/ FROM ORLEX_VEN.ENTIDADE"
                       " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"));
    dsEntidade = NovaFonte(this, "dsEntidade", qryEntidade);
    qryEntidade->AfterOpen = [this](TDataSet *d) { qryEntidadeAfterOpen(d); };
    qryEntidade->OnNewRecord = [this](TDataSet *d) { qryEntidadeNewRecord(d); };
    qryEntidade->BeforePost = [this](TDataSet *d) { qryEntidadeBeforePost(d); };
    qryEntidade->AfterPost = [this](TDataSet *d) { qryEntidadeAfterPost(d); };
    // Taking over the update lets one apply write the partner's row and then the rows of its
    // roles.
    qryEntidade->OnUpdateRecord = [this](TDataSet *d, TUpdateKind k, TUpdateAction &a) {
        qryEntidadeUpdateRecord(d, k, a);
    };
    qryEntidade->OnUpdateError = [this](TDataSet *d, EDatabaseError &e, TUpdateKind k,
                                        TUpdateAction &a) { qryEntidadeUpdateError(d, e, k, a); };
    // Entering or leaving edit changes what may be saved and which role buttons may be used. The
    // roles are left alone while the set is closed, as happens in the middle of PreparaDetalhe.
    dsEntidade->OnStateChange = [this](TObject *) {
        AtualizaBotaoGrava();
        if (qryEntidade->Active())
            HabilitaPapeis();
    };

    // Configuracao answers from this one row for the columns listed here; another name costs a
    // lookup of its own. A setting read often is worth adding.
    Q_ConfigOrlex =
        NovaQuery(this, "Q_ConfigOrlex",
                  QStringLiteral("SELECT /*PRG#4370*/ NOMENCLATURA_REGISTRO_EXTERIOR,"
                                 " VALIDA_RUC_REGISTRO_EXTERIOR, CODIGO_PAIS_EMPRESA,"
                                 " EXTERIOR_NOMENCLATURA_FISICA,"
                                 " EXTERIOR_MASCARA_PESSOA_FISICA,"
                                 " EXTERIOR_MASCARA_PESSOA_JURID, UTILIZA_WEBSERVICE_CEP,"
                                 " UTILIZA_TELEMARKETING, OBRIGATORIEDADE_TELEFONE,"
                                 " ENTIDADE_INICIO_VALIDA_EMAIL,"
                                 " ANALISE_CREDITO_TERCEIROS FROM ORLEX.CONFIG_ORLEX"));
    QStringList colunas, tabelas, condicoes;
    // Each role adds one column. For the customer it is MAX(CASE WHEN T.CODIGO_TIPO_ENTIDADE =
    // :CODIGO_TIPO_CLIENTE THEN T.ID_TIPO_ENTIDADE ELSE 0 END) "Cliente". FormCreate builds the
    // same parameter names from the same table, so both follow when a role's column name changes.
    for (const TPapel &p : PapeisDetalhe) {
        const QString t = QStringLiteral("T%1").arg(p.Codigo);
        colunas.append(
            QStringLiteral("MAX(CASE WHEN T.CODIGO_TIPO_ENTIDADE = :%1 THEN"
                           " T.ID_TIPO_ENTIDADE ELSE 0 END) \"%2\"")
                .arg(QStringLiteral("CODIGO_TIPO_") + QString::fromLatin1(p.Coluna).toUpper(),
                     QLatin1String(p.Coluna)));
    }
    // One row with each role's type id (0 for a role the catalogue lacks).
    Q_Parametro_Setup = NovaQuery(this, "Q_Parametro_Setup",
                                  QStringLiteral("SELECT /*PRG#4370*/ ") +
                                      colunas.join(QStringLiteral(",\n       ")) +
                                      QStringLiteral("\n  FROM ORLEX_VEN.TIPO_ENTIDADE T"));
    for (int i = 0; i < Q_Parametro_Setup->ParamCount(); ++i)
        Q_Parametro_Setup->Params()->Items(i)->SetDataType(ftFloat);

    // Finds a natural person who is also a registered owner. The check before a post only asks
    // whether a row comes back.
    Q_Proprietario = NovaQuery(
        this, "Q_Proprietario",
        QStringLiteral("SELECT /*PRG#4370*/ F.NOME_MAE, F.NUMERO_PIS, E.DATA_NASCIMENTO, E.FONE\n"
                       "  FROM ORLEX_FRO.PROPRIETARIO P\n"
                       "  JOIN ORLEX_VEN.ENTIDADE E ON P.CNPJ_CPF = E.CPF_CNPJ\n"
                       "  LEFT JOIN ORLEX_RH.FUNCIONARIO F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
                       " WHERE E.TIPO_ENTIDADE = 'F' AND E.CPF_CNPJ = :cpf_cnpj"));
    // The id comparison keeps the partner from being reported as a duplicate of itself.
    qryCPF_CNPJ = NovaQuery(
        this, "qryCPF_CNPJ",
        QStringLiteral("SELECT /*PRG#4370*/ ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ\n"
                       "  FROM ORLEX_VEN.ENTIDADE\n"
                       " WHERE CPF_CNPJ = :CPF_CNPJ AND ID_ENTIDADE <> :OLD_ID_ENTIDADE"));
    // One row for each role type set up for the database user who is logged on.
    // CarregaPapeisPermitidos turns these rows into the set of allowed role codes.
    qrySetupEntidade = NovaQuery(
        this, "qrySetupEntidade",
        QStringLiteral("SELECT /*PRG#4370*/ TE.ID_TIPO_ENTIDADE, ISE.PERMISSAO_CADASTRO,\n"
                       "       ISE.PERMISSAO_APROVACAO, ISE.PERMISSAO_FULL\n"
                       "  FROM ORLEX_VEN.TIPO_ENTIDADE TE\n"
                       "  JOIN ORLEX_VEN.ITEM_SETUP_ENTIDADE ISE"
                       " ON ISE.ID_TIPO_ENTIDADE = TE.ID_TIPO_ENTIDADE\n"
                       " WHERE ISE.ID_SETUP_ENTIDADE IN (SELECT SE.ID_SETUP_ENTIDADE\n"
                       "   FROM ORLEX_VEN.SETUP_ENTIDADE SE WHERE UPPER(SE.USERNAME) = USER)"));
    // Removes the link of one role type only; the partner's other roles keep theirs.
    qryDelRelacEntidade =
        NovaQuery(this, "qryDelRelacEntidade",
                  QStringLiteral("DELETE /*PRG#4370*/ FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE\n"
                                 " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE AND ID_TIPO_ENTIDADE ="
                                 " :ID_TIPO_ENTIDADE"));
    // The date and the user of a change of activation are taken by the database, so the window
    // does not have to supply them.
    Q_BloqueioDesbloqueio =
        NovaQuery(this, "Q_BloqueioDesbloqueio",
                  QStringLiteral("UPDATE /*PRG#4370*/ ORLEX_VEN.ENTIDADE SET ATIVA = :ATIVA,\n"
                                 "       DATA_BLOQUEIO_DESBLOQUEIO = SYSDATE,\n"
                                 "       USUARIO_BLOQUEIO_DESBLOQUEIO = TRIM(USER)\n"
                                 " WHERE ID_ENTIDADE = :ID_ENTIDADE"));
    // Customers of other partners with exactly the same postal code, street and number, the newest
    // code first. It is read before a partner becomes a customer.
    qryLocalizaEnderecoClientes = NovaQuery(
        this, "qryLocalizaEnderecoClientes",
        QStringLiteral("SELECT /*PRG#4370*/ CODIGO_CLIENTE, RAZAO_SOCIAL, CGC CNPJ, CEP, ENDERECO,"
                       " NUMERO, BAIRRO, DATA_CADASTRO\n"
                       "  FROM ORLEX_FIN.CLIENTE\n"
                       " WHERE CEP = :CEP AND ENDERECO = :ENDERECO AND NUMERO = :NUMERO\n"
                       "   AND ID_ENTIDADE <> :ID_ENTIDADE\n"
                       " ORDER BY CODIGO_CLIENTE DESC, DATA_CADASTRO DESC"));
    qryLocalizaEnderecoClientes->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
    orlex::frame::MascaraListas(qryLocalizaEnderecoClientes, {"CNPJ"}, {});
    dsLocalizaEnderecoClientes =
        NovaFonte(this, "dsLocalizaEnderecoClientes", qryLocalizaEnderecoClientes);
    qryCEP = NovaQuery(this, "qryCEP",
                       QStringLiteral("SELECT /*PRG#4370*/ CEP.* FROM ORLEX_FIN.CEP CEP"
                                      " WHERE CEP.CEP = :CEP"));
    // Used by dbeCEPExit to fill city and state when no postal-code service is configured.
    qryCidade =
        NovaQuery(this, "qryCidade",
                  QStringLiteral("SELECT /*PRG#4370*/ C.DESCRICAO, C.UF, C.ID_CIDADE\n"
                                 "  FROM ORLEX_FIN.CEP CEP\n"
                                 "  JOIN ORLEX_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE\n"
                                 " WHERE CEP.CEP = :CEP"));

    // E-mails and phones of the partner; each change is written at once.
    Q_Email = NovaQuery(
        this, "Q_Email",
        QStringLiteral("SELECT /*PRG#4370*/ M.ID_ENTIDADE_EMAIL, M.ID_ENTIDADE, M.TIPO_MAIL,"
                       " M.EMAIL\n"
                       "  FROM ORLEX_VEN.ENTIDADE_EMAIL M\n"
                       " WHERE M.ID_ENTIDADE = :id_entidade ORDER BY M.ID_ENTIDADE_EMAIL"));
    // The type is set by hand because ReabreListas may pass a plain 0 for a partner that has no id
    // yet.
    Q_Email->ParamByName(QStringLiteral("id_entidade"))->SetDataType(ftFloat);
    Upd_Email = NovaAtualizacao(
        this, "Upd_Email", Q_Email,
        QStringLiteral("INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE,"
                       " TIPO_MAIL, EMAIL) VALUES (:ID_ENTIDADE_EMAIL, :ID_ENTIDADE, :TIPO_MAIL,"
                       " :EMAIL)"),
        QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE_EMAIL SET ID_ENTIDADE_EMAIL ="
                       " :ID_ENTIDADE_EMAIL, ID_ENTIDADE = :ID_ENTIDADE, TIPO_MAIL = :TIPO_MAIL,"
                       " EMAIL = :EMAIL WHERE ID_ENTIDADE_EMAIL = :OLD_ID_ENTIDADE_EMAIL"),
        QStringLiteral("DELETE FROM ORLEX_VEN.ENTIDADE_EMAIL"
                       " WHERE ID_ENTIDADE_EMAIL = :OLD_ID_ENTIDADE_EMAIL"));
    dsEmail = NovaFonte(this, "dsEmail", Q_Email);
    dsEmail->OnStateChange = [this](TObject *) { AtualizaBotaoGrava(); };
    Q_TipoEmail = NovaQuery(this, "Q_TipoEmail",
                            QStringLiteral("SELECT CODIGO, DESCRICAO FROM ORLEX_VEN.V_TIPO_EMAIL"));
    dsTipoEmail = NovaFonte(this, "dsTipoEmail", Q_TipoEmail);
    // The kind shown and chosen by its description.
    auto *tipo = new TStringField(Q_Email);
    // The field holds nothing of its own: TIPO_MAIL is looked up in CODIGO and the matching
    // DESCRICAO is shown, and choosing a description stores its code. Q_TipoEmail must therefore
    // be open, which FormShow sees to before it opens the list.
    tipo->SetFieldName(QStringLiteral("DESCRICAO_TIPO"));
    tipo->SetSize(60);
    tipo->SetFieldKind(fkLookup);
    tipo->SetLookupDataSet(Q_TipoEmail);
    tipo->SetKeyFields(QStringLiteral("TIPO_MAIL"));
    tipo->SetLookupKeyFields(QStringLiteral("CODIGO"));
    tipo->SetLookupResultField(QStringLiteral("DESCRICAO"));
    // The field joins the data set last, when its definition is complete.
    tipo->SetDataSet(Q_Email);
    // A new row gets its owner and key before anything is typed. It starts as kind "FA", the kind
    // that FaltaEmailFaturamento looks for.
    Q_Email->OnNewRecord = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_ENTIDADE"))->SetValue(ValorEntidade("ID_ENTIDADE"));
        d->FieldByName(QStringLiteral("ID_ENTIDADE_EMAIL"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_ENTIDADE_EMAIL")));
        d->FieldByName(QStringLiteral("TIPO_MAIL"))->SetAsString(QStringLiteral("FA"));
    };
    Q_Email->BeforePost = [](TDataSet *d) {
        TField *email = d->FieldByName(QStringLiteral("EMAIL"));
        // The checks go from the plainest to the finest: nothing typed, several addresses, then
        // the form of the address. Each refusal aborts the post and leaves the row in edit.
        if (email->IsNull()) {
            MessageDlg(QStringLiteral("O campo E-Mail está vazio! Não é possível Gravar!"), mtError,
                       {mbOK}, 0);
            Abort();
        }
        const QString endereco = email->AsString().trimmed();
        // A semicolon or comma is taken as a sign of several addresses. Only the kind "FA" is held
        // to one for this reason; other kinds go on to the general check below.
        if (d->FieldByName(QStringLiteral("TIPO_MAIL"))->AsString() == u"FA" &&
            (endereco.contains(u';') || endereco.contains(u','))) {
            MessageDlg(QStringLiteral("Atenção!\r\nSomente é possível adicionar um email por vez. "
                                      "Por favor, verifique!"),
                       mtError, {mbOK}, 0);
            Abort();
        }
        if (!ValidaEmail(email->AsString())) {
            MessageDlg(QStringLiteral("Atenção! Este email é inválido! Por favor verifique!"),
                       mtError, {mbOK}, 0);
            Abort();
        }
    };
    // Shared by the e-mail and phone lists. A post or delete first lands in the cache, and this
    // sends it and then marks it as applied; if sending raises, the cache keeps the change. The
    // cast holds because the handler is attached to TQuery objects only.
    auto aplicaJa = [](TDataSet *d) {
        auto *q = static_cast<TQuery *>(d);
        q->ApplyUpdates();
        q->CommitUpdates();
    };
    Q_Email->AfterPost = aplicaJa;
    Q_Email->AfterDelete = aplicaJa;
    // A row being typed is written once it holds its address and kind.
    Q_Email->AfterScroll = [](TDataSet *d) {
        // Leaving a row half typed would otherwise keep it pending without being written. A row
        // that lacks its address or kind is not posted here, as the post would fail with a message
        // in the middle of scrolling.
        if ((d->State() == dsEdit || d->State() == dsInsert) &&
            !d->FieldByName(QStringLiteral("EMAIL"))->IsNull() &&
            !d->FieldByName(QStringLiteral("TIPO_MAIL"))->IsNull())
            d->Post();
    };

    // DECODE turns the stored code into the text the grid shows. The BeforePost handler below
    // holds the opposite table, so a new kind must be added to both: one missing here is shown
    // blank, one missing there is refused.
    Q_Telefones = NovaQuery(
        this, "Q_Telefones",
        QStringLiteral("SELECT /*PRG#4370*/ T.*, DECODE(T.TIPO_TELEFONE, 'PR', 'Principal',"
                       " 'CO', 'Comercial', 'RS', 'Residencial', 'CE', 'Celular', 'OU', 'Outros',"
                       " 'RC', 'Recado', 'FX', 'Fax') DESCRICAO_TIPO\n"
                       "  FROM ORLEX_VEN.TELEFONE_ENTIDADE T\n"
                       " WHERE T.ID_ENTIDADE = :ID_ENTIDADE ORDER BY T.ID_TELEFONE_ENTIDADE"));
    Q_Telefones->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
    // DESCRICAO_TIPO is absent from these statements because it is computed by the select; only
    // the code in TIPO_TELEFONE is stored.
    Upd_Telefones = NovaAtualizacao(
        this, "Upd_Telefones", Q_Telefones,
        QStringLiteral("INSERT INTO ORLEX_VEN.TELEFONE_ENTIDADE (ID_TELEFONE_ENTIDADE,"
                       " ID_ENTIDADE, TIPO_TELEFONE, DDI, DDD, NUMERO_TELEFONE) VALUES"
                       " (:ID_TELEFONE_ENTIDADE, :ID_ENTIDADE, :TIPO_TELEFONE, :DDI, :DDD,"
                       " :NUMERO_TELEFONE)"),
        QStringLiteral("UPDATE ORLEX_VEN.TELEFONE_ENTIDADE SET TIPO_TELEFONE = :TIPO_TELEFONE,"
                       " DDI = :DDI, DDD = :DDD, NUMERO_TELEFONE = :NUMERO_TELEFONE"
                       " WHERE ID_TELEFONE_ENTIDADE = :OLD_ID_TELEFONE_ENTIDADE"),
        QStringLiteral("DELETE FROM ORLEX_VEN.TELEFONE_ENTIDADE"
                       " WHERE ID_TELEFONE_ENTIDADE = :OLD_ID_TELEFONE_ENTIDADE"));
    dsTelefones = NovaFonte(this, "dsTelefones", Q_Telefones);
    Q_Telefones->OnNewRecord = [this](TDataSet *d) {
        // Key and owner are set when the row is born, so a row abandoned by the user leaves a gap
        // in the sequence.
        d->FieldByName(QStringLiteral("ID_TELEFONE_ENTIDADE"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_TELEFONE_ENTIDADE")));
        d->FieldByName(QStringLiteral("ID_ENTIDADE"))->SetValue(ValorEntidade("ID_ENTIDADE"));
    };
    // The number is checked as it is typed: a refused number is not taken.
    Q_Telefones->AfterOpen = [this](TDataSet *d) {
        // Attached again at each opening, to the field object that the opened set has at that
        // time.
        d->FieldByName(QStringLiteral("NUMERO_TELEFONE"))->OnValidate = [this](TField *f) {
            if (f->IsNull())
                return;
            if (auto m = ValidaTelefone(1, f->AsString(), QStringLiteral("T"),
                                        Configuracao("UTILIZA_TELEMARKETING") == 1)) {
                MessageDlg(m->Texto, m->Tipo, {mbOK}, 0);
                Abort();
            }
        };
    };
    Q_Telefones->BeforePost = [this](TDataSet *d) {
        // A phone points at the partner's id, so the partner must be written first. A refused save
        // stops the phone as well, and no phone is left without an owner.
        if (!GravaEntidade())
            Abort();
        static const std::pair<const char *, const char *> tipos[] = {
            {"PR", "Principal"}, {"CO", "Comercial"}, {"RS", "Residencial"}, {"CE", "Celular"},
            {"OU", "Outros"},    {"RC", "Recado"},    {"FX", "Fax"}};
        const QString descricao = d->FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString();
        // The user picks a text, and the code is found from it: "Celular" stores "CE". A text that
        // matches none of the seven falls through to the refusal below.
        for (const auto &[codigo, texto] : tipos)
            if (descricao == QLatin1String(texto)) {
                d->FieldByName(QStringLiteral("TIPO_TELEFONE"))->SetAsString(QLatin1String(codigo));
                return;
            }
        MessageDlg(QStringLiteral("Tipo de Telefone inválido!"), mtError, {mbOK}, 0);
        Abort();
    };
    Q_Telefones->AfterPost = aplicaJa;
    Q_Telefones->AfterDelete = aplicaJa;
}

void TF_Entidade2_Detalhe::CriaPapeis()
{
    // Each role set is read by the partner's id and caches its changes, so nothing typed in it
    // reaches the database by a mere post.
    auto papel = [this](const char *nome, const QString &sql) {
        TQuery *q = NovaQuery(this, nome, sql);
        q->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
        q->SetCachedUpdates(true);
        return q;
    };
    // The second half adds a row with zeros when the role link exists but the register has no row
    // yet. The role then still counts as held. NOT EXISTS keeps the two halves from both answering
    // for one partner.
    qryAssessorPecuario =
        papel("qryAssessorPecuario",
              QStringLiteral(
                  "SELECT ID_ASSESSOR_PECUARIO, ID_ENTIDADE, ID_TIPO_COMISSAO"
                  "  FROM ORLEX_PEC.ASSESSOR_PECUARIO WHERE ID_ENTIDADE = :ID_ENTIDADE\n"
                  "UNION ALL\n"
                  "SELECT 0, R.ID_ENTIDADE, 0 FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"
                  " WHERE R.ID_ENTIDADE = :ID_ENTIDADE AND R.ID_TIPO_ENTIDADE = :id_tipo_entidade"
                  "   AND NOT EXISTS (SELECT 1 FROM ORLEX_PEC.ASSESSOR_PECUARIO A"
                  " WHERE A.ID_ENTIDADE = R.ID_ENTIDADE)"));
    // Read from a view rather than from the customer table that qryEntidadeUpdateRecord writes;
    // the view's ORIGEM column later decides whether the role may be removed.
    qryCliente = papel("qryCliente", QStringLiteral("SELECT * FROM ORLEX_FIN.V_CLIENTE"
                                                    " WHERE ID_ENTIDADE = :ID_ENTIDADE"
                                                    " ORDER BY RAZAO_SOCIAL"));
    qryFornecedor = papel(
        "qryFornecedor",
        QStringLiteral("SELECT ID_ENTIDADE, CODIGO_FORNECEDOR, UF, RAZAO_SOCIAL, NOME_FANTASIA,"
                       " ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, CGC, INSCRICAO_ESTADUAL, FONE, FAX,"
                       " CAIXA_POSTAL, TIPO_PESSOA, E_MAIL FROM ORLEX_MAT.FORNECEDOR"
                       " WHERE ID_ENTIDADE = :ID_ENTIDADE"));
    qryTransportadora = papel(
        "qryTransportadora",
        QStringLiteral("SELECT SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, ENDERECO,"
                       " NUMERO, BAIRRO, CIDADE, CEP, UF, CGC, INSCRICAO_ESTADUAL, TELEFONE, FAX"
                       " FROM ORLEX_VEN.TRANSPORTADORA WHERE ID_ENTIDADE = :ID_ENTIDADE"));
    // This role is recognized by its link alone, without looking into the register's table.
    qryPecuarista =
        papel("qryPecuarista",
              QStringLiteral(
                  "SELECT * FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                  " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"));
    qryRepresentante = papel(
        "qryRepresentante",
        QStringLiteral("SELECT ID_ENTIDADE, TIPO_PESSOA, CGC_CPF, INSCRICAO_ESTADUAL_RG,"
                       " RAZAO_SOCIAL, NOME_FANTASIA, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,"
                       " CAIXA_POSTAL, E_MAIL, FONE, FAX, FONE_CELULAR FROM ORLEX_FIN.REPRESENTANTE"
                       " WHERE ID_ENTIDADE = :ID_ENTIDADE"));
    // A missing TIPO counts as "PR". In descending order Oracle puts Null dates first, so an
    // employment that has not ended is the first row, and that is the row rbPapelClick and
    // PapelEmAtividade look at.
    qryFuncionario =
        papel("qryFuncionario",
              QStringLiteral("SELECT ID_ENTIDADE, NOME, DATA_NASCIMENTO, DATA_DEMISSAO, SITUACAO"
                             " FROM ORLEX_RH.FUNCIONARIO WHERE ID_ENTIDADE = :ID_ENTIDADE"
                             " AND NVL(TIPO, 'PR') = 'PR' ORDER BY DATA_DEMISSAO DESC"));
    qry_Cooperado = papel("qry_Cooperado", QStringLiteral("SELECT * FROM ORLEX_COOP.COOPERADO"
                                                          " WHERE ID_ENTIDADE = :ID_ENTIDADE"));
    // The same table as the employees, told apart by TIPO "TR", so the two roles never share a
    // row.
    qryTerceiro =
        papel("qryTerceiro",
              QStringLiteral("SELECT ID_ENTIDADE, NOME, DATA_NASCIMENTO, DATA_DEMISSAO, SITUACAO"
                             " FROM ORLEX_RH.FUNCIONARIO WHERE ID_ENTIDADE = :ID_ENTIDADE"
                             " AND TIPO = 'TR' ORDER BY DATA_DEMISSAO DESC"));
}

// ---- Helpers ---------------------------------------------------------------------------

QVariant TF_Entidade2_Detalhe::ValorEntidade(const char *campo) const
{
    // Null stands for "no partner" as well as for an empty field. Callers use this: toString gives
    // an empty text, toInt gives 0, and the methods that open lists replace a Null id with 0.
    if (!qryEntidade->Active() || qryEntidade->IsEmpty())
        return {};
    return qryEntidade->FieldByName(QLatin1String(campo))->Value();
}

int TF_Entidade2_Detalhe::Configuracao(const char *coluna) const
{
    // A column that the configuration row lacks, or a call before that row is opened, goes to the
    // general lookup instead. A value that cannot be read as a number comes back as 0, which
    // callers treat as "off".
    if (Q_ConfigOrlex->Active() && Q_ConfigOrlex->FindField(QLatin1String(coluna)))
        return Q_ConfigOrlex->FieldByName(QLatin1String(coluna))->AsInteger();
    return PegaConfiguracao(QLatin1String(coluna)).toInt();
}

bool TF_Entidade2_Detalhe::Brasil() const
{
    // 55 is the country code on which the document, address and tax checks of this window depend.
    return Configuracao("CODIGO_PAIS_EMPRESA") == 55;
}

bool TF_Entidade2_Detalhe::EmEdicao() const
{
    return qryEntidade->Active() &&
           (qryEntidade->State() == dsEdit || qryEntidade->State() == dsInsert);
}

TConfigDocumentos TF_Entidade2_Detalhe::ConfigDocumentos() const
{
    // The two domestic masks are members that FormShow loads, so before the window is shown they
    // are still empty and the layouts get no mask from here. The foreign names and masks come from
    // the open configuration row, Null becoming an empty text.
    TConfigDocumentos c;
    c.Brasil = Brasil();
    c.MascaraCnpj = MASK_CNPJ;
    c.MascaraCpf = MASK_CPF;
    auto texto = [this](const char *coluna) {
        TField *f =
            Q_ConfigOrlex->Active() ? Q_ConfigOrlex->FindField(QLatin1String(coluna)) : nullptr;
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    c.MascaraExteriorJuridica = texto("EXTERIOR_MASCARA_PESSOA_JURID");
    c.MascaraExteriorFisica = texto("EXTERIOR_MASCARA_PESSOA_FISICA");
    c.NomenclaturaJuridica = texto("NOMENCLATURA_REGISTRO_EXTERIOR");
    c.NomenclaturaFisica = texto("EXTERIOR_NOMENCLATURA_FISICA");
    return c;
}

TWinControl *TF_Entidade2_Detalhe::ControleDoFoco(TFoco foco) const
{
    // The checks in orlex::partners know nothing of controls and only name a place. Nenhum gives a
    // null pointer, which Recusa accepts and then moves no focus.
    switch (foco) {
    case TFoco::Telefone:
        return dbeTelefone;
    case TFoco::Fax:
        return dbeFAX;
    case TFoco::Celular:
        return DBEdit1;
    case TFoco::Cep:
        return dbeCEP;
    case TFoco::Endereco:
        return dbeEndereco;
    case TFoco::Numero:
        return DBENUMERO;
    case TFoco::Bairro:
        return dbeBairro;
    case TFoco::Cidade:
        return dbeCidade;
    case TFoco::Documento:
        return dbeCPF_CNPJ;
    case TFoco::DataNascimento:
        return DBDateEdit1;
    case TFoco::Nenhum:
        break;
    }
    return nullptr;
}

void TF_Entidade2_Detalhe::Recusa(const TMensagem &mensagem, TWinControl *foco)
{
    // An empty text means that the message was already shown and only the focus and the stop are
    // wanted, as VerificaDuplicidadeDocumento does with "{}". A title chooses the message box, no
    // title the plain dialog.
    if (!mensagem.Texto.isEmpty()) {
        if (!mensagem.Titulo.isEmpty())
            Application->MessageBox(
                mensagem.Texto, mensagem.Titulo,
                MB_OK | (mensagem.Tipo == mtWarning ? MB_ICONWARNING : MB_ICONERROR));
        else
            MessageDlg(mensagem.Texto, mensagem.Tipo, {mbOK}, 0);
    }
    if (foco && foco->CanFocus())
        foco->SetFocus();
    // This method does not return to its caller: Abort raises a silent exception. In BeforePost it
    // cancels the post, in an exit handler it stops the rest of the handler.
    Abort();
}

void TF_Entidade2_Detalhe::AtualizaBotaoGrava()
{
    // The save button also serves an e-mail row that is still being typed, even when the partner
    // itself is unchanged.
    const bool email =
        Q_Email->Active() && (Q_Email->State() == dsEdit || Q_Email->State() == dsInsert);
    if (B_Grava)
        B_Grava->SetEnabled(EmEdicao() || email);
}

void TF_Entidade2_Detalhe::PostaEmail()
{
    // The post runs the e-mail checks and then writes the row at once. It can raise, so a caller
    // goes on only when the address was accepted or no row was being typed.
    if (Q_Email->Active() && (Q_Email->State() == dsEdit || Q_Email->State() == dsInsert))
        Q_Email->Post();
}

// Check 19: a customer registered on or after the configured date needs a billing e-mail.
bool TF_Entidade2_Detalhe::FaltaEmailFaturamento()
{
    TField *inicio = Q_ConfigOrlex->Active()
                         ? Q_ConfigOrlex->FindField(QStringLiteral("ENTIDADE_INICIO_VALIDA_EMAIL"))
                         : nullptr;
    // Each missing piece means that no e-mail is demanded: no configured date, no partner, no
    // registration date, or no customer role. With a start date of the 10th, a partner registered
    // on the 9th is let through and one of the 10th is checked.
    if (!inicio || inicio->IsNull() || !qryEntidade->Active())
        return false;
    TField *cadastro = qryEntidade->FieldByName(QStringLiteral("DATA_CADASTRO"));
    if (qryEntidade->IsEmpty() || cadastro->IsNull() || cadastro->AsFloat() < inicio->AsFloat())
        return false;
    if (!qryCliente->Active() || qryCliente->IsEmpty())
        return false;
    // The question goes to the table and not to the grid, so a row still being typed is not seen.
    // Callers post it first.
    return PegaValorCampo(QStringLiteral("ORLEX_VEN.ENTIDADE_EMAIL"),
                          QStringLiteral("ID_ENTIDADE_EMAIL"), QStringLiteral("ID_ENTIDADE"),
                          QStringLiteral("TIPO_MAIL = 'FA'"), ValorEntidade("ID_ENTIDADE"))
        .isNull();
}

// Writes the e-mail row being typed; a customer that check 19 finds without a billing e-mail
// is told so (false).
bool TF_Entidade2_Detalhe::EmailFaturamentoInformado()
{
    // Posting must come before the check, otherwise the very address the user has just typed would
    // be reported as missing.
    PostaEmail();
    if (!FaltaEmailFaturamento())
        return true;
    MessageDlg(QStringLiteral("É necessário informar ao menos um Email do tipo Faturamento na "
                              "Aba Email para esta Entidade!"),
               mtError, {mbOK}, 0);
    return false;
}

// Commits the window's transaction; a failing commit rolls everything back and tells so.
void TF_Entidade2_Detalhe::Confirma()
{
    TDatabase *banco = qryEntidade->Database();
    // Several paths end here and some have nothing open, so calling it without a transaction is
    // allowed.
    if (!banco->InTransaction())
        return;
    try {
        banco->Commit();
    } catch (const std::exception &) {
        // The failed commit may have ended the transaction already, hence the second question
        // before rolling back.
        if (banco->InTransaction())
            banco->Rollback();
        Application->MessageBox(QStringLiteral("Problemas ao confirmar as alterações no Banco.\n"
                                               "As alterações foram descartadas."),
                                QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONERROR);
        // The caller must not go on as if the work were stored. FormClose catches this and keeps
        // the window open.
        Abort();
    }
}

// ---- Opening ---------------------------------------------------------------------------

void TF_Entidade2_Detalhe::FormCreate(TObject *)
{
    // Configuration and role types are opened before anything else because later methods read them
    // without opening them. Closing first makes the call repeatable with fresh values.
    Q_ConfigOrlex->Close();
    Q_ConfigOrlex->Open();
    Q_Parametro_Setup->Close();
    for (const TPapel &p : PapeisDetalhe)
        Q_Parametro_Setup
            ->ParamByName(QStringLiteral("CODIGO_TIPO_") + QString::fromLatin1(p.Coluna).toUpper())
            ->SetAsFloat(p.Codigo);
    Q_Parametro_Setup->Open();
    // The history, SEFAZ and postal-code windows are the detail's own: they go with it.
    F_Historico_Entidade = TF_Historico_Entidade::Create(this);
    F_SEFAZ = TF_SEFAZ::Create(this);
    F_CEP = TF_CEP::Create(this);
    ativandoDaTelaVeiculos = false;
    // The nine buttons share one handler, which finds the chosen role by looking at the buttons
    // and not at the sender.
    for (const TPapel &p : PapeisDetalhe)
        (this->*p.Botao)->OnClick = [this](TObject *s) { rbPapelClick(s); };
    // The phone list's pop-up repeats its two buttons; changing a row is done in the grid.
    cc->SetPopupMenu(PopupMenu2);
    // The menu items go through the state of the buttons, so a disabled button also blocks its
    // menu entry.
    Adiciona1->OnClick = [this](TObject *s) {
        if (B_Adiciona->Enabled())
            B_AdicionaClick(s);
    };
    Exclui1->OnClick = [this](TObject *s) {
        if (B_ExcluiTelefone->Enabled())
            B_ExcluiTelefoneClick(s);
    };
    Modifica1->SetEnabled(false);
}

// Loads one partner, or an empty form for a new one, and is run again after each role register
// closes. The order matters: the role sets are closed before the partner changes, opened with its
// id, and only then are the boxes ticked from them.
void TF_Entidade2_Detalhe::PreparaDetalhe(int IDEnt, bool Insere)
{
    AbreDadosPapeis(false);
    qryEntidade->Close();
    qryEntidade->Prepare();
    // An id of 0, as B_NovoClick passes it, is used together with Insere to start from a blank
    // record.
    qryEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(IDEnt);
    qryEntidade->Open();
    // Done before the append: the sets are opened for the partner just read. A new record has no
    // role rows to show.
    AbreDadosPapeis(true);
    if (Insere)
        qryEntidade->Append();
    // The allowed roles must be known before the next call, which enables the buttons from them.
    CarregaPapeisPermitidos();
    MarcaPapeisEntidade();
    // The transaction opened here spans the partner, the lists and the registers until Confirma.
    // One that is already open is kept, so reloading in the middle of the work neither splits nor
    // loses it.
    TDatabase *banco = qryEntidade->Database();
    if (qryEntidade->Active() && !banco->InTransaction())
        banco->StartTransaction();
}

void TF_Entidade2_Detalhe::PegaDadosEntidade(TEntidade &Entidade)
{
    // Reads the fields as they stand in the cached row, so the role rows receive the new data and
    // not what the database still holds. Null dates come out as 0, which GravaPapel turns back
    // into Null.
    auto texto = [this](const char *c) {
        return qryEntidade->FieldByName(QLatin1String(c))->AsString();
    };
    Entidade.ID = qryEntidade->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger();
    Entidade.CodigoEntidade =
        qryEntidade->FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->AsInteger();
    Entidade.TipoPessoa = texto("TIPO_ENTIDADE");
    Entidade.CGC = texto("CPF_CNPJ");
    Entidade.IE = texto("RG_INSCRICAO");
    Entidade.Nome = texto("NOME");
    Entidade.DataNascimento =
        qryEntidade->FieldByName(QStringLiteral("DATA_NASCIMENTO"))->AsFloat();
    Entidade.Fantasia = texto("FANTASIA");
    Entidade.CEP = texto("CEP");
    Entidade.Endereco = texto("ENDERECO");
    Entidade.Numero = texto("NUMERO");
    Entidade.Bairro = texto("BAIRRO");
    Entidade.Cidade = texto("CIDADE");
    Entidade.UF = texto("UF");
    Entidade.CaixaPostal = texto("CAIXA_POSTAL");
    Entidade.EMail = texto("E_MAIL");
    Entidade.Fone = texto("FONE");
    Entidade.FAX = texto("FAX");
    Entidade.Obs = texto("OBSERVACAO");
    Entidade.Celular = texto("CELULAR");
}

void TF_Entidade2_Detalhe::qryEntidadeAfterOpen(TDataSet *)
{
    qryEntidade->FieldByName(QStringLiteral("UF"))->SetEditMask(QStringLiteral(">ll"));
    const QString forma = qryEntidade->FieldByName(QStringLiteral("TIPO_ENTIDADE"))->AsString();
    TField *doc = qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"));
    TField *cep = qryEntidade->FieldByName(QStringLiteral("CEP"));
    // Only the forms "J" and "F" have a fixed layout of document and postal code. For a foreign
    // party, or with no form at all, the masks are removed so that any text can be typed.
    if (forma == u"J" || forma == u"F") {
        doc->SetEditMask(LayoutFormaJuridica(forma, ConfigDocumentos()).MascaraDocumento);
        cep->SetEditMask(MascaraCep);
    } else {
        doc->SetEditMask(QString());
        cep->SetEditMask(QString());
    }
}

void TF_Entidade2_Detalhe::qryEntidadeNewRecord(TDataSet *d)
{
    // The server's date is used, not the workstation's. The fraction of the value is the time of
    // day: 45000.75 becomes 45000.
    const TDateTime hoje = std::floor(PegaDataServidor());
    const QString usuario = PegaUsuario();
    auto f = [d](const char *c) { return d->FieldByName(QLatin1String(c)); };
    // The record starts as a legal person; dbrgFormaJuridicaClick rearranges the window when
    // another form is chosen.
    f("TIPO_ENTIDADE")->SetAsString(QStringLiteral("J"));
    f("APROVACAO")->SetAsString(QStringLiteral("S"));
    f("CADASTRO")
        ->SetAsString(usuario + QStringLiteral(" - ") +
                      FormatDateTime(QStringLiteral("dd/mm/yyyy"), hoje));
    f("DATA_CADASTRO")->SetAsFloat(hoje);
    f("USUARIO")->SetAsString(usuario);
    for (const char *c : {"REGIME_ESPECIAL", "DOCUMENTO_TEMPORARIO", "SIMPLES_NACIONAL",
                          "NAO_CONTRIBUINTE_ICMS", "PARTE_RELACIONADA", "IGNORAR_CONSULTA_SEFAZ"})
        f(c)->SetAsInteger(0);
    f("ATIVA")->SetAsInteger(1);
    // One number of the sequence serves as both id and code. The code may still be changed while
    // the partner is new, the id not. A record that is abandoned leaves a gap.
    const int id =
        ValorDaConsulta(
            QStringLiteral("SELECT /*PRG#4370*/ ORLEX_VEN.SQ_ENTIDADE.NEXTVAL RESULT FROM DUAL"))
            .toInt();
    f("ID_ENTIDADE")->SetAsInteger(id);
    f("CODIGO_ENTIDADE")->SetAsInteger(id);
}

void TF_Entidade2_Detalhe::FormShow(TObject *)
{
    SetClientWidth(745);
    sbCadastroCep->SetVisible(Configuracao("UTILIZA_WEBSERVICE_CEP") == 0);
    PageControl1->SetActivePage(TabSheet1);
    // The masks are read here, after PreparaDetalhe may have opened the partner without them. The
    // open set is therefore passed through its after-open step once more.
    const std::unique_ptr<TQuery> mascaras = AbreConsulta(
        QStringLiteral("SELECT /*PRG#4370*/ MASCARA_CPF, MASCARA_CNPJ FROM ORLEX.CONFIG_ORLEX"));
    MASK_CPF = mascaras->FieldByName(QStringLiteral("MASCARA_CPF"))->AsString();
    MASK_CNPJ = mascaras->FieldByName(QStringLiteral("MASCARA_CNPJ"))->AsString();
    if (qryEntidade->Active())
        qryEntidadeAfterOpen(qryEntidade);
    dbrgFormaJuridicaClick(dbrgFormaJuridica);
    // The situation "A" locks the legal form and starts on the document, or on the next edit when
    // that one cannot take the focus. With "N" the code is open for typing further down.
    if (situacao == u"A") {
        dbrgFormaJuridica->SetEnabled(false);
        if (dbeCPF_CNPJ->CanFocus())
            dbeCPF_CNPJ->SetFocus();
        else if (dbeRG_IE->CanFocus())
            dbeRG_IE->SetFocus();
    }
    const bool novo = situacao == u"N";
    dbeEntidade->SetEnabled(novo);
    dbeEntidade->SetReadOnly(!novo);
    dbeEntidade->SetColor(novo ? clWindow : clBtnFace);
    // The panel depends on the livestock farmer's box, which PreparaDetalhe has ticked by now.
    PnlRegimeEspecial->SetVisible(cbPecuarista->Checked());
    LayoutComplementoTelefones();
    // The kinds must be open before ReabreListas, because the e-mail list looks its descriptions
    // up in them.
    Q_TipoEmail->Close();
    Q_TipoEmail->Open();
    ReabreListas();
    // The transaction may have ended between the loading and the showing; the window's work needs
    // one from the start.
    TDatabase *banco = qryEntidade->Database();
    if (qryEntidade->Active() && !banco->InTransaction())
        banco->StartTransaction();
    // Follows the layout of the legal form, so that the user's right has the last word on whether
    // the document may be typed.
    if (situacao == u"A")
        AplicaPermissaoDocumento();
    CB_DocumentoTemporario->SetVisible(
        PegaConfiguracao(QStringLiteral("UTILIZA_CONTROLE_CNPJ_TEMP")).toInt() != 0);
    // Comes after the steps above because it records the controls' states before disabling them.
    // Run earlier, it would record states that are not yet final.
    AplicaAtivacao();
    if (FFlagAnaliseCreditoDetalhes)
        DetalhesAnaliseCredito();
    // The mark can be changed by hand only while the partner has no row in the related-party
    // table.
    chkParteRelacional->SetEnabled(
        PegaValorCampo(QStringLiteral("ORLEX_VEN.ENTIDADE_PARTE_RELACIONADA"),
                       QStringLiteral("ID_ENTIDADE_PARTE_RELACIONADA"),
                       QStringLiteral("ID_ENTIDADE"), QString(), ValorEntidade("ID_ENTIDADE"))
            .isNull());
    AtualizaBotaoGrava();
}

void TF_Entidade2_Detalhe::ReabreListas()
{
    const QVariant id = ValorEntidade("ID_ENTIDADE");
    // Rows still being typed are posted before their list is closed, as closing would drop them.
    // Both posts run their checks and can stop the reopening.
    PostaEmail();
    Q_Email->Close();
    // Without a partner the list is opened for id 0, so the grid has an open set in that case too.
    Q_Email->ParamByName(QStringLiteral("id_entidade"))->SetValue(id.isNull() ? QVariant(0) : id);
    Q_Email->Open();
    if (Q_Telefones->Active() &&
        (Q_Telefones->State() == dsEdit || Q_Telefones->State() == dsInsert))
        Q_Telefones->Post();
    Q_Telefones->Close();
    Q_Telefones->ParamByName(QStringLiteral("ID_ENTIDADE"))
        ->SetValue(id.isNull() ? QVariant(0) : id);
    Q_Telefones->Open();
}

void TF_Entidade2_Detalhe::LayoutComplementoTelefones()
{
    const bool exterior = dbrgFormaJuridica->Value() == u"E";
    LabelComplemento->SetVisible(exterior);
    DBECOMPLEMENTOENDERECO->SetVisible(exterior);
    // Three rows, 22 apart; a foreign party's extra address line pushes them down by 22. From 383
    // the labels stand at 383, 405 and 427 and the edits at 380, 403 and 425; from 361 they stand
    // at 361, 383 and 405, with edits at 358, 380 and 403.
    const int base = exterior ? 383 : 361;
    const std::pair<TLabel *, TDBEdit *> linhas[] = {
        {LabelTelefone, dbeTelefone}, {LabelFAX, dbeFAX}, {LabelCelular, DBEdit1}};
    int topo = base;
    for (const auto &[rotulo, edit] : linhas) {
        rotulo->SetTop(topo);
        edit->SetTop(topo - (topo == 405 || topo == 427 ? 2 : 3));
        topo += 22;
    }
    // With telemarketing in use the phones live in the list on their own tab, and the three single
    // edits are hidden. The two ways of typing a phone are never shown together.
    const bool lista = Configuracao("UTILIZA_TELEMARKETING") == 1;
    TabSheet3->SetTabVisible(lista);
    for (const auto &[rotulo, edit] : linhas) {
        rotulo->SetVisible(!lista);
        edit->SetVisible(!lista);
    }
}

void TF_Entidade2_Detalhe::AplicaPermissaoDocumento()
{
    // The role codes go into a work table under the key 4370, which the query below reads.
    // Emptying it first keeps the codes of the partner shown before from counting.
    LimpaClausulaIn(4370);
    for (const QString &codigo : ListaCodigosPapeis().split(u','))
        InsereClausulaIn(4370, codigo.toDouble());
    const std::unique_ptr<TQuery> q = AbreConsulta(QStringLiteral(
        "SELECT /*PRG#4370*/ I.ALTERA_CPF_CNPJ\n"
        "  FROM ORLEX_VEN.SETUP_ENTIDADE S\n"
        "  JOIN ORLEX_VEN.ITEM_SETUP_ENTIDADE I ON I.ID_SETUP_ENTIDADE = S.ID_SETUP_ENTIDADE\n"
        "  JOIN ORLEX_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = I.ID_TIPO_ENTIDADE\n"
        " WHERE T.CODIGO_TIPO_ENTIDADE IN (SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = "
        "4370)\n"
        "   AND UPPER(S.USERNAME) = USER\n"
        " ORDER BY I.ALTERA_CPF_CNPJ"));
    // No setting for this user and these roles leaves the edit as the layout made it.
    if (q->IsEmpty())
        return;
    // The rows are ordered by the right itself, so the first one is the lowest: with values 0 and
    // 1 among the roles the document is locked. One forbidding role is enough.
    const bool altera = q->Fields(0)->AsInteger() != 0;
    dbeCPF_CNPJ->SetEnabled(altera);
    dbeCPF_CNPJ->SetReadOnly(!altera);
    dbeCPF_CNPJ->SetColor(altera ? clWindow : clMenu);
}

QString TF_Entidade2_Detalhe::ListaCodigosPapeis() const
{
    QStringList codigos;
    // The outer loop fixes the order of the codes, whatever the order of the table: customer and
    // supplier give "1,3". No role gives "0", so the caller still has a number to insert.
    for (int codigo : {1, 2, 3, 4, 5, 7, 6, 9, 10})
        for (const TPapel &p : PapeisDetalhe)
            if (p.Codigo == codigo && (this->*p.Caixa)->Checked())
                codigos.append(QString::number(codigo));
    return codigos.isEmpty() ? QStringLiteral("0") : codigos.join(u',');
}

// ---- Legal form and documents ----------------------------------------------------------

void TF_Entidade2_Detalhe::AplicaLayoutFormaJuridica()
{
    // The form is read from the radio group and not from the field, because the click handler
    // calls this before it writes the field.
    const QString forma = dbrgFormaJuridica->Value();
    const TLayoutFormaJuridica l = LayoutFormaJuridica(forma, ConfigDocumentos());
    gbDadosAdicionais->SetHeight(l.AlturaDadosAdicionais);
    // The stamp stands under the box's check boxes, at the height the legal form gives it.
    const int abaixo = 50;
    // The layout gives heights measured on the window, while the labels stand inside the box.
    // Subtracting the box's top converts them: a height of 300 in a box at 200 becomes 100, plus
    // the 50 below the check boxes.
    LabelCadastro->SetTop(l.TopoRotuloCadastro - gbDadosAdicionais->Top() + abaixo);
    DBText1->SetTop(l.TopoCadastro - gbDadosAdicionais->Top() + abaixo);
    PnlDadosAddJ->SetVisible(l.PainelJuridica);
    PnlDadosAddF->SetVisible(!l.PainelJuridica);
    sbPesquisaCPF_CNPJ->SetVisible(l.PesquisaDocumento);
    sbPesquisaCPF_CNPJ->SetEnabled(l.PesquisaDocumento);
    Label13->SetCaption(l.RotuloDocumento);
    LabelNome->SetCaption(l.RotuloNome);
    Label23->SetCaption(l.RotuloInscricaoMunicipal);
    Label14->SetCaption(QStringLiteral("Inscrição Estadual"));
    // For the forms whose city and state come from the postal code these edits are closed and
    // greyed, so the two cannot drift away from the code.
    for (TDBEdit *e : {dbeCidade, dbeUF}) {
        e->SetEnabled(l.CidadeUfEditaveis);
        e->SetColor(l.CidadeUfEditaveis ? clWhite : clMenu);
    }
    DBEPais->SetEnabled(l.PaisEditavel);
    DBEPais->SetColor(l.PaisEditavel ? clWhite : clMenu);
    b_pais->SetEnabled(l.PaisEditavel);
    Panel4->SetVisible(l.LinhaRG);
    dbeCEP->SetEnabled(l.CepEditavel);
    sbPesquisaCEP->SetEnabled(l.CepEditavel);
    // What follows touches fields of the record; with no record the controls alone are arranged.
    if (!qryEntidade->Active() || qryEntidade->IsEmpty())
        return;
    TField *doc = qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"));
    doc->SetEditMask(l.MascaraDocumento);
    qryEntidade->FieldByName(QStringLiteral("CEP"))
        ->SetEditMask(forma == u"E" ? QString() : MascaraCep);
    // A partner without a recorded country would be stuck behind a locked edit, so the edit and
    // its search are opened for it.
    if (!l.PaisEditavel && ValorEntidade("CODIGO_PAIS").isNull() && forma != u"E") {
        DBEPais->SetEnabled(true);
        b_pais->SetEnabled(true);
    }
}

void TF_Entidade2_Detalhe::dbrgFormaJuridicaClick(TObject *)
{
    const bool inserindo = qryEntidade->Active() && qryEntidade->State() == dsInsert;
    // A new record loses its document and registration when the form changes, since they belong to
    // the former form and its mask. A recorded partner keeps them: FormShow calls this handler
    // too, and clearing there would wipe stored data.
    if (inserindo) {
        qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->Clear();
        qryEntidade->FieldByName(QStringLiteral("RG_INSCRICAO"))->Clear();
    }
    // The layout, with the new mask, is in place before the fields below are filled.
    AplicaLayoutFormaJuridica();
    if (EmEdicao()) {
        const QString forma = dbrgFormaJuridica->Value();
        auto f = [this](const char *c) { return qryEntidade->FieldByName(QLatin1String(c)); };
        const bool brasil = Brasil();
        if (forma == u"E") {
            f("CPF_CNPJ")->SetAsString(f("CODIGO_ENTIDADE")->AsString());
            f("RG_INSCRICAO")->SetAsString(QStringLiteral("ISENTO"));
            f("TIPO_ENTIDADE")->SetAsString(QStringLiteral("E"));
            f("CEP")->SetAsString(QStringLiteral("00000-000"));
            if (inserindo) {
                f("CODIGO_PAIS")->Clear();
                f("DESCRICAO_PAIS")->Clear();
            }
        } else {
            // An empty choice falls back to "J", so the field never stays without a form.
            f("TIPO_ENTIDADE")->SetAsString(forma.isEmpty() ? QStringLiteral("J") : forma);
            if ((forma == u"F" || !brasil) && f("RG_INSCRICAO")->IsNull())
                f("RG_INSCRICAO")->SetAsString(QStringLiteral("ISENTO"));
            if (inserindo) {
                // The country starts as the company's own. The exit handler is then called by hand
                // to bring its name, as no edit was left.
                f("CODIGO_PAIS")->SetAsFloat(brasil ? 55 : Configuracao("CODIGO_PAIS_EMPRESA"));
                if (forma == u"F" && !brasil)
                    f("CPF_CNPJ")->SetAsString(f("CODIGO_ENTIDADE")->AsString());
                DBEPaisExit(DBEPais);
            }
        }
    }
    // Runs in browse too: the address complement and the phone rows depend on the form even when
    // nothing is being edited.
    LayoutComplementoTelefones();
}

void TF_Entidade2_Detalhe::dbrgFormaJuridicaExit(TObject *)
{
    if ((dbrgFormaJuridica->Value() == u"E" || !Brasil()) && qryEntidade->State() == dsInsert)
        qryEntidade->FieldByName(QStringLiteral("RG_INSCRICAO"))
            ->SetAsString(QStringLiteral("ISENTO"));
}

bool TF_Entidade2_Detalhe::ValidaDocumento()
{
    // Gathers the settings and the record for the rule in orlex::partners, then carries out what
    // its answer asks for: a message, the focus, the temporary mark. The answer itself goes back
    // to the caller, which decides whether to stop.
    TEntradaDocumento e;
    e.ValidarCnpjCpf = PegaConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt() == 1;
    e.DocumentoTemporario = ValorEntidade("DOCUMENTO_TEMPORARIO").toInt() != 0;
    e.UsaControleTemporario =
        PegaConfiguracao(QStringLiteral("UTILIZA_CONTROLE_CNPJ_TEMP")).toInt() == 1;
    e.Brasil = Brasil();
    e.Forma = ValorEntidade("TIPO_ENTIDADE").toString();
    e.Texto = qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString();
    // Passed as a function so that the rule can ask the database itself when it needs the answer.
    // Only an "N" means invalid; another result, a Null included, is taken as valid.
    e.CnpjValido = [](const QString &texto) {
        return ValorDaConsulta(
                   QStringLiteral("select /*PRG#4370*/ ORLEX_MAT.CNPJ(:cnpj) \"valido\" from dual"),
                   {{QStringLiteral("cnpj"), texto}})
                   .toString() != u"N";
    };
    const TResultadoDocumento r = orlex::partners::ValidaDocumento(e);
    if (r.Mensagem)
        MessageDlg(r.Mensagem->Texto, r.Mensagem->Tipo, {mbOK}, 0);
    if (r.FocaDocumento && dbeCPF_CNPJ->CanFocus())
        dbeCPF_CNPJ->SetFocus();
    // The rule may accept a number as temporary. The mark is stored on the record, which is put
    // into edit when needed.
    if (r.MarcaTemporario) {
        if (!EmEdicao())
            qryEntidade->Edit();
        qryEntidade->FieldByName(QStringLiteral("DOCUMENTO_TEMPORARIO"))->SetAsInteger(1);
    }
    return r.Aceito;
}

bool TF_Entidade2_Detalhe::VerificaCPFCNPJDuplicado()
{
    // The method either returns true or stops with Abort; it has no false result. Foreign parties
    // and companies abroad are let through, as their documents follow other rules.
    if (!EmEdicao() || ValorEntidade("TIPO_ENTIDADE").toString() == u"E" || !Brasil())
        return true;
    const QString texto = qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString();
    if (texto.isEmpty()) {
        Application->MessageBox(QStringLiteral("O campo CPF/CNPJ não pode ser nulo."),
                                QStringLiteral("Mensagem"), MB_OK | MB_ICONWARNING);
        if (dbeCPF_CNPJ->CanFocus())
            dbeCPF_CNPJ->SetFocus();
        Abort();
    }
    qryCPF_CNPJ->Close();
    qryCPF_CNPJ->ParamByName(QStringLiteral("CPF_CNPJ"))->SetAsString(texto);
    qryCPF_CNPJ->ParamByName(QStringLiteral("OLD_ID_ENTIDADE"))
        ->SetValue(ValorEntidade("ID_ENTIDADE"));
    qryCPF_CNPJ->Open();
    const bool existe = !qryCPF_CNPJ->IsEmpty();
    // The other partner's name and code are copied before the query is closed, because the message
    // is shown after that.
    const QString outro =
        existe ? QStringLiteral("\"%1\" (código %2)")
                     .arg(qryCPF_CNPJ->FieldByName(QStringLiteral("NOME"))->AsString(),
                          qryCPF_CNPJ->FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->AsString())
               : QString();
    qryCPF_CNPJ->Close();
    if (existe) {
        Application->MessageBox(
            QStringLiteral("A entidade %1 já possui o CPF/CNPJ \"%2\".")
                .arg(outro, qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->DisplayText()),
            QStringLiteral("Mensagem"), MB_OK | MB_ICONWARNING);
        if (dbeCPF_CNPJ->CanFocus())
            dbeCPF_CNPJ->SetFocus();
        Abort();
    }
    return true;
}

// The exit check of the document: its validity and another partner of the same legal form
// with the same digits.
void TF_Entidade2_Detalhe::VerificaDuplicidadeDocumento(bool saindoDoDocumento)
{
    // Merely tabbing through an unchanged record asks nothing of the database.
    if (!EmEdicao() || !RegistroAlterado(qryEntidade))
        return;
    const QString texto = qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString();
    // Fourteen blanks are what an untouched document can hold; that and a text without digits
    // count as not filled in, and the checks are skipped.
    if (texto != QString(14, u' ') && !SomenteNumeros(texto).isEmpty()) {
        if (!ValidaDocumento()) {
            if (dbeCPF_CNPJ->CanFocus())
                dbeCPF_CNPJ->SetFocus();
            Abort();
        }
        cnpj = texto;
        if (!texto.isEmpty() && Brasil()) {
            const QString forma = ValorEntidade("TIPO_ENTIDADE").toString();
            const QString nome = forma == u"F"
                                     ? QStringLiteral("CPF com a Inscrição Estadual \"%1\"")
                                           .arg(ValorEntidade("RG_INSCRICAO").toString())
                                 : forma == u"J" ? QStringLiteral("CNPJ")
                                                 : QStringLiteral("Documento");
            // Both sides are reduced to digits, so "12.345-6" and "123456" are the same document
            // however each was typed. The legal form must match too.
            QString sql = QStringLiteral(
                "SELECT /*PRG#4370*/ ATIVA FROM ORLEX_VEN.ENTIDADE\n"
                " WHERE REGEXP_REPLACE(cpf_cnpj, '[^0-9]', '') = REGEXP_REPLACE(:cpf_cnpj, "
                "'[^0-9]', '')\n"
                "   AND id_entidade <> :old_id_entidade AND tipo_entidade = :tipo_entidade");
            // For a natural person the registration is compared as well: one CPF may appear on
            // several partners as long as their state registrations differ. Letters and digits
            // count there, punctuation does not.
            if (forma == u"F")
                sql += QStringLiteral("\n   AND REGEXP_REPLACE(rg_inscricao, '[^[:alnum:]]', '') ="
                                      " REGEXP_REPLACE(:rg_inscricao, '[^[:alnum:]]', '')");
            QHash<QString, QVariant> parametros{
                {QStringLiteral("cpf_cnpj"), texto},
                {QStringLiteral("old_id_entidade"), ValorEntidade("ID_ENTIDADE")},
                {QStringLiteral("tipo_entidade"), forma}};
            if (forma == u"F")
                parametros.insert(QStringLiteral("rg_inscricao"),
                                  ValorEntidade("RG_INSCRICAO").toString());
            const std::unique_ptr<TQuery> q = AbreConsulta(sql, parametros);
            if (!q->IsEmpty()) {
                // The first row found decides the message. An inactive partner is named as such,
                // because the user would otherwise look for it in vain.
                if (q->Fields(0)->AsInteger() == 0) {
                    MessageDlg(QStringLiteral("Este ") + nome +
                                   QStringLiteral(" já está cadastrado e a Entidade encontra-se "
                                                  "Inativa, por favor verifique!"),
                               mtError, {mbOK}, 0);
                    Recusa({}, dbeCPF_CNPJ);
                }
                MessageDlg(QStringLiteral("Este ") + nome + QStringLiteral(" já existe!"), mtError,
                           {mbOK}, 0);
                // With a natural person the registration may be the part to change, so leaving the
                // document leads there. Coming from the registration, the focus goes to the
                // document.
                if (forma == u"F" && saindoDoDocumento && dbeRG_IE->CanFocus())
                    Recusa({}, dbeRG_IE);
                Recusa({}, dbeCPF_CNPJ);
            }
        }
    }
    // A new legal person is filled from the taxpayer registry.
    if (qryEntidade->State() == dsInsert && ValorEntidade("TIPO_ENTIDADE").toString() == u"J" &&
        F_SEFAZ && F_SEFAZ->XMLCadastro.CNPJ != texto &&
        ConsultaSefazAtiva(QStringLiteral("ENTIDADE"), 0, ValorEntidade("ID_ENTIDADE").toDouble()))
        ConsultarDadosSefaz(texto, QString(), 0, 0, Cadastro);
}

void TF_Entidade2_Detalhe::dbeCPF_CNPJExit(TObject *Sender)
{
    // The flag tells the check from which edit the user comes, which decides where a duplicate
    // sends the focus.
    VerificaDuplicidadeDocumento(Sender == dbeCPF_CNPJ);
}

void TF_Entidade2_Detalhe::dbeRG_IEExit(TObject *)
{
    const QString forma = ValorEntidade("TIPO_ENTIDADE").toString();
    // The registration's check needs the state, since each state has its own rule, and runs only
    // for domestic forms with the setting on. A result of 1 is the refusal.
    if ((forma == u"J" || forma == u"F") &&
        PegaConfiguracao(QStringLiteral("validar_inscricao_estadual")).toInt() == 1 && Brasil() &&
        ValidaInscricaoEstadual(ValorEntidade("RG_INSCRICAO").toString(),
                                ValorEntidade("UF").toString()) == 1)
        Recusa(TMensagem{QStringLiteral("A Inscrição Estadual não é válida !"), mtError, {}},
               dbeRG_IE);
    // A new registration can make a natural person's pair of document and registration a
    // duplicate, so the pair is checked again.
    VerificaDuplicidadeDocumento(false);
}

void TF_Entidade2_Detalhe::DocumentoKeyPress(TObject *, QChar &Key)
{
    // Separators come from the mask, so they are swallowed when typed: setting the key to a null
    // character drops it.
    if (Key == u',' || Key == u'-' || Key == u'.' || Key == FormatSettings.DecimalSeparator)
        Key = QChar();
}

void TF_Entidade2_Detalhe::dbeRazaoSocialExit(TObject *)
{
    // Only a reminder with the focus sent back; nothing is aborted here.
    if (qryEntidade->Active() && TextoVazio(ValorEntidade("NOME"))) {
        MessageDlg(QStringLiteral("O campo Nome deve ser preenchido! "), mtInformation, {mbOK}, 0);
        if (dbeRazaoSocial->CanFocus())
            dbeRazaoSocial->SetFocus();
    }
}

void TF_Entidade2_Detalhe::sbPesquisaCPF_CNPJClick(TObject *)
{
    // The search can be started by more than the mouse, so the button's state is asked again.
    if (!sbPesquisaCPF_CNPJ->Enabled())
        return;
    if (dbeCPF_CNPJ->CanFocus())
        dbeCPF_CNPJ->SetFocus();
    QString titulo = QStringLiteral("CPF/CNPJ");
    const TConfigDocumentos c = ConfigDocumentos();
    // Abroad the column takes the configured name of the document for the partner's form; without
    // one it stays "CPF/CNPJ".
    if (!c.Brasil) {
        const QString forma = ValorEntidade("TIPO_ENTIDADE").toString();
        if (forma == u"J" && !c.NomenclaturaJuridica.isEmpty())
            titulo = c.NomenclaturaJuridica;
        else if (forma == u"F" && !c.NomenclaturaFisica.isEmpty())
            titulo = c.NomenclaturaFisica;
    }
    const QVariant escolha = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT /*PRG#4370*/ NOME \"Razão Social\", CPF_CNPJ \"%1\", CODIGO_ENTIDADE"
                       " \"Código\" FROM ORLEX_VEN.ENTIDADE")
            .arg(titulo),
        2, 1, 1, pgWordSearch);
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        qryEntidade->Edit();
    qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->SetAsString(escolha.toString());
    // The chosen number goes through the same check as a typed one, and a document that already
    // belongs to another partner is refused there.
    dbeCPF_CNPJExit(dbeCPF_CNPJ);
}

// ---- Address, phones and e-mails -------------------------------------------------------

bool TF_Entidade2_Detalhe::CEPCadastrado(const QString &cep)
{
    // The query is closed before the message, so no open result is left behind whatever the
    // answer.
    qryCEP->Close();
    qryCEP->ParamByName(QStringLiteral("CEP"))->SetAsString(cep);
    qryCEP->Open();
    const bool existe = !qryCEP->IsEmpty();
    qryCEP->Close();
    if (existe)
        return true;
    Application->MessageBox(QStringLiteral("O CEP %1 não está cadastrado.").arg(dbeCEP->Text()),
                            QStringLiteral("Mensagem"), MB_OK | MB_ICONWARNING);
    // The focus goes back only for a new partner. A recorded one with an unknown code is warned
    // but may move on.
    if (qryEntidade->State() == dsInsert && dbeCEP->CanFocus())
        dbeCEP->SetFocus();
    return false;
}

void TF_Entidade2_Detalhe::dbeCEPExit(TObject *)
{
    // Foreign addresses have no code of the tables, and without an edit there is nothing to fill.
    if (ValorEntidade("TIPO_ENTIDADE").toString() == u"E" || !EmEdicao())
        return;
    auto f = [this](const char *c) { return qryEntidade->FieldByName(QLatin1String(c)); };
    const QString cep = f("CEP")->AsString();
    // Two sources exist: the own tables, handled in this branch, or the postal-code service below.
    // In the tables an address already typed is kept, and only an empty one is filled from the
    // code.
    if (Configuracao("UTILIZA_WEBSERVICE_CEP") != 1) {
        if (!cep.isEmpty() && CEPCadastrado(cep) && EmEdicao() &&
            TextoVazio(f("ENDERECO")->Value()))
            f("ENDERECO")
                ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.CEP"),
                                          QStringLiteral("LOGRADOURO"), QStringLiteral("CEP"),
                                          QString(), cep));
        // The city and state come from the postal code's own city; a code without one leaves
        // them as they are (the warning below tells the user).
        PoeCidadeDoCep(*qryCidade, cep, f("CIDADE"), f("UF"),
                       Configuracao("APROVACAO_LIMITE_CREDITO") == 1);
        if (!cep.isEmpty() && CidadeDoCep(cep).isNull())
            MessageDlg(QStringLiteral("CEP Inválido!!"), mtWarning, {mbOK}, 0);
        return;
    }
    // A failed answer stops in the next call, so the data read below belong to a successful
    // lookup.
    const int r = F_CEP->Consulta(cep);
    RecusaFalhaCep(r);
    const TDadosCEP &d = F_CEP->Dados;
    // An address that is already there is replaced only after a yes, with the new values shown. An
    // empty one is filled without asking.
    if (!TextoVazio(f("ENDERECO")->Value()) &&
        MessageDlg(QStringLiteral("Atualizar o campos?\nEndereço: %1\nBairro: %2\nCidade: %3-%4")
                       .arg(d.Endereco, d.Bairro, d.Municipio, d.UF),
                   mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    // The code is left out, because it is what the user has just typed.
    PreencheEnderecoDoServico(false);
}

void TF_Entidade2_Detalhe::dbeCEPKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        sbPesquisaCEP->Click();
}

void TF_Entidade2_Detalhe::sbPesquisaCEPClick(TObject *)
{
    if (!sbPesquisaCEP->Enabled())
        return;
    // With the own tables the user picks from a list and the exit handler then does the filling,
    // just as for a typed code.
    if (Configuracao("UTILIZA_WEBSERVICE_CEP") != 1) {
        if (dbeCEP->CanFocus())
            dbeCEP->SetFocus();
        const QVariant escolha = F_PesquisaGlobal2->Open(
            QStringLiteral("SELECT /*PRG#4370*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\","
                           " C.DESCRICAO \"Cidade\", C.UF \"Estado\" FROM ORLEX_FIN.CEP CEP"
                           " JOIN ORLEX_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE"),
            1, 3, 1, pgWordSearch);
        if (escolha.isNull())
            return;
        if (!EmEdicao())
            qryEntidade->Edit();
        qryEntidade->FieldByName(QStringLiteral("CEP"))->SetAsString(escolha.toString());
        dbeCEPExit(dbeCEP);
        return;
    }
    const int r = F_CEP->Pesquisa();
    // This answer leaves the window as it was, without an error message; the others go through
    // RecusaFalhaCep.
    if (r == -2)
        return;
    if (!EmEdicao())
        qryEntidade->Edit();
    RecusaFalhaCep(r);
    // Here the code comes from the search as well, so it is written together with the address.
    PreencheEnderecoDoServico(true);
}

// A failed answer of the postal-code service stops with the focus on the CEP edit.
void TF_Entidade2_Detalhe::RecusaFalhaCep(int resposta)
{
    // An answer of 0 returns normally. The other answers do not come back from here, so callers
    // need no test of their own.
    if (resposta == -1)
        Recusa(TMensagem{QStringLiteral("CEP não encontrado!"), mtError, {}}, dbeCEP);
    if (resposta != 0)
        Recusa(TMensagem{QStringLiteral("Falha na Comunicação!"), mtError, {}}, dbeCEP);
}

// The address (and the code, when asked) as the postal-code service found it: the city and
// state come from the lookup itself. The number edit takes the focus.
void TF_Entidade2_Detalhe::PreencheEnderecoDoServico(bool comCep)
{
    const TDadosCEP &d = F_CEP->Dados;
    auto f = [this](const char *c) { return qryEntidade->FieldByName(QLatin1String(c)); };
    if (comCep)
        f("CEP")->SetAsString(d.CEP);
    f("ENDERECO")->SetAsString(d.Endereco);
    f("BAIRRO")->SetAsString(d.Bairro);
    f("CIDADE")->SetAsString(d.Municipio);
    f("UF")->SetAsString(d.UF);
    // The lookup gives the street but the house number is the user's to type.
    if (DBENUMERO->CanFocus())
        DBENUMERO->SetFocus();
}

void TF_Entidade2_Detalhe::sbCadastroCepClick(TObject *)
{
    Application->CreateForm(F_CepCadastro);
    // The smart pointer takes over the form that CreateForm put into the global, so it is freed
    // also when the dialog raises.
    std::unique_ptr<TF_CepCadastro> registro(F_CepCadastro);
    registro->ShowModal();
    F_CepCadastro = nullptr;
}

void TF_Entidade2_Detalhe::b_paisClick(TObject *)
{
    if (!b_pais->Enabled())
        return;
    const QVariant escolha = F_PesquisaGlobal2->Open(
        QStringLiteral(
            "SELECT /*PRG#4370*/ codigo_pais \"Código\", descricao \"País\" FROM ORLEX_FIS.PAIS"),
        1, 2, 1, pgWordSearch);
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        qryEntidade->Edit();
    // CODIGO_PAIS is a joined field for showing and choosing. The key that is stored, ID_PAIS, is
    // found from it before the post.
    qryEntidade->FieldByName(QStringLiteral("CODIGO_PAIS"))->SetValue(escolha);
    DBEPaisExit(DBEPais);
}

void TF_Entidade2_Detalhe::DBEPaisExit(TObject *)
{
    if (!EmEdicao())
        return;
    // An unknown code gives a Null description, which empties the name instead of keeping the
    // former country's.
    const QVariant descricao =
        PegaValorCampo(QStringLiteral("ORLEX_FIS.PAIS"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("CODIGO_PAIS"), QString(), ValorEntidade("CODIGO_PAIS"));
    qryEntidade->FieldByName(QStringLiteral("DESCRICAO_PAIS"))->SetValue(descricao);
}

void TF_Entidade2_Detalhe::DBEPaisKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_pais->Enabled())
        b_pais->Click();
}

void TF_Entidade2_Detalhe::TelefoneExit(TObject *Sender)
{
    auto *edit = dynamic_cast<TDBEdit *>(Sender);
    // An empty phone is no error here; whether one is demanded is decided before the post.
    if (!edit || edit->Text().isEmpty())
        return;
    const QString campo = edit == dbeFAX    ? QStringLiteral("F")
                          : edit == DBEdit1 ? QStringLiteral("C")
                                            : QStringLiteral("T");
    if (auto m = orlex::partners::ValidaTelefone(0, edit->Text(), campo, false)) {
        // With telemarketing the phone edits are hidden, so the plain phone has no control to
        // return to. The refusal still stops the handler.
        TWinControl *foco = campo == u"F"   ? dbeFAX
                            : campo == u"C" ? static_cast<TWinControl *>(DBEdit1)
                            : Configuracao("UTILIZA_TELEMARKETING") == 0 ? dbeTelefone
                                                                         : nullptr;
        Recusa(*m, foco);
    }
}

void TF_Entidade2_Detalhe::SpeedButton24Click(TObject *)
{
    // The row being typed is posted first, with its checks; an address that is refused keeps the
    // new row from being opened.
    PostaEmail();
    Q_Email->Append();
}

void TF_Entidade2_Detalhe::SpeedButton25Click(TObject *)
{
    if (MessageDlg(QStringLiteral("Deseja excluir o registro ?"), mtConfirmation, {mbYes, mbNo},
                   0) == mrYes &&
        !Q_Email->IsEmpty())
        Q_Email->Delete();
}

void TF_Entidade2_Detalhe::B_AdicionaClick(TObject *)
{
    // The partner is written before the phone row exists, so a refused save ends here and leaves
    // no half-made phone in the grid.
    if (!GravaEntidade())
        return;
    Q_Telefones->Append();
    if (cc->CanFocus())
        cc->SetFocus();
}

void TF_Entidade2_Detalhe::PnlNovoTelefoneClick(TObject *)
{
    if (!cc->Enabled() || !Q_Telefones->Active())
        return;
    // Repeated clicks would otherwise ask for one blank row after another.
    if (Q_Telefones->State() == dsInsert && !Q_Telefones->Modified())
        return; // the new row is still empty
    Q_Telefones->Append();
    if (cc->CanFocus())
        cc->SetFocus();
}

void TF_Entidade2_Detalhe::B_ExcluiTelefoneClick(TObject *)
{
    // Pending changes of the partner are saved before the question, so the phone's removal does
    // not run ahead of them.
    if (!GravaEntidade())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) ==
            mrYes &&
        !Q_Telefones->IsEmpty())
        Q_Telefones->Delete();
}

// ---- The checks of a post and the writing of the row -----------------------------------

void TF_Entidade2_Detalhe::qryEntidadeBeforePost(TDataSet *)
{
    // The checks are numbered and run in that order. ChecaPost does those that need only values,
    // in ranges; the ones between, which write fields or ask the database, are done here. A
    // failure leaves through Recusa, so later steps can count on the earlier ones.
    auto f = [this](const char *c) { return qryEntidade->FieldByName(QLatin1String(c)); };
    TEntradaPost e;
    e.ObrigatoriedadeTelefone = Configuracao("OBRIGATORIEDADE_TELEFONE") == 1;
    e.UtilizaTelemarketing = Configuracao("UTILIZA_TELEMARKETING") == 1;
    e.ValidarInscricaoEstadual =
        PegaConfiguracao(QStringLiteral("validar_inscricao_estadual")).toInt() == 1;
    e.AprovacaoLimiteCredito =
        PegaConfiguracao(QStringLiteral("APROVACAO_LIMITE_CREDITO")).toInt() == 1;
    e.Brasil = Brasil();
    // The mode of the window decides this, not the state of the data set, which may already be an
    // edit of a row written a moment ago by the phone list.
    e.Novo = situacao == u"N";
    e.Forma = f("TIPO_ENTIDADE")->AsString();
    e.Fone = f("FONE")->Value();
    e.Fax = f("FAX")->Value();
    e.Celular = f("CELULAR")->Value();
    e.Cep = f("CEP")->Value();
    e.Endereco = f("ENDERECO")->Value();
    e.Numero = f("NUMERO")->Value();
    e.Bairro = f("BAIRRO")->Value();
    e.Cidade = f("CIDADE")->Value();
    e.Uf = f("UF")->Value();
    e.RgInscricao = f("RG_INSCRICAO")->Value();
    // A member, not a local: it keeps the address of the record being posted for use outside this
    // method.
    endereco = f("ENDERECO")->AsString();
    // The first broken rule is returned and the rest are not looked at, so the user sees one
    // message at a time.
    auto falha = ChecaPost(e, 1, 8);
    if (falha)
        Recusa(falha->Mensagem, ControleDoFoco(falha->Foco));
    // 9: a foreign party's document is its code.
    if (e.Forma == u"E" && f("CPF_CNPJ")->IsNull())
        f("CPF_CNPJ")->SetAsString(f("CODIGO_ENTIDADE")->AsString());
    // 10: the document check shows its own message.
    if (!ValidaDocumento())
        Abort();
    // The document was settled in step 10, so the rules are handed an empty result instead of
    // asking a second time and repeating the message.
    e.Documento = [] { return TResultadoDocumento{}; };
    if ((falha = ChecaPost(e, 11, 12)))
        Recusa(falha->Mensagem, ControleDoFoco(falha->Foco));
    // 13: the country key.
    if (e.Forma != u"E") {
        // A domestic partner gets the company's own country. Only the codes 55 and 5860 are looked
        // up; with another one the key stays Null.
        f("ID_PAIS")->Clear();
        const int pais = Configuracao("CODIGO_PAIS_EMPRESA");
        if (pais == 55 || pais == 5860)
            f("ID_PAIS")->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIS.PAIS"),
                                                  QStringLiteral("ID_PAIS"),
                                                  QStringLiteral("CODIGO_PAIS"), QString(), pais));
    } else {
        f("ID_PAIS")->SetValue(
            PegaValorCampo(QStringLiteral("ORLEX_FIS.PAIS"), QStringLiteral("ID_PAIS"),
                           QStringLiteral("CODIGO_PAIS"), QString(), f("CODIGO_PAIS")->Value()));
    }
    e.NumeroRg = f("NUMERO_RG")->Value();
    e.EMail = f("E_MAIL")->Value();
    e.DataNascimento = f("DATA_NASCIMENTO")->Value();
    // A function, so the query can wait until the rules ask for it. It is true only when the
    // document belongs to a registered owner and the third-party role is ticked or chosen.
    e.ProprietarioTerceiro = [&] {
        Q_Proprietario->Close();
        Q_Proprietario->ParamByName(QStringLiteral("cpf_cnpj"))
            ->SetAsString(f("CPF_CNPJ")->AsString());
        Q_Proprietario->Open();
        const bool achou = !Q_Proprietario->IsEmpty();
        Q_Proprietario->Close();
        return achou && (cbTerceiro->Checked() || rbTerceiro->Checked());
    };
    if ((falha = ChecaPost(e, 14, 16)))
        Recusa(falha->Mensagem, ControleDoFoco(falha->Foco));
    // 17: a livestock farmer's register keeps the document it had: the new one replaces it.
    AtualizaDocumentoPecuarista();
    // 18: an e-mail row being edited is posted.
    PostaEmail();
    e.FaltaEmailFaturamento = [this] { return FaltaEmailFaturamento(); };
    if ((falha = ChecaPost(e, 19, 19)))
        Recusa(falha->Mensagem, ControleDoFoco(falha->Foco));
}

void TF_Entidade2_Detalhe::qryEntidadeAfterPost(TDataSet *)
{
    // Once posted, the code and the legal form are fixed. B_NovoClick opens them again for the
    // next partner.
    dbeEntidade->SetEnabled(false);
    dbeEntidade->SetReadOnly(true);
    dbrgFormaJuridica->SetEnabled(false);
}

// A role row takes the partner's data; an error raises, so that the whole apply is undone.
void TF_Entidade2_Detalhe::GravaPapel(TQuery *papel, const QString &sql, const TEntidade &e,
                                      TUpdateKind kind)
{
    // A role without a row has nothing to update, and a removed partner must not rewrite its
    // roles.
    if (!papel->Active() || papel->IsEmpty() || kind == ukDelete)
        return;
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SQL()->SetText(sql);
    // One table of values serves the statements of all roles. Each statement names only those it
    // needs, because the loop below goes over the statement's parameters and not over this table.
    const QHash<QString, QVariant> valores{
        {QStringLiteral("TIPO_PESSOA"), e.TipoPessoa},
        {QStringLiteral("CGC"), e.CGC},
        {QStringLiteral("IE"), e.IE},
        {QStringLiteral("NOME"), e.Nome},
        {QStringLiteral("FANTASIA"), e.Fantasia},
        {QStringLiteral("CEP"), e.CEP},
        {QStringLiteral("ENDERECO"), e.Endereco},
        {QStringLiteral("NUMERO"), e.Numero},
        {QStringLiteral("BAIRRO"), e.Bairro},
        {QStringLiteral("CIDADE"), e.Cidade},
        {QStringLiteral("UF"), e.UF},
        {QStringLiteral("CAIXA_POSTAL"), e.CaixaPostal},
        {QStringLiteral("E_MAIL"), e.EMail},
        {QStringLiteral("FONE"), e.Fone},
        {QStringLiteral("FAX"), e.FAX},
        {QStringLiteral("CELULAR"), e.Celular},
        {QStringLiteral("ID_ENTIDADE"), e.ID},
        {QStringLiteral("DATA_NASCIMENTO"),
         e.DataNascimento == 0 ? QVariant() : QVariant(e.DataNascimento)},
    };
    for (int i = 0; i < q.ParamCount(); ++i) {
        TParam *p = q.Params()->Items(i);
        // Names are compared in capitals. A parameter that the table does not know gets an invalid
        // value, so a new one in a statement needs an entry above.
        const QVariant v = valores.value(p->Name().toUpper());
        p->SetDataType(p->Name().toUpper() == u"ID_ENTIDADE" ||
                               p->Name().toUpper() == u"DATA_NASCIMENTO"
                           ? ftFloat
                           : ftString);
        // An empty text is sent as Null, so the role rows do not depend on how an empty string is
        // bound.
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            p->Clear();
        else
            p->SetValue(v);
    }
    q.ExecSQL();
}

void TF_Entidade2_Detalhe::qryEntidadeUpdateRecord(TDataSet *, TUpdateKind kind,
                                                   TUpdateAction &action)
{
    // The partner's own row is written first and the role rows after it, within the same apply.
    usqlEntidade->SetDataSet(qryEntidade);
    usqlEntidade->Apply(kind);
    TEntidade e;
    PegaDadosEntidade(e);
    // The rows of the roles the partner holds carry its current data. An error of a role row
    // fails the whole apply (the transaction goes back to where the apply started), so that
    // no role keeps old data while the partner's row says otherwise.
    if (cbCliente->Checked())
        GravaPapel(qryCliente,
                   QStringLiteral(
                       "UPDATE ORLEX_FIN.CLIENTE SET TIPO_PESSOA = :TIPO_PESSOA, CGC = :CGC,"
                       " INSCRICAO_ESTADUAL = :IE, RAZAO_SOCIAL = :NOME, NOME_FANTAZIA = :FANTASIA,"
                       " CEP = :CEP, ENDERECO = :ENDERECO, NUMERO = :NUMERO, BAIRRO = :BAIRRO,"
                       " CIDADE = :CIDADE, UF = :UF, CAIXA_POSTAL = :CAIXA_POSTAL,"
                       " E_MAIL = :E_MAIL, FONE = :FONE, FAX = :FAX, CODIGO_CIDADE ="
                       " (SELECT MAX(C.ID_CIDADE) FROM ORLEX_FIN.CIDADE C JOIN ORLEX_FIN.CEP P"
                       " ON P.CODIGO_CIDADE = C.ID_CIDADE WHERE P.CEP = :CEP)"
                       " WHERE ID_ENTIDADE = :ID_ENTIDADE"),
                   e, kind);
    if (cbFornecedor->Checked())
        GravaPapel(
            qryFornecedor,
            QStringLiteral(
                "UPDATE ORLEX_MAT.FORNECEDOR SET TIPO_PESSOA = :TIPO_PESSOA, CGC = :CGC,"
                " INSCRICAO_ESTADUAL = :IE, RAZAO_SOCIAL = :NOME, NOME_FANTASIA = :FANTASIA,"
                " CEP = :CEP, ENDERECO = :ENDERECO, NUMERO = :NUMERO, BAIRRO = :BAIRRO,"
                " CIDADE = :CIDADE, UF = :UF, CAIXA_POSTAL = :CAIXA_POSTAL,"
                " E_MAIL = :E_MAIL, FONE = :FONE, FAX = :FAX WHERE ID_ENTIDADE = :ID_ENTIDADE"),
            e, kind);
    // Only name and birth date are copied to the employee. The filter on TIPO leaves a third-party
    // row of the same partner alone.
    if (cbFuncionario->Checked())
        GravaPapel(
            qryFuncionario,
            QStringLiteral(
                "UPDATE ORLEX_RH.FUNCIONARIO SET NOME = :NOME, DATA_NASCIMENTO = :DATA_NASCIMENTO"
                " WHERE ID_ENTIDADE = :ID_ENTIDADE AND NVL(TIPO, 'PR') = 'PR'"),
            e, kind);
    if (cbRepresentante->Checked())
        GravaPapel(
            qryRepresentante,
            QStringLiteral(
                "UPDATE ORLEX_FIN.REPRESENTANTE SET TIPO_PESSOA = :TIPO_PESSOA, CGC_CPF = :CGC,"
                " INSCRICAO_ESTADUAL_RG = :IE, RAZAO_SOCIAL = :NOME, NOME_FANTASIA = :FANTASIA,"
                " CEP = :CEP, ENDERECO = :ENDERECO, NUMERO = :NUMERO, BAIRRO = :BAIRRO,"
                " CIDADE = :CIDADE, UF = :UF, CAIXA_POSTAL = :CAIXA_POSTAL, E_MAIL = :E_MAIL,"
                " FONE = :FONE, FAX = :FAX, FONE_CELULAR = :CELULAR WHERE ID_ENTIDADE = "
                ":ID_ENTIDADE"),
            e, kind);
    if (cbTransportadora->Checked())
        GravaPapel(
            qryTransportadora,
            QStringLiteral(
                "UPDATE ORLEX_VEN.TRANSPORTADORA SET RAZAO_SOCIAL = :NOME, ENDERECO = :ENDERECO,"
                " NUMERO = :NUMERO, BAIRRO = :BAIRRO, CIDADE = :CIDADE, CEP = :CEP, UF = :UF,"
                " CGC = :CGC, INSCRICAO_ESTADUAL = :IE, TELEFONE = :FONE, FAX = :FAX"
                " WHERE ID_ENTIDADE = :ID_ENTIDADE"),
            e, kind);
    // Tells the data set that the row is done; otherwise it would still count as pending.
    action = uaApplied;
}

void TF_Entidade2_Detalhe::qryEntidadeUpdateError(TDataSet *, EDatabaseError &e, TUpdateKind,
                                                  TUpdateAction &action)
{
    const QString mensagem = QString::fromUtf8(e.what());
    // The name of this constraint in the error text marks an empty document, which gets a message
    // of its own and the focus. Other errors are shown with the database's text.
    if (mensagem.contains(QStringLiteral("ORLEX_VEN.VEN0580_0009"))) {
        Application->MessageBox(QStringLiteral("O campo CPF/CNPJ não pode ser nulo."),
                                QStringLiteral("Mensagem"), MB_OK | MB_ICONWARNING);
        if (dbeCPF_CNPJ->CanFocus())
            dbeCPF_CNPJ->SetFocus();
    } else {
        MessageDlg(QStringLiteral("Erro durante a gravação dos dados.\n") + mensagem, mtError,
                   {mbOK}, 0);
    }
    // Stops the apply. The message has been shown, so the caller only sees that the save did not
    // succeed.
    action = uaAbort;
}

// Posts and applies the partner inside the open transaction; it does not commit. False means that
// the postal code was refused before anything was written. Failures of the post or of the apply
// come out as exceptions, so a caller that tests the result alone still has to let those pass.
bool TF_Entidade2_Detalhe::GravaEntidade()
{
    const QString forma = ValorEntidade("TIPO_ENTIDADE").toString();
    // Works without an open partner too: the code is then empty.
    const QString cep = qryEntidade->Active()
                            ? qryEntidade->FieldByName(QStringLiteral("CEP"))->AsString()
                            : QString();
    // The code is checked here again, as the user may save without leaving its edit. A foreign
    // party may have a code that is not found.
    if (Configuracao("UTILIZA_WEBSERVICE_CEP") != 1) {
        if (forma != u"E" && CidadeDoCep(cep).isNull()) {
            MessageDlg(QStringLiteral("CEP não encontrado!"), mtWarning, {mbOK}, 0);
            return false;
        }
    } else if (F_CEP->Consulta(cep) != 0 && forma != u"E") {
        MessageDlg(QStringLiteral("CEP não encontrado!"), mtError, {mbOK}, 0);
        return false;
    }
    // A refused save leaves the record in edit, as the user left it.
    TScopeExit voltaEdicao([this] {
        if (qryEntidade->Active() && !EmEdicao() && !qryEntidade->IsEmpty())
            qryEntidade->Edit();
    });
    // The post runs the checks of qryEntidadeBeforePost. With nothing in edit, the apply below
    // still sends what an earlier failed save left in the cache.
    if (EmEdicao())
        qryEntidade->Post();
    qryEntidade->ApplyUpdates();
    // The order is fixed: the cache is cleared only after the database took the rows, and the
    // return to edit is cancelled only after both.
    qryEntidade->CommitUpdates();
    voltaEdicao.Dismiss();
    return true;
}

void TF_Entidade2_Detalhe::B_GravaClick(TObject *)
{
    // Aborts on an empty or repeated document, so the lines below run only for a number of its
    // own.
    VerificaCPFCNPJDuplicado();
    const QString forma = ValorEntidade("TIPO_ENTIDADE").toString();
    bool gravou = false;
    if (Configuracao("UTILIZA_WEBSERVICE_CEP") == 1) {
        const QString cep = qryEntidade->FieldByName(QStringLiteral("CEP"))->AsString();
        // With the service in use the save is tried only for a code that was found, or for a
        // foreign party. In the other case gravou stays false and the window remains open.
        if (F_CEP->Consulta(cep) == 0 || forma == u"E")
            gravou = GravaEntidade();
    } else {
        gravou = GravaEntidade();
    }
    // The modal result closes the window, and the closing steps then do the commit.
    if (gravou)
        SetModalResult(mrOk);
    // An e-mail row is written only when it holds both address and kind; a half-typed one is left
    // for the closing check.
    if (Q_Email->Active() && (Q_Email->State() == dsEdit || Q_Email->State() == dsInsert) &&
        !Q_Email->FieldByName(QStringLiteral("EMAIL"))->IsNull() &&
        !Q_Email->FieldByName(QStringLiteral("TIPO_MAIL"))->IsNull())
        Q_Email->Post();
}

// ---- Closing ---------------------------------------------------------------------------

void TF_Entidade2_Detalhe::FormCloseQuery(TObject *, bool &CanClose)
{
    // The billing e-mail is asked for before the question about saving, whatever the user would
    // answer there.
    if (!EmailFaturamentoInformado()) {
        CanClose = false;
        return;
    }
    if (!EmEdicao())
        return;
    const int r =
        Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION);
    // A refused save keeps the window open. An answer of no cancels the row in edit, while a third
    // answer returns to the window.
    if (r == IDYES)
        CanClose = GravaEntidade();
    else if (r == IDNO)
        qryEntidade->Cancel();
    else
        CanClose = false;
}

void TF_Entidade2_Detalhe::FormClose(TObject *, TCloseAction &Action)
{
    // Only with both settings on is a phone demanded at closing, since the phones are then a list
    // that the checks of a post do not cover. Setting the action to caNone keeps the window.
    if (Configuracao("OBRIGATORIEDADE_TELEFONE") == 1 &&
        Configuracao("UTILIZA_TELEMARKETING") == 1 && Q_Telefones->Active() &&
        Q_Telefones->IsEmpty()) {
        MessageDlg(QStringLiteral("É necessário inserir ao menos um telefone na aba \"Telefones\", "
                                  "por favor verifique! "),
                   mtError, {mbOK}, 0);
        Action = caNone;
        return;
    }
    // These conditions together mean a new partner that really reached the table: not in edit, not
    // waiting as an insert, and found by its id. Only such a partner must have a role; one that
    // was given up closes without it.
    if (situacao == u"N" && !EmEdicao() && qryEntidade->Active() &&
        qryEntidade->UpdateStatus() != usInserted && !qryEntidade->IsEmpty() &&
        !PegaValorCampo(QStringLiteral("ORLEX_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                        QStringLiteral("ID_ENTIDADE"), QString(), ValorEntidade("ID_ENTIDADE"))
             .isNull()) {
        bool algum = false;
        for (const TPapel &p : PapeisDetalhe)
            algum = algum || (this->*p.Caixa)->Checked();
        if (!algum) {
            MessageDlg(
                QStringLiteral("É necessario relacionar o novo registro a um Tipo de Entidade!"),
                mtInformation, {mbOK}, 0);
            Action = caNone;
            return;
        }
        // Taken before the set is closed below, because ValorEntidade gives Null afterwards.
        codigoFuncionarioVeiculo = ValorEntidade("CODIGO_FUNCIONARIO").toDouble();
        AbreDadosPapeis(false);
        qryEntidade->Close();
    }
    try {
        // The one commit for what was done since the last one. When it fails, Confirma has rolled
        // back and told the user, and the window stays.
        Confirma();
    } catch (const EAbort &) {
        Action = caNone;
        return;
    }
    PostaEmail();
}

void TF_Entidade2_Detalhe::B_SairClick(TObject *)
{
    // Aborts before the modal result is set, so the exit button leaves the window where it is.
    if (!EmailFaturamentoInformado())
        Abort();
    SetModalResult(mrCancel);
}

void TF_Entidade2_Detalhe::B_NovoClick(TObject *)
{
    if (!EmailFaturamentoInformado())
        Abort();
    // A partner without a role is not left behind: the user must first relate it to one, and
    // Recusa stops here until then.
    bool algum = false;
    for (const TPapel &p : PapeisDetalhe)
        algum = algum || (this->*p.Caixa)->Checked();
    if (!algum)
        Recusa(TMensagem{QStringLiteral(
                             "É necessario relacionar o novo registro a um Tipo de Entidade!"),
                         mtInformation,
                         {}},
               nullptr);
    const bool r = EmEdicao() ? GravaEntidade() : true;
    // Ends the work on the former partner, so what is done for the next one is a transaction of
    // its own, which PreparaDetalhe starts.
    Confirma();
    if (r)
        PreparaDetalhe(0, true);
    // The window may have been opened for a change; from here it is in the mode of a new record,
    // and what FormShow or a post had locked (form, code and document) is opened again.
    situacao = QStringLiteral("N");
    dbrgFormaJuridica->SetEnabled(true);
    dbrgFormaJuridicaClick(dbrgFormaJuridica);
    dbeEntidade->SetEnabled(true);
    dbeEntidade->SetReadOnly(false);
    dbeEntidade->SetColor(clWindow);
    ReabreListas();
    PageControl1->SetActivePage(TabSheet1);
    dbeCPF_CNPJ->SetEnabled(true);
    dbeCPF_CNPJ->SetReadOnly(false);
    dbeCPF_CNPJ->SetColor(clWhite);
    if (dbeCPF_CNPJ->CanFocus())
        dbeCPF_CNPJ->SetFocus();
}

void TF_Entidade2_Detalhe::FormDestroy(TObject *)
{
    // Another instance may have taken the global meanwhile; only the own pointer is emptied.
    if (F_Entidade2_Detalhe == this)
        F_Entidade2_Detalhe = nullptr;
    // Its own windows are freed after this, with its other components.
    F_Historico_Entidade = nullptr;
    // Emptied here because ConsultarDadosSefaz and B_HistoricoClick test these pointers before
    // use; a pointer to a freed window would pass the test.
    F_SEFAZ = nullptr;
    F_CEP = nullptr;
}

void TF_Entidade2_Detalhe::B_HistoricoClick(TObject *)
{
    if (F_Historico_Entidade)
        F_Historico_Entidade->ShowModal();
}

// ---- Roles -----------------------------------------------------------------------------

void TF_Entidade2_Detalhe::AbreDadosPapeis(bool abre)
{
    // The sets are closed in both cases, so a call with true is a full reload with the new id.
    for (const TPapel &p : PapeisDetalhe)
        (this->*p.Dados)->Close();
    if (!abre)
        return;
    const QVariant id = ValorEntidade("ID_ENTIDADE");
    // The type id comes from the single row of Q_Parametro_Setup. Without it the parameter is 0,
    // which stands for a role that the catalogue lacks.
    auto idTipo = [this](const char *coluna) {
        return Q_Parametro_Setup->Active() && !Q_Parametro_Setup->IsEmpty()
                   ? Q_Parametro_Setup->FieldByName(QLatin1String(coluna))->AsFloat()
                   : 0.0;
    };
    for (const TPapel &p : PapeisDetalhe) {
        TQuery *q = this->*p.Dados;
        q->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetValue(id.isNull() ? QVariant(0) : id);
        // Not every role query has this parameter, so it is looked for by name and skipped when
        // absent.
        if (TParam *t = q->Params()->FindParam(QStringLiteral("ID_TIPO_ENTIDADE")))
            t->SetAsFloat(idTipo(p.Coluna));
        q->Open();
    }
}

void TF_Entidade2_Detalhe::CarregaPapeisPermitidos()
{
    // The set is rebuilt at each load, so a right taken away meanwhile does not linger.
    FPapeisPermitidos.clear();
    qrySetupEntidade->Close();
    qrySetupEntidade->Open();
    for (qrySetupEntidade->First(); !qrySetupEntidade->Eof(); qrySetupEntidade->Next()) {
        // Either the right to register or the full right is enough; the approval right alone is
        // not.
        if (qrySetupEntidade->FieldByName(QStringLiteral("PERMISSAO_CADASTRO"))->AsInteger() != 1 &&
            qrySetupEntidade->FieldByName(QStringLiteral("PERMISSAO_FULL"))->AsInteger() != 1)
            continue;
        // The user's rights name type ids, while the window works with role codes, and the row of
        // Q_Parametro_Setup joins the two. An id of 0 is left out because it marks a missing role
        // and would match each of them.
        const double tipo =
            qrySetupEntidade->FieldByName(QStringLiteral("ID_TIPO_ENTIDADE"))->AsFloat();
        for (const TPapel &p : PapeisDetalhe)
            if (!Q_Parametro_Setup->IsEmpty() && tipo != 0 &&
                Q_Parametro_Setup->FieldByName(QLatin1String(p.Coluna))->AsFloat() == tipo)
                FPapeisPermitidos.insert(p.Codigo);
    }
    qrySetupEntidade->Close();
}

void TF_Entidade2_Detalhe::MarcaPapeisEntidade()
{
    // The boxes show what the database holds and are set by the program alone. Other methods
    // therefore read them as "the partner has this role".
    for (const TPapel &p : PapeisDetalhe)
        (this->*p.Caixa)->SetChecked((this->*p.Dados)->Active() && !(this->*p.Dados)->IsEmpty());
    HabilitaPapeis();
}

void TF_Entidade2_Detalhe::HabilitaPapeis()
{
    // A Null counts as active, which covers the time when no partner is open.
    const bool ativa = ValorEntidade("ATIVA").isNull() || ValorEntidade("ATIVA").toInt() == 1;
    for (const TPapel &p : PapeisDetalhe) {
        const bool pode = FPapeisPermitidos.count(p.Codigo) > 0;
        (this->*p.Botao)->SetEnabled(ativa ? pode : pode && (this->*p.Caixa)->Checked());
    }
    // The detail and remove buttons depend on the same data, so they are refreshed along with the
    // role buttons. The sender is not used.
    rbPapelClick(nullptr);
}

const TF_Entidade2_Detalhe::TPapel *TF_Entidade2_Detalhe::PapelSelecionado() const
{
    // Null when no button is chosen, for which the callers test.
    for (const TPapel &p : PapeisDetalhe)
        if ((this->*p.Botao)->Checked())
            return &p;
    return nullptr;
}

void TF_Entidade2_Detalhe::rbPapelClick(TObject *)
{
    const TPapel *p = PapelSelecionado();
    bbEditTipoEntidade->SetCaption(QStringLiteral("&Detalhe"));
    bbEditTipoEntidade->SetEnabled(p != nullptr);
    const bool ativa = ValorEntidade("ATIVA").toInt() == 1;
    // Removing needs a chosen role that the partner holds, an active partner, and a window not
    // opened for the vehicles. A Null ATIVA is not 1, so nothing can be removed then.
    bool exclui = p && (this->*p->Caixa)->Checked() && !ativandoDaTelaVeiculos && ativa;
    // A customer whose row has another origin than "C" cannot be removed from here.
    if (p && p->Codigo == 1 && qryCliente->Active() && !qryCliente->IsEmpty() &&
        qryCliente->FindField(QStringLiteral("ORIGEM")) &&
        qryCliente->FieldByName(QStringLiteral("ORIGEM"))->AsString() != u"C")
        exclui = false;
    // The first row is the current employment when there is one. If even that row has a dismissal
    // date, the employee's history is kept.
    if (p && p->Codigo == 7 && qryFuncionario->Active() && !qryFuncionario->IsEmpty() &&
        !qryFuncionario->FieldByName(QStringLiteral("DATA_DEMISSAO"))->IsNull())
        exclui = false;
    bbDelTipoEntidade->SetEnabled(exclui);
}

void TF_Entidade2_Detalhe::bbEditTipoEntidadeClick(TObject *)
{
    const TPapel *p = PapelSelecionado();
    if (!p)
        return;
    // The registers need the partner's row in the database, so it is saved before one is opened.
    // When the save is refused, only the commit at the end is considered.
    if (GravaEntidade()) {
        // Customer, supplier and carrier need a state registration. It is demanded when one of
        // them is being opened and also when the partner already is one and another role is
        // opened.
        const bool exigeIE = p->Codigo == 1 || p->Codigo == 3 || p->Codigo == 4 ||
                             cbCliente->Checked() || cbFornecedor->Checked() ||
                             cbTransportadora->Checked();
        if (exigeIE && Brasil() && TextoVazio(ValorEntidade("RG_INSCRICAO"))) {
            Application->MessageBox(Label14->Caption() + QStringLiteral(" não informado!"),
                                    QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
            if (dbeRG_IE->CanFocus())
                dbeRG_IE->SetFocus();
        } else if (p->Codigo == 1) {
            // Before a partner becomes a customer, the customers at its address.
            cadastraEnderecoCliente = true;
            if (PegaConfiguracao(QStringLiteral("VALIDAR_ENDERECO_CLIENTE")).toInt() == 1 &&
                !cbCliente->Checked()) {
                // The fields are saved by now, so the search compares the address as it was
                // stored. The partner's own id is excluded.
                TQuery *q = qryLocalizaEnderecoClientes;
                q->Close();
                for (const char *c : {"CEP", "ENDERECO", "NUMERO"})
                    q->ParamByName(QLatin1String(c))->SetAsString(ValorEntidade(c).toString());
                q->ParamByName(QStringLiteral("ID_ENTIDADE"))
                    ->SetValue(ValorEntidade("ID_ENTIDADE"));
                q->Open();
                if (!q->IsEmpty()) {
                    Application->CreateForm(F_Entidade2_Cliente_EnderecoR);
                    std::unique_ptr<TF_Entidade2_Cliente_EnderecoR> dialogo(
                        F_Entidade2_Cliente_EnderecoR);
                    dialogo->ShowModal();
                    F_Entidade2_Cliente_EnderecoR = nullptr;
                }
            }
            if (cadastraEnderecoCliente) {
                // The register works inside this window's transaction, committed below.
                Application->CreateForm(F_Entidade2_Cliente);
                std::unique_ptr<TF_Entidade2_Cliente> registro(F_Entidade2_Cliente);
                registro->ShowModal();
            } else {
                // The user gave up, so the button is released, and the reload below starts without
                // this role chosen.
                rbCliente->SetChecked(false);
            }
            // The id is turned into a number before the call begins, so it survives the closing of
            // the set inside. The reload brings the boxes in line with what the register wrote.
            PreparaDetalhe(ValorEntidade("ID_ENTIDADE").toInt(), false);
        } else if (p->Codigo == 5 || p->Codigo == 6) {
            // The livestock registers write their rows and links inside this transaction.
            AbreRegistroPecuario(p->Codigo);
            PreparaDetalhe(ValorEntidade("ID_ENTIDADE").toInt(), false);
        } else if (p->Codigo == 7 && cbTerceiro->Checked() && PapelEmAtividade(qryTerceiro)) {
            MessageDlg(QStringLiteral("A Entidade %1 já está cadastrada como \"Terceiro\"!")
                           .arg(ValorEntidade("CODIGO_ENTIDADE").toString()),
                       mtInformation, {mbOK}, 0);
        } else if (p->Codigo == 10 && cbFuncionario->Checked() &&
                   PapelEmAtividade(qryFuncionario)) {
            MessageDlg(QString::fromUtf8("A Entidade %1 já está cadastrada como \"Funcionário\"!")
                           .arg(ValorEntidade("CODIGO_ENTIDADE").toString()),
                       mtInformation, {mbOK}, 0);
        } else if (p->Codigo == 3) {
            // The supplier register writes its row and link inside this window's transaction,
            // committed below.
            Application->CreateForm(F_Entidade2_Fornecedor);
            std::unique_ptr<TF_Entidade2_Fornecedor> registro(F_Entidade2_Fornecedor);
            registro->ShowModal();
            // The register is freed before the reload, so it no longer holds on to this window's
            // data while the sets are closed and opened.
            registro.reset();
            PreparaDetalhe(ValorEntidade("ID_ENTIDADE").toInt(), false);
        } else if (p->Codigo == 9) {
            // The member's register writes inside this window's transaction, committed below.
            Application->CreateForm(F_Entidade2_Cooperado);
            std::unique_ptr<TF_Entidade2_Cooperado> registro(F_Entidade2_Cooperado);
            registro->ShowModal();
            registro.reset();
            PreparaDetalhe(ValorEntidade("ID_ENTIDADE").toInt(), false);
        } else {
            RegistroIndisponivel(*p);
        }
    }
    // Asked again after the registers, since the reload may have ticked a box. Without a role the
    // work stays uncommitted, so a partner without a role is not made final from here.
    bool algum = false;
    for (const TPapel &papel : PapeisDetalhe)
        algum = algum || (this->*papel.Caixa)->Checked();
    if (algum)
        Confirma();
}

// Each form is owned by a local pointer, so it is gone on return and the caller can reload the
// partner's roles.
void TF_Entidade2_Detalhe::AbreRegistroPecuario(int codigo)
{
    if (codigo == 5) {
        Application->CreateForm(F_Entidade2_Pecuarista);
        std::unique_ptr<TF_Entidade2_Pecuarista> registro(F_Entidade2_Pecuarista);
        registro->ShowModal();
    } else {
        Application->CreateForm(F_Entidade2_AssessorPecuario);
        std::unique_ptr<TF_Entidade2_AssessorPecuario> registro(F_Entidade2_AssessorPecuario);
        registro->ShowModal();
    }
}

// A livestock farmer whose document changes: its register, made without showing it, takes the
// new document when it held the old one, and saves.
void TF_Entidade2_Detalhe::AtualizaDocumentoPecuarista()
{
    TField *doc = qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"));
    // Nothing to do for a new partner or an unchanged document. The stored value is compared as
    // text with the one being posted.
    if (!cbPecuarista->Checked() || qryEntidade->State() != dsEdit ||
        doc->OldValue().toString() == doc->AsString())
        return;
    Application->CreateForm(F_Entidade2_Pecuarista);
    std::unique_ptr<TF_Entidade2_Pecuarista> registro(F_Entidade2_Pecuarista);
    TField *doPecuarista = registro->Q_Pecuarista->FieldByName(QStringLiteral("CPF_CNPJ"));
    // A document that was already different there is the register's own and is not overwritten.
    if (doPecuarista->AsString() != doc->OldValue().toString())
        return;
    doPecuarista->SetAsString(doc->AsString());
    // The register saves through its own button, so its checks apply as if the user had pressed
    // it.
    registro->B_Grava->Click();
}

void TF_Entidade2_Detalhe::RegistroIndisponivel(const TPapel &papel)
{
    // Each role has a register of its own, built with its subsystem.
    MessageDlg(QStringLiteral("O cadastro de %1 ainda não está disponível nesta versão.")
                   .arg(QString::fromUtf8(papel.Nome)),
               mtInformation, {mbOK}, 0);
    // Reloading puts boxes and buttons back to the stored state, as after a register that was
    // opened.
    PreparaDetalhe(ValorEntidade("ID_ENTIDADE").toInt(), false);
}

bool TF_Entidade2_Detalhe::PapelEmAtividade(TQuery *papel) const
{
    // A closed set or one without rows is not an activity. Only the roles whose query has SITUACAO
    // may be passed in.
    return papel->Active() && !papel->IsEmpty() &&
           papel->FieldByName(QStringLiteral("SITUACAO"))->AsString() != u"D";
}

void TF_Entidade2_Detalhe::bbDelTipoEntidadeClick(TObject *)
{
    const TPapel *p = PapelSelecionado();
    if (!p)
        return;
    TDatabase *banco = qryEntidade->Database();
    // The removal takes several statements, which must succeed or be undone together, so they need
    // a transaction even when none is open.
    if (!banco->InTransaction())
        banco->StartTransaction();
    if (Application->MessageBox(QString::fromUtf8(p->Pergunta), QStringLiteral("Mensagem"),
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Read once and kept, because the reload at the end closes the set it comes from.
    const QVariant id = ValorEntidade("ID_ENTIDADE");
    // One statement for each role code of PapeisDetalhe. The two that work on the shared employee
    // table carry their own TIPO and leave dismissed rows, so the history stays. A role added to
    // the table needs an entry here, as a missing one gives an empty statement.
    const QHash<int, QString> exclusoes{
        {6, QStringLiteral("DELETE FROM ORLEX_PEC.ASSESSOR_PECUARIO WHERE ID_ENTIDADE = :ID")},
        {1, QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE WHERE ID_ENTIDADE = :ID")},
        {3, QStringLiteral("DELETE FROM ORLEX_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ID")},
        {7,
         QStringLiteral(
             "DELETE FROM ORLEX_RH.FUNCIONARIO WHERE ID_ENTIDADE = :ID AND NVL(TIPO, 'PR') = 'PR'"
             " AND DATA_DEMISSAO IS NULL")},
        {5, QStringLiteral("DELETE FROM ORLEX_PEC.PECUARISTA WHERE ID_ENTIDADE = :ID")},
        {2, QStringLiteral("DELETE FROM ORLEX_FIN.REPRESENTANTE WHERE ID_ENTIDADE = :ID")},
        {4, QStringLiteral("DELETE FROM ORLEX_VEN.TRANSPORTADORA WHERE ID_ENTIDADE = :ID")},
        {9, QStringLiteral("DELETE FROM ORLEX_COOP.COOPERADO WHERE ID_ENTIDADE = :ID")},
        {10,
         QStringLiteral("DELETE FROM ORLEX_RH.FUNCIONARIO WHERE ID_ENTIDADE = :ID AND TIPO = 'TR'"
                        " AND DATA_DEMISSAO IS NULL")},
    };
    ExecutaComando(exclusoes.value(p->Codigo), {{QStringLiteral("ID"), id}});
    // The special regime belongs to this role, so its mark on the partner and its panel go with
    // it.
    if (p->Codigo == 5) {
        PnlRegimeEspecial->SetVisible(false);
        ExecutaComando(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET REGIME_ESPECIAL = 0"
                                      " WHERE ID_ENTIDADE = :ID"),
                       {{QStringLiteral("ID"), id}});
    }
    // The link goes after the register's row. Both are needed, since some role queries read the
    // register and others the link.
    qryDelRelacEntidade->ParamByName(QStringLiteral("OLD_ID_ENTIDADE"))->SetValue(id);
    qryDelRelacEntidade->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))
        ->SetAsFloat(Q_Parametro_Setup->FieldByName(QLatin1String(p->Coluna))->AsFloat());
    qryDelRelacEntidade->ExecSQL();
    // The boxes are ticked anew from what is left. Nothing is committed here: the removal becomes
    // final with the window's next Confirma.
    PreparaDetalhe(id.toInt(), false);
}

bool TF_Entidade2_Detalhe::Verifica_Permissao_Manutencao_Agente()
{
    // Not found and not allowed are the same here: a missing row gives 0, like a right that is
    // off, and the user is told so.
    if (ValorDaConsulta(
            QStringLiteral("SELECT /*PRG#4370*/ PERMITE_INCLUIR_AGENTE"
                           " FROM ORLEX_RH.FUNCIONARIO WHERE TRIM(USERNAME) = TRIM(USER)"))
            .toInt() == 0) {
        Application->MessageBox(
            QStringLiteral("Usuário sem Permissão para efetuar manutenção dos Agentes de Vendas! "
                           "Verificar com o Administrador do Sistema as permissões no cadastro de "
                           "Funcionário!"),
            QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

// ---- Tax authority, activation and credit ----------------------------------------------

void TF_Entidade2_Detalhe::ConsultarDadosSefaz(const QString &CNPJ, const QString &UF,
                                               double codigoEmpresa, double codigoCliente,
                                               TTipoConsulta tipo)
{
    if (!F_SEFAZ)
        return;
    auto f = [this](const char *c) { return qryEntidade->FieldByName(QLatin1String(c)); };
    // A reference to the live answer, not a copy: it is bound before the query and read after it,
    // so it shows the new data.
    const TXMLCadastro &x = F_SEFAZ->XMLCadastro;
    // The regime must contain "SIMPLES" in whatever case, and the registration must not have the
    // status "0"; both together give 1.
    auto simples = [&] {
        return x.RegimeApuracao.toUpper().contains(QStringLiteral("SIMPLES")) &&
                       x.SituacaoCadastro != u"0"
                   ? 1
                   : 0;
    };
    switch (tipo) {
    case Cadastro: {
        const int r = F_SEFAZ->ConsultaNovoCNPJ(codigoEmpresa, CNPJ);
        // Answers 0, 1 and 3 carry data; 3 adds that the postal code is not usable. The data are
        // filled in each case, and for 3 the user is sent to the code to correct it.
        if (r == 0 || r == 1 || r == 3) {
            const std::pair<const char *, QString> campos[] = {
                {"NOME", x.Nome},         {"FANTASIA", x.Fantasia}, {"RG_INSCRICAO", x.IE},
                {"ENDERECO", x.Endereco}, {"NUMERO", x.Numero},     {"BAIRRO", x.Bairro},
                {"CIDADE", x.Cidade},     {"CEP", x.CEP},           {"UF", x.UF},
                {"CODIGO_CNAE", x.CNAE}};
            for (const auto &[c, v] : campos)
                f(c)->SetAsString(v);
            f("SIMPLES_NACIONAL")->SetAsInteger(simples());
            // The data now belong to this document, so the document and the legal form are closed
            // against changes.
            dbeCPF_CNPJ->SetReadOnly(true);
            dbrgFormaJuridica->SetEnabled(false);
            if (r == 3) {
                MessageDlg(QStringLiteral("A consulta de dados no WebService retornou um CEP "
                                          "inválido! Será necessário "
                                          "corrigir essa informação."),
                           mtWarning, {mbOK}, 0);
                if (dbeCEP->Enabled() && dbeCEP->CanFocus())
                    dbeCEP->SetFocus();
            }
        } else {
            // Without an answer the user types the data by hand, so what an earlier query closed
            // is opened again.
            dbeCPF_CNPJ->SetReadOnly(false);
            dbeCPF_CNPJ->SetEnabled(true);
            dbrgFormaJuridica->SetEnabled(true);
        }
        break;
    }
    case Consulta: {
        // An answer already held for the same number is used as it is and counts as 0; otherwise
        // the service is asked.
        const int r =
            F_SEFAZ->XMLCadastro.CNPJ != CNPJ ? F_SEFAZ->ConsultaCNPJ(codigoEmpresa, CNPJ, UF) : 0;
        const QString xml = x.XML;
        if (r == 0 || r == 1) {
            const QVariant cliente = double(codigoCliente);
            // The query is kept in the customer's record together with the answer's XML. The file
            // name is the document followed by the day of the server.
            ExecutaComando(
                QStringLiteral(
                    "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
                    "CODIGO_CLIENTE, DATA,"
                    " TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO, "
                    "NOME_ARQUIVO, "
                    "ARQUIVO)"
                    " VALUES (ORLEX_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CLIENTE, SYSDATE, 'Z', 0,"
                    " 'Consulta Automática Sefaz', SYSDATE, USER, :NOME, :ARQUIVO)"),
                {{QStringLiteral("CLIENTE"), cliente},
                 {QStringLiteral("NOME"),
                  CNPJ + FormatDateTime(QStringLiteral("ddmmyyyy"), PegaDataServidor()) +
                      QStringLiteral(".xml")},
                 {QStringLiteral("ARQUIVO"), xml}});
            // A status other than "1" also enters a block in the customer's history.
            if (x.SituacaoCadastro != u"1") {
                ExecutaComando(
                    QStringLiteral(
                        "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, "
                        "DATA, MOTIVO, TIPO,"
                        " CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO) VALUES "
                        "(ORLEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL,"
                        " SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CLIENTE, USER, 7)"),
                    {{QStringLiteral("CLIENTE"), cliente}});
            }
            // Forgetting the number makes the next query ask the service again instead of using
            // this answer. The XML was copied before.
            F_SEFAZ->XMLCadastro.CNPJ.clear();
        }
        break;
    }
    case Pesquisa:
        break;
    case ConsultaParcial: {
        const int r = F_SEFAZ->ConsultaCNPJ(codigoEmpresa, CNPJ, UF);
        if (r != 0 && r != 1)
            break;
        // The activity code and the simplified regime are taken without asking. The other data may
        // replace what the user typed, so they wait for a yes.
        f("CODIGO_CNAE")->SetAsString(x.CNAE);
        f("SIMPLES_NACIONAL")->SetAsInteger(simples());
        // Label, field and value in one table: the first loop builds the question and the second
        // writes, so the user confirms just what is written. Empty values are neither shown nor
        // written and leave the field as it is.
        const std::tuple<const char *, const char *, QString> campos[] = {
            {"Nome: ", "NOME", x.Nome},       {"Fantasia: ", "FANTASIA", x.Fantasia},
            {"I.E.: ", "RG_INSCRICAO", x.IE}, {"Endereço: ", "ENDERECO", x.Endereco},
            {"Número: ", "NUMERO", x.Numero}, {"Bairro: ", "BAIRRO", x.Bairro},
            {"Cidade: ", "CIDADE", x.Cidade}, {"UF: ", "UF", x.UF},
            {"CEP: ", "CEP", x.CEP}};
        QString texto;
        for (const auto &[rotulo, campo, valor] : campos)
            if (!valor.isEmpty())
                texto += u'\n' + QString::fromUtf8(rotulo) + valor;
        if (!texto.isEmpty() && MessageDlg(QStringLiteral("Atualizar Dados?") + texto,
                                           mtConfirmation, {mbYes, mbNo}, 0) == mrYes)
            for (const auto &[rotulo, campo, valor] : campos)
                if (!valor.isEmpty())
                    f(campo)->SetAsString(valor);
        break;
    }
    }
}

void TF_Entidade2_Detalhe::SpeedButton1Click(TObject *)
{
    // The post runs the checks before the service is asked, then the record goes back to edit,
    // because the answer is written into its fields.
    if (EmEdicao())
        qryEntidade->Post();
    qryEntidade->Edit();
    PnlSefaz->SetLeft(0);
    PnlSefaz->SetTop(276);
    PnlSefaz->SetVisible(true);
    PnlSefaz->Widget()->raise();
    // The waiting panel is taken away however the query ends, by an exception too. Without an
    // activity code the user is told to type the data.
    TScopeExit fim([this] {
        PnlSefaz->SetVisible(false);
        PnlSefaz->Widget()->lower();
        if (dbeCNAE->Text().isEmpty())
            MessageDlg(
                QStringLiteral("A consulta não retonou os dados, favor inserir manualmente!"),
                mtInformation, {mbOK}, 0);
    });
    ConsultarDadosSefaz(qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString(),
                        qryEntidade->FieldByName(QStringLiteral("UF"))->AsString(), 1, 0,
                        ConsultaParcial);
}

// An inactive entity's controls are read-only and disabled (HabilitaControles), but for the
// exit, history and activation buttons. An active one's are left as the window set them: each
// gets back, after an inactivation, the state it had before, so that what the window keeps
// disabled on purpose stays so (the role check boxes, which only the program ticks; the legal
// form of a partner being changed; "&Detalhe" and "&Excluir" without a role; the search
// buttons the legal form's layout disables), where enabling every control would let a user
// tick a role the partner does not hold.
void TF_Entidade2_Detalhe::AplicaAtivacao()
{
    const bool ativa = ValorEntidade("ATIVA").isNull() || ValorEntidade("ATIVA").toInt() != 0;
    B_Bloquear->SetCaption(ativa ? QStringLiteral("&Inativar") : QStringLiteral("&Ativar"));
    PnlEntidadeBloqueada->SetVisible(!ativa);
    if (!ativa) {
        // The states are recorded only while the list is empty. A second call for an inactive
        // partner would otherwise record the disabled state as the one to return to.
        if (FAntesDeInativar.empty())
            for (int i = 0; i < ComponentCount(); ++i)
                if (auto *c = dynamic_cast<TControl *>(Components(i))) {
                    auto *edit = dynamic_cast<TCustomEdit *>(c);
                    // For a control that is no edit, the read-only part is simply false and is not
                    // used when it is given back.
                    FAntesDeInativar.push_back({c, c->Enabled(), edit && edit->ReadOnly()});
                }
        // Comes after the recording, since it overwrites what was just read.
        HabilitaControles(this, false);
        for (TControl *c : {static_cast<TControl *>(B_Sair), static_cast<TControl *>(B_Historico),
                            static_cast<TControl *>(B_Bloquear)})
            c->SetEnabled(true);
    } else {
        for (const TEstadoControle &e : FAntesDeInativar) {
            e.Controle->SetEnabled(e.Habilitado);
            if (auto *edit = dynamic_cast<TCustomEdit *>(e.Controle))
                edit->SetReadOnly(e.SomenteLeitura);
        }
        // An empty list is the sign that nothing is waiting to be given back, so the next
        // inactivation records afresh.
        FAntesDeInativar.clear();
    }
    // Set at the end so that they follow the activation in both directions, whatever state was
    // recorded for them.
    GridEmail->SetEnabled(ativa);
    cc->SetEnabled(ativa);
}

void TF_Entidade2_Detalhe::B_BloquearClick(TObject *)
{
    // Changing the activation asks for a login of its own, and the one who confirms may be another
    // user than the one working.
    Application->CreateForm(F_Login_Confirmacao);
    std::unique_ptr<TF_Login_Confirmacao> login(F_Login_Confirmacao);
    login->Senha->SetText(QString());
    login->ShowModal();
    // Only the global is emptied; the local pointer keeps the dialog alive, because the name typed
    // in it is read below.
    F_Login_Confirmacao = nullptr;
    if (!login->conectou)
        return;
    // The rights of the user who confirmed, as the login dialog took the name.
    const std::unique_ptr<TQuery> direitos = AbreConsulta(
        QStringLiteral("SELECT /*PRG#4370*/ permite_bloquear_entidade, permite_desbloquear_entidade"
                       " FROM ORLEX_RH.FUNCIONARIO WHERE UPPER(username) = :USUARIO"),
        {{QStringLiteral("USUARIO"), login->Usuario->Text().trimmed().toUpper()}});
    // A user without a row has neither right.
    auto direito = [&](const char *coluna) {
        return !direitos->IsEmpty() &&
               direitos->FieldByName(QLatin1String(coluna))->AsInteger() == 1;
    };
    // The button's caption tells the direction. AplicaAtivacao sets it, so both texts must stay
    // the same in the two places.
    const bool ativar = B_Bloquear->Caption() == u"&Ativar";
    if (ativar ? !direito("permite_desbloquear_entidade") : !direito("permite_bloquear_entidade")) {
        MessageDlg(
            ativar
                ? QStringLiteral("Atenção! Usuário sem permissão para Ativar Entidade! Verifique! ")
                : QStringLiteral(
                      "Atenção! Usuário sem permissão para Inativar Entidade! Verifique! "),
            mtError, {mbOK}, 0);
        Abort();
    }
    Q_BloqueioDesbloqueio->ParamByName(QStringLiteral("ATIVA"))->SetAsInteger(ativar ? 1 : 0);
    Q_BloqueioDesbloqueio->ParamByName(QStringLiteral("ID_ENTIDADE"))
        ->SetValue(ValorEntidade("ID_ENTIDADE"));
    // Written at once inside the window's transaction, with date and user. The field is then set
    // as well, so that the partner's next save does not write the former value back.
    Q_BloqueioDesbloqueio->ExecSQL();
    if (!EmEdicao())
        qryEntidade->Edit();
    qryEntidade->FieldByName(QStringLiteral("ATIVA"))->SetAsInteger(ativar ? 1 : 0);
    // Controls first and roles after: the role buttons depend on the new value and must not be
    // overwritten by the states given back.
    AplicaAtivacao();
    HabilitaPapeis();
    MessageDlg(ativar ? QStringLiteral("Entidade Ativada com Sucesso!")
                      : QStringLiteral("Entidade Inativada com Sucesso!"),
               mtInformation, {mbOK}, 0);
}

void TF_Entidade2_Detalhe::DetalhesAnaliseCredito()
{
    // The credit analysis only looks at the partner, so the tabs and the buttons that change
    // something are closed, in the menu as well as on the window. The exit button is not touched.
    for (TTabSheet *t : {TabSheet1, TabSheet2, TabSheet3})
        t->SetEnabled(false);
    for (TMenuItem *m : {Novo1, Grava1})
        m->SetEnabled(false);
    for (TSpeedButton *b : {B_Novo, B_Grava, B_Historico, B_Bloquear})
        b->SetEnabled(false);
}

void TF_Entidade2_Detalhe::InsereLimiteCredito(TQuery *AQuery)
{
    // Enters the first request for a customer's limit, with the adjusted limit of the given row as
    // the value asked for and the situation "P". The row must be open and hold both CODIGO_CLIENTE
    // and LIMITE_CREDITO_AJUSTADO. The commit is left to the caller.
    ExecutaComando(
        QStringLiteral("INSERT INTO ORLEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, "
                       "CODIGO_CLIENTE, DATA, USUARIO,"
                       " VALOR_SOLICITADO, SITUACAO, MOTIVO) VALUES "
                       "(ORLEX_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, :CLIENTE,"
                       " TRUNC(SYSDATE), USER, :VALOR, 'P', 'LIMITE DE CRÉDITO INICIAL')"),
        {{QStringLiteral("CLIENTE"),
          AQuery->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()},
         {QStringLiteral("VALOR"),
          AQuery->FieldByName(QStringLiteral("LIMITE_CREDITO_AJUSTADO"))->Value()}});
}
