// The occurrences of a payable title on a scratch suite database: recorded under the type's
// rights (a type restricted to other users refused, the complement required, "." for a type
// without one), the complement edit per kind of type, the type search offering only the user's
// types, and each refusal of a delete: no right, a logistics occurrence, an automatic fixed-day
// occurrence, and title-updating occurrences deleted newest first.
#include "frame/Consultas.h"
#include "frame/C_PesquisaGlobal.h"
#include "payables/DetalheOcorrenciaAnexoPagar.h"
#include "payables/FormulariosDetalhePagar.h"
#include "payables/ObservacaoOcorrenciaPagar.h"
#include "payables/OcorrenciaPagar.h"
#include "payables/PaginasOcorrenciaAnexoPagar.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

// Printer for GoogleTest, which finds it by argument-dependent lookup because it shares the global
// namespace with QString; mismatched messages are then shown as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace orlex::payables;

namespace {

// Each test starts from one title, 9001, one employee and four occurrence types. Occurrences get
// into the table in two ways: through Grava, which applies the rules under test, or through
// Insere, which writes the row directly and skips them. The form tests drive the same rules from
// the dialog and the tab, and Ocorrencias then tells whether a row was really written or deleted.
class OcorrenciasPagar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        RegisterPayablesDetalheFormClasses();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        // Rights are judged for this user, so a test changes sides by assigning another name to
        // the session's context.
        Sessao->Context().User = QStringLiteral("MSILVA");
        Sessao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // Type 1 updates the title and asks for a date, type 2 has no complement, type 3 is listed
        // for JOSE alone, and type 4 proposes the title's number. A type without a row in
        // OCORRENCIA_PAGAR_USUARIO is open to everybody, which is why MSILVA may use 1, 2 and 4.
        for (const char *sql : {
                 "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,"
                 " NUMERO_TITULO, NUMERO_TITULO_BANCO, ORIGEM, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR,"
                 " VALOR_PAGO) VALUES (9001, 1, 2, 'NF10-1', '000123', 'D', 500, DATE '2024-01-05', DATE '2024-01-12',"
                 " 1300.5, 0)",
                 "INSERT INTO ORLEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_EXCLUIR_OCORRENCIA)"
                 " VALUES (70, 'MARIA SILVA', 'MSILVA', 1)",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO,"
                 " CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'PRORROGACAO', 1, 'D', 'V', 1)",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO) VALUES (2, 'AVISO', 0)",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO) VALUES (3, 'ESTORNO', 0)",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_PAGAR_USUARIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (3, 'JOSE')",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO,"
                 " CAMPO_MODIFICACAO) VALUES (4, 'NOVO NUMERO', 1, 'C', 'U')",
             })
            Sessao->Execute(QString::fromUtf8(sql), {});
    }
    void Executa(const QString &sql) { Sessao->Execute(sql, {}); }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*Sessao, sql); }
    // Counts the whole table, which suffices because title 9001 is the only one here.
    int Ocorrencias() { return Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_OCORRENCIA")).toInt(); }
    GravacaoOcorrenciaPagar Grava(double tipo, const QString &complemento = QString(),
                                  const QString &observacao = QString())
    {
        return GravaOcorrenciaPagar({9001, tipo, complemento, observacao});
    }
    // A row written by another process, created at the given moment.
    void Insere(int id, int tipo, const char *criacao, const char *extra = "NULL, NULL, NULL")
    {
        // The last argument is raw SQL for the three final columns, source note, origin and
        // observation, and must supply all three. The creation moment is given explicitly because
        // the order of deletion depends on it. No right is checked on this path, so a row of type
        // 3 can be stored although MSILVA could not record one.
        Executa(QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR,"
                               " ID_OCORRENCIA_PAGAR, DATA, USUARIO, COMPLEMENTO, DATA_CRIACAO, SEQUENCIAL_NOTA_ENTRADA,"
                               " ORIGEM, OBSERVACAO) VALUES (%1, 9001, %2, DATE '2024-01-06', 'MSILVA', '.', "
                               "TIMESTAMP '%3', %4)")
                    .arg(id)
                    .arg(tipo)
                    .arg(QString::fromLatin1(criacao), QString::fromLatin1(extra)));
    }

    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
};

TEST_F(OcorrenciasPagar, RecordedUnderTheTypesRights)
{
    // Type 2 takes no complement, so the one passed is dropped and "." stored instead. The
    // observation of 1100 characters is cut to 1024 rather than refused.
    const GravacaoOcorrenciaPagar g = Grava(2, QStringLiteral("ignorado"), QString(1100, u'x'));
    ASSERT_FALSE(g.Recusa) << g.Recusa.Mensagem.toStdString();
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO,"
                        " DATA_CRIACAO FROM ORLEX_FIN.HISTORICO_OCORRENCIA")});
    q->Open();
    ASSERT_FALSE(q->Eof());
    const TDateTime data = q->FieldByName(QStringLiteral("DATA"))->AsDateTime();
    EXPECT_EQ(data, std::floor(data)); // the server's day, no time
    // The creation moment keeps its time of day; without it, it must fall on the same day as DATA.
    EXPECT_EQ(DateOf(q->FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime()), data);
    EXPECT_EQ(q->FieldByName(QStringLiteral("USUARIO"))->AsString(), QStringLiteral("MSILVA"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(), QStringLiteral(".")); // a type without one
    EXPECT_EQ(q->FieldByName(QStringLiteral("OBSERVACAO"))->AsString().size(), 1024);

    struct Caso {
        double tipo;
        const char *complemento;
        const char *mensagem;
        TMsgDlgType tipoMensagem;
    };
    // The restricted type is refused even though it needs no complement, a complement of blanks
    // counts as missing, and an unknown type is refused although a complement was given. Messages
    // are compared in full, double blanks included.
    const Caso recusas[] = {
        {3, "", "Operação não permitida! Usuário: \"MSILVA\", não tem permissão na oocorrencia a pagar: \"ESTORNO\".  "
                "Por favor, verifique!", mtError},
        {1, "  ", "Por Favor informe o Complemento!", mtWarning},
        {99, "X", "Ocorrência não cadastrada!", mtWarning},
    };
    for (const Caso &c : recusas) {
        const GravacaoOcorrenciaPagar r = Grava(c.tipo, QString::fromUtf8(c.complemento));
        EXPECT_EQ(r.Recusa.Mensagem, QString::fromUtf8(c.mensagem)) << c.tipo;
        EXPECT_EQ(r.Recusa.Tipo, c.tipoMensagem) << c.tipo;
    }
    // Still the one row from the first call: a refusal writes nothing.
    EXPECT_EQ(Ocorrencias(), 1);
    // The user the type is restricted to may use it.
    Sessao->Context().User = QStringLiteral("JOSE");
    EXPECT_FALSE(Grava(3).Recusa);
    EXPECT_EQ(Ocorrencias(), 2);
    EXPECT_TRUE(TextoAuditoriaOcorrenciaPagar(9001).startsWith(QStringLiteral("Chave: 9001; Emissao: 05/01/2024;")));
    // The title is unsettled, so the settlement date stays empty between its label and the
    // semicolon; 2 is the title's CODIGO_EMPRESA_LOCAL, not its company 1.
    EXPECT_TRUE(TextoAuditoriaOcorrenciaPagar(9001).contains(QStringLiteral("; Valor: 1.300,50; Baixa: ; Valor Pago: 0,00;"
                                                                            " Local de cobrança: 2")))
        << TextoAuditoriaOcorrenciaPagar(9001).toStdString();
}

TEST_F(OcorrenciasPagar, TheSearchOffersTheUsersTypes)
{
    auto q = orlex::frame::NovaConsulta(SqlPesquisaTipoOcorrenciaPagar());
    // All four descriptions contain an O, so ESTORNO can be missing from the result only because
    // of its restriction, not because of the search word.
    q->ParamByName(QStringLiteral("wordsearch"))->SetAsString(QStringLiteral("%O%"));
    q->Open();
    QStringList tipos;
    for (; !q->Eof(); q->Next())
        tipos << q->Fields(0)->AsString() + u'=' + q->Fields(1)->AsString();
    // The rows come sorted by description, not by key, with the description in field 0 and the key
    // in field 1; the dialog test reads the search window by the same positions.
    EXPECT_EQ(tipos.join(u' '), QStringLiteral("AVISO=2 NOVO NUMERO=4 PRORROGACAO=1"));
    auto h = orlex::frame::NovaConsulta(SqlHistoricoOcorrenciaPagar());
    h->ParamByName(QStringLiteral("sequencial_titulo_pagar"))->SetAsFloat(9001);
    h->Open();
    EXPECT_TRUE(h->Eof());
}

TEST_F(OcorrenciasPagar, ComplementEditByKind)
{
    struct Caso {
        bool pede;
        const char *tipo, *campo;
        bool habilitado;
        const char *mascara, *texto;
    };
    // No stored row is used: each case builds its type by hand. The first shows that a type
    // without a complement wins over its kind and field, giving a disabled edit with ".". For kind
    // C the field decides: U proposes the title's number, R the bank's number, G disables the
    // edit, and another letter leaves it empty and enabled. An unknown kind such as Z also leaves
    // it open for typing.
    const Caso casos[] = {
        {false, "D", "U", false, "", "."},
        {true, "D", "", true, "!99/99/0000;0;", ""},
        {true, "C", "U", true, "", "NF10-1"},
        {true, "C", "R", true, "", "000123"},
        {true, "C", "G", false, "", "."},
        {true, "C", "X", true, "", ""},
        {true, "V", "", false, "", "."},
        {true, "Z", "", true, "", ""},
    };
    for (const Caso &c : casos) {
        TipoOcorrenciaPagar t;
        t.Existe = true;
        t.PedeComplemento = c.pede;
        t.TipoComplemento = QString::fromLatin1(c.tipo);
        t.CampoModificacao = QString::fromLatin1(c.campo);
        const ComplementoOcorrenciaPagar r = ComplementoDoTipoPagar(t, QStringLiteral("NF10-1"), QStringLiteral("000123"));
        EXPECT_EQ(r.Habilitado, c.habilitado) << c.tipo << c.campo;
        EXPECT_EQ(r.Mascara, QString::fromLatin1(c.mascara)) << c.tipo << c.campo;
        EXPECT_EQ(r.Texto, QString::fromLatin1(c.texto)) << c.tipo << c.campo;
    }
}

TEST_F(OcorrenciasPagar, DeleteRefusals)
{
    Insere(101, 2, "2024-01-06 10:00:00");
    Insere(102, 2, "2024-01-06 10:05:00");
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.OCORRENCIA_LOGISTICA (ID_OCORRENCIA_LOGISTICA, ID_HISTORICO_OCORRENCIA)"
                           " VALUES (55, 102)"));
    // Same type as 101, which can be deleted; the three extra columns are what sets this row apart
    // as an automatic one.
    Insere(103, 2, "2024-01-06 10:06:00", "77, 'A', '(CVF) vencimento em dia fixo'");
    // Both this row and the next are of type 1, which updates the title, so 104 is locked for as
    // long as the later 105 exists. Row 106 is newer than both, but its type does not update the
    // title and so does not hold back 105.
    Insere(104, 1, "2024-01-07 09:00:00");
    Insere(105, 1, "2024-01-08 09:00:00");
    Insere(106, 3, "2024-01-08 09:30:00");

    struct Caso {
        double id;
        const char *mensagem;
    };
    const Caso casos[] = {
        {102, "Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (55). Por favor, efetue a "
              "exclusão pela tela de Ocorrência de Logística."},
        {103, "Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias "
              "Fixo. Por favor verifique."},
        {104, "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
              "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser "
              "excluída."},
        {106, "Operação não permitida! Usuário: \"MSILVA\", não tem permissão na Ocorrência à pagar.  Por favor, "
              "verifique!"},
    };
    // The employee row grants MSILVA the right to delete, so each refusal here stems from the
    // occurrence or its type.
    for (const Caso &c : casos)
        EXPECT_EQ(ExcluiOcorrenciaPagar(c.id).Mensagem, QString::fromUtf8(c.mensagem)) << c.id;
    EXPECT_EQ(Ocorrencias(), 6);

    // The newest title-updating occurrence first, then the older one.
    EXPECT_FALSE(ExcluiOcorrenciaPagar(105));
    // The same call was refused above; it succeeds now because 105 is gone.
    EXPECT_FALSE(ExcluiOcorrenciaPagar(104));
    EXPECT_FALSE(ExcluiOcorrenciaPagar(101));
    // Left over are 102, 103 and 106, the rows refused for reasons that deleting others does not
    // remove.
    EXPECT_EQ(Ocorrencias(), 3);

    // Without the right, or without an employee row, nothing is deleted (adding stays allowed).
    Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 0"));
    // Row 106 was refused before because of its type. The different message now shows that the
    // general right to delete is checked ahead of the type's restriction.
    EXPECT_EQ(ExcluiOcorrenciaPagar(106).Mensagem, QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"));
    Executa(QStringLiteral("DELETE FROM ORLEX_RH.FUNCIONARIO"));
    // A user without an employee row is treated like one whose right is 0.
    EXPECT_EQ(ExcluiOcorrenciaPagar(106).Mensagem, QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"));
    EXPECT_FALSE(Grava(2).Recusa);
    EXPECT_EQ(Ocorrencias(), 4);
}

TEST_F(OcorrenciasPagar, TheDialogAsTheUserRunsIt)
{
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Ocorrencia> f(TF_Titulo_Pagar_Detalhe_Ocorrencia::Create(nullptr));
    orlex::test::TUiScript script;
    // The function runs while the dialog is open, that is inside NovaOcorrencia further down, so
    // it has to be registered before that call.
    script.OnModal([&](TForm *) {
        EXPECT_EQ(f->Caption(), QStringLiteral("Detalhes Ocorrências"));
        EXPECT_FALSE(f->DBDateEdit1->Enabled());
        {
            // The search offers the user's types only; the chosen one is prepared.
            QStringList tipos;
            // The search opens a second modal window from within the first, so it gets a script of
            // its own, limited to this block.
            orlex::test::TUiScript busca;
            busca.OnModal([&](TForm *janela) {
                auto *p = dynamic_cast<TF_PesquisaGlobal *>(janela);
                // A failed ASSERT leaves only this lambda, not the test around it.
                ASSERT_NE(p, nullptr);
                for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                    tipos << p->Query->Fields(0)->AsString();
                // Reading the descriptions ran the query to its end, so it goes back to the start
                // to look for type 4. The window is then confirmed on that row, since the current
                // row is the choice.
                p->Query->First();
                while (!p->Query->Eof() && p->Query->Fields(1)->AsInteger() != 4)
                    p->Query->Next();
                janela->SetModalResult(mrOk);
            });
            f->b_ocorrenciaClick(f->b_ocorrencia);
            EXPECT_EQ(tipos, (QStringList{"AVISO", "NOVO NUMERO", "PRORROGACAO"}));
        }
        EXPECT_EQ(f->L_DescricaoOcorrencia->Caption(), QStringLiteral("NOVO NUMERO"));
        EXPECT_EQ(f->edtComplemento->Text(), QStringLiteral("NF10-1")); // the title's number proposed
        EXPECT_TRUE(f->edtComplemento->Enabled());
        // A type restricted to another user keeps the focus on the type.
        f->DBEdit1->SetText(QStringLiteral("3"));
        {
            orlex::test::TUiScript recusa;
            recusa.Answer(mrOk);
            // The handler shows the refusal and then raises EAbort, which is how leaving the field
            // is stopped; the scripted answer closes the message first.
            EXPECT_THROW(f->DBEdit1Exit(f->DBEdit1), EAbort);
            EXPECT_TRUE(recusa.Last().Request.Text.contains(QStringLiteral("\"ESTORNO\"")));
        }
        // Setting the text does not run the exit handler, so it is called by hand. It proposes the
        // complement again, which is why the user's own complement is entered only afterwards.
        f->DBEdit1->SetText(QStringLiteral("4"));
        f->DBEdit1Exit(f->DBEdit1);
        f->edtComplemento->SetText(QStringLiteral("NF10-1A"));
        f->DBMemo1->SetText(QStringLiteral("Número corrigido pelo fornecedor"));
        orlex::test::SavePicture(f.get(), QStringLiteral("TituloPagarDetalheOcorrencia"));
        f->B_OKClick(f->B_OK);
    });
    ASSERT_TRUE(f->NovaOcorrencia(9001));
    // The three columns are joined into one value so that a single comparison covers type, edited
    // complement and observation.
    EXPECT_EQ(Le(QStringLiteral("SELECT ID_OCORRENCIA_PAGAR || '/' || COMPLEMENTO || '/' || OBSERVACAO"
                                " FROM ORLEX_FIN.HISTORICO_OCORRENCIA"))
                  .toString(),
              QStringLiteral("4/NF10-1A/Número corrigido pelo fornecedor"));
}

TEST_F(OcorrenciasPagar, TheObservationViewer)
{
    std::unique_ptr<TF_Titulo_Pagar_Ocorrencia> f(TF_Titulo_Pagar_Ocorrencia::Create(nullptr));
    EXPECT_TRUE(f->Memo1->Text().isEmpty());
    orlex::test::TUiScript script;
    // Mostra returns only after the window closes, so the checks on what it shows are made from
    // inside the modal run, and the exit button ends it.
    script.OnModal([&](TForm *) {
        EXPECT_EQ(f->Caption(), QStringLiteral("Observação"));
        EXPECT_EQ(f->Memo1->Text(), QStringLiteral("Prorrogado a pedido do fornecedor por atraso na entrega."));
        EXPECT_TRUE(f->Memo1->ReadOnly());
        orlex::test::SavePicture(f.get(), QStringLiteral("TituloPagarOcorrenciaObservacao"));
        f->B_SairClick(f->B_Sair);
    });
    f->Mostra(QStringLiteral("Prorrogado a pedido do fornecedor por atraso na entrega."));
}

TEST_F(OcorrenciasPagar, TheOccurrencesTabAsTheUserRunsIt)
{
    Insere(101, 2, "2024-01-06 10:00:00");
    // There is no WHERE clause, so this must run before 102 is inserted; only 101 is to have an
    // observation.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.HISTORICO_OCORRENCIA SET OBSERVACAO = 'Fornecedor avisado por telefone'"));
    Insere(102, 2, "2024-01-06 10:05:00");
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.OCORRENCIA_LOGISTICA (ID_OCORRENCIA_LOGISTICA, ID_HISTORICO_OCORRENCIA)"
                           " VALUES (55, 102)"));
    std::unique_ptr<TForm> janela(TForm::Create(nullptr));
    janela->SetCaption(QStringLiteral("Ocorrências"));
    janela->SetClientWidth(744);
    janela->SetClientHeight(240);
    // The tab keeps a plain pointer to this dialog. Declared before the tab, the dialog is
    // destroyed after it.
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Ocorrencia> dialogo(TF_Titulo_Pagar_Detalhe_Ocorrencia::Create(nullptr));
    TPaginaOcorrenciaPagar pagina(janela.get(), janela.get());
    int releituras = 0;
    // The tab learns the title's key and reports changes through these functions, so they and the
    // dialog are assigned before Abre loads the rows.
    pagina.Titulo = [] { return 9001.0; };
    pagina.AtualizaTitulo = [&] { ++releituras; };
    pagina.Dialogo = dialogo.get();
    pagina.Abre();
    EXPECT_EQ(pagina.Q_HistoricoOcorrencia->RecordCount(), 2);
    {
        orlex::test::TUiScript script;
        // No complement is typed, though type 4 demands one: the title's number proposed on
        // leaving the type is enough for the dialog to record.
        script.OnModal([&](TForm *) {
            dialogo->DBEdit1->SetText(QStringLiteral("4"));
            dialogo->DBEdit1Exit(dialogo->DBEdit1);
            dialogo->B_OKClick(dialogo->B_OK);
        });
        pagina.b_add_ocorrenciaClick(pagina.b_add_ocorrencia);
    }
    EXPECT_EQ(pagina.Q_HistoricoOcorrencia->RecordCount(), 3);
    // One recorded occurrence makes the tab ask for exactly one reread of the title.
    EXPECT_EQ(releituras, 1);
    orlex::test::ShowActive(janela.get());
    orlex::test::SavePicture(janela.get(), QStringLiteral("TituloPagarOcorrencias"));
    {
        // A click on the description of a row with an observation shows it.
        pagina.Q_HistoricoOcorrencia->First();
        orlex::test::TUiScript script;
        QString vista;
        script.OnModal([&](TForm *f) {
            vista = dynamic_cast<TF_Titulo_Pagar_Ocorrencia *>(f)->Memo1->Text();
            f->SetModalResult(mrCancel);
        });
        // Column indexes start at 0, so this is the fifth column; the first row is 101, the one
        // with the observation.
        pagina.DBGrid4CellClick(pagina.DBGrid4->Columns(4));
        EXPECT_EQ(vista, QStringLiteral("Fornecedor avisado por telefone"));
    }
    {
        // A logistics occurrence is kept, with the reason.
        pagina.Q_HistoricoOcorrencia->First();
        // The second row is 102, which belongs to logistics occurrence 55.
        pagina.Q_HistoricoOcorrencia->Next();
        orlex::test::TUiScript script;
        // The answers are used in order: yes to the question whether to delete, then OK to the
        // refusal, which is therefore the last message recorded.
        script.Answer(mrYes);
        script.Answer(mrOk);
        pagina.b_del_ocorrenciaClick(pagina.b_del_ocorrencia);
        EXPECT_TRUE(script.Last().Request.Text.contains(QStringLiteral("Ocorrência de Logística (55)")));
    }
    // The two inserted rows and the one added through the dialog are all still there.
    EXPECT_EQ(Ocorrencias(), 3);
}

} // namespace
