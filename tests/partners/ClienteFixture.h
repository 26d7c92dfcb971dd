// What the customer register's screen tests share: the register opened as the entity detail
// opens it on a copy of the demo database, the user's typing, tab clicks and the detail's
// transaction given up, the partners' names of the demo and their codes, and the test's own
// triggers that refuse a write.
#pragma once

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "tests/partners/PartnersFixture.h"

#include "platform/db/engine/SqliteAccess.h"

#include <QByteArray>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <sqlite3.h>

#include <memory>

class ClienteFixture : public Parceiros {
protected:
    static inline const QString Cerealista = QStringLiteral("Cerealista Norte do Paraná Ltda");
    static inline const QString JoaoBatista = QStringLiteral("João Batista Ferreira");
    static inline const QString NovaParceria = QStringLiteral("NOVA PARCERIA CONSULTORIA LTDA");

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
        AntesDoDetalhe();
        F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(nullptr);
        D.reset(F_Entidade2_Detalhe);
    }
    // What a test group sets in the database before the entity detail is made.
    virtual void AntesDoDetalhe() {}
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
    // The customer code of the partner of the name.
    int Codigo(const QString &nome)
    {
        return Valor(QStringLiteral("SELECT C.CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE C JOIN"
                                    " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                                    " WHERE E.NOME = :N"),
                     {{QStringLiteral("N"), nome}})
            .toInt();
    }
    // The customer code of the customer row of the company name.
    int CodigoPorRazao(const QString &razao)
    {
        return Valor(QStringLiteral("SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE"
                                    " WHERE RAZAO_SOCIAL = :R"),
                     {{QStringLiteral("R"), razao}})
            .toInt();
    }
    // The entity detail on the partner, then its customer register, shown as the role button
    // shows it.
    void Abre(const QString &nome)
    {
        D->PreparaDetalhe(Id(nome), false);
        Application->CreateForm(F_Entidade2_Cliente);
        C.reset(F_Entidade2_Cliente);
        orlex::test::ShowActive(C.get());
    }
    TField *Campo(const char *nome) { return C->qryCliente->FieldByName(QLatin1String(nome)); }

    // The user types over an edit's text of the window and leaves it.
    static void Digita(TForm *janela, TWinControl *edit, const QString &texto)
    {
        // The window back in front after a search window closed over it, as the desktop does.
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
    // The same in the customer register.
    void Digita(TWinControl *edit, const QString &texto) { Digita(C.get(), edit, texto); }
    // A new customer with what its save needs, typed.
    void PreencheNovo()
    {
        Digita(C->dbeRegiaoVenda, QStringLiteral("1"));
        Digita(C->DBESITUACAO, QStringLiteral("1"));
        Digita(C->DBEdit20, QStringLiteral("10"));
    }

    // The user clicks a tab's caption (of the register or of one of its inner page controls).
    static void ClicaAba(TPageControl *paginas, TTabSheet *aba)
    {
        QTabWidget *abas = paginas->TabWidget();
        const int i = abas->indexOf(aba->Widget());
        ASSERT_GE(i, 0);
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
        QApplication::processEvents();
        ASSERT_EQ(paginas->ActivePage(), aba);
    }
    static void ClicaAba(TTabSheet *aba) { ClicaAba(aba->PageControl(), aba); }
    TTabSheet *Aba(const char *nome)
    {
        return dynamic_cast<TTabSheet *>(C->FindComponent(QLatin1String(nome)));
    }
    // The user turns to "Preferências", then to its inner tab of the name.
    void ClicaSubAba(const char *nome)
    {
        ClicaAba(C->PageControl1, C->tsPreferencias);
        ClicaAba(C->PgCtrl_Preferencias, Aba(nome));
    }

    // The entity detail's transaction given up, as when it closes without saving.
    void Desfaz()
    {
        if (Database->InTransaction())
            Database->Rollback();
    }

    sqlite3 *Banco() { return orlex::engine::SqliteHandleOf(*Session); }
    // A statement of the test's own on the database (its triggers).
    void Gatilho(const QByteArray &sql)
    {
        ASSERT_NE(Banco(), nullptr);
        ASSERT_EQ(sqlite3_exec(Banco(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // A trigger of the test's own that refuses a write of the table `quando` names.
    void Recusa(const char *nome, const char *quando, const char *mensagem = "recusado pelo teste")
    {
        Gatilho(QByteArray("CREATE TEMP TRIGGER ") + nome + ' ' + quando +
                " BEGIN SELECT RAISE(ABORT, '" + mensagem + "'); END");
    }
    void Libera(const char *nome) { Gatilho(QByteArray("DROP TRIGGER ") + nome); }

    std::unique_ptr<TF_Entidade2_Detalhe> D;
    std::unique_ptr<TF_Entidade2_Cliente> C;
};
