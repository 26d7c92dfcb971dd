// Every registered form class of the library, made offscreen on a copy of the demo database:
// its layouts read, every handler and component name of them bound, its OnCreate run. A
// mistyped name in any layout fails here, whatever later test would have opened the form.
#include "platform/ui/FormClasses.h"
#include "banking/engine/EngineForms.h"
#include "banking/registers/RegistersForms.h"
#include "collection/AcompanhamentoForms.h"
#include "collection/ChequeForms.h"
#include "frame/FrameForms.h"
#include "partners/PartnersForms.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QDirIterator>
#include <QHash>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills the form registry that the tests below walk through RegisteredFormClasses. A group of
// forms whose registration is not called here is not made by the loops. Its layouts under :/forms
// then fail the test that looks each layout up in the registry.
void RegisterEveryFormClass()
{
    orlex::frame::RegisterFrameFormClasses();
    orlex::collection::RegisterChequeFormClasses();
    orlex::collection::RegisterAcompanhamentoFormClasses();
    orlex::partners::RegisterPartnersFormClasses();
    orlex::banking::RegisterEngineFormClasses();
    orlex::banking::RegisterRegistersFormClasses();
}

// The application and the registrations are made once for the suite, while the database session is
// opened anew for each test. What one test changes in its copy of the data is therefore not
// carried into the next.
class FormClasses : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt needs its application object before any widget exists, so this comes ahead of
        // everything that could make a form.
        orlex::test::EnsureApplication();
        RegisterEveryFormClass();
    }
    void SetUp() override
    {
        // The call also fills Arquivo, which the PATH parameter below is built from, so it has to
        // run before that line.
        Session = orlex::test::OpenDemoCopy(&Arquivo);
        Database = std::make_unique<TDatabase>();
        Database->SetDatabaseName(QStringLiteral("Data_Base"));
        // The component is handed the connection that is already open, and its PATH parameter
        // names the file of that same copy. Code that goes through the handle and code that reads
        // the parameter thus meet the same data.
        Database->SetHandle(Session);
        Database->Params()->SetText(QStringLiteral("PATH=") + Arquivo);
        // Puts a user into the session before a test makes its first form, so that creation code
        // which reads the current user finds one. Calling first() requires that the demo user list
        // is not empty.
        Session->Context().User = orlex::test::DemoUsers().Users.first().Name;
    }
    void TearDown() override
    {
        // Events still queued by the forms of the test are handled while the database component
        // exists. With the two lines swapped, a late handler could run after its database is gone.
        QApplication::processEvents();
        Database.reset();
    }
    // Declared before Database, so it would outlive it even without TearDown, because members are
    // destroyed in reverse order.
    std::shared_ptr<orlex::engine::Connection> Session;
    QString Arquivo;
    std::unique_ptr<TDatabase> Database;
};

// A companion window's layout names the data sources of the window that opens it
// ("F_CepCadastro.DS_Cep"): that window is open while the companion is made, as it is in use.
const QHash<QString, QString> &AbertaAntes()
{
    // The key is the companion and the value the window to open first. Only one step is looked up:
    // the opener is made directly, without a search for an opener of its own. That suffices as
    // long as no value is also a key, which holds for this table. A chain of three windows would
    // need the loops below to change too.
    static const QHash<QString, QString> janelas = {
        {QStringLiteral("TF_Consulta_Acompanhamento_Operacional_Comentarios"),
         QStringLiteral("TF_Consulta_Acompanhamento_Operacional")},
        {QStringLiteral("TF_AcompanhamentoCobranca"),
         QStringLiteral("TF_Consulta_Acompanhamento_Operacional")},
        {QStringLiteral("TF_Titulo_Receber_Novo_Ocorrencia"),
         QStringLiteral("TF_Consulta_Acompanhamento_Operacional")},
        {QStringLiteral("TF_CepCadastroDetalhe"), QStringLiteral("TF_CepCadastro")},
        {QStringLiteral("TF_Banco_Detalhe"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_TipoCodBar"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Config_Boleto"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Banco_Detalhe_Extrato_Bancario"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Detalhe_Banco_Cheque_Valores"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Detalhe_Banco_Cheque_Extenso"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Detalhe_Banco_Cheque_Extenso2"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Detalhe_Banco_Cheque_Nominal"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Detalhe_Banco_Cheque_Data"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Detalhe_Banco_Cheque_Ano"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Detalhe_Banco_Cheque_Vencimento"), QStringLiteral("TF_Banco")},
        {QStringLiteral("TF_Unidade_Medida_Detalhe"), QStringLiteral("TF_Unidade_Medida")},
        {QStringLiteral("TF_Solicita_Alteracao_Limite_Credito_Detalhe"),
         QStringLiteral("TF_Solicita_Alteracao_Limite_Credito")},
        {QStringLiteral("TF_Tipo_Tabela_Detalhe"), QStringLiteral("TF_Tipo_Tabela")},
        {QStringLiteral("TF_Entidade2_Cooperado"), QStringLiteral("TF_Entidade2_Detalhe")},
        {QStringLiteral("TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia"),
         QStringLiteral("TF_Entidade2_Cliente")},
        {QStringLiteral("TF_Entidade2_Cliente_Agente"), QStringLiteral("TF_Entidade2_Cliente")},
        {QStringLiteral("TF_Entidade2_ClienteCateg"), QStringLiteral("TF_Entidade2_Cliente")},
        {QStringLiteral("TF_Entidade2_ClienteLinha"), QStringLiteral("TF_Entidade2_Cliente")},
        {QStringLiteral("TF_Entidade2_FornecedorArmazemDetalhe"),
         QStringLiteral("TF_Entidade2_Fornecedor")},
        {QStringLiteral("TF_Entidade2_Fornecedor_ContasBancarias"),
         QStringLiteral("TF_Entidade2_Fornecedor")},
    };
    // The table is static, so the reference stays valid and the repeated lookups for each class do
    // not rebuild it.
    return janelas;
}

// Makes the registered classes one after another, each with its opener where the table names one.
// A class that throws is recorded and the loop goes on, so one run reports the broken layouts
// together instead of stopping at the first.
TEST_F(FormClasses, EveryRegisteredClassIsMadeFromItsLayouts)
{
    const QStringList classes = orlex::ui::RegisteredFormClasses();
    // With an empty registry the loop would not run at all and the test would pass without having
    // checked a form.
    ASSERT_FALSE(classes.isEmpty());
    for (const QString &classe : classes) {
        // Adds the class name to whatever failure is reported in this round, including one raised
        // inside the helpers, where the name would otherwise be missing.
        SCOPED_TRACE(classe.toStdString());
        orlex::test::TUiScript script; // a dialog shown while a form is made fails the test
        // The order of declaration matters when the round is left early by the continue: locals
        // are destroyed in reverse, so form goes before dona, and both go before the script that
        // watches for dialogs.
        std::unique_ptr<TForm> dona, form;
        // Both creations are inside the try, so a failure of the opener is also reported under the
        // companion's name. For TF_CepCadastroDetalhe the table gives TF_CepCadastro, which is
        // made first and kept in dona. For a class without an entry dona stays null.
        try {
            if (AbertaAntes().contains(classe))
                dona.reset(orlex::ui::CreateRegisteredForm(AbertaAntes().value(classe), nullptr));
            form.reset(orlex::ui::CreateRegisteredForm(classe, nullptr));
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // A null result ends the whole test, unlike an exception, because the next line
        // dereferences the form.
        ASSERT_NE(form, nullptr);
        // Catches a registration that pairs a name with the wrong class: the form would be made
        // without an error, yet under another identity.
        EXPECT_EQ(form->ClassName(), classe);
        // The companion is released before the window whose data sources it is bound to. Both are
        // gone before the next round, so a later class cannot find its names in a window left over
        // from this one. The events they queued are then handled while the script of this round is
        // still watching.
        form.reset();
        dona.reset();
        QApplication::processEvents();
    }
}

// The buttons and menu items of a form that a click leaves without any effect: a speed button,
// push button, tool button or menu entry without a click handler (a push button that closes
// its modal window by its modal result has one). Dividers, separators and entries that open a
// submenu are not clicked.
QStringList ControlsWithoutAClickHandler(const TForm &form)
{
    // The names are collected in the order of the form's components, which need not match the
    // order in the table of exceptions. The caller sorts both.
    QStringList sem;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        TComponent *c = form.Components(i);
        bool semEfeito = false;
        // The chain stops at the first type that matches, so each component is judged by one rule,
        // and one that matches none keeps false and is not reported. A menu entry counts only as a
        // leaf: with Count() at 2 it opens a submenu and is passed over, with 0 and no OnClick it
        // is reported. A push button with a modal result other than mrNone is passed over even
        // without a handler.
        if (auto *item = dynamic_cast<TMenuItem *>(c))
            semEfeito = !item->IsLine() && item->Count() == 0 && !item->OnClick;
        else if (auto *botao = dynamic_cast<TButton *>(c))
            semEfeito = !botao->OnClick && botao->ModalResult() == mrNone;
        else if (auto *rapido = dynamic_cast<TSpeedButton *>(c))
            semEfeito = !rapido->OnClick;
        else if (auto *ferramenta = dynamic_cast<TToolButton *>(c))
            semEfeito = ferramenta->Style() != tbsDivider && ferramenta->Style() != tbsSeparator &&
                        !ferramenta->OnClick;
        if (semEfeito)
            sem << c->Name();
    }
    return sem;
}

// The controls that have no click handler on purpose, by form class, with the reason.
struct TSemClique {
    // Compared as Latin-1 with the registered name, in full and with case, so it must be spelled
    // exactly as the class is registered.
    const char *Classe;
    // This is the complete set for the class, not a selection: a control missing here and a
    // control listed here that does have a handler both make the comparison fail. The order is
    // free.
    QStringList Controles;
    const char *Motivo;
};

// The table of expected exceptions, read by the overload below that takes a class name. When a
// listed control gets its handler, its name has to leave the table in the same change. Keep one
// entry per class, since the lookup stops at the first match and would ignore a second.
const std::vector<TSemClique> &SemCliqueDeProposito()
{
    // Shared by the many entries whose three sub-grid menu items have no handler. Entries with
    // further controls append to it: TCF_DetailGrid7 adds B_Grava and Sair1 and so expects five
    // names.
    const QStringList subGrade = {QStringLiteral("Adiciona1"), QStringLiteral("Modifica1"),
                                  QStringLiteral("Exclui1")};
    const QStringList permissoes = {QStringLiteral("Permisses1")};
    // Built on the first call only. The entries hold their own copies of the two name lists above,
    // which are locals and end with the call.
    static const std::vector<TSemClique> lista = {
        {"TDetail_Form", {QStringLiteral("B_OK")}, "the base's OK, which a descendant binds"},
        {"TF_Consult_Form",
         {QStringLiteral("b_legenda"), QStringLiteral("b_grafico"), QStringLiteral("b_detalhe"),
          QStringLiteral("b_imprime")},
         "the consult base's buttons, which a descendant binds"},
        {"TF_Consult_Form5",
         {QStringLiteral("b_detalhe"), QStringLiteral("b_imprime"), QStringLiteral("b_grafico")},
         "the consult base's buttons, which a descendant binds"},
        {"TF_DetailGrid2", subGrade, "the sub-grid menu, which a descendant with sub-grids binds"},
        {"TF_DetailGrid5", subGrade, "the sub-grid menu, which a descendant with sub-grids binds"},
        {"TCF_DetailGrid7",
         subGrade + QStringList{QStringLiteral("B_Grava"), QStringLiteral("Sair1")},
         "the base's sub-grid menu and save, which a descendant binds; Sair1 has no action"},
        {"TF_CepCadastroDetalhe", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Unidade_Medida_Detalhe", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Banco_Detalhe", subGrade, "its lists have pop-up menus of their own"},
        {"TF_TipoCodBar", subGrade, "the field rows are reached by their buttons"},
        {"TF_Config_Boleto", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Banco_Detalhe_Extrato_Bancario", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Tipo_Tabela_Detalhe", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cooperado", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Local_Entrega", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_CND", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Fornecedor_Grupo", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Fornecedor_Material", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Fornecedor_Conta_Categoria", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Fornecedor_Ocorrencia", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Agente", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_ClienteCateg", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_ClienteLinha",
         {QStringLiteral("Modifica1")},
         "a SIF restriction is added or deleted, never changed"},
        {"TF_Cheque_Detalhe_Instrucao", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_AcompanhamentoCobranca", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Pecuarista", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_FornecedorArmazemDetalhe", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Fornecedor_ContasBancarias", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Historico_Cliente_Detalhe_Ocorrencia", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_EntidadePecuaristaDocumentos", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_PropriedadeRuralCulturaDetalhe", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_PropriedadeRuralTalhaoDetalhe", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_PropriedadeRuralSocioDetalhe", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_PropriedadeRuralDetalheArrendatario", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_PropriedadeRuralDetalheMatricula", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_AssessorPecuario", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2ClienteContaCategoria", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Titulo_Receber_Novo_Ocorrencia", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Cheque_Detalhe",
         {QStringLiteral("Modifica1")},
         "an instruction is added or deleted, never changed"},
        {"TF_Entidade2_Detalhe",
         {QStringLiteral("Modifica1")},
         "stays disabled: a phone or e-mail is changed in its grid"},
        {"TF_Entidade2_Cliente",
         subGrade + QStringList{QStringLiteral("sbNovaRegiao"), QStringLiteral("sbNovaSituacao"),
                                QStringLiteral("b_NovoSetor"),
                                QStringLiteral("b_NovaJanelaEntrega")},
         "no sub-grid menu; the new-code buttons are invisible"},
        {"TF_Entidade2_Cliente_Detalhe_Especie_Cobranca", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Itens_Instrucao_Cobranca", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Solicitacao_Credito", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Documento_Credito", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Informacao", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Grupo", subGrade, "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Dependente", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Proprietario", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Anexo_Detalhe", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Entidade2_Cliente_Anexo",
         {QStringLiteral("B_Pesquisa_Principal")},
         "invisible, no action"},
        {"TF_EntryGrid2", permissoes + QStringList{QStringLiteral("B_Novo")},
         "the list base leaves the new row to its descendants; Permissões has no action"},
        {"TF_Cheque", permissoes + QStringList{QStringLiteral("B_Novo")},
         "cheques are not created from the list (Novo hidden); Permissões has no action"},
        {"TF_Entidade2", permissoes, "Permissões has no action in the list base"},
        {"TF_Historico_Cliente", permissoes, "Permissões has no action in the list base"},
        {"TF_CepCadastro", permissoes, "Permissões has no action in the list base"},
        {"TF_Banco", permissoes, "Permissões has no action in the list base"},
        {"TF_Unidade_Medida", permissoes, "Permissões has no action in the list base"},
        {"TF_Tipo_Tabela", permissoes, "Permissões has no action in the list base"},
        {"TF_EntryGrid5", {QStringLiteral("B_Pesquisa_Principal")}, "invisible, no action"},
        {"TF_Historico_Entidade", {QStringLiteral("B_Pesquisa_Principal")}, "invisible, no action"},
        {"TF_Solicita_Alteracao_Limite_Credito", {QStringLiteral("B_Pesquisa_Principal")},
         "invisible, no action"},
        {"TF_Solicita_Alteracao_Limite_Credito_Detalhe", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Historico_Cliente_Detalhe", subGrade,
         "no sub-grid: the sub-grid menu is shown nowhere"},
        {"TF_Historico_Cliente_Detalhe_Notas",
         {QStringLiteral("b_legenda"), QStringLiteral("b_grafico"), QStringLiteral("b_detalhe"),
          QStringLiteral("b_imprime")},
         "the consult base's buttons, hidden in the invoice items"},
        {"TF_PesquisaGlobal", {QStringLiteral("B_Tabela")}, "invisible, no action"},
        {"TF_PesquisaGlobal2", {QStringLiteral("B_Tabela")}, "invisible, no action"},
        {"TF_PesquisaGlobal5", {QStringLiteral("B_Tabela")}, "invisible, no action"},
        {"TF_PesquisaGlobal5Report", {QStringLiteral("B_Tabela")}, "invisible, no action"},
        {"TF_Print_Form",
         {QStringLiteral("Visualiza1"), QStringLiteral("Imprime1"), QStringLiteral("Sair1")},
         "the print base's menu has no action"},
        {"TF_Print_Form5",
         {QStringLiteral("B_Exportar"), QStringLiteral("B_Envia")},
         "invisible buttons of the print base, which a descendant binds"},
        {"TF_RelatorioExportar",
         {QStringLiteral("b_detalhe"), QStringLiteral("b_imprime"), QStringLiteral("b_grafico")},
         "the consult base's buttons, hidden in the export dialog"},
        {"TF_Consulta_Inadimplente",
         {QStringLiteral("b_legenda"), QStringLiteral("b_grafico"), QStringLiteral("b_detalhe"),
          QStringLiteral("b_imprime")},
         "the consult base's buttons, hidden in this window"},
        {"TF_Consulta_Acompanhamento_Operacional",
         {QStringLiteral("b_grafico"), QStringLiteral("b_detalhe")},
         "no chart or detail on the desk"},
    };
    return lista;
}

// A class without an entry gets an empty list, which is the strict case: each of its buttons and
// menu items must then have an effect. A newly registered form is held to that until an entry is
// added for it.
QStringList SemCliqueDeProposito(const QString &classe)
{
    for (const TSemClique &s : SemCliqueDeProposito())
        if (classe == QLatin1String(s.Classe))
            return s.Controles;
    return {};
}

// Compares what each form really leaves without a handler against the table, in both directions.
// There is no try here, so a class that cannot be made ends this test at that point. The creation
// test above is the one that goes on and lists such classes.
TEST_F(FormClasses, EveryButtonAndMenuItemHasAClickHandler)
{
    for (const QString &classe : orlex::ui::RegisteredFormClasses()) {
        SCOPED_TRACE(classe.toStdString());
        orlex::test::TUiScript script;
        std::unique_ptr<TForm> dona, form;
        // The opener is needed here as well, since the companion's layout is read in full before
        // its buttons can be examined.
        if (AbertaAntes().contains(classe))
            dona.reset(orlex::ui::CreateRegisteredForm(AbertaAntes().value(classe), nullptr));
        form.reset(orlex::ui::CreateRegisteredForm(classe, nullptr));
        QStringList sem = ControlsWithoutAClickHandler(*form),
                    deProposito = SemCliqueDeProposito(classe);
        // Both lists are local copies and are sorted so that only their content counts. For
        // TF_EntryGrid2 the table gives Permisses1 and then B_Novo, and after sorting the expected
        // text is "B_Novo, Permisses1", whatever order the form has them in.
        sem.sort();
        deProposito.sort();
        // Joined into one text, a mismatch prints both full lists, which shows at once whether a
        // name is to be added or removed. Two empty lists give two empty texts and pass.
        EXPECT_EQ(sem.join(QStringLiteral(", ")), deProposito.join(QStringLiteral(", ")));
        form.reset();
        dona.reset();
        QApplication::processEvents();
    }
}

// Shows that the table of openers is needed: a companion made alone must fail on the name it
// cannot find. It relies on no TF_CepCadastro being open, which is why the loops above release
// their openers in each round.
TEST_F(FormClasses, ACompanionWithoutItsWindowNamesWhatIsMissing)
{
    // The check above is only worth its table while a layout that names a missing component
    // fails at creation.
    try {
        // The delete only matters if the creation wrongly succeeds: the form is then released
        // before FAIL leaves the test.
        delete orlex::ui::CreateRegisteredForm(QStringLiteral("TF_CepCadastroDetalhe"), nullptr);
        FAIL() << "made without the list it belongs to";
    } catch (const Exception &e) {
        // Only the qualified name is required in the message, so the wording around it may change.
        // The name itself is what leads a reader to the layout entry at fault.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("F_CepCadastro.DS_Cep")))
            << e.Message().toStdString();
    }
}

// Checks the opposite direction from the creation test. That one starts from the registry and
// would not notice a layout whose class was never registered, while this one starts from the
// layout files.
TEST_F(FormClasses, EveryLayoutOfTheLibraryBelongsToARegisteredClass)
{
    int layouts = 0;
    // The iterator is given no flag for subdirectories, so it lists the .ui files directly under
    // :/forms and no deeper.
    for (QDirIterator it(QStringLiteral(":/forms"), {QStringLiteral("*.ui")}); it.hasNext();) {
        // The file name is the class name: completeBaseName drops only the last suffix, so
        // TF_Banco.ui gives TF_Banco. Renaming a class therefore means renaming its layout as
        // well.
        const QString classe = it.nextFileInfo().completeBaseName();
        ++layouts;
        EXPECT_TRUE(orlex::ui::IsFormClassRegistered(classe)) << classe.toStdString();
    }
    // A wrong or empty resource path gives an iterator without entries and no failure in the loop,
    // so the count is what proves that layouts were read.
    EXPECT_GT(layouts, 0);
}

TEST_F(FormClasses, AnUnknownNameIsRefusedByName)
{
    try {
        delete orlex::ui::CreateRegisteredForm(QStringLiteral("TF_NaoExiste"), nullptr);
        FAIL() << "no error";
    } catch (const Exception &e) {
        // The whole message is compared, so a change of its wording where the registry raises it
        // has to be repeated here.
        EXPECT_EQ(e.Message(), QStringLiteral("Form class TF_NaoExiste is not registered"));
    }
}

// The suite's setup has already registered the classes, so the call in here is a repetition. List
// equality also compares positions, so a repeated registration may neither add an entry nor move
// one.
TEST_F(FormClasses, ARegistrationRunAgainKeepsOneEntryPerClass)
{
    const QStringList antes = orlex::ui::RegisteredFormClasses();
    RegisterEveryFormClass();
    EXPECT_EQ(orlex::ui::RegisteredFormClasses(), antes);
    // removeDuplicates changes the list it is called on and returns how many entries it dropped.
    // It works on a copy, and 0 means that each name was there once.
    QStringList unicas = antes;
    EXPECT_EQ(unicas.removeDuplicates(), 0);
}

} // namespace
