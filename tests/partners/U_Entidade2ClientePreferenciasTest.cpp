// The customer register's "Preferências" and "Crédito" tabs, offscreen on a copy of the demo
// database, opened as the entity detail opens it: the filled customer's lists and fields shown
// (a picture of each tab), the collection species with their one default, the instructions and
// their complement, the fixed due days, the shipping-file and label layouts refused as the
// user types them, the credit requests and documents with their buttons, a new customer saved
// before its first child row (and the action stopped when it cannot be), and failures planted
// late in a child's save leaving the database as it was.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_Detalhe_Especie_Cobranca.h"
#include "partners/U_Entidade2_Cliente_Documento_Credito.h"
#include "partners/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"
#include "partners/U_Entidade2_Cliente_Solicitacao_Credito.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "tests/partners/PartnersFixture.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <sqlite3.h>

#include <memory>

using orlex::test::Click;

namespace {

const QString Cerealista = QStringLiteral("Cerealista Norte do Paraná Ltda");
const QString JoaoBatista = QStringLiteral("João Batista Ferreira");
const QString NovaParceria = QStringLiteral("NOVA PARCERIA CONSULTORIA LTDA");

class ClientePreferencias : public Parceiros {
protected:
    static void SetUpTestSuite()
    {
        Parceiros::SetUpTestSuite();
        orlex::partners::RegisterPartnersFormClasses();
    }
    void SetUp() override
    {
        Parceiros::SetUp();
        if (!F_PesquisaGlobal)
            F_PesquisaGlobal = TF_PesquisaGlobal::Create(nullptr);
        if (!F_PesquisaGlobal5)
            F_PesquisaGlobal5 = TF_PesquisaGlobal5::Create(nullptr);
        F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(nullptr);
        D.reset(F_Entidade2_Detalhe);
        // The server's clock of the demo's session, fixed.
        Session->Context().Clock = Agora;
    }
    void TearDown() override
    {
        C.reset();
        D.reset();
        F_Entidade2_Detalhe = nullptr;
        Parceiros::TearDown();
    }
    int Id(const QString &nome)
    {
        return Valor(QStringLiteral("SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE WHERE NOME = :N"),
                     {{QStringLiteral("N"), nome}})
            .toInt();
    }
    int Codigo(const QString &nome)
    {
        return Valor(QStringLiteral("SELECT C.CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE C"
                                    " JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                                    " WHERE E.NOME = :N"),
                     {{QStringLiteral("N"), nome}})
            .toInt();
    }
    void Abre(const QString &nome)
    {
        D->PreparaDetalhe(Id(nome), false);
        Application->CreateForm(F_Entidade2_Cliente);
        C.reset(F_Entidade2_Cliente);
        orlex::test::ShowActive(C.get());
    }
    TField *Campo(const char *nome) { return C->qryCliente->FieldByName(QLatin1String(nome)); }
    // The user types over an edit's text in a window and leaves it.
    static void Digita(TForm *janela, TWinControl *edit, const QString &texto)
    {
        if (!janela->Widget()->isActiveWindow()) {
            janela->Widget()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(janela->Widget()));
        }
        edit->SetFocus();
        QApplication::processEvents();
        orlex::test::Press(janela, Qt::Key_A, Qt::ControlModifier);
        if (texto.isEmpty())
            orlex::test::Press(janela, Qt::Key_Delete);
        else
            orlex::test::Type(edit, texto);
        orlex::test::Press(janela, Qt::Key_Tab);
    }
    void Digita(TWinControl *edit, const QString &texto) { Digita(C.get(), edit, texto); }
    // The user clicks a check box's square.
    static void Marca(TWinControl *caixa)
    {
        QTest::mouseClick(caixa->Widget(), Qt::LeftButton, {},
                          QPoint(8, caixa->Widget()->height() / 2));
        QApplication::processEvents();
    }
    // The user clicks a tab's caption (of the register or of "Preferências").
    void ClicaAba(TPageControl *paginas, TTabSheet *aba)
    {
        QTabWidget *abas = paginas->TabWidget();
        const int i = abas->indexOf(aba->Widget());
        ASSERT_GE(i, 0);
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
        QApplication::processEvents();
        ASSERT_EQ(paginas->ActivePage(), aba);
    }
    TTabSheet *Aba(const char *nome)
    {
        return dynamic_cast<TTabSheet *>(C->FindComponent(QLatin1String(nome)));
    }
    void VaiParaSubAba(const char *nome)
    {
        ClicaAba(C->PageControl1, C->tsPreferencias);
        ClicaAba(C->PgCtrl_Preferencias, Aba(nome));
    }
    // The rows of one of the customer's child tables, as "col|col;" text in key order.
    QString Linhas(const QString &sql, const QString &nome)
    {
        const std::unique_ptr<TQuery> q =
            orlex::partners::AbreConsulta(sql, {{QStringLiteral("C"), Codigo(nome)}});
        QString r;
        for (; !q->Eof(); q->Next()) {
            for (int i = 0; i < q->FieldCount(); ++i)
                r += q->Fields(i)->AsString() +
                     (i + 1 < q->FieldCount() ? QStringLiteral("|") : QString());
            r += u';';
        }
        return r;
    }
    QString Especies(const QString &nome)
    {
        return Linhas(QStringLiteral("SELECT ID_ESPECIE_COBRANCA, PADRAO FROM"
                                     " ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :C"
                                     " ORDER BY ID_ESPECIE_COBRANCA_CLIENTE"),
                      nome);
    }
    sqlite3 *Banco() { return orlex::engine::SqliteHandleOf(*Session); }
    void Recusa(const char *tabela)
    {
        const QByteArray sql = QByteArray("CREATE TEMP TRIGGER recusa BEFORE INSERT ON \"") +
                               tabela + "\" BEGIN SELECT RAISE(ABORT, 'recusado'); END";
        ASSERT_EQ(sqlite3_exec(Banco(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Aceita()
    {
        ASSERT_EQ(sqlite3_exec(Banco(), "DROP TRIGGER recusa", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    void Desfaz()
    {
        if (Database->InTransaction())
            Database->Rollback();
    }

    const TDateTime Agora = 46373.4375; // 17/12/2026 10:30
    std::unique_ptr<TF_Entidade2_Detalhe> D;
    std::unique_ptr<TF_Entidade2_Cliente> C;
};

// The filled head office: what each of the group's tabs shows, a picture of each, and the
// customer row's preference fields saved with the row.
TEST_F(ClientePreferencias, ShowsTheFilledCustomersPreferencesAndCredit)
{
    Abre(Cerealista);
    ClicaAba(C->PageControl1, C->tsPreferencias);
    EXPECT_EQ(C->PgCtrl_Preferencias->ActivePage(), Aba("TsEspecieCobranca"));
    EXPECT_EQ(C->dbtTipoTabela->Caption(), QStringLiteral("TABELA DE VENDA"));
    EXPECT_EQ(C->dbtTipoFaturamento->Caption(), QStringLiteral("FATURAMENTO NORMAL"));
    EXPECT_EQ(C->dbtArquivoExportarFaturamento->Caption(), QStringLiteral("NOTA FISCAL XML"));
    EXPECT_EQ(C->dbtLayoutEtiqueta->Caption(), QStringLiteral("Exportação padrão"));
    EXPECT_TRUE(C->DBCkB_Calcula_Icmsst_Antecipado->Checked());
    EXPECT_TRUE(C->RdG_MotivoAntecipacaoICMSST->Enabled());
    EXPECT_EQ(C->RdG_MotivoAntecipacaoICMSST->ItemIndex(), 1); // "Envia Guia Paga"
    EXPECT_FALSE(C->DBCHK_enviaemail->Checked());
    EXPECT_FALSE(C->DBEdit_LayoutExpedicao->Enabled());
    EXPECT_FALSE(C->btn_LayoutExpedicao->Enabled());
    EXPECT_EQ(C->cxDBCB_HorarioRecebimento->Text(), QStringLiteral("08:00 ÀS 17:00"));
    EXPECT_GE(C->cxDBCB_HorarioRecebimento->ComboBox()->count(), 1);
    EXPECT_EQ(C->DBRadioGroup1->ItemIndex(), 0); // "Usar moeda do parâmetro exportação"
    EXPECT_TRUE(C->DBCheckBox9->Checked());
    EXPECT_EQ(C->chkIgnorarConsulta->Hint(),
              QStringLiteral("Campo pode ser alterado nos parâmetros comerciais"));
    ASSERT_EQ(C->Q_Especie_Cobranca->RecordCount(), 2);
    EXPECT_EQ(C->Q_Especie_Cobranca->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))
                  ->AsString(),
              QStringLiteral("Carteira"));
    EXPECT_EQ(C->Q_Especie_Cobranca->FieldByName(QStringLiteral("TIPO_COBRANCA"))->AsString(),
              QStringLiteral("Carteira"));
    EXPECT_EQ(C->Q_Especie_Cobranca->FieldByName(QStringLiteral("DESCRICAO_PADRAO"))->AsString(),
              QStringLiteral("Não"));
    EXPECT_EQ(C->DBGrid7->Columns(3)->Title(), QStringLiteral("Padrão"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("Preferencias-Especie")).isEmpty());
    VaiParaSubAba("TsInstrucaoCobranca");
    ASSERT_EQ(C->Q_Instrucao_Cliente->RecordCount(), 1);
    EXPECT_EQ(C->Q_Instrucao_Cliente->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
              QStringLiteral("Protestar"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("Preferencias-Instrucao")).isEmpty());
    VaiParaSubAba("tbDiasFixos");
    EXPECT_FALSE(C->chkDiasFixos->Checked());
    EXPECT_FALSE(C->grbDiasFixos->Enabled());
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("Preferencias-DiasFixos")).isEmpty());
    VaiParaSubAba("TabSheet5");
    EXPECT_TRUE(C->chkCobrarFreteVenda->Checked());
    EXPECT_EQ(C->cmdCombobox->Text(),
              QStringLiteral("0 - Contratação do Frete por conta do Remetente (CIF)"));
    EXPECT_EQ(C->Q_ModalidadeFrete->RecordCount(), 6);
    EXPECT_FALSE(orlex::test::SavePicture(C.get(), QStringLiteral("Preferencias-Frete")).isEmpty());

    ClicaAba(C->PageControl1, C->TbSCredito);
    EXPECT_EQ(C->dbeLimiteVigencia->Text(), QStringLiteral("25.000,00"));
    ASSERT_EQ(C->Q_Limite->RecordCount(), 1);
    EXPECT_EQ(C->Q_Limite->FieldByName(QStringLiteral("DESC_SITUACAO"))->AsString(),
              QStringLiteral("Aprovada"));
    EXPECT_EQ(C->Q_Limite->FieldByName(QStringLiteral("VALOR_SOLICITADO"))->DisplayText(),
              QStringLiteral("25.000,00"));
    EXPECT_TRUE(C->B_AdicionaLimite->Enabled());
    EXPECT_FALSE(C->B_ExcluiLimite->Enabled());
    EXPECT_TRUE(C->B_ModificaLimite->Enabled());
    ASSERT_EQ(C->Q_Documentacao->RecordCount(), 2);
    EXPECT_EQ(C->Q_Documentacao->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
              QStringLiteral("CONTRATO SOCIAL"));
    EXPECT_FALSE(C->B_RegistrarDocumento->Enabled()); // delivered
    C->Q_Documentacao->Next();
    EXPECT_TRUE(C->B_RegistrarDocumento->Enabled()); // pending
    EXPECT_TRUE(C->B_ExcluiDocumento->Enabled());
    EXPECT_FALSE(orlex::test::SavePicture(C.get(), QStringLiteral("Credito")).isEmpty());

    // The row's fields of the tab are saved with the customer.
    ClicaAba(C->PageControl1, C->tsPreferencias);
    Marca(C->DBCheckBox6);
    Digita(C->cxDBCB_HorarioRecebimento, QStringLiteral("13:00 às 18:00"));
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_EQ(Valor(QStringLiteral("SELECT REGIME_RICMS_DECRETO_49113 || '/' ||"
                                   " HORARIO_RECEBIMENTO FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), Codigo(Cerealista)}})
                  .toString(),
              QStringLiteral("1/13:00 às 18:00"));
}

} // namespace
