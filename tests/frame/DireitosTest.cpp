// The user's insert, update and delete rights are refused where the record bases write, not only
// by the buttons they disable: each road that a disabled button does not close (a handler
// called the way another screen calls it, a key of the record window, a double click that
// opens the row for viewing) refuses the action with its message and leaves the table as it
// was, for a user from whom the suite's administrator withheld that right in the program; the
// same road writes for a user who holds it. On the units of measure, the postal codes, the
// received cheques and a customers' list of the grid-view generation, on a demo database that
// orlex-demo made in a process of its own, logged in as the demo's manager.
#include "collection/U_Cheque.h"
#include "collection/U_Cheque_Detalhe.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/C_PesquisaGlobal5.h"
#include "partners/U_CepCadastro.h"
#include "partners/U_Unidade_Medida.h"
#include "platform/db/DBTables.h"
#include "platform/db/engine/Access.h"
#include "platform/rtl/ScopeGuard.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/frame/BasesTeste.h"
#include "tests/support/DemoProgram.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

using orlex::test::Click;
using orlex::test::Type;

const QString SemInclusao =
    QStringLiteral("Atenção! Usuário sem permissão para incluir registros neste programa! "
                   "Verifique!");
const QString SemAlteracao =
    QStringLiteral("Atenção! Usuário sem permissão para alterar registros neste programa! "
                   "Verifique!");
const QString SemExclusao =
    QStringLiteral("Atenção! Usuário sem permissão para excluir registros neste programa! "
                   "Verifique!");
const QString SomenteConsulta =
    QStringLiteral("Atenção! Registro aberto somente para consulta: nada pode ser gravado ou "
                   "excluído!");

// Types over what the edit holds, as a user who selected its text first.
void Substitui(TDBEdit *edit, const QString &texto)
{
    edit->SetFocus();
    edit->SelectAll();
    Type(edit, texto);
}

// The rows one reading of a table has and the other lacks: "- " gone, "+ " new.
QStringList Diferenca(const QStringList &antes, const QStringList &depois)
{
    QStringList d;
    for (const QString &l : antes)
        if (!depois.contains(l))
            d << QStringLiteral("- ") + l;
    for (const QString &l : depois)
        if (!antes.contains(l))
            d << QStringLiteral("+ ") + l;
    return d;
}

enum class TRetirado { Inclusao, Alteracao, Exclusao };

class TelaNoDemo;

// One road to a write: the program (its window's class, the session's current program as the
// host makes it), the right the road needs, what the road does (told whether the user holds
// the right, for what it answers and fills then), the table it writes (every row, as text),
// the refusal the user reads without the right, and what the road writes with it.
struct TCaminho {
    const char *Nome;
    const char *Programa;
    TRetirado Direito;
    std::function<void(TelaNoDemo &, bool concedido)> Percorre;
    const char *Tabela;
    QString Recusa;
    int LinhasComDireito;      // rows added (or taken, below 0) by the road with the right
    bool SoSemDireito = false; // the road writes nothing the test can undo with the right
    std::function<void(TelaNoDemo &)> Prepara = nullptr; // before the table is read
};

struct TParametro {
    const TCaminho *Caminho;
    bool Concedido;
};

std::ostream &operator<<(std::ostream &os, const TParametro &p)
{
    return os << p.Caminho->Nome << (p.Concedido ? " (com o direito)" : " (sem o direito)");
}

// A copy of the demo database as the host opens it, logged in as the demo's manager (every
// right, every company), attached to the connection "Data_Base", with the shared search
// dialogs the library makes at load and the script of dialogs and modal windows.
class TelaNoDemo : public ::testing::Test {
public:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Session = orlex::suite::OpenSuiteFile(orlex::test::DemoProgramCopy(), false);
        const orlex::test::TDemoProgramUser &gerente = orlex::test::DemoManager();
        orlex::engine::Logon(*Session, gerente.Name, gerente.Password);
        Session->Context().Empresa = 1;
        Database = std::make_unique<TDatabase>();
        Database->SetDatabaseName(QStringLiteral("Data_Base"));
        Database->SetHandle(Session);
        Pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        F_PesquisaGlobal = Pesquisa.get();
        Pesquisa2.reset(TF_PesquisaGlobal2::Create(nullptr));
        F_PesquisaGlobal2 = Pesquisa2.get();
        Pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = Pesquisa5.get();
    }
    void TearDown() override
    {
        QApplication::processEvents();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal2 = nullptr;
        F_PesquisaGlobal5 = nullptr;
        if (Database->InTransaction())
            Database->Rollback();
        Database.reset();
    }

    // The program's own row of the suite's rights, for the user logged in: the right withheld,
    // or every right held (a row of the program wins over the user's row of every program).
    void DireitosDoPrograma(const QString &programa, TRetirado retirado, bool concedido)
    {
        Session->Execute(
            QStringLiteral("INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA, USERNAME,"
                           " PROGRAMA, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES"
                           " (ORLEX.SQ_PERMISSAO_PROGRAMA.NEXTVAL, :U, :P, :I, :A, :E)"),
            {{QStringLiteral("U"), Session->Context().User},
             {QStringLiteral("P"), programa.toUpper()},
             {QStringLiteral("I"), int(!concedido && retirado == TRetirado::Inclusao)},
             {QStringLiteral("A"), int(!concedido && retirado == TRetirado::Alteracao)},
             {QStringLiteral("E"), int(!concedido && retirado == TRetirado::Exclusao)}});
        orlex::suite::SetCurrentProgram(*Session, programa);
    }
    // Every row of the table, each as one text of its columns.
    QStringList Linhas(const QString &tabela)
    {
        auto q = Session->Prepare(QStringLiteral("SELECT * FROM ") + tabela);
        q->Reset();
        QStringList linhas;
        while (q->Step()) {
            QStringList colunas;
            for (int i = 0; i < q->ColumnCount(); ++i)
                colunas << (q->IsNull(i) ? QStringLiteral("<null>") : q->Value(i).toString());
            linhas << colunas.join(u'|');
        }
        q->Reset();
        linhas.sort();
        return linhas;
    }
    QVariant Valor(const QString &sql) { return orlex::test::ValueOf(*Session, sql); }

    std::shared_ptr<orlex::engine::Connection> Session;
    std::unique_ptr<TDatabase> Database;
    std::unique_ptr<TF_PesquisaGlobal> Pesquisa;
    std::unique_ptr<TF_PesquisaGlobal2> Pesquisa2;
    std::unique_ptr<TF_PesquisaGlobal5> Pesquisa5;
    orlex::test::TUiScript Script;
};

class Direitos : public TelaNoDemo, public ::testing::WithParamInterface<TParametro> {};

// A list screen shown as the host shows it, in the global by which its record window's layout
// names it.
template <class TLista> struct TTela {
    explicit TTela(TLista *&global) : Global(global)
    {
        Global = TLista::Create(nullptr);
        Lista.reset(Global);
        orlex::test::ShowActive(Lista.get());
    }
    ~TTela()
    {
        Lista.reset();
        Global = nullptr;
    }
    TLista *&Global;
    std::unique_ptr<TLista> Lista;
};
struct TUnidades : TTela<TF_Unidade_Medida> {
    TUnidades() : TTela(F_Unidade_Medida) {}
};
struct TCeps : TTela<TF_CepCadastro> {
    TCeps() : TTela(F_CepCadastro) {}
};

// A new unit typed into the record window and saved.
void NovaUnidade(TForm *m)
{
    auto *d = static_cast<TF_Unidade_Medida_Detalhe *>(m);
    EXPECT_EQ(d->MainTable->State(), dsInsert);
    Type(d->DBEdit2, QStringLiteral("mt"));
    Type(d->DBEdit3, QStringLiteral("METRO LINEAR"));
    Click(d->B_Grava);
}

const QString Logradouro = QStringLiteral("AVENIDA DOS DIREITOS CONFERIDOS NA GRAVACAO");

const TCaminho Caminhos[] = {
    {"Unidades: o Novo da lista chamado como outra tela o chama", "TF_Unidade_Medida",
     TRetirado::Inclusao,
     [](TelaNoDemo &t, bool concedido) {
         TUnidades u;
         EXPECT_EQ(u.Lista->B_Novo->Enabled(), concedido);
         if (concedido)
             t.Script.OnModal(NovaUnidade);
         u.Lista->B_NovoClick(u.Lista->B_Novo);
     },
     "ORLEX_MAT.UNIDADE_MEDIDA", SemInclusao, 1},
    {"Unidades: Ins na janela aberta por um duplo clique para alterar", "TF_Unidade_Medida",
     TRetirado::Inclusao,
     [](TelaNoDemo &t, bool concedido) {
         TUnidades u;
         t.Script.OnModal([concedido](TForm *m) {
             auto *d = static_cast<TF_Unidade_Medida_Detalhe *>(m);
             EXPECT_EQ(d->MainTable->State(), dsEdit);
             orlex::test::Press(m, Qt::Key_Insert); // Novo1: saves, then a new row
             if (concedido) {
                 NovaUnidade(m);
                 return;
             }
             EXPECT_EQ(d->MainTable->State(), dsEdit) << "no new row";
             Click(d->B_Sair);
         });
         orlex::test::DoubleClick(u.Lista->DBGrid1);
     },
     "ORLEX_MAT.UNIDADE_MEDIDA", SemInclusao, 1},
    {"Unidades: o Exclui da lista chamado como outra tela o chama", "TF_Unidade_Medida",
     TRetirado::Exclusao,
     [](TelaNoDemo &t, bool concedido) {
         TUnidades u;
         EXPECT_EQ(u.Lista->B_Exclui->Enabled(), concedido);
         if (concedido)
             t.Script.Answer(mrYes); // "Deseja excluir registro?"
         u.Lista->B_ExcluiClick(u.Lista->B_Exclui);
     },
     "ORLEX_MAT.UNIDADE_MEDIDA", SemExclusao, -1},
    {"CEP: o duplo clique abre para visualizar, o texto digitado e o Grava chamado se recusam",
     "TF_CepCadastro", TRetirado::Alteracao,
     [](TelaNoDemo &t, bool concedido) {
         TCeps c;
         t.Script.OnModal([concedido](TForm *m) {
             auto *d = static_cast<TF_CepCadastroDetalhe *>(m);
             const QString antes =
                 d->MainTable->FieldByName(QStringLiteral("LOGRADOURO"))->AsString();
             Substitui(d->DBEdit2, Logradouro);
             if (concedido) {
                 orlex::test::Press(m, Qt::Key_S, Qt::ControlModifier); // Grava1: saves, closes
                 return;
             }
             EXPECT_EQ(d->MainTable->State(), dsBrowse);
             EXPECT_EQ(d->MainTable->FieldByName(QStringLiteral("LOGRADOURO"))->AsString(), antes)
                 << "the typing is refused at the data set";
             orlex::test::Press(m, Qt::Key_S, Qt::ControlModifier); // Grava1 is disabled
             EXPECT_TRUE(m->Widget()->isVisible());
             EXPECT_THROW(d->B_GravaClick(d->B_Grava), EAbort);
             Click(d->B_Sair); // asks nothing
         });
         orlex::test::DoubleClick(c.Lista->DBGrid1);
     },
     "ORLEX_FIN.CEP", SomenteConsulta, 0},
    {"CEP: o Grava da janela chamado por outra tela sobre a linha em edição", "TF_CepCadastro",
     TRetirado::Alteracao,
     [](TelaNoDemo &, bool) {
         TCeps c;
         TQuery *q = c.Lista->Q_Cep;
         F_CepCadastroDetalhe->MainTable = q;
         q->Edit();
         q->FieldByName(QStringLiteral("LOGRADOURO"))->SetAsString(Logradouro);
         F_CepCadastroDetalhe->Grava();
     },
     "ORLEX_FIN.CEP", SemAlteracao, 0},
    {"Cheques: o Exclui da lista chamado como outra tela o chama", "TF_Cheque", TRetirado::Exclusao,
     [](TelaNoDemo &, bool) {
         std::unique_ptr<TF_Cheque> lista(TF_Cheque::Create(nullptr));
         orlex::test::ShowActive(lista.get());
         ASSERT_FALSE(lista->Q_Grid->IsEmpty());
         EXPECT_FALSE(lista->B_Exclui->Enabled());
         lista->B_ExcluiClick(lista->B_Exclui);
     },
     "ORLEX_FIN.CHEQUE_PRE", SemExclusao, 0, true},
    {"Clientes da geração de grade: Ins na janela aberta para alterar", "TF_TesteClientes5",
     TRetirado::Inclusao,
     [](TelaNoDemo &t, bool concedido) {
         std::unique_ptr<TF_TesteClientes5> lista(TF_TesteClientes5::Create(nullptr));
         orlex::test::ShowActive(lista.get());
         t.Script.OnModal([concedido](TForm *m) {
             auto *r = static_cast<TF_TesteCliente5 *>(m);
             r->E_Razao->SetFocus();
             orlex::test::Press(m, Qt::Key_Insert);
             if (concedido) {
                 EXPECT_EQ(r->MainTable->State(), dsInsert);
                 Type(r->E_Razao, QStringLiteral("Cerealista Nova Safra"));
                 Click(r->B_Grava);
                 return;
             }
             EXPECT_EQ(r->MainTable->State(), dsEdit) << "no new row";
             Click(r->B_Sair);
         });
         Click(lista->B_Altera);
     },
     "ORLEX_FIN.CLIENTE", SemInclusao, 1},
    {"Clientes da geração de grade: o Grava chamado por outra tela com o texto ainda na caixa",
     "TF_TesteClientes5", TRetirado::Alteracao,
     [](TelaNoDemo &t, bool concedido) {
         std::unique_ptr<TF_TesteClientes5> lista(TF_TesteClientes5::Create(nullptr));
         orlex::test::ShowActive(lista.get());
         if (!concedido)
             t.Script.Answer(mrNo); // "Dados alterados...": the refused change is dropped
         TF_TesteCliente5 *r = lista->F_Cliente;
         r->MainTable = lista->MainTable;
         r->MainTable->Edit();
         t.Script.OnModal([](TForm *m) {
             auto *r = static_cast<TF_TesteCliente5 *>(m);
             Substitui(r->E_Razao, QStringLiteral("Razão Digitada e Não Saída"));
             EXPECT_FALSE(r->MainTable->Modified()) << "the text is still in the edit";
             try {
                 r->Grava();
             } catch (const EAbort &) {
                 // The refusal, told by its message; the window closes as its caller closes it.
             }
             r->SetModalResult(mrOk);
         });
         r->ShowModal();
     },
     "ORLEX_FIN.CLIENTE", SemAlteracao, 0},
    {"Clientes da geração de grade: a exclusão sem pergunta chamada por outra tela",
     "TF_TesteClientes5", TRetirado::Exclusao,
     [](TelaNoDemo &, bool) {
         std::unique_ptr<TF_TesteClientes5> lista(TF_TesteClientes5::Create(nullptr));
         orlex::test::ShowActive(lista.get());
         ASSERT_TRUE(lista->MainTable->Locate(QStringLiteral("CODIGO_CLIENTE"), 990));
         lista->F_Cliente->ExcluiRegistro(lista->MainTable, false, mrYes);
     },
     "ORLEX_FIN.CLIENTE", SemExclusao, -1, false,
     [](TelaNoDemo &t) {
         t.Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE,"
                                           " RAZAO_SOCIAL, TIPO_PESSOA) VALUES (990,"
                                           " 'Sem Titulos Nem Cheques Ltda', 'J')"));
     }},
};

std::vector<TParametro> Parametros()
{
    std::vector<TParametro> p;
    for (const TCaminho &c : Caminhos) {
        p.push_back({&c, false});
        if (!c.SoSemDireito)
            p.push_back({&c, true});
    }
    return p;
}

TEST_P(Direitos, TheRoadWritesOnlyWithTheRight)
{
    const TCaminho &c = *GetParam().Caminho;
    const bool concedido = GetParam().Concedido;
    DireitosDoPrograma(QLatin1String(c.Programa), c.Direito, concedido);
    if (c.Prepara)
        c.Prepara(*this);
    const QString tabela = QLatin1String(c.Tabela);
    const QStringList antes = Linhas(tabela);
    if (!concedido)
        Script.Answer(mrOk); // the refusal
    try {
        c.Percorre(*this, concedido);
    } catch (const EAbort &) {
        // A handler called from code hands the refusal's silent abort to its caller.
        EXPECT_FALSE(concedido);
    }
    const QStringList depois = Linhas(tabela);
    EXPECT_FALSE(Database->InTransaction());
    QStringList erros;
    for (const orlex::test::TShownDialog &d : Script.Shown())
        if (d.Request.Type == mtError)
            erros << d.Request.Text;
    if (!concedido) {
        EXPECT_EQ(erros, QStringList{c.Recusa});
        EXPECT_EQ(Diferenca(antes, depois), QStringList()) << "nothing of the table changed";
        return;
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(depois.size(), antes.size() + c.LinhasComDireito);
    EXPECT_FALSE(Diferenca(antes, depois).isEmpty()) << "the road wrote";
}

INSTANTIATE_TEST_SUITE_P(Caminhos, Direitos, ::testing::ValuesIn(Parametros()));

// A record opened for consultation refuses every edit at its data set, whatever the user's
// rights (the manager holds them all): the cheque's read-only view that the follow-up and the
// customer history open, and the base's consult mode. Afterwards the caller's query takes edits
// again.
class Consulta : public TelaNoDemo {};

TEST_F(Consulta, ARecordOpenedForConsultationRefusesEveryEdit)
{
    orlex::suite::SetCurrentProgram(*Session, QStringLiteral("TF_Cheque"));
    const QStringList cheques = Linhas(QStringLiteral("ORLEX_FIN.CHEQUE_PRE"));
    const QVariant chave = Valor(QStringLiteral("SELECT MIN(SEQUENCIAL_CHEQUE_PRE) FROM"
                                                " ORLEX_FIN.CHEQUE_PRE WHERE CODIGO_EMPRESA = 1"));
    ASSERT_FALSE(chave.isNull());
    Script.Answer(mrOk); // the refusal of the save
    Script.OnModal([](TForm *m) {
        auto *tela = static_cast<TF_Cheque_Detalhe *>(m);
        TQuery *q = tela->MainTable;
        EXPECT_TRUE(q->ReadOnly());
        tela->M_Observacao->SetEnabled(true);
        Type(tela->M_Observacao, QStringLiteral("anotação"));
        EXPECT_EQ(q->State(), dsBrowse) << "the memo's typing is refused";
        EXPECT_EQ(orlex::test::ErrorOf([q] { q->Edit(); }),
                  QStringLiteral("Cannot modify a read-only dataset"));
        EXPECT_THROW(tela->Grava(), EAbort);
        Click(tela->B_Sair);
    });
    orlex::collection::ConsultaCheque(1, chave,
                                      orlex::collection::TOrigemConsultaCheque::HistoricoCliente);
    EXPECT_EQ(Script.Shown().back().Request.Text, SomenteConsulta);
    EXPECT_EQ(Diferenca(cheques, Linhas(QStringLiteral("ORLEX_FIN.CHEQUE_PRE"))), QStringList());

    orlex::suite::SetCurrentProgram(*Session, QStringLiteral("TF_Unidade_Medida"));
    TUnidades u;
    TQuery *q = u.Lista->Query1;
    const QString descricao = q->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    Script.OnModal([](TForm *m) {
        auto *d = static_cast<TF_Unidade_Medida_Detalhe *>(m);
        Substitui(d->DBEdit3, QStringLiteral("OUTRA DESCRICAO"));
        Click(d->B_Sair); // asks nothing
    });
    F_Unidade_Medida_Detalhe->ConsultaRegistro(q);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO"))->AsString(), descricao);
    EXPECT_FALSE(q->ReadOnly());
    q->Edit();
    EXPECT_EQ(q->State(), dsEdit) << "the list's query takes edits again";
    q->Cancel();
}

} // namespace
