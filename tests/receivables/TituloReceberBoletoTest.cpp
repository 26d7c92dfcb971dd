// The boleto issue dialog and the title detail's boleto buttons on the demo database: the
// dialog's refusals, one boleto issued through the print engine and read back to the title's
// bar code, the stored boleto opened and e-mailed, a renewed boleto, the API route's stop.
#include "banking/engine/EngineForms.h"
#include "banking/engine/U_EdocImpressaoBoleto.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Dialogo = TF_Titulo_Receber_Novo_Detalhe_Boleto;
using Tela = TF_Titulo_Receber_Novo_Detalhe;

// The 44 digits of a bar code from the 47 of its digitable line.
QString CodigoDaLinha(const QString &linha)
{
    QString d = linha;
    d.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (d.size() != 47)
        return QString();
    return d.mid(0, 4) + d.mid(32, 1) + d.mid(33, 14) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
}

// What zbarimg reads on the lower part of the first page.
QStringList Decodifica(const QString &pdf)
{
    const QString png = pdf + QStringLiteral(".zbar");
    orlex::test::RunProgram(QStringLiteral("pdftoppm"),
                            {"-r", "300", "-f", "1", "-l", "1", "-y", "1600", "-H", "1400", "-W",
                             "2480", "-png", "-singlefile", pdf, png});
    return orlex::test::RunProgram(QStringLiteral("zbarimg"),
                                   {QStringLiteral("--quiet"), png + ".png"})
        .split(u'\n', Qt::SkipEmptyParts);
}

// On the server: the demo as orlex-demo makes it (its seed, today's due dates).
void FillDemo(orlex::engine::Connection &c)
{
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

class BoletoTitulo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        orlex::banking::RegisterEngineFormClasses();
        if (orlex::test::OnServer()) {
            servidor = std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demoboleto"),
                                                                     FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            conexao = servidor->Open();
            orlex::suite::CreateSuiteSchema(*conexao);
            conexao->Context().User = QStringLiteral("PGOMES");
        } else {
            conexao = orlex::test::OpenDemoCopy();
            conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        }
        conexao->Context().Empresa = 1;
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        F_PesquisaGlobal = pesquisa.get();
        pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = pesquisa5.get();
        lista.reset(TF_Titulo_Receber_Novo::Create(nullptr));
        orlex::test::ShowActive(lista.get());
        titulo = Le("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                    " WHERE NUMERO_TITULO = 'BOL341-1'")
                     .toDouble();
        ASSERT_GT(titulo, 0);
        orlex::frame::SetManipuladorArquivo([this](const QString &verbo, const QString &arquivo) {
            Entregues.append(verbo + u' ' + arquivo);
            return true;
        });
    }
    void TearDown() override
    {
        orlex::frame::SetManipuladorArquivo({});
        lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        QApplication::processEvents();
    }
    static QString Num(double v) { return QString::number(v, 'f', 0); }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }
    int Boletos(double chave)
    {
        return Le("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                  " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(chave))
            .toInt();
    }
    // The dialog of the title shown modally; the action runs inside it, then "&Sair".
    bool Emite(double chave, const std::function<void(Dialogo *)> &acao)
    {
        script.OnModal([&](TForm *f) {
            auto *d = dynamic_cast<Dialogo *>(f);
            ASSERT_NE(d, nullptr);
            // A refusal ends the click silently, as the application's loop does.
            try {
                acao(d);
            } catch (const EAbort &) {
            }
            d->B_Sair->Click();
        });
        lista->AbreTitulo(chave, 0);
        return Dialogo::EmiteBoleto(lista.get(), chave);
    }
    // The title opened from the list's "Altera" on its page "Boleto".
    void Abre(double chave, const std::function<void(Tela *)> &acao)
    {
        lista->AbreTitulo(chave, 0);
        ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
        Tela *tela = lista->Detalhe;
        bool abriu = false;
        script.OnModal([&](TForm *) {
            abriu = true;
            tela->PageControl1->SetActivePage(tela->TabBoleto);
            tela->PageControl1->OnChange(tela->PageControl1);
            // Nothing typed: the title is left unchanged, so "Atualizar" has nothing to save.
            if (tela->MainTable->State() != dsBrowse)
                tela->MainTable->Cancel();
            try {
                acao(tela);
            } catch (const Exception &e) {
                ADD_FAILURE() << e.Message().toStdString();
            }
            if (tela->MainTable->State() != dsBrowse)
                tela->MainTable->Cancel();
            tela->B_SairClick(tela->B_Sair);
        });
        lista->B_AlteraClick(lista->B_Altera);
        EXPECT_TRUE(abriu);
    }

    std::unique_ptr<orlex::test::ServerDatabase> servidor;
    std::shared_ptr<orlex::engine::Connection> conexao;
    TDatabase base;
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<TF_Titulo_Receber_Novo> lista;
    orlex::test::TUiScript script;
    double titulo = 0;
    QStringList Entregues;
};

// ---- The dialog's refusals -------------------------------------------------------------------

TEST_F(BoletoTitulo, TheDialogRefusesAMissingBaseDateAndAShortJustification)
{
    struct Caso {
        const char *nome;
        bool semData;
        QString justificativa;
        QString aviso; // empty: the boleto is issued
    } casos[] = {
        {"sem data", true, QStringLiteral("Cliente pediu segunda via"),
         QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.")},
        {"nove caracteres", false, QStringLiteral("123456789"),
         QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres."
                        " Por favor verifique.")},
        {"vazia", false, QString(),
         QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres."
                        " Por favor verifique.")},
        {"dez com quebra de linha", false, QStringLiteral("1234\n56789"), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int antes = Boletos(titulo);
        if (!c.aviso.isEmpty())
            script.Answer(mrOk);
        const bool gerou = Emite(titulo, [&](Dialogo *d) {
            if (c.semData)
                d->edtDataBase->SetText(QString());
            d->mmJustificativa->SetText(c.justificativa);
            d->B_Visualiza->Click();
        });
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(gerou);
            EXPECT_EQ(Boletos(titulo), antes + 1);
        } else {
            EXPECT_FALSE(gerou);
            EXPECT_EQ(script.Last().Request.Text, c.aviso);
            EXPECT_EQ(Boletos(titulo), antes);
        }
    }
}

TEST_F(BoletoTitulo, TheUpdatedValueRefusesABaseDateBeforeTodayOnAnOverdueTitle)
{
    conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_VENCIMENTO_ORIGINAL = "
                     "DATA_VENCIMENTO - 400, DATA_VENCIMENTO = DATA_VENCIMENTO - 400"
                     " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(titulo));
    script.Answer(mrOk);
    const bool gerou = Emite(titulo, [&](Dialogo *d) {
        d->rdgValorDocumento->SetItemIndex(2);
        d->rdgValorDocumentoClick(d->rdgValorDocumento);
        EXPECT_EQ(d->edtDataBase->Date(), std::floor(PegaDataServidor()));
        d->edtDataBase->SetDate(std::floor(PegaDataServidor()) - 1);
        d->mmJustificativa->SetText(QStringLiteral("Atualização do valor"));
        d->B_Visualiza->Click();
    });
    EXPECT_FALSE(gerou);
    EXPECT_EQ(script.Last().Request.Text,
              QStringLiteral("A Data Base não pode ser menor que a data corrente!"));
    EXPECT_EQ(Boletos(titulo), 0);
}

TEST_F(BoletoTitulo, ATitleOfTheRegistrationApiStopsWithItsMessage)
{
    conexao->Execute("UPDATE ORLEX_FIN.ESPECIE_COBRANCA SET ID_CONVENIO_PLUGBOLETO = 7"
                     " WHERE ID_ESPECIE_COBRANCA = (SELECT ID_ESPECIE_COBRANCA FROM"
                     " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(titulo) + ")");
    EXPECT_EQ(Dialogo::TipoRemessaTitulo(titulo), QStringLiteral("PB"));
    script.Answer(mrOk);
    EXPECT_FALSE(Emite(titulo, [&](Dialogo *d) {
        d->mmJustificativa->SetText(QStringLiteral("Segunda via do boleto"));
        d->B_Imprime->Click();
    }));
    EXPECT_EQ(script.Last().Request.Text,
              QStringLiteral("O registro de boletos pela API ainda não está disponível nesta versão."));
    EXPECT_EQ(Boletos(titulo), 0);
}

// ---- One boleto issued and read back ----------------------------------------------------------

TEST_F(BoletoTitulo, ABoletoIssuedByTheDialogReadsBackToTheTitlesBarCode)
{
    QString foto;
    const bool gerou = Emite(titulo, [&](Dialogo *d) {
        d->mmJustificativa->SetText(QStringLiteral("Cliente pediu segunda via"));
        foto = orlex::test::SavePicture(d, QStringLiteral("TituloReceberBoleto_Dialogo"));
        d->B_Imprime->Click();
        EXPECT_FALSE(d->rdgValorDocumento->Enabled());
        // A second click of the same showing only prints the boleto generated before.
        d->B_Imprime->Click();
    });
    EXPECT_FALSE(foto.isEmpty());
    ASSERT_TRUE(gerou);
    EXPECT_EQ(Boletos(titulo), 1);
    EXPECT_EQ(Le("SELECT JUSTIFICATIVA FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                 " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(titulo))
                  .toString(),
              QStringLiteral("Cliente pediu segunda via"));
    ASSERT_EQ(Entregues.size(), 2);
    EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("open "))) << Entregues[0].toStdString();
    EXPECT_TRUE(Entregues[1].startsWith(QStringLiteral("print "))) << Entregues[1].toStdString();
    const QString linha = Le("SELECT LINHA_DIGITAVEL_BOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                             " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(titulo))
                              .toString();
    ASSERT_EQ(CodigoDaLinha(linha).size(), 44) << linha.toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    std::unique_ptr<TF_eDocImpressaoBoleto> motor(TF_eDocImpressaoBoleto::Create(nullptr));
    const QString copia = motor->carregarBoleto(titulo);
    ASSERT_FALSE(copia.isEmpty());
    EXPECT_TRUE(Decodifica(copia).contains(QStringLiteral("I2/5:") + CodigoDaLinha(linha)));
}

// ---- The page "Boleto" -----------------------------------------------------------------------

TEST_F(BoletoTitulo, ViewAndSendOfferToIssueWhenTheTitleHasNoBoleto)
{
    Abre(titulo, [&](Tela *tela) {
        script.Answer(mrNo);
        tela->btnVisualizaBoleto->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?"));
        script.Answer(mrNo);
        tela->btnEnvia->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?"));
    });
    EXPECT_TRUE(Entregues.isEmpty());
    EXPECT_EQ(Boletos(titulo), 0);
}

TEST_F(BoletoTitulo, RenewIssuesANewBoletoThenViewOpensItAndSendQueuesItsEmail)
{
    const QString contaEmails = QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO");
    // The title on its bank's collection account, homologated for its species.
    conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = (SELECT"
                     " B.SEQUENCIAL_CONTA_CORRENTE FROM ORLEX_FIN.BANCO B WHERE B.CODIGO_BANCO ="
                     " ORLEX_FIN.TITULO_RECEBER.CODIGO_BANCO) WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(titulo));
    conexao->Execute("INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO,"
                     " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, HOMOLOGADO)"
                     " SELECT 9901, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, 1"
                     " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(titulo));
    Abre(titulo, [&](Tela *tela) {
        // "Atualizar": the dialog issues the boleto and the history shows it.
        script.OnModal([&](TForm *f) {
            auto *d = dynamic_cast<Dialogo *>(f);
            ASSERT_NE(d, nullptr);
            d->mmJustificativa->SetText(QStringLiteral("Renovação do boleto"));
            d->B_Visualiza->Click();
            d->B_Sair->Click();
        });
        tela->btnNovoBoleto->Click();
        EXPECT_EQ(tela->qryTituloReceberBoleto->RecordCount(), 1);
        orlex::test::SavePicture(tela, QStringLiteral("TituloReceberBoleto_PaginaBoleto"));
        ASSERT_EQ(Entregues.size(), 1);
        Entregues.clear();
        // "Visualiza": the stored PDF to the file handler under its safe name.
        tela->btnVisualizaBoleto->Click();
        ASSERT_EQ(Entregues.size(), 1);
        EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("open ") + PegaDiretorioTemp()))
            << Entregues[0].toStdString();
        // "Envia": the e-mail of the stored boleto queued.
        const int antes = Le(contaEmails).toInt();
        script.Answer(mrYes);
        script.Answer(mrOk);
        tela->btnEnvia->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
        EXPECT_EQ(Le(contaEmails).toInt(), antes + 1);
    });
    EXPECT_EQ(Boletos(titulo), 1);
}

TEST_F(BoletoTitulo, RenewIsRefusedForAValueChangedByAnInstructionAfterTheBoleto)
{
    Emite(titulo, [&](Dialogo *d) {
        d->mmJustificativa->SetText(QStringLiteral("Primeira emissão"));
        d->B_Visualiza->Click();
    });
    ASSERT_EQ(Boletos(titulo), 1);
    conexao->Execute("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA,"
                     " DESCRICAO, CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO,"
                     " ATUALIZA_TITULO) VALUES (911, 'ALTERA VALOR', 'V', 1, 'N', 1)");
    conexao->Execute("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER,"
                     " SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, DATA, COMPLEMENTO)"
                     " VALUES (99001, " + Num(titulo) + ", 911, CURRENT_DATE, '10')");
    Abre(titulo, [&](Tela *tela) {
        script.Answer(mrOk);
        tela->btnNovoBoleto->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Operação não permitida porque o valor original do título já "
                                 "foi modificado. Por favor utilize a opção Substituir ou "
                                 "Complementar!"));
    });
    EXPECT_EQ(Boletos(titulo), 1);
}

// ---- The list's batch issue ------------------------------------------------------------------

TEST_F(BoletoTitulo, TheQuestionTakesPluralEndingsFromTwoTitles)
{
    EXPECT_EQ(TF_Titulo_Receber_Novo::PerguntaGeracaoBoletos(1),
              QStringLiteral("Confirma a geração do boleto do Título selecionado?"));
    EXPECT_EQ(TF_Titulo_Receber_Novo::PerguntaGeracaoBoletos(2),
              QStringLiteral("Confirma a geração dos boletos dos Títulos selecionados?"));
}

TEST_F(BoletoTitulo, ABatchLogsTheInconsistentTitlesAndIssuesTheOthersWithTheFirstInputs)
{
    auto chaveDe = [&](const char *numero) {
        return Le(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"
                                 " WHERE NUMERO_TITULO = '%1'")
                      .arg(QLatin1String(numero)))
            .toDouble();
    };
    const double bom1 = chaveDe("BOL341-1"), bom2 = chaveDe("BOL341-2");
    const double semConta = chaveDe("BOL341-3"), outraEspecie = chaveDe("BOL237-1");
    ASSERT_GT(outraEspecie, 0);
    for (double c : {bom1, bom2, outraEspecie})
        conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = (SELECT"
                         " B.SEQUENCIAL_CONTA_CORRENTE FROM ORLEX_FIN.BANCO B WHERE"
                         " B.CODIGO_BANCO = ORLEX_FIN.TITULO_RECEBER.CODIGO_BANCO)"
                         " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(c));
    conexao->Execute("INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO,"
                     " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, HOMOLOGADO)"
                     " SELECT 9901, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, 1"
                     " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(bom1));
    conexao->Execute("INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO,"
                     " TIPO, CODIGO_BANCO) VALUES (990, 'Carteira Bradesco', 'CA', 237)");
    conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 990"
                     " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(outraEspecie));
    // A collection species without homologation on the account.
    conexao->Execute("INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO,"
                     " TIPO, CODIGO_BANCO, CODIGO_CARTEIRA) SELECT 991, 'Cobrança nova', 'CO',"
                     " CODIGO_BANCO, CODIGO_CARTEIRA FROM ORLEX_FIN.ESPECIE_COBRANCA"
                     " WHERE ID_ESPECIE_COBRANCA = (SELECT ID_ESPECIE_COBRANCA FROM"
                     " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(bom1) + ")");
    conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 991"
                     " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(bom2));
    // A row of an earlier run is replaced.
    conexao->Execute("INSERT INTO ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA"
                     " (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM)"
                     " VALUES (ORLEX_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL, " +
                     Num(bom1) + ", 'antiga')");
    lista->PesquisaParcelas(QStringLiteral("BOL"));
    lista->B_SelecionarTodosClick(lista->B_SelecionarTodos);
    // Only the four titles stay marked.
    TColumn *marca = nullptr;
    for (int i = 0; i < lista->DBGrid1->ColumnCount(); ++i)
        if (lista->DBGrid1->Columns(i)->FieldName().compare(QLatin1String("check"),
                                                            Qt::CaseInsensitive) == 0)
            marca = lista->DBGrid1->Columns(i);
    ASSERT_NE(marca, nullptr);
    TQuery *q = lista->Q_Titulo_Receber;
    int marcados = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const double c = q->FieldByName(QStringLiteral("CHAVE"))->AsFloat();
        if (c != bom1 && c != bom2 && c != semConta && c != outraEspecie)
            lista->DBGrid1CellClick(marca);
        else
            ++marcados;
    }
    ASSERT_EQ(marcados, 4);
    int mostrados = 0;
    script.Answer(mrYes);
    script.OnModal([&](TForm *f) {
        ++mostrados;
        auto *d = dynamic_cast<Dialogo *>(f);
        ASSERT_NE(d, nullptr);
        d->mmJustificativa->SetText(QStringLiteral("Emissão em lote de dezembro"));
        d->B_Imprime->Click();
    });
    // The engine's own homologation check finds this test's row without a key: its message,
    // then (with the title that failed the account check) the divergence report at the end.
    script.Answer(mrOk);
    bool relatorio = false;
    script.OnModal([&](TForm *f) {
        relatorio = true;
        f->Close();
    });
    lista->B_BoletoClick(lista->B_Boleto);
    EXPECT_TRUE(relatorio);
    EXPECT_EQ(mostrados, 1);
    auto mensagens = [&](double c) {
        return orlex::test::TextOf(
            *conexao, "SELECT MENSAGEM FROM ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA"
                      " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(c));
    };
    EXPECT_EQ(mensagens(bom1), QStringLiteral("<no row>")); // the earlier run's row is gone
    EXPECT_EQ(Boletos(bom1), 1);
    EXPECT_TRUE(mensagens(bom2).startsWith(
        QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta")))
        << mensagens(bom2).toStdString();
    EXPECT_EQ(Boletos(bom2), 0);
    EXPECT_EQ(mensagens(semConta),
              QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"));
    EXPECT_EQ(mensagens(outraEspecie),
              QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie "
                             "Cobrança do Tipo Cobrança!"));
    EXPECT_EQ(Boletos(outraEspecie), 0);
    EXPECT_EQ(Le("SELECT JUSTIFICATIVA FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                 " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(bom1))
                  .toString(),
              QStringLiteral("Emissão em lote de dezembro"));
}

// ---- The page "Serasa/PEFIN" -------------------------------------------------------------------

TEST_F(BoletoTitulo, ACreditBureauBoletoIsStoredWithItsItemAndNoTemporaryTitleRemains)
{
    const int titulosAntes = Le("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER").toInt();
    conexao->Execute("INSERT INTO ORLEX_FIN.SERASA_PEFIN (ID_SERASA_PEFIN, NUMERO_REMESSA)"
                     " VALUES (9901, 4711)");
    conexao->Execute("INSERT INTO ORLEX_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM,"
                     " ID_SERASA_PEFIN, SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
                     " INDICADOR_TIPO_COMUNICADO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR_BOLETO,"
                     " ID_ESPECIE_COBRANCA, NUMERO_TITULO, DATA_BASE) SELECT 9905, 9901,"
                     " SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, 'B', CURRENT_DATE,"
                     " CURRENT_DATE + 10, 97.35, ID_ESPECIE_COBRANCA, 'PEFIN-1', CURRENT_DATE"
                     " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(titulo));
    conexao->Execute("INSERT INTO ORLEX_FIN.SERASA_PEFIN_ITEM_DOCUMENTO"
                     " (ID_SERASA_PEFIN_ITEM_DOCUMENTO, ID_SERASA_PEFIN_ITEM,"
                     " SEQUENCIAL_TITULO_RECEBER) VALUES (9905, 9905, " + Num(titulo) + ")");
    auto pagina = [](Tela *tela) {
        tela->PageControl1->SetActivePage(tela->TabSerasa);
        tela->PageControl1->OnChange(tela->PageControl1);
    };
    // An open remittance refuses the boleto with its number.
    Abre(titulo, [&](Tela *tela) {
        pagina(tela);
        ASSERT_TRUE(tela->btnVisualizaBoletoSerasa->Enabled());
        script.Answer(mrOk);
        EXPECT_THROW(tela->btnVisualizaBoletoSerasa->Click(), EAbort);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Atenção! Não é possivel visualizar o boleto pois a remessa 4711"
                                 " ainda não foi fechada. Por favor, verifique!"));
    });
    EXPECT_TRUE(Entregues.isEmpty());
    conexao->Execute("UPDATE ORLEX_FIN.SERASA_PEFIN SET USUARIO_FECHAMENTO = 'ORLEX'"
                     " WHERE ID_SERASA_PEFIN = 9901");
    Abre(titulo, [&](Tela *tela) {
        pagina(tela);
        tela->btnVisualizaBoletoSerasa->Click();
    });
    EXPECT_GT(Le("SELECT LENGTH(BOLETO_IMPRESSO) FROM ORLEX_FIN.SERASA_PEFIN_ITEM"
                 " WHERE ID_SERASA_PEFIN_ITEM = 9905").toInt(),
              1000);
    EXPECT_TRUE(Le("SELECT SEQUENCIAL_TITULO_GERADO FROM ORLEX_FIN.SERASA_PEFIN_ITEM"
                   " WHERE ID_SERASA_PEFIN_ITEM = 9905").isNull());
    EXPECT_EQ(Le("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER").toInt(), titulosAntes);
    EXPECT_EQ(Boletos(titulo), 0);
    ASSERT_EQ(Entregues.size(), 1);
    EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("open ")));
}

TEST_F(BoletoTitulo, AnUnauthorisedInvoiceStopsViewAndRenewButNotTheEmail)
{
    Emite(titulo, [&](Dialogo *d) {
        d->mmJustificativa->SetText(QStringLiteral("Primeira emissão"));
        d->B_Visualiza->Click();
    });
    ASSERT_EQ(Boletos(titulo), 1);
    conexao->Execute("INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA,"
                     " ID_NOTA_FISCAL) VALUES (99001, 4512, 99001)");
    conexao->Execute("INSERT INTO ORLEX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO,"
                     " NUMERO_DOCUMENTO) VALUES (99001, 'P', '4512')");
    conexao->Execute("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER"
                     " (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,"
                     " SEQUENCIAL_NOTA_SAIDA) VALUES (99001, " + Num(titulo) + ", 99001)");
    const QString recusa = QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal 4512"
                                          " estiver Autorizada! Por favor, verifique!");
    Entregues.clear();
    Abre(titulo, [&](Tela *tela) {
        for (TSpeedButton *botao : {tela->btnVisualizaBoleto, tela->btnNovoBoleto}) {
            script.Answer(mrOk);
            EXPECT_THROW(botao->Click(), EAbort);
            EXPECT_EQ(script.Last().Request.Text, recusa);
        }
        script.Answer(mrYes);
        script.Answer(mrOk);
        tela->btnEnvia->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
    });
    EXPECT_TRUE(Entregues.isEmpty());
    EXPECT_EQ(Boletos(titulo), 1);
    conexao->Execute("UPDATE ORLEX_NFE.NOTA_FISCAL SET SITUACAO = 'A'");
    Abre(titulo, [&](Tela *tela) { tela->btnVisualizaBoleto->Click(); });
    EXPECT_EQ(Entregues.size(), 1);
}

} // namespace
