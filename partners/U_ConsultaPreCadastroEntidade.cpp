/*
 * Shows the pending pre-registrations and lets the user search them, turn one into a partner or
 * cancel it with a reason. The constructor builds the select and the update from one list of
 * columns, and FormShow keeps the select's text in sqlAntiga. B_LocalizaClick builds each search
 * from that text, so it needs FormShow to have run. Both actions end by calling B_LocalizaClick,
 * which reads the queue again with the search still on the screen. The reason window checks its
 * own text and reports back only through its modal result.
 */
#include "partners/U_ConsultaPreCadastroEntidade.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "partners/U_Entidade2.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "platform/ui/Dialogs.h"

#include <memory>

ORLEX_HANDLERS(TF_ConsultaPreCadastroEntidade, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_LocalizaClick), ORLEX_HANDLER(B_EfetivarClick),
               ORLEX_HANDLER(B_CancelarClick))
ORLEX_HANDLERS(TF_PreCadastroEntidadeMotivoCancelamento, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_ConfirmarClick), ORLEX_HANDLER(mmMotivoCancelamentoKeyPress))

namespace {

// Each name is both read and, apart from the key, written back, so a column added here must exist
// in ENTIDADE_PRE_CADASTRO and be updatable.
const char *const ColunasPreCadastro[] = {
    "ID_ENTIDADE_PRE_CADASTRO",
    "ID_ENTIDADE",
    "RAZAO_SOCIAL",
    "FANTASIA",
    "ENDERECO",
    "ENDERECO_NUMERO",
    "ENDERECO_COMPLEMENTO",
    "ENDERECO_BAIRRO",
    "CIDADE",
    "CEP",
    "UF",
    "ID_PAIS",
    "E_MAIL",
    "CAIXA_POSTAL",
    "FONE",
    "FAX",
    "CELULAR",
    "CONTATO",
    "TIPO_ENTIDADE",
    "CPF_CNPJ",
    "RG_INSCRICAO",
    "INSCRICAO_MUNICIPAL",
    "DATA_EFETIVACAO",
    "DATA_CADASTRO",
    "DATA_NASCIMENTO",
    "DATA_CANCELAMENTO",
    "SITUACAO",
    "MOTIVO_CANCELAMENTO",
    "SUGESTAO_LIMITE_CREDITO",
    "SEQUENCIAL_REGIAO_VENDA",
    "SEQUENCIAL_TABELA_PRECO",
    "USUARIO_CRIACAO",
    "OBSERVACAO",
    "CODIGO_REPRESENTANTE",
    "USUARIO_CRIACAO_EFETIVA",
};

} // namespace

TF_ConsultaPreCadastroEntidade::TF_ConsultaPreCadastroEntidade(TComponent *owner)
    : TF_Single_Form5(owner)
{
    QStringList colunas, atribuicoes;
    // RAZAO_SOCIAL gives P.RAZAO_SOCIAL for the select and RAZAO_SOCIAL = :RAZAO_SOCIAL for the
    // update. The key is left out of the assignments and used only to find the row.
    for (const char *c : ColunasPreCadastro) {
        colunas.append(QStringLiteral("P.") + QLatin1String(c));
        if (qstrcmp(c, "ID_ENTIDADE_PRE_CADASTRO") != 0)
            atribuicoes.append(QStringLiteral("%1 = :%1").arg(QLatin1String(c)));
    }
    MainTable = new TQuery(this);
    MainTable->SetName(QStringLiteral("MainTable"));
    MainTable->SetDatabaseName(QStringLiteral("Data_Base"));
    // With cached updates a Post stays in memory until ApplyUpdates sends it.
    MainTable->SetCachedUpdates(true);
    // The inner join on USER means a user without an employee row sees nothing. With
    // PERMITE_EFETIVAR_PRE_CAD_ENTID at 1 the user sees the whole pending queue, otherwise only
    // the rows that user created; a null flag counts as 0. Code 12 and name NORTE give 12-NORTE,
    // while a row without a representative gives a lone hyphen, which DECODE turns into an empty
    // text. The statement ends at TMP with no outer WHERE, so that a search can append its own.
    MainTable->SQL()->SetText(
        QStringLiteral("SELECT TMP.*,\n"
                       "       DECODE(TMP.DADOS_REPRESENTANTE, '-', '', TMP.DADOS_REPRESENTANTE)"
                       " DESCRICAO_REPRESENTANTE\n"
                       "  FROM (SELECT ") +
        colunas.join(QStringLiteral(", ")) +
        QStringLiteral(
            ",\n"
            "               PA.CODIGO_PAIS, PA.DESCRICAO DESCRICAO_PAIS,\n"
            "               R.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE, R.NOME_FANTASIA"
            " NOME_FANTASIA_AGENTE,\n"
            "               RV.NOME DESCRICAO_REGIAO_VENDA, TP.NUMERO_TABELA,"
            " TP.DESCRICAO DESCRICAO_TABELA_PRECO,\n"
            "               SUBSTR(DECODE(P.TIPO_ENTIDADE, 'J',"
            " ORLEX.FORMATA_CNPJ(P.CPF_CNPJ), 'F', ORLEX.FORMATA_CPF(P.CPF_CNPJ),"
            " P.CPF_CNPJ), 1, 20) CPF_CNPJ_FORMATADO,\n"
            "               P.CODIGO_REPRESENTANTE || '-' || R.NOME_FANTASIA"
            " DADOS_REPRESENTANTE\n"
            "          FROM ORLEX_VEN.ENTIDADE_PRE_CADASTRO P\n"
            "          JOIN ORLEX_RH.FUNCIONARIO F ON F.USERNAME = USER\n"
            "          LEFT JOIN ORLEX_FIS.PAIS PA ON PA.ID_PAIS = P.ID_PAIS\n"
            "          LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE ="
            " P.CODIGO_REPRESENTANTE\n"
            "          LEFT JOIN ORLEX_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA ="
            " P.SEQUENCIAL_REGIAO_VENDA\n"
            "          LEFT JOIN ORLEX_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO ="
            " P.SEQUENCIAL_TABELA_PRECO\n"
            "         WHERE P.SITUACAO = 'P'\n"
            "           AND (NVL(F.PERMITE_EFETIVAR_PRE_CAD_ENTID, 0) = 1"
            " OR P.USUARIO_CRIACAO = F.USERNAME)) TMP"));
    UPD_MainTable = new TUpdateSQL(this);
    UPD_MainTable->SetName(QStringLiteral("UPD_MainTable"));
    // Only an update statement is set: this window changes rows of the queue but neither inserts
    // nor deletes them.
    UPD_MainTable->ModifySQL()->SetText(
        QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE_PRE_CADASTRO SET ") +
        atribuicoes.join(QStringLiteral(", ")) +
        QStringLiteral("\n WHERE ID_ENTIDADE_PRE_CADASTRO ="
                       " :OLD_ID_ENTIDADE_PRE_CADASTRO"));
    MainTable->SetUpdateObject(UPD_MainTable);
    DS_MainTable = new TDataSource(this);
    DS_MainTable->SetName(QStringLiteral("DS_MainTable"));
    DS_MainTable->SetDataSet(MainTable);
}

void TF_ConsultaPreCadastroEntidade::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
}

void TF_ConsultaPreCadastroEntidade::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Emptied first, so that showing the window again does not list the columns twice. Only
    // visible columns are offered, and the second one is preselected.
    cmbCampo->ClearItems();
    for (int i = 0; i < cxGrid1->ColumnCount(); ++i)
        if (cxGrid1->Columns(i)->Visible())
            cmbCampo->AddItem(cxGrid1->Columns(i)->Title());
    cmbCampo->SetItemIndex(1);
    cmbOperador->SetItemIndex(0);
    sqlAntiga = MainTable->SQL()->Text();
}

void TF_ConsultaPreCadastroEntidade::B_LocalizaClick(TObject *)
{
    QString campo;
    // Turns the chosen title back into its field name. The first column with that title wins, so
    // titles should be unique; without a match campo stays empty and the search runs without a
    // condition.
    for (int i = 0; i < cxGrid1->ColumnCount(); ++i)
        if (cxGrid1->Columns(i)->Title() == cmbCampo->Text()) {
            campo = cxGrid1->Columns(i)->FieldName();
            break;
        }
    // The agent's text is the inner select's, which the outer condition can name.
    if (campo == u"DESCRICAO_REPRESENTANTE")
        campo = QStringLiteral("TMP.DADOS_REPRESENTANTE");
    MainTable->Close();
    QString texto = sqlAntiga.trimmed();
    QString valor;
    // Blank text, spaces included, means no condition: the whole queue is listed.
    const bool pesquisa = !edtConteudo->Text().trimmed().isEmpty() && !campo.isEmpty();
    // Both the column and the typed text are put in upper case, so silva also finds Silva.
    // PredicadoPesquisa returns the condition's text and leaves in valor what has to be bound to
    // it below.
    if (pesquisa)
        texto += QStringLiteral(" WHERE UPPER (") + campo + QStringLiteral(") ") +
                 orlex::frame::PredicadoPesquisa(cmbOperador->Text(), edtConteudo->Text().toUpper(),
                                                 valor);
    texto += QStringLiteral(" ORDER BY TMP.ID_ENTIDADE_PRE_CADASTRO ");
    MainTable->SQL()->SetText(texto);
    // The parameter is in the text only when a condition was added, so it is bound only then.
    if (pesquisa)
        MainTable->ParamByName(orlex::frame::ParametroPesquisa)->SetAsString(valor);
    MainTable->Open();
}

// The procedure makes the partner; the partner's window opens on it. Nothing is committed
// before the whole action ends: a failure anywhere rolls the procedure's work back too.
void TF_ConsultaPreCadastroEntidade::B_EfetivarClick(TObject *Sender)
{
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    // A transaction is started here only when none is open. Inside someone else's transaction,
    // commit and rollback are left to its owner.
    const bool propria = banco && !banco->InTransaction();
    try {
        if (propria)
            banco->StartTransaction();
        const double id =
            MainTable->Active() && !MainTable->IsEmpty()
                ? MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PRE_CADASTRO"))->AsFloat()
                : 0;
        auto bloco = orlex::frame::NovaConsulta({QStringLiteral(
            "BEGIN\n"
            "  ORLEX_VEN.PKG_ENTIDADE.efetivar_pre_cadastro_cliente(:ID_ENTIDADE_PRE_CADASTRO);\n"
            "END;")});
        TParam *p = bloco->ParamByName(QStringLiteral("ID_ENTIDADE_PRE_CADASTRO"));
        p->SetDataType(ftFloat);
        p->SetAsFloat(id);
        bloco->ExecSQL();
        // The procedure gives nothing back, so the new partner's id is read from the
        // pre-registration's row once the procedure has run.
        const QVariant entidade = PegaValorCampo(
            QStringLiteral("ORLEX_VEN.ENTIDADE_PRE_CADASTRO"), QStringLiteral("ID_ENTIDADE"),
            QStringLiteral("ID_ENTIDADE_PRE_CADASTRO"), QString(), id);
        F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(this);
        // Owns the window, so that an error in PreparaDetalhe or ShowModal frees it before the
        // catch block runs.
        std::unique_ptr<TF_Entidade2_Detalhe> detalhe(F_Entidade2_Detalhe);
        detalhe->PreparaDetalhe(entidade.toInt(), false);
        detalhe->situacao = QStringLiteral("A");
        detalhe->ShowModal();
        // The window goes before the commit, so whatever its destruction does still falls inside
        // the transaction.
        detalhe.reset();
        // Checked again because the work done since the start may already have ended the
        // transaction.
        if (propria && banco->InTransaction())
            banco->Commit();
    } catch (const std::exception &e) {
        // When StartTransaction itself fails there is nothing to roll back, hence the second test.
        if (propria && banco->InTransaction())
            banco->Rollback();
        MessageDlg(QStringLiteral("Falha ao efetivar Pré Cadastro de Cliente.\r") +
                       QString::fromUtf8(e.what()),
                   mtError, {mbOK}, 0);
    }
    // Runs after success and after failure alike, so the grid shows what the database now holds.
    B_LocalizaClick(Sender);
}

void TF_ConsultaPreCadastroEntidade::B_CancelarClick(TObject *Sender)
{
    std::unique_ptr<TF_PreCadastroEntidadeMotivoCancelamento> motivo(
        TF_PreCadastroEntidadeMotivoCancelamento::Create(this));
    // A closed or empty list gives an empty text, which is not P and so takes the refusal below.
    const QString situacao = MainTable->Active() && !MainTable->IsEmpty()
                                 ? MainTable->FieldByName(QStringLiteral("SITUACAO"))->AsString()
                                 : QString();
    if (situacao != u"P") {
        MessageDlg(
            QStringLiteral("ATENÇÃO! Somente poderá ser cancelado um Pré Cadastro que esteja "
                           "com a situação Pendente. Por favor verifique."),
            mtError, {mbOK}, 0);
        motivo.reset();
        B_LocalizaClick(Sender);
        return;
    }
    // The row goes into editing before the reason is asked for; the else branch below must
    // therefore cancel the edit.
    if (MainTable->State() != dsEdit)
        MainTable->Edit();
    if (motivo->ShowModal() == mrOk) {
        MainTable->FieldByName(QStringLiteral("MOTIVO_CANCELAMENTO"))
            ->SetAsString(motivo->mmMotivoCancelamento->Text());
        MainTable->FieldByName(QStringLiteral("DATA_CANCELAMENTO"))
            ->SetAsDateTime(PegaDataServidor());
        MainTable->FieldByName(QStringLiteral("SITUACAO"))->SetAsString(QStringLiteral("C"));
        // The order matters: Post puts the record in the cache, ApplyUpdates sends the UPDATE, and
        // CommitUpdates then clears the cache of changes already sent.
        MainTable->Post();
        MainTable->ApplyUpdates();
        MainTable->CommitUpdates();
    } else {
        MainTable->Cancel();
    }
    motivo.reset();
    B_LocalizaClick(Sender);
}

void TF_PreCadastroEntidadeMotivoCancelamento::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    mmMotivoCancelamento->SetText(QString());
}

void TF_PreCadastroEntidadeMotivoCancelamento::mmMotivoCancelamentoKeyPress(TObject *, QChar &Key)
{
    // Raises a to z as they are typed; 32 is the distance from a (97) to A (65). Accented letters
    // stay as typed.
    if (Key >= u'a' && Key <= u'z')
        Key = QChar(Key.unicode() - 32);
}

// Empty text is tested first so that it gets a message of its own. Only the check trims: three
// letters among ten spaces count as 3 and are refused, but a reason that passes is saved by
// B_CancelarClick with its outer spaces.
bool TF_PreCadastroEntidadeMotivoCancelamento::ValidaMotivoCancelamento()
{
    const QString texto = mmMotivoCancelamento->Text().trimmed();
    if (texto.isEmpty()) {
        MessageDlg(
            QStringLiteral(
                "ATENÇÃO! O Motivo de Cancelamento deve ser preenchido. Por favor verifique."),
            mtError, {mbOK}, 0);
        return false;
    }
    if (texto.size() < 10) {
        MessageDlg(
            QStringLiteral("ATENÇÃO! O Motivo de Cancelamento deve conter no mínimo 10 (dez) "
                           "caracteres. Por favor verifique."),
            mtError, {mbOK}, 0);
        return false;
    }
    return true;
}

// A refused reason returns without a modal result, so the window stays open for correction.
// Declining the question closes it with mrCancel, and B_CancelarClick then drops the edit.
void TF_PreCadastroEntidadeMotivoCancelamento::B_ConfirmarClick(TObject *)
{
    if (!ValidaMotivoCancelamento())
        return;
    if (MessageDlg(QStringLiteral("Deseja Confirmar o cancelamento do Pré Cadastro de Cliente?"),
                   mtConfirmation, {mbOK, mbCancel}, 0) == mrOk) {
        SetModalResult(mrOk);
    } else {
        mmMotivoCancelamento->SetText(QString());
        SetModalResult(mrCancel);
    }
}
