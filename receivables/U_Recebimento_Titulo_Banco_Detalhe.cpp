/*
 * Edits or removes one settlement work row in a dialog bound straight to the caller's list, so
 * typed values land in the caller's own dataset. EditaLinhaBaixa is the entry: it sets the
 * options, binds the controls and then calls the inherited change or delete. On showing, the
 * dialog enables its fields from the gross/net choice, the SoContas option and the company's
 * permission flags. Leaving an amount recomputes the opposite total, and GravaLinha checks the
 * accounts before saving. The form's Tag carries the outcome: GravaLinha sets it to 1, and both
 * FormClose and EditaLinhaBaixa read it.
 */
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/RecebimentoTitulo.h"

#include <memory>

ORLEX_HANDLERS(TF_Recebimento_Titulo_Banco_Detalhe, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(RB_BrutoClick), ORLEX_HANDLER(ValorExit), ORLEX_HANDLER(ContaExit),
               ORLEX_HANDLER(ContaKeyDown), ORLEX_HANDLER(B_ContaClick))

using namespace orlex::receivables;

namespace {

// The company's accounts and those of the companies it is listed for as a branch.
const QString CondicaoEmpresas = QStringLiteral("(CODIGO_EMPRESA = :EMPRESA OR CODIGO_EMPRESA IN\n"
                                                "   (SELECT F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL "
                                                "F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))");

void Habilita(TWinControl *controle, bool habilitado)
{
    controle->SetEnabled(habilitado);
    controle->SetColor(habilitado ? clWindow : clBtnFace);
}

// Null, blank and 0 all mean that no account was given. The null test comes first, so the text and
// number are read only from a field that holds something.
bool ContaVazia(TField *campo)
{
    return campo->IsNull() || campo->AsString().trimmed().isEmpty() || campo->AsFloat() == 0;
}

} // namespace

void TF_Recebimento_Titulo_Banco_Detalhe::LigaDados(TDataSource *lista)
{
    for (TDBEdit *e :
         {DBEdit_Especie, DBEdit_Numero, DBEdit_Vencimento, DBEdit_Valor, DBEdit_Valor_Aberto,
          DBEdit_Bruto, DBEdit_Liquido, DBEdit_Acrescimo1, DBEdit_Conta_CA1, DBEdit_Acrescimo2,
          DBEdit_Conta_CA2, DBEdit_Desconto1, DBEdit_Conta_CD1, DBEdit_Desconto2, DBEdit_Conta_CD2})
        e->SetDataSource(lista);
    DBEdit_Data->SetDataSource(lista);
    // A null list or one without a dataset skips the formatting. FindField lets lists that lack
    // some of these columns through, where FieldByName would raise.
    if (TDataSet *dados = lista ? lista->DataSet() : nullptr)
        for (const char *campo : {"VALOR", "VALOR_ABERTO", "VALOR_BRUTO", "VALOR_LIQUIDO",
                                  "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"})
            if (TField *f = dados->FindField(QLatin1String(campo)))
                f->SetDisplayFormat(QStringLiteral("#,##0.00"));
    DBMemo_Observacao->SetDataSource(lista);
}

// The order increase 1, increase 2, discount 1, discount 2 is a contract: AplicaPermissoes matches
// it by index to its query columns and GravaLinha to its messages. Reordering the rows here means
// reordering both of those as well.
std::vector<TF_Recebimento_Titulo_Banco_Detalhe::TConta>
TF_Recebimento_Titulo_Banco_Detalhe::ContasLinha() const
{
    return {
        {DBEdit_Acrescimo1, DBEdit_Conta_CA1, B_Conta_CA1, L_Conta_CA1, "CONTA_CA1", "ACRESCIMO1"},
        {DBEdit_Acrescimo2, DBEdit_Conta_CA2, B_Conta_CA2, L_Conta_CA2, "CONTA_CA2", "ACRESCIMO2"},
        {DBEdit_Desconto1, DBEdit_Conta_CD1, B_Conta_CD1, L_Conta_CD1, "CONTA_CD1", "DESCONTO1"},
        {DBEdit_Desconto2, DBEdit_Conta_CD2, B_Conta_CD2, L_Conta_CD2, "CONTA_CD2", "DESCONTO2"}};
}

void TF_Recebimento_Titulo_Banco_Detalhe::FormShow(TObject *Sender)
{
    Habilita(DBEdit_Data, Opcoes.DataHabilitada);
    RB_Bruto->SetChecked(true);
    AplicaEscolha();
    AplicaPermissoes();
    // Chosen before the inherited FormShow is called. With the date locked, the start falls on the
    // gross value, since RB_Bruto was checked just above.
    FirstTabField = Opcoes.DataHabilitada ? static_cast<TWinControl *>(DBEdit_Data)
                    : RB_Bruto->Checked() ? DBEdit_Bruto
                                          : DBEdit_Liquido;
    TF_DetailGrid2::FormShow(Sender);
    // The dialog works on a row that already exists in the settlement list, so adding new ones is
    // switched off.
    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    for (const TConta &c : ContasLinha())
        MostraDescricao(c);
}

// Bruto: the gross value is typed and the net follows; Líquido the reverse. A settled line
// opened for its accounts changes neither.
void TF_Recebimento_Titulo_Banco_Detalhe::AplicaEscolha()
{
    const bool bruto = RB_Bruto->Checked();
    Habilita(DBEdit_Bruto, bruto && !Opcoes.SoContas);
    Habilita(DBEdit_Liquido, !bruto && !Opcoes.SoContas);
    RB_Bruto->SetEnabled(!Opcoes.SoContas);
    RB_Liquido->SetEnabled(!Opcoes.SoContas);
}

// The company's Rec_..._Permite_Conta and Rec_..._Permite_Valor flags; without a parameter row
// every flag counts as 0.
void TF_Recebimento_Titulo_Banco_Detalhe::AplicaPermissoes()
{
    std::unique_ptr<TQuery> q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT REC_ACRESCIMO1_PERMITE_CONTA, REC_ACRESCIMO2_PERMITE_CONTA,"),
         QStringLiteral("       REC_DESCONTO1_PERMITE_CONTA, REC_DESCONTO2_PERMITE_CONTA,"),
         QStringLiteral("       REC_ACRESCIMO1_PERMITE_VALOR, REC_ACRESCIMO2_PERMITE_VALOR,"),
         QStringLiteral("       REC_DESCONTO1_PERMITE_VALOR, REC_DESCONTO2_PERMITE_VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA")});
    q->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Opcoes.Empresa);
    q->Open();
    // A flag grants its right only when it is exactly 1; a null or any other number refuses it.
    const auto flag = [&](int coluna) {
        return !q->IsEmpty() && !q->Fields(coluna)->IsNull() && q->Fields(coluna)->AsInteger() == 1;
    };
    const std::vector<TConta> contas = ContasLinha();
    for (int i = 0; i < int(contas.size()); ++i) {
        const bool conta = flag(i);
        Habilita(contas[size_t(i)].Conta, conta);
        contas[size_t(i)].Botao->SetEnabled(conta);
        // Columns 0 to 3 hold the account rights and 4 to 7 the amount rights, in the order of
        // ContasLinha. For i = 2, discount 1, the account uses column 2 and the amount column 6.
        // SoContas locks the amounts but leaves the account rights as they are.
        Habilita(contas[size_t(i)].Valor, flag(i + 4) && !Opcoes.SoContas);
    }
}

void TF_Recebimento_Titulo_Banco_Detalhe::MostraDescricao(const TConta &conta)
{
    TField *numero = MainTable ? MainTable->FindField(QLatin1String(conta.Campo)) : nullptr;
    if (!numero || ContaVazia(numero)) {
        conta.Descricao->SetCaption(QString());
        return;
    }
    // The same account number can exist in several of the permitted companies. The DECODE sorts
    // the company's own row as 0 and the others as 1, so its own description wins, and the account
    // code settles ties. Only the first row is read.
    std::unique_ptr<TQuery> q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIS.CONTA_CONTABIL"),
         QStringLiteral(" WHERE CONTA = :CONTA AND ") + CondicaoEmpresas,
         QStringLiteral(
             " ORDER BY DECODE(CODIGO_EMPRESA, :EMPRESA, 0, 1), CODIGO_CONTA_CONTABIL")});
    q->ParamByName(QStringLiteral("CONTA"))->SetAsFloat(numero->AsFloat());
    q->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Opcoes.Empresa);
    q->Open();
    conta.Descricao->SetCaption(q->IsEmpty() ? QString() : q->Fields(0)->AsString());
}

// A number that is no ledger account of the company's counts as missing: the line would
// keep the amount without an account to book it to.
bool TF_Recebimento_Titulo_Banco_Detalhe::ContaExiste(TField *numero) const
{
    if (ContaVazia(numero))
        return false;
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    return !ChaveContaContabil(*banco->Handle(), numero->AsFloat(), Opcoes.Empresa).isNull();
}

// A field can be assigned only while the dataset is in edit or insert state. A row already in
// either state is left there, so changes pending on it are kept.
void TF_Recebimento_Titulo_Banco_Detalhe::EmEdicao()
{
    if (MainTable && MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
}

void TF_Recebimento_Titulo_Banco_Detalhe::Atualiza_Valor()
{
    if (!MainTable || !MainTable->Active() || MainTable->IsEmpty() || Opcoes.SoContas)
        return;
    const auto valor = [this](const char *campo) {
        return MainTable->FieldByName(QLatin1String(campo))->AsFloat();
    };
    const double acrescimos = valor("ACRESCIMO1") + valor("ACRESCIMO2");
    const double descontos = valor("DESCONTO1") + valor("DESCONTO2");
    EmEdicao();
    if (RB_Bruto->Checked())
        MainTable->FieldByName(QStringLiteral("VALOR_LIQUIDO"))
            ->SetAsFloat(Centavos(valor("VALOR_BRUTO") + acrescimos - descontos));
    else
        MainTable->FieldByName(QStringLiteral("VALOR_BRUTO"))
            ->SetAsFloat(Centavos(valor("VALOR_LIQUIDO") - acrescimos + descontos));
}

// Changes only which total can be typed. The amounts stay as they are until ValorExit, GravaLinha
// or B_SairClick calls Atualiza_Valor.
void TF_Recebimento_Titulo_Banco_Detalhe::RB_BrutoClick(TObject *)
{
    AplicaEscolha();
}

void TF_Recebimento_Titulo_Banco_Detalhe::ValorExit(TObject *)
{
    Atualiza_Valor();
}

void TF_Recebimento_Titulo_Banco_Detalhe::ContaExit(TObject *Sender)
{
    for (const TConta &c : ContasLinha())
        if (c.Conta == Sender)
            MostraDescricao(c);
}

// F3 acts as a click on the search button beside the account, and does nothing where the
// permissions disabled that button.
void TF_Recebimento_Titulo_Banco_Detalhe::ContaKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    for (const TConta &c : ContasLinha())
        if (c.Conta == Sender && c.Botao->Enabled())
            c.Botao->Click();
}

// The ledger accounts of the company (or of one it is a branch of) by the typed word.
void TF_Recebimento_Titulo_Banco_Detalhe::B_ContaClick(TObject *Sender)
{
    const std::vector<TConta> contas = ContasLinha();
    auto it = std::find_if(contas.begin(), contas.end(),
                           [Sender](const TConta &c) { return c.Botao == Sender; });
    if (it == contas.end() || !it->Botao->Enabled())
        return;
    if (it->Conta->CanFocus())
        it->Conta->SetFocus();
    TQuery *q = F_PesquisaGlobal->Query;
    // The search form and its query are shared, so the query is closed before its SQL is replaced.
    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT DESCRICAO \"Descrição\", CONTA \"Conta Contábil\"\n"
                                     "  FROM ORLEX_FIS.CONTA_CONTABIL\n"
                                     " WHERE UPPER(DESCRICAO) LIKE :WordSearch\n"
                                     "   AND ") +
                      CondicaoEmpresas + QStringLiteral("\n ORDER BY DESCRICAO"));
    q->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Opcoes.Empresa);
    // Result column 2 is CONTA, the account number stored in the row below; column 1 is only the
    // description shown to the user.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant conta = F_PesquisaGlobal->Open();
    if (conta.isNull())
        return;
    // Edit state is entered only once an account was picked, so a cancelled search leaves the row
    // unchanged.
    EmEdicao();
    MainTable->FieldByName(QLatin1String(it->Campo))->SetAsFloat(conta.toDouble());
    // The number was set by code rather than typed, so the description is refreshed by calling the
    // exit handler directly.
    ContaExit(it->Conta);
}

// Close is reached only when GravaLinha returns. A missing account leaves it through Abort, and
// the dialog stays open for correction.
void TF_Recebimento_Titulo_Banco_Detalhe::B_GravaClick(TObject *)
{
    GravaLinha();
    Close();
}

void TF_Recebimento_Titulo_Banco_Detalhe::GravaLinha()
{
    ExecutaOnExit();
    // Needed even when no amount was left since the last change: switching between gross and net
    // does not recompute by itself.
    Atualiza_Valor();
    EmEdicao();
    const auto valor = [this](const char *campo) {
        return MainTable->FieldByName(QLatin1String(campo))->AsFloat();
    };
    // (a settled line's list may carry no sums)
    if (TField *acrescimos = MainTable->FindField(QStringLiteral("ACRESCIMOS")))
        acrescimos->SetAsFloat(Centavos(valor("ACRESCIMO1") + valor("ACRESCIMO2")));
    if (TField *descontos = MainTable->FindField(QStringLiteral("DESCONTOS")))
        descontos->SetAsFloat(Centavos(valor("DESCONTO1") + valor("DESCONTO2")));
    static const char *const faltas[] = {"Falta Conta Acréscimo 1 !", "Falta Conta Acréscimo 2 !",
                                         "Falta Conta Desconto 1 !", "Falta Conta Desconto 2 !"};
    const std::vector<TConta> contas = ContasLinha();
    for (size_t i = 0; i < contas.size(); ++i) {
        // Zero or negative amounts need no account. An increase 1 of 5.00 with account 0, or with
        // a number ChaveContaContabil does not find, stops the save with the first message.
        if (Centavos(valor(contas[i].CampoValor)) > 0 &&
            !ContaExiste(MainTable->FieldByName(QLatin1String(contas[i].Campo)))) {
            MessageDlg(QString::fromUtf8(faltas[i]), mtError, {mbOK}, 0);
            if (contas[i].Conta->Enabled() && contas[i].Conta->CanFocus())
                contas[i].Conta->SetFocus();
            // Abort leaves by exception, so neither Grava nor the Tag change below runs. The sums
            // already assigned stay in the row's pending edit.
            Abort();
        }
    }
    // Inside the caller's open transaction the save is a savepoint piece of it; alone, its
    // own transaction.
    Grava();
    // Set after Grava, so a save that raises never counts as done.
    SetTag(1);
}

void TF_Recebimento_Titulo_Banco_Detalhe::B_SairClick(TObject *Sender)
{
    ExecutaOnExit();
    Atualiza_Valor();
    // Tag 0 sends FormClose on to its question instead of its early return for saved lines.
    SetTag(0);
    TF_DetailGrid2::B_SairClick(Sender);
}

void TF_Recebimento_Titulo_Banco_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    // In the goods return nothing is asked: what was not saved is dropped.
    if (Opcoes.Devolucao && Tag() == 0)
        return;
    if (Tag() == 1)
        return; // saved by "&Grava"
    // The question of the record base; Yes saves the line as "&Grava" does, and says so.
    if (!MainTable || NO_Update)
        return;
    // Moves text still sitting in the bound controls into the record, so the question below takes
    // the last typed value into account.
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
        MainTable->UpdateRecord();
    // Answering Yes goes through the same account checks and sets Tag to 1, so EditaLinhaBaixa
    // reports the line as saved.
    PerguntaAoFechar(Action, QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                     [this] { GravaLinha(); });
}

namespace orlex::receivables {

bool EditaLinhaBaixa(TComponent *dono, TDataSource *lista, AcaoDetalheLinha acao,
                     const OpcoesDetalheLinha &opcoes)
{
    // A missing list, a dataset that is not a TQuery, a closed query and an empty one all end here
    // as "nothing changed".
    auto *query = lista ? dynamic_cast<TQuery *>(lista->DataSet()) : nullptr;
    if (!query || !query->Active() || query->IsEmpty())
        return false;
    std::unique_ptr<TF_Recebimento_Titulo_Banco_Detalhe> detalhe(
        TF_Recebimento_Titulo_Banco_Detalhe::Create(dono));
    // The options must be in place before the dialog is shown, because FormShow reads them to
    // enable the fields and query the permissions.
    detalhe->Opcoes = opcoes;
    detalhe->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    detalhe->LigaDados(lista);
    detalhe->SetTag(0);
    if (acao == AcaoDetalheLinha::Exclui) {
        // Success is judged by the row count: 3 rows before and 2 after gives true, while a
        // deletion that did not happen leaves 3 and gives false.
        const int antes = query->RecordCount();
        detalhe->ExcluiRegistro(query);
        return query->RecordCount() < antes;
    }
    detalhe->AlteraRegistro(query);
    return detalhe->Tag() == 1;
}

} // namespace orlex::receivables
