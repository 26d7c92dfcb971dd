// The customer register's delivery places, network, Suframa, point-of-sale (ECF), clearance
// certificates (CND) and observations, offscreen on a copy of the demo database, opened as the
// entity detail opens it: the filled head office shown on each tab; delivery places added,
// changed and deleted through their record window inside the entity detail's transaction (a
// customer never saved saved first, and nothing written when that save fails); the postal
// code's address; the Suframa rates; the export to the point of sale switched off with its
// pending exports cancelled by the save and undone with it; the certificates' checks and
// save; failures planted late finding the database as it was.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_CND.h"
#include "partners/U_Entidade2_Cliente_Local_Entrega.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "tests/partners/ClienteFixture.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/ui/Dialogs.h"

#include "NodePeer.h"
#include "partners/WS_CEP.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <memory>

using orlex::test::Click;

namespace {

const QString Agropecuaria = QStringLiteral("Agropecuária Vale do Ivaí Ltda");
const QString Integrado = QStringLiteral(
    "Este cliente já foi integrado no módulo PDV e esta opção não poderá ser alterada!");

class ClienteEntrega : public ClienteFixture {
protected:
    // The user clicks (or double-clicks) a grid's cell.
    static void ClicaCelula(TDBGrid *grade, int linha, int coluna, bool duplo)
    {
        QTableView *v = grade->View();
        const QPoint ponto = v->visualRect(v->model()->index(linha, coluna)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, ponto);
        if (duplo) // the view takes a double click on the cell it was pressed on
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, ponto);
        QApplication::processEvents();
    }
    // The customer's delivery places as the database holds them, one "code|CEP|street|city|UF"
    // a line.
    QString Locais(int cliente)
    {
        const std::unique_ptr<TQuery> q = orlex::partners::AbreConsulta(
            QStringLiteral("SELECT CODIGO_LOCAL || '|' || CEP || '|' || NVL(ENDERECO, '') || '|'"
                           " || NVL(CIDADE, '') || '|' || NVL(UF, '') FROM ORLEX_FIN.LOCAL_ENTREGA"
                           " WHERE CODIGO_CLIENTE = :C ORDER BY SEQUENCIAL_LOCAL_ENTREGA"),
            {{QStringLiteral("C"), cliente}});
        QStringList r;
        for (; !q->Eof(); q->Next())
            r << q->Fields(0)->AsString();
        return r.join(u'\n');
    }
    // The export rows of the head office at the tills: "till/situation/cancelled-by" each.
    QString Exportacoes()
    {
        const std::unique_ptr<TQuery> q = orlex::partners::AbreConsulta(QStringLiteral(
            "SELECT PONTO_VENDA || '/' || SITUACAO_INTEGRACAO || '/' ||"
            " NVL(USUARIO_CANCELAMENTO, '-') || '/' || CASE WHEN DATA_CANCELAMENTO IS NULL"
            " THEN '-' ELSE 'C' END FROM ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA"
            " ORDER BY ID_TABELA_EXPORTAR_PONTO_VENDA"));
        QStringList r;
        for (; !q->Eof(); q->Next())
            r << q->Fields(0)->AsString();
        return r.join(u' ');
    }
    QString Usuario() const { return orlex::test::DemoUsers().Users.first().Name; }
};

// The head office as the register shows it on the group's tabs, each turned to by the user
// (a picture of each): its delivery places and hours, itself as the network's head office
// with its branch, its PIS/COFINS benefit, the tax-printer discount and export, its
// certificates newest first, its observations; the observations and hours typed are saved
// with the row.
TEST_F(ClienteEntrega, ShowsTheFilledHeadOfficeOnEachTab)
{
    Abre(Cerealista);
    ClicaAba(C->tsEnderecoCobranca);
    EXPECT_EQ(C->grpLocalEntrega->Caption(), QStringLiteral("Local de Entrega"));
    EXPECT_EQ(C->dbeHorarioEntrega->Text(), QStringLiteral("HORÁRIO COMERCIAL"));
    ASSERT_EQ(C->qryLocalEntrega->RecordCount(), 2);
    EXPECT_EQ(C->grd_LocalEntrega->RowValue(1, QStringLiteral("CODIGO_LOCAL")).toString(),
              QStringLiteral("ARMAZÉM"));
    EXPECT_EQ(C->qryLocalEntrega->FieldByName(QStringLiteral("DESCRICAO_PAIS"))->AsString(),
              QStringLiteral("BRASIL"));
    QStringList titulos;
    for (int i = 0; i < C->grd_LocalEntrega->VisibleColumnCount(); ++i)
        titulos << C->grd_LocalEntrega->VisibleColumns(i)->Title();
    EXPECT_EQ(titulos, (QStringList{"Local", "UF", "Endereço", "Número", "Bairro", "Cidade", "CEP",
                                    "Telefone", "CNPJ Cobrança", "Latitude", "Longitude", "@"}));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("ClienteEntrega-Enderecos")).isEmpty());
    // The map of a place without coordinates is not opened.
    Script.Answer(mrOk);
    ClicaCelula(C->grd_LocalEntrega, 1, C->grd_LocalEntrega->VisibleColumnCount() - 1, false);
    EXPECT_EQ(C->qryLocalEntrega->FieldByName(QStringLiteral("CODIGO_LOCAL"))->AsString(),
              QStringLiteral("LOJA CENTRO"));
    EXPECT_EQ(Script.Last().Request.Type, mtWarning);
    EXPECT_TRUE(Script.Last().Request.Text.startsWith(
        QStringLiteral("Atenção! Os campos Latitude e Longitude precisam estar informados")));
    const size_t avisos = Script.Shown().size();

    ClicaAba(C->tsRede);
    EXPECT_EQ(C->dbtMatrizNome->Caption(), Cerealista);
    const QString cgc = C->qryMatriz->FieldByName(QStringLiteral("CGC_MATRIZ"))->AsString();
    EXPECT_EQ(cgc, Campo("CGC")->AsString());
    EXPECT_EQ(C->dbeMatrizCGC->EditText(), C->DBEdit5->EditText()); // shown with the CNPJ mask
    ASSERT_EQ(C->qryFilial->RecordCount(), 1);
    EXPECT_EQ(C->qryFilial->FieldByName(QStringLiteral("NOME"))->AsString(), Agropecuaria);
    EXPECT_EQ(C->dbgRede->Columns(0)->Title(), QStringLiteral("CNPJ"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("ClienteEntrega-Rede")).isEmpty());

    ClicaAba(C->tabSuframa);
    EXPECT_TRUE(C->DBCheckBox7->Checked());
    EXPECT_TRUE(C->DBCheckBox8->Checked());
    EXPECT_EQ(C->DBCheckBox7->Caption(), QStringLiteral("Benefício PIS / COFINS "));
    EXPECT_EQ(C->DBNumEdit1->Text(), QStringLiteral("0,65"));
    EXPECT_EQ(C->DBNumEdit2->Text(), QStringLiteral("3"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("ClienteEntrega-Suframa")).isEmpty());

    ClicaAba(C->tabECF);
    EXPECT_TRUE(C->cbExportarParaModuloPDV->Checked());
    EXPECT_FALSE(C->edtDescontoVendaECF->ReadOnly());
    EXPECT_EQ(C->edtDescontoVendaECF->Text(), QStringLiteral("2,50"));
    EXPECT_FALSE(orlex::test::SavePicture(C.get(), QStringLiteral("ClienteEntrega-ECF")).isEmpty());

    ClicaAba(C->tabCND);
    ASSERT_EQ(C->qryCND->RecordCount(), 2);
    EXPECT_EQ(C->qryCND->FieldByName(QStringLiteral("NUMERO"))->AsString(),
              QStringLiteral("CND-2026/1102")); // the newest validity first
    EXPECT_EQ(C->btnIncluirCND->Hint(), QStringLiteral("Inclui CND"));
    EXPECT_FALSE(orlex::test::SavePicture(C.get(), QStringLiteral("ClienteEntrega-CND")).isEmpty());

    ClicaAba(C->tabObservacoes);
    EXPECT_EQ(C->dbmObservacao->Text(), QStringLiteral("CLIENTE DESDE 2019."));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("ClienteEntrega-Observacoes")).isEmpty());
    EXPECT_EQ(Script.Shown().size(), avisos);

    // The observations and the delivery hours are saved with the row.
    Digita(C.get(), C->dbmObservacao, QStringLiteral("Entregar somente pela manhã."));
    ClicaAba(C->tsEnderecoCobranca);
    Digita(C.get(), C->dbeHorarioEntrega, QStringLiteral("das 8h às 12h"));
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_EQ(Valor(QStringLiteral("SELECT OBSERVACAO || '/' || HORARIO_ENTREGA FROM"
                                   " ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"),
                    {{QStringLiteral("R"), Cerealista}})
                  .toString(),
              QStringLiteral("Entregar somente pela manhã./DAS 8H ÀS 12H"));
}

// A branch shows its head office and the other members (read-only, as its origin asks, with
// its lists' buttons disabled); a customer outside any network shows an empty header and no
// branches.
TEST_F(ClienteEntrega, TheNetworkFollowsTheHeadOfficeCnpj)
{
    Abre(Agropecuaria);
    EXPECT_EQ(C->dbtMatrizNome->Caption(), Cerealista);
    // Imported from another system, it is shown read-only: its lists cannot be changed.
    for (TSpeedButton *b : {C->SpeedButton2, C->SpeedButton4, C->SpeedButton5, C->btnIncluirCND,
                            C->btnAlterarCND, C->btnExcluiCND})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    C->grd_LocalEntregaDblClick(C->grd_LocalEntrega);
    C->grdCNDDblClick(C->grdCND);
    EXPECT_EQ(C->qryFilial->RecordCount(), 1);
    EXPECT_EQ(C->qryFilial->FieldByName(QStringLiteral("NOME"))->AsString(), Agropecuaria);
    C.reset();
    Abre(QStringLiteral("João Batista Ferreira"));
    EXPECT_TRUE(C->qryMatriz->IsEmpty());
    EXPECT_TRUE(C->qryFilial->IsEmpty());
    EXPECT_EQ(C->dbtMatrizNome->Caption(), QString());
}

// A place added to a customer never saved: the customer is saved first, the record window
// opens on a new place with the entity's country and its key as its code, the eight digits
// typed become the postal code with its hyphen and fill the street, city and state; its save
// stays inside the entity detail's transaction, which gives both up.
TEST_F(ClienteEntrega, AddingAPlaceSavesTheNewCustomerFirstAndWritesInsideTheDetail)
{
    Abre(NovaParceria);
    ASSERT_EQ(C->qryCliente->State(), dsInsert);
    PreencheNovo();
    ClicaAba(C->tsEnderecoCobranca);
    const int cliente = Valor(QStringLiteral("SELECT CODIGO_ENTIDADE FROM ORLEX_VEN.ENTIDADE"
                                             " WHERE NOME = :N"),
                              {{QStringLiteral("N"), NovaParceria}})
                            .toInt();
    QString chave;
    Script.OnModal([&](TForm *m) {
        auto *w = dynamic_cast<TF_Entidade2_Cliente_Local_Entrega *>(m);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Caption(), QStringLiteral("Local de entrega"));
        // The customer is written before the window opens.
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE"
                                       " WHERE CODIGO_CLIENTE = :C"),
                        {{QStringLiteral("C"), cliente}}),
                  1);
        EXPECT_EQ(orlex::test::Focused(w), w->dbeCEP);
        EXPECT_EQ(w->Label1->Caption(), QStringLiteral("CNPJ"));
        EXPECT_TRUE(w->dbeEndereco->Enabled()); // no postal-code service
        EXPECT_FALSE(w->dbeCidade->Enabled());
        TQuery *q = C->qryLocalEntrega;
        chave = q->FieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"))->AsString();
        EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_LOCAL"))->AsString(), chave);
        EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger(), cliente);
        EXPECT_EQ(w->dbtPais->Caption(), QStringLiteral("BRASIL"));
        Digita(w, w->dbeCEP, QStringLiteral("87013000"));
        EXPECT_EQ(w->dbeCidade->Text(), QStringLiteral("MARINGÁ"));
        Digita(w, w->DBENUMERO, QStringLiteral("120"));
        Digita(w, w->dbeTelefone, QStringLiteral("4430001122"));
        EXPECT_FALSE(
            orlex::test::SavePicture(w, QStringLiteral("ClienteEntrega-LocalEntrega")).isEmpty());
        Click(w->B_Grava);
    });
    Click(C->SpeedButton2);
    ASSERT_FALSE(chave.isEmpty());
    const QString rua =
        Valor(QStringLiteral("SELECT LOGRADOURO FROM ORLEX_FIN.CEP WHERE CEP = '87013-000'"))
            .toString();
    EXPECT_EQ(Locais(cliente),
              chave + QStringLiteral("|87013-000|") + rua + QStringLiteral("|MARINGÁ|PR"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT ID_PAIS FROM ORLEX_FIN.LOCAL_ENTREGA"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), cliente}})
                  .toInt(),
              1);
    EXPECT_EQ(C->qryLocalEntrega->RecordCount(), 1);
    EXPECT_FALSE(C->qryLocalEntrega->UpdatesPending());
    EXPECT_TRUE(Database->InTransaction()); // the entity detail's, still open
    EXPECT_TRUE(Script.Shown().empty());
    Database->Rollback();
    EXPECT_EQ(Locais(cliente), QString());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), cliente}}),
              0);
}

// When the customer's save does not write it (its billing postal code is not registered),
// neither the add nor the change goes on: no window, no place.
TEST_F(ClienteEntrega, NoPlaceIsWrittenForACustomerThatWasNotSaved)
{
    Abre(NovaParceria);
    PreencheNovo();
    Campo("CEP_COBRANCA")->SetAsString(QStringLiteral("99999-999"));
    for (TSpeedButton *b : {C->SpeedButton2, C->SpeedButton4}) {
        SCOPED_TRACE(b->Name().toStdString());
        Script.Answer(mrOk);
        Click(b);
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("CEP não encontrado!"));
        EXPECT_TRUE(Script.ModalForms().empty());
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LOCAL_ENTREGA")), 2);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE C JOIN"
                                       " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                                       " WHERE E.NOME = :N"),
                        {{QStringLiteral("N"), NovaParceria}}),
                  0);
    }
}

// Changing a place by a double click, the postal code's rules without the postal-code service
// (an unknown code warns and, on an existing place, takes the entity's city; a known one fills
// the empty street), deleting it after the question, and the warning of an empty list.
TEST_F(ClienteEntrega, ChangesAndDeletesPlaces)
{
    // Without credit-limit approval a place being changed takes the entity's city when its
    // postal code has none.
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET APROVACAO_LIMITE_CREDITO = 0"));
    Abre(Cerealista);
    ClicaAba(C->tsEnderecoCobranca);
    const int cliente = CodigoPorRazao(Cerealista);
    Script.OnModal([&](TForm *m) {
        auto *w = static_cast<TF_Entidade2_Cliente_Local_Entrega *>(m);
        EXPECT_EQ(C->qryLocalEntrega->State(), dsEdit);
        Script.Answer(mrOk);
        Digita(w, w->dbeCEP, QStringLiteral("11111111"));
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("CEP Inválido!!"));
        EXPECT_EQ(
            w->dbeCidade->Text(),
            F_Entidade2_Detalhe->qryEntidade->FieldByName(QStringLiteral("CIDADE"))->AsString());
        Digita(w, w->dbeEndereco, QString());
        Digita(w, w->dbeCEP, QStringLiteral("87013000"));
        EXPECT_FALSE(w->dbeEndereco->Text().isEmpty());
        Click(w->B_Grava);
    });
    ClicaCelula(C->grd_LocalEntrega, 0, 2, true);
    EXPECT_TRUE(Locais(cliente).startsWith(QStringLiteral("ARMAZÉM|87013-000|")));
    EXPECT_TRUE(Locais(cliente).contains(QStringLiteral("|MARINGÁ|PR")));

    while (!C->qryLocalEntrega->IsEmpty()) {
        Script.Answer(mrYes);
        Click(C->SpeedButton5);
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir registro?"));
    }
    EXPECT_EQ(Locais(cliente), QString());
    EXPECT_TRUE(Database->InTransaction());
    const size_t janelas = Script.ModalForms().size();
    Script.Answer(IDOK);
    Click(C->SpeedButton5);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Não existe nenhum registro para ser excluído!"));
    EXPECT_EQ(Script.Last().Request.Caption, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(Script.ModalForms().size(), janelas);
}

// A place or a certificate whose save the database refuses: the list's message, the window
// stays on the row, and the database is as it was (the customer saved before it included).
TEST_F(ClienteEntrega, ARefusedPlaceOrCertificateLeavesTheDatabaseAsItWas)
{
    Abre(Cerealista);
    const int cliente = CodigoPorRazao(Cerealista);
    Campo("CONTATO")->SetAsString(QStringLiteral("NOVO CONTATO"));
    Gatilho("CREATE TEMP TRIGGER recusa_local BEFORE INSERT ON \"ORLEX_FIN.LOCAL_ENTREGA\""
            " BEGIN SELECT RAISE(ABORT, 'local recusado'); END");
    const QString antes = Locais(cliente);
    Script.OnModal([&](TForm *m) {
        auto *w = static_cast<TF_Entidade2_Cliente_Local_Entrega *>(m);
        Digita(w, w->dbeCEP, QStringLiteral("87013000"));
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Erro durante a gravação dos dados."));
        EXPECT_EQ(Script.Last().Request.Type, mtError);
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(C->qryLocalEntrega->State(), dsEdit);
        EXPECT_EQ(Locais(cliente), antes);
        EXPECT_TRUE(Database->InTransaction());
        w->SetModalResult(mrCancel);
        Script.Answer(mrNo); // the close question: the place given up
    });
    Click(C->SpeedButton2);
    EXPECT_EQ(Locais(cliente), antes);
    EXPECT_EQ(C->qryLocalEntrega->RecordCount(), 2);
    EXPECT_EQ(Valor(QStringLiteral("SELECT CONTATO FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE"
                                   " = :C"),
                    {{QStringLiteral("C"), cliente}}),
              QStringLiteral("NOVO CONTATO"));
    Gatilho("DROP TRIGGER recusa_local");

    // A refused certificate alike.
    Gatilho("CREATE TEMP TRIGGER recusa_cnd BEFORE INSERT ON \"ORLEX_FIN.CLIENTE_CND\""
            " BEGIN SELECT RAISE(ABORT, 'certidão recusada'); END");
    const int certificados = Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_CND"));
    Script.OnModal([&](TForm *m) {
        auto *w = static_cast<TF_Entidade2_Cliente_CND *>(m);
        Digita(w, w->edtNome, QStringLiteral("CND-1"));
        Digita(w, w->edtProtocolo, QStringLiteral("P-1"));
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Erro durante a gravação dos dados."));
        EXPECT_TRUE(w->Visible());
        w->SetModalResult(mrCancel);
        Script.Answer(mrNo);
    });
    Click(C->btnIncluirCND);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_CND")), certificados);
    EXPECT_EQ(C->qryCND->RecordCount(), 2);
    Gatilho("DROP TRIGGER recusa_cnd");
}

// Unticking both Suframa boxes clears both rates and disables their edits; ticking one enables
// them again; saved with the row.
TEST_F(ClienteEntrega, SuframaBoxesClearAndEnableTheRates)
{
    Abre(Cerealista);
    ClicaAba(C->tabSuframa);
    Click(C->DBCheckBox7);
    EXPECT_TRUE(C->DBNumEdit1->Enabled());
    EXPECT_EQ(Campo("ALIQUOTA_PIS")->AsFloat(), 0.65);
    Click(C->DBCheckBox8);
    EXPECT_FALSE(C->DBNumEdit1->Enabled());
    EXPECT_FALSE(C->DBNumEdit2->Enabled());
    EXPECT_TRUE(Campo("ALIQUOTA_PIS")->IsNull());
    EXPECT_TRUE(Campo("ALIQUOTA_COFINS")->IsNull());
    Click(C->DBCheckBox8);
    EXPECT_TRUE(C->DBNumEdit1->Enabled());
    EXPECT_TRUE(C->DBNumEdit2->Enabled());
    Digita(C.get(), C->DBNumEdit2, QStringLiteral("7,6"));
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    const QHash<QString, QVariant> c{{QStringLiteral("C"), CodigoPorRazao(Cerealista)}};
    EXPECT_EQ(Valor(QStringLiteral("SELECT BENEFICIO_PIS_COFINS || '/' ||"
                                   " OBS_PIS_COFINS_BENEFICIO || '/' || NVL(ALIQUOTA_PIS, -1)"
                                   " || '/' || ALIQUOTA_COFINS FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    c)
                  .toString(),
              QStringLiteral("0/1/-1/7,6"));
}

// The export to the point of sale switched off: refused for a customer integrated at a till
// (the box stays ticked), refused at the save when it was integrated meanwhile; otherwise the
// pending exports are cancelled by the save (by the user, at the server's time) and only
// then, and not when the box was ticked again; the discount follows the box.
TEST_F(ClienteEntrega, SwitchingTheExportOffCancelsThePendingExportsWithTheSave)
{
    const QString integra = QStringLiteral("INSERT INTO ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA"
                                           " VALUES (2, 1, 2, 'I', NULL, NULL)");
    const struct {
        const char *Caso;
        bool IntegradoAntes, IntegradoDepois, MarcaDeNovo;
        const char *Depois;
    } casos[] = {
        {"integrado", true, false, false, nullptr},
        {"integrado antes da gravação", false, true, false, nullptr},
        {"marcado de novo", false, false, true, "1/P/-/-"},
        {"pendente", false, false, false, "1/P/%1/C"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        if (caso.IntegradoAntes)
            Executa(integra);
        Abre(Cerealista);
        ClicaAba(C->tabECF);
        const QString antes = Exportacoes();
        if (caso.IntegradoAntes)
            Script.Answer(mrOk);
        Click(C->cbExportarParaModuloPDV);
        if (caso.IntegradoAntes) {
            EXPECT_EQ(Script.Last().Request.Text, Integrado);
            EXPECT_EQ(Script.Last().Request.Type, mtWarning);
            EXPECT_TRUE(C->cbExportarParaModuloPDV->Checked());
            EXPECT_EQ(Campo("EXPORTAR_MODULO_PDV")->AsInteger(), 1);
            EXPECT_FALSE(C->edtDescontoVendaECF->ReadOnly());
            C.reset();
            Database->Rollback();
            Executa(QStringLiteral("DELETE FROM ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA"
                                   " WHERE ID_TABELA_EXPORTAR_PONTO_VENDA = 2"));
            continue;
        }
        EXPECT_FALSE(C->cbExportarParaModuloPDV->Checked());
        EXPECT_TRUE(C->edtDescontoVendaECF->ReadOnly());
        EXPECT_EQ(Campo("DESCONTO_VENDA_ECF")->AsFloat(), 0);
        EXPECT_EQ(Exportacoes(), antes); // nothing written before the save
        if (caso.MarcaDeNovo) {
            Click(C->cbExportarParaModuloPDV);
            EXPECT_FALSE(C->edtDescontoVendaECF->ReadOnly());
        }
        if (caso.IntegradoDepois) {
            Executa(integra);
            Script.Answer(mrOk);
        }
        Click(C->B_Grava);
        if (caso.IntegradoDepois) {
            EXPECT_EQ(Script.Last().Request.Text, Integrado);
            EXPECT_EQ(C->ModalResult(), mrNone);
            EXPECT_EQ(C->qryCliente->State(), dsEdit);
            EXPECT_EQ(Exportacoes(), antes + QStringLiteral(" 2/I/-/-"));
            EXPECT_EQ(Valor(QStringLiteral("SELECT EXPORTAR_MODULO_PDV FROM ORLEX_FIN.CLIENTE"
                                           " WHERE RAZAO_SOCIAL = :R"),
                            {{QStringLiteral("R"), Cerealista}})
                          .toInt(),
                      1);
            C.reset();
            Database->Rollback();
            Executa(QStringLiteral("DELETE FROM ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA"
                                   " WHERE ID_TABELA_EXPORTAR_PONTO_VENDA = 2"));
            continue;
        }
        EXPECT_EQ(C->ModalResult(), mrOk);
        EXPECT_EQ(Exportacoes(), QString::fromUtf8(caso.Depois).arg(Usuario()));
        C.reset();
        Database->Rollback();
    }
    EXPECT_EQ(Exportacoes(), QStringLiteral("1/P/-/-"));
}

// A save that fails after the row and the cancellation were written (a late refusal planted
// on the customer's role data) leaves the customer and its exports as they were; saved again,
// both are written.
TEST_F(ClienteEntrega, AFailedSaveUndoesTheCancelledExports)
{
    Abre(Cerealista);
    ClicaAba(C->tabECF);
    Click(C->cbExportarParaModuloPDV);
    Gatilho("CREATE TEMP TRIGGER recusa_cancelamento AFTER UPDATE ON"
            " \"ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA\" BEGIN SELECT RAISE(ABORT,"
            " 'cancelamento recusado'); END");
    const QString antes = Exportacoes();
    EXPECT_THROW(C->B_GravaClick(C->B_Grava), EDatabaseError);
    EXPECT_EQ(Exportacoes(), antes);
    EXPECT_EQ(Valor(QStringLiteral("SELECT EXPORTAR_MODULO_PDV || '/' || DESCONTO_VENDA_ECF FROM"
                                   " ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"),
                    {{QStringLiteral("R"), Cerealista}})
                  .toString(),
              QStringLiteral("1/2,5"));
    EXPECT_TRUE(Database->InTransaction());
    EXPECT_EQ(C->qryCliente->State(), dsEdit);
    Gatilho("DROP TRIGGER recusa_cancelamento");
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_EQ(Exportacoes(), QStringLiteral("1/P/%1/C").arg(Usuario()));
    EXPECT_EQ(Valor(QStringLiteral("SELECT EXPORTAR_MODULO_PDV || '/' || DESCONTO_VENDA_ECF FROM"
                                   " ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"),
                    {{QStringLiteral("R"), Cerealista}})
                  .toString(),
              QStringLiteral("0/0"));
}

// A new certificate proposes a validity 30 days after the server's date; its checks in their
// order (the number before the protocol, then the date), each keeping the window open; saved,
// it is written inside the entity detail's transaction; changed by a double click; deleted
// after the question.
TEST_F(ClienteEntrega, CertificatesAreCheckedSavedChangedAndDeleted)
{
    Abre(Cerealista);
    ClicaAba(C->tabCND);
    const int cliente = CodigoPorRazao(Cerealista);
    const QString validade =
        Valor(QStringLiteral("SELECT TO_CHAR(TRUNC(SYSDATE) + 30, 'DD/MM/YYYY') FROM DUAL"))
            .toString();
    auto certificados = [&] {
        return Valor(QStringLiteral("SELECT COUNT(*) || '/' || MAX(NUMERO) FROM"
                                    " ORLEX_FIN.CLIENTE_CND WHERE CODIGO_CLIENTE = :C"),
                     {{QStringLiteral("C"), cliente}})
            .toString();
    };
    const QString antes = certificados();
    Script.OnModal([&](TForm *m) {
        auto *w = dynamic_cast<TF_Entidade2_Cliente_CND *>(m);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Caption(), QStringLiteral("Certidão de Negatividade de Débitos"));
        EXPECT_EQ(w->edtDataValidade->Text(), validade);
        EXPECT_FALSE(w->dbtCodigo->Caption().isEmpty());
        EXPECT_FALSE(
            orlex::test::SavePicture(w, QStringLiteral("ClienteEntrega-CNDDetalhe")).isEmpty());
        const struct {
            TWinControl *Edit;
            const char *Texto;
        } passos[] = {
            {w->edtNome, "ATENÇÃO! É necessário informar o Número da CND, por favor verifique."},
            {w->edtProtocolo,
             "ATENÇÃO! É necessário informar o Número da Protocolo, por favor verifique."},
            {w->edtDataValidade,
             "ATENÇÃO! É necessário informar a Data de Validade, por favor verifique."},
        };
        Digita(w, w->edtDataValidade, QString());
        for (const auto &p : passos) {
            Script.Answer(mrOk);
            Click(w->B_Grava);
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(p.Texto));
            EXPECT_TRUE(w->Visible());
            EXPECT_EQ(orlex::test::Focused(w), p.Edit);
            Digita(w, p.Edit,
                   p.Edit == static_cast<TWinControl *>(w->edtDataValidade)
                       ? QStringLiteral("31122027")
                       : QStringLiteral("ZZ-%1").arg(p.Edit->Name()));
        }
        Click(w->B_Grava);
    });
    Click(C->btnIncluirCND);
    EXPECT_EQ(certificados(), QStringLiteral("3/ZZ-edtNome"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT TO_CHAR(DATA_VALIDADE, 'DD/MM/YYYY') || '/' ||"
                                   " PROTOCOLO FROM ORLEX_FIN.CLIENTE_CND WHERE NUMERO ="
                                   " 'ZZ-edtNome'")),
              QStringLiteral("31/12/2027/ZZ-edtProtocolo"));
    EXPECT_TRUE(Database->InTransaction());
    EXPECT_EQ(C->qryCND->FieldByName(QStringLiteral("NUMERO"))->AsString(),
              QStringLiteral("ZZ-edtNome"));

    Script.OnModal([&](TForm *m) {
        auto *w = static_cast<TF_Entidade2_Cliente_CND *>(m);
        Digita(w, w->edtNome, QStringLiteral("ZZ-ALTERADA"));
        Click(w->B_Grava);
    });
    int linha = -1;
    for (int i = 0; i < C->qryCND->RecordCount(); ++i)
        if (C->grdCND->RowValue(C->grdCND->RecNoAt(i), QStringLiteral("NUMERO")).toString() ==
            u"ZZ-edtNome")
            linha = i;
    ASSERT_GE(linha, 0);
    ClicaCelula(C->grdCND, linha, 0, true);
    EXPECT_EQ(certificados(), QStringLiteral("3/ZZ-ALTERADA"));

    Script.Answer(mrYes);
    Click(C->btnExcluiCND);
    EXPECT_EQ(Script.Last().Request.Type, mtConfirmation);
    EXPECT_EQ(certificados(), antes);
    EXPECT_TRUE(Script.PendingAnswers() == 0);
}

// With the postal-code service (a loopback one made from its description): leaving a place's
// postal code fills the address from the service, the street and district typed only where it
// gave none; a code it lacks or a failing service keeps the user in the postal code; for a
// foreign entity it is not asked and the whole address is typed.
TEST_F(ClienteEntrega, ThePostalServiceFillsAPlaceOrKeepsTheUserInThePostalCode)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString ajustes = pasta.filePath(QStringLiteral("orlex.ini"));
    const QByteArray anterior = qgetenv("ORLEX_CONFIG");
    qputenv("ORLEX_CONFIG", ajustes.toUtf8());
    struct TRestaura {
        QByteArray Valor;
        ~TRestaura() { qputenv("ORLEX_CONFIG", Valor); }
    } restaura{anterior};
    RegisterWS_CEP();
    TNodePeer servico;
    ASSERT_TRUE(servico.Start(orlex::test::SourcePath(QStringLiteral("tests/partners/cep_peer.js")),
                              {orlex::test::BuildPath(QStringLiteral("partners/WS_CEP.wsdl"))}))
        << servico.Error().toStdString();
    {
        QFile f(ajustes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(QStringLiteral("[cep]\nhost=%1\n").arg(servico.Url(QString())).toUtf8());
    }
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_WEBSERVICE_CEP = 1"));
    D->Q_ConfigOrlex->Close();
    D->Q_ConfigOrlex->Open();

    for (const QString &nome : {Cerealista, QStringLiteral("AGROEXPORT DEL ESTE S.A.")}) {
        SCOPED_TRACE(nome.toStdString());
        const bool estrangeira = nome != Cerealista;
        Abre(nome);
        std::unique_ptr<TF_Entidade2_Cliente_Local_Entrega> w(
            TF_Entidade2_Cliente_Local_Entrega::Create(nullptr));
        w->LigaFonte(C->dsLocalEntrega);
        w->MainTable = C->qryLocalEntrega;
        w->FormShow(w.get());
        EXPECT_EQ(w->dbeEndereco->Enabled(), estrangeira); // the customer's own kind
        C->qryLocalEntrega->Insert();
        TField *cep = C->qryLocalEntrega->FieldByName(QStringLiteral("CEP"));
        auto campo = [&](const char *c) {
            return C->qryLocalEntrega->FieldByName(QLatin1String(c))->AsString();
        };
        cep->SetAsString(QStringLiteral("86010-000"));
        w->dbeCEPExit(w->dbeCEP);
        if (estrangeira) {
            EXPECT_TRUE(campo("ENDERECO").isEmpty());
            for (TDBEdit *e : {w->dbeEndereco, w->dbeBairro, w->dbeCidade, w->dbeUF}) {
                EXPECT_TRUE(e->Enabled()) << e->Name().toStdString();
                EXPECT_FALSE(e->ReadOnly()) << e->Name().toStdString();
            }
            C->qryLocalEntrega->Cancel();
            w.reset();
            C.reset();
            continue;
        }
        EXPECT_EQ(campo("ENDERECO") + u'/' + campo("BAIRRO") + u'/' + campo("CIDADE") + u'/' +
                      campo("UF"),
                  QStringLiteral("AV HIGIENOPOLIS/CENTRO/LONDRINA/PR"));
        EXPECT_FALSE(w->dbeEndereco->Enabled());
        EXPECT_EQ(w->dbeEndereco->Color(), clMenu);
        const struct {
            const char *Cep, *Mensagem;
            TMsgDlgType Tipo;
        } recusas[] = {{"00000-000", "CEP não encontrado!", mtWarning},
                       {"99999-999", "Falha na Comunicação!", mtError}};
        for (const auto &r : recusas) {
            SCOPED_TRACE(r.Cep);
            cep->SetAsString(QLatin1String(r.Cep));
            Script.Answer(mrOk);
            EXPECT_THROW(w->dbeCEPExit(w->dbeCEP), EAbort);
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(r.Mensagem));
            EXPECT_EQ(Script.Last().Request.Type, r.Tipo);
            EXPECT_EQ(campo("ENDERECO"), QStringLiteral("AV HIGIENOPOLIS"));
        }
        C->qryLocalEntrega->Cancel();
        w.reset();
        C.reset();
    }
}

} // namespace
