// The bases of the grid-view generation, driven through a customers' list and its record
// window on the demo database: buttons by rights and rows, the rows filter dialog with bound
// values and its kept criteria, the record window's translated questions, the typed value taken
// before the close question, the caller-answered delete, and the seventh-generation record base.
#include "frame/C_DetailGrid7.h"
#include "frame/C_FiltroGlobal2.h"
#include "frame/U_Listagem5.h"
#include "platform/report/QuickRpt.h"
#include "tests/frame/BasesFixture.h"
#include "tests/frame/BasesTeste.h"

#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using orlex::test::Click;
using orlex::test::Type;

class Geracao5 : public BasesNoDemo {
protected:
    void TearDown() override
    {
        Lista.reset();
        orlex::report::SetPreviewHandler(nullptr);
        BasesNoDemo::TearDown();
    }
    void Abre()
    {
        Lista.reset(TF_TesteClientes5::Create(nullptr));
        orlex::test::ShowActive(Lista.get());
    }
    QString Botoes() const
    {
        QStringList s;
        for (TSpeedButton *b : {Lista->B_Novo, Lista->B_Altera, Lista->B_Exclui, Lista->B_Print})
            s << QString::number(b->Enabled());
        for (TMenuItem *m : {Lista->Novo1, Lista->Altera1, Lista->Exclui1, Lista->Imprime1})
            s << QString::number(m->Enabled());
        return s.join(u',');
    }
    // One criteria row after the others, filled as the user does in the dialog's grid: the
    // navigator's + for the first one, then a row appended at the end (Down on the last row).
    static void Criterio(TF_FiltroGlobal2 *d, const QString &conector, const QString &campo,
                         const QString &operador, const QString &valor1,
                         const QString &valor2 = QString())
    {
        TQuery *q = d->Q_Criterio;
        if (q->IsEmpty())
            Click(d->DBNavigator1->Buttons(nbInsert));
        else
            q->Append();
        q->FieldByName(QStringLiteral("CONECTOR"))->SetAsString(conector);
        q->FieldByName(QStringLiteral("CAMPO"))->SetAsString(campo);
        q->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(operador);
        q->FieldByName(QStringLiteral("VALOR1"))->SetAsString(valor1);
        q->FieldByName(QStringLiteral("VALOR2"))->SetAsString(valor2);
        q->Post();
    }
    QString Sql() const
    {
        return Lista->MainTable->SQL()->Text().replace(QStringLiteral("\r\n"),
                                                       QStringLiteral("\n"));
    }
    std::unique_ptr<TF_TesteClientes5> Lista;
};

// Altera, Exclui and Imprime only while the list has rows (Exclui only with the delete right);
// Novo by the insert right; the menu twins follow.
TEST_F(Geracao5, ButtonsFollowTheRightsAndTheRows)
{
    for (const char *tabela :
         {"CUSTODIA_CHEQUE_RETORNO_ITEM", "CUSTODIA_CHEQUE_ITEM", "INSTRUCAO_CHEQUE", "CHEQUE_PRE",
          "LIMITE_SOLICITACAO", "CLIENTE_REPRESENTANTE", "CLIENTE_PROPRIETARIO",
          "ESPECIE_COBRANCA_CLIENTE", "INSTRUCAO_CLIENTE", "CLIENTE_DOCUMENTOS", "ANEXO_CLIENTE",
          "CLIENTE_CONTATO", "CLIENTE_FORNECEDOR", "GRUPO_CLIENTE", "DEPENDENTES",
          "CLIENTE_ETIQUETA", "CLIENTE_TABELA_PRECO", "CLIENTE"})
        Session->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.") + QLatin1String(tabela));
    Abre();
    EXPECT_EQ(Botoes(), QStringLiteral("1,0,0,0,1,0,0,0"));
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_TesteCliente5 *>(f);
        EXPECT_EQ(orlex::test::Focused(f), r->E_Razao) << "the layout's active control";
        Type(r->E_Razao, QStringLiteral("Primeiro Cliente"));
        Click(r->B_Grava);
    });
    Click(Lista->B_Novo);
    EXPECT_EQ(Botoes(), QStringLiteral("1,1,1,1,1,1,1,1"));
    EXPECT_FALSE(orlex::test::SavePicture(Lista.get(), QStringLiteral("TF_EntryGrid5")).isEmpty());
    Lista.reset();

    Usuario(Auditor());
    Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL,"
                                    " TIPO_PESSOA) VALUES (901, 'Outro', 'J')"));
    Abre();
    EXPECT_EQ(Botoes(), QStringLiteral("0,1,0,1,0,1,0,1"));
    EXPECT_EQ(Lista->B_Altera->Caption(), QStringLiteral("&Altera")) << "not changed in this base";
}

// The captions and the listing's title follow the active language.
TEST_F(Geracao5, TranslatedCaptionsAndTheListingTitle)
{
    TMultiLangDispatcher idiomas(nullptr);
    idiomas.SetActiveLanguage(2);
    QStringList titulos;
    orlex::report::SetPreviewHandler([&](TQuickRep *r) {
        auto *listagem = dynamic_cast<TF_Listagem5 *>(r->Owner());
        ASSERT_NE(listagem, nullptr);
        EXPECT_EQ(r->DataSet(), Lista->MainTable);
        titulos.append(listagem->QRLabel1->Caption());
    });
    Abre();
    EXPECT_EQ(Lista->B_Localiza->Caption(), QStringLiteral("En&contra"));
    EXPECT_EQ(Lista->Sair1->Caption(), QStringLiteral("&Salir"));
    Click(Lista->B_Print);
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Listado Clientes")});
    Script.Answer(mrNo);
    Lista->F_Cliente->ExcluiRegistro(Lista->MainTable, true, 0);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Desea borrar el registro?"));
}

// The rows filter: the criteria become the WHERE block with bound values, the list reopens
// on it, the criteria come back at the next filter, and deleting every row gives the whole list
// again. A list of values binds each of them.
TEST_F(Geracao5, TheRowsFilterBindsItsValuesAndKeepsItsCriteria)
{
    Abre();
    const int todos = Lista->MainTable->RecordCount();
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal2 *>(f);
        EXPECT_TRUE(d->DBCtrlGrid1->ColumnByField(QStringLiteral("CAMPO"))
                        ->PickList()
                        .contains(QStringLiteral("RAZAO_SOCIAL")));
        Criterio(d, QStringLiteral("E"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CONTENDO"),
                 QStringLiteral("a"));
        Criterio(d, QStringLiteral("E"), QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("DENTRO"),
                 QStringLiteral("1, 2, 3"));
        Criterio(d, QStringLiteral("OU"), QStringLiteral("CIDADE"), QStringLiteral("IGUAL"),
                 QStringLiteral("Rolândia"));
        EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("TF_FiltroGlobal2")).isEmpty());
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    const QString sql = Sql();
    EXPECT_TRUE(sql.contains(QStringLiteral("/* Clausula WHERE */\nWHERE \n  \"RAZAO_SOCIAL\" LIKE "
                                            ":CRITERIO_1\nAND  \"CODIGO_CLIENTE\" IN (:CRITERIO_2, "
                                            ":CRITERIO_3, :CRITERIO_4)\nOR  \"CIDADE\" = "
                                            ":CRITERIO_5\n/* Clausula ORDER BY */")))
        << sql.toStdString();
    EXPECT_FALSE(sql.contains(QStringLiteral("Rolândia")));
    EXPECT_EQ(Lista->MainTable->ParamByName(QStringLiteral("CRITERIO_1"))->AsString(),
              QStringLiteral("%a%"));
    EXPECT_EQ(Lista->MainTable->RecordCount(), 4) << "1, 2 and 3 hold an a, 4 is in Rolândia";

    // The criteria are back; one row deleted and a condition that finds nothing.
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal2 *>(f);
        EXPECT_EQ(d->Q_Criterio->RecordCount(), 3);
        d->Q_Criterio->Last();
        Click(d->DBNavigator1->Buttons(nbDelete)); // no question
        d->Q_Criterio->First();
        d->Q_Criterio->Edit();
        d->Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->SetAsString(QStringLiteral("Souza"));
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    EXPECT_EQ(Lista->MainTable->RecordCount(), 0) << "Souza is not among 1, 2 and 3";
    EXPECT_EQ(Sql().count(QStringLiteral("/* Clausula WHERE */")), 1);

    // Every row deleted: the WHERE block goes.
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal2 *>(f);
        while (!d->Q_Criterio->IsEmpty())
            Click(d->DBNavigator1->Buttons(nbDelete));
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    EXPECT_EQ(Lista->MainTable->RecordCount(), todos);
    EXPECT_FALSE(Sql().contains(QStringLiteral("WHERE")));

    // Closing the list forgets the kept criteria.
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal2 *>(f);
        Criterio(d, QStringLiteral("E"), QStringLiteral("UF"), QStringLiteral("IGUAL"),
                 QStringLiteral("PR"));
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    EXPECT_EQ(Lista->Q_Criterio_Filtro2->RecordCount(), 1);
    Click(Lista->B_Sair);
    EXPECT_FALSE(Lista->Q_Criterio_Filtro2->Active());
    orlex::test::ShowActive(Lista.get());
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal2 *>(f);
        EXPECT_TRUE(d->Q_Criterio->IsEmpty());
        Click(d->B_Cancela);
    });
    Click(Lista->B_Filtro);
}

// A rejected criterion (a date that is none, a condition the database refuses) leaves the list
// as it was.
TEST_F(Geracao5, ARejectedCriterionLeavesTheList)
{
    Abre();
    const QString antes = Sql();
    Script.Answer(mrOk); // "Data Inválida!"
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal2 *>(f);
        Criterio(d, QStringLiteral("E"), QStringLiteral("HOJE"), QStringLiteral("MAIOR"),
                 QStringLiteral("31/02/2026"));
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Data Inválida!\nFormato válido : DD/MM/AAAA"));
    EXPECT_EQ(Sql(), antes);
    Script.Answer(mrOk); // "Erro no Critério de Seleção!"
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal2 *>(f);
        EXPECT_EQ(d->Q_Criterio->RecordCount(), 0) << "a refused filter keeps no criteria";
        Criterio(d, QStringLiteral("E"), QStringLiteral("NAO_EXISTE"), QStringLiteral("MAIOR"),
                 QStringLiteral("2"));
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Erro no Critério de Seleção!"));
    EXPECT_EQ(Sql(), antes);
    // A text that is no number, compared with a number: the database refuses it only when it
    // reads the rows, and the filter is refused all the same, the list as it was.
    const int linhas = Lista->MainTable->RecordCount();
    Script.Answer(mrOk); // "Erro no Critério de Seleção!"
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal2 *>(f);
        Criterio(d, QStringLiteral("E"), QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("IGUAL"),
                 QStringLiteral("abc"));
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Erro no Critério de Seleção!"));
    EXPECT_EQ(Sql(), antes);
    EXPECT_TRUE(Lista->MainTable->Active());
    EXPECT_EQ(Lista->MainTable->RecordCount(), linhas);
    EXPECT_EQ(Lista->Q_Criterio_Filtro2->RecordCount(), 0);
}

// The rows' operator rules: NULO clears both values and locks the first, any operator but
// ENTRE clears and locks the second.
TEST_F(Geracao5, TheOperatorLocksAndClearsTheValues)
{
    Abre();
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal2 *>(f);
        Click(d->DBNavigator1->Buttons(nbInsert));
        TQuery *q = d->Q_Criterio;
        EXPECT_EQ(q->FieldByName(QStringLiteral("CONECTOR"))->AsString(), QStringLiteral("E"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("OPERADOR"))->AsString(), QStringLiteral("IGUAL"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("CAMPO"))->AsString(),
                  QStringLiteral("CODIGO_CLIENTE"));
        q->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QStringLiteral("ENTRE"));
        q->FieldByName(QStringLiteral("VALOR1"))->SetAsString(QStringLiteral("1"));
        q->FieldByName(QStringLiteral("VALOR2"))->SetAsString(QStringLiteral("3"));
        EXPECT_FALSE(d->DBCtrlGrid1->ColumnByField(QStringLiteral("VALOR2"))->ReadOnly());
        q->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QStringLiteral("MAIOR"));
        EXPECT_TRUE(q->FieldByName(QStringLiteral("VALOR2"))->IsNull());
        EXPECT_TRUE(d->DBCtrlGrid1->ColumnByField(QStringLiteral("VALOR2"))->ReadOnly());
        q->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QStringLiteral("NULO"));
        EXPECT_TRUE(q->FieldByName(QStringLiteral("VALOR1"))->IsNull());
        EXPECT_TRUE(d->DBCtrlGrid1->ColumnByField(QStringLiteral("VALOR1"))->ReadOnly());
        Click(d->B_Cancela);
    });
    Click(Lista->B_Filtro);
}

// The record window: the value still in an edit reaches its field before the close question,
// which is translated; a delete the caller answers asks nothing; Consulta gives every button the
// state it had.
TEST_F(Geracao5, TheRecordWindowTakesTheTypedValueAndTheCallersAnswer)
{
    Abre();
    const int codigo = Lista->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger();
    Script.Answer(mrYes);
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_TesteCliente5 *>(f);
        r->E_Cidade->SetFocus();
        r->E_Cidade->SelectAll();
        Type(r->E_Cidade, QStringLiteral("Arapongas"));
        Click(r->B_Sair); // the text is still in the edit
    });
    Click(Lista->B_Altera);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT CIDADE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = %1")
                        .arg(codigo))
                  .toString(),
              QStringLiteral("Arapongas"));

    Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL,"
                                    " TIPO_PESSOA) VALUES (902, 'Sem Cheques', 'J')"));
    Lista->MainTable->Close();
    Lista->MainTable->Open();
    ASSERT_TRUE(Lista->MainTable->Locate(QStringLiteral("CODIGO_CLIENTE"), 902));
    const size_t perguntas = Script.Shown().size();
    Lista->F_Cliente->ExcluiRegistro(Lista->MainTable, false, mrNo);
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 902")),
        1);
    Lista->F_Cliente->ExcluiRegistro(Lista->MainTable, false, mrYes);
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 902")),
        0);
    EXPECT_EQ(Script.Shown().size(), perguntas);

    Lista->F_Cliente->B_Novo->SetEnabled(false);
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_TesteCliente5 *>(f);
        EXPECT_FALSE(r->B_Grava->Enabled());
        Click(r->B_Sair);
    });
    Lista->F_Cliente->ConsultaRegistro(Lista->MainTable);
    EXPECT_FALSE(Lista->F_Cliente->B_Novo->Enabled());
    EXPECT_TRUE(Lista->F_Cliente->B_Grava->Enabled());
}

// The seventh-generation record base: Novo prepares the window again when it has a show
// handler, and does nothing without one.
TEST_F(Geracao5, DetailGrid7NovoRunsTheShowHandler)
{
    std::unique_ptr<TCF_DetailGrid7> f(TCF_DetailGrid7::Create(nullptr));
    EXPECT_EQ(f->B_Novo->Hint(), QStringLiteral("Gravar e inserir um registro"));
    EXPECT_EQ(f->Sair1->ShortCut(), TextToShortCut(QStringLiteral("Ctrl+F4")));
    f->B_Novo->Click();
    int preparacoes = 0;
    f->OnShow = [&](TObject *) { ++preparacoes; };
    orlex::test::ShowActive(f.get());
    EXPECT_EQ(preparacoes, 1);
    orlex::test::Press(f.get(), Qt::Key_Insert); // Novo1
    EXPECT_EQ(preparacoes, 2);
    EXPECT_FALSE(orlex::test::SavePicture(f.get(), QStringLiteral("TCF_DetailGrid7")).isEmpty());
}

} // namespace
