// The supplier register's tabs of sub-records hosted on plain tab sheets of a test window (as
// the register hosts them), on a scratch suite database of either engine: a family's few
// hundred materials added all or none (a failure planted midway), the group delete guard, the
// unique constraints of the group, material and category windows told as messages, groups
// added through the suite's package as one piece, the analytic account made inside the
// caller's transaction, the category checks, the block refused without a supplier row, the
// occurrences under the user's rights; and a picture of each tab on the demo's data.
#include "partners/PaginasFornecedor.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Registro.h"
#include "partners/DadosFornecedorAbas.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Fornecedor_Conta_Categoria.h"
#include "partners/U_Entidade2_Fornecedor_Grupo.h"
#include "partners/U_Entidade2_Fornecedor_Grupo_Adiciona.h"
#include "partners/U_Entidade2_Fornecedor_Material.h"
#include "partners/U_Entidade2_Fornecedor_Ocorrencia.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QAbstractItemView>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// googletest finds PrintTo by argument-dependent lookup, so this overload sits in the global
// namespace beside QString and not in the anonymous one below. Failed comparisons then print the
// text as quoted UTF-8, which keeps the Portuguese accents readable.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using orlex::test::Click;

namespace {

// The register as far as the pages read it: a window with the four tab sheets, the supplier
// query of the partner, and its save (the account and history resolved on post, the cached
// row applied as a piece of the open work).
class JanelaFornecedor {
public:
    // Builds the window in dependency order: the sheets, the supplier query with its update
    // statements, the callbacks in Registro, then the pages that receive Registro. The callbacks
    // capture this, so the object must keep its address. It does: the unique_ptr members rule out
    // copying, and the declared destructor suppresses the implicit move.
    explicit JanelaFornecedor(double idEntidade, double codigoEntidade)
        : IdEntidade(idEntidade), CodigoEntidade(codigoEntidade)
    {
        // The form gets no owner, so the unique_ptr alone frees it. The controls and queries below
        // name the form as their owner, which is why this class holds them as plain pointers and
        // never deletes them.
        Form.reset(TForm::Create(nullptr));
        Form->SetCaption(QStringLiteral("Fornecedor"));
        Form->SetBounds(0, 0, 760, 560);
        Paginas = new TPageControl(Form.get());
        Paginas->SetParent(Form.get());
        Paginas->SetBounds(0, 36, 760, 524);
        Barra = new TPanel(Form.get());
        Barra->SetParent(Form.get());
        Barra->SetBounds(0, 0, 760, 34);
        const char *titulos[] = {"Fornecimento", "Contabilidade", "Histórico de bloqueio",
                                 "Ocorrência"};
        // The loop variable must be a reference: the title's index is the distance from the start
        // of Folhas, so the third sheet gives 2 and takes "Histórico de bloqueio". The titles are
        // narrow strings with accents, hence fromUtf8 below.
        for (TTabSheet *&t : Folhas) {
            t = new TTabSheet(Form.get());
            t->SetPageControl(Paginas);
            t->SetCaption(QString::fromUtf8(titulos[&t - Folhas]));
        }
        qryFornecedor = new TQuery(Form.get());
        // The name ties the query to the TDatabase registered under "Data_Base", which the test
        // must have set up with a connection before this window is built.
        qryFornecedor->SetDatabaseName(QStringLiteral("Data_Base"));
        // The left joins keep a supplier that has no account or history yet, as supplier 700 is in
        // the fixture. CONTA comes from the joined account table, so an account number typed there
        // has to be turned into CODIGO_CONTA_CONTABIL before the row is written.
        qryFornecedor->SQL()->SetText(
            QStringLiteral("SELECT F.CODIGO_FORNECEDOR, F.ID_ENTIDADE, F.RAZAO_SOCIAL, "
                           "F.CODIGO_CONTA_CONTABIL, F.ID_HISTORICO,"
                           " C.CONTA, C.DESCRICAO DESCRICAO_CONTA, H.CODIGO_HISTORICO, H.DESCRICAO "
                           "DESCRICAO_HISTORICO"
                           "  FROM ORLEX_MAT.FORNECEDOR F"
                           "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = "
                           "F.CODIGO_CONTA_CONTABIL"
                           "  LEFT JOIN ORLEX_FIS.HISTORICO H ON H.ID_HISTORICO = F.ID_HISTORICO"
                           " WHERE F.ID_ENTIDADE = :ID_ENTIDADE"));
        // The three statements write only columns of FORNECEDOR itself, since the joined columns
        // of the select are for display. The OLD_ parameter takes the key as it was read, so the
        // row is still found if the key field was touched in the edit.
        auto *u = new TUpdateSQL(Form.get());
        u->InsertSQL()->SetText(
            QStringLiteral("INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, "
                           "RAZAO_SOCIAL, CODIGO_CONTA_CONTABIL,"
                           " ID_HISTORICO) VALUES (:CODIGO_FORNECEDOR, :ID_ENTIDADE, "
                           ":RAZAO_SOCIAL, :CODIGO_CONTA_CONTABIL,"
                           " :ID_HISTORICO)"));
        u->ModifySQL()->SetText(QStringLiteral(
            "UPDATE ORLEX_MAT.FORNECEDOR SET RAZAO_SOCIAL = :RAZAO_SOCIAL, CODIGO_CONTA_CONTABIL ="
            " :CODIGO_CONTA_CONTABIL, ID_HISTORICO = :ID_HISTORICO WHERE ID_ENTIDADE = "
            ":OLD_ID_ENTIDADE"));
        u->DeleteSQL()->SetText(QStringLiteral(
            "DELETE FROM ORLEX_MAT.FORNECEDOR WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"));
        // With cached updates a Post only keeps the row in the query. It reaches the database when
        // Grava applies it, inside whatever transaction is open.
        qryFornecedor->SetCachedUpdates(true);
        qryFornecedor->SetUpdateObject(u);
        qryFornecedor->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(IdEntidade);
        // Turns the typed account number into the code that FORNECEDOR stores; an empty CONTA
        // clears the code. Number and code can differ: the account made in the analytic account
        // test has number 211010 and a code above 1000000.
        qryFornecedor->BeforePost = [this](TDataSet *) {
            TField *conta = qryFornecedor->FieldByName(QStringLiteral("CONTA"));
            qryFornecedor->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))
                ->SetValue(conta->IsNull()
                               ? QVariant()
                               : orlex::partners::ValorDaConsulta(
                                     QStringLiteral("SELECT CODIGO_CONTA_CONTABIL FROM"
                                                    " ORLEX_FIS.CONTA_CONTABIL WHERE CONTA = :C"),
                                     {{QStringLiteral("C"), conta->AsFloat()}}));
        };
        dsFornecedor = new TDataSource(Form.get());
        dsFornecedor->SetDataSet(qryFornecedor);
        qryFornecedor->Open();

        // Answers 0 when the partner has no supplier row. RegistraBloqueioFornecedor refuses that
        // code, as the block test checks. The row is looked up at each call, so a supplier
        // appended later is seen.
        Registro.CodigoFornecedor = [this] {
            return qryFornecedor->IsEmpty()
                       ? 0.0
                       : qryFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat();
        };
        Registro.IdEntidade = [this] { return IdEntidade; };
        Registro.Editavel = [] { return true; };
        Registro.GravaFornecedor = [this] { return Grava(); };
        // Makes sure that a supplier row exists before a page writes something that depends on it.
        // With no row it appends one with the entity's code and a provisional name and saves it at
        // once through Grava.
        Registro.GaranteFornecedor = [this] {
            if (qryFornecedor->IsEmpty()) {
                qryFornecedor->Append();
                qryFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))
                    ->SetAsFloat(CodigoEntidade);
                qryFornecedor->FieldByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(IdEntidade);
                qryFornecedor->FieldByName(QStringLiteral("RAZAO_SOCIAL"))
                    ->SetAsString(QStringLiteral("NOVO"));
            }
            // An existing row that is not being edited needs no save and counts as success. One
            // with unsaved changes is written first.
            return orlex::partners::EmEdicao(qryFornecedor) ? Grava() : true;
        };
        Registro.qryFornecedor = qryFornecedor;
        Registro.dsFornecedor = dsFornecedor;

        Fornecimento = std::make_unique<TPaginaFornecimentoFornecedor>(Form.get(), Folhas[0]);
        Contabilidade = std::make_unique<TPaginaContabilidadeFornecedor>(Form.get(), Folhas[1]);
        Bloqueio = std::make_unique<TPaginaBloqueioFornecedor>(Form.get(), Folhas[2], Barra);
        Ocorrencia = std::make_unique<TPaginaOcorrenciaFornecedor>(Form.get(), Folhas[3]);
        // The record is handed over only when its callbacks and its query pointers are filled in.
        Fornecimento->Fornecedor = Registro;
        Contabilidade->Fornecedor = Registro;
        Bloqueio->Fornecedor = Registro;
        Ocorrencia->Fornecedor = Registro;
        // Only the supply and accounting pages have work to do on being entered; the block and
        // occurrence pages are loaded by Abre alone.
        Paginas->OnChange = [this](TObject *) {
            if (Paginas->ActivePage() == Folhas[0])
                Fornecimento->Entra();
            else if (Paginas->ActivePage() == Folhas[1])
                Contabilidade->Entra();
        };
        orlex::test::ShowActive(Form.get());
        // The pages open last, when the supplier query is open and the Fornecedor record they ask
        // for the code is set.
        Fornecimento->Abre();
        Contabilidade->Abre();
        Bloqueio->Abre();
        Ocorrencia->Abre();
    }
    // Closes the pages in the destructor's body, while the form, the sheets and the supplier query
    // still exist. The members are destroyed only after this body has run.
    ~JanelaFornecedor()
    {
        Fornecimento->Fecha();
        Contabilidade->Fecha();
        Bloqueio->Fecha();
        Ocorrencia->Fecha();
    }
    // The order matters: the accounting page hands in its pending input first, then the supplier
    // row is posted, which runs BeforePost and resolves the account, and only then is the cached
    // row applied. The result is always true, so a failure can leave only as an exception.
    bool Grava()
    {
        Contabilidade->PostaPendente();
        if (orlex::partners::EmEdicao(qryFornecedor))
            qryFornecedor->Post();
        // Called even when nothing was posted just above, so a row posted earlier and still in the
        // cache is written too.
        orlex::partners::GravaLinhaPropria(qryFornecedor);
        return true;
    }
    // Calls OnChange itself, so that the page's Entra runs without relying on SetActivePage to
    // raise the event. The queued events are then processed, so a test or a picture sees the
    // finished tab.
    void Aba(int i)
    {
        Paginas->SetActivePage(Folhas[i]);
        if (Paginas->OnChange)
            Paginas->OnChange(Paginas);
        QCoreApplication::processEvents();
    }

    // The entity id selects the supplier row. The code is used only when GaranteFornecedor has to
    // create one, so it may be 0 for a partner known to be a supplier.
    double IdEntidade, CodigoEntidade;
    // Declared before the pages on purpose: members are destroyed in reverse order, so the pages
    // go first, while the form and all it owns are still there.
    std::unique_ptr<TForm> Form;
    TPageControl *Paginas = nullptr;
    TPanel *Barra = nullptr;
    TTabSheet *Folhas[4] = {};
    TQuery *qryFornecedor = nullptr;
    TDataSource *dsFornecedor = nullptr;
    TRegistroFornecedor Registro;
    std::unique_ptr<TPaginaFornecimentoFornecedor> Fornecimento;
    std::unique_ptr<TPaginaContabilidadeFornecedor> Contabilidade;
    std::unique_ptr<TPaginaBloqueioFornecedor> Bloqueio;
    std::unique_ptr<TPaginaOcorrenciaFornecedor> Ocorrencia;
};

// Rows are listed with parents before the rows that refer to them. The tests lean on the details:
// group 2/2 and category 2 are inactive, material 9001 is the only one in group 1/2, supplier 700
// holds groups 1/1 and 1/2 but no materials, 211 is the parent of 211001 and 211009, and 211009 is
// inactive. Adding a row here shifts several expected counts, such as the three accounts.
const char *const Fixture[] = {
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'AGRO MATRIZ LTDA')",
    "INSERT INTO ORLEX_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 1)",
    "INSERT INTO ORLEX.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('FSILVA', 0)",
    "INSERT INTO ORLEX_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('SC', 'SACA')",
    "INSERT INTO ORLEX_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', "
    "'UNIDADE')",
    "INSERT INTO ORLEX_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'FERTILIZANTES')",
    "INSERT INTO ORLEX_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (2, 'SEMENTES')",
    "INSERT INTO ORLEX_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, ATIVO) VALUES (1, 1, 'NPK', "
    "1)",
    "INSERT INTO ORLEX_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, ATIVO) VALUES (1, 2, "
    "'FOLIARES', 1)",
    "INSERT INTO ORLEX_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, ATIVO) VALUES (2, 1, 'SOJA', "
    "1)",
    "INSERT INTO ORLEX_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, ATIVO) VALUES (2, 2, "
    "'MILHO', 0)",
    "INSERT INTO ORLEX_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO, "
    "CODIGO_UNIDADE_MEDIDA)"
    " VALUES (9001, 'BORO FOLIAR', 1, 2, 'UN')",
    "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (700, "
    "7700,"
    " 'INSUMOS DO VALE LTDA')",
    "INSERT INTO ORLEX_MAT.GRUPO_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_FAMILIA, CODIGO_GRUPO) "
    "VALUES (700, 1, 1)",
    "INSERT INTO ORLEX_MAT.GRUPO_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_FAMILIA, CODIGO_GRUPO) "
    "VALUES (700, 1, 2)",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "CONTA_PAI, DESCRICAO,"
    " CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO, TIPO_CLASSIFICACAO) VALUES (1, 1, 211, NULL, "
    "'FORNECEDORES',"
    " 211, 1, '2.1.1', 'P')",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "CONTA_PAI, DESCRICAO,"
    " CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO, TIPO_CLASSIFICACAO) VALUES (2, 1, 211001, 211,"
    " 'FORNECEDORES NACIONAIS', 211001, 1, '2.1.1.0001', 'P')",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "CONTA_PAI, DESCRICAO,"
    " CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO, TIPO_CLASSIFICACAO) VALUES (3, 1, 211009, 211,"
    " 'FORNECEDORES INATIVOS', 211009, 0, '2.1.1.0009', 'P')",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR (CODIGO_CONTA_CONTABIL) VALUES (211001)",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR (CODIGO_CONTA_CONTABIL) VALUES (211009)",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR (CODIGO_CONTA_CONTABIL) VALUES (211)",
    "INSERT INTO ORLEX_FIS.PARAMETROS (CODIGO_EMPRESA, CRIAR_CONTA_ANALIT_FORNECEDOR, "
    "UTILIZA_CONTAS_ANALITICAS,"
    " TIPO_CLASSIFICACAO_FORNEC) VALUES (1, 1, 1, 'P')",
    "INSERT INTO ORLEX_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES (1, 101, "
    "'COMPRA A PRAZO')",
    "INSERT INTO ORLEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA)"
    " VALUES (1, 'COMPRA PARA REVENDA', 1)",
    "INSERT INTO ORLEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA)"
    " VALUES (2, 'IMPORTAÇÃO', 0)",
};

// Gives each test its own database, connection and error list. The pages reach the connection
// through Base, and the tests query it directly through Sessao, so a test sees the pages'
// uncommitted writes as well.
class PaginasFornecedor : public ::testing::Test {
protected:
    // Runs once for all the tests, before the first window is made: the controls need the
    // application object, and the partner forms need their classes registered.
    static void SetUpTestSuite()
    {
        orlex::test::EnsureApplication();
        orlex::partners::RegisterPartnersFormClasses();
    }
    // The user and company set here are what the data layer works with: FSILVA is the name
    // expected on blocks and occurrences and the one whose rights are tested, and company 1 is the
    // one with accounts and parameters.
    void SetUp() override
    {
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        Sessao->Context().User = QStringLiteral("FSILVA");
        Sessao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // The fixture is written before any test calls StartTransaction, so a later Rollback takes
        // back the test's changes and leaves these rows.
        for (const char *sql : Fixture)
            Sessao->Execute(QString::fromUtf8(sql), {});
        // An exception that escapes a click's handler ends up here and not at the test's Click
        // call. It is collected, so tests check Erros for failures behind a button and use
        // EXPECT_THROW only for direct calls.
        Application->OnException = [this](TObject *, const Exception &e) { Erros << e.Message(); };
    }
    // The window goes first, because its pages still close their queries. Then the handler is
    // removed, since it captures this test object. The rollback covers a test that stopped at a
    // failed ASSERT with its transaction still open.
    void TearDown() override
    {
        J.reset();
        Application->OnException = nullptr;
        if (Base.InTransaction())
            Base.Rollback();
    }
    // A null reads as 0 through toInt, so a test that must tell null from zero uses Le.
    int Conta(const QString &sql) { return orlex::test::ValueOf(*Sessao, sql).toInt(); }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*Sessao, sql); }
    // The defaults are the fixture's supplier. A second call builds the new window before the old
    // one is destroyed, so a test that changes partner resets J first.
    void Abre(double idEntidade = 7700, double codigo = 700)
    {
        J = std::make_unique<JanelaFornecedor>(idEntidade, codigo);
    }
    // The group row of the family and group in the supply page's list.
    void GrupoAtual(int familia, int grupo)
    {
        // The two field names and the two values must be in the same order. A failed ASSERT here
        // leaves only this helper, so the test goes on with whatever row is current.
        ASSERT_TRUE(J->Fornecimento->qryGrupoFornecedor->Locate(
            QStringLiteral("CODIGO_FAMILIA;CODIGO_GRUPO"), QVariantList{familia, grupo}));
        // Lets work queued by the change of row run before the caller reads the material list or
        // clicks a button.
        QCoreApplication::processEvents();
    }
    // count materials named so that the planted one (when given) comes at that place in the
    // register's order, all in family 1, group 1.
    void Materiais(int count, int planted = 0)
    {
        // The number is padded to four digits so that order by name equals order by number:
        // material 150 has code 10150 and the name "NPK FORMULA 0150". Unit ZZ is missing from
        // UNIDADE_MEDIDA; the material itself is accepted with it, and only the link to the
        // supplier is refused. With planted left at 0 no material gets it, since the loop starts
        // at 1.
        for (int i = 1; i <= count; ++i)
            Sessao->Execute(
                QStringLiteral(
                    "INSERT INTO ORLEX_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA,"
                    " CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA) VALUES (:C, :N, 1, 1, :U)"),
                {{QStringLiteral("C"), 10000 + i},
                 {QStringLiteral("N"),
                  QStringLiteral("NPK FORMULA %1").arg(i, 4, 10, QLatin1Char('0'))},
                 {QStringLiteral("U"),
                  i == planted ? QStringLiteral("ZZ") : QStringLiteral("SC")}});
    }

    // The order of these members is also a rule: they are destroyed from the last to the first, so
    // the window goes before the database object, and that before the connection and the suite.
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    std::unique_ptr<JanelaFornecedor> J;
    QStringList Erros;
};

// The names are those of family 1 and group 1 in the fixture, so the text also shows that the page
// asks about the selected group.
const QString Pergunta =
    QStringLiteral("Deseja incluir todos os materiais pertencentes a família FERTILIZANTES e "
                   "grupo NPK ?");

// "Adiciona" on a group of 300 materials whose 150th has a unit the database refuses: nothing
// is written; once the unit is right all 300 are linked once; the partner window's open
// transaction (with its own pending change) is never committed by either.
TEST_F(PaginasFornecedor, TheFamilysMaterialsAreAddedAllOrNone)
{
    // With the bad unit in place 150, there are 149 good materials ahead of it, so an addition
    // that kept its partial work would leave rows behind.
    Materiais(300, 150);
    Abre();
    // This plays the partner window's open transaction. The uncommitted PENDENTE is the marker: if
    // it survives the failed addition, only the addition was undone, and if it vanishes at the
    // final rollback, nothing was committed on the way.
    Base.StartTransaction();
    Sessao->Execute(
        QStringLiteral(
            "UPDATE ORLEX_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'PENDENTE' WHERE CODIGO_FORNECEDOR"
            " = 700"),
        {});
    GrupoAtual(1, 1);
    {
        // Answers are queued before the click, because the dialog opens and is answered while
        // Click is still running. The block ends the script before the next one starts.
        orlex::test::TUiScript script;
        script.Answer(mrYes);
        Click(J->Fornecimento->B_AdicionaMaterial);
        EXPECT_EQ(script.Shown().at(0).Request.Text, Pergunta);
    }
    // An ASSERT, because the next check reads the first entry. The constraint's name then proves
    // that the planted unit caused the failure and not something else.
    ASSERT_EQ(Erros.size(), 1);
    EXPECT_TRUE(Erros.at(0).contains(QStringLiteral("FK_MATERIAL_FORNECEDOR_UN")))
        << Erros.at(0).toStdString();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.MATERIAL_FORNECEDOR")), 0);
    // The page's list must agree with the table after the failure and show no rows that were
    // undone.
    EXPECT_TRUE(J->Fornecimento->qryFornecimento->IsEmpty());
    ASSERT_TRUE(Base.InTransaction());
    EXPECT_EQ(Le(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_MAT.FORNECEDOR")).toString(),
              QStringLiteral("PENDENTE"));

    // Corrects the one planted material, still inside the open transaction, so the next click
    // meets the same 300 materials with no obstacle.
    Sessao->Execute(
        QStringLiteral("UPDATE ORLEX_MAT.MATERIAL SET CODIGO_UNIDADE_MEDIDA = 'UN' WHERE"
                       " CODIGO_UNIDADE_MEDIDA = 'ZZ'"),
        {});
    {
        orlex::test::TUiScript script;
        script.Answer(mrYes);
        Click(J->Fornecimento->B_AdicionaMaterial);
    }
    // Still the one error of the first click: the second one added none.
    EXPECT_EQ(Erros.size(), 1);
    // Counts only the links whose CODIGO_MATERIAL_FORNECEDOR is the material's own code as text,
    // so material 10150 must carry '10150'.
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = 700"
                  " AND CODIGO_MATERIAL_FORNECEDOR = '' || CODIGO_MATERIAL")),
              300);
    // Together with the count above this rules out repeats: 300 links and 300 different materials.
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(DISTINCT CODIGO_MATERIAL) FROM ORLEX_MAT.MATERIAL_FORNECEDOR")),
              300);
    // The formerly refused material takes the unit that the register holds at the time of the
    // click.
    EXPECT_EQ(
        Le(QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM ORLEX_MAT.MATERIAL_FORNECEDOR WHERE"
                          " CODIGO_MATERIAL = 10150"))
            .toString(),
        QStringLiteral("UN"));
    // The test did not reopen the list, so the page must have refreshed it after adding, and the
    // delete button follows the list.
    EXPECT_EQ(J->Fornecimento->qryFornecimento->RecordCount(), 300);
    EXPECT_TRUE(J->Fornecimento->B_ExcluiMaterial->Enabled());
    {
        // With nothing left to add, the page gives a notice in place of the question, and so the
        // script answers with OK.
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        Click(J->Fornecimento->B_AdicionaMaterial);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Todos os materiais desta família/grupo já foram adicionados"));
    }
    // Still the partner window's transaction: given up, it takes everything back.
    ASSERT_TRUE(Base.InTransaction());
    Base.Rollback();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.MATERIAL_FORNECEDOR")), 0);
    EXPECT_EQ(Le(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_MAT.FORNECEDOR")).toString(),
              QStringLiteral("INSUMOS DO VALE LTDA"));
}

// "Adiciona" on a group without materials in the register, and "No" to the question opens the
// empty material form.
TEST_F(PaginasFornecedor, AddingMaterialsOfAnEmptyGroupOrOneByOne)
{
    // The values are in the table's column order: supplier, family, group. The row is written
    // before Abre so that the page finds it in its list.
    Sessao->Execute(QStringLiteral("INSERT INTO ORLEX_MAT.GRUPO_FORNECEDOR VALUES (700, 2, 1)"),
                    {});
    Abre();
    GrupoAtual(2, 1);
    {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        Click(J->Fornecimento->B_AdicionaMaterial);
        EXPECT_EQ(
            script.Last().Request.Text,
            QStringLiteral(
                "Não existe materiais cadastrados pertencentes a família SEMENTES e grupo SOJA"));
    }
    // Group 1/2 has material 9001, not yet linked, so here the page does reach the question that
    // the next script answers with "No".
    GrupoAtual(1, 2);
    orlex::test::TUiScript script;
    script.Answer(mrNo);
    bool vazio = false;
    // The callback runs while the form is open inside Click. It only notes what it sees, and the
    // check follows after the form has closed. An ASSERT in it leaves the callback, not the test.
    script.OnModal([&](TForm *f) {
        auto *m = dynamic_cast<TF_Entidade2_Fornecedor_Material *>(f);
        ASSERT_NE(m, nullptr);
        // An empty material form means a query on a new row, the modify flag off, and the first
        // edit open for input.
        vazio = m->qryFornecimento->State() == dsInsert && !m->modifica && m->DBEdit1->Enabled();
        // Drops the new row before the form is closed, so nothing of it can be saved.
        m->qryFornecimento->Cancel();
        f->SetModalResult(mrCancel);
    });
    Click(J->Fornecimento->B_AdicionaMaterial);
    // The flag starts as false, so this fails as well when the form was never shown.
    EXPECT_TRUE(vazio);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.MATERIAL_FORNECEDOR")), 0);
}

// A group with a linked material is not deleted (also not through the data layer); once its
// materials are gone it is, after the question.
TEST_F(PaginasFornecedor, AGroupIsDeletedOnlyWithoutMaterials)
{
    // Material 9001 belongs to group 1/2, so this one link is what holds that group back.
    Sessao->Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR,"
            " CODIGO_FORNECEDOR, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (900, 700, 9001,"
            " 'UN')"),
        {});
    Abre();
    GrupoAtual(1, 2);
    EXPECT_EQ(J->Fornecimento->qryFornecimento->RecordCount(), 1);
    {
        // The same rule is tried twice, through the button and by calling the data layer directly.
        // The direct call shows its own message, hence the second answer, and ends in EAbort,
        // which the test can catch because no button handler is in between.
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        Click(J->Fornecimento->B_ExcluiGrupo);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("É necessario excluir os materiais! "));
        EXPECT_EQ(script.Last().Request.Type, mtError);
        script.Answer(mrOk);
        EXPECT_THROW(orlex::partners::ExcluiGrupoFornecedor(700, 1, 2), EAbort);
    }
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR WHERE CODIGO_GRUPO = 2")),
              1);
    {
        // The materials' delete asks first and needs a selected row.
        orlex::test::TUiScript script;
        // Two answers for one click: yes to the delete question, then OK to the notice that no row
        // is selected. The selection is cleared by hand so that the notice is certain to come.
        script.Answer(mrYes);
        script.Answer(mrOk);
        J->Fornecimento->dbgMaterial->View()->clearSelection();
        Click(J->Fornecimento->B_ExcluiMaterial);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("ATENÇÃO: É necessário selecionar o(s) materiais(es) !"));
        // The second attempt needs only the yes, because now every row of the list is selected.
        script.Answer(mrYes);
        J->Fornecimento->dbgMaterial->View()->selectAll();
        Click(J->Fornecimento->B_ExcluiMaterial);
    }
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.MATERIAL_FORNECEDOR")), 0);
    {
        orlex::test::TUiScript script;
        script.Answer(IDYES);
        Click(J->Fornecimento->B_ExcluiGrupo);
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Deseja excluir esta linha?"));
    }
    // Group number 2 occurs only once among the fixture's links, as 1/2, so the count must fall
    // from 1 to 0, while 1/1 stays in the page's list.
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR WHERE CODIGO_GRUPO = 2")),
              0);
    EXPECT_EQ(J->Fornecimento->qryGrupoFornecedor->RecordCount(), 1);
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
}

// Each window's save of a row that repeats a stored one shows the window's message, writes
// nothing and keeps the row for the user to correct.
TEST_F(PaginasFornecedor, UniqueConstraintsAreToldAsMessages)
{
    // Gives the material and category cases a stored row to repeat. The group case needs none,
    // because the fixture already links supplier 700 to group 1/1.
    Sessao->Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR,"
            " CODIGO_FORNECEDOR, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (900, 700, 9001,"
            " 'UN')"),
        {});
    Sessao->Execute(
        QStringLiteral("INSERT INTO ORLEX_MAT.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA,"
                       " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL)"
                       " VALUES (50, 1, 700, 211001)"),
        {});
    // Each case supplies a window with a repeated row, a way to reach its query, the count that
    // must not change and the expected message. Prepara returns a bare pointer that the loop takes
    // over. Consulta casts to the form type that Prepara of the same case made, so the two must be
    // changed together.
    struct Caso {
        const char *Nome;
        std::function<TForm *()> Prepara; // the window with the repeated row typed
        std::function<TQuery *(TForm *)> Consulta;
        const char *Contagem;
        const char *Mensagem;
    };
    const Caso casos[] = {
        {"grupo",
         [] {
             auto *f = TF_Entidade2_Fornecedor_Grupo::Create(nullptr);
             // The final true asks for a new row, so the fields can be set at once without Append.
             f->PreparaDetalhe(700, -1, -1, true);
             f->qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FAMILIA"))->SetAsFloat(1);
             f->qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_GRUPO"))->SetAsFloat(1);
             return f;
         },
         [](TForm *f) {
             return static_cast<TF_Entidade2_Fornecedor_Grupo *>(f)->qryGrupoFornecedor;
         },
         "SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR",
         "Esta família e este grupo de materiais já estão cadastrados."},
        {"material",
         [] {
             auto *f = TF_Entidade2_Fornecedor_Material::Create(nullptr);
             f->PreparaDetalhe(700, 1, 2, -1, true);
             f->qryFornecimento->FieldByName(QStringLiteral("CODIGO_MATERIAL"))->SetAsFloat(9001);
             return f;
         },
         [](TForm *f) {
             return static_cast<TF_Entidade2_Fornecedor_Material *>(f)->qryFornecimento;
         },
         "SELECT COUNT(*) FROM ORLEX_MAT.MATERIAL_FORNECEDOR", "Este material já está cadastrado."},
        {"categoria",
         [] {
             auto *f = TF_Entidade2_Fornecedor_Conta_Categoria::Create(nullptr);
             f->PreparaDetalhe(700, 0, true);
             f->qryContaCategoria->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
                 ->SetAsFloat(1);
             f->qryContaCategoria->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsFloat(211001);
             return f;
         },
         [](TForm *f) {
             return static_cast<TF_Entidade2_Fornecedor_Conta_Categoria *>(f)->qryContaCategoria;
         },
         "SELECT COUNT(*) FROM ORLEX_MAT.CONTA_CATEGORIA",
         "Esta Categoria de Entrada e esta Conta Contábil já estão cadastradas."},
    };
    for (const Caso &c : casos) {
        // Counted anew for each case, because each one watches a different table.
        const int antes = Conta(QString::fromUtf8(c.Contagem));
        std::unique_ptr<TForm> f(c.Prepara());
        orlex::test::ShowActive(f.get());
        {
            orlex::test::TUiScript script;
            script.Answer(IDOK);
            // The loop knows the window only as a TForm, so the save button is found by its
            // component name, which the three forms share.
            Click(f->FindComponent(QStringLiteral("B_Grava"))
                      ? static_cast<TControl *>(f->FindComponent(QStringLiteral("B_Grava")))
                      : nullptr);
            // Stops here when no dialog came up, since the checks below read the last one shown.
            ASSERT_FALSE(script.Shown().empty()) << c.Nome;
            EXPECT_EQ(script.Last().Request.Text, QString::fromUtf8(c.Mensagem)) << c.Nome;
            EXPECT_EQ(script.Last().Request.Caption, QStringLiteral("Mensagem")) << c.Nome;
        }
        EXPECT_EQ(Conta(QString::fromUtf8(c.Contagem)), antes) << c.Nome;
        // The refused row must still be in edit and the window still open, so the user can correct
        // the key and save again.
        EXPECT_TRUE(orlex::partners::EmEdicao(c.Consulta(f.get()))) << c.Nome;
        EXPECT_TRUE(f->Visible()) << c.Nome;
        // Cancel ends the edit and CancelUpdates empties the cache, so nothing of the refused row
        // is left when the window is hidden and freed.
        c.Consulta(f.get())->Cancel();
        c.Consulta(f.get())->CancelUpdates();
        f->Hide();
    }
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
}

// The add-groups dialog: every active group of every family (the inactive one left out, the
// linked ones not twice), a family's groups by its name; a failing call inside the caller's
// transaction undoes only itself.
TEST_F(PaginasFornecedor, GroupsAreAddedThroughThePackageAsOnePiece)
{
    Abre();
    {
        std::unique_ptr<TF_Entidade2_Fornecedor_Grupo_Adiciona> d(
            TF_Entidade2_Fornecedor_Grupo_Adiciona::Create(nullptr));
        // The dialog needs the supplier before it is shown and used. AtualizaGrupos is its
        // callback to the opener; the counter shows that it is called exactly once for one
        // addition.
        d->CodigoFornecedor = 700;
        int reabriu = 0;
        d->AtualizaGrupos = [&] { ++reabriu; };
        orlex::test::ShowActive(d.get());
        orlex::test::TUiScript script;
        script.Answer(mrYes);
        // With no family chosen the button covers all families, and the question's wording shows
        // which case the dialog took.
        Click(d->SpeedButton2);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Deseja incluir todas as familias e grupos ?"));
        EXPECT_EQ(reabriu, 1);
    }
    // Two links came from the fixture, 1/1 and 1/2, and 2/1 is new. The total is 3 because 2/2 is
    // inactive and the two old ones are not repeated.
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR WHERE CODIGO_FORNECEDOR = 700")),
              3);
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR WHERE CODIGO_GRUPO = 2 AND"
                  " CODIGO_FAMILIA = 2")),
              0);
    // A second supplier without any groups, so the family's count below starts from zero.
    Sessao->Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (701,"
            " 'OUTRO')"),
        {});
    {
        std::unique_ptr<TF_Entidade2_Fornecedor_Grupo_Adiciona> d(
            TF_Entidade2_Fornecedor_Grupo_Adiciona::Create(nullptr));
        d->CodigoFornecedor = 701;
        orlex::test::ShowActive(d.get());
        // Setting the value does not take the focus out of the edit, so the exit handler is called
        // directly. It finds the family's name, which the question then quotes.
        d->edtFamilia->SetValue(1);
        d->edtFamiliaExit(d->edtFamilia);
        orlex::test::TUiScript script;
        script.Answer(mrYes);
        Click(d->SpeedButton2);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Deseja incluir todos os registros da familia"
                                 " \"FERTILIZANTES\" ?"));
    }
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR WHERE CODIGO_FORNECEDOR = 701")),
              2);

    // Inside the caller's transaction: a link kept, a failing call undone alone, nothing committed.
    Base.StartTransaction();
    // The same marker as in the materials test: the name must return to OUTRO at the rollback,
    // which it could not if one of the calls had committed.
    Sessao->Execute(
        QStringLiteral(
            "UPDATE ORLEX_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'PENDENTE' WHERE CODIGO_FORNECEDOR"
            " = 701"),
        {});
    // The arguments are family, supplier, group, in that order, unlike
    // IncluiMateriaisGrupoFornecedor, which takes the supplier first. Swapping them compiles
    // without complaint.
    orlex::partners::IncluiGruposFornecedor(2, 701, 1);
    // Two ways to fail in the database: family 2 has no group 9, and there is no supplier 999.
    EXPECT_THROW(orlex::partners::IncluiGruposFornecedor(2, 701, 9), EDatabaseError);
    EXPECT_THROW(orlex::partners::IncluiGruposFornecedor(0, 999, 0), EDatabaseError);
    ASSERT_TRUE(Base.InTransaction());
    // Family 1 gave two links and the call for 2/1 the third. It stays although two later calls
    // failed in the same transaction.
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR WHERE CODIGO_FORNECEDOR = 701")),
              3);
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR WHERE CODIGO_FORNECEDOR = 999")),
              0);
    Base.Rollback();
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR WHERE CODIGO_FORNECEDOR = 701")),
              2);
    EXPECT_EQ(Le(QStringLiteral(
                     "SELECT RAZAO_SOCIAL FROM ORLEX_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 701"))
                  .toString(),
              QStringLiteral("OUTRO"));
}

// "Confirma" makes the supplier's analytic account under the synthetic one inside the partner
// window's transaction and shows it as the supplier's account; given up, the transaction takes
// the account back with the rest.
TEST_F(PaginasFornecedor, TheAnalyticAccountIsMadeInsideTheCallersTransaction)
{
    Abre();
    Base.StartTransaction();
    // Entering the tab runs the page's Entra, after which the panel and its button must be ready
    // for a supplier without an account.
    J->Aba(1);
    ASSERT_TRUE(J->Contabilidade->pnlContaAnalitica->Visible());
    ASSERT_TRUE(J->Contabilidade->B_ConfirmaContaAnalitica->Enabled());
    {
        // A synthetic account is needed.
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        // Account 211001 is a child of 211 and not a synthetic account. The handler is called
        // directly, so its EAbort reaches the check here and not the application's handler.
        J->Contabilidade->edtContaSintetica->SetText(QStringLiteral("211001"));
        EXPECT_THROW(J->Contabilidade->edtContaSinteticaExit(nullptr), EAbort);
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Atenção! A conta não é Sintética."));
    }
    orlex::test::TUiScript script;
    J->Contabilidade->edtContaSintetica->SetText(QStringLiteral("211"));
    J->Contabilidade->edtContaSinteticaExit(nullptr);
    EXPECT_EQ(J->Contabilidade->lblContaSintetica->Caption(), QStringLiteral("FORNECEDORES"));
    // One answer for the question and one for the closing notice, in the order in which they
    // appear.
    script.Answer(mrYes);
    script.Answer(mrOk);
    Click(J->Contabilidade->B_ConfirmaContaAnalitica);
    ASSERT_GE(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown().at(0).Request.Text,
              QStringLiteral("Deseja incluir Conta Contábil Automaticamente?"));
    EXPECT_EQ(script.Shown().at(1).Request.Text, QStringLiteral("Processo realizado com sucesso."));
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
    // Read on the same connection, so the code is visible although nothing has been committed.
    const double nova =
        Le(QStringLiteral("SELECT CODIGO_CONTA_CONTABIL FROM ORLEX_MAT.FORNECEDOR WHERE"
                          " CODIGO_FORNECEDOR = 700"))
            .toDouble();
    EXPECT_GT(nova, 1000000);
    // The code is passed as an integer because a double this large could be formatted with an
    // exponent. The new number follows the highest one under 211: 211009 is taken, though
    // inactive, so 211010 comes next.
    EXPECT_EQ(Le(QStringLiteral(
                     "SELECT CONTA FROM ORLEX_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = %1")
                     .arg(qint64(nova)))
                  .toInt(),
              211010);
    // The tab must show the number 211010 and not the internal code. The description is the
    // supplier's own name.
    EXPECT_EQ(J->Contabilidade->dbeConta->Text(), QStringLiteral("211010"));
    EXPECT_EQ(J->Contabilidade->dbtDescricaoConta->Caption(),
              QStringLiteral("INSUMOS DO VALE LTDA"));
    // The supplier now has its account in company 1: the panel stays, disabled.
    EXPECT_FALSE(J->Contabilidade->B_ConfirmaContaAnalitica->Enabled());
    ASSERT_TRUE(Base.InTransaction());
    // Drops an edit still open in the supplier query, so that the window does not hold on to
    // values the rollback is about to remove.
    J->qryFornecedor->Cancel();
    Base.Rollback();
    EXPECT_TRUE(
        Le(QStringLiteral("SELECT CODIGO_CONTA_CONTABIL FROM ORLEX_MAT.FORNECEDOR")).isNull());
    // Back to the fixture's three accounts and three supplier account entries, so both new rows
    // went with the transaction.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL")), 3);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR")), 3);
}

// The category window's checks on post, in their order, and a good row listed on the tab.
TEST_F(PaginasFornecedor, CategoryAccountsAreChecked)
{
    // An active account that, unlike the fixture's, is not entered in CONTA_CONTABIL_FORNECEDOR.
    // It serves the case of an account the supplier cannot use.
    Sessao->Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            " CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA) VALUES (9, 1, 311001,"
            " 'RECEITA', 311001, 1)"),
        {});
    Abre();
    struct Caso {
        int Categoria;
        double Conta; // 0: none
        const char *Mensagem;
    };
    // Each row breaks a single rule and is meant to get past the others: 211009 is inactive, 211
    // has children and so is not of the last level, and category 2 is inactive while its account
    // is good.
    const Caso casos[] = {
        {1, 0, "A conta contábil deve ser informada!"},
        {1, 311001, "Conta Contábil não cadastrada para empresa informada, ou esta incorreta!!"},
        {1, 211009, "Conta Contábil informada está desativada!!"},
        {1, 211, "Conta Contábil informada não é de último nível!!"},
        {2, 211001, "A categoria informada não está ativa!"},
    };
    for (const Caso &c : casos) {
        // A new window for each case, so no value typed for one case reaches the next.
        std::unique_ptr<TF_Entidade2_Fornecedor_Conta_Categoria> f(
            TF_Entidade2_Fornecedor_Conta_Categoria::Create(nullptr));
        f->PreparaDetalhe(700, 0, true);
        f->qryContaCategoria->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
            ->SetAsFloat(c.Categoria);
        // Zero leaves the field unset, which is the case of the missing account, not of an account
        // numbered 0.
        if (c.Conta)
            f->qryContaCategoria->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsFloat(c.Conta);
        orlex::test::ShowActive(f.get());
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        Click(f->B_Grava);
        EXPECT_EQ(script.Last().Request.Text, QString::fromUtf8(c.Mensagem)) << c.Mensagem;
        f->qryContaCategoria->Cancel();
        f->Hide();
    }
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.CONTA_CATEGORIA")), 0);

    // Through the tab's "Adiciona": saved with the history's id, and listed.
    orlex::test::TUiScript script;
    // The script fills in and saves the form that the button opens. The save closes it, and only
    // then does the click below return.
    script.OnModal([](TForm *form) {
        auto *f = static_cast<TF_Entidade2_Fornecedor_Conta_Categoria *>(form);
        f->qryContaCategoria->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
            ->SetAsFloat(1);
        f->qryContaCategoria->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsFloat(211001);
        // The user enters the history's code, 101, while the row stores its id, 1. That is why the
        // text read back is "211001/1".
        f->qryContaCategoria->FieldByName(QStringLiteral("CODIGO_HISTORICO"))->SetAsFloat(101);
        Click(f->B_Grava);
    });
    Click(J->Contabilidade->B_AdicionaCategoria);
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
    EXPECT_EQ(Le(QStringLiteral("SELECT CODIGO_CONTA_CONTABIL || '/' || ID_HISTORICO FROM "
                                "ORLEX_MAT.CONTA_CATEGORIA"))
                  .toString(),
              QStringLiteral("211001/1"));
    ASSERT_EQ(J->Contabilidade->qryContaCategoria->RecordCount(), 1);
    // The description is not stored in CONTA_CATEGORIA, so it shows that the tab reread its list
    // with the joined history.
    EXPECT_EQ(
        J->Contabilidade->qryContaCategoria->FieldByName(QStringLiteral("DESCRICAO_HISTORICO"))
            ->AsString(),
        QStringLiteral("COMPRA A PRAZO"));
    EXPECT_TRUE(J->Contabilidade->B_ExcluiCategoria->Enabled());
}

// A partner without a supplier row has no code to block: refused before the reason is asked,
// nothing written. A supplier alternates block and unblock; a cancelled reason writes nothing.
TEST_F(PaginasFornecedor, TheBlockNeedsTheSupplierRow)
{
    // No supplier has entity 7799, so the window's query is empty and the page is told the
    // supplier code 0.
    Abre(7799, 799);
    ASSERT_EQ(J->Bloqueio->B_Bloqueio->Caption(), QStringLiteral("&Bloquear Compra"));
    {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        Click(J->Bloqueio->B_Bloqueio);
        // Exactly one dialog: the refusal came and the prompt for the reason did not. The direct
        // call that follows shows that the data layer makes the same check for code 0.
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text, orlex::partners::MensagemFornecedorNaoGravado());
        script.Answer(mrOk);
        EXPECT_THROW(orlex::partners::RegistraBloqueioFornecedor(0, QStringLiteral("x")), EAbort);
    }
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR")),
              0);

    J.reset();
    Abre();
    // The button's caption names the next action, so after a block it offers to unblock. A null
    // Tipo marks the click that must write nothing: the caption and the list stay as they were,
    // and the expected row counts run 1, 1, 2. An empty reason is accepted.
    const struct {
        int Resposta;
        const char *Motivo, *Tipo, *Botao;
    } cliques[] = {{mrOk, "Atraso nas entregas", "B", "Des&bloquear Compra"},
                   {mrCancel, "ignorado", nullptr, "Des&bloquear Compra"},
                   {mrOk, "", "D", "&Bloquear Compra"}};
    int linhas = 0;
    for (const auto &c : cliques) {
        orlex::test::TUiScript script;
        script.Answer(c.Resposta, QString::fromUtf8(c.Motivo));
        Click(J->Bloqueio->B_Bloqueio);
        EXPECT_EQ(script.Last().Request.Caption, QStringLiteral("Motivo"));
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Motivo: "));
        if (c.Tipo)
            ++linhas;
        EXPECT_EQ(J->Bloqueio->B_Bloqueio->Caption(), QString::fromUtf8(c.Botao));
        EXPECT_EQ(J->Bloqueio->qryBloqueio->RecordCount(), linhas);
    }
    // The lowest sequence number is the first click. The text joins type, reason and user, with
    // '-' for a missing reason.
    EXPECT_EQ(
        Le(QStringLiteral(
               "SELECT TIPO || ':' || NVL(MOTIVO, '-') || ':' || USUARIO FROM "
               "ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR WHERE SEQUENCIAL_HISTORICO_BLOQUEIO = "
               "(SELECT"
               " MIN(SEQUENCIAL_HISTORICO_BLOQUEIO) FROM ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR)"))
            .toString(),
        QStringLiteral("B:Atraso nas entregas:FSILVA"));
    // The highest number is the last click, whose empty reason comes back as null and so shows as
    // '-'.
    EXPECT_EQ(
        Le(QStringLiteral(
               "SELECT TIPO || ':' || NVL(MOTIVO, '-') || ':' || USUARIO FROM "
               "ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR WHERE SEQUENCIAL_HISTORICO_BLOQUEIO = "
               "(SELECT"
               " MAX(SEQUENCIAL_HISTORICO_BLOQUEIO) FROM ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR)"))
            .toString(),
        QStringLiteral("D:-:FSILVA"));
    // The list ends with the newest entry and shows the type as a word, while the table keeps the
    // letter D.
    J->Bloqueio->qryBloqueio->Last();
    EXPECT_EQ(J->Bloqueio->qryBloqueio->FieldByName(QStringLiteral("TIPO"))->AsString(),
              QStringLiteral("Desbloqueado"));
}

// The occurrences: without the insert right the data layer refuses; with it the new note is
// the user's of today, saved inside the open transaction (not committed); a read note opens
// with its text disabled.
TEST_F(PaginasFornecedor, OccurrencesAreWrittenUnderTheRights)
{
    // One row with program '*' is enough to take the insert right from the user here, without
    // naming the program.
    Sessao->Execute(
        QStringLiteral(
            "INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA,"
            " NO_INSERT) VALUES (1, 'FSILVA', '*', 1)"),
        {});
    Abre();
    {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        Click(J->Ocorrencia->B_AdicionaOcorrencia);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Atenção! Usuário sem permissão para incluir registros neste "
                                 "programa! Verifique!"));
        EXPECT_TRUE(script.ModalForms().empty());
    }
    // A row put into the list by hand is refused by the save itself.
    J->Ocorrencia->Q_Ocorrencia->Append();
    // Goes round the button's own check, to show that the save refuses the insert by itself.
    J->Ocorrencia->Q_Ocorrencia->FieldByName(QStringLiteral("HISTORICO"))
        ->SetAsString(QStringLiteral("à mão"));
    {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        EXPECT_THROW(orlex::frame::GravaRegistro(J->Ocorrencia->Q_Ocorrencia, nullptr,
                                                 orlex::frame::TFimEscrita::NoTrabalhoAberto),
                     EAbort);
    }
    // Clears the refused row from both the edit and the cache; otherwise it would still be waiting
    // in the list when the accepted note is added.
    J->Ocorrencia->Q_Ocorrencia->Cancel();
    J->Ocorrencia->Q_Ocorrencia->CancelUpdates();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.OCORRENCIA_FORNECEDOR")), 0);

    // The window stays open, so the next click succeeds only if the right is read again and not
    // remembered from the refusal.
    Sessao->Execute(QStringLiteral("DELETE FROM ORLEX.PERMISSAO_PROGRAMA"), {});
    Base.StartTransaction();
    {
        orlex::test::TUiScript script;
        script.OnModal([](TForm *f) {
            auto *o = static_cast<TF_Entidade2_Fornecedor_Ocorrencia *>(f);
            EXPECT_TRUE(o->dbmHistorico->Enabled());
            orlex::test::Type(o->dbmHistorico, QStringLiteral("Visita técnica agendada"));
            Click(o->B_Grava);
        });
        Click(J->Ocorrencia->B_AdicionaOcorrencia);
    }
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
    // The date is compared with the database's own day, so the test does not depend on the clock
    // of the machine it runs on. On any other day the CASE gives null and the word "hoje" is
    // missing.
    EXPECT_EQ(Le(QStringLiteral("SELECT USUARIO || '|' || HISTORICO || '|' || CASE WHEN "
                                "DATA_CRIACAO = TRUNC(SYSDATE)"
                                " THEN 'hoje' END FROM ORLEX_MAT.OCORRENCIA_FORNECEDOR WHERE "
                                "CODIGO_FORNECEDOR = 700"))
                  .toString(),
              QStringLiteral("FSILVA|Visita técnica agendada|hoje"));
    ASSERT_TRUE(Base.InTransaction());
    Base.Rollback();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.OCORRENCIA_FORNECEDOR")), 0);

    // A note that already has a reader and a reading date, which is what closes its text to
    // changes.
    Sessao->Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_MAT.OCORRENCIA_FORNECEDOR (ID_OCORRENCIA_FORNECEDOR,"
            " CODIGO_FORNECEDOR, USUARIO, DATA_CRIACAO, USUARIO_LEITURA, DATA_LEITURA, HISTORICO)"
            " VALUES (90, 700, 'MSOUZA', TRUNC(SYSDATE), 'JALVES', TRUNC(SYSDATE), 'Lida')"),
        {});
    // The row was written behind the page's back, so the list is opened again to make it the
    // current one.
    J->Ocorrencia->Abre();
    orlex::test::TUiScript script;
    bool desabilitado = false;
    script.OnModal([&](TForm *f) {
        desabilitado =
            !static_cast<TF_Entidade2_Fornecedor_Ocorrencia *>(f)->dbmHistorico->Enabled();
        f->SetModalResult(mrCancel);
    });
    Click(J->Ocorrencia->B_ModificaOcorrencia);
    EXPECT_TRUE(desabilitado);
}

// The tabs' other writes check the user's rights in the data layer: without the insert right
// no material, group, block or analytic account is written, without the delete right no group
// or material is deleted, without the update right a window's changed row is not saved.
TEST_F(PaginasFornecedor, TheOtherWritesAreCheckedAgainstTheRights)
{
    namespace p = orlex::partners;
    // Gives group 1/1 something to add, so the refusal below comes from the missing right and not
    // from an empty group.
    Materiais(3);
    Sessao->Execute(
        QStringLiteral(
            "INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA,"
            " NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (1, 'FSILVA', '*', 1, 1, 1)"),
        {});
    const QString semInclusao =
        QStringLiteral("Atenção! Usuário sem permissão para incluir registros neste programa! "
                       "Verifique!");
    // Runs an action that must end in EAbort and returns the message it showed. If there was no
    // message it returns an empty text, so the comparison fails cleanly and does not read a dialog
    // that is not there.
    const auto recusa = [](const std::function<void()> &acao) {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        EXPECT_THROW(acao(), EAbort);
        return script.Shown().empty() ? QString() : script.Last().Request.Text;
    };
    EXPECT_EQ(recusa([] { p::IncluiMateriaisGrupoFornecedor(700, 1, 1); }), semInclusao);
    EXPECT_EQ(recusa([] { p::IncluiGruposFornecedor(2, 700, 1); }), semInclusao);
    EXPECT_EQ(recusa([] { p::RegistraBloqueioFornecedor(700, QStringLiteral("x")); }), semInclusao);
    // The arguments are the company, the supplier and the synthetic account.
    EXPECT_EQ(recusa([] { p::InsereContaAnaliticaFornecedor(1, 700, 211); }), semInclusao);
    // Group 1/1 has no linked materials at this point, so the guard against deleting a group in
    // use cannot be the reason for the refusal.
    EXPECT_TRUE(recusa([] {
                    p::ExcluiGrupoFornecedor(700, 1, 1);
                }).contains(QStringLiteral("excluir registros")));
    EXPECT_TRUE(recusa([] {
                    p::ExcluiMateriaisFornecedor(700, {9001});
                }).contains(QStringLiteral("excluir registros")));

    // The category window's changed row.
    Sessao->Execute(
        QStringLiteral("INSERT INTO ORLEX_MAT.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA,"
                       " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL,"
                       " CODIGO_EMPRESA) VALUES (50, 1, 700, 211001, 1)"),
        {});
    std::unique_ptr<TF_Entidade2_Fornecedor_Conta_Categoria> f(
        TF_Entidade2_Fornecedor_Conta_Categoria::Create(nullptr));
    // False opens the stored row 50 for changes, where the other tests pass true for a new row.
    f->PreparaDetalhe(700, 50, false);
    ASSERT_FALSE(f->qryContaCategoria->IsEmpty());
    f->qryContaCategoria->Edit();
    f->qryContaCategoria->FieldByName(QStringLiteral("CODIGO_HISTORICO"))->SetAsFloat(101);
    // Saves through the data layer and not through the window's button, so the refusal comes from
    // the write itself.
    EXPECT_TRUE(recusa([&] {
                    p::GravaLinhaPropria(f->qryContaCategoria);
                }).contains(QStringLiteral("alterar registros")));
    f->qryContaCategoria->Cancel();
    f.reset();

    // Every table must be as the setup left it: no links, the two groups, no blocks, three
    // accounts, and the category row still without its history.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.MATERIAL_FORNECEDOR")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.GRUPO_FORNECEDOR")), 2);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR")),
              0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL")), 3);
    EXPECT_TRUE(Le(QStringLiteral("SELECT ID_HISTORICO FROM ORLEX_MAT.CONTA_CATEGORIA")).isNull());
}

// The pages on the demo's data (a supplier the demo fills), a picture of each.
TEST(PaginasFornecedorDemo, ThePagesShowTheDemosSupplier)
{
    // A plain TEST without the fixture class, so it prepares the application, the forms and the
    // connection itself, in the same order.
    orlex::test::EnsureApplication();
    orlex::partners::RegisterPartnersFormClasses();
    auto sessao = orlex::test::OpenDemoCopy();
    sessao->Context().User = QStringLiteral("FSILVA");
    sessao->Context().Empresa = 1;
    TDatabase base;
    base.SetDatabaseName(QStringLiteral("Data_Base"));
    base.SetHandle(sessao);
    // Takes the lowest supplier code that has groups, so the supply tab is not empty. A missing
    // row reads as 0 and stops the test at the ASSERT.
    const double id =
        orlex::test::ValueOf(*sessao,
                             QStringLiteral("SELECT ID_ENTIDADE FROM ORLEX_MAT.FORNECEDOR"
                                            " WHERE CODIGO_FORNECEDOR = (SELECT MIN("
                                            "CODIGO_FORNECEDOR) FROM ORLEX_MAT.GRUPO_FORNECEDOR)"))
            .toDouble();
    ASSERT_GT(id, 0);
    // The code 0 is never used, because the supplier row exists and does not have to be created.
    // The window is declared after the database, so it is destroyed first.
    JanelaFornecedor j(id, 0);
    j.Form->SetCaption(QStringLiteral("Fornecedor — páginas de teste"));
    // These counts, and those of the tabs below, are facts of the demo's data and have to follow
    // it when it changes.
    EXPECT_EQ(j.Fornecimento->qryGrupoFornecedor->RecordCount(), 3);
    EXPECT_EQ(j.Fornecimento->qryFornecimento->RecordCount(), 6);
    EXPECT_FALSE(
        orlex::test::SavePicture(j.Form.get(), QStringLiteral("PaginasFornecedor-Fornecimento"))
            .isEmpty());
    j.Aba(1);
    EXPECT_TRUE(j.Contabilidade->pnlContaAnalitica->Visible());
    EXPECT_EQ(j.Contabilidade->dbeConta->Text(), QStringLiteral("211001"));
    EXPECT_EQ(j.Contabilidade->qryContaCategoria->RecordCount(), 2);
    EXPECT_EQ(j.Contabilidade->Q_ParametroConta->RecordCount(), 1);
    EXPECT_FALSE(
        orlex::test::SavePicture(j.Form.get(), QStringLiteral("PaginasFornecedor-Contabilidade"))
            .isEmpty());
    j.Aba(2);
    EXPECT_EQ(j.Bloqueio->qryBloqueio->RecordCount(), 3);
    // The caption offers to unblock, so the last entry in this supplier's history is a block.
    EXPECT_EQ(j.Bloqueio->B_Bloqueio->Caption(), QStringLiteral("Des&bloquear Compra"));
    EXPECT_FALSE(
        orlex::test::SavePicture(j.Form.get(), QStringLiteral("PaginasFornecedor-Bloqueio"))
            .isEmpty());
    j.Aba(3);
    EXPECT_EQ(j.Ocorrencia->Q_Ocorrencia->RecordCount(), 3);
    EXPECT_FALSE(
        orlex::test::SavePicture(j.Form.get(), QStringLiteral("PaginasFornecedor-Ocorrencia"))
            .isEmpty());
}

} // namespace
