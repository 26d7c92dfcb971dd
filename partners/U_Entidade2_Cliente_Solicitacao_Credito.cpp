/*
 * Drives the window in which one credit-limit request is typed or looked at. FormShow reads the
 * list's state to decide whether the value and the situation may be typed; the search button and
 * F3 fill the situation code, and DBEdit2Exit turns that code into its description. The simulator
 * receives the requested value and hands one back under the same rule. The methods here change
 * fields of MainTable only and leave posting to the base window.
 */
#include "partners/U_Entidade2_Cliente_Solicitacao_Credito.h"

#include "frame/BaseFormKeys.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "partners/U_Simulador_Credito.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"

#include <memory>

ORLEX_HANDLERS(TF_Entidade2_Cliente_Solicitacao_Credito, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(sbPesquisaSituacaoClick), ORLEX_HANDLER(DBEdit2Exit),
               ORLEX_HANDLER(DBEdit2KeyDown), ORLEX_HANDLER(B_SimuladorClick))

TF_Entidade2_Cliente_Solicitacao_Credito *F_Entidade2_Cliente_Solicitacao_Credito = nullptr;

TF_Entidade2_Cliente_Solicitacao_Credito::TF_Entidade2_Cliente_Solicitacao_Credito(
    TComponent *owner)
    : TF_DetailGrid2(owner)
{
    // The register points it at its request list.
    dsLimite = new TDataSource(this);
    dsLimite->SetName(QStringLiteral("dsLimite"));
    // The register's transaction stays open: the save and the delete are pieces of it.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
}

void TF_Entidade2_Cliente_Solicitacao_Credito::FormShow(TObject *Sender)
{
    // The remark is the one edit that stays usable on a recorded request, because the loop below
    // disables the value and the situation.
    FirstTabField = DBMemo1;
    TF_DetailGrid2::FormShow(Sender);
    // Only a new request takes a value and a situation; a recorded one only its remark.
    const bool novo = MainTable && MainTable->State() == dsInsert;
    for (TWinControl *c : std::initializer_list<TWinControl *>{DBEdit1, DBEdit2})
        c->SetEnabled(novo);
    sbPesquisaSituacao->SetEnabled(novo);
    if (novo && DBEdit2->CanFocus())
        DBEdit2->SetFocus();
    // The simulator button is shown for the activity "AGRI" alone.
    B_Simulador->SetVisible(PegaRamoAtividade(PegaEmpresa().toDouble()) == u"AGRI");
    // Called by hand because no focus change has run it yet: a recorded request must show its
    // situation's description at once.
    DBEdit2Exit(DBEdit2);
}

void TF_Entidade2_Cliente_Solicitacao_Credito::DBEdit2KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && sbPesquisaSituacao->Enabled())
        sbPesquisaSituacao->Click();
}

void TF_Entidade2_Cliente_Solicitacao_Credito::sbPesquisaSituacaoClick(TObject *)
{
    const QVariant escolha = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT CODIGO_SITUACAO \"Código\" , DESCRICAO \"Descrição\" FROM "
                       "ORLEX_FIN.SITUACAO_CLIENTE"),
        1, 2, 1, pgWordSearch);
    if (escolha.isNull() || !MainTable)
        return;
    // The field can only be written in edit or insert, so a list in browse is put into edit first.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_SITUACAO"))->SetValue(escolha);
    DBEdit2Exit(DBEdit2);
}

void TF_Entidade2_Cliente_Solicitacao_Credito::DBEdit2Exit(TObject *)
{
    // Clearing first means that each early return leaves an empty label: "7" is looked up, while
    // "7a" or blanks show nothing.
    lblDescricaoSituacao->SetCaption(QString());
    const QString codigo = DBEdit2->Text().trimmed();
    if (codigo.isEmpty())
        return;
    bool numero = false;
    const int situacao = codigo.toInt(&numero);
    if (!numero)
        return;
    lblDescricaoSituacao->SetCaption(
        PegaValorCampo(QStringLiteral("ORLEX_FIN.SITUACAO_CLIENTE"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("CODIGO_SITUACAO"), QString(), situacao)
            .toString());
}

void TF_Entidade2_Cliente_Solicitacao_Credito::B_SimuladorClick(TObject *)
{
    // A pending edit reaches its field first; the simulator gives back a value only while the
    // request is being written and its value may be typed, else it is a pure calculator.
    orlex::frame::TiraFoco(this);
    // Asked twice: before the dialog for its OK button and after it for the write-back. When it is
    // true MainTable exists, so valor is not null there.
    const auto escreve = [this] {
        return MainTable && (MainTable->State() == dsInsert || MainTable->State() == dsEdit) &&
               DBEdit1->Enabled();
    };
    std::unique_ptr<TF_Simulador_Credito> simulador(TF_Simulador_Credito::Create(this));
    F_Simulador_Credito = simulador.get();
    // Declared after the owner, so it runs first on leaving, also by an exception: the global
    // pointer is emptied before the simulator is freed.
    TScopeExit esquece([] { F_Simulador_Credito = nullptr; });
    TField *valor =
        MainTable ? MainTable->FieldByName(QStringLiteral("VALOR_SOLICITADO")) : nullptr;
    simulador->valor = valor ? valor->AsFloat() : 0;
    simulador->B_OK->SetEnabled(escreve());
    simulador->ShowModal();
    if (escreve())
        valor->SetAsFloat(simulador->valor);
}
