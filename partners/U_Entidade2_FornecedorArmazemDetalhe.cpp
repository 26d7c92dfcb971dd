/*
 * Fills in and checks the fields of a warehouse row that depend on other tables: the supplier's
 * name from its code, the street, city and state from the postal code, and the unit of measure
 * against its register. Each search button puts the chosen code into MainTable and then calls the
 * field's own Exit handler, so typed and searched codes go through one lookup. The Exit handlers
 * do nothing unless MainTable is in edit or insert, which is why the searches call Edit first.
 * CodigoKeyDown leads F3 to the search button of the field it was pressed in.
 */
#include "partners/U_Entidade2_FornecedorArmazemDetalhe.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_CEP.h"
#include "partners/U_Unidade_Medida.h"

#include <memory>

ORLEX_HANDLERS(TF_Entidade2_FornecedorArmazemDetalhe, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(dbeCodigoFornecedorExit), ORLEX_HANDLER(b_fornecedorClick),
               ORLEX_HANDLER(dbeCEPExit), ORLEX_HANDLER(sbPesquisaCEPClick),
               ORLEX_HANDLER(sbCadastraCEPClick), ORLEX_HANDLER(dbeUnidadeExit),
               ORLEX_HANDLER(sbPesquisaUnidadeClick), ORLEX_HANDLER(sbCadastraUnidadeClick),
               ORLEX_HANDLER(CodigoKeyDown), ORLEX_HANDLER(FormDestroy))

TF_Entidade2_FornecedorArmazemDetalhe *F_Entidade2_FornecedorArmazemDetalhe = nullptr;

using namespace orlex::partners;

TField *TF_Entidade2_FornecedorArmazemDetalhe::Campo(const char *nome) const
{
    return MainTable->FieldByName(QLatin1String(nome));
}

// False also while no table is attached, so the handlers can ask before MainTable is set.
bool TF_Entidade2_FornecedorArmazemDetalhe::Editando() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

void TF_Entidade2_FornecedorArmazemDetalhe::FormShow(TObject *Sender)
{
    // Set before the inherited call, so that it is already in place when the base class shows the
    // window.
    FirstTabField = dbeNome;
    TF_DetailGrid2::FormShow(Sender);
    // The supplier is fixed in this window: a new row gets its CODIGO_FORNECEDOR from the
    // register's qryArmazemAfterInsert.
    dbeCodigoFornecedor->SetEnabled(false);
    b_fornecedor->SetEnabled(false);
    dbeCidade->SetReadOnly(true);
    dbeUF->SetReadOnly(true);
    dbeRazaoSocial->SetReadOnly(true);
    // Called by hand, since the user cannot enter or leave a disabled field.
    dbeCodigoFornecedorExit(dbeCodigoFornecedor);
}

void TF_Entidade2_FornecedorArmazemDetalhe::dbeCodigoFornecedorExit(TObject *)
{
    if (!Editando())
        return;
    // RAZAO_SOCIAL is for display: the register's write statements for the warehouse leave this
    // joined column out.
    Campo("RAZAO_SOCIAL")
        ->SetValue(PegaValorCampo(
            QStringLiteral("ORLEX_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
            QStringLiteral("CODIGO_FORNECEDOR"), QString(), Campo("CODIGO_FORNECEDOR")->Value()));
}

void TF_Entidade2_FornecedorArmazemDetalhe::b_fornecedorClick(TObject *)
{
    if (dbeCodigoFornecedor->CanFocus())
        dbeCodigoFornecedor->SetFocus();
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL()->SetText(
        QString::fromUtf8("SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_FORNECEDOR \"Código\""
                          "  FROM ORLEX_MAT.FORNECEDOR WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"
                          " ORDER BY RAZAO_SOCIAL"));
    // The second column of the SELECT, the code, is what Open returns; the name stands first for
    // the reader.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    // Edit has to come before the assignments, and without it the Exit handler below would return
    // without fetching the name.
    if (!Editando())
        MainTable->Edit();
    Campo("CODIGO_FORNECEDOR")->SetValue(codigo);
    dbeCodigoFornecedorExit(dbeCodigoFornecedor);
}

// A registered postal code gives the street, the city and the state; any other clears them.
void TF_Entidade2_FornecedorArmazemDetalhe::dbeCEPExit(TObject *)
{
    if (!Editando())
        return;
    const std::unique_ptr<TQuery> q =
        AbreConsulta(QStringLiteral("SELECT P.LOGRADOURO, C.DESCRICAO, C.UF"
                                    "  FROM ORLEX_FIN.CEP P"
                                    "  JOIN ORLEX_FIN.CIDADE C ON C.ID_CIDADE = P.CODIGO_CIDADE"
                                    " WHERE P.CEP = :CEP"),
                     {{QStringLiteral("CEP"), Campo("CEP")->AsString().trimmed()}});
    // The three fields are set together in both cases, so an old address never stays beside a
    // postal code that was not found or was emptied.
    const bool achou = !q->IsEmpty();
    Campo("CIDADE")->SetValue(achou ? q->FieldByName(QStringLiteral("DESCRICAO"))->Value()
                                    : QVariant());
    Campo("ENDERECO")
        ->SetValue(achou ? q->FieldByName(QStringLiteral("LOGRADOURO"))->Value() : QVariant());
    Campo("ESTADO")->SetValue(achou ? q->FieldByName(QStringLiteral("UF"))->Value() : QVariant());
}

void TF_Entidade2_FornecedorArmazemDetalhe::sbPesquisaCEPClick(TObject *)
{
    if (dbeCEP->CanFocus())
        dbeCEP->SetFocus();
    const QVariant cep = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT P.CEP \"CEP\", P.LOGRADOURO \"Logradouro\", C.DESCRICAO \"Cidade\","
                       " C.UF \"Estado\" FROM ORLEX_FIN.CEP P"
                       " LEFT JOIN ORLEX_FIN.CIDADE C ON C.ID_CIDADE = P.CODIGO_CIDADE"),
        1, 3, 1, pgWordSearch);
    if (cep.isNull())
        return;
    if (!Editando())
        MainTable->Edit();
    Campo("CEP")->SetValue(cep);
    dbeCEPExit(dbeCEP);
}

void TF_Entidade2_FornecedorArmazemDetalhe::sbCadastraCEPClick(TObject *)
{
    // Nothing is copied back from this window: a postal code registered here still has to be typed
    // or searched for.
    std::unique_ptr<TF_CEP> cep(TF_CEP::Create(this));
    cep->ShowModal();
}

// A unit that is not registered is emptied, without a message.
void TF_Entidade2_FornecedorArmazemDetalhe::dbeUnidadeExit(TObject *)
{
    if (!Editando())
        return;
    TField *unidade = Campo("UNIDADE_MEDIDA");
    // An empty unit is accepted as it is and needs no lookup.
    if (unidade->AsString().trimmed().isEmpty())
        return;
    // The column searched is also the one returned, so a registered code comes back as itself.
    unidade->SetValue(PegaValorCampo(
        QStringLiteral("ORLEX_MAT.UNIDADE_MEDIDA"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
        QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QString(), unidade->AsString().trimmed()));
}

void TF_Entidade2_FornecedorArmazemDetalhe::sbPesquisaUnidadeClick(TObject *)
{
    if (dbeUnidade->CanFocus())
        dbeUnidade->SetFocus();
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL()->SetText(
        QString::fromUtf8("SELECT DESCRICAO \"Descrição\", CODIGO_UNIDADE_MEDIDA \"Código\""
                          "  FROM ORLEX_MAT.UNIDADE_MEDIDA ORDER BY DESCRICAO"));
    F_PesquisaGlobal->ResultField = 2;
    // The search window is shared and b_fornecedorClick turns this on; it must be off here because
    // this statement has no :WordSearch.
    F_PesquisaGlobal->WordSearch = false;
    const QVariant unidade = F_PesquisaGlobal->Open();
    if (unidade.isNull())
        return;
    if (!Editando())
        MainTable->Edit();
    Campo("UNIDADE_MEDIDA")->SetValue(unidade);
    dbeUnidadeExit(dbeUnidade);
}

void TF_Entidade2_FornecedorArmazemDetalhe::sbCadastraUnidadeClick(TObject *)
{
    std::unique_ptr<TF_Unidade_Medida> unidades(TF_Unidade_Medida::Create(this));
    unidades->ShowModal();
}

void TF_Entidade2_FornecedorArmazemDetalhe::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    TSpeedButton *botao = Sender == dbeCodigoFornecedor ? b_fornecedor
                          : Sender == dbeCEP            ? sbPesquisaCEP
                          : Sender == dbeUnidade        ? sbPesquisaUnidade
                                                        : nullptr;
    // A disabled button keeps F3 from opening a search that the mouse could not open either.
    if (botao && botao->Enabled())
        botao->Click();
}

void TF_Entidade2_FornecedorArmazemDetalhe::FormDestroy(TObject *)
{
    // Only the window the global points to clears it, so closing another instance leaves the
    // pointer valid.
    if (F_Entidade2_FornecedorArmazemDetalhe == this)
        F_Entidade2_FornecedorArmazemDetalhe = nullptr;
}
