/*
 * Completes a delivery address from its postal code while the register's current row is edited in
 * place. The configuration and the entity's kind choose the source: the postal-code service, the
 * local tables, or plain typing for a foreign entity when the service is on. The search button
 * uses the same sources, and a code picked from the tables passes through the exit step of the
 * postal-code field. Field writes need the row in edit or insert state, so the searches switch it
 * before they write.
 */
#include "partners/U_Entidade2_Cliente_Local_Entrega.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_CEP.h"
#include "partners/U_Entidade2_Cliente.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

ORLEX_HANDLERS(TF_Entidade2_Cliente_Local_Entrega, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(dbeCEPExit), ORLEX_HANDLER(dbeCEPKeyDown),
               ORLEX_HANDLER(sbPesquisaCEPClick), ORLEX_HANDLER(DBEPaisExit),
               ORLEX_HANDLER(DBEPaisKeyDown), ORLEX_HANDLER(b_paisClick))

using namespace orlex::partners;

namespace cliente_local_entrega {

// A postal code as the mask leaves it ("_____-___" or "-" when nothing was typed) counts as
// empty.
QString Cep(TField *campo)
{
    // One digit is enough to count as typed: "_____-___" gives an empty text, while "12345-678"
    // and a partial "12___-___" come back as they stand, hyphen included.
    const QString cep = campo->AsString().trimmed();
    return cep.contains(QRegularExpression(QStringLiteral("[0-9]"))) ? cep : QString();
}

} // namespace cliente_local_entrega

void TF_Entidade2_Cliente_Local_Entrega::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    qryCEP = NovaQuery(this, "qryCEP",
                       QStringLiteral("SELECT CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO"
                                      "  FROM ORLEX_FIN.CEP WHERE CEP = :CEP"));
    // The inner join gives no row when the code is unregistered or has no matching city;
    // dbeCEPExit treats both cases as not found.
    qryCidade = NovaQuery(this, "qryCidade",
                          QStringLiteral("SELECT C.DESCRICAO, C.UF, C.ID_CIDADE"
                                         "  FROM ORLEX_FIN.CIDADE C"
                                         "  JOIN ORLEX_FIN.CEP P ON P.CODIGO_CIDADE = C.ID_CIDADE"
                                         " WHERE P.CEP = :CEP"));
}

void TF_Entidade2_Cliente_Local_Entrega::Grava()
{
    try {
        TF_DetailGrid2::Grava();
    } catch (const EDatabaseError &) {
        // Returning normally would let the caller go on as if the row had been saved. Exceptions
        // of other kinds pass through unchanged.
        Abort();
    }
}

void TF_Entidade2_Cliente_Local_Entrega::LigaFonte(TDataSource *fonte)
{
    // Walks the components this window owns and binds edits and texts only. A data control of
    // another class added to the window needs its own branch here.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent *c = Components(i);
        if (auto *e = dynamic_cast<TCustomDBEdit *>(c))
            e->SetDataSource(fonte);
        else if (auto *t = dynamic_cast<TDBText *>(c))
            t->SetDataSource(fonte);
    }
}

// MainTable must be set before this is called.
TField *TF_Entidade2_Cliente_Local_Entrega::Campo(const char *nome) const
{
    return MainTable->FieldByName(QLatin1String(nome));
}

bool TF_Entidade2_Cliente_Local_Entrega::Editando() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

void TF_Entidade2_Cliente_Local_Entrega::EditaSePreciso()
{
    // A row being inserted already counts as editing, so Edit is not called on it.
    if (!Editando())
        MainTable->Edit();
}

void TF_Entidade2_Cliente_Local_Entrega::HabilitaEndereco(TDBEdit *edit, bool habilita)
{
    edit->SetEnabled(habilita);
    edit->SetColor(habilita ? clWhite : clMenu);
}

void TF_Entidade2_Cliente_Local_Entrega::FormShow(TObject *Sender)
{
    FirstTabField = dbeCEP;
    TF_DetailGrid2::FormShow(Sender);
    TF_Entidade2_Cliente *cliente = F_Entidade2_Cliente;
    if (!cliente)
        return;
    // 1.
    const bool digitado =
        cliente->Estrangeiro() || cliente->Configuracao("UTILIZA_WEBSERVICE_CEP") == 0;
    // With the service on and an entity that is not foreign, street and district start locked;
    // PreencheDoServico opens whichever of them the service returns blank.
    HabilitaEndereco(dbeEndereco, digitado);
    HabilitaEndereco(dbeBairro, digitado);
    dbeCidade->SetEnabled(false);
    dbeUF->SetEnabled(false);
    // 2. The document by the entity's legal form.
    const QString forma = cliente->ValorEntidade("TIPO_ENTIDADE").toString();
    const bool brasil = cliente->Configuracao("CODIGO_PAIS_EMPRESA") == 55;
    TField *documento = Campo("CNPJ_COBRANCA");
    if (forma == u"J" || forma == u"F") {
        const bool juridica = forma == u"J";
        const QString nomenclatura = cliente->TextoConfiguracao(
            juridica ? "NOMENCLATURA_REGISTRO_EXTERIOR" : "EXTERIOR_NOMENCLATURA_FISICA");
        Label1->SetCaption(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
        // The company's country decides the mask. Code 55 uses the register's fixed masks; another
        // country takes both label and mask from the configuration, but only when a label is
        // configured. With an empty one, the CNPJ or CPF label stays and the mask is left
        // untouched.
        if (brasil) {
            documento->SetEditMask(juridica ? cliente->MASK_CNPJ : cliente->MASK_CPF);
        } else if (!nomenclatura.isEmpty()) {
            Label1->SetCaption(nomenclatura);
            documento->SetEditMask(cliente->TextoConfiguracao(
                juridica ? "EXTERIOR_MASCARA_PESSOA_JURID" : "EXTERIOR_MASCARA_PESSOA_FISICA"));
        }
    } else {
        // Any other party's document is typed as it stands, labelled as the register does.
        Label1->SetCaption(QString::fromUtf8("NºDocumento"));
        documento->SetEditMask(QString());
    }
}

// Copies the last successful service answer into the row, which must already be in edit or insert
// state. comCep is true when the code came from the service's own search and is false when the
// user typed it, since the row then holds it already.
void TF_Entidade2_Cliente_Local_Entrega::PreencheDoServico(bool comCep)
{
    const TDadosCEP &d = F_CEP->Dados;
    if (comCep)
        Campo("CEP")->SetAsString(d.CEP);
    Campo("ENDERECO")->SetAsString(d.Endereco);
    Campo("BAIRRO")->SetAsString(d.Bairro);
    Campo("CIDADE")->SetAsString(d.Municipio);
    Campo("UF")->SetAsString(d.UF);
    // A code that brings a city but no street leaves the street open for typing, while a street
    // that was returned is locked.
    HabilitaEndereco(dbeEndereco, d.Endereco.isEmpty());
    HabilitaEndereco(dbeBairro, d.Bairro.isEmpty());
    if (DBENUMERO->CanFocus())
        DBENUMERO->SetFocus();
}

// Takes one of three paths: a foreign entity with the service on gets open fields and no lookup,
// the service on otherwise fills the address, and without the service the local tables do. The
// table's street goes only into an empty field, so one already typed is kept.
void TF_Entidade2_Cliente_Local_Entrega::dbeCEPExit(TObject *)
{
    TF_Entidade2_Cliente *cliente = F_Entidade2_Cliente;
    if (!Editando() || !cliente)
        return;
    const bool servico = cliente->Configuracao("UTILIZA_WEBSERVICE_CEP") == 1;
    const bool estrangeira = cliente->ValorEntidade("TIPO_ENTIDADE").toString() == u"E";
    const QString cep = cliente_local_entrega::Cep(Campo("CEP"));
    if (servico && estrangeira) {
        // The service is not asked: the whole address is typed.
        HabilitaEndereco(dbeEndereco, true);
        HabilitaEndereco(dbeBairro, true);
        for (TDBEdit *e : {dbeCidade, dbeUF}) {
            e->SetEnabled(true);
            e->SetReadOnly(false);
        }
        return;
    }
    if (servico) {
        // Zero means found, -1 means not found, and any other result is reported as a
        // communication failure. After a failure the focus goes back to the code, and Abort stops
        // the action that caused the exit.
        const int r = F_CEP->Consulta(cep);
        if (r != 0) {
            if (r == -1)
                MessageDlg(QStringLiteral("CEP não encontrado!"), mtWarning, {mbOK}, 0);
            else
                MessageDlg(QStringLiteral("Falha na Comunicação!"), mtError, {mbOK}, 0);
            if (dbeCEP->CanFocus())
                dbeCEP->SetFocus();
            Abort();
        }
        PreencheDoServico(false);
        return;
    }
    // 1.
    HabilitaEndereco(dbeEndereco, true);
    HabilitaEndereco(dbeBairro, true);
    dbeCidade->SetEnabled(false);
    dbeUF->SetEnabled(false);
    // 2.
    if (!cep.isEmpty() && Campo("ENDERECO")->AsString().isEmpty())
        Campo("ENDERECO")
            ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.CEP"), QStringLiteral("LOGRADOURO"),
                                      QStringLiteral("CEP"), QString(), cep));
    // 3.
    qryCidade->Close();
    qryCidade->ParamByName(QStringLiteral("CEP"))->SetAsString(cep);
    qryCidade->Open();
    const bool achou = !qryCidade->IsEmpty();
    // The values are copied out before the query closes; when nothing was found, both stay null.
    const QVariant cidade =
        achou ? qryCidade->FieldByName(QStringLiteral("DESCRICAO"))->Value() : QVariant();
    const QVariant uf = achou ? qryCidade->FieldByName(QStringLiteral("UF"))->Value() : QVariant();
    qryCidade->Close();
    // A city that was found is written over the old one. When none was found, setting 1 clears
    // city and state with the nulls; otherwise an existing row takes the entity's own city and
    // state, and a new row keeps what it has.
    if (achou || cliente->Configuracao("APROVACAO_LIMITE_CREDITO") == 1) {
        Campo("CIDADE")->SetValue(cidade);
        Campo("UF")->SetValue(uf);
    } else if (MainTable->State() == dsEdit) {
        Campo("CIDADE")->SetValue(cliente->ValorEntidade("CIDADE"));
        Campo("UF")->SetValue(cliente->ValorEntidade("UF"));
    }
    // 4. A postal code registered with its city passes.
    if (!cep.isEmpty() && !achou)
        MessageDlg(QStringLiteral("CEP Inválido!!"), mtWarning, {mbOK}, 0);
}

void TF_Entidade2_Cliente_Local_Entrega::dbeCEPKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        sbPesquisaCEP->Click();
}

void TF_Entidade2_Cliente_Local_Entrega::sbPesquisaCEPClick(TObject *)
{
    TF_Entidade2_Cliente *cliente = F_Entidade2_Cliente;
    if (!cliente || !MainTable)
        return;
    const bool servico = cliente->Configuracao("UTILIZA_WEBSERVICE_CEP") == 1;
    const bool estrangeira = cliente->ValorEntidade("TIPO_ENTIDADE").toString() == u"E";
    if (servico && !estrangeira) {
        // Result -2 leaves before the row is switched to editing, so it stays untouched.
        const int r = F_CEP->Pesquisa();
        if (r == -2)
            return;
        EditaSePreciso();
        if (r != 0) {
            if (r == -1)
                MessageDlg(QStringLiteral("CEP não encontrado!"), mtWarning, {mbOK}, 0);
            else
                MessageDlg(QStringLiteral("Falha na Comunicação!"), mtError, {mbOK}, 0);
            if (dbeCEP->CanFocus())
                dbeCEP->SetFocus();
            return;
        }
        // The code was picked in the service's search, so it is written along with the address.
        PreencheDoServico(true);
        return;
    }
    if (dbeCEP->CanFocus())
        dbeCEP->SetFocus();
    const QVariant escolha = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT /*PRG#4366*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\","
                       " C.DESCRICAO \"Cidade\", C.UF \"Estado\""
                       "  FROM ORLEX_FIN.CEP CEP"
                       "  JOIN ORLEX_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE"),
        1, 3, 1, pgWordSearch);
    if (escolha.isNull())
        return;
    // The order matters: dbeCEPExit returns at once unless the row is being edited, and it reads
    // the code from the field. For a foreign entity with the service on, it only opens the address
    // fields; otherwise it fills the address from the tables.
    EditaSePreciso();
    Campo("CEP")->SetAsString(escolha.toString());
    dbeCEPExit(dbeCEP);
}

void TF_Entidade2_Cliente_Local_Entrega::DBEPaisExit(TObject *)
{
    if (!Editando())
        return;
    const std::unique_ptr<TQuery> p = AbreConsulta(
        QStringLiteral("SELECT descricao, Id_Pais FROM orlex_fis.pais WHERE codigo_pais = :CODIGO"),
        {{QStringLiteral("CODIGO"), Campo("CODIGO_PAIS")->Value()}});
    // An unknown code clears both the name and the id, so the row never keeps those of the
    // previous country. The field positions follow the select list: 0 is the name, 1 the id.
    Campo("DESCRICAO_PAIS")->SetValue(p->IsEmpty() ? QVariant() : p->Fields(0)->Value());
    Campo("ID_PAIS")->SetValue(p->IsEmpty() ? QVariant() : p->Fields(1)->Value());
}

void TF_Entidade2_Cliente_Local_Entrega::DBEPaisKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_pais->Enabled())
        b_pais->Click();
}

void TF_Entidade2_Cliente_Local_Entrega::b_paisClick(TObject *)
{
    if (!MainTable)
        return;
    const QVariant escolha = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT codigo_pais \"Código\", descricao \"País\" FROM orlex_fis.pais"), 1,
        2, 1, pgWordSearch);
    if (escolha.isNull())
        return;
    // The row must be editable before the code is set, and DBEPaisExit then reads that code back
    // to fill in name and id.
    EditaSePreciso();
    Campo("CODIGO_PAIS")->SetValue(escolha);
    DBEPaisExit(DBEPais);
}
