// The cheque screens on the demo database, as a user meets them: the list shows the company's
// cheques, a CMC-7 line typed with its separators finds its cheque, and the record screen opens
// with its instructions and pages. Each screen is kept as a picture.
#include "collection/U_Cheque.h"
#include "collection/U_Cheque_Detalhe.h"
#include "collection/U_Cheque_Detalhe_Instrucao.h"
#include "frame/C_FiltroGlobal.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "platform/db/Fields.h"
#include "platform/report/QuickRpt.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBGrids.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/UiTest.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A copy of the demo database as the session's, with the shared search dialogs the library
// makes at load.
class ChequeNoDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        conexao = orlex::test::OpenDemoCopy();
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        F_PesquisaGlobal = pesquisa.get();
        pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = pesquisa5.get();
    }
    void TearDown() override
    {
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
    }
    std::shared_ptr<orlex::engine::Connection> conexao;
    TDatabase base;
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    orlex::test::TUiScript script;
};

TEST_F(ChequeNoDemo, TheScreensShowTheDemoCheques)
{
    {
        std::unique_ptr<TF_Cheque> lista(TF_Cheque::Create(nullptr));
        orlex::test::ShowActive(lista.get());
        EXPECT_GT(lista->Q_Grid->RecordCount(), 0) << "open cheques not yet due";
        orlex::test::SavePicture(lista.get(), QStringLiteral("cheque-lista"));

        // A cheque with instructions, found by its CMC-7 line typed with the separators.
        auto q = conexao->Prepare(QStringLiteral(
            "SELECT C.SEQUENCIAL_CHEQUE_PRE, C.CODIGO_BARRA FROM ORLEX_FIN.CHEQUE_PRE C"
            " WHERE C.SEQUENCIAL_CHEQUE_PRE = (SELECT MIN(SEQUENCIAL_CHEQUE_PRE)"
            "                                   FROM ORLEX_FIN.INSTRUCAO_CHEQUE)"));
        q->Reset();
        ASSERT_TRUE(q->Step());
        const qint64 chave = q->ValueInt64(0);
        const QString codigo = q->Value(1).toString();
        q->Reset();
        ASSERT_EQ(codigo.size(), 30);
        for (TCheckBox *b : {lista->CheckBox1, lista->CheckBox2, lista->CheckBox3})
            b->SetChecked(true);
        lista->ComboBox1->SetItemIndex(2);
        lista->ComboBox1Change(lista->ComboBox1);
        lista->Edit8->SetText(u'<' + codigo.left(8) + u'<' + codigo.mid(8, 10) + u'>' +
                              codigo.mid(18) + u':');
        lista->Pesquisa();
        ASSERT_EQ(lista->Q_Grid->RecordCount(), 1);
        EXPECT_EQ(lista->Q_Grid->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsInteger(),
                  chave);
        orlex::test::SavePicture(lista.get(), QStringLiteral("cheque-lista-cmc7"));

        TF_Cheque_Detalhe *tela = lista->F_Cheque_Detalhe;
        script.OnModal([&](TForm *) {
            EXPECT_GT(tela->Q_Instrucao->RecordCount(), 0);
            EXPECT_FALSE(tela->MainTable->FieldByName(QStringLiteral("BANCO"))->IsNull());
            const std::pair<TTabSheet *, const char *> paginas[] = {
                {tela->TS_Documento, "cheque-detalhe-documento"},
                {tela->TS_Instrucoes, "cheque-detalhe-instrucoes"},
                {tela->TS_Baixa, "cheque-detalhe-baixa"},
                {tela->TS_Origem, "cheque-detalhe-origem"},
                {tela->TS_Cancelamento, "cheque-detalhe-cancelamento"}};
            for (const auto &[pagina, nome] : paginas) {
                tela->PageControl1->SetActivePage(pagina);
                QApplication::processEvents();
                EXPECT_FALSE(orlex::test::SavePicture(tela, QLatin1String(nome)).isEmpty());
            }
            script.OnModal([&](TForm *f) {
                orlex::test::SavePicture(f, QStringLiteral("cheque-instrucao"));
                script.Answer(mrNo); // the new instruction is not saved
                static_cast<TF_Cheque_Detalhe_Instrucao *>(f)->B_SairClick(nullptr);
            });
            tela->B_AdicionaInstrucaoClick(tela->B_AdicionaInstrucao);
            tela->B_SairClick(tela->B_Sair);
        });
        lista->DBGrid1->SetFocus();
        lista->B_AlteraClick(lista->B_Altera);
    }
}

// The filter's "=" on "Valor Aberto", a number the list computes, finds the cheques of that
// value: the typed text is compared as a number, as the suite's database compares it.
TEST_F(ChequeNoDemo, FilterComparesAComputedNumberAsANumber)
{
    std::unique_ptr<TF_Cheque> lista(TF_Cheque::Create(nullptr));
    orlex::test::ShowActive(lista.get());
    TQuery *q = lista->Q_Grid;
    ASSERT_GT(q->RecordCount(), 1);
    const double valor = q->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat();
    int iguais = 0;
    for (q->First(); !q->Eof(); q->Next())
        iguais += q->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat() == valor;
    ASSERT_LT(iguais, q->RecordCount());
    script.Answer(mrOk, FormatFloat(QStringLiteral("0.##"), valor)); // "Valor igual a"
    script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal *>(f);
        orlex::test::ChooseItem(d->ListFieldWhere, QStringLiteral("VALOR_ABERTO"));
        orlex::test::Click(d->SpeedButton3); // "="
        orlex::test::Click(d->B_OK);
    });
    orlex::test::Click(lista->B_Filtro);
    EXPECT_EQ(q->RecordCount(), iguais);
    for (q->First(); !q->Eof(); q->Next())
        EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(), valor);
}

// The list shows a bank code with its three digits, and its listing ("Imprime") keeps the
// code apart from the agency beside it: a cheque of bank 1, agency 1234 reads "001 1234" in
// the listing's PDF, where it read "11234".
TEST_F(ChequeNoDemo, TheListAndItsListingShowTheBankCodeOfThreeDigitsApartFromTheAgency)
{
    std::unique_ptr<TF_Cheque> lista(TF_Cheque::Create(nullptr));
    orlex::test::ShowActive(lista.get());
    TQuery *q = lista->Q_Grid;
    struct TCheque {
        QString Chave, Banco, Agencia;
    };
    std::vector<TCheque> curtos; // the cheques of a bank code below 100
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger() < 100)
            curtos.push_back({q->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsString(),
                              QStringLiteral("%1").arg(
                                  q->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger(), 3,
                                  10, QLatin1Char('0')),
                              q->FieldByName(QStringLiteral("CODIGO_AGENCIA"))->AsString()});
    ASSERT_FALSE(curtos.empty()) << "the demo has cheques of banks 1 and 33";

    // The grid's cells, as the user reads them.
    const QAbstractItemModel *modelo = lista->DBGrid1->View()->model();
    int colunaChave = -1, colunaBanco = -1;
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        if (titulo == QStringLiteral("Chave"))
            colunaChave = c;
        else if (titulo == QStringLiteral("Banco"))
            colunaBanco = c;
    }
    ASSERT_GE(colunaChave, 0);
    ASSERT_GE(colunaBanco, 0);
    int vistos = 0;
    for (int r = 0; r < modelo->rowCount(); ++r)
        for (const TCheque &c : curtos)
            if (modelo->index(r, colunaChave).data().toString() == c.Chave) {
                EXPECT_EQ(modelo->index(r, colunaBanco).data().toString(), c.Banco)
                    << c.Chave.toStdString();
                ++vistos;
            }
    EXPECT_EQ(vistos, int(curtos.size()));

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("cheques.pdf"));
    orlex::report::SetPreviewHandler([&](TQuickRep *r) { r->ExportToPdf(pdf); });
    orlex::test::Click(lista->B_Print);
    orlex::report::SetPreviewHandler(nullptr);
    QStringList linhas = orlex::test::PdfLines(pdf);
    for (QString &l : linhas)
        l = l.simplified();
    for (const TCheque &c : curtos) {
        const QRegularExpression linha(
            QStringLiteral("^%1 %2 %3 ")
                .arg(c.Chave, c.Banco, QRegularExpression::escape(c.Agencia)));
        EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(),
                                [&](const QString &l) { return linha.match(l).hasMatch(); }))
            << c.Chave.toStdString() << "\n"
            << linhas.join(u'\n').toStdString();
    }
}

} // namespace
