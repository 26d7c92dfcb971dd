// The customer register's tabs "Informações", "Seções", "Família/Grupo", "Propriedades Rurais",
// "Dependentes", "Contatos", its owners and attachments, offscreen on a copy of the demo
// database opened as the entity detail opens it: the demo's filled customers shown, rows added,
// changed and deleted through the record windows and the grids, the checks of each list, the
// child actions that stop when the customer could not be saved, and every write kept inside the
// entity detail's open transaction.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_Informacoes.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "tests/partners/ClienteFixture.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <memory>

using orlex::test::Click;

namespace {

class ClienteInformacoes : public ClienteFixture {
protected:
    void AntesDoDetalhe() override
    {
        // The supplier information and dependants' tabs offered.
        Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CLIENTE_FORNECEDOR = 1,"
                               " CONTROLA_DEPENDENTE = 1"));
    }
    void TearDown() override
    {
        TF_Entidade2_Cliente_Anexo::EscolheArquivo = nullptr;
        orlex::frame::SetManipuladorArquivo(nullptr);
        ClienteFixture::TearDown();
    }
    // Rows of a table of the customer, counted as the database holds them.
    int Linhas(const char *tabela, const QString &nome)
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO_CLIENTE = :C")
                         .arg(QLatin1String(tabela)),
                     {{QStringLiteral("C"), Codigo(nome)}});
    }
    // The customer's save made to fail at its end (the role link refused), so that a child
    // action that saves the customer first finds it unsaved.
    void RecusaVinculo(bool recusa)
    {
        sqlite3 *banco = orlex::engine::SqliteHandleOf(*Session);
        ASSERT_NE(banco, nullptr);
        const char *sql = recusa ? "CREATE TEMP TRIGGER recusa_vinculo BEFORE INSERT ON "
                                   "\"ORLEX_VEN.RELACIONAMENTO_ENTIDADE\" BEGIN SELECT "
                                   "RAISE(ABORT, 'vinculo recusado'); END"
                                 : "DROP TRIGGER recusa_vinculo";
        ASSERT_EQ(sqlite3_exec(banco, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The user clicks another cell of the current row of the grid.
    static void VaiColuna(TDBGrid *grade, int coluna)
    {
        QTableView *v = grade->View();
        v->setCurrentIndex(v->model()->index(std::max(v->currentIndex().row(), 0), coluna));
        QApplication::processEvents();
    }
    QStringList Coluna(TDataSet *d, const char *campo)
    {
        QStringList r;
        const int volta = d->RecNo();
        for (d->First(); !d->Eof(); d->Next())
            r << d->FieldByName(QLatin1String(campo))->AsString();
        if (volta > 0)
            d->SetRecNo(volta);
        return r;
    }
};

// The head office as the demo fills it: every list of the group loaded at the show, the
// information following the supplier list, the family tab hidden with its list open; a
// picture of each tab.
TEST_F(ClienteInformacoes, TheFilledCustomerShowsEveryListOfTheGroup)
{
    Abre(Cerealista);
    EXPECT_TRUE(C->TsInformacoes->TabVisible());
    EXPECT_FALSE(C->tsFamiliaGrupo->TabVisible());
    EXPECT_FALSE(C->TabPropriedade->TabVisible()); // the demo's company does not farm

    EXPECT_EQ(Coluna(C->Q_Entidade2_Fornecedor, "RAZAO_SOCIAL"),
              QStringList({QStringLiteral("PEREIRA & ALMEIDA ADVOGADOS ASSOCIADOS"),
                           QStringLiteral("RECUPERA CRÉDITOS E COBRANÇAS LTDA")}));
    EXPECT_EQ(Coluna(C->Q_Entidade2_Informacao, "DESCRICAO"),
              QStringList({QStringLiteral("FREQUÊNCIA DE VISITA"),
                           QStringLiteral("CÓDIGO NO FORNECEDOR")}));
    EXPECT_EQ(Coluna(C->Q_Entidade2_Informacao, "DESCRICAO_VALOR"),
              QStringList({QStringLiteral("SEMANAL"), QString()}));
    // The information follows the supplier chosen in its list.
    C->Q_Entidade2_Fornecedor->Last();
    EXPECT_EQ(Coluna(C->Q_Entidade2_Informacao, "VALOR"),
              QStringList({QStringLiteral("M"), QStringLiteral("B")}));
    EXPECT_EQ(Coluna(C->Q_Entidade2_Informacao, "DESCRICAO_VALOR"),
              QStringList({QStringLiteral("MENSAL"), QStringLiteral("RISCO MÉDIO")}));

    EXPECT_EQ(Coluna(C->Q_Secao, "DESCRICAO_SECAO"),
              QStringList({QStringLiteral("MERCEARIA"), QStringLiteral("HORTIFRUTI")}));
    EXPECT_EQ(Coluna(C->Q_Secao, "NUMERO_TABELA"),
              QStringList({QStringLiteral("20"), QStringLiteral("21")}));
    EXPECT_EQ(Coluna(C->qryGrupoCliente, "DESCRICAO_GRUPO"),
              QStringList({QStringLiteral("NPK"), QStringLiteral("SOJA")}));
    EXPECT_TRUE(C->sbEditFamiliaGrupo->Enabled());
    EXPECT_EQ(
        Coluna(C->qryContatoCliente, "NOME"),
        QStringList({QStringLiteral("MARIA HELENA SOUZA"), QStringLiteral("PAULO ROBERTO LIMA")}));
    EXPECT_EQ(C->Q_Entidade2_Proprietario->RecordCount(), 1);
    EXPECT_EQ(C->Q_Entidade2_Proprietario->FieldByName(QStringLiteral("PERCENTUAL"))->DisplayText(),
              QStringLiteral("100,00"));
    EXPECT_EQ(C->DBGrid10->DataSet(), C->Q_Entidade2_Proprietario);
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente_Proprietarios"))
            .isEmpty());
    for (TTabSheet *aba : {C->TsInformacoes, C->TabSecoes, C->TabContatoCliente}) {
        ClicaAba(aba);
        EXPECT_FALSE(
            orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente_") + aba->Name())
                .isEmpty());
    }
    // A customer without dependants shows an empty list.
    EXPECT_TRUE(C->Q_Dependentes->IsEmpty());
}

// The natural person's dependants: the inactive one drawn in red, a new one added through the
// record window (its defaults, the CPF check on leaving the edit), a change saved by "Sair".
TEST_F(ClienteInformacoes, DependantsAreAddedAndChangedThroughTheirWindow)
{
    Abre(JoaoBatista);
    ClicaAba(C->TsDependentes);
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente_TsDependentes"))
            .isEmpty());
    EXPECT_EQ(Coluna(C->Q_Dependentes, "PARENTESCO"),
              QStringList({QStringLiteral("Filho(a)"), QStringLiteral("Conjuge")}));
    EXPECT_EQ(Coluna(C->Q_Dependentes, "SEXO_DEPENDENTE"),
              QStringList({QStringLiteral("Feminino"), QStringLiteral("Feminino")}));
    // The inactive spouse in red, the active daughter in the grid's colour.
    TColor fundo = clDefault, texto = clDefault;
    C->DBGrid9GetCellColors(C->DBGrid9, 2, C->DBGrid9->Columns(0), false, fundo, texto);
    EXPECT_EQ(texto, clRed);
    texto = clDefault;
    C->DBGrid9GetCellColors(C->DBGrid9, 1, C->DBGrid9->Columns(0), false, fundo, texto);
    EXPECT_EQ(texto, clDefault);
    C->DBGrid9GetCellColors(C->DBGrid9, 2, C->DBGrid9->Columns(0), true, fundo, texto);
    EXPECT_EQ(texto, clWhite);

    const int antes = Linhas("ORLEX_FIN.DEPENDENTES", JoaoBatista);
    Script.Answer(mrOk); // "CPF inválido !"
    Script.OnModal([this](TForm *f) {
        auto *d = static_cast<TF_Entidade2_Cliente_Dependente *>(f);
        EXPECT_EQ(d->Caption(), QStringLiteral("Detalhe Dependentes"));
        EXPECT_EQ(d->FimEscrita, orlex::frame::TFimEscrita::NoTrabalhoAberto);
        EXPECT_EQ(d->DBRadioGroup1->ItemIndex(), 0); // Masculino
        EXPECT_EQ(d->DBRadioGroup2->ItemIndex(), 0); // Filho(a)
        EXPECT_EQ(d->DBRadioGroup3->ItemIndex(), 0); // Ativo
        Digita(d, d->DBEdit1, QStringLiteral("PEDRO HENRIQUE FERREIRA"));
        Digita(d, d->cxDBDateEdit1, QStringLiteral("05/06/2015"));
        Digita(d, d->DBEdit2, QStringLiteral("12345678900"));
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("CPF inválido !"));
        Digita(d, d->DBEdit2, QStringLiteral("11144477735"));
        d->DBRadioGroup2->SetItemIndex(4);
        orlex::test::SavePicture(d, QStringLiteral("TF_Entidade2_Cliente_Dependente"));
        Click(d->B_Grava);
    });
    Click(C->b_adiciona_dependente);
    EXPECT_EQ(Linhas("ORLEX_FIN.DEPENDENTES", JoaoBatista), antes + 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SEXO || GRAU_PARENTESCO || INATIVO || CPF FROM"
                                   " ORLEX_FIN.DEPENDENTES WHERE NOME = 'PEDRO HENRIQUE FERREIRA'"))
                  .toString(),
              QStringLiteral("M5011144477735"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT TO_CHAR(DATA_NASCIMENTO, 'DD/MM/YYYY') FROM"
                                   " ORLEX_FIN.DEPENDENTES WHERE NOME = 'PEDRO HENRIQUE FERREIRA'"))
                  .toString(),
              QStringLiteral("05/06/2015"));
    EXPECT_TRUE(C->Q_Dependentes->Locate(QStringLiteral("NOME"),
                                         QStringLiteral("PEDRO HENRIQUE FERREIRA")));
    EXPECT_EQ(C->Q_Dependentes->FieldByName(QStringLiteral("PARENTESCO"))->AsString(),
              QStringLiteral("Neto(a)"));
    EXPECT_TRUE(Database->InTransaction()); // the entity detail's work, not committed here

    // A change of a stored dependant is saved by "Sair".
    ASSERT_TRUE(
        C->Q_Dependentes->Locate(QStringLiteral("NOME"), QStringLiteral("LÚCIA MARIA FERREIRA")));
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_Entidade2_Cliente_Dependente *>(f);
        d->DBRadioGroup3->SetItemIndex(0);
        Click(d->B_Sair);
    });
    Click(C->b_modifica_dependente);
    EXPECT_EQ(Valor(QStringLiteral("SELECT INATIVO FROM ORLEX_FIN.DEPENDENTES"
                                   " WHERE NOME = 'LÚCIA MARIA FERREIRA'"))
                  .toInt(),
              0);
    // The entity detail gives its work up: nothing the tab wrote stays.
    Database->Rollback();
    EXPECT_EQ(Linhas("ORLEX_FIN.DEPENDENTES", JoaoBatista), antes);
}

// A value of a kind that accepts only its listed values is refused when the value edit is left
// and when the row is posted; a listed one is saved, its supplier joins the list; a saved row
// keeps its supplier and kind; the last row of a supplier deleted takes it off the list.
TEST_F(ClienteInformacoes, SpecificInformationChecksListedValues)
{
    Abre(Cerealista);
    ClicaAba(C->TsInformacoes);
    Script.Answer(mrOk); // leaving the value edit
    Script.Answer(mrOk); // the post
    Script.OnModal([this](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Informacao *>(f);
        EXPECT_EQ(w->Caption(), QStringLiteral("Cliente Informações"));
        EXPECT_TRUE(w->DBEdit1->Enabled());
        Digita(w, w->DBEdit1, QStringLiteral("2"));
        EXPECT_EQ(w->DBText1->Caption(), QStringLiteral("ESCRITÓRIO COSTA RIBEIRO ADVOCACIA"));
        Digita(w, w->DBEdit2, QStringLiteral("1"));
        EXPECT_EQ(w->DBText2->Caption(), QStringLiteral("FREQUÊNCIA DE VISITA"));
        Digita(w, w->DBEdit3, QStringLiteral("X"));
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Valor inválido para este tipo de informação !"));
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Valor inválido para este tipo de informação !"));
        EXPECT_TRUE(w->Widget()->isVisible());
        Digita(w, w->DBEdit3, QStringLiteral("Q"));
        EXPECT_EQ(w->DBText3->Caption(), QStringLiteral("QUINZENAL"));
        orlex::test::SavePicture(w, QStringLiteral("TF_Entidade2_Cliente_Informacao"));
        Click(w->B_Grava);
    });
    Click(C->B_Adiciona_Info_Especificas);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_FORNECEDOR"
                                   " WHERE CODIGO_FORNECEDOR = 2 AND VALOR = 'Q'")),
              1);
    EXPECT_EQ(C->Q_Entidade2_Fornecedor->RecordCount(), 3);

    // A saved row: only its value can change.
    ASSERT_TRUE(C->Q_Entidade2_Fornecedor->Locate(QStringLiteral("CODIGO_FORNECEDOR"), 2));
    Script.OnModal([](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Informacao *>(f);
        EXPECT_FALSE(w->DBEdit1->Enabled());
        EXPECT_FALSE(w->SpeedButton2->Enabled());
        Digita(w, w->DBEdit3, QStringLiteral("M"));
        Click(w->B_Grava);
    });
    Click(C->B_modifica_Info_Especificas);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_FORNECEDOR"
                                   " WHERE CODIGO_FORNECEDOR = 2 AND VALOR = 'M'")),
              1);

    // Deleting the supplier's only row takes the supplier off the list.
    ASSERT_TRUE(C->Q_Entidade2_Fornecedor->Locate(QStringLiteral("CODIGO_FORNECEDOR"), 2));
    Script.Answer(mrYes);
    Click(C->B_Exclui_Info_Especificas);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(C->Q_Entidade2_Fornecedor->RecordCount(), 2);
    EXPECT_FALSE(C->Q_Entidade2_Fornecedor->Locate(QStringLiteral("CODIGO_FORNECEDOR"), 2));
    EXPECT_TRUE(Database->InTransaction());
}

// A title click orders the supplier list by that column, the other way at the next click; the
// information still follows the supplier chosen, and a double click opens its change.
TEST_F(ClienteInformacoes, TitleClicksOrderTheSupplierList)
{
    Abre(Cerealista);
    ClicaAba(C->TsInformacoes);
    orlex::test::ClickTitle(C->DBGrid11, 0);
    orlex::test::ClickTitle(C->DBGrid11, 0);
    EXPECT_EQ(Coluna(C->Q_Entidade2_Fornecedor, "CODIGO_FORNECEDOR"),
              QStringList({QStringLiteral("3"), QStringLiteral("1")}));
    C->Q_Entidade2_Fornecedor->First();
    EXPECT_EQ(Coluna(C->Q_Entidade2_Informacao, "VALOR"),
              QStringList({QStringLiteral("M"), QStringLiteral("B")}));
    Script.OnModal([](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Informacao *>(f);
        EXPECT_FALSE(w->DBEdit2->Enabled());
        EXPECT_EQ(w->DBEdit3->Text(), QStringLiteral("M"));
        Click(w->B_Sair);
    });
    orlex::test::DoubleClick(C->DBGrid12);
}

// The lists' keys: Insert in the contacts grid adds a contact, Ctrl+Del deletes it.
TEST_F(ClienteInformacoes, TheListsKeysRunTheirButtons)
{
    Abre(Cerealista);
    // The register has no new row of its own: its "Novo" menu twin is off.
    C->Novo1->SetVisible(false);
    C->Novo1->SetEnabled(false);
    ClicaAba(C->TabContatoCliente);
    C->DBGrid16->SetFocus();
    QApplication::processEvents();
    orlex::test::Press(C.get(), Qt::Key_Insert);
    EXPECT_EQ(C->qryContatoCliente->State(), dsInsert);
    C->qryContatoCliente->Cancel();
    const int antes = Linhas("ORLEX_FIN.CLIENTE_CONTATO", Cerealista);
    Script.Answer(mrYes);
    orlex::test::Press(C.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir o registro ?"));
    EXPECT_EQ(Linhas("ORLEX_FIN.CLIENTE_CONTATO", Cerealista), antes - 1);
}

// A customer without information: the lists are empty and "Modifica" has nothing to act on.
TEST_F(ClienteInformacoes, ACustomerWithoutInformationShowsEmptyLists)
{
    Abre(JoaoBatista);
    EXPECT_TRUE(C->Q_Entidade2_Fornecedor->IsEmpty());
    EXPECT_TRUE(C->Q_Entidade2_Informacao->Active());
    EXPECT_TRUE(C->Q_Entidade2_Informacao->IsEmpty());
    Click(C->B_modifica_Info_Especificas); // no window: the script would fail on it
    EXPECT_TRUE(C->qryGrupoCliente->Active());
    EXPECT_FALSE(C->sbEditFamiliaGrupo->Enabled());
    EXPECT_FALSE(C->sbDelFamiliaGrupo->Enabled());
}

// Sections: a second blank row is refused, a row without section or table is not posted, a
// completed row is written at once with the current company's table; a table number of another
// company finds no table and the write is refused; a deletion is written at once.
TEST_F(ClienteInformacoes, SectionsAreWrittenAtOnceWithTheCompanysTable)
{
    Abre(Cerealista);
    ClicaAba(C->TabSecoes);
    const int antes = Linhas("ORLEX_VEN.SECAO_COMERCIAL_CLIENTE", Cerealista);
    Click(C->b_add_secao);
    EXPECT_EQ(C->Q_Secao->State(), dsInsert);
    EXPECT_EQ(C->qryCliente->State(), dsEdit); // the customer saved and put into editing again
    // No second blank row, and no post without section and table.
    EXPECT_THROW(C->Q_Secao->Append(), EAbort);
    EXPECT_EQ(C->Q_Secao->State(), dsInsert);
    C->Q_Secao->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->SetAsInteger(3);
    EXPECT_THROW(C->Q_Secao->Post(), EAbort);
    EXPECT_EQ(C->Q_Secao->State(), dsInsert);
    // The section's and the table's descriptions follow the columns left; leaving the last
    // column posts the row.
    VaiColuna(C->DBGrid17, 2);
    EXPECT_EQ(C->Q_Secao->FieldByName(QStringLiteral("DESCRICAO_SECAO"))->AsString(),
              QStringLiteral("AÇOUGUE"));
    C->Q_Secao->FieldByName(QStringLiteral("NUMERO_TABELA"))->SetAsInteger(21);
    VaiColuna(C->DBGrid17, 3);
    EXPECT_EQ(C->Q_Secao->FieldByName(QStringLiteral("DESCRICAO_TABELA"))->AsString(),
              QStringLiteral("TABELA VAREJO"));
    VaiColuna(C->DBGrid17, 0);
    EXPECT_EQ(C->Q_Secao->State(), dsBrowse);
    EXPECT_EQ(Linhas("ORLEX_VEN.SECAO_COMERCIAL_CLIENTE", Cerealista), antes + 1);
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT SEQUENCIAL_TABELA_PRECO FROM"
                             " ORLEX_VEN.SECAO_COMERCIAL_CLIENTE WHERE ID_SECAO_COMERCIAL = 3")),
        52);
    // Leaving the last column of a browsed row appends a new one.
    VaiColuna(C->DBGrid17, 3);
    VaiColuna(C->DBGrid17, 0);
    EXPECT_EQ(C->Q_Secao->State(), dsInsert);
    C->Q_Secao->Cancel();

    // A table number of another company: no table found, the write refused, nothing written.
    Click(C->b_add_secao);
    C->Q_Secao->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->SetAsInteger(3);
    C->Q_Secao->FieldByName(QStringLiteral("NUMERO_TABELA"))->SetAsInteger(40);
    Script.Answer(mrOk);
    EXPECT_THROW(C->Q_Secao->Post(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Erro durante a gravação dos dados."));
    EXPECT_EQ(C->Q_Secao->State(), dsInsert);
    EXPECT_EQ(Linhas("ORLEX_VEN.SECAO_COMERCIAL_CLIENTE", Cerealista), antes + 1);
    C->Q_Secao->Cancel();
    C->Q_Secao->CancelUpdates();

    // A section that does not exist: the database refuses the row, which stays as typed.
    Click(C->b_add_secao);
    C->Q_Secao->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->SetAsInteger(99);
    C->Q_Secao->FieldByName(QStringLiteral("NUMERO_TABELA"))->SetAsInteger(20);
    Script.Answer(mrOk);
    EXPECT_THROW(C->Q_Secao->Post(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Erro durante a gravação dos dados."));
    EXPECT_EQ(C->Q_Secao->State(), dsEdit);
    EXPECT_EQ(C->Q_Secao->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->AsInteger(), 99);
    EXPECT_EQ(Linhas("ORLEX_VEN.SECAO_COMERCIAL_CLIENTE", Cerealista), antes + 1);
    // Corrected, it is written.
    C->Q_Secao->FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->SetAsInteger(2);
    C->Q_Secao->Post();
    EXPECT_EQ(Linhas("ORLEX_VEN.SECAO_COMERCIAL_CLIENTE", Cerealista), antes + 2);
    EXPECT_FALSE(C->Q_Secao->UpdatesPending());
    ASSERT_TRUE(C->Q_Secao->Locate(QStringLiteral("ID_SECAO_COMERCIAL;NUMERO_TABELA"),
                                   QVariantList{2, 20}));
    Script.Answer(mrYes);
    Click(C->b_del_secao);
    EXPECT_EQ(Linhas("ORLEX_VEN.SECAO_COMERCIAL_CLIENTE", Cerealista), antes + 1);

    // "Exclui" asks and writes at once.
    ASSERT_TRUE(C->Q_Secao->Locate(QStringLiteral("ID_SECAO_COMERCIAL"), 3));
    Script.Answer(mrNo);
    Click(C->b_del_secao);
    EXPECT_EQ(Linhas("ORLEX_VEN.SECAO_COMERCIAL_CLIENTE", Cerealista), antes + 1);
    Script.Answer(mrYes);
    Click(C->b_del_secao);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir o registro ?"));
    EXPECT_EQ(Linhas("ORLEX_VEN.SECAO_COMERCIAL_CLIENTE", Cerealista), antes);
    EXPECT_TRUE(Database->InTransaction());
}

// Contacts: no second blank row; name, birthday and telephone required; a contact is written
// when it is posted, by the arrow keys or otherwise; a deletion is written at once.
TEST_F(ClienteInformacoes, ContactsAreWrittenWhenPosted)
{
    Abre(Cerealista);
    ClicaAba(C->TabContatoCliente);
    const int antes = Linhas("ORLEX_FIN.CLIENTE_CONTATO", Cerealista);
    Click(C->SpeedButton27);
    ASSERT_EQ(C->qryContatoCliente->State(), dsInsert);
    EXPECT_THROW(C->qryContatoCliente->Append(), EAbort);
    TField *nome = C->qryContatoCliente->FieldByName(QStringLiteral("NOME"));
    TField *fone = C->qryContatoCliente->FieldByName(QStringLiteral("TELEFONE"));
    TField *aniversario = C->qryContatoCliente->FieldByName(QStringLiteral("DATA_ANIVERSARIO"));
    // A table of the missing values, each refusing the post silently.
    const struct {
        const char *Nome, *Fone;
        bool Aniversario;
    } faltas[] = {{"", "4430001111", true}, {"CARLOS", "", true}, {"CARLOS", "4430001111", false}};
    for (const auto &f : faltas) {
        nome->SetAsString(QString::fromUtf8(f.Nome));
        fone->SetAsString(QString::fromUtf8(f.Fone));
        if (f.Aniversario)
            aniversario->SetAsDateTime(EncodeDate(1990, 1, 2));
        else
            aniversario->Clear();
        EXPECT_THROW(C->qryContatoCliente->Post(), EAbort) << f.Nome << f.Fone;
        EXPECT_EQ(C->qryContatoCliente->State(), dsInsert);
    }
    EXPECT_EQ(Linhas("ORLEX_FIN.CLIENTE_CONTATO", Cerealista), antes);
    aniversario->SetAsDateTime(EncodeDate(1990, 1, 2));
    // The arrow key writes it.
    C->DBGrid16->SetFocus();
    int tecla = VK_UP;
    C->DBGrid16KeyDown(C->DBGrid16, tecla, 0);
    EXPECT_EQ(C->qryContatoCliente->State(), dsBrowse);
    EXPECT_EQ(Linhas("ORLEX_FIN.CLIENTE_CONTATO", Cerealista), antes + 1);
    // A change posted otherwise (another row clicked) is written as well.
    ASSERT_TRUE(C->qryContatoCliente->Locate(QStringLiteral("NOME"), QStringLiteral("CARLOS")));
    Click(C->SpeedButton28);
    EXPECT_EQ(C->qryContatoCliente->State(), dsEdit);
    C->qryContatoCliente->FieldByName(QStringLiteral("E_MAIL"))
        ->SetAsString(QStringLiteral("carlos@cerealistanorte.com.br"));
    C->qryContatoCliente->First();
    EXPECT_EQ(Valor(QStringLiteral("SELECT E_MAIL FROM ORLEX_FIN.CLIENTE_CONTATO"
                                   " WHERE NOME = 'CARLOS'"))
                  .toString(),
              QStringLiteral("carlos@cerealistanorte.com.br"));
    EXPECT_FALSE(C->qryContatoCliente->UpdatesPending());
    // "Exclui".
    ASSERT_TRUE(C->qryContatoCliente->Locate(QStringLiteral("NOME"), QStringLiteral("CARLOS")));
    Script.Answer(mrYes);
    Click(C->SpeedButton29);
    EXPECT_EQ(Linhas("ORLEX_FIN.CLIENTE_CONTATO", Cerealista), antes);
    EXPECT_TRUE(Database->InTransaction());
}

// The child actions that save the customer first stop when that save failed: no section,
// contact, owner or family row is started for a customer that was not saved, and nothing of
// the failed save stays.
TEST_F(ClienteInformacoes, ChildActionsStopWhenTheCustomerWasNotSaved)
{
    Abre(NovaParceria);
    EXPECT_EQ(C->qryCliente->State(), dsInsert);
    PreencheNovo();
    RecusaVinculo(true);
    for (TSpeedButton *b :
         {C->b_add_secao, C->SpeedButton27, C->B_ADICIONA2, C->sbInsFamiliaGrupo}) {
        EXPECT_THROW(b->OnClick(b), EDatabaseError) << b->Name().toStdString();
        EXPECT_TRUE(C->qryCliente->State() == dsEdit || C->qryCliente->State() == dsInsert);
    }
    EXPECT_EQ(C->Q_Secao->State(), dsBrowse);
    EXPECT_EQ(C->qryContatoCliente->State(), dsBrowse);
    EXPECT_TRUE(C->Q_Entidade2_Proprietario->IsEmpty());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE C JOIN"
                                   " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                                   " WHERE E.NOME = :N"),
                    {{QStringLiteral("N"), NovaParceria}}),
              0);
    // Saved, the same button starts the contact of the new customer.
    RecusaVinculo(false);
    Click(C->SpeedButton27);
    ASSERT_EQ(C->qryContatoCliente->State(), dsInsert);
    EXPECT_EQ(C->qryContatoCliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger(),
              Codigo(NovaParceria));
    EXPECT_GT(Codigo(NovaParceria), 0);
}

// A write refused late in a record window's save (the database refuses the dependant's row)
// undoes only that piece: the window stays open with the row as typed, what the tabs wrote
// before stays in the entity detail's transaction, which is still open.
TEST_F(ClienteInformacoes, ARefusedChildSaveUndoesOnlyItsOwnPiece)
{
    Abre(JoaoBatista);
    // A contact written first.
    Click(C->SpeedButton27);
    C->qryContatoCliente->FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("RITA"));
    C->qryContatoCliente->FieldByName(QStringLiteral("TELEFONE"))
        ->SetAsString(QStringLiteral("4430009999"));
    C->qryContatoCliente->FieldByName(QStringLiteral("DATA_ANIVERSARIO"))
        ->SetAsDateTime(EncodeDate(1991, 3, 4));
    C->qryContatoCliente->Post();
    ASSERT_EQ(Linhas("ORLEX_FIN.CLIENTE_CONTATO", JoaoBatista), 1);
    const int dependentes = Linhas("ORLEX_FIN.DEPENDENTES", JoaoBatista);
    sqlite3 *banco = orlex::engine::SqliteHandleOf(*Session);
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE TEMP TRIGGER recusa_dependente BEFORE INSERT ON "
                           "\"ORLEX_FIN.DEPENDENTES\" BEGIN SELECT RAISE(ABORT, "
                           "'dependente recusado'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Script.OnModal([this](TForm *f) {
        auto *d = static_cast<TF_Entidade2_Cliente_Dependente *>(f);
        Digita(d, d->DBEdit1, QStringLiteral("MARCOS FERREIRA"));
        EXPECT_THROW(d->B_GravaClick(d->B_Grava), EDatabaseError);
        EXPECT_EQ(C->Q_Dependentes->State(), dsEdit);
        EXPECT_EQ(C->Q_Dependentes->FieldByName(QStringLiteral("NOME"))->AsString(),
                  QStringLiteral("MARCOS FERREIRA"));
        Script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
        Click(d->B_Sair);
    });
    Click(C->b_adiciona_dependente);
    ASSERT_EQ(sqlite3_exec(banco, "DROP TRIGGER recusa_dependente", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(Linhas("ORLEX_FIN.DEPENDENTES", JoaoBatista), dependentes);
    EXPECT_EQ(Linhas("ORLEX_FIN.CLIENTE_CONTATO", JoaoBatista), 1);
    EXPECT_TRUE(Database->InTransaction());
    Database->Rollback();
    EXPECT_EQ(Linhas("ORLEX_FIN.CLIENTE_CONTATO", JoaoBatista), 0);
}

// Owners with the credit-limit approval and the document check on: the checks in their order,
// each refusing the post with its message and keeping the window open; the sum of the shares
// with the changed owner's stored share replaced.
TEST_F(ClienteInformacoes, OwnersAreCheckedBeforeTheirPost)
{
    Abre(Cerealista);
    const QString proprio = D->qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString();
    struct TCaso {
        QString Cpf, Percentual, Mensagem;
    };
    const TCaso casos[] = {
        {QStringLiteral("123456789012"), QStringLiteral("10"), QStringLiteral("CNPJ inválido !")},
        {QStringLiteral("1234567890123"), QStringLiteral("10"), QStringLiteral("CNPJ inválido !")},
        {QStringLiteral("1234567890"), QStringLiteral("10"), QStringLiteral("CPF inválido !")},
        {QStringLiteral("11144477736"), QStringLiteral("10"), QStringLiteral("CPF inválido !")},
        {QStringLiteral("11222333000180"), QStringLiteral("10"), QStringLiteral("CNPJ inválido !")},
        {proprio, QStringLiteral("10"), QStringLiteral("CPF/CNPJ Inválido !")},
        {QStringLiteral("11144477735"), QStringLiteral("10"),
         QStringLiteral("Percentual sobre participação Excede 100%")},
    };
    const int antes = Linhas("ORLEX_FIN.CLIENTE_PROPRIETARIO", Cerealista);
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Proprietario *>(f);
        EXPECT_EQ(w->Caption(), QStringLiteral("Cliente Proprietário"));
        Digita(w, w->DBEdit1, QStringLiteral("CARLA MENDES"));
        for (const TCaso &c : casos) {
            Digita(w, w->DBEdit2, c.Cpf);
            Digita(w, w->DBEdit3, c.Percentual);
            Script.Answer(mrOk);
            Click(w->B_Grava);
            EXPECT_EQ(Script.Last().Request.Text, c.Mensagem) << c.Cpf.toStdString();
            EXPECT_TRUE(w->Widget()->isVisible());
        }
        orlex::test::SavePicture(w, QStringLiteral("TF_Entidade2_Cliente_Proprietario"));
        Click(w->B_Sair);
        Script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
    });
    Click(C->B_ADICIONA2);
    EXPECT_EQ(Linhas("ORLEX_FIN.CLIENTE_PROPRIETARIO", Cerealista), antes);

    // The 100% owner changed to 60%: below 100% is only a warning; a second owner of 40% who
    // owns a share of no other customer saves silently; a third one of 10% is refused.
    ASSERT_TRUE(C->Q_Entidade2_Proprietario->Locate(QStringLiteral("NOME"),
                                                    QStringLiteral("ANTÔNIO CARLOS MENDES")));
    Script.OnModal([this](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Proprietario *>(f);
        Digita(w, w->DBEdit3, QStringLiteral("60"));
        Script.Answer(mrOk);  // the warning
        Script.Answer(mrYes); // the owner is also owner of this customer: go on
        Click(w->B_Grava);
    });
    Click(C->B_MODIFICA2);
    EXPECT_EQ(Script.Shown().at(Script.Shown().size() - 2).Request.Text,
              QStringLiteral("Percentual sobre participação não Excedeu 100%"));
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("O sócio ANTÔNIO CARLOS MENDES é também sócio do(s) seguinte(s) "
                             "cliente(s): %1. Deseja continuar o Cadastramento do mesmo?")
                  .arg(Codigo(Cerealista)));
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT PERCENTUAL FROM ORLEX_FIN.CLIENTE_PROPRIETARIO"
                                          " WHERE NOME = 'ANTÔNIO CARLOS MENDES'"))
                         .toDouble(),
                     60);
    Script.OnModal([](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Proprietario *>(f);
        Digita(w, w->DBEdit1, QStringLiteral("CARLA MENDES"));
        Digita(w, w->DBEdit2, QStringLiteral("11144477735"));
        Digita(w, w->DBEdit3, QStringLiteral("40"));
        Click(w->B_Grava);
    });
    Click(C->B_ADICIONA2);
    EXPECT_EQ(Linhas("ORLEX_FIN.CLIENTE_PROPRIETARIO", Cerealista), antes + 1);
    Script.OnModal([this](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Proprietario *>(f);
        Digita(w, w->DBEdit1, QStringLiteral("JOSÉ MENDES"));
        Digita(w, w->DBEdit2, QStringLiteral("52998224725"));
        Digita(w, w->DBEdit3, QStringLiteral("10"));
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Percentual sobre participação Excede 100%"));
        Script.Answer(mrNo);
        Click(w->B_Sair);
    });
    Click(C->B_ADICIONA2);
    EXPECT_EQ(Linhas("ORLEX_FIN.CLIENTE_PROPRIETARIO", Cerealista), antes + 1);
    EXPECT_TRUE(Database->InTransaction());
}

// Families and groups through their window: the group search asks for a family first; a new
// row is written and located in the list; the same family and group again is refused with its
// message and the row stays open; a deletion asks with the names.
TEST_F(ClienteInformacoes, FamiliesAndGroupsAreKeptThroughTheirWindow)
{
    Abre(Cerealista);
    const int antes = Linhas("ORLEX_FIN.GRUPO_CLIENTE", Cerealista);
    Script.OnModal([this](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Grupo *>(f);
        EXPECT_EQ(w->Caption(), QStringLiteral("Família/Grupo"));
        EXPECT_TRUE(w->B_Grava->Enabled());
        Script.Answer(mrOk);
        Click(w->sbGrupo);
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("O código da família não é válido."));
        Digita(w, w->dbeFamilia, QStringLiteral("1"));
        EXPECT_EQ(w->dbtFamilia->Caption(), QStringLiteral("FERTILIZANTES"));
        Script.OnModal([](TForm *p) {
            auto *pesquisa = static_cast<TF_PesquisaGlobal *>(p);
            EXPECT_EQ(pesquisa->Query->RecordCount(), 2); // the family's groups
            pesquisa->Query->First();                     // FOLIARES
            Click(pesquisa->B_OK);
        });
        Click(w->sbGrupo);
        EXPECT_EQ(w->dbtGrupo->Caption(), QStringLiteral("FOLIARES"));
        orlex::test::SavePicture(w, QStringLiteral("TF_Entidade2_Cliente_Grupo"));
        Click(w->B_Grava);
    });
    Click(C->sbInsFamiliaGrupo);
    EXPECT_EQ(Linhas("ORLEX_FIN.GRUPO_CLIENTE", Cerealista), antes + 1);
    EXPECT_EQ(C->qryGrupoCliente->RecordCount(), antes + 1);
    EXPECT_EQ(F_Entidade2_Cliente_Grupo, nullptr);

    // The same family and group again.
    Script.OnModal([this](TForm *f) {
        auto *w = static_cast<TF_Entidade2_Cliente_Grupo *>(f);
        Digita(w, w->dbeFamilia, QStringLiteral("1"));
        Digita(w, w->dbegrupo, QStringLiteral("2"));
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Esta família e este grupo já estão cadastrados."));
        EXPECT_TRUE(w->Widget()->isVisible());
        Script.Answer(IDNO); // "Deseja gravar os dados?"
        Click(w->B_Sair);
    });
    Click(C->sbInsFamiliaGrupo);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja gravar os dados?"));
    EXPECT_EQ(Linhas("ORLEX_FIN.GRUPO_CLIENTE", Cerealista), antes + 1);

    // Deleted with the names in the question.
    ASSERT_TRUE(
        C->qryGrupoCliente->Locate(QStringLiteral("DESCRICAO_GRUPO"), QStringLiteral("FOLIARES")));
    Script.Answer(IDYES);
    Click(C->sbDelFamiliaGrupo);
    EXPECT_EQ(
        Script.Last().Request.Text,
        QStringLiteral("Deseja excluir esta linha (família FERTILIZANTES e grupo FOLIARES)?"));
    EXPECT_EQ(Linhas("ORLEX_FIN.GRUPO_CLIENTE", Cerealista), antes);
    EXPECT_EQ(C->qryGrupoCliente->RecordCount(), antes);
    EXPECT_TRUE(Database->InTransaction());
}

// Attachments: the list of the customer's; a new one with its comment and a file, stored by its
// base name; opening writes it into the user's private folder under that base name (only the
// user may read it, nobody run it) and hands it to the desktop; a stored name with folders
// cannot leave the folder.
TEST_F(ClienteInformacoes, AttachmentsAreStoredAndOpenedSafely)
{
    Abre(Cerealista);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString origem = pasta.filePath(QStringLiteral("balanco_2025.txt"));
    {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BALANCO 2025\n");
    }
    QStringList abertos;
    orlex::frame::SetManipuladorArquivo([&abertos](const QString &verbo, const QString &arquivo) {
        abertos << verbo + u' ' + arquivo;
        return true;
    });
    TF_Entidade2_Cliente_Anexo::EscolheArquivo = [&origem](const QString &, const QString &) {
        return origem;
    };
    const int antes = Linhas("ORLEX_FIN.ANEXO_CLIENTE", Cerealista);
    Script.OnModal([&](TForm *f) {
        auto *lista = static_cast<TF_Entidade2_Cliente_Anexo *>(f);
        EXPECT_EQ(lista->Caption(), QStringLiteral("Anexos"));
        EXPECT_EQ(lista->MainTable->RecordCount(), antes);
        EXPECT_EQ(lista->MainTable->FieldByName(QStringLiteral("NOME_ANEXO"))->AsString(),
                  QStringLiteral("contrato_social.txt"));
        orlex::test::SavePicture(lista, QStringLiteral("TF_Entidade2_Cliente_Anexo"));
        // Opening the demo's attachment.
        Click(lista->B_Abrir);
        ASSERT_EQ(abertos.size(), 1);
        const QString arquivo = abertos.first().mid(5);
        EXPECT_EQ(arquivo, PegaDiretorioTemp() + QStringLiteral("contrato_social.txt"));
        EXPECT_EQ(QFileInfo(arquivo).permissions() &
                      (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                       QFileDevice::ExeGroup | QFileDevice::ExeOther),
                  QFileDevice::Permissions());
        QFile lido(arquivo);
        ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
        EXPECT_TRUE(lido.readAll().startsWith("CONTRATO SOCIAL"));
        // A new one.
        Script.OnModal([&](TForm *d) {
            auto *w = static_cast<TF_Entidade2_Cliente_Anexo_Detalhe *>(d);
            EXPECT_EQ(w->Caption(), QStringLiteral("Detalhe Anexo"));
            EXPECT_EQ(w->FimEscrita, orlex::frame::TFimEscrita::NoTrabalhoAberto);
            w->DBMemo1->SetFocus();
            orlex::test::Type(w->DBMemo1, QStringLiteral("BALANÇO"));
            Click(w->B_AnexarArquivo);
            EXPECT_EQ(w->DBEdit1->Text(), QStringLiteral("balanco_2025.txt"));
            orlex::test::SavePicture(w, QStringLiteral("TF_Entidade2_Cliente_Anexo_Detalhe"));
            Click(w->B_Grava);
        });
        Click(lista->B_Novo);
        EXPECT_EQ(lista->MainTable->RecordCount(), antes + 1);
        Click(lista->B_Sair);
    });
    Click(C->B_AnexarArquivo);
    EXPECT_EQ(Linhas("ORLEX_FIN.ANEXO_CLIENTE", Cerealista), antes + 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME_ANEXO || '|' || OBSERVACAO FROM"
                                   " ORLEX_FIN.ANEXO_CLIENTE WHERE NOME_ANEXO LIKE 'balanco%'"))
                  .toString(),
              QStringLiteral("balanco_2025.txt|BALANÇO"));
    EXPECT_TRUE(Database->InTransaction());
    // A stored name with folders stays inside the user's folder.
    const struct {
        const char *Guardado, *Arquivo;
    } nomes[] = {{"../../etc/cron.d/x.sh", "x.sh"},
                 {"C:\\WINDOWS\\TEMP\\planilha.xls", "planilha.xls"},
                 {"..", "anexo"},
                 {"", "anexo"},
                 {"pasta/", "anexo"}};
    for (const auto &n : nomes)
        EXPECT_EQ(TF_Entidade2_Cliente_Anexo::ArquivoDoAnexo(QString::fromUtf8(n.Guardado)),
                  PegaDiretorioTemp() + QString::fromUtf8(n.Arquivo))
            << n.Guardado;
}

// A farming company shows the entity's properties that have their units and states; a new
// property row takes its defaults (its code equal to its key) and is written with every column
// under the field names the property window binds to; the buttons open the property window
// (its own tests: U_PropriedadeRuralDetalheTest).
TEST_F(ClienteInformacoes, RuralPropertiesOfAFarmingCompany)
{
    Executa(QStringLiteral("UPDATE ORLEX_FIS.EMPRESA SET RAMO_ATIVIDADE = 'AGRI'"
                           " WHERE CODIGO_EMPRESA = 1"));
    Abre(JoaoBatista);
    EXPECT_TRUE(C->TabPropriedade->TabVisible());
    ClicaAba(C->TabPropriedade);
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente_TabPropriedade"))
            .isEmpty());
    TQuery *q = C->Q_Propriedade;
    ASSERT_EQ(q->RecordCount(), 2); // the plot without units is left out, the leased farm listed
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nome"))->AsString(),
              QStringLiteral("SÍTIO BOA ESPERANÇA"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Desc Estado"))->AsString(), QStringLiteral("PARANÁ"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Desc Unidade Produtividade"))->AsString(),
              QStringLiteral("TONELADA"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nome Posto"))->AsString(),
              QStringLiteral("POSTO MARINGÁ"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CEP"))->EditMask(), QStringLiteral("00000\\-000;1;_"));

    // What the property window will do with the list: a new row, its defaults, its save.
    q->Append();
    const int id = q->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger();
    EXPECT_GT(id, 0);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Propriedade Rural"))->AsInteger(), id);
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger(), Id(JoaoBatista));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Tipo Posse"))->AsString(), QStringLiteral("P"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Plantio Direto"))->AsInteger(), 0);
    q->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("FAZENDA SANTA RITA"));
    q->FieldByName(QStringLiteral("Área Total"))->SetAsFloat(120.5);
    q->FieldByName(QStringLiteral("Unidade Área"))->SetAsString(QStringLiteral("UN"));
    q->FieldByName(QStringLiteral("Código Posto Coleta"))->SetAsInteger(10);
    orlex::frame::GravaRegistro(q, nullptr, orlex::frame::TFimEscrita::NoTrabalhoAberto);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME || '|' || AREA_TOTAL || '|' || UNIDADE_AREA ||"
                                   " '|' || ID_POSTO_COLETA || '|' || TIPO_POSSE || '|' ||"
                                   " AREA_ARRENDADA || '|' || CODIGO_PROPRIEDADE_RURAL FROM"
                                   " ORLEX_AGR.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :I"),
                    {{QStringLiteral("I"), id}})
                  .toString(),
              QStringLiteral("FAZENDA SANTA RITA|120,5|UN|1|P|0|%1").arg(id));
    EXPECT_TRUE(Database->InTransaction());

    // The property window opens on the list's row; its delete asks first.
    Script.OnModal([](TForm *f) {
        EXPECT_EQ(f->ClassName(), QStringLiteral("TF_PropriedadeRuralDetalhe"));
        Click(static_cast<TF_DetailGrid5 *>(f)->B_Sair);
    });
    Click(C->b_mod_propriedade);
    Script.Answer(mrNo);
    Click(C->b_exclui_propriedade);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir registro?"));
}

// The popup menus offer each action only while its button is enabled, and their item runs the
// button.
TEST_F(ClienteInformacoes, MenusFollowTheButtons)
{
    Abre(JoaoBatista);
    auto *menu = dynamic_cast<TPopupMenu *>(C->FindComponent(QStringLiteral("mnFamiliaGrupo")));
    ASSERT_NE(menu, nullptr);
    menu->OnPopup(menu);
    auto item = [this](const char *n) {
        return dynamic_cast<TMenuItem *>(C->FindComponent(QLatin1String(n)));
    };
    EXPECT_TRUE(item("miAdicionaFamiliaGrupo")->Enabled());
    EXPECT_FALSE(item("miModificaFamiliaGrupo")->Enabled());
    EXPECT_FALSE(item("miExcluiFamiliaGrupo")->Enabled());
    Script.OnModal([this](TForm *f) {
        EXPECT_EQ(f->Caption(), QStringLiteral("Detalhe Dependentes"));
        Script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
        static_cast<TF_Entidade2_Cliente_Dependente *>(f)->SetModalResult(mrCancel);
    });
    item("miAdicionaDependentes")->OnClick(item("miAdicionaDependentes"));
}

} // namespace
