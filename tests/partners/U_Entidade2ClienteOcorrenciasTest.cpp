// The customer register's occurrence, block, sales-agent, label-model, price-table and CNAE
// tabs, offscreen on a copy of the demo database, opened as the entity detail opens it: the
// lists the demo's customers show, the occurrence and representative record windows driven as a
// user does, the attachment written under its base name into the private folder and handed to
// the desktop, the removed representative revived, the defaults of price tables and CNAE codes;
// every write inside the entity detail's transaction (a rollback of it finds the database as it
// was), a write refused by the database leaving nothing behind, and no child row for a customer
// whose save failed.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_Agente.h"
#include "partners/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "tests/partners/PartnersFixture.h"

#include "platform/db/engine/SqliteAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <memory>

using orlex::test::Click;

namespace {

const QString Cerealista = QStringLiteral("Cerealista Norte do Paraná Ltda");
const QString JoaoBatista = QStringLiteral("João Batista Ferreira");
const QString NovaParceria = QStringLiteral("NOVA PARCERIA CONSULTORIA LTDA");

class ClienteOcorrencias : public Parceiros {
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
        orlex::frame::SetManipuladorArquivo([this](const QString &verbo, const QString &arquivo) {
            Entregues << verbo + u' ' + arquivo;
            return true;
        });
    }
    void TearDown() override
    {
        C.reset();
        D.reset();
        F_Entidade2_Detalhe = nullptr;
        orlex::frame::SetManipuladorArquivo({});
        orlex::frame::SetEscolheArquivoAbrir({});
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
        return Valor(QStringLiteral("SELECT C.CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE C JOIN"
                                    " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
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
    // The entity detail's transaction given up, as when it closes without saving.
    void Desfaz()
    {
        if (Database->InTransaction())
            Database->Rollback();
    }
    void ClicaAba(TTabSheet *aba)
    {
        QTabWidget *abas = aba->PageControl()->TabWidget();
        const int i = abas->indexOf(aba->Widget());
        ASSERT_GE(i, 0);
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
        QApplication::processEvents();
        ASSERT_EQ(aba->PageControl()->ActivePage(), aba);
    }
    void ClicaSubAba(const char *nome)
    {
        ClicaAba(C->tsPreferencias);
        ClicaAba(static_cast<TTabSheet *>(C->FindComponent(QLatin1String(nome))));
    }
    // The grid's rows as the user reads them: each row's texts of the given columns.
    static QStringList Linhas(TDBGrid *grid, std::initializer_list<const char *> campos)
    {
        TDataSet *d = grid->DataSource()->DataSet();
        QStringList linhas;
        for (int r = 1; r <= d->RecordCount(); ++r) {
            QStringList l;
            for (const char *c : campos)
                l << d->RowDisplayText(r, d->FieldByName(QLatin1String(c)));
            linhas << l.join(u'|');
        }
        return linhas;
    }
    static void Escolhe(TCustomRadioGroup *grupo, int item)
    {
        QList<QRadioButton *> botoes;
        for (QRadioButton *b : grupo->Widget()->findChildren<QRadioButton *>())
            if (b->isVisible())
                botoes << b;
        ASSERT_GT(botoes.size(), item);
        botoes[item]->click();
        QApplication::processEvents();
    }
    static void Digita(TWinControl *edit, const QString &texto)
    {
        edit->SetFocus();
        QApplication::processEvents();
        orlex::test::Type(edit, texto);
    }
    int Ocorrencias(int cliente)
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                    " WHERE CODIGO_CLIENTE = :C"),
                     {{QStringLiteral("C"), cliente}});
    }
    std::unique_ptr<TF_Entidade2_Detalhe> D;
    std::unique_ptr<TF_Entidade2_Cliente> C;
    QStringList Entregues;
};

using TJanelaOcorrencia = TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia;

// The natural person's occurrences, newest first, and its blocks, oldest first, with their
// texts; a picture of each tab.
TEST_F(ClienteOcorrencias, TheListsShowTheOccurrencesNewestFirstAndTheBlocksOldestFirst)
{
    Abre(JoaoBatista);
    ClicaAba(C->TabSheet1);
    EXPECT_EQ(Linhas(C->DBGrid8, {"HISTORICO_REDUZIDO", "DESC_TIPO_CONSULTA",
                                  "DESCRICAO_MOTIVO_OCORRENCIA", "NOME_ARQUIVO"}),
              (QStringList{"Consulta Automática Sefaz|Sefaz||",
                           "Parecer do comercial para aumento de limite.|Outras||"
                           "parecer-comercial.txt",
                           "Apontamento de débito em atraso de fornecedor, já quitado.|SCPC Boa "
                           "Vista|DÉBITO EM ATRASO|",
                           "Consulta Serasa sem restrições.|Serasa||"}));
    EXPECT_EQ(C->DBGrid8->Columns(0)->Title(), QStringLiteral("Data"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-Ocorrencias"))
            .isEmpty());
    ClicaAba(C->TsHitorico_Bloqueio);
    EXPECT_EQ(Linhas(C->DBGrid2, {"MOTIVO", "TIPO"}),
              (QStringList{"TÍTULOS EM ATRASO|Bloqueado", "LIBERADO APÓS PAGAMENTO|Desbloqueado"}));
    EXPECT_FALSE(orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-Bloqueios"))
                     .isEmpty());
    // Any type other than "B" reads "Desbloqueado".
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                           " (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO, MOTIVO)"
                           " VALUES (9001, :C, SYSDATE, NULL, 'SEM TIPO')"),
            {{QStringLiteral("C"), Codigo(JoaoBatista)}});
    C->PassoOcorrencias(TPassoCliente::AbreBloqueio);
    EXPECT_EQ(Linhas(C->DBGrid2, {"TIPO"}).last(), QStringLiteral("Desbloqueado"));
}

// A new occurrence starts as "Outras" at the server's clock; "SCPC Boa Vista" asks for its
// reason and keeps it, any other type drops it; the save is a piece of the detail's
// transaction, which a rollback undoes.
TEST_F(ClienteOcorrencias, ANewOccurrenceTakesItsDefaultsAndTheBureauReasonRule)
{
    Abre(JoaoBatista);
    const int cliente = Codigo(JoaoBatista);
    const int antes = Ocorrencias(cliente);
    ClicaAba(C->TabSheet1);
    const double agora = Valor(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDouble();
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TJanelaOcorrencia *>(f);
        TDataSet *q = C->Q_Ocorrencia;
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString(), u"O");
        EXPECT_NEAR(q->FieldByName(QStringLiteral("DATA"))->AsFloat(), agora, 1.0 / 24 / 60);
        EXPECT_EQ(w->dbrgTipoOcorrencia->ItemIndex(), 5);
        EXPECT_FALSE(w->dblcMotivoOcorrencia->Enabled());
        EXPECT_TRUE(w->B_AnexarArquivo->Enabled());
        EXPECT_FALSE(
            orlex::test::SavePicture(w, QStringLiteral("TF_Entidade2_Cliente_Detalhe_Historico_"
                                                       "Ocorrencia"))
                .isEmpty());
        Digita(w->dbmHistorico, QStringLiteral("Consulta ao SCPC: apontamento."));
        Escolhe(w->dbrgTipoOcorrencia, 4);
        EXPECT_TRUE(w->dblcMotivoOcorrencia->Enabled());
        // Without a reason the save is refused and the window stays.
        Script.Answer(mrOk);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Atenção! Quando o Tipo Ocorrência for \"SCPC Boa Vista\" o "
                                 "Motivo Ocorrência deve ser informado."));
        EXPECT_EQ(w->ModalResult(), mrNone);
        q->FieldByName(QStringLiteral("BV_MOTIVO_OCORRENCIA"))->SetAsInteger(2);
        Click(w->B_Grava);
    });
    Click(C->btnAdicionaOcorrencia);
    EXPECT_EQ(Ocorrencias(cliente), antes + 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT TIPO_CONSULTA || '/' || BV_MOTIVO_OCORRENCIA || '/' ||"
                                   " HISTORICO || '/' || USUARIO FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C AND HISTORICO LIKE 'Consulta ao%'"),
                    {{QStringLiteral("C"), cliente}}),
              QStringLiteral("B/2/Consulta ao SCPC: apontamento./") + Session->Context().User);
    EXPECT_EQ(
        C->Q_Ocorrencia->FieldByName(QStringLiteral("DESCRICAO_MOTIVO_OCORRENCIA"))->AsString(),
        QStringLiteral("CHEQUE SEM FUNDOS"));

    // Switched to "Serasa" the reason is saved as 0.
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TJanelaOcorrencia *>(f);
        EXPECT_TRUE(w->dblcMotivoOcorrencia->Enabled());
        Escolhe(w->dbrgTipoOcorrencia, 0);
        EXPECT_FALSE(w->dblcMotivoOcorrencia->Enabled());
        Click(w->B_Grava);
    });
    Click(C->btnModificaOcorrencia);
    EXPECT_EQ(Valor(QStringLiteral("SELECT TIPO_CONSULTA || '/' || BV_MOTIVO_OCORRENCIA FROM"
                                   " ORLEX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = :C AND"
                                   " HISTORICO LIKE 'Consulta ao%'"),
                    {{QStringLiteral("C"), cliente}}),
              QStringLiteral("E/0"));
    // Nothing was committed: the detail's rollback takes it back.
    EXPECT_TRUE(Database->InTransaction());
    C.reset();
    Desfaz();
    EXPECT_EQ(Ocorrencias(cliente), antes);
}

// The tax authority's occurrence opens with its date, type and text fixed and cannot be
// deleted; another is deleted after the question, at once.
TEST_F(ClienteOcorrencias, ASefazOccurrenceIsReadOnlyAndCannotBeDeleted)
{
    Abre(JoaoBatista);
    const int cliente = Codigo(JoaoBatista);
    ClicaAba(C->TabSheet1);
    ASSERT_EQ(C->Q_Ocorrencia->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString(), u"Z");
    Script.OnModal([](TForm *f) {
        auto *w = static_cast<TJanelaOcorrencia *>(f);
        EXPECT_TRUE(w->dbeData->ReadOnly());
        EXPECT_TRUE(w->dbmHistorico->ReadOnly());
        EXPECT_FALSE(w->dbrgTipoOcorrencia->Enabled());
        Click(w->B_Sair);
    });
    orlex::test::DoubleClick(C->DBGrid8);
    EXPECT_EQ(Script.ModalForms().size(), 1u);
    Script.Answer(mrOk);
    Click(C->btnExcluiOcorrencia);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Operação não Permitida! Não é possivel excluir uma ocorrência do "
                             "Tipo Ocorrência Sefaz."));
    const int antes = Ocorrencias(cliente);
    EXPECT_EQ(antes, 4);

    C->Q_Ocorrencia->Last(); // the Serasa consultation
    Script.Answer(mrNo);
    Click(C->btnExcluiOcorrencia);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(Ocorrencias(cliente), antes);
    Script.Answer(mrYes);
    Click(C->btnExcluiOcorrencia);
    EXPECT_EQ(Ocorrencias(cliente), antes - 1);
    EXPECT_FALSE(C->Q_Ocorrencia->UpdatesPending());
    EXPECT_TRUE(Database->InTransaction());
}

// "Abrir Anexo" writes the stored bytes (else the text copy) under the stored name's base name
// into the user's private folder, readable by the user only, and hands it to the desktop; an
// occurrence without a file says so.
TEST_F(ClienteOcorrencias, AnAttachmentOpensFromThePrivateFolderUnderItsBaseName)
{
    const int cliente = Codigo(JoaoBatista);
    Executa(QStringLiteral("UPDATE ORLEX_FIN.OCORRENCIA_CLIENTE SET ARQUIVO_OCORRENCIA = :B,"
                           " NOME_ARQUIVO = :N WHERE CODIGO_CLIENTE = :C AND TIPO_CONSULTA = 'E'"),
            {{QStringLiteral("B"), QByteArray("%PDF-1.4\n\x01\x02 binario", 20)},
             {QStringLiteral("N"), QStringLiteral("C:\\Temp\\..\\relatorio serasa.pdf")},
             {QStringLiteral("C"), cliente}});
    Abre(JoaoBatista);
    ClicaAba(C->TabSheet1);
    const struct {
        const char *Historico;
        QString Nome;
        QByteArray Conteudo;
    } casos[] = {
        {"Parecer do comercial para aumento de limite.", QStringLiteral("parecer-comercial.txt"),
         QStringLiteral("Cliente pontual há seis anos; recomendamos limite de R$ 30.000,00.")
             .toUtf8()},
        {"Consulta Serasa sem restrições.", QStringLiteral("relatorio serasa.pdf"),
         QByteArray("%PDF-1.4\n\x01\x02 binario", 20)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Historico);
        ASSERT_TRUE(
            C->Q_Ocorrencia->Locate(QStringLiteral("HISTORICO"), QString::fromUtf8(c.Historico)));
        Entregues.clear();
        Click(C->btnAbrirAnexo);
        const QString caminho = PegaDiretorioTemp() + c.Nome;
        EXPECT_EQ(Entregues, QStringList{QStringLiteral("open ") + caminho});
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.Conteudo);
        EXPECT_EQ(f.permissions() &
                      (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther |
                       QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
    }
    ASSERT_TRUE(C->Q_Ocorrencia->Locate(QStringLiteral("TIPO_CONSULTA"), QStringLiteral("Z")));
    Entregues.clear();
    Script.Answer(mrOk);
    Click(C->btnAbrirAnexo);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Não há aquivo em anexo! Verifique."));
    EXPECT_TRUE(Entregues.isEmpty());
}

// "Anexar Arquivo" saves the occurrence, then stores the chosen file's text, bytes and name;
// the occurrence then holds its one file.
TEST_F(ClienteOcorrencias, AttachingAFileStoresItsBytesAndName)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("contrato social.pdf"));
    const QByteArray bytes("%PDF-1.7\r\nconteudo\x00\x7f", 21);
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString filtro;
    orlex::frame::SetEscolheArquivoAbrir([&](const QString &, const QString &f) {
        filtro = f;
        return arquivo;
    });
    Abre(JoaoBatista);
    const int cliente = Codigo(JoaoBatista);
    ClicaAba(C->TabSheet1);
    Script.OnModal([&](TForm *f) {
        auto *w = static_cast<TJanelaOcorrencia *>(f);
        Digita(w->dbmHistorico, QStringLiteral("Contrato social recebido."));
        Click(w->B_AnexarArquivo);
        EXPECT_FALSE(w->B_AnexarArquivo->Enabled());
        EXPECT_EQ(w->dbeNomeArquivo->Text(), QStringLiteral("contrato social.pdf"));
        Click(w->B_Grava);
    });
    Click(C->btnAdicionaOcorrencia);
    EXPECT_FALSE(filtro.isEmpty());
    const std::unique_ptr<TQuery> linha = orlex::partners::AbreConsulta(
        QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO_OCORRENCIA, HISTORICO"
                       "  FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                       " WHERE CODIGO_CLIENTE = :C AND HISTORICO LIKE 'Contrato%'"),
        {{QStringLiteral("C"), cliente}});
    ASSERT_FALSE(linha->IsEmpty());
    EXPECT_EQ(linha->Fields(0)->AsString(), QStringLiteral("contrato social.pdf"));
    EXPECT_EQ(linha->Fields(1)->Value().toByteArray(), bytes);
    EXPECT_EQ(linha->Fields(2)->AsString(), QStringLiteral("Contrato social recebido."));
}

// A customer whose save fails gets no occurrence and no representative: the child action stops
// with the save's message, no window opens, nothing is written.
TEST_F(ClienteOcorrencias, NoChildRowForACustomerWhoseSaveFailed)
{
    Abre(NovaParceria);
    ASSERT_EQ(C->qryCliente->State(), dsInsert);
    const int ocorrencias =
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE"));
    const int agentes =
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_REPRESENTANTE"));
    // The billing postal code is checked first: the customer stays unsaved; a new customer
    // never written takes no occurrence.
    TField *cep = C->qryCliente->FieldByName(QStringLiteral("CEP_COBRANCA"));
    const QString cepEntidade = cep->AsString();
    cep->Clear();
    Click(C->btnAdicionaOcorrencia);
    EXPECT_TRUE(Script.ModalForms().empty());
    // Its save answers false (the billing postal code is not found), then raises (no sales region
    // typed): both stop the action.
    Script.Answer(mrOk);
    Click(C->btnAdicionaAgente);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("CEP não encontrado!"));
    cep->SetAsString(cepEntidade);
    Script.Answer(mrOk);
    Click(C->btnAdicionaAgente);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("É necessário incluir a região de venda"));
    Script.Answer(mrOk);
    Click(C->btnAdicionaOcorrencia);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("É necessário incluir a região de venda"));
    EXPECT_TRUE(Script.ModalForms().empty());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE")),
              ocorrencias);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_REPRESENTANTE")),
              agentes);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE WHERE ID_ENTIDADE = :I"),
                    {{QStringLiteral("I"), Id(NovaParceria)}}),
              0);
}

} // namespace
