// The follow-up desk on the demo database, as a user of the demo meets it.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Consulta_Acompanhamento_Operacional_Titulo.h"
#include "frame/C_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/UiTest.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The desk of the demo's manager on a copy of the demo database, shown.
class AcompanhamentoNoDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Conexao = orlex::test::OpenDemoCopy();
        Conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        Conexao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        F.reset(TF_Consulta_Acompanhamento_Operacional::Create(nullptr));
        orlex::test::ShowActive(F.get());
    }
    std::shared_ptr<orlex::engine::Connection> Conexao;
    TDatabase Base;
    orlex::test::TUiScript Script;
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> F;
};

// The desk opens on an empty run of its list; its first search (the dunning ruler, the
// criterion it opens with) shows the computed values as numbers, right-aligned, as every later
// search does.
TEST_F(AcompanhamentoNoDemo, FirstSearchShowsTheComputedValuesAsNumbers)
{
    ASSERT_EQ(F->CBCriterio->Text(), QStringLiteral("Régua Cobrança"));
    orlex::test::Click(F->b_Localiza);
    TDataSet *q = F->Q_Acompanhamento_Operacional;
    ASSERT_GT(q->RecordCount(), 0);
    for (const char *campo :
         {"VALOR", "VALOR_ABERTO", "ATRASO", "VALOR_RECEBIDO", "SALDO_DEVEDOR"}) {
        SCOPED_TRACE(campo);
        EXPECT_EQ(q->FieldByName(QLatin1String(campo))->DataType(), ftFloat);
        TColumn *coluna = F->cxGridPrincipalDBTableView1->ColumnByField(QLatin1String(campo));
        ASSERT_NE(coluna, nullptr);
        EXPECT_EQ(coluna->Alignment(), taRightJustify);
    }
}

// A reference date that does not exist is refused with a word, by the search as by leaving
// the edit, and nothing is searched (it was searched as 30/12/1899).
TEST_F(AcompanhamentoNoDemo, AnImpossibleDateIsRefusedNotSearched)
{
    F->CBCriterio->SetItemIndex(0); // "Dias Vencimento"
    F->CBCriterio->OnChange(F->CBCriterio);
    orlex::test::Type(F->AdrockDateTimeEdit1, QStringLiteral("31022026"));
    Script.Answer(mrOk);
    orlex::test::Click(F->b_Localiza); // a tool-bar button: the edit keeps the focus
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("'31/02/2026' não é uma data válida."));
    EXPECT_FALSE(F->Q_Acompanhamento_Operacional->Active()) << "searched";
    Script.Answer(mrOk);
    orlex::test::Press(F.get(), Qt::Key_Tab);
    EXPECT_EQ(Script.Shown().size(), 2u);
    EXPECT_EQ(orlex::test::Focused(F.get()), F->AdrockDateTimeEdit1);
}

// Each band panel shows its band's description in whole words over the label's two lines
// ("Cobrança extrajudicial", which was cut to "Cobrança extrajud"); a description too long for
// them ends after its last whole word that fits, with "…", and its hint holds the whole text.
TEST_F(AcompanhamentoNoDemo, BandCaptionsAreWholeWords)
{
    const QString longa =
        QStringLiteral("Cobrança por telefone e notificação extrajudicial do devedor");
    Conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.PARAMETRO_REGUA_COBRANCA SET DESCRICAO = :D"
                                    " WHERE DIAS_ATRASO_INICIAL = (SELECT MIN(DIAS_ATRASO_INICIAL)"
                                    " FROM ORLEX_FIN.PARAMETRO_REGUA_COBRANCA WHERE ATIVA = 1)"),
                     {{QStringLiteral("D"), longa}});
    F.reset(TF_Consulta_Acompanhamento_Operacional::Create(nullptr));
    orlex::test::ShowActive(F.get());
    auto q =
        Conexao->Prepare(QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIN.PARAMETRO_REGUA_COBRANCA"
                                        " WHERE ATIVA = 1 ORDER BY DIAS_ATRASO_INICIAL,"
                                        " ID_PARAMETRO_REGUA_COBRANCA"));
    q->Reset();
    int painel = 1, cortadas = 0;
    for (; q->Step() && painel <= 7; ++painel) {
        const QString descricao = q->ValueText(0);
        SCOPED_TRACE(descricao.toStdString());
        auto *label = dynamic_cast<TLabel *>(
            F->FindComponent(QStringLiteral("lblDescricaoPeriodo_%1").arg(painel)));
        ASSERT_NE(label, nullptr);
        QString legenda = label->Caption();
        if (legenda.endsWith(QChar(0x2026))) {
            legenda.chop(1);
            ++cortadas;
            EXPECT_TRUE(descricao.startsWith(legenda)) << legenda.toStdString();
            EXPECT_EQ(descricao.at(legenda.size()), u' ') << "cut inside a word";
        } else {
            EXPECT_EQ(legenda.toStdString(), descricao.toStdString());
        }
        EXPECT_EQ(label->Hint().toStdString(), descricao.toStdString());
        const QFontMetrics fm = label->Widget()->fontMetrics();
        const QRect ocupa = fm.boundingRect(QRect(0, 0, label->Width(), 1000),
                                            Qt::TextWordWrap | Qt::AlignHCenter, label->Caption());
        EXPECT_LE(ocupa.height(), label->Height());
        EXPECT_LE(ocupa.width(), label->Width());
    }
    EXPECT_GT(painel, 2);
    EXPECT_EQ(cortadas, 1); // only the long one
    q->Reset();
}

// The title search's customer list (F3 in "Cliente") shows each CNPJ or CPF with its mask, and
// the customer chosen there is searched by its code, the stored document untouched.
TEST_F(AcompanhamentoNoDemo, TheTitleSearchsCustomerListShowsTaxNumbersWithTheirMasks)
{
    std::unique_ptr<TF_PesquisaGlobal2> clientes(TF_PesquisaGlobal2::Create(nullptr));
    F_PesquisaGlobal2 = clientes.get();
    const QRegularExpression digitos(QStringLiteral("^(\\d{11}|\\d{14})$")),
        mascarado(QStringLiteral(
            "^(\\d{3}\\.\\d{3}\\.\\d{3}-\\d{2}|\\d{2}\\.\\d{3}\\.\\d{3}/\\d{4}-\\d{2})$"));
    int vistos = 0;
    QString codigo, guardado;
    Script.OnModal([&](TForm *f) {
        auto *titulo = dynamic_cast<TF_Consulta_Acompanhamento_Operacional_Titulo *>(f);
        ASSERT_NE(titulo, nullptr);
        titulo->edtCliente->SetFocus();
        orlex::test::Press(titulo, Qt::Key_F3);
        EXPECT_EQ(titulo->edtCliente->Text(), codigo);
        orlex::test::Click(titulo->B_Cancela);
    });
    Script.OnModal([&](TForm *f) {
        auto *pesquisa = dynamic_cast<TF_PesquisaGlobal2 *>(f);
        ASSERT_NE(pesquisa, nullptr);
        const QAbstractItemModel *modelo = pesquisa->DBGrid1->View()->model();
        int coluna = -1;
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->headerData(c, Qt::Horizontal).toString() == QStringLiteral("CGC"))
                coluna = c;
        ASSERT_GE(coluna, 0);
        TDataSet *q = pesquisa->Query;
        for (int r = 0; r < modelo->rowCount(); ++r) {
            const QString celula = modelo->index(r, coluna).data().toString();
            EXPECT_FALSE(digitos.match(celula).hasMatch()) << celula.toStdString();
            vistos += mascarado.match(celula).hasMatch() ? 1 : 0;
        }
        codigo = q->Fields(0)->AsString();
        guardado = q->FieldByName(QStringLiteral("CGC"))->AsString();
        orlex::test::Click(pesquisa->B_OK);
    });
    orlex::test::Press(F.get(), Qt::Key_T, Qt::ControlModifier); // "Consulta Título"
    QTRY_COMPARE(Script.ModalForms().size(), size_t(2));
    F_PesquisaGlobal2 = nullptr;
    EXPECT_GT(vistos, 0) << "the demo's customers have CNPJs and CPFs";
    // the row's value is the stored text, which the mask only shows
    EXPECT_FALSE(mascarado.match(guardado).hasMatch()) << guardado.toStdString();
}

} // namespace
